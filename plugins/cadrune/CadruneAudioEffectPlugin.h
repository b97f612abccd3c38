// The stereo expander: widens a stereo signal by adding a scaled difference
// signal to each channel with opposite signs (L' = L + k D, R' = R - k D),
// the difference taken from the full band or from a band between a high-pass
// and a low-pass, plus a delayed difference on top. The mono sum L' + R'
// stays L + R. Any channel count but two passes unchanged.
//
// Threads: construction and state on the host's user-interface thread;
// SetFormat, Update and Process on the audio thread under the effect lock.
#pragma once

#include "framework/dsp/YBiquad.h"
#include "framework/dsp/YDelay.h"
#include "framework/plugin/YPlugin.h"
#include "framework/plugin/YPluginInfo.h"

#include <cstdint>

class CadruneAudioEffectPlugin : public YAudioEffectPlugin
{
public:
    enum Parameter : int32_t {
        Depth = 0,
        HighPassFrequency,
        LowPassFrequency,
        Resonance,
        Delay,
        DelayDepth,
        ParameterCount
    };
    static constexpr int32_t TailSize = 2048;
    // Band filters are designed at most this fraction of the sample rate.
    static constexpr double MaximumDesignFraction = 0.49;

    // One second-order section's design, for YBiquadStep.
    struct Biquad
    {
        double frequency = 0, resonance = 0, sampleRate = 0;
        double b0 = 0, b1 = 0, b2 = 0, minusA1 = 0, minusA2 = 0;
    };
    using BiquadState = YBiquadState;

    CadruneAudioEffectPlugin();
    ~CadruneAudioEffectPlugin() override;

    void Update() override;
    bool LoadParameters(YXmlItem& item) override;
    int32_t SetFormat(int32_t channels, int32_t sampleRate) override;
    void Process(void* timeInfo, float** inputs, float** outputs, int32_t frames) override;
    int32_t IsSilent() override;
    int32_t GetTailSize() override { return TailSize; }

    YParameterDescriptor& Descriptor(int32_t index) { return parameters[index]; }
    bool BandFilterOn() const { return bandFilter; }
    const Biquad& LowPass() const { return lowPass; }
    const Biquad& HighPass() const { return highPass; }
    int32_t DelayLength() const { return delays[0].Size(); }

    // The designs at f (Hz) for the rate, with resonance 0..1; f is held
    // below MaximumDesignFraction of the rate.
    static void DesignLowPass(Biquad& b, double f, double resonance, double rate);
    static void DesignHighPass(Biquad& b, double f, double resonance, double rate);

private:
    float Band(int32_t channel, float x);
    void WidenPlain(float** inputs, float** outputs, int32_t frames, float k);
    void WidenBand(float** inputs, float** outputs, int32_t frames, float k);
    void WidenBandDelayed(float** inputs, float** outputs, int32_t frames, float k, float kd);
    void WidenDelayed(float** inputs, float** outputs, int32_t frames, float k, float kd);

    YParameterDescriptor parameters[ParameterCount];
    int32_t channelCount = 0;
    int32_t sampleRate = 0;
    YAudioFilters::Delay<float> delays[2];
    bool bandFilter = false;
    Biquad lowPass, highPass;
    BiquadState lowState[2], highState[2];
};
