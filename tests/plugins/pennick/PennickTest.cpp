// The ring modulator: its separate and combined forms against the formulas
// computed here (sample exact) at three rates, for one to three channels,
// separate and in-place buffers, with depth glides; which form runs; the
// parameter table; the state with its children and older shape keys.
#include "framework/io/YXmlItem.h"
#include "plugins/pennick/PennickAudioEffectPlugin.h"
#include "tests/framework/plugin/YPluginTestSupport.h"
#include "tests/plugins/YEffectTestSignal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using Plugin = PennickAudioEffectPlugin;
using YEffectTest::Signal;

// The length has to stay a multiple of the block: Reference runs each inner loop to start + kBlock
// with no clamp at the end. 2400 over 300 gives eight blocks, and the later depths apply from
// sample 600.
constexpr int32_t kFrames = 2400;
constexpr int32_t kBlock = 300;

// Settings of one oscillator. The frequency is a power of ten in hertz, so 3.0 means 1000 Hz, and
// the offset is in cycles and counts once per channel: with 0.25, the third channel runs half a
// cycle ahead of the first.
struct Oscillator
{
    bool enabled;
    double depth, frequencyExponent, offset;
    double laterDepth;  // from the third block on
};

struct Case
{
    bool modulate;
    Oscillator osc[2];
};

// Writes the descriptor values directly and lets Update pass them on. Nothing is snapped here, so
// a depth other than the default is reached by a glide from 1.0, which is where Reference starts
// its glides too.
void Apply(Plugin& p, const Case& k)
{
    p.Descriptor(Plugin::Modulate).boolean.value = k.modulate ? 1 : 0;
    for (int32_t o = 0; o < 2; ++o) {
        p.Descriptor(Plugin::Index(o, Plugin::Enable)).boolean.value = k.osc[o].enabled ? 1 : 0;
        p.Descriptor(Plugin::Index(o, Plugin::Depth)).real.value = k.osc[o].depth;
        p.Descriptor(Plugin::Index(o, Plugin::Frequency)).real.value = k.osc[o].frequencyExponent;
        p.Descriptor(Plugin::Index(o, Plugin::Phase)).real.value = k.osc[o].offset;
    }
    p.Update();
}

// Both forms written out.
Signal Reference(Plugin& p, const Signal& input, int32_t rate, const Case& k)
{
    // The copy is worked on in place, so in the separate form the second oscillator reads what the
    // first one has already written.
    Signal s = input;
    const size_t channels = input.size();
    double phase[2] = {0, 0}, increment[2];
    YEffectTest::Glide glide[2] = {{1.0}, {1.0}};  // the default depths
    for (int32_t o = 0; o < 2; ++o)
        increment[o] = std::pow(10.0, k.osc[o].frequencyExponent) / rate;
    // Modulate alone is not enough; with one oscillator off the separate form runs, as the last
    // case in the table checks.
    const bool combined = k.modulate && k.osc[0].enabled && k.osc[1].enabled;
    for (int32_t start = 0, b = 0; start < kFrames; start += kBlock, ++b) {
        // The switch at block 2 must match the callback given to RunBlocks, or the glides would
        // start in different blocks.
        auto depth = [&](int32_t o) { return b < 2 ? k.osc[o].depth : k.osc[o].laterDepth; };
        if (combined) {
            // Both starting depths are read before Step is called, because Step moves the glide on
            // to the new block. Its result is the change per sample.
            const double s0 = glide[0].Start(), s1 = glide[1].Start();
            const double t0 = glide[0].Step(depth(0), kBlock), t1 = glide[1].Step(depth(1), kBlock);
            // The combined form has one wet share, the mean of both depths: depths of 1.0 and 0.8
            // mix at 0.9.
            double mix = (s0 + s1) / 2;
            const double step = (t0 + t1) / 2;
            for (int32_t i = start; i < start + kBlock; ++i) {
                // The phases are taken before they advance, so the first sample is computed at
                // phase 0, and all channels of a sample share the same base phase.
                const double p1 = phase[0], p2 = phase[1];
                phase[0] += increment[0];
                phase[1] += increment[1];
                for (size_t j = 0; j < channels; ++j) {
                    const double a = p.Generator(0).GetPhaseValue(p1 + j * k.osc[0].offset);
                    const double bb = p.Generator(1).GetPhaseValue(p2 + j * k.osc[1].offset);
                    // The tiny constant is added in double precision before the product. It
                    // belongs to the expected result, since a zero input sample then gives a tiny
                    // value in place of an exact zero.
                    const double x = s[j][i] + 1e-15;
                    // The order of the operations and the single rounding to float matter, because
                    // the comparison is for equality and not within a tolerance.
                    s[j][i] = static_cast<float>((a + bb) * x * mix + x * (1 - mix));
                }
                mix += step;
            }
            // Phases wrap once per block and not per sample, which decides how rounding errors
            // build up. At 1 kHz and 48 kHz a block of 300 samples adds 6.25 cycles and leaves
            // 0.25.
            for (double& ph : phase)
                ph -= std::floor(ph);
            continue;
        }
        for (int32_t o = 0; o < 2; ++o) {
            // A disabled oscillator moves neither its phase nor its depth glide.
            if (!k.osc[o].enabled)
                continue;
            double d = glide[o].Start();
            const double step = glide[o].Step(depth(o), kBlock);
            for (int32_t i = start; i < start + kBlock; ++i) {
                const double ph = phase[o];
                phase[o] += increment[o];
                for (size_t j = 0; j < channels; ++j) {
                    const double f = p.Generator(o).GetPhaseValue(ph + j * k.osc[o].offset);
                    const double x = s[j][i] + 1e-15;
                    // The result is rounded to float here, between the two oscillators, so the
                    // second one starts from the rounded sample.
                    s[j][i] = static_cast<float>(x * (1 - d) + f * d * x);
                }
                d += step;
            }
            phase[o] -= std::floor(phase[o]);
        }
    }
    return s;
}

TEST(Pennick, BothFormsFollowTheirFormulas)
{
    // Each row gives the modulate switch, then for both oscillators enabled, depth, frequency
    // exponent, offset and the later depth.
    const Case cases[] = {
        // The defaults, then a glide of the depth.
        {false, {{true, 1.0, 3.0, 0.1, 0.5}, {false, 1.0, 3.0, 0.1, 1.0}}},
        // Both in turn.
        {false, {{true, 0.7, 2.3, 0.25, 0.9}, {true, 0.4, 3.7, 0.05, 0.0}}},
        // Combined.
        {true, {{true, 1.0, 2.1, 0.3, 0.6}, {true, 0.8, 3.9, 0.0, 0.2}}},
        // Modulating with one oscillator only runs the separate form.
        {true, {{false, 1.0, 3.0, 0.1, 1.0}, {true, 0.6, 2.5, 0.4, 0.3}}},
    };
    for (const int32_t rate : {44100, 48000, 96000})
        for (const int32_t channels : {1, 2, 3})
            for (const bool inPlace : {false, true})
                for (size_t n = 0; n < std::size(cases); ++n) {
                    const Case& k = cases[n];
                    SCOPED_TRACE(testing::Message() << rate << " Hz, " << channels << " channels, in place "
                                                    << inPlace << ", case " << n);
                    // A new plug-in for each combination, since Reference assumes phases at 0 and
                    // depths at 1.0.
                    Plugin p;
                    YEffectTest::Prepare(p, channels, rate);
                    Apply(p, k);
                    const Signal in = YEffectTest::Noise(channels, kFrames);
                    const Signal got = YEffectTest::RunBlocks(p, in, kBlock, inPlace, [&](int32_t b) {
                        if (b == 2)
                            for (int32_t o = 0; o < 2; ++o)
                                p.Descriptor(Plugin::Index(o, Plugin::Depth)).real.value = k.osc[o].laterDepth;
                    });
                    // The reference borrows the plug-in's generators for the waveform values but
                    // keeps phases and glides of its own, so the two can disagree about timing and
                    // mixing but not about the shape.
                    const Signal want = Reference(p, in, rate, k);
                    for (int32_t c = 0; c < channels; ++c)
                        for (int32_t i = 0; i < kFrames; ++i)
                            ASSERT_EQ(got[c][i], want[c][i]) << "channel " << c << " sample " << i;
                }
}

TEST(Pennick, DefaultsMultiplyByTheFirstOscillatorAndDepthZeroPasses)
{
    Plugin p;
    YEffectTest::Prepare(p, 1, 48000);
    const Signal ones{std::vector<float>(480, 1.0f)};
    // 1 kHz at 48 kHz: the default sine repeats every 48 samples.
    const Signal out = YEffectTest::RunBlocks(p, ones, 480, false);
    for (int32_t i = 0; i < 480; ++i)
        ASSERT_NEAR(out[0][i], std::sin(2 * 3.141592653589793 * (i % 48) / 48.0), 1e-5) << i;
    // 480 samples are ten whole cycles, so the wrapped phase is back at its start.
    EXPECT_NEAR(p.OscillatorPhase(0), 0.0, 1e-9);
    EXPECT_EQ(p.OscillatorPhase(1), 0.0);  // disabled: no advance

    p.Descriptor(Plugin::Index(0, Plugin::Depth)).real.value = 0;
    // Without the snap the depth would glide from 1 to 0 during the block, and the samples would
    // not pass unchanged.
    p.SnapParameters();
    const Signal in = YEffectTest::Noise(1, 480);
    const Signal flat = YEffectTest::RunBlocks(p, in, 480, true);
    for (int32_t i = 0; i < 480; ++i)
        ASSERT_EQ(flat[0][i], static_cast<float>(in[0][i] + 1e-15)) << i;
}

// Two equal sines at full depth add up: at sample 12 of the 48 in a cycle both are 1, and (1 + 1)
// * 1 * 1 gives 2. The formula has no halving of the sum.
TEST(Pennick, CombinedPeakReachesTwiceTheInput)
{
    Plugin p;
    YEffectTest::Prepare(p, 1, 48000);
    Apply(p, {true, {{true, 1, 3, 0, 1}, {true, 1, 3, 0, 1}}});
    const Signal out = YEffectTest::RunBlocks(p, Signal{std::vector<float>(480, 1.0f)}, 480, false);
    EXPECT_NEAR(*std::max_element(out[0].begin(), out[0].end()), 2.0, 1e-4);
}

TEST(Pennick, ParameterTable)
{
    Plugin p;
    struct Row
    {
        int32_t index;
        const char *id, *name;
        int32_t type;
        uint32_t flags;
    };
    const Row rows[] = {
        {Plugin::Modulate, "modulate", "Modulate oscillators", YParameterType::Boolean, 0x61},
        {Plugin::Index(0, Plugin::Caption), "", "Oscillator 1", YParameterType::Group, 0x61},
        {Plugin::Index(0, Plugin::Enable), "enable0", "Enable", YParameterType::Boolean, 0x41},
        {Plugin::Index(0, Plugin::Depth), "depth0", "Depth", YParameterType::Real, 0x41},
        {Plugin::Index(0, Plugin::Frequency), "frequency0", "Frequency", YParameterType::Real, 0x61},
        {Plugin::Index(0, Plugin::Phase), "phase0", "Phase", YParameterType::Real, 0x49},
        {Plugin::Index(1, Plugin::Caption), "", "Oscillator 2", YParameterType::Group, 0xE1},
        {Plugin::Index(1, Plugin::Enable), "enable1", "Enable", YParameterType::Boolean, 0x41},
        {Plugin::Index(1, Plugin::Phase), "phase1", "Phase", YParameterType::Real, 0x49},
    };
    for (const Row& r : rows) {
        const YParameterDescriptor& d = p.Descriptor(r.index);
        EXPECT_EQ(Text(d.identifier), r.id);
        EXPECT_EQ(Text(d.name), r.name);
        EXPECT_EQ(d.type, r.type) << r.name;
        // Just the low eight bits are compared, so higher flags may change without failing this
        // test.
        EXPECT_EQ(d.flags & 0xFFu, r.flags) << r.name;
    }
    EXPECT_EQ(p.Descriptor(Plugin::Index(0, Plugin::Enable)).boolean.value, 1);
    EXPECT_EQ(p.Descriptor(Plugin::Index(1, Plugin::Enable)).boolean.value, 0);
    EXPECT_EQ(Text(p.Descriptor(Plugin::Index(1, Plugin::Caption)).help),
              "<name>Oscillator 2 panel</name> provides parameters of an oscillator used by ring modulator.");
    EXPECT_DOUBLE_EQ(p.Descriptor(Plugin::Index(1, Plugin::Frequency)).real.defaultValue, 3);
    // One modulate switch and five entries for each of the two oscillators, with the captions
    // counted as parameters.
    EXPECT_EQ(p.GetInfo().ParameterCount(), 11);
    ASSERT_EQ(p.GetInfo().SpecialParameterCount(), 2);
    EXPECT_EQ(Text(p.GetInfo().SpecialParameter(1)->name), "Oscillator 2 shape");
    // The special parameter carries the address of the plug-in's own generator as an integer, so
    // an editor working through it changes that very object.
    EXPECT_EQ(p.GetInfo().SpecialParameter(1)->values[0], reinterpret_cast<intptr_t>(&p.Generator(1)));
}

TEST(Pennick, StateKeepsBothShapesAndReadsOlderShapeKeys)
{
    Plugin a;
    a.Generator(1).shape = 2;
    a.Generator(1).envelopeDepth = 0.5;
    // The waveform is rendered again after its fields were set by hand, before the state is
    // stored.
    a.Generator(1).Render();
    a.Descriptor(Plugin::Index(1, Plugin::Enable)).boolean.value = 1;
    YXmlItem stored("settings");
    a.StoreParameters(stored);
    ASSERT_NE(stored.FindSubItem("Shape0"), nullptr);
    ASSERT_NE(stored.FindSubItem("Shape1"), nullptr);
    Plugin b;
    b.LoadParameters(stored);
    EXPECT_EQ(b.Generator(1).shape, 2);
    EXPECT_DOUBLE_EQ(b.Generator(1).envelopeDepth, 0.5);
    EXPECT_EQ(b.Descriptor(Plugin::Index(1, Plugin::Enable)).boolean.value, 1);

    YXmlItem older("settings");
    // In the older form the shape number is an attribute of the settings item, where the current
    // form has a child item of the same name.
    older.SetAttribute("Shape1", "7");
    Plugin c;
    // Set to a value of its own before loading, so that a load which reset the first shape would
    // show.
    c.Generator(0).shape = 4;
    c.LoadParameters(older);
    EXPECT_EQ(c.Generator(1).shape, 7);
    EXPECT_EQ(c.Generator(1).envelopeDepth, 0);
    EXPECT_EQ(c.Generator(0).shape, 4);  // no key: the waveform stays
}

TEST(Pennick, SkipAdvancesBothPhases)
{
    Plugin p;
    YEffectTest::Prepare(p, 2, 48000);
    Apply(p, {false, {{true, 1, 2, 0, 1}, {false, 1, 3, 0, 1}}});
    // The second oscillator is disabled and still advances here, unlike in rendering, where the
    // phase of a disabled oscillator stays put.
    p.Skip(4824);  // 100 Hz: 10.05 cycles; 1 kHz: 100.5 cycles
    EXPECT_NEAR(p.OscillatorPhase(0), 0.05, 1e-9);
    EXPECT_NEAR(p.OscillatorPhase(1), 0.5, 1e-9);
}

} // namespace
