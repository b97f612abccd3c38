// The ring modulator: two oscillators, each a drawn waveform at an audio or
// sub-audio frequency, multiply the input: each enabled one in turn, or,
// with "Modulate oscillators" on and both enabled, their sum once. Each
// channel reads the waveforms further ahead by the oscillator's phase.
//
// Threads: state on the host's user-interface thread (under the effect
// lock); Update, Process and Skip on the audio thread, unlocked.
#pragma once

#include "framework/dsp/YSignalGenerator.h"
#include "framework/plugin/YPlugin.h"
#include "framework/plugin/YPluginInfo.h"

#include <cstdint>

class YSignalGeneratorEditor;
struct YOnNotifyParams;

class PennickAudioEffectPlugin : public YAudioEffectPlugin
{
public:
    static constexpr int32_t OscillatorCount = 2;
    // The descriptors of oscillator k start at Oscillator + k x PerOscillator.
    enum Parameter : int32_t {
        Modulate = 0,
        Oscillator = 1,
        PerOscillator = 5,
        ParameterCount = Oscillator + OscillatorCount * PerOscillator
    };
    // Places inside an oscillator's five.
    enum OscillatorParameter : int32_t { Caption = 0, Enable, Depth, Frequency, Phase };

    PennickAudioEffectPlugin();

    int32_t SetFormat(int32_t channels, int32_t sampleRate) override;
    void Update() override;
    void Process(void* timeInfo, float** inputs, float** outputs, int32_t frames) override;
    void Skip(int32_t frames) override;
    // Under the lock: the two shape editors, stacked in the user area (the
    // first word the areas point to); each edit tells the host (call 1) and
    // runs Update.
    void CreateEditor(void* areas) override;
    void DestroyEditor(void* parentControl) override;
    // User-interface thread, editor open: each shape editor enabled exactly
    // while its oscillator's Enable is on (after automation from any thread
    // and after a state load alike, since it reads the value itself).
    void ProcessUpdate() override;
    // The descriptors, then each waveform into the child "Shape0" / "Shape1".
    bool StoreParameters(YXmlItem& item) override;
    // Each waveform from its child, or from the older numeric attribute of
    // that name (as the basic waveform); then the descriptors.
    bool LoadParameters(YXmlItem& item) override;
    // An oscillator's Depth, Frequency and Phase are enabled exactly while
    // its Enable is on.
    void OnParameterChanged(int32_t index) override;

    static constexpr int32_t Index(int32_t oscillator, OscillatorParameter p)
    {
        return Oscillator + oscillator * PerOscillator + p;
    }
    YParameterDescriptor& Descriptor(int32_t index) { return parameters[index]; }
    YSignalGenerator& Generator(int32_t oscillator) { return generators[oscillator]; }
    double OscillatorPhase(int32_t oscillator) const { return phases[oscillator]; }
    // An oscillator's shape editor while the editor is open, else null.
    YSignalGeneratorEditor* ShapeEditor(int32_t oscillator) const
    {
        return static_cast<YSignalGeneratorEditor*>(editors[oscillator]);
    }

private:
    void OnShapeEdited(const YOnNotifyParams&);
    bool Enabled(int32_t oscillator);
    // Each oscillator's settings take its Enable; call 2 when one changed.
    void UpdateOscillatorStates();
    void UpdateShapeEditorStates();
    void ProcessCombined(float** outputs, int32_t frames);
    void ProcessSeparate(int32_t oscillator, float** outputs, int32_t frames);

    YParameterDescriptor parameters[ParameterCount];
    YSpecialParameterDescriptor shapeParameters[OscillatorCount];
    // Rendered under the effect lock that Process reads them under.
    YSignalGenerator generators[OscillatorCount]{YSignalGenerator(EffectLock()), YSignalGenerator(EffectLock())};
    // The shape editors while the editor is open (owned by the editor).
    void* editors[OscillatorCount] = {};
    uint8_t captionSwitches[OscillatorCount] = {};
    double phases[OscillatorCount] = {};
    double increments[OscillatorCount] = {};
    int32_t channelCount = 0;
    int32_t sampleRate = 0;
};
