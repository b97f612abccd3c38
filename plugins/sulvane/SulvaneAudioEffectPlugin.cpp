/*
 * A phaser: each channel runs through a chain of first-order all-pass stages whose corner is swept
 * by a low-frequency oscillator, with the chain's output fed back and mixed with the dry signal.
 * SetFormat supplies the rate, without which Update does nothing; Update turns the parameters into
 * the sweep limits, feedback gain, stage count and channel offsets that Process reads. The
 * channels share one oscillator phase, advanced once per block, and a parameter update makes the
 * next block start with a short correction against clicks.
 */
#include "plugins/sulvane/SulvaneAudioEffectPlugin.h"

#include "framework/dsp/YDSPUtilities.h"
#include "framework/effects/YEffectParameters.h"
#include "framework/plugin/YParameterRamp.h"
#include "framework/plugin/YParameterTextConverters.h"

#include <algorithm>
#include <cmath>

namespace {

using Self = SulvaneAudioEffectPlugin;

// Added to each input sample, so in silence the recursive states settle near this size instead of
// decaying into slow denormal numbers.
constexpr double kGuard = 1e-15;
constexpr int32_t kShortestRamp = 16;
constexpr int32_t kLongestRamp = 128;

// Frequencies and the rate are held as log10 Hz: 2 to 4 spans 100 Hz to 10 kHz, and -1 to 1 spans
// 0.1 to 10 Hz.
const YEffectRealRow kRows[] = {
    {Self::DryWet, "Depth", "Dry/wet", 0, 1, 0.4, 0, 0x43, &YTextConverter<YPercentTextValue>, nullptr,
     "<name>Dry/wet</name> defines how powerful the effect is, thus this is the ratio between dry and wet signals."},
    {Self::MinFrequency, "MinFreq", "Min frequency", 2, 4, std::log10(400.0), 0, 0x61, &YLogFrequencyConverter, nullptr,
     "<name>Min frequency</name> defines minimal phaser oscillator frequency."},
    {Self::MaxFrequency, "MaxFreq", "Max frequency", 2, 4, std::log10(1600.0), 0, 0x61, &YLogFrequencyConverter, nullptr,
     "<name>Max frequency</name> defines maximal phaser oscillator frequency."},
    {Self::Rate, "rate", "Rate", -1, 1, std::log10(2.0), 0, 0x63, &YLogFrequencyConverter, nullptr,
     "<name>Rate</name> defines rate of the phaser low-frequency oscillator, that walks between minimal and maximal "
     "frequency."},
    {Self::Feedback, "feedback", "Feedback", 0, 1, 0.7, 0, 0x61, &YTextConverter<YPowerDecibelTextValue>, nullptr,
     "<name>Feedback</name> defines phase signal feedback."},
    {Self::PhaseDifference, "phasediff", "Phase difference", -1, 1, 0.5, 0, 0x69, &YDegreesConverter, nullptr,
     "<name>Phase difference</name> defines phase difference between particular channels. This is very simple and "
     "often practical way to accomplish some kind of stereo expansion."},
};

// 2 f / rate for a frequency given as log10 Hz, f held below Nyquist.
double Coefficient(double exponent, int32_t rate)
{
    // At 48000 Hz an exponent of 3 gives 2 * 1000 / 48000, about 0.0417.
    return 2 * std::min(std::pow(10.0, exponent), Self::MaximumDesignFraction * rate) / rate;
}

} // namespace

SulvaneAudioEffectPlugin::SulvaneAudioEffectPlugin()
    : YLFOAudioEffectPlugin("shape")
{
    YAssignRealParameters(parameters, kRows);
    YParameterDescriptor& stages = parameters[Stages];
    stages.type = YParameterType::Integer;
    stages.name = "Mode";
    stages.identifier = "delays";
    stages.help = "<name>Mode</name> defines number of phaser delays which changes the sound character.";
    stages.flags = (YParameterFlag::Initial & 0xFF00u) | 0x61;
    stages.integer.minimum = 1;
    stages.integer.maximum = MaximumStages;
    stages.integer.defaultValue = stages.integer.value = 6;
    BindLFO(parameters, ParameterCount, Rate);
    info.flags.fetch_or(0x0144);
}

void SulvaneAudioEffectPlugin::ClearFilters()
{
    for (Channel& ch : channels) {
        ch.feedback = 0;
        std::fill(std::begin(ch.stages), std::end(ch.stages), 0.0);
    }
}

int32_t SulvaneAudioEffectPlugin::SetFormat(int32_t count, int32_t rate)
{
    channelCount = std::clamp(count, 0, MaximumChannels);
    sampleRate = rate;
    ClearFilters();
    return 0;
}

void SulvaneAudioEffectPlugin::Update()
{
    if (sampleRate < 1)
        return;
    lower = Coefficient(YLoadRelaxed(parameters[MinFrequency].real.value), sampleRate);
    upper = Coefficient(YLoadRelaxed(parameters[MaxFrequency].real.value), sampleRate);
    const double feedback = YLoadRelaxed(parameters[Feedback].real.value);
    // Squaring gives finer control at low settings: the default 0.7 feeds back 0.49.
    feedbackGain = feedback * feedback;
    const int32_t wanted = std::clamp(YLoadRelaxed(parameters[Stages].integer.value), 1, MaximumStages);
    // Stages being switched on may hold state from when they last ran, so they start from zero;
    // those already running keep theirs.
    if (wanted > activeStages)
        for (Channel& ch : channels)
            std::fill(ch.stages + activeStages, ch.stages + wanted, 0.0);
    activeStages = wanted;
    const double difference = YLoadRelaxed(parameters[PhaseDifference].real.value);
    // The added 1 keeps offsets from going negative. Offsets count oscillator cycles: a difference
    // of 0.5 puts channel 1 at 1.5, half a cycle from channel 0.
    for (int32_t c = 0; c < MaximumChannels; ++c)
        channels[c].offset = c * (difference + 1);
    smoothPending = true;
    UpdateLFO(YLoadRelaxed(parameters[Rate].real.value));
}

void SulvaneAudioEffectPlugin::Process(void* timeInfo, float** inputs, float** outputs, int32_t frames)
{
    if (inputs == nullptr || outputs == nullptr || frames <= 0)
        return;
    StartBlock(timeInfo);
    const YParameterRamp ramp = YParameterRamp::Next(parameters[DryWet], frames);
    const double span = upper - lower;
    for (int32_t c = 0; c < channelCount; ++c) {
        Channel& ch = channels[c];
        const float* in = inputs[c];
        float* out = outputs[c];
        double ph = phase + ch.offset;
        double mix = ramp.start;
        for (int32_t i = 0; i < frames; ++i) {
            const double x = in[i] + kGuard;
            const double f = generator.GetPhaseValue(ph);
            ph += increment;
            // The feedback is the last stage's output from the previous sample.
            double u = ch.feedback * feedbackGain + x;
            // Maps the oscillator's -1, 0 and 1 to lower, the midpoint and upper. If the minimum
            // frequency exceeds the maximum, span is negative and the sweep just runs the other
            // way.
            const double w = lower + (f + 1) / 2 * span;
            const double a = (1 - w) / (1 + w);
            for (int32_t j = 0; j < activeStages; ++j) {
                // With w above 0, a stays between -1 and 1, which keeps the stage stable. It
                // passes all frequencies at equal level and shifts their phase; the notches arise
                // in the mix with x below.
                const double y = ch.stages[j] - a * u;
                ch.stages[j] = u + a * y;
                u = y;
            }
            ch.feedback = u;
            out[i] = static_cast<float>(x * (1 - mix) + u * mix);
            mix += ramp.step;
        }
        // Checked once per block rather than per sample; clearing lets the channel's next block
        // start afresh.
        if (YStateLost(ch.feedback) || YStateLostIn(ch.stages, activeStages)) {
            ch.feedback = 0;
            std::fill(std::begin(ch.stages), std::end(ch.stages), 0.0);
        }
    }
    // Each channel advanced its own copy, so the shared phase moves once here. Dropping whole
    // cycles keeps it in 0 to 1 and preserves precision.
    phase += frames * increment;
    phase -= std::floor(phase);
    SmoothBlockStart(outputs, frames);
}

void SulvaneAudioEffectPlugin::SmoothBlockStart(float** outputs, int32_t frames)
{
    if (smoothPending) {
        smoothPending = false;
        if (frames < ShortestSmoothedBlock)
            return;
        const int32_t n = std::clamp(frames / 2, kShortestRamp, kLongestRamp);
        for (int32_t c = 0; c < channelCount; ++c) {
            float* out = outputs[c];
            const Channel& ch = channels[c];
            // The last two samples are extended in a straight line: 0.4 then 0.5 predicts 0.6. If
            // the block starts at 0.2, bend is 0.4 and fades out over n samples, 50 for a block of
            // 100.
            const float bend = (2 * ch.last - ch.beforeLast) - out[0];
            for (int32_t k = 0; k < n; ++k)
                out[k] += bend * (1 - static_cast<float>(k) / n);
        }
    }
    for (int32_t c = 0; c < channelCount; ++c) {
        Channel& ch = channels[c];
        // Taken after the correction, so the next prediction continues from the samples really
        // sent out. A one-frame block moves the old last sample back instead.
        ch.beforeLast = frames >= 2 ? outputs[c][frames - 2] : ch.last;
        ch.last = outputs[c][frames - 1];
    }
}

void SulvaneAudioEffectPlugin::Skip(int32_t frames)
{
    // The oscillator keeps time through skipped audio, while the filters restart from silence.
    if (frames > 0) {
        phase += frames * increment;
        phase -= std::floor(phase);
    }
    for (Channel& ch : channels) {
        ch.feedback = 0;
        std::fill(ch.stages, ch.stages + activeStages, 0.0);
    }
}
