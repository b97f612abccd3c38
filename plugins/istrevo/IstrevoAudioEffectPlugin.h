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
    // updates the display once.
    void AttachDisplay(std::function<void(const YString&)> content);

    // What the display shows for frequency f (f above 0); adds the note to
    // the history by its rules.
    YString DisplayText(double f);

    double DetectedFrequency() const { return detector->detectedFrequency; }
    const YStringList& History() const { return history; }

private:
    void UpdateDisplay();

    std::unique_ptr<YPitchDetectorFFT> detector;
    std::function<void(const YString&)> display;
    YStringList history;
    int32_t channelCount = 0;
    int32_t sampleRate = 0;
};
