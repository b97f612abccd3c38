/*
 * Converts between normalised graph values and pixels, and paints a function graph column by
 * column. Set derives each axis's offset, scale and origin from the view and the rectangle. The
 * conversions in both directions read only these fields, so Set has to run again when either input
 * changes. The painter takes one precomputed value per column, maps it through ToPixelY and blends
 * fill and line into the bitmap.
 */
#include "framework/editors/YGraphMapping.h"

#include "framework/core/YColor.h"
#include "framework/graphics/YBitmap.h"

#include <algorithm>
#include <cmath>
#include <vector>

void YGraphMapping::Set(const YGraphView& view, const YRect& rect)
{
    xOffset = -view.xStart;
    xOrigin = rect.left;
    // Both differences serve as divisors, so the view needs an extent and the rectangle more than
    // one pixel column. With a view of 0.25 ... 0.75 on columns 100 ... 500 the scale is 800, and
    // the value 0.5 lands on column 300.
    xScale = (rect.right - rect.left) / (view.xEnd - view.xStart);
    xInverseScale = (view.xEnd - view.xStart) / (rect.right - rect.left);
    yOffset = -view.yStart;
    yOrigin = rect.bottom;
    yScale = (rect.top - rect.bottom) / (view.yEnd - view.yStart);
    yInverseScale = 1 / yScale;
}

double YGraphMapping::FromPixelX(double px) const
{
    return std::clamp((px - xOrigin) * xInverseScale - xOffset, 0.0, 1.0);
}

double YGraphMapping::FromPixelY(double py) const
{
    return std::clamp((py - yOrigin) * yInverseScale - yOffset, 0.0, 1.0);
}

void YPaintFunctionColumns(YBitmap& bitmap, const YGraphMapping& mapping, const YRect& clip, YColor colour,
                           const YFunctionGraphStyle& style, const double* columnValues)
{
    const uint32_t alpha = colour.Alpha();
    // An opaque colour with the default fillAlpha of 100 gives 256 x 100 / 256 = 100.
    const uint32_t fill = (colour.value & 0x00FFFFFFu) | ((((alpha + 1) * std::min(style.fillAlpha, 256u)) >> 8) << 24);
    const int32_t base = static_cast<int32_t>(std::floor(mapping.ToPixelY(style.baseLine) + 0.5));
    const bool stroke = style.line && style.width > 0;
    std::vector<YPointF> points;
    if (stroke)
        points.reserve(static_cast<size_t>(clip.right - clip.left + 1));
    double previous = 0;
    for (int32_t i = clip.left; i <= clip.right; ++i) {
        const double y = mapping.ToPixelY(columnValues[i - clip.left]);
        if (style.fill) {
            const int32_t rounded = static_cast<int32_t>(std::floor(y + 0.5));
            // Pixel rows grow downwards and a value may lie on either side of the base line, so
            // the two rows are put in order first.
            bitmap.FillRectClipped<YColorOp::Alphablend>(i, std::min(rounded, base), i, std::max(rounded, base), fill);
        }
        if (stroke)
            points.push_back(YPointF{static_cast<double>(i), y});
        else if (style.line && i > clip.left) {
            // A segment needs the previous column's y, so the first column only records it.
            bitmap.DrawLineSubpixel<YColorOp::Alphablend>(i - 1, previous, i, y, colour.value);
            if (style.thick) {
                bitmap.DrawLineSubpixel<YColorOp::Alphablend>(i - 1, previous + 1, i, y + 1, colour.value);
                bitmap.DrawLineSubpixel<YColorOp::Alphablend>(i - 2, previous + 1, i - 1, y + 1, colour.value);
                bitmap.DrawLineSubpixel<YColorOp::Alphablend>(i, previous + 1, i + 1, y + 1, colour.value);
            }
        }
        previous = y;
    }
    if (stroke)
        bitmap.StrokePolyline<YColorOp::Alphablend>(points.data(), static_cast<int32_t>(points.size()), style.width,
                                                    colour.value);
}
