#include "framework/graphics/YBitmap.h"

#include "framework/graphics/YPixelOperators.h"
#include "tests/framework/graphics/YRasterTestSupport.h"

#include <gtest/gtest.h>

using namespace YRasterTest;

namespace {

void RampMask(YAlphaMask& mask, int32_t width, int32_t height)
{
    mask.SetSize(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            mask.SetCoverage(x, y, static_cast<uint32_t>((x + y) % 3 == 0 ? 0 : 10 * (x + 1) + y));
}

} // namespace

TEST(YBitmapAlphaMask, BlitWithoutRunsVisitsEveryPixel)
{
    YAlphaMask mask;
    RampMask(mask, 4, 3);
    YBitmap copy(8, 6);
    copy.Fill(0xFF00FF00u);
    copy.BlitAlphaMask<YColorOp::Copy>(2, 1, 5, 3, mask, 0, 0, 0xFF0000FFu);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(copy.GetPixel(2 + x, 1 + y), 0x000000FFu | (mask.GetCoverage(x, y) << 24)) << x << "," << y;
    EXPECT_EQ(copy.GetPixel(1, 1), 0xFF00FF00u);
    YBitmap add(8, 6);
    add.BlitAlphaMask<YColorOp::AddAndOverflow>(0, 0, 7, 5, mask, 0, 0, 0x00000001u);
    EXPECT_EQ(CountNonZero(add), 12);
}

TEST(YBitmapAlphaMask, BlitWithRunsTouchesOnlyCoveredPixels)
{
    YAlphaMask mask;
    RampMask(mask, 4, 3);
    mask.BuildRuns();
    YBitmap add(8, 6);
    add.BlitAlphaMask<YColorOp::AddAndOverflow>(0, 0, 7, 5, mask, 0, 0, 0x00000001u);
    int32_t covered = 0;
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x) {
            covered += mask.GetCoverage(x, y) != 0 ? 1 : 0;
            EXPECT_EQ(Touches(add, x, y), mask.GetCoverage(x, y) != 0 ? 1u : 0u);
        }
    EXPECT_EQ(CountNonZero(add), covered);
    // Copy writes the colour with alpha ((255 + 1) * c) >> 8 = c, and 128
    // coverage of an opaque colour gives alpha 128.
    YAlphaMask half;
    half.SetSize(1, 1);
    half.SetCoverage(0, 0, 128);
    half.BuildRuns();
    YBitmap one(1, 1);
    one.BlitAlphaMask<YColorOp::Copy>(0, 0, 0, 0, half, 0, 0, 0xFF123456u);
    EXPECT_EQ(one.GetPixel(0, 0), 0x80123456u);
}

TEST(YBitmapAlphaMask, OffsetsAndClipping)
{
    YAlphaMask mask;
    mask.SetSize(4, 4);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            mask.SetCoverage(x, y, 255);
    for (bool runs : {false, true}) {
        if (runs)
            mask.BuildRuns();
        YBitmap beyond(8, 8);
        beyond.BlitAlphaMask<YColorOp::Copy>(0, 0, 7, 7, mask, 4, 0, kCoverageProbe);
        beyond.BlitAlphaMask<YColorOp::Copy>(0, 0, 7, 7, mask, 0, 4, kCoverageProbe);
        EXPECT_EQ(CountNonZero(beyond), 0);
        // A negative offset moves the drawn area right and down.
        YBitmap shifted(8, 8);
        shifted.BlitAlphaMask<YColorOp::Copy>(0, 0, 7, 7, mask, -2, -1, kCoverageProbe);
        EXPECT_EQ(Coverage(shifted, 1, 1), 0u);
        EXPECT_EQ(Coverage(shifted, 2, 1), 255u);
        EXPECT_EQ(Coverage(shifted, 5, 4), 255u);
        EXPECT_EQ(Coverage(shifted, 6, 4), 0u);
        EXPECT_EQ(CountNonZero(shifted), 16);
        // Partly left of the clip: the mask column on the clip edge starts.
        YBitmap clipped(8, 8);
        clipped.SetClipRect(YRect{3, 0, 7, 7});
        clipped.BlitAlphaMask<YColorOp::Copy>(1, 0, 4, 3, mask, 0, 0, kCoverageProbe);
        EXPECT_EQ(CountNonZero(clipped), 8);
    }
}

TEST(YTextLayoutTest, WrapsAtTheSpace)
{
    FixedGlyphSource font; // letters 3, space 2
    YTextCursor cursor{YString("ab cd"), &font, 0};
    YTextLayout layout;
    // Wide enough for "ab", the space and one more letter (11), not "ab cd".
    YTextLayout::Init(layout, 10, 20, 10 + 10, 100, &cursor, 0);
    EXPECT_EQ(layout.lineCount, 2);
    EXPECT_EQ(layout.blockHeight, 20);
    EXPECT_EQ(layout.blockWidth, 6);
    EXPECT_EQ(layout.charsInLine, 3);
    EXPECT_EQ(layout.charsToDraw, 2);
    EXPECT_EQ(layout.lineWidth, 6);
    EXPECT_EQ(layout.penX, 10);
    EXPECT_EQ(layout.penY, 20);
    EXPECT_EQ(layout.nextLineTop, 30);
    EXPECT_EQ(cursor.position, 0);
    // Line ascent is the font's; glyphs land at penY + topGap.
    YBitmap bitmap(40, 60);
    bitmap.DrawGlyphRun<YColorOp::Copy>(layout, kCoverageProbe);
    EXPECT_EQ(Coverage(bitmap, 10, 22), 255u); // 'a'
    EXPECT_EQ(Coverage(bitmap, 13, 22), 255u); // 'b'
    EXPECT_EQ(Coverage(bitmap, 16, 22), 0u);   // the space is not drawn
    EXPECT_EQ(Coverage(bitmap, 10, 32), 255u); // 'c' starts the second line
    EXPECT_EQ(Coverage(bitmap, 13, 32), 255u);
    EXPECT_EQ(CountNonZero(bitmap), 4 * 6);
}

TEST(YTextLayoutTest, HorizontalPlacement)
{
    FixedGlyphSource font;
    struct Case
    {
        const char* text;
        int32_t width;
        uint32_t flags;
        int32_t penX;
    };
    const Case cases[] = {
        {"ab", 11, YTextCenter, 3},                    // extra 5: offset 3
        {"abc", 6, YTextCenter | YTextSingleLine, -1}, // extra -3: offset -1
        {"ab", 10, YTextRight, 4},
        {"abc", 7, YTextRight | YTextSingleLine, -2},
        {"ab", 10, 0, 0},
    };
    for (const Case& c : cases) {
        YTextCursor cursor{YString(c.text), &font, 0};
        YTextLayout layout;
        YTextLayout::Init(layout, 0, 0, c.width - 1, 50, &cursor, c.flags);
        EXPECT_EQ(layout.penX, c.penX) << c.text << " " << c.flags;
    }
}

TEST(YTextLayoutTest, Justification)
{
    FixedGlyphSource font;
    // "ab cd ef": the first line "ab cd" (5 drawn, 6 consumed, width 14)
    // wraps in a width of 21: gap 7 / 5 = 1, remainder 2 for its blank.
    YTextCursor cursor{YString("ab cd ef"), &font, 0};
    YTextLayout layout;
    YTextLayout::Init(layout, 0, 0, 20, 50, &cursor, YTextJustify);
    EXPECT_EQ(layout.charsInLine, 6);
    EXPECT_EQ(layout.lineWidth, 14);
    EXPECT_EQ(layout.gap, 1);
    EXPECT_EQ(layout.remainder, 2);
    EXPECT_EQ(layout.spaces, 1);
    YBitmap bitmap(30, 30);
    bitmap.DrawGlyphRun<YColorOp::Copy>(layout, kCoverageProbe);
    // a at 0, b at 4, space + 2 + 1 at 8 -> c at 8 + 2 + 2 + 1 = 13, d at 17.
    EXPECT_EQ(Coverage(bitmap, 0, 2), 255u);
    EXPECT_EQ(Coverage(bitmap, 4, 2), 255u);
    EXPECT_EQ(Coverage(bitmap, 13, 2), 255u);
    EXPECT_EQ(Coverage(bitmap, 17, 2), 255u);
    EXPECT_EQ(Coverage(bitmap, 12, 2), 0u);
    // The last line (at the end of the text) is left-aligned without gaps.
    EXPECT_EQ(Coverage(bitmap, 0, 12), 255u);
    EXPECT_EQ(Coverage(bitmap, 3, 12), 255u);
    EXPECT_EQ(Coverage(bitmap, 4, 12), 255u); // f at 3..4
    EXPECT_EQ(Coverage(bitmap, 5, 12), 0u);

    // A line ended by a line feed is not spread either.
    YTextCursor fed{YString("ab\ncd"), &font, 0};
    YTextLayout second;
    YTextLayout::Init(second, 0, 0, 20, 50, &fed, YTextJustify);
    EXPECT_TRUE(second.lineEnded);
    EXPECT_EQ(second.gap, 0);
    EXPECT_EQ(second.remainder, 0);
    EXPECT_EQ(second.penX, 0);
}

TEST(YTextLayoutTest, BreaksAndLineFeeds)
{
    FixedGlyphSource font;
    // A word wider than the rectangle is cut before the first letter that no
    // longer fits; that letter starts the next line.
    YTextCursor word{YString("abcdef"), &font, 0};
    YTextLayout layout;
    YTextLayout::Init(layout, 0, 0, 9, 100, &word, 0);
    EXPECT_EQ(layout.charsInLine, 3);
    EXPECT_EQ(layout.lineCount, 2);
    // A line feed at the start: an empty first line of full height.
    YTextCursor feed{YString("\nab"), &font, 0};
    YTextLayout::Init(layout, 0, 0, 50, 100, &feed, 0);
    EXPECT_EQ(layout.lineCount, 2);
    EXPECT_EQ(layout.blockHeight, 20);
    EXPECT_EQ(layout.charsInLine, 1);
    EXPECT_EQ(layout.charsToDraw, 0);
    YBitmap bitmap(20, 30);
    bitmap.DrawGlyphRun<YColorOp::Copy>(layout, kCoverageProbe);
    EXPECT_EQ(Coverage(bitmap, 0, 2), 0u);
    EXPECT_EQ(Coverage(bitmap, 0, 12), 255u);
    // A first character wider than the rectangle: nothing at all.
    YTextCursor wide{YString("ab"), &font, 0};
    YTextLayout::Init(layout, 0, 0, 1, 100, &wide, 0);
    EXPECT_EQ(layout.lineCount, 0);
    YBitmap none(10, 10);
    none.TextOut<YColorOp::Copy>(0, 0, 1, 9, YString("ab"), font, 0, kCoverageProbe);
    none.TextOut<YColorOp::Copy>(0, 0, 9, 9, YString(""), font, 0, kCoverageProbe);
    EXPECT_EQ(CountNonZero(none), 0);
    // Single line: only what comes before the first line feed.
    YBitmap single(30, 30);
    single.TextOut<YColorOp::Copy>(0, 0, 29, 29, YString("ab\ncd"), font, YTextSingleLine, kCoverageProbe);
    EXPECT_EQ(CountNonZero(single), 12);
}

TEST(YTextLayoutTest, VerticalPlacement)
{
    FixedGlyphSource font;
    YTextCursor cursor{YString("ab"), &font, 0};
    YTextLayout layout;
    // Height 15, block 10: centred offset 5 / 2 = 2; bottom offset 5.
    YTextLayout::Init(layout, 0, 100, 50, 114, &cursor, YTextVCenter);
    EXPECT_EQ(layout.penY, 102);
    YTextLayout::Init(layout, 0, 100, 50, 114, &cursor, YTextBottom);
    EXPECT_EQ(layout.penY, 105);
    // A block taller than the rectangle starts at its top, and a line whose
    // top is at or above y2 is drawn whole.
    YTextCursor tall{YString("ab\ncd\nef"), &font, 0};
    YTextLayout::Init(layout, 0, 0, 50, 12, &tall, YTextVCenter);
    EXPECT_EQ(layout.penY, 0);
    YBitmap bitmap(20, 40);
    bitmap.DrawGlyphRun<YColorOp::Copy>(layout, kCoverageProbe);
    EXPECT_EQ(Coverage(bitmap, 0, 12), 255u); // second line (top 10) drawn
    EXPECT_EQ(Coverage(bitmap, 0, 22), 0u);   // third line (top 20) not
}

TEST(YTextLayoutTest, MeasureText)
{
    FixedGlyphSource font(8, 10, 1);
    int32_t width = 0, height = 0;
    YTextLayout::MeasureText(font, YString("ab c\nlonger"), width, height);
    // Extra spacing 1 after each glyph: "longer" = 6 * 4.
    EXPECT_EQ(width, 24);
    EXPECT_EQ(height, 20);
    YTextLayout::MeasureText(font, YString(""), width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
}

TEST(YBitmapText, EveryModeUsesItsOperator)
{
    FixedGlyphSource font;
    const uint32_t target = 0x80C89664u, colour = 0xC03264C8u;
    YAlphaMask full;
    full.SetSize(2, 2);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 2; ++x)
            full.SetCoverage(x, y, 255);
    for (int32_t m = 1; m <= 16; ++m) {
        const YColorOp mode = static_cast<YColorOp>(m);
        uint32_t expected = target;
        YDispatchColorOp(mode, [&]<YColorOp M>() { YBlendOperator<M>(colour).Apply(expected, 255); });
        YBitmap mask(4, 4), text(10, 10);
        mask.Fill(target);
        text.Fill(target);
        YDispatchColorOp(mode, [&]<YColorOp M>() {
            mask.BlitAlphaMask<M>(1, 1, 2, 2, full, 0, 0, colour);
            text.TextOut<M>(0, 0, 9, 9, YString("a"), font, 0, colour);
        });
        EXPECT_EQ(mask.GetPixel(2, 2), expected) << YColorOpName(mode);
        EXPECT_EQ(mask.GetPixel(3, 3), target) << YColorOpName(mode);
        EXPECT_EQ(text.GetPixel(1, 3), expected) << YColorOpName(mode);
        EXPECT_EQ(text.GetPixel(3, 3), target) << YColorOpName(mode);
    }
}
