/*
 * Keeps the one installed preset bar maker in a function-local static, created at first use, and
 * calls it for editors that want preset buttons.
 */
#include "framework/editors/YEditorPresets.h"

namespace {

YEditorPresetBarMaker& Maker()
{
    static YEditorPresetBarMaker maker;
    return maker;
}

} // namespace

void YSetEditorPresetBarMaker(YEditorPresetBarMaker maker)
{
    Maker() = std::move(maker);
}

bool YAddEditorPresetBar(YControl& host, const YString& key, YEditorPresetOwner& owner)
{
    if (!Maker())
        return false;
    Maker()(host, key, owner);
    return true;
}
