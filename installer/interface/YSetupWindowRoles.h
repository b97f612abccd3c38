#pragma once

#include "installer/YSetupRoles.h"

#include <memory>

class YProgressWindow;
class YSetupMessages;

// The setup program's roles in its own windows with the skin: the stock
// message windows, the text window for a copyable result, the progress
// window of a long check, and the wizard, uninstaller, update manager,
// update package and web downloader windows.
class YSetupWindowRoles : public YSetupRoles
{
public:
    explicit YSetupWindowRoles(YSetupMessages& messages);
    ~YSetupWindowRoles() override;

    void ShowError(const YString& message) override;
    void ShowInformation(const YString& message) override;
    bool AskYesNo(const YString& question) override;
    void ShowText(const YString& prompt, const YString& text) override;
    // A window with the text and one bar from 0 to the maximum (a bar that
    // does not move when the maximum is 0 or less).
    void ShowProgress(const YString& text, int64_t maximum) override;
    void SetProgress(int64_t value) override;
    void HideProgress() override;
    void SetClipboardText(const YString& text) override;

    void RunWizard(YSetupApplication& application) override;
    void RunUninstaller(YSetupApplication& application) override;
    void RunUpdateManager(YSetupApplication& application) override;
    bool RunUpdatePackage(YSetupApplication& application, YXmlItem& updateInformation, YStream& payload) override;
    void RunWebDownloader(YSetupApplication& application, YStream& payload) override;

    // The progress window while one is shown.
    YProgressWindow* GetProgressWindow() const { return mProgress.get(); }

private:
    YSetupMessages& mMessages;
    std::unique_ptr<YProgressWindow> mProgress;
};
