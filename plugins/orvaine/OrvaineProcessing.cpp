// The flanger's block processing: one general per-sample loop, and the same
// loop in 32 forms that each leave out what a block-start condition makes
// unnecessary (dry delay, saturation, range glide, depth ramp, jet). Every
// form gives the general loop's samples.
#include "framework/core/YSynchronizer.h"
#include "framework/plugin/YParameterRamp.h"
#include "plugins/orvaine/OrvaineAudioEffectPlugin.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

using Line = YAudioFilters::Vibrato<float>;
using Ring = YAudioFilters::Delay<float>;
using Filter = YAudioFilters::Filter<double>;
using State = OrvaineAudioEffectPlugin::BiquadState;

constexpr double kZero = 1e-50;
constexpr double kDenormalGuard = 1e-15;

float ReadCubic(const Line& line, double m) { return line.ReadCubicAt(m); }
float ReadSinc(const Line& line, double m) { return line.ReadSincAt(m); }

// Direct form I with the design's coefficients b0, b1, b2, -a1, -a2.
inline double Biquad(const Filter& f, State& s, double in)
{
    const double out = f.b0 * in + f.b1 * s.in1 + f.b2 * s.in2 + f.minusA1 * s.out1 + f.minusA2 * s.out2 +
                       kDenormalGuard;
    s.in2 = s.in1;
    s.in1 = in;
    s.out2 = s.out1;
    s.out1 = out;
    return out;
}

}  // namespace

// What a channel's loop starts from.
struct OrvaineAudioEffectPlugin::Block
{
    const YSignalGenerator* generator;
    float (*read)(const Line&, double);
    const Filter* lowPass;
    const Filter* highPass;
    const YSaturator* saturator;
    double increment;
    double targetRange;
    YParameterRamp depth, feedback, jet, jetPhase;
    double saturation, saturationRest, evenWeight;
    bool dryDelayed;
};

namespace {

struct Channel
{
    Line* line;
    Ring* pre;
    Ring* dry;
    State* lowPass;
    State* highPass;
    const float* in;
    float* out;
    double phase;
    double range;
    double rangeStep;
};

inline double Saturate(const OrvaineAudioEffectPlugin::Block& b, double y)
{
    const double sigma = y >= 0 ? b.saturator->Apply(y) : -b.saturator->Apply(-y);
    const double even = sigma - y;
    return b.saturationRest * y + b.saturation * (sigma + b.evenWeight * even * even);
}

inline void Glide(const OrvaineAudioEffectPlugin::Block& b, Channel& c)
{
    c.range += c.rangeStep;
    if ((c.rangeStep > 0 && c.range >= b.targetRange) || (c.rangeStep <= 0 && c.range < b.targetRange)) {
        c.range = b.targetRange;
        c.rangeStep = 0;
    }
}

inline double JetGain(const OrvaineAudioEffectPlugin::Block& b, double phase, double jet, double jetPhase)
{
    const double j = b.generator->GetPhaseValue(phase + jetPhase);
    return jet >= 0 ? 1 + jet * ((j + 1) / 2 - 1) : 1 + jet * (j + 1) / 2;
}

// The per-sample loop as the algorithm states it, every condition tested
// where it applies.
void GeneralLoop(const OrvaineAudioEffectPlugin::Block& b, Channel& c, int32_t frames)
{
    double d = b.depth.start, f = b.feedback.start, jet = b.jet.start, jetPhase = b.jetPhase.start;
    for (int32_t n = 0; n < frames; ++n) {
        const double x = c.in[n];
        const double l = b.generator->GetPhaseValue(c.phase);
        const double m = (l - 1) * c.range;
        c.phase += b.increment;
        Glide(b, c);
        double g = 1;
        if (std::fabs(jet) >= kZero || std::fabs(b.jet.step) >= kZero)
            g = JetGain(b, c.phase, jet, jetPhase);
        const float w = b.read(*c.line, m);
        const double t = c.pre->Process(static_cast<float>(x));
        const double y = Biquad(*b.highPass, *c.highPass, Biquad(*b.lowPass, *c.lowPass, t));
        const double v = std::fabs(b.saturation) >= kZero ? Saturate(b, y) : y;
        c.line->Write(static_cast<float>(v) + static_cast<float>(f * w));
        const double wet = std::clamp(d, -1.0, 1.0);
        const double dryGain = std::min(1.0, 2 - std::fabs(d));
        d += b.depth.step;
        const double q = b.dryDelayed ? c.dry->Process(static_cast<float>(x)) : x;
        c.out[n] = static_cast<float>(g * wet * w + dryGain * q);
        jet += b.jet.step;
        jetPhase += b.jetPhase.step;
        f += b.feedback.step;
    }
}

// One specialised form: what a false condition makes unnecessary is left
// out; the rest is the general loop's arithmetic in the same order.
template <bool Sinc, bool DryDelayed, bool Saturated, bool Gliding, bool DepthRamped, bool Jetting>
void FormLoop(const OrvaineAudioEffectPlugin::Block& b, Channel& c, int32_t frames)
{
    double d = b.depth.start, f = b.feedback.start, jet = b.jet.start, jetPhase = b.jetPhase.start;
    double wet = std::clamp(d, -1.0, 1.0);
    double dryGain = std::min(1.0, 2 - std::fabs(d));
    for (int32_t n = 0; n < frames; ++n) {
        const double x = c.in[n];
        const double l = b.generator->GetPhaseValue(c.phase);
        const double m = (l - 1) * c.range;
        c.phase += b.increment;
        if constexpr (Gliding)
            Glide(b, c);
        double g = 1;
        if constexpr (Jetting)
            g = JetGain(b, c.phase, jet, jetPhase);
        const float w = Sinc ? c.line->ReadSincAt(m) : c.line->ReadCubicAt(m);
        const double t = c.pre->Process(static_cast<float>(x));
        const double y = Biquad(*b.highPass, *c.highPass, Biquad(*b.lowPass, *c.lowPass, t));
        double v = y;
        if constexpr (Saturated)
            v = Saturate(b, y);
        c.line->Write(static_cast<float>(v) + static_cast<float>(f * w));
        if constexpr (DepthRamped) {
            wet = std::clamp(d, -1.0, 1.0);
            dryGain = std::min(1.0, 2 - std::fabs(d));
            d += b.depth.step;
        }
        double q = x;
        if constexpr (DryDelayed)
            q = c.dry->Process(static_cast<float>(x));
        if constexpr (Jetting)
            c.out[n] = static_cast<float>(g * wet * w + dryGain * q);
        else
            c.out[n] = static_cast<float>(wet * w + dryGain * q);
        if constexpr (Jetting) {
            jet += b.jet.step;
            jetPhase += b.jetPhase.step;
        }
        f += b.feedback.step;
    }
}

using Loop = void (*)(const OrvaineAudioEffectPlugin::Block&, Channel&, int32_t);

// Each of the 32 forms also once per read, so that the read is inlined.
template <size_t... I>
constexpr std::array<Loop, 64> MakeForms(std::index_sequence<I...>)
{
    return {&FormLoop<(I & 32) != 0, (I & 16) != 0, (I & 8) != 0, (I & 4) != 0, (I & 2) != 0, (I & 1) != 0>...};
}

constexpr std::array<Loop, 64> kForms = MakeForms(std::make_index_sequence<64>());

}  // namespace

void OrvaineAudioEffectPlugin::Process(void* timeInfo, float** inputs, float** outputs, int32_t frames)
{
    RunBlock(timeInfo, inputs, outputs, frames, false);
}

void OrvaineAudioEffectPlugin::ProcessGeneral(void* timeInfo, float** inputs, float** outputs, int32_t frames)
{
    RunBlock(timeInfo, inputs, outputs, frames, true);
}

void OrvaineAudioEffectPlugin::RunBlock(void* timeInfo, float** inputs, float** outputs, int32_t frames,
                                        bool general)
{
    StartBlock(timeInfo);
    auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    if (frames <= 0)
        return;
    Block b;
    b.generator = &generator;
    const bool sinc = HighQuality();
    b.read = sinc ? &ReadSinc : &ReadCubic;
    b.lowPass = &lowPass;
    b.highPass = &highPass;
    b.saturator = &saturator;
    b.increment = increment;
    b.targetRange = targetRange;
    b.depth = YParameterRamp::Next(parameters[Depth], frames);
    b.jet = YParameterRamp::Next(parameters[Jet], frames);
    b.jetPhase = YParameterRamp::Next(parameters[JetPhase], frames);
    b.feedback = YParameterRamp::Next(parameters[Feedback], frames);
    saturation = YParameterRamp::Current(parameters[Saturation]);
    saturationRest = 1 - saturation;
    b.saturation = saturation;
    b.saturationRest = saturationRest;
    b.evenWeight = evenWeight;
    b.dryDelayed = dryDelayed;

    const size_t form = (sinc ? 32 : 0) | (dryDelayed ? 16 : 0) | (std::fabs(saturation) >= kZero ? 8 : 0) |
                        (std::fabs(rangeStep) >= kZero ? 4 : 0) | (b.depth.ramps ? 2 : 0) |
                        (std::fabs(b.jet.start) >= kZero || std::fabs(b.jet.step) >= kZero ? 1 : 0);
    const Loop loop = general ? &GeneralLoop : kForms[form];
    const double base = OffsetBase(phaseDifference);
    double range = currentRange, step = rangeStep;
    for (int32_t c = 0; c < channelCount; ++c) {
        Channel ch{&flanging[c],       &preDelays[c], &dryDelays[c], &lowPassStates[c], &highPassStates[c],
                   inputs[c],          outputs[c],    phase + base + c * phaseDifference,
                   currentRange,       rangeStep};
        loop(b, ch, frames);
        range = ch.range;
        step = ch.rangeStep;
    }
    currentRange = range;
    rangeStep = step;
    EndBlock(frames);
}
