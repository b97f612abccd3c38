#pragma once

#include "framework/core/YString.h"
#include "framework/io/YStream.h"
#include "framework/io/YXmlItem.h"

#include <cstdint>

class YSetupApplication;

// What the start-up dispatch hands to the user interface: the message and
// progress windows and the roles that run windows of their own (the wizard,
// the uninstaller, the update manager, the update package window and the
// web downloader). The setup program supplies the windowed forms; tests
// supply recording ones.
class YSetupRoles
{
public:
    virtual ~YSetupRoles() = default;

    virtual void ShowError(const YString& message) = 0;
    // The information message window.
    virtual void ShowInformation(const YString& message) = 0;
    // The yes/no question (caption "Question"); true for "Yes".
    virtual bool AskYesNo(const YString& question) = 0;
    // The single-line text dialog with an editable, copyable text.
    virtual void ShowText(const YString& prompt, const YString& text) = 0;
    virtual void ShowProgress(const YString& text, int64_t maximum) = 0;
    virtual void SetProgress(int64_t value) = 0;
    virtual void HideProgress() = 0;
    virtual void SetClipboardText(const YString& text) = 0;

    // The install wizard over the application's definition; records the
    // installed setup program's path in the application when it installs.
    virtual void RunWizard(YSetupApplication& application) = 0;
    virtual void RunUninstaller(YSetupApplication& application) = 0;
    virtual void RunUpdateManager(YSetupApplication& application) = 0;
    // True when the package was verified and installed.
    virtual bool RunUpdatePackage(YSetupApplication& application, YXmlItem& updateInformation, YStream& payload) = 0;
    // Falls back to a download when the payload cannot be used; the payload
    // stream is at its start.
    virtual void RunWebDownloader(YSetupApplication& application, YStream& payload) = 0;
};
