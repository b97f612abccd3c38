/*
 * Turns a key that a VST host hands over into framework events for an editor window. One
 * YSystemEvent is filled with the modifiers and pointer position and sent through DispatchEvent up
 * to twice, first as a character and then as a key. Keys without a character go through the
 * virtual-key table, while letters and digits serve as their own key codes.
 */
#include "framework/graphics/YKeyCodes.h"
#include "framework/plugin/YPluginEditorKeys.h"

#include "framework/core/YException.h"
#include "framework/graphics/YSystemEvent.h"
#include "framework/graphics/YWindowSystem.h"
#include "framework/plugin/YPluginEditorWindow.h"

#include <array>

namespace {

// Windows virtual-key codes by VST virtual key 0..23.
constexpr std::array<uint32_t, 24> VirtualKeyTable = {
    0,                // none
    YKeys::Backspace, // back space
    YKeys::Tab,       // tab
    0,                // clear
    YKeys::Enter,     // return
    0,                // pause
    YKeys::Escape,    // escape
    YKeys::Space,     // space
    YKeys::PageDown,  // next
    YKeys::End,       // end
    YKeys::Home,      // home
    YKeys::Left,      // left
    YKeys::Up,        // up
    YKeys::Right,     // right
    YKeys::Down,      // down
    YKeys::PageUp,    // page up
    YKeys::PageDown,  // page down
    0,                // select
    YKeys::Print,     // print
    YKeys::Enter,     // enter
    0,                // snapshot
    YKeys::Insert,    // insert
    YKeys::Delete,    // delete
    YKeys::Help,      // help
};

// The characters of Shift with the digits 0 to 9 on a US keyboard.
constexpr std::array<int32_t, 10> ShiftedDigits = {41, 33, 64, 35, 36, 37, 94, 38, 42, 40};

// ASCII ranges: a letter such as 228 matches none of these tests, so it gets no case change and no
// key event.
bool IsLower(int32_t c) { return c >= 'a' && c <= 'z'; }
bool IsUpper(int32_t c) { return c >= 'A' && c <= 'Z'; }
bool IsDigit(int32_t c) { return c >= '0' && c <= '9'; }

} // namespace

int32_t YTranslateVSTVirtualKey(int32_t virtualKey)
{
    if (virtualKey < 0 || virtualKey >= static_cast<int32_t>(VirtualKeyTable.size()))
        return 0;
    return static_cast<int32_t>(VirtualKeyTable[static_cast<size_t>(virtualKey)]);
}

bool ProcessVSTKeyDown(int32_t character, int32_t virtualKey, YPluginEditorWindow* window, bool down)
{
    return YEntryGuard("ProcessVSTKeyDown", false, [&] {
        if (window == nullptr)
            return false;
        YWindowSystem* system = window->WindowSystem();
        YSystemEvent event;
        system->GetInputState(event.inputState);
        YPoint position = window->GetMousePosition();
        event.x = position.x;
        event.y = position.y;
        auto deliver = [&](uint32_t type) { event.type = type; return window->DispatchEvent(event) != 0; };

        int32_t code = character;
        if (code == 0) {
            int32_t translated = YTranslateVSTVirtualKey(virtualKey);
            if (translated == 0)
                return false;
            // Space carries on as character 32, so pressing it gives a character event; its
            // release sends nothing and returns false.
            if (translated != int32_t(YKeys::Space)) {
                event.keyCode = static_cast<uint32_t>(translated);
                return deliver(down ? YSystemEvent::KeyDown : YSystemEvent::KeyUp);
            }
            code = int32_t(YKeys::Space);
        }
        // Shift on 'a' gives 97 - 32 = 65; on '2' it picks ShiftedDigits[2], which is 64. A
        // capital from the host passes unchanged.
        if ((event.inputState & YSystemEvent::ShiftBit) != 0) {
            if (IsLower(code))
                code -= 'a' - 'A';
            else if (IsDigit(code))
                code = ShiftedDigits[static_cast<size_t>(code - '0')];
        }
        bool handled = false;
        if (down) {
            event.character = static_cast<uint16_t>(code);
            handled = deliver(YSystemEvent::Character);
            // The same event object is sent again below, and the key event must not carry the
            // character.
            event.character = 0;
        }
        // Key codes of letters are the capitals: 'a' went out as character 97 but continues as key
        // 65.
        if (IsLower(code))
            code -= 'a' - 'A';
        // Tested after Shift: Shift with 2 has become 64 and ends here, without a key event.
        if (!IsUpper(code) && !IsDigit(code))
            return handled;
        event.keyCode = static_cast<uint32_t>(code);
        // deliver stands first so that the key event goes out even when the character was already
        // used.
        return deliver(down ? YSystemEvent::KeyDown : YSystemEvent::KeyUp) || handled;
    });
}
