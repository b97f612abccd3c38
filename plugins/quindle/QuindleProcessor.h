// The equalizer's processing: per-channel IIR stages over the designed
// filters, and the engine bound to its effect (output gain, soft
// saturation, analyser feed).
#pragma once

#include "framework/dsp/YDSPUtilities.h"
#include "framework/dsp/YIIRStage.h"
#include "framework/plugin/YPluginCallRecord.h"
#include "plugins/quindle/QuindleBase.h"
#include "plugins/quindle/QuindleIdentity.h"

#include <cmath>
#include <cstdint>

template <int32_t BandCount, int32_t Reserved1, int32_t Reserved2>
class QuindleProcessor
    : public QuindleBase<BandCount, Reserved1, Reserved2, 0, YAudioFilters::Filter<double>, YAudioFilters::FilterType>
{
    using Base = QuindleBase<BandCount, Reserved1, Reserved2, 0, YAudioFilters::Filter<double>, YAudioFilters::FilterType>;

public:
    static constexpr int32_t Channels = Quindle::MaximumChannels;

    // One channel's memory: a stage per possible filter. A stage's state is
    // built in the stage's own storage at its first use after a reset (on the
    // audio thread, allocating nothing) and keeps its delay line when the
    // filter it runs is redesigned.
    struct ChannelRecord
    {
        YIIRStage stages[Base::MaximumFilters];
    };

    QuindleProcessor() = default;
    ~QuindleProcessor() override;

    // Designs every band filter under the lock.
    void Update() override;
    // Releases the channel's stage states (silence from the next block on).
    void ResetChannel(int32_t channel) override;
    virtual void ResetChannelAgain(int32_t channel) { ResetChannel(channel); }
    virtual void Reserved6() {}

    // Runs the designed filters over each channel: the first stage reads
    // the input, later ones work in place on the output; without filters
    // the input is copied when the buffers differ. Audio thread, under the
    // lock; inputs and outputs may be the same buffers.
    void ProcessFilters(float** inputs, float** outputs, int32_t frames, int32_t channels);

protected:
    ChannelRecord channelRecords[Channels];
};

// The engine bound to its effect. Effect supplies CallHost, the gain and
// soft-saturation values (GainDb(), SoftSaturationAmount()) and the analyser feed
// (FeedAnalyzer(channels, frames, count, pre)).
template <class Effect, int32_t BandCount, int32_t Reserved1, int32_t Reserved2>
class QuindleProcessorPlugin : public QuindleProcessor<BandCount, Reserved1, Reserved2>
{
    using Base = QuindleProcessor<BandCount, Reserved1, Reserved2>;

public:
    // Second-harmonic weight of the saturation: y = wet (f + k (f - x)^2) + dry x.
    static constexpr double EvenHarmonicFactor = 0.8;

    explicit QuindleProcessorPlugin(Effect* owner)
        : effect(owner)
    {
        saturator.SetShape(0, 0.0);
    }

    void ForwardWindowManager(void* windowManager) override
    {
        YPluginCallRecord record(YPluginCallRecord::Plain, reinterpret_cast<intptr_t>(windowManager), 0, 0, 0, 0,
                                 0, 0);
        effect->CallHost(YPluginHostCall::Call3, &record);
    }

    // Read at every use: the plug-in model may point the effect at its own
    // processing lock after the engine was built.
    YSynchronizer* ProcessingLock() override { return effect != nullptr ? effect->GetLockPointer() : this->lock; }

    void Update() override
    {
        YPluginCallRecord record;
        effect->CallHost(YPluginHostCall::Call1, &record);
        Base::Update();
    }

    // One block (Algorithm of the block): analyser before, filters, output
    // gain, soft saturation, analyser after. Audio thread.
    void Process(float** inputs, float** outputs, int32_t frames, int32_t channels);

    // The soft-saturation curve of one sample at amount s (0..1).
    double Saturate(double x, double s) const;

    Effect* effect;
    int32_t dryWetIndex = 0;
    int32_t gainIndex = 1;
    int32_t softSaturationIndex = 2;
    YSaturator saturator;
    double wetFactor = 1.0;
    double dryFactor = 0.0;
    double evenFactor = EvenHarmonicFactor;
    YRampedValue gainRamp{1.0, 1.0};
};

template <class Effect, int32_t N, int32_t R1, int32_t R2>
double QuindleProcessorPlugin<Effect, N, R1, R2>::Saturate(double x, double s) const
{
    double f;
    if (x >= 1.0)
        f = 1.0;
    else if (x <= -1.0)
        f = -1.0;
    else
        f = saturator.curve(saturator, &x) * saturator.normaliser;
    const double d = f - x;
    return s * (f + evenFactor * d * d) + (1.0 - s) * x;
}

template <class Effect, int32_t N, int32_t R1, int32_t R2>
void QuindleProcessorPlugin<Effect, N, R1, R2>::Process(float** inputs, float** outputs, int32_t frames,
                                                        int32_t channels)
{
    constexpr double kEpsilon = 1e-50;
    constexpr double kAmountFloor = 1e-20;
    auto hold = YScopedLock::YScopedLockOptional(this->ProcessingLock());
    if (channels > Base::Channels)
        channels = Base::Channels;
    if (frames <= 0 || channels <= 0)
        return;
    effect->FeedAnalyzer(inputs, frames, channels, true);

    this->ProcessFilters(inputs, outputs, frames, channels);

    gainRamp.target = std::pow(10.0, effect->GainDb() / 20.0);
    double start = 1.0;
    double step = 0.0;
    if (gainRamp.BeginBlock(frames, start, step)) {
        for (int32_t c = 0; c < channels; ++c) {
            float* out = outputs[c];
            for (int32_t k = 0; k < frames; ++k)
                out[k] = static_cast<float>(out[k] * (start + k * step));
        }
    } else if (std::fabs(start - 1.0) >= kEpsilon) {
        const float factor = static_cast<float>(start);
        for (int32_t c = 0; c < channels; ++c) {
            float* out = outputs[c];
            for (int32_t k = 0; k < frames; ++k)
                out[k] *= factor;
        }
    }

    const double s = effect->SoftSaturationAmount();
    if (s - kAmountFloor > 0.0) {
        wetFactor = s;
        dryFactor = 1.0 - s;
        for (int32_t c = 0; c < channels; ++c) {
            float* out = outputs[c];
            for (int32_t k = 0; k < frames; ++k)
                out[k] = static_cast<float>(Saturate(out[k], s));
        }
    }

    effect->FeedAnalyzer(outputs, frames, channels, false);
}

extern template class QuindleProcessor<6, 0, 0>;
