/*
 * Sweeps the balance of the first two channels with the low frequency oscillator of the base
 * class. Update hands the rate to that oscillator, and Process reads its phase once per sample,
 * scales it by the ramped depth and builds a two-by-two mix from the result. The phase carries
 * over from block to block.
 */
#include "plugins/lorvish/LorvishAudioEffectPlugin.h"

#include "framework/core/YSynchronizer.h"
#include "framework/io/YXmlItem.h"
#include "framework/plugin/YParameterRamp.h"
#include "framework/plugin/YParameterTextConverters.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using Self = LorvishAudioEffectPlugin;

constexpr double kGuard = 1e-15;

void CopyChannel(const float* in, float* out, int32_t frames)
{
    if (in != out)
        std::memmove(out, in, sizeof(float) * static_cast<size_t>(frames));
}

} // namespace

LorvishAudioEffectPlugin::LorvishAudioEffectPlugin()
    : YLFOAudioEffectPlugin("shape", EditorName, EditorHelp)
{
    // Keeps the second flag byte of the default; the lowest byte is set per parameter below.
    const uint32_t kept = YParameterFlag::Initial & 0xFF00u;
    YParameterDescriptor& depth = parameters[Depth];
    depth.Assign("Depth", "depth",
                 "<name>Depth</name> determines how powerful the effect is, thus this is the ratio between dry and wet "
                 "signals.",
                 0, 1, 0.4, YString(), &YTextConverter<YPercentTextValue>);
    depth.flags = kept | 0x41;
    YParameterDescriptor& rate = parameters[Rate];
    // The value is held as a base-10 logarithm, from -2 to about 1.3, and Update passes it on in
    // that form.
    rate.Assign("Rate", "rate", "<name>Rate</name> determines speed of the autopan low frequency oscillator.",
                std::log10(0.01), std::log10(20.0), std::log10(4.0), YString(), &YLogFrequencyConverter);
    rate.flags = kept | 0x61;
    YParameterDescriptor& law = parameters[PanLaw];
    law.Assign("Pan law", "panlaw2",
               "<name>Pan law</name> defines how the panner compensates loss of gain when the signal is panned. 0dB "
               "means no compensation. 6dB means 0dB in center and 6dB in extreme left or extreme right.",
               -12, 12, UnityLaw, "{+0.2} dB");
    law.flags = kept | 0x49;
    BindLFO(parameters, ParameterCount, Rate);
    info.flags.fetch_or(0x0144);
}

int32_t LorvishAudioEffectPlugin::SetFormat(int32_t channels, int32_t rate)
{
    channelCount = std::max(channels, 0);
    sampleRate = rate;
    return 0;
}

void LorvishAudioEffectPlugin::Update()
{
    if (sampleRate < 1)
        return;
    UpdateLFO(YLoadRelaxed(parameters[Rate].real.value));
}

void LorvishAudioEffectPlugin::Process(void* timeInfo, float** inputs, float** outputs, int32_t frames)
{
    if (inputs == nullptr || outputs == nullptr || frames <= 0)
        return;
    StartBlock(timeInfo);
    if (channelCount < 2) {
        for (int32_t c = 0; c < channelCount; ++c)
            CopyChannel(inputs[c], outputs[c], frames);
        return;
    }
    // A setting of 6 gives factor 1, and 0 gives about 0.5.
    const double law = std::pow(10.0, (YLoadRelaxed(parameters[PanLaw].real.value) - UnityLaw) * 0.05);
    const YParameterRamp ramp = YParameterRamp::Next(parameters[Depth], frames);
    double depth = ramp.start;
    const float *inL = inputs[0], *inR = inputs[1];
    float *outL = outputs[0], *outR = outputs[1];
    for (int32_t i = 0; i < frames; ++i) {
        const double e = generator.GetPhaseValue(phase) * depth;
        phase += increment;
        depth += ramp.step;
        double lToFirst, rToFirst, lToSecond, rToSecond;
        // With e = -0.25 the first output gets l + 0.25 r and the second 0.75 r. The two shares of
        // an input add up to 1 on either side.
        if (e < 0) {
            lToFirst = 1;
            rToFirst = -e;
            lToSecond = 0;
            rToSecond = 1 + e;
        } else {
            lToFirst = 1 - e;
            rToFirst = 0;
            lToSecond = e;
            rToSecond = 1;
        }
        const double a = std::fabs(e);
        // Slides from 1 in the centre to the full law factor at e = -1 or 1.
        const double k = law * a + (1 - a);
        // Both inputs are read before either output is written, so the buffers may be the same.
        const double l = inL[i] + kGuard, r = inR[i] + kGuard;
        outL[i] = static_cast<float>(k * lToFirst * l + k * rToFirst * r);
        outR[i] = static_cast<float>(k * lToSecond * l + k * rToSecond * r);
    }
    for (int32_t c = 2; c < channelCount; ++c)
        CopyChannel(inputs[c], outputs[c], frames);
    // Drops the whole turns so that the phase does not grow and lose precision.
    phase -= std::trunc(phase);
}

bool LorvishAudioEffectPlugin::LoadParameters(YXmlItem& item)
{
    auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    const bool loaded = YLFOAudioEffectPlugin::LoadParameters(item);
    if (item.HasAttribute("parameterpanlaw")) {
        const double older = YString::ToDouble(item.GetCachedAttribute());
        // An older value of 0 becomes 6, which is unit gain at the extremes. A value that is not
        // finite leaves the one loaded above.
        if (std::isfinite(older))
            YStoreRelaxed(parameters[PanLaw].real.value, std::clamp(older + UnityLaw, -12.0, 12.0));
    }
    return loaded;
}
