#pragma once

#include "framework/core/YString.h"

#include <atomic>
#include <cmath>
#include <cstdint>

// The level and peak hold of one meter channel. The level is a squared
// amplitude that decays with a time constant of 0.3 s; a peak is held for
// 2 s. Fed by the audio thread once per block (no allocation), read by the
// display: the level, the held peak and the maximum are relaxed atomics.
class YMeterBallistics
{
public:
    static constexpr int32_t DefaultHoldLength = 256;

    // rate in samples per second; 0 keeps no decay memory and no hold.
    void SetRate(double rate);
    // One block of n samples whose largest magnitude is x.
    void FeedPeak(double x, int32_t n);
    // The same for a gain factor: the reduction 1 - g (at least 0) is fed.
    void FeedGain(double g, int32_t n) { FeedPeak(g < 1 ? 1 - g : 0.0, n); }
    void Reset();

    double Level() const { return mLevel.load(std::memory_order_relaxed); }
    double Held() const { return mHeld.load(std::memory_order_relaxed); }
    double Maximum() const { return mMaximum.load(std::memory_order_relaxed); }
    void ResetMaximum() { mMaximum.store(0, std::memory_order_relaxed); }
    double Decay() const { return mDecay; }
    int32_t HoldLength() const { return mHoldLength; }

private:
    std::atomic<double> mLevel{0};
    double mDecay = std::exp(-1.0 / DefaultHoldLength);  // until SetRate
    std::atomic<double> mHeld{0};
    int32_t mCounter = 0;
    int32_t mHoldLength = DefaultHoldLength;
    std::atomic<double> mMaximum{0};
};

// Bar positions on a meter's scale (0 at the bottom, 1 at the top).
// Peak meters: the square root of the amplitude. Gain reduction: a bar
// hanging from the top down to the remaining gain, linear (square root) or
// on a dB scale down to floorDb. Every result lies inside 0 ... 1, also at
// full reduction, where the remaining gain is 0.
struct YMeterScale
{
    static double PeakLevel(double level);  // level is squared
    static double PeakHold(double held);
    static double ReductionLevel(double level);
    static double ReductionHold(double held);
    static double ReductionLevelDb(double level, double floorDb);
    static double ReductionHoldDb(double held, double floorDb);
};

// The value box: "silence" below 1e-50, else 20 log10 of the value with two
// decimals under 10 dB in magnitude and one otherwise. A gain-reduction
// meter shows 1 - value.
YString YMeterValueText(double value);
YString YReductionMeterValueText(double value);
