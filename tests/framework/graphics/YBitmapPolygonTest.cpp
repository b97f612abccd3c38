#include "framework/graphics/YBitmap.h"

#include "framework/graphics/YPixelOperators.h"
#include "tests/framework/graphics/YRasterTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace YRasterTest;

namespace {

// First and last filled column of a row, -1 when the row is empty.
std::pair<int32_t, int32_t> RowExtent(const YBitmap& bitmap, int32_t y)
{
    int32_t first = -1, last = -1;
    for (int32_t x = 0; x < bitmap.Width(); ++x) {
        if (bitmap.GetPixel(x, y) != 0) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    return {first, last};
}

int32_t RowCount(const YBitmap& bitmap, int32_t y)
{
    int32_t count = 0;
    for (int32_t x = 0; x < bitmap.Width(); ++x)
        count += bitmap.GetPixel(x, y) != 0 ? 1 : 0;
    return count;
}

void Fill(YBitmap& bitmap, const std::vector<YPoint>& points, uint32_t colour = kCoverageProbe)
{
    bitmap.FillPolygon<YColorOp::Copy>(points.data(), static_cast<int32_t>(points.size()), colour);
}

} // namespace

TEST(YBitmapPolygon, TriangleAndSquare)
{
    YBitmap triangle(12, 12);
    Fill(triangle, {{0, 0}, {10, 10}, {0, 10}});
    EXPECT_EQ(RowExtent(triangle, 0), std::make_pair(0, 0));
    EXPECT_EQ(RowExtent(triangle, 5), std::make_pair(0, 5));
    EXPECT_EQ(RowExtent(triangle, 10), std::make_pair(0, 10));
    EXPECT_EQ(RowCount(triangle, 11), 0);
    YBitmap square(12, 12);
    Fill(square, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    EXPECT_EQ(CountNonZero(square), 121);
    // Copy stores the colour, alpha included.
    EXPECT_EQ(square.GetPixel(4, 4), kCoverageProbe);
}

TEST(YBitmapPolygon, DegenerateInput)
{
    YBitmap bitmap(12, 12);
    bitmap.FillPolygon<YColorOp::Copy>(nullptr, 0, kCoverageProbe);
    Fill(bitmap, {{3, 3}});
    Fill(bitmap, {{1, 4}, {9, 4}, {5, 4}});
    EXPECT_EQ(CountNonZero(bitmap), 0);
    // Two points: one pixel a row at the edge's x.
    Fill(bitmap, {{2, 0}, {5, 9}});
    for (int32_t y = 0; y <= 9; ++y) {
        EXPECT_EQ(RowCount(bitmap, y), 1) << y;
        const int32_t x = 2 + (3 * y) / 9;
        EXPECT_NE(bitmap.GetPixel(x, y), 0u) << y;
    }
}

TEST(YBitmapPolygon, EdgeXTruncatesTowardZero)
{
    YBitmap right(12, 12);
    Fill(right, {{0, 0}, {3, 10}, {0, 10}});
    const int32_t expectedRight[] = {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3};
    for (int32_t y = 0; y <= 10; ++y)
        EXPECT_EQ(RowExtent(right, y), std::make_pair(0, expectedRight[y])) << y;
    YBitmap left(12, 12);
    Fill(left, {{5, 0}, {2, 10}, {5, 10}});
    const int32_t expectedLeft[] = {5, 5, 5, 5, 4, 4, 4, 3, 3, 3, 2};
    for (int32_t y = 0; y <= 10; ++y)
        EXPECT_EQ(RowExtent(left, y), std::make_pair(expectedLeft[y], 5)) << y;
}

TEST(YBitmapPolygon, NotchVertexDoesNotSplitTheSpan)
{
    // An M: the notch vertex (5, 5) lies inside the span of its row.
    YBitmap bitmap(12, 12);
    Fill(bitmap, {{0, 10}, {0, 0}, {5, 5}, {10, 0}, {10, 10}});
    EXPECT_EQ(RowCount(bitmap, 5), 11);
    EXPECT_EQ(RowExtent(bitmap, 5), std::make_pair(0, 10));
    // Above the notch, two spans with the gap between them.
    EXPECT_EQ(RowCount(bitmap, 2), 6);
    EXPECT_NE(bitmap.GetPixel(2, 2), 0u);
    EXPECT_EQ(bitmap.GetPixel(3, 2), 0u);
    EXPECT_EQ(bitmap.GetPixel(7, 2), 0u);
    EXPECT_NE(bitmap.GetPixel(8, 2), 0u);
    // A peak fills its single vertex pixel.
    YBitmap peak(12, 12);
    Fill(peak, {{5, 1}, {9, 9}, {1, 9}});
    EXPECT_EQ(RowExtent(peak, 1), std::make_pair(5, 5));
}

TEST(YBitmapPolygon, ClippedAndSelfCrossing)
{
    YBitmap bitmap(12, 12);
    bitmap.SetClipRect(YRect{2, 3, 8, 9});
    Fill(bitmap, {{-5, -5}, {20, -5}, {20, 20}, {-5, 20}});
    EXPECT_EQ(CountNonZero(bitmap), 7 * 7);
    EXPECT_EQ(bitmap.GetPixel(1, 5), 0u);
    EXPECT_EQ(bitmap.GetPixel(5, 10), 0u);
    // A bow-tie never applies the operation twice to a pixel of a row.
    YBitmap bow(12, 12);
    const std::vector<YPoint> tie = {{0, 0}, {10, 10}, {10, 0}, {0, 10}};
    bow.FillPolygon<YColorOp::AddAndOverflow>(tie.data(), 4, kTouchCounter);
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 12; ++x)
            EXPECT_LE(Touches(bow, x, y), 1u);
    // Row 0 holds the two peak vertices only.
    EXPECT_EQ(RowCount(bow, 0), 2);
    EXPECT_EQ(RowExtent(bow, 0), std::make_pair(0, 10));
}

TEST(YBitmapPolygon, FarOffCoordinatesAreClippedNotWalked)
{
    // The edges span two thousand million rows; products of their
    // differences overflow 32 bits. Rows above the clip are skipped.
    YBitmap bitmap(10, 10);
    Fill(bitmap, {{0, -1000000000}, {1000000000, 1000000000}, {-1000000000, 1000000000}});
    EXPECT_EQ(CountNonZero(bitmap), 100);
    YBitmap extreme(10, 10);
    Fill(extreme, {{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MIN + 1}, {INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MAX}});
    EXPECT_EQ(CountNonZero(extreme), 100);
    // A polygon entirely above or below the clip draws nothing.
    YBitmap away(10, 10);
    Fill(away, {{0, -2000000000}, {9, -1999999000}, {0, -1999990000}});
    Fill(away, {{0, 2000000000}, {9, 2000001000}, {0, 2000010000}});
    EXPECT_EQ(CountNonZero(away), 0);
    // A thin sliver that starts far above and ends inside.
    YBitmap sliver(10, 10);
    Fill(sliver, {{4, -1500000000}, {5, 5}, {3, 5}});
    EXPECT_GT(RowCount(sliver, 4), 0);
    EXPECT_EQ(RowCount(sliver, 6), 0);
}

TEST(YBitmapPolygon, EveryModeUsesItsOperator)
{
    const uint32_t target = 0x80C89664u, colour = 0xC03264C8u;
    const std::vector<YPoint> square = {{1, 1}, {3, 1}, {3, 3}, {1, 3}};
    for (int32_t m = 1; m <= 16; ++m) {
        const YColorOp mode = static_cast<YColorOp>(m);
        uint32_t expected = target;
        YDispatchColorOp(mode, [&]<YColorOp M>() { YBlendOperator<M>(colour).Apply(expected, 255); });
        YBitmap bitmap(5, 5);
        bitmap.Fill(target);
        YDispatchColorOp(mode, [&]<YColorOp M>() { bitmap.FillPolygon<M>(square.data(), 4, colour); });
        EXPECT_EQ(bitmap.GetPixel(2, 2), expected) << YColorOpName(mode);
        EXPECT_EQ(bitmap.GetPixel(3, 3), expected) << YColorOpName(mode);
        EXPECT_EQ(bitmap.GetPixel(0, 0), target) << YColorOpName(mode);
    }
}
