/*
 * Draws an envelope, converts between its values and pixels, and finds the point, handle or line
 * under the mouse. OnViewChanged derives the conversion from the envelope's range and the area's
 * view, so it has to run before painting or hit testing and again after either changes. Hit tests
 * read the live envelope under the optional lock. Paint copies the envelope under that lock and
 * draws from the copy, so a thread that evaluates the envelope waits only for the copying.
 */
#include "framework/editors/YEnvelopeGraph.h"

#include "framework/core/YColor.h"
#include "framework/core/YFormat.h"
#include "framework/core/YRounding.h"
#include "framework/core/YSynchronizer.h"
#include "framework/core/YValueText.h"
#include "framework/dsp/YEnvelopeXml.h"
#include "framework/editors/YGraphArea.h"
#include "framework/graphics/YBitmap.h"
#include "framework/widgets/YControlHelp.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Point flags by their meaning in the graph.

constexpr int32_t kPointReach = 5;
constexpr int32_t kHandleReach = YGraphArea::HandleSize / 2;
constexpr int32_t kSegmentReach = 2;
constexpr int32_t kControllerRow = 5;
constexpr int32_t kControllerColumn = 8;
// Points closer together in x than this count as a vertical segment.
constexpr double kVertical = 1e-5;

// Pixel positions of values far outside the graph (a deep zoom puts them
// beyond 32 bits) are held here, well outside any bitmap and without
// overflow in the arithmetic around them.
constexpr int32_t kFarPixel = 1 << 28;

// For types with this capability the curvature handle sits on the curve itself; for the others its
// place follows from c and cx.
bool HandleOnCurve(const YEnvelopePoint& p)
{
    return p.type >= 0 && p.type < YEnvelopePointTypeCount &&
           (YEnvelopePointTypes[p.type].capability & YEnvelopeHasSmoothingHandles) != 0;
}

// The type indexes a table, so one outside it counts as having no capabilities.
uint8_t Traits(const YEnvelopePoint& p)
{
    return p.type >= 0 && p.type < YEnvelopePointTypeCount ? YEnvelopePointTypes[p.type].capability : 0;
}

bool HasCurvature(const YEnvelopePoint& p)
{
    return (Traits(p) & (YEnvelopeUsesC | YEnvelopeUsesCx)) != 0;
}

} // namespace

// Halves round up for negative values too: 2.5 gives 3 and -2.5 gives -2. Plain truncation would
// round towards zero and shift positions left of or above the origin.
int32_t YEnvelopeGraph::Nearest(double v)
{
    return Truncated(std::floor(v + 0.5));
}

int32_t YEnvelopeGraph::Truncated(double v)
{
    return YTruncatedWithin(v, -kFarPixel, kFarPixel);
}

namespace {

// Blends the channels of two colours, weight w of b (0 ... 256).
uint32_t Mix(uint32_t a, uint32_t b, uint32_t w)
{
    // Each byte, alpha included, is blended alone. Dividing by 256 makes both ends exact: w = 0
    // gives a and w = 256 gives b. 0x40 and 0x80 at w = 128 give 0x60.
    uint32_t out = 0;
    for (int32_t s = 0; s < 32; s += 8) {
        const uint32_t ca = (a >> s) & 0xFF, cb = (b >> s) & 0xFF;
        out |= ((ca * (256 - w) + cb * w) >> 8) << s;
    }
    return out;
}

} // namespace

// Starts with an empty envelope of its own, so the graph can be painted and queried before
// SetPoints is called.
YEnvelopeGraph::YEnvelopeGraph() : mOwned(std::make_unique<YEnvelope>())
{
    mEnvelope = mOwned.get();
    flags |= Fill | PostEveryChange;
}

bool YEnvelopeGraph::Store(YXmlItem& item)
{
    YSerializeEnvelope(*mEnvelope, item, true);
    return true;
}

void YEnvelopeGraph::Load(YXmlItem& item)
{
    YSerializeEnvelope(*mEnvelope, item, false);
}

YEnvelopeGraph::~YEnvelopeGraph() = default;

void YEnvelopeGraph::SetPoints(YEnvelope* envelope, bool owned)
{
    // Passing the graph's own envelope as not owned hands it to the caller: release gives up
    // ownership, where reset would delete the object that is still in use.
    if (envelope == mOwned.get() && !owned)
        mOwned.release();
    else
        mOwned.reset(owned ? envelope : nullptr);
    mEnvelope = envelope;
}

void YEnvelopeGraph::GetRange(double& xMinimum, double& xMaximum, double& yMinimum, double& yMaximum)
{
    // One hold covers all four reads, so the limits belong to the same state of the envelope.
    YScopedLock hold = YScopedLock::YScopedLockOptional(lock);
    xMinimum = mEnvelope->xMin;
    xMaximum = mEnvelope->xMax;
    yMinimum = mEnvelope->yMin;
    yMaximum = mEnvelope->yMax;
}

void YEnvelopeGraph::ResetPoints()
{
    SetPoints(new YEnvelope(), true);
}

void YEnvelopeGraph::NotifyChange(bool pending)
{
    // Without PostEveryChange nothing is posted here; the call only sets or clears Pending.
    if (flags & PostEveryChange)
        PostChange();
    else if (pending)
        flags |= Pending;
    else
        flags &= ~Pending;
}

void YEnvelopeGraph::PostChange()
{
    if (onChange)
        onChange();
}

void YEnvelopeGraph::OnViewChanged(const YGraphArea& area)
{
    YScopedLock hold = YScopedLock::YScopedLockOptional(lock);
    mXMin = mEnvelope->xMin;
    mXMax = mEnvelope->xMax;
    mYMin = mEnvelope->yMin;
    mYMax = mEnvelope->yMax;
    const YRect& r = area.GraphRect();
    mRight = r.right;
    // A scale that is not positive falls back to 1, so the reach of the hit tests cannot shrink to
    // nothing.
    mMarkScale = area.marginScale > 0 ? area.marginScale : 1.0;
    const YGraphView& v = area.view;
    // The view is a fraction of the full range, and (x + offset) * scale + origin gives the
    // column. With the range 0 ... 10, the view 0.25 ... 0.75 and columns 100 ... 300, a0 is 2.5,
    // a1 is 7.5 and the scale is 40, so x = 5 lands on column 200. Range, view and rectangle all
    // need an extent, since each takes part in a divisor.
    const double a0 = mXMin + (mXMax - mXMin) * v.xStart, a1 = mXMin + (mXMax - mXMin) * v.xEnd;
    mXOffset = -a0;
    mXOrigin = r.left;
    mXScale = (r.right - r.left) / (a1 - a0);
    mXInverse = (a1 - a0) / (r.right - r.left);
    const double b0 = mYMin + (mYMax - mYMin) * v.yStart, b1 = mYMin + (mYMax - mYMin) * v.yEnd;
    mYOffset = -b0;
    mYOrigin = r.bottom;
    // Rows grow downwards while values grow upwards, so this scale is negative: b0 lies on the
    // bottom row and b1 on the top one.
    mYScale = (r.top - r.bottom) / (b1 - b0);
    mYInverse = (b1 - b0) / (r.top - r.bottom);
}

double YEnvelopeGraph::XFromPixel(YGraphArea& area, double column, bool snap) const
{
    const double x = XAt(column);
    if (!snap)
        return x;
    // The area snaps fractions of the full range, so the value is normalised first and mapped back
    // afterwards. In a range of 0 ... 10, a snapped fraction of 0.25 becomes 2.5.
    return mXMin + area.SnapX((x - mXMin) / (mXMax - mXMin)) * (mXMax - mXMin);
}

double YEnvelopeGraph::YFromPixel(YGraphArea& area, double row, bool snap) const
{
    const double y = YAt(row);
    if (!snap)
        return y;
    return mYMin + area.SnapY((y - mYMin) / (mYMax - mYMin)) * (mYMax - mYMin);
}

// A single one of the three flags is enough to make a point not free.
bool YEnvelopeGraph::IsFree(const YEnvelopePoint& p) const
{
    return (p.flags & (YEnvelopePoint::FixedInXFlag | YEnvelopePoint::FixedInYFlag | YEnvelopePoint::LockedPointFlag)) == 0;
}

// Tests a square around each point and returns the first hit, so of overlapping points the one
// with the lowest index wins. Positions are held within kFarPixel, which keeps the subtractions
// from overflowing at a deep zoom.
int32_t YEnvelopeGraph::GetPointAt(int32_t column, int32_t row)
{
    YScopedLock hold = YScopedLock::YScopedLockOptional(lock);
    const auto& points = mEnvelope->points;
    for (int32_t i = 0; i < mEnvelope->PointCount(); ++i) {
        const int32_t px = Truncated(Column(points[i].x));
        const int32_t py = Truncated(Row(points[i].y));
        if (std::abs(column - px) <= Mark(kPointReach) && std::abs(row - py) <= Mark(kPointReach))
            return i;
    }
    return -1;
}

// Finds the handle of the segment from point i to point i + 1, so i must not be the last point.
// The computer has to be built from the same envelope e.
void YEnvelopeGraph::ComputeCurvatureHandle(const YEnvelope& e, YEnvelopeComputer& computer, int32_t i, double& x,
                                            double& y) const
{
    const YEnvelopePoint& p = e.points[i];
    const YEnvelopePoint& q = e.points[i + 1];
    if (HandleOnCurve(p)) {
        // A vertical segment has no single curve value at its x, so the handle goes halfway
        // between the two points.
        if (std::fabs(p.x - q.x) < kVertical) {
            x = p.x;
            y = (p.y + q.y) / 2;
            return;
        }
        x = (p.x + q.x) / 2;
        computer.Rewind(x);
        y = computer.GetValue(x);
        return;
    }
    // Zero curvature puts the handle in the middle, and 1 or -1 moves it onto one of the points.
    // With p.y = 0, q.y = 10 and c = 0.5, y is (0.5 * 0 + 1.5 * 10) / 2 = 7.5.
    x = ((1 - p.cx) * p.x + (1 + p.cx) * q.x) / 2;
    y = ((1 - p.c) * p.y + (1 + p.c) * q.y) / 2;
}

int32_t YEnvelopeGraph::GetCurvatureHandleAt(int32_t column, int32_t row)
{
    YScopedLock hold = YScopedLock::YScopedLockOptional(lock);
    const YEnvelope& e = *mEnvelope;
    if (e.PointCount() < 2)
        return -1;
    // A local computer reads the live envelope; mComputer is built from the copy made by the last
    // Paint, which may be out of date.
    YEnvelopeComputer computer(e);
    for (int32_t i = 0; i + 1 < e.PointCount(); ++i) {
        if (!HasCurvature(e.points[i]))
            continue;
        double x = 0, y = 0;
        ComputeCurvatureHandle(e, computer, i, x, y);
        if (std::abs(column - Truncated(Column(x))) <= Mark(kHandleReach) &&
            std::abs(row - Truncated(Row(y))) <= Mark(kHandleReach))
            return i;
    }
    return -1;
}

int32_t YEnvelopeGraph::GetSegmentAt(int32_t column, int32_t row)
{
    YScopedLock hold = YScopedLock::YScopedLockOptional(lock);
    const YEnvelope& e = *mEnvelope;
    if (e.PointCount() < 2)
        return -1;
    YEnvelopeComputer computer(e);
    const double x = XAt(column);
    computer.Rewind(x);
    // Only the distance in rows at the cursor's column counts, so a steep line has to be met
    // closely.
    if (std::abs(Truncated(Row(computer.GetValue(x))) - row) > kSegmentReach)
        return -1;
    const int32_t segment = e.FindSegment(x);
    // The last point starts no segment and is turned away, so a caller may use both the result and
    // the result + 1 as point indices.
    return segment >= 0 && segment < e.PointCount() - 1 ? segment : -1;
}

int32_t YEnvelopeGraph::GetSmoothingHandleAt(int32_t column, int32_t row, bool& leftSide)
{
    YScopedLock hold = YScopedLock::YScopedLockOptional(lock);
    const YEnvelope& e = *mEnvelope;
    if (e.PointCount() < 2)
        return -1;
    for (int32_t i = 0; i < e.PointCount(); ++i) {
        const int32_t px = Truncated(Column(e.points[i].x));
        const int32_t py = Truncated(Row(e.points[i].y));
        // The controller is a horizontal bar through its point, so the row alone rules out most
        // points before their handles are computed.
        if (std::abs(row - py) > kControllerRow)
            continue;
        double s1 = 0, s2 = 0;
        e.GetSmoothingHandles(i, s1, s2);
        // The whole bar between the two handle ends can be grabbed. The fixed reach around the
        // point keeps a controller of zero size reachable.
        const bool spans = column >= Truncated(Column(s1)) && column <= Truncated(Column(s2));
        if (std::abs(column - px) <= Mark(kControllerColumn) || spans) {
            // leftSide is written only on a hit; the point's own column counts as the right side.
            leftSide = column < px;
            return i;
        }
    }
    return -1;
}

void YEnvelopeGraph::GetHelp(YXmlItem& document)
{
    for (const char* hint : {
             "<control>Left mouse button</control> can be used to select points. If there is a <i>point</i>, you can "
             "move it (or the entire selection) by dragging it. If there is a <i>curvature circle</i>, you can setup "
             "tension by dragging it. If there is a <i>line</i>, you can drag both edge points of it. If there is a "
             "<i>smoothing controller</i>, you can drag its size. Hold <control>Shift</control> to drag more "
             "accurately. Hold <control>Ctrl</control> to create a new point and remove any points above or below.",
             "<control>Left mouse button double click</control> can be used to create a new point. If there is a "
             "<i>point</i>, it will be removed instead. If there is a <i>curvature circle</i>, zero tension will be "
             "set. If there is a <i>smoothing controller</i>, zero size will be set.",
             "<control>Right mouse button</control> shows a context menu relevant to object under the cursor or the "
             "entire selection. Hold <control>Ctrl</control> to create or remove any points above or below.",
             "<control>Middle mouse button</control> drag creates a new point and removes any points above or "
             "below. It is equal to holding Ctrl and dragging using left mouse button.",
             "<control>Mouse wheel</control> over a point modifies its smoothing controller. If the point is "
             "selected, the entire selection is modified.",
             "<control>Ctrl+A</control> selects all points. <control>Delete</control> deletes all selected points.",
         })
        YAddUsageHint(document, hint);
}

int32_t YEnvelopeGraph::GetCursor(int32_t column, int32_t row, uint32_t modifiers)
{
    return static_cast<int32_t>(CursorAt(column, row, modifiers));
}

YGraphCursor YEnvelopeGraph::CursorAt(int32_t column, int32_t row, uint32_t modifiers)
{
    if (flags & Dragging) {
        // Indexed by the drag mode: 0 the selection rectangle, 1 and 2 moving points, 3 curvature,
        // 4 a segment, 5 and 6 the left and right smoothing. DragHint uses the same numbers.
        static constexpr YGraphCursor kByMode[7] = {
            YGraphCursor::Arrow, YGraphCursor::Move, YGraphCursor::Move, YGraphCursor::Link,
            YGraphCursor::ArrowUpDown, YGraphCursor::ArrowLeftRight, YGraphCursor::ArrowLeftRight};
        return kByMode[std::clamp(mDragMode, 0, 6)];
    }
    if (modifiers & YGraphMouse::Alt)
        return YGraphCursor::None;
    if (mEnvelope->DrawingMode)
        return YGraphCursor::Pen;
    // The hit tests below take this lock again, so it must allow the same thread to hold it more
    // than once. Holding it here keeps the indices they return valid for the reads of points.
    YScopedLock hold = YScopedLock::YScopedLockOptional(lock);
    const auto& points = mEnvelope->points;
    const int32_t p = GetPointAt(column, row);
    constexpr uint32_t fixedBoth = YEnvelopePoint::FixedInXFlag | YEnvelopePoint::FixedInYFlag;
    // A point fixed in one direction can still move in the other, so only both flags together rule
    // out the move cursor. A point that cannot move does not end the search: the handles and the
    // line under it are tried next.
    if (p >= 0 && (points[p].flags & fixedBoth) != fixedBoth && !points[p].Has(YEnvelopePoint::LockedPointFlag))
        return YGraphCursor::Move;
    const int32_t h = GetCurvatureHandleAt(column, row);
    if (h >= 0 && !points[h].Has(YEnvelopePoint::LockedPointFlag))
        return YGraphCursor::Link;
    bool left = false;
    const int32_t s = GetSmoothingHandleAt(column, row, left);
    if (s >= 0 && !points[s].Has(YEnvelopePoint::LockedPointFlag))
        return YGraphCursor::ArrowLeftRight;
    // The line comes last because it runs through the points and through the handles that sit on
    // the curve; tested earlier, it would hide them.
    const int32_t g = GetSegmentAt(column, row);
    if (g >= 0 && !points[g].Has(YEnvelopePoint::LockedPointFlag) && !points[g + 1].Has(YEnvelopePoint::LockedPointFlag))
        return YGraphCursor::ArrowUpDown;
    return (modifiers & YGraphMouse::Ctrl) ? YGraphCursor::Pen : YGraphCursor::Arrow;
}

void YEnvelopeGraph::Paint(YBitmap& bitmap, YGraphArea& area, YColor colour)
{
    const YRect& graph = area.GraphRect();
    const YRect& frame = area.FrameRect();
    YEnvelope snapshot;
    {
        // The block ends the hold as soon as the copy is made, before any drawing.
        YScopedLock hold = YScopedLock::YScopedLockOptional(lock);
        if (mEnvelope->PointCount() == 0)
            return;
        snapshot = *mEnvelope;
    }
    // PaintHandles uses this computer again, so curve and handles come from the same copy.
    mComputer.Build(snapshot);
    const uint32_t a = colour.Alpha();
    // For an opaque colour the two alphas are 256 * 100 / 256 = 100 for the fill and 200 for lines
    // and handles.
    const uint32_t k39 = YWithAlphaHeld(colour.value, ((a + 1) * 100) / 256);
    const uint32_t k78 = YWithAlphaHeld(colour.value, ((a + 1) * 200) / 256);
    const uint32_t m = std::max({colour.Red(), colour.Green(), colour.Blue()});
    // Lowers the brightest channel by about 128 and the others in proportion. For a maximum of 255
    // the scale is 127 * 256 / 255 = 127, which takes 255 to 126; a maximum of 128 or less gives
    // black. The alpha stays that of the fill.
    const uint32_t scale = m == 0 ? 0 : (std::max<int32_t>(m - 128, 0) * 256) / m;
    const uint32_t kDark = (k39 & 0xFF000000u) | ((((k39 >> 16) & 0xFF) * scale >> 8) << 16) |
                           ((((k39 >> 8) & 0xFF) * scale >> 8) << 8) | (((k39 & 0xFF) * scale) >> 8);
    const int32_t x0 = std::max(frame.left, graph.left), x1 = std::min(frame.right, graph.right);
    const int32_t n = x1 - x0 + 1;
    if (n < 1)
        return;
    std::vector<double> samples(static_cast<size_t>(n));
    const double start = XAt(x0);
    mComputer.Rewind(start);
    mComputer.FillDouble(samples.data(), start, (XAt(x1) - start) / n, n);
    // A curve that overshoots the value range is held at its limits.
    const auto rowOf = [&](double v) { return Row(std::clamp(v, snapshot.yMin, snapshot.yMax)); };

    bitmap.SetClipRect(YRect{x0, graph.top, x1, graph.bottom});
    mFillRows = 0;
    if (flags & Fill) {
        // The gradient runs from the curve to the base line; only its rows
        // inside the graph are visited.
        const int32_t base = Nearest(Row(baseValue));
        // first and last are clipped to the graph's rows, so one buffer of the graph's height
        // serves every column.
        std::vector<uint32_t> column(static_cast<size_t>(std::max(0, graph.bottom - graph.top + 1)));
        for (int32_t i = 0; i < n; ++i) {
            const int32_t r = Nearest(rowOf(samples[i]));
            // The curve can lie on either side of the base line, so the two rows are put in order.
            // The lighter colour is at the upper one in both cases.
            const int32_t top = std::min(r, base), bottom = std::max(r, base);
            const int32_t first = std::max(top, graph.top), last = std::min(bottom, graph.bottom);
            // The weight (y - top) * 256 / (bottom - top), stepped exactly:
            // quotient and remainder grow by those of 256 each row.
            const int64_t span = static_cast<int64_t>(bottom) - top;
            int64_t quotient = 0, remainder = 0;
            if (span > 0 && first <= last) {
                // Starting at the first visible row's own weight keeps the gradient in place when
                // its top is cut off. 64 bits are needed because a row distance near kFarPixel
                // times 256 does not fit in 32.
                const int64_t start = (static_cast<int64_t>(first) - top) * 256;
                quotient = start / span;
                remainder = start % span;
            }
            const int64_t stepQuotient = span > 0 ? 256 / span : 0, stepRemainder = span > 0 ? 256 % span : 0;
            for (int32_t y = first; y <= last; ++y) {
                column[static_cast<size_t>(y - first)] = Mix(k39, kDark, static_cast<uint32_t>(quotient));
                quotient += stepQuotient;
                remainder += stepRemainder;
                // Carries the remainder into the weight. For rows 10 ... 13 the span is 3 and the
                // step is 85 with remainder 1, which gives the weights 0, 85, 170 and 256.
                if (remainder >= span && span > 0) {
                    ++quotient;
                    remainder -= span;
                }
            }
            if (first <= last)
                bitmap.BlendColumnClipped(x0 + i, first, last, column.data());
            // Counts the rows actually filled; a column wholly outside the graph adds nothing.
            mFillRows += std::max(0, last - first + 1);
        }
    }
    bitmap.SetClipRect(frame);
    const bool interactive = (flags & Enabled) != 0;
    // Each segment's columns become one stroke of the curve width.
    std::vector<YPointF> line;
    const double width = area.CurvePixels();
    for (int32_t s = 0; s + 1 < snapshot.PointCount(); ++s) {
        const YEnvelopePoint& p = snapshot.points[s];
        const YEnvelopePoint& q = snapshot.points[s + 1];
        int32_t ca = Nearest(Column(p.x)), cb = Nearest(Column(q.x));
        if (cb < 0 || ca >= mRight)
            continue;
        // Clamping to the sampled columns keeps ca - x0 and cb - x0 inside samples.
        ca = std::clamp(ca, x0, x1);
        cb = std::clamp(cb, x0, x1);
        line.clear();
        // An enabled graph adds the points' own rows to the sampled ones. Two points in the same
        // column share a single sample, so without these ends the jump between them would not be
        // drawn.
        line.push_back(YPointF{static_cast<double>(ca), interactive ? Row(p.y) : rowOf(samples[ca - x0])});
        for (int32_t c = ca; c <= cb; ++c)
            line.push_back(YPointF{static_cast<double>(c), rowOf(samples[c - x0])});
        if (interactive)
            line.push_back(YPointF{static_cast<double>(Nearest(Column(q.x))), Row(q.y)});
        bitmap.StrokePolyline<YColorOp::Alphablend>(line.data(), static_cast<int32_t>(line.size()), width, k78);
    }
    if (interactive && !snapshot.DrawingMode)
        PaintHandles(bitmap, area, snapshot, k78);
    bitmap.ResetClipRect();
    if (flags & Dragging) {
        const YString text = DragHint(area, snapshot);
        if (text.Length() > 0)
            area.SetHint(text, YColor(0));
    }
}

void YEnvelopeGraph::PaintHandles(YBitmap& bitmap, YGraphArea& area, const YEnvelope& e, uint32_t k78)
{
    double sx0 = 0, sy0 = 0, sx1 = 0, sy1 = 0;
    // While a selection rectangle is being dragged, its corners are stored as start and current
    // position in either order, hence the sorting.
    const bool band = (flags & Dragging) && mDragMode == 0;
    if (band) {
        sx0 = std::min(mSelection[0], mSelection[2]);
        sx1 = std::max(mSelection[0], mSelection[2]);
        sy0 = std::min(mSelection[1], mSelection[3]);
        sy1 = std::max(mSelection[1], mSelection[3]);
    }
    bitmap.SetClipRect(area.OverlayRect());
    for (int32_t i = 0; i < e.PointCount(); ++i) {
        const YEnvelopePoint& p = e.points[i];
        const int32_t px = Nearest(Column(p.x)), py = Nearest(Row(p.y));
        // A single point has no segment to smooth; GetSmoothingHandleAt turns down fewer than two
        // points as well.
        if (e.PointCount() >= 2) {
            double s1 = 0, s2 = 0;
            e.GetSmoothingHandles(i, s1, s2);
            // The bar reaches at least kControllerColumn to each side, the same distance
            // GetSmoothingHandleAt accepts, so a controller of zero size is still visible.
            const int32_t a = std::min(Nearest(Column(s1)), px - Mark(kControllerColumn));
            const int32_t b = std::max(Nearest(Column(s2)), px + Mark(kControllerColumn));
            const int32_t thin = Mark(1), tall = Mark(5);
            bitmap.FillRectClipped<YColorOp::Alphablend>(a, py - thin, b, py + thin, k78);
            bitmap.FillRectClipped<YColorOp::Alphablend>(a - thin, py - tall, a + thin, py + tall, k78);
            bitmap.FillRectClipped<YColorOp::Alphablend>(b - thin, py - tall, b + thin, py + tall, k78);
        }
        // Points inside the rectangle are shown as selected during the drag, whether or not their
        // flag is set.
        const bool inBand = band && p.x >= sx0 - 1e-50 && p.x <= sx1 + 1e-50 && p.y >= sy0 - 1e-50 &&
                            p.y <= sy1 + 1e-50;
        // Selection green takes precedence over the red of a locked point.
        const uint32_t dot = p.Has(YEnvelopePoint::SelectedFlag) || inBand ? 0xFF00FF00u : p.Has(YEnvelopePoint::LockedPointFlag) ? 0xFFFF0000u : k78;
        bitmap.FillCircleAA<YColorOp::Alphablend>(YPoint{px, py}, area.HandleRadius(), dot);
    }
    bitmap.SetClipRect(area.FrameRect());
    YColor handle(k78);
    uint32_t hue = 0, saturation = 0, value = 0;
    handle.GetHSV(hue, saturation, value);
    // Inverting the brightness sets the disc off from its ring: a value of 255 becomes 0, a black
    // centre.
    handle.SetHSV(hue, saturation, 255 - value);
    for (int32_t i = 0; i + 1 < e.PointCount(); ++i) {
        if (!HasCurvature(e.points[i]))
            continue;
        double x = 0, y = 0;
        // Relies on Paint having built mComputer from this same e.
        ComputeCurvatureHandle(e, mComputer, i, x, y);
        // Truncated like the position in GetCurvatureHandleAt, so the circle is drawn where the
        // hit test looks for it.
        const YPoint at{Truncated(Column(x)), Truncated(Row(y))};
        bitmap.FillCircleAA<YColorOp::Alphablend>(at, area.HandleRadius(), handle.value);
        bitmap.CircleAA<YColorOp::Alphablend>(at, area.HandleRadius(), k78);
    }
}

YString YEnvelopeGraph::DragHint(YGraphArea& area, const YEnvelope& e) const
{
    const auto pointText = [&](const YEnvelopePoint& p) {
        // The owner's text function comes first; without one the hint shows x and y on two lines.
        // The explicit this is needed because the lambda has the same name as the member.
        if (this->pointText)
            return this->pointText(p);
        return area.TextX((p.x - mXMin) / (mXMax - mXMin)) + YString("\n") + area.TextY((p.y - mYMin) / (mYMax - mYMin));
    };
    // The current index is kept apart from the painted copy, so it is checked against the copy's
    // point count before use.
    const bool valid = mCurrent >= 0 && mCurrent < e.PointCount();
    switch (mDragMode) {
    case 0:
        // The corners appear in stored order, start before current position, and are not sorted as
        // they are for painting.
        return YFormat("{0}, {1}\n{2}, {3}")
            .ArgString(area.TextX((mSelection[0] - mXMin) / (mXMax - mXMin)))
            .ArgString(area.TextY((mSelection[1] - mYMin) / (mYMax - mYMin)))
            .ArgString(area.TextX((mSelection[2] - mXMin) / (mXMax - mXMin)))
            .ArgString(area.TextY((mSelection[3] - mYMin) / (mYMax - mYMin)))
            .GetString();
    case 1:
    case 2:
        return valid ? pointText(e.points[mCurrent]) : YString();
    case 3:
        return valid ? e.points[mCurrent].CurvatureText() : YString();
    case 4:
        // A segment drag shows both ends, so the following point has to exist as well.
        return valid && mCurrent + 1 < e.PointCount()
                   ? YFormat("A = {0}\nB = {1}")
                         .ArgString(pointText(e.points[mCurrent]))
                         .ArgString(pointText(e.points[mCurrent + 1]))
                         .GetString()
                   : YString();
    case 5:
    case 6:
        if (!valid)
            return YString();
        return YPercentToText(mDragMode == 5 ? e.points[mCurrent].SmoothX1 : e.points[mCurrent].SmoothX2);
    default:
        return YString();
    }
}
