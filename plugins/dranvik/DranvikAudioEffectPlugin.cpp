/*
 * Vibrato and tremolo driven by one LFO shape. SetFormat sizes the delay lines for the deepest
 * sweep, Update chooses the shape and the sweep's target span, and Process reads each channel at
 * the moving delay while the span glides to its target. The integrated shape is a cached copy,
 * rebuilt by Update when a flag set by SetFormat, LoadParameters or ShapeChanged asks for it.
 * SetFormat must run before Update, which returns at once without a sample rate.
 */
#include "plugins/dranvik/DranvikAudioEffectPlugin.h"

#include "framework/core/YSynchronizer.h"
#include "framework/dsp/YVector.h"
#include "framework/io/YXmlItem.h"
#include "framework/plugin/YParameterRamp.h"
#include "framework/plugin/YParameterTextConverters.h"

#include <algorithm>
#include <cmath>

namespace {

using Self = DranvikAudioEffectPlugin;

constexpr uint32_t kSecondRow = 0x08;
constexpr uint32_t kTableFlags = 0x44 | 0x100;
// Tremolo depth and its step below this count as zero, which skips the second shape lookup per
// sample.
constexpr double kZero = 1e-50;
constexpr double kSilence = 1e-20;
// The span glides at most this far per sample (samples).
constexpr double kSpanGlide = 0.01;
// The read delay at offset 0: N - N / 2 of the 39-point ring.
constexpr int32_t kCentreDelay = Self::Line::SincLength - Self::Line::SincLength / 2;
constexpr int32_t kHalfTable = YSignalGeneratorTableSize / 2;
// An integral with a smaller range is only shifted, not scaled, so an all-zero shape does not lead
// to a division by zero.
constexpr double kFlatRange = 1e-6;
// Largest gap between the integral's two ends that is still left as it is.
constexpr double kUnclosedCycle = 0.001;

// set and clear adjust the flags that Assign leaves in the descriptor. The rows that clear
// FullUpdate are the tremolo values, which Process reads itself in each block.
struct RealRow
{
    Self::Parameter index;
    const char *name, *id;
    double minimum, maximum, defaultValue;
    uint32_t set, clear;
    YParameterTextConverter converter;
    const char* help;
};

const RealRow kReals[] = {
    {Self::Depth, "Depth", "depth", 0, 1, 0.4, 0, 0, &YTextConverter<YPercentTextValue>,
     "<name>Depth</name> defines how powerful the effect is."},
    {Self::Rate, "Rate", "rate", -2, std::log10(20.0), std::log10(4.0), 0, 0, &YLogFrequencyConverter,
     "<name>Rate</name> defines speed of the vibrato low frequency oscillator."},
    {Self::PhaseDifference, "Phase difference", "phasediff", -1, 1, 0, kSecondRow, 0, &YDegreesConverter,
     "<name>Phase difference</name> defines phase difference between particular channels. This is very simple and "
     "often practical way to accomplish some kind of stereo expansion."},
    {Self::Tremolo, "Tremolo", "tremolodepth", 0, 1, 0, 0, YParameterFlag::FullUpdate,
     &YTextConverter<YPercentTextValue>, "<name>Tremolo</name> defines how powerful additional tremolo effect is."},
    {Self::TremoloPhase, "Tremolo phase", "TremoloPhase", 0, 1, 0, 0, YParameterFlag::FullUpdate, &YDegreesConverter,
     "<name>Tremolo phase</name> defines phase offset of the tremolo generator to the flange shape generator."},
};

// update tells whether a change needs Update: the realistic shapes switch does, while the tremolo
// inversion is read in Process.
void MakeSwitch(YParameterDescriptor& d, const char* name, const char* id, const char* help, bool update)
{
    d.type = YParameterType::Boolean;
    d.name = name;
    d.identifier = id;
    d.help = help;
    if (!update)
        d.flags &= ~YParameterFlag::FullUpdate;
}

}  // namespace

DranvikAudioEffectPlugin::DranvikAudioEffectPlugin()
    : YLFOAudioEffectPlugin("shape")
{
    for (const RealRow& row : kReals) {
        YParameterDescriptor& d = parameters[row.index];
        d.Assign(row.name, row.id, row.help, row.minimum, row.maximum, row.defaultValue, YString(), row.converter);
        d.flags = (d.flags & ~row.clear) | row.set;
    }
    MakeSwitch(parameters[TremoloInvert], "Invert tremolo phase", "tremoloinvert",
               "<name>Invert tremolo phase</name> inverts the resulting tremolo shape.", false);
    MakeSwitch(parameters[RealisticShapes], "Simulate realistic shapes", "ClassicMode",
               "<name>Simulate realistic shapes</name> enables advanced processing which tries approximate response "
               "of real vibrato. This is unfortunately not possible with digital signals, only synthesizers can do "
               "that when generating the sound.",
               true);
    // Comes after the rows are filled, as it is handed the whole table, including the slots from
    // Sync on that are not set here.
    BindLFO(parameters, ParameterCount, Rate);
    info.SetFlags(kTableFlags);
}

int32_t DranvikAudioEffectPlugin::SetFormat(int32_t channels, int32_t rate)
{
    channelCount = std::clamp(channels, 0, MaximumChannels);
    sampleRate = rate;
    // Whole samples: 200 at 44.1 kHz, 217 at 48 kHz.
    maximumSpan = std::floor(rate * MaximumDepthSeconds);
    const bool sinc = HighQuality();
    for (int32_t c = 0; c < channelCount; ++c) {
        Line& line = lines[c];
        line.interpolationLength = Line::SincLength;
        // The sweep reaches back twice the span, plus the width of the sinc read: 439 samples at
        // 44.1 kHz.
        line.Resize(static_cast<int32_t>(2 * maximumSpan + Line::SincLength));
        line.centre = line.Size() / 2.0;
        line.highQuality = sinc;
        line.span = maximumSpan;
        line.Clear();
    }
    rebuildIntegrated = true;
    // Zero marks a fresh start: the next Update jumps to its target instead of gliding.
    currentSpan = 0;
    targetSpan = 0;
    return 0;
}

void DranvikAudioEffectPlugin::Update()
{
    if (sampleRate <= 0)
        return;
    auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    if (YLoadRelaxed(parameters[RealisticShapes].boolean.value) != 0) {
        // Rebuilt only while the switch is on; otherwise the flag stays set until the integral is
        // wanted.
        if (rebuildIntegrated) {
            rebuildIntegrated = false;
            integrated.Assign(generator);
            Integrate();
        }
        inUse = &integrated;
    } else {
        inUse = &generator;
    }
    targetSpan = sampleRate * MaximumDepthSeconds * YParameterRamp::Current(parameters[Depth]);
    // Held between 1 and maximumSpan, for which the lines are sized. The lower bound also keeps
    // currentSpan from returning to 0, its fresh-start mark. Depth 0.4 at 44.1 kHz gives 80
    // samples.
    targetSpan = std::min(maximumSpan, targetSpan) < 1 ? 1.0 : std::min(targetSpan, maximumSpan);
    if (currentSpan == 0) {
        currentSpan = targetSpan;
        spanStep = 0;
    } else {
        // A change from 80 to 100 samples takes 2000 frames at 0.01 each; a smaller gap than 0.01
        // closes in one step.
        spanStep = std::clamp(targetSpan - currentSpan, -kSpanGlide, kSpanGlide);
    }
    phaseDifference = YParameterRamp::Current(parameters[PhaseDifference]);
    UpdateLFO(YParameterRamp::Current(parameters[Rate]));
}

// Replaces the copied shape by its running sum, scaled to -1..1 and made to join up at the ends.
// Works in place, so Update must assign the generator's shape first.
void DranvikAudioEffectPlugin::Integrate()
{
    YScopedLock hold(&integrated.Lock());
    float* t = integrated.TableForWriting();
    constexpr int32_t n = YSignalGeneratorTableSize;
    double sum = 0;
    for (int32_t k = 0; k < n; ++k) {
        sum += t[k];
        t[k] = static_cast<float>(sum);
    }
    const auto [low, high] = std::minmax_element(t, t + n);
    // Copied out before the loop, because low and high point into the table it rewrites.
    const float minimum = *low, range = *high - *low;
    for (int32_t k = 0; k < n; ++k) {
        t[k] -= minimum;
        if (range > kFlatRange)
            t[k] = t[k] * (2 / range) - 1;
    }
    // A shape whose mean is not zero ends its sum away from where it began, which would jump once
    // per cycle. The second half is blended towards the mirrored first half: the last entry
    // becomes t[0], and the middle keeps its own value.
    if (std::fabs(t[n - 1] - t[0]) > kUnclosedCycle)
        for (int32_t k = 0; k < kHalfTable; ++k) {
            const float w = static_cast<float>(k) / kHalfTable;
            t[n - 1 - k] = t[k] * (1 - w) + t[n - 1 - k] * w;
        }
    // The extra entry past the end repeats the first, so the table wraps without a jump.
    t[n] = t[0];
}

bool DranvikAudioEffectPlugin::LoadParameters(YXmlItem& item)
{
    auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    // A loaded shape is integrated afresh.
    rebuildIntegrated = true;
    return YLFOAudioEffectPlugin::LoadParameters(item);
}

void DranvikAudioEffectPlugin::Process(void* timeInfo, float** inputs, float** outputs, int32_t frames)
{
    StartBlock(timeInfo);
    auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    if (frames <= 0)
        return;
    // Both ramps are advanced once per block, outside the channel loop, so all channels share the
    // same values.
    const YParameterRamp depth = YParameterRamp::Next(parameters[Tremolo], frames);
    const YParameterRamp offset = YParameterRamp::Next(parameters[TremoloPhase], frames);
    const bool tremolo = std::fabs(depth.start) >= kZero || std::fabs(depth.step) >= kZero;
    const bool inverted = YLoadRelaxed(parameters[TremoloInvert].boolean.value) != 0;
    const bool sinc = HighQuality();
    const YSignalGenerator& shape = *inUse;
    const double base = OffsetBase(phaseDifference);
    double span = currentSpan, step = spanStep;
    for (int32_t c = 0; c < channelCount; ++c) {
        Line& line = lines[c];
        const float* in = inputs[c];
        float* out = outputs[c];
        // Each channel walks its own copy of the phase, set apart by phaseDifference, and leaves
        // the member alone.
        double phase = this->phase + base + c * phaseDifference;
        // Span and step restart from the members so that the channels glide alike; the result is
        // stored after the loop.
        span = currentSpan;
        step = spanStep;
        double td = depth.start, tp = offset.start;
        for (int32_t n = 0; n < frames; ++n) {
            const float x = in[n];
            const double v = shape.GetPhaseValue(phase);
            phase += increment;
            // With v in -1..1 the offset runs from -2 * span to 0; v = 0 gives the delay that
            // GetLatency reports.
            const double m = (v - 1) * span;
            double y = sinc ? line.ReadSincAt(m) : line.ReadCubicAt(m);
            if (step != 0) {
                span += step;
                // Lands exactly on the target, whichever side it comes from, and ends the glide.
                if ((step > 0 && span >= targetSpan) || (step < 0 && span <= targetSpan)) {
                    span = targetSpan;
                    step = 0;
                }
            }
            if (tremolo) {
                // t is the shape moved to 0..1. At depth 0.5 the gain runs from 0.5 at t = 0 to 1
                // at t = 1, and the other way round when inverted.
                const double t = (shape.GetPhaseValue(phase + tp) + 1) / 2;
                y *= (inverted ? -t : t - 1) * td + 1;
                td += depth.step;
                tp += offset.step;
            }
            out[n] = static_cast<float>(y);
            line.Write(x);
        }
    }
    currentSpan = span;
    spanStep = step;
    EndBlock(frames);
}

int32_t DranvikAudioEffectPlugin::IsSilent()
{
    for (int32_t c = 0; c < channelCount; ++c)
        if (lines[c].Size() > 0 && YVectorPeak(lines[c].Samples(), lines[c].Size()) >= kSilence)
            return 0;
    return 1;
}

// Follows the gliding span, not its target: a span of 80 gives 100 samples.
int32_t DranvikAudioEffectPlugin::GetLatency() { return static_cast<int32_t>(kCentreDelay + currentSpan); }
