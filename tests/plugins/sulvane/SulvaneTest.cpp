// The phaser: its output against the all-pass chain, feedback, mix and
// block-start smoothing computed here (sample exact) at three rates, mono
// and stereo, separate and in-place buffers, through a dry/wet glide and a
// change of the stage count; short blocks after an Update; the channel
// offsets; the sweep limits held below Nyquist; Skip; the parameter table.
#include "plugins/sulvane/SulvaneAudioEffectPlugin.h"
#include "tests/framework/plugin/YPluginTestSupport.h"
#include "tests/plugins/YEffectTestSignal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using Plugin = SulvaneAudioEffectPlugin;
using YEffectTest::Signal;

// Compares the phaser bit for bit with a model written out in double arithmetic, then checks
// single behaviours on the plug-in alone. Settings reach the plug-in through its parameter
// descriptors and the model directly, and each side needs an Update before the next block. The
// model borrows the plug-in's own LFO generator, so the waveform itself is not tested. Phase,
// stage states, feedback, mix and the last two outputs carry over between blocks, so both sides
// must see the same block lengths in the same order. Frequencies and rate are exponents of ten.
struct Settings
{
    double dryWet, minExponent, maxExponent, rateExponent, feedback, difference;
    int32_t stages;
};

// Only writes the values; the tests call Update on the plug-in afterwards to make them count.
void Apply(Plugin& p, const Settings& s)
{
    p.Descriptor(Plugin::DryWet).real.value = s.dryWet;
    p.Descriptor(Plugin::MinFrequency).real.value = s.minExponent;
    p.Descriptor(Plugin::MaxFrequency).real.value = s.maxExponent;
    p.Descriptor(Plugin::Rate).real.value = s.rateExponent;
    p.Descriptor(Plugin::Feedback).real.value = s.feedback;
    p.Descriptor(Plugin::PhaseDifference).real.value = s.difference;
    p.Descriptor(Plugin::Stages).integer.value = s.stages;
}

// The phaser written out, block by block.
class Model
{
public:
    Model(const YSignalGenerator& lfo, int32_t channels, int32_t rate) : lfo(lfo), rate(rate), ch(channels) {}

    void Update(const Settings& s)
    {
        // Frequency as a fraction of Nyquist, capped at 0.98: an exponent of 4 at 16 kHz gives
        // min(10000, 7840), and 2 * 7840 / 16000 = 0.98.
        auto coefficient = [&](double e) { return 2 * std::min(std::pow(10.0, e), 0.49 * rate) / rate; };
        lower = coefficient(s.minExponent);
        upper = coefficient(s.maxExponent);
        gain = s.feedback * s.feedback;
        // Only the added stages are cleared; the running ones keep their state. Going from 6 to 8
        // clears m[6] and m[7]. The count must not exceed the ten entries of m.
        if (s.stages > stages)
            for (Channel& c : ch)
                std::fill(c.m + stages, c.m + s.stages, 0.0);
        stages = s.stages;
        for (size_t c = 0; c < ch.size(); ++c)
            ch[c].offset = c * (s.difference + 1);
        increment = std::pow(10.0, s.rateExponent) / rate;
        mixTarget = s.dryWet;
        pending = true;
    }

    // Works in place on samples start to start + n. Each channel restarts from the shared phase
    // and the same first mix value, so phase may advance only after the channel loop.
    void Block(Signal& s, int32_t start, int32_t n)
    {
        const double mix0 = glide.Start();
        const double step = glide.Step(mixTarget, n);
        for (size_t c = 0; c < ch.size(); ++c) {
            Channel& k = ch[c];
            double ph = phase + k.offset, mix = mix0;
            for (int32_t i = start; i < start + n; ++i) {
                // The guard keeps the input off exact zero, so in silence the recursive states
                // settle near 1e-15 instead of decaying into denormal numbers.
                const double x = s[c][i] + 1e-15;
                const double f = lfo.GetPhaseValue(ph);
                ph += increment;
                double u = k.feedback * gain + x;
                // An LFO value of -1 gives lower and +1 gives upper. Nothing requires lower <
                // upper; swapped limits just reverse the sweep.
                const double w = lower + (f + 1) / 2 * (upper - lower);
                // The all-pass coefficient. With w between 0 and 0.98 it stays between about 0.01
                // and 1, which keeps each stage stable; 400 Hz at 48 kHz gives w = 0.0167 and a =
                // 0.967.
                const double a = (1 - w) / (1 + w);
                for (int32_t j = 0; j < stages; ++j) {
                    // The output needs the state left by the previous sample, and the new state
                    // needs this sample's input and output, so these three lines cannot be
                    // reordered.
                    const double y = k.m[j] - a * u;
                    k.m[j] = u + a * y;
                    u = y;
                }
                // Taken before the mix, so the loop gain does not depend on dry/wet. It is used
                // one sample later.
                k.feedback = u;
                s[c][i] = static_cast<float>(x * (1 - mix) + u * mix);
                mix += step;
            }
        }
        // Advances by one product, not by the loop's running sum; the two can round differently,
        // and the comparison is exact. Dropping the whole cycles keeps the phase in [0, 1).
        phase += n * increment;
        phase -= std::floor(phase);
        // The request is used up by the first block after an Update even if that block is too
        // short to smooth, so a longer block after it is not smoothed either.
        if (pending) {
            pending = false;
            if (n < 32)
                return;
            // Half the block, at most 128 samples: 100 gives 50, 256 and 512 give 128. As n is at
            // least 32 here, the ramp always fits.
            const int32_t r = std::clamp(n / 2, 16, 128);
            for (size_t c = 0; c < ch.size(); ++c) {
                // Distance from the line through the last two outputs to the new first sample.
                // With before 0.4, last 0.5 and a first sample of 0.3, the line predicts 0.6 and b
                // is 0.3; the ramp adds all of it at k = 0 and fades it out.
                const float b = (2 * ch[c].last - ch[c].before) - s[c][start];
                for (int32_t k = 0; k < r; ++k)
                    s[c][start + k] += b * (1 - static_cast<float>(k) / r);
            }
        }
        // Remembers the finished output, after smoothing and mixing. A block at start 0 must hold
        // at least two samples.
        for (size_t c = 0; c < ch.size(); ++c) {
            ch[c].before = s[c][start + n - 2];
            ch[c].last = s[c][start + n - 1];
        }
    }

private:
    // State of one channel. m has one entry per stage, up to the parameter's maximum of ten; last
    // and before are floats because they repeat output samples.
    struct Channel
    {
        double offset = 0, feedback = 0, m[10] = {};
        float last = 0, before = 0;
    };
    // Refers to the generator inside the plug-in, which must outlive the model.
    const YSignalGenerator& lfo;
    int32_t rate;
    std::vector<Channel> ch;
    double lower = 0, upper = 0, gain = 0, increment = 0, phase = 0, mixTarget = 0.4;
    int32_t stages = 0;
    bool pending = false;
    YEffectTest::Glide glide{0.4};  // the default dry/wet
};

TEST(Sulvane, OutputFollowsTheAllPassChainAndTheSmoothing)
{
    const Settings cases[] = {
        {0.8, std::log10(300.0), std::log10(3000.0), std::log10(3.0), 0.6, 0.5, 6},
        {1.0, std::log10(5000.0), std::log10(200.0), std::log10(0.2), 0.9, -0.3, 1},  // sweeps downwards
        {0.5, std::log10(900.0), std::log10(900.0), std::log10(8.0), 0.0, 0.0, 10},   // a fixed chain
    };
    // Block lengths; a change of the stage count (by two) comes before the
    // fourth block and a change of the mix before the sixth; the sixth is
    // too short to be smoothed.
    const int32_t blocks[] = {256, 256, 100, 256, 512, 20, 300};
    for (const int32_t rate : {44100, 48000, 96000})
        for (const int32_t channels : {1, 2})
            for (const bool inPlace : {false, true})
                for (const Settings& s : cases) {
                    SCOPED_TRACE(testing::Message() << rate << " Hz, " << channels << " channels, in place "
                                                    << inPlace << ", " << s.stages << " stages");
                    Plugin p;
                    YEffectTest::Prepare(p, channels, rate);
                    Model m(p.Generator(), channels, rate);
                    // The defaults come first, then the case. No block runs in between, so the mix
                    // still glides from the default 0.4 to the case's value in the first block.
                    m.Update({0.4, std::log10(400.0), std::log10(1600.0), std::log10(2.0), 0.7, 0.5, 6});
                    Apply(p, s);
                    p.Update();
                    m.Update(s);
                    // 1700 is the sum of the block lengths; a longer list of blocks would run past
                    // the buffers.
                    const Signal in = YEffectTest::Noise(channels, 1700);
                    Signal buffer = in, separate = in, want = in;
                    Settings now = s;
                    std::vector<float*> ins(static_cast<size_t>(channels)), outs(static_cast<size_t>(channels));
                    int32_t start = 0;
                    for (size_t b = 0; b < std::size(blocks); ++b) {
                        // Stage counts go 6 to 4, 1 to 3 and 10 to 8, covering removal and
                        // addition. The mix is mirrored, 0.8 to 0.2 for example; the case at 0.5
                        // keeps its value.
                        if (b == 3 || b == 5) {
                            if (b == 3)
                                now.stages = now.stages > 2 ? now.stages - 2 : now.stages + 2;
                            else
                                now.dryWet = 1 - now.dryWet;
                            Apply(p, now);
                            p.Update();
                            m.Update(now);
                        }
                        for (int32_t c = 0; c < channels; ++c) {
                            // The input always comes from buffer; only the output pointer decides
                            // whether processing is in place.
                            ins[c] = buffer[c].data() + start;
                            outs[c] = (inPlace ? buffer[c].data() : separate[c].data()) + start;
                        }
                        p.Process(nullptr, ins.data(), outs.data(), blocks[b]);
                        m.Block(want, start, blocks[b]);
                        start += blocks[b];
                    }
                    const Signal& got = inPlace ? buffer : separate;
                    for (int32_t c = 0; c < channels; ++c)
                        for (int32_t i = 0; i < start; ++i)
                            ASSERT_EQ(got[c][i], want[c][i]) << "channel " << c << " sample " << i;
                }
}

// All-pass stages pass a constant unchanged, so the settled output is 0.5. Two stages with empty
// state would first give a * a * 0.5, about 0.468 at 400 Hz, a step far above the tolerance unless
// it is ramped.
TEST(Sulvane, RaisingTheStageCountStartsTheNewStagesSilentAndRampsTheStep)
{
    // A constant input settles the chain; two more stages are added.
    Plugin p;
    YEffectTest::Prepare(p, 1, 48000);
    p.Descriptor(Plugin::DryWet).real.value = 1;
    // With the default 0.7 the loop gain is 0.49 and the constant would settle at 0.5 / 0.51,
    // about 0.98, not at 0.5.
    p.Descriptor(Plugin::Feedback).real.value = 0;
    // 0.1 Hz, so the sweep hardly disturbs the settled chain.
    p.Descriptor(Plugin::Rate).real.value = -1;
    p.Update();
    p.SnapParameters();
    YEffectTest::RunBlocks(p, Signal{std::vector<float>(48000, 0.5f)}, 512, true);
    p.Descriptor(Plugin::Stages).integer.value = 8;
    p.Update();
    const Signal out = YEffectTest::RunBlocks(p, Signal{std::vector<float>(256, 0.5f)}, 256, true);
    // The block starts where the last one ended: no step.
    EXPECT_NEAR(out[0][0], 0.5f, 1e-3);
    EXPECT_EQ(p.ActiveStages(), 8);
}

TEST(Sulvane, DryOnlyPassesTheInputPlusTheGuard)
{
    Plugin p;
    YEffectTest::Prepare(p, 2, 44100);
    p.Descriptor(Plugin::DryWet).real.value = 0;
    p.Update();
    p.SnapParameters();
    const Signal in = YEffectTest::Noise(2, 1000);
    // 16 samples are below the 32 that smoothing needs, so the request lapses without touching the
    // output. Otherwise the first 125 samples of the next run would be bent and the exact
    // comparison would fail.
    YEffectTest::RunBlocks(p, YEffectTest::Noise(2, 16, 5), 16, false);  // takes the pending smoothing
    const Signal out = YEffectTest::RunBlocks(p, in, 250, false);
    for (int32_t c = 0; c < 2; ++c)
        for (int32_t i = 0; i < 1000; ++i)
            ASSERT_EQ(out[c][i], static_cast<float>(in[c][i] + 1e-15)) << i;
}

// Offsets are in cycles and not wrapped: at 0.5 the eighth channel has 7 * 1.5 = 10.5. At -1 all
// channels sweep together.
TEST(Sulvane, ChannelOffsetsAndSweepLimits)
{
    struct Case
    {
        double difference, perChannel;
    };
    for (const Case& k : {Case{-1, 0}, Case{0, 1}, Case{0.5, 1.5}}) {
        Plugin p;
        YEffectTest::Prepare(p, 8, 48000);
        p.Descriptor(Plugin::PhaseDifference).real.value = k.difference;
        p.Update();
        for (int32_t c = 0; c < 8; ++c)
            EXPECT_DOUBLE_EQ(p.ChannelOffset(c), c * k.perChannel) << k.difference;
    }
    // 400 Hz and 10 kHz: below Nyquist as given, at 16 kHz the upper one
    // is held below it.
    struct Limit
    {
        int32_t rate;
        double lower, upper;
    };
    for (const Limit& k : {Limit{48000, 800.0 / 48000, 20000.0 / 48000}, Limit{16000, 800.0 / 16000, 0.98}}) {
        Plugin p;
        YEffectTest::Prepare(p, 1, k.rate);
        p.Descriptor(Plugin::MaxFrequency).real.value = 4;
        p.Update();
        EXPECT_DOUBLE_EQ(p.LowerCoefficient(), k.lower);
        EXPECT_DOUBLE_EQ(p.UpperCoefficient(), k.upper);
        const Signal out = YEffectTest::RunBlocks(p, YEffectTest::Noise(1, 16000), 512, true);
        // A loose bound that catches a growing loop, not a level check; the default loop gain is
        // 0.49.
        for (const float v : out[0])
            ASSERT_TRUE(std::isfinite(v) && std::fabs(v) < 50);
    }
}

TEST(Sulvane, SkipAdvancesThePhaseAndClearsTheFilters)
{
    Plugin p;
    YEffectTest::Prepare(p, 1, 48000);
    p.Descriptor(Plugin::DryWet).real.value = 1;
    p.Descriptor(Plugin::Rate).real.value = 0;  // 1 Hz
    p.Update();
    p.SnapParameters();
    YEffectTest::RunBlocks(p, YEffectTest::Noise(1, 4800), 4800, true);  // 0.1 cycle
    p.Skip(12000);
    // 4800 processed samples are 0.1 cycle at 1 Hz and 12000 skipped ones 0.25.
    EXPECT_NEAR(p.Phase(), 0.35, 1e-9);
    // Silence in gives silence (the guard) out: nothing rings on.
    const Signal out = YEffectTest::RunBlocks(p, Signal{std::vector<float>(64, 0.0f)}, 64, true);
    // Leftover noise in the stages or the feedback would be far above this limit, while the guard
    // of 1e-15 is far below it.
    for (const float v : out[0])
        EXPECT_LT(std::fabs(v), 1e-12f);
}

// Limits and defaults are in stored units: 2 to 4 means 100 Hz to 10 kHz, and -1 to 1 means 0.1 to
// 10 Hz.
TEST(Sulvane, ParameterTable)
{
    Plugin p;
    struct Row
    {
        int32_t index;
        const char *id, *name;
        uint32_t flags;
        double minimum, maximum, defaultValue;
    };
    const Row rows[] = {
        {Plugin::DryWet, "Depth", "Dry/wet", 0x43, 0, 1, 0.4},
        {Plugin::MinFrequency, "MinFreq", "Min frequency", 0x61, 2, 4, std::log10(400.0)},
        {Plugin::MaxFrequency, "MaxFreq", "Max frequency", 0x61, 2, 4, std::log10(1600.0)},
        {Plugin::Rate, "rate", "Rate", 0x63, -1, 1, std::log10(2.0)},
        {Plugin::Feedback, "feedback", "Feedback", 0x61, 0, 1, 0.7},
        {Plugin::PhaseDifference, "phasediff", "Phase difference", 0x69, -1, 1, 0.5},
    };
    for (const Row& r : rows) {
        const YParameterDescriptor& d = p.Descriptor(r.index);
        EXPECT_EQ(Text(d.identifier), r.id);
        EXPECT_EQ(Text(d.name), r.name);
        // Only the low eight flag bits are compared; higher ones may differ unnoticed.
        EXPECT_EQ(d.flags & 0xFFu, r.flags) << r.id;
        EXPECT_DOUBLE_EQ(d.real.minimum, r.minimum) << r.id;
        EXPECT_DOUBLE_EQ(d.real.maximum, r.maximum) << r.id;
        EXPECT_DOUBLE_EQ(d.real.defaultValue, r.defaultValue) << r.id;
    }
    // Checked apart from the rows because its limits and default sit in the integer fields, not
    // the real ones.
    const YParameterDescriptor& stages = p.Descriptor(Plugin::Stages);
    EXPECT_EQ(Text(stages.identifier), "delays");
    EXPECT_EQ(stages.type, YParameterType::Integer);
    EXPECT_EQ(stages.integer.minimum, 1);
    EXPECT_EQ(stages.integer.maximum, 10);
    EXPECT_EQ(stages.integer.defaultValue, 6);
    EXPECT_EQ(p.GetInfo().ParameterCount(), 11);
    EXPECT_EQ(p.GetTailSize(), 1024);
    EXPECT_EQ(p.GetLatency(), 0);
}

} // namespace
