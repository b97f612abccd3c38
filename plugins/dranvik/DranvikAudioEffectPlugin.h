// The vibrato: each channel read from a delay line at a delay that follows
// the LFO, so that the pitch wavers; optionally a tremolo from the same LFO,
// and optionally the LFO's integral as the delay's shape ("Simulate
// realistic shapes"), so that the pitch rather than the delay follows the
// drawn shape.
//
// Threads: construction, state and the editor on the host's user-interface
// thread; SetFormat, Process and Skip on the audio thread under the plug-in's
// processing lock. Update, Process and LoadParameters take the effect lock;
// SetFormat, Skip and the queries do not.
#pragma once

#include "framework/dsp/YDelay.h"
#include "framework/effects/YLFOAudioEffectPlugin.h"

#include <cstdint>

class DranvikAudioEffectPlugin : public YLFOAudioEffectPlugin
{
public:
    enum Parameter : int32_t {
        Depth = 0,
        Rate,
        PhaseDifference,
        Tremolo,
        TremoloPhase,
        TremoloInvert,
        RealisticShapes,
        Sync,
        ParameterCount = Sync + SyncDescriptorCount,
    };

    // The deepest modulation, in seconds (200 samples at 44.1 kHz).
    static constexpr double MaximumDepthSeconds = 0.0045351473922902496;
    using Line = YAudioFilters::Vibrato<float>;

    DranvikAudioEffectPlugin();

    int32_t SetFormat(int32_t channels, int32_t sampleRate) override;
    void Update() override;
    bool LoadParameters(YXmlItem& item) override;
    // Each sample is read before its output is written: in-place buffers
    // are fine.
    void Process(void* timeInfo, float** inputs, float** outputs, int32_t frames) override;
    int32_t IsSilent() override;
    // The delay at the middle of the sweep, 20 samples plus the depth span
    // (the ring always has room for the sinc read, whichever read is used).
    int32_t GetLatency() override;
    int32_t GetTailSize() override { return channelCount > 0 ? lines[0].Size() : 0; }

    // The LFO shape changed (the editor): the integrated shape is rebuilt at
    // the next Update.
    void ShapeChanged() override { rebuildIntegrated = true; }

    double MaximumSpan() const { return maximumSpan; }
    double CurrentSpan() const { return currentSpan; }
    double TargetSpan() const { return targetSpan; }
    double SpanStep() const { return spanStep; }
    const Line& DelayLine(int32_t c) const { return lines[c]; }
    const YSignalGenerator& ShapeInUse() const { return *inUse; }
    YParameterDescriptor& Descriptor(int32_t index) { return parameters[index]; }

private:
    void Integrate();

    YParameterDescriptor parameters[ParameterCount];
    YSignalGenerator integrated;
    const YSignalGenerator* inUse = &generator;
    bool rebuildIntegrated = true;
    double phaseDifference = 0;
    double maximumSpan = 0;
    double currentSpan = 0;
    double targetSpan = 0;
    double spanStep = 0;
    Line lines[MaximumChannels];
};
