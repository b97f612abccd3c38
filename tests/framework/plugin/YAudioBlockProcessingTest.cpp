// The host-neutral block path over a recording effect: sub-blocks, parameter
// ramps, bypass with the latency delay, silence while re-initialising, the
// channel modes with the host's buffers shared, and oversampling latency.
#include "framework/plugin/YAudioEffectPluginToAudioPluginAdapter.h"
#include "framework/plugin/YUpsampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// What the next recording effect is made with.
int32_t nextLatency = 0;
// The largest int32, so unless a test asks for less no block here is split for its length.
int32_t nextBlockLimit = 2147483647;

// The factory in RecordingEntry takes no arguments, so the constructor reads the two globals
// above. They have to be set before the plug-in creates its effect; changing them later does not
// reach an existing one.
class RecordingEffect : public YAudioEffectPlugin
{
public:
    RecordingEffect() : latency(nextLatency)
    {
        level.Assign("Level", "Level", "", 0.0, 1.0, 0.5);
        level.flags |= YParameterFlag::Smoothed;
        info.parameters = &level;
        info.parameterCount = 1;
        info.maxBlockLength = nextBlockLimit;
    }
    int32_t GetLatency() override { return latency; }
    // Copies the inputs; records each call's length and the level it saw.
    void Process(void*, float** inputs, float** outputs, int32_t frames) override
    {
        calls.push_back(frames);
        // While Holding is set the effect has to use rampValue, the value for this sub-block;
        // value already carries the target. Recording the wrong one would hide the ramp.
        bool holding = (level.flags & YParameterFlag::Holding) != 0;
        levels.push_back(holding ? level.real.rampValue : level.real.value);
        // Null inputs give silence. When input and output share a buffer this copies each sample
        // onto itself, so the effect adds no delay or change of its own, whatever latency it
        // reports.
        for (int c = 0; c < 2; ++c)
            for (int32_t i = 0; i < frames; ++i)
                outputs[c][i] = inputs != nullptr ? inputs[c][i] : 0.0f;
    }

    YParameterDescriptor level;
    int32_t latency;
    std::vector<int32_t> calls;
    std::vector<double> levels;
};

// The lambda captures nothing and makes a new effect per call, so plug-ins made one after another
// never share recorded calls.
intptr_t RecordingEntry(YPlugin* object, int32_t operation, YPluginCallRecord* record)
{
    return YPluginEntry(object, operation, record, []() -> YPlugin* { return new RecordingEffect; });
}

// Make builds a fresh plug-in and may be called again within a test; Run feeds it one block and
// keeps what was sent in source and what came back in out.
class BlockTest : public ::testing::Test {
protected:
    // The globals come first because the effect's constructor reads them. The effect pointer is
    // borrowed from the plug-in and goes stale at the next Make.
    void Make(int32_t latency = 0, int32_t blockLimit = 2147483647)
    {
        nextLatency = latency;
        nextBlockLimit = blockLimit;
        plugin = std::make_unique<YAudioEffectPluginToAudioPluginAdapter>();
        plugin->Initialize(&RecordingEntry, YString("Recorder"), YString("Tarnwell"));
        plugin->InitProcessing();
        effect = static_cast<RecordingEffect*>(plugin->GetEffect());
    }
    // One block; the output buffers are the input buffers when inPlace.
    void Run(int32_t frames, bool inPlace = false)
    {
        // Left runs through 1000 to 1999 and right through 2000 to 2999, so a swapped channel or a
        // slipped frame shows: with clock at 200, frame 0 is 1200 on the left and 2200 on the
        // right. The 7 in the outputs is neither silence nor a possible input, so a frame nobody
        // wrote shows too.
        for (int c = 0; c < 2; ++c) {
            in[c].assign(static_cast<size_t>(frames), 0.0f);
            out[c].assign(static_cast<size_t>(frames), 7.0f);
            for (int32_t i = 0; i < frames; ++i)
                in[c][static_cast<size_t>(i)] = static_cast<float>((c + 1) * 1000 + (clock + i) % 1000);
        }
        // Taken before processing, because an in-place run overwrites the inputs.
        source = in;
        clock += frames;
        // Entries beyond the first two are null.
        float* inputs[YAudioPlugin::MaxChannels] = {in[0].data(), in[1].data()};
        float* outputs[YAudioPlugin::MaxChannels] = {out[0].data(), out[1].data()};
        plugin->ProcessAudio(inputs, inPlace ? inputs : outputs, frames, true);
        // In place the result lies in the input buffers; copying it lets the tests read out in
        // both cases.
        if (inPlace)
            out = in;
    }

    std::unique_ptr<YAudioEffectPluginToAudioPluginAdapter> plugin;
    RecordingEffect* effect = nullptr;
    std::array<std::vector<float>, 2> in, out, source;
    // Not reset between runs, so consecutive blocks form one continuous signal and delays can be
    // checked across block borders.
    int32_t clock = 0;
};

// The controller and note assignments play every effect from MIDI, so even
// one without a MIDI processor of its own asks the hosts for MIDI.
TEST_F(BlockTest, AnEffectWithoutAMIDIProcessorTakesMIDI)
{
    Make();
    EXPECT_TRUE(plugin->midiInput);
}

TEST_F(BlockTest, LongBlocksAreSplitIntoEqualSubBlocksAndARest)
{
    Make(0, 64);
    Run(1000);
    // 1000 / 64 rounds up to 16 parts, 1000 / 16 rounds down to 62, and 16 x 62 = 992 leaves a
    // last call of 8 frames.
    std::vector<int32_t> expected(16, 62);
    expected.push_back(8);
    EXPECT_EQ(effect->calls, expected);
    for (int32_t i = 0; i < 1000; ++i)
        ASSERT_EQ(out[1][static_cast<size_t>(i)], source[1][static_cast<size_t>(i)]) << i;
}

TEST_F(BlockTest, AMovedParameterRampsOverTheInterpolationSubBlocks)
{
    Make();
    plugin->maxLFOBlockSize = 256;
    // Set before the first block, so there is no earlier level to ramp from and the block stays in
    // one piece.
    plugin->SetParameter(0, 0.2, false);
    Run(1024);
    EXPECT_EQ(effect->calls, std::vector<int32_t>{1024});
    effect->calls.clear();
    effect->levels.clear();
    plugin->SetParameter(0, 0.6, false);
    Run(1024);
    ASSERT_EQ(effect->calls, (std::vector<int32_t>{256, 256, 256, 256}));
    // From 0.2 to 0.6 in four sub-blocks is 0.1 a step. The effect sees the level at the start of
    // each sub-block, so 0.6 itself is first seen in the next block.
    double expected[] = {0.2, 0.3, 0.4, 0.5};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(effect->levels[static_cast<size_t>(i)], expected[i], 1e-12) << i;
    effect->levels.clear();
    // The ramp has ended: the block is whole again and the effect reads the plain value.
    Run(1024);
    ASSERT_EQ(effect->levels.size(), 1u);
    EXPECT_DOUBLE_EQ(effect->levels[0], 0.6);
    // A block no longer than the interpolation length takes a change at once.
    effect->levels.clear();
    plugin->SetParameter(0, 0.9, false);
    Run(256);
    ASSERT_EQ(effect->levels.size(), 1u);
    EXPECT_DOUBLE_EQ(effect->levels[0], 0.9);
}

TEST_F(BlockTest, BypassDelaysByTheLatencyAlsoInPlace)
{
    Make(384);
    EXPECT_EQ(plugin->latency, 384);
    plugin->bypass = true;
    for (bool inPlace : {false, true}) {
        // A new plug-in for each pass, so that the delay starts out empty and the first 384 frames
        // are zeros again.
        Make(384);
        plugin->bypass = true;
        std::vector<float> all[2];
        std::vector<float> sent[2];
        // With blocks of 200 the first delayed sample comes out at frame 184 of the second block,
        // so the delay has to carry its contents from call to call.
        for (int block = 0; block < 4; ++block) {
            Run(200, inPlace);
            for (int c = 0; c < 2; ++c) {
                all[c].insert(all[c].end(), out[c].begin(), out[c].end());
                sent[c].insert(sent[c].end(), source[c].begin(), source[c].end());
            }
        }
        // Bypassed blocks come from the delay alone; the effect is not called.
        EXPECT_TRUE(effect->calls.empty());
        for (int c = 0; c < 2; ++c)
            for (size_t i = 0; i < all[c].size(); ++i)
                ASSERT_EQ(all[c][i], i < 384 ? 0.0f : sent[c][i - 384]) << "channel " << c << " frame " << i;
    }
}

TEST_F(BlockTest, ABlockDuringReinitialisationIsSilent)
{
    Make();
    // Raised by hand to stand for a re-initialisation in progress. As Run fills the outputs with
    // 7, the zeros below show that the block is cleared and not just skipped.
    plugin->reinitCounter.fetch_add(1);
    Run(64);
    plugin->reinitCounter.fetch_sub(1);
    EXPECT_TRUE(effect->calls.empty());
    for (float v : out[0])
        ASSERT_EQ(v, 0.0f);
}

TEST_F(BlockTest, LeftOnlyInPlaceDelaysThePassedChannelByTheLatency)
{
    Make(10);
    plugin->channelMode = YChannelMode::Left;
    // Make prepared processing for the default mode. The delay of the channel passed round the
    // effect depends on mode and latency together, so it has to be set up again. The two tests
    // below skip this because their latency is 0.
    plugin->InitProcessing();
    std::vector<float> right, sentRight, left, sentLeft;
    for (int block = 0; block < 3; ++block) {
        Run(64, true);
        right.insert(right.end(), out[1].begin(), out[1].end());
        sentRight.insert(sentRight.end(), source[1].begin(), source[1].end());
        left.insert(left.end(), out[0].begin(), out[0].end());
        sentLeft.insert(sentLeft.end(), source[0].begin(), source[0].end());
    }
    // The effect reports 10 frames but copies at once, so the processed left channel arrives
    // undelayed while the passed right one is held back by 10.
    for (size_t i = 0; i < right.size(); ++i) {
        ASSERT_EQ(right[i], i < 10 ? 0.0f : sentRight[i - 10]) << i;
        ASSERT_EQ(left[i], sentLeft[i]) << i;
    }
}

TEST_F(BlockTest, InvertedRightIsNotInvertedBack)
{
    Make();
    plugin->channelMode = YChannelMode::LeftRightInverted;
    Run(32);
    for (size_t i = 0; i < 32; ++i) {
        ASSERT_EQ(out[0][i], source[0][i]);
        // The effect only copies, so the minus sign stems from the channel mode, which applies it
        // once on the way in and does not undo it on the way out.
        ASSERT_EQ(out[1][i], -source[1][i]);
    }
}

TEST_F(BlockTest, MidOnlyReturnsTheStereoSignalUnchangedByACopyingEffect)
{
    Make();
    plugin->channelMode = YChannelMode::Mid;
    Run(48, true);
    for (size_t i = 0; i < 48; ++i) {
        // Left and right differ by 1000, so the output can only match if the side part bypassing
        // the effect is added back. Turning to mid and side and back may round, hence the float
        // comparison.
        ASSERT_FLOAT_EQ(out[0][i], source[0][i]);
        ASSERT_FLOAT_EQ(out[1][i], source[1][i]);
    }
}

TEST_F(BlockTest, OversamplingAddsTheFilterDelayToTheLatency)
{
    struct Case {
        // Latency times factor is the delay in oversampled frames: 384 x 4 and 768 x 2 are both
        // 1536, while 768 x 8 is 6144 for the two cases at factor 8.
        int32_t rate, factor, latency;
    } cases[] = {{44100, 4, 384}, {44100, 8, 768}, {96000, 2, 768}, {48000, 8, 768}};
    for (const Case& c : cases) {
        Make();
        plugin->hostSampleRate = c.rate;
        plugin->oversampling = c.factor;
        plugin->InitProcessing();
        EXPECT_EQ(plugin->latency, c.latency) << c.rate << " x" << c.factor;
        // Preparing does not run the effect; the block after it reaches the effect in one call,
        // with factor times the frames.
        EXPECT_EQ(effect->calls.size(), 0u);
        Run(100);
        EXPECT_EQ(effect->calls, std::vector<int32_t>{100 * c.factor});
    }
    Make();
    plugin->oversampling = 4;
    // Without the high-quality filters nothing is added to the effect's own latency of 0.
    plugin->highQualityOversampling = false;
    plugin->InitProcessing();
    EXPECT_EQ(plugin->latency, 0);
}

TEST(Upsampler, AnImpulseComesOutAfterBothFilterDelays)
{
    YUpsampler up;
    up.Update(4, true, 44100);
    EXPECT_FALSE(up.HighRate());
    EXPECT_NEAR(up.SmallKernel().Beta(), 17.77526, 1e-5);
    EXPECT_EQ(up.LatencyInHostFrames(), 384);
    // The centre tap is 2 x cutoff / rate under the window's top (the
    // window is centred half a tap later, at 256.5).
    const float* k = up.SmallKernel().Coefficients();
    // 2 x 0.49 / 4 = 0.245, whatever the host rate.
    EXPECT_NEAR(k[256], 2.0 * 0.49 * 44100 / (4 * 44100.0), 1e-4);
    EXPECT_LT(std::fabs(k[0]), 1e-6f);

    const int frames = 1024;
    std::vector<float> input(frames, 0.0f), output(frames, 0.0f);
    // An impulse at frame 0 makes the index of the output's peak equal to the latency.
    input[0] = 1.0f;
    up.Upsample(input.data(), frames);
    // Takes the place of an effect that copies: the oversampled signal has to be moved to the
    // output side before Downsample reads it.
    std::copy_n(up.UpsampledInput(), frames * 4, up.UpsampledOutput());
    up.Downsample(output.data(), frames, false);
    // Compared by magnitude, so that a negative peak would be found as well.
    int peak = static_cast<int>(std::max_element(output.begin(), output.end(),
                                                 [](float a, float b) { return std::fabs(a) < std::fabs(b); }) -
                                output.begin());
    EXPECT_EQ(peak, 384);
    // An ideal low-pass at 0.49 of the host rate leaves a peak of 0.98, so exactly 1 cannot be
    // expected.
    EXPECT_NEAR(output[384], 1.0f, 0.05f);
}

TEST(Upsampler, HighRatesUseTheLargeKernel)
{
    YUpsampler up;
    up.Update(8, true, 48000);
    EXPECT_TRUE(up.HighRate());
    EXPECT_EQ(up.LatencyInHostFrames(), 6144 / 8);
    // The same object is switched over, so the latency of the earlier setting must not linger.
    up.Update(8, false, 48000);
    EXPECT_EQ(up.LatencyInHostFrames(), 0);
}

} // namespace
