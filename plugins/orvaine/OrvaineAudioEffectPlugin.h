// The flanger: the input through a pre-delay, a low-pass and a high-pass
// filter and an optional saturator, written with feedback into a delay line
// read at a delay that follows the LFO, optionally gated by a second LFO
// reading ("jet"), and mixed with the dry signal, which in "Tape" mode is
// itself delayed into the middle of the sweep.
//
// Threads: construction, state and the editor on the host's user-interface
// thread; SetFormat, Process and Skip on the audio thread under the
// plug-in's processing lock (the effect's lock pointer). Update, Process and
// LoadParameters take the effect lock; SetFormat and the queries do not.
#pragma once

#include "framework/dsp/YAudioFilters.h"
#include "framework/dsp/YBiquad.h"
#include "framework/dsp/YDSPUtilities.h"
#include "framework/dsp/YDelay.h"
#include "framework/effects/YLFOAudioEffectPlugin.h"

#include <cstdint>

class OrvaineAudioEffectPlugin : public YLFOAudioEffectPlugin
{
public:
    enum Parameter : int32_t {
        Mode = 0,
        Depth,
        Range,
        Rate,
        Feedback,
        PhaseDifference,
        Delay,
        MinFrequency,
        MaxFrequency,
        Jet,
        JetPhase,
        Saturation,
        Sync,
        ParameterCount = Sync + SyncDescriptorCount,
    };
    enum ModeItem : int32_t { DefaultMode = 0, TapeMode = 1 };

    // The most the range may reach, as a fraction of the sample rate.
    static constexpr double MaximumRangeSeconds = 0.01;
    // Samples the dry path is delayed by to match the sinc read.
    static constexpr int32_t SincLatency = 18;

    using BiquadState = YBiquadState;

    OrvaineAudioEffectPlugin();

    int32_t SetFormat(int32_t channels, int32_t sampleRate) override;
    void Update() override;
    bool LoadParameters(YXmlItem& item) override;
    // Each sample is read before its output is written: in-place buffers
    // are fine. Any frame count, also 0.
    void Process(void* timeInfo, float** inputs, float** outputs, int32_t frames) override;
    int32_t IsSilent() override;
    // The delay of the dry path (which the flanging signal sweeps around):
    // 18 samples with the sinc read, half the range plus one in "Tape" mode.
    int32_t GetLatency() override;
    int32_t GetTailSize() override { return -1; }

    // The same block through the general per-sample loop instead of the
    // specialised forms (for the tests of the forms).
    void ProcessGeneral(void* timeInfo, float** inputs, float** outputs, int32_t frames);

    // What Update made of the parameters, for the tests and the editor.
    double MaximumRange() const { return maximumRange; }
    double CurrentRange() const { return currentRange; }
    double TargetRange() const { return targetRange; }
    double RangeStep() const { return rangeStep; }
    bool DryDelayed() const { return dryDelayed; }
    const YAudioFilters::Vibrato<float>& FlangingDelay(int32_t c) const { return flanging[c]; }
    const YAudioFilters::Delay<float>& PreDelay(int32_t c) const { return preDelays[c]; }
    const YAudioFilters::Delay<float>& DryDelay(int32_t c) const { return dryDelays[c]; }
    const YAudioFilters::Filter<double>& LowPass() const { return lowPass; }
    const YAudioFilters::Filter<double>& HighPass() const { return highPass; }
    YParameterDescriptor& Descriptor(int32_t index) { return parameters[index]; }

    // The depth display: "{wet}% wet, {dry}% dry"; typed text is a
    // percentage.
    static void DepthConverter(YString& output, YParameterDescriptor& d, const YString& input, intptr_t);

    // Per block, what every channel's loop reads.
    struct Block;

private:
    void RunBlock(void* timeInfo, float** inputs, float** outputs, int32_t frames, bool general);

    YParameterDescriptor parameters[ParameterCount];
    double maximumRange = 0;
    double currentRange = 0;
    double targetRange = 0;
    double rangeStep = 0;
    double phaseDifference = 0;
    YAudioFilters::Vibrato<float> flanging[MaximumChannels];
    YAudioFilters::Delay<float> preDelays[MaximumChannels];
    YAudioFilters::Delay<float> dryDelays[MaximumChannels];
    YAudioFilters::Filter<double> lowPass;
    YAudioFilters::Filter<double> highPass;
    BiquadState lowPassStates[MaximumChannels];
    BiquadState highPassStates[MaximumChannels];
    YSaturator saturator;
    double saturation = 1;
    double saturationRest = 0;
    double evenWeight = 0;
    bool dryDelayed = false;
};
