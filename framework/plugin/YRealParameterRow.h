// A float parameter as a row of an effect's parameter table, and filling
// descriptors from such rows in an effect's constructor.
#pragma once

#include "framework/plugin/YPluginInfo.h"

#include <cstdint>
#include <span>

struct YRealParameterRow
{
    int32_t index;  // place in the descriptor array
    const char *id, *name;
    double minimum, maximum, defaultValue;
    uint32_t flags;  // flag byte 0; byte 1 keeps its initial value
    YParameterTextConverter converter;
    const char* help;
};

inline void YAssignParameterRows(YParameterDescriptor* descriptors, std::span<const YRealParameterRow> rows)
{
    for (const YRealParameterRow& row : rows) {
        YParameterDescriptor& d = descriptors[row.index];
        d.Assign(row.name, row.id, row.help, row.minimum, row.maximum, row.defaultValue, YString(), row.converter);
        d.flags = (YParameterFlag::Initial & 0xFF00u) | row.flags;
    }
}
