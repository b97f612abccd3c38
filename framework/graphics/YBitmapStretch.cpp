#include "framework/graphics/YBitmap.h"

#include "framework/graphics/YPixelKernels.h"
#include "framework/graphics/YPixelOperators.h"
#include "framework/graphics/YRasterMath.h"

#include <algorithm>
#include <cstddef>
#include <vector>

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

// Bilinear sampling bit-exact with YBitmap::SampleBilinear, split so that a
// target row finds its source rows once and a column its pixel pair once.
struct SourceRows
{
    const uint32_t* top;
    const uint32_t* bottom;
    uint32_t fraction;
};

class Sampler
{
public:
    explicit Sampler(const YBitmap& source)
        : mPixels(source.Pixels()), mWidth(source.Width()), mHeight(source.Height())
    {
    }

    SourceRows Rows(float y) const
    {
        int32_t Y;
        uint32_t fy;
        YRaster::BilinearIndex(y, mHeight, Y, fy);
        const uint32_t* top = mPixels + static_cast<size_t>(Y) * static_cast<size_t>(mWidth);
        return SourceRows{top, mHeight > 1 ? top + mWidth : top, fy};
    }

    void Column(float x, int32_t& X, uint32_t& fx) const { YRaster::BilinearIndex(x, mWidth, X, fx); }

    uint32_t Sample(const SourceRows& rows, int32_t X, uint32_t fx) const
    {
        const uint32_t p00 = rows.top[X];
        if (mWidth > 1) {
            const uint32_t top = YPixelKernel::Lerp(p00, rows.top[X + 1], fx);
            const uint32_t bottom = mHeight > 1 ? YPixelKernel::Lerp(rows.bottom[X], rows.bottom[X + 1], fx) : p00;
            return YPixelKernel::Lerp(top, bottom, rows.fraction);
        }
        return YPixelKernel::Lerp(p00, mHeight > 1 ? rows.bottom[X] : p00, rows.fraction);
    }

    // Both neighbours exist in both directions (the general sample).
    bool Interior() const { return mWidth > 1 && mHeight > 1; }

    void SampleRow(const SourceRows& rows, const int32_t* index, const uint16_t* fraction, int32_t count,
                   uint32_t* out) const
    {
        if (mWidth > 1 && mHeight > 1) {
            YPixelKernel::BilinearRow(rows.top, rows.bottom, index, fraction, count, rows.fraction, out);
            return;
        }
        for (int32_t i = 0; i < count; ++i)
            out[i] = Sample(rows, index[i], fraction[i]);
    }

private:
    const uint32_t* mPixels;
    int32_t mWidth;
    int32_t mHeight;
};

constexpr int32_t kSampleChunk = 256;   // samples blended per row kernel call
constexpr int32_t kOnStack = 1024;      // widest target whose tables stay on the stack

// count elements of T: on the stack up to kOnStack, beyond that on the heap
// (a target that wide has at least that many pixels a row to draw).
template <typename T>
class RowBuffer
{
public:
    explicit RowBuffer(int32_t count)
    {
        if (count > kOnStack) {
            mHeap.resize(static_cast<size_t>(count));
            mData = mHeap.data();
        }
    }
    RowBuffer(const RowBuffer&) = delete;
    RowBuffer& operator=(const RowBuffer&) = delete;
    T* Data() { return mData; }
    const T* Data() const { return mData; }

private:
    T mStack[kOnStack];
    std::vector<T> mHeap;
    T* mData = mStack;
};

// The source columns of target columns 0 .. count - 1, position(i) being
// the source x of column i, found once for the whole blit.
template <typename Position>
class ColumnTable
{
public:
    ColumnTable(const Sampler& sampler, int32_t count, Position position) : mIndex(count), mFraction(count)
    {
        for (int32_t i = 0; i < count; ++i) {
            uint32_t fx;
            sampler.Column(position(i), mIndex.Data()[i], fx);
            mFraction.Data()[i] = static_cast<uint16_t>(fx);
        }
    }

    const int32_t* Index() const { return mIndex.Data(); }
    const uint16_t* Fraction() const { return mFraction.Data(); }

private:
    RowBuffer<int32_t> mIndex;
    RowBuffer<uint16_t> mFraction;
};

// Horizontally mixed source rows for the columns of a table, kept while
// consecutive target rows use them: an enlarged image reads each source row
// for several target rows. Only for stretches between different images.
class MixedRows
{
public:
    explicit MixedRows(int32_t count) : mRows{RowBuffer<uint32_t>(count), RowBuffer<uint32_t>(count)} {}

    // The mixed row of source row row; the row keep, if held, stays.
    template <typename Columns>
    const uint32_t* Get(const uint32_t* row, const uint32_t* keep, const Columns& columns, int32_t count)
    {
        for (int slot = 0; slot < 2; ++slot) {
            if (mKey[slot] == row)
                return mRows[slot].Data();
        }
        const int slot = mKey[0] == keep ? 1 : 0;
        YPixelKernel::LerpPairs(row, columns.Index(), columns.Fraction(), count, mRows[slot].Data());
        mKey[slot] = row;
        return mRows[slot].Data();
    }

private:
    const uint32_t* mKey[2] = {nullptr, nullptr};
    RowBuffer<uint32_t> mRows[2];
};

// One target row of count pixels from the source rows. Samples are gathered
// in chunks on the stack and blended by the row kernel; a stretch within one
// image keeps the pixel-by-pixel order, since a sample may read a pixel the
// same call has already written.
template <YColorOp Mode, typename Columns>
void StretchRow(uint32_t* row, int32_t count, const Sampler& sampler, const SourceRows& rows, Columns& columns,
                MixedRows& mixed, const YBlitOperator<Mode>& op, bool self)
{
    uint32_t samples[kSampleChunk];
    if (!self && sampler.Interior()) {
        const uint32_t* top = mixed.Get(rows.top, rows.bottom, columns, count);
        const uint32_t* bottom = mixed.Get(rows.bottom, rows.top, columns, count);
        for (int32_t start = 0; start < count; start += kSampleChunk) {
            const int32_t n = std::min(kSampleChunk, count - start);
            YPixelKernel::LerpRows(top + start, bottom + start, n, rows.fraction, samples);
            op.ApplyRow(row + start, samples, n);
        }
        return;
    }
    for (int32_t start = 0; start < count; start += kSampleChunk) {
        const int32_t n = std::min(kSampleChunk, count - start);
        const int32_t* index = columns.Index() + start;
        const uint16_t* fraction = columns.Fraction() + start;
        if (self) {
            for (int32_t i = 0; i < n; ++i)
                op.Apply(row[start + i], sampler.Sample(rows, index[i], fraction[i]));
            continue;
        }
        sampler.SampleRow(rows, index, fraction, n, samples);
        op.ApplyRow(row + start, samples, n);
    }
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
    const Sampler sampler(source);
    const int32_t count = x2 - x1 + 1;
    const float first = sx1, step = ax.step;
    ColumnTable columns(sampler, count, [first, step](int32_t i) { return first + static_cast<float>(i) * step; });
    MixedRows mixed(count);
    for (int32_t j = 0; j <= y2 - y1; ++j) {
        const float sy = sy1 + static_cast<float>(j) * ay.step;
        StretchRow<Mode>(&At(x1, y1 + j), count, sampler, sampler.Rows(sy), columns, mixed, op, &source == this);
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
    const Sampler sampler(source);
    const int32_t count = x2 - x1 + 1;
    const float first = sx1, step = ax.step;
    ColumnTable columns(sampler, count, [first, step](int32_t i) { return first + static_cast<float>(i) * step; });
    MixedRows mixed(count);
    for (int32_t y = y1; y <= y2; ++y) {
        const float r = static_cast<float>(sy1 + static_cast<int32_t>((static_cast<int64_t>(y) - origin) % band));
        StretchRow<Mode>(&At(x1, y), count, sampler, sampler.Rows(r), columns, mixed, op, &source == this);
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
    const Sampler sampler(source);
    const int32_t count = x2 - x1 + 1;
    const int64_t start = x1;
    ColumnTable columns(sampler, count, [start, origin, band, sx1](int32_t i) {
        return static_cast<float>(sx1 + static_cast<int32_t>((start + i - origin) % band));
    });
    MixedRows mixed(count);
    for (int32_t j = 0; j <= y2 - y1; ++j) {
        const float sy = sy1 + static_cast<float>(j) * ay.step;
        StretchRow<Mode>(&At(x1, y1 + j), count, sampler, sampler.Rows(sy), columns, mixed, op, &source == this);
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
