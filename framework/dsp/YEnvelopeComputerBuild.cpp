// Turning an envelope's point list into segment items.
#include "framework/dsp/YEnvelopeComputer.h"

#include "framework/core/YException.h"
#include "framework/dsp/YCPUFeatures.h"
#include "framework/dsp/YEnvelope.h"
#include "framework/dsp/YEnvelopeComputerItems.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace {

using Item = YEnvelopeComputer::Item;
using ItemList = std::vector<std::unique_ptr<Item>>;
using SpareItems = YEnvelopeComputer::SpareItems;

constexpr double JumpWidth = 1e-8;         // points closer in x make a vertical jump
constexpr double ZeroLevel = 1e-20;        // levels and curvatures below it count as zero
constexpr double RealEpsilon = 1e-50;      // equality of real settings
constexpr double MinimumSmoothing = 0.00001;
constexpr double TangentMargin = 1e-10;    // a Bezier corner's control point must lie this far inside

// The spare list of a kind, made on its first use.
ItemList& SpareOfKind(SpareItems& spare, std::type_index kind)
{
    for (auto& [k, list] : spare)
        if (k == kind)
            return list;
    return spare.emplace_back(kind, ItemList()).second;
}

// A new item of the kind, made in an item of that kind from an earlier
// build when one is spare (no allocation), else on the heap.
template <typename Kind, typename... Args>
std::unique_ptr<Item> Make(SpareItems& spare, Args... args)
{
    ItemList& same = SpareOfKind(spare, typeid(Kind));
    if (same.empty())
        return std::make_unique<Kind>(args...);
    std::unique_ptr<Item> item = std::move(same.back());
    same.pop_back();
    static_cast<Kind&>(*item) = Kind(args...);
    return item;
}

// Spare items of the kind made until count of them exist, spare or in use.
template <typename Kind, typename... Args>
void Stock(SpareItems& spare, const ItemList& inUse, size_t count, Args... args)
{
    ItemList& same = SpareOfKind(spare, typeid(Kind));
    size_t have = same.size();
    for (const std::unique_ptr<Item>& item : inUse)
        if (typeid(*item) == typeid(Kind))
            ++have;
    for (; have < count; ++have)
        same.push_back(std::make_unique<Kind>(args...));
}

// Stock of the vector kind where builds make it, else of the plain one.
template <typename Plain, typename Vector, typename... Args>
void StockEither(bool vector, SpareItems& spare, const ItemList& inUse, size_t count, Args... args)
{
    if (vector)
        Stock<Vector>(spare, inUse, count, args...);
    else
        Stock<Plain>(spare, inUse, count, args...);
}

// Every item of the list becomes spare; the list is left empty.
void Recycle(ItemList& list, SpareItems& spare)
{
    for (std::unique_ptr<Item>& item : list)
        if (item)
            SpareOfKind(spare, typeid(*item)).push_back(std::move(item));
    list.clear();
}

std::unique_ptr<Item> MakeConstant(SpareItems& spare, double end, double value)
{
    return Make<YEnvelopeComputer::ItemConstant>(spare, end, value);
}

std::unique_ptr<Item> MakeCubic(SpareItems& spare, bool vector, double x0, double y0, double m0, double x1, double y1,
                                double m1)
{
    if (vector)
        return Make<YEnvelopeComputer::ItemCubicSSE>(spare, x0, y0, m0, x1, y1, m1);
    return Make<YEnvelopeComputer::ItemCubic>(spare, x0, y0, m0, x1, y1, m1);
}

std::unique_ptr<Item> MakeBezier(SpareItems& spare, bool vector, double x0, double y0, double xc, double yc, double x1,
                                 double y1)
{
    if (vector)
        return Make<YEnvelopeComputer::ItemBezierSSE>(spare, x0, y0, xc, yc, x1, y1);
    return Make<YEnvelopeComputer::ItemBezier>(spare, x0, y0, xc, yc, x1, y1);
}

std::unique_ptr<Item> MakeCurve(SpareItems& spare, bool vector, const YEnvelopePoint& l, const YEnvelopePoint& r)
{
    switch (l.type) {
    case YEnvelopePointMode1:
        if (vector)
            return Make<YEnvelopeComputer::ItemQuadraticSSE>(spare, l.x, l.y, r.x, r.y, l.c);
        return Make<YEnvelopeComputer::ItemQuadratic>(spare, l.x, l.y, r.x, r.y, l.c);
    case YEnvelopePointMode2:
        if (vector)
            return Make<YEnvelopeComputer::ItemFourthOrderSSE>(spare, l.x, l.y, r.x, r.y, l.c);
        return Make<YEnvelopeComputer::ItemFourthOrder>(spare, l.x, l.y, r.x, r.y, l.c);
    case YEnvelopePointMode3:
        return Make<YEnvelopeComputer::ItemExponencial>(spare, l.x, l.y, r.x, r.y, l.c);
    case YEnvelopePointFree1: {
        double xc = 0;
        double yc = 0;
        YEnvelopeComputer::ItemBezier::ControlPoint(l.x, l.y, r.x, r.y, l.cx, l.c, xc, yc);
        return MakeBezier(spare, vector, l.x, l.y, xc, yc, r.x, r.y);
    }
    default:
        YThrowUntranslated("Invalid control point type.");
    }
}

std::unique_ptr<Item> MakeSegment(SpareItems& spare, bool vector, const YEnvelopePoint& l, const YEnvelopePoint& r)
{
    if (std::fabs(r.x - l.x) <= JumpWidth)
        return MakeConstant(spare, r.x, l.y);
    if (l.type == YEnvelopePointStairs) {
        if (YEnvelopeStepCount(l.c) > 1)
            return Make<YEnvelopeComputer::ItemStairs>(spare, l.x, l.y, r.x, r.y, l.c);
        return MakeConstant(spare, r.x, l.y);
    }
    if (l.type == YEnvelopePointPulses)
        return Make<YEnvelopeComputer::ItemPulses>(spare, l.x, l.y, r.x, r.y, l.c);
    if (std::fabs(l.y - r.y) < ZeroLevel)
        return MakeConstant(spare, r.x, l.y);
    const uint8_t capability = YEnvelopePointTypes[l.type].capability;
    const bool curved = ((capability & YEnvelopeUsesCx) && std::fabs(l.cx) >= ZeroLevel) ||
                        ((capability & YEnvelopeUsesC) && std::fabs(l.c) >= ZeroLevel);
    if (!curved)
        return Make<YEnvelopeComputer::ItemLinear>(spare, l.x, l.y, r.x, r.y);
    return MakeCurve(spare, vector, l, r);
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

template <typename Segment>
void FillPendingSegment(SpareItems& spare, bool vector, const Segment& s, ItemList& items)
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
    items[s.index] = MakeCubic(spare, vector, s.left->x, s.left->y, m0, s.right->x, s.right->y, m1);
}

// Walks the points from the last, tracking the final run of zeros and
// rounding the corners; returns zeroFrom.
double RoundCorners(SpareItems& spare, bool vector, const YEnvelope& envelope, ItemList& items)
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
            corner = MakeCubic(spare, vector, xa, ya, ma, xb, yb, mb);
        } else if (p.smoothingType == YEnvelopeSmoothingBezier) {
            const double d = std::fabs(ma - mb) < RealEpsilon ? YEnvelopeComputer::EndOfTime
                                                              : ((ya - yb) - mb * (xa - xb)) / (mb - ma);
            if (d < TangentMargin || d > xb - xa - TangentMargin)
                corner = MakeCubic(spare, vector, xa, ya, ma, xb, yb, mb);
            else
                corner = MakeBezier(spare, vector, xa, ya, xa + d, ya + ma * d, xb, yb);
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

    // What a failed build left, then (below) the items replaced, are spare.
    ItemList& built = building;
    Recycle(built, spareItems);

    if (points.size() < 2) {
        const double value = points.empty() ? (envelope.yMin + envelope.yMax) / 2 : points[0].y;
        built.push_back(MakeConstant(spareItems, EndOfTime, value));
        items.swap(built);
        Recycle(built, spareItems);
        cursor = 0;
        // Not left from an earlier build: a constant is never all zeros.
        zeroFrom = EndOfTime;
        xMin = envelope.xMin;
        xMax = envelope.xMax;
        return;
    }

    // Built aside and taken over only when complete, so that a bad point
    // type leaves the computer as it was.
    // A segment each, the two ends and a corner at each point.
    built.reserve(2 * points.size() + 2);
    std::vector<PendingSegment>& pending = pendingSegments;
    pending.clear();
    built.push_back(MakeConstant(spareItems, points[0].x, points[0].y));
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
        built.push_back(MakeSegment(spareItems, vector, l, r));
    }
    built.push_back(MakeConstant(spareItems, EndOfTime, points[count - 1].y));

    for (const PendingSegment& s : pending)
        FillPendingSegment(spareItems, vector, s, built);

    const double zero = RoundCorners(spareItems, vector, envelope, built);

    items.swap(built);
    Recycle(built, spareItems);
    cursor = 0;
    xMin = envelope.xMin;
    xMax = envelope.xMax;
    zeroFrom = zero;
    lastX = envelope.xMin;
}

void YEnvelopeComputer::Reserve(int32_t pointCount, uint32_t typeMask)
{
    const bool vector = YCPUHasSSE2;
    const auto has = [typeMask](int32_t type) { return ((typeMask >> type) & 1u) != 0; };
    const size_t n = static_cast<size_t>(std::max(pointCount, 1));
    // A build makes one item per segment, the two ends and a corner at
    // each point. Twice as many of each kind as one build makes exist, as
    // the last build's items stay in use until the next is complete.
    const size_t segments = 2 * (n - 1);
    Recycle(building, spareItems);
    Stock<ItemConstant>(spareItems, items, 2 * (n + 1), EndOfTime, 0.0);
    if (has(YEnvelopePointMode1) || has(YEnvelopePointMode2) || has(YEnvelopePointMode3) || has(YEnvelopePointFree1))
        Stock<ItemLinear>(spareItems, items, segments, 0.0, 0.0, 1.0, 1.0);
    if (has(YEnvelopePointMode1))
        StockEither<ItemQuadratic, ItemQuadraticSSE>(vector, spareItems, items, segments, 0.0, 0.0, 1.0, 1.0, 0.5);
    if (has(YEnvelopePointMode2))
        StockEither<ItemFourthOrder, ItemFourthOrderSSE>(vector, spareItems, items, segments, 0.0, 0.0, 1.0, 1.0,
                                                         0.5);
    if (has(YEnvelopePointMode3))
        Stock<ItemExponencial>(spareItems, items, segments, 0.0, 0.0, 1.0, 1.0, 0.5);
    if (has(YEnvelopePointStairs))
        Stock<ItemStairs>(spareItems, items, segments, 0.0, 0.0, 1.0, 1.0, 0.5);
    if (has(YEnvelopePointPulses))
        Stock<ItemPulses>(spareItems, items, segments, 0.0, 0.0, 1.0, 1.0, 0.5);
    const size_t corners = 2 * n;
    const size_t cubics = corners + (has(YEnvelopePointSmooth1) || has(YEnvelopePointSmooth2) ? segments : 0);
    const size_t beziers = corners + (has(YEnvelopePointFree1) ? segments : 0);
    StockEither<ItemCubic, ItemCubicSSE>(vector, spareItems, items, cubics, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0);
    StockEither<ItemBezier, ItemBezierSSE>(vector, spareItems, items, beziers, 0.0, 0.0, 0.5, 0.5, 1.0, 1.0);

    // Room to take back the items in use, of whatever kind.
    for (const std::unique_ptr<Item>& item : items)
        SpareOfKind(spareItems, typeid(*item));
    for (auto& [kind, list] : spareItems) {
        size_t inUse = 0;
        for (const std::unique_ptr<Item>& item : items)
            if (std::type_index(typeid(*item)) == kind)
                ++inUse;
        list.reserve(list.size() + inUse);
    }
    // The two lists trade storage at every build.
    building.reserve(2 * n + 2);
    items.reserve(2 * n + 2);
    pendingSegments.reserve(n);
}

void YEnvelopeComputer::Reserve(const YEnvelope& envelope)
{
    uint32_t mask = 0;
    for (const YEnvelopePoint& p : envelope.points)
        if (IsValidType(p.type))
            mask |= 1u << p.type;
    Reserve(envelope.PointCount(), mask);
}
