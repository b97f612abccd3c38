// Turning an envelope's point list into segment items.
#include "framework/dsp/YEnvelopeComputer.h"

#include "framework/core/YException.h"
#include "framework/dsp/YCPUFeatures.h"
#include "framework/dsp/YEnvelope.h"
#include "framework/dsp/YEnvelopeComputerItems.h"

#include <cmath>

namespace {

using Item = YEnvelopeComputer::Item;
using ItemList = std::vector<std::unique_ptr<Item>>;

constexpr double JumpWidth = 1e-8;         // points closer in x make a vertical jump
constexpr double ZeroLevel = 1e-20;        // levels and curvatures below it count as zero
constexpr double RealEpsilon = 1e-50;      // equality of real settings
constexpr double MinimumSmoothing = 0.00001;
constexpr double TangentMargin = 1e-10;    // a Bezier corner's control point must lie this far inside

// A smooth-connection segment whose cubic is made once its neighbours exist.
struct PendingSegment
{
    int32_t type;
    size_t index;
    const YEnvelopePoint* before;
    const YEnvelopePoint* left;
    const YEnvelopePoint* right;
    const YEnvelopePoint* after;
};

std::unique_ptr<Item> MakeConstant(double end, double value)
{
    return std::make_unique<YEnvelopeComputer::ItemConstant>(end, value);
}

std::unique_ptr<Item> MakeCubic(bool vector, double x0, double y0, double m0, double x1, double y1, double m1)
{
    if (vector)
        return std::make_unique<YEnvelopeComputer::ItemCubicSSE>(x0, y0, m0, x1, y1, m1);
    return std::make_unique<YEnvelopeComputer::ItemCubic>(x0, y0, m0, x1, y1, m1);
}

std::unique_ptr<Item> MakeBezier(bool vector, double x0, double y0, double xc, double yc, double x1, double y1)
{
    if (vector)
        return std::make_unique<YEnvelopeComputer::ItemBezierSSE>(x0, y0, xc, yc, x1, y1);
    return std::make_unique<YEnvelopeComputer::ItemBezier>(x0, y0, xc, yc, x1, y1);
}

std::unique_ptr<Item> MakeCurve(bool vector, const YEnvelopePoint& l, const YEnvelopePoint& r)
{
    switch (l.type) {
    case YEnvelopePointMode1:
        if (vector)
            return std::make_unique<YEnvelopeComputer::ItemQuadraticSSE>(l.x, l.y, r.x, r.y, l.c);
        return std::make_unique<YEnvelopeComputer::ItemQuadratic>(l.x, l.y, r.x, r.y, l.c);
    case YEnvelopePointMode2:
        if (vector)
            return std::make_unique<YEnvelopeComputer::ItemFourthOrderSSE>(l.x, l.y, r.x, r.y, l.c);
        return std::make_unique<YEnvelopeComputer::ItemFourthOrder>(l.x, l.y, r.x, r.y, l.c);
    case YEnvelopePointMode3:
        return std::make_unique<YEnvelopeComputer::ItemExponencial>(l.x, l.y, r.x, r.y, l.c);
    case YEnvelopePointFree1: {
        double xc = 0;
        double yc = 0;
        YEnvelopeComputer::ItemBezier::ControlPoint(l.x, l.y, r.x, r.y, l.cx, l.c, xc, yc);
        return MakeBezier(vector, l.x, l.y, xc, yc, r.x, r.y);
    }
    default:
        YThrowUntranslated("Invalid control point type.");
    }
}

std::unique_ptr<Item> MakeSegment(bool vector, const YEnvelopePoint& l, const YEnvelopePoint& r)
{
    if (std::fabs(r.x - l.x) <= JumpWidth)
        return MakeConstant(r.x, l.y);
    if (l.type == YEnvelopePointStairs) {
        if (YEnvelopeStepCount(l.c) > 1)
            return std::make_unique<YEnvelopeComputer::ItemStairs>(l.x, l.y, r.x, r.y, l.c);
        return MakeConstant(r.x, l.y);
    }
    if (l.type == YEnvelopePointPulses)
        return std::make_unique<YEnvelopeComputer::ItemPulses>(l.x, l.y, r.x, r.y, l.c);
    if (std::fabs(l.y - r.y) < ZeroLevel)
        return MakeConstant(r.x, l.y);
    const uint8_t capability = YEnvelopePointTypes[l.type].capability;
    const bool curved = ((capability & YEnvelopeUsesCx) && std::fabs(l.cx) >= ZeroLevel) ||
                        ((capability & YEnvelopeUsesC) && std::fabs(l.c) >= ZeroLevel);
    if (!curved)
        return std::make_unique<YEnvelopeComputer::ItemLinear>(l.x, l.y, r.x, r.y);
    return MakeCurve(vector, l, r);
}

bool IsValidType(int32_t type)
{
    return type >= 0 && type < YEnvelopePointTypeCount;
}

bool IsSmoothConnection(int32_t type)
{
    return (YEnvelopePointTypes[type].capability & (YEnvelopeUsesCx | YEnvelopeUsesC)) == 0;
}

// Slope of a "Smooth 2" cubic at p between its neighbours: 0 at a local
// minimum, a flat spot or a coincident neighbour, else the mean chord slope.
double NeighbourSlope(const YEnvelopePoint& before, const YEnvelopePoint& p, const YEnvelopePoint& after)
{
    if (std::fabs(before.x - p.x) < RealEpsilon || std::fabs(p.x - after.x) < RealEpsilon)
        return 0;
    if (!(p.y - ZeroLevel > std::min(before.y, after.y)))
        return 0;
    return ((p.y - before.y) / (p.x - before.x) + (after.y - p.y) / (after.x - p.x)) / 2;
}

void FillPendingSegment(bool vector, const PendingSegment& s, ItemList& items)
{
    double m0 = 0;
    double m1 = 0;
    if (s.type == YEnvelopePointSmooth2) {
        m0 = NeighbourSlope(*s.before, *s.left, *s.right);
        m1 = NeighbourSlope(*s.left, *s.right, *s.after);
    } else {
        m0 = items[s.index - 1]->LeftDerivative(s.left->x);
        const std::unique_ptr<Item>& next = items[s.index + 1];
        m1 = next ? next->RightDerivative(s.right->x) : 0;
    }
    items[s.index] = MakeCubic(vector, s.left->x, s.left->y, m0, s.right->x, s.right->y, m1);
}

// Walks the points from the last, tracking the final run of zeros and
// rounding the corners; returns zeroFrom.
double RoundCorners(bool vector, const YEnvelope& envelope, ItemList& items)
{
    const std::vector<YEnvelopePoint>& points = envelope.points;
    const size_t count = points.size();
    double zeroFrom = YEnvelopeComputer::EndOfTime;
    bool nonZeroSeen = false;
    auto track = [&](double x, double y) {
        if (std::fabs(y) >= RealEpsilon)
            nonZeroSeen = true;
        else if (!nonZeroSeen)
            zeroFrom = x;
    };

    for (size_t j = count; j-- > 0;) {
        const YEnvelopePoint& p = points[j];
        if ((j > 0 && std::fabs(p.x - points[j - 1].x) <= JumpWidth) ||
            (j + 1 < count && std::fabs(points[j + 1].x - p.x) <= JumpWidth))
            continue;
        track(p.x, p.y);
        if (std::fabs(p.SmoothX1) < MinimumSmoothing && std::fabs(p.SmoothX2) < MinimumSmoothing)
            continue;
        double xa = 0;
        double xb = 0;
        envelope.GetSmoothingHandles(static_cast<int32_t>(j), xa, xb);
        if (!(xb - xa > TangentMargin))
            continue;
        Item& leftItem = *items[j];
        const Item& rightItem = *items[j + 1];
        const double ya = leftItem.ValueAt(xa);
        const double yb = rightItem.ValueAt(xb);
        if (!(std::fabs(ya - yb) >= RealEpsilon || std::fabs(ya - p.y) >= RealEpsilon))
            continue;
        const double ma = leftItem.LeftDerivative(xa);
        const double mb = rightItem.RightDerivative(xb);
        std::unique_ptr<Item> corner;
        if (p.smoothingType == YEnvelopeSmoothingCubic) {
            corner = MakeCubic(vector, xa, ya, ma, xb, yb, mb);
        } else if (p.smoothingType == YEnvelopeSmoothingBezier) {
            const double d = std::fabs(ma - mb) < RealEpsilon ? YEnvelopeComputer::EndOfTime
                                                              : ((ya - yb) - mb * (xa - xb)) / (mb - ma);
            if (d < TangentMargin || d > xb - xa - TangentMargin)
                corner = MakeCubic(vector, xa, ya, ma, xb, yb, mb);
            else
                corner = MakeBezier(vector, xa, ya, xa + d, ya + ma * d, xb, yb);
        }
        // Other smoothing types leave the corner to the right segment's curve.
        if (corner)
            items.insert(items.begin() + static_cast<std::ptrdiff_t>(j + 1), std::move(corner));
        track(xb, yb);
        leftItem.end = xa;
    }
    return zeroFrom;
}

} // namespace

void YEnvelopeComputer::Build(const YEnvelope& envelope)
{
    const std::vector<YEnvelopePoint>& points = envelope.points;
    const bool vector = YCPUHasSSE2;

    if (points.size() < 2) {
        const double value = points.empty() ? (envelope.yMin + envelope.yMax) / 2 : points[0].y;
        ItemList single;
        single.push_back(MakeConstant(EndOfTime, value));
        items = std::move(single);
        cursor = 0;
        xMin = envelope.xMin;
        xMax = envelope.xMax;
        return;
    }

    // Built aside and taken over only when complete, so that a bad point
    // type leaves the computer as it was.
    ItemList built;
    built.reserve(points.size() + 1);
    std::vector<PendingSegment> pending;
    built.push_back(MakeConstant(points[0].x, points[0].y));
    const size_t count = points.size();
    for (size_t i = 1; i < count; ++i) {
        const YEnvelopePoint& l = points[i - 1];
        const YEnvelopePoint& r = points[i];
        const bool jump = std::fabs(r.x - l.x) <= JumpWidth;
        if (!jump && !IsValidType(l.type))
            YThrowUntranslated("Invalid control point type.");
        if (!jump && IsSmoothConnection(l.type) && l.type != YEnvelopePointStairs && l.type != YEnvelopePointPulses) {
            const YEnvelopePoint* before = i >= 2 ? &points[i - 2] : &l;
            const YEnvelopePoint* after = i + 1 < count ? &points[i + 1] : &r;
            pending.push_back({l.type, built.size(), before, &l, &r, after});
            built.push_back(nullptr);
            continue;
        }
        built.push_back(MakeSegment(vector, l, r));
    }
    built.push_back(MakeConstant(EndOfTime, points[count - 1].y));

    for (const PendingSegment& s : pending)
        FillPendingSegment(vector, s, built);

    const double zero = RoundCorners(vector, envelope, built);

    items = std::move(built);
    cursor = 0;
    xMin = envelope.xMin;
    xMax = envelope.xMax;
    zeroFrom = zero;
    lastX = envelope.xMin;
}
