/*
 * Draws with the bitmap's fill, blit, line, circle, polygon, mask and text calls at random
 * coordinates, then checks that the pixels outside the clip rectangle still hold the background.
 * Two generators supply the coordinates, one integer and one fractional, both fed by a single
 * engine with a fixed seed. Each of 200 rounds runs modes 1 to 16, each on a fresh bitmap, and the
 * check comes once all calls for that mode have drawn.
 */
#include "framework/graphics/YBitmap.h"

#include "tests/framework/graphics/YRasterTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>

using namespace YRasterTest;

namespace {

// Coordinates from a mix of small values around the bitmap and extremes.
int32_t Coordinate(std::mt19937& random)
{
    // 46341 squared is 2147488281, just above the int32_t maximum of 2147483647, so these two
    // entries make 32-bit products overflow where the sums still fit.
    static const int32_t extremes[] = {std::numeric_limits<int32_t>::min(), -1000000000, -46341, -1, 0, 1,
                                       46341, 1000000000, std::numeric_limits<int32_t>::max()};
    if (random() % 8 == 0)
        return extremes[random() % (sizeof(extremes) / sizeof(extremes[0]))];
    // Gives -15 to 44, which spans the 30 x 25 bitmap with a margin on both sides. The cast comes
    // before the subtraction because the engine's result is unsigned and would wrap below zero.
    return static_cast<int32_t>(random() % 60) - 15;
}

float Position(std::mt19937& random)
{
    if (random() % 10 == 0)
        return (random() % 2 ? 1.0f : -1.0f) * 1e9f;
    // Tenths from -15.0 to 44.9, the same span as the integer coordinates.
    return static_cast<float>(static_cast<int32_t>(random() % 600) - 150) / 10.0f;
}

} // namespace

// Every family in every mode, fed random and extreme coordinates, writes no
// pixel outside the clip rectangle (and, under the sanitizers, reads and
// writes nothing outside its images).
TEST(YBitmapClip, NoFamilyWritesOutsideTheClip)
{
    constexpr uint32_t kBackground = 0x5A5A5A5Au;
    std::mt19937 random(20261219u);
    YBitmap source(7, 5);
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 7; ++x)
            source.SetPixel(x, y, 0x80000000u | static_cast<uint32_t>(x * 30 + y));
    YBitmap thin(1, 1);
    thin.Fill(0xFFFFFFFFu);
    YAlphaMask mask;
    mask.SetSize(20, 18);
    for (int32_t y = 0; y < 18; ++y)
        for (int32_t x = 0; x < 20; ++x)
            mask.SetCoverage(x, y, static_cast<uint32_t>((x * y) % 256));
    YAlphaMask runs;
    runs.SetSize(20, 18);
    for (int32_t y = 0; y < 18; ++y)
        for (int32_t x = 0; x < 20; ++x)
            runs.SetCoverage(x, y, (x + y) % 4 == 0 ? 0u : 200u);
    runs.BuildRuns();
    FixedGlyphSource font;
    // Both ends are inclusive: columns 5 to 24 and rows 4 to 20 may change, which leaves a border
    // of four or five pixels on each side to catch stray writes.
    const YRect clip{5, 4, 24, 20};

    for (int32_t round = 0; round < 200; ++round) {
        for (int32_t m = 1; m <= 16; ++m) {
            YBitmap bitmap(30, 25);
            bitmap.Fill(kBackground);
            bitmap.SetClipRect(clip);
            // Each call advances the shared engine. C++ leaves the order of evaluating function
            // arguments open, so another compiler may hand the same numbers to different
            // parameters.
            auto c = [&]() { return Coordinate(random); };
            auto f = [&]() { return Position(random); };
            const uint32_t colour = random();
            const uint32_t opacity = random() & 0xFF;
            const YPoint polygon[] = {{c(), c()}, {c(), c()}, {c(), c()}, {c(), c()}, {c(), c()}};
            const YPoint poly[] = {{c(), c()}, {c(), c()}, {c(), c()}};
            // From -5 to 34, so zero and negative sizes are drawn too.
            const int32_t small = static_cast<int32_t>(random() % 40) - 5;
            YDispatchColorOp(static_cast<YColorOp>(m), [&]<YColorOp M>() {
                bitmap.FillRectClipped<M>(c(), c(), c(), c(), colour);
                // The remainder keeps source corners within -8 to 8, near the 7 x 5 image but
                // often reversed or partly outside it.
                bitmap.PatBlt<M>(c(), c(), c(), c(), source, c() % 9, c() % 9, c() % 9, c() % 9, opacity, c(), c());
                bitmap.BitBlt<M>(c(), c(), c(), c(), source, c(), c(), opacity);
                bitmap.StretchBlt<M>(c(), c(), c(), c(), source, f(), f(), f(), f(), opacity);
                bitmap.StretchBlt<M>(c(), c(), c(), c(), thin, f(), f(), f(), f(), opacity);
                bitmap.StretchBltH<M>(c(), c(), c(), c(), source, f(), c() % 9, f(), c() % 9, opacity);
                bitmap.StretchBltV<M>(c(), c(), c(), c(), source, c() % 9, f(), c() % 9, f(), opacity);
                bitmap.DrawLine<M>(c(), c(), c(), c(), colour);
                bitmap.PolyLine<M>(poly, 3, colour);
                bitmap.DrawLineSubpixel<M>(f(), f(), f(), f(), colour);
                bitmap.FrameRect<M>(YRect{c(), c(), c(), c()}, colour);
                bitmap.CircleAA<M>(YPoint{c(), c()}, small, colour);
                bitmap.FillCircleAA<M>(YPoint{c(), c()}, small, colour);
                bitmap.RoundRectAA<M>(c(), c(), c(), c(), small, colour);
                bitmap.FillRoundRectAA<M>(c(), c(), c(), c(), c(), colour);
                bitmap.BlitAlphaMask<M>(c(), c(), c(), c(), mask, c(), c(), colour);
                bitmap.BlitAlphaMask<M>(c(), c(), c(), c(), runs, c(), c(), colour);
                bitmap.TextOut<M>(c(), c(), c(), c(), YString("ab cd\nef gh"), font, random() & 31, colour);
                bitmap.FillPolygon<M>(polygon, 5, colour);
            });
            bitmap.DrawPatternLine(c(), c(), c(), c(), colour, ~colour);
            for (int32_t y = 0; y < 25; ++y)
                for (int32_t x = 0; x < 30; ++x)
                    if (x < clip.left || x > clip.right || y < clip.top || y > clip.bottom) {
                        // The calls share one bitmap, so a failure names the mode and round but
                        // not the call that wrote the pixel.
                        ASSERT_EQ(bitmap.GetPixel(x, y), kBackground)
                            << YColorOpName(static_cast<YColorOp>(m)) << " round " << round << " at " << x << "," << y;
                    }
        }
    }
}
