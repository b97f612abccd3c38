/*
 * Runs audio of any block length through overlapping windowed frames, a spectrum hook and an
 * overlap-add. Feed collects input in mAnalysis until a frame is full, transforms a windowed copy
 * in mWork, adds the result to the second half of the accumulator's window and hands out samples
 * that no later frame will touch. When Feed returns, mReadPosition equals mFill, which makes the
 * delay exactly one frame. After frameSize changes, Resize must run before the next Feed.
 */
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
    // At 1024 samples and overlap 8 the hop is 128. The outer 1 keeps frames advancing when
    // overlap exceeds frameSize.
    return std::max(1, frameSize / std::max(1, overlap));
}

void YAudioFFTProcessor::Resize()
{
    frameSize = std::clamp(frameSize, 1, kMaximumFrame);
    if (mWindow.size != frameSize || mWindow.type != YSignalWindowHann)
        mWindow.Generate(frameSize, YSignalWindowHann, false);
    // The transform is made here, not by the first Feed on the audio thread.
    if ((frameSize & (frameSize - 1)) == 0)
        mFFT.SetOrder(frameSize);
    // The fill and read position belong to the old frame size, so a new size has to start from
    // empty buffers.
    Reset();
}

void YAudioFFTProcessor::Reset()
{
    std::fill(std::begin(mAnalysis), std::end(mAnalysis), 0.0f);
    std::fill(std::begin(mAccumulator), std::end(mAccumulator), 0.0f);
    mFill = 0;
    mReadPosition = 0;
    mAnalysisStart = 0;
    mAccumulatorStart = 0;
}

// The default leaves the spectrum alone, so the processor only delays.
void YAudioFFTProcessor::ProcessSpectrum(int32_t, float*) {}

bool YAudioFFTProcessor::Fits(int32_t size) const
{
    return mAnalysisStart + size <= kMaximumFrame && mAccumulatorStart + 2 * size <= 2 * kMaximumFrame;
}

void YAudioFFTProcessor::MoveToFront(int32_t size)
{
    // All past the accumulator's window is zero; what it leaves behind
    // becomes zero too.
    const int32_t live = std::min(2 * size, 2 * kMaximumFrame - mAccumulatorStart);
    std::memmove(mAccumulator, mAccumulator + mAccumulatorStart, sizeof(float) * static_cast<size_t>(live));
    // With frames of 32768 and a hop of 4096, live is 61440 and the last 4096 places are cleared,
    // ready for the next frame to add into.
    std::fill(mAccumulator + live, mAccumulator + mAccumulatorStart + live, 0.0f);
    mAccumulatorStart = 0;
    const int32_t buffered = std::min(size, kMaximumFrame - mAnalysisStart);
    std::memmove(mAnalysis, mAnalysis + mAnalysisStart, sizeof(float) * static_cast<size_t>(buffered));
    mAnalysisStart = 0;
}

// input and output must not overlap: a frame completed by one new sample already writes up to a
// hop of output while later input is still unread.
void YAudioFFTProcessor::Feed(float* output, const float* input, int32_t n)
{
    const int32_t size = frameSize;
    const int32_t hop = Hop();
    const int32_t keep = size - hop;
    mFFT.SetOrder(size);
    const float* w = mWindow.values.Items();
    // Overlap-add of the analysis (and synthesis) windows at this hop.
    const float windowSum = synthesisWindow ? mWindow.sumOfSquares : mWindow.sum;
    // Without the synthesis window, N 1024 and hop 128 give about 128 / 512 = 0.25, as the eight
    // Hann windows over a sample add up to about 4.
    const float scale = windowSum > 0.0f ? static_cast<float>(hop) / windowSum : 1.0f;
    int32_t owed = n;
    // Both buffers slide through their arrays by a hop a frame and move back
    // to the front only when they reach the end.
    if (!Fits(size))
        MoveToFront(size);
    float* analysis = mAnalysis + mAnalysisStart;
    float* accumulator = mAccumulator + mAccumulatorStart;
    while (n > 0) {
        const int32_t take = std::min(n, size - mFill);
        std::memcpy(analysis + mFill, input, sizeof(float) * static_cast<size_t>(take));
        mFill += take;
        input += take;
        n -= take;
        if (mFill < size)
            break;
        for (int32_t i = 0; i < size; ++i)
            mWork[i] = analysis[i] * w[i];
        mFFT.Forward(mWork);
        for (int32_t i = 0; i < size; ++i)
            mWork[i] += 1e-15f;
        ProcessSpectrum(size, mWork);
        mFFT.Inverse(mWork);
        float* sum = accumulator + size;
        if (synthesisWindow)
            for (int32_t i = 0; i < size; ++i)
                sum[i] += (mWork[i] * w[i]) * scale;
        else
            for (int32_t i = 0; i < size; ++i)
                sum[i] += mWork[i] * scale;
        const int32_t copied = std::min(owed, hop);
        std::memcpy(output, accumulator + mReadPosition, sizeof(float) * static_cast<size_t>(copied));
        output += copied;
        owed -= copied;
        // Positions count from the window start, which now moves by a hop. If 50 samples complete
        // a frame at hop 128, 974 becomes 974 + 50 - 128 = 896, equal to keep.
        mReadPosition += copied - hop;
        mAccumulatorStart += hop;
        mAnalysisStart += hop;
        if (!Fits(size))
            MoveToFront(size);
        accumulator = mAccumulator + mAccumulatorStart;
        analysis = mAnalysis + mAnalysisStart;
        mFill = keep;
    }
    std::memcpy(output, accumulator + mReadPosition, sizeof(float) * static_cast<size_t>(owed));
    mReadPosition += owed;
}
