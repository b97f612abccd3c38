#include "plugins/halvorn/HalvornAudioEffectPlugin.h"

#include "framework/core/YSynchronizer.h"
#include "framework/core/YValueText.h"
#include "framework/dsp/YDSPUtilities.h"
#include "framework/effects/YEffectParameters.h"
#include "framework/io/YXmlItem.h"
#include "framework/plugin/YAudioEffectPluginToAudioPluginAdapter.h"
#include "framework/plugin/YParameterRamp.h"
#include "framework/plugin/YParameterTextConverters.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#if defined(__SSE2_MATH__)
#include <emmintrin.h>
#endif

namespace {

using Self = HalvornAudioEffectPlugin;
using YAudioFilters::Filter;

constexpr double kGuard = 1e-15;
constexpr double kZero = 1e-50;
// Shifts up to this many hertz need no pre-filter.
constexpr double kPrefilterThreshold = 20;
constexpr double kPrefilterQ = 0.7;
// The delay used under synchronisation before the host told a tempo.
constexpr double kFallbackDelay = 0.01;

// Pairs 1-4 form chain B, pairs 5-8 chain A.
// The "Clean" network away from 44.1 kHz: ten real poles a chain, as
// natural logarithms of the pole over the band's centre, ascending, chain B
// at the even places. An equiripple 90-degree phase-difference network
// (found by a minimax search) over a ratio of 40000 between its band edges:
// at most 0.57 degrees from quadrature, the image 46 dB down. 20 Hz ..
// 0.45 x rate is a ratio of at most 38600 (at 384 kHz).
constexpr double kWidebandPoles[2 * Self::MaximumSections] = {
    -8.1638435659, -6.9773808191, -6.1565510832, -5.3356145358, -4.5147390235, -3.6939321758, -2.8730566635,
    -2.0521658925, -1.2312903802, -0.4104301267, 0.4104377561,  1.2313132684,  2.0521887807,  2.8730719223,
    3.6939550640,  4.5147619117,  5.3355611300,  6.1564366423,  6.9773960779,  8.1637729940};
constexpr double kWidebandLowest = 20.0;            // hertz
constexpr double kWidebandHighestFraction = 0.45;  // of the rate
// Filter<double>::Set designs no section below this fraction of the rate
// (with a small margin).
constexpr double kDesignFloorRatio = 1.01e-5;

const double kCharacters[Self::CharacterCount][Self::SectionCount][2] = {
    {{11629.519168, 0.089854}, {13678.52373, 0.282245}, {10391.091572, 0.365443}, {72.411621, 0.289566},
     {14284.124297, 0.186869}, {16529.744963, 0.106929}, {15265.468762, 0.432385}, {222.787805, 0.342432}},
    {{3653.41648, 0.581283}, {14245.116716, 0.410442}, {90.659485, 0.26767}, {3269.131597, 0.781633},
     {5442.672761, 0.558864}, {18588.652068, 0.356319}, {313.151032, 0.308785}, {3217.662235, 0.936966}},
    {{3586.494248, 0.576997}, {13956.144219, 0.407778}, {88.003961, 0.278659}, {3450.337761, 0.764502},
     {5114.922844, 0.549216}, {18717.670741, 0.344937}, {296.397423, 0.332946}, {3492.548474, 0.966604}},
    {{3841.563842, 0.573919}, {13864.172427, 0.427956}, {202.512405, 0.237361}, {3045.122682, 0.791918},
     {4423.872157, 0.555974}, {18558.467804, 0.348683}, {592.129864, 0.440726}, {3797.800371, 0.986079}},
};
const char* const kCharacterNames[Self::CharacterCount] = {"Clean", "Soft", "Rough", "Ugly"};

void ShiftConverter(YString& output, YParameterDescriptor& d, const YString& input, intptr_t)
{
    if (input.IsEmpty()) {
        const double hertz = Self::ShiftHertz(YLoadRelaxed(d.real.value));
        output = hertz < 0 ? YString("-") + YFrequencyToText(-hertz) : YFrequencyToText(hertz);
        return;
    }
    output = YString();
    const double hertz = YString::ToDouble(input);
    if (std::isfinite(hertz))
        YStoreRelaxed(d.real.value, std::clamp(Self::ShiftValue(hertz), d.real.minimum, d.real.maximum));
}

const YEffectRealRow kRows[] = {
    {Self::DryWet, "DryWet", "Dry/wet", 0, 1, 1, 0, 0x43, &YTextConverter<YPercentTextValue>, nullptr,
     "<name>Depth</name> determines how powerful the effect is, thus this is the ratio between dry and wet signals."},
    {Self::Shift, "Shift", "Shift", -1, 1, 0, 0, 0x6B, &ShiftConverter, nullptr,
     "<name>Shift</name> defines the amount each frequency is shifted. The more you move each frequency, the more they "
     "will loose harmonic relationship and start sounding dirty and distorted."},
    {Self::Width, "Width", "Width", -2, 2, 1, 0, 0x69, &YTextConverter<YPercentTextValue>, nullptr,
     "<name>Width</name> controls frequency shift between channels. It is applied as multiplicative coefficient, "
     "which means that if first channel is shifted by S, then second channel is shifted by S*Width. If you are using "
     "multichannel setup, then the next channel S*Width*Width etc. For example, if you set shift to 100Hz and width "
     "to -100% in stereo setup, then left channel is shifted by +100Hz and right one by -100Hz. Any value other than "
     "100% makes each channel shifted by different amount, which provides more sound width."},
    {Self::Feedback, "FeedBack", "Feedback", 0, 0.99, 0, 0, 0x41, &YTextConverter<YPercentTextValue>, nullptr,
     "<name>Feedback</name> controls how much of the output signal is sent back with some delay. As a result such "
     "signal is shifted once more every time it is fed back. This results in sequencies with constantly changing "
     "spectrum."},
    {Self::Delay, "FeedBackDelay", "Delay", 0, 1, 0.01, 0, 0x61, &YTextConverter<YMillisecondsTextValue>, nullptr,
     "<name>Delay</name> determines the feedback delay. You can also use synchronization below to make the delay "
     "adjust to song's tempo."},
};

// The sample written length samples before the k-th one of the span to
// come (length at most the ring's size, k below length).
float Delayed(const YAudioFilters::Delay<float>& line, int32_t length, int32_t k)
{
    const int32_t size = line.Size();
    int32_t index = line.Position() + k - length;
    if (index < 0)
        index += size;
    return line.Samples()[index >= size ? index - size : index];
}

} // namespace

void HalvornAudioEffectPlugin::DesignWideband(double rate)
{
    // The band's edges as prewarped frequencies tan(pi f / rate); the
    // network is centred on their geometric mean.
    const double low = std::tan(std::numbers::pi * kWidebandLowest / rate);
    const double high = std::tan(std::numbers::pi * kWidebandHighestFraction);
    double centre = std::sqrt(low * high);
    // The lowest section stays above the filters' design floor (at 384 kHz
    // it would fall a little below): the network moves up as a whole.
    const double lowest = centre * std::exp((kWidebandPoles[0] + kWidebandPoles[2]) / 2);
    const double floor = std::tan(std::numbers::pi * kDesignFloorRatio);
    if (lowest < floor)
        centre *= floor / lowest;
    chainLength = MaximumChainLength;
    // Pole 2m + c belongs to chain c (B even, A odd); each section of a chain
    // joins two of its neighbouring poles p, q: the analog all-pass
    // (s - p)(s - q) / ((s + p)(s + q)) is the cookbook all-pass at
    // sqrt(p q) with Q = sqrt(p q) / (p + q) once the bilinear transform
    // prewarps it there.
    for (int32_t chain = 0; chain < 2; ++chain)
        for (int32_t m = 0; m < MaximumChainLength; ++m) {
            const double p = centre * std::exp(kWidebandPoles[4 * m + chain]);
            const double q = centre * std::exp(kWidebandPoles[4 * m + 2 + chain]);
            const double middle = std::sqrt(p * q);
            const double hertz = rate / std::numbers::pi * std::atan(middle);
            Filter<double>& f = allPasses[(chain == 0 ? 0 : MaximumChainLength) + m];
            f.Set(YAudioFilters::AllPass, 0.0, hertz, rate, middle / (p + q));
        }
}

float HalvornAudioEffectPlugin::Section::Run(const Filter<double>& f, float x)
{
    const double y = YBiquadSum(f, *this, x);
    if (YStateLost(y)) {
        Reset();
        return 0.0f;
    }
    Push(x, y);
    return static_cast<float>(y + kGuard);
}

double HalvornAudioEffectPlugin::Carrier(double a, double b, double phase) const
{
    const double c = generator.GetPhaseValue(phase);
    const double s = generator.GetPhaseValue(phase + 0.25);
    // The sine's pair has gain 1 at every phase; another shape's may reach
    // sqrt 2 (a square), which feedback would raise pass after pass.
    const double gain = c * c + s * s;
    const double k = gain > 1.0 ? 1.0 / std::sqrt(gain) : 1.0;
    return (a * c + b * s) * k;
}

float HalvornAudioEffectPlugin::LoopValue(double u)
{
    const double magnitude = std::fabs(u);
    if (magnitude <= LoopKnee)
        return static_cast<float>(u);
    // Above the knee the loop saturates smoothly towards twice the knee.
    const double bent = LoopKnee * (1.0 + std::tanh((magnitude - LoopKnee) / LoopKnee));
    return static_cast<float>(u < 0 ? -bent : bent);
}

double HalvornAudioEffectPlugin::ShiftValue(double hertz)
{
    const double v = std::cbrt(std::fabs(hertz) / MaximumShift);
    return hertz < 0 ? -v : v;
}

const double (&HalvornAudioEffectPlugin::CharacterTable(int32_t character))[SectionCount][2]
{
    return kCharacters[std::clamp(character, 0, CharacterCount - 1)];
}

HalvornAudioEffectPlugin::HalvornAudioEffectPlugin()
    : YLFOAudioEffectPlugin("Shape", EditorName, EditorHelp)
{
    const uint32_t kept = YParameterFlag::Initial & 0xFF00u;
    YAssignRealParameters(parameters, kRows);
    YParameterDescriptor& character = parameters[Character];
    character.type = YParameterType::Enumeration;
    character.name = "Character";
    character.identifier = "Character";
    character.help = "<name>Character</name> controls a filtering system used in the plugin and determines the output "
                     "sound character. There is no comparison in suond quality, you have to choose the one you like "
                     "for particular audio.";
    character.flags = kept | 0x61;
    character.enumeration.items = kCharacterNames;
    character.enumeration.count = CharacterCount;
    YParameterDescriptor& prefiltering = parameters[Prefiltering];
    prefiltering.type = YParameterType::Boolean;
    prefiltering.name = "Prefiltering";
    prefiltering.identifier = "Prefiltering";
    prefiltering.help =
        "<name>Prefiltering</name> enables input filter, which removes frequencies which cannot be shifted, because "
        "they are too high or too low to be represented and reproducted. If these frequencies are not removed using "
        "this filter, they will present themselves as aliasing, which may or may not be desired. For cleaner results "
        "you should keep the filter enabled.";
    prefiltering.flags = kept | 0x41;
    prefiltering.boolean.defaultValue = prefiltering.boolean.value = 1;
    // "Delay" is the control that synchronisation disables.
    BindLFO(parameters, ParameterCount, Delay);
    // The shifter has no synchronised phase: its place holds a placeholder.
    YParameterDescriptor& reserved = parameters[Reserved];
    reserved = YParameterDescriptor();
    reserved.Assign("Reserved", "Reserved", "Reserved", 0, 0, 0);
    reserved.flags = kept | 0x65;
    info.flags.fetch_or(0x44);
}

int32_t HalvornAudioEffectPlugin::SetFormat(int32_t count, int32_t rate)
{
    channelCount = std::clamp(count, 0, MaximumChannels);
    sampleRate = rate;
    for (Channel& ch : channels) {
        for (Section& s : ch.prefilterStates)
            s = Section();
        for (Section& s : ch.sections)
            s = Section();
        ch.line.Empty();
        ch.length = 1;
        ch.phase = 0;
        ch.increment = 0;
    }
    // Every length the delay may take at this rate fits from here on, so
    // neither Update nor Process resizes (or resamples) a line.
    const int32_t capacity =
        std::max(1, static_cast<int32_t>(std::max(rate, 0) * std::max(MaximumDelay, MaximumSyncedDelay)));
    for (int32_t c = 0; c < channelCount; ++c)
        channels[c].line.Resize(capacity);
    return 0;
}

void HalvornAudioEffectPlugin::SetDelayLength(int32_t n)
{
    for (int32_t c = 0; c < channelCount; ++c)
        channels[c].length = std::clamp(n, 1, std::max(channels[c].line.Size(), 1));
}

void HalvornAudioEffectPlugin::Update()
{
    auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    if (sampleRate <= 0)
        return;
    const double rate = sampleRate;
    const int32_t character = YLoadRelaxed(parameters[Character].enumeration.value);
    if (character == Clean && sampleRate != TableRate) {
        DesignWideband(rate);
    } else {
        const auto& table = CharacterTable(character);
        chainLength = SectionCount / 2;
        for (int32_t k = 0; k < SectionCount; ++k)
            allPasses[k].Set(YAudioFilters::AllPass, 0.0, table[k][0], rate, table[k][1]);
    }

    const double width = YLoadRelaxed(parameters[Width].real.value);
    double hertz = ShiftHertz(YLoadRelaxed(parameters[Shift].real.value));
    for (Channel& ch : channels) {
        ch.increment = hertz / rate;
        if (ch.increment < 0)
            ch.increment -= std::floor(ch.increment);
        ch.prefilterOn = std::fabs(hertz) > kPrefilterThreshold;
        // The design holds its frequency inside (0, Nyquist): a shift beyond
        // half the rate leaves a low-pass near 0 Hz, and a high-pass beyond
        // Nyquist removes nearly everything.
        if (ch.prefilterOn) {
            if (hertz < 0)
                ch.prefilter.Set(YAudioFilters::HighPass, 0.0, -hertz, rate, kPrefilterQ);
            else
                ch.prefilter.Set(YAudioFilters::LowPass, 0.0, rate / 2 - hertz, rate, kPrefilterQ);
        }
        hertz *= width;
    }
    if (std::fabs(width - 1) < kZero)
        for (Channel& ch : channels)
            ch.phase = channels[0].phase;
    if (!hostSync.IsEnabled()) {
        const double seconds = YLoadRelaxed(parameters[Delay].real.value);
        SetDelayLength(static_cast<int32_t>(std::clamp(rate * seconds, 0.0, rate * MaximumDelay)));
    }
    UpdateLFO(0.0);
}

bool HalvornAudioEffectPlugin::LoadParameters(YXmlItem& item)
{
    auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    if (YXmlItem* shape = item.FindSubItem("Shape"))
        generator.Load(*shape);
    return YAudioEffectPlugin::LoadParameters(item);
}

void HalvornAudioEffectPlugin::Process(void* timeInfo, float** inputs, float** outputs, int32_t frames)
{
    if (inputs == nullptr || outputs == nullptr || frames <= 0)
        return;
    auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    if (hostSync.IsEnabled()) {
        // A tempo change moves the read point only: the lines keep their
        // size, and a delay beyond the longest they hold is held there.
        int32_t n = hostSync.GetCycleSamples(static_cast<const YEffectTimeInfo*>(timeInfo), sampleRate) / 2;
        if (n < 1)
            n = channels[0].length;
        if (n < 1)
            n = static_cast<int32_t>(sampleRate * kFallbackDelay);
        SetDelayLength(n);
    }
    if (channels[0].line.Size() < 1)
        return;  // no format yet
    const YParameterRamp feedback = YParameterRamp::Next(parameters[Feedback], frames);
    const YParameterRamp mix = YParameterRamp::Next(parameters[DryWet], frames);
    const bool prefilter = YLoadRelaxed(parameters[Prefiltering].boolean.value) != 0;
    const bool noFeedback = !feedback.ramps && std::fabs(feedback.start) < kZero;
    const bool sampleForm = !noFeedback && channels[0].length < frames;
    if (sampleForm)
        for (int32_t c = 0; c < channelCount; ++c)
            ProcessSampleForm(channels[c], inputs[c], outputs[c], frames, feedback.start, feedback.step, mix.start,
                              mix.step, prefilter && channels[c].prefilterOn);
    else
        for (int32_t c = 0; c < channelCount; c += 2)
            ProcessBlockForm(c, std::min(channelCount - c, 2), inputs, outputs, frames,
                             noFeedback ? 0.0 : feedback.start, noFeedback ? 0.0 : feedback.step, mix.start, mix.step,
                             prefilter);
    for (int32_t c = 0; c < channelCount; ++c)
        channels[c].phase = generator.WrapPhase(channels[c].phase);
}

namespace {

#if defined(__SSE2_MATH__)
// One section of two channels, channel 0 in the low lane: Section::Run's
// operations in its order, so each lane gives its channel's bits; a lost
// lane clears its history and gives 0. The loss is a branch, not a mask in
// the recursion, which would lengthen each step's chain.
class SectionPair
{
public:
    SectionPair(YBiquadState& first, YBiquadState& second, const Filter<double>& f)
        : s0(first), s1(second), b0(_mm_set1_pd(f.b0)), b1(_mm_set1_pd(f.b1)), b2(_mm_set1_pd(f.b2)),
          a1(_mm_set1_pd(f.minusA1)), a2(_mm_set1_pd(f.minusA2)), x1(_mm_set_pd(second.x1, first.x1)),
          x2(_mm_set_pd(second.x2, first.x2)), y1(_mm_set_pd(second.y1, first.y1)),
          y2(_mm_set_pd(second.y2, first.y2))
    {
    }
    ~SectionPair()
    {
        Store(x1, s0.x1, s1.x1);
        Store(x2, s0.x2, s1.x2);
        Store(y1, s0.y1, s1.y1);
        Store(y2, s0.y2, s1.y2);
    }
    SectionPair(const SectionPair&) = delete;
    SectionPair& operator=(const SectionPair&) = delete;

    void Step(float& v0, float& v1)
    {
        const __m128d x = _mm_set_pd(v1, v0);
        __m128d y = _mm_mul_pd(b0, x);
        y = _mm_add_pd(y, _mm_mul_pd(b1, x1));
        y = _mm_add_pd(y, _mm_mul_pd(b2, x2));
        y = _mm_add_pd(y, _mm_mul_pd(a1, y1));
        y = _mm_add_pd(y, _mm_mul_pd(a2, y2));
        // All bits set where the lane is kept (NaN compares false).
        const __m128d kept =
            _mm_cmple_pd(_mm_andnot_pd(_mm_set1_pd(-0.0), y), _mm_set1_pd(std::numeric_limits<float>::max()));
        __m128d result = _mm_add_pd(y, _mm_set1_pd(kGuard));
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        if (_mm_movemask_pd(kept) != 3) {
            x2 = _mm_and_pd(kept, x2);
            x1 = _mm_and_pd(kept, x1);
            y2 = _mm_and_pd(kept, y2);
            y1 = _mm_and_pd(kept, y1);
            result = _mm_and_pd(kept, result);
        }
        const __m128 out = _mm_cvtpd_ps(result);
        v0 = _mm_cvtss_f32(out);
        v1 = _mm_cvtss_f32(_mm_shuffle_ps(out, out, 1));
    }

private:
    static void Store(__m128d v, double& low, double& high)
    {
        _mm_storel_pd(&low, v);
        _mm_storeh_pd(&high, v);
    }

    YBiquadState& s0;
    YBiquadState& s1;
    const __m128d b0, b1, b2, a1, a2;
    __m128d x1, x2, y1, y2;
};
#endif

} // namespace

// In spans of Chunk samples, for count (1 or 2) channels from first: each
// channel's input kept as the dry signal (the host may process in place),
// the feedback added, the pre-filter, chain A into its quadrature buffer and
// chain B in place, section by section over the span (two channels side by
// side where the processor has SSE2 arithmetic), then the carrier.
void HalvornAudioEffectPlugin::ProcessBlockForm(int32_t first, int32_t count, float** in, float** out, int32_t frames,
                                                double feedback, double feedbackStep, double mix, double mixStep,
                                                bool prefilter)
{
    const bool fed = feedback != 0.0 || feedbackStep != 0.0;
    for (int32_t start = 0; start < frames; start += Chunk) {
        const int32_t n = std::min(Chunk, frames - start);
        for (int32_t i = 0; i < count; ++i) {
            Channel& ch = channels[first + i];
            const float* x = in[first + i] + start;
            float* y = out[first + i] + start;
            std::memcpy(dry[i], x, sizeof(float) * static_cast<size_t>(n));
            if (y != x)
                std::memcpy(y, x, sizeof(float) * static_cast<size_t>(n));
            if (fed)
                for (int32_t k = 0; k < n; ++k)
                    y[k] = static_cast<float>(y[k] + Delayed(ch.line, ch.length, k) *
                                                         (feedback + (start + k) * feedbackStep));
            if (prefilter && ch.prefilterOn)
                for (Section& s : ch.prefilterStates)
                    for (int32_t k = 0; k < n; ++k)
                        y[k] = s.Run(ch.prefilter, y[k]);
            std::memcpy(quadrature[i], y, sizeof(float) * static_cast<size_t>(n));
        }
#if defined(__SSE2_MATH__)
        if (count == 2) {
            Channel& c0 = channels[first];
            Channel& c1 = channels[first + 1];
            float* y0 = out[first] + start;
            float* y1 = out[first + 1] + start;
            // Section j of chain A beside section j of chain B: two
            // independent recursions in one loop.
            for (int32_t j = 0; j < chainLength; ++j) {
                const int32_t ja = chainLength + j;
                SectionPair a(c0.sections[ja], c1.sections[ja], allPasses[ja]);
                SectionPair b(c0.sections[j], c1.sections[j], allPasses[j]);
                for (int32_t k = 0; k < n; ++k) {
                    a.Step(quadrature[0][k], quadrature[1][k]);
                    b.Step(y0[k], y1[k]);
                }
            }
        } else
#endif
        {
            for (int32_t i = 0; i < count; ++i) {
                Channel& ch = channels[first + i];
                float* y = out[first + i] + start;
                for (int32_t j = chainLength; j < 2 * chainLength; ++j)
                    for (int32_t k = 0; k < n; ++k)
                        quadrature[i][k] = ch.sections[j].Run(allPasses[j], quadrature[i][k]);
                for (int32_t j = 0; j < chainLength; ++j)
                    for (int32_t k = 0; k < n; ++k)
                        y[k] = ch.sections[j].Run(allPasses[j], y[k]);
            }
        }
        for (int32_t i = 0; i < count; ++i) {
            Channel& ch = channels[first + i];
            float* y = out[first + i] + start;
            for (int32_t k = 0; k < n; ++k) {
                const double m = mix + (start + k) * mixStep;
                const double u = Carrier(quadrature[i][k], y[k], ch.phase) + kGuard;
                y[k] = static_cast<float>(dry[i][k] * (1 - m) + u * m);
                ch.line.Write(LoopValue(u));
                ch.phase += ch.increment;
            }
        }
    }
}

// Per sample, for feedback delays shorter than the block.
void HalvornAudioEffectPlugin::ProcessSampleForm(Channel& ch, const float* in, float* out, int32_t frames,
                                                 double feedback, double feedbackStep, double mix, double mixStep,
                                                 bool prefilter)
{
    for (int32_t k = 0; k < frames; ++k) {
        const float dryValue = in[k];
        float x = static_cast<float>(dryValue + Delayed(ch.line, ch.length, 0) * (feedback + k * feedbackStep));
        if (prefilter)
            for (Section& s : ch.prefilterStates)
                x = s.Run(ch.prefilter, x);
        float a = x, b = x;
        for (int32_t j = chainLength; j < 2 * chainLength; ++j)
            a = ch.sections[j].Run(allPasses[j], a);
        for (int32_t j = 0; j < chainLength; ++j)
            b = ch.sections[j].Run(allPasses[j], b);
        const double u = Carrier(a, b, ch.phase) + kGuard;
        const double m = mix + k * mixStep;
        out[k] = static_cast<float>(dryValue * (1 - m) + u * m);
        ch.line.Write(LoopValue(u));
        ch.phase += ch.increment;
    }
}
