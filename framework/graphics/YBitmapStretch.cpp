#include "framework/graphics/YBitmap.h"

#include "framework/graphics/YPixelOperators.h"
#include "framework/graphics/YRasterMath.h"

#include <algorithm>

// All positions and steps are 32-bit floats, adjusted values stored back as
// floats before they are used again. Target and source ends map onto each
// other (end-to-end scale); clipping moves the first source coordinate by the
// clipped pixel count times the step, and the source-boundary adjustments
// shorten the target rather than the step.

namespace {

struct Axis
{
    float step = 0.0f;
    float inverse = 0.0f;
};

Axis MakeAxis(int32_t first, int32_t last, float sourceFirst, float sourceLast)
{
    Axis axis;
    if (last != first)
        axis.step = (sourceLast - sourceFirst) / static_cast<float>(static_cast<int64_t>(last) - first);
    if (axis.step != 0.0f)
        axis.inverse = 1.0f / axis.step;
    return axis;
}

// Clips one scaled direction; false when nothing is left. size is the
// source's size in that direction.
bool ClipScaled(int32_t& first, int32_t& last, float& sourceFirst, float& sourceLast, const Axis& axis,
                int32_t clipFirst, int32_t clipLast, int32_t size)
{
    int64_t a = first, b = last;
    if (a < clipFirst) {
        sourceFirst = sourceFirst + static_cast<float>(clipFirst - a) * axis.step;
        a = clipFirst;
    }
    if (sourceFirst < 0.0f) {
        a -= YRaster::Trunc(static_cast<double>(sourceFirst * axis.inverse));
        sourceFirst = 0.0f;
    }
    if (b > clipLast) {
        sourceLast = sourceLast - static_cast<float>(b - clipLast) * axis.step;
        b = clipLast;
    }
    if (sourceLast >= static_cast<float>(size))
        b = a + YRaster::Trunc(static_cast<double>((static_cast<float>(size - 1) - sourceFirst) * axis.inverse));
    // A start at or beyond the source's end is empty (with a step of 0 the
    // end adjustment above cannot shorten the target).
    b = std::min<int64_t>(b, clipLast);
    if (b < a || sourceFirst >= static_cast<float>(size))
        return false;
    first = static_cast<int32_t>(a);
    last = YRaster::ClampToInt32(b);
    return true;
}

// Clips one repeated direction; false when nothing is left.
bool ClipRepeated(int32_t& first, int32_t& last, int32_t& sourceFirst, int32_t& sourceLast, int32_t clipFirst,
                  int32_t clipLast, int32_t size)
{
    first = std::max(first, clipFirst);
    last = std::min(last, clipLast);
    sourceFirst = std::max(sourceFirst, 0);
    sourceLast = std::min(sourceLast, size - 1);
    // Rechecked after the clamps: a band starting at or beyond the source's
    // end is empty (its height would be 0 or negative).
    return first <= last && sourceFirst <= sourceLast;
}

template <YColorOp Mode>
inline void ApplySample(uint32_t& pixel, uint32_t sample, const YBlitOperator<Mode>& op)
{
    op.Apply(pixel, sample);
}

} // namespace

template <YColorOp Mode>
void YBitmap::StretchBlt(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const YBitmap& source, float sx1,
                         float sy1, float sx2, float sy2, uint32_t opacity)
{
    if (x1 > x2 || y1 > y2 || !(sx2 >= sx1) || !(sy2 >= sy1) || source.IsPalette() || !source.Pixels())
        return;
    const Axis ax = MakeAxis(x1, x2, sx1, sx2);
    const Axis ay = MakeAxis(y1, y2, sy1, sy2);
    if (!ClipScaled(x1, x2, sx1, sx2, ax, mClip.left, mClip.right, source.Width()))
        return;
    if (!ClipScaled(y1, y2, sy1, sy2, ay, mClip.top, mClip.bottom, source.Height()))
        return;
    const YBlitOperator<Mode> op(opacity);
    for (int32_t j = 0; j <= y2 - y1; ++j) {
        const float sy = sy1 + static_cast<float>(j) * ay.step;
        uint32_t* row = &At(x1, y1 + j);
        for (int32_t i = 0; i <= x2 - x1; ++i) {
            const float sx = sx1 + static_cast<float>(i) * ax.step;
            ApplySample<Mode>(row[i], source.SampleBilinear(sx, sy), op);
        }
    }
}

template <YColorOp Mode>
void YBitmap::StretchBltH(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const YBitmap& source, float sx1,
                          int32_t sy1, float sx2, int32_t sy2, uint32_t opacity)
{
    if (x1 > x2 || y1 > y2 || !(sx2 >= sx1) || sy1 > sy2 || source.IsPalette() || !source.Pixels())
        return;
    const Axis ax = MakeAxis(x1, x2, sx1, sx2);
    const int32_t origin = y1;
    if (!ClipScaled(x1, x2, sx1, sx2, ax, mClip.left, mClip.right, source.Width()))
        return;
    if (!ClipRepeated(y1, y2, sy1, sy2, mClip.top, mClip.bottom, source.Height()))
        return;
    const int64_t band = static_cast<int64_t>(sy2) - sy1 + 1;
    const YBlitOperator<Mode> op(opacity);
    for (int32_t y = y1; y <= y2; ++y) {
        const float r = static_cast<float>(sy1 + static_cast<int32_t>((static_cast<int64_t>(y) - origin) % band));
        uint32_t* row = &At(x1, y);
        for (int32_t i = 0; i <= x2 - x1; ++i) {
            const float sx = sx1 + static_cast<float>(i) * ax.step;
            ApplySample<Mode>(row[i], source.SampleBilinear(sx, r), op);
        }
    }
}

template <YColorOp Mode>
void YBitmap::StretchBltV(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const YBitmap& source, int32_t sx1,
                          float sy1, int32_t sx2, float sy2, uint32_t opacity)
{
    if (x1 > x2 || y1 > y2 || sx1 > sx2 || !(sy2 >= sy1) || source.IsPalette() || !source.Pixels())
        return;
    const Axis ay = MakeAxis(y1, y2, sy1, sy2);
    const int32_t origin = x1;
    if (!ClipRepeated(x1, x2, sx1, sx2, mClip.left, mClip.right, source.Width()))
        return;
    if (!ClipScaled(y1, y2, sy1, sy2, ay, mClip.top, mClip.bottom, source.Height()))
        return;
    const int64_t band = static_cast<int64_t>(sx2) - sx1 + 1;
    const YBlitOperator<Mode> op(opacity);
    for (int32_t j = 0; j <= y2 - y1; ++j) {
        const float sy = sy1 + static_cast<float>(j) * ay.step;
        uint32_t* row = &At(0, y1 + j);
        for (int32_t x = x1; x <= x2; ++x) {
            const float c = static_cast<float>(sx1 + static_cast<int32_t>((static_cast<int64_t>(x) - origin) % band));
            ApplySample<Mode>(row[x], source.SampleBilinear(c, sy), op);
        }
    }
}

#define Y_INSTANTIATE_STRETCH(M)                                                                          \
    template void YBitmap::StretchBlt<M>(int32_t, int32_t, int32_t, int32_t, const YBitmap&, float, float, \
                                         float, float, uint32_t);                                        \
    template void YBitmap::StretchBltH<M>(int32_t, int32_t, int32_t, int32_t, const YBitmap&, float,       \
                                          int32_t, float, int32_t, uint32_t);                             \
    template void YBitmap::StretchBltV<M>(int32_t, int32_t, int32_t, int32_t, const YBitmap&, int32_t,     \
                                          float, int32_t, float, uint32_t);
Y_FOR_EACH_COLOR_OP(Y_INSTANTIATE_STRETCH)
