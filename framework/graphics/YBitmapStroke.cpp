/*
 * Paints a polyline of a given width with soft edges and round ends and joins. The segments first
 * go into an 8-bit coverage buffer that keeps the highest value per pixel, and only then is the
 * colour blended, once per covered pixel. Blending segment by segment would apply the colour twice
 * where segments overlap, such as at the joints.
 */
#include "framework/graphics/YBitmap.h"

#include "framework/graphics/YPixelOperators.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Distance from (px, py) to the segment a..b.
double SegmentDistance(double px, double py, const YPointF& a, const YPointF& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = dx * dx + dy * dy;
    // length is the squared length, which is the divisor the projection needs. When a and b
    // coincide, t is 0 and the result is the distance to a.
    double t = length > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / length : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = px - (a.x + t * dx), ey = py - (a.y + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

} // namespace

template <YColorOp Mode>
void YBitmap::StrokePolyline(const YPointF* points, int32_t count, double width, uint32_t colour)
{
    // The form !(width > 0) rejects a NaN width as well.
    if (points == nullptr || count < 1 || !(width > 0) || mClip.IsEmpty())
        return;
    const double half = width / 2;
    double left = points[0].x, right = left, top = points[0].y, bottom = top;
    for (int32_t i = 0; i < count; ++i) {
        // One NaN or infinite coordinate drops the whole stroke before any pixel has changed.
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y))
            return;
        left = std::min(left, points[i].x);
        right = std::max(right, points[i].x);
        top = std::min(top, points[i].y);
        bottom = std::max(bottom, points[i].y);
    }
    // The coverage buffer covers the stroke's box inside the clip only.
    const int32_t x0 = static_cast<int32_t>(std::max<double>(mClip.left, std::floor(left - half - 1)));
    const int32_t x1 = static_cast<int32_t>(std::min<double>(mClip.right, std::ceil(right + half + 1)));
    const int32_t y0 = static_cast<int32_t>(std::max<double>(mClip.top, std::floor(top - half - 1)));
    const int32_t y1 = static_cast<int32_t>(std::min<double>(mClip.bottom, std::ceil(bottom + half + 1)));
    if (x0 > x1 || y0 > y1)
        return;
    const int32_t w = x1 - x0 + 1;
    std::vector<uint8_t> coverage(static_cast<size_t>(w) * static_cast<size_t>(y1 - y0 + 1), 0);
    const auto segment = [&](const YPointF& a, const YPointF& b) {
        const int32_t sx0 = std::max(x0, static_cast<int32_t>(std::floor(std::min(a.x, b.x) - half - 1)));
        const int32_t sx1 = std::min(x1, static_cast<int32_t>(std::ceil(std::max(a.x, b.x) + half + 1)));
        const int32_t sy0 = std::max(y0, static_cast<int32_t>(std::floor(std::min(a.y, b.y) - half - 1)));
        const int32_t sy1 = std::min(y1, static_cast<int32_t>(std::ceil(std::max(a.y, b.y) + half + 1)));
        for (int32_t y = sy0; y <= sy1; ++y)
            for (int32_t x = sx0; x <= sx1; ++x) {
                // Pixel centres; one pixel of soft edge around the half width.
                const double c = std::clamp(half + 0.5 - SegmentDistance(x, y, a, b), 0.0, 1.0);
                uint8_t& cell = coverage[static_cast<size_t>(y - y0) * static_cast<size_t>(w) + (x - x0)];
                cell = std::max<uint8_t>(cell, static_cast<uint8_t>(c * 255 + 0.5));
            }
    };
    // The loop below needs two points, so a lone point is drawn as a zero-length segment, which
    // gives a round dot.
    if (count == 1)
        segment(points[0], points[0]);
    for (int32_t i = 1; i < count; ++i)
        segment(points[i - 1], points[i]);
    const YBlendOperator<Mode> op(colour);
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x)
            if (const uint8_t c = coverage[static_cast<size_t>(y - y0) * static_cast<size_t>(w) + (x - x0)])
                op.Apply(At(x, y), c);
}

#define Y_INSTANTIATE_STROKE(M) template void YBitmap::StrokePolyline<M>(const YPointF*, int32_t, double, uint32_t);
Y_FOR_EACH_COLOR_OP(Y_INSTANTIATE_STROKE)
