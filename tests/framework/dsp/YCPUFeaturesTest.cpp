#include "framework/dsp/YCPUFeatures.h"

#include <gtest/gtest.h>

namespace {

TEST(YCPUFeatures, ProbeReadsTheFeatureWords)
{
    const bool sse = YCPUHasSSE, sse2 = YCPUHasSSE2, sse3 = YCPUHasSSE3;
    YCPUHasSSE = !sse;
    YDetectCPUFeatures();
    EXPECT_EQ(YCPUHasSSE, sse);
    EXPECT_EQ(YCPUHasSSE2, sse2);
    EXPECT_EQ(YCPUHasSSE3, sse3);
    EXPECT_EQ(YCPUHasSSE, (YCPUIDFeaturesEDX() >> 25 & 1) != 0);
    EXPECT_EQ(YCPUHasSSE41, (YCPUIDFeaturesECX() >> 19 & 1) != 0);
#if defined(__x86_64__) || defined(__SSE2__)
    // Every processor this code is built for has SSE and SSE2.
    EXPECT_TRUE(YCPUHasSSE);
    EXPECT_TRUE(YCPUHasSSE2);
#endif
}

// Fused multiply-adds count only where AVX (and its saved register state)
// does, AVX-512 only where fused multiply-adds do.
TEST(YCPUFeatures, WiderProbesNeedTheNarrowerOnes)
{
    EXPECT_EQ(YProbeFMA(), YProbeAVX() && (YCPUIDFeaturesECX() >> 12 & 1) != 0);
    EXPECT_TRUE(!YProbeAVX512() || YProbeFMA());
}

}  // namespace
