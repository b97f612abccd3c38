#pragma once

#include "framework/core/YString.h"
#include "framework/core/YValueText.h"
#include "framework/plugin/YPluginInfo.h"

#include <algorithm>
#include <cmath>

// Descriptor text converters of float parameters over the value texts.
// Typed values are limited to the descriptor's range. The value is read and
// written relaxed: the audio thread may set it meanwhile.

// Any value-text callback (percent, milliseconds, decibels, ...).
template <YValueTextCallback Callback>
void YTextConverter(YString& output, YParameterDescriptor& d, const YString& input, intptr_t)
{
    double value = YLoadRelaxed(d.real.value);
    Callback(output, value, input);
    if (!input.IsEmpty())
        YStoreRelaxed(d.real.value, std::clamp(value, d.real.minimum, d.real.maximum));
}

// A frequency kept as its base-10 logarithm: shown in hertz, typed in hertz.
inline void YLogFrequencyConverter(YString& output, YParameterDescriptor& d, const YString& input, intptr_t)
{
    if (input.IsEmpty()) {
        output = YLogFrequencyToText(YLoadRelaxed(d.real.value));
        return;
    }
    output = YString();
    const double hertz = YString::ToDouble(input);
    if (hertz > 0)
        YStoreRelaxed(d.real.value, std::clamp(std::log10(hertz), d.real.minimum, d.real.maximum));
}

// A fraction of a full turn: shown as degrees ("90° (25.0%)"), typed in
// degrees.
inline void YDegreesConverter(YString& output, YParameterDescriptor& d, const YString& input, intptr_t)
{
    if (input.IsEmpty()) {
        output = YRatioToText(YLoadRelaxed(d.real.value));
        return;
    }
    output = YString();
    const double turns = YString::ToDouble(input) / 360.0;
    if (std::isfinite(turns))
        YStoreRelaxed(d.real.value, std::clamp(turns, d.real.minimum, d.real.maximum));
}
