#include "framework/editors/YBarMeter.h"

#include "framework/editors/YMeterBallistics.h"
#include "framework/graphics/YBitmap.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(YBarMeterScale, SpansBecomeSegmentsOfTheMeter)
{
    YBarMeterScale scale;
    const YRect vertical{0, 0, 9, 100};  // 50 segments from the bottom
    struct Case
    {
        double a, b;
        bool shown;
        int32_t first, last;
    } cases[] = {
        {0, 1, true, 0, 50},      {0, 0.5, true, 0, 25},  {0.5, 2, true, 25, 50},
        {0.3, 0.2, false, 0, 0},  // reversed
        {1.5, 2, false, 0, 0},    // above the scale
        {-1, 0, false, 0, 0},     // ends at the bottom
        {0, NAN, false, 0, 0},    // not a number: nothing
    };
    for (const Case& c : cases) {
        int32_t first = -1, last = -1;
        bool horizontal = true;
        EXPECT_EQ(scale.Segments(vertical, c.a, c.b, first, last, horizontal), c.shown) << c.a << " " << c.b;
        if (c.shown) {
            EXPECT_FALSE(horizontal);
            EXPECT_EQ(first, c.first) << c.a;
            EXPECT_EQ(last, c.last) << c.b;
        }
    }
    int32_t first = 0, last = 0;
    bool horizontal = false;
    ASSERT_TRUE(scale.Segments(YRect{0, 0, 100, 9}, 0, 1, first, last, horizontal));
    EXPECT_TRUE(horizontal);
}

bool Green(uint32_t p)
{
    return ((p >> 8) & 0xFF) > 240 && ((p >> 16) & 0xFF) < 16;
}

bool Red(uint32_t p)
{
    return ((p >> 16) & 0xFF) > 240 && ((p >> 8) & 0xFF) < 16;
}

TEST(YBarMeterScale, APeakAboveTheSplitShowsItsTopInTheSecondColour)
{
    YBarMeterScale scale;
    const YRect r{0, 0, 9, 100};
    YBitmap bitmap(10, 101);
    bitmap.Fill(0xFF000000u);
    // A full-scale peak: the level bar on the square-root scale reaches the top.
    YMeterBallistics channel;
    channel.FeedPeak(1.0, 64);
    scale.DrawPeakChannel(bitmap, r, YMeterScale::PeakLevel(channel.Level()), YMeterScale::PeakHold(channel.Held()),
                          0.9, YColor(0xFF00FF00u), YColor(0xFFFF0000u));
    EXPECT_TRUE(Green(bitmap.GetPixel(5, 100)));           // bottom segment: the first colour
    EXPECT_TRUE(Green(bitmap.GetPixel(5, 100 - 2 * 40)));  // 0.8 of the scale
    EXPECT_TRUE(Red(bitmap.GetPixel(5, 100 - 2 * 48)));    // above 0.9: the second
    EXPECT_EQ(bitmap.GetPixel(5, 99), 0xFF000000u);             // between segments

    // A peak of 0.81 ends exactly at the split.
    bitmap.Fill(0xFF000000u);
    YMeterBallistics quieter;
    quieter.FeedPeak(0.81, 64);
    scale.DrawPeakChannel(bitmap, r, 0, YMeterScale::PeakHold(quieter.Held()), 0.9, YColor(0xFF00FF00u),
                          YColor(0xFFFF0000u));
    EXPECT_TRUE(Green(bitmap.GetPixel(5, 100 - 2 * 45)));  // the hold at 0.9
    EXPECT_FALSE(Red(bitmap.GetPixel(5, 100 - 2 * 45)));
    EXPECT_FALSE(Green(bitmap.GetPixel(5, 100 - 2 * 46)));
}

} // namespace
