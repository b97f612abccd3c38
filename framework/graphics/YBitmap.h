#pragma once

// The 32-bit image of the user interface and its software rasteriser.
// Section index:
//   storage, copies and system bitmaps           (YBitmap.cpp)
//   whole-image operations, clipping, sampling   (YBitmap.cpp, YBitmapAdjust.cpp)
//   fills and 1:1 blits                          (YBitmapFills.cpp)
//   stretched blits                              (YBitmapStretch.cpp)
//   lines, sub-pixel lines, spans, frames        (YBitmapLines.cpp, YBitmapSubpixel.cpp)
//   circles and rounded rectangles               (YBitmapShapes.cpp)
//   alpha masks and text                         (YBitmapText.cpp, YTextLayout.cpp)
//   polygon fill                                 (YBitmapPolygon.cpp)
//
// Every drawing family is a member template with one explicit instance per
// blend mode 1..16 (YColorOp); pick the member with YDispatchColorOp. Drawing
// reports nothing: degenerate or clipped input draws less or nothing, and no
// pixel outside the clip rectangle is written. No drawing member allocates,
// except the polygon fill's two edge arrays per call.

#include "framework/graphics/YAlphaMask.h"
#include "framework/graphics/YBaseBitmap.h"
#include "framework/graphics/YColorOp.h"
#include "framework/graphics/YSysBitmap.h"
#include "framework/graphics/YTextLayout.h"

#include <cstdint>
#include <memory>
#include <vector>

class YStream;

// The largest image the loaders accept (width x height), so a header alone
// cannot ask for unbounded memory.
constexpr int64_t YMaxImagePixels = int64_t(1) << 26;

// When the file exists, appends its whole content to the stream in pieces of
// 4096 bytes; a missing file writes nothing.
void YCopyFileToStream(const YString& path, YStream& stream);

// One non-horizontal polygon edge (bottom y > top y).
struct YPolygonEdge
{
    int32_t x;
    int32_t y;
    int32_t topX;
    int32_t topY;
    int32_t bottomX;
    int32_t bottomY;
    int32_t direction; // +1 downward in point order, -1 upward
};

// A range of octant steps of a circle arc that can reach the clip rectangle.
struct YArcRange
{
    int64_t first;
    int64_t last;
};

// Segment clipper with integer region codes; true when part of a-b lies in
// the rectangle, a then holding the end point with the smaller x.
bool YClipLine(const YRect& rect, YPoint& a, YPoint& b);

// Places content of width x height in rect. Horizontally bit 0 keeps the
// rectangle's left and right, else bit 1 right-aligns, else the content is
// centred (the odd pixel to the right); vertically the same with bits 2 and 3.
YRect YAlignRect(uint32_t flags, const YRect& rect, int32_t width, int32_t height);

// Pixels are 0xAARRGGBB (bytes blue, green, red, alpha), rows top-down,
// width pixels a row. A palette image holds 256 entries and one index byte a
// pixel instead.
class YBitmap : public YBaseBitmap
{
public:
    YBitmap();
    // An image of the size; with direct access its pixels are the bits of a
    // system bitmap (raises YException when the system refuses).
    YBitmap(int32_t width, int32_t height, bool directAccess = false);
    // A deep copy with plain storage and no system bitmap.
    YBitmap(const YBitmap& other);
    YBitmap& operator=(const YBitmap&) = delete;
    ~YBitmap() override;

    // Slot 1: a deep copy into an image without storage (free it first).
    virtual void CopyFrom(const YBitmap& other);
    // Slot 2: this image's alpha (a palette image: its entries' alpha).
    virtual void GetAlphaMask(YAlphaMask& mask) const;
    // Slot 3: replaces the system bitmap by a new one holding a copy of the
    // pixels. Not for images whose storage is their system bitmap's bits.
    virtual YSysBitmap* CreateSystemBitmapCopy();
    // Slot 4: the premultiplied copy ((c * a) >> 8, alpha kept) for the
    // system's alpha-blending copy. Raises YException "Could not create system
    // bitmap with alpha." when no system bitmap can be made.
    virtual YSysBitmap* PrepareAlphaBitmap();
    // Slot 5: drops the premultiplied copy (call after the pixels changed).
    virtual void DropAlphaBitmap();

    // The drawer's preparation of a blit source: false for an image without
    // size or when the premultiplied copy cannot be made; never throws.
    static bool PrepareBitmap(YBitmap& source);

    // Storage.
    void CreateSystemBitmap(int32_t width, int32_t height, bool directAccess);
    // A palette image with inline indices (all 0) and the given 256 entries.
    void CreatePaletteImage(int32_t width, int32_t height, const uint32_t* palette);
    // Reads a 32-bit system bitmap's pixels into own storage (rows at the
    // system bitmap's stride); when no pixel has a non-zero alpha every alpha
    // becomes 255. False, leaving the image empty, when there is nothing to
    // read.
    bool CopyFromSystemBitmap(const YSysBitmap* system);
    void Reset();
    void Free();
    void Assign(const YBitmap& other);
    // Takes the other image's storage; the other image is reset.
    void TakeOver(YBitmap& other);

    // Becomes the source scaled to the size (the Copy stretch at opacity
    // 255), or a plain copy when the size is the source's.
    void MakeResizedCopy(const YBitmap& source, int32_t width, int32_t height);
    void Resize(int32_t width, int32_t height);

    // Image files (YBitmapPNG.cpp, YBitmapTGA.cpp). Loading frees the image
    // first; any fault in the data raises YException and never reads or
    // writes outside the buffers (the image is then left empty). Grey and
    // palette PNG images become palette images, the others 32-bit images.
    void LoadPNG(YStream& stream);
    void LoadPNGFromFile(const YString& path);
    // 32-bit images as colour type 6, palette images as colour type 3 (with
    // the alphas when one is not 255). Raises "Empty image cannot be saved
    // to PNG." for an image without pixels.
    void SavePNG(YStream& stream) const;
    // A failed save removes the partly written file.
    void SavePNGToFile(const YString& path) const;
    // Colour-mapped TGA images become palette images.
    void LoadTGA(YStream& stream, bool directAccess);

    bool IsPalette() const { return mPaletteImage; }
    uint32_t* Pixels() { return mPixels; }
    const uint32_t* Pixels() const { return mPixels; }
    uint32_t* Palette() { return mPalette ? mPalette->entries : nullptr; }
    const uint32_t* Palette() const { return mPalette ? mPalette->entries : nullptr; }
    uint8_t* Indices() { return mPalette ? mPalette->indices : nullptr; }
    const uint8_t* Indices() const { return mPalette ? mPalette->indices : nullptr; }
    // Colour of (x, y) for either kind; callers keep it inside the image.
    uint32_t GetPixel(int32_t x, int32_t y) const;
    void SetPixel(int32_t x, int32_t y, uint32_t pixel);
    YSysBitmap* SystemBitmap() const { return mSysBitmap.get(); }
    YSysBitmap* AlphaBitmap() const { return mAlphaSysBitmap.get(); }

    // Clip rectangle, limited to the image; the system bitmap's own clip gets
    // the rectangle as passed.
    void SetClipRect(const YRect& rect);
    void ResetClipRect();

    // Current points of the integer and the sub-pixel line families.
    void MoveTo(int32_t x, int32_t y) { mCurrent = YPoint{x, y}; }
    void MoveToSubpixel(double x, double y) { mCurrentSubpixel = YPointF{x, y}; }
    YPoint CurrentPoint() const { return mCurrent; }
    YPointF CurrentPointSubpixel() const { return mCurrentSubpixel; }

    // Whole-image operations (palette images: on their 256 entries).
    void Fill(uint32_t pixel);
    void SetAlpha(uint32_t alpha);
    void Invert();
    void FlipVertical();
    // Inside the clip rectangle: v' = clamp(((v - 127) * k) / 255 + b + 127).
    void AdjustContrast(int32_t contrast, int32_t brightness);
    void Colorize(uint32_t colour);
    void ColorizeWithSaturation(uint32_t colour);
    void AdjustSaturation(int32_t offset, float scale);

    // Bilinear sample with 8-bit weights (a uniform 255 area gives 253). The
    // position is clamped to the image, so any position is safe.
    uint32_t SampleBilinear(float x, float y) const;

    // Clips a blit of a sourceWidth x sourceHeight source against this
    // image's clip rectangle; true when nothing is left.
    bool ClipAlphaMaskBlit(YRect& rect, int32_t sourceWidth, int32_t sourceHeight, int32_t& sx,
                           int32_t& sy) const;
    // Clips a segment against the clip rectangle taken as doubles; false when
    // nothing is left (also for a clip one pixel wide or high).
    bool ClipLineSubpixel(YPointF& a, YPointF& b) const;

    // Fills and 1:1 blits. Opacity is 0..255.
    template <YColorOp Mode>
    void FillRectClipped(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour);
    // Stores the colour, alpha included, into the clipped rectangle.
    void FillRectPlain(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour);
    // Alphablends colours[y - y1] over each pixel of column x from y1 to y2
    // inside the clip rectangle, as a one-pixel FillRectClipped of each would.
    void BlendColumnClipped(int32_t x, int32_t y1, int32_t y2, const uint32_t* colours);
    // The source rectangle repeated from (originX, originY).
    template <YColorOp Mode>
    void PatBlt(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const YBitmap& source, int32_t sx1,
                int32_t sy1, int32_t sx2, int32_t sy2, uint32_t opacity, int32_t originX, int32_t originY);
    template <YColorOp Mode>
    void BitBlt(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const YBitmap& source, int32_t sx,
                int32_t sy, uint32_t opacity);
    void CopyWithOpacity(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const YBitmap& source,
                         int32_t sx, int32_t sy, uint32_t opacity);

    // Stretched blits, end to end: the target's first and last pixel sample
    // the source range's first and last coordinate.
    template <YColorOp Mode>
    void StretchBlt(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const YBitmap& source, float sx1,
                    float sy1, float sx2, float sy2, uint32_t opacity);
    // Scaled horizontally; source rows sy1..sy2 repeat from the unclipped y1.
    template <YColorOp Mode>
    void StretchBltH(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const YBitmap& source, float sx1,
                     int32_t sy1, float sx2, int32_t sy2, uint32_t opacity);
    // Scaled vertically; source columns sx1..sx2 repeat from the unclipped x1.
    template <YColorOp Mode>
    void StretchBltV(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const YBitmap& source, int32_t sx1,
                     float sy1, int32_t sx2, float sy2, uint32_t opacity);

    // Anti-aliased integer lines (two pixels a step share coverage 255).
    template <YColorOp Mode>
    void DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour);
    // The same walk with two colours alternating by (x + y) mod 2.
    void DrawPatternLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t first, uint32_t second);
    template <YColorOp Mode>
    void PixelLineTo(YPoint point, uint32_t colour);
    template <YColorOp Mode>
    void PolyLine(const YPoint* points, int32_t count, uint32_t colour);

    // Sub-pixel lines (unit steps, bilinear splat), spans and outlines.
    template <YColorOp Mode>
    void DrawLineSubpixel(double x0, double y0, double x1, double y1, uint32_t colour);
    template <YColorOp Mode>
    void LineTo(YPointF point, uint32_t colour);
    // An anti-aliased open polyline width pixels wide (round joins and
    // ends), every pixel painted once with the largest coverage of its
    // segments; inside the clip rectangle only.
    template <YColorOp Mode>
    void StrokePolyline(const YPointF* points, int32_t count, double width, uint32_t colour);
    template <YColorOp Mode>
    void HorizontalSpan(int32_t xa, int32_t y, int32_t xb, uint32_t colour);
    template <YColorOp Mode>
    void VerticalSpan(int32_t x, int32_t ya, int32_t yb, uint32_t colour);
    // Every pixel of the outline painted once.
    template <YColorOp Mode>
    void FrameRect(const YRect& rect, uint32_t colour);

    // Anti-aliased circles and rounded rectangles. A radius below 0 draws
    // nothing; rounded rectangles with right < left or bottom < top as well.
    template <YColorOp Mode>
    void CircleAA(YPoint centre, int32_t radius, uint32_t colour);
    template <YColorOp Mode>
    void FillCircleAA(YPoint centre, int32_t radius, uint32_t colour);
    template <YColorOp Mode>
    void RoundRectAA(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t radius, uint32_t colour);
    template <YColorOp Mode>
    void FillRoundRectAA(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t radius, uint32_t colour);

    // The colour through a coverage mask; mask (sx, sy) lands on (x1, y1).
    template <YColorOp Mode>
    void BlitAlphaMask(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const YAlphaMask& mask, int32_t sx,
                       int32_t sy, uint32_t colour);
    // Draws the lines of a layout whose first line Init placed.
    template <YColorOp Mode>
    void DrawGlyphRun(YTextLayout layout, uint32_t colour);
    template <YColorOp Mode>
    void TextOut(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const YString& text, YGlyphSource& font,
                 uint32_t flags, uint32_t colour);

    // Whole-pixel scanline fill of the closed polygon through the points.
    template <YColorOp Mode>
    void FillPolygon(const YPoint* points, int32_t count, uint32_t colour);
    // Fills the polygon of an edge list, which it sorts in place.
    template <YColorOp Mode>
    void FillPolygonScanlines(std::vector<YPolygonEdge>& edges, uint32_t colour);

private:
    struct PaletteBlock
    {
        uint32_t entries[256] = {};
        uint8_t* indices = nullptr; // the inline bytes or the 8-bit system bitmap's bits
        std::unique_ptr<uint8_t[]> inlineIndices;
    };

    bool InClip(int32_t x, int32_t y) const
    {
        return x >= mClip.left && x <= mClip.right && y >= mClip.top && y <= mClip.bottom;
    }
    uint32_t& At(int32_t x, int32_t y)
    {
        return mPixels[static_cast<size_t>(y) * static_cast<size_t>(mWidth) + static_cast<size_t>(x)];
    }
    const uint32_t& At(int32_t x, int32_t y) const
    {
        return mPixels[static_cast<size_t>(y) * static_cast<size_t>(mWidth) + static_cast<size_t>(x)];
    }
    template <typename Op>
    void ForEachColour(Op op);

    template <typename Plot>
    void WalkLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Plot plot);
    template <typename Plot>
    void WalkArc(int32_t radius, const YArcRange (&visible)[4], Plot plot);

    bool mPaletteImage = false;
    uint32_t* mPixels = nullptr;
    std::unique_ptr<uint32_t[]> mOwnedPixels;
    std::unique_ptr<PaletteBlock> mPalette;
    std::unique_ptr<YSysBitmap> mSysBitmap;
    std::unique_ptr<YSysBitmap> mAlphaSysBitmap;
    YPoint mCurrent;
    YPointF mCurrentSubpixel;
};
