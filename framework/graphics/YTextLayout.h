#pragma once

#include "framework/core/YString.h"
#include "framework/graphics/YGlyphSource.h"

#include <cstdint>

// Text flags of text drawing.
enum YTextFlags : uint32_t
{
    YTextCenter = 1,
    YTextRight = 2,
    YTextJustify = 3, // 1 and 2 together
    YTextBottom = 4,
    YTextVCenter = 8,
    YTextSingleLine = 16,
};

// The text being laid out or drawn. Holding the string keeps its buffer
// shared for the cursor's lifetime; 8-bit units read sign-extended.
struct YTextCursor
{
    YString text;
    YGlyphSource* font = nullptr;
    int32_t position = 0;

    int32_t Length() const { return text.Length(); }
    char16_t Read() { return text.UnitAt(position++); }
};

// A text laid out in a rectangle: wrapping at blanks and control codes,
// horizontal placement (left, centre, right, justified) and vertical
// placement of the block. Init measures the block and places the first line;
// the glyph run then measures and places the following lines.
struct YTextLayout
{
    int32_t penX = 0;
    int32_t penY = 0;
    int32_t lineAscent = 0;
    int32_t lineWidth = 0;
    int32_t lineHeight = 0;
    int32_t lineHeight2 = 0;
    int32_t charsToDraw = 0;
    int32_t charsInLine = 0;
    bool lineEnded = false;
    bool atEnd = false;
    YTextCursor* cursor = nullptr;
    int32_t spaces = 0;
    int32_t remainder = 0;
    int32_t gap = 0;
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int32_t nextLineTop = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t lineStart = 0;
    int32_t blockHeight = 0;
    int32_t blockWidth = 0;
    int32_t lineCount = 0;
    int32_t lineIndex = 0;
    uint8_t flags = 0;

    static void Init(YTextLayout& layout, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                     YTextCursor* cursor, uint32_t flags);

    // Measures the line that starts at lineStart (the cursor is moved there
    // first and left after the characters read).
    void MeasureLine();
    // Measures the one line of single-line mode.
    void MeasureSingleLine();
    // Places a measured line that has characters: pen, gap, remainder, next
    // top; the cursor goes back to the line's first unit.
    void PlaceLine();

    // Width and height of a text laid out without a width limit.
    static void MeasureText(YGlyphSource& font, const YString& text, int32_t& width, int32_t& height);
};
