/*
 * Turns decoded mouse, key, focus and sizing input into YSystemEvent records and hands them to the
 * window's DispatchEvent. Mouse input first passes the input options, the modal block and the
 * activation rule, and may end there with only a hover update. A double click runs through the
 * mouse path up to twice. Keys pass only the option check, and focus changes send activation
 * events. The functions keep no state of their own; what they need comes from the window and the
 * window system.
 */
#include "framework/graphics/YWindowInput.h"

#include "framework/core/YException.h"
#include "framework/graphics/YWindowClient.h"
#include "framework/graphics/YWindowSystem.h"

#include <algorithm>

namespace YWindowInput {

namespace {
// Native mouse-key bits of mouse messages.
constexpr uint32_t MkLeftButton = 0x0001;
constexpr uint32_t MkRightButton = 0x0002;
constexpr uint32_t MkShift = 0x0004;
constexpr uint32_t MkControl = 0x0008;
constexpr uint32_t MkMiddleButton = 0x0010;

const char* KeyContext(uint32_t type)
{
    switch (type)
    {
    case YSystemEvent::KeyDown:
        return "Processing keyboard event YSystemEvent::KeyDown";
    case YSystemEvent::KeyUp:
        return "Processing keyboard event YSystemEvent::KeyUp";
    default:
        return "Processing keyboard event YSystemEvent::Character";
    }
}
} // namespace

uint8_t StateFromMouseKeys(uint32_t keys, bool altDown)
{
    uint8_t state = 0;
    if (keys & MkLeftButton)
        state |= YSystemEvent::LeftButtonBit;
    if (keys & MkMiddleButton)
        state |= YSystemEvent::MiddleButtonBit;
    if (keys & MkRightButton)
        state |= YSystemEvent::RightButtonBit;
    if (keys & MkControl)
        state |= YSystemEvent::ControlBit;
    if (keys & MkShift)
        state |= YSystemEvent::ShiftBit;
    if (altDown)
        state |= YSystemEvent::AltBit;
    return state;
}

intptr_t DispatchMouse(YWindowSystem& system, YWindowClient* window, uint32_t type, YPoint position,
                       uint8_t state, int32_t wheelDelta, bool useCurrentState, bool press)
{
    return YEntryGuard("WndProcMouse", intptr_t(0), [&]() -> intptr_t {
        if ((system.InputOptions() & YWindowSystem::MouseInput) == 0 || window->IsBlockedByModal())
        {
            window->UpdateHover();
            return 0;
        }
        // For an inactive window that does not take the mouse, a press, or any mouse event on a
        // menu window, activates it and is then still delivered below. Other events end here with
        // just the hover update.
        if (!window->IsActive() && !window->TakesMouseWhileInactive(position))
        {
            if (!press && !window->IsMenuWindow())
            {
                window->UpdateHover();
                return 0;
            }
            window->ActivateWindow();
        }
        YSystemEvent event;
        event.type = type;
        if (useCurrentState)
        {
            position = window->GetMousePosition();
            system.GetInputState(state);
        }
        event.x = position.x;
        event.y = position.y;
        event.inputState = state;
        event.wheelDelta = wheelDelta;
        return window->DispatchEvent(event);
    });
}

intptr_t DispatchDoubleClick(YWindowSystem& system, YWindowClient* window, uint32_t doubleClickType,
                             YPoint position, uint8_t state)
{
    const intptr_t result = DispatchMouse(system, window, doubleClickType, position, state, 0, false, true);
    if (result != 0)
        return result;
    // Maps the button by its offset: the right double click lies as far from LeftDoubleClick as
    // the right press from LeftButtonDown. This holds only while both groups of constants keep the
    // same order and spacing.
    const uint32_t pressType = doubleClickType - YSystemEvent::LeftDoubleClick + YSystemEvent::LeftButtonDown;
    // The second dispatch reads position and state afresh, so it sees what the first one's
    // handlers may have changed.
    return DispatchMouse(system, window, pressType, position, state, 0, true, true);
}

intptr_t DispatchKey(YWindowSystem& system, YWindowClient* window, uint32_t type, uint32_t code)
{
    if ((system.InputOptions() & YWindowSystem::KeyboardInput) == 0)
        return 0;
    return YEntryGuard(KeyContext(type), intptr_t(0), [&]() -> intptr_t {
        YSystemEvent event;
        event.type = type;
        const YPoint position = window->GetMousePosition();
        event.x = position.x;
        event.y = position.y;
        system.GetInputState(event.inputState);
        if (type == YSystemEvent::Character)
            event.character = static_cast<uint16_t>(code & 0xFFFF);
        else
            event.keyCode = code;
        return window->DispatchEvent(event);
    });
}

void GainFocus(YWindowClient* window)
{
    window->ActivateWindow();
    // Checked after the activation, so a blocked window is still asked to activate but gets no
    // activation event.
    if (window->IsBlockedByModal())
        return;
    YSystemEvent event;
    event.type = YSystemEvent::Activation;
    event.gained = 1;
    window->DispatchEvent(event);
}

void LoseFocus(YWindowClient* window, YWindowClient* other)
{
    YSystemEvent event;
    event.type = YSystemEvent::Activation;
    event.gained = 0;
    event.other = other;
    window->DispatchEvent(event);
}

void ClampSizingRect(YWindowClient* window, int32_t& left, int32_t& top, int32_t& right, int32_t& bottom)
{
    YPoint minimal, maximal;
    window->GetSizeLimits(minimal, maximal);
    // Left and top stay fixed; only right and bottom move. With limits 100 to 500, left 10 and
    // right 50, the width 40 is raised to 101 and right becomes 111. If the limits contradict each
    // other, the minimum wins.
    const int32_t width = std::max(minimal.x + 1, std::min(maximal.x + 1, right - left));
    const int32_t height = std::max(minimal.y + 1, std::min(maximal.y + 1, bottom - top));
    right = left + width;
    bottom = top + height;
}

} // namespace YWindowInput
