#pragma once

#include "framework/graphics/YBaseBitmap.h"
#include "framework/graphics/YSystemEvent.h"

#include <cstdint>

class YWindowClient;
class YWindowSystem;

// Turning decoded native input into YSystemEvent records, shared by every
// back end so that they all produce the same records. User-interface thread.
namespace YWindowInput {

// One mouse message. With `useCurrentState` the position is the window's
// current pointer position and the state the system's input state (wheel
// messages carry screen coordinates). `press` marks button presses, which
// activate an inactive window. Returns the dispatch result, 0 when nothing
// was dispatched; never throws.
intptr_t DispatchMouse(YWindowSystem& system, YWindowClient* window, uint32_t type, YPoint position,
                       uint8_t state, int32_t wheelDelta, bool useCurrentState, bool press);

// A double click: delivered as the press of the same button when the tree
// does not use it.
intptr_t DispatchDoubleClick(YWindowSystem& system, YWindowClient* window, uint32_t doubleClickType,
                             YPoint position, uint8_t state);

// Key down, key up (virtual key code) or character (UTF-16 unit), with the
// window's pointer position and the system's input state. Only while
// keyboard input is enabled; returns the dispatch result (0: the back end
// passes the key on to the system's default handling).
intptr_t DispatchKey(YWindowSystem& system, YWindowClient* window, uint32_t type, uint32_t code);

// The window got the focus: activates it and, unless a modal window blocks
// it, sends the activation event.
void GainFocus(YWindowClient* window);
// The window lost the focus to `other` (a framework window, or null).
void LoseFocus(YWindowClient* window, YWindowClient* other);

// The input state of the mouse-message key bits (MK_*): bit 5 (Alt) is not
// among them and comes from the caller.
uint8_t StateFromMouseKeys(uint32_t keys, bool altDown);

// Clamps an exclusive sizing rectangle to the window's size limits (+1, as
// the native sizing rectangle is one larger than the inclusive limits).
void ClampSizingRect(YWindowClient* window, int32_t& left, int32_t& top, int32_t& right, int32_t& bottom);

} // namespace YWindowInput
