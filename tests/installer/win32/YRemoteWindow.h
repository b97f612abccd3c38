#pragma once

// The windows of a setup program started by a test, reached from outside
// as a user would: clicks and keys posted to them, pictures of what they
// show, the process waited for.
#include "framework/controls/YControl.h"
#include "framework/core/win32/YWin32Text.h"
#include "framework/graphics/YBitmap.h"
#include "tests/installer/YInstallerTestSupport.h"

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

inline POINT Centre(const YControl& control)
{
    return POINT{control.GetWindowX() + control.GetCurrentWidth() / 2,
                 control.GetWindowY() + control.GetCurrentHeight() / 2};
}

// A top-level window of another process.
class RemoteWindow
{
public:
    explicit RemoteWindow(HWND window) : window(window) {}

    HWND Handle() const { return window; }
    // Returns once the program has handled what was posted, including the
    // events its window manager runs a little later.
    void Settle() const
    {
        for (int i = 0; i < 3; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            DWORD_PTR ignored = 0;
            SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &ignored);
        }
    }
    POINT ClientSize() const
    {
        RECT client{};
        GetClientRect(window, &client);
        return POINT{client.right - client.left, client.bottom - client.top};
    }
    // The window's client area as the screen shows it, saved as PNG (to
    // see where a run stopped).
    void SavePicture(const std::filesystem::path& file) const
    {
        const POINT size = ClientSize();
        const int width = size.x, height = size.y;
        if (width <= 0 || height <= 0)
            return;
        HDC screen = GetDC(window);
        HDC memory = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        YBitmap picture(width, height);
        GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), picture.Pixels(), &info, DIB_RGB_COLORS);
        picture.SetAlpha(255);
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(window, screen);
        picture.SavePNGToFile(FromUtf8(file.generic_string()));
    }
    void Click(POINT at) const
    {
        const LPARAM position = MAKELPARAM(at.x, at.y);
        PostMessageW(window, WM_MOUSEMOVE, 0, position);
        PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, position);
        PostMessageW(window, WM_LBUTTONUP, 0, position);
        Settle();
    }
    void Key(UINT key) const
    {
        PostMessageW(window, WM_KEYDOWN, key, 1);
        PostMessageW(window, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
    }
    // A path field's text replaced: a click into it, End, Backspace over
    // the old text, the new one typed.
    void ReplaceText(POINT field, int32_t oldLength, const std::wstring& text) const
    {
        Click(field);
        Key(VK_END);
        for (int32_t i = 0; i <= oldLength; ++i)
            Key(VK_BACK);
        for (wchar_t c : text)
            PostMessageW(window, WM_CHAR, c, 1);
        Settle();
    }

private:
    HWND window;
};

namespace RemoteWindows {

struct Search
{
    DWORD process;
    std::vector<HWND> windows;
};

inline BOOL CALLBACK Collect(HWND window, LPARAM data)
{
    auto& search = *reinterpret_cast<Search*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search.process && IsWindowVisible(window))
        search.windows.push_back(window);
    return TRUE;
}

// The visible top-level windows of a process.
inline std::vector<HWND> Of(DWORD process)
{
    Search search{process, {}};
    EnumWindows(Collect, reinterpret_cast<LPARAM>(&search));
    return search.windows;
}

inline std::wstring CaptionOf(HWND window)
{
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

// The process's visible window with the caption, waited for up to the
// time; null when none came.
inline HWND Find(DWORD process, const std::wstring& caption, int milliseconds = 10000)
{
    for (int waited = 0; waited <= milliseconds; waited += 50) {
        for (HWND window : Of(process))
            if (CaptionOf(window) == caption)
                return window;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return nullptr;
}

// Every window the process shows, pictured where the test runs (to see
// where a run stopped); the files' names.
inline std::string Picture(DWORD process, const std::string& stem)
{
    const std::vector<HWND> windows = Of(process);
    std::string shown;
    for (size_t i = 0; i < windows.size(); ++i) {
        const std::filesystem::path picture =
            std::filesystem::current_path() / (stem + "-" + std::to_string(i) + ".png");
        RemoteWindow(windows[i]).SavePicture(picture);
        const std::wstring caption = CaptionOf(windows[i]);
        shown += " " + picture.generic_string() + " (\"" +
                 Utf8(YString::YStringWide(reinterpret_cast<const char16_t*>(caption.c_str()))) + "\")";
    }
    return shown;
}

} // namespace RemoteWindows

// A program started with a command line, ended when the test ends.
class LaunchedProgram
{
public:
    LaunchedProgram() = default;
    LaunchedProgram(const LaunchedProgram&) = delete;
    LaunchedProgram& operator=(const LaunchedProgram&) = delete;
    ~LaunchedProgram()
    {
        if (process.hProcess == nullptr)
            return;
        if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(process.hProcess, 1);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    // The program with the arguments after its quoted path.
    bool Start(const YString& program, const std::wstring& arguments = std::wstring())
    {
        std::wstring commandLine = L"\"" + YWin32Wide(program) + L"\"";
        if (!arguments.empty())
            commandLine += L" " + arguments;
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        return CreateProcessW(YWin32Wide(program).c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                              nullptr, &startup, &process) != FALSE;
    }
    DWORD Id() const { return process.dwProcessId; }
    // True when it ended within the time.
    bool WaitForEnd(int milliseconds) const
    {
        return WaitForSingleObject(process.hProcess, static_cast<DWORD>(milliseconds)) == WAIT_OBJECT_0;
    }
    DWORD ExitCode() const
    {
        DWORD code = 1;
        GetExitCodeProcess(process.hProcess, &code);
        return code;
    }

private:
    PROCESS_INFORMATION process = {};
};
