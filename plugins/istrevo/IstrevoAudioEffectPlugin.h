// The chromatic tuner: audio passes unchanged; channel 0 feeds the FFT
// pitch detector, and after each block the display shows the nearest note,
// its deviation in cents, the frequency and the notes last played in tune.
//
// Threads: Process on the audio thread without the effect lock (it only
// writes the detector); the display update and the display's attachment
// under the effect lock.
#pragma once

#include "framework/core/YString.h"
#include "framework/core/YStringList.h"
#include "framework/dsp/YFilterCascade.h"
#include "framework/dsp/YIIRStage.h"
#include "framework/dsp/YPitchDetectorFFT.h"
#include "framework/plugin/YPlugin.h"

#include <cstdint>
#include <functional>
#include <memory>

class IstrevoAudioEffectPlugin : public YAudioEffectPlugin
{
public:
    static constexpr int32_t HistoryLength = 20;
    static constexpr int32_t InTuneCents = 25;
    // A reading an octave below the strongest peak needs a peak of its own
    // of at least this share (-20 dB): under noise a stray bin there would
    // otherwise be read as the fundamental, a note at a random pitch an
    // octave low.
    static constexpr double SubOctaveShare = 0.1;
    // The detector's 4096-sample frame lasts what it lasts at 44.1 and
    // 48 kHz at every rate: above 64 kHz the input is low-passed and only
    // every D-th sample analysed, D the rate over 44.1 kHz rounded down (a
    // 384 kHz stream becomes 48 kHz). The low pass at 10 kHz (eight poles)
    // keeps what would fold into the search band 60 dB down.
    static constexpr int32_t LowestDecimatedRate = 64000;
    static constexpr double DecimationBaseRate = 44100.0;
    static constexpr double AntiAliasHertz = 10000.0;
    static constexpr int32_t AntiAliasOrderIndex = 4;

    IstrevoAudioEffectPlugin();
    ~IstrevoAudioEffectPlugin() override;

    int32_t SetFormat(int32_t channels, int32_t sampleRate) override;
    void Process(void* timeInfo, float** inputs, float** outputs, int32_t frames) override;
    // areas: the editor's areas, the user area first; the display is built
    // into the user area.
    void CreateEditor(void* areas) override;
    void DestroyEditor(void* parentControl) override;
    void ProcessUpdate() override;

    // The editor's display: content receives each new rich text. Attaching
    // shows the idle state while nothing has been detected, then updates
    // the display once.
    void AttachDisplay(std::function<void(const YString&)> content);

    // What the display shows for frequency f (f above 0); adds the note to
    // the history by its rules.
    YString DisplayText(double f);

    double DetectedFrequency() const { return detector->detectedFrequency; }
    // Every how many input samples one reaches the detector.
    int32_t Decimation() const { return decimation; }
    const YStringList& History() const { return history; }

private:
    void UpdateDisplay();

    std::unique_ptr<YPitchDetectorFFT> detector;
    std::function<void(const YString&)> display;
    YStringList history;
    int32_t channelCount = 0;
    int32_t sampleRate = 0;
    int32_t decimation = 1;
    int32_t decimationPhase = 0;  // input samples to pass over before the next one kept
    YFilterCascade antiAlias;
    YIIRStage antiAliasStages[YFilterCascade::kMaximumSections];
    static constexpr int32_t ScratchLength = 1024;
    float scratch[ScratchLength] = {};
};
