/*
 * Turns indices and numbers into display text, and builds and applies a Gaussian smoothing kernel.
 * Setting the width fills the taps that applying then uses. The input block is treated as one
 * period, so its two ends run into each other.
 */
#include "framework/plugin/YPluginSupport.h"

#include "framework/core/YStringUtilities.h"
#include "framework/dsp/YDSPUtilities.h"
#include "framework/dsp/YVector.h"

#include <cmath>

namespace {

const char* const AnalyserChannelModes[4] = {"Left", "Right", "Mix", "Left and right"};
const char* const FFTSizes[5] = {"1024", "2048", "4096", "8192", "16384"};
constexpr int32_t MaxDecimals = 99;

} // namespace

YString YChannelModeName(int32_t index)
{
    return index >= 0 && index < 4 ? YString(AnalyserChannelModes[index]) : YString();
}

YString YFFTSizeName(int32_t index)
{
    return index >= 0 && index < 5 ? YString(FFTSizes[index]) : YString();
}

YString& YDoubleToText(YString& text, double value, int32_t decimals)
{
    if (decimals < 0)
        decimals = 0;
    if (decimals > MaxDecimals)
        decimals = MaxDecimals;
    text = YString::FromDouble(value, decimals);
    return text;
}

double YGaussianKernelSetWidth(YGaussianKernel& kernel, double width)
{
    // Answers 0 when the kernel is left as it was. Written as a negated test, the second condition
    // also turns away NaN.
    if (width == kernel.halfLength || !(width > 0))
        return 0;
    int32_t n = static_cast<int32_t>(std::ceil(width));
    kernel.halfLength = n;
    kernel.taps.Clear();
    kernel.taps.AppendRepeated(2 * n + 1, 0.0f);
    float* taps = kernel.taps.Items();
    taps[n] = 1;
    double s = 0;
    for (int32_t i = 1; i <= n; ++i) {
        // For width 2, n is 2 and the side taps are exp(-1) = 0.368 and exp(-4) = 0.018. They add
        // up to s = 0.386, so the sum over both sides and the centre is about 1.772.
        double x = i * 2 / width;
        float t = static_cast<float>(std::exp(-(x * x)));
        taps[n - i] = t;
        taps[n + i] = t;
        s += t;
    }
    double sum = 2 * s + 1;
    YVectorScale(taps, 2 * n + 1, static_cast<float>(1 / sum));
    // The FFT path's spectrum belongs to the old taps.
    kernel.fftSize = 0;
    return sum;
}

void YGaussianKernelApply(YGaussianKernel& kernel, float* output, const float* input, int32_t count, bool allowFFT)
{
    if (count <= 0 || output == nullptr || input == nullptr)
        return;
    const int32_t n = kernel.halfLength;
    const bool useFFT = kernel.UsesFFT(allowFFT);
    const int32_t length = kernel.Prepare(count, useFFT);
    // Fetched after Prepare, which sizes the buffers, so the pointer belongs to the buffer in use.
    float* work = kernel.work.Items();
    // Circular fill: the last n samples, the block, then from the start.
    for (int32_t i = 0; i < length; ++i) {
        // The remainder keeps the sign of the dividend: with n = 2 and count = 4, i = 0 gives -2,
        // which becomes sample 2. A block shorter than n wraps more than once.
        int64_t source = (static_cast<int64_t>(i) - n) % count;
        if (source < 0)
            source += count;
        work[i] = input[source];
    }
    kernel.Convolve(output, count, useFFT);
}
