/*
 * Draws step values as bars and lets the left mouse button set them. Painting and mouse handling
 * each build a fresh geometry from the area's rectangle and view, so they agree on which columns
 * belong to which step. Edits go straight into the caller's array, followed by onChange.
 */
#include "framework/editors/YStepBarGraph.h"

#include "framework/editors/YGraphArea.h"
#include "framework/graphics/YBitmap.h"

#include <algorithm>

YStepBarGeometry YStepBarGraph::Geometry(const YGraphArea& area) const
{
    YStepBarGeometry g;
    const YRect& r = area.GraphRect();
    g.left = r.left;
    g.top = r.top;
    g.right = r.right;
    g.bottom = r.bottom;
    g.xs = area.view.xStart;
    g.xe = area.view.xEnd;
    g.ys = area.view.yStart;
    g.ye = area.view.yEnd;
    g.minimum = minimum;
    g.maximum = maximum;
    g.base = base;
    return g;
}

void YStepBarGraph::Paint(YBitmap& bitmap, YGraphArea& area, YColor colour)
{
    // The count belongs to the caller and is capped at the 32 values of the array; a count below 1
    // is turned away by Usable.
    const int32_t n = std::min(*mCount, YStepSequenceMaxSteps);
    const YStepBarGeometry g = Geometry(area);
    if (!g.Usable(n))
        return;
    const uint32_t a = colour.Alpha();
    // Even bars get about 100/256 of the colour's alpha and odd ones 5/16: an alpha of 255 becomes
    // 100 and 80.
    const uint32_t even = (colour.value & 0x00FFFFFFu) | (((a * 100 + 100) >> 8) << 24);
    const uint32_t odd = (colour.value & 0x00FFFFFFu) | (((a * 5 + 5) >> 4) << 24);
    const int32_t baseRow = g.ValueRow(base);
    const int32_t outline = std::max(1, area.Margin(1));
    bitmap.SetClipRect(area.GraphRect());
    for (int32_t i = 0; i < n; ++i) {
        int32_t first = 0, last = 0;
        g.BarColumns(i, n, first, last);
        const int32_t row = g.ValueRow(mValues[i]);
        // The smaller row becomes the top, so values below the base give a bar hanging down from
        // it.
        const YRect bar{first, std::max(std::min(row, baseRow), g.top), last,
                        std::min(std::max(row, baseRow), g.bottom)};
        bitmap.FillRectClipped<YColorOp::Alphablend>(bar.left, bar.top, bar.right, bar.bottom, i % 2 ? odd : even);
        // Thick outlines are nested one-pixel frames. The loop ends before opposite sides cross,
        // so a bar one row high gets a single frame.
        if (flags & Enabled)
            for (int32_t k = 0; k < outline && bar.left + k <= bar.right - k && bar.top + k <= bar.bottom - k; ++k)
                bitmap.FrameRect<YColorOp::Alphablend>(YRect{bar.left + k, bar.top + k, bar.right - k, bar.bottom - k},
                                                       colour.value);
    }
    bitmap.ResetClipRect();
}

bool YStepBarGraph::OnMouse(YGraphArea& area, const YGraphMouse& e)
{
    const int32_t n = std::min(*mCount, YStepSequenceMaxSteps);
    const bool drawing = e.type == YGraphMouse::LeftPress ||
                         (e.type == YGraphMouse::Move && (e.buttons & YGraphMouse::LeftHeld));
    const YStepBarGeometry g = Geometry(area);
    if (n < 1 || !drawing || !g.Usable(n))
        return false;
    const int32_t step = g.StepAt(e.x, n);
    // A press or drag beside the bars changes no value, yet still answers true.
    if (step >= 0 && step < n) {
        mValues[step] = static_cast<float>(g.ValueAt(e.y));
        if (onChange)
            onChange();
    }
    return true;
}
