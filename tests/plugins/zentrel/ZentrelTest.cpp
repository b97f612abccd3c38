// The tremolo: its output against the gain formula computed here (sample
// exact) at three rates, mono and stereo, separate and in-place buffers,
// with a depth glide; the channel offsets; the depth and inversion
// extremes; the parameter table; the state with its older-version mark.
#include "framework/io/YXmlItem.h"
#include "plugins/zentrel/ZentrelAudioEffectPlugin.h"
#include "tests/framework/plugin/YPluginTestSupport.h"
#include "tests/plugins/YEffectTestSignal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

using Plugin = ZentrelAudioEffectPlugin;
using YEffectTest::Signal;

struct Settings
{
    // The rate is a base-10 exponent of the frequency, so log10(5) means 5 Hz and 0 means 1 Hz.
    // The difference is the LFO offset from one channel to the next, as a fraction of a cycle.
    double depth, rateExponent, difference;
    bool inverted;
};

// The tremolo written out: per channel offset, LFO read, gain.
Signal Reference(const YSignalGenerator& lfo, const Signal& input, int32_t rate, const Settings& first,
                 double laterDepth, int32_t block)
{
    const int32_t frames = static_cast<int32_t>(input[0].size());
    const size_t channels = input.size();
    std::vector<double> offsets(channels, 0.0);
    for (size_t c = 1; c < channels; ++c) {
        // Offsets add up from channel to channel, and a negative sum moves up one cycle: a
        // difference of -0.4 puts channel 1 at 0.6.
        offsets[c] = offsets[c - 1] + first.difference;
        if (offsets[c] < 0)
            offsets[c] += 1;
    }
    // Cycles per sample. Only the depth glides; the rate holds its set value from the first
    // sample.
    const double increment = std::pow(10.0, first.rateExponent) / rate;
    Signal out = input;
    YEffectTest::Glide glide{0.4};  // the default depth
    double phase = 0;
    for (int32_t start = 0, b = 0; start < frames; start += block, ++b) {
        const int32_t n = std::min(block, frames - start);
        const double d0 = glide.Start();
        // The switch at block 3 has to match the callback in the test that sets the later depth;
        // with blocks of 256 that is sample 768.
        const double step = glide.Step(b < 3 ? first.depth : laterDepth, n);
        for (size_t c = 0; c < channels; ++c) {
            // Every channel starts the block from the same phase and depth, so channels differ
            // only by their offset. The phase is not wrapped inside the block and can run past 1
            // before the LFO reads it.
            double ph = phase + offsets[c];
            double d = d0;
            for (int32_t i = start; i < start + n; ++i) {
                const double g = lfo.GetPhaseValue(ph);
                ph += increment;
                const double t = (g + 1) / 2;
                // The LFO's -1..1 becomes t in 0..1. At depth 0.8 and LFO -1, t is 0 and the gain
                // is 0.2, or 1 when inverted; at LFO +1 the two swap.
                const double gain = first.inverted ? 1 - d * t : 1 + d * (t - 1);
                out[c][i] = static_cast<float>(gain * input[c][i]);
                d += step;
            }
        }
        // The phase moves on by the whole block in one multiplication, not by taking over the
        // summed ph. Summing rounds differently, and the results are compared for exact equality.
        phase = lfo.WrapPhase(phase + n * increment);
    }
    return out;
}

void Apply(Plugin& p, const Settings& s)
{
    p.Descriptor(Plugin::Depth).real.value = s.depth;
    p.Descriptor(Plugin::Rate).real.value = s.rateExponent;
    p.Descriptor(Plugin::PhaseDifference).real.value = s.difference;
    p.Descriptor(Plugin::Invert).boolean.value = s.inverted ? 1 : 0;
    p.Update();
}

TEST(Zentrel, OutputIsTheInputTimesTheLfoGain)
{
    const Settings cases[] = {
        {0.8, std::log10(5.0), 0.25, false},
        {1.0, std::log10(17.0), -0.4, true},
        {0.3, std::log10(0.5), 0.0, false},
    };
    for (const int32_t rate : {44100, 48000, 96000})
        for (const int32_t channels : {1, 2})
            for (const bool inPlace : {false, true})
                for (const Settings& s : cases) {
                    SCOPED_TRACE(testing::Message() << rate << " Hz, " << channels << " channels, in place "
                                                    << inPlace << ", depth " << s.depth);
                    // A new plug-in for each combination, so that phase and depth glide begin
                    // where Reference begins: at 0 and at the default depth.
                    Plugin p;
                    YEffectTest::Prepare(p, channels, rate);
                    Apply(p, s);
                    // 2000 frames are seven blocks of 256 and a last one of 208, so a short block
                    // is covered too.
                    const Signal in = YEffectTest::Noise(channels, 2000);
                    // Three blocks at the set depth, then a glide to 0.1.
                    const int32_t block = 256;
                    const Signal got = YEffectTest::RunBlocks(p, in, block, inPlace, [&](int32_t b) {
                        if (b == 3)
                            p.Descriptor(Plugin::Depth).real.value = 0.1;
                    });
                    // The LFO is read from the plug-in's own generator, so this comparison says
                    // nothing about the wave's shape; DefaultShapeIsASine checks that.
                    const Signal want = Reference(p.Generator(), in, rate, s, 0.1, block);
                    for (int32_t c = 0; c < channels; ++c)
                        for (int32_t i = 0; i < 2000; ++i)
                            ASSERT_EQ(got[c][i], want[c][i]) << "channel " << c << " sample " << i;
                }
}

TEST(Zentrel, DefaultShapeIsASine)
{
    Plugin p;
    for (double ph = 0; ph < 1; ph += 0.01)
        EXPECT_NEAR(p.Generator().GetPhaseValue(ph), std::sin(2 * std::numbers::pi * ph), 1e-5) << ph;
}

TEST(Zentrel, DepthAndInversionExtremes)
{
    // A constant 1 in; one second at 1 Hz sweeps the LFO over a whole cycle.
    struct Case
    {
        double depth;
        bool inverted;
        float minimum, maximum;
        double phaseOfMinimum;  // where the LFO is -1 (0.75) or +1 (0.25)
    };
    // With an input of 1 the output is the gain itself. At depth 1 it equals t, or 1 - t when
    // inverted, hence a minimum of 0 at opposite ends of the LFO. At depth 0 the gain stays 1 and
    // has no place for a minimum, which the -1 marks.
    const Case cases[] = {{1, false, 0, 1, 0.75}, {1, true, 0, 1, 0.25}, {0, false, 1, 1, -1}};
    for (const Case& k : cases) {
        Plugin p;
        YEffectTest::Prepare(p, 1, 48000);
        Apply(p, {k.depth, 0.0, 0.0, k.inverted});
        // Has to follow Apply: it drops the glide from the default depth. With the glide, the
        // depth 0 case would start at 1 + 0.4 * (0.5 - 1) = 0.8 and miss its minimum of 1.
        p.SnapParameters();
        const Signal out = YEffectTest::RunBlocks(p, Signal{std::vector<float>(48000, 1.0f)}, 512, true);
        const auto [lo, hi] = std::minmax_element(out[0].begin(), out[0].end());
        EXPECT_NEAR(*lo, k.minimum, 1e-6);
        EXPECT_NEAR(*hi, k.maximum, 1e-6);
        if (k.phaseOfMinimum >= 0) {
            // The sample index over 48000 is the phase, as the run is one cycle long. The
            // tolerance is 48 samples, because the gain is almost flat around its minimum.
            EXPECT_NEAR(static_cast<double>(lo - out[0].begin()) / 48000, k.phaseOfMinimum, 1e-3);
        }
    }
}

TEST(Zentrel, ChannelOffsetsWrapIntoACycle)
{
    Plugin p;
    YEffectTest::Prepare(p, 8, 44100);
    p.Descriptor(Plugin::PhaseDifference).real.value = -0.25;
    p.Update();
    // Each channel adds -0.25 and gains 1 when below zero, so channel 4 comes back to 0 and not to
    // 1.
    const double want[] = {0, 0.75, 0.5, 0.25, 0, 0.75, 0.5, 0.25};
    for (int32_t c = 0; c < 8; ++c)
        EXPECT_NEAR(p.ChannelOffset(c), want[c], 1e-12) << c;
}

TEST(Zentrel, ParameterTable)
{
    Plugin p;
    struct Row
    {
        int32_t index;
        const char* id;
        int32_t type;
        double minimum, maximum, defaultValue;
        uint32_t flags;
    };
    const Row rows[] = {
        {Plugin::Depth, "depth", YParameterType::Real, 0, 1, 0.4, 0x41},
        {Plugin::Rate, "rate", YParameterType::Real, -2, std::log10(20.0), std::log10(4.0), 0x61},
        {Plugin::PhaseDifference, "phasediff", YParameterType::Real, -1, 1, 0, 0x69},
        {Plugin::Invert, "invert", YParameterType::Boolean, 0, 0, 0, 0x41},
        {Plugin::Sync, "sync", YParameterType::Group, 0, 0, 0, 0x61},
    };
    for (const Row& r : rows) {
        const YParameterDescriptor& d = p.Descriptor(r.index);
        EXPECT_EQ(Text(d.identifier), r.id);
        EXPECT_EQ(d.type, r.type);
        EXPECT_EQ(d.flags & 0xFFu, r.flags) << r.id;
        // Only real parameters have a range to compare; the zeros in the other rows are fillers.
        if (r.type == YParameterType::Real) {
            EXPECT_DOUBLE_EQ(d.real.minimum, r.minimum) << r.id;
            EXPECT_DOUBLE_EQ(d.real.maximum, r.maximum) << r.id;
            EXPECT_DOUBLE_EQ(d.real.defaultValue, r.defaultValue) << r.id;
        }
    }
    EXPECT_EQ(p.GetInfo().ParameterCount(), 8);
    // Checks only the masked bits: 0x0100, 0x0040 and 0x0004 must be set and the rest of the upper
    // byte clear. Bits outside the mask may have any value.
    EXPECT_EQ(p.GetInfo().flags.load() & 0xFF44u, 0x0144u);
    EXPECT_EQ(p.GetTailSize(), 0);
    EXPECT_EQ(p.GetLatency(), 0);
}

TEST(Zentrel, StateMarksThisVersionAndOlderOnesInvert)
{
    Plugin a;
    a.Descriptor(Plugin::Depth).real.value = 0.7;
    YXmlItem stored("settings");
    a.StoreParameters(stored);
    // This mark tells the two kinds of state apart on loading: with it the stored switch counts as
    // it is, without it the inversion is turned on.
    EXPECT_EQ(Text(stored.GetAttribute("noinvert")), "1");
    ASSERT_NE(stored.FindSubItem("shape"), nullptr);

    Plugin b;
    b.LoadParameters(stored);
    EXPECT_EQ(b.Descriptor(Plugin::Invert).boolean.value, 0);
    // 0.7 differs from the default 0.4, so the value must have come from the stored state.
    EXPECT_DOUBLE_EQ(b.Descriptor(Plugin::Depth).real.value, 0.7);

    // An older state: its switch says off, yet its shape was inverted.
    YXmlItem older("settings");
    // The missing "noinvert" is what makes this state an older one. Its shape is also a plain
    // attribute, where the current format writes a sub-item.
    older.SetAttribute("parameterinvert", "0");
    older.SetAttribute("shape", "5");
    Plugin c;
    c.LoadParameters(older);
    EXPECT_EQ(c.Descriptor(Plugin::Invert).boolean.value, 1);
}

TEST(Zentrel, SkipAdvancesThePhase)
{
    Plugin p;
    YEffectTest::Prepare(p, 2, 48000);
    p.Descriptor(Plugin::Rate).real.value = 0;  // 1 Hz
    p.Update();
    // 60000 samples at 1 Hz are 1.25 cycles; the whole cycle is dropped and 0.25 remains.
    p.Skip(48000 + 12000);
    EXPECT_NEAR(p.Phase(), 0.25, 1e-9);
}

} // namespace
