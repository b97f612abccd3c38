/*
 * Tracks a channel's decaying level, held peak and running maximum, and turns such readings into
 * bar positions and text. SetRate converts the time constants into a decay factor per sample and a
 * hold length in samples, which FeedPeak applies to a whole block at once. The scale functions
 * keep no state; those for the level take an extra square root because the level is stored
 * squared.
 */
#include "framework/editors/YMeterBallistics.h"

#include "framework/core/YFormat.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDenormalGuard = 1e-15;
constexpr double kDecaySeconds = 0.3;
constexpr double kHoldSeconds = 2.0;
// The smallest remaining gain the dB scale takes the logarithm of.
constexpr double kTinyGain = 1e-30;

double Clamp01(double v)
{
    // NaN would pass through clamp unchanged, so readings that are not finite become 0 first.
    return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
}

double Remaining(double reduction)
{
    return std::max(0.0, 1.0 - reduction);
}

double ToDbScale(double gain, double floorDb)
{
    // floorDb has to be negative. With -60, a gain of 0.1 is -20 dB and lands at 40 / 60, about
    // 0.67.
    return Clamp01((20 * std::log10(std::max(gain, kTinyGain)) - floorDb) / (0 - floorDb));
}

} // namespace

void YMeterBallistics::SetRate(double rate)
{
    const double t = kDecaySeconds * rate;
    // At 48000 samples per second t is 14400 and the hold 96000 samples. A rate of 0 would divide
    // by zero here.
    mDecay = std::fabs(t) < 1e-50 ? 0.0 : std::exp(-1 / t);
    mHoldLength = static_cast<int32_t>(std::clamp(kHoldSeconds * rate, 0.0, 2147483647.0));
}

void YMeterBallistics::FeedPeak(double x, int32_t n)
{
    constexpr auto relaxed = std::memory_order_relaxed;
    // The power decays the old level by n samples in one step. Load and store are separate
    // operations, so only one thread may feed. The guard keeps a silent channel's level from
    // sinking into denormals.
    mLevel.store(std::max(x * x, std::pow(mDecay, n) * mLevel.load(relaxed)) + kDenormalGuard, relaxed);
    if (x > mHeld.load(relaxed)) {
        mHeld.store(x, relaxed);
        mCounter = 0;
    } else {
        mCounter += n;
        // When the hold runs out, the peak drops straight to this block's value instead of fading.
        if (mCounter >= mHoldLength) {
            mHeld.store(x, relaxed);
            mCounter = 0;
        }
    }
    mMaximum.store(std::max(mMaximum.load(relaxed), x), relaxed);
}

void YMeterBallistics::Reset()
{
    mLevel.store(0, std::memory_order_relaxed);
    mHeld.store(0, std::memory_order_relaxed);
    // The maximum survives a reset; ResetMaximum clears it.
    mCounter = 0;
}

double YMeterScale::PeakLevel(double level)
{
    return Clamp01(std::sqrt(std::sqrt(std::max(level, 0.0))));
}

double YMeterScale::PeakHold(double held)
{
    return Clamp01(std::sqrt(std::max(held, 0.0)));
}

double YMeterScale::ReductionLevel(double level)
{
    return Clamp01(std::sqrt(Remaining(std::sqrt(std::max(level, 0.0)))));
}

double YMeterScale::ReductionHold(double held)
{
    return Clamp01(std::sqrt(Remaining(held)));
}

double YMeterScale::ReductionLevelDb(double level, double floorDb)
{
    return ToDbScale(Remaining(std::sqrt(std::max(level, 0.0))), floorDb);
}

double YMeterScale::ReductionHoldDb(double held, double floorDb)
{
    return ToDbScale(Remaining(held), floorDb);
}

YString YMeterValueText(double value)
{
    // The negated comparison makes NaN read as silence too.
    if (!(std::fabs(value) >= 1e-50))
        return "silence";
    const double d = 20 * std::log10(std::fabs(value));
    return YFormat(std::fabs(d) < 10 ? "{0;.2}" : "{0;.1}").ArgDouble(d).GetString();
}

YString YReductionMeterValueText(double value)
{
    return YMeterValueText(Remaining(value));
}
