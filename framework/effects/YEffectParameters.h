// What the effects share in declaring and storing their settings: value-text
// converters over a descriptor, a row form of float descriptors, the enabled
// flag, and a shape kept as a sub-item of the stored state.
#pragma once

#include "framework/core/YValueText.h"
#include "framework/plugin/YPluginInfo.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

class YEnvelope;
class YXmlItem;

// A value-text callback bound to a descriptor's value; typed text is limited
// to the descriptor's range.
template <YValueTextCallback Callback>
void YEffectValueText(YString& output, YParameterDescriptor& d, const YString& input, intptr_t)
{
    double value = d.real.value;
    Callback(output, value, input);
    if (!input.IsEmpty())
        d.real.value = std::clamp(value, d.real.minimum, d.real.maximum);
}

// One float descriptor: flags is flag byte 0 (byte 1 keeps its default);
// converter or format (may both be null) give its text.
struct YEffectRealRow
{
    int32_t index;
    const char *id, *name;
    double minimum, maximum, defaultValue;
    int32_t curve;
    uint32_t flags;
    YParameterTextConverter converter;
    const char *format, *help;
};

void YAssignRealParameters(YParameterDescriptor* parameters, const YEffectRealRow* rows, size_t count);

template <size_t N>
void YAssignRealParameters(YParameterDescriptor* parameters, const YEffectRealRow (&rows)[N])
{
    YAssignRealParameters(parameters, rows, N);
}

// Flag byte 1 bit 0x04: the editor shows the control enabled.
constexpr uint32_t YParameterEnabledFlag = 0x0400;
inline bool YParameterEnabled(const YParameterDescriptor& d) { return (d.flags & YParameterEnabledFlag) != 0; }
inline void YSetParameterEnabled(YParameterDescriptor& d, bool enabled)
{
    d.flags = enabled ? d.flags | YParameterEnabledFlag : d.flags & ~YParameterEnabledFlag;
}

// The sub-item name of parent, emptied, then holding the shape.
void YStoreShapeItem(YEnvelope& shape, YXmlItem& parent, const char* name);
// Loads the shape from the sub-item name of parent (added when missing);
// answers whether it holds at least two points.
bool YLoadShapeItem(YEnvelope& shape, YXmlItem& parent, const char* name);
