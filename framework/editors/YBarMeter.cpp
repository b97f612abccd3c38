#include "framework/editors/YBarMeter.h"

#include "framework/graphics/YBitmap.h"

#include <algorithm>
#include <cmath>

namespace {

int32_t RoundHalfUp(double v)
{
    return static_cast<int32_t>(std::floor(v + 0.5));
}

} // namespace

bool YBarMeterScale::Segments(const YRect& r, double a, double b, int32_t& first, int32_t& last,
                              bool& horizontal) const
{
    if (a > b || !(maximum > minimum) || pitch < 1)
        return false;
    double o = (a - minimum) / (maximum - minimum);
    double u = (b - minimum) / (maximum - minimum);
    if (!std::isfinite(o) || !std::isfinite(u) || o - 1e-20 > 1 || u <= 1e-50)
        return false;
    o = std::clamp(o, 0.0, 1.0);
    u = std::clamp(u, 0.0, 1.0);
    horizontal = (r.bottom - r.top + 1) < (r.right - r.left + 1);
    const double s = static_cast<double>(horizontal ? r.right - r.left : r.bottom - r.top) / pitch;
    first = RoundHalfUp(o * s);
    last = RoundHalfUp(u * s);
    return true;
}

void YBarMeterScale::DrawSpan(YBitmap& bitmap, const YRect& r, double a, double b, YColor colour) const
{
    int32_t first = 0, last = 0;
    bool horizontal = false;
    if (!Segments(r, a, b, first, last, horizontal))
        return;
    for (int32_t k = first; k <= last; ++k) {
        if (horizontal)
            bitmap.FillRectClipped<YColorOp::Alphablend>(r.left + pitch * k, r.top, r.left + pitch * k, r.bottom,
                                                         colour.value);
        else
            bitmap.FillRectClipped<YColorOp::Alphablend>(r.left, r.bottom - pitch * k, r.right, r.bottom - pitch * k,
                                                         colour.value);
    }
}

void YBarMeterScale::DrawPeakChannel(YBitmap& bitmap, const YRect& r, double level, double hold, double split,
                                     YColor shape, YColor above) const
{
    const uint32_t a = shape.Alpha();
    DrawSpan(bitmap, r, minimum, maximum, YColor((shape.value & 0x00FFFFFFu) | (((a + 1) >> 3) << 24)));
    const auto twoColours = [&](double from, double to) {
        DrawSpan(bitmap, r, from, std::min(to, split), shape);
        if (split < to)
            DrawSpan(bitmap, r, std::max(split, from), to, above);
    };
    twoColours(minimum, level);
    twoColours(hold, hold);
}
