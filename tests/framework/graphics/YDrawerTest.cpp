/*
 * Compares drawing through YDrawerToYBitmap with direct calls of the YBitmap members, on two
 * bitmaps filled with the same noise, so a differing pixel points at the drawer's choice of
 * member, its arguments or its clipping. The YDrawer view is checked with a recording drawer
 * behind it, where forwarded rectangles and modes are compared instead of pixels. Rectangles given
 * to the drawers include their right and bottom edges, so {0, 0, 9, 9} is 10 x 10 pixels. Separate
 * sections run a headless window system, or DIB-section targets on Windows. The exception reporter
 * and the system bitmap factory are shared state, so their previous values are kept for putting
 * back.
 */
#include "framework/core/YException.h"
#include "framework/graphics/YAlphaMask.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YDrawerToYBitmap.h"
#include "framework/graphics/YSelectionRectangle.h"
#include "tests/framework/graphics/YRasterTestSupport.h"
#include "tests/framework/graphics/YWindowTestSupport.h"

#ifndef _WIN32
#include "framework/graphics/headless/YWindowSystemHeadless.h"
#else
#include "framework/graphics/YSysBitmap.h"
// The Win32 window system's DIB-section factory (win32/YGDIObjects.h).
YSysBitmap* YCreateDIBSysBitmap(int32_t width, int32_t height, int32_t bitsPerPixel, const uint32_t* palette);
#endif

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using YRasterTest::FixedGlyphSource;

constexpr int32_t W = 40;
constexpr int32_t H = 30;

// Deterministic varied pixels (every channel, alpha included).
void FillNoise(YBitmap& bitmap, uint32_t seed)
{
    // The state runs on row by row and wraps modulo 2^32, so the seed and the width fix the whole
    // image. Tests rely on this to make two equal bitmaps by filling both with one seed.
    uint32_t state = seed;
    for (int32_t y = 0; y < bitmap.Height(); ++y)
        for (int32_t x = 0; x < bitmap.Width(); ++x) {
            state = state * 1664525u + 1013904223u;
            bitmap.SetPixel(x, y, state);
        }
}

bool SamePixels(const YBitmap& a, const YBitmap& b, std::string& where)
{
    // The bounds come from the first bitmap alone, so the second must be at least as large. The
    // position of the first difference goes to the caller's string, which is left as it was when
    // the images match.
    for (int32_t y = 0; y < a.Height(); ++y)
        for (int32_t x = 0; x < a.Width(); ++x)
            if (a.GetPixel(x, y) != b.GetPixel(x, y)) {
                where = std::to_string(x) + "," + std::to_string(y);
                return false;
            }
    return true;
}

YArray<YPoint> Points(std::initializer_list<YPoint> list)
{
    YArray<YPoint> points;
    for (const YPoint& p : list)
        points.Append(p);
    return points;
}

// Holds the inputs that the drawer run and the direct run both read. One fixture serves all
// operations and modes of a test, so an operation that altered its source would carry over into
// the following cases.
struct Fixture
{
    Fixture() : source(9, 7), glyphs(8, 10)
    {
        FillNoise(source, 77);
        // The coverage formula gives neighbouring cells different values and wraps at 256: cell
        // (11, 8) has 253 + 328 = 581, which is stored as 69.
        mask.SetSize(12, 9);
        for (int32_t y = 0; y < 9; ++y)
            for (int32_t x = 0; x < 12; ++x)
                mask.SetCoverage(x, y, static_cast<uint8_t>((x * 23 + y * 41) & 0xFF));
    }
    YBitmap source;
    YAlphaMask mask;
    FixedGlyphSource glyphs;
};

// Pairs the two ways to draw one operation. The drawer takes the mode as a run-time value, while
// the bitmap members take it as a template argument, so the direct side goes through
// YDispatchColorOp to turn one into the other.
struct OperationCase
{
    const char* name;
    std::function<void(YDrawerToYBitmap&, Fixture&, YColorOp)> viaDrawer;
    // The rasteriser member of the mode, called directly.
    std::function<void(YBitmap&, Fixture&, YColorOp)> direct;
};

// The four bytes all differ, so exchanged channels or a lost alpha change the result.
constexpr uint32_t Translucent = 0x9C4080C0u;
constexpr uint32_t Opacity = 0xB7;

// Builds the table that the mode tests walk through. The outer lambdas capture by value because
// dest and src are locals of this function and the lambdas are called after it has returned.
std::vector<OperationCase> Operations()
{
    // dest is 35 x 24 pixels and begins at x = -3, so the operations that use it also have to cut
    // at the left image edge. src is a 6 x 5 part inside the 9 x 7 source, which shows whether its
    // offset is respected.
    const YRect dest{-3, 2, 31, 25};
    const YRect src{1, 1, 6, 5};
    return {
        {"PatBlt", [=](YDrawerToYBitmap& d, Fixture& f, YColorOp m) { d.PatBlt(dest, f.source, src, Opacity, m); },
         [=](YBitmap& b, Fixture& f, YColorOp m) {
             YDispatchColorOp(m, [&]<YColorOp M>() {
                 // The members expect the opacity in the form of a colour, in the lowest and the
                 // highest byte: 0xB7 becomes 0xB70000B7. The last two arguments anchor the
                 // pattern at the corner of dest, even though that corner lies outside the image.
                 b.PatBlt<M>(dest.left, dest.top, dest.right, dest.bottom, f.source, src.left, src.top, src.right,
                             src.bottom, Opacity | (Opacity << 24), dest.left, dest.top);
             });
         }},
        {"BitBlt", [=](YDrawerToYBitmap& d, Fixture& f, YColorOp m) { d.BitBlt(dest, f.source, -2, 1, Opacity, m); },
         [=](YBitmap& b, Fixture& f, YColorOp m) {
             YDispatchColorOp(m, [&]<YColorOp M>() {
                 // The source offset starts at column -2, and dest is larger than the 9 x 7
                 // source, so there are destination pixels on both sides with no source pixel
                 // behind them.
                 b.BitBlt<M>(dest.left, dest.top, dest.right, dest.bottom, f.source, -2, 1, Opacity | (Opacity << 24));
             });
         }},
        {"DrawAlphaMask",
         [=](YDrawerToYBitmap& d, Fixture& f, YColorOp m) { d.DrawAlphaMask(dest, f.mask, 2, 1, Translucent, m); },
         [=](YBitmap& b, Fixture& f, YColorOp m) {
             YDispatchColorOp(m, [&]<YColorOp M>() {
                 b.BlitAlphaMask<M>(dest.left, dest.top, dest.right, dest.bottom, f.mask, 2, 1, Translucent);
             });
         }},
        {"StretchBlt", [=](YDrawerToYBitmap& d, Fixture& f, YColorOp m) { d.StretchBlt(dest, f.source, src, Opacity, m); },
         [=](YBitmap& b, Fixture& f, YColorOp m) {
             YDispatchColorOp(m, [&]<YColorOp M>() {
                 b.StretchBlt<M>(dest.left, dest.top, dest.right, dest.bottom, f.source, 1.0f, 1.0f, 6.0f, 5.0f,
                                 Opacity | (Opacity << 24));
             });
         }},
        {"StretchBltH", [=](YDrawerToYBitmap& d, Fixture& f, YColorOp m) { d.StretchBltH(dest, f.source, src, Opacity, m); },
         [=](YBitmap& b, Fixture& f, YColorOp m) {
             YDispatchColorOp(m, [&]<YColorOp M>() {
                 // Along x, the stretched direction, the source bounds are floating point; the
                 // rows stay whole numbers. StretchBltV has it the other way round.
                 b.StretchBltH<M>(dest.left, dest.top, dest.right, dest.bottom, f.source, 1.0f, 1, 6.0f, 5,
                                  Opacity | (Opacity << 24));
             });
         }},
        {"StretchBltV", [=](YDrawerToYBitmap& d, Fixture& f, YColorOp m) { d.StretchBltV(dest, f.source, src, Opacity, m); },
         [=](YBitmap& b, Fixture& f, YColorOp m) {
             YDispatchColorOp(m, [&]<YColorOp M>() {
                 b.StretchBltV<M>(dest.left, dest.top, dest.right, dest.bottom, f.source, 1, 1.0f, 6, 5.0f,
                                  Opacity | (Opacity << 24));
             });
         }},
        {"AlignedTextOut",
         [=](YDrawerToYBitmap& d, Fixture& f, YColorOp m) { d.AlignedTextOut(f.glyphs, dest, "ab cd\nef", 1, Translucent, m); },
         [=](YBitmap& b, Fixture& f, YColorOp m) {
             YDispatchColorOp(m, [&]<YColorOp M>() {
                 b.TextOut<M>(dest.left, dest.top, dest.right, dest.bottom, "ab cd\nef", f.glyphs, 1, Translucent);
             });
         }},
        {"LineTo",
         [=](YDrawerToYBitmap& d, Fixture&, YColorOp m) {
             // The second line has no MoveTo of its own: it starts where the first one ended. The
             // case therefore also checks that the drawer carries the pen position on as the
             // bitmap does, here from a start outside the image.
             d.MoveTo(YPoint{-5, 3});
             d.LineTo(YPoint{33, 21}, Translucent, m);
             d.LineTo(YPoint{4, 28}, Translucent, m);
         },
         [=](YBitmap& b, Fixture&, YColorOp m) {
             b.MoveTo(-5, 3);
             YDispatchColorOp(m, [&]<YColorOp M>() {
                 b.PixelLineTo<M>(YPoint{33, 21}, Translucent);
                 b.PixelLineTo<M>(YPoint{4, 28}, Translucent);
             });
         }},
        {"LineToSubpixel",
         [=](YDrawerToYBitmap& d, Fixture&, YColorOp m) {
             d.MoveToSubpixel(YPointF{-2.5, 3.25});
             d.LineToSubpixel(YPointF{30.75, 20.5}, Translucent, m);
         },
         [=](YBitmap& b, Fixture&, YColorOp m) {
             b.MoveToSubpixel(-2.5, 3.25);
             // The names cross over here: the drawer's LineToSubpixel corresponds to LineTo of the
             // bitmap, while the drawer's LineTo above corresponds to PixelLineTo.
             YDispatchColorOp(m, [&]<YColorOp M>() { b.LineTo<M>(YPointF{30.75, 20.5}, Translucent); });
         }},
        {"Rectangle", [=](YDrawerToYBitmap& d, Fixture&, YColorOp m) { d.Rectangle(dest, Translucent, m); },
         [=](YBitmap& b, Fixture&, YColorOp m) {
             YDispatchColorOp(m, [&]<YColorOp M>() { b.FrameRect<M>(dest, Translucent); });
         }},
        {"FillRectangle", [=](YDrawerToYBitmap& d, Fixture&, YColorOp m) { d.FillRectangle(dest, Translucent, m); },
         [=](YBitmap& b, Fixture&, YColorOp m) {
             // Copy is held against the plain fill, which takes no mode argument; the other modes
             // are held against the clipped template member.
             if (m == YColorOp::Copy) {
                 b.FillRectPlain(dest.left, dest.top, dest.right, dest.bottom, Translucent);
                 return;
             }
             YDispatchColorOp(m, [&]<YColorOp M>() {
                 b.FillRectClipped<M>(dest.left, dest.top, dest.right, dest.bottom, Translucent);
             });
         }},
        {"RoundRectangle", [=](YDrawerToYBitmap& d, Fixture&, YColorOp m) { d.RoundRectangle(dest, 6, Translucent, m); },
         [=](YBitmap& b, Fixture&, YColorOp m) {
             YDispatchColorOp(m, [&]<YColorOp M>() {
                 b.RoundRectAA<M>(dest.left, dest.top, dest.right, dest.bottom, 6, Translucent);
             });
         }},
        {"FillRoundRectangle",
         [=](YDrawerToYBitmap& d, Fixture&, YColorOp m) { d.FillRoundRectangle(dest, 6, Translucent, m); },
         [=](YBitmap& b, Fixture&, YColorOp m) {
             YDispatchColorOp(m, [&]<YColorOp M>() {
                 b.FillRoundRectAA<M>(dest.left, dest.top, dest.right, dest.bottom, 6, Translucent);
             });
         }},
        {"Circle", [=](YDrawerToYBitmap& d, Fixture&, YColorOp m) { d.Circle(17, 12, 11, Translucent, m); },
         [=](YBitmap& b, Fixture&, YColorOp m) {
             YDispatchColorOp(m, [&]<YColorOp M>() { b.CircleAA<M>(YPoint{17, 12}, 11, Translucent); });
         }},
        {"FillCircle", [=](YDrawerToYBitmap& d, Fixture&, YColorOp m) { d.FillCircle(17, 12, 11, Translucent, m); },
         [=](YBitmap& b, Fixture&, YColorOp m) {
             YDispatchColorOp(m, [&]<YColorOp M>() { b.FillCircleAA<M>(YPoint{17, 12}, 11, Translucent); });
         }},
        {"PolyLine",
         [=](YDrawerToYBitmap& d, Fixture&, YColorOp m) {
             // The first point is given twice, which makes a segment of length zero, and the last
             // point lies left of the image. The direct side must list the same points, because
             // the two lists are written out separately.
             d.PolyLine(Points({{2, 2}, {2, 2}, {30, 5}, {12, 27}, {-4, 9}}), Translucent, m);
         },
         [=](YBitmap& b, Fixture&, YColorOp m) {
             const YPoint p[] = {{2, 2}, {2, 2}, {30, 5}, {12, 27}, {-4, 9}};
             YDispatchColorOp(m, [&]<YColorOp M>() { b.PolyLine<M>(p, 5, Translucent); });
         }},
        {"FillPolygon",
         [=](YDrawerToYBitmap& d, Fixture&, YColorOp m) {
             d.FillPolygon(Points({{2, 2}, {36, 5}, {12, 27}, {-4, 9}}), Translucent, m);
         },
         [=](YBitmap& b, Fixture&, YColorOp m) {
             const YPoint p[] = {{2, 2}, {36, 5}, {12, 27}, {-4, 9}};
             YDispatchColorOp(m, [&]<YColorOp M>() { b.FillPolygon<M>(p, 4, Translucent); });
         }},
    };
}

// Every operation in every mode gives the pixels of the rasteriser member of
// that mode, under a clip rectangle smaller than the image.
TEST(YDrawerToYBitmapTest, EveryOperationDrawsWithTheMemberOfItsMode)
{
    Fixture fixture;
    // Leaves out column 0 and row 0 as well as columns 37 to 39 and rows 28 and 29, so drawing
    // past any side of the clip would show.
    const YRect clip{1, 1, W - 4, H - 3};
    for (const OperationCase& operation : Operations()) {
        // The drawing modes have the numbers 1 to 16; the next test covers 0 and the numbers just
        // outside the range.
        for (int32_t k = 1; k <= 16; ++k) {
            const YColorOp mode = static_cast<YColorOp>(k);
            // Each mode gets a fresh pair, since many modes mix with what is already there and
            // results would otherwise build up. Both bitmaps need the same seed and the same clip
            // before anything is drawn.
            YBitmap drawn(W, H), expected(W, H);
            FillNoise(drawn, 5);
            FillNoise(expected, 5);
            drawn.SetClipRect(clip);
            expected.SetClipRect(clip);
            YDrawerToYBitmap drawer(&drawn);
            operation.viaDrawer(drawer, fixture, mode);
            operation.direct(expected, fixture, mode);
            std::string where;
            EXPECT_TRUE(SamePixels(drawn, expected, where)) << operation.name << " mode " << k << " at " << where;
        }
    }
}

TEST(YDrawerToYBitmapTest, ModeNoneAndOutOfRangeModesDrawNothing)
{
    Fixture fixture;
    for (const OperationCase& operation : Operations()) {
        // One value is None and the other two lie directly above and below the valid numbers. Each
        // operation must leave the noise as it is, including those that take another path for
        // Copy.
        for (int32_t k : {0, 17, -1}) {
            YBitmap drawn(W, H), untouched(W, H);
            FillNoise(drawn, 9);
            FillNoise(untouched, 9);
            YDrawerToYBitmap drawer(&drawn);
            operation.viaDrawer(drawer, fixture, static_cast<YColorOp>(k));
            std::string where;
            EXPECT_TRUE(SamePixels(drawn, untouched, where)) << operation.name << " mode " << k << " at " << where;
        }
    }
}

TEST(YDrawerToYBitmapTest, OpaqueAlphablendFillStoresTheColourAndAlmostOpaqueBlends)
{
    YBitmap drawn(8, 8), expected(8, 8);
    FillNoise(drawn, 3);
    FillNoise(expected, 3);
    YDrawerToYBitmap drawer(&drawn);
    // With alpha 255 the colour has to arrive exactly, alpha included. A mix of the form (c * 255)
    // >> 8 would turn a full channel of 255 into 254.
    drawer.FillRectangle(YRect{1, 1, 4, 4}, 0xFF204060u, YColorOp::Alphablend);
    for (int32_t y = 1; y <= 4; ++y)
        for (int32_t x = 1; x <= 4; ++x)
            EXPECT_EQ(drawn.GetPixel(x, y), 0xFF204060u);
    EXPECT_EQ(drawn.GetPixel(0, 0), expected.GetPixel(0, 0));

    // One step below opaque the fill has to mix. This rectangle covers rows 5 to 7 and the first
    // one rows 1 to 4, so both results can be checked with a single image comparison.
    drawer.FillRectangle(YRect{0, 5, 7, 7}, 0xFE204060u, YColorOp::Alphablend);
    expected.FillRectPlain(1, 1, 4, 4, 0xFF204060u);
    expected.FillRectClipped<YColorOp::Alphablend>(0, 5, 7, 7, 0xFE204060u);
    std::string where;
    EXPECT_TRUE(SamePixels(drawn, expected, where)) << where;
    // Guards against a shortcut that stores almost opaque colours directly; comparing with the
    // blending member alone would not tell if both did so.
    EXPECT_NE(drawn.GetPixel(0, 6), 0xFE204060u);
}

TEST(YDrawerToYBitmapTest, PixelsAreReadAndWrittenOnlyInsideTheClipRectangle)
{
    YBitmap bitmap(10, 10);
    bitmap.Fill(0x11223344u);
    bitmap.SetClipRect(YRect{2, 3, 6, 7});
    YDrawerToYBitmap drawer(&bitmap);
    EXPECT_EQ(drawer.GetPixel(YPoint{6, 7}), 0x11223344u); // right and bottom edges are inside
    EXPECT_EQ(drawer.GetPixel(YPoint{2, 3}), 0x11223344u);
    // The point (7, 7) lies inside the 10 x 10 image but outside the clip, so the answer is opaque
    // black and not the stored 0x11223344.
    EXPECT_EQ(drawer.GetPixel(YPoint{7, 7}), 0xFF000000u);
    EXPECT_EQ(drawer.GetPixel(YPoint{6, 8}), 0xFF000000u);
    EXPECT_EQ(drawer.GetPixel(YPoint{-1, 5}), 0xFF000000u);
    // Of the three writes, just the first lies in the clip. The second is inside the image but one
    // column left of the clip, and the third is outside both; neither may have an effect.
    drawer.SetPixel(YPoint{6, 7}, 0xAABBCCDDu);
    drawer.SetPixel(YPoint{1, 3}, 0xAABBCCDDu);
    drawer.SetPixel(YPoint{100, 100}, 0xAABBCCDDu);
    EXPECT_EQ(bitmap.GetPixel(6, 7), 0xAABBCCDDu);
    EXPECT_EQ(bitmap.GetPixel(1, 3), 0x11223344u);

    // The clip rectangle is the target's, limited to the image.
    drawer.SetClipRect(YRect{-5, -5, 50, 4});
    // {-5, -5, 50, 4} is cut to the image, whose last column is 9. Reading it from the drawer and
    // from the bitmap shows that both work on one clip rectangle.
    EXPECT_EQ(drawer.GetClipRect(), (YRect{0, 0, 9, 4}));
    EXPECT_EQ(bitmap.ClipRect(), (YRect{0, 0, 9, 4}));
    EXPECT_EQ(drawer.GetWidth(), 10);
    EXPECT_EQ(drawer.GetHeight(), 10);

    // A drawer without a target still answers: its size is 0 and its pixels are opaque black.
    YDrawerToYBitmap empty;
    EXPECT_EQ(empty.GetPixel(YPoint{0, 0}), 0xFF000000u);
    EXPECT_EQ(empty.GetWidth(), 0);
}

TEST(YDrawerToYBitmapTest, CopyBlitCopiesAllChannelsAndZeroOpacityAlphablendChangesNothing)
{
    YBitmap source(4, 4);
    FillNoise(source, 21);
    YBitmap target(6, 6);
    FillNoise(target, 22);
    // Filling with the target's seed gives an equal image to compare with after the target has
    // been drawn on.
    YBitmap before(6, 6);
    FillNoise(before, 22);
    YDrawerToYBitmap drawer(&target);

    // Opacity 0: the 8-bit mix (d * 255) >> 8 may take at most 1 off a channel.
    drawer.BitBlt(YRect{0, 0, 5, 5}, source, 0, 0, 0, YColorOp::Alphablend);
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 6; ++x)
            for (int shift = 0; shift < 32; shift += 8) {
                // Compares channel by channel, since the loss of 1 can hit each channel on its
                // own: 200 becomes (200 * 255) >> 8 = 199, while 0 stays 0.
                const int32_t now = static_cast<int32_t>((target.GetPixel(x, y) >> shift) & 0xFF);
                const int32_t was = static_cast<int32_t>((before.GetPixel(x, y) >> shift) & 0xFF);
                EXPECT_LE(was - now, 1) << x << "," << y;
                EXPECT_GE(was - now, 0) << x << "," << y;
            }
    // Takes back the small losses of the blend above, because the comparisons below are exact.
    target.Assign(before);

    // The opacity is 0 here as well, yet the source must arrive unchanged: Copy does not weigh the
    // pixels by it.
    drawer.BitBlt(YRect{1, 1, 4, 4}, source, 0, 0, 0, YColorOp::Copy);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(target.GetPixel(x + 1, y + 1), source.GetPixel(x, y));
    EXPECT_EQ(target.GetPixel(0, 0), before.GetPixel(0, 0));
    EXPECT_EQ(target.GetPixel(5, 5), before.GetPixel(5, 5));

    // A source without pixels draws nothing in any mode.
    YBitmap none;
    for (YColorOp mode : {YColorOp::Alphablend, YColorOp::Copy, YColorOp::Add}) {
        drawer.BitBlt(YRect{0, 0, 5, 5}, none, 0, 0, 255, mode);
        drawer.StretchBlt(YRect{0, 0, 5, 5}, none, YRect{0, 0, 3, 3}, 255, mode);
        drawer.PatBlt(YRect{0, 0, 5, 5}, none, YRect{0, 0, 3, 3}, 255, mode);
    }
    EXPECT_EQ(target.GetPixel(0, 0), before.GetPixel(0, 0));
}

TEST(YDrawerToYBitmapTest, PatBltRepeatsTheSourceFromTheDestinationCorner)
{
    YBitmap source(4, 4);
    FillNoise(source, 31);
    YBitmap target(14, 14);
    target.Fill(0);
    YDrawerToYBitmap drawer(&target);
    drawer.PatBlt(YRect{2, 3, 11, 12}, source, YRect{0, 0, 3, 3}, 255, YColorOp::Copy);
    for (int32_t y = 0; y < 14; ++y)
        for (int32_t x = 0; x < 14; ++x) {
            const bool inside = x >= 2 && x <= 11 && y >= 3 && y <= 12;
            // The pattern counts from the rectangle's corner and not from the image origin. Pixel
            // (11, 12), for example, takes source pixel (9 % 4, 9 % 4) = (1, 1).
            const uint32_t expected = inside ? source.GetPixel((x - 2) % 4, (y - 3) % 4) : 0u;
            ASSERT_EQ(target.GetPixel(x, y), expected) << x << "," << y;
        }
}

// Records what a view forwards.
class RecordingDrawer : public YDrawer
{
public:
    // One record for all calls, so a and b change meaning with the name: source offset for BitBlt,
    // colour in a for FillRectangle, centre for Circle and number of points in a for PolyLine.
    // Fields a call has no use for stay zero or empty.
    struct Call
    {
        std::string name;
        YRect rect;
        YRect sourceRect;
        int32_t a = 0, b = 0;
        YColorOp mode = YColorOp::None;
    };

    int32_t GetWidth() override { return 100; }
    int32_t GetHeight() override { return 80; }
    YRect GetClipRect() override { return clip; }
    void SetClipRect(const YRect& rect) override { clip = rect; }
    void BitBlt(const YRect& d, YBitmap&, int32_t sx, int32_t sy, uint32_t, YColorOp mode) override
    {
        calls.push_back({"BitBlt", d, YRect{}, sx, sy, mode});
    }
    void StretchBlt(const YRect& d, YBitmap&, const YRect& s, uint32_t, YColorOp mode) override
    {
        calls.push_back({"StretchBlt", d, s, 0, 0, mode});
    }
    int32_t FillRectangle(const YRect& rect, uint32_t colour, YColorOp mode) override
    {
        // The colour is kept as a signed number to fit the shared field; a test that checks it
        // casts it back to unsigned.
        calls.push_back({"FillRectangle", rect, YRect{}, static_cast<int32_t>(colour), 0, mode});
        return 0;
    }
    int32_t AlignedTextOut(YGlyphSource&, const YRect& rect, const YString&, uint32_t, uint32_t, YColorOp mode) override
    {
        calls.push_back({"AlignedTextOut", rect, YRect{}, 0, 0, mode});
        return 0;
    }
    void Circle(int32_t x, int32_t y, int32_t r, uint32_t, YColorOp mode) override
    {
        calls.push_back({"Circle", YRect{}, YRect{}, x, y, mode});
        (void)r;
    }
    void PolyLine(const YArray<YPoint>& points, uint32_t, YColorOp mode) override
    {
        // Copies the points, because the list may be a temporary that is gone once the call
        // returns.
        lastPoints.clear();
        for (const YPoint& p : points)
            lastPoints.push_back(p);
        calls.push_back({"PolyLine", YRect{}, YRect{}, points.Count(), 0, mode});
    }
    // Encodes the requested point in the answer, so a test can tell which point reached this
    // drawer.
    uint32_t GetPixel(YPoint p) override { return static_cast<uint32_t>(p.x * 1000 + p.y); }
    void MoveToSubpixel(YPointF p) override { subpixel = p; }

    YRect clip{0, 0, 99, 79};
    std::vector<Call> calls;
    std::vector<YPoint> lastPoints;
    YPointF subpixel;
};

TEST(YDrawerViewTest, ForwardsWithTheOriginAddedAndReturnsWithItSubtracted)
{
    RecordingDrawer inner;
    YDrawer view(&inner, 10, 20);
    // The view's size is what remains of the inner drawer beyond the origin: 100 - 10 and 80 - 20.
    EXPECT_EQ(view.GetWidth(), 90);
    EXPECT_EQ(view.GetHeight(), 60);
    // A zero in the override leaves that dimension to the calculation, so the width changes to 30
    // and the height stays 60.
    view.SetSizeOverride(30, 0);
    EXPECT_EQ(view.GetWidth(), 30);
    EXPECT_EQ(view.GetHeight(), 60);

    // Reading subtracts the origin from the inner clip {0, 0, 99, 79}, and setting adds it. Both
    // directions have to agree, or a clip that is read and set again would wander.
    EXPECT_EQ(view.GetClipRect(), (YRect{-10, -20, 89, 59}));
    view.SetClipRect(YRect{0, 0, 5, 6});
    EXPECT_EQ(inner.clip, (YRect{10, 20, 15, 26}));
    EXPECT_EQ(view.GetClipRect(), (YRect{0, 0, 5, 6}));

    view.FillRectangle(YRect{1, 2, 3, 4}, 0x12345678u, YColorOp::Add);
    ASSERT_EQ(inner.calls.size(), 1u);
    EXPECT_EQ(inner.calls[0].rect, (YRect{11, 22, 13, 24}));
    EXPECT_EQ(inner.calls[0].mode, YColorOp::Add);

    view.Circle(5, 6, 3, 0xFFFFFFFFu, YColorOp::Copy);
    EXPECT_EQ(inner.calls.back().a, 15);
    EXPECT_EQ(inner.calls.back().b, 26);

    view.PolyLine(Points({{0, 0}, {4, -3}}), 0xFFFFFFFFu, YColorOp::Alphablend);
    ASSERT_EQ(inner.lastPoints.size(), 2u);
    EXPECT_EQ(inner.lastPoints[0], (YPoint{10, 20}));
    EXPECT_EQ(inner.lastPoints[1], (YPoint{14, 17}));

    // Point (1, 2) reaches the inner drawer as (11, 22), which it answers with 11022.
    EXPECT_EQ(view.GetPixel(YPoint{1, 2}), 11u * 1000 + 22);
    view.MoveToSubpixel(YPointF{0.5, 0.25});
    EXPECT_DOUBLE_EQ(inner.subpixel.x, 10.5);
    EXPECT_DOUBLE_EQ(inner.subpixel.y, 20.25);

    // Text always goes on with Alphablend.
    FixedGlyphSource glyphs;
    view.AlignedTextOut(glyphs, YRect{0, 0, 9, 9}, "x", 0, 0xFF000000u, YColorOp::Subtract);
    EXPECT_EQ(inner.calls.back().name, "AlignedTextOut");
    EXPECT_EQ(inner.calls.back().rect, (YRect{10, 20, 19, 29}));
    EXPECT_EQ(inner.calls.back().mode, YColorOp::Alphablend);

    // A view at 0, 0 hands the caller's own list on.
    YDrawer plain(&inner, 0, 0);
    plain.PolyLine(Points({{7, 8}}), 0, YColorOp::Alphablend);
    EXPECT_EQ(inner.lastPoints[0], (YPoint{7, 8}));

    // Far coordinates are held to the 32-bit range instead of wrapping.
    YDrawer far(&inner, 1000, -1000);
    // The left edge plus 1000 would pass the largest value, and the top and bottom minus 1000
    // would pass the smallest. Each edge is held on its own, so the rectangle ends up with left
    // and right at the maximum and top and bottom at the minimum.
    far.FillRectangle(YRect{INT32_MAX - 10, INT32_MIN + 10, INT32_MAX, INT32_MIN + 20}, 0, YColorOp::Add);
    EXPECT_EQ(inner.calls.back().rect, (YRect{INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN}));

    // A view with no drawer behind it gives the same neutral answers as a bitmap drawer without a
    // target.
    YDrawer detached;
    EXPECT_EQ(detached.GetWidth(), 0);
    EXPECT_EQ(detached.GetPixel(YPoint{1, 1}), 0xFF000000u);
}

TEST(YDrawerViewTest, PatBltTilesWithBitBltsCutAtTheEdgesAndSkipsHiddenTiles)
{
    RecordingDrawer inner;
    YDrawer view(&inner, 0, 0);
    YBitmap source(8, 8);
    view.PatBlt(YRect{0, 0, 9, 4}, source, YRect{2, 2, 5, 4}, 255, YColorOp::Copy);
    // Tiles of 4 x 3 over 10 x 5: columns 0-3, 4-7, 8-9; rows 0-2, 3-4.
    const std::vector<YRect> expected = {{0, 0, 3, 2}, {4, 0, 7, 2}, {8, 0, 9, 2},
                                         {0, 3, 3, 4}, {4, 3, 7, 4}, {8, 3, 9, 4}};
    ASSERT_EQ(inner.calls.size(), expected.size());
    // The tiles come row by row from left to right. Each one starts at the source corner (2, 2),
    // also those that are shortened, because cutting takes place at the right and bottom.
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(inner.calls[i].rect, expected[i]) << i;
        EXPECT_EQ(inner.calls[i].a, 2);
        EXPECT_EQ(inner.calls[i].b, 2);
    }

    // An empty source draws nothing; a destination far beyond the clip
    // costs only the tiles that reach it.
    inner.calls.clear();
    // The right edge lies left of the left edge, which makes the source rectangle empty.
    view.PatBlt(YRect{0, 0, 9, 4}, source, YRect{2, 2, 1, 4}, 255, YColorOp::Copy);
    EXPECT_TRUE(inner.calls.empty());
    // The clip is 2 x 2 pixels and the tile 1 x 1, so four tiles remain. The destination is
    // 4000000001 pixels wide, more than a signed 32-bit number holds, so walking through all tiles
    // or measuring the width in 32 bits would not do.
    inner.clip = YRect{10, 10, 11, 11};
    view.PatBlt(YRect{-2000000000, -2000000000, 2000000000, 2000000000}, source, YRect{0, 0, 0, 0}, 255,
                YColorOp::Copy);
    EXPECT_EQ(inner.calls.size(), 4u);
}

TEST(YDrawerViewTest, StretchBandsHaveTheSourceHeightOrWidthAndTheLastIsShortened)
{
    RecordingDrawer inner;
    YDrawer view(&inner, 3, 2);
    YBitmap source(8, 8);
    // The source part is 4 rows high and the destination 10, which gives bands of 4, 4 and 2 rows.
    // With the origin at (3, 2) they begin at rows 2, 6 and 10. The last band also takes just 2
    // source rows, so the rows are not squeezed.
    view.StretchBltH(YRect{0, 0, 19, 9}, source, YRect{1, 1, 5, 4}, 255, YColorOp::Alphablend);
    ASSERT_EQ(inner.calls.size(), 3u);
    EXPECT_EQ(inner.calls[0].rect, (YRect{3, 2, 22, 5}));
    EXPECT_EQ(inner.calls[0].sourceRect, (YRect{1, 1, 5, 4}));
    EXPECT_EQ(inner.calls[1].rect, (YRect{3, 6, 22, 9}));
    EXPECT_EQ(inner.calls[2].rect, (YRect{3, 10, 22, 11}));
    EXPECT_EQ(inner.calls[2].sourceRect, (YRect{1, 1, 5, 2}));

    inner.calls.clear();
    // The same by columns: the source part is 5 wide and the destination 12, giving bands of 5, 5
    // and 2 that begin at x = 3, 8 and 13. The last one reads source columns 2 and 3.
    view.StretchBltV(YRect{0, 0, 11, 29}, source, YRect{2, 0, 6, 7}, 255, YColorOp::Alphablend);
    ASSERT_EQ(inner.calls.size(), 3u);
    EXPECT_EQ(inner.calls[0].rect, (YRect{3, 2, 7, 31}));
    EXPECT_EQ(inner.calls[1].rect, (YRect{8, 2, 12, 31}));
    EXPECT_EQ(inner.calls[2].rect, (YRect{13, 2, 14, 31}));
    EXPECT_EQ(inner.calls[2].sourceRect, (YRect{2, 0, 3, 7}));
}

TEST(YDrawerViewTest, FillWithBitmapPlacesAndFitsTheSource)
{
    struct Case
    {
        YRect target;
        YRect source;
        uint32_t flags;
        const char* call;
        YRect destination;
    };
    // Without flags the source is centred: 10 x 10 in 40 x 20 leaves (40 - 10) / 2 = 15 at the
    // left and (20 - 10) / 2 = 5 at the top. A side flag moves it to that edge, and a stretch flag
    // fills one direction while the other keeps its placement. In the last case 20 x 10 has to fit
    // a width of 10, so it shrinks to 10 x 5 at the top.
    const Case cases[] = {
        {{0, 0, 39, 19}, {0, 0, 9, 9}, 0, "BitBlt", {15, 5, 24, 14}},
        {{0, 0, 39, 19}, {0, 0, 9, 9}, YFillLeft | YFillTop, "BitBlt", {0, 0, 9, 9}},
        {{0, 0, 39, 19}, {0, 0, 9, 9}, YFillRight | YFillBottom, "BitBlt", {30, 10, 39, 19}},
        {{0, 0, 39, 19}, {0, 0, 9, 9}, YFillStretchWidth, "StretchBlt", {0, 5, 39, 14}},
        {{0, 0, 39, 19}, {0, 0, 9, 9}, YFillStretchHeight | YFillRight, "StretchBlt", {30, 0, 39, 19}},
        // Too large: shrunk keeping the proportions (40 x 20 into 20 x 20 gives 20 x 10).
        {{0, 0, 19, 19}, {0, 0, 39, 19}, 0, "StretchBlt", {0, 5, 19, 14}},
        {{0, 0, 19, 19}, {0, 0, 39, 19}, YFillBottom, "StretchBlt", {0, 10, 19, 19}},
        {{10, 10, 19, 49}, {0, 0, 19, 9}, YFillTop, "StretchBlt", {10, 10, 19, 14}},
    };
    YBitmap source(40, 40);
    for (const Case& c : cases) {
        // A new recorder for each case, so that the single expected call is the first in the list.
        RecordingDrawer inner;
        YDrawer view(&inner, 0, 0);
        view.FillWithBitmap(c.target, source, c.source, c.flags, 200, YColorOp::Alphablend);
        ASSERT_EQ(inner.calls.size(), 1u) << c.flags;
        EXPECT_EQ(inner.calls[0].name, c.call) << c.flags;
        EXPECT_EQ(inner.calls[0].rect, c.destination) << c.flags << " " << c.target.right;
    }
}

TEST(YDrawerToYBitmapTest, GradientFollowsTheWeightFormulaPerColumnOrRow)
{
    // Span 5: w = i * 51, each channel (0 * (255 - w) + 255 * w) >> 8, alpha (255 * 255) >> 8.
    const uint32_t values[] = {0, 50, 101, 152, 203, 254};
    YBitmap bitmap(6, 3);
    bitmap.Fill(0x12345678u);
    YDrawerToYBitmap drawer(&bitmap);
    // The rounding keeps the last column from reaching white: its weight is 255 and (255 * 255) >>
    // 8 = 254. The alpha goes through the same formula, so a gradient between opaque colours is
    // stored with alpha FE even with Copy.
    drawer.FillRectangleGradient(YRect{0, 0, 5, 2}, 0xFF000000u, 0xFFFFFFFFu, YGradientLeftToRight, YColorOp::Copy);
    for (int32_t x = 0; x < 6; ++x)
        for (int32_t y = 0; y < 3; ++y)
            EXPECT_EQ(bitmap.GetPixel(x, y), 0xFE000000u | (values[x] * 0x010101u)) << x;

    // Top to bottom with a single row: span at least 1, so the row has the first colour.
    bitmap.Fill(0);
    // The weight of the first colour is 255, so 0x80 is stored as (128 * 255) >> 8 = 0x7F. The
    // rows above and below must stay empty.
    drawer.FillRectangleGradient(YRect{1, 1, 4, 1}, 0xFF808080u, 0xFF000000u, 2, YColorOp::Copy);
    EXPECT_EQ(bitmap.GetPixel(1, 1), 0xFE7F7F7Fu);
    EXPECT_EQ(bitmap.GetPixel(1, 0), 0u);
    EXPECT_EQ(bitmap.GetPixel(1, 2), 0u);

    // Under a clip the visible rows keep the colours of the whole rectangle.
    bitmap.Fill(0);
    bitmap.SetClipRect(YRect{0, 2, 5, 2});
    // Row 2 is the last of three, so its weight is 255 and blue becomes FE. If the weights were
    // counted from the clip's top instead, this row would get the first colour, black.
    drawer.FillRectangleGradient(YRect{0, 0, 5, 2}, 0xFF000000u, 0xFF0000FFu, 0, YColorOp::Copy);
    EXPECT_EQ(bitmap.GetPixel(0, 2), 0xFE0000FEu);
    EXPECT_EQ(bitmap.GetPixel(0, 1), 0u);

    bitmap.ResetClipRect();
    bitmap.Fill(7);
    // Right and bottom lie before left and top, so nothing is drawn. The corners are not
    // exchanged, which pixel (2, 2) would reveal.
    drawer.FillRectangleGradient(YRect{3, 3, 2, 2}, 0xFF000000u, 0xFFFFFFFFu, 1, YColorOp::Copy);
    EXPECT_EQ(bitmap.GetPixel(2, 2), 7u);
    // One step of two gives w = 255 / 2 = 127. Red is (255 * 128) >> 8 = 7F and blue is (255 *
    // 127) >> 8 = 7E.
    EXPECT_EQ(YGradientColour(0x00FF0000u, 0x000000FFu, 1, 2), 0x007F007Eu);
}

TEST(YDrawerToYBitmapTest, TextShadowNeedsOpacityAlphaAndALineOfElevenPixels)
{
    const YRect rect{2, 2, 37, 20};
    // Draws the same text on black with the given font, shadow opacity and colour. The drawer is
    // new each time, so the shadow setting of one case does not carry over to the next.
    auto draw = [&](YGlyphSource& font, uint8_t shadow, uint32_t colour, YBitmap& bitmap) {
        bitmap.Fill(0xFF000000u);
        YDrawerToYBitmap drawer(&bitmap);
        drawer.SetTextShadowOpacity(shadow);
        drawer.AlignedTextOut(font, rect, "abc", 0, colour, YColorOp::Alphablend);
    };

    // Eleven pixels is the smallest line height that gets a shadow; the font of ten pixels below
    // stands just under the limit.
    FixedGlyphSource tall(8, 11);
    YBitmap drawn(W, H), expected(W, H);
    draw(tall, 128, 0xFF102030u, drawn);
    expected.Fill(0xFF000000u);
    // Shadow opacity ((255 + 1) * 128) >> 8 = 128, colour inverted, moved by 1, 1.
    expected.TextOut<YColorOp::Alphablend>(3, 3, 38, 21, "abc", tall, 0, 0x80EFDFCFu);
    // The text comes after its shadow, since the two overlap and the text has to lie on top.
    expected.TextOut<YColorOp::Alphablend>(2, 2, 37, 20, "abc", tall, 0, 0xFF102030u);
    std::string where;
    EXPECT_TRUE(SamePixels(drawn, expected, where)) << where;

    // A line of 10 pixels: no shadow whatever the opacity.
    FixedGlyphSource small(8, 10);
    draw(small, 255, 0xFF102030u, drawn);
    expected.Fill(0xFF000000u);
    expected.TextOut<YColorOp::Alphablend>(2, 2, 37, 20, "abc", small, 0, 0xFF102030u);
    EXPECT_TRUE(SamePixels(drawn, expected, where)) << where;

    // Alpha 0: ((0 + 1) * s) >> 8 is 0, so nothing at all.
    draw(tall, 255, 0x00102030u, drawn);
    expected.Fill(0xFF000000u);
    EXPECT_TRUE(SamePixels(drawn, expected, where)) << where;
}

// A glyph source whose look-ups fail with the exception it is given.
template <typename Failure>
class FailingGlyphs : public FixedGlyphSource
{
public:
    // The exception is held by its own type and thrown as a copy of that type, so the handlers see
    // a real YException or std::runtime_error. The metrics come from the fixed source and work as
    // usual; the failure starts with the first glyph look-up.
    explicit FailingGlyphs(Failure failure) : FixedGlyphSource(8, 12), failure(failure) {}
    const YGlyph& GetGlyph(char16_t) override { throw failure; }
    Failure failure;
};

// Collect is a plain function with no object to write to, so it leaves its reports here. A test
// that reads them clears the list first.
std::vector<std::string> reports;
void Collect(const YString& report)
{
    std::string text;
    for (int32_t i = 0; i < report.Length(); ++i)
        text.push_back(static_cast<char>(report.UnitAt(i)));
    reports.push_back(text);
}

TEST(YDrawerToYBitmapTest, FailuresInsideGuardedOperationsAreSwallowedOrReported)
{
    reports.clear();
    // Keeps the reporter that was set before, so it can be put back after the last report has been
    // looked at.
    const YExceptionReporter previous = YSetExceptionReporter(Collect);
    YBitmap bitmap(20, 20);
    bitmap.Fill(0xFF000000u);
    YDrawerToYBitmap drawer(&bitmap);

    FailingGlyphs<YException> framework(YException(YString(), "Glyph failed.", YException::General));
    // The exception does not reach the caller; the operation returns 0 instead.
    EXPECT_EQ(drawer.AlignedTextOut(framework, YRect{0, 0, 19, 19}, "a", 0, 0xFFFFFFFFu, YColorOp::Alphablend), 0);
    EXPECT_TRUE(reports.empty()); // a framework exception is dropped silently

    // An exception from outside the framework is also held back, but it leaves one report, which
    // carries the name of the operation.
    FailingGlyphs<std::runtime_error> other(std::runtime_error("broken"));
    EXPECT_EQ(drawer.AlignedTextOut(other, YRect{0, 0, 19, 19}, "a", 0, 0xFFFFFFFFu, YColorOp::Alphablend), 0);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("SYSTEM EXCEPTION!"), std::string::npos);
    EXPECT_NE(reports[0].find("YDrawerToYBitmap::AlignedTextOut"), std::string::npos);
    YSetExceptionReporter(previous);
    EXPECT_EQ(bitmap.GetPixel(0, 0), 0xFF000000u);
}

TEST(YDrawerToYBitmapTest, BitmapServicesKeepOrRebuildTheSystemCopies)
{
    YDrawerToYBitmap drawer;
    YBitmap bitmap;
    // The bitmap has no pixels yet, so there is nothing to prepare and the answer is false.
    EXPECT_FALSE(drawer.PrepareBitmap(bitmap));
    drawer.CreateBitmap(bitmap, 5, 4);
    ASSERT_EQ(bitmap.Width(), 5);
    ASSERT_NE(bitmap.SystemBitmap(), nullptr);
    bitmap.SetPixel(1, 1, 0x80FF0000u);
    drawer.CreateBitmap(bitmap, 5, 4); // same size keeps the pixels
    EXPECT_EQ(bitmap.GetPixel(1, 1), 0x80FF0000u);
    EXPECT_TRUE(drawer.PrepareBitmap(bitmap));
    EXPECT_NE(bitmap.AlphaBitmap(), nullptr);
    // Drops the alpha copy that PrepareBitmap made. After pixels have changed such a copy would be
    // out of date, and a later PrepareBitmap can make it again.
    drawer.UpdateBitmap(bitmap);
    EXPECT_EQ(bitmap.AlphaBitmap(), nullptr);
    // A different size gives the bitmap new dimensions, where the equal size above left it alone.
    drawer.CreateBitmap(bitmap, 7, 3);
    EXPECT_EQ(bitmap.Width(), 7);
    EXPECT_EQ(bitmap.Height(), 3);
}

#ifndef _WIN32
TEST(YWindowDrawerTest, TheWindowRecordIsADrawerOverItsBackBuffer)
{
    YWindowSystemHeadless system;
    system.Initialize(nullptr);
    system.SetManualClock(true);
    YWindowTest::RecordingWindow window(32, 24);
    system.CreateNativeWindow(&window, "Drawer", false, 0, 0, 32, 24, 0);
    EXPECT_EQ(system.GetWindowDrawer(&window), nullptr); // nothing painted yet
    // Showing the window and handling its messages leads to the first paint. Without these two
    // steps there is no drawer to ask for, as the check above shows.
    system.ShowNativeWindow(&window);
    system.ProcessMessages(nullptr);

    YDrawerToYBitmap* drawer = system.GetWindowDrawer(&window);
    ASSERT_NE(drawer, nullptr);
    ASSERT_NE(drawer->Target(), nullptr);
    EXPECT_TRUE(drawer->GDIShapes());
    EXPECT_EQ(drawer->GetWidth(), 32);
    EXPECT_EQ(drawer->GetHeight(), 24);
    // The window's own paint has already filled the image, so the drawer sees that content and not
    // an empty buffer.
    EXPECT_EQ(drawer->GetPixel(YPoint{3, 3}), window.colour);

    // The clip rectangle is reset to the whole image on every request.
    drawer->SetClipRect(YRect{0, 0, 1, 1});
    // The drawer has to be requested again here, because it is the request that widens the clip to
    // all 32 x 24 pixels. The fill below lies outside the narrow clip and would be lost under it.
    drawer = system.GetWindowDrawer(&window);
    EXPECT_EQ(drawer->GetClipRect(), (YRect{0, 0, 31, 23}));
    drawer->FillRectangle(YRect{4, 4, 9, 9}, 0xFF00FF00u, YColorOp::Alphablend);
    EXPECT_EQ(drawer->Target()->GetPixel(5, 5), 0xFF00FF00u);

    // The window's next paint copies what was drawn to its screen.
    system.InvalidateNativeRect(&window, YRect{0, 0, 32, 24}, true);
    system.ProcessMessages(nullptr);
    EXPECT_EQ(system.GetWindowSurface(&window)->GetPixel(5, 5), 0xFF00FF00u);
    system.DestroyNativeWindow(&window);
    EXPECT_EQ(system.GetWindowDrawer(&window), nullptr);
}
#endif

#ifdef _WIN32
// Targets backed by DIB sections, as the Win32 window system makes them.
class GDIDrawerTest : public ::testing::Test
{
protected:
    // The factory has to be in place before a test creates its bitmaps, since it is what supplies
    // their system surface. TearDown puts the earlier one back, so other tests do not get DIB
    // sections.
    void SetUp() override { previous = YSetSysBitmapFactory(YCreateDIBSysBitmap); }
    void TearDown() override { YSetSysBitmapFactory(previous); }
    YSysBitmapFactory previous = nullptr;
};

// Leaves the alpha byte out, because GDI drawing does not maintain it.
uint32_t Rgb(uint32_t pixel) { return pixel & 0x00FFFFFFu; }

TEST_F(GDIDrawerTest, OpaqueFrameGoesThroughTheSystemWithinTheClipAndCirclesStaySoftware)
{
    YBitmap target(20, 20, true);
    ASSERT_NE(target.SystemBitmap()->Handle(), nullptr);
    target.Fill(0xFF000000u);
    // The clip ends at row 9 while the frame runs from row 3 to 14, so the two sides are cut and
    // the bottom line does not appear.
    target.SetClipRect(YRect{0, 0, 19, 9});
    YDrawerToYBitmap drawer(&target); // shapes switch off: only the frame may use GDI
    drawer.Rectangle(YRect{2, 3, 12, 14}, 0xFF20A0E0u, YColorOp::Copy);
    EXPECT_EQ(Rgb(target.GetPixel(2, 3)), 0x20A0E0u);
    EXPECT_EQ(Rgb(target.GetPixel(12, 3)), 0x20A0E0u);
    EXPECT_EQ(Rgb(target.GetPixel(2, 9)), 0x20A0E0u);
    EXPECT_EQ(Rgb(target.GetPixel(5, 5)), 0u);      // hollow
    EXPECT_EQ(Rgb(target.GetPixel(13, 3)), 0u);     // inclusive right edge
    EXPECT_EQ(Rgb(target.GetPixel(2, 10)), 0u);     // outside the clip
    EXPECT_EQ(Rgb(target.GetPixel(12, 14)), 0u);

    YBitmap expected(20, 20);
    expected.Fill(0xFF000000u);
    // A fresh fill sets every alpha byte again and the clip is lifted, because the circle is
    // compared exactly, alpha included, with a bitmap that has no clip.
    target.Fill(0xFF000000u);
    target.ResetClipRect();
    drawer.Circle(10, 10, 6, 0xFF20A0E0u, YColorOp::Copy);
    expected.CircleAA<YColorOp::Copy>(YPoint{10, 10}, 6, 0xFF20A0E0u);
    std::string where;
    EXPECT_TRUE(SamePixels(target, expected, where)) << where;
}

// Within 1 a channel: the system blends from the premultiplied copy
// ((c * a) >> 8), the software members from the pixels.
bool Near(uint32_t a, uint32_t b)
{
    // Stops before bit 24, so the alpha byte is not compared.
    for (int shift = 0; shift < 24; shift += 8) {
        const int32_t d = static_cast<int32_t>((a >> shift) & 0xFF) - static_cast<int32_t>((b >> shift) & 0xFF);
        if (d < -1 || d > 1)
            return false;
    }
    return true;
}

TEST_F(GDIDrawerTest, AlphablendBlitsThroughTheSystemMatchTheSoftwareMembers)
{
    YBitmap source(6, 5, true);
    // The source is made opaque, so premultiplying costs a channel at most 1: 200 becomes (200 *
    // 255) >> 8 = 199. That is the tolerance that Near allows.
    FillNoise(source, 41);
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 6; ++x)
            source.SetPixel(x, y, source.GetPixel(x, y) | 0xFF000000u); // opaque
    YBitmap target(24, 24, true);
    target.Fill(0xFF000000u);
    YBitmap expected(24, 24);
    expected.Fill(0xFF000000u);
    YDrawerToYBitmap drawer(&target);
    // The three blits cover separate pixels. The source has just 5 rows, so this one ends at row 5
    // although its rectangle runs down to row 20, where the stretched copy lies.
    drawer.BitBlt(YRect{-2, 1, 9, 20}, source, 0, 0, 255, YColorOp::Alphablend);
    drawer.PatBlt(YRect{10, 0, 23, 11}, source, YRect{0, 0, 5, 4}, 255, YColorOp::Alphablend);
    drawer.StretchBlt(YRect{0, 12, 11, 23}, source, YRect{0, 0, 5, 4}, 255, YColorOp::Alphablend);
    expected.BitBlt<YColorOp::Alphablend>(-2, 1, 9, 20, source, 0, 0, 255);
    expected.PatBlt<YColorOp::Alphablend>(10, 0, 23, 11, source, 0, 0, 5, 4, 255, 10, 0);
    // Goes no further than row 11, as the stretched copy from row 12 on is not drawn into the
    // expected image; its corners are checked separately below.
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 24; ++x)
            EXPECT_TRUE(Near(target.GetPixel(x, y), expected.GetPixel(x, y))) << x << "," << y;
    EXPECT_EQ(Rgb(target.GetPixel(0, 6)), 0u); // below the source
    // The stretched copy covers its whole rectangle and nothing beyond it.
    EXPECT_TRUE(Near(target.GetPixel(0, 12), source.GetPixel(0, 0)));
    EXPECT_TRUE(Near(target.GetPixel(11, 23), source.GetPixel(5, 4)));
    EXPECT_EQ(Rgb(target.GetPixel(12, 23)), 0u);
}
#endif

} // namespace

TEST(YClipRectScopeTest, SetsOrNarrowsTheClipRectangleForItsScope)
{
    YBitmap target(40, 30);
    YDrawerToYBitmap drawer(&target);
    // This is the rectangle that has to be in force again after each scope ends.
    drawer.SetClipRect(YRect{5, 5, 30, 20});
    // With intersect the scope keeps what both rectangles share: {10, 0, 35, 12} and {5, 5, 30,
    // 20} leave {10, 5, 30, 12}. Without it the new rectangle replaces the old one and may reach
    // beyond it.
    struct Case
    {
        YRect rect;
        bool intersect;
        YRect inside;
    } cases[] = {
        {{0, 0, 39, 29}, false, {0, 0, 39, 29}},
        {{0, 0, 39, 29}, true, {5, 5, 30, 20}},
        {{10, 0, 35, 12}, true, {10, 5, 30, 12}},
        {{10, 0, 35, 12}, false, {10, 0, 35, 12}},
    };
    for (const Case& k : cases) {
        {
            YClipRectScope scope(drawer, k.rect, k.intersect);
            EXPECT_EQ(drawer.GetClipRect(), k.inside);
            {
                // This rectangle lies inside the clip of every case, so the narrowed result is the
                // same each time. The inner scope ends first and must bring back the clip of the
                // outer scope, not the one from before both.
                YClipRectScope inner(drawer, YRect{12, 6, 14, 8}, true);
                EXPECT_EQ(drawer.GetClipRect(), (YRect{12, 6, 14, 8}));
            }
            EXPECT_EQ(drawer.GetClipRect(), k.inside);
        }
        EXPECT_EQ(drawer.GetClipRect(), (YRect{5, 5, 30, 20}));
    }
    // Painting inside the scope stays in its rectangle.
    target.Fill(0xFF000000u);
    {
        YClipRectScope scope(drawer, YRect{10, 10, 12, 12}, true);
        // The fill covers the whole image, so the scope alone limits it to the 3 x 3 pixels that
        // are checked at and just beyond its corners.
        drawer.FillRectangle(YRect{0, 0, 39, 29}, 0xFFFFFFFFu, YColorOp::Copy);
    }
    EXPECT_EQ(target.GetPixel(10, 10), 0xFFFFFFFFu);
    EXPECT_EQ(target.GetPixel(12, 12), 0xFFFFFFFFu);
    EXPECT_EQ(target.GetPixel(13, 12), 0xFF000000u);
    EXPECT_EQ(target.GetPixel(9, 10), 0xFF000000u);
}

TEST(YDrawerViewTest, SelectionRectanglesAreAFaintFillAndAnOpaqueOutline)
{
    // Adds what the selection rectangle needs to the recorder. Just index 6 has a colour, so
    // asking for another one would show, and its alpha of 0x80 lets the test see how the fill and
    // the outline each treat it.
    struct Colours : RecordingDrawer
    {
        uint32_t GetStdColor(int32_t index) override { return index == 6 ? 0x80336699u : 0u; }
        void Rectangle(const YRect& rect, uint32_t colour, YColorOp mode) override
        {
            calls.push_back({"Rectangle", rect, YRect{}, static_cast<int32_t>(colour), 0, mode});
        }
    };
    // The same two corners as a drag down to the right, a drag up to the left and a drag to the
    // lower left; all three must give one ordered rectangle.
    struct Case
    {
        YPoint first, second;
    } cases[] = {{{5, 7}, {20, 30}}, {{20, 30}, {5, 7}}, {{20, 7}, {5, 30}}};
    for (const Case& c : cases) {
        Colours drawer;
        YDrawSelectionRectangle(drawer, c.first, c.second, 6);
        ASSERT_EQ(drawer.calls.size(), 2u);
        EXPECT_EQ(drawer.calls[0].name, "FillRectangle");
        EXPECT_EQ(drawer.calls[0].rect, (YRect{5, 7, 20, 30}));
        // (0x80 + 1) x 50 >> 8 = 25
        EXPECT_EQ(static_cast<uint32_t>(drawer.calls[0].a), 0x19336699u);
        EXPECT_EQ(drawer.calls[1].name, "Rectangle");
        EXPECT_EQ(drawer.calls[1].rect, (YRect{5, 7, 20, 30}));
        // The outline takes the colour's red, green and blue but sets alpha to FF, while the fill
        // above scales the alpha down. The fill comes first, so the outline stays visible on top
        // of it.
        EXPECT_EQ(static_cast<uint32_t>(drawer.calls[1].a), 0xFF336699u);
        EXPECT_EQ(drawer.calls[1].mode, YColorOp::Alphablend);
    }
}

// The premultiplied copy is only for the system's blending: a target without
// a system surface is drawn by the software members, which read the
// source's own pixels, so no copy is made (the analyser's graph is painted
// afresh on every repaint); a palette image is still not blended.
TEST(YDrawerToYBitmapTest, BlendsIntoPlainTargetsWithoutAPremultipliedCopy)
{
    YBitmap source(4, 4);
    FillNoise(source, 31);
    YBitmap target(6, 6), expected(6, 6);
    FillNoise(target, 32);
    FillNoise(expected, 32);
    YDrawerToYBitmap drawer(&target);
    // The drawer hands the software members the opacity as a colour.
    drawer.BitBlt(YRect{1, 1, 4, 4}, source, 0, 0, 200, YColorOp::Alphablend);
    drawer.StretchBlt(YRect{0, 0, 5, 5}, source, YRect{0, 0, 3, 3}, 255, YColorOp::Alphablend);
    drawer.StretchBltH(YRect{0, 0, 5, 1}, source, YRect{0, 0, 3, 1}, 255, YColorOp::Add);
    EXPECT_EQ(source.AlphaBitmap(), nullptr);
    // Opacity 200 becomes 0xC80000C8, and 255 below becomes 0xFF0000FF. The three calls overlap,
    // so they have to be repeated in the drawer's order, each mixing with the result of the one
    // before.
    expected.BitBlt<YColorOp::Alphablend>(1, 1, 4, 4, source, 0, 0, 200u << 24 | 200u);
    expected.StretchBlt<YColorOp::Alphablend>(0, 0, 5, 5, source, 0.0f, 0.0f, 3.0f, 3.0f, 0xFF0000FFu);
    expected.StretchBltH<YColorOp::Add>(0, 0, 5, 1, source, 0.0f, 0, 3.0f, 1, 0xFF0000FFu);
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 6; ++x)
            EXPECT_EQ(target.GetPixel(x, y), expected.GetPixel(x, y)) << x << "," << y;

    uint32_t palette[256];
    for (uint32_t i = 0; i < 256; ++i)
        palette[i] = 0xFF000000u | i << 8;
    YBitmap indexed;
    indexed.CreatePaletteImage(4, 4, palette);
    YBitmap untouched(6, 6);
    // Takes the target as the blits above left it, so the comparison below shows the effect of the
    // palette image alone.
    untouched.Assign(target);
    drawer.BitBlt(YRect{0, 0, 3, 3}, indexed, 0, 0, 255, YColorOp::Alphablend);
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 6; ++x)
            EXPECT_EQ(target.GetPixel(x, y), untouched.GetPixel(x, y)) << x << "," << y;
}
