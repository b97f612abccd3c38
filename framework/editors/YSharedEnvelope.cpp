#include "framework/editors/YSharedEnvelope.h"

#include "framework/core/YSynchronizer.h"

#include <algorithm>

namespace {

constexpr int32_t kMaxSteps = 32;

// A flag bit no stored point carries, to find a point again after sorting.
constexpr uint32_t kFollowed = 0x80000000u;

} // namespace

int32_t YNormalizeFollowing(YEnvelope& envelope, int32_t index)
{
    auto& points = envelope.points;
    if (index < 0 || index >= envelope.PointCount()) {
        envelope.Normalize();
        return -1;
    }
    points[index].flags |= kFollowed;
    envelope.Normalize();
    int32_t found = -1;
    for (int32_t i = 0; i < envelope.PointCount(); ++i)
        if (points[i].flags & kFollowed) {
            points[i].flags &= ~kFollowed;
            found = i;
        }
    return found;
}

void YSharedEnvelope::Assign(const YEnvelope& other)
{
    YScopedLock hold = YScopedLock::YScopedLockOptional(mLock);
    mEnvelope = other;
}

int32_t YSharedEnvelope::InsertPoint(const YEnvelopePoint& point)
{
    YScopedLock hold = YScopedLock::YScopedLockOptional(mLock);
    auto& points = mEnvelope.points;
    const auto at = std::upper_bound(points.begin(), points.end(), point.x,
                                     [](double x, const YEnvelopePoint& p) { return x < p.x; });
    const auto inserted = points.insert(at, point);
    return YNormalizeFollowing(mEnvelope, static_cast<int32_t>(inserted - points.begin()));
}

void YSharedEnvelope::RemoveSelected()
{
    YScopedLock hold = YScopedLock::YScopedLockOptional(mLock);
    mEnvelope.RemoveSelected();
}

void YSharedEnvelope::DistributeSelected()
{
    YScopedLock hold = YScopedLock::YScopedLockOptional(mLock);
    auto& points = mEnvelope.points;
    std::vector<int32_t> targets;
    for (int32_t i = 0; i < mEnvelope.PointCount(); ++i)
        if (points[i].Has(YEnvelopePoint::SelectedFlag))
            targets.push_back(i);
    const int32_t n = static_cast<int32_t>(targets.size());
    if (n < 3)
        return;
    const double a = points[targets.front()].x;
    const double b = points[targets.back()].x;
    for (int32_t i = 1; i < n - 1; ++i)
        points[targets[i]].x = a + (b - a) / (n - 1) * i;
    mEnvelope.Normalize();
}

void YSharedEnvelope::RandomizeSelected(uint32_t& state)
{
    YScopedLock hold = YScopedLock::YScopedLockOptional(mLock);
    const double span = mEnvelope.yMax - mEnvelope.yMin;
    for (YEnvelopePoint& p : mEnvelope.points) {
        if (!p.Has(YEnvelopePoint::SelectedFlag))
            continue;
        state = state * 214013u + 2531011u;
        const int32_t e = static_cast<int32_t>((state >> 16) & 32767) - 16383;
        p.y += span * 0.1 * e / 16384.0;
    }
    mEnvelope.Normalize();
}

void YSharedEnvelope::SetFromSteps(int32_t count, const float* values)
{
    count = std::clamp(count, 1, kMaxSteps);
    YScopedLock hold = YScopedLock::YScopedLockOptional(mLock);
    auto& points = mEnvelope.points;
    points.clear();
    const double span = mEnvelope.xMax - mEnvelope.xMin;
    for (int32_t i = 0; i < count; ++i)
        points.emplace_back(mEnvelope.xMin + span * i / count, values[i], YEnvelopePointStairs,
                            YEnvelopePoint::DefaultFlags);
    mEnvelope.Normalize();
}
