/*
 * Starts programs and opens files through the Windows shell, waiting for them to end if asked.
 * Spawn builds one quoted command line from the program and its arguments, while OpenWithDesktop
 * leaves the choice of program to the shell. Both report success as a bool and set exitCode to 0
 * unless a finished process supplies another value.
 */
#include "framework/core/YShellPlatform.h"

#include "framework/core/YAccentFolding.h"
#include "framework/core/win32/YWin32Text.h"

#include <windows.h>
#include <shellapi.h>

#include <string>

namespace
{
// One argument quoted so that the program's command-line parser gives it
// back unchanged (backslashes doubled before quotes, quotes escaped).
void AppendQuoted(std::wstring& line, const std::wstring& argument)
{
    line += L'"';
    // Counts backslashes not yet written, because how many are needed depends on the character
    // after them.
    size_t backslashes = 0;
    for (wchar_t c : argument)
    {
        if (c == L'\\')
        {
            ++backslashes;
            continue;
        }
        // One pending backslash before a quote becomes three: two that read as one backslash and
        // one that escapes the quote. Before other characters backslashes stand for themselves.
        if (c == L'"')
            line.append(backslashes * 2 + 1, L'\\');
        else
            line.append(backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    // The closing quote comes next, so trailing backslashes are doubled; otherwise the last one
    // would escape it and the argument would run on.
    line.append(backslashes * 2, L'\\');
    line += L'"';
}

bool EndsWith(const YString& path, const char* extension)
{
    const YString wanted(extension);
    // The path must be longer than the extension, so a bare ".exe" does not match. For "a.exe" the
    // comparison starts at unit 1.
    return path.Length() > wanted.Length() &&
           YString::CompareRegion(path, path.Length() - wanted.Length(), wanted, 0) == 0;
}

bool WaitForExit(HANDLE process, int32_t& exitCode)
{
    WaitForSingleObject(process, INFINITE);
    DWORD code = 0;
    const bool known = GetExitCodeProcess(process, &code) != 0;
    exitCode = static_cast<int32_t>(code);
    return known;
}
}

bool YShellPlatform::IsProgram(const YString& path)
{
    // Only executable images: batch files would run through the command
    // interpreter, which reads its arguments as commands.
    if (!EndsWith(path, ".exe") && !EndsWith(path, ".com"))
        return false;
    const DWORD attributes = GetFileAttributesW(YWin32Path(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool YShellPlatform::Spawn(const YString& program, const YStringList* arguments, const YString& workingFolder,
                           bool wait, int32_t& exitCode)
{
    const std::wstring application = YWin32Path(program);
    std::wstring line;
    // By convention the first item on the command line is the program itself, so the arguments
    // follow it.
    AppendQuoted(line, application);
    if (arguments != nullptr)
        for (const YString& argument : *arguments)
        {
            line += L' ';
            AppendQuoted(line, YWin32Wide(argument));
        }
    const std::wstring folder = YWin32Path(workingFolder);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, hence the modifiable line.data(). The
    // program path is passed separately, so the system does not have to find it in that line.
    // Handles are not inherited.
    if (!CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &process))
        return false;
    // Closing the handles does not stop the process. The thread handle is not needed, and the
    // process handle is kept just for the wait.
    CloseHandle(process.hThread);
    exitCode = 0;
    const bool ok = !wait || WaitForExit(process.hProcess, exitCode);
    CloseHandle(process.hProcess);
    return ok;
}

bool YShellPlatform::OpenWithDesktop(const YString& target, const YString& workingFolder, bool wait,
                                     int32_t& exitCode)
{
    const std::wstring file = target.Find(u':', 0) >= 0 && target.Find(u'/', 0) > target.Find(u':', 0) + 1
                                  ? YWin32Wide(target)  // an address keeps its slashes
                                  : YWin32Path(target);
    const std::wstring folder = YWin32Path(workingFolder);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // The first flag asks for a process handle to wait on; the second keeps the shell from showing
    // its own error box.
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"open";
    info.lpFile = file.c_str();
    info.lpDirectory = folder.empty() ? nullptr : folder.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&info))
        return false;
    exitCode = 0;
    // No handle comes back when the shell starts no new process, for example when a running
    // program takes over the document. There is then nothing to wait for.
    if (info.hProcess != nullptr)
    {
        if (wait)
            WaitForExit(info.hProcess, exitCode);
        CloseHandle(info.hProcess);
    }
    return true;
}

YString YShellPlatform::LastErrorText()
{
    return YWin32LastErrorText();
}
