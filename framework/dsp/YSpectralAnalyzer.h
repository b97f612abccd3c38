#pragma once

#include "framework/core/YArray.h"
#include "framework/core/YEventTarget.h"
#include "framework/core/YSynchronizer.h"
#include "framework/dsp/YFFT.h"
#include "framework/dsp/YFilterCascade.h"
#include "framework/dsp/YIIRStage.h"
#include "framework/dsp/YSignalWindow.h"
#include "framework/dsp/YSpectralBlockProcessor.h"
#include "framework/dsp/YSpectralFrequencyGrid.h"
#include "framework/dsp/YValueToColor.h"

#include <cstdint>
#include <type_traits>

// The computing side of the spectrum analyser: samples taken in per channel
// state, prefiltered and decimated at high rates, cut into overlapping
// blocks, windowed, transformed and turned into (log) magnitude spectra for
// the block processors; optionally the same signal again at four halved
// rates (super-resolution).
//
// Threads: Feed, FeedSilence and AnalyseBlock run on the audio thread;
// Prepare and the set-ups on the user-interface thread while no block is
// fed (the owner's lock keeps them apart). A channel state's lock guards the
// state against the display side and the set-ups.

class YSpectralChannelState;

// Told after every level-0 spectrum of a channel state, on the audio thread
// with the state's lock held.
class YSpectralAnalyzerListener
{
public:
    virtual ~YSpectralAnalyzerListener() = default;
    virtual void OnSpectrum(YSpectralChannelState& state);
};

// What SetupChannelState applies to one channel state.
struct YSpectralChannelSetup
{
    double averageTime = 0.1;  // seconds
    double overlap = 0.5;      // 0 <= overlap < 1
    bool superResolution = false;
    bool logarithmic = true;
    bool enabled[kYSpectralProcessorKinds] = {};
};

// One analysed signal.
class YSpectralChannelState
{
public:
    struct Level
    {
        YArray<float> samples;  // N values while the level is in use
        int32_t filled = 0;
    };

    YSpectralChannelState() = default;
    ~YSpectralChannelState();
    YSpectralChannelState(const YSpectralChannelState&) = delete;
    YSpectralChannelState& operator=(const YSpectralChannelState&) = delete;

    // Sizes the level buffer to n samples, empties it and sets up the
    // level's processors.
    void SetupLevel(int32_t level, int32_t length, int32_t n, const double* blocksPerSecond);
    // Frees the level buffer and deletes the level's processors.
    void FreeLevel(int32_t level);

    YLock lock;  // re-entrant; guards everything below
    double averageTime = 0.0;
    int32_t keep = 0;  // samples kept from one block to the next
    bool superResolution = false;
    bool logarithmic = false;
    Level levels[kYSpectralLevels];
    // Owned; null where a kind is disabled. Index [level][kind].
    YSpectralBlockProcessor* processors[kYSpectralLevels][kYSpectralProcessorKinds] = {};
    // Not owned.
    YArray<YSpectralAnalyzerListener*> listeners;
    YIIRStageFloat prefilterState[YFilterCascadeFloat::kMaximumSections];
    // With decimation: position in the next block of the next sample kept
    // (0 .. decimation - 1), so that blocks of any length keep every d-th
    // sample of the stream.
    int32_t decimationPhase = 0;
};

template <typename T, int32_t Points>
class YSpectralAnalyzerT : public YEventTarget
{
    static_assert(std::is_same_v<T, float> && Points == kYSpectralGridPoints,
                  "the analyser is built for float samples on the 1024-point grid");

public:
    using BlockProcessor = YSpectralBlockProcessor;
    using BlockProcessorAverage = YSpectralBlockProcessorAverage;
    using BlockProcessorAverageInfinite = YSpectralBlockProcessorAverageInfinite;
    using BlockProcessorMaximum = YSpectralBlockProcessorMaximum;
    using BlockProcessorMaximumInfinite = YSpectralBlockProcessorMaximumInfinite;
    using FrequencyGrid = YSpectralFrequencyGrid;
    using BinMap = YSpectralBinMap;
    using ChannelState = YSpectralChannelState;
    using ChannelSetup = YSpectralChannelSetup;
    using Listener = YSpectralAnalyzerListener;

    // Rates above this are decimated before the analysis.
    static constexpr double kDecimationThreshold = 100000.0;
    static constexpr int32_t kDecimatedRate = 50000;
    static constexpr double kPrefilterFrequency = 24900.0;
    static constexpr int32_t kPrefilterButterworthRow = 3;
    static constexpr double kGridLow = 20.0;

    YSpectralAnalyzerT();
    ~YSpectralAnalyzerT() override;

    // Fills the Points display values (linear magnitudes on the main grid)
    // of one processor kind of a state; zeros where the processor is
    // missing. Display side; takes the state's lock.
    virtual void GetSpectrum(ChannelState& state, float* out, int32_t kind, double deharmonize);
    // Called on the display values before they are drawn; empty here.
    virtual void PostProcessDisplay(float* values);

    // Sets the rates, decimation, prefilter, FFT size N (a power of two of
    // at least 4), window, buffers and the display maps. A rate that is not
    // positive keeps the previous one.
    void Prepare(double rate, int32_t n, int32_t maxFrequency);
    void SetupChannelState(ChannelState& state, const ChannelSetup& setup);
    // Nothing is taken while the state is not set up for the current size.
    void Feed(ChannelState& state, const float* samples, int32_t n);
    void FeedSilence(ChannelState& state, int32_t n);
    // Transforms the full buffer of a level (and first hands its new samples
    // down to the next level with super-resolution).
    void AnalyseBlock(ChannelState& state, int32_t level);
    void ResetChannelState(ChannelState& state);

    static BlockProcessor* CreateBlockProcessor(int32_t kind) { return YCreateSpectralBlockProcessor(kind); }

    // Stores the display smoothing and derives its kernel width (points).
    void SetSmoothness(double x);

    int32_t FFTSize() const { return fft.Size(); }

    double sampleRate = 44100.0;
    YFFT fft;
    YSignalWindow window;
    float normalisation = 0.0f;
    YArray<float> block;
    YArray<float> spectrum;
    double displayFloor = -120.0;
    BinMap mainMap;
    BinMap levelMaps[kYSpectralLevels];
    YValueToColor<5> sonogramColourMap;
    double inputRate = 44100.0;
    int32_t decimation = 1;
    YArray<float> decimationBuffer;
    YFilterCascadeFloat prefilter;
    double smoothness = 0.01;
    int32_t smoothingWidth = 10;

protected:
    void FeedLevelZero(ChannelState& state, const float* samples, int32_t n);
    // Keeps every d-th of the n prefiltered samples in buffer (in place),
    // continuing the state's phase; returns how many were kept.
    int32_t Decimate(ChannelState& state, float* buffer, int32_t n) const;
    // How many samples n input samples leave after decimation; advances the
    // state's phase.
    int32_t DecimatedCount(ChannelState& state, int32_t n) const;
    bool IsSetUpFor(const ChannelState& state) const;

    // Work arrays of the display side (GetSpectrum).
    YArray<float> mDisplayWork;
    float mLevelValues[kYSpectralGridPoints] = {};
};

extern template class YSpectralAnalyzerT<float, 1024>;
