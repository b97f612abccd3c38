/*
 * Shows and reads a number from 0 to 1 through the plug-in's own text for a parameter, looked up
 * by an index that is read again on each use.
 */
#include "framework/shell/YParameterUnitsValue.h"

#include "framework/plugin/YAudioPlugin.h"

#include <algorithm>

YParameterUnitsValue::YParameterUnitsValue(double* number, YAudioPlugin& owner, const int32_t* target)
    : YValueDouble(YValueRef<double>::At(number), 0.0, 1.0), plugin(owner), parameter(target)
{
}

YString YParameterUnitsValue::TextOf(double number)
{
    const YString text = plugin.GetParameterValueNameFrom01(*parameter, number);
    return text.IsEmpty() ? YString::FromDouble(number, 3) : text;
}

YString YParameterUnitsValue::FormatValue()
{
    return TextOf(Number());
}

YString YParameterUnitsValue::GetTextAt(double position)
{
    return TextOf(NumberAt(position));
}

bool YParameterUnitsValue::ParseText(const YString& text)
{
    // Text the parameter reads as 1.3 is assigned as 1.0.
    return Assign(std::clamp(plugin.ParseParameterValueName(*parameter, text), 0.0, 1.0));
}

void YParameterUnitsValue::Bind(double* number, const int32_t* target)
{
    value = YValueRef<double>::At(number);
    // Kept as a pointer, so the target index must outlive the binding.
    parameter = target;
}
