#pragma once

#include "framework/controls/YControl.h"

#include <functional>
#include <vector>

class YException;
class YFont;
class YScrollBar;
class YXmlItem;
namespace YCharFilter {
class Interface;
}

// The text field: a text, a cursor, a selection and a few options, drawn by
// the control itself and edited with the keyboard, the mouse, the clipboard
// and a context menu. One line by default (the view follows the caret one
// character at a time); in multi-line mode a text area whose display lines
// are cut at line feeds and, when wrapping, at the text area's width, under
// a vertical scroll bar (and a horizontal one without wrapping).
//
// Every change the user makes posts the notify event; Enter in a
// single-line edit posts OnEnter. Setters called by code post nothing.
//
// Threads: the user-interface thread handles input, painting and the caret
// timer; other threads may call the setters, which take the tree lock
// exclusively (queries take it shared).
class YEdit : public YControl
{
public:
    // One display line of a multi-line edit: the first character and the
    // number of characters shown (a line feed or the blank a line was
    // wrapped at is not part of it).
    struct Line
    {
        int32_t start = 0;
        int32_t length = 0;
        bool operator==(const Line&) const = default;
    };
    // How a clipboard failure is shown over the edit (the window system's
    // error message); without one the failure leaves the edit unchanged
    // and is not shown.
    using ErrorDisplay = std::function<void(YControl& over, const YException& error)>;

    static constexpr int32_t CaretBlinkMilliseconds = 200;
    // Context menu entries (their identifiers).
    static constexpr int32_t MenuCopy = 0;
    static constexpr int32_t MenuPaste = 1;
    static constexpr int32_t MenuCut = 2;
    static constexpr int32_t MenuClear = 3;

    YEdit(YControl* parent, const YString& identifier, const YString& text = YString());
    ~YEdit() override;

    YString GetText() const;
    // Takes a text that differs in any code unit, clamps the cursor, drops
    // the selection and rebuilds the lines. Neither the maximum length nor
    // the filter is applied; nothing is posted.
    void SetText(const YString& text);
    // The maximum counts characters (a surrogate pair is one). A text
    // longer than the new maximum is cut to it.
    void SetMaxLength(int32_t length);
    int32_t GetMaxLength() const { return maxLength; }
    // Null selects the filter that takes everything. The text present is
    // not filtered.
    void SetFilter(const YCharFilter::Interface* filter);
    const YCharFilter::Interface* GetFilter() const { return filter; }
    // A selection end of -1 selects nothing.
    void SetSelection(int32_t anchor, int32_t end);
    int32_t GetSelectionAnchor() const { return anchor; }
    int32_t GetSelectionEnd() const { return selectionEnd; }
    // Clamped into 0 .. text length; a position inside a surrogate pair
    // goes to its start.
    void SetCursorPos(int32_t position);
    int32_t GetCursorPos() const { return cursor; }
    void SetMultiLine(bool multiLine);
    bool IsMultiLine() const { return multiLine; }
    void SetWrapLines(bool wrap);
    bool WrapsLines() const { return wrapLines; }
    void SetReadOnly(bool readOnly) { this->readOnly = readOnly; }
    bool IsReadOnly() const { return readOnly; }
    void SetCenteredText(bool centered);
    bool HasCenteredText() const { return centeredText; }
    // 0 shows the text; any other character masks every character of a
    // single-line edit. A masked edit never copies its text to the
    // clipboard and keeps no text in the window state.
    void SetShowChar(char16_t character);
    char16_t GetShowChar() const { return showChar; }
    // Ctrl+C, Ctrl+V and the menu's Copy and Paste (on by default).
    void SetClipboardKeys(bool on) { clipboardKeys = on; }
    bool HasClipboardKeys() const { return clipboardKeys; }

    // A non-empty selection exists.
    bool HasSelection() const;
    // The first and the last selected position (inclusive), each at most
    // text length - 1.
    void GetSelectionRange(int32_t& first, int32_t& last) const;
    // The text as drawn: masked by the show character in single-line mode.
    YString GetDisplayText() const;
    // The style's font for the control's font setting and draw state (null
    // without a style); its line height is the edit's line height.
    YFont* GetTextFont();
    // The text position at a point of the control's own coordinates (the
    // cursor itself while the text is centred).
    int32_t PositionAt(int32_t x, int32_t y);

    void ClearSelection();
    // The moving end of the selection goes to the cursor.
    void ExtendSelection();
    void DeleteSelection();
    // Replaces the selection by the character (with its low surrogate when
    // it is the high one of a pair) and posts the notify event.
    void InsertChar(char16_t character, char16_t low = 0);
    // The selected part of the text (never the masked display text).
    void Copy();
    // Inserts the clipboard's text over the selection: in single-line mode
    // every character of code 32 or less and 127 to 159 becomes a space
    // (multi-line mode drops 127 to 159), refused characters are dropped
    // and the rest is cut to the maximum length.
    void Paste();
    void ShowCaret();
    void HideCaret();
    bool IsCaretShown() const { return caretShown; }

    // ---- Multi-line mode
    const std::vector<Line>& GetLines() const { return lines; }
    void LayoutLines();
    void UpdateScrollBars();
    void EnsureCursorVisible();
    int32_t GetCursorLine() const;
    // The horizontal scroll offset in pixels (not below 0).
    void SetScrollX(int32_t x);
    // Single-line: the first visible character; multi-line: pixels.
    int32_t GetScroll() const { return scroll; }
    int32_t GetTopLine() const { return topLine; }
    int32_t GetVisibleLines() const { return visibleLines; }
    int32_t GetWidestLine() const { return widestLine; }
    YScrollBar* GetVerticalScrollBar() const { return verticalBar; }
    YScrollBar* GetHorizontalScrollBar() const { return horizontalBar; }
    // The scroll bars' notify handler.
    void OnScrollBar(const YOnNotifyParams& params);

    // The text area inside a rectangle of the control.
    virtual YRect GetTextRect(const YRect& rect);

    void GetContentSize(int32_t& width, int32_t& height) override;
    int32_t GetResizeFlags() override;
    void AdjustClientRects(YRect& active, YRect& client) override;
    void OnPlaced() override;
    void PaintContent(YDrawer& drawer) override;
    bool HasItemHelp() const override { return true; }
    // Help: the base's, then the kind and its usage hints.
    void GetHelp(YXmlItem& document) override;
    intptr_t OnEvent(const YSystemEvent& event) override;
    int32_t GetCursor(int32_t x, int32_t y, YCursor*& custom) override;
    void OnTimer() override;
    bool SaveState(YXmlItem& element) override;
    void LoadState(YXmlItem& element) override;
    void LoadProperties(YXmlItem& element) override;

    // The process's display of clipboard failures.
    static void SetErrorDisplay(ErrorDisplay display);

    // Shown in italics while the text is empty and the edit has no focus.
    YString hintText;
    // Posted by Enter in a single-line edit.
    YNotifyEvent OnEnter;
    // Called at once after LoadState.
    YNotifyEvent OnStateLoaded;

protected:
    // The answer of the context menu (a Menu* identifier, -1 for none).
    virtual int32_t RunContextMenu();
    void ApplyMenuChoice(int32_t choice);
    bool MenuEntryEnabled(int32_t entry) const;

private:
    intptr_t KeyDown(const YSystemEvent& event);
    intptr_t KeyUp(const YSystemEvent& event);
    intptr_t VerticalKey(const YSystemEvent& event);
    intptr_t MouseEvent(const YSystemEvent& event);
    void MoveTo(int32_t position, bool shift);
    // Removes the character at the cursor (Delete) or before it (Backspace).
    void DeleteAtCursor(bool before);
    void SelectWordAt(int32_t position);
    void TextChanged();
    void ShowError(const YException& error);
    bool IsMasked() const;
    // Typed characters: none of the control characters below 32 and 127 to 159.
    static bool IsTypable(char16_t c);
    void TakeDeleteControls(YString& pasted) const;
    // Unit positions of the text and of the display text (they differ where
    // a masked text holds a surrogate pair).
    int32_t DisplayPosition(int32_t position) const;
    int32_t TextPosition(int32_t displayPosition) const;
    // Puts the selected text on the clipboard; false when nothing was put.
    bool CopySelection();
    void AdjustSingleLineScroll(YFont& font, const YString& display, int32_t room);
    void PaintSingleLine(YDrawer& drawer, YFont& font, const YRect& area, const YString& display);
    void PaintLines(YDrawer& drawer, YFont& font, const YRect& area);
    int32_t LineAtCursor(int32_t position) const;
    int32_t LineWidthUpTo(YFont* font, int32_t line, int32_t position) const;
    int32_t CharsAtOffset(YFont* font, int32_t start, int32_t length, int32_t offset) const;
    void WrapLines(YFont& font, int32_t width);
    void SplitAtLineFeeds(YFont* font);
    // Surrogate pairs are single characters: the count of characters, the
    // units of the first count characters, and the start of the character
    // that holds the unit position.
    static int32_t CharacterCount(const YString& text);
    static int32_t UnitsOfCharacters(const YString& text, int32_t count);
    int32_t CharacterStart(int32_t position) const;
    // The unit count of the character before (or at) the position.
    int32_t CharacterUnitsBefore(int32_t position) const;
    int32_t CharacterUnitsAt(int32_t position) const;

    std::vector<Line> lines;
    int32_t cursor = 0;
    int32_t scroll = 0;
    int32_t topLine = 0;
    int32_t visibleLines = 1;
    int32_t widestLine = 0;
    bool caretShown = false;
    YString text;
    int32_t anchor = 0;
    int32_t selectionEnd = -1;
    YScrollBar* verticalBar = nullptr;
    YScrollBar* horizontalBar = nullptr;
    int32_t maxLength = Unlimited;
    const YCharFilter::Interface* filter;
    char16_t showChar = 0;
    bool wrapLines = true;
    bool readOnly = false;
    bool multiLine = false;
    bool centeredText = false;
    bool clipboardKeys = true;
    // The left button went down in this edit and is still held.
    bool selecting = false;
    // The high half of a pair typed as two character events.
    char16_t pendingHigh = 0;
};
