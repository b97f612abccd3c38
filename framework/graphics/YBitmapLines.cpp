/*
 * Draws anti-aliased lines, single or chained. YClipLine shortens a line to the clip rectangle,
 * WalkLine steps along the result and reports pixels with their coverage, and DrawLine and
 * DrawPatternLine supply the callback that writes them. PixelLineTo and PolyLine build on DrawLine
 * and share mCurrent, which both leave at the last point they were given.
 */
#include "framework/graphics/YBitmap.h"

#include "framework/graphics/YPixelOperators.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

// Products of coordinate differences are formed in 64 bits, so far-apart end
// points clip correctly instead of overflowing.
bool YClipLine(const YRect& rect, YPoint& a, YPoint& b)
{
    if (rect.right < rect.left || rect.bottom < rect.top)
        return false;
    // Ordering by x means only a can need the left cut and only b the right one. The caller may
    // get its end points back exchanged.
    if (a.x > b.x)
        std::swap(a, b);
    // One bit for each side: 1 left, 2 right, 4 above, 8 below. A bit set for both ends means the
    // whole line lies beyond that side.
    auto code = [&rect](const YPoint& p) {
        return (p.x < rect.left ? 1 : 0) | (p.x > rect.right ? 2 : 0) | (p.y < rect.top ? 4 : 0)
             | (p.y > rect.bottom ? 8 : 0);
    };
    int ca = code(a), cb = code(b);
    if (ca & cb)
        return false;
    int64_t ax = a.x, ay = a.y, bx = b.x, by = b.y;
    int c = ca | cb;
    if (c & 1) {
        // y must be computed before ax moves. With left = 0, the line (-10, 0) to (10, 20) gives y
        // = 20 * 10 / 20 + 0 = 10. The ends lie on different sides of the edge, so bx - ax is not
        // zero.
        ay = (by - ay) * (rect.left - ax) / (bx - ax) + ay;
        ax = rect.left;
    }
    if (c & 2) {
        by = by - (by - ay) * (bx - rect.right) / (bx - ax);
        bx = rect.right;
    }
    a = YPoint{static_cast<int32_t>(ax), static_cast<int32_t>(std::clamp<int64_t>(ay, INT32_MIN, INT32_MAX))};
    b = YPoint{static_cast<int32_t>(bx), static_cast<int32_t>(std::clamp<int64_t>(by, INT32_MIN, INT32_MAX))};
    // The cuts in x have changed the y values, so the codes are taken again; a line that passes
    // outside a corner is rejected here.
    ca = code(a);
    cb = code(b);
    if (ca & cb)
        return false;
    c = ca | cb;
    ay = a.y;
    by = b.y;
    // Exactly one end is above, since a bit shared by both has been rejected, so by - ay is not
    // zero.
    if (c & 4) {
        if (ay < rect.top) {
            ax = ax + (rect.top - ay) * (bx - ax) / (by - ay);
            ay = rect.top;
        } else {
            bx = bx + (rect.top - by) * (bx - ax) / (by - ay);
            by = rect.top;
        }
    }
    // Works on the ends as the top cut left them; the end below the rectangle was not moved by it.
    if (c & 8) {
        if (ay > rect.bottom) {
            ax = ax - (bx - ax) * (ay - rect.bottom) / (by - ay);
            ay = rect.bottom;
        } else {
            bx = bx - (bx - ax) * (by - rect.bottom) / (by - ay);
            by = rect.bottom;
        }
    }
    a = YPoint{static_cast<int32_t>(ax), static_cast<int32_t>(ay)};
    b = YPoint{static_cast<int32_t>(bx), static_cast<int32_t>(by)};
    return true;
}

// The error-term walk of the anti-aliased line: plot(x, y, coverage) for the
// main pixel of every step and, when the line passes between two pixels,
// the neighbour across the minor axis. Both clipped end points get 255.
template <typename Plot>
void YBitmap::WalkLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Plot plot)
{
    YPoint a{x0, y0}, b{x1, y1};
    if (!YClipLine(mClip, a, b))
        return;
    // The neighbour across the minor axis can fall just outside the clip rectangle even though the
    // line itself was clipped, so each pixel is tested.
    auto paint = [&](int32_t x, int32_t y, uint32_t coverage) {
        if (InClip(x, y))
            plot(x, y, coverage);
    };
    int32_t x = a.x, y = a.y;
    const int32_t dx = b.x - a.x, dy = b.y - a.y;
    int32_t sx = (dx > 0) - (dx < 0), sy = (dy > 0) - (dy < 0);
    const int32_t adx = std::abs(dx), ady = std::abs(dy);
    // Exact diagonals and single points take the other branch. For a point its loop does not run,
    // so there is no division by zero.
    if (adx > ady) {
        if (sy == 0)
            sy = 1;
        // e decides when to step in y; s / (2 * adx) is the line's distance from the current pixel
        // row in 1/256 pixel. For adx = 4, ady = 1 the second column has s = 512, t = 64: the
        // pixel gets 191 and its neighbour 64. Next e reaches 0, y steps and s becomes -1024, so t
        // = -128 and the neighbour lies on the side just left.
        int64_t e = -adx, s = 0;
        while (x != b.x) {
            const int64_t t = s / (2 * static_cast<int64_t>(adx));
            const uint32_t m = static_cast<uint32_t>(t < 0 ? -t : t);
            paint(x, y, 255 - m);
            if (m > 0)
                paint(x, t > 0 ? y + sy : y - sy, m);
            e += 2 * static_cast<int64_t>(ady);
            s += 512 * static_cast<int64_t>(ady);
            if (e >= 0) {
                e -= 2 * static_cast<int64_t>(adx);
                y += sy;
                s -= 512 * static_cast<int64_t>(adx);
            }
            x += sx;
        }
    } else {
        if (sx == 0)
            sx = 1;
        // The same walk with the axes exchanged: y advances each time and x follows the error
        // term.
        int64_t e = -ady, s = 0;
        while (y != b.y) {
            const int64_t t = s / (2 * static_cast<int64_t>(ady));
            const uint32_t m = static_cast<uint32_t>(t < 0 ? -t : t);
            paint(x, y, 255 - m);
            if (m > 0)
                paint(t > 0 ? x + sx : x - sx, y, m);
            e += 2 * static_cast<int64_t>(adx);
            s += 512 * static_cast<int64_t>(adx);
            if (e >= 0) {
                x += sx;
                e -= 2 * static_cast<int64_t>(ady);
                s -= 512 * static_cast<int64_t>(ady);
            }
            y += sy;
        }
    }
    // The loops stop before the last point, which is painted here.
    paint(x, y, 255);
}

template <YColorOp Mode>
void YBitmap::DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour)
{
    const YBlendOperator<Mode> op(colour);
    WalkLine(x0, y0, x1, y1, [&](int32_t x, int32_t y, uint32_t coverage) { op.Apply(At(x, y), coverage); });
}

void YBitmap::DrawPatternLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t first, uint32_t second)
{
    const YCheckerOperator op(first, second);
    // The coverage is dropped, so neighbours are written like main pixels and the edges are not
    // softened.
    WalkLine(x0, y0, x1, y1, [&](int32_t x, int32_t y, uint32_t) { op.Apply(At(x, y), x, y); });
}

template <YColorOp Mode>
void YBitmap::PixelLineTo(YPoint point, uint32_t colour)
{
    if (point == mCurrent)
        return;
    // The current point moves on even when clipping leaves nothing to draw.
    DrawLine<Mode>(mCurrent.x, mCurrent.y, point.x, point.y, colour);
    mCurrent = point;
}

template <YColorOp Mode>
void YBitmap::PolyLine(const YPoint* points, int32_t count, uint32_t colour)
{
    // An empty list draws nothing and keeps the current point.
    if (!points || count <= 0)
        return;
    // Any earlier current point is replaced; a list of one point moves it and draws nothing.
    mCurrent = points[0];
    for (int32_t i = 1; i < count; ++i) {
        // Repeated points are skipped, as a zero-length line would still paint one pixel.
        if (points[i] == mCurrent)
            continue;
        // Both ends of a line are painted, so a corner inside the clip rectangle is applied twice,
        // which shows with translucent colours.
        DrawLine<Mode>(mCurrent.x, mCurrent.y, points[i].x, points[i].y, colour);
        mCurrent = points[i];
    }
}

#define Y_INSTANTIATE_LINES(M)                                                           \
    template void YBitmap::DrawLine<M>(int32_t, int32_t, int32_t, int32_t, uint32_t);   \
    template void YBitmap::PixelLineTo<M>(YPoint, uint32_t);                             \
    template void YBitmap::PolyLine<M>(const YPoint*, int32_t, uint32_t);
Y_FOR_EACH_COLOR_OP(Y_INSTANTIATE_LINES)
