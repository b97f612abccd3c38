#pragma once

#include "installer/YWebDownloader.h"

#include <memory>

class YProgressWindow;
class YSetupMessages;

// The web downloader in the setup program's windows: a progress window
// with the download's caption, the step text, one bar over the total size,
// the speed figures beside the times and a Cancel button that asks first
// and then only marks the download cancelled (polled after each part); the
// messages and the final question over it.
class YWebDownloaderWindow : public YWebDownloaderUI
{
public:
    explicit YWebDownloaderWindow(YSetupMessages& messages);
    ~YWebDownloaderWindow() override;

    void ShowProgress(const YString& caption, const YString& text) override;
    void SetText(const YString& text) override;
    void SetRange(int64_t maximum) override;
    void SetValue(int64_t value) override;
    void SetStatistics(const YString& text) override;
    bool IsCancelled() override;
    void HideProgress() override;
    void ShowInformation(const YString& text) override;
    void ShowError(const YString& text) override;
    bool AskYesNo(const YString& question) override;

    // The shown progress window; null before ShowProgress and after HideProgress.
    YProgressWindow* GetProgressWindow() const { return mWindow.get(); }

private:
    // The window while it takes updates: not after a cancel, whose updates
    // would throw.
    YProgressWindow* Updating() const;

    YSetupMessages& mMessages;
    std::unique_ptr<YProgressWindow> mWindow;
    int64_t mMaximum = 0;
};
