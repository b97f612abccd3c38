#pragma once

#include "framework/core/YArray.h"
#include "framework/core/YList.h"
#include "framework/core/YObject.h"

#include <cstdint>

// Processors that combine the stream of log-magnitude spectra of one
// analysis level into the curve that is shown. The analyser hands every
// processor of a level the same spectrum of N/2 values. No locking of their
// own: every call runs under the lock of the channel state that owns them.
// Process and GetResult allocate nothing.

// Value of an average that has received no spectrum: ln 1e-10, the floor
// of the analyser's log magnitudes.
inline constexpr float kYSpectrumEmptyAverage = -23.02585f;
// Value of a maximum that has received no spectrum.
inline constexpr float kYSpectrumEmptyMaximum = -400.0f;

// Kind numbers, the index of the processor table and of the "Processor"
// settings elements.
enum YSpectralProcessorKind : int32_t
{
    YSpectralProcessorAverage = 0,
    YSpectralProcessorAverageInfinite = 1,
    YSpectralProcessorMaximum = 2,
    YSpectralProcessorMaximumInfinite = 3,
};
inline constexpr int32_t kYSpectralProcessorKinds = 4;

class YSpectralBlockProcessor : public YObject
{
public:
    ~YSpectralBlockProcessor() override = default;

    // length: blocks of the moving window (at least 1); fftSize: N;
    // blocksPerSecond: of the analysis level (read by the decaying maximum).
    virtual void Setup(int32_t length, int32_t fftSize, const double* blocksPerSecond) = 0;
    virtual void Reset() = 0;
    // Takes one spectrum; its count must not exceed the set-up N/2.
    virtual void Process(const YArray<float>& spectrum) = 0;
    // Writes the combined curve into the first count values of out, a count
    // not above the set-up N/2.
    virtual void GetResult(YArray<float>& out) const = 0;

    const YArray<float>& State() const { return mState; }

protected:
    // Resizes the state to half values, each set to value.
    void SizeState(int32_t half, float value);

    // Running sum for the average kinds, held maximum for the others.
    YArray<float> mState;
};

// Moving average of the last n spectra, kept as a running sum that is only
// ever updated by subtracting the leaving and adding the new spectrum.
class YSpectralBlockProcessorAverage : public YSpectralBlockProcessor
{
public:
    void Setup(int32_t length, int32_t fftSize, const double* blocksPerSecond) override;
    void Reset() override;
    void Process(const YArray<float>& spectrum) override;
    void GetResult(YArray<float>& out) const override;

    int32_t Filled() const { return mFilled; }
    int32_t Length() const { return mRing.Count(); }

private:
    YList<YArray<float>> mRing;
    int32_t mFilled = 0;
    int32_t mIndex = 0;
};

// Mean of every spectrum since the last reset.
class YSpectralBlockProcessorAverageInfinite : public YSpectralBlockProcessor
{
public:
    void Setup(int32_t length, int32_t fftSize, const double* blocksPerSecond) override;
    void Reset() override;
    void Process(const YArray<float>& spectrum) override;
    void GetResult(YArray<float>& out) const override;

    int32_t Blocks() const { return mBlocks; }

private:
    int32_t mBlocks = 0;
};

// Peak hold whose held values fall by 1 log unit per second of input.
class YSpectralBlockProcessorMaximum : public YSpectralBlockProcessor
{
public:
    void Setup(int32_t length, int32_t fftSize, const double* blocksPerSecond) override;
    void Reset() override;
    void Process(const YArray<float>& spectrum) override;
    void GetResult(YArray<float>& out) const override;

    float Decay() const { return mDecay; }

private:
    float mDecay = 0.0f;
};

// Peak hold without decay.
class YSpectralBlockProcessorMaximumInfinite : public YSpectralBlockProcessor
{
public:
    void Setup(int32_t length, int32_t fftSize, const double* blocksPerSecond) override;
    void Reset() override;
    void Process(const YArray<float>& spectrum) override;
    void GetResult(YArray<float>& out) const override;
};

// A new processor of the kind; kinds other than 1, 2 and 3 give a moving
// average. Usable after Setup.
YSpectralBlockProcessor* YCreateSpectralBlockProcessor(int32_t kind);
