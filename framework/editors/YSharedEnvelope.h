#pragma once

#include "framework/dsp/YEnvelope.h"

#include <cstdint>
#include <vector>

class YSynchronizer;

// Normalises the envelope and answers the new index of the point that was
// at index before (-1 when normalisation removed it).
int32_t YNormalizeFollowing(YEnvelope& envelope, int32_t index);

// The editing side of an envelope that another thread may evaluate (a
// generator's drawn cycle or transfer curves, a multiparameter shape): every
// change to the point list runs under the owner's lock, so a reader that
// holds the same lock never sees a list being rebuilt. A null lock edits an
// envelope nobody else reads. Each operation leaves the points normalised.
class YSharedEnvelope
{
public:
    YSharedEnvelope(YEnvelope& envelope, YSynchronizer* lock) : mEnvelope(envelope), mLock(lock) {}

    YEnvelope& Envelope() { return mEnvelope; }
    YSynchronizer* Lock() const { return mLock; }

    // Replaces the points (and ranges and switches) by copies of another's:
    // the Cancel of an envelope editor puts its backup back this way.
    void Assign(const YEnvelope& other);
    // Inserts a point and answers its index after normalisation (-1 when
    // normalisation removed it).
    int32_t InsertPoint(const YEnvelopePoint& point);
    // Removes the selected points that are fixed neither in x nor in y.
    void RemoveSelected();
    // The indices of the selected points.
    static std::vector<int32_t> Selected(const YEnvelope& envelope);
    // Spaces the target points (indices, in their order; at least three)
    // evenly between the first and the last target's x, then sorts, so that
    // points between them that are no targets keep the list ascending in x.
    // The indices follow their points through the sort.
    void Distribute(std::vector<int32_t>& targets);
    // Moves the targets' y by a tenth of the y range times e / 16384,
    // e = ((state >> 16) & 32767) - 16383 drawn afresh from the framework's
    // linear congruential generator (state x 214013 + 2531011) per target,
    // then clamps into the range; the indices follow their points.
    void Randomize(std::vector<int32_t>& targets, uint32_t& state);
    // Replaces the points by count "Stairs" points at x = min + i / count of
    // the x range with the step values as y (count held inside 1 ... 32).
    void SetFromSteps(int32_t count, const float* values);

private:
    YEnvelope& mEnvelope;
    YSynchronizer* mLock;
};
