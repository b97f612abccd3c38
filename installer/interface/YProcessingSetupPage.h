#pragma once

#include "framework/core/YThread.h"
#include "installer/YInstallationProgress.h"
#include "installer/interface/YSetupPage.h"

#include <atomic>

class YProgressBar;
class YProcessingSetupPage;

// The page that installs: it creates the chosen folders, runs the
// installation thread and, when the thread has ended, moves on to the
// success page, or shows the failure and the error page.
class YProcessingSetupPage : public YSetupPage
{
public:
    // The installation run in its own thread. Whatever ends the run, its
    // end is posted to the page, with the failure's text when it failed.
    class InstallThread : public YThread, public YInstallationProgress
    {
    public:
        explicit InstallThread(YProcessingSetupPage& page) : mPage(page) {}
        ~InstallThread() override;

        int32_t Thread() override;
        // The run itself; a YException ends it.
        void Run();

        bool Failed() const { return mFailed.load(std::memory_order_acquire); }
        const YString& GetErrorText() const { return mErrorText; }

        void SetStatusText(const YString& text) override;
        void SetFileText(const YString& text) override;
        void SetFileProgress(int64_t value, int64_t maximum) override;
        void SetTotalProgress(int64_t value, int64_t maximum) override;

        int32_t administratorFlag = 0;

    private:
        YProcessingSetupPage& mPage;
        YString mErrorText;
        std::atomic<bool> mFailed{false};
    };

    YProcessingSetupPage(YSetupWindow& window, const YString& identifier);
    ~YProcessingSetupPage() override;

    // Defines the directory macros, creates the folders and starts the
    // thread; never skips.
    bool ShouldSkip(Direction direction) override;
    bool CanGoNext() override { return false; }
    bool CanGoBack() override { return false; }
    bool IsExitEnabled() override { return false; }
    // Waits for the run to end.
    void OnAbort() override;

    const YString& GetMainPath() const { return mMainPath; }
    InstallThread& GetThread() { return mThread; }
    bool IsRunning() const { return mRunning; }

private:
    friend class InstallThread;
    void OnInstallFinished(const YOnThreadNotifyParams& params);

    YStatic* mStatus;
    YStatic* mFile;
    YProgressBar* mTotal;
    YProgressBar* mOperation;
    YString mMainPath;
    InstallThread mThread;
    bool mRunning = false;
};
