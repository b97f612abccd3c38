#pragma once

// The windows of a setup program started by a test, reached from outside
// as a user would: clicks and keys posted to them, pictures of what they
// show, the process waited for.
#include "framework/controls/YControl.h"
#include "framework/controls/YWindow.h"
#include "framework/core/win32/YWin32Text.h"
#include "framework/dialogs/YMessageDialogWindow.h"
#include "framework/graphics/YBitmap.h"
#include "installer/interface/YSetupInterface.h"
#include "tests/installer/YInstallerTestSupport.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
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
    // The window's client area as the screen shows it.
    YBitmap Capture() const
    {
        const POINT size = ClientSize();
        const int width = size.x > 0 ? size.x : 1, height = size.y > 0 ? size.y : 1;
        YBitmap picture(width, height);
        picture.Fill(0xFF000000u);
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
        GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), picture.Pixels(), &info, DIB_RGB_COLORS);
        picture.SetAlpha(255);
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(window, screen);
        return picture;
    }
    // The capture saved as PNG (to see where a run stopped).
    void SavePicture(const std::filesystem::path& file) const
    {
        Capture().SavePNGToFile(FromUtf8(file.generic_string()));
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

// The number of pixels that differ noticeably between two pictures (a
// channel by more than 40); every pixel when their sizes differ.
inline int64_t DifferingPixels(const YBitmap& a, const YBitmap& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return std::max(int64_t{a.Width()} * a.Height(), int64_t{b.Width()} * b.Height());
    int64_t differing = 0;
    const int64_t count = int64_t{a.Width()} * a.Height();
    for (int64_t i = 0; i < count; ++i) {
        const uint32_t p = a.Pixels()[i], q = b.Pixels()[i];
        for (int shift = 0; shift < 24; shift += 8) {
            const int d = static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF);
            if (d > 40 || d < -40) {
                ++differing;
                break;
            }
        }
    }
    return differing;
}

// A window of ours as it paints itself here: the expected picture of the
// same page in the other process.
inline YBitmap PictureOf(YWindow& window)
{
    window.InvalidateSizes();
    window.PlaceTree();
    YBitmap picture(window.GetCurrentWidth(), window.GetCurrentHeight());
    picture.Fill(0xFF000000u);
    window.PaintTree(picture);
    picture.SetAlpha(255);
    return picture;
}

// The most pixels of a page that may differ from its expected picture (a
// blinking caret); a ticked check box alone is some 500.
constexpr int64_t PageTolerance = 100;

// Whether the window comes to show the expected page within the time; on
// failure both pictures are saved under the stem and named.
inline ::testing::AssertionResult ShowsPage(const RemoteWindow& window, const YBitmap& expected,
                                            const std::string& stem, int milliseconds = 10000)
{
    int64_t differing = 0;
    for (int waited = 0;; waited += 50) {
        differing = DifferingPixels(window.Capture(), expected);
        if (differing <= PageTolerance) {
            return ::testing::AssertionSuccess();
        }
        if (waited >= milliseconds)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const std::filesystem::path shown = std::filesystem::current_path() / (stem + "-shown.png");
    const std::filesystem::path wanted = std::filesystem::current_path() / (stem + "-expected.png");
    window.SavePicture(shown);
    expected.SavePNGToFile(FromUtf8(wanted.generic_string()));
    return ::testing::AssertionFailure() << "the window shows " << shown.generic_string() << ", "
                                         << differing << " pixels unlike the page "
                                         << wanted.generic_string();
}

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

namespace RemoteSetup {

// Where a window's default-sized layout puts a control, its client size
// and what it shows.
struct Layout
{
    POINT button{};
    POINT size{};
    std::shared_ptr<YBitmap> picture;
};

inline Layout LayoutOf(YWindow& window, YControl& button)
{
    window.InvalidateSizes();
    window.PlaceTree();
    // Shown, the program's window has the focus on its default button.
    button.SetFocus();
    return Layout{Centre(button), POINT{window.GetCurrentWidth(), window.GetCurrentHeight()},
                  std::make_shared<YBitmap>(PictureOf(window))};
}

// The information window the program shows with the message, as painted here.
inline std::shared_ptr<YBitmap> InformationPicture(const YContent& message)
{
    YSetupInterface userInterface;
    const std::unique_ptr<YMessageDialogWindow> window =
        YMessageDialogWindow::Make(YMessageDialogWindow::Kind::Information, message, nullptr, YString());
    return std::make_shared<YBitmap>(PictureOf(*window));
}

// The program's window with the caption, checked to have the laid-out size
// and to show the laid-out picture; null (after a failure naming the
// pictures of its windows) when none came.
inline HWND Expect(const LaunchedProgram& program, const wchar_t* caption, const Layout* layout, const char* stem,
                   int milliseconds = 10000)
{
    const HWND found = RemoteWindows::Find(program.Id(), caption, milliseconds);
    if (found == nullptr) {
        ADD_FAILURE() << "no window \"" << Utf8(YString::YStringWide(reinterpret_cast<const char16_t*>(caption)))
                      << "\"; its windows:" << RemoteWindows::Picture(program.Id(), stem);
        return nullptr;
    }
    if (layout != nullptr) {
        // The update manager shows itself first and takes its layout when
        // the index has come.
        POINT size = RemoteWindow(found).ClientSize();
        for (int waited = 0; waited < 10000 && (size.x != layout->size.x || size.y != layout->size.y); waited += 50) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            size = RemoteWindow(found).ClientSize();
        }
        EXPECT_EQ(size.x, layout->size.x);
        EXPECT_EQ(size.y, layout->size.y);
        EXPECT_TRUE(ShowsPage(RemoteWindow(found), *layout->picture, stem));
    }
    RemoteWindow(found).Settle();
    return found;
}

// The outcome in the program's information window (waited for up to the
// time), once it shows the message, closed with Enter (its default button); then the program ends.
inline void CloseOutcomeAndExpectEnd(const LaunchedProgram& program, const YContent& message, const char* stem,
                                     int milliseconds = 10000)
{
    const HWND outcome = Expect(program, L"Information", nullptr, stem, milliseconds);
    ASSERT_NE(outcome, nullptr);
    const std::shared_ptr<YBitmap> expected = InformationPicture(message);
    ASSERT_TRUE(ShowsPage(RemoteWindow(outcome), *expected, std::string(stem) + "-outcome"));
    RemoteWindow(outcome).Key(VK_RETURN);
    ASSERT_TRUE(program.WaitForEnd(10000)) << "it did not end; its windows:" << RemoteWindows::Picture(program.Id(), stem);
    EXPECT_EQ(program.ExitCode(), 0u);
}

} // namespace RemoteSetup
