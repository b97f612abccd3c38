// The host's top-level window on Windows. Input reaches the editor as the
// mouse messages the system would post to the editor's window; pixels are
// read from the editor window's device context.
#include "tools/yhost/YHostWindow.h"

#include <windows.h>

#include <chrono>

namespace {

const wchar_t* const kClassName = L"YHostEditorFrame";
const wchar_t* const kTitle = L"yhost editor";
// Used both to create the window and in OuterSize; the two must agree or the client area comes out
// the wrong size. WS_CLIPCHILDREN keeps the frame's background painting off the editor.
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
// SetWindowPos ignores its position and z-order arguments under these flags, so a resize doesn't
// move or raise the window.
constexpr UINT kSizeFlags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
constexpr int kPumpSleep = 5;

// DefWindowProcW would answer WM_CLOSE by destroying the window, leaving YHostWindowWin32 with a
// dead handle.
LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM w, LPARAM l)
{
    // The host closes its window itself; a user's close request is ignored.
    if (message == WM_CLOSE)
        return 0;
    return DefWindowProcW(window, message, w, l);
}

// The static runs the registration once, and later calls get its outcome, failure included. A
// class that already exists counts as success.
bool RegisterFrameClass()
{
    static const bool registered = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = &FrameProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = kClassName;
        return RegisterClassW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    return registered;
}

// Windows are sized by their outer edge, so the frame is added around the client area. If it takes
// 8 pixels at the left, right and bottom and 31 on top, 400 x 300 gives a rectangle from -8, -31
// to 408, 308, or 416 x 339.
SIZE OuterSize(int width, int height)
{
    RECT r{0, 0, width, height};
    AdjustWindowRectEx(&r, kStyle, FALSE, 0);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

// Owns the window; destroying it also destroys its child windows. Windows ties a window to the
// thread that created it, so Pump and the destructor have to run there.
class YHostWindowWin32 : public YHostWindow {
public:
    explicit YHostWindowWin32(HWND window) : window(window) {}
    ~YHostWindowWin32() override { DestroyWindow(window); }

    void* NativeHandle() override { return window; }
    bool HasDisplay() const override { return true; }
    // The null window filter takes messages for all of the thread's windows, so child windows made
    // on it are served too. The time is tested last: even 0 ms gives one round, and the sleep can
    // carry the call a little past the end.
    void Pump(int milliseconds, const std::function<void()>& idle) override
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        do {
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
            if (idle)
                idle();
            Sleep(kPumpSleep);
        } while (std::chrono::steady_clock::now() < end);
    }
    void ClientSize(int& width, int& height) override
    {
        RECT r{};
        GetClientRect(window, &r);
        width = r.right;
        height = r.bottom;
    }
    bool SetClientSize(int width, int height) override
    {
        SIZE outer = OuterSize(width, height);
        return SetWindowPos(window, nullptr, 0, 0, outer.cx, outer.cy, kSizeFlags) != FALSE;
    }
    int ChildCount() override
    {
        int count = 0;
        for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
            ++count;
        return count;
    }
    bool ChildSize(int& width, int& height) override
    {
        HWND child = Child();
        RECT r{};
        if (child == nullptr || !GetClientRect(child, &r))
            return false;
        width = r.right;
        height = r.bottom;
        return true;
    }
    // The messages are posted, not sent, so the editor handles them when the queue is next pumped.
    // The button flag is set on the press and clear on the release, as in real input.
    bool Click(int x, int y, std::string& error) override
    {
        HWND child = ChildOrError(error);
        if (child == nullptr)
            return false;
        PostMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        PostMessageW(child, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        return true;
    }
    // A single move to the end point, with the button held, stands for the whole path.
    bool Drag(int fromX, int fromY, int toX, int toY, std::string& error) override
    {
        HWND child = ChildOrError(error);
        if (child == nullptr)
            return false;
        PostMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(fromX, fromY));
        PostMessageW(child, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(toX, toY));
        PostMessageW(child, WM_LBUTTONUP, 0, MAKELPARAM(toX, toY));
        return true;
    }
    bool ReadPixel(int x, int y, std::uint32_t& rgb, std::string& error) override
    {
        HWND child = ChildOrError(error);
        if (child == nullptr)
            return false;
        HDC dc = GetDC(child);
        if (dc == nullptr) {
            error = "no device context for the editor window";
            return false;
        }
        COLORREF colour = GetPixel(dc, x, y);
        ReleaseDC(child, dc);
        if (colour == CLR_INVALID) {
            error = "the editor window's pixel could not be read";
            return false;
        }
        // COLORREF keeps red in the low byte, so the ends swap: 0x00FF8C5B becomes 0x5B8CFF.
        rgb = (static_cast<std::uint32_t>(GetRValue(colour)) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
        return true;
    }

    // Copies the window into a 32-bit memory bitmap and reads that, which avoids a GetPixel call
    // per pixel. The area message is set only if error is still empty, so that ChildOrError's
    // message survives.
    bool ReadPixels(int& width, int& height, std::vector<std::uint32_t>& rgb, std::string& error) override
    {
        HWND child = ChildOrError(error);
        if (child == nullptr || !ChildSize(width, height) || width <= 0 || height <= 0) {
            if (error.empty())
                error = "the editor window has no area";
            return false;
        }
        HDC dc = GetDC(child);
        if (dc == nullptr) {
            error = "no device context for the editor window";
            return false;
        }
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;  // rows from the top
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HDC memory = CreateCompatibleDC(dc);
        HBITMAP bitmap = memory != nullptr ? CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
        bool copied = false;
        if (bitmap != nullptr) {
            HGDIOBJ old = SelectObject(memory, bitmap);
            copied = BitBlt(memory, 0, 0, width, height, dc, 0, 0, SRCCOPY) != FALSE;
            // GDI may batch its drawing, so the copy has to be finished before the bits are read
            // directly.
            GdiFlush();
            if (copied) {
                const auto* pixels = static_cast<const std::uint32_t*>(bits);
                // At 32 bits a row has no padding, so the pixels lie in one run of width * height.
                // The top byte is unused, and masking it leaves 0xRRGGBB.
                rgb.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
                for (std::uint32_t& p : rgb)
                    p &= 0xFFFFFF;
            }
            // A bitmap can't be deleted while it is selected, so the old one goes back first. The
            // memory behind bits goes with the bitmap, which is why rgb is filled before this.
            SelectObject(memory, old);
            DeleteObject(bitmap);
        }
        if (memory != nullptr)
            DeleteDC(memory);
        ReleaseDC(child, dc);
        if (!copied)
            error = "the editor window's pixels could not be read";
        return copied;
    }

private:
    HWND Child() { return GetWindow(window, GW_CHILD); }
    HWND ChildOrError(std::string& error)
    {
        HWND child = Child();
        if (child == nullptr)
            error = "the host window holds no editor window";
        return child;
    }

    HWND window;
};

}  // namespace

std::unique_ptr<YHostWindow> YHostWindow::Create(int width, int height, std::string& error)
{
    if (!RegisterFrameClass()) {
        error = "the host window class could not be registered";
        return nullptr;
    }
    SIZE outer = OuterSize(width, height);
    HWND window = CreateWindowExW(0, kClassName, kTitle, kStyle, CW_USEDEFAULT, CW_USEDEFAULT, outer.cx, outer.cy,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) {
        error = "the host window could not be created (error " + std::to_string(GetLastError()) + ")";
        return nullptr;
    }
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    return std::make_unique<YHostWindowWin32>(window);
}
