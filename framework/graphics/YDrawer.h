#pragma once

#include "framework/core/YArray.h"
#include "framework/core/YObject.h"
#include "framework/core/YString.h"
#include "framework/graphics/YBaseBitmap.h"
#include "framework/graphics/YColorOp.h"

#include <cstdint>

class YAlphaMask;
class YBitmap;
class YFont;
class YGlyphSource;

// Placement flags of FillWithBitmap.
enum YFillPlacement : uint32_t
{
    YFillLeft = 1,
    YFillRight = 2,
    YFillStretchWidth = 4,
    YFillTop = 8,
    YFillBottom = 16,
    YFillStretchHeight = 32,
};

// Direction of FillRectangleGradient: 1 runs left to right, anything else
// top to bottom.
constexpr int32_t YGradientLeftToRight = 1;

// The interface through which controls, styles and graphs draw. Colours are
// 0xAARRGGBB; an opacity is its low byte (0..255); rectangles are inclusive.
// A blend mode of None or outside 1..16 draws nothing.
//
// This class itself is a translated view of an inner drawer: it adds the
// origin to every coordinate it forwards and subtracts it from every one it
// returns, and reports the overrides as its size when they are not 0.
// Without an inner drawer every operation draws nothing and answers 0.
// Drawers are used on the user-interface thread only and take no locks.
class YDrawer : public YObject
{
public:
    YDrawer() = default;
    YDrawer(YDrawer* inner, int32_t originX, int32_t originY);
    ~YDrawer() override;

    virtual int32_t GetWidth();
    virtual int32_t GetHeight();
    // Style queries: answered by style drawers (or an inner drawer).
    virtual YBitmap* GetStdBitmap(int32_t index);
    virtual YBitmap* GetStdIcon(int32_t index);
    // -1 is the control's own font.
    virtual YFont* GetStdFont(int32_t index);
    virtual uint32_t GetStdColor(int32_t index);
    virtual int32_t GetMetric(int32_t index);
    virtual int32_t GetStateAlpha();
    virtual int32_t ScaleX(int32_t length);
    virtual int32_t ScaleY(int32_t length);
    virtual uint32_t GetDrawState();
    virtual void SetDrawState(uint32_t state);

    virtual YRect GetClipRect();
    virtual void SetClipRect(const YRect& rect);

    // The source rectangle repeated over the destination from its top-left
    // corner, the last tiles cut at the right and bottom.
    virtual void PatBlt(const YRect& destination, YBitmap& source, const YRect& sourceRect, uint32_t opacity,
                        YColorOp mode);
    virtual void BitBlt(const YRect& destination, YBitmap& source, int32_t sourceX, int32_t sourceY,
                        uint32_t opacity, YColorOp mode);
    // Result not meaningful.
    virtual int32_t DrawAlphaMask(const YRect& destination, const YAlphaMask& mask, int32_t maskX, int32_t maskY,
                                  uint32_t colour, YColorOp mode);
    virtual void StretchBlt(const YRect& destination, YBitmap& source, const YRect& sourceRect, uint32_t opacity,
                            YColorOp mode);
    // Scaled horizontally only: bands of the source height.
    virtual void StretchBltH(const YRect& destination, YBitmap& source, const YRect& sourceRect, uint32_t opacity,
                             YColorOp mode);
    // Scaled vertically only: bands of the source width.
    virtual void StretchBltV(const YRect& destination, YBitmap& source, const YRect& sourceRect, uint32_t opacity,
                             YColorOp mode);
    // Fits the source into the target (shrinking keeps its proportions),
    // placed by YFillPlacement flags, else centred.
    virtual void FillWithBitmap(const YRect& target, YBitmap& bitmap, const YRect& sourceRect, uint32_t flags,
                                uint32_t opacity, YColorOp mode);
    // Word-wrapped text (YTextLayout flags). The view always forwards blend
    // mode Alphablend. Result not meaningful.
    virtual int32_t AlignedTextOut(YGlyphSource& font, const YRect& rect, const YString& text, uint32_t flags,
                                   uint32_t colour, YColorOp mode);
    virtual void MoveTo(YPoint point);
    virtual void LineTo(YPoint point, uint32_t colour, YColorOp mode);
    virtual void MoveToSubpixel(YPointF point);
    virtual void LineToSubpixel(YPointF point, uint32_t colour, YColorOp mode);
    // One-pixel outline.
    virtual void Rectangle(const YRect& rect, uint32_t colour, YColorOp mode);
    // Result not meaningful.
    virtual int32_t FillRectangle(const YRect& rect, uint32_t colour, YColorOp mode);
    virtual void FillRectangleGradient(const YRect& rect, uint32_t first, uint32_t second, int32_t direction,
                                       YColorOp mode);
    virtual void RoundRectangle(const YRect& rect, int32_t radius, uint32_t colour, YColorOp mode);
    virtual void FillRoundRectangle(const YRect& rect, int32_t radius, uint32_t colour, YColorOp mode);
    virtual void Circle(int32_t centreX, int32_t centreY, int32_t radius, uint32_t colour, YColorOp mode);
    virtual void FillCircle(int32_t centreX, int32_t centreY, int32_t radius, uint32_t colour, YColorOp mode);
    virtual void PolyLine(const YArray<YPoint>& points, uint32_t colour, YColorOp mode);
    virtual void FillPolygon(const YArray<YPoint>& points, uint32_t colour, YColorOp mode);
    // 0xFF000000 outside the clip rectangle.
    virtual uint32_t GetPixel(YPoint point);
    // Nothing outside the clip rectangle.
    virtual void SetPixel(YPoint point, uint32_t colour);

    YDrawer* Inner() const { return inner; }
    void SetInner(YDrawer* drawer) { inner = drawer; }
    YPoint Origin() const { return YPoint{originX, originY}; }
    void SetOrigin(int32_t x, int32_t y)
    {
        originX = x;
        originY = y;
    }
    // 0 = none: the size follows the inner drawer.
    void SetSizeOverride(int32_t width, int32_t height)
    {
        widthOverride = width;
        heightOverride = height;
    }
    uint8_t TextShadowOpacity() const { return textShadowOpacity; }
    void SetTextShadowOpacity(uint8_t opacity) { textShadowOpacity = opacity; }

protected:
    // Coordinates moved by the origin, held to the 32-bit range.
    static int32_t Moved(int32_t value, int64_t by)
    {
        const int64_t moved = value + by;
        return static_cast<int32_t>(moved < INT32_MIN ? INT32_MIN : (moved > INT32_MAX ? INT32_MAX : moved));
    }
    YRect ToInner(const YRect& rect) const
    {
        return YRect{Moved(rect.left, originX), Moved(rect.top, originY), Moved(rect.right, originX),
                     Moved(rect.bottom, originY)};
    }
    YPoint ToInner(YPoint point) const { return YPoint{Moved(point.x, originX), Moved(point.y, originY)}; }
    // StretchBltH (rows) and StretchBltV as bands of StretchBlt calls.
    void StretchInBands(const YRect& destination, YBitmap& source, const YRect& sourceRect, uint32_t opacity,
                        YColorOp mode, bool rows);
    // The list moved by the origin (the list itself when the origin is 0, 0).
    const YArray<YPoint>& ToInner(const YArray<YPoint>& points, YArray<YPoint>& moved) const;

    YDrawer* inner = nullptr;
    int32_t originX = 0;
    int32_t originY = 0;
    int32_t widthOverride = 0;
    int32_t heightOverride = 0;
    uint8_t textShadowOpacity = 0;
};

// The colour of step `step` of a gradient spanning `span` steps (span at
// least 1): each channel (first * (255 - w) + second * w) >> 8 with
// w = step * 255 / span.
uint32_t YGradientColour(uint32_t first, uint32_t second, int64_t step, int64_t span);

// The colour with its alpha a scaled by an opacity o (0..255): (a + 1) x o >> 8.
constexpr uint32_t YScaleColourAlpha(uint32_t colour, uint32_t opacity)
{
    return (colour & 0x00FFFFFFu) | ((((colour >> 24) + 1) * (opacity & 0xFFu)) >> 8 << 24);
}

// Sets a drawer's clip rectangle for a scope: the given rectangle, or with
// `intersect` its intersection with the current one; the scope's end sets
// the previous rectangle again.
class YClipRectScope
{
public:
    YClipRectScope(YDrawer& drawer, const YRect& rect, bool intersect);
    ~YClipRectScope() { drawer.SetClipRect(previous); }
    YClipRectScope(const YClipRectScope&) = delete;
    YClipRectScope& operator=(const YClipRectScope&) = delete;

private:
    YDrawer& drawer;
    YRect previous;
};
