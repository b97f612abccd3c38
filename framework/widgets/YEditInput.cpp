// The edit's mouse, key and character handling.
#include "framework/widgets/YEdit.h"

#include "framework/core/YAccentFolding.h"
#include "framework/core/YCharFilter.h"
#include "framework/core/YEncoding.h"
#include "framework/core/YSynchronizationObject.h"
#include "framework/graphics/YKeyCodes.h"
#include "framework/graphics/YWindows.h"
#include "framework/widgets/YScrollBar.h"
#include "framework/widgets/YWidgetSupport.h"

#include <algorithm>

namespace
{
using E = YSystemEvent;

// Turns mouse, key and character events into cursor moves, selections and edits. OnEvent sorts the
// events: mouse and key events go to their own handlers, while typed characters are inserted right
// there, so KeyDown merely swallows letters, digits and the space bar. An answer of 1 means the
// edit took the event; what it does not want goes to YControl. The handlers set the cursor first
// and then extend or clear the selection, whose moving end is taken from the cursor. Nested calls
// take the tree lock again, so a thread must be able to re-enter it.
constexpr char16_t LineFeed = 10;
constexpr char16_t Tab = 9;
bool IsLetterOrDigitKey(uint32_t key)
{
    return (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
}

// ASCII letters and digits, accented letters folded to their base first.
bool IsWordChar(char16_t unit)
{
    const char16_t c = YFoldDiacritic(unit);
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

bool Shift(const E& event)
{
    return (event.inputState & E::ShiftBit) != 0;
}

bool Ctrl(const E& event)
{
    return (event.inputState & E::ControlBit) != 0;
}
} // namespace

intptr_t YEdit::OnEvent(const YSystemEvent& event)
{
    switch (event.type)
    {
    case E::LeftButtonDown:
    case E::RightButtonDown:
    case E::LeftButtonUp:
    case E::RightButtonUp:
    case E::LeftDoubleClick:
    case E::MouseMove:
    case E::MouseWheel:
        return MouseEvent(event);
    case E::KeyDown:
        return KeyDown(event);
    case E::KeyUp:
        return KeyUp(event);
    case E::Character:
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        const char16_t c = event.character;
        // A pair arrives as two events and goes in whole or not at all.
        if (YEncoding::IsHighSurrogate(c))
        {
            // A second high half replaces the first; nothing is inserted until a low half arrives.
            pendingHigh = c;
            return 1;
        }
        const char16_t high = pendingHigh;
        // Whatever follows a high half ends the wait: after a high half and an 'a', the 'a' goes
        // in, and a low half coming later finds 0 and is dropped.
        pendingHigh = 0;
        // Room is counted in characters, not units: with a maximum of 5 and four characters
        // present, a surrogate pair still fits.
        const bool room = !readOnly && CharacterCount(text) < maxLength;
        if (YEncoding::IsLowSurrogate(c))
        {
            if (room && high != 0 && filter->Accept(high) && filter->Accept(c))
                InsertChar(high, c);
        }
        else if (room && IsTypable(c) && filter->Accept(c))
        {
            InsertChar(c);
        }
        // Refused characters are taken as well, so the base does not see them.
        return 1;
    }
    case EventFocusIn:
        ShowCaret();
        return YControl::OnEvent(event);
    case EventFocusOut:
        HideCaret();
        return YControl::OnEvent(event);
    default:
        return YControl::OnEvent(event);
    }
}

intptr_t YEdit::MouseEvent(const YSystemEvent& event)
{
    // PositionAt expects the control's own coordinates.
    const int32_t x = event.x - GetWindowX();
    const int32_t y = event.y - GetWindowY();
    switch (event.type)
    {
    case E::LeftButtonDown:
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        // Marks a drag that began in this edit; moves with the button held down elsewhere select
        // nothing.
        selecting = true;
        MoveTo(PositionAt(x, y), Shift(event));
        return 1;
    }
    case E::RightButtonDown:
        return 1;
    case E::RightButtonUp:
        // The menu returns its answer before anything changes. A lock taken here would block the
        // setters of other threads for as long as the menu is open.
        ApplyMenuChoice(RunContextMenu());
        return 1;
    case E::LeftButtonUp:
        selecting = false;
        return YControl::OnEvent(event);
    case E::LeftDoubleClick:
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        SelectWordAt(PositionAt(x, y));
        return 1;
    }
    case E::MouseMove:
    {
        if (!selecting || (event.inputState & E::LeftButtonBit) == 0)
        {
            // The button bit is tested as well as the flag, so a release this edit was never told
            // about still ends the drag at the next move.
            selecting = false;
            return YControl::OnEvent(event);
        }
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        SetCursorPos(PositionAt(x, y));
        ExtendSelection();
        EnsureCursorVisible();
        return 1;
    }
    case E::MouseWheel:
        if (multiLine)
            return verticalBar->DispatchEvent(event);
        return YControl::OnEvent(event);
    default:
        return YControl::OnEvent(event);
    }
}

void YEdit::MoveTo(int32_t position, bool shift)
{
    // Must come first: ExtendSelection takes the cursor as the new moving end.
    SetCursorPos(position);
    if (shift)
        ExtendSelection();
    else
        ClearSelection();
    EnsureCursorVisible();
}

void YEdit::SelectWordAt(int32_t position)
{
    // Grows a range from the position in both directions while word characters adjoin it; the
    // cursor itself stays where it was put. In "one two", position 5 gives anchor 4 and end 7.
    // Position 3, the blank, still selects "one", as only the left side grows. With no word
    // character on either side the range is empty.
    SetCursorPos(position);
    int32_t start = cursor, end = cursor;
    while (start > 0 && IsWordChar(text.UnitAt(start - 1)))
        --start;
    while (end < text.Length() && IsWordChar(text.UnitAt(end)))
        ++end;
    anchor = start;
    selectionEnd = end;
    EnsureCursorVisible();
    Invalidate();
}

void YEdit::DeleteAtCursor(bool before)
{
    bool changed = false;
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        const int32_t length = text.Length();
        if (HasSelection())
            DeleteSelection();
        else if (before && cursor > 0)
        {
            // The cursor steps back before the deletion so that it ends where the removed
            // character began. With a pair in units 1 and 2 and the cursor at 3, two units go and
            // the cursor becomes 1.
            const int32_t units = CharacterUnitsBefore(cursor);
            cursor -= units;
            text.Delete(cursor, units);
        }
        else if (!before && cursor < text.Length())
            text.Delete(cursor, CharacterUnitsAt(cursor));
        // Backspace at the start and Delete at the end leave the length alone, so no notify event
        // is posted.
        changed = text.Length() != length;
        TextChanged();
    }
    if (changed)
        PostNotify();
}

intptr_t YEdit::KeyDown(const YSystemEvent& event)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    const uint32_t key = event.keyCode;
    switch (key)
    {
    case YKeys::Left:
    case YKeys::Right:
    {
        const bool left = key == YKeys::Left;
        const bool had = HasSelection();
        // The ends are kept from before the move. Without Shift a selection collapses instead of
        // the cursor stepping: with anchor 5 and end 2, Left goes to 2 and Right to 5.
        const int32_t low = std::min(anchor, selectionEnd), high = std::max(anchor, selectionEnd);
        // Steps over a whole character, which is two units for a pair.
        SetCursorPos(left ? cursor - CharacterUnitsBefore(cursor) : cursor + CharacterUnitsAt(cursor));
        if (Shift(event))
            ExtendSelection();
        else
        {
            if (had)
                SetCursorPos(left ? low : high);
            ClearSelection();
        }
        EnsureCursorVisible();
        return 1;
    }
    case YKeys::Home:
    case YKeys::End:
    {
        const bool home = key == YKeys::Home;
        int32_t target = home ? 0 : text.Length();
        if (multiLine && !lines.empty())
        {
            // In a text area Home and End work on the display line, so End on a wrapped line stops
            // before the blank it was wrapped at.
            const Line& line = lines[static_cast<size_t>(GetCursorLine())];
            target = home ? line.start : line.start + line.length;
        }
        MoveTo(target, Shift(event));
        return 1;
    }
    case YKeys::Up:
    case YKeys::Down:
    case YKeys::PageUp:
    case YKeys::PageDown:
        if (!multiLine)
            return YControl::OnEvent(event);
        return VerticalKey(event);
    default:
        break;
    }
    // Ctrl+C and Ctrl+A also work in read-only edits.
    if (Ctrl(event) && key == YKeys::C && clipboardKeys)
    {
        Copy();
        return 1;
    }
    if (Ctrl(event) && key == YKeys::A)
    {
        // With the anchor at 0 and the cursor at the end, ExtendSelection covers the whole text.
        anchor = 0;
        SetCursorPos(text.Length());
        ExtendSelection();
        Invalidate();
        return 1;
    }
    // A read-only edit takes just the keys handled above; Enter goes to the base here, so OnEnter
    // is not posted.
    if (readOnly)
        return YControl::OnEvent(event);
    switch (key)
    {
    case YKeys::Delete:
    case YKeys::Backspace:
        DeleteAtCursor(key == YKeys::Backspace);
        return 1;
    case YKeys::Enter:
        if (multiLine)
        {
            if (CharacterCount(text) < maxLength)
                InsertChar(LineFeed);
            return 1;
        }
        // Without a handler Enter stays available to the base. With one, the event carries this
        // edit's address as its integer parameter.
        if (OnEnter.HandlerCount() == 0)
            return YControl::OnEvent(event);
        OnEnter.Post(YWindows::Get(), YOnNotifyParams{nullptr, reinterpret_cast<intptr_t>(this)});
        return 1;
    case YKeys::Tab:
        // Plain Tab is left to the base; Ctrl+Tab inserts a tab character.
        if (!Ctrl(event))
            return YControl::OnEvent(event);
        if (CharacterCount(text) < maxLength)
            InsertChar(Tab);
        return 1;
    case YKeys::Space:
        // The blank itself is inserted by the Character event.
        return 1;
    case YKeys::V:
        if (Ctrl(event) && clipboardKeys)
        {
            Paste();
            return 1;
        }
        return 1;
    default:
        // Letters and digits are taken so that no shortcut fires while typing.
        return IsLetterOrDigitKey(key) ? 1 : YControl::OnEvent(event);
    }
}

intptr_t YEdit::KeyUp(const YSystemEvent& event)
{
    // Nothing is edited on release. The keys listed are taken so that the base does not get the
    // release of a press KeyDown kept.
    if (readOnly)
        return YControl::OnEvent(event);
    switch (event.keyCode)
    {
    case YKeys::Backspace:
    case YKeys::Space:
    case YKeys::Home:
    case YKeys::End:
    case YKeys::Left:
    case YKeys::Right:
    case YKeys::Delete:
        return 1;
    case YKeys::Up:
    case YKeys::Down:
        return multiLine ? 1 : YControl::OnEvent(event);
    case YKeys::Enter:
        // The same condition as for the press: Enter belongs to the edit in multi-line mode or
        // when OnEnter has a handler.
        return multiLine || OnEnter.HandlerCount() > 0 ? 1 : YControl::OnEvent(event);
    default:
        return IsLetterOrDigitKey(event.keyCode) ? 1 : YControl::OnEvent(event);
    }
}

intptr_t YEdit::VerticalKey(const YSystemEvent& event)
{
    if (lines.empty())
        return 1;
    const int32_t line = GetCursorLine();
    const int32_t last = static_cast<int32_t>(lines.size()) - 1;
    // -1 stands for no line to go to; the key is then taken without a move.
    int32_t target = -1;
    switch (event.keyCode)
    {
    case YKeys::Up:
        target = line > 0 ? line - 1 : -1;
        break;
    case YKeys::Down:
        target = line < last ? line + 1 : -1;
        break;
    case YKeys::PageUp:
        target = line > 0 ? std::max(0, line - visibleLines) : -1;
        break;
    default:
        target = line < last ? std::min(last, line + visibleLines) : -1;
        break;
    }
    if (target < 0)
        return 1;
    YFont* font = GetTextFont();
    // The cursor keeps its pixel offset, not its character count. The offset is measured anew at
    // each key, so passing through a shorter line moves the column left for good.
    const int32_t x = LineWidthUpTo(font, line, cursor);
    const Line& goal = lines[static_cast<size_t>(target)];
    MoveTo(goal.start + CharsAtOffset(font, goal.start, goal.length, x), Shift(event));
    return 1;
}
