// The auto-pan: its output against the panner formulas computed here
// (sample exact) at three rates, separate and in-place buffers, with a
// depth glide; the pan-law gains at the extremes; mono and the channels
// after the second passing unchanged; the parameter table; the older
// pan-law key.
#include "framework/io/YXmlItem.h"
#include "plugins/lorvish/LorvishAudioEffectPlugin.h"
#include "tests/framework/plugin/YPluginTestSupport.h"
#include "tests/plugins/YEffectTestSignal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using Plugin = LorvishAudioEffectPlugin;
using YEffectTest::Signal;

constexpr int32_t kFrames = 3000;
constexpr int32_t kBlock = 500;

// The panner written out over the first two channels; depth glides to
// laterDepth from the third block on.
Signal Reference(const YSignalGenerator& lfo, const Signal& input, int32_t rate, double depthValue, double rateExponent,
                 double lawDb, double laterDepth)
{
    const double increment = std::pow(10.0, rateExponent) / rate;
    const double g = std::pow(10.0, (lawDb - 6) * 0.05);
    Signal out = input;
    YEffectTest::Glide glide{0.4};
    double phase = 0;
    for (int32_t start = 0, b = 0; start < kFrames; start += kBlock, ++b) {
        double depth = glide.Start();
        const double step = glide.Step(b < 2 ? depthValue : laterDepth, kBlock);
        for (int32_t i = start; i < start + kBlock; ++i) {
            const double e = lfo.GetPhaseValue(phase) * depth;
            phase += increment;
            depth += step;
            double w[4] = {1 - e, 0, e, 1};  // L to first, R to first, L to second, R to second
            if (e < 0) {
                w[0] = 1;
                w[1] = -e;
                w[2] = 0;
                w[3] = 1 + e;
            }
            const double a = std::fabs(e);
            const double k = g * a + (1 - a);
            const double l = input[0][i] + 1e-15, r = input[1][i] + 1e-15;
            out[0][i] = static_cast<float>(k * w[0] * l + k * w[1] * r);
            out[1][i] = static_cast<float>(k * w[2] * l + k * w[3] * r);
        }
        phase -= std::trunc(phase);
    }
    return out;
}

TEST(Lorvish, OutputFollowsThePannerFormulas)
{
    struct Case
    {
        double depth, rateExponent, law;
    };
    const Case cases[] = {{1.0, std::log10(7.0), 6}, {0.6, std::log10(19.0), 0}, {0.9, std::log10(0.3), -12}};
    for (const int32_t rate : {44100, 48000, 96000})
        for (const bool inPlace : {false, true})
            for (const Case& k : cases) {
                SCOPED_TRACE(testing::Message() << rate << " Hz, in place " << inPlace << ", law " << k.law);
                Plugin p;
                YEffectTest::Prepare(p, 2, rate);
                p.Descriptor(Plugin::Depth).real.value = k.depth;
                p.Descriptor(Plugin::Rate).real.value = k.rateExponent;
                p.Descriptor(Plugin::PanLaw).real.value = k.law;
                p.Update();
                const Signal in = YEffectTest::Noise(2, kFrames);
                const Signal got = YEffectTest::RunBlocks(p, in, kBlock, inPlace, [&](int32_t b) {
                    if (b == 2)
                        p.Descriptor(Plugin::Depth).real.value = 0.2;
                });
                const Signal want = Reference(p.Generator(), in, rate, k.depth, k.rateExponent, k.law, 0.2);
                for (int32_t c = 0; c < 2; ++c)
                    for (int32_t i = 0; i < kFrames; ++i)
                        ASSERT_EQ(got[c][i], want[c][i]) << "channel " << c << " sample " << i;
            }
}

TEST(Lorvish, PanLawSetsTheGainAtTheExtremes)
{
    // Depth 1 at 1 Hz over a second: the LFO reaches +1 at 0.25 and -1 at
    // 0.75 of it. Both inputs 1.
    struct Case
    {
        double law, extremeGain;
    };
    const Case cases[] = {{6, 1.0}, {0, std::pow(10.0, -0.3)}, {12, std::pow(10.0, 0.3)}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.law);
        Plugin p;
        YEffectTest::Prepare(p, 2, 48000);
        p.Descriptor(Plugin::Depth).real.value = 1;
        p.Descriptor(Plugin::Rate).real.value = 0;
        p.Descriptor(Plugin::PanLaw).real.value = k.law;
        p.Update();
        p.SnapParameters();
        const Signal out = YEffectTest::RunBlocks(p, Signal(2, std::vector<float>(48000, 1.0f)), 480, false);
        // Centre: unit gain whatever the law.
        EXPECT_NEAR(out[0][0], 1.0, 1e-6);
        EXPECT_NEAR(out[1][0], 1.0, 1e-6);
        // +1 pans to the second channel: both inputs there, the first silent.
        EXPECT_NEAR(out[0][12000], 0.0, 1e-6);
        EXPECT_NEAR(out[1][12000], 2 * k.extremeGain, 1e-5);
        EXPECT_NEAR(out[0][36000], 2 * k.extremeGain, 1e-5);
        EXPECT_NEAR(out[1][36000], 0.0, 1e-6);
    }
}

TEST(Lorvish, MonoAndFurtherChannelsPassUnchanged)
{
    {
        Plugin p;
        YEffectTest::Prepare(p, 1, 44100);
        p.Descriptor(Plugin::Depth).real.value = 1;
        p.Update();
        const Signal in = YEffectTest::Noise(1, 1000);
        EXPECT_EQ(YEffectTest::RunBlocks(p, in, 100, false), in);
        EXPECT_EQ(p.Phase(), 0.0);  // mono leaves the phase alone
    }
    Plugin p;
    YEffectTest::Prepare(p, 4, 44100);
    const Signal in = YEffectTest::Noise(4, 1000, 9);
    for (const bool inPlace : {false, true}) {
        const Signal out = YEffectTest::RunBlocks(p, in, 100, inPlace);
        EXPECT_EQ(out[2], in[2]);
        EXPECT_EQ(out[3], in[3]);
        EXPECT_NE(out[0], in[0]);
    }
    // Depth 0: both outputs are their inputs plus the guard.
    Plugin flat;
    YEffectTest::Prepare(flat, 2, 44100);
    flat.Descriptor(Plugin::Depth).real.value = 0;
    flat.SnapParameters();
    const Signal out = YEffectTest::RunBlocks(flat, in, 100, false);
    for (int32_t i = 0; i < 1000; ++i)
        ASSERT_EQ(out[0][i], static_cast<float>(in[0][i] + 1e-15)) << i;
}

TEST(Lorvish, ParameterTableAndTheOlderPanLawKey)
{
    Plugin p;
    const YParameterDescriptor& law = p.Descriptor(Plugin::PanLaw);
    EXPECT_EQ(Text(law.identifier), "panlaw2");
    EXPECT_EQ(Text(law.format), "{+0.2} dB");
    EXPECT_EQ(law.flags & 0xFFu, 0x49u);
    EXPECT_DOUBLE_EQ(law.real.defaultValue, 6);
    EXPECT_EQ(p.Descriptor(Plugin::Depth).flags & 0xFFu, 0x41u);
    EXPECT_EQ(p.Descriptor(Plugin::Rate).flags & 0xFFu, 0x61u);
    EXPECT_EQ(p.GetInfo().ParameterCount(), 7);
    EXPECT_EQ(Text(p.Descriptor(Plugin::Sync).identifier), "sync");

    struct Case
    {
        const char* older;
        double want;
    };
    for (const Case& k : {Case{"0", 6.0}, Case{"-4.5", 1.5}}) {
        YXmlItem item("settings");
        item.SetAttribute("parameterpanlaw", k.older);
        item.SetAttribute("parameterpanlaw2", "-3");
        Plugin q;
        q.LoadParameters(item);
        EXPECT_DOUBLE_EQ(q.Descriptor(Plugin::PanLaw).real.value, k.want) << k.older;
    }
    // A current state keeps its own value; the capitalised older shape
    // attribute sets the basic waveform.
    YXmlItem item("settings");
    item.SetAttribute("parameterpanlaw2", "-3");
    item.SetAttribute("Shape", "2");
    Plugin q;
    q.LoadParameters(item);
    EXPECT_DOUBLE_EQ(q.Descriptor(Plugin::PanLaw).real.value, -3);
    EXPECT_EQ(q.Generator().shape, 2);
    EXPECT_EQ(q.Generator().envelopeDepth, 0);
}

} // namespace
