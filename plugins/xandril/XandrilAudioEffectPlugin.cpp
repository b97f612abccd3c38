/*
 * A waveshaping effect: each sample's magnitude goes through an editable curve, the sign is put
 * back, and the result is mixed with the unshaped signal, with one gain before the curve and one
 * after the mix. The curve's points live in shape, which shapeGraph edits, while the audio path
 * reads computer, so a change to the points is heard only after computer.Build has run. Process
 * picks the ProcessMode instance for the current mode and holds the same lock that Update, loading
 * and storing take around the curve.
 */
#include "plugins/xandril/XandrilAudioEffectPlugin.h"

#include "framework/core/YSynchronizer.h"
#include "framework/effects/YEffectEditor.h"
#include "framework/effects/YEffectParameters.h"
#include "framework/io/YXmlItem.h"
#include "framework/plugin/YParameterRamp.h"

#include <algorithm>
#include <cmath>

namespace {

using Self = XandrilAudioEffectPlugin;

// So small that practically any change of a gain in dB starts a ramp.
constexpr double kTolerance = 1e-50;
constexpr double kOneThird = 0.3333333333333333;
constexpr double kLn2 = 0.6931471805599453;

// The order must match the mode enumerators, because the chosen index is the value that Process
// switches on.
const char* const kModes[] = {"Linear", "Squared", "Cubic", "Logarithmic"};

double Decibels(double db) { return std::pow(10.0, db / 20.0); }

// A gain that glides over the block from the last value it had.
struct GainRamp
{
    // Linear gains, not dB: start applies to the first frame and step is added after each one.
    // Without a ramp, start holds for the whole block.
    double start, step;
    bool ramps;
};

// Call it once per block for each gain, since it moves previous on to the new value. The frame
// count must be above zero because it divides the step.
GainRamp NextGain(double current, double& previous, int32_t frames)
{
    if (std::fabs(current - previous) < kTolerance)
        return {Decibels(current), 0.0, false};
    const double from = Decibels(previous), to = Decibels(current);
    previous = current;
    // The last frame stays one step short of the target, and the next block starts exactly on it.
    // From 0 to 20 dB over 3 frames the gains are 1, 4 and 7, then 10.
    return {from, (to - from) / frames, true};
}

} // namespace

XandrilAudioEffectPlugin::XandrilAudioEffectPlugin()
{
    YParameterDescriptor& wet = parameters[DryWet];
    wet.Assign("Dry/wet", "Depth",
               "<name>Dry/wet</name> defines how powerful the effect is, thus this is the ratio between dry and wet "
               "signals.",
               0, 1, 0.5, YString(), &YTextConverter<YPercentTextValue>);
    // Update derives nothing from the mix; ProcessMode reads it afresh for every block.
    wet.flags &= ~YParameterFlag::FullUpdate;
    parameters[InputGain].Assign("Input gain", "gain",
                                 "<name>Input gain</name> defines power modification applied on the incoming signal.",
                                 -24, 24, 0, "{+0.2} dB");
    parameters[OutputGain].Assign("Output gain", "outputgain",
                                  "<name>Output gain</name> defines power modification applied on the output signal.",
                                  -24, 24, 0, "{+0.2} dB");
    for (int32_t index : {InputGain, OutputGain})
        parameters[index].flags &= ~YParameterFlag::Randomizable;
    YParameterDescriptor& mode = parameters[ShapingMode];
    mode.type = YParameterType::Enumeration;
    mode.name = "Mode";
    mode.identifier = "shapingmode";
    mode.help = "<name>Mode</name> defines the way the waveshaping graph is understood. There is no comparison in "
                "sound, however first modes have lower CPU consumption than the latter. Also the units on the "
                "waveshaping graph are correct for squared mode only.";
    mode.enumeration.items = kModes;
    mode.enumeration.count = 4;
    mode.enumeration.defaultIndex = mode.enumeration.value = Squared;

    info.parameters = parameters;
    info.parameterCount = ParameterCount;
    info.flags.fetch_or(0x04);
    shapeGraph.SetPoints(&shape, false);
    shapeGraph.pointText = &YSquaredVolumePointText;
    shapeGraph.onChange = [this] { OnShapeChange(); };
    shapeGraph.lock = GetLockPointer();
    ResetShape();
    computer.Build(shape);
}

void XandrilAudioEffectPlugin::ResetShape()
{
    // LoadParameters calls this with the lock already held, so one thread must be able to take it
    // twice.
    auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    shape.points.clear();
    shape.AddPointPair(0.0, 1.0);
}

void XandrilAudioEffectPlugin::Update()
{
    if (sampleRate <= 0)
        return;
    auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    computer.Build(shape);
    gIn = Decibels(YParameterRamp::Current(parameters[InputGain]));
    gOut = Decibels(YParameterRamp::Current(parameters[OutputGain]));
}

int32_t XandrilAudioEffectPlugin::SetFormat(int32_t channels, int32_t rate)
{
    channelCount = std::clamp(channels, 0, 8);
    sampleRate = rate;
    shapeGraph.lock = GetLockPointer();
    return 0;
}

// Maps the magnitude to the curve's scale, reads the curve there and maps the result back, so a
// straight identity curve leaves the sound unchanged in every mode. Squared with m = 0.25 reads
// the curve at 0.5; a curve value of 0.6 there gives 0.36.
template <int32_t M>
double XandrilAudioEffectPlugin::ShapeMagnitude(double m)
{
    auto s = [this](double x) {
        computer.Rewind(x);
        return computer.GetValue(x);
    };
    if constexpr (M == Linear) {
        return s(m);
    } else if constexpr (M == Squared) {
        const double v = s(std::sqrt(m));
        return v * v;
    } else if constexpr (M == Cubic) {
        const double v = s(std::pow(m, kOneThird));
        return v * v * v;
    } else {
        // The inverse pair is 2^m - 1 and log2(1 + v): m = 1 reads the curve at 1, and a result of
        // 1 gives 1 again.
        return std::log(1.0 + s(std::exp2(m) - 1.0)) / kLn2;
    }
}

double XandrilAudioEffectPlugin::Shaped(double e)
{
    const double m = std::fabs(e);
    double v = 0.0;
    switch (std::clamp(YLoadRelaxed(parameters[ShapingMode].enumeration.value), 0, 3)) {
    case Linear: v = ShapeMagnitude<Linear>(m); break;
    case Squared: v = ShapeMagnitude<Squared>(m); break;
    case Cubic: v = ShapeMagnitude<Cubic>(m); break;
    default: v = ShapeMagnitude<Logarithmic>(m); break;
    }
    return e < 0.0 ? -v : v;
}

template <int32_t M>
void XandrilAudioEffectPlugin::ProcessMode(float** inputs, float** outputs, int32_t frames)
{
    auto shaped = [this](double e) {
        const double v = ShapeMagnitude<M>(std::fabs(e));
        return e < 0.0 ? -v : v;
    };
    const YParameterRamp wet = YParameterRamp::Next(parameters[DryWet], frames);
    const GainRamp in = NextGain(YParameterRamp::Current(parameters[InputGain]), previousInputGain, frames);
    const GainRamp out = NextGain(YParameterRamp::Current(parameters[OutputGain]), previousOutputGain, frames);
    const int32_t n = channelCount;
    if (wet.ramps || in.ramps || out.ramps) {
        double a = wet.start, gi = in.start, go = out.start;
        // Frames form the outer loop because all channels share one set of ramps, which advances
        // once per frame.
        for (int32_t i = 0; i < frames; ++i) {
            for (int32_t c = 0; c < n; ++c) {
                const double e = inputs[c][i] * gi;
                // The dry part is e, after the input gain, so both gains act on it too. With a =
                // 0.25, e = 0.5 and a shaped value of 0.8 the mix is 0.575 before the output gain.
                outputs[c][i] = static_cast<float>(go * (a * shaped(e) + (1.0 - a) * e));
            }
            a += wet.step;
            gi += in.step;
            go += out.step;
        }
        return;
    }
    const double wetGain = out.start * wet.start, dryGain = out.start * (1.0 - wet.start);
    for (int32_t c = 0; c < n; ++c) {
        for (int32_t i = 0; i < frames; ++i) {
            const double e = inputs[c][i] * in.start;
            outputs[c][i] = static_cast<float>(wetGain * shaped(e) + dryGain * e);
        }
    }
}

void XandrilAudioEffectPlugin::Process(void*, float** inputs, float** outputs, int32_t frames)
{
    if (inputs == nullptr || outputs == nullptr || frames <= 0)
        return;
    auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    // The mode is read once per block, so a change takes effect at a block boundary and no sample
    // needs the switch. Values outside 0 to 3 go to the nearest mode.
    switch (std::clamp(YLoadRelaxed(parameters[ShapingMode].enumeration.value), 0, 3)) {
    case Linear: ProcessMode<Linear>(inputs, outputs, frames); break;
    case Squared: ProcessMode<Squared>(inputs, outputs, frames); break;
    case Cubic: ProcessMode<Cubic>(inputs, outputs, frames); break;
    default: ProcessMode<Logarithmic>(inputs, outputs, frames); break;
    }
}

bool XandrilAudioEffectPlugin::StoreParameters(YXmlItem& item)
{
    const bool result = YPlugin::StoreParameters(item);
    auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    YStoreShapeItem(shape, item, "graph");
    return result;
}

bool XandrilAudioEffectPlugin::LoadParameters(YXmlItem& item)
{
    {
        auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
        // A graph that fails to load is replaced by the default curve, so no partly read points
        // remain.
        if (!YLoadShapeItem(shape, item, "graph"))
            ResetShape();
    }
    return YPlugin::LoadParameters(item);
}
