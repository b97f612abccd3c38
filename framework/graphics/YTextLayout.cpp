/*
 * Breaks a text into lines and computes where each one starts inside a rectangle. Init runs
 * through all lines once to learn the block's size, which vertical placement needs, then measures
 * the first line again and places it. Later lines repeat the same pair of steps: measuring reads
 * from lineStart and fills the line fields, and placing turns those into a pen position and moves
 * lineStart on. A line with zero characters marks the end and is not placed.
 */
#include "framework/graphics/YTextLayout.h"

#include "framework/graphics/YRasterMath.h"

#include <algorithm>

namespace {

constexpr char16_t kLineFeed = 10;
constexpr char16_t kTab = 9;
constexpr char16_t kSpace = 32;
// MeasureText lays a text out in this rectangle, which never wraps.
constexpr int32_t kUnboundedExtent = 0x7FFFFFFD;

bool IsBlank(char16_t code) { return code == kSpace || code == kTab; }

// Layout positions saturate at the 32-bit range: rectangles may reach far
// outside any bitmap, and only the clip rectangle bounds what is drawn.
int32_t Sum(int64_t a, int64_t b) { return YRaster::ClampToInt32(a + b); }

} // namespace

// Reads units until one no longer fits, remembering the totals at the latest break so the line can
// fall back to them. With advances of 10, no extra spacing and width 30, "ab cd" overflows at c:
// charsInLine is 3, charsToDraw 2 and lineWidth 20, and the next line starts at c.
void YTextLayout::MeasureLine()
{
    YTextCursor& c = *cursor;
    YGlyphSource& font = *c.font;
    int32_t count = 0, runningWidth = 0, breakCount = 0;
    int32_t maxHeight = 0, maxHeight2 = 0, maxAscent = 0;
    int32_t breakWidth = 0, breakHeight = 0, breakHeight2 = 0, breakAscent = 0;
    spaces = 0;
    gap = 0;
    remainder = 0;
    lineEnded = false;
    atEnd = false;
    lineWidth = 0;
    lineHeight = 0;
    lineHeight2 = 0;
    lineAscent = 0;
    charsInLine = 0;
    charsToDraw = 0;
    c.position = lineStart;
    // The zero charsInLine left here ends Init's loop, so a final line feed adds no empty line.
    if (lineStart >= c.Length()) {
        atEnd = true;
        lineAscent = -1;
        return;
    }
    // The break unit belongs to the line, so the next one starts after it, but it is neither drawn
    // nor counted in the width. Without a break the line is cut before the unit that did not fit;
    // if that was its first unit, the line has no characters.
    auto finishAtBreak = [&]() {
        if (breakCount > 0) {
            charsInLine = breakCount;
            charsToDraw = breakCount - 1;
            spaces -= 1;
            lineWidth = breakWidth;
            lineHeight = breakHeight;
            lineHeight2 = breakHeight2;
            lineAscent = breakAscent;
        } else {
            charsInLine = charsToDraw = count;
            lineWidth = runningWidth;
            lineHeight = maxHeight;
            lineHeight2 = maxHeight2;
            lineAscent = maxAscent;
        }
    };
    bool finished = false;
    while (c.position < c.Length()) {
        const char16_t code = c.Read();
        maxHeight = std::max(maxHeight, font.LineHeight());
        maxHeight2 = std::max(maxHeight2, font.LineHeight());
        maxAscent = std::max(maxAscent, font.Ascent());
        // The break is recorded before the unit's own advance is added, so a blank that overflows
        // the width still ends the line cleanly and is consumed by it.
        if (code <= kSpace) {
            breakWidth = runningWidth;
            breakHeight = maxHeight;
            breakHeight2 = maxHeight2;
            breakAscent = maxAscent;
            breakCount = count + 1;
            if (code == kLineFeed) {
                lineEnded = true;
                finishAtBreak();
                finished = true;
                break;
            }
            // Other control codes allow a break and count as characters but take no width.
            if (!IsBlank(code)) {
                ++count;
                continue;
            }
            ++spaces;
        }
        const int32_t newWidth = Sum(Sum(runningWidth, font.GetGlyph(code).advanceX), font.ExtraSpacing());
        if (width < newWidth) {
            finishAtBreak();
            finished = true;
            break;
        }
        runningWidth = newWidth;
        ++count;
    }
    // The text ran out, so trailing blanks stay in the count and width; lineEnded keeps this last
    // line from being justified.
    if (!finished) {
        lineEnded = true;
        atEnd = true;
        charsInLine = charsToDraw = count;
        lineWidth = runningWidth;
        lineHeight = maxHeight;
        lineHeight2 = maxHeight2;
        lineAscent = maxAscent;
    }
    if (lineHeight2 == 0)
        lineAscent = lineHeight - 1;
}

// Stops before the first line feed and ignores the rectangle's width. A dropped trailing blank
// still counts in lineWidth: "ab " with advances of 10 and no extra spacing draws 2 characters but
// is 30 wide, which shifts centred and right-aligned text.
void YTextLayout::MeasureSingleLine()
{
    YTextCursor& c = *cursor;
    YGlyphSource& font = *c.font;
    c.position = 0;
    int32_t count = 0, sum = 0;
    spaces = 0;
    gap = 0;
    remainder = 0;
    lineEnded = false;
    char16_t last = 0;
    while (c.position < c.Length()) {
        const char16_t code = c.Read();
        if (code == kLineFeed) {
            lineEnded = true;
            break;
        }
        ++count;
        last = code;
        if (code < kSpace && code != kTab)
            continue;
        if (IsBlank(code))
            ++spaces;
        sum = Sum(Sum(sum, font.GetGlyph(code).advanceX), font.ExtraSpacing());
    }
    // Without a line feed, a trailing blank or control unit is not drawn.
    if (!lineEnded && count > 0 && last >= 1 && last <= kSpace)
        --count;
    atEnd = true;
    lineWidth = sum;
    lineHeight = font.LineHeight();
    lineHeight2 = lineHeight;
    lineAscent = font.Ascent();
    charsInLine = charsToDraw = count;
    if (lineHeight2 == 0)
        lineAscent = lineHeight - 1;
}

void YTextLayout::PlaceLine()
{
    const int32_t first = lineStart;
    // Advanced before the pen is set, so the next MeasureLine starts at the following line; the
    // old value is kept for the cursor.
    lineStart += charsInLine;
    const uint32_t horizontal = flags & YTextJustify;
    if (horizontal == YTextJustify) {
        penX = x1;
        gap = 0;
        remainder = 0;
        // Only wrapped lines are stretched. The slack is divided between characters, not words:
        // width 100, lineWidth 90 and 5 characters leave 10 over 4 gaps, giving gap 2 and
        // remainder 2.
        if (!atEnd && !lineEnded) {
            const int32_t extra = Sum(width, -static_cast<int64_t>(lineWidth));
            if (charsInLine >= 2) {
                gap = extra / (charsInLine - 1);
                remainder = Sum(extra, -static_cast<int64_t>(gap) * (charsInLine - 1));
            } else {
                remainder = extra;
            }
        }
    } else if (horizontal == YTextCenter) {
        // An odd spare pixel goes to the left: a slack of 5 moves the pen by 3. A line wider than
        // the rectangle starts left of x1.
        penX = Sum(x1, (static_cast<int64_t>(width) - lineWidth + 1) >> 1);
    } else if (horizontal == YTextRight) {
        penX = Sum(x1, static_cast<int64_t>(width) - lineWidth);
    } else {
        penX = x1;
    }
    penY = nextLineTop;
    nextLineTop = Sum(nextLineTop, lineHeight);
    cursor->position = first;
}

void YTextLayout::Init(YTextLayout& layout, int32_t x1, int32_t y1, int32_t x2, int32_t y2, YTextCursor* cursor,
                       uint32_t flags)
{
    layout = YTextLayout();
    layout.x1 = x1;
    layout.y1 = y1;
    layout.x2 = x2;
    layout.y2 = y2;
    // Both corners are inside the rectangle, so 0 to 99 is 100 wide.
    layout.width = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(x2) - x1 + 1, INT32_MIN, INT32_MAX));
    layout.height = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(y2) - y1 + 1, INT32_MIN, INT32_MAX));
    layout.cursor = cursor;
    layout.flags = static_cast<uint8_t>(flags);
    const bool singleLine = (flags & YTextSingleLine) != 0;

    if (singleLine) {
        layout.MeasureSingleLine();
        layout.lineCount = 1;
        layout.blockHeight = layout.lineHeight;
        layout.blockWidth = layout.lineWidth;
    } else {
        layout.lineStart = 0;
        for (;;) {
            layout.MeasureLine();
            if (layout.charsInLine == 0)
                break;
            ++layout.lineCount;
            layout.blockHeight = Sum(layout.blockHeight, layout.lineHeight);
            layout.blockWidth = std::max(layout.blockWidth, layout.lineWidth);
            layout.lineStart += layout.charsInLine;
        }
    }

    int64_t offset = 0;
    const int64_t free = static_cast<int64_t>(layout.height) - layout.blockHeight;
    // Centring wins when both vertical flags are set. With height 100 and a block of 40 the offset
    // is 30 centred or 60 at the bottom; a block taller than the rectangle starts at y1.
    if (flags & YTextVCenter)
        offset = std::max<int64_t>(0, free / 2);
    else if (flags & YTextBottom)
        offset = std::max<int64_t>(0, free);
    layout.nextLineTop = Sum(y1, offset);

    cursor->position = 0;
    layout.lineStart = 0;
    layout.lineIndex = 0;
    if (singleLine)
        layout.MeasureSingleLine();
    else
        layout.MeasureLine();
    if (layout.charsInLine > 0)
        layout.PlaceLine();
    // Measuring moves the cursor even when no line gets placed, so it is rewound here for that
    // case too.
    cursor->position = 0;
}

void YTextLayout::MeasureText(YGlyphSource& font, const YString& text, int32_t& width, int32_t& height)
{
    YTextCursor cursor{text, &font, 0};
    YTextLayout layout;
    // Zero flags keep multi-line mode, so line feeds still split the text: the width is that of
    // the widest line, the height the sum of all lines.
    Init(layout, 0, 0, kUnboundedExtent, kUnboundedExtent, &cursor, 0);
    width = layout.blockWidth;
    height = layout.blockHeight;
}
