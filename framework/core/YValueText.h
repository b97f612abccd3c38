#pragma once

#include "framework/core/YString.h"

#include <cstdint>

// The texts of the quantities a user sees. Each picks its pattern by the
// value's magnitude; the patterns are not translated. Rounding is half up
// (also for negative values: -2.5 gives -2), truncation is toward zero.

// 1 = 100 %: "0.50%" below 1 %, else one decimal.
YString YPercentToText(double fraction);
// Decibels of a linear gain factor: two decimals below 10 dB in magnitude,
// else one; "silence" for a factor below 1e-50 in magnitude. A negative
// factor shows the level of its magnitude.
YString YVolumeToText(double gain);
// As YVolumeToText without the unit (level meters).
YString YVolumeToNumberText(double gain);
YString YFrequencyToText(double hertz);
// YFrequencyToText of 10^exponent.
YString YLogFrequencyToText(double exponent);
// Milliseconds: three to one decimals below 10 ms, whole numbers above.
YString YTimeToText(double seconds);
// -1 (left) to 1 (right): "50% left", "center", "33% right".
YString YPanToText(double pan);
// A fraction of a full turn: "90° (25.0%)".
YString YRatioToText(double ratio);
// Note name and octave of a frequency (A4 for 440 Hz); empty below the
// range and for frequencies of 0 or below.
YString YNoteToText(double hertz);
// "A4 (+3 cents)"; empty as YNoteToText.
YString YNoteAndCentsToText(double hertz);
// The mix of two neighbouring waveforms at a shape position of 0 to 15.
YString YShapeMixToText(double shape);
// "x,y" of a position or a size.
YString YPointToText(int32_t x, int32_t y);

// The names of the 16 waveforms of the signal generator, index 0 to 15.
constexpr int32_t YShapeCount = 16;
const char* YShapeName(int32_t index);

// Value-text converters: with an empty input they give the text of value;
// otherwise they read the input as a real number, store the converted
// value and give the empty string.
using YValueTextCallback = void (*)(YString& result, double& value, const YString& input);
// number * 0.01, shown by YPercentToText.
void YPercentTextValue(YString& result, double& value, const YString& input);
// number * 0.001, shown by YTimeToText.
void YMillisecondsTextValue(YString& result, double& value, const YString& input);
// 10^(number * 0.05), shown by YVolumeToText.
void YAmplitudeDecibelTextValue(YString& result, double& value, const YString& input);
// sqrt (10^(number * 0.05)), shown by YVolumeToText of the value squared.
void YPowerDecibelTextValue(YString& result, double& value, const YString& input);
