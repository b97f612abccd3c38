/*
 * Drives an edit control with characters, keys, mouse events, clipboard text and XML items, then
 * checks its text, cursor, selection, notifications and drawing. Many tests walk a local table and
 * give each row a fresh edit, which they delete at the end of the round. The clipboard and the
 * notification count outlive a single edit, so tests set or empty them before the step they
 * measure. Positions count UTF-16 units, while length limits and masked display count characters,
 * so the two differ once a surrogate pair is in the text. Drawing is checked by passing a
 * recording drawer to PaintContent and reading back its calls by kind; scroll positions are read
 * after such a paint.
 */
#include "framework/core/YCharFilter.h"
#include "framework/core/YException.h"
#include "framework/graphics/YKeyCodes.h"
#include "framework/io/YXmlItem.h"
#include "tests/framework/widgets/YEditTestSupport.h"

#include <string>
#include <vector>

namespace
{
using E = YSystemEvent;
constexpr uint8_t EditShift = E::ShiftBit;
constexpr uint8_t EditCtrl = E::ControlBit;
using YKeys::Backspace;
using YKeys::Tab;
using YKeys::Enter;
using YKeys::Space;
using YKeys::End;
using YKeys::Home;
using YKeys::Left;
using YKeys::Right;
using YKeys::Delete;
using YKeys::Up;
using YKeys::Down;

struct KeyPress
{
    uint32_t key;
    // Modifier bits; the default lets a table write a plain key as {Left}.
    uint8_t state = 0;
};

TEST_F(EditTest, TypingHonoursTheMaximumLengthTheFilterAndReadOnly)
{
    struct Case
    {
        const char* name;
        const char* start;
        int32_t maxLength;
        const YCharFilter::Interface* filter;
        bool readOnly;
        // Literals with hex escapes are split because \x swallows all hex digits that follow:
        // "\x7fb" would be one escape and not DEL and a "b".
        const char* typed;
        const char* expected;
        // One notification for each character taken, none for a refused one. In "up to the
        // maximum" the text "a" has room for two of "bcde", so b and c count and d and e do not.
        int32_t notifies;
    } cases[] = {
        {"plain", "", YControl::Unlimited, nullptr, false, "abc", "abc", 3},
        {"full", "abc", 3, nullptr, false, "d", "abc", 0},
        {"up to the maximum", "a", 3, nullptr, false, "bcde", "abc", 2},
        {"integer filter", "", YControl::Unlimited, &YCharFilter::IntegerFilter::Instance, false, "1a-2", "1-2", 3},
        {"float filter", "", YControl::Unlimited, &YCharFilter::FloatFilter::Instance, false, "x9.5", "9.5", 3},
        {"control characters", "", YControl::Unlimited, nullptr, false, "a\tb\x1b", "ab", 2},
        {"DEL and the C1 controls", "", YControl::Unlimited, nullptr, false, "a\x7f" "b\x80\x85\x9f" "c", "abc", 3},
        {"read-only", "abc", YControl::Unlimited, nullptr, true, "xyz", "abc", 0},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        YEdit* edit = Make(k.start);
        edit->SetMaxLength(k.maxLength);
        edit->SetFilter(k.filter);
        edit->SetReadOnly(k.readOnly);
        // Typing inserts at the cursor, so it has to stand at the end for the start text to come
        // first in the expected text.
        edit->SetCursorPos(edit->GetText().Length());
        // Reading the count also resets it. This call throws away whatever the setup or the case
        // before has posted.
        Notified();
        Type(k.typed);
        EXPECT_EQ(Text(edit->GetText()), k.expected);
        EXPECT_EQ(Notified(), k.notifies);
        delete edit;
    }
}

// Units of the edit's text, for texts beyond ASCII.
std::u16string EditUnits(const YString& text)
{
    // Compares raw units, so half a pair left behind in the text shows up as a mismatch.
    std::u16string units;
    for (int32_t i = 0; i < text.Length(); ++i)
        units.push_back(text.UnitAt(i));
    return units;
}

YString Wide(const std::u16string& units)
{
    // The length is passed along, so the string is built from a count of units and not by looking
    // for a terminator.
    return YString::YStringWide(units.data(), static_cast<int32_t>(units.size()));
}

TEST_F(EditTest, ASurrogatePairIsOneCharacterEverywhere)
{
    // In UTF-16 this is the two units D83D and DE00, the halves that the cases below also type on
    // their own.
    const std::u16string smile = u"\U0001F600";
    ASSERT_EQ(smile.size(), 2u);
    // Typed: the limit counts the pair once and takes it whole or not at all.
    struct Case
    {
        const char* name;
        const char* start;
        // Counts characters, not units: "ab" and the pair fill a limit of 3 with four units, so
        // the "c" typed after them is refused.
        int32_t maxLength;
        // A half without its partner is dropped and does not disturb what follows: the "b" typed
        // after it is still taken.
        std::u16string typed;
        std::u16string expected;
    } cases[] = {
        {"fits as one", "ab", 3, smile + u"c", u"ab" + smile},
        {"no room for either half", "ab", 2, smile, u"ab"},
        {"two pairs in three", "a", 3, smile + smile + smile, u"a" + smile + smile},
        {"a lone low half", "a", YControl::Unlimited, u"\xDE00" u"b", u"ab"},
        {"a high half without its low one", "a", YControl::Unlimited, u"\xD83D" u"b", u"ab"},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        YEdit* edit = Make(k.start);
        edit->SetMaxLength(k.maxLength);
        edit->SetCursorPos(edit->GetText().Length());
        Type(k.typed);
        EXPECT_EQ(EditUnits(edit->GetText()), k.expected);
        delete edit;
    }
    // The cursor steps over a pair and never stands inside one; Backspace
    // and Delete remove both halves.
    YEdit* edit = Make("a");
    // After the typing below, "a" is unit 0, the pair units 1 and 2, and "b" unit 3. The cursor
    // may stand at 0, 1, 3 and 4, but not at 2.
    edit->SetCursorPos(1);
    Type(smile + u"b");
    ASSERT_EQ(EditUnits(edit->GetText()), u"a" + smile + u"b");
    EXPECT_EQ(edit->GetCursorPos(), 4);
    Key(Left);
    EXPECT_EQ(edit->GetCursorPos(), 3);
    // From 3 the step is two units, over the whole pair, where the step before it went over "b" by
    // one.
    Key(Left);
    EXPECT_EQ(edit->GetCursorPos(), 1);
    Key(Right, EditShift);
    EXPECT_EQ(edit->GetCursorPos(), 3);
    EXPECT_EQ(EditUnits(edit->GetText().Mid(1, 2)), smile);
    edit->ClearSelection();
    // Position 2 lies between the halves and is moved down to 1, the start of the pair. The
    // selection anchor follows the same rule below.
    edit->SetCursorPos(2);
    EXPECT_EQ(edit->GetCursorPos(), 1);
    edit->SetSelection(2, 4);
    EXPECT_EQ(edit->GetSelectionAnchor(), 1);
    edit->ClearSelection();
    edit->SetCursorPos(3);
    Key(Backspace);
    EXPECT_EQ(EditUnits(edit->GetText()), u"ab");
    EXPECT_EQ(edit->GetCursorPos(), 1);
    // Puts the pair back after the Backspace, which leaves the cursor behind it at 3. It is moved
    // to 1 so that Delete meets the pair from the front.
    Type(smile);
    edit->SetCursorPos(1);
    Key(Delete);
    EXPECT_EQ(EditUnits(edit->GetText()), u"ab");
    // Cutting to a new maximum, pasting and loading keep pairs whole.
    edit->SetText(Wide(u"a" + smile + u"b"));
    // Two characters are kept, which here are three units; cutting by units would have split the
    // pair.
    edit->SetMaxLength(2);
    EXPECT_EQ(EditUnits(edit->GetText()), u"a" + smile);
    // The text holds two characters, so a limit of 4 leaves room for two of the three pairs on the
    // clipboard.
    edit->SetMaxLength(4);
    edit->SetCursorPos(3);
    YClipboardSetText(Wide(smile + smile + smile));
    Key(YKeys::V, EditCtrl);
    EXPECT_EQ(EditUnits(edit->GetText()), u"a" + smile + smile + smile);
    delete edit;
}

TEST_F(EditTest, TypingReplacesTheSelectionAndMovesTheCursorOn)
{
    YEdit* edit = Make("hello world");
    edit->SetCursorPos(5);
    edit->SetSelection(0, 5);
    Type("J");
    EXPECT_EQ(Text(edit->GetText()), "J world");
    EXPECT_EQ(edit->GetCursorPos(), 1);
    EXPECT_FALSE(edit->HasSelection());
    // With the selection replaced, the anchor has moved along with the cursor. Left at 0, it would
    // make the next Shift move select from the wrong place.
    EXPECT_EQ(edit->GetSelectionAnchor(), 1);
}

TEST_F(EditTest, KeysMoveSelectAndDelete)
{
    struct Case
    {
        const char* name;
        int32_t cursor;
        // Without Shift, an arrow key on a selection goes to its edge and takes no further step.
        // From 1, two Shift+Right select 1 to 3, and Left then gives 1, not 2. From 4, two
        // Shift+Left select 2 to 4, and Right gives 4, not 3.
        std::vector<KeyPress> keys;
        const char* text;
        int32_t expectedCursor;
        const char* selected;
    } cases[] = {
        {"left", 3, {{Left}}, "abcdef", 2, ""},
        {"left at start", 0, {{Left}}, "abcdef", 0, ""},
        {"right at end", 6, {{Right}}, "abcdef", 6, ""},
        {"shift left twice", 4, {{Left, EditShift}, {Left, EditShift}}, "abcdef", 2, "cd"},
        {"shift right then left collapses to the start", 1, {{Right, EditShift}, {Right, EditShift}, {Left}}, "abcdef", 1, ""},
        {"shift left then right collapses to the end", 4, {{Left, EditShift}, {Left, EditShift}, {Right}}, "abcdef", 4, ""},
        {"home", 4, {{Home}}, "abcdef", 0, ""},
        {"shift end", 2, {{End, EditShift}}, "abcdef", 6, "cdef"},
        {"shift home", 2, {{Home, EditShift}}, "abcdef", 0, "ab"},
        {"ctrl a", 2, {{YKeys::A, EditCtrl}}, "abcdef", 6, "abcdef"},
        {"backspace", 3, {{Backspace}}, "abdef", 2, ""},
        {"backspace at start", 0, {{Backspace}}, "abcdef", 0, ""},
        {"delete", 3, {{Delete}}, "abcef", 3, ""},
        {"delete at end", 6, {{Delete}}, "abcdef", 6, ""},
        {"delete the selection", 1, {{Right, EditShift}, {Right, EditShift}, {Delete}}, "adef", 1, ""},
        {"backspace the selection", 5, {{Left, EditShift}, {Backspace}}, "abcdf", 4, ""},
        {"ctrl tab inserts a tab", 1, {{Tab, EditCtrl}}, "a\tbcdef", 2, ""},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        YEdit* edit = Make("abcdef");
        edit->SetCursorPos(k.cursor);
        // The Shift cases need their selection to grow from k.cursor, so none may be left over
        // from the setup.
        edit->ClearSelection();
        // Each key must report itself handled, even Left at the start or Delete at the end, where
        // nothing changes.
        for (const KeyPress& press : k.keys)
            EXPECT_NE(Key(press.key, press.state), 0);
        EXPECT_EQ(Text(edit->GetText()), k.text);
        EXPECT_EQ(edit->GetCursorPos(), k.expectedCursor);
        EXPECT_EQ(Selected(*edit), k.selected);
        delete edit;
    }
}

TEST_F(EditTest, ReadOnlyEditsMoveAndCopyButPassEditingKeysOn)
{
    YEdit* edit = Make("abc");
    edit->SetReadOnly(true);
    // One edit serves all the rows, so their order matters. Ctrl+A selects the text for the Ctrl+C
    // after it, and Delete and Backspace come later still, when there has been something selected
    // to remove.
    struct Case
    {
        KeyPress press;
        bool handled;
    } cases[] = {
        {{Left}, true},       {{Right}, true},       {{Home}, true},      {{End}, true},
        {{YKeys::A, EditCtrl}, true}, {{YKeys::C, EditCtrl}, true},  {{Delete}, false},   {{Backspace}, false},
        {{YKeys::V, EditCtrl}, false}, {{Enter}, false},     {{'X'}, false},      {{Space}, false},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.press.key);
        // Zero means not handled, which passes the key on. The editing keys must return it, as the
        // edit has no use for them while it is read-only.
        EXPECT_EQ(Key(k.press.key, k.press.state) != 0, k.handled);
        // Every key-up of a read-only edit reaches the window.
        EXPECT_EQ(edit->OnEvent(WidgetKey(E::KeyUp, 'X')), 0);
    }
    EXPECT_EQ(Text(edit->GetText()), "abc");
    // Filled by the Ctrl+C row: a read-only edit still lets its text be copied.
    EXPECT_EQ(Clipboard(), "abc");
}

TEST_F(EditTest, WritableEditsTakeTypingKeysAndTheirKeyUps)
{
    YEdit* edit = Make("abc");
    struct Case
    {
        uint32_t key;
        bool down, up;
    } cases[] = {
        {'A', true, true},  {'Z', true, true},   {'5', true, true},    {Space, true, true},
        {Home, true, true}, {Delete, true, true}, {Backspace, true, true},
        // F5 and Tab belong to the window; Up and Down move the focus of a single-line edit.
        {116, false, false}, {Tab, true, true}, {Down, true, true},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.key);
        // Down moves the focus to another control, so each row takes it back first.
        edit->SetFocus();
        // OnEvent is called on the edit itself, so the results are its own answers and do not
        // depend on which control has the focus by the time of the key-up.
        EXPECT_EQ(edit->OnEvent(WidgetKey(E::KeyDown, k.key)) != 0, k.down);
        EXPECT_EQ(edit->OnEvent(WidgetKey(E::KeyUp, k.key)) != 0, k.up);
    }
}

TEST_F(EditTest, EnterPostsTheEnterEventOnlyWhenSomebodyListens)
{
    YEdit* edit = Make("abc");
    // With nothing connected to OnEnter, both halves of the key are left to the window. Once a
    // handler is connected, the edit claims both.
    EXPECT_EQ(edit->OnEvent(WidgetKey(E::KeyDown, Enter)), 0);
    EXPECT_EQ(edit->OnEvent(WidgetKey(E::KeyUp, Enter)), 0);
    NotifyCounter entered;
    edit->OnEnter.Connect(&entered, &NotifyCounter::Count);
    EXPECT_NE(edit->OnEvent(WidgetKey(E::KeyDown, Enter)), 0);
    EXPECT_NE(edit->OnEvent(WidgetKey(E::KeyUp, Enter)), 0);
    // Posted: the handler runs after the input processing.
    EXPECT_EQ(entered.count, 0);
    // Delivers the posted event. Key-down and key-up together must have posted one, not two.
    windows->ProcessEvents();
    EXPECT_EQ(entered.count, 1);
    EXPECT_EQ(Text(edit->GetText()), "abc");
}

TEST_F(EditTest, ClipboardCopyPasteAndTheirLimits)
{
    struct Case
    {
        const char* name;
        const char* start;
        // An end of -1 stands for no selection; the anchor is then simply the cursor position.
        int32_t anchor, end;
        // The selected text is given up before the room is counted. In "abc" with 0 to 2 selected
        // and a limit of 3, "c" remains and leaves room for two, so "12345" gives "12c" with the
        // cursor at 2.
        int32_t maxLength;
        const YCharFilter::Interface* filter;
        // The filter works on each character and does not refuse the whole text: "x9.5" through
        // the integer filter becomes "95".
        const char* clipboard;
        const char* expected;
        int32_t cursor;
    } cases[] = {
        {"into an empty edit", "", 0, -1, 3, nullptr, "12345", "123", 3},
        {"into a full edit", "abc", 3, -1, 3, nullptr, "12345", "abc", 3},
        {"filtered", "", 0, -1, YControl::Unlimited, &YCharFilter::IntegerFilter::Instance, "x9.5", "95", 2},
        {"line feeds become spaces", "", 0, -1, YControl::Unlimited, nullptr, "one\ntwo\tthree", "one two three", 13},
        {"over the selection", "abcdef", 1, 4, YControl::Unlimited, nullptr, "XY", "aXYef", 3},
        {"over the selection of a full edit", "abc", 0, 2, 3, nullptr, "12345", "12c", 2},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        YEdit* edit = Make(k.start);
        edit->SetCursorPos(k.anchor);
        edit->SetMaxLength(k.maxLength);
        edit->SetFilter(k.filter);
        edit->SetSelection(k.anchor, k.end);
        // Setting the cursor from code leaves the selection in place. If it did not, the paste
        // would insert at 4 and the "bcd" of "abcdef" would remain.
        if (k.end >= 0)
            edit->SetCursorPos(k.end);
        YClipboardSetText(YString(k.clipboard));
        // The key counts as handled even when the edit is full and nothing goes in.
        EXPECT_NE(Key(YKeys::V, EditCtrl), 0);
        EXPECT_EQ(Text(edit->GetText()), k.expected);
        EXPECT_EQ(edit->GetCursorPos(), k.cursor);
        delete edit;
    }
    // DEL and the C1 controls are blanked like the codes below 32 in a
    // single-line edit; a multi-line edit keeps line feeds and tabs but
    // drops DEL and the C1 controls.
    struct Controls
    {
        bool multiLine;
        std::u16string clipboard;
        // Blanking keeps the length and dropping does not: eight units stay eight in the
        // single-line case, while the multi-line one shrinks from seven to five. U+00A0 is just
        // past the C1 controls and is kept.
        std::u16string expected;
    } controls[] = {
        {false, u"a\x7f" u"b\x80\x9f" u"c\xa0" u"d", u"a b  c\xa0" u"d"},
        {true, u"a\x7f" u"b\n\x85" u"c\t", u"ab\nc\t"},
    };
    for (const Controls& k : controls)
    {
        SCOPED_TRACE(k.multiLine);
        YEdit* edit = Make("");
        edit->SetMultiLine(k.multiLine);
        YClipboardSetText(Wide(k.clipboard));
        EXPECT_NE(Key(YKeys::V, EditCtrl), 0);
        EXPECT_EQ(EditUnits(edit->GetText()), k.expected);
        EXPECT_EQ(edit->GetCursorPos(), static_cast<int32_t>(k.expected.size()));
        delete edit;
    }
    // Copy takes the selected part.
    YEdit* edit = Make("hello world");
    // The end is exclusive: 6 to 11 takes the units 6 to 10, which are "world".
    edit->SetSelection(6, 11);
    Key(YKeys::C, EditCtrl);
    EXPECT_EQ(Clipboard(), "world");
    // Without clipboard keys Ctrl+C and Ctrl+V do nothing.
    edit->SetClipboardKeys(false);
    // Selects other text than what is on the clipboard. A copy that still worked would put "hello"
    // there and fail the check below.
    edit->SetSelection(0, 5);
    Key(YKeys::C, EditCtrl);
    Key(YKeys::V, EditCtrl);
    EXPECT_EQ(Clipboard(), "world");
    EXPECT_EQ(Text(edit->GetText()), "hello world");
}

TEST_F(EditTest, AMaskedEditDrawsTheShowCharacterAndNeverCopiesOrSavesItsText)
{
    YEdit* edit = Make("abc");
    edit->SetShowChar(u'*');
    EXPECT_EQ(Text(edit->GetDisplayText()), "***");
    EXPECT_EQ(Text(edit->GetText()), "abc");
    // A marker on the clipboard: it shows that neither the key nor the direct Copy call has
    // written anything, not even the asterisks.
    YClipboardSetText(YString("before"));
    edit->SetSelection(0, 2);
    // The key is still taken by the edit, although it copies nothing.
    EXPECT_NE(Key(YKeys::C, EditCtrl), 0);
    edit->Copy();
    EXPECT_EQ(Clipboard(), "before");
    EditDrawer drawer;
    edit->PaintContent(drawer);
    ASSERT_FALSE(drawer.Of("text").empty());
    EXPECT_EQ(drawer.Of("text")[0].text, "***");
    YXmlItem state("edit");
    edit->SaveState(state);
    // The attribute is left out altogether, so neither the text nor its masked form gets into the
    // state.
    EXPECT_FALSE(state.HasAttribute("text"));
    // A state file cannot set a masked text either.
    state.SetAttribute("text", "injected");
    edit->LoadState(state);
    EXPECT_EQ(Text(edit->GetText()), "abc");
}

TEST_F(EditTest, AMaskedEditShowsOneShowCharacterForASurrogatePair)
{
    const std::u16string smile = u"\U0001F600";
    YEdit* edit = Make("");
    edit->SetShowChar(u'*');
    edit->SetText(Wide(u"a" + smile + u"b"));
    EXPECT_EQ(Text(edit->GetDisplayText()), "***");
    // Cursor, selection and clicks land on the characters as shown: five
    // pixels a character.
    edit->SetCursorPos(3);
    // Units 1 to 3 are the pair, which is the second character shown. The selection and the cursor
    // are set in units but must be drawn by shown characters.
    edit->SetSelection(1, 3);
    EditDrawer drawer;
    edit->PaintContent(drawer);
    ASSERT_FALSE(drawer.Of("text").empty());
    EXPECT_EQ(drawer.Of("text")[0].text, "***");
    const int32_t left = edit->GetClientRect().left;
    ASSERT_EQ(drawer.Of("fill").size(), 1u);
    // One character is filled, from 5 to 9, with the right edge inclusive. The caret at unit 3
    // stands behind two shown characters, so at 10; counted in units it would be at 15.
    EXPECT_EQ(drawer.Of("fill")[0].rect.left, left + 5);
    EXPECT_EQ(drawer.Of("fill")[0].rect.right, left + 9);
    ASSERT_FALSE(drawer.Of("line").empty());
    EXPECT_EQ(drawer.Of("line")[0].rect.left, left + 10);
    edit->ClearSelection();
    // Pixel 11 is on the third asterisk, which is "b" at unit 3. Pixel 16 is past the last one and
    // gives the end of the text, 4; pixel 6 is on the pair and gives its start, 1.
    Click(*edit, left + 11, 5);
    EXPECT_EQ(edit->GetCursorPos(), 3);
    Click(*edit, left + 16, 5);
    EXPECT_EQ(edit->GetCursorPos(), 4);
    Click(*edit, left + 6, 5);
    EXPECT_EQ(edit->GetCursorPos(), 1);
    // A view scrolled past a pair starts after it.
    edit->SetText(Wide(smile + u"abcdefghijklmnopqrstuvwxyz"));
    edit->SetCursorPos(edit->GetText().Length());
    edit->PaintContent(drawer);
    const int32_t width = edit->GetClientRect().right - left;
    // The text has 27 characters in 28 units. If 20 fit, 7 are hidden; the pair is among them, so
    // the scroll position in units is 8, one more than the characters hidden.
    const int32_t hidden = 27 - width / FixedWidthFont::Advance;
    EXPECT_EQ(edit->GetScroll(), hidden + 1);
    // The drawer still holds the calls of the first paint, so the newest text is the last one.
    EXPECT_EQ(drawer.Of("text").back().text, std::string(static_cast<size_t>(27 - hidden), '*'));
    delete edit;
}

TEST_F(EditTest, SetTextComparesExactlyAndDropsTheSelection)
{
    YEdit* edit = Make("hello");
    edit->SetCursorPos(5);
    edit->SetSelection(0, 5);
    // Setting the same text again is no change, so the selection stays.
    edit->SetText("hello");
    EXPECT_TRUE(edit->HasSelection());
    // A change of letter case is a change.
    edit->SetText("Hello");
    EXPECT_EQ(Text(edit->GetText()), "Hello");
    EXPECT_FALSE(edit->HasSelection());
    // The cursor stood at 5 and is pulled back to the end of the shorter text.
    edit->SetText("Hi");
    EXPECT_EQ(edit->GetCursorPos(), 2);
    // Code changes post nothing.
    EXPECT_EQ(Notified(), 0);
    edit->SetMaxLength(1);
    EXPECT_EQ(Text(edit->GetText()), "H");
    EXPECT_EQ(edit->GetCursorPos(), 1);
    // The limit is still 1 here, yet four characters go in: SetText does not apply it. The next
    // SetMaxLength call cuts the text that is there.
    edit->SetText("abcd");
    EXPECT_EQ(Text(edit->GetText()), "abcd");
    edit->SetMaxLength(2);
    EXPECT_EQ(Text(edit->GetText()), "ab");
}

TEST_F(EditTest, ClicksPlaceTheCursorBeforeTheCharacterHit)
{
    // Five pixels a character; "W" is nine.
    YEdit* edit = Make("abWcd");
    const YRect client = edit->GetClientRect();
    struct Case
    {
        // The characters cover the pixels 0 to 4, 5 to 9, 10 to 18 for the "W", 19 to 23 and 24 to
        // 28. A hit anywhere on one puts the cursor before it, even on its last pixel; 60 is past
        // them all and gives the end.
        int32_t x;
        int32_t cursor;
    } cases[] = {{0, 0}, {4, 0}, {5, 1}, {9, 1}, {10, 2}, {18, 2}, {19, 3}, {60, 5}};
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.x);
        Click(*edit, client.left + k.x, 5);
        EXPECT_EQ(edit->GetCursorPos(), k.cursor);
    }
    // Left of the text area with nothing scrolled out: before the first
    // character (the cursor setter takes -1 as 0).
    EXPECT_EQ(edit->PositionAt(client.left - 7, 5), -1);
    // Shift extends from the anchor; a plain click drops the selection.
    Click(*edit, client.left + 5, 5);
    // Pixel 20 is on the "c", so the selection runs from the anchor at 1 to 3.
    Click(*edit, client.left + 20, 5, EditShift);
    EXPECT_EQ(Selected(*edit), "bW");
    Click(*edit, client.left, 5);
    EXPECT_FALSE(edit->HasSelection());
    // Dragging with the button held selects.
    Send(WidgetMouse(E::LeftButtonDown, edit->GetWindowX() + client.left, 15));
    // These events carry window coordinates, so the edit's own position is added, while Click
    // takes them relative to the edit. Pixel 12 is on the "W", which ends the selection before it
    // at 2.
    Send(WidgetMouse(E::MouseMove, edit->GetWindowX() + client.left + 12, 15, E::LeftButtonBit));
    Send(WidgetMouse(E::LeftButtonUp, edit->GetWindowX() + client.left + 12, 15));
    EXPECT_EQ(Selected(*edit), "ab");
    // Moves without the button change nothing.
    Send(WidgetMouse(E::MouseMove, edit->GetWindowX() + client.left + 40, 15));
    EXPECT_EQ(Selected(*edit), "ab");
    // Centred text keeps the cursor where it is.
    edit->SetCenteredText(true);
    // With left-aligned text this click would go to the end, 5. The cursor stays at 2, where the
    // drag left it.
    Click(*edit, client.left + 40, 5);
    EXPECT_EQ(edit->GetCursorPos(), 2);
}

TEST_F(EditTest, DoubleClicksSelectTheWord)
{
    struct Case
    {
        const char16_t* text;
        // At five pixels a character, 27 is on the "a" of "bar" and 17 on the accented letter,
        // which has to count as part of the word. For "a  b", 7 is on the space right behind the
        // "a" and still selects it; 12 is on the second space, which has no word before it, and
        // selects nothing.
        int32_t x;
        const char16_t* word;
    } cases[] = {
        {u"foo-bar", 27, u"bar"},
        {u"foo-bar", 2, u"foo"},
        {u"caf\u00e9 noir", 17, u"caf\u00e9"},
        {u"a  b", 7, u"a"},
        {u"a  b", 12, u""},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.x);
        YEdit* edit = Make("");
        edit->SetText(YString::YStringWide(k.text));
        Click(*edit, edit->GetClientRect().left + k.x, 5, 0, E::LeftDoubleClick);
        int32_t first = 0, last = 0;
        // Last is inclusive, hence the one added to the length below. The range is used just when
        // there is a selection, as an empty one has no last character.
        edit->GetSelectionRange(first, last);
        const std::u16string selected =
            edit->HasSelection() ? std::u16string(k.text).substr(first, last - first + 1) : std::u16string();
        EXPECT_TRUE(selected == k.word);
        delete edit;
    }
}

TEST_F(EditTest, TheViewFollowsTheCaretOneCharacterAtATime)
{
    // 100 pixels hold 20 characters.
    YEdit* edit = Make("");
    const int32_t width = edit->GetClientRect().right - edit->GetClientRect().left;
    Type("abcdefghijklmnopqrstuvwxy");
    EditDrawer drawer;
    edit->PaintContent(drawer);
    // The first characters are scrolled out until the caret fits.
    const int32_t expected = 25 - width / FixedWidthFont::Advance;
    // With 20 characters fitting into 100 pixels, 25 typed ones leave 5 scrolled out, and the text
    // drawn begins with "f".
    EXPECT_EQ(edit->GetScroll(), expected);
    ASSERT_FALSE(drawer.Of("text").empty());
    EXPECT_EQ(drawer.Of("text")[0].text, std::string("abcdefghijklmnopqrstuvwxy").substr(expected));
    // A click left of the text area reaches the hidden characters one by one.
    EXPECT_EQ(edit->PositionAt(edit->GetClientRect().left - 7, 5), expected - 2);
    // The cursor goes to the hidden start, and the next paint must scroll all the way back to show
    // it.
    Key(Home);
    edit->PaintContent(drawer);
    EXPECT_EQ(edit->GetScroll(), 0);
    // With nothing scrolled out a click left of the area goes to 0.
    Click(*edit, edit->GetClientRect().left - 30, 5);
    EXPECT_EQ(edit->GetCursorPos(), 0);
}

TEST_F(EditTest, PaintingShowsTheSelectionCaretAndHint)
{
    YEdit* edit = Make("abcdef");
    const YRect t = edit->GetClientRect();
    edit->SetCursorPos(4);
    edit->SetSelection(1, 4);
    // The caret blinks, so the check for its line below makes sense just in the phase where it is
    // shown.
    ASSERT_TRUE(edit->IsCaretShown());
    EditDrawer drawer;
    edit->PaintContent(drawer);
    ASSERT_EQ(drawer.Of("fill").size(), 1u);
    // Characters 1 to 3 cover the pixels 5 to 19, right edge included. The caret at 4 is then
    // drawn at 20, directly behind the selection.
    EXPECT_EQ(drawer.Of("fill")[0].rect, (YRect{t.left + 5, t.top, t.left + 19, t.bottom}));
    EXPECT_EQ(drawer.Of("fill")[0].mode, YColorOp::Invert);
    ASSERT_EQ(drawer.Of("line").size(), 1u);
    EXPECT_EQ(drawer.Of("line")[0].rect, (YRect{t.left + 20, t.top, t.left + 20, t.bottom}));
    EXPECT_EQ(drawer.Of("line")[0].mode, YColorOp::Invert);
    // The clip rectangle of the pass is restored.
    EXPECT_EQ(drawer.clip, (YRect{0, 0, 999, 999}));

    // Empty and unfocused: the hint in italics, nothing else.
    edit->SetText("");
    edit->hintText = "Not required";
    // A second edit is needed to take the focus away, since the hint is checked on an edit without
    // it.
    YEdit* other = new YEdit(&window, "other");
    Place(*other, 10, 40, 100, 20);
    other->SetFocus();
    EditDrawer hint;
    edit->PaintContent(hint);
    // A single call in all means that no caret and no selection were drawn besides the hint.
    ASSERT_EQ(hint.calls.size(), 1u);
    EXPECT_EQ(hint.calls[0].text, "Not required");
    EXPECT_EQ(hint.calls[0].font, YStdFontItalic);
    // Focused, the empty edit shows its caret instead.
    edit->SetFocus();
    EditDrawer focused;
    edit->PaintContent(focused);
    EXPECT_EQ(focused.Of("text").size(), 1u);
    EXPECT_EQ(focused.Of("line").size(), 1u);
}

TEST_F(EditTest, TheCaretBlinksWhileTheEditHasTheFocus)
{
    YEdit* edit = Make("abc");
    YEdit* other = new YEdit(&window, "other");
    Place(*other, 10, 40, 100, 20);
    edit->SetFocus();
    EXPECT_TRUE(edit->IsCaretShown());
    std::vector<bool> phases;
    for (int32_t i = 0; i < 4; ++i)
    {
        // Called directly, so the phases do not depend on a clock. The caret is shown on getting
        // the focus, and the first tick hides it.
        edit->OnTimer();
        phases.push_back(edit->IsCaretShown());
    }
    EXPECT_EQ(phases, (std::vector<bool>{false, true, false, true}));
    // The last tick left the caret shown, so it is the loss of the focus that hides it here.
    other->SetFocus();
    EXPECT_FALSE(edit->IsCaretShown());
    EXPECT_TRUE(other->IsCaretShown());
}

TEST_F(EditTest, PropertiesFromXml)
{
    YEdit* edit = Make("");
    YXmlItem element("edit");
    element.SetAttribute("readonly", "1");
    element.SetAttribute("centertext", "1");
    element.SetAttribute("maxlength", "5");
    element.SetAttribute("text", "abcdefgh");
    // Past the end on purpose: the cursor is brought back to 8, the length of the whole text and
    // not the maximum of 5.
    element.SetAttribute("cursorpos", "99");
    // Just the first character of the value is used.
    element.SetAttribute("showchar", "#x");
    element.SetAttribute("selectionstart", "1");
    element.SetAttribute("selectionend", "3");
    // Filter names are matched without regard to case: "INT" here, "Float" and "text" below.
    element.SetAttribute("filter", "INT");
    edit->LoadProperties(element);
    EXPECT_TRUE(edit->IsReadOnly());
    EXPECT_TRUE(edit->HasCenteredText());
    EXPECT_EQ(edit->GetMaxLength(), 5);
    // A description's text is the program's: the maximum length is not applied.
    EXPECT_EQ(Text(edit->GetText()), "abcdefgh");
    EXPECT_EQ(edit->GetCursorPos(), 8);
    EXPECT_EQ(edit->GetShowChar(), u'#');
    EXPECT_EQ(edit->GetSelectionAnchor(), 1);
    EXPECT_EQ(edit->GetSelectionEnd(), 3);
    EXPECT_EQ(edit->GetFilter(), &YCharFilter::IntegerFilter::Instance);
    for (const auto& [name, filter] : std::vector<std::pair<const char*, const YCharFilter::Interface*>>{
             {"Float", &YCharFilter::FloatFilter::Instance}, {"text", &YCharFilter::AllFilter::Instance}})
    {
        YXmlItem other("edit");
        other.SetAttribute("filter", name);
        edit->LoadProperties(other);
        EXPECT_EQ(edit->GetFilter(), filter) << name;
    }
    // Missing keys leave the settings.
    YXmlItem empty("edit");
    // An empty value counts as a missing one and must not clear the show character.
    empty.SetAttribute("showchar", "");
    edit->LoadProperties(empty);
    EXPECT_TRUE(edit->IsReadOnly());
    EXPECT_EQ(edit->GetShowChar(), u'#');
}

TEST_F(EditTest, StateKeepsTheTextAndLoadsItLikeSetText)
{
    YEdit* edit = Make("saved text");
    YXmlItem state("edit");
    EXPECT_TRUE(edit->SaveState(state));
    EXPECT_EQ(Text(state.GetAttribute("text")), "saved text");
    NotifyCounter loaded;
    edit->OnStateLoaded.Connect(&loaded, &NotifyCounter::Count);
    edit->SetText("other");
    edit->SetCursorPos(5);
    // Applies to the load as well: of "saved text" four characters are kept. LoadProperties, in
    // contrast, takes its text uncut.
    edit->SetMaxLength(4);
    edit->LoadState(state);
    EXPECT_EQ(loaded.count, 1);
    // Cut to the maximum length, the cursor inside the text.
    EXPECT_EQ(Text(edit->GetText()), "save");
    EXPECT_EQ(edit->GetCursorPos(), 4);
    // A state without text keeps the current one.
    YXmlItem none("edit");
    // Must not empty the edit: a missing attribute is not the same as an empty text.
    edit->LoadState(none);
    EXPECT_EQ(Text(edit->GetText()), "save");
}

TEST_F(EditTest, BasicsOfTheControl)
{
    YEdit* edit = Make("abc");
    int32_t width = -1, height = -1;
    edit->GetContentSize(width, height);
    // The edit asks for no width of its own, whatever its text, but for the height of one line of
    // the font.
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, FixedWidthFont::Height);
    EXPECT_EQ(edit->GetResizeFlags(), YControl::ResizeX);
    YCursor* custom = nullptr;
    EXPECT_EQ(edit->GetCursor(0, 0, custom), YStdCursorIBeam);
    EXPECT_EQ(edit->GetControlType(), YControlTypeEdit);
    EXPECT_EQ(edit->GetLayoutRatioY(), 0);
    EXPECT_TRUE(edit->HasItemHelp());
    int32_t first = 0, last = 0;
    // The selection range never reaches past the last character.
    edit->SetSelection(0, 3);
    // The selection's end is exclusive and the range's last is inclusive, so 0 to 3 comes back as
    // 0 and 2.
    edit->GetSelectionRange(first, last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 2);
    // A negative end means no selection, whatever the anchor is.
    edit->SetSelection(2, -1);
    EXPECT_FALSE(edit->HasSelection());
    // Positions outside the text are brought to the nearer end and not refused: -4 gives 0, and 40
    // gives 3 for "abc".
    edit->SetCursorPos(-4);
    EXPECT_EQ(edit->GetCursorPos(), 0);
    edit->SetCursorPos(40);
    EXPECT_EQ(edit->GetCursorPos(), 3);
}
} // namespace
