#pragma once

#include "framework/core/YSynchronizer.h"
#include "framework/dsp/YSpectralAnalyzer.h"
#include "framework/editors/YGraph.h"
#include "framework/editors/YGraphMapping.h"
#include "framework/editors/YSpectrumDisplay.h"
#include "framework/graphics/YBitmap.h"

#include <cstdint>
#include <vector>

// The analyser's scrolling history of spectra: one colour row per pixel row
// of its rectangle, the newest at the bottom. The analysis thread hands in
// spectra (at most 256 between two paints, the rest are dropped); the
// user-interface thread renders only the new rows unless the height or a
// setting that changes the rows' look changed, which rebuilds them all.
class YSonogram : public YSpectralAnalyzerListener, public YGraph
{
public:
    static constexpr int32_t MaximumPending = 256;

    YSonogram(YSpectralAnalyzer& analyzer, int32_t kind);

    // Analysis thread, inside the analyser's lock (the owner's lock that
    // also guards the display's fetches): copies the state's current
    // spectrum into a pending buffer. Allocates nothing: the buffers exist
    // from construction.
    void OnSpectrum(YSpectralChannelState& state) override;

    // User-interface thread.
    void Paint(YBitmap& bitmap, const YGraphView& view, const YRect& rect);
    // In a graph editor: over its whole graph rectangle.
    void Paint(YBitmap& bitmap, YGraphArea& area, YColor colour) override;

    // Forgets the pending spectra and the history (the sonogram was
    // switched off); the rows stay sized.
    void Clear();

    int32_t RowCount() const { return mRows; }
    int32_t PendingCount();
    // How often every row was rendered anew (for the display's tests).
    int32_t RebuildCount() const { return mRebuilds; }

    YSpectrumPostSettings settings;
    double deharmonize = 0;
    double opacity = 1;

private:
    struct Look
    {
        double tilt = 0, gain = 0, xStart = 0, xEnd = 0, floor = 0;
        int32_t halfWidth = -1;
        uint32_t colors[5] = {};
        bool operator==(const Look& other) const;
    };

    Look CurrentLook(const YGraphView& view) const;
    void Rebuild(int32_t rows, int32_t width);
    void RenderRow(int32_t row, const YGraphView& view);

    YSpectralAnalyzer& mAnalyzer;
    int32_t mKind;
    YLock mLock;  // guards the pending spectra
    std::vector<float> mPending;  // MaximumPending x kYDisplayPoints
    int32_t mPendingCount = 0;
    std::vector<float> mHistory;  // rows x kYDisplayPoints
    YBitmap mRowPixels;           // one pixel row per history row
    int32_t mRows = 0;
    int32_t mWidth = 0;
    int32_t mWrite = 0;
    int32_t mRebuilds = 0;
    Look mLook;
    float mLinear[kYDisplayPoints] = {};
    float mDisplay[kYDisplayPoints] = {};
};
