/*
 * Turns the enabled areas of a set into rectangles and paints them as translucent bars with a
 * contrasting frame and name. Paint takes the set's lock, has Layout compute one rectangle per
 * area, and then walks both lists by the same index. Layout takes no lock, so other callers must
 * hold it themselves.
 */
#include "framework/editors/YAreasGraph.h"

#include "framework/core/YRounding.h"
#include "framework/editors/YGraphArea.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YTextLayout.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kLogLow = 1.3010299956639813;  // log10 20
constexpr double kDecades = 3.0;
constexpr uint32_t kContrastStep = 180;

// 2^28 fits in int32_t with room to spare, so widths and small offsets computed from these columns
// cannot overflow.
constexpr double kFarColumn = 1 << 28;

} // namespace

std::vector<YRect> YAreasGraph::Layout(const YGraphArea& area, int32_t rowHeight) const
{
    const auto& items = mSet.areas;
    std::vector<YRect> boxes(items.size());
    const YRect& g = area.GraphRect();
    // The starting values are extremes that the first enabled area replaces. Disabled areas do not
    // affect the occupied range of rows.
    int32_t top = -2147483647, low = 2147483647;
    bool any = false;
    for (const YArea& a : items)
        if (a.Enabled()) {
            any = true;
            top = std::max(top, a.row + a.height);
            low = std::min(low, a.row);
        }
    if (!any)
        return boxes;
    double pitch = rowHeight;
    // The occupied rows share the full height: rows 2 to 6 in 400 pixels give a pitch of 100.
    if (mSet.maximizeRows && top > low)
        pitch = static_cast<double>(g.bottom - g.top) / (top - low);
    const int32_t base = mSet.fromTop ? g.top : g.bottom;
    // Positions are subtracted from base, so a negative pitch makes the rows grow downwards. With
    // base 0 and a pitch of -20, row 1 spans 20 to 40.
    if (mSet.fromTop)
        pitch = -pitch;
    const YGraphView& v = area.view;
    const auto column = [&](double logFrequency) {
        const double n = (logFrequency - kLogLow) / kDecades;
        // A deep zoom puts columns beyond 32 bits: held well outside any bitmap.
        const double x = g.left + (g.right - g.left) * (n - v.xStart) / (v.xEnd - v.xStart);
        // The comparison with itself is false only for NaN, which an empty view can produce as
        // 0/0. Converting NaN to an integer would be undefined.
        return x == x ? static_cast<int32_t>(std::clamp(x, -kFarColumn, kFarColumn)) : 0;
    };
    for (size_t i = 0; i < items.size(); ++i) {
        const YArea& a = items[i];
        if (!a.Enabled())
            continue;
        int32_t row = a.row;
        // Mirrors the area within the occupied range. With low 0 and top 4, an area of height 1 in
        // row 0 moves to row 3.
        if (mSet.invertRows)
            row = top + low - a.row - a.height;
        if (mSet.maximizeRows)
            row -= low;
        const int32_t x1 = column(a.lowerLogFrequency), x2 = column(a.upperLogFrequency);
        // Both edges are rounded from row positions, not from a rounded height, so stacked areas
        // share an edge exactly and leave no gap.
        const int32_t y1 = base - YRoundHalfUp(row * pitch), y2 = base - YRoundHalfUp((row + a.height) * pitch);
        // Sorting the edges copes with a negative pitch and with a lower frequency set above the
        // upper one.
        boxes[i] = YRect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    }
    return boxes;
}

void YAreasGraph::Paint(YBitmap& bitmap, YGraphArea& area, YColor)
{
    YScopedLock hold(&mSet.Lock());
    if (mSet.areas.empty())
        return;
    // The row height is in style units: scaled by the style's horizontal
    // size factor (the area's margin scale), truncated.
    const std::vector<YRect> boxes = Layout(area, static_cast<int32_t>(mSet.rowHeight * area.marginScale));
    const uint32_t a = static_cast<uint32_t>(std::clamp(mSet.opacity, 0.0, 1.0) * 255);
    bitmap.SetClipRect(area.GraphRect());
    for (size_t i = 0; i < boxes.size(); ++i) {
        const YArea& item = mSet.areas[i];
        if (!item.Enabled())
            continue;
        const YRect& r = boxes[i];
        // The + 1 lets a fully opaque colour keep the whole set opacity: (255 + 1) * 127 / 256 is
        // 127.
        const uint32_t fillAlpha = ((item.color.Alpha() + 1) * a) / 256;
        bitmap.FillRectClipped<YColorOp::Alphablend>(r.left, r.top, r.right, r.bottom,
                                                     (item.color.value & 0x00FFFFFFu) | (fillAlpha << 24));
        YColor contrast = item.color;
        uint32_t hue = 0, saturation = 0, value = 0;
        contrast.GetHSV(hue, saturation, value);
        // Dark colours get a brighter frame and bright ones a darker frame, held within 0 to 255:
        // 100 becomes 255, 150 becomes 0 and 200 becomes 20.
        value = value < 128 ? std::min(value + kContrastStep, 255u) : (value >= kContrastStep ? value - kContrastStep : 0);
        contrast.SetHSV(hue, saturation, value);
        // The frame and name use the set's opacity alone, so they stay visible on an area whose
        // own colour is nearly transparent.
        contrast = YColor((contrast.value & 0x00FFFFFFu) | (a << 24));
        bitmap.FrameRect<YColorOp::Alphablend>(r, contrast.value);
        if (font)
            bitmap.TextOut<YColorOp::Alphablend>(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, item.name, *font,
                                                 YTextCenter | YTextVCenter, contrast.value);
    }
    bitmap.ResetClipRect();
}
