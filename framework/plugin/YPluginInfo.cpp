#include "framework/plugin/YPluginInfo.h"

void YParameterDescriptor::Assign(const YString& displayName, const YString& id, const YString& helpText,
                                  double minimum, double maximum, double defaultValue,
                                  const YString& formatText, YParameterTextConverter textConverter)
{
    type = YParameterType::Real;
    name = displayName;
    identifier = id;
    help = helpText;
    real.minimum = minimum;
    real.maximum = maximum;
    real.defaultValue = defaultValue;
    real.value = defaultValue;
    real.smoothedValue = defaultValue;
    format = formatText;
    converter = textConverter;
}

void YMeterCounters::Reset()
{
    for (int32_t i = 0; i < GroupCount; ++i) {
        counters[i] = 0;
        peaks[i] = 0;
    }
    ResetGains();
}

void YMeterCounters::ResetGains()
{
    for (float& v : values)
        v = 1;
}

YPluginInfo::YPluginInfo()
    : flags(YPluginInfoFlag::Initial & ~YPluginInfoFlag::ClearedAtConstruction)
{
}

int32_t YPluginInfo::ParameterCount() const
{
    return HasFlags(YPluginInfoFlag::Indirect) ? indirectParameterCount : parameterCount;
}

YParameterDescriptor* YPluginInfo::Parameter(int32_t index) const
{
    if (index < 0 || index >= ParameterCount())
        return nullptr;
    return HasFlags(YPluginInfoFlag::Indirect) ? indirectParameters[index] : &parameters[index];
}

int32_t YPluginInfo::SpecialParameterCount() const
{
    return HasFlags(YPluginInfoFlag::Indirect) ? indirectSpecialParameterCount : specialParameterCount;
}

YSpecialParameterDescriptor* YPluginInfo::SpecialParameter(int32_t index) const
{
    if (index < 0 || index >= SpecialParameterCount())
        return nullptr;
    return HasFlags(YPluginInfoFlag::Indirect) ? indirectSpecialParameters[index] : &specialParameters[index];
}
