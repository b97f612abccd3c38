// The compressor effect: static curves and detection through Process at
// several rates, channel counts and buffer layouts against the reference;
// plain gain mode; the side chain; Skip; the stored state with its legacy
// keys; the meters and the shape graph.
#include "framework/dsp/YCPUFeatures.h"
#include "framework/io/YXmlItem.h"
#include "plugins/kelvora/KelvoraAudioEffectPlugin.h"
#include "plugins/kelvora/KelvoraDeliverable.h"
#include "tests/plugins/YEffectTestSupport.h"
#include "tests/plugins/kelvora/KelvoraReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using Plugin = KelvoraAudioEffectPlugin;
using Effect = YEffectTest::Effect<Plugin, &KelvoraAudioEffectPluginInterface>;
using YEffectTest::Signal;
using KelvoraTest::ReferenceCurve;

// Rounded to float first and then widened, so this is the float nearest to 1e-15 rather than the
// double 1e-15. It keeps the reference envelope above zero: a silent sample gives sqrt(1e-15) +
// 1e-15, about 3.2e-8.
constexpr double kGuard = static_cast<double>(1e-15f);

// Instant detection (attack, release and RMS length 0): the envelope is the
// magnitude of the gained detector signal.
void MakeInstant(Effect& fx)
{
    fx.Set(Plugin::Attack, 0.0);
    fx.Set(Plugin::Release, 0.0);
    fx.Set(Plugin::RMSLength, 0.0);
}

// One run configuration for the sweep. The table below fills it by position, so the order of the
// fields matters, and the two adjacent bools would swap without a compile error.
struct Layout
{
    int32_t rate, channels;
    bool linked, inPlace;
};

// The rows cover the four combinations of linked and in place. The unlinked row with three
// channels cannot be split evenly into pairs, which is how the SSE2 detector form takes its
// signals.
const Layout kLayouts[] = {
    {44100, 1, true, true},  {48000, 2, true, false}, {96000, 2, false, true},
    {44100, 2, false, false}, {48000, 3, false, true}, {96000, 8, true, true},
};

// With instant detection the envelope depends on the current sample alone, so each output sample
// can be predicted without history. That is why the sweep can be cut into blocks of any size and
// still be compared sample by sample.
TEST(KelvoraEffect, StaticCurveOverALevelSweep)
{
    for (const Layout& l : kLayouts) {
        for (int knee : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << l.rate << " Hz, " << l.channels << " channels, linked " << l.linked
                                            << ", in place " << l.inPlace << ", knee " << knee);
            Effect fx(l.rate, l.channels);
            MakeInstant(fx);
            fx.Set(Plugin::Threshold, 0.4);
            fx.Set(Plugin::Ratio, 4.0);
            fx.Set(Plugin::Gain, 2.0);
            fx.Set(Plugin::OutputGain, -1.5);
            fx.SetItem(Plugin::KneeModeParameter, knee);
            fx.Set(Plugin::KneeSize, 0.6);
            fx.SetSwitch(Plugin::LinkChannels, l.linked);
            const Signal in = YEffectTest::LevelSweep(l.channels, 4000, -60.0, 6.0);
            // Blocks of 333 do not divide 4000: twelve of them cover 3996 samples and leave a last
            // block of 4, so short remainders are tested too.
            const Signal out = fx.Run(in, l.inPlace, 333);
            const ReferenceCurve reference(0.4, 4.0, knee, 0.6);
            // The decibel settings as factors: 2 dB is 10^(2/20) = 10^0.1, about 1.259, and -1.5
            // dB is 10^-0.075, about 0.841.
            const double gIn = std::pow(10.0, 0.1), gOut = std::pow(10.0, -0.075);
            for (int32_t i = 0; i < 4000; ++i) {
                double power = 0.0;
                for (int32_t c = 0; c < l.channels; ++c)
                    power += std::pow(in[c][i] * gIn, 2.0);
                                for (int32_t c = 0; c < l.channels; ++c) {
                    // Linked channels share the mean power, unlinked ones use their own. With
                    // gained samples 0.6 and 0, linking gives 0.36 / 2 = 0.18 and an envelope of
                    // about 0.424 for both; unlinked, the first channel detects 0.6.
                    const double x = l.linked ? power / l.channels : std::pow(in[c][i] * gIn, 2.0);
                    const double e = std::sqrt(x + kGuard) + kGuard;
                    // The input gain counts twice: it raises the level the detector sees and also
                    // scales the signal. The output gain only scales the result.
                    const double expected = in[c][i] * reference.GainFactor(e) * gIn * gOut;
                    // The relative part allows for float rounding of the samples. The tiny
                    // absolute part keeps the tolerance above zero where the expected value is
                    // zero.
                    ASSERT_NEAR(out[c][i], expected, 2e-7 * std::fabs(expected) + 1e-30) << c << " " << i;
                }
            }
        }
    }
}

// The burst lasts 0.2 s, 40 attack times, so the envelope has settled at 0.5 before it ends. The
// tail is as long, five release times, so the envelope falls back below the threshold.
TEST(KelvoraEffect, AttackAndReleaseOfABurst)
{
    for (int32_t rate : {44100, 48000, 96000}) {
        SCOPED_TRACE(rate);
        Effect fx(rate, 2);
        fx.Set(Plugin::RMSLength, 0.0);
        fx.Set(Plugin::Attack, 0.005);
        fx.Set(Plugin::Release, 0.04);
        fx.Set(Plugin::Threshold, 0.1);
        fx.Set(Plugin::Ratio, 20.0);
        // A constant burst of 0.5 on both channels, then a quiet tail of 0.001.
        const int32_t burst = rate / 5, tail = rate / 5;
        Signal in(2, std::vector<float>(static_cast<size_t>(burst + tail), 0.001f));
        for (auto& channel : in)
            std::fill(channel.begin(), channel.begin() + burst, 0.5f);
        const Signal out = fx.Run(in);
        const ReferenceCurve reference(0.1, 20.0, 0, 0.0);
        const double cA = KelvoraTest::Coefficient(0.005, rate), cR = KelvoraTest::Coefficient(0.04, rate);
        // The envelope as its two one-pole stages give it in closed form.
        auto envelope = [&](int32_t i) {
            // The exponent is i + 1 because the envelope already includes sample i when that
            // sample's gain is taken. The first sample therefore starts at 0.5 * (1 - cA), not at
            // zero.
            if (i < burst)
                return 0.5 * (1.0 - std::pow(cA, i + 1));
            const double top = 0.5 * (1.0 - std::pow(cA, burst));
            // The release starts from the level the attack reached and falls towards the tail's
            // 0.001. One release time into the tail it is about 0.001 + 0.499 * 0.368 = 0.185.
            return 0.001 + (top - 0.001) * std::pow(cR, i - burst + 1);
        };
        // The first and last probes have envelopes below the curve's corner at 0.1 squared = 0.01,
        // where nothing is reduced. The others lie above it, in the attack, at its end and in the
        // release.
        const int32_t probes[] = {0, rate / 200, rate / 100, burst - 1, burst + rate / 100, burst + rate / 25,
                                  burst + tail - 1};
        for (int32_t i : probes) {
            const double expected = in[0][i] * reference.GainFactor(envelope(i));
            EXPECT_NEAR(out[0][i], expected, 1e-4 * std::fabs(expected)) << i;
            EXPECT_EQ(out[0][i], out[1][i]);
        }
    }
}

TEST(KelvoraEffect, RatioOneIsAPlainGain)
{
    Effect fx(44100, 2);
    fx.Set(Plugin::Ratio, 1.0);
    fx.Set(Plugin::Gain, 6.0);
    fx.Set(Plugin::OutputGain, -2.0);
    const Signal in = YEffectTest::Noise(2, 1000, 1.0);
    const Signal out = fx.Run(in);
    // The comparison below is exact, so both gains must be multiplied in double and rounded to
    // float once. Applying two float gains in turn could differ in the last bit.
    const float k = static_cast<float>(std::pow(10.0, 0.3) * std::pow(10.0, -0.1));
    for (int32_t c = 0; c < 2; ++c)
        for (int32_t i = 0; i < 1000; ++i)
            ASSERT_EQ(out[c][i], in[c][i] * k);
    // The noise must leave no trace in the detector when the ratio is 1.
    EXPECT_EQ(fx.plugin->GetDetector(0).e, 0.0);
}

TEST(KelvoraEffect, UnlinkedOutputIsTheSameWithAndWithoutSSE2)
{
    // The flag is global, so its value is saved here and put back before the comparison; otherwise
    // later tests would run with the form forced here.
    const bool had = YCPUHasSSE2;
    Signal outputs[2];
    for (int form = 0; form < 2; ++form) {
        YCPUHasSSE2 = form == 1;
        // The flag is set before the effect is built, so construction and processing both see the
        // same value. Five channels leave one without a partner for the paired form.
        Effect fx(48000, 5);
        fx.SetSwitch(Plugin::LinkChannels, false);
        fx.Set(Plugin::Threshold, 0.3);
        fx.SetItem(Plugin::KneeModeParameter, 2);
        outputs[form] = fx.Run(YEffectTest::Noise(5, 6000, 0.9));
    }
    YCPUHasSSE2 = had;
    EXPECT_EQ(outputs[0], outputs[1]);
}

// Cookbook low-pass or high-pass with Q 1 as the side chain designs it.
std::vector<float> CookbookFilter(const std::vector<float>& x, bool lowPass, double hertz, double rate)
{
    // The angle is worked out in float, with a float 2 pi, while the rest is double. Changing its
    // precision would shift the coefficients slightly. For 5000 Hz at 44100 Hz it is about 0.712.
    const float w = 6.2831855f * static_cast<float>(hertz) / static_cast<float>(rate);
    // alpha is sin(w) / (2 Q), which for Q 1 is the factor 0.5.
    const double cw = std::cos(w), alpha = std::sin(w) * 0.5;
    const double b0 = lowPass ? (1 - cw) / 2 : (1 + cw) / 2, b1 = lowPass ? 1 - cw : -(1 + cw);
    const double a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
    std::vector<float> y(x.size());
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        // b0 also multiplies x2 because the first and third feed-forward coefficients are equal in
        // both filters. The feedback uses the unrounded double v; only the stored output is
        // narrowed to float.
        const double v = (b0 * x[i] + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2) / a0;
        // The older values must move before the newer ones are overwritten, or both delays would
        // hold the same sample.
        x2 = x1;
        x1 = x[i];
        y2 = y1;
        y1 = v;
        y[i] = static_cast<float>(v);
    }
    return y;
}

TEST(KelvoraEffect, SideChainFiltersTheDetector)
{
    Effect fx(44100, 2);
    Plugin& p = *fx.plugin;
    // Enabled at the range ends: no filter.
    p.sideChainEnable = true;
    // The side chain settings are plain members written directly, so Update is what brings them
    // into effect.
    p.Update();
    EXPECT_FALSE(p.LowPassActive());
    EXPECT_FALSE(p.HighPassActive());

    // Low-pass at 5 kHz with play on: the output is the filtered input.
    p.sideChainMaxFrequency = 5000.0;
    p.sideChainPlay = true;
    p.Update();
    EXPECT_TRUE(p.LowPassActive());
    const Signal in = YEffectTest::Noise(2, 3000, 0.8);
    Signal out = fx.Run(in);
    for (int32_t c = 0; c < 2; ++c) {
        const std::vector<float> expected = CookbookFilter(in[c], true, 5000.0, 44100.0);
        for (int32_t i = 0; i < 3000; ++i)
            ASSERT_NEAR(out[c][i], expected[i], 2e-5) << i;
    }
    // A block longer than the side chain's buffers runs in spans of them,
    // the same samples as short blocks give.
    {
        Effect longBlocks(44100, 2), shortBlocks(44100, 2);
        for (Effect* e : {&longBlocks, &shortBlocks}) {
            e->plugin->sideChainEnable = true;
            e->plugin->sideChainMaxFrequency = 3000.0;
            e->plugin->sideChainMinFrequency = 100.0;
            e->Set(Plugin::Threshold, 0.1);
            e->Set(Plugin::Ratio, 8.0);
        }
        const Signal noise = YEffectTest::Noise(2, 5000, 0.9);
        // Exact equality means the filter and detector states must carry over every span and block
        // boundary unchanged.
        EXPECT_EQ(longBlocks.Run(noise, true, 5000), shortBlocks.Run(noise, true, 250));
    }

    // Both filters, play off: a high-frequency burst above the band passes
    // uncompressed, the same burst with the side chain off is compressed.
    p.sideChainPlay = false;
    // No Update call follows these writes. The Set calls below have to apply them, as the
    // HighPassActive check confirms.
    p.sideChainMinFrequency = 200.0;
    p.sideChainMaxFrequency = 1000.0;
    fx.Set(Plugin::Threshold, 0.1);
    fx.Set(Plugin::Ratio, 10.0);
    EXPECT_TRUE(p.HighPassActive());
    // At 12 kHz the 1 kHz low-pass leaves well under 1/144 of the level, so 0.5 drops below 0.004.
    // That is under the corner at 0.1 squared = 0.01, and the gain stays near 1.
    const Signal hiss = YEffectTest::Sine(2, 4000, 12000.0, 44100.0, 0.5);
    fx.Prepare();
    out = fx.Run(hiss);
    EXPECT_NEAR(out[0][3999] / hiss[0][3999], 1.0, 0.01);
    p.sideChainEnable = false;
    fx.Prepare();
    out = fx.Run(hiss);
    EXPECT_LT(out[0][3999] / hiss[0][3999], 0.5);
}

// Filters above Nyquist at low rates are held below it: the side chain stays
// stable and keeps low-passing.
TEST(KelvoraEffect, SideChainAboveNyquistStaysStable)
{
    for (int32_t rate : {22050, 32000}) {
        Effect fx(rate, 1);
        Plugin& p = *fx.plugin;
        p.sideChainEnable = true;
        p.sideChainPlay = true;
        p.sideChainMaxFrequency = 19000.0;
        p.sideChainMinFrequency = 18000.0;
        p.Update();
        // One second of noise gives an unstable filter time to grow past the bound of 4 or become
        // non-finite.
        const Signal out = fx.Run(YEffectTest::Noise(1, rate, 1.0));
        for (float v : out[0])
            ASSERT_TRUE(std::isfinite(v) && std::fabs(v) < 4.0f) << rate;
    }
}

TEST(KelvoraEffect, SkipDecaysOrClearsTheDetectors)
{
    Effect fx(44100, 2);
    fx.Run(YEffectTest::Sine(2, 2000, 440.0, 44100.0, 0.9));
    Plugin& p = *fx.plugin;
    KelvoraGainComputer::Detector before = p.GetDetector(0);
    ASSERT_GT(before.e, 1e-3);
    // The copy is decayed by hand over the same 300 samples that Skip is given next, so the
    // plugin's own detector must match it exactly.
    p.DecayDetector(before, 300);
    fx.Call(YPluginOperation::Skip, 300);
    EXPECT_EQ(p.GetDetector(0).e, before.e);
    EXPECT_EQ(p.GetDetector(0).p, before.p);
    // Unlinked, a silent channel is zeroed.
    fx.SetSwitch(Plugin::LinkChannels, false);
    // Levels this small must become exactly zero instead of decaying on, while the first channel,
    // which still holds the sine's level, must keep its value.
    p.GetDetector(1) = {1e-30, 1e-30};
    fx.Call(YPluginOperation::Skip, 10);
    EXPECT_EQ(p.GetDetector(1).e, 0.0);
    EXPECT_GT(p.GetDetector(0).e, 0.0);
}

TEST(KelvoraEffect, KneeSizeIsEnabledOnlyForSoftOrLinearKnees)
{
    Effect fx(44100, 2);
    auto enabled = [&] { return (fx.plugin->Descriptor(Plugin::KneeSize).flags & 0x0400) != 0; };
    EXPECT_FALSE(enabled());
    fx.SetItem(Plugin::KneeModeParameter, 2);
    EXPECT_TRUE(enabled());
    fx.SetItem(Plugin::KneeModeParameter, 0);
    EXPECT_FALSE(enabled());
}

TEST(KelvoraEffect, StateKeepsShapeAndSideChain)
{
    YXmlItem stored("state");
    {
        // The first effect is gone before the second one loads, so the stored item is all that
        // links them.
        Effect fx(48000, 2);
        Plugin& p = *fx.plugin;
        p.sideChainEnable = true;
        p.sideChainMinFrequency = 150.0;
        p.sideChainMaxFrequency = 7000.0;
        // No editor is attached here, so this point is expected to survive the Set calls below
        // although the custom shape is off. With an editor set, the shape follows the curve, as
        // MetersAndGraphs checks.
        p.Shape().points[1].y = 0.3;
        fx.Set(Plugin::Ratio, 3.0);
        fx.Set(Plugin::Gain, 4.0);
        p.StoreParameters(stored);
    }
    // The fallback is "1", so reading 0 shows that the key was really written. A missing key would
    // count as the legacy form and double the gain on loading.
    EXPECT_EQ(YString::ToInt64(stored.GetAttribute("halfgain", "1")), 0);
    EXPECT_EQ(YString::ToInt64(stored.GetAttribute("amplituderatio", "1")), 0);
    Effect fx(48000, 2);
    Plugin& p = *fx.plugin;
    p.LoadParameters(stored);
    EXPECT_TRUE(p.sideChainEnable);
    EXPECT_FALSE(p.sideChainPlay);
    EXPECT_DOUBLE_EQ(p.sideChainMinFrequency, 150.0);
    EXPECT_DOUBLE_EQ(p.sideChainMaxFrequency, 7000.0);
    EXPECT_TRUE(p.LowPassActive() && p.HighPassActive());
    ASSERT_EQ(p.Shape().PointCount(), 3);
    EXPECT_DOUBLE_EQ(p.Shape().points[1].y, 0.3);
    EXPECT_DOUBLE_EQ(p.Descriptor(Plugin::Ratio).real.value, 3.0);
    EXPECT_DOUBLE_EQ(p.Descriptor(Plugin::Gain).real.value, 4.0);
}

TEST(KelvoraEffect, BadStoredValuesLoadSafely)
{
    Effect fx(48000, 2);
    Plugin& p = *fx.plugin;
    YXmlItem item("state");
    // Both legacy keys are set to 0 so that no conversion mixes with the bad values under test.
    item.SetAttribute("halfgain", "0");
    item.SetAttribute("amplituderatio", "0");
    // NaN fails ordered comparisons, so a range check has to handle it explicitly; it is expected
    // to load as the lowest frequency, and the huge value as the highest.
    item.SetAttribute("SideChainMinFrequency", "nan");
    item.SetAttribute("SideChainMaxFrequency", "1e300");
    item.AddSubItem("graph")->AddSubItem("Point")->SetAttribute("x", "0.5");
    p.LoadParameters(item);
    EXPECT_EQ(p.sideChainMinFrequency, Plugin::SideChainLowest);
    EXPECT_EQ(p.sideChainMaxFrequency, Plugin::SideChainHighest);
    // One point is no shape: the default comes back.
    ASSERT_EQ(p.Shape().PointCount(), 3);
    EXPECT_EQ(p.Shape().points[1].x, 0.5);
    EXPECT_EQ(p.Shape().points[2].y, 1.0);
}

struct LegacyCase
{
    const char* halfgain;  // null: key missing
    double gain, loadedGain;
};

TEST(KelvoraEffect, LegacyHalfGainDoubles)
{
    // A missing key counts as "1". The last case doubles -15 to -30, which is then held at -24.
    const LegacyCase cases[] = {{nullptr, 3.0, 6.0}, {"1", 3.0, 6.0}, {"0", 3.0, 3.0},
                                {nullptr, 0.0, 0.0}, {"1", -15.0, -24.0}};
    for (const LegacyCase& c : cases) {
        Effect fx(44100, 2);
        YXmlItem item("state");
        item.SetAttribute("amplituderatio", "0");
        if (c.halfgain != nullptr)
            item.SetAttribute("halfgain", c.halfgain);
        item.SetAttributeDouble("parametergain", c.gain);
        fx.plugin->LoadParameters(item);
        EXPECT_DOUBLE_EQ(fx.plugin->Descriptor(Plugin::Gain).real.value, c.loadedGain) << c.gain;
        EXPECT_DOUBLE_EQ(fx.plugin->gIn, std::pow(10.0, c.loadedGain / 20.0));
    }
}

TEST(KelvoraEffect, LegacyAmplitudeRatioKeepsTheFullScaleOutput)
{
    struct Case
    {
        const char* key;
        double threshold, ratio;
    };
    // The first case has T = 0.25, so the old output is 0.25 + 0.75 / 1.8 = 0.667. Solving 0.25^(1
    // - 1/r) = 0.667 gives a loaded ratio of about 1.413.
    const Case cases[] = {{nullptr, 0.5, 1.8}, {"1", 0.3, 4.0}, {"1", 0.9, 2.0}, {"0", 0.5, 3.0}, {"1", 1.0, 3.0}};
    for (const Case& c : cases) {
        Effect fx(44100, 2);
        YXmlItem item("state");
        item.SetAttribute("halfgain", "0");
        if (c.key != nullptr)
            item.SetAttribute("amplituderatio", c.key);
        item.SetAttributeDouble("parameterthreshold", c.threshold);
        item.SetAttributeDouble("parameterratio", c.ratio);
        fx.plugin->LoadParameters(item);
        const double loaded = fx.plugin->Descriptor(Plugin::Ratio).real.value;
        ASSERT_TRUE(std::isfinite(loaded));
        const double T = c.threshold * c.threshold;
        // With T = 1 each power of T is 1, so no ratio can be solved for and the stored one must
        // stay as it is.
        if ((c.key == nullptr || c.key[0] == '1') && T < 1.0) {
            // The old curve gave T + (1 - T)/ratio at 0 dBFS.
            const double old = T + (1.0 - T) / c.ratio;
            EXPECT_NEAR(std::pow(T, 1.0 - 1.0 / loaded), old, 1e-12) << c.threshold;
            EXPECT_NEAR(fx.plugin->F, old, 1e-12);
        } else {
            EXPECT_EQ(loaded, c.ratio) << c.threshold;
        }
    }
}

TEST(KelvoraEffect, MetersAndGraphs)
{
    Effect fx(48000, 2);
    Plugin& p = *fx.plugin;
    int editor = 0;
    // The address only serves as a non-null editor. It is taken back at the end of the test
    // because the local int is destroyed before the effect.
    p.SetEditor(&editor);
    // Nothing detected yet: no reduction.
    EXPECT_EQ(p.GetMeters().reductionStart, 1.000000001);
    fx.Set(Plugin::Threshold, 0.2);
    fx.Set(Plugin::Ratio, 8.0);
    fx.Run(YEffectTest::Sine(2, 4800, 500.0, 48000.0, 0.9));
    fx.Call(YPluginOperation::ProcessUpdate);
    // GainAt includes the input and output gains; multiplying by inverseR removes them and leaves
    // the reduction alone. The meter shows its square root.
    const double g = p.GainAt(p.GetDetector(0).e) * p.inverseR;
    ASSERT_LT(g, 0.999);
    EXPECT_DOUBLE_EQ(p.GetMeters().reductionStart, std::sqrt(g));
    EXPECT_GT(p.GetMeters().outputEnd, 0.0);

    // Levels below -60 dB show an empty bar, never a root of a negative.
    p.SetFormat(2, 48000);
    p.UpdateLevelMeters(1e-5, 64);
    p.ShowLevelMeters();
    EXPECT_EQ(p.GetMeters().outputEnd, 0.0);
    EXPECT_EQ(p.GetMeters().outputMarker, 0.0);
    p.UpdateLevelMeters(0.5, 64);
    p.ShowLevelMeters();
    // The bar maps 0.001 to 0 and 1 to 1, then takes the root: 0.5 gives 0.499 * 1.001001, about
    // 0.4995, and a bar of about 0.707. For 1e-5 the difference would be negative.
    EXPECT_NEAR(p.GetMeters().outputEnd, std::sqrt((0.5 - 0.001) * 1.001001001001001), 1e-12);

    // The shape follows the curve while the custom shape is off.
    fx.Set(Plugin::Threshold, 0.6);
    ASSERT_EQ(p.Shape().PointCount(), 3);
    // The shape's axes are square roots of amplitude, so the corner at T = 0.36 appears at x =
    // 0.6, the threshold setting itself.
    EXPECT_DOUBLE_EQ(p.Shape().points[1].x, 0.6);
    EXPECT_DOUBLE_EQ(p.Shape().points[1].y, std::sqrt(p.M * p.T));
    EXPECT_DOUBLE_EQ(p.Shape().points[2].y, std::sqrt(p.M * p.F));
    fx.SetSwitch(Plugin::CustomShape, true);
    p.Shape().points[1].y = 0.1;
    // With the custom shape on, Update must leave the edited point alone instead of redrawing it
    // from the curve.
    p.Update();
    EXPECT_EQ(p.Shape().points[1].y, 0.1);

    // Threshold 1, ratio 1, hard: the shape graph is the diagonal.
    fx.SetSwitch(Plugin::CustomShape, false);
    fx.Set(Plugin::Threshold, 1.0);
    fx.Set(Plugin::Ratio, 1.0);
    for (double u : {0.0, 0.25, 0.5, 0.75, 1.0})
        EXPECT_NEAR(p.ShapeGraphValue(u), u, 1e-15);
    p.SetEditor(nullptr);
}

} // namespace
