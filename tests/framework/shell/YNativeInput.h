#pragma once

// User input to a native window of the running window system, delivered
// before the call returns: through the headless back end's injection on
// native builds (headless/), through the window procedure of the Win32
// back end on Windows (win32/). Positions are window coordinates.
#include "framework/controls/YControl.h"

#include <cstdint>

class YWindowClient;
class YWindows;

namespace YNativeInput {

// Whether windows can open (on Windows: a display, under Wine an X server).
bool CanShowWindows();
void Key(YWindows& windows, YWindowClient* window, uint32_t key);
// A left click (pointer move, button down, button up).
void Click(YWindows& windows, YWindowClient* window, int32_t x, int32_t y);
// The user's close request.
void Close(YWindows& windows, YWindowClient* window);

// A left click at the centre of a control of the window.
inline void ClickCentre(YWindows& windows, YWindowClient* window, const YControl& control)
{
    Click(windows, window, control.GetWindowX() + control.GetCurrentWidth() / 2,
          control.GetWindowY() + control.GetCurrentHeight() / 2);
}

} // namespace YNativeInput
