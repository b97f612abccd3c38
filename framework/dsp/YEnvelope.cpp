/*
 * Maintains the point list of an envelope: it sorts and separates the points, edits the selection
 * and answers questions about positions between them. All methods work on the same points vector,
 * and the ones that look at neighbours, such as FindSegment, GetSmoothingExtent and
 * RemoveDuplicates, rely on it being ordered by x. Normalize establishes that order and the
 * ranges, so it belongs after edits that add or move points. Evaluating the curve itself is handed
 * to YEnvelopeComputer.
 */
#include "framework/dsp/YEnvelope.h"

#include "framework/core/YFormat.h"
#include "framework/core/YRounding.h"
#include "framework/dsp/YEnvelopeComputer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double RealEpsilon = 1e-50;      // equality of real settings
constexpr double SeparationStep = 1e-10;   // gap Normalize leaves between points at one x
constexpr double NoExtent = 1.7e308;

// Defined for a reversed range too (the upper bound wins).
double Clamp(double v, double lo, double hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// At equal x a point fixed in both axes comes after one that is not; a point fixed in x alone
// counts as ordinary. Two points of the same kind compare as equal, which the sort needs for a
// consistent order.
bool SortsAfter(const YEnvelopePoint& left, const YEnvelopePoint& right)
{
    constexpr uint32_t lastAtEqualX = YEnvelopePoint::FixedInXFlag | YEnvelopePoint::FixedInYFlag;
    if (left.x - right.x > RealEpsilon)
        return true;
    if (std::fabs(left.x - right.x) > RealEpsilon)
        return false;
    return (left.flags & lastAtEqualX) == lastAtEqualX && (right.flags & lastAtEqualX) != lastAtEqualX;
}

} // namespace

const YEnvelopePointTypeInfo YEnvelopePointTypes[YEnvelopePointTypeCount] = {
    {YEnvelopeUsesC | YEnvelopeHasSmoothingHandles, "Fastest, minimal curvature freedom."},
    {YEnvelopeUsesC | YEnvelopeHasSmoothingHandles, "Fast, average curvature freedom."},
    {YEnvelopeUsesC | YEnvelopeHasSmoothingHandles, "Very slow, very high curvature freedom."},
    {YEnvelopeUsesCx | YEnvelopeUsesC, "Normal speed, curvature adjustable in both axes."},
    {YEnvelopeHasSmoothingHandles, "Fast, no curvature, provides smooth connection between neighboring segments."},
    {YEnvelopeHasSmoothingHandles, "Fast, no curvature, provides smooth connection between neighboring segments."},
    {YEnvelopeUsesC, "Stairs-like image, curvature controls number of stairs."},
    {YEnvelopeUsesC, "Pulses, curvature controls number of pulses."},
};

// Squaring makes low counts easier to set: c = 0.5 gives 16 steps and c = 1 gives 64. Small values
// round to 0 and are raised to 1.
int32_t YEnvelopeStepCount(double c)
{
    constexpr double maxSteps = 64;
    const int32_t n = YRoundHalfUp(c * c * maxSteps);
    return n < 1 ? 1 : n;
}

YString YEnvelopePoint::CurvatureText() const
{
    switch (type) {
    case YEnvelopePointMode1:
    case YEnvelopePointMode2:
    case YEnvelopePointMode3:
        return YFormat("{0}%").ArgInt64(YRoundHalfUp(c * 100)).GetString();
    case YEnvelopePointFree1:
        return YFormat("{0}% x {1}%").ArgInt64(YRoundHalfUp(cx * 100)).ArgInt64(YRoundHalfUp(c * 100)).GetString();
    case YEnvelopePointStairs: {
        // The text shows the count derived from c, not c itself, so c = 0.5 reads as 16 stairs.
        const int32_t n = YEnvelopeStepCount(c);
        return n < 2 ? YString("1 stair") : YFormat("{0} stairs").ArgInt64(n).GetString();
    }
    case YEnvelopePointPulses: {
        const int32_t n = YEnvelopeStepCount(c);
        return n < 2 ? YString("1 pulse") : YFormat("{0} pulses").ArgInt64(n).GetString();
    }
    default:
        return YString();
    }
}

void YEnvelope::AddPointPair(double a, double b)
{
    // Being fixed in x, the two end points are neither moved nor dropped by Normalize's separation
    // and are kept by RemoveSelected. They are appended behind any points already present, so a
    // list that was not empty needs sorting afterwards.
    constexpr uint32_t edgeFlags = YEnvelopePoint::FixedInXFlag | YEnvelopePoint::DefaultFlags;
    points.emplace_back(xMin, a, YEnvelopePointMode2, edgeFlags);
    points.emplace_back(xMax, b, YEnvelopePointMode2, edgeFlags);
}

void YEnvelope::Normalize()
{
    double running = xMin;
    for (YEnvelopePoint& p : points) {
        p.x = Clamp(p.x, xMin, xMax);
        p.y = Clamp(p.y, yMin, yMax);
        // Once a point lies left of its predecessor, running becomes xMax + 1. Every later x is at
        // most xMax, so the mark stays until the test after the loop. In the range 0 to 1, the
        // positions 0.2, 0.6, 0.4 leave running at 2 and cause a sort; equal positions do not.
        if (p.x < running)
            running = xMax + 1;
        else
            running = p.x;
    }
    // Out-of-order lists are sorted before the points are separated: moving
    // a point next to an unsorted neighbour would throw its position away.
    if (running > xMax)
        SortPoints();

    // One pass that keeps the points in place: a removed point is not
    // copied, so removing many stays linear.
    size_t kept = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        // Works on a copy. kept never exceeds i, so points[i + 1] below still holds its original
        // value, while points[kept - 1] is the previous survivor with its final position.
        YEnvelopePoint p = points[i];
        // Points fixed in x or locked keep their place even on top of another; only free points
        // give way.
        if (!p.Has(YEnvelopePoint::FixedInXFlag) && !p.Has(YEnvelopePoint::LockedPointFlag)) {
            if (kept > 0 && p.x <= points[kept - 1].x) {
                p.x = points[kept - 1].x + SeparationStep;
                if (p.x > xMax)
                    continue;
            }
            // Three free points at 0.5 end as two: the first moves to 0.5 - 1e-10, the second
            // would land on the same spot and is dropped, and the third stays at 0.5.
            if (i + 1 < points.size() && p.x >= points[i + 1].x) {
                p.x = points[i + 1].x - SeparationStep;
                // No room between the previous point and the next: it goes,
                // as one pushed out of the range does.
                if (p.x < xMin || (kept > 0 && p.x <= points[kept - 1].x))
                    continue;
            }
        }
        points[kept++] = p;
    }
    points.resize(kept);
}

// The comparison swaps the arguments of SortsAfter, which turns "comes after" into the strict
// "comes before" that std::stable_sort expects.
void YEnvelope::SortPoints()
{
    // A merge sort: n log n comparisons, equal points keep their order.
    std::stable_sort(points.begin(), points.end(),
                     [](const YEnvelopePoint& left, const YEnvelopePoint& right) { return SortsAfter(right, left); });
}

void YEnvelope::FitValues()
{
    if (points.empty())
        return;
    double lo = points[0].y;
    double hi = points[0].y;
    for (const YEnvelopePoint& p : points) {
        lo = std::min(lo, p.y);
        hi = std::max(hi, p.y);
    }
    // A flat list has no extent to stretch and would make the divisor below zero, so it stays
    // unchanged.
    if (!(lo < hi - 1e-20))
        return;
    const double scale = (yMax - yMin) / (hi - lo);
    for (size_t i = 1; i < points.size(); ++i)
        points[i].y = yMin + (points[i].y - lo) * scale;
}

void YEnvelope::RemoveDuplicates()
{
    size_t i = 1;
    while (i < points.size()) {
        // After an erase i stays put, so the next point is compared with the same survivor and a
        // run of equal points shrinks to its first, whose flags and type remain. Only neighbours
        // are compared, so the list must be sorted.
        if (std::fabs(points[i].x - points[i - 1].x) < RealEpsilon &&
            std::fabs(points[i].y - points[i - 1].y) < RealEpsilon)
            points.erase(points.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

// Returns the index of the last point at or before x, -1 left of the first point, and PointCount()
// from the last point on. For points at 0, 0.5 and 1, x = 0.5 gives 1, x = -0.1 gives -1 and x = 1
// gives 3. Neither -1 nor PointCount() is a valid index, so callers must check for both.
int32_t YEnvelope::FindSegment(double x) const
{
    for (size_t i = 0; i < points.size(); ++i)
        if (x < points[i].x)
            return static_cast<int32_t>(i) - 1;
    return PointCount();
}

void YEnvelope::GetSmoothingExtent(int32_t index, double& left, double& right) const
{
    // at() throws std::out_of_range for a bad index, a negative one included, before the unchecked
    // accesses below are reached.
    const YEnvelopePoint& p = points.at(static_cast<size_t>(index));
    const bool hasPrevious = index > 0;
    const bool hasNext = index + 1 < PointCount();
    // Both sides get the shorter of the two half distances. For points at 0, 0.4 and 1 the middle
    // one gets 0.2 to 0.6; without the flag it reaches to the midpoints, 0.2 and 0.7.
    if (p.Has(YEnvelopePoint::SmallerSideFlag)) {
        double a = hasPrevious ? p.x - (p.x + points[index - 1].x) / 2 : NoExtent;
        if (hasNext)
            a = std::min(a, (p.x + points[index + 1].x) / 2 - p.x);
        left = p.x - a;
        right = p.x + a;
        return;
    }
    if (!hasPrevious && !hasNext) {
        // No neighbour to measure: no room for smoothing.
        left = right = p.x;
        return;
    }
    if (hasPrevious)
        left = (p.x + points[index - 1].x) / 2;
    if (hasNext)
        right = (p.x + points[index + 1].x) / 2;
    // An end point mirrors its only side, so this must follow the midpoint steps above. A first
    // point at 0 with its neighbour at 0.4 gets -0.2 to 0.2.
    if (!hasPrevious)
        left = p.x - (right - p.x);
    if (!hasNext)
        right = p.x + (p.x - left);
}

void YEnvelope::GetSmoothingHandles(int32_t index, double& xa, double& xb) const
{
    double left = 0;
    double right = 0;
    GetSmoothingExtent(index, left, right);
    const YEnvelopePoint& p = points[static_cast<size_t>(index)];
    // Fractions outside 0 ... 1 (from a stored document) would reach past
    // the neighbours and overlap their corners.
    const double s1 = std::clamp(p.SmoothX1, 0.0, 1.0);
    const double s2 = p.Has(YEnvelopePoint::SymmetricFlag) ? s1 : std::clamp(p.SmoothX2, 0.0, 1.0);
    // Fraction 0 leaves the handle on the point and 1 puts it at the end of the extent: a point at
    // 0.4 with left = 0.2 and fraction 0.5 gives 0.3.
    xa = (1 - s1) * p.x + s1 * left;
    xb = (1 - s2) * p.x + s2 * right;
}

int32_t YEnvelope::CountSelected() const
{
    return static_cast<int32_t>(std::count_if(points.begin(), points.end(), [](const YEnvelopePoint& p) {
        return p.Has(YEnvelopePoint::SelectedFlag);
    }));
}

void YEnvelope::SelectAll()
{
    for (YEnvelopePoint& p : points)
        p.flags |= YEnvelopePoint::SelectedFlag;
}

void YEnvelope::DeselectAll()
{
    for (YEnvelopePoint& p : points)
        p.flags &= ~static_cast<uint32_t>(YEnvelopePoint::SelectedFlag);
}

void YEnvelope::RemoveSelected()
{
    // Going backwards, an erase shifts only points already visited.
    for (size_t i = points.size(); i-- > 0;) {
        const YEnvelopePoint& p = points[i];
        // A point fixed in either axis stays and keeps its selected flag, so CountSelected may
        // still be above 0 afterwards.
        if (p.Has(YEnvelopePoint::SelectedFlag) && !p.Has(YEnvelopePoint::FixedInXFlag) &&
            !p.Has(YEnvelopePoint::FixedInYFlag))
            points.erase(points.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

bool YEnvelope::IsFlatAt(double v) const
{
    // An empty list counts as flat at every value.
    return std::all_of(points.begin(), points.end(),
                       [v](const YEnvelopePoint& p) { return std::fabs(p.y - v) < RealEpsilon; });
}

double YEnvelope::GetValue(double x) const
{
    // The computer is built anew from the current points on each call, so edits made in between
    // are taken into account.
    YEnvelopeComputer computer(*this);
    return computer.GetValue(x);
}
