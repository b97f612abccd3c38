// The array sines and cosines: accuracy against the standard library's
// double results, and the arguments handed to the standard library.
#include "framework/dsp/YSinCos.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

// |a - b| in units in the last place of b.
double Ulps(double a, double b)
{
    if (a == b)
        return 0.0;
    return std::fabs(a - b) / std::ldexp(1.0, std::ilogb(b) - 52);
}

TEST(YSinCos, WithinAnUlpOfTheDoubleResults)
{
    std::vector<double> x = {0.0,        -0.0,        kPi / 2, kPi,    -kPi,         3 * kPi / 2, 2 * kPi,
                             3 * kPi,    -3 * kPi,    1e-300,  0.7854, -0.7853981633974483,
                             YSinCosLimit, -YSinCosLimit, 1e-8};
    std::mt19937 random(3);
    std::uniform_real_distribution<double> near(-12.0, 12.0), far(-YSinCosLimit, YSinCosLimit);
    for (int i = 0; i < 20000; ++i)
        x.push_back(i % 4 == 0 ? far(random) : near(random));
    // Odd counts leave a last element outside the vector steps.
    for (const size_t n : {x.size(), x.size() - 1, size_t(1)}) {
        std::vector<double> s(n), c(n);
        YSinCos(x.data(), s.data(), c.data(), static_cast<int32_t>(n));
        for (size_t i = 0; i < n; ++i) {
            ASSERT_LE(Ulps(s[i], std::sin(x[i])), 1.0) << "sin " << x[i];
            ASSERT_LE(Ulps(c[i], std::cos(x[i])), 1.0) << "cos " << x[i];
        }
    }
}

TEST(YSinCos, HandsOtherArgumentsToTheLibrary)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double x[] = {2 * YSinCosLimit, -1e300, inf, -inf, std::nan(""), 1.0};
    double s[6], c[6];
    YSinCos(x, s, c, 6);
    for (int i = 0; i < 6; ++i) {
        if (std::isnan(std::sin(x[i]))) {
            EXPECT_TRUE(std::isnan(s[i]) && std::isnan(c[i])) << x[i];
            continue;
        }
        EXPECT_EQ(s[i], std::sin(x[i])) << x[i];
        EXPECT_EQ(c[i], std::cos(x[i])) << x[i];
    }
}

}  // namespace
