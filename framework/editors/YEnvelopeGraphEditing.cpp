// Mouse and key editing of the envelope graph.
#include "framework/core/YSynchronizer.h"
#include "framework/editors/YEnvelopeGraph.h"
#include "framework/editors/YGraphArea.h"
#include "framework/editors/YSharedEnvelope.h"
#include "framework/graphics/YKeyCodes.h"

#include <algorithm>
#include <cmath>

namespace {

// An inserted point takes these flags from its neighbour and no others, so a new point does not
// start out selected, locked or fixed because the one beside it is.
constexpr uint32_t kCopiedFlags = YEnvelopePoint::SymmetricFlag | YEnvelopePoint::SmallerSideFlag;
// Share of the envelope's range per pixel in a fine drag: 100 pixels move a point by 0.01 of the
// range.
constexpr double kFineStep = 0.0001;
// Curvature per pixel for handles dragged by relative movement: going from 0 to 1 takes 200
// pixels.
constexpr double kCurvatureStep = 0.005;
constexpr double kWheelStep = 0.05;
// Below these a segment is flat (y) or vertical (x): the free handle's
// curvature has no meaning there and stays as it is.
constexpr double kFlat = 1e-20;
constexpr double kVertical = 1e-8;

// The right and bottom edges count as inside, so a rectangle from 0 to 10 accepts 11 columns.
bool Inside(const YRect& r, int32_t x, int32_t y)
{
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

// The finite test comes first because std::clamp passes NaN through. An infinite value also gives
// the fallback, not the nearest limit.
double ClampCurvature(double value, double fallback)
{
    return std::isfinite(value) ? std::clamp(value, -1.0, 1.0) : fallback;
}

} // namespace

// Sends each event to its gesture. Presses start a gesture, moves continue it with mLastX and
// mLastY as the previous position, and releases post the changes that were marked as pending on
// the way.
bool YEnvelopeGraph::OnMouse(YGraphArea& area, const YGraphMouse& e)
{
    switch (e.type) {
    case YGraphMouse::LeftPress:
        return LeftPress(area, e);
    case YGraphMouse::RightPress:
        // A plain right press is left unhandled here; its menu opens at the release.
        if (!(e.modifiers & YGraphMouse::Ctrl))
            return false;
        // The press has no previous column, so its own column is passed twice, which the stroke
        // methods take as a stroke without movement.
        ErasePoints(area, e.x, e.y, e.x);
        mLastX = e.x;
        mLastY = e.y;
        return true;
    case YGraphMouse::MiddlePress:
        DrawStroke(area, e.x, e.y, e.x);
        mLastX = e.x;
        mLastY = e.y;
        return true;
    case YGraphMouse::LeftDoubleClick:
        return LeftDoubleClick(area, e);
    case YGraphMouse::Move:
        // A drag in progress is tested before the modifiers. Pressing Ctrl in the middle of a
        // segment drag therefore gives DragSegment its fine steps and does not start a drawing
        // stroke.
        if (flags & Dragging)
            Drag(area, e);
        else if ((e.buttons & YGraphMouse::MiddleHeld) ||
                 ((e.buttons & YGraphMouse::LeftHeld) &&
                  (mEnvelope->DrawingMode || (e.modifiers & YGraphMouse::Ctrl))))
            DrawStroke(area, e.x, e.y, mLastX);
        else if ((e.modifiers & YGraphMouse::Ctrl) && (e.buttons & YGraphMouse::RightHeld))
            ErasePoints(area, e.x, e.y, mLastX);
        // Stored after the handlers have run, since they compute their steps and swept columns
        // from the old position.
        mLastX = e.x;
        mLastY = e.y;
        return true;
    case YGraphMouse::LeftRelease:
        return LeftRelease(e);
    case YGraphMouse::MiddleRelease:
        return PostPending();
    case YGraphMouse::RightRelease:
        return RightRelease(e);
    case YGraphMouse::Wheel:
        return WheelOver(e);
    case YGraphMouse::KeyUp:
        return KeyUp(e);
    case YGraphMouse::RightDoubleClick:
    case YGraphMouse::KeyDown:
    case YGraphMouse::Character:
        return false;
    }
    return false;
}

// Chooses what the press takes hold of; the first hit wins: point, curvature handle, smoothing
// handle, segment, else a selection rectangle. mDragMode records it for the moves: 1 one point, 2
// the selected points, 3 curvature, 4 segment, 5 and 6 left and right smoothing handle, 0
// rectangle. mCurrent holds the index of the point that owns the part.
bool YEnvelopeGraph::LeftPress(YGraphArea& area, const YGraphMouse& e)
{
    NotifyChange(false);
    // Cleared before the rectangle test, so that a press outside the content leaves no earlier
    // drag running.
    flags &= ~Dragging;
    if (!Inside(area.ContentRect(), e.x, e.y))
        return false;
    if ((e.modifiers & YGraphMouse::Ctrl) || mEnvelope->DrawingMode) {
        DrawStroke(area, e.x, e.y, e.x);
        mLastX = e.x;
        mLastY = e.y;
        return true;
    }
    YScopedLock hold = YScopedLock::YScopedLockOptional(lock);
    auto& points = mEnvelope->points;
    flags |= Dragging;
    mLastX = e.x;
    mLastY = e.y;
    const int32_t p = GetPointAt(e.x, e.y);
    constexpr uint32_t fixedBoth = YEnvelopePoint::FixedInXFlag | YEnvelopePoint::FixedInYFlag;
    // A point that is locked or fixed in both axes cannot be dragged, and the press goes on to the
    // handles and the segment at the same place.
    if (p >= 0 && (points[p].flags & fixedBoth) != fixedBoth && !points[p].Has(YEnvelopePoint::LockedPointFlag)) {
        mCurrent = p;
        // Mode 2 needs the pressed point itself to be selected along with at least one other.
        // Pressing an unselected point moves that one alone and leaves the selection as it is.
        mDragMode = points[p].Has(YEnvelopePoint::SelectedFlag) && mEnvelope->CountSelected() > 1 ? 2 : 1;
        return true;
    }
    const int32_t h = GetCurvatureHandleAt(e.x, e.y);
    if (h >= 0 && !points[h].Has(YEnvelopePoint::LockedPointFlag)) {
        mCurrent = h;
        mDragMode = 3;
        return true;
    }
    bool left = false;
    const int32_t s = GetSmoothingHandleAt(e.x, e.y, left);
    if (s >= 0 && !points[s].Has(YEnvelopePoint::LockedPointFlag)) {
        mCurrent = s;
        mDragMode = left ? 5 : 6;
        return true;
    }
    const int32_t g = GetSegmentAt(e.x, e.y);
    // Segment g runs from point g to g + 1, and dragging it moves both, so a lock on either end
    // refuses it.
    if (g >= 0 && !points[g].Has(YEnvelopePoint::LockedPointFlag) && !points[g + 1].Has(YEnvelopePoint::LockedPointFlag)) {
        mCurrent = g;
        mDragMode = 4;
        return true;
    }
    mDragMode = 0;
    mCurrent = -1;
    // The rectangle is kept in envelope values, not pixels, so LeftRelease can compare it directly
    // with the points.
    mSelection[0] = mSelection[2] = XAt(e.x);
    mSelection[1] = mSelection[3] = YAt(e.y);
    if (!(e.modifiers & YGraphMouse::Shift))
        mEnvelope->DeselectAll();
    return true;
}

// A double click deletes the point under it, or resets the handle under it to 0, or else inserts a
// point that the held button goes on dragging.
bool YEnvelopeGraph::LeftDoubleClick(YGraphArea& area, const YGraphMouse& e)
{
    if (!Inside(area.ContentRect(), e.x, e.y))
        return false;
    if (DeletePointAt(area, e.x, e.y))
        return true;
    {
        YScopedLock hold = YScopedLock::YScopedLockOptional(lock);
        auto& points = mEnvelope->points;
        const int32_t h = GetCurvatureHandleAt(e.x, e.y);
        if (h >= 0 && !points[h].Has(YEnvelopePoint::LockedPointFlag)) {
            points[h].cx = points[h].c = 0;
            // The lock is given up before the change is posted, so the posting runs outside it.
            hold.Unlock();
            PostChange();
            return true;
        }
        bool left = false;
        const int32_t s = GetSmoothingHandleAt(e.x, e.y, left);
        if (s >= 0 && !points[s].Has(YEnvelopePoint::LockedPointFlag)) {
            points[s].SmoothX1 = points[s].SmoothX2 = 0;
            hold.Unlock();
            PostChange();
            return true;
        }
        mEnvelope->DeselectAll();
    }
    // Mode and flag are set before InsertPoint, which clears Dragging when the envelope is full.
    // Set afterwards, they would start a drag of whatever point mCurrent still named.
    mDragMode = 1;
    flags |= Dragging;
    InsertPoint(area, e.x, e.y, 0);
    mLastX = e.x;
    mLastY = e.y;
    return true;
}

// Continues the gesture chosen by LeftPress or LeftDoubleClick. The rectangle changes no point, so
// mode 0 returns without a lock or a change notice.
void YEnvelopeGraph::Drag(YGraphArea& area, const YGraphMouse& e)
{
    if (mDragMode == 0) {
        mSelection[2] = XAt(e.x);
        mSelection[3] = YAt(e.y);
        return;
    }
    {
        YScopedLock hold = YScopedLock::YScopedLockOptional(lock);
        // The envelope can change between two mouse events, so the index is checked again under
        // the lock before any mode uses it.
        if (mCurrent < 0 || mCurrent >= mEnvelope->PointCount())
            return;
        switch (mDragMode) {
        case 1:
        case 2:
            DragPoints(area, e);
            break;
        case 3:
            DragCurvature(e);
            break;
        case 4:
            DragSegment(area, e);
            break;
        default:
            DragSmoothing(e);
            break;
        }
    }
    NotifyChange(true);
}

// Moves the dragged point, or in mode 2 every selected point by the same step. Drag calls it with
// the lock held and mCurrent in range.
void YEnvelopeGraph::DragPoints(YGraphArea& area, const YGraphMouse& e)
{
    auto& points = mEnvelope->points;
    YEnvelopePoint& p = points[mCurrent];
    const bool many = mDragMode == 2;
    // The dragged point's x and y limit the step of every target.
    const auto limited = [](double at, double d, double lo, double hi) { return std::clamp(at + d, lo, hi) - at; };
    // Applies one step to the targets, leaving out those locked or fixed in that axis. The step is
    // worked out from the dragged point alone: at 0.9 with a limit of 1, a step of 0.3 becomes 0.1
    // for all of them, so the selection keeps its shape when the dragged point reaches the edge.
    const auto shift = [&](double d, bool xAxis) {
        const uint32_t fixed = xAxis ? YEnvelopePoint::FixedInXFlag : YEnvelopePoint::FixedInYFlag;
        for (YEnvelopePoint& t : points)
            if ((many ? t.Has(YEnvelopePoint::SelectedFlag) : &t == &p) && !(t.flags & (fixed | YEnvelopePoint::LockedPointFlag)))
                (xAxis ? t.x : t.y) += d;
    };
    const double rx = mEnvelope->xMax - mEnvelope->xMin, ry = mEnvelope->yMax - mEnvelope->yMin;
    // Shift moves by the mouse's distance since the last event and ignores the grid: with a range
    // of 0 to 1, 10 pixels give 0.001. Rows grow downwards, hence the reversed difference for y.
    if (e.modifiers & YGraphMouse::Shift) {
        if (!p.Has(YEnvelopePoint::FixedInXFlag))
            shift(limited(p.x, (e.x - mLastX) * kFineStep * rx, mEnvelope->xMin, mEnvelope->xMax), true);
        if (!p.Has(YEnvelopePoint::FixedInYFlag))
            shift(limited(p.y, (mLastY - e.y) * kFineStep * ry, mEnvelope->yMin, mEnvelope->yMax), false);
    } else {
        if (!p.Has(YEnvelopePoint::FixedInXFlag)) {
            // Without Shift the point goes to the position under the mouse. With the grid on, it
            // is the dragged point that snaps; other selected points shift by the same step and
            // may lie between grid lines.
            const double x = XFromPixel(area, e.x, mEnvelope->SnapToGridX);
            if (many)
                shift(limited(p.x, x - p.x, mEnvelope->xMin, mEnvelope->xMax), true);
            else
                p.x = x;
        }
        if (!p.Has(YEnvelopePoint::FixedInYFlag)) {
            const double y = YFromPixel(area, e.y, mEnvelope->SnapToGridY);
            if (many)
                shift(limited(p.y, y - p.y, mEnvelope->yMin, mEnvelope->yMax), false);
            else
                p.y = y;
        }
    }
    // The next move finds its point through mCurrent, so the index returned after normalizing must
    // replace the old one.
    mCurrent = YNormalizeFollowing(*mEnvelope, mCurrent);
}

// Changes the curvature of the segment from mCurrent to the next point. Types with smoothing
// handles take relative steps; for the others the handle follows the mouse.
void YEnvelopeGraph::DragCurvature(const YGraphMouse& e)
{
    // The last point starts no segment and so has no curvature to drag.
    if (mCurrent + 1 >= mEnvelope->PointCount())
        return;
    YEnvelopePoint& p = mEnvelope->points[mCurrent];
    const YEnvelopePoint& q = mEnvelope->points[mCurrent + 1];
    // A type outside the table gets no capabilities, and the drag then changes nothing.
    const uint8_t traits = p.type >= 0 && p.type < YEnvelopePointTypeCount ? YEnvelopePointTypes[p.type].capability : 0;
    if (traits & YEnvelopeHasSmoothingHandles) {
        if (traits & YEnvelopeUsesCx)
            p.cx = ClampCurvature(p.cx + (mLastX - e.x) * kCurvatureStep, p.cx);
        if (traits & YEnvelopeUsesC) {
            // The sign depends on the slope: 10 pixels upwards lower c by 0.05 on a rising segment
            // and raise it by 0.05 on a falling or flat one.
            const double d = (mLastY - e.y) * (q.y > p.y ? -1.0 : 1.0);
            p.c = ClampCurvature(p.c + d * kCurvatureStep, p.c);
        }
        return;
    }
    // The handle follows the mouse; on a flat or vertical segment the
    // division has no meaning and the curvature stays.
    if ((traits & YEnvelopeUsesCx) && std::fabs(q.x - p.x) >= kVertical)
        p.cx = ClampCurvature(2 * (XAt(e.x) - p.x) / (q.x - p.x) - 1, p.cx);
    // Maps the span between the ends to -1 ... 1, with 0 in the middle. From 0.2 to 0.6 with the
    // mouse at 0.5 this gives 2 * 0.3 / 0.4 - 1 = 0.5.
    if ((traits & YEnvelopeUsesC) && std::fabs(q.y - p.y) >= kFlat)
        p.c = ClampCurvature(2 * (YAt(e.y) - p.y) / (q.y - p.y) - 1, p.c);
}

// Moves both ends of the segment vertically by one step; x stays as it is.
void YEnvelopeGraph::DragSegment(YGraphArea& area, const YGraphMouse& e)
{
    if (mCurrent + 1 >= mEnvelope->PointCount())
        return;
    double dy = 0;
    // Ctrl counts once the drag is running, because a press with Ctrl draws a stroke instead.
    if (e.modifiers & YGraphMouse::Ctrl)
        dy = (mLastY - e.y) * kFineStep * (mEnvelope->yMax - mEnvelope->yMin);
    else
        dy = YFromPixel(area, e.y, mEnvelope->SnapToGridY) -
             mEnvelope->GetValue(XFromPixel(area, e.x, mEnvelope->SnapToGridX));
    // The step is complete before either end moves, since moving one would alter the curve value
    // it was measured from. An end that is locked or fixed in y stays, and the segment then tilts.
    for (int32_t i : {mCurrent, mCurrent + 1}) {
        YEnvelopePoint& end = mEnvelope->points[i];
        if (!(end.flags & (YEnvelopePoint::FixedInYFlag | YEnvelopePoint::LockedPointFlag)))
            end.y += dy;
    }
    mEnvelope->Normalize();
}

// Sets the smoothing of one side as the share of the way from the point to that side's extent.
void YEnvelopeGraph::DragSmoothing(const YGraphMouse& e)
{
    YEnvelopePoint& p = mEnvelope->points[mCurrent];
    const double x = XAt(e.x);
    double left = 0, right = 0;
    mEnvelope->GetSmoothingExtent(mCurrent, left, right);
    // A symmetric point takes the same share on both sides, whichever handle is dragged; the
    // widths still differ if the extents do.
    const bool lockSides = p.Has(YEnvelopePoint::SymmetricFlag);
    const double limit = mDragMode == 5 ? left : right;
    // One formula serves both sides because the signs cancel: point 0.5, left extent 0.3 and mouse
    // 0.4 give -0.1 / -0.2 = 0.5. Beyond the point it stays at 0, beyond the extent at 1, and an
    // extent of no width gives 0 without dividing.
    const double k = std::fabs(limit - p.x) > 0 ? std::clamp((x - p.x) / (limit - p.x), 0.0, 1.0) : 0.0;
    if (mDragMode == 5 || lockSides)
        p.SmoothX1 = k;
    if (mDragMode == 6 || lockSides)
        p.SmoothX2 = k;
}

// Ends a drag. For a rectangle the selection is made here, not during the moves, and selecting
// marks no change.
bool YEnvelopeGraph::LeftRelease(const YGraphMouse& e)
{
    const bool dragged = (flags & Dragging) != 0;
    if (dragged) {
        flags &= ~Dragging;
        if (mDragMode == 0) {
            YScopedLock hold = YScopedLock::YScopedLockOptional(lock);
            // With Shift the points found are added to the existing selection.
            if (!(e.modifiers & YGraphMouse::Shift))
                mEnvelope->DeselectAll();
            // The drag may run in any direction, so the corners are sorted first.
            const double x0 = std::min(mSelection[0], mSelection[2]), x1 = std::max(mSelection[0], mSelection[2]);
            const double y0 = std::min(mSelection[1], mSelection[3]), y1 = std::max(mSelection[1], mSelection[3]);
            for (YEnvelopePoint& p : mEnvelope->points)
                if (p.x >= x0 - 1e-50 && p.x <= x1 + 1e-50 && p.y >= y0 - 1e-50 && p.y <= y1 + 1e-50)
                    p.flags |= YEnvelopePoint::SelectedFlag;
        }
    }
    // PostPending stands first so that it runs after a drag too; the other way round, a true
    // dragged would skip it and leave the change unposted.
    return PostPending() || dragged;
}

// Joins the changes marked during a gesture into one post at its release.
bool YEnvelopeGraph::PostPending()
{
    if (!(flags & Pending))
        return false;
    PostChange();
    return true;
}

// Collects the points the menu acts on. With Shift or Ctrl no menu opens, and the release ends an
// erasing stroke by posting what it changed.
bool YEnvelopeGraph::RightRelease(const YGraphMouse& e)
{
    if (e.modifiers & (YGraphMouse::Shift | YGraphMouse::Ctrl))
        return PostPending();
    std::vector<int32_t> targets;
    int32_t kind = 1;
    {
        YScopedLock hold = YScopedLock::YScopedLockOptional(lock);
        const auto& points = mEnvelope->points;
        const auto selectedOrAll = [&] {
            // With nothing selected, every point becomes a target.
            const bool any = mEnvelope->CountSelected() > 0;
            for (int32_t i = 0; i < mEnvelope->PointCount(); ++i)
                if (!any || points[i].Has(YEnvelopePoint::SelectedFlag))
                    targets.push_back(i);
        };
        bool left = false;
        int32_t hit = -1;
        // Drawing mode skips the hit tests, so the menu there concerns the selection or the whole
        // envelope.
        if (mEnvelope->DrawingMode) {
            selectedOrAll();
        } else if ((hit = GetPointAt(e.x, e.y)) >= 0) {
            kind = 0;
            // A hit on one of several selected points stands for all of them; a hit on any other
            // point stands for itself alone.
            if (points[hit].Has(YEnvelopePoint::SelectedFlag) && mEnvelope->CountSelected() > 1)
                selectedOrAll();
            else
                targets.push_back(hit);
        } else if ((hit = GetCurvatureHandleAt(e.x, e.y)) >= 0 || (hit = GetSmoothingHandleAt(e.x, e.y, left)) >= 0) {
            targets.push_back(hit);
        } else if ((hit = GetSegmentAt(e.x, e.y)) >= 0) {
            targets = {hit, hit + 1};
        } else {
            selectedOrAll();
        }
    }
    // Called after the lock's scope has ended, so the lock taken here is not held while the menu's
    // handler runs.
    if (onMenu)
        onMenu(targets, kind, e.x, e.y);
    return true;
}

// Changes smoothing when the wheel turns over a smoothing handle; anywhere else the event is
// returned as unhandled.
bool YEnvelopeGraph::WheelOver(const YGraphMouse& e)
{
    if (mEnvelope->DrawingMode)
        return false;
    bool left = false;
    const int32_t s = GetSmoothingHandleAt(e.x, e.y, left);
    if (s < 0)
        return false;
    {
        YScopedLock hold = YScopedLock::YScopedLockOptional(lock);
        auto& points = mEnvelope->points;
        const bool many = points[s].Has(YEnvelopePoint::SelectedFlag);
        // A delta of 120 adds 0.05 and one of 240 adds 0.1; turning the other way subtracts.
        const double step = kWheelStep * (e.delta / 120);
        for (int32_t i = 0; i < mEnvelope->PointCount(); ++i) {
            YEnvelopePoint& p = points[i];
            // If the handle's point is selected, the selected points are stepped, otherwise that
            // point alone.
            if (many ? !p.Has(YEnvelopePoint::SelectedFlag) : i != s)
                continue;
            if (p.Has(YEnvelopePoint::SymmetricFlag)) {
                // Both sides are set from the left value, which brings them together again if they
                // differed. Without symmetry each side steps from its own value.
                p.SmoothX1 = p.SmoothX2 = std::clamp(p.SmoothX1 + step, 0.0, 1.0);
            } else {
                p.SmoothX1 = std::clamp(p.SmoothX1 + step, 0.0, 1.0);
                p.SmoothX2 = std::clamp(p.SmoothX2 + step, 0.0, 1.0);
            }
        }
    }
    PostChange();
    return true;
}

bool YEnvelopeGraph::KeyUp(const YGraphMouse& e)
{
    if (e.key == int32_t(YKeys::Delete)) {
        {
            YScopedLock hold = YScopedLock::YScopedLockOptional(lock);
            // With nothing to delete the key is reported as unhandled and no change is posted.
            if (mEnvelope->CountSelected() == 0)
                return false;
            mEnvelope->RemoveSelected();
        }
        PostChange();
        return true;
    }
    if (e.key == 'A' && (e.modifiers & YGraphMouse::Ctrl)) {
        YScopedLock hold = YScopedLock::YScopedLockOptional(lock);
        // Selecting is not an edit of the curve, so nothing is posted.
        mEnvelope->SelectAll();
        return true;
    }
    return false;
}

// Inserts a point at a pixel and makes it current. The sign of direction tells where a stroke came
// from: negative from the left, positive from the right, 0 for a single point, which leaves its
// neighbours alone.
void YEnvelopeGraph::InsertPoint(YGraphArea& area, int32_t column, int32_t row, int32_t direction)
{
    if (mEnvelope->PointCount() >= maximumPoints) {
        // Stops the drag that a double click has already started, as there is no new point to
        // move.
        flags &= ~Dragging;
        return;
    }
    YScopedLock hold = YScopedLock::YScopedLockOptional(lock);
    auto& points = mEnvelope->points;
    YEnvelopePoint point;
    point.x = XFromPixel(area, column, mEnvelope->SnapToGridX);
    point.y = YFromPixel(area, row, mEnvelope->SnapToGridY);
    // The search needs the points in ascending x. A new point goes behind existing points with the
    // same x.
    const auto at = std::upper_bound(points.begin(), points.end(), point.x,
                                     [](double x, const YEnvelopePoint& p) { return x < p.x; });
    const int32_t d = static_cast<int32_t>(at - points.begin());
    if (!points.empty()) {
        // The model is the point before the new one, or the former first point when the new one
        // goes in front.
        const YEnvelopePoint& model = points[d > 0 ? d - 1 : 0];
        point.type = model.type;
        point.smoothingType = model.smoothingType;
        point.flags = (point.flags & ~kCopiedFlags) | (model.flags & kCopiedFlags);
    }
    const auto inserted = points.insert(at, point);
    const int32_t v = YNormalizeFollowing(*mEnvelope, static_cast<int32_t>(inserted - points.begin()));
    mCurrent = v;
    // A point drawn onto the straight line of its neighbours is dropped.
    if (v >= 0) {
        const double mx = column, my = row;
        // Tells whether b lies within half a pixel, measured vertically, of the line from a to c.
        // With a at (0, 100), c at (10, 80) and b at (5, 90.3), the line passes 90 and b counts as
        // on it. Ends in the same column give false and avoid a division by zero.
        const auto onLine = [&](double ax, double ay, double bx, double by, double cx, double cy) {
            return std::fabs(cx - ax) > 0 && std::fabs(ay + (bx - ax) / (cx - ax) * (cy - ay) - by) < 0.5;
        };
        if (direction < 0 && v > 1) {
            const YEnvelopePoint& a = points[v - 2];
            const YEnvelopePoint& b = points[v - 1];
            if (IsFree(b) && onLine(Column(a.x), Row(a.y), Column(b.x), Row(b.y), mx, my)) {
                points.erase(points.begin() + (v - 1));
                // Erasing a point in front moves the new one down by one index. The branch for the
                // other direction erases behind it, so mCurrent stays valid there.
                mCurrent = v - 1;
            }
        } else if (direction > 0 && v < mEnvelope->PointCount() - 2) {
            const YEnvelopePoint& b = points[v + 1];
            const YEnvelopePoint& d2 = points[v + 2];
            if (IsFree(b) && onLine(mx, my, Column(b.x), Row(b.y), Column(d2.x), Row(d2.y)))
                points.erase(points.begin() + (v + 1));
        }
    }
    hold.Unlock();
    NotifyChange(true);
}

// Draws from the previous column c1 to the current column c0: free points in the swept columns go,
// the others take the new height, and if none is left there a point is inserted at c0.
void YEnvelopeGraph::DrawStroke(YGraphArea& area, int32_t c0, int32_t row, int32_t c1)
{
    bool kept = false;
    {
        YScopedLock hold = YScopedLock::YScopedLockOptional(lock);
        // The previous column is left out so that the point just drawn there survives, and the
        // sweep reaches 3 pixels ahead. From 10 to 20 it covers 11 ... 23, from 20 to 10 it covers
        // 7 ... 19.
        int32_t low = 0, high = 0;
        if (c1 < c0) {
            low = c1 + 1;
            high = c0 + 3;
        } else if (c1 == c0) {
            low = c0 - 3;
            high = c0 + 3;
        } else {
            low = c0 - 3;
            high = c1 - 1;
        }
        const bool snapX = mEnvelope->SnapToGridX;
        if (snapX) {
            // With the grid on, the sweep is widened to the grid columns at its ends, with one
            // more pixel on each side because point columns are truncated.
            low = Truncated(Column(XFromPixel(area, low, true))) - 1;
            high = Truncated(Column(XFromPixel(area, high, true))) + 1;
        }
        low = std::max(low, static_cast<int32_t>(std::floor(Column(mEnvelope->xMin) + 0.5)));
        high = std::min(high, static_cast<int32_t>(std::floor(Column(mEnvelope->xMax) + 0.5)));
        auto& points = mEnvelope->points;
        const double y = YFromPixel(area, row, mEnvelope->SnapToGridY);
        for (size_t i = 0; i < points.size();) {
            YEnvelopePoint& p = points[i];
            const int32_t column = Truncated(Column(p.x));
            if (column < low || column > high) {
                ++i;
                continue;
            }
            // On the grid a free point is kept and takes the new height, so drawing over it again
            // replaces no points.
            if (IsFree(p) && !snapX) {
                points.erase(points.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            if (!p.Has(YEnvelopePoint::FixedInYFlag))
                p.y = y;
            // A point fixed in y counts as well: it keeps its height and still prevents an
            // insertion in its place.
            kept = true;
            ++i;
        }
        mEnvelope->Normalize();
        mEnvelope->RemoveDuplicates();
    }
    NotifyChange(true);
    // c1 - c0 is negative for a stroke to the right, which makes InsertPoint look for superfluous
    // points on the left, where the stroke came from.
    if (!kept && mEnvelope->PointCount() < maximumPoints)
        InsertPoint(area, c0, row, c1 - c0);
}

// Removes the free points in the swept columns at whatever height they lie; the row is not used. A
// press without movement covers c0 ... c0 + 3.
void YEnvelopeGraph::ErasePoints(YGraphArea&, int32_t c0, int32_t, int32_t c1)
{
    YScopedLock hold = YScopedLock::YScopedLockOptional(lock);
    int32_t low = 0, high = 0;
    if (c1 < c0) {
        low = c1 + 1;
        high = c0 + 3;
    } else if (c1 == c0) {
        low = c0;
        high = c0 + 3;
    } else {
        low = c0 - 3;
        high = c1 - 1;
    }
    auto& points = mEnvelope->points;
    bool removed = false;
    for (size_t i = 0; i < points.size();) {
        const int32_t column = Truncated(Column(points[i].x));
        if (column >= low && column <= high && IsFree(points[i])) {
            // The index stays where it is after an erase, because the next point has moved into
            // its place.
            points.erase(points.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
            continue;
        }
        ++i;
    }
    mEnvelope->Normalize();
    hold.Unlock();
    if (removed)
        NotifyChange(true);
}

bool YEnvelopeGraph::DeletePointAt(YGraphArea&, int32_t column, int32_t row)
{
    // An envelope at its minimum size refuses the deletion, and a double click then goes on to the
    // handles.
    if (mEnvelope->PointCount() <= minimumPoints)
        return false;
    {
        YScopedLock hold = YScopedLock::YScopedLockOptional(lock);
        const int32_t p = GetPointAt(column, row);
        // Set before the test, so a miss leaves mCurrent at -1.
        mCurrent = p;
        if (p < 0 || !IsFree(mEnvelope->points[p]))
            return false;
        mEnvelope->points.erase(mEnvelope->points.begin() + p);
        mEnvelope->Normalize();
    }
    // Marked as pending, so the button release that follows a double click can post it.
    NotifyChange(true);
    return true;
}
