/*
 * Cuts a strip off one edge of a rectangle, stacks the visible controls in it and returns the rest
 * for whatever is laid out next. Place and AccumulateSize follow the same sequence: find the
 * strip's thickness across, measure the controls along it, then either arrange them or add the
 * strip to the size tally. The measuring and stacking come from the base class; this code picks
 * column or row by direction and handles the edges. Measuring must come before arranging, because
 * it also sizes the plastic controls.
 */
#include "framework/controls/YLayoutSide.h"

#include "framework/controls/YControl.h"
#include "framework/controls/YControlGeometry.h"
#include "framework/core/YException.h"
#include "framework/controls/YLayoutSupport.h"

#include <algorithm>

YLayoutSide::YLayoutSide(YControl* owner, uint32_t direction) : YLayout(owner), mDirection(direction)
{
}

void YLayoutSide::LoadControlPlacement(YControl* control, YXmlItem& item)
{
    YLayoutSupport::ReadSpace(control, item);
}

void YLayoutSide::CheckDirection() const
{
    // The direction is unsigned, so this one comparison rejects every value outside 0 to 3.
    if (mDirection > Bottom)
        YThrow("Invalid side-layout direction.");
}

YControl* YLayoutSide::SinglePlastic() const
{
    // Hidden controls count here too, so a plastic control with a hidden sibling does not qualify.
    if (mControls.size() != 1)
        return nullptr;
    YControl* control = mControls.front();
    return control->IsPlastic() && control->IsVisible() ? control : nullptr;
}

YRect YLayoutSide::Place(YControl*, const YRect& rect)
{
    if (mControls.empty())
        return rect;
    CheckDirection();
    const bool column = IsColumn();
    // The strip's length is already known here, so a lone plastic control gets its minimal
    // thickness from it before the thickness is measured.
    if (YControl* plastic = SinglePlastic()) {
        if (column)
            plastic->SetMinimalWidth(PlasticWidth(*plastic, rect.bottom - rect.top + 1));
        else
            plastic->SetMinimalHeight(PlasticHeight(*plastic, rect.right - rect.left + 1));
    }
    CurrentSizeComputer computer;
    int32_t visible = 0;
    int32_t t = column ? MaxWidth(computer, visible) : MaxHeight(computer, visible);
    if (visible == 0)
        return rect;
    Measure m = column ? MeasureColumn(t, computer) : MeasureRow(t, computer);
    if (t <= 0)
        return rect;
    YRect strip = rect;
    YRect rest = rect;
    // The spacing belongs to the strip's side of the cut. With a left edge of 0, a thickness of 50
    // and a spacing of 4, the strip covers 0 to 49 and the rest starts at 54.
    int32_t taken = t + GetSpacing();
    switch (mDirection) {
    case Left:
        strip.right = rect.left + t - 1;
        rest.left += taken;
        break;
    case Right:
        strip.left = rect.right - t + 1;
        rest.right -= taken;
        break;
    case Top:
        strip.bottom = rect.top + t - 1;
        rest.top += taken;
        break;
    default:
        strip.top = rect.bottom - t + 1;
        rest.bottom -= taken;
        break;
    }
    // The length of plastic controls with a ratio is left out of the fixed total, because they
    // take a share of the free length instead.
    if (column)
        ArrangeColumn(strip, m.fixedSum + m.plasticWithoutRatio, m.ratioSum);
    else
        ArrangeRow(strip, m.fixedSum + m.plasticWithoutRatio, m.ratioSum);
    return rest;
}

void YLayoutSide::AccumulateSize(YControl*, SizeAccumulator& sizes, const SizeComputer& computer)
{
    if (mControls.empty())
        return;
    CheckDirection();
    const bool column = IsColumn();
    int32_t visible = 0;
    int32_t t = column ? MaxWidth(computer, visible) : MaxHeight(computer, visible);
    if (visible == 0)
        return;
    Measure m = column ? MeasureColumn(t, computer) : MeasureRow(t, computer);
    if (t <= 0)
        return;
    int32_t fixed = m.fixedSum + m.plasticWithoutRatio;
    int32_t length = column ? MinimalColumnHeight(fixed, m.ratioSum, computer)
                            : MinimalRowWidth(fixed, m.ratioSum, computer);
    // The strip's thickness is taken across it; its length is an inner need.
    int32_t& side = column ? sizes.sideWidth : sizes.sideHeight;
    int32_t& inner = column ? sizes.innerWidth : sizes.innerHeight;
    int32_t& innerAlong = column ? sizes.innerHeight : sizes.innerWidth;
    int32_t spacing = GetSpacing();
    // Kept before the subtraction below, since the pending amount depends on the need as it stood.
    int32_t innerBefore = inner;
    side += spacing + t;
    inner -= spacing + t;
    // Pending is the part of the strip that the inner need did not cover, at most one spacing.
    // With spacing 4 and thickness 50, an earlier need of 52 leaves 2, 60 leaves 0 and 10 leaves
    // 4. The inner max keeps the upper bound from falling below 0, which std::clamp requires.
    int32_t pending = std::clamp(spacing + t - innerBefore, 0, std::max(spacing, 0));
    if (column) {
        (mDirection == Left ? sizes.pendingLeft : sizes.pendingRight) = pending;
        sizes.pendingTop = sizes.pendingBottom = 0;
    } else {
        (mDirection == Top ? sizes.pendingTop : sizes.pendingBottom) = pending;
        sizes.pendingLeft = sizes.pendingRight = 0;
    }
    inner = std::max(inner, 0);
    innerAlong = std::max(innerAlong, length);
}

void YLayoutSide::AccumulateMinimalSize(YControl* owner, SizeAccumulator& sizes)
{
    // An invalid direction skips this step, as IsColumn would treat it as a row; AccumulateSize
    // then raises the error if the layout holds controls.
    if (YControl* plastic = SinglePlastic(); plastic != nullptr && owner != nullptr && mDirection <= Bottom) {
        const YControlGeometry& geometry = owner->GetGeometry();
        if (IsColumn())
            plastic->SetMinimalWidth(PlasticWidth(*plastic, geometry.ScaleY(owner->GetMinimalClientHeight())));
        else
            plastic->SetMinimalHeight(PlasticHeight(*plastic, geometry.ScaleX(owner->GetMinimalClientWidth())));
    }
    AccumulateSize(owner, sizes, MinimalSizeComputer());
}

int32_t YLayoutSide::GetResizeFlags()
{
    // A resize query answers 0 for an invalid direction instead of raising the error.
    if (mDirection > Bottom)
        return 0;
    bool row = !IsColumn();
    for (YControl* control : mControls) {
        if (!control->IsVisible())
            continue;
        int32_t ratio = row ? control->GetLayoutRatioX() : control->GetLayoutRatioY();
        int32_t bit = row ? YControl::ResizeX : YControl::ResizeY;
        // One visible control that has a weight and can itself resize along the strip is enough;
        // the strip never reports the axis across it.
        if (ratio > 0 && (control->GetResizeFlags() & bit) != 0)
            return bit;
    }
    return 0;
}
