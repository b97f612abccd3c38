/*
 * Draws onto a 32-bit bitmap by turning a blend mode known only at run time into a call of the
 * target's matching template member. Blits and shapes first test the target and mode, then may
 * offer the work to the system, and fall back to the software member when the system path answers
 * false. Alphablend blits also need a premultiplied copy of the source, made before the system is
 * asked. The drawer keeps only the target pointer, the shapes switch and the inherited text shadow
 * opacity; clip rectangle and current points live in the bitmap, so the order of calls made
 * through other drawers on it matters.
 */
#include "framework/graphics/YDrawerToYBitmap.h"

#include "framework/core/YException.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YDrawerGDI.h"
#include "framework/graphics/YGlyphSource.h"

#include <algorithm>

namespace
{
// The answer of GetPixel when there is nothing to read. It equals an opaque black pixel, so a
// caller cannot tell the two apart.
constexpr uint32_t NoPixel = 0xFF000000u;
// Compared with the whole colour, not only its alpha: 0xFF000000 is greater and passes, 0xFEFFFFFF
// is not, so the test is true exactly for alpha 0xFF.
constexpr uint32_t OpaqueAbove = 0xFEFFFFFFu;
// The system's pens and brushes ignore alpha, so a colour from this value up to 0xFE is drawn
// there as if fully opaque. Lowering it would make visibly translucent shapes solid.
constexpr uint32_t GDIShapeMinimumAlpha = 0xF0;
constexpr int32_t ShadowMinimumLineHeight = 11;

// The value the blit members get: the opacity byte also in the alpha byte.
uint32_t OpacityColour(uint32_t opacity)
{
    // The top byte is cleared before the opacity byte is put there, so old bits cannot mix in:
    // 0x80 becomes 0x80000080.
    return (opacity & 0x00FFFFFFu) | ((opacity & 0xFFu) << 24);
}

// A range test on the enumerator order, so a mode added outside these two ends would draw nothing
// through the members that ask here. It runs ahead of the system paths and of the source
// preparation, which an undrawable mode therefore never reaches.
bool Drawable(YColorOp mode)
{
    return mode >= YColorOp::Alphablend && mode <= YColorOp::AddAndOverflow;
}

// Whether the source can be blended: it has pixels and is no palette image.
// Its premultiplied copy, which only the system's Alphablend reads, is made
// only when the system can draw into the target.
bool PrepareSource(const YBitmap* target, YBitmap& source, YColorOp mode)
{
    // A false answer ends the blit: the callers return without trying the software member either.
    if (mode == YColorOp::Alphablend && target != nullptr && YDrawerGDI::CanDrawInto(*target))
        return YBitmap::PrepareBitmap(source);
    // The software members read the source's own pixels, so no copy is made here; a palette image
    // is turned away.
    return source.Width() > 0 && source.Height() > 0 && !source.IsPalette() && source.Pixels() != nullptr;
}

// The steps every blit from a prepared source shares: the guard, the
// premultiplied copy, the system's Alphablend, then the software member.
template <typename Software>
void PreparedBlit(const char* entry, YBitmap* target, const YRect& destination, YBitmap& source,
                  const YRect& sourceRect, uint32_t opacity, YColorOp mode, YDrawerGDI::Layout layout,
                  Software software)
{
    // The software step is a generic lambda with the blend mode as its template parameter. It
    // captures the caller's arguments by reference, which is sound because it runs before this
    // call returns.
    YEntryGuard(entry, [&] {
        if (!target || !Drawable(mode) || !PrepareSource(target, source, mode))
            return;
        // Only a true answer ends the blit here. The system takes the opacity as one byte, while
        // the software member gets it through OpacityColour.
        if (mode == YColorOp::Alphablend &&
            YDrawerGDI::AlphaBlend(*target, destination, source, sourceRect, static_cast<uint8_t>(opacity), layout))
            return;
        YDispatchColorOp(mode, software);
    });
}
}

YDrawerToYBitmap::~YDrawerToYBitmap() = default;

// BitBlt asks this to avoid clipping work that only the system copy needs. A system bitmap object
// without a handle does not count as a surface.
bool YDrawerToYBitmap::HasSystemSurface() const
{
    return target != nullptr && target->SystemBitmap() != nullptr && target->SystemBitmap()->Handle() != nullptr;
}

// Only modes whose result is the plain colour may use a solid pen or brush; the others combine
// with the pixels below and stay in software. With Alphablend, alpha 0xF0 passes and 0xEF does
// not.
bool YDrawerToYBitmap::OpaqueForGDI(uint32_t colour, YColorOp mode)
{
    return mode == YColorOp::Copy || (mode == YColorOp::Alphablend && (colour >> 24) >= GDIShapeMinimumAlpha);
}

int32_t YDrawerToYBitmap::GetWidth()
{
    return target ? target->Width() : 0;
}

int32_t YDrawerToYBitmap::GetHeight()
{
    return target ? target->Height() : 0;
}

// Returned by value, so a scope can keep the old rectangle and set it again after the target's own
// one has changed.
YRect YDrawerToYBitmap::GetClipRect()
{
    return target ? target->ClipRect() : YRect{};
}

void YDrawerToYBitmap::SetClipRect(const YRect& rect)
{
    if (target)
        target->SetClipRect(rect);
}

void YDrawerToYBitmap::PatBlt(const YRect& destination, YBitmap& source, const YRect& sourceRect, uint32_t opacity,
                              YColorOp mode)
{
    // The destination's corner is passed again at the end as the start of the pattern, in keeping
    // with tiles that repeat from the top-left corner.
    PreparedBlit("YDrawerToYBitmap::PatBlt", target, destination, source, sourceRect, opacity, mode,
                 YDrawerGDI::Layout::Tiled, [&]<YColorOp M>() {
                     target->PatBlt<M>(destination.left, destination.top, destination.right, destination.bottom,
                                       source, sourceRect.left, sourceRect.top, sourceRect.right, sourceRect.bottom,
                                       OpacityColour(opacity), destination.left, destination.top);
                 });
}

// Does not use PreparedBlit, because Copy must leave before the source is prepared and the system
// path needs a clipped source rectangle.
void YDrawerToYBitmap::BitBlt(const YRect& destination, YBitmap& source, int32_t sourceX, int32_t sourceY,
                              uint32_t opacity, YColorOp mode)
{
    YEntryGuard("YDrawerToYBitmap::BitBlt", [&] {
        if (!target || !Drawable(mode))
            return;
        // Copy needs no premultiplied pixels and bypasses PrepareSource; the caller's opacity is
        // replaced by 0.
        if (mode == YColorOp::Copy) {
            target->BitBlt<YColorOp::Copy>(destination.left, destination.top, destination.right, destination.bottom,
                                           source, sourceX, sourceY, 0);
            return;
        }
        if (!PrepareSource(target, source, mode))
            return;
        if (mode == YColorOp::Alphablend && HasSystemSurface()) {
            // The system copy needs a source rectangle inside the source.
            YRect clipped = destination;
            // Clipping works on copies, since the software fallback below starts again from the
            // unclipped destination and source position.
            int32_t sx = sourceX, sy = sourceY;
            // When the clipping answers true the system copy is skipped and the software member is
            // called. Rectangles are inclusive, so the source's right edge is its left plus right
            // minus left: destination columns 10 to 19 with sx 3 read columns 3 to 12, ten on both
            // sides, and nothing is stretched.
            if (!target->ClipAlphaMaskBlit(clipped, source.Width(), source.Height(), sx, sy) &&
                YDrawerGDI::AlphaBlend(*target, clipped, source,
                                       YRect{sx, sy, sx + (clipped.right - clipped.left),
                                             sy + (clipped.bottom - clipped.top)},
                                       static_cast<uint8_t>(opacity), YDrawerGDI::Layout::Single))
                return;
        }
        YDispatchColorOp(mode, [&]<YColorOp M>() {
            target->BitBlt<M>(destination.left, destination.top, destination.right, destination.bottom, source,
                              sourceX, sourceY, OpacityColour(opacity));
        });
    });
}

int32_t YDrawerToYBitmap::DrawAlphaMask(const YRect& destination, const YAlphaMask& mask, int32_t maskX,
                                        int32_t maskY, uint32_t colour, YColorOp mode)
{
    // No entry guard here: an exception from the rasteriser reaches the caller. The mode goes to
    // the dispatcher without a Drawable test.
    if (!target)
        return 0;
    YDispatchColorOp(mode, [&]<YColorOp M>() {
        target->BlitAlphaMask<M>(destination.left, destination.top, destination.right, destination.bottom, mask,
                                 maskX, maskY, colour);
    });
    return 0;
}

void YDrawerToYBitmap::StretchBlt(const YRect& destination, YBitmap& source, const YRect& sourceRect,
                                  uint32_t opacity, YColorOp mode)
{
    YEntryGuard("YDrawerToYBitmap::StretchBlt", [&] {
        if (!target || !Drawable(mode))
            return;
        // Tried before PrepareSource because it reads the source's own DIB section and needs no
        // premultiplied copy. If it answers false, the source is checked and the software member
        // stretches it.
        if (mode == YColorOp::Copy && YDrawerGDI::CopyStretch(*target, destination, source, sourceRect))
            return;
        if (!PrepareSource(target, source, mode))
            return;
        if (mode == YColorOp::Alphablend &&
            YDrawerGDI::AlphaBlend(*target, destination, source, sourceRect, static_cast<uint8_t>(opacity),
                                   YDrawerGDI::Layout::Single))
            return;
        YDispatchColorOp(mode, [&]<YColorOp M>() {
            target->StretchBlt<M>(destination.left, destination.top, destination.right, destination.bottom, source,
                                  static_cast<float>(sourceRect.left), static_cast<float>(sourceRect.top),
                                  static_cast<float>(sourceRect.right), static_cast<float>(sourceRect.bottom),
                                  OpacityColour(opacity));
        });
    });
}

void YDrawerToYBitmap::StretchBltH(const YRect& destination, YBitmap& source, const YRect& sourceRect,
                                   uint32_t opacity, YColorOp mode)
{
    // Only the left and right source edges become floats, as only the horizontal direction is
    // scaled; top and bottom stay whole rows.
    PreparedBlit("YDrawerToYBitmap::StretchBltH", target, destination, source, sourceRect, opacity, mode,
                 YDrawerGDI::Layout::BandsOfRows, [&]<YColorOp M>() {
                     target->StretchBltH<M>(destination.left, destination.top, destination.right,
                                            destination.bottom, source, static_cast<float>(sourceRect.left),
                                            sourceRect.top, static_cast<float>(sourceRect.right), sourceRect.bottom,
                                            OpacityColour(opacity));
                 });
}

void YDrawerToYBitmap::StretchBltV(const YRect& destination, YBitmap& source, const YRect& sourceRect,
                                   uint32_t opacity, YColorOp mode)
{
    // The mirror of StretchBltH: top and bottom become floats, left and right stay whole columns.
    PreparedBlit("YDrawerToYBitmap::StretchBltV", target, destination, source, sourceRect, opacity, mode,
                 YDrawerGDI::Layout::BandsOfColumns, [&]<YColorOp M>() {
                     target->StretchBltV<M>(destination.left, destination.top, destination.right,
                                            destination.bottom, source, sourceRect.left,
                                            static_cast<float>(sourceRect.top), sourceRect.right,
                                            static_cast<float>(sourceRect.bottom), OpacityColour(opacity));
                 });
}

// Used for both the shadow and the text, so the two passes share font, flags and blend mode and
// differ only in rectangle and colour.
void YDrawerToYBitmap::DrawLaidOutText(YGlyphSource& font, const YRect& rect, const YString& text,
                                       uint32_t flags, uint32_t colour, YColorOp mode)
{
    YDispatchColorOp(mode, [&]<YColorOp M>() {
        target->TextOut<M>(rect.left, rect.top, rect.right, rect.bottom, text, font, flags, colour);
    });
}

int32_t YDrawerToYBitmap::AlignedTextOut(YGlyphSource& font, const YRect& rect, const YString& text, uint32_t flags,
                                         uint32_t colour, YColorOp mode)
{
    return YEntryGuard("YDrawerToYBitmap::AlignedTextOut", 0, [&]() -> int32_t {
        if (!target || !Drawable(mode))
            return 0;
        const uint32_t alpha = colour >> 24;
        // Adding 1 lets full alpha keep the whole shadow opacity: alpha 255 with 128 gives 256 *
        // 128 >> 8 = 128, and alpha 127 gives 64. Alpha 0 gives at most 255 >> 8 = 0, so fully
        // transparent text has no shadow either.
        const uint32_t shadowOpacity = ((alpha + 1) * textShadowOpacity) >> 8;
        if (font.LineHeight() >= ShadowMinimumLineHeight && shadowOpacity != 0) {
            // Black text 0xFF000000 with a shadow opacity of 128 gets the shadow 0x80FFFFFF. The
            // shadow must be drawn first so that the text covers it; moving all four edges keeps
            // the width, and with it the line wrapping, the same.
            const uint32_t shadow = (shadowOpacity << 24) | (~colour & 0x00FFFFFFu);
            DrawLaidOutText(font, YRect{rect.left + 1, rect.top + 1, rect.right + 1, rect.bottom + 1}, text, flags, shadow,
                     mode);
        }
        // Holds for every mode, Copy included: a colour with alpha 0 never reaches the text pass.
        if (alpha == 0)
            return 0;
        DrawLaidOutText(font, rect, text, flags, colour, mode);
        return 1;
    });
}

void YDrawerToYBitmap::MoveTo(YPoint point)
{
    if (target)
        target->MoveTo(point.x, point.y);
}

// The line starts at the target's current point, so MoveTo must come first. Whole-pixel lines use
// the target's PixelLineTo; its LineTo serves LineToSubpixel.
void YDrawerToYBitmap::LineTo(YPoint point, uint32_t colour, YColorOp mode)
{
    if (!target)
        return;
    YDispatchColorOp(mode, [&]<YColorOp M>() { target->PixelLineTo<M>(point, colour); });
}

void YDrawerToYBitmap::MoveToSubpixel(YPointF point)
{
    if (target)
        target->MoveToSubpixel(point.x, point.y);
}

void YDrawerToYBitmap::LineToSubpixel(YPointF point, uint32_t colour, YColorOp mode)
{
    if (!target)
        return;
    YDispatchColorOp(mode, [&]<YColorOp M>() { target->LineTo<M>(point, colour); });
}

void YDrawerToYBitmap::Rectangle(const YRect& rect, uint32_t colour, YColorOp mode)
{
    YEntryGuard("YDrawerToYBitmap::Rectangle", [&] {
        if (!target || !Drawable(mode))
            return;
        // The frame goes to the system whatever the shapes switch says.
        if (OpaqueForGDI(colour, mode) && YDrawerGDI::DrawShape(*target, YDrawerGDI::Shape::Frame, rect, 0, colour))
            return;
        YDispatchColorOp(mode, [&]<YColorOp M>() { target->FrameRect<M>(rect, colour); });
    });
}

int32_t YDrawerToYBitmap::FillRectangle(const YRect& rect, uint32_t colour, YColorOp mode)
{
    if (!target)
        return 0;
    // Blending an opaque colour would only give that colour back, so it is stored directly.
    // 0xFF102030 takes this path, 0xFE102030 is blended.
    if (mode == YColorOp::Copy || (mode == YColorOp::Alphablend && colour > OpaqueAbove)) {
        target->FillRectPlain(rect.left, rect.top, rect.right, rect.bottom, colour);
        return 0;
    }
    YDispatchColorOp(mode, [&]<YColorOp M>() {
        target->FillRectClipped<M>(rect.left, rect.top, rect.right, rect.bottom, colour);
    });
    return 0;
}

void YDrawerToYBitmap::FillRectangleGradient(const YRect& rect, uint32_t first, uint32_t second, int32_t direction,
                                             YColorOp mode)
{
    YEntryGuard("YDrawerToYBitmap::FillRectangleGradient", [&] {
        if (!target || rect.IsEmpty() || !Drawable(mode))
            return;
        // Only the lines inside the clip rectangle are drawn; the colours
        // still run over the whole rectangle.
        const YRect clip = target->ClipRect();
        if (direction == YGradientLeftToRight) {
            // The rectangle is inclusive, so the last column is step right - left and gets the
            // full weight. For columns 10 to 20 the span is 10 and the weights are 0 at 10, 127 at
            // 15 and 255 at 20. The minimum of 1 prevents a division by zero for a single column,
            // and 64 bits keep the subtraction from overflowing.
            const int64_t span = std::max<int64_t>(1, int64_t(rect.right) - rect.left);
            const int32_t from = std::max(rect.left, clip.left);
            const int32_t to = std::min(rect.right, clip.right);
            // The 64-bit counter can step past a last column of INT32_MAX, where a 32-bit one
            // would overflow. Steps count from rect.left, not from the clipped start, so a partial
            // repaint gets the same colours. If the clip misses the rectangle, from exceeds to and
            // nothing is drawn.
            for (int64_t x = from; x <= to; ++x)
                FillRectangle(YRect{static_cast<int32_t>(x), rect.top, static_cast<int32_t>(x), rect.bottom},
                              YGradientColour(first, second, x - rect.left, span), mode);
        } else {
            // Every direction other than 1 comes here; the same calculation runs over rows.
            const int64_t span = std::max<int64_t>(1, int64_t(rect.bottom) - rect.top);
            const int32_t from = std::max(rect.top, clip.top);
            const int32_t to = std::min(rect.bottom, clip.bottom);
            for (int64_t y = from; y <= to; ++y)
                FillRectangle(YRect{rect.left, static_cast<int32_t>(y), rect.right, static_cast<int32_t>(y)},
                              YGradientColour(first, second, y - rect.top, span), mode);
        }
    });
}

void YDrawerToYBitmap::RoundRectangle(const YRect& rect, int32_t radius, uint32_t colour, YColorOp mode)
{
    YEntryGuard("YDrawerToYBitmap::RoundRectangle", [&] {
        if (!target || !Drawable(mode))
            return;
        // The switch is off by default, so the system draws round shapes only for a drawer that
        // asked for it and a colour that OpaqueForGDI accepts.
        if (gdiShapes && OpaqueForGDI(colour, mode) &&
            YDrawerGDI::DrawShape(*target, YDrawerGDI::Shape::RoundFrame, rect, radius, colour))
            return;
        YDispatchColorOp(mode, [&]<YColorOp M>() {
            target->RoundRectAA<M>(rect.left, rect.top, rect.right, rect.bottom, radius, colour);
        });
    });
}

void YDrawerToYBitmap::FillRoundRectangle(const YRect& rect, int32_t radius, uint32_t colour, YColorOp mode)
{
    YEntryGuard("YDrawerToYBitmap::FillRoundRectangle", [&] {
        if (!target || !Drawable(mode))
            return;
        if (gdiShapes && OpaqueForGDI(colour, mode) &&
            YDrawerGDI::DrawShape(*target, YDrawerGDI::Shape::RoundFill, rect, radius, colour))
            return;
        YDispatchColorOp(mode, [&]<YColorOp M>() {
            target->FillRoundRectAA<M>(rect.left, rect.top, rect.right, rect.bottom, radius, colour);
        });
    });
}

void YDrawerToYBitmap::Circle(int32_t centreX, int32_t centreY, int32_t radius, uint32_t colour, YColorOp mode)
{
    YEntryGuard("YDrawerToYBitmap::Circle", [&] {
        if (!target || !Drawable(mode))
            return;
        // An inclusive box: centre 50 and radius 10 give 40 to 60, 21 pixels across.
        const YRect box{centreX - radius, centreY - radius, centreX + radius, centreY + radius};
        // A negative radius would turn the box inside out, so it is kept from the system and left
        // to the software member.
        if (gdiShapes && radius >= 0 && OpaqueForGDI(colour, mode) &&
            YDrawerGDI::DrawShape(*target, YDrawerGDI::Shape::Ellipse, box, radius, colour))
            return;
        YDispatchColorOp(mode, [&]<YColorOp M>() { target->CircleAA<M>(YPoint{centreX, centreY}, radius, colour); });
    });
}

void YDrawerToYBitmap::FillCircle(int32_t centreX, int32_t centreY, int32_t radius, uint32_t colour, YColorOp mode)
{
    YEntryGuard("YDrawerToYBitmap::FillCircle", [&] {
        if (!target || !Drawable(mode))
            return;
        const YRect box{centreX - radius, centreY - radius, centreX + radius, centreY + radius};
        // The same conditions as in Circle; the Disc shape is filled where Ellipse is only
        // outlined.
        if (gdiShapes && radius >= 0 && OpaqueForGDI(colour, mode) &&
            YDrawerGDI::DrawShape(*target, YDrawerGDI::Shape::Disc, box, radius, colour))
            return;
        YDispatchColorOp(mode, [&]<YColorOp M>() {
            target->FillCircleAA<M>(YPoint{centreX, centreY}, radius, colour);
        });
    });
}

void YDrawerToYBitmap::PolyLine(const YArray<YPoint>& points, uint32_t colour, YColorOp mode)
{
    YEntryGuard("YDrawerToYBitmap::PolyLine", [&] {
        if (!target || !Drawable(mode))
            return;
        // The last argument asks for an outline only. The system call does not touch the target's
        // current point, so it is set by hand below, and an empty list leaves it where it was.
        if (gdiShapes && OpaqueForGDI(colour, mode) &&
            YDrawerGDI::DrawPolyLine(*target, points.Items(), points.Count(), colour, false)) {
            // The current point ends at the last vertex, as with the software member.
            if (points.Count() > 0)
                target->MoveTo(points[points.Count() - 1].x, points[points.Count() - 1].y);
            return;
        }
        YDispatchColorOp(mode, [&]<YColorOp M>() { target->PolyLine<M>(points.Items(), points.Count(), colour); });
    });
}

void YDrawerToYBitmap::FillPolygon(const YArray<YPoint>& points, uint32_t colour, YColorOp mode)
{
    YEntryGuard("YDrawerToYBitmap::FillPolygon", [&] {
        if (!target || !Drawable(mode))
            return;
        // The same point list with filling switched on. Unlike PolyLine, no current point is set
        // after the system has drawn.
        if (gdiShapes && OpaqueForGDI(colour, mode) &&
            YDrawerGDI::DrawPolyLine(*target, points.Items(), points.Count(), colour, true))
            return;
        YDispatchColorOp(mode, [&]<YColorOp M>() {
            target->FillPolygon<M>(points.Items(), points.Count(), colour);
        });
    });
}

uint32_t YDrawerToYBitmap::GetPixel(YPoint point)
{
    if (!target || target->IsPalette() || !target->Pixels())
        return NoPixel;
    const YRect& clip = target->ClipRect();
    // Both ends belong to the clip rectangle: with a right edge of 9, column 9 is read and column
    // 10 is not.
    if (point.x < clip.left || point.x > clip.right || point.y < clip.top || point.y > clip.bottom)
        return NoPixel;
    return target->GetPixel(point.x, point.y);
}

// Takes no blend mode: the colour is handed to the target as it is, and a point outside the clip
// rectangle is dropped silently.
void YDrawerToYBitmap::SetPixel(YPoint point, uint32_t colour)
{
    if (!target || !target->Pixels())
        return;
    const YRect& clip = target->ClipRect();
    if (point.x < clip.left || point.x > clip.right || point.y < clip.top || point.y > clip.bottom)
        return;
    target->SetPixel(point.x, point.y, colour);
}

// Needs no target and looks at no blend mode, so a source can be prepared ahead of its first
// Alphablend.
bool YDrawerToYBitmap::PrepareBitmap(YBitmap& source)
{
    return YBitmap::PrepareBitmap(source);
}

// Call this after changing the pixels of a bitmap that has been a blit source; otherwise the
// system's Alphablend goes on reading the older premultiplied copy.
void YDrawerToYBitmap::UpdateBitmap(YBitmap& bitmap)
{
    YEntryGuard("YDrawerToYBitmap::UpdateBitmap", [&] {
        if (bitmap.Width() > 0 && bitmap.Height() > 0)
            bitmap.DropAlphaBitmap();
    });
}

void YDrawerToYBitmap::CreateBitmap(YBitmap& bitmap, int32_t width, int32_t height)
{
    YEntryGuard("YDrawerToYBitmap::CreateBitmap", [&] {
        // Keeping the bitmap also keeps its old contents, so a caller that wants a blank surface
        // must clear it. A bitmap of the right size without a system bitmap is replaced, because
        // the system paths need a DIB section.
        if (bitmap.Width() == width && bitmap.Height() == height && bitmap.SystemBitmap() != nullptr &&
            bitmap.Pixels() != nullptr)
            return;
        // The old pixels are released before the new ones are made, so a failure in the creation
        // does not bring them back.
        bitmap.Free();
        bitmap.CreateSystemBitmap(width, height, true);
    });
}
