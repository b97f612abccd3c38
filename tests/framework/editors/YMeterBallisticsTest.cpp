/*
 * Tests the level and hold arithmetic of a meter, the mapping of its results onto a bar from 0 to
 * 1, and the decibel texts. Time passes only through the sample counts fed with each block, so no
 * clock is needed. For peaks the level is kept squared, while the held value is the peak itself.
 */
#include "framework/editors/YMeterBallistics.h"

#include "tests/framework/io/YIOTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(YMeterBallistics, DecaysOverPointThreeSecondsAndHoldsPeaksForTwo)
{
    YMeterBallistics m;
    EXPECT_NEAR(m.Decay(), std::exp(-1.0 / 256), 1e-14);
    m.SetRate(1000);
    // 0.3 s x 1000 gives 300 samples for a fall to 1/e, and 2 s x 1000 gives 2000 samples of hold.
    EXPECT_NEAR(m.Decay(), std::exp(-1.0 / 300), 1e-15);
    EXPECT_EQ(m.HoldLength(), 2000);

    m.FeedPeak(1.0, 100);
    EXPECT_NEAR(m.Level(), 1.0, 1e-12);
    EXPECT_DOUBLE_EQ(YMeterScale::PeakHold(m.Held()), 1.0);
    for (int block = 0; block < 19; ++block)  // 1.9 s of silence
        m.FeedPeak(0, 100);
    EXPECT_DOUBLE_EQ(m.Held(), 1.0);
    // The level falls while the peak is still held: after 1900 samples it is about 0.0018.
    EXPECT_NEAR(m.Level(), std::exp(-1900.0 / 300), 1e-9);
    m.FeedPeak(0, 100);  // 2 s reached
    EXPECT_DOUBLE_EQ(m.Held(), 0.0);
    EXPECT_DOUBLE_EQ(m.Maximum(), 1.0);
    m.ResetMaximum();
    EXPECT_EQ(Utf8(YMeterValueText(m.Maximum())), "silence");

    YMeterBallistics still;
    still.SetRate(0);  // no memory, no hold
    still.FeedPeak(0.5, 10);
    still.FeedPeak(0.25, 10);
    // Without memory the second block replaces the first: 0.25 squared is 0.0625.
    EXPECT_NEAR(still.Level(), 0.0625, 1e-12);
    EXPECT_DOUBLE_EQ(still.Held(), 0.25);
}

TEST(YMeterScale, BarPositionsStayInsideTheScaleUpToFullReduction)
{
    struct Case
    {
        double gain;
        double linear;
        // For a gain of 0.5 this is (-6.02 + 20) / 20, about 0.699.
        double db;  // floor -20 dB
    } cases[] = {
        {1.0, 1.0, 1.0},
        {0.5, std::sqrt(0.5), (20 * std::log10(0.5) + 20) / 20},
        {0.0, 0.0, 0.0},   // full reduction
        {-0.5, 0.0, 0.0},  // a negative gain is more than full reduction
        {2.0, 1.0, 1.0},   // above 1: no reduction
    };
    for (const Case& c : cases) {
        YMeterBallistics m;
        m.FeedGain(c.gain, 64);
        EXPECT_NEAR(YMeterScale::ReductionLevel(m.Level()), c.linear, 1e-7) << c.gain;
        EXPECT_NEAR(YMeterScale::ReductionHold(m.Held()), c.linear, 1e-12) << c.gain;
        EXPECT_NEAR(YMeterScale::ReductionLevelDb(m.Level(), -20), c.db, 1e-6) << c.gain;
        EXPECT_NEAR(YMeterScale::ReductionHoldDb(m.Held(), -20), c.db, 1e-12) << c.gain;
        // Without a limit, the gain of -0.5 would put a negative number under the square root.
        EXPECT_FALSE(std::isnan(YMeterScale::ReductionLevel(m.Level())));
    }
    // A peak of 0.81 reaches the colour split at 0.9 of the scale.
    EXPECT_NEAR(YMeterScale::PeakHold(0.81), 0.9, 1e-12);
}

TEST(YMeterValueText, ShowsDecibelsWithTwoOrOneDecimals)
{
    struct Case
    {
        double value;
        const char* peak;
        // Formats 1 - value: 0.1 leaves 0.9, which is -0.92 dB, and from 1 on nothing is left,
        // hence "silence".
        const char* reduction;
    } cases[] = {
        {0.0, "silence", "0.00"},
        {1.0, "0.00", "silence"},
        {0.5, "-6.02", "-6.02"},
        {0.1, "-20.0", "-0.92"},
        {1.5, "3.52", "silence"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8(YMeterValueText(c.value)), c.peak) << c.value;
        EXPECT_EQ(Utf8(YReductionMeterValueText(c.value)), c.reduction) << c.value;
    }
}

} // namespace
