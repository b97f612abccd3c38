#include "framework/editors/YSharedEnvelope.h"

#include "framework/core/YSynchronizer.h"
#include "framework/dsp/YEnvelopeXml.h"
#include "framework/dsp/YSignalGenerator.h"
#include "framework/io/YXmlItem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace {

YEnvelope FivePoints()
{
    YEnvelope e;
    e.points = {YEnvelopePoint(0, 0), YEnvelopePoint(0.1, 0.5), YEnvelopePoint(0.2, 0.5), YEnvelopePoint(0.9, 1),
                YEnvelopePoint(1, 0)};
    return e;
}

bool Ascending(const YEnvelope& e)
{
    for (int32_t i = 1; i < e.PointCount(); ++i)
        if (!(e.points[i].x > e.points[i - 1].x))
            return false;
    return true;
}

TEST(YSharedEnvelope, DistributingASelectionThatSkipsPointsKeepsXAscending)
{
    YEnvelope e = FivePoints();
    // Selected: 0, 1 and 4; the unselected points at 0.2 and 0.9 lie
    // between the selected ones and the new x of point 1 (0.5) passes 0.2.
    for (int i : {0, 1, 4})
        e.points[i].flags |= YEnvelopePoint::SelectedFlag;
    std::vector<int32_t> targets = YSharedEnvelope::Selected(e);
    YSharedEnvelope(e, nullptr).Distribute(targets);
    EXPECT_EQ(targets, (std::vector<int32_t>{0, 2, 4}));  // following their points
    ASSERT_EQ(e.PointCount(), 5);
    EXPECT_TRUE(Ascending(e));
    EXPECT_DOUBLE_EQ(e.points[0].x, 0);
    EXPECT_DOUBLE_EQ(e.points[1].x, 0.2);
    EXPECT_DOUBLE_EQ(e.points[2].x, 0.5);
    EXPECT_TRUE(e.points[2].Has(YEnvelopePoint::SelectedFlag));
    EXPECT_DOUBLE_EQ(e.points[4].x, 1);

    YEnvelope two = FivePoints();  // fewer than three targets: nothing moves
    std::vector<int32_t> pair{1, 3};
    YSharedEnvelope(two, nullptr).Distribute(pair);
    EXPECT_DOUBLE_EQ(two.points[1].x, 0.1);
    EXPECT_DOUBLE_EQ(two.points[3].x, 0.9);
}

// A loaded "Flags" value may carry the top bit: the edits that follow their
// points through normalisation neither take that point for one of theirs
// nor clear its bit.
TEST(YSharedEnvelope, LoadedTopFlagBitIsNoEditTarget)
{
    constexpr uint32_t topBit = 0x80000000u;
    YEnvelope stored = FivePoints();
    YXmlItem item;
    YSerializeEnvelope(stored, item, true);
    std::vector<YXmlItem*> points;
    for (int32_t i = 0; i < item.GetSubItemCount(); ++i)
        if (item.GetSubItem(i)->IsNamed("Point"))
            points.push_back(item.GetSubItem(i));
    ASSERT_EQ(points.size(), 5u);
    points[3]->SetAttributeInt("Flags", static_cast<int32_t>(topBit | YEnvelopePoint::DefaultFlags));
    YEnvelope e;
    YSerializeEnvelope(e, item, false);
    ASSERT_EQ(e.PointCount(), 5);
    ASSERT_TRUE(e.points[3].flags & topBit);

    std::vector<int32_t> targets{0, 1, 2};
    YSharedEnvelope(e, nullptr).Distribute(targets);
    EXPECT_EQ(targets, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(YSharedEnvelope(e, nullptr).InsertPoint(YEnvelopePoint(0.05, 0.5)), 1);
    EXPECT_TRUE(e.points[4].flags & topBit);
    for (const YEnvelopePoint& p : e.points)
        EXPECT_FALSE(p.followed);
}

TEST(YSharedEnvelope, RandomizeDrawsFromTheFrameworkGenerator)
{
    YEnvelope e;
    e.yMin = -1;
    e.yMax = 1;
    e.points = {YEnvelopePoint(0, 0), YEnvelopePoint(1, 0)};
    std::vector<int32_t> both{0, 1};
    uint32_t state = 1;
    YSharedEnvelope(e, nullptr).Randomize(both, state);
    // state 1 -> 2745024 -> 3357800067: e = 41 - 16383 and 18467 - 16383.
    EXPECT_NEAR(e.points[0].y, 2 * 0.1 * (41 - 16383) / 16384.0, 1e-12);
    EXPECT_NEAR(e.points[1].y, 2 * 0.1 * (18467 - 16383) / 16384.0, 1e-12);
    EXPECT_EQ(state, 3357800067u);
}

TEST(YSharedEnvelope, InsertsAndBuildsStairsFromSteps)
{
    YEnvelope e = FivePoints();
    YSharedEnvelope shared(e, nullptr);
    EXPECT_EQ(shared.InsertPoint(YEnvelopePoint(0.5, 0.3)), 3);
    EXPECT_EQ(e.PointCount(), 6);
    EXPECT_TRUE(Ascending(e));
    EXPECT_EQ(e.points[3].flags, uint32_t(YEnvelopePoint::DefaultFlags));

    const float steps[32] = {0.5f, -0.5f, 1, 0, 0.25f, 0.75f, -1, 0.125f};
    e.xMin = 2;
    e.xMax = 4;
    e.yMin = -1;
    shared.SetFromSteps(8, steps);
    ASSERT_EQ(e.PointCount(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_DOUBLE_EQ(e.points[i].x, 2 + 2.0 * i / 8) << i;
        EXPECT_DOUBLE_EQ(e.points[i].y, steps[i]) << i;
        EXPECT_EQ(e.points[i].type, YEnvelopePointStairs) << i;
        EXPECT_EQ(e.points[i].flags, 12u) << i;
    }
    shared.SetFromSteps(500, steps);  // held inside the 32 values
    EXPECT_EQ(e.PointCount(), 32);
}

// The generator renders its transfer curve under its lock on one thread
// while the editor inserts, removes, restores and spaces points through the
// same lock on another (run under ThreadSanitizer and AddressSanitizer: an
// edit outside the lock is a data race and a use of freed points).
TEST(YSharedEnvelopeThreads, EditsWhileTheGeneratorRenders)
{
    YSignalGenerator generator;
    generator.operations.TransformEnable = true;
    generator.operations.Transform.points = {YEnvelopePoint(0, 0), YEnvelopePoint(1, 1)};
    const YEnvelope backup = generator.operations.Transform;
    YSharedEnvelope shared(generator.operations.Transform, &generator.Lock());

    std::atomic<bool> done{false};
    std::atomic<int> renders{0};
    std::thread audio([&] {
        while (!done.load() || renders.load() < 20) {
            generator.Render();
            renders.fetch_add(1);
        }
    });
    for (int round = 0; round < 60; ++round) {
        shared.InsertPoint(YEnvelopePoint(0.001 * (round % 997) + 0.0005, 0.3));
        shared.InsertPoint(YEnvelopePoint(0.7, 0.9));
        {
            YScopedLock hold(&generator.Lock());
            generator.operations.Transform.SelectAll();
        }
        std::vector<int32_t> selected = YSharedEnvelope::Selected(generator.operations.Transform);
        shared.Distribute(selected);
        shared.RemoveSelected();
        if (round % 7 == 0)
            shared.Assign(backup);
    }
    done.store(true);
    audio.join();
    EXPECT_GE(renders.load(), 20);
    for (int i = 0; i <= YSignalGeneratorTableSize; i += 64)
        ASSERT_TRUE(std::isfinite(generator.Table()[i])) << i;
}

} // namespace
