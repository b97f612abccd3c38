/*
 * Checks generated signal windows against formulas evaluated here in double precision, along with
 * their edge values, names and odd inputs. Within a test one window object is generated repeatedly
 * with other types and sizes, so results must not depend on what it held before. Generate sets the
 * samples together with their sum and sum of squares, which is why both are compared with totals
 * taken from the samples.
 */
#include "framework/core/YException.h"
#include "framework/dsp/YDSPUtilities.h"
#include "framework/dsp/YSignalWindow.h"
#include "tests/framework/dsp/YDSPTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

TEST(YSignalWindow, ShapesFollowTheirFormulas)
{
    // With 1025 points the middle, t = 0.5, falls exactly on entry 512, so symmetrical windows
    // reach their peak on a sample.
    const int n = 1025;
    const double last = n - 1;
    YSignalWindow w;
    for (int type = 0; type < kYSignalWindowTypeCount; ++type) {
        w.Generate(n, type, false);
        ASSERT_EQ(w.values.Count(), n);
        EXPECT_EQ(w.size, n);
        EXPECT_EQ(w.type, type);
        double sum = 0, squares = 0;
        for (int i = 0; i < n; ++i) {
            const double t = i / last;
            double want = 0;
            switch (type) {
            case 0: want = 1; break;
            case 1: want = 0.53836 - 0.46164 * std::cos(2 * std::numbers::pi * t); break;
            case 2: want = 0.5 * (1 - std::cos(2 * std::numbers::pi * t)); break;
            case 3: want = 0.42 - 0.5 * std::cos(2 * std::numbers::pi * t) + 0.08 * std::cos(4 * std::numbers::pi * t); break;
            case 4: want = std::sin(std::numbers::pi * t); break;
            // x is exactly 0 at entry 512, where sin(x) / x would be 0 / 0.
            case 5: { const double x = 2 * t - 1; want = x == 0 ? 1 : std::sin(x) / x; break; }
            case 6: want = t <= 0.5 ? 2 * t : 2 - 2 * t; break;
            case 7: { const double c = last / 2; want = std::exp(-0.5 * std::pow((i - c) / (0.4 * c), 2)); break; }
            case 8: {
                const double beta = 0.1102 * (170 - 8.7);
                // This window is centred on n / 2, not on (n - 1) / 2, so it is not symmetrical
                // over the samples. Entry 0 gives a root of 0 and so 1 / I0(beta). The max keeps
                // rounding from putting a negative number under the root.
                const double r = std::sqrt(std::max(0.0, 1 - 4.0 * (i - n / 2.0) * (i - n / 2.0) / (double(n) * n)));
                want = std::cyl_bessel_i(0.0, beta * r) / std::cyl_bessel_i(0.0, beta);
                break;
            }
            }
            ASSERT_NEAR(w.values[i], want, 1e-6 + 1e-6 * want) << "type " << type << " i " << i;
            sum += w.values[i];
            squares += double(w.values[i]) * w.values[i];
        }
        EXPECT_NEAR(w.sum, sum, 1e-3);
        EXPECT_NEAR(w.sumOfSquares, squares, 1e-3);
    }
}

TEST(YSignalWindow, EdgeValues)
{
    YSignalWindow w;
    w.Generate(1024, YSignalWindowRectangular, false);
    EXPECT_EQ(w.sum, 1024.0f);
    EXPECT_EQ(w.sumOfSquares, 1024.0f);
    w.Generate(1025, YSignalWindowHamming, false);
    EXPECT_NEAR(w.values[0], 0.07672f, 1e-6);
    EXPECT_NEAR(w.values[1024], 0.07672f, 1e-6);
    EXPECT_NEAR(w.values[512], 1.0f, 1e-6);
    w.Generate(1024, YSignalWindowLanczos, false);
    EXPECT_NEAR(w.values[0], 0.841471f, 1e-6);
    EXPECT_NEAR(w.values[1023], 0.841471f, 1e-6);
    w.Generate(1024, YSignalWindowGauss, false);
    EXPECT_NEAR(w.values[0], 0.0439369f, 1e-6);
    w.Generate(1024, YSignalWindowKaiser, false);
    EXPECT_FLOAT_EQ(w.values[512], 1.0f);
    const double beta = 17.77526;
    EXPECT_NEAR(w.values[0], 1.0 / YBesselI0(&beta), 1e-9);
    // Smaller than before: the array shrinks.
    w.Generate(16, YSignalWindowRectangular, true);
    ASSERT_EQ(w.values.Count(), 16);
    // The last argument set to true leaves the first half at zero and the window in the second,
    // hence a sum of 8.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(w.values[i], i < 8 ? 0.0f : 1.0f);
    EXPECT_EQ(w.sum, 8.0f);
}

TEST(YSignalWindow, UnknownTypesAndTinySizes)
{
    YSignalWindow w;
    try {
        w.Generate(64, 9, false);
        ADD_FAILURE();
    } catch (const YException& e) {
        EXPECT_EQ(YTestText(e.Message()), "Unknown signal window type.");
    }
    // The array already has its new size when the unknown type throws, and the sum is 0.
    EXPECT_EQ(w.values.Count(), 64);
    EXPECT_EQ(w.sum, 0.0f);
    // One point makes n - 1 zero, the divisor in the position formula, so such sizes need care to
    // stay finite.
    for (int n = 0; n <= 2; ++n)
        for (int type = 0; type < kYSignalWindowTypeCount; ++type) {
            w.Generate(n, type, false);
            for (int i = 0; i < n; ++i)
                EXPECT_TRUE(std::isfinite(w.values[i])) << n << " " << type;
        }
}

TEST(YSignalWindow, Names)
{
    EXPECT_EQ(YTestText(YGetWindowFunctionName(0)), "Rectangular");
    EXPECT_EQ(YTestText(YGetWindowFunctionName(2)), "Hann");
    EXPECT_EQ(YTestText(YGetWindowFunctionName(8)), "Kaiser");
    EXPECT_TRUE(YGetWindowFunctionName(9).IsEmpty());
    EXPECT_TRUE(YGetWindowFunctionName(-1).IsEmpty());
}

}  // namespace
