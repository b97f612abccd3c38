#pragma once

#include "framework/core/YObject.h"
#include "framework/dsp/YFFT.h"
#include "framework/dsp/YSignalWindow.h"

#include <cstdint>

// A streaming short-time Fourier processor: overlapping Hann-windowed
// frames of N samples, a virtual spectrum step, the inverse transform and
// overlap-add into the output, delayed by exactly N samples. Every call
// gives as many output samples as it takes. The overlap-add is normalised
// so that an unchanged spectrum reproduces the input at unit gain. All
// buffers are embedded; nothing is allocated unless N changed.
class YAudioFFTProcessor : public YObject
{
public:
    static constexpr int32_t kMaximumFrame = 32768;

    YAudioFFTProcessor();
    ~YAudioFFTProcessor() override;

    void Feed(float* output, const float* input, int32_t n);
    // Rebuilds the window when N or its type changed and makes the transform
    // of N, then resets.
    virtual void Resize();
    // Clears the analysis buffer, the accumulator, the fill and the read position.
    virtual void Reset();
    virtual void ProcessSpectrum(int32_t n, float* spectrum);

    int32_t frameSize = 1024;  // N, a power of two up to kMaximumFrame
    int32_t overlap = 8;       // frames per N samples
    bool synthesisWindow = false;

protected:
    int32_t Hop() const;
    // Whether both buffers have room for frames of size from where they
    // start; else they move back to the front of their arrays.
    bool Fits(int32_t size) const;
    void MoveToFront(int32_t size);

    YSignalWindow mWindow;
    YFFT mFFT;
    int32_t mFill = 0;
    int32_t mReadPosition = 0;
    // Where the analysis buffer and the accumulator's window start.
    int32_t mAnalysisStart = 0;
    int32_t mAccumulatorStart = 0;
    float mAnalysis[kMaximumFrame] = {};
    float mAccumulator[2 * kMaximumFrame] = {};
    float mWork[kMaximumFrame] = {};
};
