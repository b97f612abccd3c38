/*
 * Checks the support helpers for plug-ins: name lookup, number text and a Gaussian smoothing
 * kernel. Setting a width computes normalized taps, and applying the kernel filters a block
 * circularly, either directly or through an FFT, with results that have to agree.
 */
#include "framework/dsp/YDSPUtilities.h"
#include "framework/plugin/YPluginSupport.h"
#include "tests/framework/plugin/YPluginTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST(YPluginSupportTest, NamesAndNumberText)
{
    EXPECT_EQ(Text(YFFTSizeName(4)), "16384");
    // An index past the last size gives an empty text.
    EXPECT_EQ(Text(YFFTSizeName(5)), "");
    EXPECT_EQ(Text(YChannelModeName(3)), "Left and right");
    YString text;
    EXPECT_EQ(Text(YDoubleToText(text, 3.14159, 2)), "3.14");
    EXPECT_EQ(Text(text), "3.14");
}

// At distance d from the centre a tap is exp(-d*d) before scaling. The sum is 1 + 2 * (0.3679 +
// 0.0183) = 1.7724, so the centre tap ends at about 0.564.
TEST(YPluginSupportTest, GaussianTapsForWidthTwo)
{
    YGaussianKernel kernel;
    double sum = YGaussianKernelSetWidth(kernel, 2.0);
    ASSERT_EQ(kernel.halfLength, 2);
    ASSERT_EQ(kernel.taps.Count(), 5);
    double expected[5] = {std::exp(-4.0), std::exp(-1.0), 1, std::exp(-1.0), std::exp(-4.0)};
    EXPECT_NEAR(sum, 1 + 2 * (std::exp(-1.0) + std::exp(-4.0)), 1e-6);
    double total = 0;
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(kernel.taps[i], expected[i] / sum, 1e-6);
        total += kernel.taps[i];
    }
    EXPECT_NEAR(total, 1.0, 1e-6);
    // Asking for the width already set answers 0 instead of a sum.
    EXPECT_EQ(YGaussianKernelSetWidth(kernel, 2.0), 0.0);  // unchanged
}

TEST(YPluginSupportTest, GaussianConvolutionIsCircularAndBothPathsAgree)
{
    const int32_t count = 200;
    std::vector<float> input(count);
    for (int32_t i = 0; i < count; ++i)
        input[i] = static_cast<float>(std::sin(i * 0.37) + (i == 0 ? 5.0 : 0.0));

    YGaussianKernel direct;
    YGaussianKernelSetWidth(direct, 31.0);
    std::vector<float> a(count), b(count);
    YGaussianKernelApply(direct, a.data(), input.data(), count, false);
    // A separate kernel, so the fftSize check below reflects this call alone.
    YGaussianKernel fast;
    YGaussianKernelSetWidth(fast, 31.0);
    YGaussianKernelApply(fast, b.data(), input.data(), count, true);
    EXPECT_GT(fast.fftSize, 0);  // the FFT path ran
    for (int32_t i = 0; i < count; ++i)
        EXPECT_NEAR(a[i], b[i], 1e-4) << i;

    // Circular: the spike at 0 spreads to both ends equally.
    std::vector<float> spike(count, 0.0f);
    spike[0] = 1;
    YGaussianKernel small;
    YGaussianKernelSetWidth(small, 2.0);
    std::vector<float> out(count);
    YGaussianKernelApply(small, out.data(), spike.data(), count, true);
    EXPECT_NEAR(out[1], out[count - 1], 1e-7);
    // With five taps, taps[2] is the centre and taps[0] lies two samples away.
    EXPECT_NEAR(out[0], small.taps[2], 1e-7);
    EXPECT_NEAR(out[2], small.taps[0], 1e-7);
}
