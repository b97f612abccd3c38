// The stereo expander: the four widening kernels against their formulas,
// the mono sum kept in each, the band filter designs (held below Nyquist),
// the delay path, pass-through of other channel counts, the parameter table
// and the legacy resonance key.
#include "framework/io/YXmlItem.h"
#include "framework/plugin/YPluginCallRecord.h"
#include "plugins/cadrune/CadruneAudioEffectPlugin.h"
#include "tests/plugins/YEffectTestSignal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

using Plugin = CadruneAudioEffectPlugin;
using YEffectTest::Signal;

// A plugin with its format already set. Its state carries over from one Run to the next, which the
// delay line test relies on; the kernel tests build a new one for each setting.
class Effect
{
public:
    Effect(int32_t rate, int32_t channels) : rate(rate), channels(channels) { Prepare(); }
    void Prepare()
    {
        YPluginCallRecord record(YPluginCallRecord::Plain, channels, YPluginCallRecord::Plain, rate,
                                 YPluginCallRecord::Plain, 0, YPluginCallRecord::Plain, 0);
        plugin.Dispatch(YPluginOperation::SetFormat, &record);
    }
    // Writes the plain value into the descriptor and lets Update derive the rest. The two
    // frequencies are expected as log10 of the value in Hz.
    void Set(int32_t index, double value)
    {
        plugin.Descriptor(index).real.value = value;
        plugin.Update();
    }
    Signal Run(const Signal& input, int32_t block = 100, bool inPlace = false)
    {
        return YEffectTest::RunBlocks(plugin, input, block, inPlace);
    }
    Plugin plugin;
    int32_t rate, channels;
};

// The same seed gives the same signal on repeated calls. From two channels up, channel 1 becomes
// half itself and half channel 0 and stays within 0.7; further channels remain independent.
Signal Noise(int32_t channels, int32_t frames, uint32_t seed = 3)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> d(-0.7f, 0.7f);
    Signal s(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(frames)));
    for (auto& ch : s)
        for (float& v : ch)
            v = d(generator);
    // Some common content, so that the channels correlate.
    for (int32_t k = 0; k < frames && channels >= 2; ++k)
        s[1][k] = 0.5f * s[1][k] + 0.5f * s[0][k];
    return s;
}

// The biquad pair written out from the design formulas.
struct Section
{
    // Here a1 and a2 are added in the recursion, so they hold the negated denominator terms.
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double operator()(double x)
    {
        // The tiny offset keeps the state from sinking into denormal numbers once the input falls
        // silent. It also goes into the stored input below, and into the coefficients.
        const double y = b0 * x + b1 * x1 + b2 * x2 + a1 * y1 + a2 * y2 + 1e-15f;
        x2 = x1;
        x1 = x + 1e-15f;
        y2 = y1;
        y1 = y;
        return y;
    }
};

Section LowPass(double f, double r, double fs)
{
    // f has to stay below half the rate. Beyond it the tangent, and with it e, turns negative, the
    // last feedback term exceeds 1 in size and the filter grows without bound.
    const double c = 1.0 / std::tan(std::numbers::pi * f / fs);
    // e is the damping: r = 0 leaves 1.4 c and r = 1 just 0.1 c, a sharp peak at the corner. The
    // high pass goes down to 0.02 c.
    const double e = c * (1.399999976158142 - r * 1.299999974668026);
    const double g = 1.0 / (c * c + e + 1.0);
    const double guard = 1e-15f;
    return {g + guard, 2 * g + guard, g + guard, -2 * g * (1 - c * c) + guard, -g * (c * c + 1 - e) + guard};
}

Section HighPass(double f, double r, double fs)
{
    // The tangent itself, not its reciprocal as in the low pass: this mirrors the response, and
    // the feed-forward terms g, -2g, g cancel for a constant input.
    const double c = std::tan(std::numbers::pi * f / fs);
    const double e = c * (1.399999976158142 - r * 1.379999976605177);
    const double g = 1.0 / (c * c + e + 1.0);
    const double guard = 1e-15f;
    return {g + guard, -2 * g + guard, g + guard, -2 * g * (c * c - 1) + guard, -g * (c * c + 1 - e) + guard};
}

struct Setting
{
    // Frequencies are in Hz and the delay is in seconds; the test converts the frequencies to
    // log10 for the plugin.
    double depth, highPass, lowPass, resonance, delay, delayDepth;
};

// The expected output of one setting, per sample, from the kernel formulas.
Signal Reference(const Setting& s, const Signal& in, double fs)
{
    // The filters are bypassed when both corners stand at their defaults, so the defaults mean
    // full band and not a filter from 100 Hz to 10 kHz.
    const bool band = !(s.highPass == 100.0 && s.lowPass == 10000.0);
    Section lp[2] = {LowPass(s.lowPass, s.resonance, fs), LowPass(s.lowPass, s.resonance, fs)};
    Section hp[2] = {HighPass(s.highPass, s.resonance, fs), HighPass(s.highPass, s.resonance, fs)};
    // The delay is cut to whole samples and is at least one: 0.002 s at 44100 Hz is 88.2 and gives
    // 88, and 0 s gives 1.
    const size_t n = std::max<size_t>(1, static_cast<size_t>(s.delay * fs));
    std::vector<float> line[2] = {std::vector<float>(n, 0.0f), std::vector<float>(n, 0.0f)};
    const float k = static_cast<float>(s.depth), kd = static_cast<float>(s.delayDepth);
    Signal out = in;
    for (size_t i = 0; i < in[0].size(); ++i) {
        float src[2];
        for (int c = 0; c < 2; ++c)
            src[c] = band ? static_cast<float>(hp[c](lp[c](in[c][i]))) : in[c][i];
        // The difference is added to the left and subtracted from the right, so it drops out of
        // their sum whatever the depth, filter or delay. Just this side signal is filtered; the
        // direct input stays untouched.
        float d = k * (src[0] - src[1]);
        if (kd != 0.0f) {
            // Read before the slot is overwritten, so the value is n samples old: with n = 88,
            // sample 88 gets what sample 0 wrote.
            const float e = line[0][i % n] - line[1][i % n];
            d = d + kd * e;
        }
        for (int c = 0; c < 2; ++c)
            line[c][i % n] = src[c];
        out[0][i] = in[0][i] + d;
        out[1][i] = in[1][i] - d;
    }
    return out;
}

TEST(Cadrune, KernelsFollowTheirFormulasAndKeepTheMonoSum)
{
    const Setting settings[] = {
        {0.3, 100, 10000, 0, 0.002, 0},      // full band
        {0.6, 300, 4000, 0.3, 0.002, 0},     // band-limited
        {0.5, 200, 8000, 0.8, 0.0015, 0.4},  // band-limited and delayed
        {-0.4, 100, 10000, 0, 0.003, 0.7},   // full band and delayed
        {1.0, 20, 20000, 1.0, 0.0, 1.0},     // extremes, delay of one sample
    };
    for (int32_t rate : {44100, 48000, 96000})
        for (const Setting& s : settings)
            for (bool inPlace : {false, true}) {
                Effect e(rate, 2);
                e.Set(Plugin::Depth, s.depth);
                e.Set(Plugin::HighPassFrequency, std::log10(s.highPass));
                e.Set(Plugin::LowPassFrequency, std::log10(s.lowPass));
                e.Set(Plugin::Resonance, s.resonance);
                e.Set(Plugin::Delay, s.delay);
                e.Set(Plugin::DelayDepth, s.delayDepth);
                const bool band = !(s.highPass == 100.0 && s.lowPass == 10000.0);
                EXPECT_EQ(e.plugin.BandFilterOn(), band);
                // 3000 frames are well beyond the longest delay here, 0.003 s at 96 kHz or 288
                // samples, so delayed content really reaches the output.
                const Signal in = Noise(2, 3000);
                const Signal out = e.Run(in, 128, inPlace);
                const Signal expected = Reference(s, in, rate);
                for (size_t i = 0; i < in[0].size(); ++i) {
                    ASSERT_NEAR(out[0][i], expected[0][i], 2e-6) << rate << " " << s.depth << " at " << i;
                    ASSERT_NEAR(out[1][i], expected[1][i], 2e-6) << rate << " " << s.depth << " at " << i;
                    // Checked on the output itself and not through the reference, so a mistake
                    // shared by both would still show up.
                    ASSERT_NEAR(out[0][i] + out[1][i], in[0][i] + in[1][i], 1e-6) << "mono sum at " << i;
                }
            }
}

TEST(Cadrune, DepthEdgeCases)
{
    const Signal in = Noise(2, 200);
    Effect none(48000, 2);
    none.Set(Plugin::Depth, 0.0);
    // Exact equality: with a depth of 0 and no delayed part the difference added is zero.
    EXPECT_EQ(none.Run(in), in);
    Effect mono(48000, 2);
    // At -0.5 both outputs become the mean: inputs 0.6 and 0.2 have a difference of 0.4, giving
    // 0.6 - 0.2 and 0.2 + 0.2, both 0.4.
    mono.Set(Plugin::Depth, -0.5);
    const Signal out = mono.Run(in);
    for (size_t i = 0; i < in[0].size(); ++i) {
        EXPECT_FLOAT_EQ(out[0][i], (in[0][i] + in[1][i]) / 2);
        EXPECT_FLOAT_EQ(out[1][i], out[0][i]);
    }
    // Other channel counts pass unchanged, in place or not.
    for (int32_t channels : {1, 6})
        for (bool inPlace : {false, true}) {
            Effect e(48000, channels);
            e.Set(Plugin::Depth, 1.0);
            e.Set(Plugin::DelayDepth, 1.0);
            const Signal many = Noise(channels, 300);
            EXPECT_EQ(e.Run(many, 64, inPlace), many) << channels;
        }
}

TEST(Cadrune, BandFilterStaysStableAtAndAboveNyquist)
{
    // 20 kHz low-pass at 32 kHz and 22.05 kHz: designed below Nyquist, the
    // output stays bounded; the design frequency is limited, the stored one
    // kept.
    for (int32_t rate : {22050, 32000}) {
        Effect e(rate, 2);
        e.Set(Plugin::Depth, 1.0);
        e.Set(Plugin::LowPassFrequency, std::log10(20000.0));
        e.Set(Plugin::HighPassFrequency, std::log10(20000.0));
        EXPECT_TRUE(e.plugin.BandFilterOn());
        EXPECT_DOUBLE_EQ(e.plugin.LowPass().frequency, 20000.0);
        const Signal out = e.Run(Noise(2, 20000));
        // The input stays within 0.7, and an unstable filter would pass 10 long before 20000
        // frames are over.
        for (const auto& ch : out)
            for (float v : ch)
                ASSERT_TRUE(std::isfinite(v) && std::fabs(v) < 10.0f) << rate;
        Plugin::Biquad limited;
        // The design limit is 0.49 of the rate, 10804.5 Hz at 22050 and 15680 Hz at 32000.
        // Matching coefficients show that the limit was used although the stored frequency still
        // reads 20000.
        Plugin::DesignLowPass(limited, 0.49 * rate, 0.0, rate);
        EXPECT_EQ(e.plugin.LowPass().b0, limited.b0);
        EXPECT_EQ(e.plugin.LowPass().minusA1, limited.minusA1);
    }
    // The defaults written back through a single-precision normalised value
    // keep the band filter off; a real change turns it on.
    Effect e(48000, 2);
    auto roundTrip = [&](int32_t index) {
        YParameterDescriptor& d = e.plugin.Descriptor(index);
        // The default of 2 lies at about 0.233 of its range. As a float this comes back slightly
        // off 2, so an exact comparison with the default would wrongly turn the filter on.
        const float x = static_cast<float>((d.real.value - d.real.minimum) / (d.real.maximum - d.real.minimum));
        return d.real.minimum + x * (d.real.maximum - d.real.minimum);
    };
    e.Set(Plugin::HighPassFrequency, roundTrip(Plugin::HighPassFrequency));
    e.Set(Plugin::LowPassFrequency, roundTrip(Plugin::LowPassFrequency));
    EXPECT_FALSE(e.plugin.BandFilterOn());
    // log10(101) is 2.0043, close to the default but far outside that rounding error.
    e.Set(Plugin::HighPassFrequency, std::log10(101.0));
    EXPECT_TRUE(e.plugin.BandFilterOn());
}

TEST(Cadrune, DelayLinesSilenceAndTail)
{
    Effect e(48000, 2);
    EXPECT_EQ(e.plugin.DelayLength(), 96);  // 2 ms
    e.Set(Plugin::Delay, 0.0);
    EXPECT_EQ(e.plugin.DelayLength(), 1);
    EXPECT_EQ(e.plugin.IsSilent(), 1);
    // Only the delayed kernels fill the lines.
    e.Run(Noise(2, 50));
    // With a delay depth of 0 the lines are not written, so the plugin stays silent even after
    // noise.
    EXPECT_EQ(e.plugin.IsSilent(), 1);
    e.Set(Plugin::DelayDepth, 0.5);
    e.Run(Noise(2, 50));
    EXPECT_EQ(e.plugin.IsSilent(), 0);
    // The line is one sample long here, so a short run of zeros is enough to clear it.
    e.Run({std::vector<float>(50, 0.0f), std::vector<float>(50, 0.0f)});
    EXPECT_EQ(e.plugin.IsSilent(), 1);
    // The tail is not the line length, which is a single sample at this point.
    EXPECT_EQ(e.plugin.GetTailSize(), 2048);
}

TEST(Cadrune, ParameterTableAndLegacyResonance)
{
    struct Row
    {
        const char* id;
        // Frequency limits and defaults are in log10: 2.0 stands for 100 Hz and 4.0 for 10 kHz.
        double minimum, maximum, defaultValue;
        uint32_t flags;
    };
    const Row rows[] = {
        {"depth", -1, 1, 0.3, 0x41},
        {"highpassfrequency", std::log10(20.0), std::log10(20000.0), 2.0, 0x61},
        {"lowpassfrequency", std::log10(20.0), std::log10(20000.0), 4.0, 0x61},
        {"resonancereal", 0, 1, 0, 0x61},
        {"delay", 0, 0.01, 0.002, 0x61},
        {"delaydepth", 0, 1, 0, 0x41},
    };
    Plugin plugin;
    ASSERT_EQ(plugin.GetInfo().ParameterCount(), 6);
    for (int32_t i = 0; i < 6; ++i) {
        const YParameterDescriptor& d = plugin.Descriptor(i);
        EXPECT_TRUE(YStringUtil::Equal(d.identifier, rows[i].id) && d.identifier.Length() == YString(rows[i].id).Length())
            << i;
        EXPECT_EQ(d.type, YParameterType::Real);
        EXPECT_DOUBLE_EQ(d.real.minimum, rows[i].minimum) << i;
        EXPECT_DOUBLE_EQ(d.real.maximum, rows[i].maximum) << i;
        EXPECT_DOUBLE_EQ(d.real.defaultValue, rows[i].defaultValue) << i;
        // Compares the low eight bits; flags above them are left unchecked.
        EXPECT_EQ(d.flags & 0xFF, rows[i].flags) << i;
    }
    YXmlItem legacy("state");
    legacy.SetAttributeDouble("parameterresonance", 0.8);
    plugin.LoadParameters(legacy);
    // The older key runs the other way: 0.8 is read as 1 - 0.8 = 0.2.
    EXPECT_NEAR(plugin.Descriptor(Plugin::Resonance).real.value, 0.2, 1e-12);
    YXmlItem current("state");
    current.SetAttributeDouble("parameterresonancereal", 0.35);
    plugin.LoadParameters(current);
    // The current key is taken as it stands; the conversion of the older one would have made 0.65
    // of it.
    EXPECT_DOUBLE_EQ(plugin.Descriptor(Plugin::Resonance).real.value, 0.35);
}

} // namespace
