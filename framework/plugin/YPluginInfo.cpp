/*
 * Copies parameter descriptors field by field while other threads may be using them, and finds an
 * effect's descriptors in whichever kind of table its flags select. Shared fields go through
 * relaxed atomic access, and plain ones are compared first and written only on a difference. Each
 * lookup tests the Indirect flag anew, so a count and the entries read with it belong together
 * only while that flag stays put.
 */
#include "framework/plugin/YPluginInfo.h"

#include <cstring>

namespace {

// A field other threads never write: written only when its bytes differ.
template <typename T>
void Keep(T& to, const T& from)
{
    // Compares bytes, not values: 0.0 and -0.0 count as different and are written, while a NaN
    // with the same bits counts as equal.
    if (std::memcmp(&to, &from, sizeof(T)) != 0)
        to = from;
}

// A field written on any thread (flags, values): read and written relaxed.
template <typename T>
void Share(T& to, const T& from)
{
    // Load and store are two separate steps, and each field is copied on its own, so a copy made
    // during changes can mix values from different moments.
    YStoreRelaxed(to, YLoadRelaxed(const_cast<T&>(from)));
}

} // namespace

// The members first take their in-class initial values, which is needed because Keep reads the
// target's old bytes.
YParameterDescriptor::YParameterDescriptor(const YParameterDescriptor& other)
{
    *this = other;
}

YParameterDescriptor& YParameterDescriptor::operator=(const YParameterDescriptor& other)
{
    if (this == &other)
        return *this;
    Share(flags, other.flags);
    Keep(type, other.type);
    // Strings, and the action further down, are class types and use their own assignment instead
    // of a byte comparison.
    name = other.name;
    identifier = other.identifier;
    help = other.help;
    groupText = other.groupText;
    Keep(reserved1, other.reserved1);
    Keep(converter, other.converter);
    Keep(converterContext, other.converterContext);
    format = other.format;
    Keep(order, other.order);
    Keep(real.minimum, other.real.minimum);
    Keep(real.maximum, other.real.maximum);
    Keep(real.defaultValue, other.real.defaultValue);
    Share(real.value, other.real.value);
    Share(real.rampValue, other.real.rampValue);
    Share(real.smoothedValue, other.real.smoothedValue);
    Keep(real.curve, other.real.curve);
    Keep(integer.minimum, other.integer.minimum);
    Keep(integer.maximum, other.integer.maximum);
    Keep(integer.defaultValue, other.integer.defaultValue);
    Share(integer.value, other.integer.value);
    Share(integer.rampValue, other.integer.rampValue);
    // Only the pointer is copied: both descriptors then share one item table, and likewise the
    // enable switch, icon and panel control below.
    Keep(enumeration.items, other.enumeration.items);
    Keep(enumeration.count, other.enumeration.count);
    Keep(enumeration.defaultIndex, other.enumeration.defaultIndex);
    Share(enumeration.value, other.enumeration.value);
    Keep(enumeration.loadedByName, other.enumeration.loadedByName);
    Keep(boolean.defaultValue, other.boolean.defaultValue);
    Share(boolean.value, other.boolean.value);
    Keep(group.enable, other.group.enable);
    Keep(group.defaultValue, other.group.defaultValue);
    text = other.text;
    Keep(reserved2, other.reserved2);
    Share(options, other.options);
    Keep(columns, other.columns);
    Keep(icon, other.icon);
    action = other.action;
    Keep(groupControl, other.groupControl);
    return *this;
}

// Flags, order, curve and ramp value keep what they held, and the default is not checked against
// the range. The writes are plain ones, so this belongs to setup, before other threads use the
// descriptor.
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
    // The constructor relies on this loop, since the arrays have no initial values of their own.
    // The owned object is left alone.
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

// 0x22 has none of the bits 8 to 10, so the mask leaves 0x22. Indirect is clear, and a new
// description starts on its direct tables.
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
    // Both counts start at 0, so without tables every index answers null before a table pointer is
    // read.
    if (index < 0 || index >= ParameterCount())
        return nullptr;
    // A pointer table may hold null entries, so even an index in range can answer null.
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
