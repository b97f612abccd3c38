#pragma once

#include "framework/core/YArrayQueue.h"
#include "framework/dsp/YFIRKernelSpectrum.h"
#include "framework/dsp/YFilterCascade.h"
#include "framework/dsp/YIIRStage.h"

#include <cstdint>
#include <vector>

// A linear-phase FIR low-pass of up to MaxTaps taps, applied by overlap-add
// FFT convolution in blocks of BlockSize (FFT size twice that).
template <int32_t MaxTaps, int32_t BlockSize>
class YFIRKernel
{
public:
    static constexpr int32_t FFTSize = 2 * BlockSize;
    static constexpr double DefaultAttenuation = 170.0;  // dB, sets the Kaiser window's shape

    // One filtered stream: samples waiting for a full block, filtered samples
    // waiting to be read (starting with BlockSize zeros: the block delay) and
    // the second half of the previous block's convolution.
    struct Stream
    {
        Stream() { Reset(); }
        void Reset();

        YArrayQueue<float> input;
        YArrayQueue<float> output;
        float overlap[BlockSize];
    };

    // transition <= 0 keeps all taps; window applies the Kaiser window.
    void DesignLowPass(double cutoff, double rate, int32_t taps, double transition, bool window);
    // The packed spectrum of the coefficients (+1e-15 each).
    void PrepareSpectrum() { kernel.Prepare(); }
    // in and out may be the same buffer.
    void Process(Stream& stream, const float* in, float* out, int32_t frames);

    int32_t Length() const { return effectiveLength; }
    const float* Coefficients() const { return kernel.taps; }
    double Attenuation() const { return attenuation; }
    // The Kaiser shape factor for the attenuation.
    double Beta() const;
    // Delay of one filter in samples: the block plus half the kernel.
    static constexpr int32_t Delay() { return BlockSize + (MaxTaps - 1) / 2; }

private:
    YFIRKernelSpectrum<MaxTaps, FFTSize> kernel;
    int32_t effectiveLength = MaxTaps;
    std::vector<float> windowValues;
    int32_t windowLength = 0;
    double attenuation = DefaultAttenuation;
};

using YSmallFIRKernel = YFIRKernel<513, 512>;
using YLargeFIRKernel = YFIRKernel<2049, 2048>;

// Oversampling of one channel: zero-stuffing and a low-pass up to the
// processing rate, a low-pass and decimation back. High quality uses the FIR
// kernels (the large one above 200 kHz), otherwise a 20th-order Butterworth
// IIR low-pass that adds no latency. Runs under the plug-in's processing
// lock; the buffers grow only when a block is longer than any before.
class YUpsampler
{
public:
    static constexpr int32_t MaxFactor = 16;
    static constexpr int32_t HighRateLimit = 200000;      // Hz; above it the large kernel
    static constexpr double CutoffRatio = 0.49;           // FIR cutoff of the host rate
    static constexpr double IIRCutoffRatio = 20000.0 / 44100.0;
    static constexpr int32_t IIRSections = 10;

    YUpsampler();
    ~YUpsampler();
    YUpsampler(const YUpsampler&) = delete;
    YUpsampler& operator=(const YUpsampler&) = delete;

    // Takes the values; when any differs, re-designs (Configure). Answers
    // whether it re-designed.
    bool Update(int32_t factor, bool highQuality, int32_t hostRate);
    // Designs the filters for the values held and clears their states;
    // nothing at factor 1.
    void Configure();
    // Grows the buffers and filter queues for blocks of up to frames host
    // frames at the current factor (set-up), so that Upsample and
    // Downsample allocate nothing for them.
    void Reserve(int32_t frames);
    void Upsample(const float* input, int32_t frames);
    void Downsample(float* output, int32_t frames, bool accumulate);
    float* UpsampledInput() { return upInput.data(); }
    float* UpsampledOutput() { return upOutput.data(); }
    // The delay both filters add, in host frames (0 for the IIR path).
    int32_t LatencyInHostFrames() const;

    int32_t Factor() const { return factor; }
    bool HighRate() const { return highRate; }
    const YSmallFIRKernel& SmallKernel() const { return *small; }
    const YLargeFIRKernel& LargeKernel() const { return *large; }

private:
    void Filter(bool up, float* samples, int32_t n);
    void Grow(int32_t n);

    int32_t hostRate = 44100;
    int32_t factor = 1;
    bool highQuality = true;
    bool highRate = false;
    std::vector<float> upInput;
    std::vector<float> upOutput;
    YSmallFIRKernel* small;
    YSmallFIRKernel::Stream* smallStreams;  // [0] up, [1] down
    YLargeFIRKernel* large;
    YLargeFIRKernel::Stream* largeStreams;
    YFilterCascade cascade;
    YIIRStage upStages[YFilterCascade::kMaximumSections];
    YIIRStage downStages[YFilterCascade::kMaximumSections];
};

// The plug-in object holds its oversamplers through these.
YUpsampler* YCreateUpsampler();
void YDeleteUpsampler(YUpsampler* upsampler);
