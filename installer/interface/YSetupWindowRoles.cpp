/*
 * Carries out the installer's roles with windows, opening the window of the requested role and
 * sending messages through the YSetupMessages object given at construction. The progress window is
 * the state these methods share: while it exists it owns the messages and the text dialog, and
 * otherwise they have no owner. Failures of the two update roles end in an error message here,
 * whereas the wizard, the uninstaller and the web downloader let exceptions through to the caller.
 */
#include "installer/interface/YSetupWindowRoles.h"

#include "framework/core/YException.h"
#include "framework/core/YStringUtilities.h"
#include "framework/dialogs/YEditTextDialog.h"
#include "framework/graphics/YClipboardTransfer.h"
#include "framework/widgets/YProgressWindow.h"
#include "installer/YSetupApplication.h"
#include "installer/YUpdateRoles.h"
#include "installer/interface/YSetupInterface.h"
#include "installer/interface/YSetupMessages.h"
#include "installer/interface/YSetupWindow.h"
#include "installer/interface/YUninstallWindow.h"
#include "installer/interface/YUpdateInstallerWindow.h"
#include "installer/interface/YWebDownloaderWindow.h"

YSetupWindowRoles::YSetupWindowRoles(YSetupMessages& messages) : mMessages(messages) {}

YSetupWindowRoles::~YSetupWindowRoles()
{
    // Hides a progress window that is still open before it is freed; the smart pointer alone would
    // only free it.
    HideProgress();
}

void YSetupWindowRoles::ShowError(const YString& message)
{
    mMessages.ShowError(mProgress.get(), message);
}

void YSetupWindowRoles::ShowInformation(const YString& message)
{
    mMessages.ShowInformation(mProgress.get(), YContent(message));
}

bool YSetupWindowRoles::AskYesNo(const YString& question)
{
    return mMessages.AskYesNo(mProgress.get(), question);
}

void YSetupWindowRoles::ShowText(const YString& prompt, const YString& text)
{
    // The text stays editable so that it can be selected and copied.
    YString shown = text;
    // The dialog works on the local copy, so changes the user makes to the text are dropped.
    YEditTextDialog::AskText(YContent(prompt), shown, false, mProgress.get());
}

void YSetupWindowRoles::ShowProgress(const YString& text, int64_t maximum)
{
    // At most one progress window exists, so an earlier one is closed before its successor is
    // made.
    HideProgress();
    // A maximum of 0 or less becomes 1, which keeps the bar's range from being empty.
    mProgress = std::make_unique<YProgressWindow>(YContent(text), nullptr, 0,
                                                  maximum > 0 ? static_cast<double>(maximum) : 1, 0, false, 1);
    mProgress->ShowWindow();
}

void YSetupWindowRoles::SetProgress(int64_t value)
{
    // Without a progress window the value is ignored, so callers need not check for one.
    if (mProgress != nullptr)
        mProgress->SetProgress(static_cast<double>(value), 0);
}

void YSetupWindowRoles::HideProgress()
{
    if (mProgress == nullptr)
        return;
    mProgress->HideWindow();
    mProgress.reset();
}

void YSetupWindowRoles::SetClipboardText(const YString& text)
{
    // The checksum is also shown for copying: a busy clipboard loses nothing.
    try {
        YClipboardSetText(text);
    } catch (const YException&) {
    }
}

void YSetupWindowRoles::RunWizard(YSetupApplication& application)
{
    YSetupWindowServices services;
    // The reference to the application stays valid because the window, which holds the services,
    // ends with this method. The window fills in execute and chooseFolder itself, as they are left
    // unset here.
    services.programImage = [&application] { return application.OpenProgramImage(); };
    YSetupWindow window(application.GetDefinition(), std::move(services));
    YSetupInterface::RunModal(window);
    // Read after the modal run has ended but while the window still exists. The string is empty
    // when the installation did not get as far as setting it.
    application.SetInstalledSetupProgram(window.installedSetupProgram);
}

void YSetupWindowRoles::RunUninstaller(YSetupApplication&)
{
    YUninstallWindow window(nullptr, YGetCurrentDirectory(), mMessages);
    YSetupInterface::RunModal(window);
}

void YSetupWindowRoles::RunUpdateManager(YSetupApplication&)
{
    // The state's and the server's failures are shown as they are.
    try {
        YRunUpdateManager(YGetCurrentDirectory(), mMessages, nullptr);
    } catch (const YException& failure) {
        mMessages.ShowError(nullptr, failure.Message());
    }
}

// The window reads the information again from the signed package: the
// definition's copy was loaded before the signature was checked.
bool YSetupWindowRoles::RunUpdatePackage(YSetupApplication&, YXmlItem&, YStream& payload)
{
    try {
        return YRunUpdatePackageWindow(YGetCurrentDirectory(), payload, mMessages);
    } catch (const YException& failure) {
        mMessages.ShowError(nullptr, failure.Message());
    }
    // Reached only after a failure was shown, so the caller sees false for it.
    return false;
}

void YSetupWindowRoles::RunWebDownloader(YSetupApplication& application, YStream& payload)
{
    YWebDownloaderWindow window(mMessages);
    // There is no RunModal call here; the window is handed to the role's function together with
    // the module path and the payload.
    YUpdateRoles::RunWebDownloader(window, application.GetModulePath(), payload);
}
