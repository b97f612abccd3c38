/*
 * Implements a drawer that passes its work to an inner drawer, shifted by an origin. Coordinates
 * going in have the origin added, while sizes and the clip rectangle coming back have it
 * subtracted. Without an inner drawer, drawing does nothing and queries return fixed defaults.
 * Tiling, band stretching and bitmap placement are worked out here in local coordinates and then
 * issued through this drawer's own BitBlt and StretchBlt, which do the shifting. Rectangles
 * include their right and bottom edges, hence the many + 1 and - 1 terms.
 */
#include "framework/graphics/YDrawer.h"

#include "framework/graphics/YBitmap.h"

#include <algorithm>

namespace
{
constexpr uint32_t NoPixel = 0xFF000000u;

// The first tile start at or after `from - tile + 1` on the grid that starts
// at `start` with step `tile`: tiles wholly before `from` are skipped, so a
// huge destination under a small clip costs only the visible tiles.
int64_t FirstTileAt(int64_t start, int64_t tile, int64_t from)
{
    // The early return also keeps the division below non-negative, so that it rounds down. With
    // start 0, tile 10 and from 25 the result is 20, the tile covering 20 to 29. The tile must be
    // positive, which the callers check.
    if (from <= start)
        return start;
    return start + ((from - start) / tile) * tile;
}

// The visible part of the destination (in this drawer's coordinates).
YRect VisiblePart(const YRect& destination, const YRect& clip)
{
    // Rectangles that do not meet give a left beyond the right or a top beyond the bottom, which
    // the callers catch with IsEmpty.
    return YRect{std::max(destination.left, clip.left), std::max(destination.top, clip.top),
                 std::min(destination.right, clip.right), std::min(destination.bottom, clip.bottom)};
}
}

YDrawer::YDrawer(YDrawer* inner, int32_t originX, int32_t originY)
    : inner(inner), originX(originX), originY(originY)
{
}

YDrawer::~YDrawer() = default;

// Returns a reference to one of its two arguments: the original points when there is no offset,
// which saves a copy, otherwise the filled array. Both must outlive the use of the result, and the
// second must arrive empty because points are appended to it.
const YArray<YPoint>& YDrawer::ToInner(const YArray<YPoint>& points, YArray<YPoint>& moved) const
{
    if (originX == 0 && originY == 0)
        return points;
    for (const YPoint& point : points)
        moved.Append(ToInner(point));
    return moved;
}

// An override of 0 means none is set. Otherwise the width is what remains to the right of the
// origin: an inner width of 800 with originX 50 gives 750.
int32_t YDrawer::GetWidth()
{
    if (widthOverride != 0)
        return widthOverride;
    return inner ? Moved(inner->GetWidth(), -int64_t(originX)) : 0;
}

int32_t YDrawer::GetHeight()
{
    if (heightOverride != 0)
        return heightOverride;
    return inner ? Moved(inner->GetHeight(), -int64_t(originY)) : 0;
}

YBitmap* YDrawer::GetStdBitmap(int32_t index) { return inner ? inner->GetStdBitmap(index) : nullptr; }
YBitmap* YDrawer::GetStdIcon(int32_t index) { return inner ? inner->GetStdIcon(index) : nullptr; }
YFont* YDrawer::GetStdFont(int32_t index) { return inner ? inner->GetStdFont(index) : nullptr; }
uint32_t YDrawer::GetStdColor(int32_t index) { return inner ? inner->GetStdColor(index) : 0; }
int32_t YDrawer::GetMetric(int32_t index) { return inner ? inner->GetMetric(index) : 0; }
int32_t YDrawer::GetStateAlpha() { return inner ? inner->GetStateAlpha() : 0; }
// Without an inner drawer the length comes back unchanged, a scale of one, rather than 0 as for
// the metrics.
int32_t YDrawer::ScaleX(int32_t length) { return inner ? inner->ScaleX(length) : length; }
int32_t YDrawer::ScaleY(int32_t length) { return inner ? inner->ScaleY(length) : length; }
uint32_t YDrawer::GetDrawState() { return inner ? inner->GetDrawState() : 0; }

void YDrawer::SetDrawState(uint32_t state)
{
    if (inner)
        inner->SetDrawState(state);
}

// The inverse of ToInner: with origin (10, 20) an inner clip of {10, 20, 109, 119} is reported as
// {0, 0, 99, 99}. The origin is widened before it is negated because the lowest 32-bit value has
// no 32-bit negative.
YRect YDrawer::GetClipRect()
{
    if (!inner)
        return YRect{};
    const YRect clip = inner->GetClipRect();
    return YRect{Moved(clip.left, -int64_t(originX)), Moved(clip.top, -int64_t(originY)),
                 Moved(clip.right, -int64_t(originX)), Moved(clip.bottom, -int64_t(originY))};
}

void YDrawer::SetClipRect(const YRect& rect)
{
    // No copy of the clip is kept here; GetClipRect asks the inner drawer each time.
    if (inner)
        inner->SetClipRect(ToInner(rect));
}

// Repeats the source rectangle over the destination. The grid is anchored at the destination's top
// left corner, not at the clip, so the pattern stays in place when only part of it is repainted.
void YDrawer::PatBlt(const YRect& destination, YBitmap& source, const YRect& sourceRect, uint32_t opacity,
                     YColorOp mode)
{
    const int64_t tileWidth = int64_t(sourceRect.right) - sourceRect.left + 1;
    const int64_t tileHeight = int64_t(sourceRect.bottom) - sourceRect.top + 1;
    if (tileWidth <= 0 || tileHeight <= 0 || destination.IsEmpty())
        return;
    const YRect visible = VisiblePart(destination, GetClipRect());
    if (visible.IsEmpty())
        return;
    // The counters are 64-bit so that the step past the last tile cannot overflow near the end of
    // the 32-bit range.
    for (int64_t y = FirstTileAt(destination.top, tileHeight, visible.top); y <= visible.bottom; y += tileHeight) {
        const int32_t bottom = static_cast<int32_t>(std::min<int64_t>(y + tileHeight - 1, destination.bottom));
        for (int64_t x = FirstTileAt(destination.left, tileWidth, visible.left); x <= visible.right;
             x += tileWidth) {
            // Cuts the last tile at the destination's edge: a destination of 0 to 24 with tiles of
            // 10 gets 0 to 9, 10 to 19 and 20 to 24.
            const int32_t right = static_cast<int32_t>(std::min<int64_t>(x + tileWidth - 1, destination.right));
            BitBlt(YRect{static_cast<int32_t>(x), static_cast<int32_t>(y), right, bottom}, source, sourceRect.left,
                   sourceRect.top, opacity, mode);
        }
    }
}

void YDrawer::BitBlt(const YRect& destination, YBitmap& source, int32_t sourceX, int32_t sourceY, uint32_t opacity,
                     YColorOp mode)
{
    // Only the destination is shifted; the source position is in the bitmap's own coordinates.
    if (inner)
        inner->BitBlt(ToInner(destination), source, sourceX, sourceY, opacity, mode);
}

int32_t YDrawer::DrawAlphaMask(const YRect& destination, const YAlphaMask& mask, int32_t maskX, int32_t maskY,
                               uint32_t colour, YColorOp mode)
{
    return inner ? inner->DrawAlphaMask(ToInner(destination), mask, maskX, maskY, colour, mode) : 0;
}

void YDrawer::StretchBlt(const YRect& destination, YBitmap& source, const YRect& sourceRect, uint32_t opacity,
                         YColorOp mode)
{
    if (inner)
        inner->StretchBlt(ToInner(destination), source, sourceRect, opacity, mode);
}

// With rows set, the bands run from top to bottom and each is stretched in width; otherwise they
// run from left to right and are stretched in height.
void YDrawer::StretchInBands(const YRect& destination, YBitmap& source, const YRect& sourceRect, uint32_t opacity,
                             YColorOp mode, bool rows)
{
    // Bands across the axis that is not stretched, each as long as the
    // source along it (the last one shortened), stretched along the other.
    const int32_t first = rows ? destination.top : destination.left;
    const int32_t last = rows ? destination.bottom : destination.right;
    const int32_t sourceFirst = rows ? sourceRect.top : sourceRect.left;
    const int64_t band = int64_t(rows ? sourceRect.bottom : sourceRect.right) - sourceFirst + 1;
    if (band <= 0 || destination.IsEmpty())
        return;
    const YRect visible = VisiblePart(destination, GetClipRect());
    if (visible.IsEmpty())
        return;
    for (int64_t at = FirstTileAt(first, band, rows ? visible.top : visible.left);
         at <= (rows ? visible.bottom : visible.right); at += band) {
        const int32_t from = static_cast<int32_t>(at);
        const int32_t to = static_cast<int32_t>(std::min<int64_t>(at + band - 1, last));
        // The source is cut to the band's length, so nothing is scaled along this axis. A source
        // 16 rows high over rows 0 to 39 gives bands of 16, 16 and 8 rows, the last reading only
        // the first 8 source rows.
        const int32_t sourceLast = sourceFirst + (to - from);
        if (rows)
            StretchBlt(YRect{destination.left, from, destination.right, to}, source,
                       YRect{sourceRect.left, sourceFirst, sourceRect.right, sourceLast}, opacity, mode);
        else
            StretchBlt(YRect{from, destination.top, to, destination.bottom}, source,
                       YRect{sourceFirst, sourceRect.top, sourceLast, sourceRect.bottom}, opacity, mode);
    }
}

// Stretches horizontally and repeats vertically; StretchBltV does the opposite.
void YDrawer::StretchBltH(const YRect& destination, YBitmap& source, const YRect& sourceRect, uint32_t opacity,
                          YColorOp mode)
{
    StretchInBands(destination, source, sourceRect, opacity, mode, true);
}

void YDrawer::StretchBltV(const YRect& destination, YBitmap& source, const YRect& sourceRect, uint32_t opacity,
                          YColorOp mode)
{
    StretchInBands(destination, source, sourceRect, opacity, mode, false);
}

// Places a single copy of the source in the target. The size is settled first, by shrinking and
// then by the stretch flags, because the alignment below depends on it. A smaller image is
// enlarged only by a stretch flag.
void YDrawer::FillWithBitmap(const YRect& target, YBitmap& bitmap, const YRect& sourceRect, uint32_t flags,
                             uint32_t opacity, YColorOp mode)
{
    const int64_t sourceWidth = int64_t(sourceRect.right) - sourceRect.left + 1;
    const int64_t sourceHeight = int64_t(sourceRect.bottom) - sourceRect.top + 1;
    const int64_t targetWidth = int64_t(target.right) - target.left + 1;
    const int64_t targetHeight = int64_t(target.bottom) - target.top + 1;
    if (sourceWidth <= 0 || sourceHeight <= 0 || targetWidth <= 0 || targetHeight <= 0)
        return;
    int64_t width = sourceWidth;
    int64_t height = sourceHeight;
    if (width > targetWidth || height > targetHeight) {
        // Shrink to fit, keeping the proportions (the smaller of the two ratios).
        if (targetWidth * sourceHeight <= targetHeight * sourceWidth) {
            width = targetWidth;
            // A source of 200 by 100 in a target of 100 by 100 becomes 100 by 50. The minimum of 1
            // keeps a very flat image from vanishing: 1000 by 2 at a width of 100 would otherwise
            // get height 0.
            height = std::max<int64_t>(1, sourceHeight * targetWidth / sourceWidth);
        } else {
            height = targetHeight;
            width = std::max<int64_t>(1, sourceWidth * targetHeight / sourceHeight);
        }
    }
    // Each flag overrides one axis after the shrinking, so the other axis keeps its possibly
    // reduced size.
    if (flags & YFillStretchWidth)
        width = targetWidth;
    if (flags & YFillStretchHeight)
        height = targetHeight;

    // Centred unless a flag says otherwise. Left wins over right and top over bottom when both are
    // given, and a stretched axis starts at the target's edge.
    int64_t x = target.left + (targetWidth - width) / 2;
    if (flags & (YFillLeft | YFillStretchWidth))
        x = target.left;
    else if (flags & YFillRight)
        x = int64_t(target.right) - width + 1;
    int64_t y = target.top + (targetHeight - height) / 2;
    if (flags & (YFillTop | YFillStretchHeight))
        y = target.top;
    else if (flags & YFillBottom)
        y = int64_t(target.bottom) - height + 1;

    const YRect destination{static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(x + width - 1),
                            static_cast<int32_t>(y + height - 1)};
    // Equal sizes need no scaling, so the pixels are copied one to one.
    if (width == sourceWidth && height == sourceHeight)
        BitBlt(destination, bitmap, sourceRect.left, sourceRect.top, opacity, mode);
    else
        StretchBlt(destination, bitmap, sourceRect, opacity, mode);
}

int32_t YDrawer::AlignedTextOut(YGlyphSource& font, const YRect& rect, const YString& text, uint32_t flags,
                                uint32_t colour, YColorOp mode)
{
    (void)mode;
    // The caller's mode has no effect: text is passed on as Alphablend.
    return inner ? inner->AlignedTextOut(font, ToInner(rect), text, flags, colour, YColorOp::Alphablend) : 0;
}

// The position is not stored here, so a following LineTo depends on this call having been
// forwarded.
void YDrawer::MoveTo(YPoint point)
{
    if (inner)
        inner->MoveTo(ToInner(point));
}

void YDrawer::LineTo(YPoint point, uint32_t colour, YColorOp mode)
{
    if (inner)
        inner->LineTo(ToInner(point), colour, mode);
}

// The origin is a whole number of pixels, so the fraction is kept: (1.25, 2.5) with origin (10,
// 20) becomes (11.25, 22.5).
void YDrawer::MoveToSubpixel(YPointF point)
{
    if (inner)
        inner->MoveToSubpixel(YPointF{point.x + originX, point.y + originY});
}

void YDrawer::LineToSubpixel(YPointF point, uint32_t colour, YColorOp mode)
{
    if (inner)
        inner->LineToSubpixel(YPointF{point.x + originX, point.y + originY}, colour, mode);
}

void YDrawer::Rectangle(const YRect& rect, uint32_t colour, YColorOp mode)
{
    if (inner)
        inner->Rectangle(ToInner(rect), colour, mode);
}

int32_t YDrawer::FillRectangle(const YRect& rect, uint32_t colour, YColorOp mode)
{
    return inner ? inner->FillRectangle(ToInner(rect), colour, mode) : 0;
}

void YDrawer::FillRectangleGradient(const YRect& rect, uint32_t first, uint32_t second, int32_t direction,
                                    YColorOp mode)
{
    if (inner)
        inner->FillRectangleGradient(ToInner(rect), first, second, direction, mode);
}

void YDrawer::RoundRectangle(const YRect& rect, int32_t radius, uint32_t colour, YColorOp mode)
{
    if (inner)
        inner->RoundRectangle(ToInner(rect), radius, colour, mode);
}

void YDrawer::FillRoundRectangle(const YRect& rect, int32_t radius, uint32_t colour, YColorOp mode)
{
    if (inner)
        inner->FillRoundRectangle(ToInner(rect), radius, colour, mode);
}

// Only the centre moves; the radius is a length and does not depend on the origin.
void YDrawer::Circle(int32_t centreX, int32_t centreY, int32_t radius, uint32_t colour, YColorOp mode)
{
    if (inner)
        inner->Circle(Moved(centreX, originX), Moved(centreY, originY), radius, colour, mode);
}

void YDrawer::FillCircle(int32_t centreX, int32_t centreY, int32_t radius, uint32_t colour, YColorOp mode)
{
    if (inner)
        inner->FillCircle(Moved(centreX, originX), Moved(centreY, originY), radius, colour, mode);
}

void YDrawer::PolyLine(const YArray<YPoint>& points, uint32_t colour, YColorOp mode)
{
    if (!inner)
        return;
    // Must live until the inner call returns, since ToInner may hand back a reference to it.
    YArray<YPoint> moved;
    inner->PolyLine(ToInner(points, moved), colour, mode);
}

void YDrawer::FillPolygon(const YArray<YPoint>& points, uint32_t colour, YColorOp mode)
{
    if (!inner)
        return;
    YArray<YPoint> moved;
    inner->FillPolygon(ToInner(points, moved), colour, mode);
}

uint32_t YDrawer::GetPixel(YPoint point)
{
    return inner ? inner->GetPixel(ToInner(point)) : NoPixel;
}

void YDrawer::SetPixel(YPoint point, uint32_t colour)
{
    if (inner)
        inner->SetPixel(ToInner(point), colour);
}

// Blends each of the four bytes separately with a weight from 0 to 255. Step 50 of 100 gives
// weight 127, so a byte going from 200 to 100 becomes (200 * 128 + 100 * 127) >> 8 = 149. The step
// must lie between 0 and the span, or 255 - w wraps around; a span of 0 is treated as 1 to avoid
// dividing by zero.
uint32_t YGradientColour(uint32_t first, uint32_t second, int64_t step, int64_t span)
{
    const uint32_t w = static_cast<uint32_t>(step * 255 / std::max<int64_t>(span, 1));
    uint32_t colour = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t a = (first >> shift) & 0xFF;
        const uint32_t b = (second >> shift) & 0xFF;
        colour |= (((a * (255 - w) + b * w) >> 8) & 0xFF) << shift;
    }
    return colour;
}

// The previous clip is read in the initializer list, before either branch replaces it.
YClipRectScope::YClipRectScope(YDrawer& drawer, const YRect& rect, bool intersect)
    : drawer(drawer), previous(drawer.GetClipRect())
{
    if (!intersect) {
        drawer.SetClipRect(rect);
        return;
    }
    // Both rectangles are in this drawer's coordinates. {50, 50, 149, 149} within {0, 0, 99, 99}
    // sets {50, 50, 99, 99}, so a nested scope can narrow the clip but not widen it.
    drawer.SetClipRect(YRect{std::max(rect.left, previous.left), std::max(rect.top, previous.top),
                             std::min(rect.right, previous.right), std::min(rect.bottom, previous.bottom)});
}
