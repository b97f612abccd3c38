// The edit's text, cursor, selection, clipboard, caret, XML keys and state.
// Input is in YEditInput.cpp, lines, scrolling and painting in YEditLines.cpp.
#include "framework/widgets/YEdit.h"

#include "framework/core/YCharFilter.h"
#include "framework/core/YEncoding.h"
#include "framework/core/YException.h"
#include "framework/core/YSynchronizationObject.h"
#include "framework/core/YTranslate.h"
#include "framework/graphics/YClipboardTransfer.h"
#include "framework/graphics/YFont.h"
#include "framework/graphics/YWindows.h"
#include "framework/io/YXmlItem.h"
#include "framework/styles/YStyle.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/controls/YLayoutSide.h"
#include "framework/widgets/YControlHelp.h"
#include "framework/widgets/YMenu.h"
#include "framework/widgets/YScrollBar.h"
#include "framework/widgets/YWidgetSupport.h"

#include <algorithm>
#include <string>

namespace
{
// A surrogate pair starts at the unit.
bool PairAt(const YString& text, int32_t i)
{
    // The length is checked first, so the unit after the last one is never read. Callers must pass
    // an index that is not negative.
    return i + 1 < text.Length() && YEncoding::IsHighSurrogate(text.UnitAt(i)) &&
           YEncoding::IsLowSurrogate(text.UnitAt(i + 1));
}

constexpr char16_t FirstPrintable = 32;
constexpr char16_t DeleteChar = 127;
constexpr char16_t LastControl = 159;
constexpr char16_t Space = 32;

// Standard icons of the context menu.
constexpr int32_t IconDelete = 5;
constexpr int32_t IconCancel = 28;
constexpr int32_t IconClipboardCopy = 36;
constexpr int32_t IconClipboardPaste = 37;

// One display shared by all edits, constructed on first use and empty until SetErrorDisplay fills
// it.
YEdit::ErrorDisplay& Display()
{
    static YEdit::ErrorDisplay display;
    return display;
}

// Stores the flag when the key is present, any nonzero integer meaning true. The answer is true
// only when the stored value changed, so a missing key and a repeated value both give false.
bool ReadFlag(YXmlItem& element, const char* key, bool& flag)
{
    if (!element.HasAttribute(key))
        return false;
    const bool value = YControl::LenientInteger(element.GetCachedAttribute()) != 0;
    const bool changed = value != flag;
    flag = value;
    return changed;
}
} // namespace

YEdit::YEdit(YControl* parent, const YString& identifier, const YString& text)
    : YControl(parent, identifier), text(text), filter(&YCharFilter::AllFilter::Instance)
{
    SetControlType(YControlTypeEdit);
    SetLayoutRatio(GetLayoutRatioX(), 0);
    SetFlag(FlagHotTrack, true);
    // Both bars start hidden; multi-line mode shows them.
    verticalBar = new YScrollBar(this, "VScrollBar", YScrollBar::Vertical, 0, 100, 0, 10, 1);
    horizontalBar = new YScrollBar(this, "HScrollBar", YScrollBar::Horizontal, 0, 100, 0, 10, 1);
    for (YScrollBar* bar : {verticalBar, horizontalBar})
    {
        bar->SetVisible(false);
        bar->OnNotify.Connect(this, &YEdit::OnScrollBar);
    }
    (new YLayoutRight(this))->AddControl(verticalBar);
    (new YLayoutBottom(this))->AddControl(horizontalBar);
}

YEdit::~YEdit()
{
    // The caret's blink timer may still be running when the edit goes away.
    KillTimer();
}

YString YEdit::GetText() const
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    return text;
}

void YEdit::SetText(const YString& newText)
{
    // The methods called below take the same lock again, so this code depends on the tree lock
    // being re-entrant for its holder. No notify event is posted here; callers that need one post
    // it themselves.
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    // Exact comparison: a text recased by the program must show.
    if (YSameUnits(newText, text))
        return;
    text = newText;
    // Passing the cursor to its own setter fits it to the new text: with 4 units left, a cursor at
    // 10 moves to 4. This must precede ClearSelection, which copies the cursor into the anchor.
    SetCursorPos(cursor);
    LayoutLines();
    ClearSelection();
    Invalidate();
}

void YEdit::SetMaxLength(int32_t length)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    length = std::max(length, 0);
    if (length == maxLength)
        return;
    maxLength = length;
    // The limit counts characters, while positions count UTF-16 units. For a surrogate pair
    // followed by "ab" and a limit of 2, the text is cut after unit 3, keeping the pair and the
    // "a".
    if (CharacterCount(text) > maxLength)
    {
        text = text.Mid(0, UnitsOfCharacters(text, maxLength));
        SetCursorPos(cursor);
        // The -1 that stands for no selection is never above the length, so it survives this.
        if (selectionEnd > text.Length())
            selectionEnd = text.Length();
        anchor = std::min(anchor, text.Length());
        LayoutLines();
    }
    Invalidate();
}

void YEdit::SetFilter(const YCharFilter::Interface* newFilter)
{
    // Null selects the filter that the constructor starts with, which keeps the pointer usable for
    // Paste, where it is dereferenced unchecked.
    if (newFilter == nullptr)
        newFilter = &YCharFilter::AllFilter::Instance;
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        if (newFilter == filter)
            return;
        filter = newFilter;
    }
    UpdateLayout();
}

// Both ends are clamped to the text and moved back to the start of a surrogate pair if they fall
// inside one. A negative end means no selection. The cursor is left where it is.
void YEdit::SetSelection(int32_t newAnchor, int32_t newEnd)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    const int32_t length = text.Length();
    newAnchor = CharacterStart(std::clamp(newAnchor, 0, length));
    newEnd = newEnd < 0 ? -1 : CharacterStart(std::min(newEnd, length));
    if (newAnchor == anchor && newEnd == selectionEnd)
        return;
    anchor = newAnchor;
    selectionEnd = newEnd;
    Invalidate();
}

void YEdit::SetCursorPos(int32_t position)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    // The cursor must never stand between the halves of a pair, or an insertion there would split
    // the character. The anchor and the selection end are not touched.
    position = CharacterStart(std::clamp(position, 0, text.Length()));
    if (position == cursor)
        return;
    cursor = position;
    Invalidate();
}

void YEdit::SetCenteredText(bool centered)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    if (centered == centeredText)
        return;
    centeredText = centered;
    Invalidate();
}

void YEdit::SetShowChar(char16_t character)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    showChar = character;
    Invalidate();
}

// An unpaired surrogate counts as one character, so any text can be counted. A letter followed by
// a pair has 3 units and gives 2.
int32_t YEdit::CharacterCount(const YString& text)
{
    int32_t count = 0;
    for (int32_t i = 0; i < text.Length(); i += PairAt(text, i) ? 2 : 1)
        ++count;
    return count;
}

// Converts a number of characters into the unit offset just behind them, stopping at the end of
// the text. For a letter followed by a pair, 1 gives 1, while 2 and anything larger give 3.
int32_t YEdit::UnitsOfCharacters(const YString& text, int32_t count)
{
    int32_t i = 0;
    for (int32_t n = 0; n < count && i < text.Length(); ++n)
        i += PairAt(text, i) ? 2 : 1;
    return i;
}

// The width of the character left of the position: 2 units for a whole pair, 1 otherwise, and 0 at
// the start, where there is nothing to step over.
int32_t YEdit::CharacterUnitsBefore(int32_t position) const
{
    if (position <= 0)
        return 0;
    return position >= 2 && PairAt(text, position - 2) ? 2 : 1;
}

int32_t YEdit::CharacterUnitsAt(int32_t position) const
{
    if (position >= text.Length())
        return 0;
    return PairAt(text, position) ? 2 : 1;
}

// A position between the halves of a pair moves back by one unit; any other position is returned
// unchanged. With a pair in units 1 and 2, position 2 becomes 1.
int32_t YEdit::CharacterStart(int32_t position) const
{
    return position > 0 && position < text.Length() && PairAt(text, position - 1) ? position - 1 : position;
}

bool YEdit::HasSelection() const
{
    // An end equal to the anchor is an empty selection and counts as none, just like a negative
    // end.
    return selectionEnd >= 0 && selectionEnd != anchor;
}

// Gives the first and last selected units, both inclusive, whichever way the selection was made:
// anchor 5 and end 2 give 2 and 4. The result is meaningful only while HasSelection holds, so
// check that first.
void YEdit::GetSelectionRange(int32_t& first, int32_t& last) const
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    const int32_t limit = text.Length() - 1;
    first = std::min(std::min(anchor, selectionEnd), limit);
    last = std::min(std::max(anchor, selectionEnd) - 1, limit);
}

YString YEdit::GetDisplayText() const
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    if (multiLine || showChar == 0)
        return text;
    // One show character for each character, a surrogate pair being one.
    YString masked;
    masked.AppendRepeated(showChar, CharacterCount(text));
    return masked;
}

// Maps a unit offset in the text to an offset in the shown text. They differ only when masked,
// where a pair shrinks to one show character: behind a leading pair, text position 2 is display
// position 1.
int32_t YEdit::DisplayPosition(int32_t position) const
{
    if (!IsMasked() || position <= 0)
        return position;
    return CharacterCount(text.Mid(0, std::min(position, text.Length())));
}

// The reverse mapping. Behind a leading pair, display position 1 leads back to text position 2, so
// a place found in the masked text never lands inside a pair.
int32_t YEdit::TextPosition(int32_t displayPosition) const
{
    if (!IsMasked() || displayPosition <= 0)
        return displayPosition;
    return UnitsOfCharacters(text, displayPosition);
}

YFont* YEdit::GetTextFont()
{
    YStyle* style = YWidgetStyleOf(*this);
    // The font depends on the draw state, and it is null without a style, so callers must be ready
    // for that.
    return style != nullptr ? style->GetFont(GetFont(), this, static_cast<uint32_t>(GetDrawState())) : nullptr;
}

void YEdit::ClearSelection()
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    // The test has to come before the fields are reset, since afterwards there is no selection
    // left to detect. The anchor joins the cursor so that a following ExtendSelection starts from
    // there.
    if (HasSelection())
        Invalidate();
    selectionEnd = -1;
    anchor = cursor;
}

void YEdit::ExtendSelection()
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    if (selectionEnd == cursor)
        return;
    // Only the end follows the cursor; the anchor keeps the place where the selection began.
    selectionEnd = cursor;
    Invalidate();
}

void YEdit::DeleteSelection()
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    if (!HasSelection())
        return;
    int32_t first = 0, last = 0;
    GetSelectionRange(first, last);
    // The range is inclusive, hence the added 1. In "abcdef" with anchor 1 and end 4, the range is
    // 1 to 3, three units go and "aef" remains.
    text.Delete(first, last - first + 1);
    // The cursor is set before ClearSelection, which copies it into the anchor. The old anchor
    // could lie behind the end of the shortened text.
    cursor = first;
    ClearSelection();
    LayoutLines();
}

// The second unit is the low half of a surrogate pair, or 0 for a character of one unit. Neither
// the maximum length nor the filter is consulted here, so that is up to the caller.
void YEdit::InsertChar(char16_t character, char16_t low)
{
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        DeleteSelection();
        text.InsertChar(cursor, character);
        ++cursor;
        if (low != 0)
            text.InsertChar(cursor++, low);
        anchor = cursor;
        LayoutLines();
        EnsureCursorVisible();
        Invalidate();
    }
    PostNotify();
}

bool YEdit::IsTypable(char16_t c)
{
    // Accepts 32 to 126 and everything from 160 up. Surrogate halves lie above 160 and pass too.
    return c >= FirstPrintable && (c < DeleteChar || c > LastControl);
}

bool YEdit::IsMasked() const
{
    return showChar != 0 && !multiLine;
}

void YEdit::Copy()
{
    // A masked text never leaves the edit.
    if (!IsMasked())
        CopySelection();
}

// Answers true only when the text reached the clipboard, which lets Cut keep its text after a
// failure. Masking is not checked here; Copy and the Cut entry do that before calling.
bool YEdit::CopySelection()
{
    YString selected;
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
        if (!HasSelection())
            return false;
        int32_t first = 0, last = 0;
        GetSelectionRange(first, last);
        // The selection is copied out under the lock, and the clipboard is used after its release.
        selected = text.Mid(first, last - first + 1);
    }
    try
    {
        YClipboardSetText(selected);
    }
    catch (const YException& error)
    {
        ShowError(error);
        return false;
    }
    return true;
}

void YEdit::TakeDeleteControls(YString& pasted) const
{
    // DEL and the C1 controls: blanks on a single line, dropped from
    // several lines.
    const auto deleteControl = [](char16_t unit) { return unit >= DeleteChar && unit <= LastControl; };
    bool any = false;
    for (int32_t i = 0; i < pasted.Length() && !any; ++i)
        any = deleteControl(pasted.UnitAt(i));
    // Text without such characters is left as it is and needs no rebuilding.
    if (!any)
        return;
    std::u16string units;
    units.reserve(static_cast<size_t>(pasted.Length()));
    for (int32_t i = 0; i < pasted.Length(); ++i)
    {
        const char16_t unit = pasted.UnitAt(i);
        if (!deleteControl(unit))
            units.push_back(unit);
        else if (!multiLine)
            units.push_back(Space);
    }
    pasted = YString::YStringWide(units.data(), static_cast<int32_t>(units.size()));
}

void YEdit::Paste()
{
    YString pasted;
    try
    {
        // The clipboard is read before anything is deleted, so a failed read leaves text and
        // selection untouched.
        pasted = YClipboardGetText();
    }
    catch (const YException& error)
    {
        ShowError(error);
        return;
    }
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        DeleteSelection();
        // Measured after the selection is gone, so the replaced characters make room: with a limit
        // of 10, 8 characters and 3 of them selected, 5 may be pasted.
        const int32_t room = maxLength - CharacterCount(text);
        if (room <= 0)
            return;
        if (!multiLine)
            YString::BlankControlChars(pasted);
        TakeDeleteControls(pasted);
        // The filter runs after the control characters were turned into blanks, so it judges those
        // blanks as well. The cut to the free room comes last and therefore counts the filtered
        // text, in whole characters.
        YString::FilterChars(pasted, *filter);
        pasted = pasted.Mid(0, UnitsOfCharacters(pasted, room));
        text.Insert(cursor, pasted);
        cursor += pasted.Length();
        anchor = cursor;
        LayoutLines();
        EnsureCursorVisible();
        Invalidate();
    }
    PostNotify();
}

void YEdit::ShowCaret()
{
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        // The caret starts visible rather than waiting for the first timer tick, which will hide
        // it.
        caretShown = true;
        Invalidate();
    }
    SetTimer(CaretBlinkMilliseconds);
}

void YEdit::HideCaret()
{
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        caretShown = false;
        Invalidate();
    }
    KillTimer();
}

void YEdit::OnTimer()
{
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        caretShown = !caretShown;
    }
    // Marks the control dirty and paints the window at once.
    YControl::OnTimer();
}

// Brings everything derived from the text up to date after an edit. Lines are laid out before
// scrolling to the cursor, since its place depends on them. The lock is not taken here;
// ApplyMenuChoice holds it around the call.
void YEdit::TextChanged()
{
    ClearSelection();
    LayoutLines();
    EnsureCursorVisible();
    Invalidate();
}

void YEdit::SetErrorDisplay(ErrorDisplay display)
{
    Display() = std::move(display);
}

void YEdit::ShowError(const YException& error)
{
    // Without an installed display the error ends here and the edit carries on.
    if (Display())
        Display()(*this, error);
}

void YEdit::GetContentSize(int32_t& width, int32_t& height)
{
    YFont* font = GetTextFont();
    // The edit asks for no width of its own and for the height of one line, or 0 while there is no
    // font.
    width = 0;
    height = font != nullptr ? font->LineHeight() : 0;
}

int32_t YEdit::GetResizeFlags()
{
    return multiLine ? ResizeX | ResizeY : ResizeX;
}

int32_t YEdit::GetCursor(int32_t, int32_t, YCursor*&)
{
    return YStdCursorIBeam;
}

YRect YEdit::GetTextRect(const YRect& rect)
{
    return rect;
}

bool YEdit::SaveState(YXmlItem& element)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    const bool written = YControl::SaveState(element);
    // A masked text (a password) is never written to a state file.
    if (showChar != 0)
        return written;
    element.SetAttribute("text", text);
    return true;
}

void YEdit::LoadState(YXmlItem& element)
{
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        YControl::LoadState(element);
        // The state file is outside input: the text is taken as SetText
        // takes it and cut to the maximum length.
        if (showChar == 0 && element.HasAttribute("text"))
        {
            YString loaded = element.GetCachedAttribute();
            // The cut happens here because SetText does not apply the maximum length. It counts
            // characters, so a pair at the limit is kept or dropped whole.
            loaded = loaded.Mid(0, UnitsOfCharacters(loaded, maxLength));
            SetText(loaded);
        }
    }
    // Called after the lock is released, and also when no text was taken from the element.
    OnStateLoaded.Call(YOnNotifyParams{nullptr, reinterpret_cast<intptr_t>(this)});
}

void YEdit::LoadProperties(YXmlItem& element)
{
    YControl::LoadProperties(element);
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    // The flag is read into a copy because the setter must find the old value in the member:
    // SetCenteredText, used the same way below, returns early when nothing differs.
    bool wrap = wrapLines;
    if (ReadFlag(element, "wraplines", wrap))
        SetWrapLines(wrap);
    ReadFlag(element, "readonly", readOnly);
    if (element.HasAttribute("multiline"))
        SetMultiLine(LenientInteger(element.GetCachedAttribute()) != 0);
    bool centered = centeredText;
    if (ReadFlag(element, "centertext", centered))
        SetCenteredText(centered);
    if (element.HasAttribute("maxlength"))
        SetMaxLength(LenientInteger(element.GetCachedAttribute()));
    // The text comes before the cursor and selection keys, because both are clamped to its length
    // and SetText clears the selection.
    if (element.HasAttribute("text"))
        SetText(element.GetCachedAttribute());
    if (element.HasAttribute("cursorpos"))
        SetCursorPos(LenientInteger(element.GetCachedAttribute()));
    if (element.HasAttribute("showchar"))
    {
        const YString value = element.GetCachedAttribute();
        // Only the first UTF-16 unit is used, and an empty value keeps the current show character.
        if (!value.IsEmpty())
            SetShowChar(value.UnitAt(0));
    }
    // The two lookups share one cached attribute, so the values are fetched by name below instead
    // of from the cache.
    const bool hasStart = element.HasAttribute("selectionstart");
    const bool hasEnd = element.HasAttribute("selectionend");
    if (hasStart || hasEnd)
    {
        // A missing end of the pair keeps the current one.
        const int32_t start =
            hasStart ? LenientInteger(element.GetAttribute("selectionstart", "0")) : anchor;
        const int32_t end = hasEnd ? LenientInteger(element.GetAttribute("selectionend", "0")) : selectionEnd;
        SetSelection(start, end);
    }
    if (element.HasAttribute("filter"))
    {
        // A name other than "int" or "float" selects the filter that accepts all, while a missing
        // key keeps the current filter.
        const YString name = element.GetCachedAttribute();
        if (YStringUtil::Equal(name, YString("int")))
            SetFilter(&YCharFilter::IntegerFilter::Instance);
        else if (YStringUtil::Equal(name, YString("float")))
            SetFilter(&YCharFilter::FloatFilter::Instance);
        else
            SetFilter(&YCharFilter::AllFilter::Instance);
    }
}

// ---- Context menu

bool YEdit::MenuEntryEnabled(int32_t entry) const
{
    // Serves both the greying of the menu entries and the check before a choice is carried out. An
    // unknown identifier, such as the -1 of a menu that could not open, is never enabled.
    switch (entry)
    {
    case MenuCopy:
        return HasSelection() && clipboardKeys && !IsMasked();
    case MenuPaste:
        return !readOnly && clipboardKeys;
    case MenuCut:
        return !readOnly && HasSelection();
    case MenuClear:
        return !readOnly && !text.IsEmpty();
    default:
        return false;
    }
}

void YEdit::ApplyMenuChoice(int32_t choice)
{
    // Checked again because the text, the selection or the read-only state may have changed since
    // the menu was built.
    if (!MenuEntryEnabled(choice))
        return;
    switch (choice)
    {
    case MenuCopy:
        Copy();
        return;
    case MenuPaste:
        Paste();
        return;
    case MenuCut:
    {
        // The cut text goes to the clipboard first (a failed copy keeps
        // it); a masked text is only deleted.
        if (!IsMasked() && !CopySelection())
            return;
        {
            YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
            DeleteSelection();
            // DeleteSelection has already laid out the lines; this also scrolls the cursor back
            // into view.
            TextChanged();
        }
        PostNotify();
        return;
    }
    case MenuClear:
        // SetText also brings the cursor to 0 and drops the selection, but it posts no event, so
        // that is done here.
        SetText(YString());
        Invalidate();
        PostNotify();
        return;
    default:
        return;
    }
}

// Only shows the menu and returns the chosen identifier; ApplyMenuChoice does the work.
int32_t YEdit::RunContextMenu()
{
    // Without a window system there is no pointer to pop up at.
    if (YWindows::Get() == nullptr || YWindows::Get()->WindowSystem() == nullptr)
        return -1;
    struct Entry
    {
        const char* text;
        int32_t icon;
        int32_t identifier;
    };
    static constexpr Entry Entries[] = {
        {"Copy", IconClipboardCopy, MenuCopy},
        {"Paste", IconClipboardPaste, MenuPaste},
        {"Cut", IconDelete, MenuCut},
        {"Clear", IconCancel, MenuClear},
    };
    YMenu menu(this, YString());
    for (const Entry& entry : Entries)
    {
        // The label is translated when the menu opens, while the identifier stays the same in
        // every language and is what the choice is matched by.
        auto* item = new YMenuItem(YTranslate(entry.text), entry.icon, entry.identifier);
        item->SetEnabled(MenuEntryEnabled(entry.identifier));
        menu.AddItem(item);
    }
    return menu.ShowAndGetValue(this);
}

void YEdit::GetHelp(YXmlItem& document)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    // The base class fills in its part first; the kind and the usage hints of the edit are then
    // added to the same document.
    YControl::GetHelp(document);
    YSetControlKind(document, "Edit",
                    "Edit control provides standard way to specify any kind of text string. It can have limited "
                    "length or limited set of allowed characters. ",
                    {
                        "<control>Shift+arrows/home/end</control> modifies selection.",
                        "<control>Ctrl+C</control> copies selected text to clipboard.",
                        "<control>Ctrl+V</control> pastes text from clipboard replacing selected text or inserting "
                        "it into current cursor position.",
                        "<control>Ctrl+A</control> selects the whole text.",
                        "<control>Ctrl+Tab</control> inserts a tabulator character. This combination is provided "
                        "because tab key alone moves keyboard focus to the next control.",
                    });
}
