/*
 * Fills rectangles and columns, repeats tiles and copies image blocks, writing 32-bit pixels
 * directly. Each method first cuts its area to the clip rectangle, returns if nothing is left, and
 * then works row by row. Rectangle corners are inclusive, hence the + 1 in widths and heights. The
 * blending variants build an operator from the colour or opacity and let it combine the pixels.
 */
#include "framework/graphics/YBitmap.h"

#include "framework/graphics/YPixelOperators.h"

#include <algorithm>
#include <cstring>

namespace {

// The part of (x1, y1, x2, y2) inside the clip rectangle.
YRect ClipTo(const YRect& clip, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    // Areas that do not overlap give reversed corners, so callers must test IsEmpty() before using
    // the result.
    return YRect{std::max(x1, clip.left), std::max(y1, clip.top), std::min(x2, clip.right),
                 std::min(y2, clip.bottom)};
}

// Mathematical modulo, non-negative for any sign of value (period > 0).
int32_t Wrap(int64_t value, int32_t period)
{
    // The remainder takes the sign of value: -3 % 8 is -3, which the correction turns into 5.
    int64_t r = value % period;
    if (r < 0)
        r += period;
    return static_cast<int32_t>(r);
}

} // namespace

template <YColorOp Mode>
void YBitmap::FillRectClipped(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour)
{
    const YRect r = ClipTo(mClip, x1, y1, x2, y2);
    if (r.IsEmpty())
        return;
    const YBlendOperator<Mode> op(colour);
    // The stride is the full image width in pixels, not the width of the filled area.
    op.ApplyRect(&At(r.left, r.top), static_cast<size_t>(mWidth), r.right - r.left + 1, r.bottom - r.top + 1, 255);
}

void YBitmap::BlendColumnClipped(int32_t x, int32_t y1, int32_t y2, const uint32_t* colours)
{
    if (x < mClip.left || x > mClip.right)
        return;
    const int32_t first = std::max(y1, mClip.top), last = std::min(y2, mClip.bottom);
    for (int32_t y = first; y <= last; ++y) {
        // The colours are counted from the unclipped y1, so clipping does not shift them: with y1
        // = -5 and a clip top of 0, the first pixel drawn uses colours[5].
        const YBlendOperator<YColorOp::Alphablend> op(colours[y - y1]);
        op.ApplySpan(&At(x, y), 1, 255);
    }
}

// Overwrites the whole pixel word, alpha included, without blending.
void YBitmap::FillRectPlain(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour)
{
    const YRect r = ClipTo(mClip, x1, y1, x2, y2);
    if (r.IsEmpty())
        return;
    for (int32_t y = r.top; y <= r.bottom; ++y) {
        // The pointer starts at column 0, so r.left and r.right index it directly; std::fill
        // excludes its end, hence the + 1.
        uint32_t* row = &At(0, y);
        std::fill(row + r.left, row + r.right + 1, colour);
    }
}

// Repeats the tile sx1..sx2, sy1..sy2 over the target. The pattern is anchored at originX, originY
// rather than at the rectangle, so neighbouring areas filled with the same origin join without a
// seam.
template <YColorOp Mode>
void YBitmap::PatBlt(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const YBitmap& source, int32_t sx1,
                     int32_t sy1, int32_t sx2, int32_t sy2, uint32_t opacity, int32_t originX, int32_t originY)
{
    const YRect r = ClipTo(mClip, x1, y1, x2, y2);
    if (r.IsEmpty() || source.IsPalette() || !source.Pixels())
        return;
    // The tile is limited to the source image, so corner sizes larger than
    // the image give a smaller or empty tile instead of reads outside it.
    sx1 = std::max(sx1, 0);
    sy1 = std::max(sy1, 0);
    sx2 = std::min(sx2, source.Width() - 1);
    sy2 = std::min(sy2, source.Height() - 1);
    // 64 bits keep the size correct even for extreme corner values; an empty tile must be rejected
    // before Wrap divides by it.
    const int64_t tw = static_cast<int64_t>(sx2) - sx1 + 1;
    const int64_t th = static_cast<int64_t>(sy2) - sy1 + 1;
    if (tw <= 0 || th <= 0)
        return;
    const YBlitOperator<Mode> op(opacity);
    // The phase comes from the clipped corner, so clipping does not move the pattern. With r.left
    // = 3, originX = 10 and a tile 8 wide, Wrap(-7, 8) starts at column 1.
    const int32_t firstColumn = Wrap(static_cast<int64_t>(r.left) - originX, static_cast<int32_t>(tw));
    int32_t row = Wrap(static_cast<int64_t>(r.top) - originY, static_cast<int32_t>(th));
    for (int32_t y = r.top; y <= r.bottom; ++y) {
        const uint32_t* sourceRow = &source.At(sx1, sy1 + row);
        uint32_t* targetRow = &At(0, y);
        int32_t column = firstColumn;
        for (int32_t x = r.left; x <= r.right; ++x) {
            op.Apply(targetRow[x], sourceRow[column]);
            // Counting and resetting replaces a division for each pixel.
            if (++column == tw)
                column = 0;
        }
        if (++row == th)
            row = 0;
    }
}

template <YColorOp Mode>
void YBitmap::BitBlt(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const YBitmap& source, int32_t sx,
                     int32_t sy, uint32_t opacity)
{
    if (source.IsPalette() || !source.Pixels())
        return;
    YRect r{x1, y1, x2, y2};
    // True means nothing is left to copy. The loops below rely on r, sx and sy lying inside both
    // images from here on.
    if (ClipAlphaMaskBlit(r, source.Width(), source.Height(), sx, sy))
        return;
    if constexpr (Mode == YColorOp::Copy) {
        // The Copy member copies the region unchanged; the opacity is unused.
        const size_t bytes = static_cast<size_t>(r.right - r.left + 1) * sizeof(uint32_t);
        // memmove allows source and target to overlap within a row, as when an image is shifted
        // sideways in itself.
        for (int32_t y = r.top; y <= r.bottom; ++y)
            std::memmove(&At(r.left, y), &source.At(sx, sy + (y - r.top)), bytes);
    } else {
        const YBlitOperator<Mode> op(opacity);
        const int32_t count = r.right - r.left + 1;
        // A blit within one image keeps the pixel-by-pixel order, in which a
        // pixel may read one the same call has already written.
        const bool self = &source == this;
        for (int32_t y = r.top; y <= r.bottom; ++y) {
            const uint32_t* sourceRow = &source.At(sx, sy + (y - r.top));
            uint32_t* targetRow = &At(r.left, y);
            if (!self) {
                op.ApplyRow(targetRow, sourceRow, count);
                continue;
            }
            for (int32_t i = 0; i < count; ++i)
                op.Apply(targetRow[i], sourceRow[i]);
        }
    }
}

// Replaces the target pixels instead of blending with them: the colour is taken over as it is, and
// the source alpha is weighted by the opacity.
void YBitmap::CopyWithOpacity(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const YBitmap& source,
                              int32_t sx, int32_t sy, uint32_t opacity)
{
    if (source.IsPalette() || !source.Pixels())
        return;
    YRect r{x1, y1, x2, y2};
    if (ClipAlphaMaskBlit(r, source.Width(), source.Height(), sx, sy))
        return;
    // Just the low eight bits count, so 256 acts as 0.
    const uint32_t o = opacity & 0xFF;
    for (int32_t y = r.top; y <= r.bottom; ++y) {
        const uint32_t* sourceRow = &source.At(sx, sy + (y - r.top));
        uint32_t* targetRow = &At(r.left, y);
        const int32_t count = r.right - r.left + 1;
        for (int32_t i = 0; i < count; ++i) {
            const uint32_t s = sourceRow[i];
            targetRow[i] = (s & 0x00FFFFFFu) | (YPixel::Weight(o, s >> 24) << 24);
        }
    }
}

// The template bodies are in this source file, so other units can link only to modes instantiated
// here. A changed signature must be repeated in this list.
#define Y_INSTANTIATE_FILLS(M)                                                                          \
    template void YBitmap::FillRectClipped<M>(int32_t, int32_t, int32_t, int32_t, uint32_t);           \
    template void YBitmap::PatBlt<M>(int32_t, int32_t, int32_t, int32_t, const YBitmap&, int32_t,     \
                                     int32_t, int32_t, int32_t, uint32_t, int32_t, int32_t);            \
    template void YBitmap::BitBlt<M>(int32_t, int32_t, int32_t, int32_t, const YBitmap&, int32_t,     \
                                     int32_t, uint32_t);
Y_FOR_EACH_COLOR_OP(Y_INSTANTIATE_FILLS)
