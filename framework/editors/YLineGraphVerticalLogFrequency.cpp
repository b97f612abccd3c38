/*
 * Draws a vertical marker at a logarithmic value and lets the left button drag it. Paint and
 * IsOnLine both record the line's column and reach in pixels, because GetCursor receives no area
 * and has to decide from that record and the drag flag. A press on the line starts the drag, moves
 * write the model's value and notify, and the release ends it.
 */
#include "framework/editors/YLineGraphVerticalLogFrequency.h"

#include "framework/editors/YGraphArea.h"
#include "framework/graphics/YBitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// Built afresh for each query, so it follows the current view. Set divides by the rectangle's
// width, which is why Paint and OnMouse turn away rectangles of a single column first.
YGraphMapping MappingOf(const YGraphArea& area)
{
    YGraphMapping mapping;
    mapping.Set(area.view, area.GraphRect());
    return mapping;
}
} // namespace

double YLineGraphVerticalLogFrequency::ValueToNormalised(double v) const
{
    // 3.0 is the number of decades: 1000 Hz is stored as 3 and lands at about 0.566.
    return std::clamp((v - LowestExponent) / 3.0, 0.0, 1.0);
}

double YLineGraphVerticalLogFrequency::NormalisedToValue(double x) const
{
    return std::clamp(x * 3.0 + LowestExponent, LowestExponent, HighestExponent);
}

int32_t YLineGraphVerticalLogFrequency::LineColumn(const YGraphArea& area) const
{
    return static_cast<int32_t>(std::floor(MappingOf(area).ToPixelX(ValueToNormalised(*value)) + 0.5));
}

bool YLineGraphVerticalLogFrequency::IsOnLine(const YGraphArea& area, int32_t x)
{
    lastColumn = LineColumn(area);
    lastReach = area.Margin(HitDistance);
    hasColumn = true;
    // Strictly less: with a reach of 4 pixels a pointer 3 columns away hits, one 4 away does not.
    return std::abs(lastColumn - x) < lastReach;
}

void YLineGraphVerticalLogFrequency::Paint(YBitmap& bitmap, YGraphArea& area, YColor colour)
{
    const YRect& r = area.GraphRect();
    // Cleared before the early return, so that the cursor query does not use a column that is no
    // longer drawn.
    hasColumn = false;
    if (value == nullptr || r.IsEmpty() || r.right <= r.left)
        return;
    // An opaque colour gives 120, and Thick then brings it to 60.
    uint32_t alpha = (colour.Alpha() + 1u) * 120u / 256u;
    const bool thick = (flags & Thick) != 0;
    if (thick)
        alpha = (alpha + 1u) / 2u;
    const uint32_t c = (colour.value & 0x00FFFFFFu) | (alpha << 24);
    const int32_t x = LineColumn(area);
    lastColumn = x;
    lastReach = area.Margin(HitDistance);
    hasColumn = true;
    bitmap.SetClipRect(r);
    const int32_t width = std::max(1, area.Margin(thick ? 3 : 1));
    // Width 3 covers -1 ... 1; an even width puts its extra column on the right, so 2 covers 0 ...
    // 1.
    for (int32_t dx = -(width - 1) / 2; dx <= width / 2; ++dx)
        bitmap.DrawLineSubpixel<YColorOp::Alphablend>(x + dx, r.top, x + dx, r.bottom, c);
    bitmap.ResetClipRect();
    if (IsDragging())
        area.SetHint(area.TextX(*value), YColor());
}

bool YLineGraphVerticalLogFrequency::OnMouse(YGraphArea& area, const YGraphMouse& mouse)
{
    const YRect& r = area.GraphRect();
    if (value == nullptr || r.IsEmpty() || r.right <= r.left)
        return false;
    switch (mouse.type) {
    case YGraphMouse::LeftPress:
        if (!IsOnLine(area, mouse.x))
            return false;
        flags |= Dragging;
        return true;
    case YGraphMouse::LeftRelease:
        if (!IsDragging())
            return false;
        flags &= ~uint32_t(Dragging);
        return true;
    case YGraphMouse::Move:
        if (!IsDragging()) {
            // Called for its side effect: hovering refreshes the record GetCursor reads. The move
            // itself stays unhandled.
            IsOnLine(area, mouse.x);
            return false;
        }
        *value = NormalisedToValue(MappingOf(area).FromPixelX(mouse.x));
        // The model already holds the new value when the handler runs.
        if (onChange)
            onChange(*this);
        return true;
    default:
        return false;
    }
}

int32_t YLineGraphVerticalLogFrequency::GetCursor(int32_t x, int32_t, uint32_t)
{
    if (IsDragging() || (value != nullptr && hasColumn && std::abs(lastColumn - x) < lastReach))
        return static_cast<int32_t>(YGraphCursor::ArrowLeftRight);
    return -1;
}
