#pragma once

#include "framework/graphics/YDrawer.h"
#include "framework/styles/YTexturedStyle.h"

#include <cstdint>
#include <string>
#include <vector>

// Records the shapes a widget draws, with their geometry and colour, and
// answers the standard colours the test sets.
class YShapeDrawer : public YDrawer
{
public:
    struct Call
    {
        std::string what;
        int32_t a, b, c, d; // rectangle, or centre and radius, or line ends
        uint32_t colour;
        YColorOp mode;
        bool operator==(const Call&) const = default;
    };

    // An index outside 0 to 7 yields 0 rather than reading past the array.
    uint32_t GetStdColor(int32_t index) override { return index >= 0 && index < 8 ? colours[index] : 0; }
    void Circle(int32_t x, int32_t y, int32_t r, uint32_t c, YColorOp m) override { Add("circle", x, y, r, 0, c, m); }
    void FillCircle(int32_t x, int32_t y, int32_t r, uint32_t c, YColorOp m) override { Add("disc", x, y, r, 0, c, m); }
    void MoveTo(YPoint p) override { pen = p; }
    void LineTo(YPoint p, uint32_t c, YColorOp m) override
    {
        // The pen moves on to the end point, so MoveTo(0,0), LineTo(5,0), LineTo(5,3) records
        // 0,0,5,0 and then 5,0,5,3.
        Add("line", pen.x, pen.y, p.x, p.y, c, m);
        pen = p;
    }
    void Rectangle(const YRect& r, uint32_t c, YColorOp m) override { Add("frame", r.left, r.top, r.right, r.bottom, c, m); }
    int32_t FillRectangle(const YRect& r, uint32_t c, YColorOp m) override
    {
        Add("fill", r.left, r.top, r.right, r.bottom, c, m);
        return 0;
    }
    void BitBlt(const YRect& r, YBitmap& source, int32_t sx, int32_t sy, uint32_t o, YColorOp m) override
    {
        // Here a and b are the target corner and c and d the source offset; the target's right and
        // bottom are not kept.
        Add("blit", r.left, r.top, sx, sy, o, m);
        blitted.push_back(&source);
    }

    uint32_t colours[8] = {0xFF000000u, 0xC0102030u, 0, 0, 0, 0, 0, 0};
    std::vector<Call> calls;
    // Entry i belongs to the i-th "blit" in calls; the pointers are not owned.
    std::vector<const YBitmap*> blitted;

private:
    void Add(const char* what, int32_t a, int32_t b, int32_t c, int32_t d, uint32_t colour, YColorOp mode)
    {
        calls.push_back(Call{what, a, b, c, d, colour, mode});
    }
    YPoint pen{0, 0};
};

// The textured style with chosen splitter metrics that records the dividers
// it is asked to draw.
class YSplitterStyle : public YTexturedStyle
{
public:
    struct Divider
    {
        YRect rect;
        int32_t mode;
        bool pressed;
    };
    YSplitterStyle(int32_t columnDivider, int32_t rowDivider)
    {
        // Set in the constructor, so the sizes are in place before any layout asks this style.
        metrics[YMetricVSplitterSize] = columnDivider;
        metrics[YMetricHSplitterSize] = rowDivider;
    }
    void DrawSplitter(YControl&, YDrawer&, const YRect& rect, int32_t mode, bool pressed) override
    {
        dividers.push_back(Divider{rect, mode, pressed});
    }
    std::vector<Divider> dividers;
};
