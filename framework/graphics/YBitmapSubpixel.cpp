/*
 * Draws antialiased one-pixel lines between fractional positions, and solid spans and frames on
 * whole pixels. A line is clipped, then walked in steps of unit length, and each sample is spread
 * over the four pixels around it. LineTo chains such lines through mCurrentSubpixel, while
 * FrameRect is built from the two span methods, which sort their inclusive ends and clip to mClip
 * themselves.
 */
#include "framework/graphics/YBitmap.h"

#include "framework/graphics/YPixelOperators.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kNearVertical = 0.001;   // |ux| below this walks along y
constexpr double kWalkTolerance = 1.2e-38; // slack on the far end of the walk
constexpr double kSamePoint = 1e-50;       // LineTo treats closer points as equal

} // namespace

template <YColorOp Mode>
void YBitmap::DrawLineSubpixel(double x0, double y0, double x1, double y1, uint32_t colour)
{
    YPointF a{x0, y0}, b{x1, y1};
    if (!ClipLineSubpixel(a, b))
        return;
    const YBlendOperator<Mode> op(colour);
    // The clip test is made per pixel because a splat also touches X + 1 and Y + 1, which can lie
    // outside even when the sample is inside.
    auto paint = [&](int32_t x, int32_t y, uint32_t coverage) {
        if (coverage != 0 && InClip(x, y))
            op.Apply(At(x, y), coverage);
    };
    // A bilinear splat of one sample over the four pixels around it.
    auto splat = [&](double x, double y) {
        // The weights of the four pixels come from the fraction. For x = 10.5, y = 20, fx is 127
        // and fy is 0, so pixel 10 gets 128, pixel 11 gets 127 and the row below gets nothing. The
        // clamp to 0 covers negative positions, where the cast truncates towards zero and the
        // fraction comes out negative.
        const int32_t X = static_cast<int32_t>(x), Y = static_cast<int32_t>(y);
        const uint32_t fx = static_cast<uint32_t>(std::clamp(static_cast<int32_t>(255.0 * (x - X)), 0, 254));
        const uint32_t fy = static_cast<uint32_t>(std::clamp(static_cast<int32_t>(255.0 * (y - Y)), 0, 254));
        paint(X + 1, Y + 1, ((fx + 1) * fy) >> 8);
        paint(X + 1, Y, ((fx + 1) * (255 - fy)) >> 8);
        paint(X, Y + 1, ((256 - fx) * fy) >> 8);
        paint(X, Y, ((256 - fx) * (255 - fy)) >> 8);
    };
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len = std::sqrt(dx * dx + dy * dy);
    // A zero-length line keeps this direction, so it takes the walk along x and paints a single
    // sample.
    double ux = 1.0, uy = 0.0;
    if (len != 0.0) {
        ux = dx / len;
        uy = dy / len;
    }
    // With ux close to 0, x hardly moves and cannot serve as the end test, so this walk goes by y.
    // The ends are sorted to make y grow, and stepX is taken from the sorted ends so that its sign
    // matches.
    if (std::fabs(ux) < kNearVertical) {
        YPointF start = a, end = b;
        if (b.y < a.y)
            std::swap(start, end);
        const double stepX = (end.x - start.x) / (len != 0.0 ? len : 1.0);
        const double stepY = std::fabs(uy);
        double x = start.x, y = start.y;
        const double yEnd = end.y;
        do {
            splat(x, y);
            x += stepX;
            y += stepY;
        } while (y <= yEnd + kWalkTolerance);
    } else {
        // The end test looks at x alone, so this walk relies on a.x being no greater than b.x
        // after clipping.
        double x = a.x, y = a.y;
        do {
            splat(x, y);
            x += ux;
            y += uy;
        } while (x <= b.x + kWalkTolerance);
    }
}

template <YColorOp Mode>
void YBitmap::LineTo(YPointF point, uint32_t colour)
{
    if (std::fabs(mCurrentSubpixel.x - point.x) < kSamePoint && std::fabs(mCurrentSubpixel.y - point.y) < kSamePoint)
        return;
    DrawLineSubpixel<Mode>(mCurrentSubpixel.x, mCurrentSubpixel.y, point.x, point.y, colour);
    // The position advances even when clipping left nothing to draw, so the next line still starts
    // at the right point.
    mCurrentSubpixel = point;
}

template <YColorOp Mode>
void YBitmap::HorizontalSpan(int32_t xa, int32_t y, int32_t xb, uint32_t colour)
{
    if (y < mClip.top || y > mClip.bottom)
        return;
    if (xb < xa)
        std::swap(xa, xb);
    const int32_t first = std::max(xa, mClip.left), last = std::min(xb, mClip.right);
    // This test must come before At(first, y) is taken and a length computed; VerticalSpan needs
    // none because its loop simply does not run.
    if (first > last)
        return;
    const YBlendOperator<Mode> op(colour);
    op.ApplySpan(&At(first, y), last - first + 1, 255);
}

template <YColorOp Mode>
void YBitmap::VerticalSpan(int32_t x, int32_t ya, int32_t yb, uint32_t colour)
{
    if (x < mClip.left || x > mClip.right)
        return;
    if (yb < ya)
        std::swap(ya, yb);
    const int32_t first = std::max(ya, mClip.top), last = std::min(yb, mClip.bottom);
    const YBlendOperator<Mode> op(colour);
    for (int32_t y = first; y <= last; ++y)
        op.Apply(At(x, y), 255);
}

template <YColorOp Mode>
void YBitmap::FrameRect(const YRect& rect, uint32_t colour)
{
    HorizontalSpan<Mode>(rect.left, rect.top, rect.right, colour);
    if (rect.bottom != rect.top)
        HorizontalSpan<Mode>(rect.left, rect.bottom, rect.right, colour);
    const int32_t top = std::min(rect.top, rect.bottom), bottom = std::max(rect.top, rect.bottom);
    // The sides leave out the corner rows, so blending modes hit no corner twice: top 2 and bottom
    // 5 give sides of rows 3 to 4. With a difference below 2 the ends would be reversed, and
    // VerticalSpan would sort them and paint the rows again. The subtraction is 64-bit because the
    // difference can exceed int32_t.
    if (static_cast<int64_t>(bottom) - top >= 2) {
        VerticalSpan<Mode>(rect.left, top + 1, bottom - 1, colour);
        if (rect.right != rect.left)
            VerticalSpan<Mode>(rect.right, top + 1, bottom - 1, colour);
    }
}

#define Y_INSTANTIATE_SUBPIXEL(M)                                                                \
    template void YBitmap::DrawLineSubpixel<M>(double, double, double, double, uint32_t);      \
    template void YBitmap::LineTo<M>(YPointF, uint32_t);                                         \
    template void YBitmap::HorizontalSpan<M>(int32_t, int32_t, int32_t, uint32_t);              \
    template void YBitmap::VerticalSpan<M>(int32_t, int32_t, int32_t, uint32_t);                \
    template void YBitmap::FrameRect<M>(const YRect&, uint32_t);
Y_FOR_EACH_COLOR_OP(Y_INSTANTIATE_SUBPIXEL)
