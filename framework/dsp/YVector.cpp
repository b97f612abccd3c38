/*
 * Front end for float array operations that picks between the SSE kernels and their plain twins on
 * each call, by the processor flag. Most routines only forward their arguments, so length and
 * aliasing rules are those of the kernels. The peak search, the replacement of non-finite values
 * and the ramped add hold logic of their own. Replacement works in two stages, a read-only scan
 * and then a rewrite only where the scan failed.
 */
#include "framework/dsp/YVector.h"

#include "framework/dsp/YCPUFeatures.h"
#include "framework/dsp/YVectorKernels.h"

#include <cmath>
#include <limits>

namespace {

// Shortest array the SSE peak kernel accepts (it starts from four values).
constexpr int32_t kPeakKernelMinimum = 4;

}  // namespace

float YVectorPeak(const float* x, int32_t n)
{
    if (n < 1)
        return 0.0f;
    // Shorter arrays must take the loop below even when SSE is present, because the kernel cannot
    // handle fewer than four values.
    if (n >= kPeakKernelMinimum && YCPUHasSSE) {
        float peak = 0.0f;
        YSSEMaxAbs(x, n, &peak);
        return peak;
    }
    float peak = std::fabs(x[0]);
    for (int32_t i = 1; i < n; ++i) {
        const float a = std::fabs(x[i]);
        if (a >= peak)
            peak = a;
    }
    return peak;
}

void YVectorOnePole(float* x, int32_t n, float gain, float a, bool backward)
{
    if (YCPUHasSSE)
        YSSEOnePole(x, n, gain, a, backward);
    else
        YPlainKernels::OnePole(x, n, gain, a, backward);
}

void YVectorAddScalar(float* x, int32_t n, float k)
{
    if (YCPUHasSSE)
        YSSEAddScalar(x, n, k);
    else
        YPlainKernels::AddScalar(x, n, k);
}

// The spectral averages pass 1 / blocks as k, which turns their running sum into a mean while
// leaving the sum itself untouched.
void YVectorCopyScaled(float* dst, const float* src, int32_t n, float k)
{
    if (YCPUHasSSE)
        YSSECopyScaled(dst, src, n, k);
    else
        YPlainKernels::CopyScaled(dst, src, n, k);
}

void YVectorMultiplyAdd(float* dst, const float* src, int32_t n, float k)
{
    if (YCPUHasSSE)
        YSSEMultiplyAdd(dst, src, n, k);
    else
        YPlainKernels::MultiplyAdd(dst, src, n, k);
}

void YVectorMix(float* dst, const float* a, float ka, const float* b, float kb, int32_t n)
{
    if (YCPUHasSSE)
        YSSEMix(dst, a, ka, b, kb, n);
    else
        YPlainKernels::Mix(dst, a, ka, b, kb, n);
}

void YVectorClip(float* x, int32_t n, float lo, float hi)
{
    if (YCPUHasSSE)
        YSSEClip(x, n, lo, hi);
    else
        YPlainKernels::Clip(x, n, lo, hi);
}

namespace {

void SilenceNonFiniteValues(float* x, int32_t n)
{
    constexpr float Largest = std::numeric_limits<float>::max();
    // The negated comparison is deliberate: a comparison with NaN is false, so NaN fails the test
    // just as an infinity does. Writing it as a plain "greater than" would let NaN through.
    for (int32_t k = 0; k < n; ++k)
        if (!(std::fabs(x[k]) <= Largest))
            x[k] = 0.0f;
}

// The channels of a guard that found a NaN or infinity, each scanned again.
[[gnu::noinline]] bool SilenceNonFiniteChannelsFound(float* const* channels, int32_t count, int32_t n)
{
    bool silenced = false;
    const float* previous = nullptr;
    for (int32_t c = 0; c < count; ++c) {
        float* x = channels[c];
        // Only the entry directly before is compared, which covers a mono buffer passed as both
        // channels. For the order A, B, A the last entry is scanned again, but by then A is finite
        // and nothing is written.
        if (x != nullptr && x != previous && !(YCPUHasSSE ? YSSEAllFinite(x, n) : YPlainKernels::AllFinite(x, n))) {
            SilenceNonFiniteValues(x, n);
            silenced = true;
        }
        // Updated for null entries too, so a null between two equal pointers leads to a second
        // scan.
        previous = x;
    }
    return silenced;
}

}  // namespace

bool YVectorSilenceNonFinite(float* x, int32_t n)
{
    // Read first, write only when needed: the array may be a host's input
    // that other readers share.
    if (YCPUHasSSE ? YSSEAllFinite(x, n) : YPlainKernels::AllFinite(x, n))
        return false;
    // Finite values keep their exact contents; just the offending ones become 0.
    SilenceNonFiniteValues(x, n);
    return true;
}

bool YVectorSilenceNonFiniteChannels(float* const* channels, int32_t count, int32_t n)
{
    // Every block asks; the scan alone is the usual answer.
    if (YCPUHasSSE ? YSSEAllFiniteChannels(channels, count, n) : YPlainKernels::AllFiniteChannels(channels, count, n))
        return false;
    return SilenceNonFiniteChannelsFound(channels, count, n);
}

void YVectorScale(float* values, int32_t count, float factor)
{
    if (YCPUHasSSE)
        YSSEScale(values, count, factor);
    else
        YPlainKernels::Scale(values, count, factor);
}

float YVectorSum(const float* values, int32_t count)
{
    // The kernels write nothing for a count of zero or less, so this initial value is what an
    // empty array returns.
    float sum = 0.0f;
    if (YCPUHasSSE)
        YSSESum(values, count, &sum);
    else
        YPlainKernels::Sum(values, count, &sum);
    return sum;
}

void YVectorAdd(float* destination, const float* source, int32_t count)
{
    if (YCPUHasSSE)
        YSSEAdd(destination, source, count);
    else
        YPlainKernels::Add(destination, source, count);
}

// The moving average pairs this with YVectorAdd to swap one spectrum for another in its sum, so
// both must cover the same count there.
void YVectorSubtract(float* destination, const float* source, int32_t count)
{
    if (YCPUHasSSE)
        YSSESubtract(destination, source, count);
    else
        YPlainKernels::Subtract(destination, source, count);
}

void YVectorMultiply(float* destination, const float* a, const float* b, int32_t count)
{
    if (YCPUHasSSE)
        YSSEMultiply(destination, a, b, count);
    else
        YPlainKernels::Multiply(destination, a, b, count);
}

void YVectorAddRamped(float* destination, const float* source, int32_t count, float start, float step)
{
    // The factor advances by repeated float addition in both loops, so the unrolling does not
    // alter the sequence. Replacing it with start + k * step would round differently.
    float a = start;
    int32_t k = 0;
    // Takes whole groups of four and leaves up to three values for the loop below. With count 6,
    // start 0 and step 0.25, this loop applies 0, 0.25, 0.5 and 0.75, and the remainder continues
    // with 1 and 1.25.
    for (; k + 4 <= count; k += 4) {
        destination[k] += source[k] * a;
        a += step;
        destination[k + 1] += source[k + 1] * a;
        a += step;
        destination[k + 2] += source[k + 2] * a;
        a += step;
        destination[k + 3] += source[k + 3] * a;
        a += step;
    }
    for (; k < count; ++k) {
        destination[k] += source[k] * a;
        a += step;
    }
}
