/*
 * Checks lines, polylines, spans, frames and strokes against hand-worked pixel results. Three
 * kinds of probe are used: an opaque colour copied into a cleared bitmap leaves its coverage
 * behind, a counting colour added with AddAndOverflow shows how often a pixel was written, and
 * real colours show what a mode does to the target. Whole-pixel lines, sub-pixel lines and strokes
 * have separate expectations, because they place and weight their pixels differently.
 */
#include "framework/graphics/YBitmap.h"

#include "framework/graphics/YPixelOperators.h"
#include "tests/framework/graphics/YRasterTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <utility>

using namespace YRasterTest;

namespace {

using CoverageMap = std::map<std::pair<int32_t, int32_t>, uint32_t>;

// Every pixel with non-zero content, mapped to its alpha (the coverage
// after a Copy of an opaque colour into a cleared bitmap).
CoverageMap Painted(const YBitmap& bitmap)
{
    // Comparing whole maps also catches stray pixels, since an extra painted pixel adds an entry
    // that the expected map lacks.
    CoverageMap result;
    for (int32_t y = 0; y < bitmap.Height(); ++y)
        for (int32_t x = 0; x < bitmap.Width(); ++x)
            if (bitmap.GetPixel(x, y) != 0)
                result[{x, y}] = Coverage(bitmap, x, y);
    return result;
}

} // namespace

TEST(YBitmapLines, CoverageVectorOfAShallowLine)
{
    // The line rises a quarter row per column. At x = 1 it lies at y = 0.25, so row 0 gets 191 and
    // row 1 gets 64, and the two always share 255. The end points get 255 with no neighbour.
    const CoverageMap expected = {{{0, 0}, 255}, {{1, 0}, 191}, {{1, 1}, 64}, {{2, 1}, 127}, {{2, 0}, 128},
                                  {{3, 1}, 191}, {{3, 0}, 64},  {{4, 1}, 255}};
    YBitmap forward(6, 3), backward(6, 3);
    forward.DrawLine<YColorOp::Copy>(0, 0, 4, 1, kCoverageProbe);
    // Column 2 lies exactly halfway and splits 128 to 127, so a walk that depended on the drawing
    // direction would swap the two values here.
    backward.DrawLine<YColorOp::Copy>(4, 1, 0, 0, kCoverageProbe);
    EXPECT_EQ(Painted(forward), expected);
    EXPECT_EQ(Painted(backward), expected);
    // The same walk along y for a steep line.
    YBitmap steep(3, 6);
    steep.DrawLine<YColorOp::Copy>(0, 0, 1, 4, kCoverageProbe);
    const CoverageMap steepExpected = {{{0, 0}, 255}, {{0, 1}, 191}, {{1, 1}, 64}, {{1, 2}, 127}, {{0, 2}, 128},
                                       {{1, 3}, 191}, {{0, 3}, 64},  {{1, 4}, 255}};
    EXPECT_EQ(Painted(steep), steepExpected);
}

// Lines along an axis or an exact diagonal run through pixel centres, so each pixel has full
// coverage and no neighbour is painted.
TEST(YBitmapLines, StraightLinesAndPoints)
{
    YBitmap h(8, 3), v(3, 8), d(6, 6), p(3, 3);
    h.DrawLine<YColorOp::Copy>(1, 1, 6, 1, kCoverageProbe);
    v.DrawLine<YColorOp::Copy>(1, 6, 1, 1, kCoverageProbe);
    d.DrawLine<YColorOp::Copy>(0, 5, 5, 0, kCoverageProbe);
    p.DrawLine<YColorOp::Copy>(1, 1, 1, 1, kCoverageProbe);
    CoverageMap eh, ev, ed;
    for (int32_t i = 1; i <= 6; ++i) {
        eh[{i, 1}] = 255;
        ev[{1, i}] = 255;
    }
    for (int32_t i = 0; i <= 5; ++i)
        ed[{i, 5 - i}] = 255;
    EXPECT_EQ(Painted(h), eh);
    EXPECT_EQ(Painted(v), ev);
    EXPECT_EQ(Painted(d), ed);
    // A line whose ends coincide still paints its one pixel, unlike PixelLineTo to the current
    // point, which paints nothing.
    EXPECT_EQ(Painted(p), (CoverageMap{{{1, 1}, 255}}));
}

TEST(YBitmapLines, Clipping)
{
    YBitmap bitmap(10, 10);
    bitmap.SetClipRect(YRect{2, 2, 7, 7});
    bitmap.DrawLine<YColorOp::Copy>(0, 0, 1, 9, kCoverageProbe);  // both left of the clip
    bitmap.DrawLine<YColorOp::Copy>(0, 8, 9, 9, kCoverageProbe);  // both below
    EXPECT_EQ(CountNonZero(bitmap), 0);
    // Crossing the clip rectangle: only the part between the clipped ends,
    // which both get 255.
    bitmap.DrawLine<YColorOp::Copy>(0, 4, 9, 4, kCoverageProbe);
    // The clip rectangle is inclusive, so columns 2 to 7 are painted.
    CoverageMap expected;
    for (int32_t x = 2; x <= 7; ++x)
        expected[{x, 4}] = 255;
    EXPECT_EQ(Painted(bitmap), expected);
    // Far-off end points clip without overflow.
    YBitmap far(10, 10);
    // The horizontal distance is 4000000000, which does not fit in int32_t, so clipping has to
    // work in a wider type.
    far.DrawLine<YColorOp::Copy>(-2000000000, 5, 2000000000, 5, kCoverageProbe);
    EXPECT_EQ(CountNonZero(far), 10);
    // Clipping must keep x equal to y here, or the pixels on the diagonal would lose part of their
    // coverage to a neighbour.
    far.DrawLine<YColorOp::Copy>(-100000, -100000, 100000, 100000, kCoverageProbe);
    EXPECT_EQ(Coverage(far, 3, 3), 255u);
    EXPECT_EQ(Coverage(far, 9, 9), 255u);
}

TEST(YBitmapLines, LineToAndPolyLine)
{
    YBitmap bitmap(10, 4);
    bitmap.MoveTo(2, 2);
    // The target equals the current point, so nothing is painted. This lets a polyline contain
    // repeated points without painting them again.
    bitmap.PixelLineTo<YColorOp::Copy>(YPoint{2, 2}, kCoverageProbe);
    EXPECT_EQ(CountNonZero(bitmap), 0);
    EXPECT_EQ(bitmap.CurrentPoint(), (YPoint{2, 2}));
    // Columns 2 to 9 are inside the bitmap, which makes 8 pixels. The current point becomes the
    // unclipped target, so a following segment keeps its true slope.
    bitmap.PixelLineTo<YColorOp::Copy>(YPoint{50, 2}, kCoverageProbe);
    EXPECT_EQ(CountNonZero(bitmap), 8);
    EXPECT_EQ(bitmap.CurrentPoint(), (YPoint{50, 2}));

    YBitmap poly(8, 2);
    // The repeated first point adds no pixels: only columns 0 to 5 of the second segment are
    // painted.
    const YPoint points[] = {{0, 0}, {0, 0}, {5, 0}};
    poly.PolyLine<YColorOp::Copy>(points, 3, kCoverageProbe);
    EXPECT_EQ(CountNonZero(poly), 6);
    EXPECT_EQ(poly.CurrentPoint(), (YPoint{5, 0}));
    // A single point moves the current point but paints nothing, so the count stays at 6.
    const YPoint single[] = {{3, 1}};
    poly.PolyLine<YColorOp::Copy>(single, 1, kCoverageProbe);
    EXPECT_EQ(poly.CurrentPoint(), (YPoint{3, 1}));
    EXPECT_EQ(CountNonZero(poly), 6);

    // An inner vertex is painted by both segments.
    YBitmap counted(8, 8);
    // The vertex (4, 0) ends the first segment and starts the second, and both paint their end
    // points. Accumulating modes therefore show it twice.
    const YPoint corner[] = {{0, 0}, {4, 0}, {4, 4}};
    counted.PolyLine<YColorOp::AddAndOverflow>(corner, 3, kTouchCounter);
    EXPECT_EQ(Touches(counted, 4, 0), 2u);
    EXPECT_EQ(Touches(counted, 2, 0), 1u);
}

TEST(YBitmapLines, ModeSpecificWrites)
{
    // Copy replaces a neighbour pixel with the colour at reduced alpha.
    YBitmap copy(6, 3);
    copy.Fill(0xFF00FF00u);
    // Pixel (1, 1) has coverage 64, which becomes alpha 0x40. The green background does not shine
    // through, because Copy stores the colour and does not mix it.
    copy.DrawLine<YColorOp::Copy>(0, 0, 4, 1, 0xFF0000FFu);
    EXPECT_EQ(copy.GetPixel(1, 1), 0x400000FFu);
    // AddAndOverflow adds the whole colour to main and neighbour pixels.
    YBitmap add(6, 3);
    add.Fill(0xFF000080u);
    // Blue is 0x80 + 0x80 = 0x100, which wraps to 0x00 without carrying into green, and the target
    // alpha stays 0xFF. The coverages 191 and 64 make no difference. Pixel (0, 1) is untouched
    // because an end point has no neighbour.
    add.DrawLine<YColorOp::AddAndOverflow>(0, 0, 4, 1, 0x00000080u);
    EXPECT_EQ(add.GetPixel(1, 1), 0xFF000000u);
    EXPECT_EQ(add.GetPixel(1, 0), 0xFF000000u);
    EXPECT_EQ(add.GetPixel(0, 1), 0xFF000080u);
}

TEST(YBitmapLines, PatternLineAlternatesColours)
{
    YBitmap bitmap(6, 1);
    bitmap.Fill(0xFF000000u);
    // The first colour falls on even columns. Full channels arrive as 254, so the colours are
    // weighted on the way and not stored as given.
    bitmap.DrawPatternLine(0, 0, 5, 0, 0xFFFF0000u, 0xFF0000FFu);
    for (int32_t x = 0; x < 6; ++x)
        EXPECT_EQ(bitmap.GetPixel(x, 0), x % 2 == 0 ? 0xFFFE0000u : 0xFF0000FEu) << x;
}

TEST(YBitmapSubpixel, SplatsAlongAHorizontalLine)
{
    YBitmap bitmap(8, 6);
    // Whole coordinates put each splat on a single pixel, and both ends are included, which gives
    // four pixels.
    bitmap.DrawLineSubpixel<YColorOp::Copy>(2.0, 3.0, 5.0, 3.0, kCoverageProbe);
    EXPECT_EQ(Painted(bitmap), (CoverageMap{{{2, 3}, 255}, {{3, 3}, 255}, {{4, 3}, 255}, {{5, 3}, 255}}));

    YBitmap half(8, 6);
    // A line of no length still leaves one splat. At x = 2.5 it is shared between columns 2 and 3
    // as 128 and 127, which add up to 255.
    half.DrawLineSubpixel<YColorOp::Copy>(2.5, 3.0, 2.5, 3.0, kCoverageProbe);
    EXPECT_EQ(Painted(half), (CoverageMap{{{2, 3}, 128}, {{3, 3}, 127}}));

    // From 2.5 to 5.5: (3,3), (4,3), (5,3) are painted twice (127, then 128).
    YBitmap twice(8, 6);
    // The splats sit at 2.5, 3.5, 4.5 and 5.5, each covering two columns, so only the outermost
    // columns 2 and 6 are touched once. The row below stays clear because y has no fraction.
    twice.DrawLineSubpixel<YColorOp::AddAndOverflow>(2.5, 3.0, 5.5, 3.0, kTouchCounter);
    EXPECT_EQ(Touches(twice, 2, 3), 1u);
    EXPECT_EQ(Touches(twice, 3, 3), 2u);
    EXPECT_EQ(Touches(twice, 5, 3), 2u);
    EXPECT_EQ(Touches(twice, 6, 3), 1u);
    EXPECT_EQ(Touches(twice, 3, 4), 0u);
    YBitmap last(8, 6);
    // With Copy the later splat wins. Column 4 first gets 127 as the right half of the splat at
    // 3.5, then 128 as the left half of the one at 4.5.
    last.DrawLineSubpixel<YColorOp::Copy>(2.5, 3.0, 5.5, 3.0, kCoverageProbe);
    EXPECT_EQ(Coverage(last, 4, 3), 128u);
    EXPECT_EQ(Coverage(last, 6, 3), 127u);
}

TEST(YBitmapSubpixel, LineToAndNearVertical)
{
    YBitmap bitmap(8, 8);
    bitmap.MoveToSubpixel(3.0, 3.0);
    // LineTo to the current point paints nothing, whereas DrawLineSubpixel with equal ends paints
    // a splat.
    bitmap.LineTo<YColorOp::Copy>(YPointF{3.0, 3.0}, kCoverageProbe);
    EXPECT_EQ(CountNonZero(bitmap), 0);
    // The line is cut at the bottom row, but the current point keeps the requested y of 30.0.
    bitmap.LineTo<YColorOp::Copy>(YPointF{3.0, 30.0}, kCoverageProbe);
    EXPECT_EQ(bitmap.CurrentPointSubpixel().y, 30.0);
    EXPECT_EQ(Coverage(bitmap, 3, 3), 255u);
    EXPECT_EQ(Coverage(bitmap, 3, 7), 255u);

    // Near-vertical: walked from the smaller y downwards, x moving to 10.0.
    YBitmap tall(20, 60);
    // The call gives the lower end first. Rows 10 to 50 inclusive make 41, so a skipped row or a
    // lost end point changes the count.
    tall.DrawLineSubpixel<YColorOp::AddAndOverflow>(10.0, 50.0, 10.02, 10.0, kTouchCounter);
    int32_t rows = 0;
    for (int32_t y = 10; y <= 50; ++y)
        rows += Touches(tall, 10, y) > 0 ? 1 : 0;
    EXPECT_EQ(rows, 41);
    EXPECT_EQ(Touches(tall, 10, 9), 0u);

    // A clip rectangle one pixel wide refuses every sub-pixel line.
    YBitmap narrow(8, 8);
    narrow.SetClipRect(YRect{3, 0, 3, 7});
    // The diagonal passes through (3, 3), which is inside the clip rectangle, so the empty result
    // comes from the width of the rectangle and not from a miss.
    narrow.DrawLineSubpixel<YColorOp::Copy>(0.0, 0.0, 7.0, 7.0, kCoverageProbe);
    EXPECT_EQ(CountNonZero(narrow), 0);
}

TEST(YBitmapSpans, FrameRectPaintsEachPixelOnce)
{
    YBitmap a(6, 4);
    // The corners are inclusive, so the frame is 4 x 3: two rows of 4 and two side pixels in the
    // middle row make 10. A corner painted by both a row and a side would count 2.
    a.FrameRect<YColorOp::AddAndOverflow>(YRect{0, 0, 3, 2}, kTouchCounter);
    int32_t total = 0;
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 6; ++x) {
            const bool edge = (y == 0 || y == 2) ? x <= 3 : (y == 1 && (x == 0 || x == 3));
            EXPECT_EQ(Touches(a, x, y), edge ? 1u : 0u) << x << "," << y;
            total += static_cast<int32_t>(Touches(a, x, y));
        }
    EXPECT_EQ(total, 10);
    YBitmap b(8, 8);
    b.FrameRect<YColorOp::AddAndOverflow>(YRect{5, 5, 5, 5}, kTouchCounter);
    EXPECT_EQ(Touches(b, 5, 5), 1u);
    EXPECT_EQ(CountNonZero(b), 1);
    YBitmap c(6, 3);
    // Two rows high leaves no middle rows, so the two rows of 5 are the whole frame.
    c.FrameRect<YColorOp::AddAndOverflow>(YRect{0, 0, 4, 1}, kTouchCounter);
    EXPECT_EQ(CountNonZero(c), 10);
    EXPECT_EQ(Touches(c, 0, 0), 1u);
    EXPECT_EQ(Touches(c, 4, 1), 1u);
    // One row high: the row once, even for accumulating modes.
    YBitmap d(6, 3);
    d.FrameRect<YColorOp::AddAndOverflow>(YRect{1, 1, 4, 1}, kTouchCounter);
    EXPECT_EQ(Touches(d, 2, 1), 1u);
    YBitmap e(6, 6);
    // One column wide: the left and right sides coincide and must still be painted once.
    e.FrameRect<YColorOp::AddAndOverflow>(YRect{2, 0, 2, 5}, kTouchCounter);
    EXPECT_EQ(Touches(e, 2, 3), 1u);
    EXPECT_EQ(CountNonZero(e), 6);
}

TEST(YBitmapSpans, SpansOrderAndClip)
{
    YBitmap bitmap(12, 4);
    bitmap.SetClipRect(YRect{4, 0, 11, 2});
    // The ends are given right to left and must be put in order before clipping. Columns 3 to 9
    // then lose column 3 to the clip rectangle.
    bitmap.HorizontalSpan<YColorOp::Copy>(9, 1, 3, kCoverageProbe);
    EXPECT_EQ(CountNonZero(bitmap), 6); // x = 4..9
    bitmap.HorizontalSpan<YColorOp::Copy>(0, 3, 11, kCoverageProbe); // row outside
    bitmap.VerticalSpan<YColorOp::Copy>(2, 0, 3, kCoverageProbe);    // column outside
    EXPECT_EQ(CountNonZero(bitmap), 6);
    // Also reversed. Rows 0 to 3 are cut to 0 to 2, and column 10 does not overlap the earlier
    // span, so three pixels join the six.
    bitmap.VerticalSpan<YColorOp::Copy>(10, 3, 0, kCoverageProbe);
    EXPECT_EQ(CountNonZero(bitmap), 9);
}

TEST(YBitmapLines, EveryModeUsesItsOperator)
{
    const uint32_t target = 0x80C89664u, colour = 0xC03264C8u;
    for (int32_t m = 1; m <= 16; ++m) {
        const YColorOp mode = static_cast<YColorOp>(m);
        uint32_t expected = target;
        // The reference is the mode's operator applied once at weight 255. It holds only for
        // pixels with full coverage that are painted once, so the pixels read below are chosen to
        // meet both conditions.
        YDispatchColorOp(mode, [&]<YColorOp M>() { YBlendOperator<M>(colour).Apply(expected, 255); });
        YBitmap line(5, 5), sub(5, 5), span(5, 5), frame(5, 5);
        for (YBitmap* b : {&line, &sub, &span, &frame})
            b->Fill(target);
        YDispatchColorOp(mode, [&]<YColorOp M>() {
            line.DrawLine<M>(0, 2, 4, 2, colour);
            sub.DrawLineSubpixel<M>(0.0, 2.0, 4.0, 2.0, colour);
            span.VerticalSpan<M>(2, 0, 4, colour);
            frame.FrameRect<M>(YRect{0, 0, 4, 4}, colour);
        });
        EXPECT_EQ(line.GetPixel(1, 2), expected) << YColorOpName(mode);
        EXPECT_EQ(sub.GetPixel(3, 2), expected) << YColorOpName(mode);
        EXPECT_EQ(span.GetPixel(2, 3), expected) << YColorOpName(mode);
        EXPECT_EQ(frame.GetPixel(0, 2), expected) << YColorOpName(mode);
        EXPECT_EQ(frame.GetPixel(2, 2), target) << YColorOpName(mode);
    }
}

namespace {

// The summed coverage of a column of a white stroke over black.
double StrokeInk(const YBitmap& b, int32_t x)
{
    // The stroke is white over black, so the three colour channels agree and blue alone is enough.
    // A fully covered pixel counts 1.0, which makes the sum the stroke's height in pixels.
    double ink = 0;
    for (int32_t y = 0; y < b.Height(); ++y)
        ink += (b.GetPixel(x, y) & 0xFF) / 255.0;
    return ink;
}

TEST(YBitmapStroke, PolylinesAreAsWideAsAskedPaintEachPixelOnceAndKeepToTheClip)
{
    // A bend: each column carries about the width (over the slope's cosine),
    // and the joint is not painted twice (no brighter pixel than white).
    for (double width : {1.0, 2.0, 4.0}) {
        YBitmap b(60, 40);
        b.Fill(0xFF000000u);
        const YPointF points[] = {{5, 20.5}, {30, 20.5}, {55, 20.5}};
        // Half alpha makes double painting visible: a second coat would raise a pixel from about
        // 0.5 to 0.75. At width 1 the joint at column 30 would then measure about 1.5, outside the
        // tolerance of 0.2.
        b.StrokePolyline<YColorOp::Alphablend>(points, 3, width, 0x80FFFFFFu);
        for (int32_t x : {10, 30, 50})
            EXPECT_NEAR(StrokeInk(b, x) / (128.0 / 255), width, 0.2) << width << " at " << x;
    }
    // Clipped: nothing outside the clip rectangle.
    YBitmap clipped(60, 40);
    clipped.Fill(0xFF000000u);
    clipped.SetClipRect(YRect{20, 0, 39, 39});
    // The line spans the full width of the bitmap, so columns 19 and 40, just outside the clip
    // rectangle, would carry ink without clipping. At this slope a width of 3 gives about 3.2 in a
    // column, which is above the 2.5 asked for.
    const YPointF line[] = {{0, 10}, {59, 30}};
    clipped.StrokePolyline<YColorOp::Alphablend>(line, 2, 3, 0xFFFFFFFFu);
    EXPECT_EQ(StrokeInk(clipped, 19), 0.0);
    EXPECT_EQ(StrokeInk(clipped, 40), 0.0);
    EXPECT_GT(StrokeInk(clipped, 30), 2.5);
    // A point that is not a number, no points or no width: nothing.
    YBitmap none(20, 20);
    none.Fill(0xFF000000u);
    // The first point is valid, but one bad point is enough to drop the whole stroke.
    const YPointF bad[] = {{2, 2}, {std::numeric_limits<double>::quiet_NaN(), 5}};
    none.StrokePolyline<YColorOp::Alphablend>(bad, 2, 2, 0xFFFFFFFFu);
    // These two calls reuse a line that does paint, so only the zero count or the zero width can
    // be what stops them.
    none.StrokePolyline<YColorOp::Alphablend>(line, 0, 2, 0xFFFFFFFFu);
    none.StrokePolyline<YColorOp::Alphablend>(line, 2, 0, 0xFFFFFFFFu);
    for (int32_t x = 0; x < 20; ++x)
        EXPECT_EQ(StrokeInk(none, x), 0.0) << x;
}

} // namespace
