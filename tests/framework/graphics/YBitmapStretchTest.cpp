#include "framework/graphics/YBitmap.h"

#include "framework/graphics/YPixelOperators.h"
#include "tests/framework/graphics/YRasterTestSupport.h"

#include <gtest/gtest.h>

using namespace YRasterTest;

namespace {

// 10 x 2, opaque, blue = 20 * column: a sample's blue tells its position.
YBitmap Ramp()
{
    YBitmap source(10, 2);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 10; ++x)
            source.SetPixel(x, y, 0xFF000000u | static_cast<uint32_t>(20 * x));
    return source;
}

uint32_t Blue(const YBitmap& b, int32_t x, int32_t y) { return b.GetPixel(x, y) & 0xFF; }

} // namespace

TEST(YBitmapStretch, EndToEndSamplePositions)
{
    const YBitmap source = Ramp();
    YBitmap target(19, 1);
    // 10 source columns onto 19 target columns: samples at 0, 0.5, ..., 9.
    target.StretchBlt<YColorOp::Copy>(0, 0, 18, 0, source, 0.0f, 0.0f, 9.0f, 0.0f, 255);
    // Integer positions: (v * 255) >> 8 across, then again down (fy = 0).
    EXPECT_EQ(Blue(target, 0, 0), 0u);
    EXPECT_EQ(Blue(target, 2, 0), 18u);  // x = 1: 20 -> 19 -> 18
    // x = 0.5: fx = 127, (20 * 127) >> 8 = 9, then (9 * 255) >> 8 = 8.
    EXPECT_EQ(Blue(target, 1, 0), 8u);
    // x = 8.5: (160 * 128 + 180 * 127) >> 8 = 169 -> 168.
    EXPECT_EQ(Blue(target, 17, 0), 168u);
    // x = 9 is the last column: X = 8, fx = 255: 180 -> 179 -> 178.
    EXPECT_EQ(Blue(target, 18, 0), 178u);
    // An opaque sample arrives with alpha 253 after Copy at opacity 255.
    EXPECT_EQ(target.GetPixel(5, 0) >> 24, 253u);
}

TEST(YBitmapStretch, OnePixelTargetUsesStepZero)
{
    const YBitmap source = Ramp();
    YBitmap target(1, 3);
    target.StretchBlt<YColorOp::Copy>(0, 0, 0, 2, source, 3.0f, 0.0f, 9.0f, 1.0f, 255);
    // Every pixel of the column samples sx1 = 3 (60 -> 59 -> 58 at fy = 0).
    EXPECT_EQ(Blue(target, 0, 0), 58u);
    EXPECT_EQ(Blue(target, 0, 2), 58u);
}

TEST(YBitmapStretch, ClippingKeepsTheMapping)
{
    const YBitmap source = Ramp();
    // Start 3 pixels left of the clip with step 0.5: sampling starts at 1.5.
    YBitmap target(20, 1);
    target.StretchBlt<YColorOp::Copy>(-3, 0, 15, 0, source, 0.0f, 0.0f, 9.0f, 0.0f, 255);
    // x = 1.5: (20 * 128 + 40 * 127) >> 8 = 29 -> 28.
    EXPECT_EQ(Blue(target, 0, 0), 28u);

    // A source range from -2 with step 1 drops two target columns.
    YBitmap shifted(10, 1);
    shifted.StretchBlt<YColorOp::Copy>(0, 0, 9, 0, source, -2.0f, 0.0f, 7.0f, 0.0f, 255);
    EXPECT_EQ(shifted.GetPixel(1, 0), 0u);
    EXPECT_EQ(shifted.GetPixel(2, 0), 0xFD000000u);
    EXPECT_EQ(Blue(shifted, 3, 0), 18u);

    // A source end beyond the width shortens the target.
    YBitmap shortened(20, 1);
    shortened.StretchBlt<YColorOp::Copy>(0, 0, 19, 0, source, 0.0f, 0.0f, 19.0f, 0.0f, 255);
    EXPECT_EQ(Blue(shortened, 9, 0), 178u);
    EXPECT_EQ(shortened.GetPixel(10, 0), 0u);
}

TEST(YBitmapStretch, WhiteArrivesAs253)
{
    YBitmap white(4, 4);
    white.Fill(0xFFFFFFFFu);
    YBitmap target(3, 3);
    target.StretchBlt<YColorOp::Copy>(0, 0, 2, 2, white, 0.0f, 0.0f, 3.0f, 3.0f, 255);
    EXPECT_EQ(target.GetPixel(1, 1), 0xFDFDFDFDu);
    target.StretchBltH<YColorOp::Copy>(0, 0, 2, 2, white, 0.0f, 0, 3.0f, 3, 255);
    EXPECT_EQ(target.GetPixel(2, 2), 0xFDFDFDFDu);
}

TEST(YBitmapStretch, RepeatedRowsKeepTheirPhase)
{
    // Green = 30 * row; source rows 4..5 repeat from the unclipped y1 = 10.
    YBitmap source(2, 8);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 2; ++x)
            source.SetPixel(x, y, 0xFF000000u | (static_cast<uint32_t>(30 * y) << 8));
    YBitmap target(1, 16);
    target.SetClipRect(YRect{0, 11, 0, 15});
    target.StretchBltH<YColorOp::Copy>(0, 10, 0, 14, source, 0.0f, 4, 0.0f, 5, 255);
    auto green = [&](int32_t y) { return (target.GetPixel(0, y) >> 8) & 0xFF; };
    EXPECT_EQ(target.GetPixel(0, 10), 0u);
    EXPECT_EQ(green(11), 148u); // row 5: 150 -> 149 -> 148
    EXPECT_EQ(green(12), 118u); // row 4: 120 -> 119 -> 118
    EXPECT_EQ(green(13), 148u);

    // The vertical variant repeats columns from the unclipped x1.
    YBitmap columns(8, 2);
    for (int32_t x = 0; x < 8; ++x)
        for (int32_t y = 0; y < 2; ++y)
            columns.SetPixel(x, y, 0xFF000000u | static_cast<uint32_t>(30 * x));
    YBitmap wide(16, 1);
    wide.SetClipRect(YRect{11, 0, 15, 0});
    wide.StretchBltV<YColorOp::Copy>(10, 0, 14, 0, columns, 4, 0.0f, 5, 0.0f, 255);
    EXPECT_EQ(Blue(wide, 11, 0), 148u);
    EXPECT_EQ(Blue(wide, 12, 0), 118u);
    EXPECT_EQ(wide.GetPixel(10, 0), 0u);
}

TEST(YBitmapStretch, BandsBeyondTheSourceDrawNothing)
{
    YBitmap source(4, 4);
    source.Fill(0xFFFFFFFFu);
    YBitmap target(8, 8);
    // A band starting at or past the source's height (width) is empty after
    // the clamp; it must neither divide by zero nor read outside.
    target.StretchBltH<YColorOp::Copy>(0, 0, 7, 7, source, 0.0f, 4, 3.0f, 9, 255);
    target.StretchBltH<YColorOp::Copy>(0, 0, 7, 7, source, 0.0f, 10, 3.0f, 12, 255);
    target.StretchBltV<YColorOp::Copy>(0, 0, 7, 7, source, 4, 0.0f, 9, 3.0f, 255);
    target.StretchBltV<YColorOp::Copy>(0, 0, 7, 7, source, 7, 0.0f, 7, 3.0f, 255);
    // A one-column target whose source starts beyond a one-pixel-wide image.
    YBitmap thin(1, 4);
    thin.Fill(0xFFFFFFFFu);
    target.StretchBlt<YColorOp::Copy>(0, 0, 0, 7, thin, 3.0f, 0.0f, 5.0f, 3.0f, 255);
    target.StretchBlt<YColorOp::Alphablend>(2, 2, 2, 2, thin, 1.0f, 0.0f, 1.0f, 0.0f, 255);
    EXPECT_EQ(CountNonZero(target), 0);
    // Inside the image the one-pixel-wide source still draws; it is mixed
    // only vertically, so white arrives as 254.
    target.StretchBlt<YColorOp::Copy>(0, 0, 0, 3, thin, 0.0f, 0.0f, 0.0f, 3.0f, 255);
    EXPECT_EQ(target.GetPixel(0, 3), 0xFEFEFEFEu);
}

TEST(YBitmapStretch, EveryModeUsesItsOperator)
{
    YBitmap source(2, 2);
    source.Fill(0xC03264C8u);
    const uint32_t sample = source.SampleBilinear(0.0f, 0.0f);
    const uint32_t target = 0x80C89664u;
    for (int32_t m = 1; m <= 16; ++m) {
        const YColorOp mode = static_cast<YColorOp>(m);
        uint32_t expected = target;
        YDispatchColorOp(mode, [&]<YColorOp M>() { YBlitOperator<M>(200).Apply(expected, sample); });
        YBitmap a(2, 2), b(2, 2), c(2, 2);
        a.Fill(target);
        b.Fill(target);
        c.Fill(target);
        YDispatchColorOp(mode, [&]<YColorOp M>() {
            a.StretchBlt<M>(0, 0, 1, 1, source, 0.0f, 0.0f, 1.0f, 1.0f, 200);
            b.StretchBltH<M>(0, 0, 1, 1, source, 0.0f, 0, 1.0f, 1, 200);
            c.StretchBltV<M>(0, 0, 1, 1, source, 0, 0.0f, 1, 1.0f, 200);
        });
        EXPECT_EQ(a.GetPixel(0, 0), expected) << YColorOpName(mode);
        EXPECT_EQ(b.GetPixel(0, 0), expected) << YColorOpName(mode);
        EXPECT_EQ(c.GetPixel(0, 0), expected) << YColorOpName(mode);
    }
}

// Targets wider than the tables kept on the stack draw exactly what the
// same stretch draws in narrow clipped pieces, in the horizontal, banded and
// repeated forms and from a bitmap onto itself.
TEST(YBitmapStretch, WideTargetsMatchNarrowPieces)
{
    YBitmap source(37, 23);
    for (int32_t y = 0; y < source.Height(); ++y)
        for (int32_t x = 0; x < source.Width(); ++x)
            source.SetPixel(x, y, 0x80000000u | static_cast<uint32_t>((x * 7) << 16 | (y * 11) << 8 | (x * y) % 256));
    const auto background = [](YBitmap& b) {
        for (int32_t y = 0; y < b.Height(); ++y)
            for (int32_t x = 0; x < b.Width(); ++x)
                b.SetPixel(x, y, 0xFF000000u | static_cast<uint32_t>((x + 3 * y) % 251));
    };
    const auto stretch = [&](YBitmap& target, int form) {
        const int32_t w = target.Width() - 1, h = target.Height() - 1;
        switch (form) {
        case 0: target.StretchBlt<YColorOp::Alphablend>(0, 0, w, h, source, 0.5f, 1.0f, 36.0f, 21.0f, 200); break;
        case 1: target.StretchBltH<YColorOp::Alphablend>(0, 0, w, h, source, 0.0f, 2, 36.0f, 9, 255); break;
        case 2: target.StretchBltV<YColorOp::Copy>(0, 0, w, h, source, 1, 0.0f, 30, 22.0f, 255); break;
        default:
            // Onto itself: the left part stretched over the whole row.
            target.StretchBlt<YColorOp::Alphablend>(0, 0, w, h, target, 0.0f, 0.0f, 40.0f, 5.0f, 255);
            break;
        }
    };
    for (int32_t width : {1024, 1025, 1800, 3000}) {
        for (int form = 0; form < 4; ++form) {
            YBitmap whole(width, 9), pieces(width, 9);
            background(whole);
            background(pieces);
            stretch(whole, form);
            for (int32_t left = 0; left < width; left += 700) {
                pieces.SetClipRect(YRect{left, 0, std::min(left + 699, width - 1), 8});
                stretch(pieces, form);
            }
            pieces.ResetClipRect();
            int32_t differing = 0;
            for (int32_t y = 0; y < 9; ++y)
                for (int32_t x = 0; x < width; ++x)
                    differing += whole.GetPixel(x, y) != pieces.GetPixel(x, y);
            // Onto itself the pieces read what earlier pieces wrote; only
            // the first piece can be compared.
            if (form == 3) {
                differing = 0;
                for (int32_t y = 0; y < 9; ++y)
                    for (int32_t x = 0; x < 700; ++x)
                        differing += whole.GetPixel(x, y) != pieces.GetPixel(x, y);
            }
            EXPECT_EQ(differing, 0) << "width " << width << ", form " << form;
        }
    }
}
