// The tremolo: every channel multiplied by a gain that the LFO moves between
// 1 and 1 - depth, with a phase offset per channel and an inverted shape as
// an option.
//
// Threads: state and editor on the host's user-interface thread; Update,
// Process and Skip on the audio thread, all under the effect lock.
#pragma once

#include "framework/effects/YLFOAudioEffectPlugin.h"

#include <cstdint>

class ZentrelAudioEffectPlugin : public YLFOAudioEffectPlugin
{
public:
    enum Parameter : int32_t {
        Depth = 0,
        Rate,
        PhaseDifference,
        Invert,
        Sync,
        ParameterCount = Sync + SyncDescriptorCount
    };

    ZentrelAudioEffectPlugin();

    int32_t SetFormat(int32_t channels, int32_t sampleRate) override;
    void Update() override;
    void Process(void* timeInfo, float** inputs, float** outputs, int32_t frames) override;
    void Skip(int32_t frames) override;
    // Adds "noinvert" = "1", which marks a state of this version.
    bool StoreParameters(YXmlItem& item) override;
    // Older states (without "noinvert") had the shape inverted.
    bool LoadParameters(YXmlItem& item) override;

    YParameterDescriptor& Descriptor(int32_t index) { return parameters[index]; }
    double ChannelOffset(int32_t channel) const { return offsets[channel]; }

private:
    YParameterDescriptor parameters[ParameterCount];
    double offsets[MaximumChannels] = {};
};
