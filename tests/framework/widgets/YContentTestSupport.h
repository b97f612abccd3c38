#pragma once

#include "framework/core/YColor.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YDrawer.h"
#include "framework/graphics/YFont.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/styles/YTexturedStyle.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

// A font of fixed metrics: every code advances 5 pixels, lines are 10 high.
// Its glyphs have no pixels.
class YFixedTestFont : public YFont
{
public:
    static constexpr int32_t Advance = 5;
    static constexpr int32_t Line = 10;

    const YGlyph& GetGlyph(char16_t) override { return glyph; }
    int32_t Ascent() const override { return 8; }
    int32_t LineHeight() const override { return Line; }
    int32_t ExtraSpacing() const override { return 0; }

private:
    YGlyph glyph{1, Advance, 0, 0, 0, nullptr};
};

// The style answers of the content tests: content borders 2 (x) and 1 (y),
// spacing metrics 4 (side by side) and 3 (stacked), standard icons 16 x 12,
// standard bitmaps 30 x 20, style colour i is 0xFF000000 + i x 0x111111.
struct YContentTestLook
{
    static constexpr int32_t BorderX = 2;
    static constexpr int32_t BorderY = 1;
    static constexpr int32_t SpaceSide = 4;
    static constexpr int32_t SpaceStacked = 3;

    YContentTestLook() : icon(16, 12), bitmap(30, 20) {}

    static uint32_t Colour(int32_t index) { return 0xFF000000u + static_cast<uint32_t>(index) * 0x111111u; }
    int32_t Metric(int32_t index) const
    {
        switch (index) {
        case YMetricXSpaceInMContent: return SpaceSide;
        case YMetricYSpaceInMContent: return SpaceStacked;
        case YMetricXBorderInMContent: return BorderX;
        case YMetricYBorderInMContent: return BorderY;
        case YMetricAlphaEnabled: return 255;
        case YMetricAlphaDisabled: return 128;
        default: return 0;
        }
    }

    YFixedTestFont font;
    YBitmap icon;
    YBitmap bitmap;
};

// A drawer with the test look that records texts and images.
class YContentTestDrawer : public YDrawer
{
public:
    struct Call
    {
        // "text:<text>", "image", "fill", "gradient" or "line" (from the
        // rectangle's left and top to its right and bottom).
        std::string what;
        YRect rect;
        uint32_t format = 0; // text format, image placement, gradient direction
        uint32_t value = 0;  // colour or opacity
        uint32_t second = 0; // the gradient's second colour
        const YBitmap* bitmap = nullptr;
        YRect clip;
    };

    YBitmap* GetStdIcon(int32_t) override { return &look.icon; }
    YBitmap* GetStdBitmap(int32_t) override { return &look.bitmap; }
    YFont* GetStdFont(int32_t) override { return &look.font; }
    uint32_t GetStdColor(int32_t index) override { return YContentTestLook::Colour(index); }
    int32_t GetMetric(int32_t index) override { return look.Metric(index); }
    int32_t GetStateAlpha() override { return stateAlpha; }
    YRect GetClipRect() override { return clip; }
    void SetClipRect(const YRect& rect) override { clip = rect; }
    int32_t AlignedTextOut(YGlyphSource&, const YRect& r, const YString& text, uint32_t flags, uint32_t colour,
                           YColorOp) override;
    void FillWithBitmap(const YRect& target, YBitmap& source, const YRect&, uint32_t flags, uint32_t opacity,
                        YColorOp) override
    {
        calls.push_back(Call{"image", target, flags, opacity, 0, &source, clip});
    }
    int32_t FillRectangle(const YRect& rect, uint32_t colour, YColorOp) override
    {
        calls.push_back(Call{"fill", rect, 0, colour, 0, nullptr, clip});
        return 1;
    }
    void FillRectangleGradient(const YRect& rect, uint32_t first, uint32_t second, int32_t direction,
                               YColorOp) override
    {
        calls.push_back(Call{"gradient", rect, static_cast<uint32_t>(direction), first, second, nullptr, clip});
    }
    void MoveTo(YPoint point) override { pen = point; }
    void LineTo(YPoint point, uint32_t colour, YColorOp) override
    {
        calls.push_back(Call{"line", YRect{pen.x, pen.y, point.x, point.y}, 0, colour, 0, nullptr, clip});
        pen = point;
    }

    YContentTestLook look;
    int32_t stateAlpha = 255;
    YRect clip{-1000, -1000, 1000, 1000};
    YPoint pen{0, 0};
    std::vector<Call> calls;
};

inline int32_t YContentTestDrawer::AlignedTextOut(YGlyphSource&, const YRect& r, const YString& text, uint32_t flags,
                                                  uint32_t colour, YColorOp)
{
    std::string ascii;
    for (int32_t i = 0; i < text.Length(); ++i)
        ascii.push_back(static_cast<char>(text.UnitAt(i)));
    calls.push_back(Call{"text:" + ascii, r, flags, colour, 0, nullptr, clip});
    return 1;
}

// The textured style answering with the test look (fonts, metrics, colours,
// icons); everything else is the plain textured style.
class YContentTestStyle : public YTexturedStyle
{
public:
    YBitmap* GetIcon(int32_t, YControl*, uint32_t) override { return &look.icon; }
    YBitmap* GetBitmap(int32_t, YControl*, uint32_t) override { return &look.bitmap; }
    YFont* GetFont(int32_t, YControl*, uint32_t) override { return &look.font; }
    YColor& GetColor(YColor& colour, int32_t index, YControl*, uint32_t) override
    {
        colour.value = YContentTestLook::Colour(index);
        return colour;
    }
    int32_t GetMetric(int32_t index) override { return look.Metric(index); }

    YContentTestLook look;
};
