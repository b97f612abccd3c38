/*
 * Binds a band's width and gain to editable values, setting their range, default and step sizes,
 * with the width shown and typed as Q.
 */
#include "plugins/quindle/QuindleValues.h"

#include <algorithm>

namespace {
constexpr int32_t kQDecimals = 2;
constexpr double kWidthIncrement = 0.005;
constexpr double kWidthLargestStep = 0.05;
constexpr double kGainIncrement = 0.1;
constexpr double kGainLargestStep = 3.0;
}  // namespace

QuindleValueQ::QuindleValueQ(const YValueRef<double>& width) : YValueUnit(width, 0.0, 1.0)
{
    defaultNumber = QuindleBand::DefaultWidth;
    increment = kWidthIncrement;
    largestStep = kWidthLargestStep;
}

YString QuindleValueQ::Display(double number) const
{
    return YString::FromDouble(QuindleBand::WidthToQ(number), kQDecimals);
}

// A typed Q must end within 0 to 1, the range given to the base class.
double QuindleValueQ::FromTyped(double typed) const { return std::clamp(QuindleBand::QToWidth(typed), 0.0, 1.0); }

YValueDouble* QuindleNewGainValue(double& gain)
{
    // The value refers to gain by address, so gain must outlive it.
    auto* value = new YValueDouble(YValueRef<double>::At(&gain), -QuindleBand::MaximumGain, QuindleBand::MaximumGain);
    value->defaultNumber = 0.0;
    value->increment = kGainIncrement;
    value->largestStep = kGainLargestStep;
    value->format = "{+0.2} dB";
    return value;
}
