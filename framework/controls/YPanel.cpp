/*
 * Configures the base control and nothing more: a panel takes its type from the framed switch, a
 * spacer fixes its minimal client size.
 */
#include "framework/controls/YPanel.h"

namespace
{
constexpr int32_t TypePanel = 3;
} // namespace

YPanel::YPanel(YControl* parent, const YString& identifier, bool framed) : YControl(parent, identifier)
{
    SetControlType(framed ? TypePanel : TypeEmpty);
    MakePassiveBlock();
}

YSpacer::YSpacer(YControl* parent, const YString& identifier, YPoint size) : YControl(parent, identifier)
{
    SetControlType(TypeEmpty);
    SetMinimalClientSize(size.x, size.y);
    SetLayoutRatio(0, 0);
}
