#pragma once

#include <cstdint>

class YWindowClient;

// The framework's input event record, built by the window system from native
// input and dispatched to a window's root control.
struct YSystemEvent
{
    enum Type : uint32_t
    {
        LeftButtonDown = 0,
        RightButtonDown = 1,
        MiddleButtonDown = 2,
        LeftButtonUp = 3,
        RightButtonUp = 4,
        MiddleButtonUp = 5,
        LeftDoubleClick = 6,
        RightDoubleClick = 7,
        MiddleDoubleClick = 8,
        MouseMove = 9,
        MouseWheel = 10,
        KeyDown = 13,
        KeyUp = 14,
        Character = 15,
        Activation = 18,
    };

    // Bits of the input state byte.
    static constexpr uint8_t LeftButtonBit = 0x01;
    static constexpr uint8_t MiddleButtonBit = 0x02;
    static constexpr uint8_t RightButtonBit = 0x04;
    static constexpr uint8_t ControlBit = 0x10;
    static constexpr uint8_t AltBit = 0x20;
    static constexpr uint8_t ShiftBit = 0x40;

    uint32_t type = 0;
    // Client coordinates of the native window (the root control's).
    int32_t x = 0;
    int32_t y = 0;
    uint8_t inputState = 0;
    // Windows virtual-key code (key events).
    uint32_t keyCode = 0;
    // UTF-16 code unit (character events).
    uint16_t character = 0;
    // Signed wheel delta (wheel events; 120 per notch).
    int32_t wheelDelta = 0;
    // Activation events: 1 when the window gained the focus, 0 when it lost
    // it, and the framework window on the other side (null when none).
    uint8_t gained = 0;
    YWindowClient* other = nullptr;
};
