/*
 * Draws blends, stretched copies, shapes and lines into a bitmap through GDI, and hands the work
 * back to the caller when GDI cannot take it. The drawing methods test the target before touching
 * it and return false, with nothing drawn, if it has no system bitmap or its clip rectangle is
 * empty; true means done, even when there was nothing to draw. Past those tests, scoped helpers
 * select the target, source, pen and brush, and their destructors undo this in reverse order, also
 * when a failed GDI call throws. Rectangles include their right and bottom edges.
 */
#include "framework/graphics/YDrawerGDI.h"

#include "framework/core/YException.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/win32/YGDIObjects.h"

#include <windows.h>

#include <vector>

namespace
{
HBITMAP HandleOf(const YSysBitmap* system)
{
    return system != nullptr ? static_cast<HBITMAP>(system->Handle()) : nullptr;
}

// Right and bottom belong to the rectangle, so they must stay below the size: in a bitmap 10
// pixels wide, right = 9 passes and right = 10 fails. An empty rectangle is never inside.
bool Inside(const YRect& rect, const YBitmap& bitmap)
{
    return !rect.IsEmpty() && rect.left >= 0 && rect.top >= 0 && rect.right < bitmap.Width() &&
           rect.bottom < bitmap.Height();
}

void Check(BOOL done)
{
    if (!done)
        YThrow("GDI operation error.", YException::GraphicsError);
}

// A memory device context with a bitmap selected for the scope.
class SelectedBitmap
{
public:
    // The false leaves ownership of the handle with the YSysBitmap, so the end of this scope
    // deletes the device context but not the bitmap.
    explicit SelectedBitmap(HBITMAP handle) : bitmap(handle, false)
    {
        dc.CreateCompatibleWithDesktop();
        dc.Select(bitmap);
    }
    // The bitmap has to leave the context here, because GDI lets a bitmap be selected into just
    // one context at a time and the next drawing call needs it again.
    ~SelectedBitmap() { dc.Deselect(bitmap); }
    SelectedBitmap(const SelectedBitmap&) = delete;
    SelectedBitmap& operator=(const SelectedBitmap&) = delete;

    YWin32DC dc;

private:
    YWin32Bitmap bitmap;
};

// The target's DIB section selected and clipped to the target's clip
// rectangle; the drawing is flushed before the software members see the
// bits again.
class TargetSurface : public SelectedBitmap
{
public:
    explicit TargetSurface(YBitmap& target) : SelectedBitmap(HandleOf(target.SystemBitmap()))
    {
        const YRect& clip = target.ClipRect();
        // The region may be a local: SelectClipRgn works on a copy, so it can be destroyed as soon
        // as the constructor ends.
        YWin32Region region(clip.left, clip.top, clip.right, clip.bottom);
        dc.SelectClipRegion(region);
    }
    ~TargetSurface() { GdiFlush(); }
};

// Pen and brush selected for the scope.
class ShapeTools
{
public:
    ShapeTools(YWin32DC& dc, uint32_t colour, bool filled) : dc(dc), pen(1, colour), brush(MakeBrush(colour, filled))
    {
        dc.Select(pen);
        dc.Select(brush);
    }
    // Both tools must be out of the context before the members are destroyed, since GDI does not
    // delete a pen or brush that is still selected.
    ~ShapeTools()
    {
        dc.Deselect(brush);
        dc.Deselect(pen);
    }
    ShapeTools(const ShapeTools&) = delete;
    ShapeTools& operator=(const ShapeTools&) = delete;

private:
    static YWin32Brush MakeBrush(uint32_t colour, bool filled) { return filled ? YWin32Brush(colour) : YWin32Brush(); }

    YWin32DC& dc;
    YWin32Pen pen;
    YWin32Brush brush;
};

bool DrawableTarget(const YBitmap& target)
{
    return HandleOf(target.SystemBitmap()) != nullptr && !target.ClipRect().IsEmpty();
}
}

bool YDrawerGDI::CanDrawInto(const YBitmap& target)
{
    return DrawableTarget(target);
}

bool YDrawerGDI::AlphaBlend(YBitmap& target, const YRect& destination, const YBitmap& source, const YRect& sourceRect,
                            uint8_t opacity, Layout layout)
{
    // Per-pixel blending in GDI expects colours already multiplied by alpha, so the source is its
    // alpha bitmap and not the plain system bitmap that CopyStretch uses.
    HBITMAP premultiplied = HandleOf(source.AlphaBitmap());
    if (!DrawableTarget(target) || premultiplied == nullptr || !Inside(sourceRect, source))
        return false;
    // Repeated copies over a destination beyond the image are left to the
    // software members, which visit only the visible tiles.
    if (layout != Layout::Single && !Inside(destination, target))
        return false;
    // Tested after the refusals, so an empty destination counts as done only for a target and
    // source that GDI could have handled.
    if (destination.IsEmpty())
        return true;
    TargetSurface surface(target);
    SelectedBitmap from(premultiplied);
    const YRect& d = destination;
    const YRect& s = sourceRect;
    switch (layout) {
    case Layout::Single:
        surface.dc.AlphaBlend(d.left, d.top, d.right, d.bottom, from.dc, s.left, s.top, s.right, s.bottom, opacity,
                              true);
        break;
    case Layout::Tiled:
        surface.dc.AlphaBlendTiled(d.left, d.top, d.right, d.bottom, from.dc, s.left, s.top, s.right, s.bottom,
                                   opacity, true);
        break;
    case Layout::BandsOfRows:
        surface.dc.AlphaBlendTiledVertically(d.left, d.top, d.right, d.bottom, from.dc, s.left, s.top, s.right,
                                             s.bottom, opacity, true);
        break;
    case Layout::BandsOfColumns:
        surface.dc.AlphaBlendTiledHorizontally(d.left, d.top, d.right, d.bottom, from.dc, s.left, s.top, s.right,
                                               s.bottom, opacity, true);
        break;
    }
    return true;
}

bool YDrawerGDI::CopyStretch(YBitmap& target, const YRect& destination, const YBitmap& source, const YRect& sourceRect)
{
    HBITMAP pixels = HandleOf(source.SystemBitmap());
    if (!DrawableTarget(target) || pixels == nullptr || !Inside(sourceRect, source))
        return false;
    if (destination.IsEmpty())
        return true;
    TargetSurface surface(target);
    SelectedBitmap from(pixels);
    // StretchBlt takes sizes, hence the + 1: edges 2 to 5 make a width of 4.
    surface.dc.StretchBlt(destination.left, destination.top, destination.right - destination.left + 1,
                          destination.bottom - destination.top + 1, from.dc, sourceRect.left, sourceRect.top,
                          sourceRect.right - sourceRect.left + 1, sourceRect.bottom - sourceRect.top + 1, SRCCOPY);
    return true;
}

bool YDrawerGDI::DrawShape(YBitmap& target, Shape shape, const YRect& rect, int32_t radius, uint32_t colour)
{
    if (!DrawableTarget(target))
        return false;
    // The other shapes get the hollow brush, which leaves the pixels within the outline untouched.
    const bool filled = shape == Shape::RoundFill || shape == Shape::Disc;
    TargetSurface surface(target);
    ShapeTools tools(surface.dc, colour, filled);
    switch (shape) {
    case Shape::Frame:
        surface.dc.OutlineRect(rect.left, rect.top, rect.right, rect.bottom);
        break;
    case Shape::RoundFrame:
    case Shape::RoundFill:
        // GDI wants the full width and height of the corner ellipse, so a radius of 4 is passed as
        // 8.
        surface.dc.RoundRect(rect.left, rect.top, rect.right, rect.bottom, 2 * radius, 2 * radius);
        break;
    case Shape::Ellipse:
    case Shape::Disc:
        surface.dc.Ellipse(rect.left, rect.top, rect.right, rect.bottom);
        break;
    }
    return true;
}

bool YDrawerGDI::DrawPolyLine(YBitmap& target, const YPoint* points, int32_t count, uint32_t colour, bool filled)
{
    if (!DrawableTarget(target))
        return false;
    if (count <= 0)
        return true;
    std::vector<POINT> native(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        native[static_cast<size_t>(i)] = POINT{points[i].x, points[i].y};
    TargetSurface surface(target);
    ShapeTools tools(surface.dc, colour, filled);
    if (filled)
        surface.dc.Polygon(native.data(), count);
    else
        Check(::Polyline(surface.dc.DC(), native.data(), count));
    return true;
}
