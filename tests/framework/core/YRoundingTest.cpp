/*
 * Checks half-up rounding of doubles in its three result types against one shared table, then
 * truncation into a given range, including infinities and NaN.
 */
#include "framework/core/YRounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct RoundingCase
{
    double value;
    double whole;
};

// Halves go towards +infinity; the largest double below one half and odd
// values beyond 2^52 stay where they are (floor(v + 0.5) moves both).
const RoundingCase kCases[] = {
    {0.0, 0.0},
    {0.5, 1.0},
    {1.5, 2.0},
    {2.5, 3.0},
    {2.4999999, 2.0},
    {-0.5, 0.0},
    {-1.5, -1.0},
    {-2.5, -2.0},
    {-2.5000001, -3.0},
    {std::nextafter(0.5, 0.0), 0.0},
    {4503599627370497.0, 4503599627370497.0},
    {-4503599627370497.0, -4503599627370497.0},
};

TEST(YRoundingTest, RoundsHalvesUpExactly)
{
    for (const RoundingCase& c : kCases) {
        EXPECT_EQ(YRoundHalfUpToWhole(c.value), c.whole) << c.value;
        EXPECT_EQ(YRoundHalfUpToInt64(c.value), static_cast<int64_t>(c.whole)) << c.value;
        // Leaves out the values near 2^52, which do not fit 32 bits; casting them to int32_t would
        // be undefined.
        if (std::fabs(c.whole) < 2147483647.0) {
            EXPECT_EQ(YRoundHalfUp(c.value), static_cast<int32_t>(c.whole)) << c.value;
        }
    }
}

TEST(YRoundingTest, TruncatesWithinTheRange)
{
    EXPECT_EQ(YTruncatedWithin(2.9, -10, 10), 2);
    EXPECT_EQ(YTruncatedWithin(-2.9, -10, 10), -2);
    // Values past a bound give that bound, so 10.5 gives 10 and -1e300 gives -10. NaN compares
    // with neither bound and gives 0.
    EXPECT_EQ(YTruncatedWithin(10.5, -10, 10), 10);
    EXPECT_EQ(YTruncatedWithin(-1e300, -10, 10), -10);
    EXPECT_EQ(YTruncatedWithin(std::numeric_limits<double>::infinity(), -10, 10), 10);
    EXPECT_EQ(YTruncatedWithin(std::nan(""), -10, 10), 0);
    EXPECT_EQ(YTruncatedWithin(-3e9, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()),
              std::numeric_limits<int32_t>::min());
}

} // namespace
