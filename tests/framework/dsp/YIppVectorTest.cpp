// The complex phase kernel: accuracy against a double atan2, the octants'
// signed zeros, the vector steps against the one-by-one tail, argument errors.
#include "framework/dsp/YIppVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

std::vector<Ipp32fc> RandomValues(int count)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f), exponent(-40.0f, 40.0f);
    std::vector<Ipp32fc> values;
    for (int i = 0; i < count; ++i) {
        const float re = unit(random) * std::exp2(exponent(random));
        // Every third pair has parts of one size, where the reduction about
        // pi/4 and the octant swaps decide the result.
        const float im = i % 3 == 0 ? re * unit(random) : unit(random) * std::exp2(exponent(random));
        values.push_back({re, im});
    }
    return values;
}

TEST(IppsPhase, WithinThreeUlpsOfTheExactAngle)
{
    const std::vector<Ipp32fc> values = RandomValues(200001);
    std::vector<Ipp32f> phases(values.size());
    ASSERT_EQ(ippsPhase_32fc(values.data(), phases.data(), static_cast<int>(values.size())), ippStsNoErr);
    for (size_t i = 0; i < values.size(); ++i) {
        const double exact = std::atan2(static_cast<double>(values[i].im), static_cast<double>(values[i].re));
        const float rounded = static_cast<float>(std::fabs(exact));
        const double ulp = std::nextafter(rounded, 4.0f) - rounded;
        ASSERT_LE(std::fabs(phases[i] - exact), 3 * ulp) << values[i].re << ", " << values[i].im;
    }
}

TEST(IppsPhase, AxesZerosAndDiagonalsAsTheLibraryGivesThem)
{
    const float tiny = 1e-40f;  // subnormal
    const std::vector<Ipp32fc> values = {{0.0f, 0.0f},  {-0.0f, 0.0f}, {0.0f, -0.0f}, {-0.0f, -0.0f}, {1.0f, 0.0f},
                                         {-1.0f, 0.0f}, {0.0f, 1.0f},  {0.0f, -1.0f}, {2.0f, 2.0f},   {-3.0f, -3.0f},
                                         {tiny, tiny},  {-tiny, -tiny}, {1e30f, -1e-30f}};
    std::vector<Ipp32f> phases(values.size());
    ASSERT_EQ(ippsPhase_32fc(values.data(), phases.data(), static_cast<int>(values.size())), ippStsNoErr);
    for (size_t i = 0; i < values.size(); ++i) {
        const float expected = std::atan2(values[i].im, values[i].re);
        EXPECT_EQ(phases[i], expected) << values[i].re << ", " << values[i].im;
        EXPECT_EQ(std::signbit(phases[i]), std::signbit(expected)) << values[i].re << ", " << values[i].im;
    }
}

TEST(IppsPhase, VectorStepsGiveTheBitsOfOneByOne)
{
    const std::vector<Ipp32fc> values = RandomValues(1003);
    std::vector<Ipp32f> whole(values.size());
    ASSERT_EQ(ippsPhase_32fc(values.data(), whole.data(), static_cast<int>(values.size())), ippStsNoErr);
    for (size_t i = 0; i < values.size(); ++i) {
        Ipp32f single = 0.0f;
        ASSERT_EQ(ippsPhase_32fc(&values[i], &single, 1), ippStsNoErr);
        ASSERT_EQ(std::memcmp(&single, &whole[i], sizeof single), 0) << i;
    }
}

TEST(IppsPhase, RejectsNullArraysAndEmptyLengths)
{
    const Ipp32fc value = {1.0f, 1.0f};
    Ipp32f out = 7.0f;
    EXPECT_EQ(ippsPhase_32fc(nullptr, &out, 1), ippStsNullPtrErr);
    EXPECT_EQ(ippsPhase_32fc(&value, nullptr, 1), ippStsNullPtrErr);
    EXPECT_EQ(ippsPhase_32fc(&value, &out, 0), ippStsSizeErr);
    EXPECT_EQ(out, 7.0f);
}

}  // namespace

// Eight values a step (where the processor has AVX) give the bits of four a
// step and (but for a NaN's sign) of one by one, on signed zeros, infinities, NaNs, denormals and
// equal parts, at every length up to a few steps.
TEST(IppsPhase, TheAVXStepsGiveTheSSE2Bits)
{
    if (!YIppPhaseHasAVX)
        GTEST_SKIP() << "no AVX here";
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN(),
                tiny = std::numeric_limits<float>::denorm_min();
    const float parts[] = {0.0f, -0.0f, 1.0f, -1.0f, inf, -inf, nan, tiny, -tiny, 3e38f, 0.4142135f, -2.5f};
    std::vector<Ipp32fc> values = RandomValues(64);
    for (const float re : parts)
        for (const float im : parts)
            values.push_back({re, im});
    for (int len = 1; len <= static_cast<int>(values.size()); len += len < 40 ? 1 : 37) {
        SCOPED_TRACE(len);
        std::vector<Ipp32f> wide(static_cast<size_t>(len)), narrow(static_cast<size_t>(len));
        const Ipp32fc* from = values.data() + (values.size() - static_cast<size_t>(len));
        ASSERT_EQ(ippsPhase_32fc(from, wide.data(), len), ippStsNoErr);
        YIppPhaseHasAVX = false;
        const IppStatus status = ippsPhase_32fc(from, narrow.data(), len);
        YIppPhaseHasAVX = true;
        ASSERT_EQ(status, ippStsNoErr);
        ASSERT_EQ(std::memcmp(wide.data(), narrow.data(), sizeof(Ipp32f) * static_cast<size_t>(len)), 0);
        for (int i = 0; i < len; ++i) {
            Ipp32f single = 0.0f;
            ASSERT_EQ(ippsPhase_32fc(from + i, &single, 1), ippStsNoErr);
            if (std::isnan(single) && std::isnan(wide[static_cast<size_t>(i)]))
                continue;  // the one-by-one form may give a NaN of the other sign
            ASSERT_EQ(std::memcmp(&single, &wide[static_cast<size_t>(i)], sizeof single), 0)
                << i << ": " << from[i].re << ", " << from[i].im;
        }
    }
}
