/*
 * Computes the tremolo gain for each sample from the oscillator that the base class runs. Update
 * turns the phase difference into channel offsets and passes the rate on; Process reads the shared
 * phase and increment between StartBlock and EndBlock and adds the offset of each channel.
 * SetFormat has to supply a positive sample rate before Update does anything.
 */
#include "plugins/zentrel/ZentrelAudioEffectPlugin.h"

#include "framework/core/YSynchronizer.h"
#include "framework/effects/YEffectParameters.h"
#include "framework/io/YXmlItem.h"
#include "framework/plugin/YParameterRamp.h"
#include "framework/plugin/YParameterTextConverters.h"

#include <algorithm>
#include <cmath>

namespace {

using Self = ZentrelAudioEffectPlugin;

constexpr const char* kStateMark = "noinvert";


// Rate is held as a base-10 logarithm: 0.01 becomes -2, 20 about 1.301 and the 4.0 entry about
// 0.602. Equal steps of the parameter are therefore equal frequency ratios, and UpdateLFO receives
// the logarithm.
const YEffectRealRow kRows[] = {
    {Self::Depth, "depth", "Depth", 0, 1, 0.4, 0, 0x41, &YTextConverter<YPercentTextValue>, nullptr,
     "<name>Depth</name> defines how powerful the effect is, thus this is the ratio between dry and wet signals."},
    {Self::Rate, "rate", "Rate", std::log10(0.01), std::log10(20.0), std::log10(4.0), 0, 0x61, &YLogFrequencyConverter, nullptr,
     "<name>Rate</name> defines speed of the tremolo low frequency oscillator."},
    {Self::PhaseDifference, "phasediff", "Phase difference", -1, 1, 0, 0, 0x69, &YDegreesConverter, nullptr,
     "<name>Phase difference</name> defines phase difference between particular channels. This is very simple and "
     "often practical way to accomplish some kind of stereo expansion."},
};

} // namespace

ZentrelAudioEffectPlugin::ZentrelAudioEffectPlugin()
    : YLFOAudioEffectPlugin("shape")
{
    YAssignRealParameters(parameters, kRows);
    YParameterDescriptor& invert = parameters[Invert];
    invert.type = YParameterType::Boolean;
    invert.name = "Invert tremolo phase";
    invert.identifier = "invert";
    invert.help = "<name>Invert tremolo phase</name> inverts the resulting shape.";
    // Keeps the high byte of the initial flags and replaces the low byte with 0x41.
    invert.flags = (YParameterFlag::Initial & 0xFF00u) | 0x41;
    BindLFO(parameters, ParameterCount, Rate);
    info.flags.fetch_or(0x0144);
    // The shape has to be set before Render, which can only work from what is there when it is
    // called.
    generator.shape = YSignalGeneratorDefaultShape;
    generator.Render();
}

int32_t ZentrelAudioEffectPlugin::SetFormat(int32_t channels, int32_t rate)
{
    // The count indexes offsets in Process, so it must not exceed MaximumChannels; a negative
    // count becomes 0 and no channel is processed.
    channelCount = std::clamp(channels, 0, MaximumChannels);
    sampleRate = rate;
    return 0;
}

void ZentrelAudioEffectPlugin::Update()
{
    auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    if (sampleRate <= 0)
        return;
    const double difference = YLoadRelaxed(parameters[PhaseDifference].real.value);
    // Each channel adds the difference to its neighbour's offset, and a negative sum is raised by
    // one cycle: -0.25 gives 0, 0.75, 0.5, 0.25.
    offsets[0] = 0;
    for (int32_t c = 1; c < MaximumChannels; ++c) {
        offsets[c] = offsets[c - 1] + difference;
        if (offsets[c] < 0)
            offsets[c] += 1;
    }
    UpdateLFO(YLoadRelaxed(parameters[Rate].real.value));
}

void ZentrelAudioEffectPlugin::Process(void* timeInfo, float** inputs, float** outputs, int32_t frames)
{
    if (inputs == nullptr || outputs == nullptr || frames <= 0)
        return;
    StartBlock(timeInfo);
    auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    const YParameterRamp depth = YParameterRamp::Next(parameters[Depth], frames);
    const bool inverted = YLoadRelaxed(parameters[Invert].boolean.value) != 0;
    for (int32_t c = 0; c < channelCount; ++c) {
        const float* in = inputs[c];
        float* out = outputs[c];
        // Each channel walks its own copies of phase and depth, so all start the block alike; the
        // shared phase is left to EndBlock, called once per block.
        double ph = phase + offsets[c];
        double d = depth.start;
        for (int32_t i = 0; i < frames; ++i) {
            const double g = generator.GetPhaseValue(ph);
            ph += increment;
            // Maps g from -1..1 to t in 0..1. With depth 0.4, g = 1 gives gain 1 and g = -1 gives
            // 0.6; inverted, the two swap. Depth 0 gives 1 either way.
            const double t = (g + 1) / 2;
            const double gain = inverted ? 1 - d * t : 1 + d * (t - 1);
            out[i] = static_cast<float>(gain * in[i]);
            d += depth.step;
        }
    }
    EndBlock(frames);
}

void ZentrelAudioEffectPlugin::Skip(int32_t frames)
{
    auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    YLFOAudioEffectPlugin::Skip(frames);
}

bool ZentrelAudioEffectPlugin::StoreParameters(YXmlItem& item)
{
    const bool stored = YLFOAudioEffectPlugin::StoreParameters(item);
    item.SetAttribute(kStateMark, "1");
    return stored;
}

bool ZentrelAudioEffectPlugin::LoadParameters(YXmlItem& item)
{
    // One hold covers both the load and the correction after it, so no block runs with the new
    // values and the wrong inversion.
    auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    const bool loaded = YLFOAudioEffectPlugin::LoadParameters(item);
    // Only the presence of the attribute counts, not its value. The correction must follow the
    // base load, which could otherwise overwrite it.
    if (!item.HasAttribute(kStateMark))
        YStoreRelaxed(parameters[Invert].boolean.value, uint8_t(1));
    return loaded;
}
