/*
 * Raises one channel to a multiple of the host rate and brings it back. Upsample fills one buffer
 * with the stuffed and filtered signal and zeroes a second; the caller puts its result into the
 * second, and Downsample filters that in place and keeps one sample in every factor. Downsample
 * sizes nothing itself, so it must follow an Upsample of at least as many frames. Both directions
 * share one filter design but keep separate states, since each filters its own signal.
 */
#include "framework/plugin/YUpsampler.h"

#include "framework/dsp/YDSPUtilities.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

constexpr float FilterGuard = 1e-15f;       // keeps the filters out of denormals
constexpr double KaiserThreshold = 20.0;    // dB; below it the window is rectangular
constexpr double KaiserSlope = 0.1102;
constexpr double KaiserOffset = 8.7;
constexpr double TransitionScale = 14.357078426905355;
constexpr double TransitionTaps = 180.0;

} // namespace

template <int32_t MaxTaps, int32_t BlockSize>
void YFIRKernel<MaxTaps, BlockSize>::Stream::Reset()
{
    std::fill(std::begin(overlap), std::end(overlap), 0.0f);
    float sink[BlockSize];
    if (input.Queued() > 0)
        while (input.Queued() > 0)
            input.Read(sink, std::min<int32_t>(input.Queued(), BlockSize));
    while (output.Queued() > 0)
        output.Read(sink, std::min<int32_t>(output.Queued(), BlockSize));
    // These zeros stand in for input still waiting for a full block: after the first 100 samples
    // into a 512 block nothing is filtered yet, but 100 samples can still be read.
    output.Fill(0.0f, BlockSize);
}

template <int32_t MaxTaps, int32_t BlockSize>
double YFIRKernel<MaxTaps, BlockSize>::Beta() const
{
    // The default 170 dB gives 0.1102 * (170 - 8.7), about 17.8.
    return attenuation >= KaiserThreshold ? KaiserSlope * (attenuation - KaiserOffset) : 0.0;
}

template <int32_t MaxTaps, int32_t BlockSize>
void YFIRKernel<MaxTaps, BlockSize>::DesignLowPass(double cutoff, double rate, int32_t taps, double transition,
                                                   bool window)
{
    // An odd count gives the filter a centre tap, and so symmetry about a whole sample: 512
    // becomes 513.
    int32_t n = std::min(taps | 1, MaxTaps);
    effectiveLength = n;
    if (transition > 0.0 && rate > 0.0) {
        // A narrower transition needs more taps. With transition / rate = 0.1 this is 180 / 1.4357
        // = 125.4, cut to 125, which is already odd.
        int32_t l = static_cast<int32_t>(TransitionTaps / ((transition / rate) * TransitionScale)) | 1;
        effectiveLength = std::min(l, n);
    }
    int32_t length = effectiveLength;
    std::fill(std::begin(kernel.taps), std::end(kernel.taps), 0.0f);
    // The cutoff as a fraction of half the rate. It is also the centre tap, being the value that
    // sin(x * w) / x tends to at x = 0, where the formula would divide by zero.
    float w = static_cast<float>(2.0 * cutoff / rate);
    int32_t centre = n / 2;
    kernel.taps[centre] = w;
    for (int32_t i = 1; i <= length / 2; ++i) {
        double x = i * std::numbers::pi;
        float value = static_cast<float>(std::sin(x * w) / x);
        kernel.taps[centre + i] = value;
        kernel.taps[centre - i] = value;
    }
    if (!window)
        return;
    // The cached window also depends on the attenuation but is checked by length alone, so code
    // that changes the attenuation must reset windowLength too.
    if (windowLength != length) {
        windowValues.assign(static_cast<size_t>(length), 0.0f);
        double beta = Beta();
        double denominator = YBesselI0(&beta);
        double half = length / 2.0;
        double l2 = static_cast<double>(length) * length;
        for (int32_t i = 0; i < length; ++i) {
            double d = i - half;
            // The lower bound stops rounding at the window's edge from putting a negative number
            // under the root.
            double arg = beta * std::sqrt(std::max(0.0, 1.0 - 4.0 * d * d / l2));
            windowValues[static_cast<size_t>(i)] = static_cast<float>(YBesselI0(&arg) / denominator);
        }
        windowLength = length;
    }
    // A shortened filter stays centred in the array: 125 taps out of 513 start at (513 - 125) / 2
    // = 194.
    float* start = kernel.taps + (n - length) / 2;
    for (int32_t i = 0; i < length; ++i)
        start[i] *= windowValues[static_cast<size_t>(i)];
}

template <int32_t MaxTaps, int32_t BlockSize>
void YFIRKernel<MaxTaps, BlockSize>::Process(Stream& stream, const float* in, float* out, int32_t frames)
{
    stream.input.Write(in, frames);
    kernel.fft.SetOrder(FFTSize);
    alignas(32) float work[FFTSize];
    const float* spectrum = kernel.spectrum;
    while (stream.input.Queued() >= BlockSize) {
        stream.input.Read(work, BlockSize);
        std::fill(work + BlockSize, work + FFTSize, 0.0f);
        kernel.fft.Forward(work);
        for (float& v : work)
            v += FilterGuard;
        // A real signal's spectrum has two purely real bins, the lowest and the highest, packed
        // into the first two slots. They are multiplied singly; the complex product below would
        // mix them.
        work[0] *= spectrum[0];
        work[1] *= spectrum[1];
        for (int32_t k = 2; k < FFTSize; k += 2) {
            float re = work[k] * spectrum[k] - work[k + 1] * spectrum[k + 1];
            float im = work[k] * spectrum[k + 1] + work[k + 1] * spectrum[k];
            work[k] = re;
            work[k + 1] = im;
        }
        kernel.fft.Inverse(work);
        // A block of 512 convolved with 513 taps is 1024 samples long, exactly one FFT, so nothing
        // wraps round. The first half is completed by the previous block's tail, and the second
        // half is kept for the next block.
        for (int32_t i = 0; i < BlockSize; ++i)
            work[i] += stream.overlap[i];
        stream.output.Write(work, BlockSize);
        std::memcpy(stream.overlap, work + BlockSize, sizeof(float) * BlockSize);
    }
    // The whole input was queued before this first write to out, which is what lets both be the
    // same buffer.
    stream.output.Read(out, frames);
}

template class YFIRKernel<513, 512>;
template class YFIRKernel<2049, 2048>;

YUpsampler::YUpsampler()
    : small(new YSmallFIRKernel), smallStreams(new YSmallFIRKernel::Stream[2]), large(new YLargeFIRKernel),
      largeStreams(new YLargeFIRKernel::Stream[2])
{
    // Returns at once for the initial factor of 1; the filters are first designed when Update
    // raises it.
    Configure();
}

YUpsampler::~YUpsampler()
{
    YIppContextArray::Release(upStages);
    YIppContextArray::Release(downStages);
    delete[] largeStreams;
    delete large;
    delete[] smallStreams;
    delete small;
}

bool YUpsampler::Update(int32_t newFactor, bool newHighQuality, int32_t newHostRate)
{
    newFactor = std::clamp(newFactor, 1, MaxFactor);
    if (newFactor == factor && newHighQuality == highQuality && newHostRate == hostRate)
        return false;
    factor = newFactor;
    highQuality = newHighQuality;
    hostRate = newHostRate;
    Configure();
    return true;
}

void YUpsampler::Configure()
{
    if (factor <= 1)
        return;
    double rate = static_cast<double>(hostRate) * factor;
    if (highQuality) {
        // From a 44100 Hz host, factor 4 gives 176400 Hz and the small kernel, factor 8 gives
        // 352800 Hz and the large one.
        highRate = rate > HighRateLimit;
        if (highRate) {
            large->DesignLowPass(CutoffRatio * hostRate, rate, 2049, -1.0, true);
            large->PrepareSpectrum();
            largeStreams[0].Reset();
            largeStreams[1].Reset();
        } else {
            small->DesignLowPass(CutoffRatio * hostRate, rate, 513, -1.0, true);
            small->PrepareSpectrum();
            smallStreams[0].Reset();
            smallStreams[1].Reset();
        }
    } else {
        YIppContextArray::Release(upStages);
        YIppContextArray::Release(downStages);
        // The cutoff follows the host rate: 20 kHz at 44100 Hz, about 21.8 kHz at 48000 Hz.
        cascade.SetLowPass(hostRate * IIRCutoffRatio, rate, IIRSections);
        // The states are made here, not on the audio thread.
        for (int32_t s = 0; s < cascade.count; ++s) {
            upStages[s].Prepare(cascade.sections[s]);
            downStages[s].Prepare(cascade.sections[s]);
        }
    }
}

int32_t YUpsampler::LatencyInHostFrames() const
{
    if (factor <= 1 || !highQuality)
        return 0;
    // The small kernel delays by 512 + 256 = 768 samples, so 1536 for both passes, or 384 host
    // frames at factor 4. The division drops any fraction: factor 5 gives 307.
    int32_t both = highRate ? 2 * YLargeFIRKernel::Delay() : 2 * YSmallFIRKernel::Delay();
    return both / factor;
}

void YUpsampler::Grow(int32_t n)
{
    size_t wanted = static_cast<size_t>(n);
    if (upInput.size() < wanted) {
        // Rounding the capacity up to a power of two, such as 1000 to 1024, spares a reallocation
        // each time blocks grow slightly.
        size_t capacity = std::bit_ceil(wanted);
        upInput.reserve(capacity);
        upOutput.reserve(capacity);
        upInput.resize(wanted);
        upOutput.resize(wanted);
    }
}

void YUpsampler::Reserve(int32_t frames)
{
    if (factor <= 1 || frames <= 0)
        return;
    // Uses the factor held now, so raising the factor later calls for another Reserve.
    const int32_t m = frames * factor;
    Grow(m);
    // A block's samples join fewer than a block waiting; the output holds
    // up to a block more than the input brought.
    for (int32_t s = 0; s < 2; ++s) {
        for (YArrayQueue<float>* q : {&smallStreams[s].input, &smallStreams[s].output})
            q->Reserve(YSmallFIRKernel::FFTSize + m);
        for (YArrayQueue<float>* q : {&largeStreams[s].input, &largeStreams[s].output})
            q->Reserve(YLargeFIRKernel::FFTSize + m);
    }
}

void YUpsampler::Filter(bool up, float* samples, int32_t n)
{
    if (highQuality) {
        if (highRate)
            large->Process(largeStreams[up ? 0 : 1], samples, samples, n);
        else
            small->Process(smallStreams[up ? 0 : 1], samples, samples, n);
    } else {
        cascade.Process(up ? upStages : downStages, samples, samples, n);
    }
}

void YUpsampler::Upsample(const float* input, int32_t frames)
{
    int32_t m = frames * factor;
    Grow(m);
    float* up = upInput.data();
    float gain = static_cast<float>(factor);
    for (int32_t k = 0; k < frames; ++k) {
        float* run = up + static_cast<ptrdiff_t>(k) * factor;
        // Stuffing divides the average level by the factor, and the gain makes up for it: at
        // factor 4 a steady 1 becomes 4, 0, 0, 0, which averages 1 again. A null input counts as
        // silence.
        run[0] = (input != nullptr ? input[k] + FilterGuard : FilterGuard) * gain;
        for (int32_t j = 1; j < factor; ++j)
            run[j] = FilterGuard;
    }
    Filter(true, up, m);
    // Without this, a caller that adds into the buffer would add to the previous block's samples.
    std::fill(upOutput.begin(), upOutput.begin() + m, 0.0f);
}

void YUpsampler::Downsample(float* output, int32_t frames, bool accumulate)
{
    int32_t m = frames * factor;
    float* down = upOutput.data();
    // The low-pass has to run over all m samples before any are dropped, or content above half the
    // host rate would fold back into the audible range.
    Filter(false, down, m);
    for (int32_t k = 0; k < frames; ++k) {
        float v = down[static_cast<ptrdiff_t>(k) * factor];
        output[k] = accumulate ? output[k] + v : v;
    }
}

YUpsampler* YCreateUpsampler()
{
    // The caller owns the result and ends it with YDeleteUpsampler.
    return new YUpsampler;
}

void YDeleteUpsampler(YUpsampler* upsampler)
{
    delete upsampler;
}
