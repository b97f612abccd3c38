#include "framework/widgets/YPresetBarHook.h"

#include <utility>

namespace
{
YPresetBarMaker& Maker()
{
    static YPresetBarMaker maker;
    return maker;
}
} // namespace

void YSetPresetBarMaker(YPresetBarMaker maker)
{
    Maker() = std::move(maker);
}

bool YAddPresetBar(YControl& control, const YPresetBarOwner& owner)
{
    if (!Maker())
        return false;
    Maker()(control, owner);
    return true;
}
