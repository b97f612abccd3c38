/*
 * Drives a framework window with real Win32 messages, addressed to the native handle that its
 * window system reports. Key and Click send their messages and then let the framework process its
 * events before returning, while Close merely posts.
 */
#include "tests/framework/shell/YNativeInput.h"

#include "framework/graphics/YWindowSystem.h"
#include "framework/graphics/YWindows.h"

#include <windows.h>

namespace {

HWND Native(YWindows& windows, YWindowClient* window)
{
    return static_cast<HWND>(windows.WindowSystem()->GetNativeHandle(window));
}

} // namespace

namespace YNativeInput {

bool CanShowWindows()
{
    // Created without WS_VISIBLE, so the probe does not appear on screen.
    HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 8, 8, nullptr, nullptr, nullptr, nullptr);
    if (probe == nullptr)
        return false;
    DestroyWindow(probe);
    return true;
}

// Sent, not posted: the window procedure has run when the call returns.
void Key(YWindows& windows, YWindowClient* window, uint32_t key)
{
    HWND native = Native(windows, window);
    SendMessageW(native, WM_KEYDOWN, key, 1);
    // Bits 30 and 31 mark a key that was down and is now released; the low word is a repeat count
    // of 1.
    SendMessageW(native, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
    windows.ProcessEvents();
}

void Click(YWindows& windows, YWindowClient* window, int32_t x, int32_t y)
{
    HWND native = Native(windows, window);
    const LPARAM position = MAKELPARAM(x, y);
    SendMessageW(native, WM_MOUSEMOVE, 0, position);
    SendMessageW(native, WM_LBUTTONDOWN, MK_LBUTTON, position);
    SendMessageW(native, WM_LBUTTONUP, 0, position);
    windows.ProcessEvents();
}

// The call returns before the window procedure sees WM_CLOSE, so the caller must still have
// messages dispatched.
void Close(YWindows& windows, YWindowClient* window) { PostMessageW(Native(windows, window), WM_CLOSE, 0, 0); }

} // namespace YNativeInput
