// The vibrato: parameters, what SetFormat and Update make of them, the
// integrated shape, latency and tail, and processing against its formulas
// at three rates, mono and stereo, separate and in-place buffers.
#include "framework/io/YXmlItem.h"
#include "plugins/dranvik/DranvikAudioEffectPlugin.h"
#include "tests/plugins/YDelayReference.h"
#include "tests/plugins/YEffectTestSignal.h"

#include "tests/framework/plugin/YPluginTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using Effect = DranvikAudioEffectPlugin;
using YEffectTest::Noise;
using YEffectTest::Signal;

// The defaults match a plain run at 4 Hz, since rate holds log10 of the frequency. sinc selects
// the interpolation and is not a parameter: Apply leaves it out and Prepared hands it to its base.
struct Settings
{
    double depth = 0.4, rate = std::log10(4.0), phaseDifference = 0, tremolo = 0, tremoloPhase = 0;
    bool invert = false, realistic = false, sinc = false;
};

// Writes the descriptors without calling Update, so the values take effect when the plugin next
// derives its state.
void Apply(Effect& e, const Settings& s)
{
    e.Descriptor(Effect::Depth).real.value = s.depth;
    e.Descriptor(Effect::Rate).real.value = s.rate;
    e.Descriptor(Effect::PhaseDifference).real.value = s.phaseDifference;
    e.Descriptor(Effect::Tremolo).real.value = s.tremolo;
    e.Descriptor(Effect::TremoloPhase).real.value = s.tremoloPhase;
    e.Descriptor(Effect::TremoloInvert).boolean.value = s.invert ? 1 : 0;
    e.Descriptor(Effect::RealisticShapes).boolean.value = s.realistic ? 1 : 0;
}

struct Prepared : YEffectTest::Prepared<Effect>
{
    Prepared(const Settings& s, int32_t channels, int32_t rate)
        : YEffectTest::Prepared<Effect>(s.sinc, channels, rate, [&](Effect& e) { Apply(e, s); })
    {
    }
};

// The vibrato from its formulas: one 39-point ring per channel, read before
// the input is written, the span fixed after the first Update.
Signal Reference(const Settings& s, const YSignalGenerator& shape, int fs, const Signal& input)
{
    // The longest span in whole samples, 200 at 44100 Hz. The target below stays fractional, since
    // the line is read between samples.
    const int D = static_cast<int>(fs * Effect::MaximumDepthSeconds);
    const double target = fs * Effect::MaximumDepthSeconds * s.depth;
    // The span is held between 1 and D: a depth of 0 still sweeps by one sample.
    const double span = std::min<double>(D, target) < 1 ? 1.0 : std::min<double>(target, D);
    const double inc = std::pow(10.0, s.rate) / fs;
    // A negative difference would take the later channels below phase 0, so all start eight steps
    // higher. For -0.25 the base is 2 and channel 1 starts at 1.75.
    const double base = s.phaseDifference < 0 ? -8 * s.phaseDifference : 0;
    Signal out(input.size(), std::vector<float>(input[0].size()));
    for (size_t c = 0; c < input.size(); ++c) {
        YDelayReference::Ring line(2 * D + 39);
        double phase = base + c * s.phaseDifference;
        for (size_t n = 0; n < input[c].size(); ++n) {
            // The shape runs from -1 to 1, so the read offset (v - 1) * span goes from -2 * span
            // up to 0. This is why the ring needs 2 * D samples besides the 39 of the
            // interpolation.
            const double v = shape.GetPhaseValue(phase);
            // Advanced before the tremolo reads it, so the tremolo runs one sample ahead of the
            // vibrato at equal phase.
            phase += inc;
            double y = YDelayReference::ReadAt(line, 39, D, (v - 1) * span, s.sinc);
            if (s.tremolo != 0) {
                // t lies in 0 ... 1 and the gain in 1 - tremolo ... 1. With a tremolo of 0.8 and t
                // = 0.25 the gain is 0.4, or 0.8 when inverted.
                const double t = (shape.GetPhaseValue(phase + s.tremoloPhase) + 1) / 2;
                y *= (s.invert ? -t : t - 1) * s.tremolo + 1;
            }
            out[c][n] = static_cast<float>(y);
            line.write(input[c][n]);
        }
    }
    return out;
}

TEST(DranvikParameters, TableIdsTypesAndUpdateFlags)
{
    Effect e;
    ASSERT_EQ(e.GetInfo().ParameterCount(), 11);
    struct Row {
        int32_t index;
        const char* id;
        int32_t type;
        // Whether a change needs a full Update. The three tremolo settings do not, as they enter
        // the gain directly and shape neither the span nor the table.
        bool update;
    };
    const Row rows[] = {{Effect::Depth, "depth", YParameterType::Real, true},
                        {Effect::Rate, "rate", YParameterType::Real, true},
                        {Effect::PhaseDifference, "phasediff", YParameterType::Real, true},
                        {Effect::Tremolo, "tremolodepth", YParameterType::Real, false},
                        {Effect::TremoloPhase, "TremoloPhase", YParameterType::Real, false},
                        {Effect::TremoloInvert, "tremoloinvert", YParameterType::Boolean, false},
                        {Effect::RealisticShapes, "ClassicMode", YParameterType::Boolean, true},
                        {Effect::Sync, "sync", YParameterType::Group, true}};
    for (const Row& r : rows) {
        const YParameterDescriptor& d = e.Descriptor(r.index);
        EXPECT_EQ(Text(d.identifier), r.id);
        EXPECT_EQ(d.type, r.type) << r.id;
        EXPECT_EQ((d.flags & YParameterFlag::FullUpdate) != 0, r.update) << r.id;
    }
    EXPECT_NE(e.Descriptor(Effect::PhaseDifference).flags & 0x08, 0u);
    EXPECT_DOUBLE_EQ(e.Descriptor(Effect::Rate).real.defaultValue, std::log10(4.0));
    EXPECT_TRUE(e.GetInfo().HasFlags(0x44));
    EXPECT_TRUE(e.GetInfo().HasFlags(0x100));
}

TEST(DranvikUpdate, SpansRingLatencyAndTail)
{
    struct Case {
        double depth;
        bool sinc;
        // The span in samples: 0.4 of the maximum of 200 is 80. A depth of 0 gives 1 and not 0,
        // which also shows in the latency of 21.
        double target;
        int32_t latency;
    };
    // The read at offset m is delayed by 20 - m samples in both reads: the
    // middle of the sweep lies 20 + span samples back.
    const Case cases[] = {{0.4, false, 80, 100}, {0.4, true, 80, 100}, {0.0, false, 1, 21}, {1.0, true, 200, 220}};
    for (const Case& c : cases) {
        Settings s;
        s.depth = c.depth;
        s.sinc = c.sinc;
        Prepared p(s, 2, 44100);
        SCOPED_TRACE(testing::Message() << c.depth << " " << c.sinc);
        EXPECT_EQ(p.effect.MaximumSpan(), 200);
        EXPECT_EQ(p.effect.DelayLine(1).Size(), 439);
        EXPECT_NEAR(p.effect.TargetSpan(), c.target, 1e-9);
        // A newly prepared effect stands at its target at once; gliding begins with later changes.
        EXPECT_NEAR(p.effect.CurrentSpan(), c.target, 1e-9);
        EXPECT_EQ(p.effect.GetLatency(), c.latency);
        EXPECT_EQ(p.effect.GetTailSize(), 439);
    }
}

TEST(DranvikUpdate, DepthChangesGlideAndCarryOver)
{
    Prepared p(Settings(), 1, 44100);
    p.effect.Descriptor(Effect::Depth).real.value = 1.0;
    p.effect.Update();
    // The step per sample. From 80 to 200 the whole glide takes 12000 samples, so the 500 run
    // below get to 80 + 5 = 85.
    EXPECT_DOUBLE_EQ(p.effect.SpanStep(), 0.01);
    Signal silence(1, std::vector<float>(500));
    YEffectTest::RunBlocks(p.effect, silence, 128, false);
    EXPECT_NEAR(p.effect.CurrentSpan(), 85, 1e-6);
    // The latency follows the present span, 20 + 85, and not the target of 200.
    EXPECT_EQ(p.effect.GetLatency(), 105);
}

TEST(DranvikShape, RealisticShapesIntegrateTheLFO)
{
    Settings s;
    s.realistic = true;
    Prepared p(s, 1, 44100);
    const float* lfo = p.effect.Generator().Table();
    const float* used = p.effect.ShapeInUse().Table();
    ASSERT_NE(used, lfo);
    // The running sum of the cycle spread over -1 ... 1, closed at its ends.
    std::vector<double> sum(8192);
    double acc = 0;
    // The sum includes the current entry, so sum[0] is already lfo[0] and not 0.
    for (int k = 0; k < 8192; ++k)
        sum[k] = acc += lfo[k];
    const auto [low, high] = std::minmax_element(sum.begin(), sum.end());
    // Subtracting the minimum and dividing by the range brings any cycle to -1 ... 1, whatever its
    // level.
    const double minimum = *low, range = *high - *low;
    for (int k = 0; k < 8192; k += 97)
        EXPECT_NEAR(used[k], (sum[k] - minimum) * 2 / range - 1, 1e-4) << k;
    // The table has one entry beyond the cycle, equal to the first, so interpolation can run
    // across the wrap.
    EXPECT_EQ(used[8192], used[0]);
    // The integral of a sine is a cosine: the delay now follows the pitch.
    EXPECT_NEAR(used[0], -1, 1e-3);
    // A sine is positive through its first half, so its running sum peaks at the middle entry,
    // 4096.
    EXPECT_NEAR(used[4096], 1, 1e-3);

    Settings plain;
    Prepared q(plain, 1, 44100);
    // Without realistic shapes the generator's own table is used, the same pointer and not a copy.
    EXPECT_EQ(q.effect.ShapeInUse().Table(), q.effect.Generator().Table());
}

TEST(DranvikProcessing, MatchesTheFormulas)
{
    // Entry 0 keeps the defaults. The others cover the deepest sweep, tremolo with a negative
    // phase difference, inverted tremolo and the integrated shape.
    std::vector<Settings> table(5);
    table[1].depth = 1, table[1].rate = std::log10(7.0), table[1].phaseDifference = 0.3;
    table[2].tremolo = 0.8, table[2].tremoloPhase = 0.2, table[2].sinc = true, table[2].phaseDifference = -0.25;
    table[3].tremolo = 1, table[3].invert = true, table[3].depth = 0.1;
    table[4].realistic = true, table[4].sinc = true, table[4].depth = 0.7;
    for (int32_t rate : {44100, 48000, 96000})
        for (int32_t channels : {1, 2})
            for (bool inPlace : {false, true})
                for (size_t k = 0; k < table.size(); ++k) {
                    SCOPED_TRACE(testing::Message() << rate << " Hz, " << channels << " ch, in place " << inPlace
                                                    << ", settings " << k);
                    Prepared p(table[k], channels, rate);
                    const Signal in = Noise(channels, 3000, static_cast<uint32_t>(k + 11 * channels));
                    const Signal out = YEffectTest::RunBlocks(p.effect, in, 300, inPlace);
                    // The reference takes the shape table from the effect, so this compares the
                    // reading and the gain; the table itself is checked in the shape test.
                    const Signal want = Reference(table[k], p.effect.ShapeInUse(), rate, in);
                    const double worst = YEffectTest::MaxDifference(out, want);
                    // Float rounding of the interpolation apart (up to 3e-5
                    // with the deepest span at 96 kHz).
                    EXPECT_LT(worst, 5e-5);
                }
}

TEST(DranvikProcessing, InPlaceBuffersCarryTheInputNotTheOutput)
{
    // A read before the write: with the same buffer for input and output the
    // line holds the input, so an impulse comes back once, at its delay.
    Settings s;
    s.depth = 0;  // a span of 1 sample: the delay stays within 20 ... 22
    Prepared p(s, 1, 44100);
    Signal x(1, std::vector<float>(200));
    x[0][0] = 1;
    const Signal y = YEffectTest::RunBlocks(p.effect, x, 200, true);
    // An impulse of 1 carries an energy of 1. The limit of 1.5 leaves room for the interpolation
    // but not for a second echo of similar size.
    double energy = 0;
    for (float v : y[0])
        energy += double(v) * v;
    size_t peak = 0;
    for (size_t n = 0; n < y[0].size(); ++n)
        if (std::fabs(y[0][n]) > std::fabs(y[0][peak]))
            peak = n;
    EXPECT_GE(peak, 20u);
    EXPECT_LE(peak, 22u);
    EXPECT_LT(energy, 1.5);  // not fed back into itself
    // If the output got into the line, the impulse would return after twice the delay, at 40 ...
    // 44 samples. Exact zeros rule out even a faint repeat.
    for (size_t n = 40; n < y[0].size(); ++n)
        EXPECT_EQ(y[0][n], 0.0f) << n;
}

TEST(DranvikState, ShapeAndOlderKeysAndSilence)
{
    Prepared p(Settings(), 2, 44100);
    EXPECT_EQ(p.effect.IsSilent(), 1);
    Signal one(2, std::vector<float>(4));
    // One nonzero sample in one of the two channels is enough to end the silence while it is in
    // the line.
    one[0][0] = 0.5f;
    YEffectTest::RunBlocks(p.effect, one, 4, false);
    EXPECT_EQ(p.effect.IsSilent(), 0);

    YXmlItem item("settings");
    item.SetAttribute("shape", "11");
    item.SetAttribute("parametersynclength_", "6");
    p.effect.LoadParameters(item);
    EXPECT_EQ(p.effect.Generator().shape, 11);
    // The older length is translated, not copied: 6 becomes 9 in the entry right after the sync
    // group.
    EXPECT_EQ(p.effect.Descriptor(Effect::Sync + 1).enumeration.value, 9);
    YXmlItem stored("settings");
    p.effect.StoreParameters(stored);
    // The shape is read from an attribute above but stored as an item of its own.
    EXPECT_NE(stored.FindSubItem("shape"), nullptr);
    // The key is the prefix parameter followed by the identifier, so renaming an identifier would
    // lose stored settings.
    EXPECT_TRUE(stored.HasAttribute("parameterClassicMode"));
}

}  // namespace
