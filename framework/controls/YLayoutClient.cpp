/*
 * Places visible children in one column or one row and reports the room they need. The two
 * branches of each method mirror each other with the axes swapped, so a change to one usually
 * belongs in the other. Place measures with current sizes, while AccumulateSize uses the computer
 * it is given, charges the strip's thickness to the side total and raises the inner need to the
 * strip's length.
 */
#include "framework/controls/YLayoutClient.h"

#include "framework/controls/YControl.h"
#include "framework/controls/YLayoutSupport.h"

#include <algorithm>

YLayoutClient::YLayoutClient(YControl* owner, int32_t mode) : YLayout(owner), mMode(mode)
{
}

void YLayoutClient::LoadControlPlacement(YControl* control, YXmlItem& item)
{
    YLayoutSupport::ReadSpace(control, item);
}

YRect YLayoutClient::Place(YControl*, const YRect& rect)
{
    CurrentSizeComputer computer;
    if (mMode != Row) {
        // The column is measured at the full width available; the edges are inclusive, hence the +
        // 1. The sum passed on leaves out plasticWithRatio, which AccumulateSize does include.
        Measure m = MeasureColumn(rect.right - rect.left + 1, computer);
        if (m.visibleCount > 0)
            ArrangeColumn(rect, m.fixedSum + m.plasticWithoutRatio, m.ratioSum);
    } else {
        Measure m = MeasureRow(rect.bottom - rect.top + 1, computer);
        if (m.visibleCount > 0)
            ArrangeRow(rect, m.fixedSum + m.plasticWithoutRatio, m.ratioSum);
    }
    return YRect{};
}

void YLayoutClient::AccumulateSize(YControl*, SizeAccumulator& sizes, const SizeComputer& computer)
{
    int32_t spacing = GetSpacing();
    int32_t visible = 0;
    if (mMode != Row) {
        int32_t w = MaxWidth(computer, visible);
        if (visible > 0) {
            // The widest child is found first because the column's heights are measured at that
            // width.
            Measure m = MeasureColumn(w, computer);
            int32_t d = MinimalColumnHeight(m.fixedSum + m.plasticWithRatio + m.plasticWithoutRatio, m.ratioSum,
                                            computer);
            sizes.sideWidth += spacing + w;
            // The strip covers part of the inner need: with innerWidth 200, spacing 4 and w 50,
            // sideWidth grows by 54 and innerWidth drops to 146, never below 0.
            sizes.innerWidth = std::max(0, sizes.innerWidth - (spacing + w));
            sizes.innerHeight = std::max(sizes.innerHeight, d);
        }
    } else {
        int32_t h = MaxHeight(computer, visible);
        if (visible > 0) {
            Measure m = MeasureRow(h, computer);
            int32_t d =
                MinimalRowWidth(m.fixedSum + m.plasticWithRatio + m.plasticWithoutRatio, m.ratioSum, computer);
            sizes.sideHeight += spacing + h;
            sizes.innerHeight = std::max(0, sizes.innerHeight - (spacing + h));
            sizes.innerWidth = std::max(sizes.innerWidth, d);
        }
    }
    sizes.ClearPending();
}

int32_t YLayoutClient::GetResizeFlags()
{
    int32_t flags = 0;
    for (YControl* control : mControls) {
        if (!control->IsVisible())
            continue;
        int32_t own = control->GetResizeFlags();
        if (control->GetLayoutRatioX() > 0 && (own & YControl::ResizeX) != 0)
            flags |= YControl::ResizeX;
        if (control->GetLayoutRatioY() > 0 && (own & YControl::ResizeY) != 0)
            flags |= YControl::ResizeY;
    }
    return flags;
}
