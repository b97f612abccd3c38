#pragma once

#include "framework/core/YColor.h"
#include "framework/editors/YGraph.h"
#include "framework/editors/YGraphMapping.h"
#include "framework/editors/YSpectrumDisplay.h"

#include <cstdint>

class YBitmap;
class YGlyphSource;
class YSpectralChannelState;

// One spectrum curve of the analyser display: a live one (a processor kind
// of a channel state) or a stored one (the comparison spectrum). The owner
// calls Update for every live curve under the analyser's lock before the
// editor paints (the audio thread's analysis takes the same lock), takes
// the largest answer as the shared normalisation reference, then Paint.
class YSpectrumGraph : public YGraph
{
public:
    YSpectrumGraph(YSpectralAnalyzer& analyzer, YSpectralChannelState* state, int32_t kind);
    // stored: kYDisplayPoints linear amplitudes, read at every update.
    YSpectrumGraph(YSpectralAnalyzer& analyzer, const float* stored);

    // Fetch, the analyser's weighting, post-processing; answers the largest
    // linear value.
    float Update();
    // Normalisation, the display scale and the reader for the graph's width.
    void Prepare(const YGraphView& view, int32_t width);
    // The function graph in the rectangle, then the colour strip (stripHeight
    // pixels, drawn when shown) and the peak labels (with a font). Prepares
    // first.
    void Paint(YBitmap& bitmap, const YGraphView& view, const YRect& rect, int32_t stripHeight, YGlyphSource* font);
    // In a graph editor: its view and graph rectangle, the strip height
    // below, the colour the editor gives, the curve as wide as the area's
    // curves; the peak labels (in the font below) come with PaintLabels,
    // after every graph's curve.
    void Paint(YBitmap& bitmap, YGraphArea& area, YColor colour) override;
    void PaintLabels(YBitmap& bitmap, YGraphArea& area, YColor colour) override;

    const float* Linear() const { return mLinear; }
    const float* Display() const { return mDisplay; }
    float DisplayAt(double x) const { return mInterpolator.At(mDisplay, x); }
    const YSpectrumInterpolator& Interpolator() const { return mInterpolator; }

    YSpectrumPostSettings settings;
    YFunctionGraphStyle style;
    YColor colour{0xFF0000ACu};
    int32_t stripHeight = 6;
    YGlyphSource* font = nullptr;
    bool showPeaks = false;
    bool showColorStrip = true;
    int32_t colorStripIndex = 0;
    double deharmonize = 0;

private:
    void PaintCurve(YBitmap& bitmap, const YGraphView& view, const YRect& rect, int32_t stripHeight,
                    const YFunctionGraphStyle& look);
    void PaintColorStrip(YBitmap& bitmap, const YGraphMapping& mapping, const YRect& rect, int32_t height);
    void PaintPeaks(YBitmap& bitmap, const YGraphView& view, const YRect& rect, YGlyphSource& font);

    // The editor's area while it paints this graph: its label boxes keep
    // peak labels of all spectra apart.
    YGraphArea* mPaintingArea = nullptr;

    YSpectralAnalyzer& mAnalyzer;
    YSpectralChannelState* mState = nullptr;
    int32_t mKind = 0;
    const float* mStored = nullptr;
    YSpectrumInterpolator mInterpolator;
    float mLinear[kYDisplayPoints] = {};
    float mDisplay[kYDisplayPoints] = {};
};

// The label of a peak: its frequency as text, a line feed, the nearest
// note name.
YString YSpectrumPeakText(double frequency);
// The label box of a peak at (x, y) for a text of width by height pixels:
// rise pixels above the point and half of it beside it (right of it in the
// left half of the rectangle, left of it in the right half), kept inside
// the rectangle.
YRect YPlacePeakLabel(int32_t x, int32_t y, int32_t width, int32_t height, const YRect& rect, int32_t rise);
