#pragma once

#include <cstdint>

class YPluginEditorWindow;

// Keyboard input that a host hands to a plug-in editor (VST 2.4 and VST 3
// alike), turned into the framework's key and character events.

// The Windows virtual-key code of a VST virtual key (back space 8, tab 9,
// return and enter 13, escape 27, space 32, page up 33, page down and next
// 34, end 35, home 36, arrows 37 to 40, print 42, insert 45, delete 46,
// help 47); 0 for every other key.
int32_t YTranslateVSTVirtualKey(int32_t virtualKey);

// Delivers one host key to the editor's tree: a key without a character goes
// as a key event with its Windows code; a character (with Shift applied to
// letters and digits as on a US keyboard) goes as a character event on key
// down, followed by a key event when it is a letter or digit. The modifiers
// and the pointer position come from the window system. True when a control
// used an event; never throws (reported as "ProcessVSTKeyDown").
bool ProcessVSTKeyDown(int32_t character, int32_t virtualKey, YPluginEditorWindow* window, bool down);
