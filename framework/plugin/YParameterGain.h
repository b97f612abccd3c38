// Level parameters applied to whole blocks of channels.
#pragma once

#include "framework/plugin/YPluginInfo.h"

#include <cstdint>

// The gain of a level descriptor over one block: its converter selects the
// mapping of the value v (power decibels: v squared; amplitude decibels: v;
// any other: 10^(v/20)), times factor. When the value moved away from the
// smoothed value the gain ramps linearly across the block from the smoothed
// value's gain to the value's gain, and the smoothed value becomes the value.
struct YGainRamp
{
    double start = 0.0;
    double step = 0.0;  // per frame
    bool ramps = false;
};

double YParameterValueGain(const YParameterDescriptor& d, double value);
YGainRamp YGetParameterGain(YParameterDescriptor& d, int32_t frames, double factor);
// Multiplies each of channels outputs in place by the gain (nothing to do for
// a constant gain of exactly 1).
void YApplyGainParameter(YParameterDescriptor& d, float** outputs, int32_t channels, int32_t frames, double factor);
// outputs (+)= inputs x the gain for each of channels channels; without add a
// constant gain of 1 copies.
void YMixGainParameter(YParameterDescriptor& d, float** inputs, float** outputs, int32_t channels, int32_t frames,
                       double factor, bool add);
