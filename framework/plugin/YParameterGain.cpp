/*
 * Turns a level parameter into a gain for one block and applies it to a group of channels.
 * YMixGainParameter asks YGetParameterGain for a start and a step, which come from the glide
 * YParameterRamp::Next reports, mapped through YParameterValueGain. Next moves the descriptor's
 * smoothed value on, so the gain is taken once per block, ahead of the channel loop; a second call
 * would find no glide left.
 */
#include "framework/plugin/YParameterGain.h"

#include "framework/core/YValueText.h"
#include "framework/dsp/YVector.h"
#include "framework/plugin/YParameterRamp.h"
#include "framework/plugin/YParameterTextConverters.h"

#include <algorithm>
#include <cmath>

double YParameterValueGain(const YParameterDescriptor& d, double value)
{
    if (d.converter == &YTextConverter<YPowerDecibelTextValue>)
        return value * value;
    if (d.converter == &YTextConverter<YAmplitudeDecibelTextValue>)
        return value;
    // With the remaining converters the value counts as decibels: -20 gives 0.1, 0 gives 1.
    return std::pow(10.0, value / 20.0);
}

YGainRamp YGetParameterGain(YParameterDescriptor& d, int32_t frames, double factor)
{
    const YParameterRamp ramp = YParameterRamp::Next(d, frames);
    YGainRamp gain;
    gain.start = YParameterValueGain(d, ramp.start) * factor;
    if (ramp.ramps) {
        // The gain, not the value, runs straight between the mapped ends: power values 0 to 1 over
        // 4 frames give gains 0, 0.25, 0.5 and 0.75, and the next block starts at 1.
        const double end = YParameterValueGain(d, YParameterRamp::Current(d)) * factor;
        gain.step = (end - gain.start) / (frames > 0 ? frames : 1);
        gain.ramps = true;
    }
    return gain;
}

void YApplyGainParameter(YParameterDescriptor& d, float** outputs, int32_t channels, int32_t frames, double factor)
{
    YMixGainParameter(d, outputs, outputs, channels, frames, factor, false);
}

void YMixGainParameter(YParameterDescriptor& d, float** inputs, float** outputs, int32_t channels, int32_t frames,
                       double factor, bool add)
{
    const YGainRamp gain = YGetParameterGain(d, frames, factor);
    if (frames <= 0)
        return;
    for (int32_t c = 0; c < channels; ++c) {
        float* out = outputs[c];
        const float* in = inputs[c];
        if (gain.ramps && add) {
            YVectorAddRamped(out, in, frames, static_cast<float>(gain.start), static_cast<float>(gain.step));
        } else if (gain.ramps) {
            // Computed from k instead of summed up, so that rounding does not build up over the
            // block.
            for (int32_t k = 0; k < frames; ++k)
                out[k] = static_cast<float>(in[k] * (gain.start + k * gain.step));
        } else if (add) {
            YVectorMultiplyAdd(out, in, frames, static_cast<float>(gain.start));
        } else if (std::fabs(gain.start - 1.0) < 1e-50) {
            if (out != in)
                std::copy(in, in + frames, out);
        } else {
            YVectorCopyScaled(out, in, frames, static_cast<float>(gain.start));
        }
    }
}
