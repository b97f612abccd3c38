/*
 * Lays out the graph rectangle inside its content, maps pixels to a zoomable view within 0 ... 1,
 * and paints axes, grid lines, labels and hints. Place has to run first, since the mappings and
 * the painting read the rectangles it sets. PaintAxes empties the grid lists and PaintRendererAxis
 * refills them while drawing, so SnapX and SnapY work on the lines of the last paint. An axis goes
 * through its renderer when it has one and the view is wide enough, otherwise through
 * PaintLinearAxis, which finds round steps for the visible span.
 */
#include "framework/editors/YGraphArea.h"

#include "framework/core/YColor.h"
#include "framework/core/YValueText.h"

#include "framework/core/YColor.h"
#include "framework/core/YFormat.h"
#include "framework/core/YRounding.h"
#include "framework/editors/YAxisRenderer.h"
#include "framework/editors/YGraphSorting.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YGlyphSource.h"
#include "framework/graphics/YTextLayout.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kLabelGap = 10;
// A view this wide or narrower leaves the renderer for the linear axis, whose step follows the
// visible span.
constexpr double kRendererMinimumView = 0.1;
constexpr int32_t kLinearLabelWidth = 120;
constexpr int32_t kLinearLabelHeight = 20;
constexpr int32_t kAxisGap = 4;
constexpr int32_t kHintOffset = 20;
constexpr int32_t kHintPadding = 4;
constexpr double kDigitZoom = 0.75;

// The contrast a hint's text keeps against its box.
constexpr double kHintContrast = 4.5;

uint32_t Inverted(uint32_t colour)
{
    // Flips red, green and blue and leaves the alpha alone: 0x80102030 becomes 0x80EFDFCF.
    return colour ^ 0x00FFFFFFu;
}

void VerticalLine(YBitmap& b, int32_t x, int32_t y0, int32_t y1, uint32_t colour)
{
    // The rectangle's edges are inclusive, so x to x is one pixel wide.
    b.FillRectClipped<YColorOp::Alphablend>(x, y0, x, y1, colour);
}

void HorizontalLine(YBitmap& b, int32_t y, int32_t x0, int32_t x1, uint32_t colour)
{
    b.FillRectClipped<YColorOp::Alphablend>(x0, y, x1, y, colour);
}

void Text(YBitmap& b, const YRect& r, const YString& text, YGlyphSource& font, uint32_t flags, uint32_t colour)
{
    b.TextOut<YColorOp::Alphablend>(r.left, r.top, r.right, r.bottom, text, font, flags, colour);
}

// One zoomer: size halved or doubled around p, position kept inside 0 ... 1.
void ZoomAxis(double& start, double& end, double p, double factor)
{
    double size = std::clamp((end - start) * factor, YGraphArea::MinimumZoom, 1.0);
    // Keeps p at the same relative place in the view: 0 ... 1 halved around p = 0.25 gives 0.125
    // ... 0.625, with p still a quarter of the way in.
    double position = p - (p - start) * (size / (end - start));
    // Near an end the view is pushed back inside and p shifts on screen: 0.6 ... 1 doubled around
    // 0.6 would end at 1.4 and becomes 0.2 ... 1.
    position = std::clamp(position, 0.0, 1.0 - size);
    start = position;
    end = position + size;
}

// A span chosen directly, inside 0 ... 1 and at least the minimum zoom wide
// (grown around its centre).
void SetAxis(double& start, double& end, double from, double to)
{
    from = std::clamp(from, 0.0, 1.0);
    // Bounded below by from, so a reversed span such as 0.8 to 0.3 collapses to the point 0.8,
    // which the minimum size then widens.
    to = std::clamp(to, from, 1.0);
    const double size = std::max(to - from, YGraphArea::MinimumZoom);
    const double position = std::clamp((from + to - size) / 2, 0.0, 1.0 - size);
    start = position;
    end = position + size;
}

} // namespace

YString YGraphPercentText(double normalised)
{
    const double percent = normalised * 100;
    // The magnitude is tested, so small negative values get the finer format too. The closing %
    // matters beyond display: PaintLinearAxis looks for it to choose percent steps.
    return YFormat(std::fabs(normalised) < 0.01 ? "{0;.2}%" : "{0;.1}%").ArgDouble(percent).GetString();
}

YString YGraphDecibelText(double decibels)
{
    return YFormat("{0;+.2} dB").ArgDouble(decibels).GetString();
}

YString YGraphLogFrequencyText(double exponent)
{
    return YLogFrequencyToText(exponent);
}

YString YGraphShapeMixText(double shape)
{
    return YShapeMixToText(shape);
}

void YGraphArea::Place(const YRect& content)
{
    mContent = content;
    mGraph.left = content.left + LeftMargin();
    mGraph.top = content.top + Margin(MarginTop);
    mGraph.right = content.right - RightMargin();
    mGraph.bottom = content.bottom - BottomMargin();
    // Frame and overlay derive from mGraph and must be set after it. The overlay reaches up to the
    // content's top and right edges, so it also covers the margins there.
    mFrame = YRect{mGraph.left - 1, mGraph.top - 1, mGraph.right + 1, mGraph.bottom + 1};
    mOverlay = YRect{mGraph.left - 2, content.top, content.right, mGraph.bottom + 2};
}

double YGraphArea::PixelToX(double px) const
{
    // Needs a graph rectangle of non-zero width. With the view 0.2 ... 0.6 and the graph from 100
    // to 300, pixel 150 gives 0.3. Pixels outside the graph are not clamped and give values
    // outside the view.
    return view.xStart + (view.xEnd - view.xStart) * (px - mGraph.left) / (mGraph.right - mGraph.left);
}

double YGraphArea::PixelToY(double py) const
{
    // Measured up from the bottom edge, because pixel rows grow downwards while values grow
    // upwards.
    return view.yStart + (view.yEnd - view.yStart) * (mGraph.bottom - py) / (mGraph.bottom - mGraph.top);
}

void YGraphArea::Zoom(double factor, double px, double py)
{
    // Factors below 1 zoom in. The pixel is turned into a value with the old view before ZoomAxis
    // changes it; an axis without its flag keeps its view.
    if (flags & ZoomX)
        ZoomAxis(view.xStart, view.xEnd, PixelToX(px), factor);
    if (flags & ZoomY)
        ZoomAxis(view.yStart, view.yEnd, PixelToY(py), factor);
}

void YGraphArea::SetView(double x1, double x2, double y1, double y2)
{
    // Unlike Zoom and ZoomDigit, this sets both axes whatever the zoom flags say.
    SetAxis(view.xStart, view.xEnd, x1, x2);
    SetAxis(view.yStart, view.yEnd, y1, y2);
}

void YGraphArea::ZoomInAt(double px, double py)
{
    Zoom(0.5, px, py);
}

void YGraphArea::ZoomOutAt(double px, double py)
{
    Zoom(2.0, px, py);
}

void YGraphArea::Wheel(int32_t delta, double px, double py)
{
    if (delta / 120 < 0)
        ZoomOutAt(px, py);
    else
        ZoomInAt(px, py);
}

bool YGraphArea::ZoomDigit(char16_t c)
{
    if (c < u'0' || c > u'9')
        return false;
    // The key 1 shows the whole range (n = 0), each later digit three quarters of the one before,
    // and 0 comes after 9. So 3 gives 0.75 x 0.75 = 0.5625 and 0 about 0.075.
    const int32_t n = c == u'0' ? 9 : c - u'1';
    const double size = std::pow(kDigitZoom, n);
    const auto apply = [size](double& start, double& end) {
        const double centre = 0.5 * (start + end);
        // Keeps the centre where it can: centre 0.9 with size 0.75 would start at 0.525, and is
        // moved to 0.25 ... 1.
        start = std::clamp(centre - size / 2, 0.0, 1.0 - size);
        end = start + size;
    };
    if (flags & ZoomX)
        apply(view.xStart, view.xEnd);
    if (flags & ZoomY)
        apply(view.yStart, view.yEnd);
    // A digit counts as handled even when neither axis may zoom.
    return true;
}

double YGraphArea::Snap(std::vector<double>& grid, bool& sorted, double fraction)
{
    // PaintLinearAxis records no grid values, so after it has drawn an axis the fraction comes
    // back unchanged.
    if (grid.empty())
        return fraction;
    // Sorting waits for the first snap after a paint. Adding 0 and 1 makes the ends snap targets
    // and ensures that the list holds a segment around any fraction in the range.
    if (!sorted) {
        grid.push_back(0);
        grid.push_back(1);
        YSortGridValues(grid);
        sorted = true;
    }
    const int32_t k = YFindGridSegment(grid.data(), static_cast<int32_t>(grid.size()), fraction);
    const double lo = grid[k], hi = grid[k + 1];
    // The nearer line wins, and a tie goes to the upper one: between 0 and 0.25, 0.1 snaps to 0
    // and 0.125 to 0.25.
    return fraction - lo < hi - fraction ? lo : hi;
}

double YGraphArea::SnapX(double fraction)
{
    return Snap(mGridX, mSortedX, fraction);
}

double YGraphArea::SnapY(double fraction)
{
    return Snap(mGridY, mSortedY, fraction);
}

YString YGraphArea::TextX(double v) const
{
    // Without a converter the value is read as a fraction and shown as a percentage.
    return valueToTextX ? valueToTextX(v) : YGraphPercentText(v);
}

YString YGraphArea::TextY(double v) const
{
    return valueToTextY ? valueToTextY(v) : YGraphPercentText(v);
}

YString YGraphArea::PointText(double x, double y) const
{
    return pointToText ? pointToText(x, y) : TextX(x) + YString("\n") + TextY(y);
}

YString YGraphArea::TextRight(double v) const
{
    return valueToTextRight ? valueToTextRight(v) : YGraphPercentText(v);
}

void YGraphArea::PaintAxes(YBitmap& bitmap, YColor style, YGlyphSource& font)
{
    if (mGraph.IsEmpty())
        return;
    const uint32_t a = style.Alpha();
    // The grid uses the inverted style colour, the labels and frame lines the style colour itself.
    // A style alpha of 255 asks for 80 on major lines, 25 on minor lines and 150 on the labels.
    const uint32_t major = YWithAlphaHeld(Inverted(style.value), ((a + 1) * 5) / 16);
    const uint32_t minor = YWithAlphaHeld(Inverted(style.value), ((a + 1) * 25) / 256);
    const uint32_t c = YWithAlphaHeld(style.value, ((a + 1) * 150) / 256);
    if (flags & FrameLines) {
        VerticalLine(bitmap, mGraph.left, mGraph.top, mGraph.bottom, c);
        HorizontalLine(bitmap, mGraph.bottom, mGraph.left, mGraph.right, c);
    }
    // Grid values and label boxes belong to one paint. Clearing the sorted flags makes the next
    // snap sort the new values; without that, Snap would search an unsorted list.
    mGridX.clear();
    mGridY.clear();
    mLabelBoxes.clear();
    mSortedX = mSortedY = false;
    PaintHorizontal(bitmap, font, c, major, minor);
    PaintVertical(bitmap, font, c, major, minor);
    PaintRight(bitmap, font, c);
    // Drops the hint of the previous paint, so a hint for this one has to be set after the axes
    // are painted.
    hint = YString();
}

// Lets the renderer place labels and ticks for the visible part, then draws them and records each
// inner label and minor tick in the grid list that Snap searches.
void YGraphArea::PaintRendererAxis(YBitmap& bitmap, YGlyphSource& font, YAxisRenderer& renderer, const YRect& labels,
                                   const YRect& clip, int32_t orientation, bool drawLabels, uint32_t textFlags,
                                   uint32_t c, uint32_t major, uint32_t minor)
{
    const bool horizontal = orientation == YAxisHorizontal;
    std::vector<double>& grid = horizontal ? mGridX : mGridY;
    const int32_t subdivisions = horizontal ? xSubdivisions : ySubdivisions;
    const auto line = [&](double pixel, uint32_t colour) {
        const int32_t at = YRoundHalfUp(pixel);
        if (horizontal)
            VerticalLine(bitmap, at, mGraph.top, mGraph.bottom, colour);
        else
            HorizontalLine(bitmap, at, mGraph.left, mGraph.right, colour);
    };
    YAxisLabelList list;
    renderer.Render(font, labels, orientation, list, Margin(kLabelGap), horizontal ? view.xStart : view.yStart,
                    horizontal ? view.xEnd : view.yEnd);
    bitmap.SetClipRect(clip);
    const int32_t n = static_cast<int32_t>(list.labels.size());
    for (int32_t i = 0; i < n; ++i) {
        const YAxisLabel& label = *list.labels[i];
        if (drawLabels)
            Text(bitmap, label.box, label.text, font, textFlags, c);
        // The first and last labels mark the ends of the axis and get no line, so a list of two
        // labels yields no major lines.
        if (i > 0 && i < n - 1) {
            line(label.pixel, major);
            grid.push_back(label.value);
        }
    }
    if (list.minorTicksSupplied) {
        for (const YAxisMinorTick& t : list.minorTicks) {
            line(t.pixel, minor);
            grid.push_back(t.value);
        }
    } else {
        // Without ticks from the renderer, the gap between neighbouring labels is parted evenly in
        // pixels and in value. With p0 = 100, dp = 52 and 5 subdivisions, the lines fall on 110,
        // 120, 131 and 141.
        for (int32_t i = 0; i + 1 < n; ++i) {
            const YAxisLabel& a = *list.labels[i];
            const YAxisLabel& b = *list.labels[i + 1];
            const int32_t p0 = YRoundHalfUp(a.pixel);
            const int32_t dp = YRoundHalfUp(b.pixel - a.pixel);
            for (int32_t k = 1; k < subdivisions; ++k) {
                line(p0 + (k * dp) / subdivisions, minor);
                grid.push_back(a.value + (b.value - a.value) * k / subdivisions);
            }
        }
    }
    bitmap.ResetClipRect();
}

int32_t YGraphArea::LabelStepX(YGlyphSource& font, double low, double high) const
{
    int32_t widest = 0;
    // The texts at both ends and the middle stand in for all labels, whose positions are not known
    // until the step has been chosen from this very spacing.
    for (const double v : {low, (low + high) / 2, high}) {
        int32_t w = 0, h = 0;
        YMeasureText(font, TextX(v), w, h);
        widest = std::max(widest, w);
    }
    // A widest text of 34 pixels with a gap of 10 asks for 44, unless the configured spacing is
    // larger.
    return std::max({Margin(xLabelSpacing), widest + Margin(kLabelGap), 1});
}

int32_t YGraphArea::LabelStepY(YGlyphSource& font) const
{
    // Vertical labels stack, so the line height counts here and not the text width.
    return std::max({Margin(yLabelSpacing), font.LineHeight() + Margin(kLabelGap), 1});
}

void YGraphArea::PaintHorizontal(YBitmap& bitmap, YGlyphSource& font, uint32_t c, uint32_t major, uint32_t minor)
{
    const YRect labels{mGraph.left, mGraph.bottom + 1, mGraph.right, mContent.bottom};
    if (horizontal && view.xEnd - view.xStart > kRendererMinimumView) {
        PaintRendererAxis(bitmap, font, *horizontal, labels, YRect{mGraph.left, mGraph.top, mGraph.right, mContent.bottom},
                          YAxisHorizontal, (flags & BottomAxis) != 0, YTextSingleLine | YTextVCenter, c, major, minor);
        return;
    }
    LinearAxis axis;
    // The view picks a part of the full range: 20 ... 120 seen through 0.25 ... 0.5 runs from 45
    // to 70.
    axis.low = xMinimum + (xMaximum - xMinimum) * view.xStart;
    axis.high = xMinimum + (xMaximum - xMinimum) * view.xEnd;
    axis.spacing = LabelStepX(font, axis.low, axis.high);
    axis.subdivisions = xSubdivisions;
    // A null pointer drops the texts but keeps the grid lines. It points at a local, which is
    // enough as the axis is painted before this method returns.
    axis.labels = (flags & BottomAxis) ? &labels : nullptr;
    PaintLinearAxis(bitmap, font, axis, c, major, minor);
}

void YGraphArea::PaintVertical(YBitmap& bitmap, YGlyphSource& font, uint32_t c, uint32_t major, uint32_t minor)
{
    const YRect labels{mContent.left, mGraph.top, mGraph.left - Margin(kAxisGap), mGraph.bottom};
    if (vertical && view.yEnd - view.yStart > kRendererMinimumView) {
        PaintRendererAxis(bitmap, font, *vertical, labels, YRect{mContent.left, mGraph.top, mGraph.right, mGraph.bottom},
                          YAxisVertical, true, YTextSingleLine | YTextVCenter | YTextRight, c, major, minor);
        return;
    }
    LinearAxis axis;
    axis.horizontal = false;
    axis.low = yMinimum + (yMaximum - yMinimum) * view.yStart;
    axis.high = yMinimum + (yMaximum - yMinimum) * view.yEnd;
    axis.spacing = LabelStepY(font);
    axis.subdivisions = ySubdivisions;
    axis.labels = (flags & LeftAxis) ? &labels : nullptr;
    axis.textFlags = YTextRight;
    axis.text = &YGraphArea::TextY;
    PaintLinearAxis(bitmap, font, axis, c, major, minor);
}

void YGraphArea::PaintRight(YBitmap& bitmap, YGlyphSource& font, uint32_t c)
{
    const YRect labels{mGraph.right + Margin(kAxisGap), mGraph.top, mContent.right, mGraph.bottom};
    if (right && view.yEnd - view.yStart > kRendererMinimumView) {
        YAxisLabelList list;
        // The right scale shares the vertical view with the left one, so both zoom together. Just
        // its texts are drawn; the grid lines follow the left axis.
        right->Render(font, labels, YAxisVertical, list, Margin(kLabelGap), view.yStart, view.yEnd);
        bitmap.SetClipRect(YRect{mGraph.right, mGraph.top, mContent.right, mGraph.bottom});
        for (const YAxisLabel* label : list.labels)
            Text(bitmap, label->box, label->text, font, YTextSingleLine | YTextVCenter, c);
        bitmap.ResetClipRect();
        return;
    }
    if (!(flags & RightAxis))
        return;
    LinearAxis axis;
    axis.horizontal = false;
    axis.low = rightMinimum + (rightMaximum - rightMinimum) * view.yStart;
    axis.high = rightMinimum + (rightMaximum - rightMinimum) * view.yEnd;
    axis.spacing = LabelStepY(font);
    axis.labels = &labels;
    axis.text = &YGraphArea::TextRight;
    // Zero for both line colours tells PaintLinearAxis to draw labels without a grid.
    PaintLinearAxis(bitmap, font, axis, c, 0, 0);
}

bool YLabelBoxesMeet(const YRect& a, const YRect& b)
{
    // Edges are inclusive and touching counts as meeting: a box ending at 10 meets one starting at
    // 11, but not one starting at 12.
    return a.left <= b.right + 1 && b.left <= a.right + 1 && a.top <= b.bottom + 1 && b.top <= a.bottom + 1;
}

bool YGraphArea::TakeLabelBox(const YRect& box)
{
    // First come, first served: a box that is free is reserved by this very call, a refused one
    // leaves no trace. The order of the calls therefore decides which labels remain.
    for (const YRect& taken : mLabelBoxes)
        if (YLabelBoxesMeet(box, taken))
            return false;
    // A paint holds few labels; the list stays bounded by the graphs' own
    // label limits.
    mLabelBoxes.push_back(box);
    return true;
}

// Finds the smallest step of 1, 2 or 5 times a power of ten that keeps labels at least the spacing
// apart. A span of 100 over 500 pixels with spacing 60 needs at least 12, which gives 20.
double YRoundAxisStep(double span, int32_t pixels, int32_t spacing)
{
    // The negated test also catches NaN. A result of 0 means no usable step, and PaintLinearAxis
    // then draws nothing.
    if (!(span > 0) || !std::isfinite(span) || pixels <= 0)
        return 0;
    const double least = span * std::max(spacing, 1) / pixels;
    const double power = std::pow(10.0, std::floor(std::log10(least)));
    for (const double m : {1.0, 2.0, 5.0})
        if (m * power >= least * (1 - 1e-9))
            return m * power;
    // Reached when the least step lies above 5 times the power: 60 goes to 100.
    return 10 * power;
}

double YRoundPercentStep(double span, int32_t pixels, int32_t spacing)
{
    // A quarter that parts the span into this many steps or fewer; fewer
    // than the least count read as too few labels.
    constexpr double kMostQuarterSteps = 8, kFewestQuarterSteps = 3;
    constexpr double kQuarter = 0.25;
    // Serves both as the check of the input and as the fallback when no quarter step fits.
    const double round = YRoundAxisStep(span, pixels, spacing);
    if (round <= 0)
        return 0;
    const double least = span * std::max(spacing, 1) / pixels;
    // The smallest 0.25 times a power of ten that is wide enough. A span of 1 over 400 pixels with
    // spacing 60 needs 0.15 and gets 0.25, where the plain step would be 0.2.
    double quarter = kQuarter * std::pow(10.0, std::ceil(std::log10(least / kQuarter) - 1e-9));
    // The bias in the exponent can leave the quarter just under the least step, in which case the
    // next larger one is taken.
    if (quarter < least * (1 - 1e-9))
        quarter *= 10;
    // Too many steps are thinned out once: 0.025 over a span of 1 makes 40 steps, while 0.25 makes
    // 4.
    if (span / quarter > kMostQuarterSteps * (1 + 1e-9))
        quarter *= 10;
    const double steps = span / quarter;
    // A span of 0.5 with a quarter of 0.25 has just 2 steps and falls back to the round step.
    return steps >= kFewestQuarterSteps * (1 - 1e-9) && steps <= kMostQuarterSteps * (1 + 1e-9) ? quarter : round;
}

void YGraphArea::PaintLinearAxis(YBitmap& bitmap, YGlyphSource& font, const LinearAxis& axis, uint32_t c,
                                 uint32_t major, uint32_t minor)
{
    const bool horizontal = axis.horizontal;
    const double span = axis.high - axis.low;
    const int32_t first = horizontal ? mGraph.left : mGraph.bottom;
    // Negative for a vertical axis, so pixelOf climbs from the bottom edge: bottom 300 and top 100
    // put the middle value at 200.
    const int32_t length = horizontal ? mGraph.right - mGraph.left : mGraph.top - mGraph.bottom;
    const int32_t pixels = std::abs(length) + 1;
    // The graphs' mapping: the view's ends on the rectangle's edges.
    const auto pixelOf = [&](double v) { return first + (v - axis.low) / span * length; };
    const auto text = [&](double v) { return (this->*axis.text)(v); };
    // An axis whose texts are percentages steps by quarters where they fit.
    const YString highText = text(axis.high);
    // Judged by the last character of the high end's text, so a converter of the owner's that ends
    // in % gets quarter steps as well.
    const bool percent = highText.Length() > 0 && highText.UnitAt(highText.Length() - 1) == u'%';
    const double step =
        percent ? YRoundPercentStep(span, pixels, axis.spacing) : YRoundAxisStep(span, pixels, axis.spacing);
    if (step <= 0)
        return;
    // Index range of the multiples strictly inside the view; a view far
    // smaller than its values' size has none worth drawing.
    const double lowIndex = std::floor(axis.low / step) + 1, highIndex = std::ceil(axis.high / step) - 1;
    const bool inner = highIndex - lowIndex < pixels;
    const int32_t gap = Margin(kLabelGap) / 2;
    if (axis.labels != nullptr) {
        const YRect& r = *axis.labels;
        int32_t w = 0, h = 0;
        // The ends, and the room they take along the axis.
        int32_t lowEnd = 0, highEnd = 0;
        // The end labels show the exact limits of the view, round or not, and are drawn first.
        // Inner labels must then fit between lowEnd and highEnd.
        if (horizontal) {
            const YString a = text(axis.low), b = text(axis.high);
            Text(bitmap, r, a, font, YTextSingleLine | YTextVCenter | axis.textFlags, c);
            Text(bitmap, r, b, font, YTextSingleLine | YTextVCenter | YTextRight | axis.textFlags, c);
            YMeasureText(font, a, w, h);
            lowEnd = r.left + w;
            YMeasureText(font, b, w, h);
            highEnd = r.right - w;
        } else {
            Text(bitmap, r, text(axis.low), font, YTextSingleLine | YTextBottom | axis.textFlags, c);
            Text(bitmap, r, text(axis.high), font, YTextSingleLine | axis.textFlags, c);
            lowEnd = r.bottom - font.LineHeight();
            highEnd = r.top + font.LineHeight();
        }
        for (double k = lowIndex; inner && k <= highIndex; ++k) {
            const double v = k * step;
            const int32_t p = YRoundHalfUp(pixelOf(v));
            // A multiple that is zero but for rounding is passed on as exactly 0, so its text
            // shows no tiny remainder.
            const YString label = text(std::fabs(v) < step * 1e-9 ? 0.0 : v);
            if (horizontal) {
                YMeasureText(font, label, w, h);
                const int32_t half = w / 2 + 1;
                // Skips a label that would crowd an end label. With lowEnd 40, gap 5 and a 30
                // pixel text (half = 16), p has to be at least 61.
                if (p - half < lowEnd + gap || p + half > highEnd - gap)
                    continue;
                // The box may be wider than the text; centring keeps the text on p, and the test
                // above uses the text's own width.
                const int32_t box = std::max(Margin(kLinearLabelWidth) / 2, half);
                Text(bitmap, YRect{p - box, r.top, p + box, r.bottom}, label, font,
                     YTextSingleLine | YTextVCenter | YTextCenter | axis.textFlags, c);
            } else {
                const int32_t half = std::max(Margin(kLinearLabelHeight), font.LineHeight()) / 2;
                // The comparisons are mirrored against the horizontal case, because the low end
                // has the larger pixel row.
                if (p + font.LineHeight() / 2 > lowEnd - gap || p - font.LineHeight() / 2 < highEnd + gap)
                    continue;
                Text(bitmap, YRect{r.left, p - half, r.right, p + half}, label, font,
                     YTextSingleLine | YTextVCenter | axis.textFlags, c);
            }
        }
    }
    if ((major | minor) == 0 || !inner)
        return;
    const auto line = [&](double v, uint32_t colour) {
        const int32_t p = YRoundHalfUp(pixelOf(v));
        if (horizontal)
            VerticalLine(bitmap, p, mGraph.top, mGraph.bottom, colour);
        else
            HorizontalLine(bitmap, p, mGraph.left, mGraph.right, colour);
    };
    // At least 1, which prevents a division by zero and makes each line a major one.
    const int32_t subdivisions = std::max(axis.subdivisions, 1);
    const double fine = step / subdivisions;
    // Counted afresh in fine steps, so minor lines also appear between an end of the view and the
    // nearest major line.
    const double fineLow = std::floor(axis.low / fine) + 1, fineHigh = std::ceil(axis.high / fine) - 1;
    // The density test does not depend on k: either all lines are drawn or, when they would
    // outnumber the pixels, none.
    for (double k = fineLow; k <= fineHigh && fineHigh - fineLow < pixels; ++k) {
        // With 5 subdivisions, index 10 is a major line and 11 a minor one. The indices are whole
        // numbers, so the remainder is exact.
        const bool atMajor = std::fmod(k, subdivisions) == 0;
        line(k * fine, atMajor ? major : minor);
    }
}

// Places the hint to the right of the mouse and centred on its height, then moves it to stay
// between the graph's top and bottom, or over to the left side when the right has no room.
YRect YGraphArea::HintBox(int32_t mouseX, int32_t mouseY, int32_t w, int32_t h) const
{
    YRect box;
    box.top = mouseY - h / 2;
    if (box.top <= mGraph.top)
        box.top = mGraph.top + 1;
    box.bottom = box.top + h - 1;
    if (box.bottom >= mGraph.bottom) {
        box.bottom = mGraph.bottom - 1;
        box.top = mGraph.bottom - h - 2;
        // The top edge has the last word, so a hint taller than the graph has its box cut short at
        // the bottom.
        if (box.top <= mGraph.top)
            box.top = mGraph.top + 1;
    }
    box.left = std::max(mGraph.left, mouseX) + Margin(kHintOffset);
    box.right = box.left + w - 1;
    // With w = 80, the mouse at 300 and an offset of 20, the box spans 320 to 399; if the graph
    // ends at 350 it becomes 199 to 280.
    if (box.right >= mGraph.right) {
        const int32_t m = std::min(mouseX, mGraph.right);
        box.right = m - Margin(kHintOffset);
        box.left = m - w - Margin(kHintOffset) - 1;
    }
    return box;
}

void YGraphArea::DrawHint(YBitmap& bitmap, YGlyphSource& font, const YString& text, YColor colour, YColor style,
                          int32_t mouseX, int32_t mouseY) const
{
    int32_t w = 0, h = 0;
    YMeasureText(font, text, w, h);
    const YRect box = HintBox(mouseX, mouseY, w + Margin(kHintPadding), h + Margin(kHintPadding));
    // Alpha 0 stands for no own colour, so the text takes the inverse of the style colour.
    const uint32_t ink = colour.Alpha() == 0 ? Inverted(style.value) : colour.value;
    // The box is the grey of the inverted ink, so light ink gets a dark box. The weights add up to
    // 65535, which keeps the grey within 255: white ink gives 0, black ink 254.
    const uint32_t r = 255 - ((ink >> 16) & 0xFF), g = 255 - ((ink >> 8) & 0xFF), b = 255 - (ink & 0xFF);
    const uint32_t grey = (r * 19595 + g * 38469 + b * 7471) >> 16;
    const uint32_t boxColour = (ink & 0xFF000000u) | (grey << 16) | (grey << 8) | grey;
    bitmap.FrameRect<YColorOp::Alphablend>(box, boxColour);
    bitmap.FillRectClipped<YColorOp::Alphablend>(box.left + 1, box.top + 1, box.right - 1, box.bottom - 1,
                                                 YWithAlphaHeld(boxColour, (((boxColour >> 24) + 1) * 100) / 256));
    // The translucent box takes what lies under it (the well, curves,
    // labels): where the ink would not read on every pixel the box shows,
    // the text goes black or white, whichever reads better; where neither
    // reads on all of them, the box is filled opaque first.
    const YRect inside{std::max(box.left + 1, 0), std::max(box.top + 1, 0),
                       std::min(box.right - 1, bitmap.Width() - 1), std::min(box.bottom - 1, bitmap.Height() - 1)};
    // Returns the lowest contrast against any pixel of the box interior, starting from 21, the
    // highest ratio there is. It has to run after the translucent fill and before the text is
    // drawn, since it reads the picture itself.
    const auto weakest = [&](uint32_t colour) {
        double least = 21;
        for (int32_t y = inside.top; y <= inside.bottom; ++y)
            for (int32_t x = inside.left; x <= inside.right; ++x)
                least = std::min(least, YContrastRatio(colour, bitmap.GetPixel(x, y) | 0xFF000000u));
        return least;
    };
    uint32_t written = ink;
    if (!inside.IsEmpty() && weakest(ink) < kHintContrast) {
        const double black = weakest(0xFF000000u), white = weakest(0xFFFFFFFFu);
        // Happens over mixed ground: with both a black and a white pixel below, each choice
        // vanishes on one of them.
        if (std::max(black, white) < kHintContrast) {
            bitmap.FillRectClipped<YColorOp::Alphablend>(inside.left, inside.top, inside.right, inside.bottom,
                                                         boxColour | 0xFF000000u);
            const uint32_t shown = boxColour | 0xFF000000u;
            // The opaque box is a new background, so the ink gets another chance before black or
            // white replaces it. The ink's alpha is kept either way.
            written = YContrastRatio(ink, shown) >= kHintContrast ? ink
                      : YContrastRatio(0xFF000000u, shown) > YContrastRatio(0xFFFFFFFFu, shown)
                          ? (ink & 0xFF000000u)
                          : (ink & 0xFF000000u) | 0xFFFFFFu;
        } else {
            written = (ink & 0xFF000000u) | (black > white ? 0x000000u : 0xFFFFFFu);
        }
    }
    // The box was made larger than the text by the whole padding, so half of it goes to each side.
    const int32_t inset = Margin(kHintPadding) / 2;
    Text(bitmap, YRect{box.left + inset, box.top + inset, box.right - inset, box.bottom - inset}, text, font, 0,
         written);
}
