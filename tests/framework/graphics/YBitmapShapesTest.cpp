/*
 * Draws circles, discs and rounded rectangles into small bitmaps and compares chosen pixels with
 * expected coverages, plot counts or blended colours. Copy of kCoverageProbe lets a test read back
 * the coverage a pixel received, AddAndOverflow of kTouchCounter counts how often it was plotted,
 * and a loop over the modes compares the result with YBlendOperator. The expected coverages are
 * fractions scaled to 255 and cut to whole numbers, so a change of rounding in the rasteriser
 * shows up here. The tests share no state: each draws into bitmaps of its own.
 */
#include "framework/graphics/YBitmap.h"

#include "framework/graphics/YPixelOperators.h"
#include "tests/framework/graphics/YRasterTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace YRasterTest;

namespace {

// Renders with Copy of an opaque colour around (c, c) and reads coverage by
// offset from the centre.
struct Probe
{
    // An odd size puts c in the exact middle: 15 gives c = 7 with 7 pixels on either side, so a
    // radius of 5 leaves a margin of 2.
    explicit Probe(int32_t size) : bitmap(size, size), c(size / 2) {}
    uint32_t At(int32_t dx, int32_t dy) const { return Coverage(bitmap, c + dx, c + dy); }
    YBitmap bitmap;
    int32_t c;
};

// Checks a value at every mirror image of (a, b) across the axes and, when
// diagonal is set, the diagonals.
void ExpectMirrored(const Probe& p, int32_t a, int32_t b, uint32_t value, bool diagonal = true)
{
    // Images coincide when a or b is 0 or a equals b; the same pixel is then checked more than
    // once, so (0, 5) covers four pixels with eight checks.
    for (int32_t sx : {-1, 1})
        for (int32_t sy : {-1, 1}) {
            EXPECT_EQ(p.At(sx * a, sy * b), value) << a << "," << b;
            if (diagonal) {
                EXPECT_EQ(p.At(sx * b, sy * a), value) << b << "," << a;
            }
        }
}

} // namespace

// At offset i from an axis the exact outline height is sqrt(R * R - i * i). The outer pixel gets
// its fraction and the inner pixel the rest of 255. For i = 1, sqrt(24) = 4.899 gives 0.899 * 255
// = 229 outside and 26 inside; for i = 2, sqrt(21) = 4.583 gives 148 and 107.
TEST(YBitmapCircles, OutlineRadius5)
{
    Probe p(15);
    p.bitmap.CircleAA<YColorOp::Copy>(YPoint{p.c, p.c}, 5, kCoverageProbe);
    ExpectMirrored(p, 0, 5, 255);
    ExpectMirrored(p, 1, 5, 229);
    ExpectMirrored(p, 1, 4, 26);
    ExpectMirrored(p, 2, 5, 148);
    ExpectMirrored(p, 2, 4, 107);
    // Here sqrt(25 - 9) is exactly 4, so the inner pixel takes the full 255 and nothing is left
    // for the outer one.
    ExpectMirrored(p, 3, 4, 255);
    // (3, 5) and the diagonal (4, 4) are plotted with coverage 0: Copy then
    // leaves the colour with alpha 0.
    EXPECT_EQ(p.bitmap.GetPixel(p.c + 3, p.c - 5), kCoverageProbe & 0x00FFFFFFu);
    // Offset 4 has the exact height 3, which makes (4, 4) the outer pixel of that step.
    EXPECT_EQ(p.bitmap.GetPixel(p.c + 4, p.c - 4), kCoverageProbe & 0x00FFFFFFu);
    EXPECT_EQ(p.bitmap.GetPixel(p.c, p.c), 0u);
}

TEST(YBitmapCircles, SmallOutlines)
{
    Probe r2(9);
    r2.bitmap.CircleAA<YColorOp::Copy>(YPoint{r2.c, r2.c}, 2, kCoverageProbe);
    ExpectMirrored(r2, 0, 2, 255);
    ExpectMirrored(r2, 1, 2, 186);
    ExpectMirrored(r2, 1, 1, 69);
    // Four axis pixels, eight images of (1, 2) and four of (1, 1) make 16.
    EXPECT_EQ(CountNonZero(r2.bitmap), 16);

    Probe r3(9);
    r3.bitmap.CircleAA<YColorOp::Copy>(YPoint{r3.c, r3.c}, 3, kCoverageProbe);
    // From sqrt(8) = 2.828 come 211 and 44, from sqrt(5) = 2.236 come 60 and 195.
    ExpectMirrored(r3, 1, 3, 211);
    ExpectMirrored(r3, 1, 2, 44);
    ExpectMirrored(r3, 2, 3, 60);
    ExpectMirrored(r3, 2, 2, 195);

    Probe r1(5);
    r1.bitmap.CircleAA<YColorOp::Copy>(YPoint{r1.c, r1.c}, 1, kCoverageProbe);
    ExpectMirrored(r1, 0, 1, 255);
    EXPECT_EQ(r1.bitmap.GetPixel(r1.c + 1, r1.c + 1), kCoverageProbe & 0x00FFFFFFu);

    // Radius 0: the centre pixel four times; below 0: nothing.
    YBitmap zero(5, 5);
    // The four axis points of the outline fall together at radius 0, hence four touches on one
    // pixel.
    zero.CircleAA<YColorOp::AddAndOverflow>(YPoint{2, 2}, 0, kTouchCounter);
    EXPECT_EQ(Touches(zero, 2, 2), 4u);
    EXPECT_EQ(CountNonZero(zero), 1);
    YBitmap negative(5, 5);
    negative.CircleAA<YColorOp::AddAndOverflow>(YPoint{2, 2}, -1, kTouchCounter);
    negative.FillCircleAA<YColorOp::AddAndOverflow>(YPoint{2, 2}, -3, kTouchCounter);
    // A disc differs from an outline here: radius 0 already draws nothing.
    negative.FillCircleAA<YColorOp::AddAndOverflow>(YPoint{2, 2}, 0, kTouchCounter);
    EXPECT_EQ(CountNonZero(negative), 0);
}

// Mirrored arcs meet on the axes and diagonals. Plotting a shared pixel twice would go unnoticed
// with Copy but give a wrong result with a mode that accumulates, so the plots are counted. The
// largest circle, radius 13 around (20, 20), still fits into the 40 x 40 bitmap, so no plot is
// hidden by clipping.
TEST(YBitmapCircles, OutlinePlotsEachPixelOnceAndClips)
{
    for (int32_t radius : {1, 2, 3, 5, 8, 13}) {
        YBitmap counted(40, 40);
        counted.CircleAA<YColorOp::AddAndOverflow>(YPoint{20, 20}, radius, kTouchCounter);
        for (int32_t y = 0; y < 40; ++y)
            for (int32_t x = 0; x < 40; ++x)
                EXPECT_LE(Touches(counted, x, y), 1u) << radius << ": " << x << "," << y;
    }
    YBitmap outside(10, 10);
    // The circle spans columns -25 to -15 and the disc rows 25 to 35, both clear of the 10 x 10
    // bitmap.
    outside.CircleAA<YColorOp::Copy>(YPoint{-20, 5}, 5, kCoverageProbe);
    outside.FillCircleAA<YColorOp::Copy>(YPoint{5, 30}, 5, kCoverageProbe);
    EXPECT_EQ(CountNonZero(outside), 0);
    // Partly outside: only pixels inside, the right and bottom bounds included.
    YBitmap partial(10, 10);
    // The centre is the last pixel of the bitmap, so the axis points (9, 6) and (6, 9) lie on the
    // last column and the last row.
    partial.CircleAA<YColorOp::Copy>(YPoint{9, 9}, 3, kCoverageProbe);
    EXPECT_EQ(Coverage(partial, 9, 6), 255u);
    EXPECT_EQ(Coverage(partial, 6, 9), 255u);
}

// Unlike the outline, a disc's rim pixel is weighted by its distance d from the centre: (R + 1 -
// d) * 255, limited to 0..255. For R = 1 the corner has d = 1.414, which gives 0.586 * 255 = 149.
TEST(YBitmapCircles, Discs)
{
    Probe d1(7);
    d1.bitmap.FillCircleAA<YColorOp::Copy>(YPoint{d1.c, d1.c}, 1, kCoverageProbe);
    ExpectMirrored(d1, 1, 1, 149);
    ExpectMirrored(d1, 0, 1, 255);
    EXPECT_EQ(d1.At(0, 0), 255u);
    EXPECT_EQ(CountNonZero(d1.bitmap), 9);

    Probe d2(9);
    d2.bitmap.FillCircleAA<YColorOp::Copy>(YPoint{d2.c, d2.c}, 2, kCoverageProbe);
    // The rim value 194 comes from d = sqrt(5) = 2.236. The corners must stay 0 although d = 2.828
    // is below R + 1, so the distance rule alone does not predict them.
    const std::vector<std::vector<uint32_t>> rows2 = {
        {0, 194, 255, 194, 0}, {194, 255, 255, 255, 194}, {255, 255, 255, 255, 255},
        {194, 255, 255, 255, 194}, {0, 194, 255, 194, 0}};
    for (int32_t y = -2; y <= 2; ++y)
        for (int32_t x = -2; x <= 2; ++x)
            EXPECT_EQ(d2.At(x, y), rows2[y + 2][x + 2]) << x << "," << y;

    Probe d3(11);
    d3.bitmap.FillCircleAA<YColorOp::Copy>(YPoint{d3.c, d3.c}, 3, kCoverageProbe);
    // At three rows from the centre, d = sqrt(13) = 3.606 gives 100 and d = sqrt(10) = 3.162 gives
    // 213.
    const uint32_t top[] = {100, 213, 255, 213, 100};
    for (int32_t x = -2; x <= 2; ++x) {
        EXPECT_EQ(d3.At(x, -3), top[x + 2]);
        EXPECT_EQ(d3.At(x, 3), top[x + 2]);
    }
    EXPECT_EQ(d3.At(-3, -3), 0u);
    EXPECT_EQ(d3.At(-3, -2), 100u);
    EXPECT_EQ(d3.At(3, 2), 100u);
    EXPECT_EQ(d3.At(-3, -1), 213u);
    EXPECT_EQ(d3.At(-2, -2), 255u);
    for (int32_t x = -3; x <= 3; ++x)
        EXPECT_EQ(d3.At(x, 0), 255u);

    // R = 8: span rows keep their inner pixels at 255, end pixels anti-aliased.
    Probe d8(21);
    // Both pixels checked below have d = sqrt(65) = 8.062, worth 239 by distance. (-4, -7) is
    // inside its row's span and gets 255, while (-7, -4) ends its row and keeps 239. Large discs
    // are therefore not symmetric across the diagonals, and ExpectMirrored with its default would
    // fail on them.
    d8.bitmap.FillCircleAA<YColorOp::Copy>(YPoint{d8.c, d8.c}, 8, kCoverageProbe);
    EXPECT_EQ(d8.At(-4, -7), 255u);
    EXPECT_EQ(d8.At(-7, -4), 239u);
}

TEST(YBitmapCircles, ClippedDiscRows)
{
    // Top clipped above the centre: the first visible row is anti-aliased
    // pixel by pixel (its interior still 255 by distance).
    YBitmap top(11, 11);
    // Row 3 is two above the centre, so (2, 3) has offset (-3, -2) and the same 100 as in the
    // unclipped disc of radius 3.
    top.SetClipRect(YRect{0, 3, 10, 10});
    top.FillCircleAA<YColorOp::Copy>(YPoint{5, 5}, 3, kCoverageProbe);
    EXPECT_EQ(Coverage(top, 5, 2), 0u);
    EXPECT_EQ(Coverage(top, 2, 3), 100u);
    EXPECT_EQ(Coverage(top, 5, 3), 255u);
    // Top clipped below the centre row: the first visible row is a span row,
    // the last visible row an edge row.
    YBitmap low(11, 11);
    low.SetClipRect(YRect{0, 6, 10, 7});
    low.FillCircleAA<YColorOp::AddAndOverflow>(YPoint{5, 5}, 3, kTouchCounter);
    EXPECT_EQ(Touches(low, 2, 6), 1u);
    EXPECT_EQ(Touches(low, 5, 6), 1u);
    // Rows 6 and 7 are each seven pixels wide, from x = 2 to x = 8.
    EXPECT_EQ(CountNonZero(low), 7 + 7);
}

TEST(YBitmapRoundRects, FilledCorners)
{
    YBitmap a(22, 12);
    a.FillRoundRectAA<YColorOp::Copy>(0, 0, 20, 10, 4, kCoverageProbe);
    // The corner arc is centred on (4, 4). Column 2 has d = sqrt(20) = 4.472, which gives 134, and
    // column 3 has d = sqrt(17) = 4.123, which gives 223. Column 1 has d = 5 = R + 1 and so gets
    // 0.
    const uint32_t row0[] = {0, 0, 134, 223, 255, 255, 255, 255, 255, 255, 255,
                             255, 255, 255, 255, 255, 255, 223, 134, 0, 0};
    for (int32_t x = 0; x <= 20; ++x)
        EXPECT_EQ(Coverage(a, x, 0), row0[x]) << x;

    YBitmap b(24, 22);
    b.FillRoundRectAA<YColorOp::Copy>(10, 10, 20, 18, 3, kCoverageProbe);
    const uint32_t row10[] = {0, 100, 213, 255, 255, 255, 255, 255, 213, 100, 0};
    for (int32_t x = 10; x <= 20; ++x) {
        EXPECT_EQ(Coverage(b, x, 10), row10[x - 10]) << x;
        EXPECT_EQ(Coverage(b, x, 18), row10[x - 10]) << x;
    }
    // The corner centre is (13, 13), so this pixel has offset (-3, -2) and matches the 100 of the
    // disc of radius 3.
    EXPECT_EQ(Coverage(b, 10, 11), 100u);
    EXPECT_EQ(Coverage(b, 20, 11), 100u);
    EXPECT_EQ(Coverage(b, 10, 12), 213u);
    EXPECT_EQ(Coverage(b, 20, 16), 213u);
    for (int32_t y = 13; y <= 15; ++y)
        for (int32_t x = 10; x <= 20; ++x)
            EXPECT_EQ(Coverage(b, x, y), 255u);
}

TEST(YBitmapRoundRects, FilledRadiusLimitsAndOnce)
{
    // Radius 30 on 10..20 x 10..18 is limited to 4: (10, 11) gets coverage 0.
    YBitmap big(24, 22);
    // Half the shorter side, (18 - 10) / 2 = 4, is the limit. With the corner centre at (14, 14),
    // (10, 11) is exactly 5 = R + 1 away.
    big.FillRoundRectAA<YColorOp::Copy>(10, 10, 20, 18, 30, kCoverageProbe);
    for (YPoint p : {YPoint{10, 11}, YPoint{20, 11}, YPoint{10, 17}, YPoint{20, 17}})
        EXPECT_EQ(big.GetPixel(p.x, p.y), kCoverageProbe & 0x00FFFFFFu);
    // (0, 0, 9, 5) with radius 10 draws with radius 2, like radius 2 itself.
    YBitmap limited(12, 8), two(12, 8);
    // The height limits the radius: (5 - 0) / 2 = 2 in whole numbers.
    limited.FillRoundRectAA<YColorOp::Copy>(0, 0, 9, 5, 10, kCoverageProbe);
    two.FillRoundRectAA<YColorOp::Copy>(0, 0, 9, 5, 2, kCoverageProbe);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 12; ++x)
            EXPECT_EQ(limited.GetPixel(x, y), two.GetPixel(x, y));
    // r = 1: 255 except the four corners at 149, every pixel plotted once.
    YBitmap one(8, 6), onceR1(8, 6);
    one.FillRoundRectAA<YColorOp::Copy>(1, 1, 6, 4, 1, kCoverageProbe);
    onceR1.FillRoundRectAA<YColorOp::AddAndOverflow>(1, 1, 6, 4, 1, kTouchCounter);
    for (int32_t y = 1; y <= 4; ++y)
        for (int32_t x = 1; x <= 6; ++x) {
            const bool corner = (x == 1 || x == 6) && (y == 1 || y == 4);
            EXPECT_EQ(Coverage(one, x, y), corner ? 149u : 255u) << x << "," << y;
            EXPECT_EQ(Touches(onceR1, x, y), 1u);
        }
    EXPECT_EQ(CountNonZero(onceR1), 24);
    // r = 0: the whole rectangle once; one row high the same.
    YBitmap zero(8, 6);
    zero.FillRoundRectAA<YColorOp::AddAndOverflow>(1, 1, 6, 4, 0, kTouchCounter);
    EXPECT_EQ(CountNonZero(zero), 24);
    EXPECT_EQ(Touches(zero, 6, 4), 1u);
    YBitmap row(10, 5);
    // With top equal to bottom the radius is limited to 0, leaving the six pixels from x = 3 to x
    // = 8.
    row.FillRoundRectAA<YColorOp::AddAndOverflow>(3, 3, 8, 3, 2, kTouchCounter);
    EXPECT_EQ(CountNonZero(row), 6);
    for (int32_t x = 3; x <= 8; ++x)
        EXPECT_EQ(Touches(row, x, 3), 1u);
    // Reversed rectangles draw nothing.
    YBitmap reversed(10, 10);
    reversed.FillRoundRectAA<YColorOp::Copy>(8, 2, 2, 8, 2, kCoverageProbe);
    reversed.RoundRectAA<YColorOp::Copy>(2, 8, 8, 2, 2, kCoverageProbe);
    EXPECT_EQ(CountNonZero(reversed), 0);
}

TEST(YBitmapRoundRects, HugeShapesOnlyVisitTheClip)
{
    // A rounded rectangle a thousand million pixels across, seen through a
    // 10 x 10 bitmap at its top-left corner: the corner rows and runs outside
    // the clip rectangle are never walked.
    YBitmap corner(10, 10);
    // The arc's nearest pixels are far beyond column and row 9, so the whole bitmap lies in the
    // cut-off corner.
    corner.FillRoundRectAA<YColorOp::Copy>(0, 0, 1000000000, 1000000000, 400000000, kCoverageProbe);
    EXPECT_EQ(Coverage(corner, 0, 0), 0u);
    EXPECT_EQ(CountNonZero(corner), 0);
    YBitmap band(10, 10);
    // The rounded corners lie far to the left and right of the bitmap, so even the top row shows
    // full coverage here.
    band.FillRoundRectAA<YColorOp::Copy>(-1000000000, 0, 1000000000, 1000000000, 5, kCoverageProbe);
    EXPECT_EQ(Coverage(band, 5, 0), 255u);
    EXPECT_EQ(Coverage(band, 5, 9), 255u);
}

TEST(YBitmapRoundRects, Outlines)
{
    // The corner centres are (12, 12), (18, 12), (12, 16) and (18, 16). Each corner repeats a
    // quarter of the radius 2 circle, with 186 outside and 69 inside, and straight runs of 255
    // join them.
    YBitmap r2(24, 22);
    r2.RoundRectAA<YColorOp::Copy>(10, 10, 20, 18, 2, kCoverageProbe);
    EXPECT_EQ(Coverage(r2, 11, 10), 186u);
    EXPECT_EQ(Coverage(r2, 19, 10), 186u);
    for (int32_t x = 12; x <= 18; ++x)
        EXPECT_EQ(Coverage(r2, x, 10), 255u);
    EXPECT_EQ(Coverage(r2, 10, 11), 186u);
    EXPECT_EQ(Coverage(r2, 20, 11), 186u);
    EXPECT_EQ(Coverage(r2, 11, 11), 69u);
    EXPECT_EQ(Coverage(r2, 19, 11), 69u);
    for (int32_t y = 12; y <= 16; ++y) {
        EXPECT_EQ(Coverage(r2, 10, y), 255u);
        EXPECT_EQ(Coverage(r2, 20, y), 255u);
    }
    EXPECT_EQ(Coverage(r2, 11, 17), 69u);
    EXPECT_EQ(Coverage(r2, 19, 18), 186u);

    YBitmap r3(24, 22);
    r3.RoundRectAA<YColorOp::Copy>(10, 10, 20, 18, 3, kCoverageProbe);
    // Columns 11 and 12 are offsets 2 and 1 from the corner centre (13, 13), hence the 60 and 211
    // of the radius 3 circle.
    const uint32_t row10[] = {60, 211, 255, 255, 255, 255, 255, 211, 60};
    for (int32_t x = 11; x <= 19; ++x)
        EXPECT_EQ(Coverage(r3, x, 10), row10[x - 11]) << x;
    EXPECT_EQ(Coverage(r3, 10, 11), 60u);
    EXPECT_EQ(Coverage(r3, 11, 11), 195u);
    EXPECT_EQ(Coverage(r3, 12, 11), 44u);
    EXPECT_EQ(Coverage(r3, 18, 11), 44u);
    EXPECT_EQ(Coverage(r3, 19, 11), 195u);
    EXPECT_EQ(Coverage(r3, 20, 11), 60u);
    EXPECT_EQ(Coverage(r3, 10, 12), 211u);
    EXPECT_EQ(Coverage(r3, 11, 12), 44u);
    EXPECT_EQ(Coverage(r3, 20, 12), 211u);
    for (int32_t y = 13; y <= 15; ++y)
        EXPECT_EQ(Coverage(r3, 10, y), 255u);
    EXPECT_EQ(Coverage(r3, 11, 17), 195u);
    EXPECT_EQ(Coverage(r3, 12, 18), 211u);
}

TEST(YBitmapRoundRects, OutlineOnceForEveryRadius)
{
    // Radius 9 is above the limit of (18 - 2) / 2 = 8, so the list includes a limited radius,
    // where the arcs meet with no straight side between them.
    for (int32_t radius : {0, 1, 2, 3, 4, 9}) {
        YBitmap counted(24, 22);
        counted.RoundRectAA<YColorOp::AddAndOverflow>(2, 2, 20, 18, radius, kTouchCounter);
        for (int32_t y = 0; y < 22; ++y)
            for (int32_t x = 0; x < 24; ++x)
                EXPECT_LE(Touches(counted, x, y), 1u) << radius << ": " << x << "," << y;
    }
    // r = 0 is the plain frame; r = 1 the frame with coverage-0 corners.
    YBitmap zero(8, 6);
    zero.RoundRectAA<YColorOp::AddAndOverflow>(1, 1, 6, 4, 0, kTouchCounter);
    // Two rows of six and two pixels in each of the two rows between them: 12 + 4 = 16.
    EXPECT_EQ(CountNonZero(zero), 16);
    YBitmap one(8, 6);
    one.RoundRectAA<YColorOp::Copy>(1, 1, 6, 4, 1, kCoverageProbe);
    EXPECT_EQ(one.GetPixel(1, 1), kCoverageProbe & 0x00FFFFFFu);
    EXPECT_EQ(one.GetPixel(6, 4), kCoverageProbe & 0x00FFFFFFu);
    EXPECT_EQ(Coverage(one, 2, 1), 255u);
    EXPECT_EQ(Coverage(one, 6, 2), 255u);
    // One row high: radius limited to 0, the six pixels once each.
    YBitmap row(10, 5);
    row.RoundRectAA<YColorOp::AddAndOverflow>(3, 3, 8, 3, 4, kTouchCounter);
    EXPECT_EQ(CountNonZero(row), 6);
    EXPECT_EQ(Touches(row, 3, 3), 1u);
    EXPECT_EQ(Touches(row, 8, 3), 1u);
}

// The expected colour comes from applying the operator once at coverage 255, so the pixels
// compared must have full coverage and be plotted once. A pixel on an anti-aliased rim would not
// match.
TEST(YBitmapShapes, EveryModeUsesItsOperator)
{
    const uint32_t target = 0x80C89664u, colour = 0xC03264C8u;
    for (int32_t m = 1; m <= 16; ++m) {
        const YColorOp mode = static_cast<YColorOp>(m);
        uint32_t expected = target;
        YDispatchColorOp(mode, [&]<YColorOp M>() { YBlendOperator<M>(colour).Apply(expected, 255); });
        YBitmap circle(11, 11), disc(11, 11), outline(11, 11), filled(11, 11);
        for (YBitmap* b : {&circle, &disc, &outline, &filled})
            b->Fill(target);
        // The mode is a run-time value but a template argument of the drawing methods; the
        // dispatcher calls the lambda with the matching M.
        YDispatchColorOp(mode, [&]<YColorOp M>() {
            circle.CircleAA<M>(YPoint{5, 5}, 4, colour);
            disc.FillCircleAA<M>(YPoint{5, 5}, 4, colour);
            outline.RoundRectAA<M>(0, 0, 10, 10, 3, colour);
            filled.FillRoundRectAA<M>(0, 0, 10, 10, 3, colour);
        });
        // (5, 1) is the axis point four above the centre, where an outline has full coverage.
        EXPECT_EQ(circle.GetPixel(5, 1), expected) << YColorOpName(mode);
        EXPECT_EQ(circle.GetPixel(5, 5), target) << YColorOpName(mode);
        EXPECT_EQ(disc.GetPixel(5, 5), expected) << YColorOpName(mode);
        EXPECT_EQ(outline.GetPixel(5, 0), expected) << YColorOpName(mode);
        EXPECT_EQ(outline.GetPixel(5, 5), target) << YColorOpName(mode);
        EXPECT_EQ(filled.GetPixel(5, 5), expected) << YColorOpName(mode);
    }
}

TEST(YBitmapCircles, HugeRadiiOnlyWalkTheVisibleArc)
{
    // Radius 1000000: the outline through a 10 x 10 bitmap is nearly a row;
    // only the few steps that can reach the clip rectangle are walked (the
    // whole octant would be 700000 steps).
    constexpr int32_t kRadius = 1000000;
    YBitmap bitmap(10, 10);
    bitmap.CircleAA<YColorOp::Copy>(YPoint{5, 5 + kRadius}, kRadius, kCoverageProbe);
    EXPECT_EQ(Coverage(bitmap, 5, 5), 255u); // the axis point (cx, cy - R)
    for (int32_t x = 0; x < 10; ++x) {
        // Five columns from the axis the arc has dropped by only 25 / 2000000 of a pixel. The
        // weight may fall on row 5 or be split with row 6, so the sum is tested, with room for
        // rounding.
        EXPECT_GT(Coverage(bitmap, x, 5) + Coverage(bitmap, x, 6), 250u) << x;
        for (int32_t y = 7; y < 10; ++y)
            EXPECT_EQ(bitmap.GetPixel(x, y), 0u);
        EXPECT_EQ(Coverage(bitmap, x, 4), 0u); // outer pixels of whole-number steps get 0
    }
    // Radii far beyond that still finish (their coverage is only as exact
    // as single precision allows).
    YBitmap far(10, 10);
    far.CircleAA<YColorOp::Copy>(YPoint{5, 1000000005}, 1000000000, kCoverageProbe);
    EXPECT_EQ(Coverage(far, 5, 5), 255u);
    // The width of 4000000000 does not fit into 32 bits. No pixel is checked; the call just has to
    // return.
    far.RoundRectAA<YColorOp::Copy>(-2000000000, 0, 2000000000, 2000000000, 1000000000, kCoverageProbe);
}

TEST(YBitmapCircles, VisibleStepsMatchTheFullWalk)
{
    // Clipping the walk to visible steps must not change any visible pixel.
    for (int32_t radius : {3, 7, 20, 45}) {
        YBitmap full(100, 100), clipped(100, 100);
        // The clip starts below the centre row and is off-centre in x, so the arcs are cut
        // unevenly. Radius 20 just reaches its last row, 50 + 20 = 70, and radius 45 passes wholly
        // outside it.
        clipped.SetClipRect(YRect{30, 52, 61, 70});
        full.CircleAA<YColorOp::Copy>(YPoint{50, 50}, radius, kCoverageProbe);
        clipped.CircleAA<YColorOp::Copy>(YPoint{50, 50}, radius, kCoverageProbe);
        // This frame runs round the clip rectangle without entering it, so the clipped bitmap must
        // gain nothing from it.
        full.RoundRectAA<YColorOp::Copy>(20, 25, 80, 90, radius / 2, 0xFF0000FFu);
        clipped.RoundRectAA<YColorOp::Copy>(20, 25, 80, 90, radius / 2, 0xFF0000FFu);
        for (int32_t y = 0; y < 100; ++y)
            for (int32_t x = 0; x < 100; ++x) {
                const bool inside = x >= 30 && x <= 61 && y >= 52 && y <= 70;
                EXPECT_EQ(clipped.GetPixel(x, y), inside ? full.GetPixel(x, y) : 0u) << radius << ": " << x << "," << y;
            }
    }
}
