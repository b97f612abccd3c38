#pragma once

#include "framework/graphics/YDrawer.h"

#include <cstdint>

class YBitmap;

// The drawer over a 32-bit YBitmap: every call goes to the rasteriser member
// of the requested blend mode. When the target is backed by a system DIB
// section, a few blits (Alphablend, and the Copy stretch) and, with the GDI
// shapes switch on, opaque outlines and fills go through the system instead
// (YDrawerGDI); elsewhere the software members draw them.
//
// Clip rectangle and current points belong to the target, so every drawer
// on one bitmap shares them. Blits, text, shapes and the bitmap services run
// inside an entry guard: a failure abandons the drawing (reported unless it
// is a YException). The style queries are not answered here (0 / null).
class YDrawerToYBitmap : public YDrawer
{
public:
    YDrawerToYBitmap() = default;
    explicit YDrawerToYBitmap(YBitmap* target, bool gdiShapes = false) : target(target), gdiShapes(gdiShapes) {}
    ~YDrawerToYBitmap() override;

    YBitmap* Target() const { return target; }
    void SetTarget(YBitmap* bitmap) { target = bitmap; }
    bool GDIShapes() const { return gdiShapes; }
    void SetGDIShapes(bool on) { gdiShapes = on; }

    int32_t GetWidth() override;
    int32_t GetHeight() override;
    YRect GetClipRect() override;
    void SetClipRect(const YRect& rect) override;

    void PatBlt(const YRect& destination, YBitmap& source, const YRect& sourceRect, uint32_t opacity,
                YColorOp mode) override;
    void BitBlt(const YRect& destination, YBitmap& source, int32_t sourceX, int32_t sourceY, uint32_t opacity,
                YColorOp mode) override;
    int32_t DrawAlphaMask(const YRect& destination, const YAlphaMask& mask, int32_t maskX, int32_t maskY,
                          uint32_t colour, YColorOp mode) override;
    void StretchBlt(const YRect& destination, YBitmap& source, const YRect& sourceRect, uint32_t opacity,
                    YColorOp mode) override;
    void StretchBltH(const YRect& destination, YBitmap& source, const YRect& sourceRect, uint32_t opacity,
                     YColorOp mode) override;
    void StretchBltV(const YRect& destination, YBitmap& source, const YRect& sourceRect, uint32_t opacity,
                     YColorOp mode) override;
    // A shadow (colour inverted, +1, +1) comes first when the shadow opacity
    // ((alpha + 1) * text shadow opacity) >> 8 is not 0 and the line height
    // is 11 or more; nothing more is drawn for a colour with alpha 0.
    int32_t AlignedTextOut(YGlyphSource& font, const YRect& rect, const YString& text, uint32_t flags,
                           uint32_t colour, YColorOp mode) override;
    void MoveTo(YPoint point) override;
    void LineTo(YPoint point, uint32_t colour, YColorOp mode) override;
    void MoveToSubpixel(YPointF point) override;
    void LineToSubpixel(YPointF point, uint32_t colour, YColorOp mode) override;
    void Rectangle(const YRect& rect, uint32_t colour, YColorOp mode) override;
    // Copy, and Alphablend with an opaque colour, store the colour as it is.
    int32_t FillRectangle(const YRect& rect, uint32_t colour, YColorOp mode) override;
    // One FillRectangle a column (direction 1) or a row, colours from
    // YGradientColour over span width - 1 (height - 1).
    void FillRectangleGradient(const YRect& rect, uint32_t first, uint32_t second, int32_t direction,
                               YColorOp mode) override;
    void RoundRectangle(const YRect& rect, int32_t radius, uint32_t colour, YColorOp mode) override;
    void FillRoundRectangle(const YRect& rect, int32_t radius, uint32_t colour, YColorOp mode) override;
    void Circle(int32_t centreX, int32_t centreY, int32_t radius, uint32_t colour, YColorOp mode) override;
    void FillCircle(int32_t centreX, int32_t centreY, int32_t radius, uint32_t colour, YColorOp mode) override;
    void PolyLine(const YArray<YPoint>& points, uint32_t colour, YColorOp mode) override;
    void FillPolygon(const YArray<YPoint>& points, uint32_t colour, YColorOp mode) override;
    uint32_t GetPixel(YPoint point) override;
    void SetPixel(YPoint point, uint32_t colour) override;

    // False for a source without pixels; otherwise makes sure the source
    // holds its premultiplied system copy (false when it cannot be made).
    bool PrepareBitmap(YBitmap& source);
    // Drops the premultiplied copy so the next blit rebuilds it.
    void UpdateBitmap(YBitmap& bitmap);
    // The bitmap's pixels become a DIB section of the size (the pixels are
    // kept when the size is unchanged).
    void CreateBitmap(YBitmap& bitmap, int32_t width, int32_t height);

private:
    // The target's system drawing surface is there (GDI paths possible).
    bool HasSystemSurface() const;
    // Opaque enough for the GDI shapes: Copy, or Alphablend with alpha >= 0xF0.
    static bool OpaqueForGDI(uint32_t colour, YColorOp mode);
    void DrawLaidOutText(YGlyphSource& font, const YRect& rect, const YString& text, uint32_t flags, uint32_t colour,
                  YColorOp mode);

    YBitmap* target = nullptr;
    bool gdiShapes = false;
};
