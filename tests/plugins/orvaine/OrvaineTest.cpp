// The flanger: parameters and their texts, what Update makes of them, the
// state's older keys, processing against the formulas at three rates, the
// specialised loop forms against the general loop, and filter designs kept
// below Nyquist.
#include "framework/io/YXmlItem.h"
#include "framework/plugin/YAudioEffectPluginToAudioPluginAdapter.h"
#include "framework/plugin/YParameterRamp.h"
#include "plugins/orvaine/OrvaineAudioEffectPlugin.h"
#include "tests/plugins/YEffectTestSignal.h"
#include "tests/plugins/orvaine/OrvaineReference.h"

#include "tests/framework/plugin/YPluginTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace {

using Effect = OrvaineAudioEffectPlugin;
using OrvaineTest::Settings;
using YEffectTest::Noise;
using YEffectTest::Signal;

void Apply(Effect& e, const Settings& s)
{
    e.Descriptor(Effect::Mode).enumeration.value = s.mode;
    const std::pair<int32_t, double> values[] = {
        {Effect::Depth, s.depth},       {Effect::Range, s.range},
        {Effect::Rate, s.rate},         {Effect::Feedback, s.feedback},
        {Effect::PhaseDifference, s.phaseDifference}, {Effect::Delay, s.delay},
        {Effect::MinFrequency, s.minFrequency},       {Effect::MaxFrequency, s.maxFrequency},
        {Effect::Jet, s.jet},           {Effect::JetPhase, s.jetPhase},
        {Effect::Saturation, s.saturation}};
    for (const auto& [index, value] : values)
        e.Descriptor(index).real.value = value;
}

struct Prepared : YEffectTest::Prepared<Effect>
{
    Prepared(const Settings& s, int32_t channels, int32_t rate)
        : YEffectTest::Prepared<Effect>(s.sinc, channels, rate, [&](Effect& e) { Apply(e, s); })
    {
    }
};

TEST(OrvaineParameters, TableNamesRangesAndFlags)
{
    Effect e;
    ASSERT_EQ(e.GetInfo().ParameterCount(), 16);
    struct Row {
        int32_t index;
        const char* name;
        const char* id;
        uint32_t flags0;  // first flag byte
    };
    const Row rows[] = {{Effect::Mode, "Mode", "Mode", 0x63},
                        {Effect::Depth, "Depth", "Depth", 0x43},
                        {Effect::Range, "Range", "Range2", 0x63},
                        {Effect::Rate, "Rate", "Rate", 0x63},
                        {Effect::Feedback, "Feedback", "Feedback", 0x43},
                        {Effect::PhaseDifference, "Phase difference", "phasediff", 0x69},
                        {Effect::Delay, "Delay", "Delay", 0x69},
                        {Effect::MinFrequency, "Min frequency", "MinFreq", 0x29},
                        {Effect::MaxFrequency, "Max frequency", "MaxFreq", 0x29},
                        {Effect::Jet, "Jet", "TremoloDepth", 0x41},
                        {Effect::JetPhase, "Jet phase", "TremoloPhase", 0x41},
                        {Effect::Saturation, "Saturation", "Saturation", 0x61},
                        {Effect::Sync, "Synchronization", "sync", 0x61},
                        {Effect::Sync + 1, "Length", "synclength__", 0x61}};
    for (const Row& r : rows) {
        const YParameterDescriptor& d = e.Descriptor(r.index);
        EXPECT_EQ(Text(d.name), r.name);
        EXPECT_EQ(Text(d.identifier), r.id);
        EXPECT_EQ(d.flags & 0xFF, r.flags0) << r.name;
    }
    EXPECT_EQ(e.Descriptor(Effect::Range).real.curve, 1);
    EXPECT_DOUBLE_EQ(e.Descriptor(Effect::Rate).real.defaultValue, std::log10(0.2));
    EXPECT_DOUBLE_EQ(e.Descriptor(Effect::MaxFrequency).real.maximum, std::log10(20000.0));
    EXPECT_TRUE(e.GetInfo().HasFlags(0x44));
    EXPECT_TRUE(e.GetInfo().HasFlags(0x100));
    EXPECT_EQ(e.GetInfo().SpecialParameterCount(), 1);
    EXPECT_EQ(e.GetTailSize(), -1);
}

TEST(OrvaineParameters, DepthShowsWetAndDryAndReadsPercent)
{
    Effect e;
    YParameterDescriptor& d = e.Descriptor(Effect::Depth);
    const std::pair<double, const char*> cases[] = {{1, "100.00% wet, 100.00% dry"},
                                                    {1.5, "100.00% wet, 50.00% dry"},
                                                    {-0.5, "-50.00% wet, 100.00% dry"},
                                                    {2, "100.00% wet, 0.00% dry"}};
    for (const auto& [value, text] : cases) {
        d.real.value = value;
        YString out;
        Effect::DepthConverter(out, d, YString(), 0);
        EXPECT_EQ(Text(out), text);
    }
    YString out;
    Effect::DepthConverter(out, d, YString("150"), 0);
    EXPECT_DOUBLE_EQ(d.real.value, 1.5);
    Effect::DepthConverter(out, d, YString("900"), 0);
    EXPECT_DOUBLE_EQ(d.real.value, 2.0);
}

TEST(OrvaineUpdate, EngineSizesFromTheDefaults)
{
    struct Case {
        bool sinc;
        int mode;
        int32_t flanging, dry, latency;
        bool dryDelayed;
    };
    const Case cases[] = {{false, 0, 889, 1, 0, false},
                          {true, 0, 923, 18, 18, true},
                          {false, 1, 889, 18, 18, true},
                          {true, 1, 923, 35, 35, true}};
    for (const Case& c : cases) {
        Settings s;
        s.sinc = c.sinc;
        s.mode = c.mode;
        Prepared p(s, 2, 44100);
        const Effect& e = p.effect;
        SCOPED_TRACE(testing::Message() << "sinc " << c.sinc << " mode " << c.mode);
        EXPECT_DOUBLE_EQ(e.MaximumRange(), 441);
        EXPECT_NEAR(e.TargetRange(), 35.28, 1e-9);
        EXPECT_NEAR(e.CurrentRange(), 35.28, 1e-9);
        EXPECT_EQ(e.PreDelay(1).Size(), 1);
        EXPECT_EQ(e.FlangingDelay(1).Size(), c.flanging);
        EXPECT_EQ(e.DryDelay(1).Size(), c.dry);
        EXPECT_EQ(e.DryDelayed(), c.dryDelayed);
        EXPECT_EQ(p.effect.GetLatency(), c.latency);
    }
}

TEST(OrvaineUpdate, RangeBoundsAndGlide)
{
    Settings s;
    Prepared p(s, 1, 44100);
    p.effect.Descriptor(Effect::Range).real.value = 0.01;
    p.effect.Update();
    EXPECT_DOUBLE_EQ(p.effect.RangeStep(), 0.01);
    EXPECT_DOUBLE_EQ(p.effect.TargetRange(), 441);
    // While processing the range moves by 0.01 a sample and carries over.
    Signal silence(1, std::vector<float>(1000));
    YEffectTest::RunBlocks(p.effect, silence, 128, false);
    EXPECT_NEAR(p.effect.CurrentRange(), 35.28 + 10, 1e-6);

    Settings zero;
    zero.range = 0;
    Prepared q(zero, 1, 44100);
    EXPECT_DOUBLE_EQ(q.effect.TargetRange(), 1);
}

TEST(OrvaineState, OlderRangeKeyAndShape)
{
    Settings s;
    Prepared p(s, 2, 44100);
    YXmlItem item("settings");
    item.SetAttribute("parameterRange", "0.1");
    item.SetAttribute("shape", "2");
    p.effect.LoadParameters(item);
    EXPECT_NEAR(p.effect.Descriptor(Effect::Range).real.value, 0.004, 1e-12);
    EXPECT_NEAR(p.effect.TargetRange(), 44100 * 0.004, 1e-9);
    EXPECT_EQ(p.effect.Generator().shape, 2);

    // What is stored loads back to the same descriptors and shape.
    YXmlItem stored("settings");
    p.effect.StoreParameters(stored);
    EXPECT_TRUE(stored.HasAttribute("parameterTremoloDepth"));
    EXPECT_NE(stored.FindSubItem("shape"), nullptr);
    Effect other;
    other.LoadParameters(stored);
    EXPECT_DOUBLE_EQ(other.Descriptor(Effect::Range).real.value, p.effect.Descriptor(Effect::Range).real.value);
    EXPECT_EQ(other.Generator().shape, 2);
}

TEST(OrvaineSilence, FlangingDelayDecidesIt)
{
    Settings s;
    Prepared p(s, 2, 44100);
    EXPECT_EQ(p.effect.IsSilent(), 1);
    Signal one(2, std::vector<float>(8, 0.0f));
    one[1][0] = 1;
    YEffectTest::RunBlocks(p.effect, one, 8, false);
    EXPECT_EQ(p.effect.IsSilent(), 0);
}

// Output against the formulas, mono and stereo, three rates, separate and
// in-place buffers, both reads, over a table of settings.
TEST(OrvaineProcessing, MatchesTheFormulas)
{
    std::vector<Settings> table(6);
    table[1].depth = 1.5, table[1].feedback = 0.7, table[1].phaseDifference = 0.25, table[1].rate = std::log10(3.0);
    table[2].mode = 1, table[2].range = 0.004, table[2].jet = 0.8, table[2].jetPhase = 0.3, table[2].feedback = -0.5;
    table[3].sinc = true, table[3].delay = 0.002, table[3].saturation = 0.6, table[3].phaseDifference = -0.4;
    table[4].sinc = true, table[4].mode = 1, table[4].jet = -0.6, table[4].depth = -1.2,
    table[4].minFrequency = std::log10(300.0), table[4].maxFrequency = std::log10(5000.0);
    table[5].depth = 2, table[5].feedback = 0.95, table[5].saturation = 1, table[5].range = 0.01,
    table[5].rate = std::log10(15.0);
    for (int32_t rate : {44100, 48000, 96000})
        for (int32_t channels : {1, 2})
            for (bool inPlace : {false, true})
                for (size_t k = 0; k < table.size(); ++k) {
                    SCOPED_TRACE(testing::Message() << rate << " Hz, " << channels << " ch, in place " << inPlace
                                                    << ", settings " << k);
                    Prepared p(table[k], channels, rate);
                    const Signal in = Noise(channels, 3000, static_cast<uint32_t>(k * 7 + channels));
                    const Signal out = YEffectTest::RunBlocks(p.effect, in, 257, inPlace);
                    const Signal want = OrvaineTest::Reference(table[k], p.effect.Generator(), rate, in);
                    const double worst = YEffectTest::MaxDifference(out, want);
                    EXPECT_LT(worst, 2e-5);
                }
}

TEST(OrvaineProcessing, ImpulseReturnsWhereTheLFOPutsIt)
{
    Settings s;
    s.depth = 2;  // wet only
    Prepared p(s, 1, 44100);
    Signal impulse(1, std::vector<float>(200));
    impulse[0][0] = 1;
    const Signal out = YEffectTest::RunBlocks(p.effect, impulse, 200, false);
    // The LFO barely moves in 200 samples: at phase 0 the sine is 0, so the
    // delay is 4 + 35.28 samples (a cubic read spreads the impulse).
    size_t peak = 0;
    for (size_t n = 0; n < out[0].size(); ++n)
        if (std::fabs(out[0][n]) > std::fabs(out[0][peak]))
            peak = n;
    EXPECT_NEAR(static_cast<double>(peak), 4 + (1 - p.effect.Generator().GetPhaseValue(0)) * 35.28, 1.0);
    for (size_t n = 0; n < 30; ++n)
        EXPECT_EQ(out[0][n], 0.0f) << n;  // no undelayed input at depth 2
}

// Every specialised form gives the general loop's samples, over random
// settings that reach all 32 forms (ramps, glides and jets included).
TEST(OrvaineProcessing, SpecialisedFormsEqualTheGeneralLoop)
{
    std::mt19937 random(12345);
    std::uniform_real_distribution<double> u(0, 1);
    for (int round = 0; round < 96; ++round) {
        Settings s;
        s.mode = round % 2;
        s.sinc = (round / 2) % 2 != 0;
        s.saturation = (round / 4) % 2 ? u(random) : 0;
        s.jet = (round / 8) % 2 ? u(random) * 2 - 1 : 0;
        s.feedback = u(random) * 1.8 - 0.9;
        s.depth = u(random) * 4 - 2;
        s.phaseDifference = u(random) * 2 - 1;
        s.delay = u(random) * 0.005;
        s.rate = u(random) * 2 - 1;
        const int32_t channels = 1 + round % 3;
        Prepared a(s, channels, 44100), b(s, channels, 44100);
        // Ramps and a glide in some blocks.
        const bool move = (round / 16) % 2 != 0;
        const Signal in = Noise(channels, 600, static_cast<uint32_t>(round));
        for (int block = 0; block < 4; ++block) {
            if (move && block == 1)
                for (Effect* e : {&a.effect, &b.effect}) {
                    e->Descriptor(Effect::Depth).real.value = s.depth * 0.5;
                    e->Descriptor(Effect::Jet).real.value = -s.jet;
                    e->Descriptor(Effect::Feedback).real.value = s.feedback * 0.5;
                    e->Descriptor(Effect::Range).real.value = 0.002;
                    e->Update();
                }
            Signal x(channels), y(channels);
            for (int32_t c = 0; c < channels; ++c)
                x[c].assign(in[c].begin() + block * 150, in[c].begin() + block * 150 + 150);
            y = x;
            std::vector<float*> xi, xo, yi, yo;
            for (int32_t c = 0; c < channels; ++c) {
                xi.push_back(x[c].data()), xo.push_back(x[c].data());
                yi.push_back(y[c].data()), yo.push_back(y[c].data());
            }
            a.effect.Process(nullptr, xi.data(), xo.data(), 150);
            b.effect.ProcessGeneral(nullptr, yi.data(), yo.data(), 150);
            for (int32_t c = 0; c < channels; ++c)
                for (int n = 0; n < 150; ++n)
                    ASSERT_EQ(x[c][n], y[c][n]) << "round " << round << " block " << block << " ch " << c << " n " << n;
        }
        EXPECT_EQ(a.effect.CurrentRange(), b.effect.CurrentRange());
        EXPECT_EQ(a.effect.Phase(), b.effect.Phase());
    }
}

// Channels run two at a time in chunks: pairs and a last single channel,
// over blocks longer than a chunk, shorter and of one frame, give the
// general loop's samples, also where the state carries from block to block.
TEST(OrvaineProcessing, PairedChannelsEqualTheGeneralLoop)
{
    struct Case
    {
        int32_t channels;
        bool sinc;
        double saturation, feedback, jet;
    };
    const Case cases[] = {{2, false, 0, 0.5, 0},  {4, false, 0.7, -0.95, 0}, {5, false, 0, 0.9, 0.6},
                          {2, true, 0.3, 0.5, 0}, {3, true, 0, -0.5, -0.4}};
    const int32_t blocks[] = {1000, 1, 129, 127, 600};
    for (const Case& t : cases) {
        Settings s;
        s.sinc = t.sinc;
        s.saturation = t.saturation;
        s.feedback = t.feedback;
        s.jet = t.jet;
        s.range = 0.001;
        s.rate = std::log10(0.5);
        s.phaseDifference = 0.25;
        Prepared a(s, t.channels, 48000), b(s, t.channels, 48000);
        const Signal in = Noise(t.channels, 2000, static_cast<uint32_t>(t.channels * 7 + t.sinc));
        int32_t at = 0;
        for (const int32_t frames : blocks) {
            if (frames == 127)  // a glide of the range in the next blocks
                for (Effect* e : {&a.effect, &b.effect}) {
                    e->Descriptor(Effect::Range).real.value = 0.003;
                    e->Update();
                }
            Signal x(t.channels), y(t.channels);
            for (int32_t c = 0; c < t.channels; ++c)
                x[c].assign(in[c].begin() + at, in[c].begin() + at + frames);
            y = x;
            std::vector<float*> xp, yp;
            for (int32_t c = 0; c < t.channels; ++c)
                xp.push_back(x[c].data()), yp.push_back(y[c].data());
            a.effect.Process(nullptr, xp.data(), xp.data(), frames);
            b.effect.ProcessGeneral(nullptr, yp.data(), yp.data(), frames);
            for (int32_t c = 0; c < t.channels; ++c)
                for (int32_t n = 0; n < frames; ++n)
                    ASSERT_EQ(x[c][n], y[c][n]) << t.channels << " channels, sinc " << t.sinc << ", at " << at
                                                << " ch " << c << " n " << n;
            at += frames;
        }
        EXPECT_EQ(a.effect.CurrentRange(), b.effect.CurrentRange());
        EXPECT_EQ(a.effect.Phase(), b.effect.Phase());
    }
}

// Stereo blocks of every length against the general loop, where the
// flanging delay sweeps from 3 samples to well past a block (so the reads
// run ahead of the block's writes in some chunks, in turn with them in
// others, and switch within a chunk), with pre-delays of one sample, a few
// and many, and a NaN and both infinities in the left input: the same bits
// (a NaN where the general loop gives one), and every sample after them
// finite.
TEST(OrvaineProcessing, StereoBlocksOfEveryLengthEqualTheGeneralLoop)
{
    struct Case
    {
        double delay, feedback, saturation;
        int mode;
    };
    const Case cases[] = {{0, 0.9, 0, 0}, {0.0001, -0.7, 0.5, 0}, {0.005, 0.5, 0, 1}, {0.0004, 0.95, 1, 1}};
    constexpr int32_t kTotal = 6000, kBad = 2500;
    const Signal in = Noise(2, kTotal, 77);
    for (const Case& t : cases)
        for (const int32_t frames : {1, 16, 17, 512, 2500}) {
            SCOPED_TRACE(testing::Message() << "pre-delay " << t.delay << ", mode " << t.mode << ", blocks of "
                                            << frames);
            Settings s;
            s.delay = t.delay;
            s.feedback = t.feedback;
            s.saturation = t.saturation;
            s.mode = t.mode;
            s.range = 0.001;
            s.rate = std::log10(6.0);
            s.phaseDifference = 0.25;
            Prepared a(s, 2, 48000), b(s, 2, 48000);
            Signal x = in;
            x[0][kBad] = std::numeric_limits<float>::quiet_NaN();
            x[0][kBad + 1] = std::numeric_limits<float>::infinity();
            x[0][kBad + 2] = -std::numeric_limits<float>::infinity();
            Signal y = x;
            for (int32_t at = 0; at < kTotal; at += frames) {
                const int32_t n = std::min(frames, kTotal - at);
                float* xp[] = {x[0].data() + at, x[1].data() + at};
                float* yp[] = {y[0].data() + at, y[1].data() + at};
                a.effect.Process(nullptr, xp, xp, n);
                b.effect.ProcessGeneral(nullptr, yp, yp, n);
            }
            for (int32_t c = 0; c < 2; ++c)
                for (int32_t n = 0; n < kTotal; ++n) {
                    if (std::isnan(y[c][n])) {
                        ASSERT_TRUE(std::isnan(x[c][n])) << "ch " << c << " n " << n;
                    } else {
                        ASSERT_EQ(x[c][n], y[c][n]) << "ch " << c << " n " << n;
                    }
                    if (c == 1 || n < kBad || n > kBad + 2) {
                        ASSERT_TRUE(std::isfinite(x[c][n])) << "ch " << c << " n " << n;
                    }
                }
        }
}

TEST(OrvaineProcessing, FilterDesignsStayBelowNyquist)
{
    // The default 20 kHz low-pass at 32 kHz and 22.05 kHz: a stable section,
    // the output bounded and finite.
    for (int32_t rate : {32000, 22050, 8000}) {
        Settings s;
        s.minFrequency = std::log10(15000.0);  // also the high-pass above Nyquist at 8 kHz
        Prepared p(s, 1, rate);
        const Signal in = Noise(1, rate / 2, 3);
        const Signal out = YEffectTest::RunBlocks(p.effect, in, 512, true);
        float peak = 0;
        for (float v : out[0]) {
            ASSERT_TRUE(std::isfinite(v)) << rate;
            peak = std::max(peak, std::fabs(v));
        }
        EXPECT_LT(peak, 4.0f) << rate;
        // Both sections' poles inside the unit circle.
        for (const auto* f : {&p.effect.LowPass(), &p.effect.HighPass()}) {
            const double a1 = -f->minusA1, a2 = -f->minusA2;
            EXPECT_LT(std::fabs(a2), 1.0) << rate;
            EXPECT_LT(std::fabs(a1), 1.0 + a2) << rate;
        }
    }
}

// The LFO's period read from the output alone: impulses 10 ms apart go
// through the wet path only, each arrives after the delay the LFO sets at
// that moment, and the upward crossings of that delay trajectory through
// its middle give the period. Free-running, "Rate" is the frequency's
// base-10 logarithm; synchronised to 120 beats per minute, "1 / 4" is
// 4 cycles per whole note (2 Hz), triplets 1.5 times that, dotted 4 / 3.
TEST(OrvaineProcessing, LFOPeriodFollowsTheRateAndTheHostTempo)
{
    struct Case {
        double rate;  // base-10 logarithm of hertz (free-running)
        int32_t syncLength, syncType;  // synchronised when syncLength >= 0
        double hz, seconds;
    };
    const Case cases[] = {{std::log10(0.2), -1, 0, 0.2, 11},  {0, -1, 0, 1, 4.5},
                          {std::log10(7.5), -1, 0, 7.5, 1.5}, {0, 9, 0, 2, 3},
                          {0, 10, 1, 6, 1},                   {0, 9, 2, 8.0 / 3, 2.5}};
    constexpr int32_t rate = 48000, spacing = 480, block = 512;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hz << " Hz, sync length " << c.syncLength << " type " << c.syncType);
        Settings s;
        s.depth = 2;  // wet only
        s.range = 0.002;
        s.rate = c.rate;
        Prepared p(s, 1, rate);
        if (c.syncLength >= 0) {
            p.effect.Descriptor(Effect::Sync + 1).enumeration.value = c.syncLength;
            p.effect.Descriptor(Effect::Sync + 2).enumeration.value = c.syncType;
            p.effect.HostSync().SetEnabled(true);
            p.effect.Update();
        }
        const int32_t frames = static_cast<int32_t>(c.seconds * rate);
        std::vector<float> x(static_cast<size_t>(frames)), y(x.size());
        for (int32_t n = 0; n < frames; n += spacing)
            x[n] = 1;
        YEffectTimeInfo time;
        time.tempo = 120;
        for (int32_t start = 0; start < frames; start += block) {
            time.position = start / double(rate) * 2;  // quarter notes at 120 per minute
            float* in[] = {x.data() + start};
            float* out[] = {y.data() + start};
            p.effect.Process(c.syncLength >= 0 ? &time : nullptr, in, out, std::min(block, frames - start));
        }
        // Each impulse's arrival: the largest output within its spacing,
        // refined by a parabola through the neighbours.
        std::vector<double> delay;
        for (int32_t n = 0; n + spacing <= frames; n += spacing) {
            int32_t k = n + 1;
            for (int32_t i = n + 1; i + 1 < n + spacing; ++i)
                if (std::fabs(y[i]) > std::fabs(y[k]))
                    k = i;
            const double a = y[k - 1], b = y[k], d = y[k + 1];
            delay.push_back(k - n + 0.5 * (a - d) / (a - 2 * b + d));
        }
        const auto [low, high] = std::minmax_element(delay.begin(), delay.end());
        // The sweep spans the whole range: 4 to 4 + 2 x 96 samples.
        EXPECT_NEAR(*high - *low, 2 * 96, 2);
        const double middle = (*low + *high) / 2;
        std::vector<double> crossings;
        for (size_t k = 1; k < delay.size(); ++k)
            if (delay[k - 1] < middle && delay[k] >= middle)
                crossings.push_back((k - 1 + (middle - delay[k - 1]) / (delay[k] - delay[k - 1])) * spacing / rate);
        ASSERT_GE(crossings.size(), 2u);
        const double period = (crossings.back() - crossings.front()) / static_cast<double>(crossings.size() - 1);
        EXPECT_NEAR(1 / period, c.hz, c.hz * 2e-3);
    }
}

TEST(OrvaineProcessing, SkipAdvancesThePhase)
{
    Settings s;
    s.rate = 0;  // 1 Hz
    Prepared p(s, 1, 48000);
    p.effect.Skip(12000);
    EXPECT_NEAR(p.effect.Phase(), 0.25, 1e-12);
}

}  // namespace
