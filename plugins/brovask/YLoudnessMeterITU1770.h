#pragma once

#include "framework/core/YArray.h"
#include "framework/core/YString.h"
#include "framework/dsp/YAudioFilters.h"
#include "framework/dsp/YIIRStage.h"
#include "framework/dsp/YMeterGroup.h"

#include <atomic>
#include <cstdint>

// Running mean square over the last n samples, kept as a ring of squares.
class YLoudnessWindow
{
public:
    YLoudnessWindow() { SetLength(1); }

    // Resizes to n slots (at least 1) and empties the window.
    void SetLength(int32_t n);
    // Empties the window, keeping its length.
    void Clear();
    void Push(const float* samples, int32_t count);
    void AdvanceSilence(int64_t count);
    // The display reads the sum while the audio thread moves it (relaxed).
    double MeanSquare() const
    {
        return std::atomic_ref<double>(const_cast<double&>(sum)).load(std::memory_order_relaxed) * scale;
    }
    int32_t Length() const { return length; }
    void Publish(double s) { std::atomic_ref<double>(sum).store(s, std::memory_order_relaxed); }

    int32_t position = 0;
    double sum = 0.0;
    double scale = 1.0;
    int32_t length = 1;
    YArray<float> ring;
};

// Loudness in loudness units: K-weighting, mean squares over 0.4 s or 3 s
// or since the last reset (no gating), channels summed with weights,
// 10 log10 + 22.309. One meter item of the analyser's meter group.
class YLoudnessMeterITU1770 : public YMeterItem
{
public:
    static constexpr int32_t kChannels = 8;
    static constexpr double kOffset = 22.309;
    static constexpr double kDisplayMinimum = -36.0;
    static constexpr double kDisplayMaximum = 18.0;

    enum Mode : int32_t { Momentary = 0, ShortTerm = 1, Integrated = 2 };

    YLoudnessMeterITU1770();

    void Reset() override;
    void SetSampleRate(double rate) override;
    void SetChannelCount(int32_t count) override;
    void Clear() override;
    void AddLevel(int32_t channel, double level, int32_t frames) override;
    void ProcessSamples(int32_t channel, const float* samples, int32_t frames) override;
    void UpdateDisplay() override;

    // "silence" below -100 units, else the units with one decimal.
    static YString FormatValue(double meanSquare);
    static double MeanSquareToUnits(double meanSquare);
    // A chosen menu id (100 .. 102) sets the mode; others change nothing.
    void ChooseMenuItem(int32_t id);

    // The K-weighting for rate r into the two sections.
    static void DesignWeighting(double rate, YAudioFilters::Filter<double> (&stages)[2]);

    YAudioFilters::Filter<double> weighting[2];
    YIIRStage filterState[kChannels][2];
    YLoudnessWindow momentary[kChannels];
    YLoudnessWindow shortTerm[kChannels];
    double integratedSum[kChannels] = {};
    int64_t integratedCount[kChannels] = {};
    static constexpr int32_t kScratchLength = 1024;
    float scratch[kScratchLength] = {};
    int32_t mode = ShortTerm;
    int32_t shownChannels = 0;
    double displayed[kChannels] = {};
    double barPosition = 0.0;
    bool barChanged = false;
    double colourSplit = 0.9;
    YString valueText;

private:
    void ClearFilters(int32_t channel);
    void Weight(int32_t channel, const float* samples, int32_t frames);
    // ProcessSamples over at most kScratchLength samples.
    void ProcessSpan(int32_t channel, const float* samples, int32_t frames);
};
