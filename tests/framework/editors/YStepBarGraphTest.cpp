#include "framework/editors/YStepBarGraph.h"

#include "framework/editors/YGraphArea.h"
#include "framework/graphics/YBitmap.h"

#include <gtest/gtest.h>

namespace {

struct Bars
{
    int32_t count = 8;
    float values[32] = {};
    YStepBarGraph graph{&count, values};
    YGraphArea area;
    int changes = 0;

    Bars()
    {
        area.Place(YRect{0, 0, 445, 221});  // graph rectangle 41 ... 440 x 5 ... 204
        graph.onChange = [this] { ++changes; };
        for (int i = 0; i < 32; ++i)
            values[i] = 0.5f;
    }
    bool Send(YGraphMouse::Type type, int32_t x, int32_t y, uint32_t buttons = 0)
    {
        YGraphMouse m;
        m.type = type;
        m.x = x;
        m.y = y;
        m.buttons = buttons;
        return graph.OnMouse(area, m);
    }
};

TEST(YStepBarGraph, PaintsAlternatingBarsFromTheBase)
{
    Bars b;
    YBitmap picture(446, 222);
    picture.Fill(0xFF000000u);
    b.graph.Paint(picture, b.area, YColor(0xFFFFFFFFu));
    // Eight bars of 50 columns: even ones brighter than odd ones.
    const uint32_t even = picture.GetPixel(41 + 25, 70) & 0xFF, odd = picture.GetPixel(41 + 75, 70) & 0xFF;
    EXPECT_NEAR(even, (255 * 100 + 100) >> 8, 2);
    EXPECT_NEAR(odd, (255 * 5 + 5) >> 4, 2);
    EXPECT_EQ(picture.GetPixel(41 + 25, 20), 0xFF000000u);   // above the value 0.5
    EXPECT_EQ(picture.GetPixel(41 + 25, 150), 0xFF000000u);  // below the base 0
    b.count = 4;  // wider bars, the values beyond stay
    picture.Fill(0xFF000000u);
    b.graph.Paint(picture, b.area, YColor(0xFFFFFFFFu));
    EXPECT_NEAR(picture.GetPixel(41 + 75, 70) & 0xFF, even, 2);
    EXPECT_FLOAT_EQ(b.values[7], 0.5f);
}

TEST(YStepBarGraph, TheOutlineIsOneStyleUnitWide)
{
    for (const int32_t scale : {1, 2}) {
        Bars b;
        b.area.marginScale = scale;
        b.area.Place(YRect{0, 0, 445 * scale, 221 * scale});
        const YRect& r = b.area.GraphRect();
        YBitmap picture(446 * scale, 222 * scale);
        picture.Fill(0xFF000000u);
        b.graph.Paint(picture, b.area, YColor(0xFFFFFFFFu));
        // Along the middle of the first bar (0.5 over the base 0): white
        // outline columns, then the fill.
        const int32_t row = r.top + (r.bottom - r.top) / 3;
        const auto white = [&](int32_t x) { return (picture.GetPixel(x, row) & 0xFF) >= 250; };
        int32_t x = r.left;
        while (x < r.right && !white(x))
            ++x;
        int32_t outline = 0;
        while (x + outline < r.right && white(x + outline))
            ++outline;
        EXPECT_EQ(outline, scale) << "scale " << scale;
    }
}

TEST(YStepBarGraph, DragSetsEveryBarUnderThePointer)
{
    Bars b;
    EXPECT_TRUE(b.Send(YGraphMouse::LeftPress, 41 + 10, 0));  // above the graph: 1
    EXPECT_FLOAT_EQ(b.values[0], 1.0f);
    EXPECT_TRUE(b.Send(YGraphMouse::Move, 41 + 60, 300, YGraphMouse::LeftHeld));  // below: -1
    EXPECT_FLOAT_EQ(b.values[1], -1.0f);
    EXPECT_FALSE(b.Send(YGraphMouse::Move, 41 + 110, 100));  // no button held
    EXPECT_FLOAT_EQ(b.values[2], 0.5f);
    EXPECT_TRUE(b.Send(YGraphMouse::LeftPress, 41 + 500, 100));  // past the bars: taken, nothing set
    EXPECT_EQ(b.changes, 2);
    b.count = 200;  // a count beyond the 32 values is held inside them
    EXPECT_TRUE(b.Send(YGraphMouse::LeftPress, 440, 100));
    EXPECT_EQ(b.changes, 3);
}

} // namespace
