/*
 * Widens stereo in one of four loops, which Process picks by whether the band filter and the
 * delayed difference are in use. Update turns parameter values into filter designs and delay
 * lengths; Process reads these, so both hold the effect lock. SetFormat has to come first, because
 * Update does nothing without a sample rate. Until Update has given the delay lines a length,
 * Process copies its input through.
 */
#include "plugins/cadrune/CadruneAudioEffectPlugin.h"

#include "framework/core/YSynchronizer.h"
#include "framework/core/YValueText.h"
#include "framework/dsp/YDSPUtilities.h"
#include "framework/dsp/YVector.h"
#include "framework/io/YXmlItem.h"
#include "framework/plugin/YParameterTextConverters.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

using Self = CadruneAudioEffectPlugin;

// Tiny offset that Guard adds to the filter coefficients and Band to the signal; at about -300 dB
// it lies far below audibility.
constexpr float kGuard = 1e-15f;
constexpr double kDefaultHighPass = 100.0;
constexpr double kDefaultLowPass = 10000.0;
// The defaults mean "no band filter". A host that writes a setting back
// through a single-precision normalised value returns the frequency off by
// far less than this relative amount, and the filter stays off.
constexpr double kDefaultTolerance = 1e-5;

// One parameter's settings. The constructor files them under index, so the order of the rows is
// free.
struct Row
{
    Self::Parameter index;
    const char *id, *name;
    double minimum, maximum, defaultValue;
    // Becomes the low byte of the descriptor's flags; bits 8 to 15 come from
    // YParameterFlag::Initial.
    uint32_t flags;
    YParameterTextConverter converter;
    const char* help;
};

// Both frequencies are held as base-10 logarithms, 100 Hz as 2, and Update raises 10 to the value.
// Delay is in seconds.
const Row kRows[] = {
    {Self::Depth, "depth", "Depth", -1, 1, 0.3, 0x41, &YTextConverter<YPercentTextValue>,
     "<name>Depth</name> defines how powerful is stereo excitement."},
    {Self::HighPassFrequency, "highpassfrequency", "High pass frequency", std::log10(20.0), std::log10(20000.0),
     std::log10(kDefaultHighPass), 0x61, &YLogFrequencyConverter,
     "<name>High pass frequency</name> defines expansion passband."},
    {Self::LowPassFrequency, "lowpassfrequency", "Low pass frequency", std::log10(20.0), std::log10(20000.0),
     std::log10(kDefaultLowPass), 0x61, &YLogFrequencyConverter,
     "<name>Low pass frequency</name> defines expansion passband."},
    {Self::Resonance, "resonancereal", "Resonance", 0, 1, 0, 0x61, &YTextConverter<YPercentTextValue>,
     "<name>Resonance</name> defines filter resonance."},
    {Self::Delay, "delay", "Delay", 0, 0.01, 0.002, 0x61, &YTextConverter<YMillisecondsTextValue>,
     "<name>Delay</name> determines expansion delay time. Note that this preserves the monophonic content."},
    {Self::DelayDepth, "delaydepth", "Delay depth", 0, 1, 0, 0x41, &YTextConverter<YPercentTextValue>,
     "<name>Delay depth</name> defines how powerful the delay-based stereo excitement."},
};

// The allowance scales with the frequency: 0.001 Hz around 100 Hz, 0.1 Hz around 10 kHz.
bool AtDefault(double hertz, double standard)
{
    return std::fabs(hertz - standard) <= kDefaultTolerance * standard;
}

// Keeps the designs away from half the sample rate, where their tangent has a pole. At 32 kHz the
// ceiling is 15680 Hz, so a 20 kHz setting is designed there.
double Limited(double f, double rate)
{
    return std::clamp(f, 1.0, Self::MaximumDesignFraction * rate);
}

void Guard(Self::Biquad& b)
{
    const double g = kGuard;
    b.b0 += g;
    b.b1 += g;
    b.b2 += g;
    b.minusA1 += g;
    b.minusA2 += g;
}

} // namespace

CadruneAudioEffectPlugin::CadruneAudioEffectPlugin()
{
    for (const Row& row : kRows) {
        YParameterDescriptor& d = parameters[row.index];
        d.Assign(row.name, row.id, row.help, row.minimum, row.maximum, row.defaultValue, YString(), row.converter);
        d.flags = (YParameterFlag::Initial & 0xFF00u) | row.flags;
    }
    // info points into this object's own array, so the rows must be filled in place and not moved.
    info.parameters = parameters;
    info.parameterCount = ParameterCount;
    info.flags.fetch_or(0x04);
}

CadruneAudioEffectPlugin::~CadruneAudioEffectPlugin() = default;

// Second-order bilinear design with gain 1 at 0 Hz and a zero at half the rate. The feedback terms
// are stored negated. At a quarter of the rate with no resonance, c is 1, e is 1.4 and g is 1 /
// 3.4, about 0.294.
void CadruneAudioEffectPlugin::DesignLowPass(Biquad& b, double f, double r, double rate)
{
    b.frequency = f;
    b.resonance = r;
    b.sampleRate = rate;
    const double c = 1.0 / std::tan(std::numbers::pi * Limited(f, rate) / rate);
    // The damping falls from 1.4 at resonance 0 to 0.1 at 1, a gain of about 10 at the corner. It
    // must stay above zero for the filter to be stable.
    const double e = c * (1.399999976158142 - r * 1.299999974668026);
    const double g = 1.0 / (c * c + e + 1.0);
    b.b0 = g;
    b.b1 = 2.0 * g;
    b.b2 = g;
    b.minusA1 = -2.0 * g * (1.0 - c * c);
    b.minusA2 = -g * (c * c + 1.0 - e);
    Guard(b);
}

// The mirror of the low-pass: a double zero at 0 Hz, gain 1 at half the rate, and c as the tangent
// instead of its reciprocal.
void CadruneAudioEffectPlugin::DesignHighPass(Biquad& b, double f, double r, double rate)
{
    b.frequency = f;
    b.resonance = r;
    b.sampleRate = rate;
    const double c = std::tan(std::numbers::pi * Limited(f, rate) / rate);
    // Damping goes down to 0.02 here, so full resonance peaks higher than in the low-pass, about
    // 50 at the corner.
    const double e = c * (1.399999976158142 - r * 1.379999976605177);
    const double g = 1.0 / (c * c + e + 1.0);
    b.b0 = g;
    b.b1 = -2.0 * g;
    b.b2 = g;
    b.minusA1 = -2.0 * g * (c * c - 1.0);
    b.minusA2 = -g * (c * c + 1.0 - e);
    Guard(b);
}

void CadruneAudioEffectPlugin::Update()
{
    if (sampleRate < 1)
        return;
    auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    const double highPassHz = std::pow(10.0, YLoadRelaxed(parameters[HighPassFrequency].real.value));
    const double lowPassHz = std::pow(10.0, YLoadRelaxed(parameters[LowPassFrequency].real.value));
    // Moving either frequency off its default turns on both filters, since they work as one band.
    bandFilter = !(AtDefault(highPassHz, kDefaultHighPass) && AtDefault(lowPassHz, kDefaultLowPass));
    if (bandFilter) {
        const double r = YLoadRelaxed(parameters[Resonance].real.value);
        DesignLowPass(lowPass, lowPassHz, r, sampleRate);
        DesignHighPass(highPass, highPassHz, r, sampleRate);
    }
    // Truncated to whole samples, 0.002 s at 44.1 kHz giving 88, and held to at least 1 because
    // Process takes length 0 as not yet sized.
    const int32_t n = std::max(1, static_cast<int32_t>(YLoadRelaxed(parameters[Delay].real.value) * sampleRate));
    for (auto& line : delays)
        line.Resize(n);
}

bool CadruneAudioEffectPlugin::LoadParameters(YXmlItem& item)
{
    // The older key held the complement of today's resonance.
    if (item.HasAttribute("parameterresonance")) {
        // An old value of 0.3 becomes 0.7. It is written into the item before the base class reads
        // the parameters from it.
        const double v = YString::ToDouble(item.GetCachedAttribute());
        item.SetAttributeDouble("parameterresonancereal", 1.0 - v);
    }
    return YAudioEffectPlugin::LoadParameters(item);
}

int32_t CadruneAudioEffectPlugin::SetFormat(int32_t channels, int32_t rate)
{
    channelCount = channels;
    sampleRate = rate;
    // The longest delay the parameter reaches: Update resizes within it.
    const int32_t longest = std::max(1, static_cast<int32_t>(parameters[Delay].real.maximum * rate));
    for (auto& line : delays) {
        line.Empty();
        line.Reserve(longest);
    }
    return 0;
}

// Judged by the delay lines alone: sound still waiting in them has yet to come out. A line without
// samples counts as silent.
int32_t CadruneAudioEffectPlugin::IsSilent()
{
    for (const auto& line : delays)
        if (line.Size() > 0 && YVectorPeak(line.Samples(), line.Size()) >= 1e-20f)
            return 0;
    return 1;
}

void CadruneAudioEffectPlugin::Process(void*, float** inputs, float** outputs, int32_t frames)
{
    if (inputs == nullptr || outputs == nullptr || frames <= 0)
        return;
    auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    // Checking one line is enough, as Update sizes both alike. memmove allows input and output to
    // overlap.
    if (channelCount != 2 || delays[0].Size() == 0) {
        for (int32_t c = 0; c < channelCount; ++c)
            if (outputs[c] != inputs[c])
                std::memmove(outputs[c], inputs[c], sizeof(float) * static_cast<size_t>(frames));
        return;
    }
    const float k = static_cast<float>(YLoadRelaxed(parameters[Depth].real.value));
    const float kd = static_cast<float>(YLoadRelaxed(parameters[DelayDepth].real.value));
    // Without a delayed part the lines are neither read nor fed.
    const bool delayed = std::fabs(kd) >= 1e-20f;
    if (bandFilter) {
        if (delayed)
            WidenBandDelayed(inputs, outputs, frames, k, kd);
        else
            WidenBand(inputs, outputs, frames, k);
    } else if (delayed) {
        WidenDelayed(inputs, outputs, frames, k, kd);
    } else {
        WidenPlain(inputs, outputs, frames, k);
    }
}

// Low-pass first, then high-pass, in double until the final cast. Both histories advance by one
// sample per call, so call it once per channel and frame.
float CadruneAudioEffectPlugin::Band(int32_t c, float x)
{
    // The history keeps the input with the guard added.
    auto section = [](const Biquad& b, BiquadState& s, double in) {
        return YBiquadStep(b, s, in, kGuard, in + kGuard);
    };
    return static_cast<float>(section(highPass, highState[c], section(lowPass, lowState[c], x)));
}

// With k = 0.3, left 1 and right 0.5 give d = 0.15 and outputs 1.15 and 0.35, the sum still 1.5. A
// negative k narrows: -0.5 gives mono, -1 swaps the channels. Both inputs are read before either
// output is written, so the buffers may be shared.
void CadruneAudioEffectPlugin::WidenPlain(float** in, float** out, int32_t frames, float k)
{
    for (int32_t i = 0; i < frames; ++i) {
        const float l = in[0][i], r = in[1][i];
        const float d = k * (l - r);
        out[0][i] = l + d;
        out[1][i] = r - d;
    }
}

// Only the difference is filtered; the direct signal keeps its full range and phase.
void CadruneAudioEffectPlugin::WidenBand(float** in, float** out, int32_t frames, float k)
{
    for (int32_t i = 0; i < frames; ++i) {
        const float l = in[0][i], r = in[1][i];
        const float d = k * (Band(0, l) - Band(1, r));
        out[0][i] = l + d;
        out[1][i] = r - d;
    }
}

// The lines are fed the filtered samples, so the delayed difference is limited to the same band as
// the direct one.
void CadruneAudioEffectPlugin::WidenBandDelayed(float** in, float** out, int32_t frames, float k, float kd)
{
    for (int32_t i = 0; i < frames; ++i) {
        const float l = in[0][i], r = in[1][i];
        const float lb = Band(0, l), rb = Band(1, r);
        const float e = delays[0].Process(lb) - delays[1].Process(rb);
        const float d = k * (lb - rb) + kd * e;
        out[0][i] = l + d;
        out[1][i] = r - d;
    }
}

// Equal channels with equal line contents give d = 0, so mono material passes unchanged.
void CadruneAudioEffectPlugin::WidenDelayed(float** in, float** out, int32_t frames, float k, float kd)
{
    for (int32_t i = 0; i < frames; ++i) {
        const float l = in[0][i], r = in[1][i];
        const float e = delays[0].Process(l) - delays[1].Process(r);
        const float d = k * (l - r) + kd * e;
        out[0][i] = l + d;
        out[1][i] = r - d;
    }
}
