// The channel utility: volume, gain and panorama, phase inversion and channel
// swap, a DC blocker, a sample-exact delay, an RMS detector, an envelope
// detector, sample-wise mathematics, a per-sample user expression and
// mid/side coding, as one fixed chain of stages, each switched by its panel.
//
// Threads: construction, state and parameter texts on the host's
// user-interface thread; SetFormat, Update and Process on the audio thread.
// Update holds the effect lock; Process runs volume, panorama and gain
// without it and the other stages under it.
#pragma once

#include "framework/dsp/YDSPUtilities.h"
#include "framework/dsp/YDelay.h"
#include "framework/plugin/YPlugin.h"
#include "framework/plugin/YPluginInfo.h"
#include "plugins/nustrel/YExpression.h"
#include "plugins/nustrel/YExpressionProgram.h"

#include <cstdint>
#include <memory>

class NustrelAudioEffectPlugin : public YAudioEffectPlugin
{
public:
    // Descriptor indexes: the host's parameter numbers and the storage order.
    enum Parameter : int32_t {
        Basic = 0,
        Volume,
        Gain,
        Panorama,
        InvertLeft,
        InvertRight,
        SwapLeftRight,
        DCBlocker,
        DCBlockerQuality,
        DCBlockerAttenuation,
        DelayEnabled,
        DelaySamples,
        DelayMilliseconds,
        RMSEnabled,
        RMSLength,
        RMSHold,
        EnvelopeEnabled,
        Attack,
        Release,
        MathEnabled,
        Add,
        Exp,
        Log,
        Base,
        ExpressionEnabled,
        ExpressionText,
        Param1,
        Param2,
        Coder,
        CoderMode,
        ParameterCount
    };
    static constexpr int32_t MaximumChannels = 8;
    static constexpr int32_t DCBlockerStages = 6;
    static constexpr int32_t DCBlockerTail = 1024;

    NustrelAudioEffectPlugin();
    ~NustrelAudioEffectPlugin() override;

    void Update() override;
    int32_t SetFormat(int32_t channels, int32_t sampleRate) override;
    void Process(void* timeInfo, float** inputs, float** outputs, int32_t frames) override;
    int32_t GetTailSize() override;

    YParameterDescriptor& Descriptor(int32_t index) { return parameters[index]; }
    // The value of a float descriptor as processing reads it.
    double Value(int32_t index) const;
    // Sets a panel switch (a group with an enable flag) or a switch.
    void SetSwitch(int32_t index, bool on);

    bool DelayActive() const { return delayActive; }
    bool ExpressionActive() const { return expressionActive; }
    int32_t DelayLength(int32_t) const { return delayActive ? delayLength : 0; }
    // Samples a delay line holds once the panel is in use: the longest delay
    // the parameters allow at the rate.
    int32_t DelayCapacity() const;
    int32_t DelayLineSize(int32_t channel) const { return delays[channel].Size(); }

private:
    struct Ramp;
    struct Context
    {
        YExpression::VariableTable table;
        // x, x1 to x4, y1 to y4, p1, p2, SR, N.
        double *x = nullptr, *xHistory[4] = {}, *yHistory[4] = {}, *p1 = nullptr, *p2 = nullptr, *rate = nullptr,
               *index = nullptr;
        YExpressionProgram program;
        bool perSample = true;
    };

    // Writes the outputs unless the volume is a steady unity (answers false:
    // the block is still the inputs).
    bool ApplyVolumeAndPanorama(float** inputs, float** outputs, int32_t frames);
    // The gain from from (the inputs or the outputs) into the outputs, the
    // channels asked negated.
    void ApplyGain(float* const* from, float** outputs, int32_t frames, bool negateLeft, bool negateRight);
    // ApplyGain's other cases: a steady unity, or a factor ramping from g at
    // the first frame towards end.
    void ApplyRampOrUnity(float* const* from, float** outputs, int32_t frames, bool negateLeft, bool negateRight,
                          double g, double end, bool unity);
    void ApplyDCBlocker(float** outputs, int32_t frames);
    void ApplyRMS(float** outputs, int32_t frames);
    void ApplyEnvelope(float** outputs, int32_t frames);
    void ApplyMath(float** outputs, int32_t frames);
    void ApplyExpression(float** outputs, int32_t frames);
    void ApplyCoder(float** outputs, int32_t frames);
    void ExpressionPerSample(Context& context, float* samples, int32_t frames);
    void ExpressionInRuns(Context& context, float* samples, int32_t frames);
    void BindPrograms();

    YParameterDescriptor parameters[ParameterCount];
    uint8_t dcBlockerOn = 0, delayOn = 0, rmsOn = 0, envelopeOn = 0, mathOn = 0, expressionOn = 0, coderOn = 0;

    int32_t channelCount = 0;
    int32_t sampleRate = 0;
    YDecibelFactor gainFactor;

    YAudioFilters::Delay<float> delays[MaximumChannels];
    int32_t delayLength = 0;  // the delay in samples, at most the lines' size
    int64_t delayFilled = 0;  // samples written since the delay was switched on
    YString compiledText;     // the text the expression was last compiled from
    bool compiled = false;
    bool delayActive = false;
    float dcInput[MaximumChannels][DCBlockerStages] = {};
    float dcOutput[MaximumChannels][DCBlockerStages] = {};
    bool rmsActive = false;
    double rmsWeight = 1.0, rmsMemory = 0.0, rmsHold = 0.0;
    double rmsState[MaximumChannels] = {};
    bool envelopeActive = false;
    double attackFactor = 0.0, releaseFactor = 0.0;
    double envelopeState[MaximumChannels] = {};
    bool expressionActive = false;
    std::unique_ptr<YExpression::Item> expression;
    Context contexts[MaximumChannels];
};
