// The edit's context menu entries and choices, with the menu answered by
// the test.
#include "framework/core/YException.h"
#include "framework/io/YXmlItem.h"
#include "tests/framework/widgets/YEditTestSupport.h"

#include <string>
#include <vector>

namespace
{
using E = YSystemEvent;

// An edit whose context menu answers a set entry and records which
// entries were enabled.
class AnsweredEdit : public YEdit
{
public:
    using YEdit::YEdit;
    // Takes the place of the real menu, so no window pops up and the test does not wait for input.
    // It asks for each entry's state at the moment the menu would open, then returns the scripted
    // choice.
    int32_t RunContextMenu() override
    {
        enabled.clear();
        // Relies on the entry numbers being consecutive in the order Copy, Paste, Cut, Clear,
        // which is also the order of the flags in the test table.
        for (int32_t entry = MenuCopy; entry <= MenuClear; ++entry)
            enabled.push_back(MenuEntryEnabled(entry));
        return answer;
    }
    // A value of -1 stands for a menu closed without a choice.
    int32_t answer = -1;
    std::vector<bool> enabled;
};

class EditMenuTest : public EditTest
{
protected:
    // Sends both halves of a click just inside the edit, in window coordinates, and checks that
    // each was handled.
    void RightClick(YEdit& edit)
    {
        const int32_t x = edit.GetWindowX() + 5, y = edit.GetWindowY() + 5;
        EXPECT_NE(Send(WidgetMouse(E::RightButtonDown, x, y)), 0);
        EXPECT_NE(Send(WidgetMouse(E::RightButtonUp, x, y)), 0);
    }
};

TEST_F(EditMenuTest, ContextMenuEntriesFollowTheEditsState)
{
    using Flags = std::vector<bool>;
    // Copy needs a selection and unmasked text, Clear needs only some text, and read-only leaves
    // just Copy. Without clipboard keys Copy and Paste go, but Cut stays.
    struct Case
    {
        const char* name;
        const char* text;
        bool select, readOnly, clipboardKeys;
        char16_t showChar;
        Flags enabled; // Copy, Paste, Cut, Clear
    } cases[] = {
        {"empty and writable", "", false, false, true, 0, {false, true, false, false}},
        {"text without selection", "abc", false, false, true, 0, {false, true, false, true}},
        {"selection", "abc", true, false, true, 0, {true, true, true, true}},
        {"read-only selection", "abc", true, true, true, 0, {true, false, false, false}},
        {"without clipboard keys", "abc", true, false, false, 0, {false, false, true, true}},
        {"masked selection", "abc", true, false, true, u'*', {false, true, true, true}},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        auto* edit = new AnsweredEdit(&window, "edit", YString(k.text));
        Place(*edit, 10, 10, 100, 20);
        edit->SetFocus();
        if (k.select)
            edit->SetSelection(0, 2);
        edit->SetReadOnly(k.readOnly);
        edit->SetClipboardKeys(k.clipboardKeys);
        edit->SetShowChar(k.showChar);
        RightClick(*edit);
        EXPECT_EQ(edit->enabled, k.enabled);
        // Removes the edit before the next one is placed at the same spot, where the click must
        // hit the new one.
        delete edit;
    }
}

TEST_F(EditMenuTest, ContextMenuChoicesCopyPasteCutAndClear)
{
    // The first five characters, "hello", are selected each time. Paste replaces them with
    // "before", whereas Clear empties the whole text and not just the selection.
    struct Case
    {
        const char* name;
        int32_t choice;
        char16_t showChar;
        const char* text;
        const char* clipboard;
        int32_t notifies;
    } cases[] = {
        {"copy", YEdit::MenuCopy, 0, "hello world", "hello", 0},
        {"paste", YEdit::MenuPaste, 0, "before world", "before", 1},
        // Cut keeps the text on the clipboard.
        {"cut", YEdit::MenuCut, 0, " world", "hello", 1},
        // A masked cut only deletes: the hidden text never reaches the clipboard.
        {"masked cut", YEdit::MenuCut, u'*', " world", "before", 1},
        {"clear", YEdit::MenuClear, 0, "", "before", 1},
        {"cancelled", -1, 0, "hello world", "before", 0},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        // Set anew for each case, because copy and cut overwrite it and the later cases expect
        // "before".
        YClipboardSetText(YString("before"));
        auto* edit = new AnsweredEdit(&window, "edit", YString("hello world"));
        Place(*edit, 10, 10, 100, 20);
        edit->SetFocus();
        edit->SetShowChar(k.showChar);
        edit->SetCursorPos(5);
        edit->SetSelection(0, 5);
        // Throws away whatever the setup calls posted, so the count below belongs to the menu
        // choice alone.
        Notified();
        edit->answer = k.choice;
        RightClick(*edit);
        EXPECT_EQ(Text(edit->GetText()), k.text);
        EXPECT_EQ(Clipboard(), k.clipboard);
        EXPECT_EQ(Notified(), k.notifies);
        delete edit;
    }
}

} // namespace
