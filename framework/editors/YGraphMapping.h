#pragma once

#include "framework/core/YColor.h"
#include "framework/graphics/YBaseBitmap.h"

#include <cstdint>

// A graph editor's view in normalised units (0 ... 1 of the full range).
struct YGraphView
{
    double xStart = 0, xEnd = 1;
    double yStart = 0, yEnd = 1;
};

// The affine mapping of a graph's values (0 ... 1 on both axes) to the
// pixels of its graph rectangle, recomputed whenever the view changes. y
// grows upwards: the view's y start lies on the rectangle's bottom row.
struct YGraphMapping
{
    double xOffset = 0, xScale = 1, xInverseScale = 1, xOrigin = 0;
    double yOffset = 0, yScale = -1, yInverseScale = -1, yOrigin = 0;

    void Set(const YGraphView& view, const YRect& rect);
    double ToPixelX(double v) const { return (v + xOffset) * xScale + xOrigin; }
    double ToPixelY(double v) const { return (v + yOffset) * yScale + yOrigin; }
    // Back to values, clamped to 0 ... 1.
    double FromPixelX(double px) const;
    double FromPixelY(double py) const;
};

class YBitmap;

// A function graph's look: fill from the base line, a sub-pixel line, and
// the thick line's three extra segments one pixel lower; with a width, the
// line is an anti-aliased stroke that many pixels wide instead. fillAlpha:
// the fill's alpha in 256ths of the colour's.
struct YFunctionGraphStyle
{
    bool line = true;
    bool fill = true;
    bool thick = false;
    double baseLine = 0;
    double width = 0;
    uint32_t fillAlpha = 100;
};

// Paints v = f(x) for every pixel column of clip (inside the graph
// rectangle): f receives the normalised x of the column and answers the
// value already clamped to the graph's range. Fill in the colour's alpha
// (a + 1) x fillAlpha / 256, the line in the colour itself, both blended.
template <typename Function>
void YPaintFunctionGraph(YBitmap& bitmap, const YGraphMapping& mapping, const YRect& clip, YColor colour,
                         const YFunctionGraphStyle& style, Function&& f);
// The same with the values given per column (clip.left ... clip.right).
void YPaintFunctionColumns(YBitmap& bitmap, const YGraphMapping& mapping, const YRect& clip, YColor colour,
                           const YFunctionGraphStyle& style, const double* columnValues);

// Columns beyond this many are not painted.
inline constexpr int32_t kYMaximumGraphColumns = 8192;

template <typename Function>
void YPaintFunctionGraph(YBitmap& bitmap, const YGraphMapping& mapping, const YRect& clip, YColor colour,
                         const YFunctionGraphStyle& style, Function&& f)
{
    if (clip.IsEmpty())
        return;
    YRect cut = clip;
    if (cut.right - cut.left + 1 > kYMaximumGraphColumns)
        cut.right = cut.left + kYMaximumGraphColumns - 1;
    double values[kYMaximumGraphColumns];
    for (int32_t i = cut.left; i <= cut.right; ++i)
        values[i - cut.left] = f((i - mapping.xOrigin) * mapping.xInverseScale - mapping.xOffset);
    YPaintFunctionColumns(bitmap, mapping, cut, colour, style, values);
}
