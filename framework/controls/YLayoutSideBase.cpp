/*
 * Measures and stacks visible controls along one axis, with a flag choosing column or row so that
 * both directions share one implementation. The caller first gets the largest size across, passes
 * it to the measuring step, and hands the resulting fixed total and ratio sum to either the
 * arranging step or the minimal-length step. The fixed total holds one spacing per control, one
 * more than there are gaps, and both later steps give that one back. Measuring also sets the size
 * of plastic controls, so it is not a pure query.
 */
#include "framework/controls/YLayoutSideBase.h"

#include "framework/controls/YControl.h"

#include <algorithm>

namespace
{
// The ratio share of the free length, in 64 bits so that large weights
// cannot overflow; nothing when no weight is left.
int32_t Share(int32_t free, int32_t ratio, int32_t ratioSum)
{
    if (ratioSum == 0)
        return 0;
    // The division truncates: 100 shared at weight 1 of 3 gives 33. ArrangeLine makes up for the
    // lost pixels by shrinking its totals.
    return static_cast<int32_t>(static_cast<int64_t>(free) * ratio / ratioSum);
}

// The properties of a control along the stacking direction.
int32_t RatioAlong(const YControl& control, bool column)
{
    return column ? control.GetLayoutRatioY() : control.GetLayoutRatioX();
}

int32_t LengthAlong(const YLayout::SizeComputer& computer, const YControl& control, bool column)
{
    return column ? computer.ControlHeight(control) : computer.ControlWidth(control);
}

// Along a column a collapsed control keeps its (collapsed) height; along a
// row a collapsed control with a ratio still takes its share.
bool IsFixedAlong(const YControl& control, bool column)
{
    return RatioAlong(control, column) == 0 || (column && control.IsCollapsed());
}
} // namespace

int32_t YLayoutSideBase::MaxAcross(bool column, const YLayout::SizeComputer& computer, int32_t& visibleCount) const
{
    int32_t largest = 0;
    // Reset here, so a caller can tell no visible control (count 0) from visible controls of size
    // 0.
    visibleCount = 0;
    for (YControl* control : Stacked().GetControls()) {
        if (!control->IsVisible())
            continue;
        // The negated flag measures across the stack: widths for a column, heights for a row.
        largest = std::max(largest, LengthAlong(computer, *control, !column));
        ++visibleCount;
    }
    return largest;
}

int32_t YLayoutSideBase::MaxWidth(const YLayout::SizeComputer& computer, int32_t& visibleCount) const
{
    return MaxAcross(true, computer, visibleCount);
}

int32_t YLayoutSideBase::MaxHeight(const YLayout::SizeComputer& computer, int32_t& visibleCount) const
{
    return MaxAcross(false, computer, visibleCount);
}

YLayoutSideBase::Measure YLayoutSideBase::MeasureLine(bool column, int32_t across,
                                                      const YLayout::SizeComputer& computer)
{
    Measure m;
    int32_t spacing = Stacked().GetSpacing();
    for (YControl* control : Stacked().GetControls()) {
        if (!control->IsVisible())
            continue;
        ++m.visibleCount;
        int32_t ratio = RatioAlong(*control, column);
        if (control->IsPlastic()) {
            int32_t length;
            if (column) {
                // The border lies on both sides, so a column 100 wide with a border of 3 leaves 94
                // for the control's content.
                length = PlasticHeight(*control, across - 2 * control->LayoutBorderPixelsX());
                control->SetSizeY(length);
            } else {
                length = PlasticWidth(*control, across - 2 * control->LayoutBorderPixelsY());
                control->SetSizeX(length);
            }
            (ratio != 0 ? m.plasticWithRatio : m.plasticWithoutRatio) += length;
            // A plastic control without a ratio adds 0 here, and its length counts as fixed
            // through plasticWithoutRatio.
            m.ratioSum += ratio;
        } else if (IsFixedAlong(*control, column)) {
            m.fixedSum += LengthAlong(computer, *control, column);
        } else {
            m.ratioSum += ratio;
        }
        // Added for every visible control, whether fixed, plastic or weighted, so the total
        // includes a spacing after the last one.
        m.fixedSum += spacing + control->LayoutSpacePixels(column);
    }
    return m;
}

YLayoutSideBase::Measure YLayoutSideBase::MeasureColumn(int32_t width, const YLayout::SizeComputer& computer)
{
    return MeasureLine(true, width, computer);
}

YLayoutSideBase::Measure YLayoutSideBase::MeasureRow(int32_t height, const YLayout::SizeComputer& computer)
{
    return MeasureLine(false, height, computer);
}

void YLayoutSideBase::ArrangeLine(bool column, const YRect& rect, int32_t fixedTotal, int32_t ratioSum)
{
    int32_t spacing = Stacked().GetSpacing();
    int32_t start = column ? rect.top : rect.left;
    int32_t end = column ? rect.bottom : rect.right;
    // Adding the spacing cancels the surplus one in the total. For 0 to 99, spacing 4, one fixed
    // control of 30 and two weighted ones, the total is 42 and 62 remains free: 30 + 4 + 31 + 4 +
    // 31 fills the 100 pixels. Too little room gives 0, not a negative share.
    int32_t free = std::max(0, end - start + 1 + spacing - fixedTotal);
    int32_t at = start;
    for (YControl* control : Stacked().GetControls()) {
        if (!control->IsVisible())
            continue;
        int32_t ratio = RatioAlong(*control, column);
        bool fixed = IsFixedAlong(*control, column);
        // For a plastic control this relies on MeasureLine having set its size beforehand.
        int32_t current = column ? control->GetCurrentHeight() : control->GetCurrentWidth();
        int32_t length = fixed ? current : Share(free, ratio, ratioSum);
        control->PlaceInRect(column ? YRect{rect.left, at, rect.right, at + length - 1}
                                    : YRect{at, rect.top, at + length - 1, rect.bottom});
        at += control->LayoutSpacePixels(column) + length + spacing;
        // Taking each share and its weight out of the totals carries the rounding forward. Three
        // controls of weight 1 sharing 100 get 33, then 67 / 2 = 33, then the remaining 34. The
        // ratio sum must therefore match the weights of the controls shared out here.
        if (!fixed) {
            free -= length;
            ratioSum -= ratio;
        }
    }
}

void YLayoutSideBase::ArrangeColumn(const YRect& rect, int32_t fixedTotal, int32_t ratioSum)
{
    ArrangeLine(true, rect, fixedTotal, ratioSum);
}

void YLayoutSideBase::ArrangeRow(const YRect& rect, int32_t fixedTotal, int32_t ratioSum)
{
    ArrangeLine(false, rect, fixedTotal, ratioSum);
}

int32_t YLayoutSideBase::MinimalLength(bool column, int32_t fixedTotal, int32_t ratioSum,
                                       const YLayout::SizeComputer& computer) const
{
    int32_t needed = 0;
    if (ratioSum > 0) {
        for (YControl* control : Stacked().GetControls()) {
            int32_t ratio = RatioAlong(*control, column);
            if (!control->IsVisible() || ratio == 0 || control->IsPlastic() || (column && control->IsCollapsed()))
                continue;
            // Share is used in reverse, with the ratio as divisor, to find the free length at
            // which this control's share reaches its own length: 50 at weight 1 of 3 needs 150.
            // The largest such need covers the others too. Ratio 0 was skipped above, so the
            // divisor is not 0.
            needed = std::max(needed, Share(LengthAlong(computer, *control, column), ratioSum, ratio));
        }
    }
    // With nothing to stack the total is 0, and the max keeps the subtracted spacing from making
    // the length negative.
    return std::max(0, fixedTotal + needed - Stacked().GetSpacing());
}

int32_t YLayoutSideBase::MinimalColumnHeight(int32_t fixedTotal, int32_t ratioSum,
                                             const YLayout::SizeComputer& computer) const
{
    return MinimalLength(true, fixedTotal, ratioSum, computer);
}

int32_t YLayoutSideBase::MinimalRowWidth(int32_t fixedTotal, int32_t ratioSum,
                                         const YLayout::SizeComputer& computer) const
{
    return MinimalLength(false, fixedTotal, ratioSum, computer);
}
