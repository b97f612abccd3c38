// A surround group in a mode that routes fewer channels: the channels the
// mode leaves out pass through, delayed by the plug-in's latency, in blocks
// longer and shorter than the pass-through's pieces, replacing and
// accumulating, processed and bypassed; channels the host did not give are
// never written.
#include "framework/plugin/YAudioEffectPluginToAudioPluginAdapter.h"
#include "framework/plugin/YHostTransport.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace YUnroutedChannelsTesting {

constexpr int32_t kLatency = 37;
constexpr int32_t kGroup = 8;
constexpr float kGain = 0.5f;

// Halves every channel it is given; reports a latency it does not apply.
class HalvingEffect : public YAudioEffectPlugin
{
public:
    int32_t SetFormat(int32_t count, int32_t) override
    {
        channels = count;
        return 0;
    }
    int32_t GetLatency() override { return kLatency; }
    void Process(void*, float** inputs, float** outputs, int32_t frames) override
    {
        for (int32_t c = 0; c < channels; ++c)
            for (int32_t i = 0; i < frames; ++i)
                outputs[c][i] = inputs[c][i] * kGain;
    }
    int32_t channels = 0;
};

intptr_t HalvingEntry(YPlugin* object, int32_t operation, YPluginCallRecord* record)
{
    return YPluginEntry(object, operation, record, []() -> YPlugin* { return new HalvingEffect; });
}

class YUnroutedChannelsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plugin = std::make_unique<YAudioEffectPluginToAudioPluginAdapter>();
        plugin->Initialize(&HalvingEntry, YString("Halver"), YString("Tarnwell"), true);
        plugin->InitProcessing();
    }
    // The input of channel c at frame n of the run.
    static float Source(int32_t c, int64_t n) { return static_cast<float>((c + 1) * 1000 + n % 977); }

    std::unique_ptr<YAudioEffectPluginToAudioPluginAdapter> plugin;
};

TEST_F(YUnroutedChannelsTest, TheChannelsAStereoModeLeavesOutPassThroughDelayed)
{
    ASSERT_EQ(plugin->channelsPerGroup, kGroup);
    for (bool bypassed : {false, true})
        for (bool replacing : {true, false})
            for (bool inPlace : {false, true}) {
                if (inPlace && !replacing)
                    continue;
                SCOPED_TRACE(testing::Message() << (bypassed ? "bypassed" : "processed")
                                                << (replacing ? ", replacing" : ", accumulating")
                                                << (inPlace ? ", in place" : ""));
                SetUp();
                plugin->bypass = bypassed;
                int64_t clock = 0;
                for (int32_t frames : {700, 100, 256, 1}) {
                    std::array<std::vector<float>, kGroup> in, out;
                    float* inputs[YAudioPlugin::MaxChannels] = {};
                    float* outputs[YAudioPlugin::MaxChannels] = {};
                    for (int32_t c = 0; c < kGroup; ++c) {
                        in[c].resize(static_cast<size_t>(frames));
                        for (int32_t i = 0; i < frames; ++i)
                            in[c][i] = Source(c, clock + i);
                        out[c].assign(static_cast<size_t>(frames), replacing ? 9.0f : 1.0f);
                        inputs[c] = in[c].data();
                        outputs[c] = inPlace ? in[c].data() : out[c].data();
                    }
                    plugin->ProcessAudio(inputs, outputs, frames, replacing);
                    for (int32_t c = 2; c < kGroup; ++c)
                        for (int32_t i = 0; i < frames; ++i) {
                            const int64_t n = clock + i - kLatency;
                            // The bypass writes over the outputs as it does for the pair.
                            const bool adds = !replacing && !bypassed;
                            const float expected = (n < 0 ? 0.0f : Source(c, n)) + (adds ? 1.0f : 0.0f);
                            ASSERT_EQ(outputs[c][i], expected) << "channel " << c << " frame " << clock + i;
                        }
                    clock += frames;
                }
            }
}

TEST_F(YUnroutedChannelsTest, ChannelsTheHostDidNotGiveAreNotWritten)
{
    // Two channels given in and out: the other entries of the group repeat
    // the second.
    constexpr int32_t frames = 64;
    std::array<std::vector<float>, 2> in, out;
    float* inputs[YAudioPlugin::MaxChannels] = {};
    float* outputs[YAudioPlugin::MaxChannels] = {};
    for (int32_t c = 0; c < 2; ++c) {
        in[c].resize(frames);
        for (int32_t i = 0; i < frames; ++i)
            in[c][i] = Source(c, i);
        out[c].assign(frames, 9.0f);
        inputs[c] = in[c].data();
        outputs[c] = out[c].data();
    }
    plugin->ProcessAudio(inputs, outputs, frames, true);
    for (int32_t c = 0; c < 2; ++c)
        for (int32_t i = 0; i < frames; ++i)
            ASSERT_EQ(out[c][i], Source(c, i) * kGain) << "channel " << c << " frame " << i;
}

} // namespace YUnroutedChannelsTesting
