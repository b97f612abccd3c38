#include "framework/graphics/YBitmap.h"

#include "framework/graphics/YPixelOperators.h"
#include "tests/framework/graphics/YRasterTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace YRasterTest;

TEST(YBitmapFills, FillRectClippedClipsAndSkipsEmpty)
{
    YBitmap bitmap(6, 4);
    bitmap.SetClipRect(YRect{1, 1, 4, 2});
    bitmap.FillRectClipped<YColorOp::Copy>(3, 0, 2, 3, 0xFFFFFFFFu);
    EXPECT_EQ(CountNonZero(bitmap), 0);
    bitmap.FillRectClipped<YColorOp::Copy>(-10, -10, 3, 10, 0xFF123456u);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 6; ++x)
            EXPECT_EQ(bitmap.GetPixel(x, y), (x >= 1 && x <= 3 && y >= 1 && y <= 2) ? 0xFF123456u : 0u) << x << "," << y;
}

TEST(YBitmapFills, PlainFillAgainstAlphablend)
{
    // The drawer stores an opaque Alphablend colour with the plain fill
    // (exactly, alpha included), a colour of alpha 254 through the operator.
    YBitmap plain(2, 1), blended(2, 1);
    plain.Fill(0x10000000u);
    blended.Fill(0x10000000u);
    plain.FillRectPlain(0, 0, 1, 0, 0xFFFFFFFFu);
    blended.FillRectClipped<YColorOp::Alphablend>(0, 0, 1, 0, 0xFEFFFFFFu);
    EXPECT_EQ(plain.GetPixel(0, 0), 0xFFFFFFFFu);
    // w = (255 * 255) >> 8 = 254; (255 * 254) >> 8 = 253, target alpha kept.
    EXPECT_EQ(blended.GetPixel(0, 0), 0x10FDFDFDu);
    YBitmap wrap(1, 1);
    wrap.Fill(0xFF0000FAu);
    wrap.FillRectClipped<YColorOp::AddAndOverflow>(0, 0, 0, 0, 0x0000000Au);
    EXPECT_EQ(wrap.GetPixel(0, 0), 0xFF000004u);
}

namespace {

// Source pixel (x, y) has blue x + 1 and green y + 1, opaque.
YBitmap NumberedSource(int32_t width, int32_t height)
{
    YBitmap source(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            source.SetPixel(x, y, 0xFF000000u | ((y + 1) << 8) | (x + 1));
    return source;
}

} // namespace

TEST(YBitmapFills, PatBltTilesFromTheOrigin)
{
    const YBitmap source = NumberedSource(6, 6);
    YBitmap target(10, 8);
    // A 3 x 2 tile (source 1..3, 2..3) over a 7 x 5 rectangle at (1, 1).
    target.PatBlt<YColorOp::Copy>(1, 1, 7, 5, source, 1, 2, 3, 3, 255, 1, 1);
    for (int32_t y = 1; y <= 5; ++y) {
        for (int32_t x = 1; x <= 7; ++x) {
            const uint32_t expected = 0xFF000000u | ((2 + (y - 1) % 2 + 1) << 8) | (1 + (x - 1) % 3 + 1);
            EXPECT_EQ(target.GetPixel(x, y), expected) << x << "," << y;
        }
    }
    EXPECT_EQ(target.GetPixel(0, 0), 0u);
    EXPECT_EQ(target.GetPixel(8, 1), 0u);
    // Clipping the first two columns keeps the phase: column x1 + 2 still
    // takes sx1 + 2.
    YBitmap clipped(10, 8);
    clipped.SetClipRect(YRect{3, 0, 9, 7});
    clipped.PatBlt<YColorOp::Copy>(1, 1, 7, 5, source, 1, 2, 3, 3, 255, 1, 1);
    EXPECT_EQ(clipped.GetPixel(3, 1) & 0xFF, 4u);
    EXPECT_EQ(clipped.GetPixel(4, 1) & 0xFF, 2u);
    EXPECT_EQ(clipped.GetPixel(2, 1), 0u);
}

TEST(YBitmapFills, PatBltOpacityAndSinglePixel)
{
    YBitmap source(1, 1);
    source.Fill(0xFF405060u);
    YBitmap target(3, 2);
    target.PatBlt<YColorOp::Copy>(0, 0, 2, 1, source, 0, 0, 0, 0, 255, 0, 0);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x)
            EXPECT_EQ(target.GetPixel(x, y), 0xFF405060u);
    target.PatBlt<YColorOp::Copy>(0, 0, 2, 1, source, 0, 0, 0, 0, 128, 0, 0);
    EXPECT_EQ(target.GetPixel(1, 1), 0x80405060u);
}

TEST(YBitmapFills, PatBltSourceBeyondTheImageIsLimited)
{
    // Corner sizes larger than half the image give source rectangles that
    // run past it or are reversed: the tile is limited to the image and an
    // empty tile draws nothing (no read outside the source).
    const YBitmap source = NumberedSource(4, 4);
    YBitmap target(6, 6);
    target.PatBlt<YColorOp::Copy>(0, 0, 5, 5, source, 5, 0, 2, 3, 255, 0, 0);
    EXPECT_EQ(CountNonZero(target), 0);
    target.PatBlt<YColorOp::Copy>(0, 0, 5, 5, source, 2, 3, 9, 12, 255, 0, 0);
    // Tile columns 2..3, rows 3..3.
    EXPECT_EQ(target.GetPixel(0, 0), 0xFF000403u);
    EXPECT_EQ(target.GetPixel(1, 5), 0xFF000404u);
    EXPECT_EQ(target.GetPixel(2, 2), 0xFF000403u);
    // An origin far away still gives the right phase.
    YBitmap far(4, 1);
    far.PatBlt<YColorOp::Copy>(0, 0, 3, 0, source, 0, 0, 2, 0, 255, -1000000001, 0);
    // (0 - -1000000001) mod 3 = 2.
    EXPECT_EQ(far.GetPixel(0, 0) & 0xFF, 3u);
    EXPECT_EQ(far.GetPixel(1, 0) & 0xFF, 1u);
}

TEST(YBitmapFills, BitBlt)
{
    const YBitmap source = NumberedSource(4, 3);
    YBitmap target(6, 3);
    // A source offset of (-2, 0) skips the first two target columns.
    target.BitBlt<YColorOp::Copy>(0, 0, 5, 2, source, -2, 0, 0);
    EXPECT_EQ(target.GetPixel(1, 0), 0u);
    EXPECT_EQ(target.GetPixel(2, 0), 0xFF000101u);
    EXPECT_EQ(target.GetPixel(5, 2), 0xFF000304u);
    // Copy keeps alpha whatever the opacity.
    YBitmap translucent(1, 1);
    translucent.Fill(0x40FFFFFFu);
    YBitmap a(1, 1);
    a.BitBlt<YColorOp::Copy>(0, 0, 0, 0, translucent, 0, 0, 10);
    EXPECT_EQ(a.GetPixel(0, 0), 0x40FFFFFFu);
    // Alphablend of an opaque 255 at opacity 255 gives 254.
    YBitmap white(1, 1), b(1, 1);
    white.Fill(0xFFFFFFFFu);
    b.Fill(0xFF000000u);
    b.BitBlt<YColorOp::Alphablend>(0, 0, 0, 0, white, 0, 0, 255);
    EXPECT_EQ(b.GetPixel(0, 0), 0xFFFEFEFEu);
    // CopyWithOpacity 255 keeps each source alpha; 128 halves it.
    YBitmap c(1, 1);
    c.CopyWithOpacity(0, 0, 0, 0, translucent, 0, 0, 255);
    EXPECT_EQ(c.GetPixel(0, 0), 0x40FFFFFFu);
    c.CopyWithOpacity(0, 0, 0, 0, translucent, 0, 0, 128);
    EXPECT_EQ(c.GetPixel(0, 0), 0x20FFFFFFu);
}

// Every fill and blit family applies its own mode's operator: at a pixel it
// covers fully, the family's result equals that operator applied once.
TEST(YBitmapFills, EveryModeUsesItsOperator)
{
    const uint32_t target = 0x80C89664u, colour = 0xC03264C8u;
    for (int32_t m = 1; m <= 16; ++m) {
        const YColorOp mode = static_cast<YColorOp>(m);
        uint32_t expectColour = target, expectSource = target;
        YDispatchColorOp(mode, [&]<YColorOp M>() {
            YBlendOperator<M>(colour).Apply(expectColour, 255);
            YBlitOperator<M>(200).Apply(expectSource, colour);
        });
        YBitmap source(1, 1);
        source.Fill(colour);
        YBitmap fill(3, 3), pattern(3, 3), blit(3, 3);
        fill.Fill(target);
        pattern.Fill(target);
        blit.Fill(target);
        YDispatchColorOp(mode, [&]<YColorOp M>() {
            fill.FillRectClipped<M>(0, 0, 2, 2, colour);
            pattern.PatBlt<M>(0, 0, 2, 2, source, 0, 0, 0, 0, 200, 0, 0);
            blit.BitBlt<M>(1, 1, 1, 1, source, 0, 0, 200);
        });
        EXPECT_EQ(fill.GetPixel(1, 1), expectColour) << YColorOpName(mode);
        EXPECT_EQ(pattern.GetPixel(2, 0), expectSource) << YColorOpName(mode);
        const uint32_t expectBlit = mode == YColorOp::Copy ? colour : expectSource;
        EXPECT_EQ(blit.GetPixel(1, 1), expectBlit) << YColorOpName(mode);
        EXPECT_EQ(blit.GetPixel(0, 0), target) << YColorOpName(mode);
    }
}

// A column of colours blends as one-pixel fills of each would, inside the
// clip rectangle only.
TEST(YBitmapFills, BlendColumnMatchesOnePixelFills)
{
    std::vector<uint32_t> colours;
    for (uint32_t i = 0; i < 40; ++i)
        colours.push_back(((i * 37) % 256) << 24 | (i * 5) << 16 | (255 - i) << 8 | (i * 3));
    colours[3] = 0xFF123456u;  // opaque: the target's colour drops out
    colours[4] = 0x00654321u;  // transparent
    for (const YRect clip : {YRect{0, 0, 7, 49}, YRect{2, 10, 5, 30}, YRect{4, 0, 7, 49}}) {
        YBitmap column(8, 50), pixels(8, 50);
        for (YBitmap* b : {&column, &pixels})
            for (int32_t y = 0; y < 50; ++y)
                for (int32_t x = 0; x < 8; ++x)
                    b->SetPixel(x, y, 0x80000000u | static_cast<uint32_t>(y * 0x030507 + x));
        column.SetClipRect(clip);
        pixels.SetClipRect(clip);
        column.BlendColumnClipped(3, 5, 44, colours.data());
        for (int32_t y = 5; y <= 44; ++y)
            pixels.FillRectClipped<YColorOp::Alphablend>(3, y, 3, y, colours[static_cast<size_t>(y - 5)]);
        for (int32_t y = 0; y < 50; ++y)
            for (int32_t x = 0; x < 8; ++x)
                EXPECT_EQ(column.GetPixel(x, y), pixels.GetPixel(x, y)) << x << "," << y;
    }
}
