// The fractional reads of the delay line (cubic and windowed sinc), the
// vibrato line's offset reads and the sinc kernel's properties.
#include "framework/dsp/YDelay.h"
#include "framework/dsp/YSincTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Ring = YAudioFilters::Delay<float>;
using Line = YAudioFilters::Vibrato<float>;
using YAudioFilters::SincTable;

// A ring of the given samples, oldest first at position 0.
Ring Filled(const std::vector<float>& samples)
{
    // One write per slot makes a full turn, so the position is back at 0 and samples[k] lies at
    // index k.
    Ring ring;
    ring.Resize(static_cast<int32_t>(samples.size()));
    for (float s : samples)
        ring.Write(s);
    return ring;
}

// The Catmull-Rom cubic as written out: coefficients rounded to float.
float Cubic(float pm1, float p0, float p1, float p2, double fraction)
{
    // Each coefficient is summed in double and rounded to float once, because the caller compares
    // with EXPECT_EQ and an all-float sum could differ in the last bit. On a ramp 0, 1, 2, 3 this
    // gives c1 = 1 and c2 = c3 = 0, which is the straight line.
    const float t = static_cast<float>(fraction);
    const float c1 = static_cast<float>((double(p1) - pm1) / 2);
    const float c2 = static_cast<float>(2.0 * p1 + pm1 - (5.0 * p0 + p2) / 2);
    const float c3 = static_cast<float>((p2 + 3.0 * (double(p0) - p1) - pm1) / 2);
    return p0 + t * c1 + t * t * c2 + t * t * t * c3;
}

TEST(YDelayRead, CubicIsCatmullRomAroundTheIndexWithWrap)
{
    const std::vector<float> s = {0.3f, -1.2f, 2.5f, 0.7f, -0.4f, 1.9f};
    const Ring ring = Filled(s);
    const int n = static_cast<int>(s.size());
    for (int index : {0, 1, 3, 5, 6, -1, 13})
        for (double f : {0.0, 0.25, 0.5, 0.999}) {
            // The remainder of a negative number is negative in C++, so n is added before the
            // second one: with n = 6, index -1 becomes 5, 6 becomes 0 and 13 becomes 1.
            const int i = ((index % n) + n) % n;
            const float expected = Cubic(s[(i + n - 1) % n], s[i], s[(i + 1) % n], s[(i + 2) % n], f);
            EXPECT_EQ(ring.ReadCubic(index, f), expected) << index << " " << f;
        }
    EXPECT_EQ(ring.ReadCubic(2, 0.0), 2.5f);
}

TEST(YDelayRead, CubicOfARampIsLinear)
{
    const Ring ring = Filled({0, 1, 2, 3, 4, 5, 6, 7});
    for (double f : {0.0, 0.125, 0.5, 0.75})
        EXPECT_NEAR(ring.ReadCubic(3, f), 3 + f, 1e-6) << f;
}

TEST(YDelayRead, SincAtFractionZeroWeighsByTheKernelRows)
{
    std::vector<float> s(64);
    for (size_t k = 0; k < s.size(); ++k)
        s[k] = static_cast<float>(std::sin(0.37 * k) + 0.1 * k);
    const Ring ring = Filled(s);
    // Index 30 has 18 neighbours on both sides without wrapping; 3 reaches back past the start and
    // 60 reaches forward past the end.
    for (int index : {30, 3, 60}) {
        const int n = 64;
        // The table holds one half of a symmetric kernel with 128 entries per sample, so the
        // centre counts once and entry 128 * k weighs the samples k before and k after.
        long double expected = SincTable[0] * s[index];
        for (int k = 1; k <= 18; ++k)
            expected += SincTable[128 * k] * (s[(index - k + n) % n] + s[(index + k) % n]);
        EXPECT_NEAR(ring.ReadSinc(index, 0.0), static_cast<float>(expected), 2e-6) << index;
    }
}

TEST(YDelayRead, SincKeepsAConstantAndFollowsASlowSine)
{
    const Ring constant = Filled(std::vector<float>(50, 0.75f));
    std::vector<float> sine(100);
    const double w = 0.05;  // radians per sample, far below the cut-off
    for (size_t k = 0; k < sine.size(); ++k)
        sine[k] = static_cast<float>(std::sin(w * k));
    const Ring slow = Filled(sine);
    for (int step = 0; step < 128; ++step) {
        // The extra 0.37 puts every fraction between two table entries, so interpolation within
        // the table is exercised too.
        const double f = (step + 0.37) / 128;
        EXPECT_NEAR(constant.ReadSinc(20, f), 0.75, 0.75 * 2e-5) << f;
        EXPECT_NEAR(slow.ReadSinc(50, f), std::sin(w * (50 + f)), 1e-4) << f;
    }
}

TEST(YDelayRead, VibratoReadsDelayByThreeOrTwentyLessTheOffset)
{
    // A ramp input: a read delayed by d samples at input n returns n - d.
    struct Case {
        int32_t length;
        double m;
        double delay;
    };
    const Case cases[] = {{5, 0, 3}, {5, -1.5, 4.5}, {5, -6, 9}, {39, 0, 20}, {39, -2.25, 22.25}, {39, -6, 26}};
    // The expected delay is 3 - m for the cubic and 20 - m for the sinc, so m = -2.25 gives 22.25.
    // The ring has six slots beyond the kernel length because m goes down to -6.
    for (const Case& c : cases) {
        Line line;
        line.span = 3;
        line.interpolationLength = c.length;
        line.Resize(c.length + 6);
        line.highQuality = c.length == Line::SincLength;
        for (int n = 0; n < 200; ++n) {
            const float y = c.length == Line::CubicLength ? line.ReadCubicAt(c.m) : line.ReadSincAt(c.m);
            // The read precedes the write, so the newest stored sample is n - 1. The largest ring
            // holds 45 samples; past n = 60 no initial zero is left to break the ramp.
            if (n > 60)
                ASSERT_NEAR(y, n - c.delay, c.length == Line::CubicLength ? 1e-4 : 0.02) << c.length << " " << c.m;
            line.Write(static_cast<float>(n));
        }
    }
}

TEST(YDelayRead, CubicAtZeroOnSevenSamplesReadsThreeBack)
{
    Line line;
    line.span = 1;
    line.Resize(7);
    for (int n = 1; n <= 20; ++n) {
        // From n = 8 on, seven writes have filled the ring: it then holds 1 to 7 and the read
        // gives 5.
        if (n > 7)
            EXPECT_EQ(line.ReadCubicAt(0), static_cast<float>(n - 3)) << n;
        line.Write(static_cast<float>(n));
    }
}

TEST(YSincTable, KernelHasTheStatedShape)
{
    ASSERT_EQ(SincTable.size(), 2464u);
    EXPECT_EQ(SincTable[2463], 0.0);
    double sum = 0;
    for (double v : SincTable)
        sum += v;
    // Doubling the half table counts the centre twice, so one centre is taken off; dividing by 128
    // entries per sample gives the kernel's area.
    EXPECT_NEAR((2 * sum - SincTable[0]) / 128, 1.0, 1e-12);
    // Zero crossings every 1.2026882 samples: where the entries bracketing
    // each crossing change sign, linear interpolation puts the zero.
    for (int z = 1; z < 16; ++z) {
        const double at = z * YAudioFilters::SincZeroSpacing * 128;
        const int below = static_cast<int>(at);
        ASSERT_LT(SincTable[below] * SincTable[below + 1], 0) << z;
        // The opposite signs asserted above keep the divisor from being zero. Values 0.3 and -0.1
        // would put the zero 0.75 of the way to the next entry.
        const double zero = below + SincTable[below] / (SincTable[below] - SincTable[below + 1]);
        EXPECT_NEAR(zero / 128, z * YAudioFilters::SincZeroSpacing, 1e-4) << z;
    }
    // The rows a kernel of this design lands close to.
    struct Row {
        int k;
        double h;
        double tolerance;
    };
    const Row rows[] = {{0, 0.8314723729548406, 1e-5},   {64, 0.6124609274882937, 1e-5},
                        {128, 0.1586992324220288, 1e-5}, {192, -0.14445998848859573, 1e-5},
                        {256, -0.13174368939679199, 1e-5}, {512, -0.05514659544968109, 1e-5},
                        {1024, 0.014894145069194628, 1e-5}, {2048, -0.0002483677962776488, 2e-5}};
    for (const Row& r : rows)
        EXPECT_NEAR(SincTable[r.k], r.h, r.tolerance) << r.k;
}

}  // namespace
