#pragma once

#include "installer/YSetupRoles.h"

// The setup program's roles on Windows: messages, questions and the
// clipboard through the system; the wizard, the uninstaller, the update
// manager and the update package run in their windows; the web downloader
// through the messages.
class YSetupRolesWin32 : public YSetupRoles
{
public:
    void ShowError(const YString& message) override;
    void ShowInformation(const YString& message) override;
    bool AskYesNo(const YString& question) override;
    void ShowText(const YString& prompt, const YString& text) override;
    void ShowProgress(const YString& text, int64_t maximum) override {}
    void SetProgress(int64_t value) override {}
    void HideProgress() override {}
    void SetClipboardText(const YString& text) override;

    void RunWizard(YSetupApplication& application) override;
    void RunUninstaller(YSetupApplication& application) override;
    void RunUpdateManager(YSetupApplication& application) override;
    bool RunUpdatePackage(YSetupApplication& application, YXmlItem& updateInformation, YStream& payload) override;
    void RunWebDownloader(YSetupApplication& application, YStream& payload) override;
};
