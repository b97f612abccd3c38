#pragma once

#include "framework/core/YColor.h"
#include "framework/core/YString.h"
#include "framework/editors/YGraphMapping.h"
#include "framework/graphics/YBaseBitmap.h"

#include <cstdint>
#include <functional>
#include <vector>

class YAxisRenderer;
class YBitmap;
class YGlyphSource;

// The coordinate system of a graph editor: the margins that place the graph
// rectangle in the control, the normalised view with its zoom gestures,
// the axis labels and grid (linear, or from axis renderers), snapping to
// the grid of the last paint, and the hint box beside the pointer.
class YGraphArea
{
public:
    enum : uint32_t
    {
        ZoomX = 1,
        ZoomY = 2,
        BottomAxis = 4,
        LeftAxis = 8,
        FrameLines = 16,
        Readout = 32,
        RightAxis = 256,
    };
    static constexpr int32_t MarginTop = 5;
    static constexpr int32_t MarginAxis = 41;  // left or right with labels
    static constexpr int32_t MarginBottomAxis = 17;
    static constexpr int32_t MarginPlain = 5;
    static constexpr double MinimumZoom = 1e-8;
    // Style units: the width of a graph's curve and the size of its handles.
    static constexpr int32_t CurveWidth = 2;
    static constexpr int32_t HandleSize = 10;

    using ValueText = std::function<YString(double)>;

    // Places the rectangles inside the control's content rectangle, the
    // margins grown by marginScale.
    void Place(const YRect& content);
    // A margin at the area's scale.
    int32_t Margin(int32_t margin) const { return static_cast<int32_t>(margin * marginScale + 0.5); }
    // The curve width in pixels at the area's scale.
    double CurvePixels() const { return CurveWidth * marginScale; }
    // A handle's radius in whole pixels at the area's scale.
    int32_t HandleRadius() const { return Margin(HandleSize / 2); }
    int32_t LeftMargin() const { return Margin((flags & LeftAxis) ? MarginAxis : MarginPlain); }
    int32_t RightMargin() const { return Margin((flags & RightAxis) ? MarginAxis : MarginPlain); }
    int32_t BottomMargin() const { return Margin((flags & BottomAxis) ? MarginBottomAxis : MarginPlain); }
    const YRect& GraphRect() const { return mGraph; }
    const YRect& FrameRect() const { return mFrame; }
    const YRect& OverlayRect() const { return mOverlay; }
    const YRect& ContentRect() const { return mContent; }

    double PixelToX(double px) const;
    double PixelToY(double py) const;

    // Zooming halves (or doubles) the view around the point, keeping it in
    // place and the view inside the full range; only on enabled axes.
    void ZoomInAt(double px, double py);
    void ZoomOutAt(double px, double py);
    // The view of a rectangle chosen directly (x1 <= x2, y1 <= y2), held
    // inside the full range and to spans of at least MinimumZoom.
    void SetView(double x1, double x2, double y1, double y2);
    // Wheel: delta / 120 notches, truncated; below 0 zooms out, else in.
    void Wheel(int32_t delta, double px, double py);
    // Digit keys '1' ... '9', '0': 0.75^n of the full range around the
    // view's centre (n = 0 for '1', 9 for '0'). False for other characters.
    bool ZoomDigit(char16_t character);

    // The nearest grid value of the last paint on that axis (0 and 1
    // included, the upper one on a tie); unchanged when no grid line was
    // drawn there.
    double SnapX(double fraction);
    double SnapY(double fraction);

    // Frame, labels and grid in the style colour c (frame and labels in c at
    // (a + 1) x 150 / 256, major lines inverted at (a + 1) x 5 / 16, minor
    // inverted at (a + 1) x 25 / 256); refills the grid values.
    void PaintAxes(YBitmap& bitmap, YColor style, YGlyphSource& font);
    // The hint box for a text of w x h pixels (padding included) beside the
    // pointer, kept inside the graph rectangle.
    YRect HintBox(int32_t mouseX, int32_t mouseY, int32_t w, int32_t h) const;
    // Text colour: the given one, or the style colour inverted when its
    // alpha is 0; the box in the grey of the inverted text colour.
    void DrawHint(YBitmap& bitmap, YGlyphSource& font, const YString& text, YColor colour, YColor style,
                  int32_t mouseX, int32_t mouseY) const;

    // Label boxes graphs drew in this paint (cleared with the axes): a
    // graph leaves out a label whose box would meet one of them (with a
    // pixel between). True when the box was free and is now taken.
    bool TakeLabelBox(const YRect& box);
    // Graphs set a hint while painting; the editor draws it after them.
    void SetHint(const YString& text, YColor colour)
    {
        hint = text;
        hintColour = colour;
    }

    YString TextX(double v) const;
    YString TextY(double v) const;
    YString TextRight(double v) const;
    YString PointText(double x, double y) const;

    uint32_t flags = ZoomX | ZoomY | BottomAxis | LeftAxis | FrameLines;
    // The style's size factor (the editor sets it when placed), so labels
    // of a larger font keep their room.
    double marginScale = 1;
    int32_t xLabelSpacing = 60;
    int32_t yLabelSpacing = 30;
    int32_t xSubdivisions = 4;
    int32_t ySubdivisions = 4;
    double xMinimum = 0, xMaximum = 1;
    double yMinimum = 0, yMaximum = 1;
    double rightMinimum = 0, rightMaximum = 1;
    YGraphView view;
    YAxisRenderer* horizontal = nullptr;
    YAxisRenderer* vertical = nullptr;
    YAxisRenderer* right = nullptr;
    ValueText valueToTextX, valueToTextY, valueToTextRight;
    // The readout of a point in value units; empty: the x text, a
    // line feed, then the y text.
    std::function<YString(double x, double y)> pointToText;
    YString hint;
    YColor hintColour;

    const std::vector<double>& GridX() const { return mGridX; }
    const std::vector<double>& GridY() const { return mGridY; }

private:
    double Snap(std::vector<double>& grid, bool& sorted, double fraction);
    void Zoom(double factor, double px, double py);
    // A renderer's labels, major lines at the inner labels and minor lines
    // at its ticks (or subdivisions between labels); their values become
    // the axis's grid values.
    void PaintRendererAxis(YBitmap& bitmap, YGlyphSource& font, YAxisRenderer& renderer, const YRect& labels,
                           const YRect& clip, int32_t orientation, bool drawLabels, uint32_t textFlags, uint32_t c,
                           uint32_t major, uint32_t minor);
    void PaintHorizontal(YBitmap& bitmap, YGlyphSource& font, uint32_t text, uint32_t major, uint32_t minor);
    void PaintVertical(YBitmap& bitmap, YGlyphSource& font, uint32_t text, uint32_t major, uint32_t minor);
    void PaintRight(YBitmap& bitmap, YGlyphSource& font, uint32_t text);
    // The pixels between neighbouring linear labels: the spacing at the
    // area's scale, widened so that the labels of the range from low to
    // high (in the font) keep a gap between them.
    int32_t LabelStepX(YGlyphSource& font, double low, double high) const;
    int32_t LabelStepY(YGlyphSource& font) const;
    // One linear axis from low to high: labels at both ends and at the
    // multiples of YRoundAxisStep (YRoundPercentStep for percentages)
    // between them (left out where they would
    // come near an end label), major lines at the multiples and minor lines
    // at their subdivisions, placed by the graphs' own mapping.
    struct LinearAxis
    {
        bool horizontal = true;
        double low = 0, high = 1;
        int32_t spacing = 1;  // the fewest pixels between labels
        int32_t subdivisions = 1;
        const YRect* labels = nullptr;  // null: lines only
        uint32_t textFlags = 0;         // added to each label's placement
        YString (YGraphArea::*text)(double) const = &YGraphArea::TextX;
    };
    void PaintLinearAxis(YBitmap& bitmap, YGlyphSource& font, const LinearAxis& axis, uint32_t text, uint32_t major,
                         uint32_t minor);

    YRect mContent, mGraph, mFrame, mOverlay;
    std::vector<YRect> mLabelBoxes;
    std::vector<double> mGridX, mGridY;
    bool mSortedX = false, mSortedY = false;
};

// Whether two label boxes meet or come within a pixel of each other.
bool YLabelBoxesMeet(const YRect& a, const YRect& b);

// The step of a linear axis's labels: 1, 2 or 5 times a power of ten, the
// smallest that keeps labels of a span over pixels at least spacing pixels
// apart; 0 for an empty span or no pixels.
double YRoundAxisStep(double span, int32_t pixels, int32_t spacing);
// The step of an axis whose texts are percentages: a quarter of a power of
// ten (25 %, 2.5 %, 250 % of the value unit ...), the smallest that keeps
// the labels spacing pixels apart, or the one after it where that makes
// more than eight steps, when it parts the span into three to eight;
// otherwise YRoundAxisStep (10, 20 or 50 % and their decades).
double YRoundPercentStep(double span, int32_t pixels, int32_t spacing);

// The default value text: the normalised value as a percentage, two
// decimals below 0.01 in magnitude, else one.
YString YGraphPercentText(double normalised);
// Value texts editors install: decibels with sign and two decimals
// ("+3.00 dB"), a log10 frequency as a frequency, a signal generator's
// shape position (0 ... 15) as its mix of waveforms.
YString YGraphDecibelText(double decibels);
YString YGraphLogFrequencyText(double exponent);
YString YGraphShapeMixText(double shape);
