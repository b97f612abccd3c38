/*
 * Drives windows of the headless window system by injecting key, mouse and close input; Key and
 * Click also process messages before they return.
 */
#include "tests/framework/shell/YNativeInput.h"

#include "framework/graphics/YWindows.h"
#include "framework/graphics/headless/YWindowSystemHeadless.h"

namespace {

// The cast is unchecked, so the window system behind windows must be the headless one.
YWindowSystemHeadless& Headless(YWindows& windows)
{
    return *static_cast<YWindowSystemHeadless*>(windows.WindowSystem());
}

} // namespace

namespace YNativeInput {

bool CanShowWindows() { return true; }

void Key(YWindows& windows, YWindowClient* window, uint32_t key)
{
    YWindowSystemHeadless& system = Headless(windows);
    system.InjectKey(window, YWindowSystemHeadless::MsgKeyDown, key);
    system.InjectKey(window, YWindowSystemHeadless::MsgKeyUp, key);
    system.ProcessMessages(nullptr);
}

void Click(YWindows& windows, YWindowClient* window, int32_t x, int32_t y)
{
    YWindowSystemHeadless& system = Headless(windows);
    // The move goes first so that the pointer is at the point before the button goes down.
    system.InjectMouse(window, YWindowSystemHeadless::MsgMouseMove, x, y);
    system.InjectMouse(window, YWindowSystemHeadless::MsgLeftButtonDown, x, y);
    system.InjectMouse(window, YWindowSystemHeadless::MsgLeftButtonUp, x, y);
    system.ProcessMessages(nullptr);
}

// Unlike Key and Click, this does not call ProcessMessages itself.
void Close(YWindows& windows, YWindowClient* window) { Headless(windows).InjectClose(window); }

} // namespace YNativeInput
