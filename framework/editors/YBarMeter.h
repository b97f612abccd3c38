#pragma once

#include "framework/core/YColor.h"
#include "framework/graphics/YBaseBitmap.h"

#include <cstdint>

class YBitmap;

// The segmented bar of one meter channel: spans of its scale drawn as
// one-pixel lines every pitch pixels (columns of a horizontal meter, rows
// of a vertical one counted from the bottom).
struct YBarMeterScale
{
    double minimum = 0;
    double maximum = 1;
    int32_t pitch = 2;

    // The segment indices of the span a ... b inside the content rectangle;
    // false when nothing of it shows. A meter is horizontal when it is
    // wider than high.
    bool Segments(const YRect& content, double a, double b, int32_t& first, int32_t& last, bool& horizontal) const;
    void DrawSpan(YBitmap& bitmap, const YRect& content, double a, double b, YColor colour) const;
    // The whole scale in the style colour at alpha (a + 1) >> 3, then a
    // level span from .. to in two colours split at split (the part above
    // it in the second colour) and a hold span.
    void DrawPeakChannel(YBitmap& bitmap, const YRect& content, double level, double hold, double split,
                         YColor shape, YColor above) const;
};
