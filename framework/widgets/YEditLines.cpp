// The edit's display lines, scrolling, hit test and painting.
#include "framework/widgets/YEdit.h"

#include "framework/core/YSynchronizationObject.h"
#include "framework/graphics/YDrawer.h"
#include "framework/graphics/YFont.h"
#include "framework/graphics/YTextLayout.h"
#include "framework/styles/YStyle.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YWidgetSupport.h"
#include "framework/widgets/YScrollBar.h"

#include <algorithm>

namespace
{
// Maps between text positions, display lines and pixels, and paints the result. In multi-line mode
// LayoutLines cuts the text into the line table, which the hit test, the cursor and the painting
// then read, so it has to be rebuilt before they run whenever the text, the width or the wrapping
// changes. UpdateScrollBars hands the scroll state to the bars and reads back what they accepted.
// A single-line edit needs no table: its scroll offset is a text position, adjusted to the cursor
// at each painting. Rectangles include their right and bottom edges, hence the many +1 and -1.
constexpr char16_t LineFeed = 10;
// Codes up to this one count as blanks at a line break, which includes the tab and the line feed.
constexpr char16_t LastBlank = 32;

int32_t Width(YFont* font, const YString& text, int32_t start, int32_t count)
{
    // A missing font or a count that is not positive measures 0, so callers may pass differences
    // of positions unchecked.
    if (font == nullptr || count <= 0)
        return 0;
    return font->GetTextWidth(text.Mid(start, count));
}

uint32_t Alignment(bool centred)
{
    return centred ? static_cast<uint32_t>(YTextCenter) : 0u;
}

// The shift of a line of the width when centred in the area (as the
// drawer's centred text output places it).
int32_t CentringShift(bool centred, int32_t areaWidth, int32_t lineWidth)
{
    return centred ? (areaWidth - lineWidth + 1) >> 1 : 0;
}
} // namespace

// ---- Multi-line mode and the line table

void YEdit::SetMultiLine(bool on)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    const bool changed = on != multiLine;
    multiLine = on;
    // Before the edit is placed there is no text area to lay out in; OnPlaced does it then.
    if (changed && IsTreePlaced())
    {
        LayoutLines();
        Invalidate();
    }
    // Runs even without a change of mode, so that the bars' visibility matches it.
    UpdateScrollBars();
}

void YEdit::SetWrapLines(bool wrap)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    const bool changed = wrap != wrapLines;
    wrapLines = wrap;
    if (changed && IsTreePlaced())
    {
        LayoutLines();
        Invalidate();
    }
}

void YEdit::OnPlaced()
{
    // Bars made before the window had a style take its default size now.
    if (YStyle* style = YWidgetStyleOf(*this))
        for (YScrollBar* bar : {verticalBar, horizontalBar})
            if (bar->GetSizeX() <= 0 || bar->GetSizeY() <= 0)
            {
                int32_t width = 0, height = 0;
                style->GetDefaultSize(*bar, width, height);
                bar->SetSizeX(width);
                bar->SetSizeY(height);
            }
    YControl::OnPlaced();
    // Comes last, since the lines depend on the place and size the edit has just been given.
    LayoutLines();
}

void YEdit::AdjustClientRects(YRect&, YRect& client)
{
    // The text and the bars stay inside the style's frame of the edit.
    if (YStyle* style = YWidgetStyleOf(*this))
    {
        YRect outer, inner;
        style->GetContentRects(*this, outer, inner);
        // Only the inner rectangle is used; without a style the client rectangle stays as it came.
        client = YIntersectRect(client, inner);
    }
}

void YEdit::LayoutLines()
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    if (!multiLine)
    {
        // A single-line edit has no lines to build, but its bars must be hidden.
        UpdateScrollBars();
        return;
    }
    lines.clear();
    const YRect t = GetTextRect(GetClientRect());
    // Without any width the table stays empty, which is why its readers test for that before
    // indexing.
    if (t.right - t.left + 1 <= 0)
        return;
    YFont* font = GetTextFont();
    // One pixel less than the area's width, so the caret behind a full line still falls on the
    // area's last column.
    if (wrapLines && font != nullptr)
        WrapLines(*font, t.right - t.left);
    else
        SplitAtLineFeeds(font);
    // An empty text gets one empty line, so the cursor has a line to stand on.
    if (lines.empty())
        lines.push_back(Line{0, 0});
    const int32_t lineCount = static_cast<int32_t>(lines.size());
    // The text may have become shorter than the old scroll position.
    topLine = std::max(0, std::min(topLine, lineCount - 1));
    const int32_t lineHeight = font != nullptr ? font->LineHeight() : 0;
    // Whole lines only: a height of 100 with lines of 16 gives 6. The partly visible seventh is
    // not counted, so EnsureCursorVisible scrolls it fully into view.
    visibleLines = lineHeight > 0 ? std::max(0, (t.bottom - t.top + 1) / lineHeight) : 1;
    UpdateScrollBars();
}

void YEdit::WrapLines(YFont& font, int32_t width)
{
    const int32_t length = text.Length();
    int32_t p = 0;
    while (p < length)
    {
        int32_t used = 0;
        // The count includes the blank or line feed the line breaks at. For "ab cd" broken after
        // the blank it is 3, which stores the line {0, 2} and continues at 3 with {3, 2}.
        int32_t n = font.GetFittingLength(text, width, used, p);
        // A line always advances, even in an area narrower than one character.
        n = std::max(n, 1);
        const int32_t start = p;
        p += n;
        const char16_t lastUnit = text.UnitAt(p - 1);
        if (p >= length)
        {
            // A final line feed opens an empty line for the cursor: "ab" and a line feed give {0,
            // 2} and {3, 0}. A final blank, in contrast, stays part of its line.
            if (lastUnit == LineFeed)
            {
                lines.push_back(Line{start, n - 1});
                lines.push_back(Line{p, 0});
            }
            else
                lines.push_back(Line{start, n});
            return;
        }
        // The blank or line feed the line broke at is not shown; a word
        // wider than the area keeps every character that fitted.
        lines.push_back(Line{start, lastUnit <= LastBlank ? n - 1 : n});
    }
}

void YEdit::SplitAtLineFeeds(YFont* font)
{
    // The widest line in pixels is the horizontal bar's range; wrapping does without it and leaves
    // it alone.
    widestLine = 0;
    const int32_t length = text.Length();
    int32_t p = 0;
    while (p < length)
    {
        // For "ab", two line feeds and "c" this gives {0, 2}, {3, 0} and {4, 1}: each line ends
        // before its line feed and the next starts behind it.
        int32_t k = text.Find(LineFeed, p);
        if (k < 0)
            k = length;
        lines.push_back(Line{p, k - p});
        widestLine = std::max(widestLine, Width(font, text, p, k - p));
        p = k + 1;
    }
    // The loop stops at the end of the text, so the empty line after a final line feed is added
    // here.
    if (length > 0 && text.UnitAt(length - 1) == LineFeed)
        lines.push_back(Line{length, 0});
}

void YEdit::UpdateScrollBars()
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    if (!multiLine)
    {
        verticalBar->SetVisible(false);
        horizontalBar->SetVisible(false);
        return;
    }
    // Showing or hiding a bar places the edit again (and lays out its
    // lines for the new text area) before the ranges below are set.
    horizontalBar->SetVisible(!wrapLines);
    verticalBar->SetVisible(true);
    // Read only after both bars have their visibility, because the text area and the line table
    // may have been replaced by then.
    const YRect t = GetTextRect(GetClientRect());
    if (wrapLines)
        scroll = 0;
    else
    {
        horizontalBar->SetRange(0, widestLine, scroll, t.right - t.left, false);
        // The bar may have limited the position to its range; reading it back keeps the field and
        // the bar equal. The same holds for the top line below.
        scroll = horizontalBar->GetPosition();
    }
    verticalBar->SetRange(0, static_cast<int32_t>(lines.size()) - 1, topLine, visibleLines, false);
    topLine = verticalBar->GetPosition();
}

void YEdit::SetScrollX(int32_t x)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    // Only the lower bound is set here; the upper one comes from the bar. Repainting is left to
    // the caller.
    x = std::max(x, 0);
    if (x == scroll)
        return;
    scroll = x;
    UpdateScrollBars();
}

void YEdit::OnScrollBar(const YOnNotifyParams&)
{
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        // Both positions are read whichever bar moved.
        topLine = verticalBar->GetPosition();
        scroll = horizontalBar->GetPosition();
    }
    Invalidate();
}

int32_t YEdit::LineAtCursor(int32_t position) const
{
    const int32_t count = static_cast<int32_t>(lines.size());
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t d = position - lines[static_cast<size_t>(i)].start;
        if (d >= 0 && (i == count - 1 || d <= lines[static_cast<size_t>(i)].length))
            return i;
    }
    // An empty table also answers 0, which is then no valid index.
    return std::max(count - 1, 0);
}

int32_t YEdit::GetCursorLine() const
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    return LineAtCursor(cursor);
}

int32_t YEdit::LineWidthUpTo(YFont* font, int32_t line, int32_t position) const
{
    if (lines.empty())
        return 0;
    const int32_t start = lines[static_cast<size_t>(line)].start;
    return Width(font, text, start, position - start);
}

int32_t YEdit::CharsAtOffset(YFont* font, int32_t start, int32_t length, int32_t offset) const
{
    if (font == nullptr || offset < 0)
        return 0;
    int32_t used = 0;
    // An offset past the end of the line stops at its last shown character.
    return std::min(font->GetFittingCharCount(text.Mid(start, length), offset, used), length);
}

void YEdit::EnsureCursorVisible()
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    if (!multiLine || lines.empty())
        return;
    const int32_t line = GetCursorLine();
    if (line < topLine || line >= topLine + visibleLines)
    {
        topLine = line < topLine ? line : line - visibleLines + 1;
        UpdateScrollBars();
        Invalidate();
    }
    // Wrapped lines fit the width, so there is nothing to scroll sideways.
    if (wrapLines)
        return;
    const int32_t x = LineWidthUpTo(GetTextFont(), line, cursor);
    const YRect t = GetTextRect(GetClientRect());
    const int32_t w = t.right - t.left + 1;
    // Asks for the smallest shift that shows the caret. With a width of 100 and no scroll, x = 120
    // asks for 21, which puts the caret on the last column, 99.
    if (x - scroll < 0)
        SetScrollX(x);
    else if (x >= scroll + w)
        SetScrollX(x + 1 - w);
    Invalidate();
}

// ---- Hit test

int32_t YEdit::PositionAt(int32_t x, int32_t y)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    // A click in centred text therefore leaves the cursor where it is.
    if (centeredText)
        return cursor;
    const YRect t = GetTextRect(GetClientRect());
    YFont* font = GetTextFont();
    if (multiLine)
    {
        if (lines.empty())
            return 0;
        const int32_t lineHeight = font != nullptr ? std::max(font->LineHeight(), 1) : 1;
        const int32_t count = static_cast<int32_t>(lines.size());
        const int32_t row = std::clamp((lineHeight * topLine + y - t.top) / lineHeight, 0, count - 1);
        const Line& line = lines[static_cast<size_t>(row)];
        return line.start + CharsAtOffset(font, line.start, line.length, scroll + x - t.left);
    }
    const YString display = GetDisplayText();
    // The scroll offset is a text position, while the measuring is done on the display text, where
    // a masked pair may have another length.
    const int32_t s = std::min(DisplayPosition(scroll), display.Length());
    int32_t dx = x - t.left;
    if (dx >= 0)
    {
        if (font == nullptr)
            return TextPosition(s);
        int32_t used = 0;
        return TextPosition(s + font->GetFittingCharCount(display.Mid(s, display.Length() - s), dx, used));
    }
    // Left of the text area: the characters scrolled out to the left.
    int32_t i = s - 1;
    // Walks left over the hidden characters until their widths cover the distance. With s = 5, dx
    // = -12 and characters 8 wide, dx becomes -4 at 4 and 4 at 3, so the answer is 3.
    while (i > 0)
    {
        dx += Width(font, display, i, 1);
        if (dx >= 0)
            break;
        --i;
    }
    return TextPosition(i);
}

// ---- Painting

void YEdit::AdjustSingleLineScroll(YFont& font, const YString& display, int32_t room)
{
    // A cursor left of the view becomes the first visible character.
    if (cursor < scroll)
    {
        scroll = cursor;
        return;
    }
    // One measure, then the advance of each character scrolled out.
    int32_t shown = DisplayPosition(scroll);
    const int32_t shownCursor = DisplayPosition(cursor);
    int32_t width = Width(&font, display, shown, shownCursor - shown);
    // Drops characters on the left until the cursor fits: 130 pixels up to the cursor, a room of
    // 100 and characters 10 wide scroll by three.
    while (shown < display.Length() && width > room)
        width -= font.GetGlyph(display.UnitAt(shown++)).advanceX + font.ExtraSpacing();
    scroll = TextPosition(shown);
}

void YEdit::PaintContent(YDrawer& drawer)
{
    // Painting needs the exclusive lock because it can drop the selection and move the scroll
    // offset.
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    const YString display = GetDisplayText();
    if (display.IsEmpty())
        ClearSelection();
    YFont* font = drawer.GetStdFont(-1);
    if (font == nullptr)
        return;
    const YRect t = GetTextRect(GetClientRect());
    YClipRectScope clip(drawer, t, true);
    const uint32_t colour = drawer.GetStdColor(YStdColorText);
    // A focused empty edit goes on below instead, so that its caret is drawn.
    if (display.IsEmpty() && !HasFocus())
    {
        YFont* italic = drawer.GetStdFont(YStdFontItalic);
        if (!hintText.IsEmpty() && italic != nullptr)
            drawer.AlignedTextOut(*italic, t, hintText,
                                  YTextSingleLine | YTextVCenter | Alignment(centeredText), colour,
                                  YColorOp::Alphablend);
        return;
    }
    if (multiLine)
        PaintLines(drawer, *font, t);
    else
        PaintSingleLine(drawer, *font, t, display);
}

void YEdit::PaintSingleLine(YDrawer& drawer, YFont& font, const YRect& t, const YString& display)
{
    // Has to run first: the visible text, the selection and the caret are all measured from the
    // scroll offset.
    AdjustSingleLineScroll(font, display, t.right - t.left);
    const uint32_t colour = drawer.GetStdColor(YStdColorText);
    const int32_t shown = DisplayPosition(scroll);
    const YString visible = display.Mid(shown, display.Length() - shown);
    drawer.AlignedTextOut(font, t, visible, YTextSingleLine | YTextVCenter | Alignment(centeredText),
                          colour, YColorOp::Alphablend);
    // Caret and selection follow the drawn text, centred or not.
    const int32_t left = t.left + CentringShift(centeredText, t.right - t.left + 1, font.GetTextWidth(visible));
    if (HasSelection())
    {
        int32_t first = 0, last = 0;
        GetSelectionRange(first, last);
        // Selection ends relative to the first visible character, both inclusive. With two
        // characters scrolled out and units 1 to 4 selected, a is 0 and b is 5 - 1 - 2 = 2. A
        // selection entirely scrolled out makes b negative, and nothing is marked.
        const int32_t a = std::max(0, DisplayPosition(first) - shown);
        const int32_t b = DisplayPosition(last + 1) - 1 - shown;
        if (b >= a)
        {
            const int32_t w1 = Width(&font, visible, 0, a);
            const int32_t w2 = Width(&font, visible, a, b - a + 1);
            // Inverting works on what is already there, so the text must be drawn before it.
            drawer.FillRectangle(YRect{left + w1, t.top, left + w1 + w2 - 1, t.bottom}, colour, YColorOp::Invert);
        }
    }
    if (caretShown)
    {
        const int32_t x = left + Width(&font, visible, 0, DisplayPosition(cursor) - shown);
        drawer.MoveTo(YPoint{x, t.top});
        drawer.LineTo(YPoint{x, t.bottom}, colour, YColorOp::Invert);
    }
}

void YEdit::PaintLines(YDrawer& drawer, YFont& font, const YRect& t)
{
    const int32_t lineHeight = font.LineHeight();
    const uint32_t colour = drawer.GetStdColor(YStdColorText);
    const int32_t count = static_cast<int32_t>(lines.size());
    const bool selection = HasSelection();
    int32_t first = 0, last = 0;
    if (selection)
        GetSelectionRange(first, last);
    const int32_t cursorLine = LineAtCursor(cursor);
    YRect r = t;
    // Only the left edge moves with the scroll offset. The text output and the centring shift use
    // this same rectangle, which keeps caret and selection on the text.
    r.left = t.left - scroll;
    // A last line that fits only partly is still drawn; the clip rectangle cuts it.
    for (int32_t i = topLine; i < count && r.top <= t.bottom; ++i)
    {
        const Line& line = lines[static_cast<size_t>(i)];
        const YString s = text.Mid(line.start, line.length);
        drawer.AlignedTextOut(font, r, s, YTextSingleLine | Alignment(centeredText), colour,
                              YColorOp::Alphablend);
        const int32_t left = r.left + CentringShift(centeredText, r.right - r.left + 1, font.GetTextWidth(s));
        if (selection)
        {
            // The part of the selection on this line, in line positions: for line {10, 5} and
            // selection 8 to 12, a is 0 and b is 2. An empty line has b = -1 and shows no mark.
            const int32_t a = std::max(0, first - line.start);
            const int32_t b = std::min(last - line.start, line.length - 1);
            if (a <= b)
            {
                const int32_t w1 = Width(&font, s, 0, a);
                const int32_t w2 = Width(&font, s, a, b - a + 1);
                drawer.FillRectangle(YRect{left + w1, r.top, left + w1 + w2 - 1, r.top + lineHeight - 1}, colour,
                                     YColorOp::Invert);
            }
        }
        // A cursor between two wrapped lines belongs to the first.
        if (caretShown && i == cursorLine)
        {
            const int32_t x = left + Width(&font, s, 0, cursor - line.start);
            drawer.MoveTo(YPoint{x, r.top});
            drawer.LineTo(YPoint{x, r.top + lineHeight - 1}, colour, YColorOp::Invert);
        }
        r.top += lineHeight;
    }
}
