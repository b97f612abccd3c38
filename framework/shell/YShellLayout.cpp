/*
 * Prepares a control tree for layout in three independent steps: reserving space for a caption,
 * letting nested panels size themselves, and giving other controls the style's default sizes. The
 * steps change the controls in place and keep no state of their own.
 */
#include "framework/shell/YShellLayout.h"

#include "framework/controls/YLayoutOccupyBorder.h"
#include "framework/controls/YPanel.h"
#include "framework/styles/YBaseStyle.h"
#include "framework/styles/YStyle.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YWidgetSupport.h"

#include <algorithm>

void YReserveCaptionBand(YControl& control)
{
    auto* style = dynamic_cast<YBaseStyle*>(YWidgetStyleOf(control));
    if (style == nullptr || control.GetCaptionType() == YCaptionNone)
        return;
    const int32_t height =
        style->GetCaptionHeight(control.GetControlType(), control.GetCaptionType(), control.IsFrameless());
    if (height <= 0)
        return;
    // Each call adds another border layout, so calling this twice for one control would reserve
    // the band twice.
    auto* band = new YLayoutOccupyBorder(&control, 0, height, 0, 0);
    control.MoveLayoutToFront(band);
}

void YComputeContainerSizes(YControl& control)
{
    // The recursion continues only through panels: a panel inside a non-panel child is not
    // reached. The control passed in does not get the flag itself.
    for (YControl* child : control.Children())
        if (dynamic_cast<YPanel*>(child) != nullptr) {
            child->SetFlag(YControl::FlagAutoMinimalSize, true);
            YComputeContainerSizes(*child);
        }
}


namespace {

void ApplyStyleSizes(YStyle& style, YControl& control)
{
    for (YControl* child : control.Children()) {
        if (dynamic_cast<YPanel*>(child) == nullptr) {
            // A size set by the builder stays; the style fills in the rest.
            int32_t width = 0, height = 0;
            // Width and height are filled separately. With a default of 120 by 24, a child built
            // as 0 by 30 becomes 120 by 30.
            style.GetDefaultSize(*child, width, height);
            if (child->GetSizeX() <= 0)
                child->SetSizeX(width);
            if (child->GetSizeY() <= 0)
                child->SetSizeY(height);
            // Must follow the size defaults above, because it reads the resulting height. A larger
            // minimum that was already set is kept.
            child->SetMinimalHeight(std::max(child->GetMinimalHeight(), child->GetSizeY()));
            // Controls that stretch may become narrower than their default.
            if (child->GetLayoutRatioX() == 0)
                child->SetMinimalWidth(std::max(child->GetMinimalWidth(), child->GetSizeX()));
        }
        // Descends into panels and sized controls alike, so nested children are reached at any
        // depth.
        ApplyStyleSizes(style, *child);
    }
}

} // namespace

void YApplyStyleSizes(YControl& root)
{
    // The root's style sizes the whole tree; children are not asked for their own. The root keeps
    // its size, and without a style nothing changes.
    if (YStyle* style = YWidgetStyleOf(root))
        ApplyStyleSizes(*style, root);
}
