/*
 * Turns one spectrum of linear amplitudes into a curve, a colour strip along the bottom and labels
 * at its peaks. Update fills the linear array; Prepare then normalises it, derives the display
 * array from it and sets up the interpolator that DisplayAt reads through. Both Paint overloads
 * reach Prepare by way of PaintCurve, whereas PaintLabels works on whatever arrays the last
 * PaintCurve left, so it has to follow the curve. The colour member carries the current paint
 * colour to the strip and the peak labels.
 */
#include "framework/editors/YSpectrumGraph.h"

#include "framework/core/YColor.h"
#include "framework/core/YRounding.h"
#include "framework/core/YValueText.h"
#include "framework/editors/YAxisRenderer.h"
#include "framework/editors/YGraphArea.h"
#include "framework/dsp/YSpectralAnalyzer.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YGlyphSource.h"
#include "framework/graphics/YPixelOperators.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kLogLow = 1.3010299956639813;  // log10 20
constexpr double kDecades = 3.0;                 // 20 Hz ... 20 kHz
constexpr int32_t kLabelRise = 20;
constexpr int32_t kLabelPadding = 2;
constexpr int32_t kDotRadius = 2;

} // namespace

YSpectrumGraph::YSpectrumGraph(YSpectralAnalyzer& analyzer, YSpectralChannelState* state, int32_t kind)
    : mAnalyzer(analyzer), mState(state), mKind(kind)
{
}

YSpectrumGraph::YSpectrumGraph(YSpectralAnalyzer& analyzer, const float* stored)
    : mAnalyzer(analyzer), mStored(stored)
{
}

float YSpectrumGraph::Update()
{
    // A stored spectrum takes precedence over a channel state, and with neither the curve falls to
    // zero. For a live curve, a deharmonize value in the settings overrides the member of the same
    // name.
    if (mStored)
        std::copy(mStored, mStored + kYDisplayPoints, mLinear);
    else if (mState)
        mAnalyzer.GetSpectrum(*mState, mLinear, mKind, settings.deharmonize ? *settings.deharmonize : deharmonize);
    else
        std::fill(mLinear, mLinear + kYDisplayPoints, 0.0f);
    mAnalyzer.PostProcessDisplay(mLinear);
    YPostProcessSpectrum(settings, mLinear);
    return YSpectrumMaximum(mLinear);
}

void YSpectrumGraph::Prepare(const YGraphView& view, int32_t width)
{
    YNormalizeSpectrum(settings, mLinear);
    YSpectrumToDisplay(mLinear, mDisplay, mAnalyzer.displayFloor);
    // The choice depends on the visible range and the pixel width, so it is made again for each
    // paint; DisplayAt would otherwise read with the interpolation of an earlier view.
    mInterpolator.Choose(view.xStart, view.xEnd, width);
}

void YSpectrumGraph::Paint(YBitmap& bitmap, const YGraphView& view, const YRect& rect, int32_t stripHeight,
                           YGlyphSource* font)
{
    // PaintCurve also prepares the arrays that PaintPeaks reads. It leaves early under the same
    // visibility and rectangle tests as below, so labels are not drawn from unprepared data. It
    // also resets the clip rectangle, which is why the clip is set again for the labels.
    PaintCurve(bitmap, view, rect, stripHeight, style);
    if (showPeaks && font && (flags & Visible) && !rect.IsEmpty()) {
        bitmap.SetClipRect(rect);
        PaintPeaks(bitmap, view, rect, *font);
        bitmap.ResetClipRect();
    }
}

void YSpectrumGraph::PaintCurve(YBitmap& bitmap, const YGraphView& view, const YRect& rect, int32_t stripHeight,
                                const YFunctionGraphStyle& look)
{
    if (!(flags & Visible) || rect.IsEmpty())
        return;
    // The rectangle's edges are inclusive: columns 10 to 109 make 100 pixels.
    Prepare(view, rect.right - rect.left + 1);
    YGraphMapping mapping;
    mapping.Set(view, rect);
    bitmap.SetClipRect(rect);
    YPaintFunctionGraph(bitmap, mapping, rect, colour, look,
                        [this](double x) { return std::clamp<double>(DisplayAt(x), 0.0, 1.0); });
    if (showColorStrip)
        PaintColorStrip(bitmap, mapping, rect, stripHeight);
    bitmap.ResetClipRect();
}

void YSpectrumGraph::Paint(YBitmap& bitmap, YGraphArea& area, YColor paintColour)
{
    // Kept in the member because PaintCurve and PaintColorStrip read the colour there. The style,
    // in contrast, is copied, so the area's curve width does not overwrite the configured one.
    colour = paintColour;
    YFunctionGraphStyle look = style;
    look.width = area.CurvePixels();
    PaintCurve(bitmap, area.view, area.GraphRect(), stripHeight, look);
}

void YSpectrumGraph::PaintLabels(YBitmap& bitmap, YGraphArea& area, YColor paintColour)
{
    const YRect& rect = area.GraphRect();
    if (!showPeaks || font == nullptr || !(flags & Visible) || rect.IsEmpty())
        return;
    colour = paintColour;
    // Set just for this call: PaintPeaks then uses the area's scale and its shared label boxes.
    // The other Paint overload leaves it null and gets scale 1 and a private list of boxes.
    mPaintingArea = &area;
    bitmap.SetClipRect(rect);
    PaintPeaks(bitmap, area.view, rect, *font);
    bitmap.ResetClipRect();
    mPaintingArea = nullptr;
}

void YSpectrumGraph::PaintColorStrip(YBitmap& bitmap, const YGraphMapping& mapping, const YRect& rect, int32_t h)
{
    if (h < 1)
        return;
    // Each index moves the strip up by its own height, so several spectra can stack theirs: with
    // bottom 199 and h 6, index 0 ends at row 199 and index 1 at row 193.
    const int32_t base = rect.bottom - h * colorStripIndex;
    const uint32_t graphAlpha = colour.Alpha();
    for (int32_t i = rect.left; i <= rect.right; ++i) {
        // Goes back from a pixel column to the graph's x, so the strip samples the same positions
        // as the curve above it.
        const double x = (i - mapping.xOrigin) * mapping.xInverseScale - mapping.xOffset;
        const YColor c = YColorMapAt(mAnalyzer.sonogramColourMap, DisplayAt(x));
        // Adding 1 lets an opaque map colour keep the graph's alpha exactly: 172 * 256 >> 8 is
        // 172, while a map alpha of 0 gives 0.
        const uint32_t alpha = (graphAlpha * (c.Alpha() + 1)) >> 8;
        bitmap.FillRectClipped<YColorOp::Alphablend>(i, base - h, i, base, YWithAlphaHeld(c.value, alpha));
    }
}

YString YSpectrumPeakText(double frequency)
{
    return YFrequencyToText(frequency) + YString("\n") + YNoteToText(frequency);
}

YRect YPlacePeakLabel(int32_t x, int32_t y, int32_t width, int32_t height, const YRect& rect, int32_t rise)
{
    // In a rectangle of 0 to 199 both ways, a peak at (50, 100) with a 60 by 30 label and rise 20
    // lies left of the middle column 99, so the box starts at (60, 50) and ends at (119, 79).
    const bool right = x < (rect.left + rect.right) / 2;
    YRect box;
    box.left = right ? x + rise / 2 : x - rise / 2 - width;
    box.top = y - rise - height;
    // The inner max keeps the upper limit from dropping below the lower one, which std::clamp does
    // not allow. A label larger than the rectangle therefore sticks to the left or top edge and
    // runs over the opposite one.
    box.left = std::clamp(box.left, rect.left, std::max(rect.left, rect.right - width + 1));
    box.top = std::clamp(box.top, rect.top, std::max(rect.top, rect.bottom - height + 1));
    box.right = box.left + width - 1;
    box.bottom = box.top + height - 1;
    return box;
}

void YSpectrumGraph::PaintPeaks(YBitmap& bitmap, const YGraphView& view, const YRect& rect, YGlyphSource& font)
{
    YSpectrumPeak peaks[kYMaximumPeakLabels];
    const int32_t count = YFindSpectrumPeaks(mLinear, mDisplay, mAnalyzer.mainMap.centres, peaks);
    YGraphMapping mapping;
    mapping.Set(view, rect);
    const uint32_t a = colour.Alpha();
    // The label's rise, padding and dot in style units, at the area's scale.
    const double scale = mPaintingArea != nullptr ? mPaintingArea->marginScale : 1.0;
    const int32_t rise = YRoundHalfUp(kLabelRise * scale), padding = YRoundHalfUp(kLabelPadding * scale);
    const int32_t dot = YRoundHalfUp(kDotRadius * scale);
    // The largest peaks take their label boxes first; a label that would
    // meet a larger one (of this spectrum or one painted before) is left
    // out with its marker.
    struct Placed
    {
        int32_t x = 0, y = 0;
        YRect box;
        YString text;
    } placed[kYMaximumPeakLabels];
    bool shown[kYMaximumPeakLabels] = {};
    std::vector<YRect> local;
    // Answers whether the box is free and, if so, reserves it. With an area the reservation also
    // counts for spectra painted later; the local list lasts for this call.
    const auto take = [&](const YRect& box) {
        if (mPaintingArea != nullptr)
            return mPaintingArea->TakeLabelBox(box);
        for (const YRect& t : local)
            if (YLabelBoxesMeet(box, t))
                return false;
        local.push_back(box);
        return true;
    };
    for (int32_t rank = 0; rank < count; ++rank) {
        const YSpectrumPeak& p = peaks[rank];
        // Position on the logarithmic axis, 0 at 20 Hz and 1 at 20 kHz: 200 Hz gives (2.301 -
        // 1.301) / 3, a third of the way.
        const double nx = (std::log10(p.frequency) - kLogLow) / kDecades;
        Placed& q = placed[rank];
        q.x = YRoundHalfUp(mapping.ToPixelX(nx));
        q.y = YRoundHalfUp(mapping.ToPixelY(std::clamp<double>(p.display, 0.0, 1.0)));
        // Peaks outside the visible part are dropped before they reserve a box, so they cannot
        // push out the label of a visible one.
        if (q.x < rect.left || q.x > rect.right || q.y < rect.top || q.y > rect.bottom)
            continue;
        q.text = YSpectrumPeakText(p.frequency);
        int32_t width = 0, height = 0;
        YMeasureText(font, q.text, width, height);
        q.box = YPlacePeakLabel(q.x, q.y, width + 2 * padding, height + 2 * padding, rect, rise);
        shown[rank] = take(q.box);
    }
    // The smallest first, so that the largest ends on top.
    for (int32_t rank = count - 1; rank >= 0; --rank) {
        if (!shown[rank])
            continue;
        const int32_t x = placed[rank].x, y = placed[rank].y;
        const YRect& box = placed[rank].box;
        const YString& text = placed[rank].text;
        // Lower ranks fade: with a colour alpha of 172, rank 0 keeps 173 * 255 >> 8 = 172 and rank
        // 1 gets 173 * 224 >> 8 = 151. The factor stays positive up to rank 8, which limits how
        // many labels this formula can serve.
        const uint32_t fill = YWithAlphaHeld(colour.value, ((a + 1) * (255 - 31 * rank)) >> 8);
        // The ink that reads best on the box as it shows over the picture.
        const uint32_t under = bitmap.GetPixel((box.left + box.right) / 2, (box.top + box.bottom) / 2) | 0xFF000000u;
        uint32_t shownBox = under;
        YBlendOperator<YColorOp::Alphablend>(fill).Apply(shownBox, 255);
        shownBox |= 0xFF000000u;
        const uint32_t ink = YContrastRatio(0xFF000000u, shownBox) >= YContrastRatio(0xFFFFFFFFu, shownBox)
                                 ? 0xFF000000u
                                 : 0xFFFFFFFFu;
        // The leader starts at the bottom corner facing the point. It slants to halfway across at
        // the point's height, then runs level to the point: from a box edge at 60 to a point at 50
        // it bends at 55.
        const int32_t bx = x < box.left ? box.left : box.right;
        const int32_t by = box.bottom;
        bitmap.FillCircleAA<YColorOp::Alphablend>(YPoint{x, y}, dot, fill);
        const double mx = 0.5 * (bx + x);
        bitmap.DrawLineSubpixel<YColorOp::Alphablend>(bx, by, mx, y, fill);
        bitmap.DrawLineSubpixel<YColorOp::Alphablend>(mx, y, x, y, fill);
        bitmap.FillRectClipped<YColorOp::Alphablend>(box.left, box.top, box.right, box.bottom, fill);
        bitmap.TextOut<YColorOp::Alphablend>(box.left + padding, box.top + padding, box.right - padding,
                                             box.bottom - padding, text, font, 0, ink);
    }
}
