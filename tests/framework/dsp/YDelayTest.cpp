// The fixed delay ring: exact delays, the resize that resamples what is
// stored, clearing and emptying.
#include "framework/dsp/YDelay.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using Ring = YAudioFilters::Delay<float>;

std::vector<float> OldestFirst(const Ring& ring)
{
    std::vector<float> out;
    for (int32_t k = 0; k < ring.Size(); ++k)
        out.push_back(ring.Samples()[(ring.Position() + k) % ring.Size()]);
    return out;
}

TEST(YDelay, DelaysBySizeAndRaisesSmallSizesToOne)
{
    for (int32_t size : {1, 2, 5}) {
        Ring ring;
        ring.Resize(size);
        for (int32_t n = 0; n < 20; ++n) {
            float y = ring.Process(static_cast<float>(n + 1));
            EXPECT_EQ(y, n >= size ? static_cast<float>(n + 1 - size) : 0.0f) << size << " " << n;
        }
    }
    // A block through the ring equals sample by sample, across wraps.
    for (int32_t size : {1, 3, 7}) {
        Ring block, single;
        block.Resize(size);
        single.Resize(size);
        std::vector<float> samples(23);
        for (size_t n = 0; n < samples.size(); ++n)
            samples[n] = static_cast<float>(n) + 0.5f;
        std::vector<float> expected = samples;
        for (float& v : expected)
            v = single.Process(v);
        block.ProcessBlock(samples.data(), 5);
        block.ProcessBlock(samples.data() + 5, 18);
        EXPECT_EQ(samples, expected) << size;
        EXPECT_EQ(block.Position(), single.Position());
    }
    for (int32_t size : {0, -3}) {
        Ring ring;
        ring.Resize(size);
        EXPECT_EQ(ring.Size(), 1);
        ring.Process(4.0f);
        EXPECT_EQ(ring.Process(5.0f), 4.0f);
    }
}

TEST(YDelay, ResizeResamplesTheStoredSignalOldestFirst)
{
    Ring ring;
    ring.Resize(4);
    // Write 0..3 after a partial turn so that the ring must be rotated first.
    ring.Write(9.0f);
    ring.Write(9.0f);
    for (float v : {0.0f, 1.0f, 2.0f, 3.0f})
        ring.Write(v);
    ASSERT_EQ(ring.Position(), 2);
    ring.Resize(7);
    EXPECT_EQ(ring.Position(), 0);
    EXPECT_EQ(OldestFirst(ring), (std::vector<float>{0, 0.5f, 1, 1.5f, 2, 2.5f, 3}));

    Ring shrink;
    shrink.Resize(7);
    for (int v = 0; v < 7; ++v)
        shrink.Write(static_cast<float>(v));
    shrink.Resize(4);
    EXPECT_EQ(OldestFirst(shrink), (std::vector<float>{0, 2, 4, 6}));

    // The same size changes nothing, not even the position.
    shrink.Write(8.0f);
    shrink.Resize(4);
    EXPECT_EQ(shrink.Position(), 1);

    Ring one;
    one.Resize(1);
    one.Write(5.0f);
    one.Resize(3);
    EXPECT_EQ(OldestFirst(one), (std::vector<float>{5, 5, 5}));
}

TEST(YDelay, ClearZeroesAndEmptyForgetsTheSize)
{
    Ring ring;
    ring.Resize(3);
    for (float v : {1.0f, 2.0f, 3.0f, 4.0f})
        ring.Write(v);
    ring.Clear();
    EXPECT_EQ(ring.Size(), 3);
    EXPECT_EQ(ring.Position(), 1);
    EXPECT_EQ(OldestFirst(ring), (std::vector<float>{0, 0, 0}));
    ring.Empty();
    EXPECT_EQ(ring.Size(), 0);
    ring.Resize(2);
    EXPECT_EQ(OldestFirst(ring), (std::vector<float>{0, 0}));
}

} // namespace

namespace {

// A NaN or infinite sample is stored as silence, by Write and by the block
// form alike, so feedback through the ring cannot carry it round.
TEST(YDelay, NonFiniteSamplesAreStoredAsSilence)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    Ring ring;
    ring.Resize(4);
    ring.Write(nan);
    ring.Write(-inf);
    ring.Write(0.5f);
    float block[3] = {inf, 0.25f, nan};
    ring.ProcessBlock(block, 3);
    EXPECT_EQ(block[0], 0.0f);
    EXPECT_EQ(block[1], 0.0f);  // the NaN
    EXPECT_EQ(block[2], 0.0f);  // the infinity
    EXPECT_EQ(OldestFirst(ring), (std::vector<float>{0.5f, 0.0f, 0.25f, 0.0f}));
}

}  // namespace

namespace {

// A ring sized for the longest delay serves shorter ones: each output is the
// sample written delay samples before it, for delays below and above the
// block length and for blocks that wrap the ring; the full size is
// ProcessBlock itself.
TEST(YDelay, ProcessBlockDelayedReadsThatFarBack)
{
    for (int32_t delay : {1, 3, 7, 16, 17}) {
        Ring ring;
        ring.Resize(17);
        std::vector<float> written;
        for (int32_t block : {5, 11, 2, 23, 9}) {
            std::vector<float> samples(static_cast<size_t>(block));
            for (float& v : samples) {
                v = static_cast<float>(written.size() + 1);
                written.push_back(v);
            }
            ring.ProcessBlockDelayed(samples.data(), block, delay);
            for (int32_t k = 0; k < block; ++k) {
                const int64_t index = static_cast<int64_t>(written.size()) - block + k - delay;
                ASSERT_EQ(samples[k], index >= 0 ? written[static_cast<size_t>(index)] : 0.0f)
                    << "delay " << delay << ", sample " << k;
            }
        }
    }
}

}  // namespace
