/*
 * Each function asks the value for one of its texts and wraps it in the same text format, so the
 * three look alike.
 */
#include "framework/widgets/YValueContent.h"

#include "framework/io/YValue.h"

namespace
{
constexpr uint32_t ValueTextFormat = 8;
} // namespace

YContent YValueDisplayContent(YValue& value)
{
    return YContent(value.GetDisplayText(), ValueTextFormat);
}

YContent YValueContentAt(YValue& value, double position)
{
    return YContent(value.GetTextAt(position), ValueTextFormat);
}

YContent YValueContentAtIndex(YValue& value, int32_t index)
{
    return YContent(value.GetTextAtIndex(index), ValueTextFormat);
}
