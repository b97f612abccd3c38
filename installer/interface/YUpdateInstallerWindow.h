#pragma once

#include "framework/core/YThread.h"
#include "framework/dialogs/YDialogWindow.h"
#include "framework/io/YStream.h"
#include "framework/io/YXmlItem.h"
#include "framework/widgets/YListBox.h"
#include "installer/YUpdateIndex.h"
#include "installer/YUpdateSession.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class YButton;
class YNetworkJob;
class YSetupProgressBar;
class YSetupMessages;
class YStatic;
class YStaticMultiLine;
class YUpdateInstallerWindow;

// The update manager (browsing form: the server's offer, downloaded and
// installed on request) and the update package window (package form: the
// package the setup program carries) over the installation whose
// "setup.state" lies in the folder.
class YUpdateInstallerWindow : public YDialogWindow
{
public:
    // The rows of one entry list; package rows carry check boxes.
    class ListBoxType : public YListBox
    {
    public:
        ListBoxType(YControl* parent, const YString& identifier, const std::vector<YUpdateEntry>& entries,
                    bool checks);
        // One row per entry, unchecked and unselected.
        void Fill();
        bool IsChecked(int32_t index) const;

    private:
        const std::vector<YUpdateEntry>& mEntries;
        bool mChecks;
    };

    class YProcessingThread : public YThread
    {
    public:
        ~YProcessingThread() override;
        int32_t Thread() override;
        YUpdateInstallerWindow* owner = nullptr;
    };

    // packageEntry: the carried package's "updateinformation" (package
    // form), or null. Throws "Software definition file has not been found.
    // Please reinstall the application." without a readable state.
    YUpdateInstallerWindow(const YString& folder, YXmlItem* packageEntry, YSetupMessages& messages);
    ~YUpdateInstallerWindow() override;

    // Package form: the stream that holds the signed package.
    void SetPackageStream(YStream* stream) { mPackageStream = stream; }
    // The longest the index may take to come, name lookup and connection
    // included.
    static constexpr int32_t IndexDeadline = 60000;
    // How often the running window looks whether the index has come.
    static constexpr int32_t IndexPollPeriod = 50;

    // Browsing form: starts fetching the signed index on a thread of its
    // own, under one overall deadline; the window stays responsive and
    // takes the index on its own thread when it has come (polled by its
    // timer while it is shown). False (after its message, the window
    // hidden) when the installation does not support updates.
    bool StartLoadingIndex(int32_t deadlineMs = IndexDeadline);
    bool IsLoadingIndex() const { return mLoad != nullptr; }
    // Ends a fetch still under way (Exit, closing the window).
    void CancelLoadingIndex();
    // The failure that ended the fetch in the running window (the window
    // then ended); empty when none.
    const YString& GetLoadError() const { return mLoadError; }
    // Browsing form: fetches the signed index, waiting for it, and fills
    // the lists. False (after its message, the window hidden) when there is
    // nothing to offer or the installation does not support updates; the
    // server's failures throw.
    bool LoadIndex();
    void UpdateSummary();

    void OnProcess(const YOnClickParams& params);
    void OnExit(const YOnClickParams& params);
    void OnPackageCheck(const YOnItemParams<YListBoxItem*>& params);
    void OnProcessingFinished(const YOnThreadNotifyParams& params);
    void OnTimer() override;

    bool IsPackageForm() const { return mPackageEntry != nullptr; }
    bool IsProcessing() const { return mStarted && !mFinished; }
    const YUpdateOffer& GetOffer() const { return mOffer; }
    const YUpdateSession::Report& GetReport() const { return mReport; }
    YButton& GetProcessButton() const { return *mProcess; }
    YButton& GetExitButton() const { return *mExit; }
    YControl& GetSettingsPanel() const { return *mSettings; }
    YControl& GetProcessingPanel() const { return *mProcessing; }
    YStaticMultiLine& GetSummary() const { return *mSummary; }
    YStaticMultiLine& GetProcessingText() const { return *mProcessingText; }
    YStatic& GetFileText() const { return *mFileText; }
    YSetupProgressBar& GetTotalProgress() const { return *mTotalProgress; }
    YSetupProgressBar& GetFileProgress() const { return *mFileProgress; }
    ListBoxType* GetUpdatesList() const { return mUpdatesList; }
    ListBoxType* GetPackagesList() const { return mPackagesList; }

private:
    friend class YProcessingThread;
    class Progress;
    class Notices;

    // The ended fetch's index shown: true when there is something to offer;
    // false after the message; the fetch's failure throws.
    bool TakeIndex();
    void BuildSettings();
    void BuildProcessing();
    // The thread's run; the report is left in mReport.
    void Process();
    std::vector<bool> CheckedPackages() const;

    YSetupMessages& mMessages;
    YUpdateSession mSession;
    YXmlItem* mPackageEntry;
    YStream* mPackageStream = nullptr;
    std::unique_ptr<YUpdateClient> mClient;
    // The fetch under way and what it fills.
    std::unique_ptr<YNetworkJob> mLoad;
    std::shared_ptr<YXmlItem> mIndex;
    YString mLoadError;
    YUpdateOffer mOffer;
    // What the thread processes, chosen in the user-interface thread.
    std::vector<YUpdateEntry> mChosen;
    YUpdateSession::Report mReport;
    // The entries' information texts and restart notices, shown when the run ended.
    std::mutex mNoticesLock;
    std::vector<YContent> mNotices;
    bool mStarted = false;
    bool mFinished = false;
    std::atomic<bool> mStopRequested{false};

    YButton* mProcess = nullptr;
    YButton* mExit = nullptr;
    YControl* mSettings = nullptr;
    YControl* mProcessing = nullptr;
    class YLayoutSwitch* mSwitch = nullptr;
    YStaticMultiLine* mSummary = nullptr;
    YStaticMultiLine* mProcessingText = nullptr;
    YStatic* mFileText = nullptr;
    YSetupProgressBar* mTotalProgress = nullptr;
    YSetupProgressBar* mFileProgress = nullptr;
    ListBoxType* mUpdatesList = nullptr;
    ListBoxType* mPackagesList = nullptr;
    YProcessingThread mThread;
};

// The update manager over the installation in the folder: shows the window
// while the index loads and runs it when there is something to offer. The
// state's and the server's failures throw.
void YRunUpdateManager(const YString& folder, YSetupMessages& messages, YControl* owner);
// The update package window for the package in payload, showing the
// package's signed information (an unsigned package is refused before any
// of it is shown); true when the package was verified and installed.
bool YRunUpdatePackageWindow(const YString& folder, YStream& payload, YSetupMessages& messages);
