// The auto-pan: the LFO moves a balance-style panner across the first two
// channels. Towards one side the other side's signal is moved over, and the
// pan law sets the gain at the extremes relative to the centre. Mono passes
// unchanged, and so does every channel after the second.
//
// Threads: state and editor on the host's user-interface thread (under the
// effect lock); Update, Process and Skip on the audio thread.
#pragma once

#include "framework/effects/YLFOAudioEffectPlugin.h"

#include <cstdint>

class LorvishAudioEffectPlugin : public YLFOAudioEffectPlugin
{
public:
    enum Parameter : int32_t {
        Depth = 0,
        Rate,
        PanLaw,
        Sync,
        ParameterCount = Sync + SyncDescriptorCount
    };
    // The pan law at which the extremes keep unit gain.
    static constexpr double UnityLaw = 6.0;

    LorvishAudioEffectPlugin();

    int32_t SetFormat(int32_t channels, int32_t sampleRate) override;
    void Update() override;
    void Process(void* timeInfo, float** inputs, float** outputs, int32_t frames) override;
    // Older states kept the pan law 6 dB lower as "parameterpanlaw".
    bool LoadParameters(YXmlItem& item) override;

    YParameterDescriptor& Descriptor(int32_t index) { return parameters[index]; }

private:
    YParameterDescriptor parameters[ParameterCount];
};
