/*
 * Applies edits to an envelope's point list and reports where the points end up. Each edit takes
 * the optional lock, changes the list and leaves sorting and removal to Normalize. Since that can
 * move points, the ones of interest are first marked with their followed flag, then looked up
 * again and unmarked. The flags must therefore be clear between operations.
 */
#include "framework/editors/YSharedEnvelope.h"

#include "framework/core/YSynchronizer.h"

#include <algorithm>

namespace {

constexpr int32_t kMaxSteps = 32;

} // namespace

// Takes no lock itself, so the caller holds it, as InsertPoint does. An index outside the list
// still normalises the envelope but answers -1.
int32_t YNormalizeFollowing(YEnvelope& envelope, int32_t index)
{
    auto& points = envelope.points;
    if (index < 0 || index >= envelope.PointCount()) {
        envelope.Normalize();
        return -1;
    }
    points[index].followed = true;
    envelope.Normalize();
    int32_t found = -1;
    // Runs to the end without stopping at the match, so that no followed flag is left set for the
    // next search.
    for (int32_t i = 0; i < envelope.PointCount(); ++i)
        if (points[i].followed) {
            points[i].followed = false;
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
    // Needs the points ascending in x. The new point goes behind those with an equal x: inserting
    // 0.5 into 0, 0.5, 0.5, 1 gives index 3.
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

// Takes no lock. The indices come out ascending, the order Distribute needs to take the outermost
// points as its ends.
std::vector<int32_t> YSharedEnvelope::Selected(const YEnvelope& envelope)
{
    std::vector<int32_t> selected;
    for (int32_t i = 0; i < envelope.PointCount(); ++i)
        if (envelope.points[i].Has(YEnvelopePoint::SelectedFlag))
            selected.push_back(i);
    return selected;
}

namespace {

// Normalises the envelope; the indices then name the points they named
// before, in ascending order (one whose point normalisation removed is
// dropped).
void NormalizeFollowingAll(YEnvelope& envelope, std::vector<int32_t>& indices)
{
    auto& points = envelope.points;
    // The indices are used unchecked, so they must have passed ValidTargets first.
    for (int32_t i : indices)
        points[i].followed = true;
    envelope.Normalize();
    indices.clear();
    for (int32_t i = 0; i < envelope.PointCount(); ++i)
        if (points[i].followed) {
            points[i].followed = false;
            indices.push_back(i);
        }
}

// Drops indices out of range and repeated ones but keeps the caller's order, as Distribute reads
// its ends from front and back.
std::vector<int32_t> ValidTargets(const YEnvelope& envelope, const std::vector<int32_t>& targets)
{
    std::vector<int32_t> valid;
    for (int32_t i : targets)
        if (i >= 0 && i < envelope.PointCount() && std::find(valid.begin(), valid.end(), i) == valid.end())
            valid.push_back(i);
    return valid;
}

} // namespace

void YSharedEnvelope::Distribute(std::vector<int32_t>& targets)
{
    YScopedLock hold = YScopedLock::YScopedLockOptional(mLock);
    targets = ValidTargets(mEnvelope, targets);
    auto& points = mEnvelope.points;
    const int32_t n = static_cast<int32_t>(targets.size());
    // Counted after the filtering, so 2, 2, 5 is only two targets and moves nothing. The caller's
    // list stays filtered even then.
    if (n < 3)
        return;
    const double a = points[targets.front()].x;
    const double b = points[targets.back()].x;
    // The two ends stay put. Five targets from x = 0 to x = 1 land on 0, 0.25, 0.5, 0.75 and 1.
    for (int32_t i = 1; i < n - 1; ++i)
        points[targets[i]].x = a + (b - a) / (n - 1) * i;
    NormalizeFollowingAll(mEnvelope, targets);
}

void YSharedEnvelope::Randomize(std::vector<int32_t>& targets, uint32_t& state)
{
    YScopedLock hold = YScopedLock::YScopedLockOptional(mLock);
    targets = ValidTargets(mEnvelope, targets);
    const double span = mEnvelope.yMax - mEnvelope.yMin;
    for (int32_t i : targets) {
        // Unsigned arithmetic wraps, as the generator needs. From state 0 the next state is
        // 2531011, whose upper bits give 38, so e is -16345 and y drops by about 0.0998 of the
        // span.
        state = state * 214013u + 2531011u;
        const int32_t e = static_cast<int32_t>((state >> 16) & 32767) - 16383;
        mEnvelope.points[i].y += span * 0.1 * e / 16384.0;
    }
    NormalizeFollowingAll(mEnvelope, targets);
}

void YSharedEnvelope::SetFromSteps(int32_t count, const float* values)
{
    // At least one step keeps the division by count below valid. The caller must supply as many
    // values as the clamped count.
    count = std::clamp(count, 1, kMaxSteps);
    YScopedLock hold = YScopedLock::YScopedLockOptional(mLock);
    auto& points = mEnvelope.points;
    points.clear();
    const double span = mEnvelope.xMax - mEnvelope.xMin;
    // Dividing by count, not count - 1, leaves the last step its own width: four steps over 0 to 1
    // start at 0, 0.25, 0.5 and 0.75.
    for (int32_t i = 0; i < count; ++i)
        points.emplace_back(mEnvelope.xMin + span * i / count, values[i], YEnvelopePointStairs,
                            YEnvelopePoint::DefaultFlags);
    mEnvelope.Normalize();
}
