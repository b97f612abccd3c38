#include "framework/graphics/YBitmap.h"

#include "framework/graphics/YPixelOperators.h"
#include "framework/graphics/YRasterMath.h"

#include <algorithm>
#include <cmath>

// Square roots are taken in double precision and rounded to single; the
// differences that feed them and the coverage arithmetic are single precision.

namespace {

constexpr float kDiscRound = 0.5f;      // half-width of a disc row: rounded to nearest
constexpr float kCornerRound = 0.99f;   // half-width of a corner row: rounded up

// Wu step for column offset i: Y is the outer pixel's distance, c its coverage.
void WuStep(int64_t radius, int32_t i, int32_t& Y, uint32_t& c)
{
    const float yf = YRaster::RootToSingle(static_cast<double>(radius * radius - static_cast<int64_t>(i) * i));
    Y = static_cast<int32_t>(yf + 1.0f);
    const float frac = std::fabs(static_cast<float>(Y) - yf);
    c = static_cast<uint32_t>(std::clamp(static_cast<int32_t>(255.0f - 255.0f * frac), 0, 255));
}

// Coverage of the pixel at offset (x, y) from the centre of a circle of the
// radius: 255 on or inside it, falling to 0 one pixel outside.
uint32_t DistanceCoverage(int64_t radius, int64_t x, int64_t y)
{
    const float d = YRaster::RootToSingle(static_cast<double>(x * x + y * y));
    float g = static_cast<float>(radius) - d;
    g = g + 1.0f;
    g = std::clamp(g, 0.0f, 1.0f);
    return static_cast<uint32_t>(255.0 * static_cast<double>(g));
}

// Half-width of the row at offset y from the centre row.
int32_t RowHalfWidth(int64_t radius, int64_t y, float rounding)
{
    const float edge = static_cast<float>(std::llabs(y)) - 0.5f;
    const float square = edge * edge;
    const float difference = static_cast<float>(radius * radius) - square;
    const float s = YRaster::RootToSingle(static_cast<double>(std::max(difference, 0.0f)));
    return static_cast<int32_t>(s + rounding);
}

} // namespace

// The octant walk of the circle outline after its axis points: plot(a, b,
// coverage) with offsets from the centre, in the outline's order. Every point
// of step i has one offset of +-i, so a step whose i lies in none of the
// given intervals plots nothing and is skipped; the step values depend on i
// alone and the end of the main steps is monotone in i, so the walk costs
// what the visible part needs even for very large radii.
template <typename Plot>
void YBitmap::WalkArc(int32_t radius, const YArcRange (&visible)[4], Plot plot)
{
    const int64_t R = radius;
    auto mainStep = [&](int32_t i) {
        int32_t Y;
        uint32_t c;
        WuStep(R, i, Y, c);
        return Y > i + 1;
    };
    // The first step that is not a main step (step R never is one).
    int64_t low = 1, high = R;
    while (low < high) {
        const int64_t middle = low + (high - low) / 2;
        if (mainStep(static_cast<int32_t>(middle)))
            low = middle + 1;
        else
            high = middle;
    }
    const int32_t closing = static_cast<int32_t>(low);

    int64_t next = 1;
    while (next < closing) {
        // The smallest visible step at or after next.
        int64_t start = INT64_MAX, stop = 0;
        for (const YArcRange& range : visible) {
            const int64_t first = std::max(range.first, next);
            if (first <= range.last && first < start) {
                start = first;
                stop = range.last;
            }
        }
        if (start >= closing)
            break;
        // Extend through overlapping ranges.
        for (bool grown = true; grown;) {
            grown = false;
            for (const YArcRange& range : visible) {
                if (range.first <= stop + 1 && range.last > stop) {
                    stop = range.last;
                    grown = true;
                }
            }
        }
        stop = std::min<int64_t>(stop, closing - 1);
        for (int64_t step = start; step <= stop; ++step) {
            const int32_t i = static_cast<int32_t>(step);
            int32_t Y;
            uint32_t c;
            WuStep(R, i, Y, c);
            plot(i, Y, c), plot(i, -Y, c), plot(-i, Y, c), plot(-i, -Y, c);
            plot(Y, i, c), plot(Y, -i, c), plot(-Y, i, c), plot(-Y, -i, c);
            if (c < 255) {
                const uint32_t inner = 255 - c;
                const int32_t Yi = Y - 1;
                plot(i, Yi, inner), plot(i, -Yi, inner), plot(-i, Yi, inner), plot(-i, -Yi, inner);
                plot(Yi, i, inner), plot(Yi, -i, inner), plot(-Yi, i, inner), plot(-Yi, -i, inner);
            }
        }
        next = stop + 1;
    }

    const int32_t i = closing;
    int32_t Y;
    uint32_t c;
    WuStep(R, i, Y, c);
    if (Y - 1 >= i) {
        plot(i, Y, c), plot(i, -Y, c), plot(-i, Y, c), plot(-i, -Y, c);
        plot(Y, i, c), plot(Y, -i, c), plot(-Y, i, c), plot(-Y, -i, c);
        if (c < 255) {
            const uint32_t inner = 255 - c;
            const int32_t Yi = Y - 1;
            plot(i, Yi, inner), plot(i, -Yi, inner), plot(-i, Yi, inner), plot(-i, -Yi, inner);
        }
    } else {
        plot(i, Y, c), plot(i, -Y, c), plot(-i, Y, c), plot(-i, -Y, c);
    }
}

template <YColorOp Mode>
void YBitmap::CircleAA(YPoint centre, int32_t radius, uint32_t colour)
{
    const int64_t cx = centre.x, cy = centre.y, R = radius;
    if (R < 0 || cx - R > mClip.right || cx + R < mClip.left || cy - R > mClip.bottom || cy + R < mClip.top)
        return;
    const YBlendOperator<Mode> op(colour);
    auto plot = [&](int64_t a, int64_t b, uint32_t coverage) {
        const int64_t x = cx + a, y = cy + b;
        if (x >= mClip.left && x <= mClip.right && y >= mClip.top && y <= mClip.bottom)
            op.Apply(At(static_cast<int32_t>(x), static_cast<int32_t>(y)), coverage);
    };
    plot(0, R, 255), plot(0, -R, 255), plot(R, 0, 255), plot(-R, 0, 255);
    // Radius 0: the four axis plots fell on the centre pixel.
    if (R == 0)
        return;
    const YArcRange visible[4] = {{mClip.left - cx, mClip.right - cx}, {cx - mClip.right, cx - mClip.left},
                                  {mClip.top - cy, mClip.bottom - cy}, {cy - mClip.bottom, cy - mClip.top}};
    WalkArc(radius, visible, [&](int32_t a, int32_t b, uint32_t coverage) { plot(a, b, coverage); });
}

template <YColorOp Mode>
void YBitmap::FillCircleAA(YPoint centre, int32_t radius, uint32_t colour)
{
    const int64_t cx = centre.x, cy = centre.y, R = radius;
    if (R <= 0 || cx - R > mClip.right || cx + R < mClip.left || cy - R > mClip.bottom || cy + R < mClip.top)
        return;
    const YBlendOperator<Mode> op(colour);
    const int64_t ys = std::max<int64_t>(-R, mClip.top - cy);
    const int64_t ye = std::min<int64_t>(R, mClip.bottom - cy);
    auto columns = [&](int64_t y, int64_t& xs, int64_t& xe) {
        const int64_t hw = RowHalfWidth(R, y, kDiscRound);
        xs = std::max<int64_t>(-hw, mClip.left - cx);
        xe = std::min<int64_t>(hw, mClip.right - cx);
    };
    auto pixel = [&](int64_t x, int64_t y) -> uint32_t& {
        return At(static_cast<int32_t>(cx + x), static_cast<int32_t>(cy + y));
    };
    auto edgeRow = [&](int64_t y) {
        int64_t xs, xe;
        columns(y, xs, xe);
        for (int64_t x = xs; x <= xe; ++x)
            op.Apply(pixel(x, y), DistanceCoverage(R, x, y));
    };
    auto spanRow = [&](int64_t y) {
        int64_t xs, xe;
        columns(y, xs, xe);
        if (xs > xe)
            return;
        op.Apply(pixel(xs, y), DistanceCoverage(R, xs, y));
        if (xe - xs > 1)
            op.ApplySpan(&pixel(xs + 1, y), static_cast<int32_t>(xe - xs - 1), 255);
        if (xe > xs)
            op.Apply(pixel(xe, y), DistanceCoverage(R, xe, y));
    };
    int64_t y = ys;
    if (ys < 0) {
        edgeRow(ys);
        ++y;
    }
    for (; y < ye; ++y)
        spanRow(y);
    if (y <= ye)
        edgeRow(ye);
}

namespace {

// Corner radius limited to half the smaller side; negative radii count as 0.
int32_t LimitRadius(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int32_t radius)
{
    const int64_t limit = std::min((x1 - x0) / 2, (y1 - y0) / 2);
    return static_cast<int32_t>(std::clamp<int64_t>(radius, 0, limit));
}

} // namespace

template <YColorOp Mode>
void YBitmap::RoundRectAA(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t radius, uint32_t colour)
{
    if (x1 < x0 || y1 < y0)
        return;
    const int32_t r = LimitRadius(x0, y0, x1, y1, radius);
    if (r == 0) {
        // Without arcs the outline is the rectangle's frame, each pixel once.
        FrameRect<Mode>(YRect{x0, y0, x1, y1}, colour);
        return;
    }
    // Positions in 64 bits: corner centres and arc points of rectangles near
    // the ends of the coordinate range stay exact.
    const int64_t cl = static_cast<int64_t>(x0) + r, cr = static_cast<int64_t>(x1) - r;
    const int64_t ct = static_cast<int64_t>(y0) + r, cb = static_cast<int64_t>(y1) - r;
    const YBlendOperator<Mode> op(colour);
    auto plotAt = [&](int64_t x, int64_t y, uint32_t coverage) {
        if (x >= mClip.left && x <= mClip.right && y >= mClip.top && y <= mClip.bottom)
            op.Apply(At(static_cast<int32_t>(x), static_cast<int32_t>(y)), coverage);
    };
    auto row = [&](int32_t y, int64_t first, int64_t last) {
        if (y < mClip.top || y > mClip.bottom)
            return;
        const int64_t l = std::max<int64_t>(first, mClip.left), rr = std::min<int64_t>(last, mClip.right);
        if (l <= rr)
            op.ApplySpan(&At(static_cast<int32_t>(l), y), static_cast<int32_t>(rr - l + 1), 255);
    };
    auto column = [&](int32_t x, int64_t first, int64_t last) {
        if (x < mClip.left || x > mClip.right)
            return;
        for (int64_t y = std::max<int64_t>(first, mClip.top); y <= std::min<int64_t>(last, mClip.bottom); ++y)
            op.Apply(At(x, static_cast<int32_t>(y)), 255);
    };
    row(y0, cl, cr - 1);
    row(y1, cl, cr - 1);
    column(x0, ct, cb - 1);
    column(x1, ct, cb - 1);
    plotAt(cr, y1, 255), plotAt(cr, y0, 255), plotAt(x1, cb, 255), plotAt(x0, cb, 255);
    const YArcRange visible[4] = {{mClip.left - cr, mClip.right - cr}, {cl - mClip.right, cl - mClip.left},
                                  {mClip.top - cb, mClip.bottom - cb}, {ct - mClip.bottom, ct - mClip.top}};
    WalkArc(r, visible, [&](int32_t a, int32_t b, uint32_t coverage) {
        plotAt(a >= 0 ? cr + a : cl + a, b >= 0 ? cb + b : ct + b, coverage);
    });
}

template <YColorOp Mode>
void YBitmap::FillRoundRectAA(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t radius, uint32_t colour)
{
    if (x1 < x0 || y1 < y0)
        return;
    const int32_t r = LimitRadius(x0, y0, x1, y1, radius);
    const int64_t cl = static_cast<int64_t>(x0) + r, cr = static_cast<int64_t>(x1) - r;
    const int64_t ct = static_cast<int64_t>(y0) + r, cb = static_cast<int64_t>(y1) - r;
    const YBlendOperator<Mode> op(colour);
    auto band = [&](int64_t left, int64_t top, int64_t right, int64_t bottom) {
        const int64_t l = std::max<int64_t>(left, mClip.left), t = std::max<int64_t>(top, mClip.top);
        const int64_t rr = std::min<int64_t>(right, mClip.right), b = std::min<int64_t>(bottom, mClip.bottom);
        if (l > rr)
            return;
        for (int64_t y = t; y <= b; ++y)
            op.ApplySpan(&At(static_cast<int32_t>(l), static_cast<int32_t>(y)), static_cast<int32_t>(rr - l + 1), 255);
    };
    band(cl, y0, cr - 1, ct - 1);
    band(cl, cb, cr - 1, y1);
    band(x0, ct, x1, cb - 1);
    auto plotAt = [&](int64_t x, int64_t y, uint32_t coverage) {
        if (x >= mClip.left && x <= mClip.right && y >= mClip.top && y <= mClip.bottom)
            op.Apply(At(static_cast<int32_t>(x), static_cast<int32_t>(y)), coverage);
    };
    if (r == 0) {
        plotAt(x1, y1, 255);
        return;
    }
    // Only the corner rows inside the clip rectangle are visited, and their
    // column runs are limited to it before they are walked.
    const int64_t topFirst = std::max<int64_t>(-r, mClip.top - ct);
    const int64_t topLast = std::min<int64_t>(-1, mClip.bottom - ct);
    const int64_t bottomFirst = std::max<int64_t>(0, mClip.top - cb);
    const int64_t bottomLast = std::min<int64_t>(r, mClip.bottom - cb);
    auto run = [&](int64_t first, int64_t last, auto&& body) {
        for (int64_t x = std::max<int64_t>(first, mClip.left); x <= std::min<int64_t>(last, mClip.right); ++x)
            body(x);
    };
    // Full-coverage columns first..last of a corner row inside the clip.
    auto span = [&](int64_t line, int64_t first, int64_t last) {
        const int64_t l = std::max<int64_t>(first, mClip.left), rr = std::min<int64_t>(last, mClip.right);
        if (l <= rr && line >= mClip.top && line <= mClip.bottom)
            op.ApplySpan(&At(static_cast<int32_t>(l), static_cast<int32_t>(line)), static_cast<int32_t>(rr - l + 1), 255);
    };
    auto cornerRow = [&](int32_t y) {
        const int64_t line = y < 0 ? ct + y : cb + y;
        const int32_t h = RowHalfWidth(r, y, kCornerRound);
        if (y == -r || y == r) {
            run(cl - h, cl - 1, [&](int64_t x) { plotAt(x, line, DistanceCoverage(r, x - cl, y)); });
            run(cr, cr + h, [&](int64_t x) { plotAt(x, line, DistanceCoverage(r, x - cr, y)); });
        } else {
            plotAt(cl - h, line, DistanceCoverage(r, -h, y));
            span(line, cl - h + 1, cl - 1);
            span(line, cr, cr + h - 1);
            plotAt(cr + h, line, DistanceCoverage(r, h, y));
        }
    };
    for (int64_t y = topFirst; y <= topLast; ++y)
        cornerRow(static_cast<int32_t>(y));
    for (int64_t y = bottomFirst; y <= bottomLast; ++y)
        cornerRow(static_cast<int32_t>(y));
}

#define Y_INSTANTIATE_SHAPES(M)                                                                          \
    template void YBitmap::CircleAA<M>(YPoint, int32_t, uint32_t);                                       \
    template void YBitmap::FillCircleAA<M>(YPoint, int32_t, uint32_t);                                   \
    template void YBitmap::RoundRectAA<M>(int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t);       \
    template void YBitmap::FillRoundRectAA<M>(int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t);
Y_FOR_EACH_COLOR_OP(Y_INSTANTIATE_SHAPES)
