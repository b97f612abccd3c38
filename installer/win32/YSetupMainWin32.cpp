// The setup program's entry: the wide command line split as the system
// splits it, then the application's mode dispatch.
#include "framework/core/YException.h"
#include "framework/core/win32/YWin32Text.h"
#include "framework/shell/YNetworkJob.h"
#include "installer/YSetupApplication.h"
#include "installer/interface/YSetupInterface.h"
#include "installer/interface/YSetupMessages.h"
#include "installer/interface/YSetupWindowRoles.h"

#include <windows.h>
#include <shellapi.h>

#include <vector>

namespace {

YString ModulePath()
{
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            YThrow("Could not retrieve system path.");
        if (length < path.size())
            return YWin32FromPath(path.data());
        path.resize(path.size() * 2);
    }
}

// wchar_t is UTF-16 on Windows.
YString FromWide(const wchar_t* text)
{
    return YString::YStringWide(reinterpret_cast<const char16_t*>(text));
}

// The arguments after the program; the program itself when there are none,
// as the system splits an empty command line.
YStringList Arguments()
{
    YStringList arguments;
    int count = 0;
    wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
    if (words == nullptr)
        YThrow("Could not read the command line.");
    for (int i = count > 1 ? 1 : 0; i < count; ++i)
        arguments.Append(FromWide(words[i]));
    LocalFree(words);
    return arguments;
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    try {
        // The module object with the built-in skin and the window manager
        // live while the roles run.
        YSetupInterface userInterface;
        YSetupWindowRoles roles(YSetupMessages::Stock());
        YSetupApplication application(ModulePath(), Arguments(), roles, nullptr);
        const int code = application.Main();
        // A cancelled fetch still in a name lookup, which no deadline ends,
        // does not keep the finished program: the process ends without
        // waiting for it.
        if (YNetworkJob::PendingReleased() > 0)
            ExitProcess(static_cast<UINT>(code));
        return code;
    } catch (const YException&) {
        return -1;
    } catch (...) {
        MessageBoxW(nullptr, L"Fatal exception occured. Please contact the developer.", nullptr, MB_ICONWARNING);
        return -1;
    }
}
