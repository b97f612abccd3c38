/*
 * Shared helpers for the DSP tests: a scope guard over the SSE and SSE2 flags, repeatable random
 * samples and a readable form of YString.
 */
#pragma once

#include "framework/dsp/YCPUFeatures.h"

#include <cstdint>
#include <random>
#include <vector>

// Forces the SSE flags for one scope, restoring them afterwards.
class YForcedFeatures
{
public:
    // The initialisers read the flags before the body overwrites them, so nested guards unwind in
    // order; flags for other features are left alone.
    explicit YForcedFeatures(bool simd)
        : mSSE(YCPUHasSSE), mSSE2(YCPUHasSSE2)
    {
        YCPUHasSSE = simd;
        YCPUHasSSE2 = simd;
    }
    ~YForcedFeatures()
    {
        YCPUHasSSE = mSSE;
        YCPUHasSSE2 = mSSE2;
    }
    YForcedFeatures(const YForcedFeatures&) = delete;
    YForcedFeatures& operator=(const YForcedFeatures&) = delete;

private:
    bool mSSE;
    bool mSSE2;
};

inline std::vector<float> YRandomSamples(size_t n, uint32_t seed, float lo = -1.0f, float hi = 1.0f)
{
    // Seeding a new generator per call repeats the same samples on each run.
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> distribution(lo, hi);
    std::vector<float> v(n);
    for (float& x : v)
        x = distribution(generator);
    return v;
}

#include "framework/core/YString.h"

#include <string>

// The text of a string as ASCII, for comparisons in tests.
inline std::string YTestText(const YString& s)
{
    std::string out;
    for (int32_t i = 0; i < s.Length(); ++i)
        out.push_back(static_cast<char>(s.UnitAt(i)));
    return out;
}
