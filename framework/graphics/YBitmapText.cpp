/*
 * Draws text by blending glyph coverage masks in one colour. TextOut sets up a cursor and a
 * layout, DrawGlyphRun walks the characters line by line and moves the pen, and BlitAlphaMask
 * clips one mask and blends its visible part. DrawGlyphRun paints a line before it measures the
 * next, so the layout must arrive with its first line ready to draw.
 */
#include "framework/graphics/YBitmap.h"

#include "framework/graphics/YPixelOperators.h"
#include "framework/graphics/YRasterMath.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr char16_t kTab = 9;
constexpr char16_t kSpace = 32;

} // namespace

template <YColorOp Mode>
void YBitmap::BlitAlphaMask(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const YAlphaMask& mask, int32_t sx,
                            int32_t sy, uint32_t colour)
{
    // Past this test r is the visible target rectangle, and sx, sy is the mask position that
    // belongs to its top left corner. All the ends used below are inclusive.
    YRect r{x1, y1, x2, y2};
    if (mask.Width() <= 0 || mask.Height() <= 0 || ClipAlphaMaskBlit(r, mask.Width(), mask.Height(), sx, sy))
        return;
    const YBlendOperator<Mode> op(colour);
    const int32_t lastRow = sy + (r.bottom - r.top);
    const int32_t lastColumn = sx + (r.right - r.left);
    // Mask columns first..last of a mask row onto target pixels from target,
    // a tile row at a time.
    auto blendColumns = [&](uint32_t* target, int32_t maskRow, int32_t first, int32_t last) {
        while (first <= last) {
            // A piece ends at the tile border or at last, whichever comes first. If tiles were 16
            // wide, columns 13 to 40 would split into 3, 16 and 9. The bit mask requires TileSize
            // to be a power of two.
            const int32_t n = std::min(YAlphaMask::TileSize - (first & (YAlphaMask::TileSize - 1)), last - first + 1);
            uint32_t value;
            // A null result means the piece has no bytes of its own and value holds one coverage
            // for all of it.
            if (const uint8_t* bytes = mask.TileRow(first, maskRow, value))
                op.ApplyCoverage(target, bytes, n);
            else
                op.ApplySpan(target, n, value);
            target += n;
            first += n;
        }
    };
    if (mask.HasRuns()) {
        const std::vector<YMaskRun>& runs = mask.Runs();
        // The binary search and the early stop at lastRow both need the runs sorted by row. Pixels
        // outside the runs are not visited.
        auto run = std::lower_bound(runs.begin(), runs.end(), sy,
                                    [](const YMaskRun& item, int32_t row) { return item.row < row; });
        for (; run != runs.end() && run->row <= lastRow; ++run) {
            const int32_t first = std::max(run->first, sx), last = std::min(run->last, lastColumn);
            if (first > last)
                continue;
            // Converts mask to target coordinates: with r.left 100 and sx 4, mask column 10 lands
            // on x 106.
            blendColumns(&At(first + r.left - sx, run->row + r.top - sy), run->row, first, last);
        }
        return;
    }
    for (int32_t y = r.top; y <= r.bottom; ++y)
        blendColumns(&At(r.left, y), sy + (y - r.top), sx, lastColumn);
}

// The layout is a copy, so the caller's pen and counters stay as they were, but the cursor is
// reached through a pointer and its position does change.
template <YColorOp Mode>
void YBitmap::DrawGlyphRun(YTextLayout layout, uint32_t colour)
{
    YTextCursor& cursor = *layout.cursor;
    YGlyphSource& font = *cursor.font;
    const bool singleLine = (layout.flags & YTextSingleLine) != 0;
    while (layout.lineIndex < layout.lineCount) {
        while (cursor.position < cursor.Length() && layout.charsToDraw > 0) {
            // Counted before the control code test, so skipped codes use up charsToDraw too.
            --layout.charsToDraw;
            const char16_t code = cursor.Read();
            if (code < kSpace && code != kTab)
                continue;
            const YGlyph& glyph = font.GetGlyph(code);
            // Position and pen arithmetic is 64-bit so that extreme values cannot wrap. The
            // glyph's place is worked out before the pen moves on.
            const int64_t x = static_cast<int64_t>(layout.penX) + glyph.left;
            const int64_t y = static_cast<int64_t>(layout.penY) + layout.lineAscent + glyph.topOffset - font.Ascent();
            int64_t advance = static_cast<int64_t>(glyph.advanceX) + font.ExtraSpacing();
            if ((code == kSpace || code == kTab) && layout.spaces > 0) {
                // Dividing what is left by the spaces left spends the remainder exactly: 10 over 3
                // spaces gives 3, 3 and 4.
                const int32_t share = layout.remainder / layout.spaces;
                layout.remainder -= share;
                layout.spaces -= 1;
                advance += share;
            }
            layout.penY = YRaster::ClampToInt32(static_cast<int64_t>(layout.penY) + glyph.advanceY);
            layout.penX = YRaster::ClampToInt32(layout.penX + advance + layout.gap);
            // A glyph that does not lie wholly within the coordinate range is
            // off every bitmap.
            if (glyph.mask && glyph.mask->Width() > 0 && glyph.mask->Height() > 0 && x >= INT32_MIN && y >= INT32_MIN
                && x + glyph.mask->Width() - 1 <= INT32_MAX && y + glyph.mask->Height() - 1 <= INT32_MAX)
                BlitAlphaMask<Mode>(static_cast<int32_t>(x), static_cast<int32_t>(y),
                                    static_cast<int32_t>(x + glyph.mask->Width() - 1),
                                    static_cast<int32_t>(y + glyph.mask->Height() - 1), *glyph.mask, 0, 0, colour);
        }
        // The next line would start below the box, so nothing further can show.
        if (layout.nextLineTop > layout.y2)
            return;
        // The cursor must stand at the line's start before MeasureLine runs; a single-line layout
        // stops with it there.
        cursor.position = layout.lineStart;
        if (singleLine)
            return;
        layout.MeasureLine();
        if (layout.charsInLine > 0)
            layout.PlaceLine();
        ++layout.lineIndex;
    }
}

template <YColorOp Mode>
void YBitmap::TextOut(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const YString& text, YGlyphSource& font,
                      uint32_t flags, uint32_t colour)
{
    // The layout keeps a pointer to this local cursor, so it must not outlive this call.
    YTextCursor cursor{text, &font, 0};
    YTextLayout layout;
    YTextLayout::Init(layout, x1, y1, x2, y2, &cursor, flags);
    DrawGlyphRun<Mode>(layout, colour);
}

#define Y_INSTANTIATE_TEXT(M)                                                                                 \
    template void YBitmap::BlitAlphaMask<M>(int32_t, int32_t, int32_t, int32_t, const YAlphaMask&, int32_t,   \
                                            int32_t, uint32_t);                                               \
    template void YBitmap::DrawGlyphRun<M>(YTextLayout, uint32_t);                                            \
    template void YBitmap::TextOut<M>(int32_t, int32_t, int32_t, int32_t, const YString&, YGlyphSource&,      \
                                      uint32_t, uint32_t);
Y_FOR_EACH_COLOR_OP(Y_INSTANTIATE_TEXT)
