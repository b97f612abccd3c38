// What the effects share in declaring and storing their settings: a row form
// of float descriptors (their converters are in
// framework/plugin/YParameterTextConverters.h), the enabled flag, and a shape
// kept as a sub-item of the stored state.
#pragma once

#include "framework/plugin/YParameterTextConverters.h"
#include "framework/plugin/YPluginInfo.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

class YEnvelope;
class YXmlItem;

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

// Flag byte 1 bit 0x04: the editor shows the control enabled. The parameter
// panel reads it from the descriptor's options, so both are kept in step.
constexpr uint32_t YParameterEnabledFlag = 0x0400;
// Relaxed: the audio thread may read the flags meanwhile.
inline bool YParameterEnabled(const YParameterDescriptor& d)
{
    return (YLoadRelaxed(const_cast<uint32_t&>(d.flags)) & YParameterEnabledFlag) != 0;
}
inline void YSetParameterEnabled(YParameterDescriptor& d, bool enabled)
{
    const uint32_t flags = YLoadRelaxed(d.flags);
    const uint8_t options = YLoadRelaxed(d.options);
    YStoreRelaxed(d.flags, enabled ? flags | YParameterEnabledFlag : flags & ~YParameterEnabledFlag);
    YStoreRelaxed(d.options, static_cast<uint8_t>(enabled ? options | YParameterOption::Enabled
                                                          : options & ~YParameterOption::Enabled));
}

// The sub-item name of parent, emptied, then holding the shape.
void YStoreShapeItem(YEnvelope& shape, YXmlItem& parent, const char* name);
// Loads the shape from the sub-item name of parent (added when missing);
// answers whether it holds at least two points.
bool YLoadShapeItem(YEnvelope& shape, YXmlItem& parent, const char* name);
