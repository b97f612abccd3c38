/*
 * Puts the setup program's roles on the screen through Windows. Messages and questions become
 * system message boxes without an owner window, their text converted to UTF-16 for the call. The
 * wizard and the uninstaller are built as local windows and run modally, so each role returns only
 * after its window has finished. The update roles hand over to shared functions; a YException from
 * the update manager or the update package is shown as an error and ends there.
 */
#include "installer/win32/YSetupRolesWin32.h"

#include "framework/core/YException.h"
#include "framework/core/YStringUtilities.h"
#include "framework/core/YTranslate.h"
#include "framework/core/win32/YWin32Text.h"
#include "installer/YSetupApplication.h"
#include "installer/YUpdateRoles.h"
#include "installer/interface/YSetupInterface.h"
#include "installer/interface/YSetupMessages.h"
#include "installer/interface/YSetupWindow.h"
#include "installer/interface/YUninstallWindow.h"
#include "installer/interface/YUpdateInstallerWindow.h"

#include <windows.h>

#include <cstring>

void YSetupRolesWin32::ShowError(const YString& message)
{
    MessageBoxW(nullptr, YWin32Wide(message).c_str(), YWin32Wide(YTranslate("Error")).c_str(), MB_OK | MB_ICONERROR);
}

void YSetupRolesWin32::ShowInformation(const YString& message)
{
    MessageBoxW(nullptr, YWin32Wide(message).c_str(), YWin32Wide(YTranslate("Information")).c_str(),
                MB_OK | MB_ICONINFORMATION);
}

bool YSetupRolesWin32::AskYesNo(const YString& question)
{
    return MessageBoxW(nullptr, YWin32Wide(question).c_str(), YWin32Wide(YTranslate("Question")).c_str(),
                       MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void YSetupRolesWin32::ShowText(const YString& prompt, const YString& text)
{
    // The system's message box lets its text be copied (Ctrl+C).
    YString message = prompt;
    message.AppendLiteral("\n\n");
    message.Append(text);
    MessageBoxW(nullptr, YWin32Wide(message).c_str(), L"MD5", MB_OK | MB_ICONINFORMATION);
}

void YSetupRolesWin32::SetClipboardText(const YString& text)
{
    // Converted before the clipboard is opened, so a failing conversion cannot leave it open.
    const std::wstring wide = YWin32Wide(text);
    // Opening fails while another window holds the clipboard; its contents then stay as they were.
    if (!OpenClipboard(nullptr))
        return;
    EmptyClipboard();
    // CF_UNICODETEXT needs the closing null, hence the extra character: "abc" takes (3 + 1) * 2 =
    // 8 bytes.
    const size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        if (void* target = GlobalLock(memory)) {
            std::memcpy(target, wide.c_str(), bytes);
            GlobalUnlock(memory);
            // On success the system owns the memory, so it is freed here only when the call fails.
            if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr)
                GlobalFree(memory);
        } else {
            GlobalFree(memory);
        }
    }
    CloseClipboard();
}

void YSetupRolesWin32::RunWizard(YSetupApplication& application)
{
    YSetupWindowServices services;
    // Holds the application by reference, which is sound because the window lives and ends within
    // this call.
    services.programImage = [&application] { return application.OpenProgramImage(); };
    YSetupWindow window(application.GetDefinition(), std::move(services));
    YSetupInterface::RunModal(window);
    // Read after the modal run, when the window has recorded its result and still exists.
    application.SetInstalledSetupProgram(window.installedSetupProgram);
}

void YSetupRolesWin32::RunUninstaller(YSetupApplication&)
{
    YUninstallWindow window(nullptr, YGetCurrentDirectory(), YSetupMessages::Stock());
    YSetupInterface::RunModal(window);
}

void YSetupRolesWin32::RunUpdateManager(YSetupApplication&)
{
    // The state's and the server's failures are shown as they are.
    try {
        YRunUpdateManager(YGetCurrentDirectory(), YSetupMessages::Stock(), nullptr);
    } catch (const YException& failure) {
        YSetupMessages::Stock().ShowError(nullptr, failure.Message());
    }
}

bool YSetupRolesWin32::RunUpdatePackage(YSetupApplication&, YXmlItem& information, YStream& payload)
{
    // A failure is shown and then reported as false, so the caller sees no exception of this type.
    try {
        return YRunUpdatePackageWindow(YGetCurrentDirectory(), information, payload, YSetupMessages::Stock());
    } catch (const YException& failure) {
        YSetupMessages::Stock().ShowError(nullptr, failure.Message());
    }
    return false;
}

void YSetupRolesWin32::RunWebDownloader(YSetupApplication& application, YStream& payload)
{
    YUpdateRoles::RunWebDownloader(*this, application.GetModulePath(), payload);
}
