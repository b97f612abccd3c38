/*
 * Converts between the number a value holds for the audio code and the text a user reads or types.
 * ParseText reads a plain number, rescales it with FromTyped and hands it to Assign; in the other
 * direction a position becomes a number and Display turns it into text. The frequency class also
 * bends the travel between its ends, using stored logarithms of minimum and maximum that have to
 * match the limits in force.
 */
#include "framework/io/YValueUnits.h"

#include "framework/core/YStringUtilities.h"
#include "framework/core/YValueText.h"
#include "framework/io/YXmlItem.h"

#include <cmath>

namespace {

constexpr double ShapeCount = 15.0;
constexpr const char PitchFormat[] = "{0;+.02}";
constexpr float PitchIncrement = 0.1f;
constexpr double PitchLargestStep = 1.0;

} // namespace

bool YValueUnit::ParseText(const YString& text)
{
    return Assign(FromTyped(YString::ToDouble(text)));
}

YString YValuePercents::Display(double number) const
{
    return YPercentToText(number);
}

YString YValueStepPercents::FormatValue()
{
    return YPercentToText(Number());
}

YString YValueStepPercents::GetTextAt(double position)
{
    return YPercentToText(NumberAt(position));
}

// Step values do not derive from YValueUnit, so the percent factor is applied here: typed 50
// assigns 0.5.
bool YValueStepPercents::ParseText(const YString& text)
{
    return Assign(YString::ToDouble(text) * 0.01);
}

YString YValueSignalGeneratorShape::FormatValue()
{
    return YShapeMixToText(Number());
}

YString YValueSignalGeneratorShape::GetTextAt(double position)
{
    return YShapeMixToText(position * ShapeCount);
}

YString YValueDegreesFrom01::Display(double number) const
{
    return YRatioToText(number);
}

YValueFrequency::YValueFrequency(const YValueRef<double>& descriptor, double minimumNumber, double maximumNumber)
    : YValueUnit(descriptor, minimumNumber, maximumNumber),
      logMinimum(std::log10(minimumNumber)),
      logMaximum(std::log10(maximumNumber))
{
}

void YValueFrequency::LoadDefinition(YXmlItem& definition)
{
    YValueUnit::LoadDefinition(definition);
    // Taken again after the base class has loaded, so that the logarithms match the limits in
    // force then; FrequencyAt and GetPosition compute with them.
    logMinimum = std::log10(minimum);
    logMaximum = std::log10(maximum);
}

// Moves evenly in log10, so equal steps multiply the frequency by equal factors: from 20 to 20000
// Hz position 0.5 gives about 632 Hz, the geometric mean.
double YValueFrequency::FrequencyAt(double position) const
{
    // A position that is no number stands for the current frequency.
    double frequency = std::pow(10.0, logMinimum + (logMaximum - logMinimum) * position);
    return std::isnan(frequency) ? Number() : frequency;
}

YString YValueFrequency::GetTextAt(double position)
{
    return YFrequencyToText(FrequencyAt(position));
}

double YValueFrequency::GetPosition()
{
    // Equal limits would make the divisor below zero.
    if (minimum == maximum)
        return 1.0;
    return (std::log10(Number()) - logMinimum) / (logMaximum - logMinimum);
}

bool YValueFrequency::SetPosition(double position)
{
    double before = Number();
    Number() = FrequencyAt(position);
    value.set = true;
    bool changed = Number() != before;
    Validate();
    return changed;
}

YString YValueFrequency::Display(double number) const
{
    return YFrequencyToText(number);
}

bool YValueFrequencyLog::ParseText(const YString& text)
{
    double typed = YString::ToDouble(text);
    // Zero and negative numbers have no real logarithm, so they are refused before Assign and the
    // value stays as it was.
    if (typed <= 0)
        return false;
    return Assign(std::log10(typed));
}

YString YValueFrequencyLog::Display(double number) const
{
    return YFrequencyToText(std::pow(10.0, number));
}

double YValueFrequencyLog::FromTyped(double typed) const
{
    return std::log10(typed);
}

YString YValueFrequencyLinear::FormatValue()
{
    return YFrequencyToText(Number());
}

YString YValueVolume::Display(double number) const
{
    return YVolumeToText(number);
}

double YValueVolume::FromTyped(double typed) const
{
    // 20 dB make a factor of ten: typed 0 gives 1, typed -20 gives 0.1.
    return std::pow(10.0, typed * 0.05);
}

YString YValuePan::GetTextAt(double position)
{
    return YPanToText(static_cast<float>(NumberAt(position)));
}

YString YValuePan::Display(double number) const
{
    return YPanToText(number);
}

YString YValueTimeMS::Display(double number) const
{
    return YTimeToText(number);
}

YValuePitch::YValuePitch(const YValueRef<double>& descriptor, double minimumNumber, double maximumNumber)
    : YValueDouble(descriptor, minimumNumber, maximumNumber)
{
    format = YString(PitchFormat);
    increment = PitchIncrement;
    largestStep = PitchLargestStep;
}
