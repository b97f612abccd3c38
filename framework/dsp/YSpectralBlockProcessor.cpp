/*
 * Folds a stream of spectra into one curve, through running sums for the two averages and a held
 * maximum for the two peak kinds. Setup sizes the shared state to half the FFT size, Process
 * merges one spectrum into it, and GetResult derives the output without changing it, so reading
 * does not disturb the accumulation. Setup has to come first, because the state's length bounds
 * the work of the other calls. Reset empties the history but keeps the size.
 */
#include "framework/dsp/YSpectralBlockProcessor.h"

#include "framework/dsp/YIppVector.h"
#include "framework/dsp/YVector.h"

#include <algorithm>

namespace {

// Resizes an array to n values without keeping its contents' meaning.
void SetCount(YArray<float>& array, int32_t n)
{
    if (array.Count() < n)
        array.AppendRepeated(n - array.Count(), 0.0f);
    else
        array.SetCapacity(n);
}

int32_t Common(const YArray<float>& a, const YArray<float>& b)
{
    return std::min(a.Count(), b.Count());
}

} // namespace

void YSpectralBlockProcessor::SizeState(int32_t half, float value)
{
    SetCount(mState, half);
    ippsSet_32f(value, mState.Items(), mState.Count());
}

void YSpectralBlockProcessorAverage::Setup(int32_t length, int32_t fftSize, const double*)
{
    const int32_t half = fftSize / 2;
    length = std::max(length, 1);
    // The state and ring sizes double as the record of the last set-up, so a repeated call with
    // equal values keeps the history, while a change of either starts over.
    if (half == mState.Count() && length == mRing.Count())
        return;
    SizeState(half, 0.0f);
    mIndex = 0;
    mFilled = 0;
    mRing.Clear();
    for (int32_t i = 0; i < length; ++i) {
        auto* slot = new YArray<float>();
        slot->AppendRepeated(half, 0.0f);
        mRing.Append(slot);
    }
}

void YSpectralBlockProcessorAverage::Reset()
{
    ippsZero_32f(mState.Items(), mState.Count());
    mFilled = 0;
    mIndex = 0;
    // The slots must be zeroed along with the sum: Process subtracts whatever a slot holds, so an
    // old spectrum left here would be taken out of a sum that no longer contains it.
    for (YArray<float>* slot : mRing)
        ippsZero_32f(slot->Items(), slot->Count());
}

void YSpectralBlockProcessorAverage::Process(const YArray<float>& spectrum)
{
    if (mRing.Count() == 0)
        return;
    YArray<float>& slot = *mRing[mIndex];
    const int32_t c = std::min(Common(spectrum, mState), slot.Count());
    // The slot at mIndex holds the oldest spectrum, or zeros while the window is still filling, so
    // the subtraction is valid from the first block. It must happen before the copy below
    // overwrites the slot. With a length of 3, the fourth spectrum replaces the first.
    YVectorSubtract(mState.Items(), slot.Items(), c);
    YVectorAdd(mState.Items(), spectrum.Items(), c);
    mIndex = (mIndex + 1) % mRing.Count();
    ippsCopy_32f(spectrum.Items(), slot.Items(), c);
    mFilled = std::min(mFilled + 1, mRing.Count());
}

void YSpectralBlockProcessorAverage::GetResult(YArray<float>& out) const
{
    const int32_t c = Common(out, mState);
    // Divides by the spectra received, not by the window length: after 2 blocks of a window of 8
    // the sum is scaled by 1/2.
    if (mFilled > 0)
        YVectorCopyScaled(out.Items(), mState.Items(), c, 1.0f / static_cast<float>(mFilled));
    else
        ippsSet_32f(kYSpectrumEmptyAverage, out.Items(), c);
}

void YSpectralBlockProcessorAverageInfinite::Setup(int32_t, int32_t fftSize, const double*)
{
    const int32_t half = fftSize / 2;
    // The window length plays no part here, so only a new FFT size discards the sum and its block
    // count.
    if (half == mState.Count())
        return;
    SizeState(half, 0.0f);
    mBlocks = 0;
}

void YSpectralBlockProcessorAverageInfinite::Reset()
{
    ippsZero_32f(mState.Items(), mState.Count());
    mBlocks = 0;
}

void YSpectralBlockProcessorAverageInfinite::Process(const YArray<float>& spectrum)
{
    YVectorAdd(mState.Items(), spectrum.Items(), Common(spectrum, mState));
    ++mBlocks;
}

void YSpectralBlockProcessorAverageInfinite::GetResult(YArray<float>& out) const
{
    const int32_t c = Common(out, mState);
    if (mBlocks > 0)
        YVectorCopyScaled(out.Items(), mState.Items(), c, 1.0f / static_cast<float>(mBlocks));
    else
        ippsSet_32f(kYSpectrumEmptyAverage, out.Items(), c);
}

void YSpectralBlockProcessorMaximum::Setup(int32_t, int32_t fftSize, const double* blocksPerSecond)
{
    const int32_t half = fftSize / 2;
    if (half != mState.Count())
        SizeState(half, kYSpectrumEmptyMaximum);
    // Without a usable block rate the held values do not decay (rather than
    // falling by an infinite amount).
    const double bps = blocksPerSecond != nullptr ? *blocksPerSecond : 0.0;
    // The change per block that adds up to -1 over one second: at 50 blocks per second it is
    // -0.02. It is renewed even when the size, and with it the held curve, stays.
    mDecay = bps > 0.0 ? static_cast<float>(-1.0 / bps) : 0.0f;
}

void YSpectralBlockProcessorMaximum::Reset()
{
    ippsSet_32f(kYSpectrumEmptyMaximum, mState.Items(), mState.Count());
}

void YSpectralBlockProcessorMaximum::Process(const YArray<float>& spectrum)
{
    const int32_t c = Common(spectrum, mState);
    // Decay comes before the comparison so that a new peak is stored undiminished: a held -10 with
    // a decay of -0.02 becomes -10.02 and outlasts a new -12, while a new -9 is kept as -9.
    YVectorAddScalar(mState.Items(), c, mDecay);
    ippsMaxEvery_32f_I(spectrum.Items(), mState.Items(), c);
}

void YSpectralBlockProcessorMaximum::GetResult(YArray<float>& out) const
{
    ippsCopy_32f(mState.Items(), out.Items(), Common(out, mState));
}

void YSpectralBlockProcessorMaximumInfinite::Setup(int32_t, int32_t fftSize, const double*)
{
    const int32_t half = fftSize / 2;
    if (half != mState.Count())
        SizeState(half, kYSpectrumEmptyMaximum);
}

void YSpectralBlockProcessorMaximumInfinite::Reset()
{
    ippsSet_32f(kYSpectrumEmptyMaximum, mState.Items(), mState.Count());
}

void YSpectralBlockProcessorMaximumInfinite::Process(const YArray<float>& spectrum)
{
    ippsMaxEvery_32f_I(spectrum.Items(), mState.Items(), Common(spectrum, mState));
}

void YSpectralBlockProcessorMaximumInfinite::GetResult(YArray<float>& out) const
{
    ippsCopy_32f(mState.Items(), out.Items(), Common(out, mState));
}

YSpectralBlockProcessor* YCreateSpectralBlockProcessor(int32_t kind)
{
    switch (kind) {
    case YSpectralProcessorAverageInfinite:
        return new YSpectralBlockProcessorAverageInfinite();
    case YSpectralProcessorMaximum:
        return new YSpectralBlockProcessorMaximum();
    case YSpectralProcessorMaximumInfinite:
        return new YSpectralBlockProcessorMaximumInfinite();
    default:
        return new YSpectralBlockProcessorAverage();
    }
}
