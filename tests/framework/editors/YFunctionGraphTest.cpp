#include "framework/editors/YFunctionGraph.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr uint32_t kGround = 0xFF000000u;
constexpr YColor kWhite{0xFFFFFFFFu};

// A graph area whose graph rectangle is 41 ... 241 x 5 ... 205.
YGraphArea Area()
{
    YGraphArea area;
    area.Place(YRect{0, 0, 246, 222});
    return area;
}

// The first row from the top of the rectangle where the column is painted;
// -1 when nothing is.
int32_t TopPainted(const YBitmap& b, const YRect& r, int32_t column)
{
    for (int32_t y = r.top; y <= r.bottom; ++y)
        if (b.GetPixel(column, y) != kGround)
            return y;
    return -1;
}

struct Square
{
    double Value(double u) const { return u * u; }
};

struct Overshoot
{
    double Value(double u) const { return 2 * u - 0.5; }
};

TEST(YFunctionGraph, PaintsTheSourceAtEveryColumnClampedToTheRange)
{
    YGraphArea area = Area();
    const YRect& r = area.GraphRect();
    ASSERT_EQ(r.right - r.left, 200);
    ASSERT_EQ(r.bottom - r.top, 200);

    YBitmap square(247, 223);
    square.Fill(kGround);
    YFunctionGraphT<Square> graph;
    graph.Paint(square, area, kWhite);
    // The curve's row at a column; the sub-pixel line towards the next
    // column reaches that column's row.
    const auto row = [](int32_t i) { return 205 - 200 * (i / 200.0) * (i / 200.0); };
    for (int32_t i = 0; i < 200; i += 25) {
        const int32_t top = TopPainted(square, r, r.left + i);
        EXPECT_GE(top, std::floor(row(i + 1)) - 1) << "column " << i;
        EXPECT_LE(top, std::floor(row(i) + 0.5) + 1) << "column " << i;
    }
    // Nothing outside the graph rectangle.
    EXPECT_EQ(square.GetPixel(r.left - 1, r.bottom), kGround);
    EXPECT_EQ(square.GetPixel(r.right + 1, r.bottom), kGround);

    // Values below 0 lie on the bottom row, above 1 on the top row.
    YBitmap overshoot(247, 223);
    overshoot.Fill(kGround);
    YFunctionGraphT<Overshoot> clamped;
    clamped.style.fill = false;
    clamped.Paint(overshoot, area, kWhite);
    EXPECT_GE(TopPainted(overshoot, r, r.left + 10), r.bottom - 1);
    EXPECT_EQ(TopPainted(overshoot, r, r.right - 10), r.top);

    // Neither line nor fill: nothing at all.
    YBitmap none(247, 223);
    none.Fill(kGround);
    YFunctionGraphT<Square> off;
    off.style.fill = off.style.line = false;
    off.Paint(none, area, kWhite);
    for (int32_t i = 0; i <= 200; i += 20)
        EXPECT_EQ(TopPainted(none, r, r.left + i), -1);
}

TEST(YVerticalLineGraph, DrawsItsCountOfLinesInsideTheView)
{
    YGraphArea area = Area();
    const YRect& r = area.GraphRect();
    YVerticalLineGraph<2> lines;
    lines.SetValue(0, 0.25);
    lines.SetValue(1, 0.75);

    struct Case
    {
        const char* name;
        int32_t count;
        double viewStart, viewEnd;
        bool first, second;
    } cases[] = {
        {"both", 2, 0, 1, true, true},
        {"only the first", 1, 0, 1, true, false},
        {"none", 0, 0, 1, false, false},
        {"zoomed onto the right half", 2, 0.5, 1, false, true},
    };
    for (const Case& c : cases) {
        area.view.xStart = c.viewStart;
        area.view.xEnd = c.viewEnd;
        lines.SetCount(c.count);
        YBitmap b(247, 223);
        b.Fill(kGround);
        lines.Paint(b, area, kWhite);
        const auto drawnAt = [&](double v) {
            const int32_t x = static_cast<int32_t>(std::floor(YVerticalLineGraph<2>::Column(area, v)));
            return b.GetPixel(x, (r.top + r.bottom) / 2) != kGround && b.GetPixel(x, r.top) != kGround &&
                   b.GetPixel(x, r.bottom) != kGround;
        };
        EXPECT_EQ(drawnAt(0.25), c.first) << c.name;
        EXPECT_EQ(drawnAt(0.75), c.second) << c.name;
        // The line is thin: two columns away nothing is painted.
        const int32_t x = static_cast<int32_t>(std::floor(YVerticalLineGraph<2>::Column(area, 0.75)));
        EXPECT_EQ(b.GetPixel(x + 2, (r.top + r.bottom) / 2), kGround) << c.name;
    }
    // The faded colour: (255 x 100 + 100) / 256 = 100 of alpha over black.
    area.view = YGraphView();
    lines.SetCount(1);
    lines.SetValue(0, 0.5);
    YBitmap b(247, 223);
    b.Fill(kGround);
    lines.Paint(b, area, kWhite);
    const uint32_t pixel = b.GetPixel(r.left + 100, r.top + 50);
    EXPECT_NEAR(static_cast<int32_t>(pixel & 0xFF), 100, 3);
}

} // namespace
