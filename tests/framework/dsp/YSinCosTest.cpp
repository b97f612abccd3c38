// The array sines and cosines: accuracy against the standard library's
// double results, the arguments handed to the standard library, and the
// SSE2 and AVX loops alike.
#include "framework/dsp/YSinCos.h"
#include "framework/dsp/YSinCosLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

// Whether a is within two ulps of the exact value, taken in long double
// (also the reference of platforms whose double sine is less exact), or
// within 1e-18 of it near a zero (where an x87 reference, reduced by a
// 66-bit pi, is itself only that exact for arguments up to 64).
bool WithinTwoUlps(double a, long double exact)
{
    const long double error = std::fabs(static_cast<long double>(a) - exact);
    if (error <= 1e-18L)
        return true;
    const double ulp = std::ldexp(1.0, std::ilogb(static_cast<double>(exact)) - 52);
    return error <= 2 * ulp;
}

TEST(YSinCos, WithinTwoUlpsOfTheExactValues)
{
    std::vector<double> x = {0.0,        -0.0,        kPi / 2, kPi,    -kPi,         3 * kPi / 2, 2 * kPi,
                             3 * kPi,    -3 * kPi,    1e-300,  0.7854, -0.7853981633974483,
                             YSinCosLimit, -YSinCosLimit, 1e-8};
    std::mt19937 random(3);
    std::uniform_real_distribution<double> near(-12.0, 12.0), far(-64.0, 64.0);
    for (int i = 0; i < 20000; ++i)
        x.push_back(i % 4 == 0 ? far(random) : near(random));
    // Odd counts leave a last element outside the vector steps.
    for (const size_t n : {x.size(), x.size() - 1, size_t(1)}) {
        std::vector<double> s(n), c(n);
        YSinCos(x.data(), s.data(), c.data(), static_cast<int32_t>(n));
        for (size_t i = 0; i < n; ++i) {
            const long double v = x[i];
            ASSERT_TRUE(WithinTwoUlps(s[i], std::sin(v))) << "sin " << x[i] << ": " << s[i];
            ASSERT_TRUE(WithinTwoUlps(c[i], std::cos(v))) << "cos " << x[i] << ": " << c[i];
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

// The AVX loop (where the processor has it) gives the bits of the SSE2 loop,
// over every count up to a few steps and a long one.
TEST(YSinCos, TheAVXLoopGivesTheSSE2Bits)
{
    if (!YSinCosHasAVX)
        GTEST_SKIP() << "no AVX here";
    std::mt19937 random(5);
    std::uniform_real_distribution<double> near(-12.0, 12.0), far(-YSinCosLimit, YSinCosLimit);
    std::vector<double> x = {0.0, -0.0, 1e-300, kPi / 4, -kPi / 4, YSinCosLimit, -YSinCosLimit};
    for (int i = 0; i < 5000; ++i)
        x.push_back(i % 3 == 0 ? far(random) : near(random));
    for (const size_t n : {x.size(), size_t(1), size_t(2), size_t(3), size_t(5), size_t(7), size_t(9)}) {
        std::vector<double> s(n), c(n), s2(n), c2(n);
        YSinCos(x.data(), s.data(), c.data(), static_cast<int32_t>(n));
        YSinCosHasAVX = false;
        YSinCos(x.data(), s2.data(), c2.data(), static_cast<int32_t>(n));
        YSinCosHasAVX = true;
        for (size_t i = 0; i < n; ++i) {
            ASSERT_EQ(s[i], s2[i]) << x[i];
            ASSERT_EQ(c[i], c2[i]) << x[i];
        }
    }
}

}  // namespace

// The search for arguments beyond the loop goes in runs: one such argument at
// any position of a longer array gets the library's values, and its
// neighbours keep the loop's.
TEST(YSinCos, FindsAnArgumentBeyondTheLoopAnywhere)
{
    const int32_t n = 50;
    std::vector<double> x(n), s(n), c(n), loopS(n), loopC(n);
    for (int32_t i = 0; i < n; ++i)
        x[i] = 0.37 * i - 9.0;
    YSinCos(x.data(), loopS.data(), loopC.data(), n);
    for (const double far : {3.5 * YSinCosLimit, -std::numeric_limits<double>::infinity()})
        for (int32_t at = 0; at < n; ++at) {
            std::vector<double> y = x;
            y[at] = far;
            YSinCos(y.data(), s.data(), c.data(), n);
            for (int32_t i = 0; i < n; ++i) {
                const double wantS = i == at ? std::sin(far) : loopS[i], wantC = i == at ? std::cos(far) : loopC[i];
                if (std::isnan(wantS)) {
                    ASSERT_TRUE(std::isnan(s[i]) && std::isnan(c[i])) << at;
                    continue;
                }
                ASSERT_EQ(s[i], wantS) << at << " " << i;
                ASSERT_EQ(c[i], wantC) << at << " " << i;
            }
        }
}
