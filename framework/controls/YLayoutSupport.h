#pragma once

#include <cstdint>

class YControl;
class YXmlItem;

namespace YLayoutSupport
{
// Reads a decimal attribute into the value when the element has it; an
// absent attribute changes nothing. Values keep their low 32 bits.
void ReadInt(YXmlItem& item, const char* name, int32_t& value);
// As ReadInt for a length in pixels or style units (margins, spacings,
// borders): held to the extents a description may give a control, so that
// sums of them stay far from overflow.
void ReadExtent(YXmlItem& item, const char* name, int32_t& value);
// Reads a child's "space" into its placement value (side, client and
// switch layouts), held as ReadExtent holds its value.
void ReadSpace(YControl* control, YXmlItem& item);
} // namespace YLayoutSupport
