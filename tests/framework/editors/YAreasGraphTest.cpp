/*
 * Checks where the areas of a set land as boxes in a graph, and what is painted there. Layout
 * turns rows into vertical positions and log frequencies into columns for the current view; the
 * paint tests take their sample points from its boxes. The graph reads the set afresh on each
 * call, so the tests change settings in place and lay out again.
 */
#include "framework/editors/YAreasGraph.h"

#include "framework/editors/YGraphArea.h"
#include "framework/graphics/YBitmap.h"

#include <gtest/gtest.h>

namespace {

struct Areas
{
    YAreaSet set;
    // Declared after the set because it is initialised from it, and members are built in order of
    // declaration.
    YAreasGraph graph{set};
    YGraphArea area;

    Areas()
    {
        area.Place(YRect{0, 0, 445, 221});  // graph rectangle 41 ... 440 x 5 ... 204
        set.areas.resize(2);
        set.areas[0].row = 5;
        set.areas[1].row = 6;
        set.areas[0].lowerLogFrequency = 2;  // 100 Hz
        set.areas[0].upperLogFrequency = 3;  // 1 kHz
    }
};

YRect Layout(Areas& a)
{
    return a.graph.Layout(a.area, 30).at(0);
}

TEST(YAreasGraph, RowsSitAboveTheBottomOrFillTheHeightWhenMaximized)
{
    Areas a;
    std::vector<YRect> boxes = a.graph.Layout(a.area, 20);
    // Row 5 at 20 pixels a row starts 100 above the bottom edge, so the box runs from 104 up to
    // 84; row 6 ends at 64.
    EXPECT_EQ(boxes[0].bottom, 204 - 100);
    EXPECT_EQ(boxes[0].top, 204 - 120);
    EXPECT_EQ(boxes[1].top, 204 - 140);
    // The graph is 399 columns wide for three decades from log10(20) = 1.30103. 100 Hz gives 41 +
    // 399 x 0.69897 / 3 = 133.96, cut to 133, and 1 kHz gives 266.
    const int32_t x100 = static_cast<int32_t>(41 + 399 * (2 - 1.3010299956639813) / 3);
    const int32_t x1k = static_cast<int32_t>(41 + 399 * (3 - 1.3010299956639813) / 3);
    EXPECT_EQ(boxes[0].left, x100);
    EXPECT_EQ(boxes[0].right, x1k);

    a.set.maximizeRows = true;  // rows 5 and 6 share the whole height
    boxes = a.graph.Layout(a.area, 20);
    EXPECT_EQ(boxes[0].bottom, 204);
    EXPECT_EQ(boxes[1].top, 5);
    EXPECT_EQ(boxes[0].top, boxes[1].bottom);

    a.set.invertRows = true;  // row 6 comes to the bottom
    boxes = a.graph.Layout(a.area, 20);
    EXPECT_EQ(boxes[1].bottom, 204);

    a.set.maximizeRows = a.set.invertRows = false;
    a.set.fromTop = true;  // counted down from the top
    boxes = a.graph.Layout(a.area, 20);
    EXPECT_EQ(boxes[0].top, 5 + 100);
    EXPECT_EQ(boxes[0].bottom, 5 + 120);

    a.set.areas[1].flags &= ~3;  // unchecked: not shown
    boxes = a.graph.Layout(a.area, 20);
    // The hidden area keeps an empty entry, so box indices still match area indices.
    EXPECT_TRUE(boxes[1].IsEmpty());
}

TEST(YAreasGraph, PaintsFilledOutlinedBoxes)
{
    Areas a;
    YBitmap bitmap(446, 222);
    bitmap.Fill(0xFF000000u);
    a.graph.Paint(bitmap, a.area, YColor(0xFFFFFFFFu));
    const std::vector<YRect> boxes = a.graph.Layout(a.area, 20);
    const uint32_t inside = bitmap.GetPixel((boxes[0].left + boxes[0].right) / 2, (boxes[0].top + boxes[0].bottom) / 2);
    // Red at (100 + 1) x 127 / 256 = 50 alpha over black.
    EXPECT_NEAR((inside >> 16) & 0xFF, 50, 3);
    EXPECT_EQ(inside & 0xFFFF, 0u);
    const uint32_t edge = bitmap.GetPixel(boxes[0].left, (boxes[0].top + boxes[0].bottom) / 2);
    EXPECT_NE(edge, inside);  // the contrast outline
    a.set.areas.clear();
    bitmap.Fill(0xFF000000u);
    a.graph.Paint(bitmap, a.area, YColor(0xFFFFFFFFu));
    EXPECT_EQ(bitmap.GetPixel(200, 100), 0xFF000000u);
}

// At a style size of 150 % a row of 20 is 30 pixels high.
TEST(YAreasGraph, TheRowHeightFollowsTheStylesSizeFactor)
{
    Areas a;
    a.set.areas.resize(1);
    a.set.areas[0].row = 0;
    a.set.areas[0].height = 1;
    a.area.marginScale = 1.5;
    YBitmap bitmap(446, 222);
    bitmap.Fill(0xFF000000u);
    a.graph.Paint(bitmap, a.area, YColor(0xFFFFFFFFu));
    // Five columns inside the left edge, clear of the outline. The 30 pixel row covers 174 to 204,
    // so 179 is painted and 169 is not.
    const int32_t x = Layout(a).left + 5;
    EXPECT_NE(bitmap.GetPixel(x, 204 - 25), 0xFF000000u);
    EXPECT_EQ(bitmap.GetPixel(x, 204 - 35), 0xFF000000u);
}

// Zoomed far into an area, its box spans the whole graph and beyond, its
// columns held inside 32 bits.
TEST(YAreasGraph, ADeepZoomKeepsTheColumnsInRange)
{
    Areas a;
    const double centre = (2.5 - 1.3010299956639813) / 3;  // inside 100 Hz ... 1 kHz
    // The view shows 1e-8 of the axis, so the whole axis would be 3.99e10 pixels wide. The area's
    // left edge lies about 6.65e9 pixels left of the centre, far past what 32 bits hold, and must
    // be limited before it becomes a column.
    a.area.view = YGraphView{centre - 5e-9, centre + 5e-9, 0, 1};
    const YRect box = a.graph.Layout(a.area, 20).at(0);
    const YRect& g = a.area.GraphRect();
    EXPECT_LT(box.left, g.left);
    EXPECT_GT(box.right, g.right);
    YBitmap bitmap(446, 222);
    bitmap.Fill(0xFF000000u);
    a.graph.Paint(bitmap, a.area, YColor(0xFFFFFFFFu));
    EXPECT_NE(bitmap.GetPixel(g.left + 5, (box.top + box.bottom) / 2), 0xFF000000u);
}

} // namespace
