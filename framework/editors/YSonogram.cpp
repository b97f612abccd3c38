/*
 * Queues spectra from the analysis side, keeps them unprocessed in a ring of history rows and
 * draws the ring as coloured pixel rows. OnSpectrum fills the queue under mLock; Paint empties it
 * into the ring under the same lock, then colours and blits with the lock released. Paint is also
 * what sizes the ring, so spectra arriving before the first paint are dropped.
 */
#include "framework/editors/YSonogram.h"

#include "framework/dsp/YDSPUtilities.h"
#include "framework/editors/YGraphArea.h"

#include <algorithm>
#include <cmath>

namespace {

// The tolerance is so small that this is in practice exact equality; a NaN on either side compares
// as different.
bool Same(double a, double b)
{
    return std::fabs(a - b) < 1e-50;
}

} // namespace

bool YSonogram::Look::operator==(const Look& o) const
{
    return Same(tilt, o.tilt) && Same(gain, o.gain) && Same(xStart, o.xStart) && Same(xEnd, o.xEnd) &&
           Same(floor, o.floor) && halfWidth == o.halfWidth && std::equal(colors, colors + 5, o.colors);
}

YSonogram::YSonogram(YSpectralAnalyzer& analyzer, int32_t kind)
    : mAnalyzer(analyzer), mKind(kind), mPending(size_t(MaximumPending) * kYDisplayPoints, 0.0f)
{
}

void YSonogram::OnSpectrum(YSpectralChannelState& state)
{
    YScopedLock hold(&mLock);
    if (mRows < 1 || mPendingCount >= MaximumPending)
        return;
    float* buffer = mPending.data() + size_t(mPendingCount) * kYDisplayPoints;
    mAnalyzer.GetSpectrum(state, buffer, mKind, settings.deharmonize ? *settings.deharmonize : deharmonize);
    ++mPendingCount;
}

void YSonogram::Clear()
{
    YScopedLock hold(&mLock);
    mPendingCount = 0;
    std::fill(mHistory.begin(), mHistory.end(), 0.0f);
    mWrite = 0;
    // A default Look carries halfWidth -1, unlike the 0 that CurrentLook gives without smoothing,
    // so the next Paint sees a changed look and renders the emptied rows.
    mLook = Look();
}

int32_t YSonogram::PendingCount()
{
    YScopedLock hold(&mLock);
    return mPendingCount;
}

// The deharmonize amount is left out because OnSpectrum has already applied it to the stored
// spectrum, where a new rendering could not change it.
YSonogram::Look YSonogram::CurrentLook(const YGraphView& view) const
{
    Look look;
    look.tilt = settings.tilt ? *settings.tilt : 0;
    look.gain = settings.gain ? *settings.gain : 0;
    look.halfWidth = settings.smoothing ? settings.smoothing->halfLength : 0;
    look.xStart = view.xStart;
    look.xEnd = view.xEnd;
    look.floor = mAnalyzer.displayFloor;
    for (int32_t i = 0; i < 5; ++i)
        look.colors[i] = mAnalyzer.sonogramColourMap.colors[i].value;
    return look;
}

void YSonogram::Rebuild(int32_t rows, int32_t width)
{
    mHistory.resize(size_t(rows) * kYDisplayPoints, 0.0f);
    mRows = rows;
    mWidth = width;
    YBitmap fresh(width, rows);
    mRowPixels.TakeOver(fresh);
    mWrite = 0;
    ++mRebuilds;
}

void YSonogram::RenderRow(int32_t row, const YGraphView& view)
{
    const float* spectrum = mHistory.data() + size_t(row) * kYDisplayPoints;
    // Post-processing changes its buffer in place, so it gets a copy; the history must stay raw to
    // be rendered again under another look.
    std::copy(spectrum, spectrum + kYDisplayPoints, mLinear);
    mAnalyzer.PostProcessDisplay(mLinear);
    YPostProcessSpectrum(settings, mLinear);
    YSpectrumToDisplay(mLinear, mDisplay, mAnalyzer.displayFloor);
    YSpectrumInterpolator reader;
    reader.Choose(view.xStart, view.xEnd, mWidth);
    uint32_t* pixels = mRowPixels.Pixels() + size_t(row) * mWidth;
    // The first and last pixels land on the view's ends: from 1.0 to 4.0 over 5 pixels the step is
    // 0.75 and pixel 4 reads 4.0. A single pixel would divide by zero.
    const double step = mWidth > 1 ? (view.xEnd - view.xStart) / (mWidth - 1) : 0.0;
    for (int32_t i = 0; i < mWidth; ++i)
        pixels[i] = YColorMapAt(mAnalyzer.sonogramColourMap, reader.At(mDisplay, view.xStart + i * step)).value;
}

void YSonogram::Paint(YBitmap& bitmap, YGraphArea& area, YColor)
{
    Paint(bitmap, area.view, area.GraphRect());
}

void YSonogram::Paint(YBitmap& bitmap, const YGraphView& view, const YRect& rect)
{
    if (!(flags & Visible) || rect.IsEmpty())
        return;
    // The rectangle's edges are inclusive: top 10 and bottom 109 make 100 rows.
    const int32_t rows = rect.bottom - rect.top + 1;
    const int32_t width = rect.right - rect.left + 1;
    bool rebuild = false;
    int32_t written = 0;
    {
        YScopedLock hold(&mLock);
        const Look look = CurrentLook(view);
        if (rows != mRows || width != mWidth || !(look == mLook)) {
            mLook = look;
            Rebuild(rows, width);
            rebuild = true;
        }
        for (int32_t k = 0; k < mPendingCount; ++k) {
            const float* pending = mPending.data() + size_t(k) * kYDisplayPoints;
            std::copy(pending, pending + kYDisplayPoints, mHistory.data() + size_t(mWrite) * kYDisplayPoints);
            ++written;
            if (++mWrite == mRows)
                mWrite = 0;
        }
        mPendingCount = 0;
    }
    // The rows written since the last paint (all of them after a rebuild,
    // or when more arrived than there are rows).
    const int32_t fresh = rebuild ? mRows : std::min(written, mRows);
    // Starts fresh rows behind the write position and wraps: with 100 rows, mWrite 2 and 5 fresh
    // rows it renders 97, 98, 99, 0 and 1. Adding mRows keeps the left side of the modulo from
    // going negative.
    for (int32_t k = 0, row = (mWrite - fresh + mRows) % mRows; k < fresh; ++k, row = (row + 1) % mRows)
        RenderRow(row, view);
    const uint32_t alpha = static_cast<uint32_t>(std::clamp(opacity, 0.0, 1.0) * 255);
    // The oldest row first, so the newest ends at the bottom; before the
    // history is full the rows not yet written (empty) lie above.
    const int32_t first = mWrite;
    for (int32_t r = 0; r < mRows; ++r) {
        const int32_t source = (first + r) % mRows;
        bitmap.BitBlt<YColorOp::Alphablend>(rect.left, rect.top + r, rect.right, rect.top + r, mRowPixels, 0, source,
                                            alpha);
    }
}
