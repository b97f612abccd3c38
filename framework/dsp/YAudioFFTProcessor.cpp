#include "framework/dsp/YAudioFFTProcessor.h"

#include <algorithm>
#include <cstring>
#include <iterator>

YAudioFFTProcessor::YAudioFFTProcessor()
{
    mWindow.parameter = 170.0;
    mWindow.Generate(frameSize, YSignalWindowHann, false);
}

YAudioFFTProcessor::~YAudioFFTProcessor() = default;

int32_t YAudioFFTProcessor::Hop() const
{
    return std::max(1, frameSize / std::max(1, overlap));
}

void YAudioFFTProcessor::Resize()
{
    frameSize = std::clamp(frameSize, 1, kMaximumFrame);
    if (mWindow.size != frameSize || mWindow.type != YSignalWindowHann)
        mWindow.Generate(frameSize, YSignalWindowHann, false);
    Reset();
}

void YAudioFFTProcessor::Reset()
{
    std::fill(std::begin(mAnalysis), std::end(mAnalysis), 0.0f);
    std::fill(std::begin(mAccumulator), std::end(mAccumulator), 0.0f);
    mFill = 0;
    mReadPosition = 0;
}

void YAudioFFTProcessor::ProcessSpectrum(int32_t, float*) {}

void YAudioFFTProcessor::Feed(float* output, const float* input, int32_t n)
{
    const int32_t size = frameSize;
    const int32_t hop = Hop();
    const int32_t keep = size - hop;
    mFFT.SetOrder(size);
    const float* w = mWindow.values.Items();
    // Overlap-add of the analysis (and synthesis) windows at this hop.
    const float windowSum = synthesisWindow ? mWindow.sumOfSquares : mWindow.sum;
    const float scale = windowSum > 0.0f ? static_cast<float>(hop) / windowSum : 1.0f;
    int32_t owed = n;
    while (n > 0) {
        const int32_t take = std::min(n, size - mFill);
        std::memcpy(mAnalysis + mFill, input, sizeof(float) * static_cast<size_t>(take));
        mFill += take;
        input += take;
        n -= take;
        if (mFill < size)
            break;
        for (int32_t i = 0; i < size; ++i)
            mWork[i] = mAnalysis[i] * w[i];
        mFFT.Forward(mWork);
        for (int32_t i = 0; i < size; ++i)
            mWork[i] += 1e-15f;
        ProcessSpectrum(size, mWork);
        mFFT.Inverse(mWork);
        float* sum = mAccumulator + size;
        if (synthesisWindow)
            for (int32_t i = 0; i < size; ++i)
                sum[i] += (mWork[i] * w[i]) * scale;
        else
            for (int32_t i = 0; i < size; ++i)
                sum[i] += mWork[i] * scale;
        const int32_t copied = std::min(owed, hop);
        std::memcpy(output, mAccumulator + mReadPosition, sizeof(float) * static_cast<size_t>(copied));
        output += copied;
        owed -= copied;
        mReadPosition += copied - hop;
        std::memmove(mAccumulator, mAccumulator + hop, sizeof(float) * static_cast<size_t>(size + keep));
        std::fill(mAccumulator + size + keep, mAccumulator + size + keep + hop, 0.0f);
        std::memmove(mAnalysis, mAnalysis + hop, sizeof(float) * static_cast<size_t>(keep));
        mFill = keep;
    }
    std::memcpy(output, mAccumulator + mReadPosition, sizeof(float) * static_cast<size_t>(owed));
    mReadPosition += owed;
}
