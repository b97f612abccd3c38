// The phaser: each channel runs its input, plus feedback of its own last
// output, through 1 to 10 first-order all-pass stages whose common corner
// the LFO sweeps between two frequencies, mixed with the dry input. The
// start of the first long enough block after each Update is bent towards
// the previous block's trend, so that a change of the stage count does not
// click.
//
// Threads: state and editor on the host's user-interface thread (under the
// effect lock); SetFormat, Update, Process and Skip on the audio thread,
// unlocked.
#pragma once

#include "framework/effects/YLFOAudioEffectPlugin.h"

#include <cstdint>

class SulvaneAudioEffectPlugin : public YLFOAudioEffectPlugin
{
public:
    enum Parameter : int32_t {
        DryWet = 0,
        MinFrequency,
        MaxFrequency,
        Rate,
        Feedback,
        Stages,
        PhaseDifference,
        Sync,
        ParameterCount = Sync + SyncDescriptorCount
    };
    static constexpr int32_t MaximumStages = 10;
    static constexpr int32_t TailSize = 1024;
    // The sweep limits are held at most this fraction of the sample rate.
    static constexpr double MaximumDesignFraction = 0.49;
    // Blocks shorter than this are not smoothed after an Update.
    static constexpr int32_t ShortestSmoothedBlock = 32;

    SulvaneAudioEffectPlugin();

    int32_t SetFormat(int32_t channels, int32_t sampleRate) override;
    void Update() override;
    void Process(void* timeInfo, float** inputs, float** outputs, int32_t frames) override;
    // Advances the phase and clears the filter state.
    void Skip(int32_t frames) override;
    int32_t GetTailSize() override { return TailSize; }

    YParameterDescriptor& Descriptor(int32_t index) { return parameters[index]; }
    int32_t ActiveStages() const { return activeStages; }
    double ChannelOffset(int32_t channel) const { return channels[channel].offset; }
    // The sweep's lower and upper coefficients 2 f / sample rate.
    double LowerCoefficient() const { return lower; }
    double UpperCoefficient() const { return upper; }

private:
    struct Channel
    {
        double offset = 0;
        double feedback = 0;  // last output
        double stages[MaximumStages] = {};
        float last = 0, beforeLast = 0;  // the previous block's last two outputs
    };
    void ClearFilters();
    void SmoothBlockStart(float** outputs, int32_t frames);

    YParameterDescriptor parameters[ParameterCount];
    Channel channels[MaximumChannels];
    double lower = 0, upper = 0;
    double feedbackGain = 0;
    int32_t activeStages = 0;
    bool smoothPending = false;
};
