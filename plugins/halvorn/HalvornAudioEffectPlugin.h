// The frequency shifter: two chains of all-pass sections split each channel
// into two signals a quarter cycle apart, which the drawn carrier, read a
// quarter cycle apart, multiplies; their sum is every frequency moved by the
// shift. An optional pre-filter removes what would alias, a delayed
// feedback path shifts the signal again on every pass, and each channel may
// be shifted by a different amount.
//
// Threads: state and editor on the host's user-interface thread; SetFormat
// on either; Update and Process on the audio thread; all but SetFormat
// under the effect lock.
#pragma once

#include "framework/dsp/YAudioFilters.h"
#include "framework/dsp/YBiquad.h"
#include "framework/dsp/YDelay.h"
#include "framework/effects/YLFOAudioEffectPlugin.h"

#include <cstdint>

class HalvornAudioEffectPlugin : public YLFOAudioEffectPlugin
{
public:
    enum Parameter : int32_t {
        DryWet = 0,
        Shift,
        Width,
        Feedback,
        Delay,
        Character,
        Prefiltering,
        Sync,
        Reserved = Sync + SyncDescriptorCount - 1,
        ParameterCount = Sync + SyncDescriptorCount
    };
    enum CharacterKind : int32_t { Clean = 0, Soft, Rough, Ugly, CharacterCount };
    static constexpr int32_t SectionCount = 8;  // of a character table: chain B 0-3, chain A 4-7
    // "Clean" away from 44.1 kHz: five sections a chain, derived from the
    // rate (WidebandPoles).
    static constexpr int32_t MaximumChainLength = 5;
    static constexpr int32_t MaximumSections = 2 * MaximumChainLength;
    // The design rate of the character tables.
    static constexpr int32_t TableRate = 44100;
    static constexpr int32_t PrefilterPasses = 4;
    // Samples the block form works on at a time.
    static constexpr int32_t Chunk = 1024;
    // The longest feedback delays in seconds: the "Delay" range, and a
    // synchronised delay (longer note lengths at slow tempos are held here).
    static constexpr double MaximumDelay = 1.0;
    static constexpr double MaximumSyncedDelay = 4.0;
    // Where the feedback loop starts to saturate (+30 dBFS): far above what
    // feedback of a sane level builds up, so it bounds only a runaway.
    static constexpr double LoopKnee = 32.0;
    // The largest shift in hertz (a "Shift" of 1).
    static constexpr double MaximumShift = 10000.0;

    struct Section : YBiquadState
    {
        // One step without a guard in the history; the result carries the
        // denormal guard.
        float Run(const YAudioFilters::Filter<double>& f, float x);
    };

    HalvornAudioEffectPlugin();

    int32_t SetFormat(int32_t channels, int32_t sampleRate) override;
    void Update() override;
    void Process(void* timeInfo, float** inputs, float** outputs, int32_t frames) override;
    // The shifter keeps no time: nothing to do.
    void Skip(int32_t) override {}
    int32_t GetTailSize() override { return -1; }
    // The generator from the child "Shape", then the descriptors; no older
    // keys.
    bool LoadParameters(YXmlItem& item) override;

    // Hertz of a "Shift" value and back.
    static double ShiftHertz(double value) { return value * value * value * MaximumShift; }
    static double ShiftValue(double hertz);
    // The (frequency, Q) pairs of a character.
    static const double (&CharacterTable(int32_t character))[SectionCount][2];

    YParameterDescriptor& Descriptor(int32_t index) { return parameters[index]; }
    // Chain B is sections 0 .. ChainLength() - 1, chain A the next ChainLength().
    const YAudioFilters::Filter<double>& AllPass(int32_t section) const { return allPasses[section]; }
    int32_t ChainLength() const { return chainLength; }
    const YAudioFilters::Filter<double>& Prefilter(int32_t channel) const { return channels[channel].prefilter; }
    bool PrefilterOn(int32_t channel) const { return channels[channel].prefilterOn; }
    double CarrierPhase(int32_t channel) const { return channels[channel].phase; }
    double CarrierIncrement(int32_t channel) const { return channels[channel].increment; }
    int32_t DelayLength(int32_t channel) const { return channels[channel].length; }
    // Samples the feedback lines hold (sized by SetFormat for the longest delay).
    int32_t DelayCapacity(int32_t channel) const { return channels[channel].line.Size(); }

private:
    struct Channel
    {
        double phase = 0, increment = 0;
        bool prefilterOn = false;
        YAudioFilters::Filter<double> prefilter;
        Section prefilterStates[PrefilterPasses];
        Section sections[MaximumSections];
        YAudioFilters::Delay<float> line;
        int32_t length = 1;  // the feedback delay in samples, at most the line's size
    };
    // Every channel's feedback delay, held inside 1 .. its line's size.
    void SetDelayLength(int32_t n);
    void ProcessBlockForm(int32_t first, int32_t count, float** in, float** out, int32_t frames, double feedback,
                          double feedbackStep, double mix, double mixStep, bool prefilter);
    void ProcessSampleForm(Channel& ch, const float* in, float* out, int32_t frames, double feedback,
                           double feedbackStep, double mix, double mixStep, bool prefilter);
    // a x carrier(phase) + b x carrier(phase + 1/4), the carrier pair's gain
    // held at 1 or less.
    double Carrier(double a, double b, double phase) const;
    // What the feedback line stores of an output: u itself up to LoopKnee,
    // then saturating below twice the knee.
    static float LoopValue(double u);

    YParameterDescriptor parameters[ParameterCount];
    Channel channels[MaximumChannels];
    YAudioFilters::Filter<double> allPasses[MaximumSections];
    int32_t chainLength = SectionCount / 2;
    // The Clean pair for the rate: an equiripple 90-degree network over
    // 20 Hz .. 0.45 x rate.
    void DesignWideband(double rate);
    // A pair of channels' dry input and quadrature branch over a span.
    float dry[2][Chunk];
    float quadrature[2][Chunk];
};
