// The utility's chain against references written out here from the stage
// formulas: volume, panorama and gain with their ramps, DC blocker, invert,
// swap, delay, RMS, envelope, math, expression and coder; static settings
// sample-exact at several rates, mono and stereo, separate and in-place
// buffers.
#include "tests/plugins/nustrel/NustrelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

namespace {

using namespace NustrelTest;

void ExpectSame(const Signal& actual, const Signal& expected, const char* what)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t c = 0; c < actual.size(); ++c)
        for (size_t k = 0; k < actual[c].size(); ++k)
            ASSERT_EQ(actual[c][k], expected[c][k]) << what << ": channel " << c << " sample " << k;
}

// Static stages written out from their formulas.
void ReferenceGain(Signal& s, double db)
{
    const double g = std::pow(10.0, db / 20.0);
    for (auto& ch : s)
        for (float& v : ch)
            v = static_cast<float>(v * g);
}

void ReferenceDCBlocker(Signal& s, double quality, int32_t stages)
{
    const float r = static_cast<float>(0.995 + 0.004 * quality);
    for (auto& ch : s)
        for (int32_t st = 0; st < stages; ++st) {
            float xp = 0, yp = 0;
            for (float& v : ch) {
                const float y = r * yp + (v - xp) + 1e-15f;
                xp = v;
                yp = y;
                v = y;
            }
        }
}

void ReferenceDelay(Signal& s, size_t length)
{
    for (auto& ch : s) {
        std::vector<float> d(length, 0.0f);
        d.insert(d.end(), ch.begin(), ch.end());
        d.resize(ch.size());
        ch = d;
    }
}

void ReferenceRMS(Signal& s, double rate, double length, double hold)
{
    const double a = length * rate < 1e-50 ? 0.0 : std::exp(-1.0 / (length * rate));
    const double h = hold * rate < 1e-50 ? 0.0 : std::exp(-1.0 / (hold * rate));
    for (auto& ch : s) {
        double state = 0;
        for (float& v : ch) {
            const float sq = v * v;
            state = std::max(h * state, sq * (1.0 - a) + state * a) + 1e-15f;
            v = static_cast<float>(std::sqrt(state));
        }
    }
}

struct Format
{
    int32_t rate, channels;
};
const Format kFormats[] = {{44100, 1}, {44100, 2}, {48000, 1}, {48000, 2}, {96000, 2}};

TEST(NustrelProcessing, StaticStagesMatchTheirFormulasSampleExact)
{
    for (const Format& f : kFormats)
        for (bool inPlace : {false, true}) {
            const int32_t frames = 700;
            Signal input = TestSignal(f.channels, frames, f.rate);
            Effect e(f.rate, f.channels);
            e.Set(Plugin::Gain, 4.5);
            e.SetSwitch(Plugin::DCBlocker, true);
            e.Set(Plugin::DCBlockerQuality, 0.25);
            e.SetItem(Plugin::DCBlockerAttenuation, 2);
            e.SetSwitch(Plugin::DelayEnabled, true);
            e.SetInteger(Plugin::DelaySamples, 37);
            e.Set(Plugin::DelayMilliseconds, 0.0005);
            e.SetSwitch(Plugin::RMSEnabled, true);
            e.Set(Plugin::RMSLength, 0.002);
            e.Set(Plugin::RMSHold, 0.001);
            e.Snap();
            Signal out = e.Run(input, 100, inPlace);

            Signal expected = input;
            ReferenceGain(expected, 4.5);
            ReferenceDCBlocker(expected, 0.25, 3);
            ReferenceDelay(expected, 37 + static_cast<size_t>(std::floor(f.rate * 0.0005 + 0.5)));
            ReferenceRMS(expected, f.rate, 0.002, 0.001);
            ExpectSame(out, expected, inPlace ? "in place" : "separate");
        }
}

TEST(NustrelProcessing, PanoramaCrossFeedsAndRamps)
{
    struct Case
    {
        double pan;
        float l, r, outL, outR;
    };
    const Case cases[] = {{-1, 1, 1, 2, 0}, {0.5, 1, 0, 0.5f, 0.5f}, {1, 0.3f, 0.2f, 0, 0.5f}, {-0.25, 0, 1, 0.25f, 0.75f}};
    for (const Case& c : cases) {
        Effect e(48000, 2);
        e.Set(Plugin::Panorama, c.pan);
        e.Snap();
        Signal out = e.Run({{c.l}, {c.r}});
        EXPECT_FLOAT_EQ(out[0][0], c.outL) << c.pan;
        EXPECT_FLOAT_EQ(out[1][0], c.outR) << c.pan;
    }
    // From centre to right over a block of 4: the pan steps 0, 0.25, 0.5,
    // 0.75, and the next block starts at 1.
    Effect e(48000, 2);
    e.Set(Plugin::Panorama, 1.0);
    Signal out = e.Run({{1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1}}, 4);
    for (int32_t k = 0; k < 8; ++k) {
        const double p = k < 4 ? 0.25 * k : 1.0;
        EXPECT_FLOAT_EQ(out[0][k], static_cast<float>(1.0 - p)) << k;
        EXPECT_FLOAT_EQ(out[1][k], static_cast<float>(1.0 + p)) << k;
    }
    // A mono block is only scaled by the volume, whatever the panorama.
    Effect mono(48000, 1);
    mono.Set(Plugin::Panorama, 1.0);
    mono.Set(Plugin::Volume, 0.5);
    mono.Snap();
    Signal m = mono.Run({{0.8f, -0.4f}});
    EXPECT_FLOAT_EQ(m[0][0], 0.2f);
    EXPECT_FLOAT_EQ(m[0][1], -0.1f);
}

TEST(NustrelProcessing, VolumeAndGainGlideAcrossOneBlock)
{
    Effect e(44100, 1);
    e.Set(Plugin::Volume, 0.5);
    e.Set(Plugin::Gain, -6.0);
    const int32_t n = 8;
    Signal out = e.Run({std::vector<float>(2 * n, 1.0f)}, n);
    // Volume 1 -> 0.5: g runs from 1 to 0.25 linearly; gain from 0 dB to -6 dB.
    const double g6 = std::pow(10.0, -6.0 / 20.0);
    for (int32_t k = 0; k < n; ++k) {
        const float afterVolume = static_cast<float>(1.0 + (0.25 - 1.0) / n * k);
        const double gain = 1.0 + (g6 - 1.0) / n * k;
        EXPECT_NEAR(out[0][k], afterVolume * gain, 1e-6) << k;
    }
    for (int32_t k = n; k < 2 * n; ++k)
        EXPECT_FLOAT_EQ(out[0][k], static_cast<float>(static_cast<float>(0.25) * g6)) << k;
}

TEST(NustrelProcessing, InvertSwapAndCoder)
{
    const Signal in = {{0.5f, -0.25f}, {0.125f, 0.75f}};
    struct Case
    {
        int32_t stage;  // switch index, or Coder with a mode
        int32_t mode;
        float l0, r0;
    };
    const Case cases[] = {
        {Plugin::InvertLeft, 0, -0.5f, 0.125f},
        {Plugin::InvertRight, 0, 0.5f, -0.125f},
        {Plugin::SwapLeftRight, 0, 0.125f, 0.5f},
        {Plugin::Coder, 0, 0.3125f, 0.1875f},
        {Plugin::Coder, 1, 0.625f, 0.375f},
        {Plugin::Coder, 2, 0.3125f, 0.3125f},
        {Plugin::Coder, 3, 0.1875f, 0.1875f},
    };
    for (const Case& c : cases) {
        Effect e(48000, 2);
        e.SetSwitch(c.stage, true);
        e.SetItem(Plugin::CoderMode, c.mode);
        Signal out = e.Run(in);
        EXPECT_EQ(out[0][0], c.l0) << c.stage << " " << c.mode;
        EXPECT_EQ(out[1][0], c.r0) << c.stage << " " << c.mode;
    }
    // Encoding in one instance and decoding in a second restores the input.
    Effect encode(48000, 2), decode(48000, 2);
    encode.SetSwitch(Plugin::Coder, true);
    decode.SetSwitch(Plugin::Coder, true);
    decode.SetItem(Plugin::CoderMode, 1);
    ExpectSame(decode.Run(encode.Run(in)), in, "coder round trip");
    // One channel: invert left applies, the stereo stages do not.
    Effect mono(48000, 1);
    mono.SetSwitch(Plugin::InvertLeft, true);
    mono.SetSwitch(Plugin::SwapLeftRight, true);
    mono.SetSwitch(Plugin::Coder, true);
    EXPECT_EQ(mono.Run({{0.5f}})[0][0], -0.5f);
}

// Inverting a channel negates exactly that channel's output, bit for bit,
// under every volume, panorama and gain, steady or gliding, with the DC
// blocker on or off, mono and stereo, separate and in place.
TEST(NustrelProcessing, InversionNegatesTheOutputExactlyUnderEverySetting)
{
    const auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
    for (int32_t channels : {1, 2})
        for (int32_t setting = 0; setting < 32; ++setting) {
            const bool halfVolume = (setting & 1) != 0, panned = (setting & 2) != 0, gain = (setting & 4) != 0;
            const bool glide = (setting & 8) != 0, dcBlocker = (setting & 16) != 0;
            if (panned && channels == 1)
                continue;
            // Silence first: there the DC blocker's offset is all the output.
            Signal input = TestSignal(channels, 300, 48000);
            for (auto& channel : input)
                std::fill(channel.begin(), channel.begin() + 100, 0.0f);
            const auto run = [&](bool left, bool right, bool inPlace) {
                Effect e(48000, channels);
                e.SetSwitch(Plugin::DCBlocker, dcBlocker);
                e.SetSwitch(Plugin::InvertLeft, left);
                e.SetSwitch(Plugin::InvertRight, right);
                if (!glide)
                    e.Snap();
                e.Set(Plugin::Volume, halfVolume ? 0.5 : 1.0);
                e.Set(Plugin::Panorama, panned ? 0.5 : 0.0);
                e.Set(Plugin::Gain, gain ? -6.0 : 0.0);
                if (!glide)
                    e.Snap();
                return e.Run(input, 64, inPlace);
            };
            for (bool inPlace : {false, true}) {
                const Signal plain = run(false, false, inPlace);
                for (const auto& [left, right] : {std::pair{true, false}, {false, true}, {true, true}}) {
                    const Signal inverted = run(left, right, inPlace);
                    for (int32_t c = 0; c < channels; ++c) {
                        const bool negated = c == 0 ? left : right;
                        for (size_t k = 0; k < plain[c].size(); ++k)
                            ASSERT_EQ(bits(inverted[c][k]), bits(negated ? -plain[c][k] : plain[c][k]))
                                << "channels " << channels << " setting " << setting << " in place " << inPlace
                                << " left " << left << " right " << right << " channel " << c << " sample " << k;
                    }
                }
            }
        }
}

// A steady gain with the left channel inverted, then a delay, in blocks of
// lengths around the four-value steps and around the delay (a block up to
// the delay's length is one run of the line, a longer one two), separate and
// in place: sample for sample the formulas.
TEST(NustrelProcessing, SteadyGainAndDelayAtShortBlockLengths)
{
    const Signal input = TestSignal(2, 300, 48000);
    Signal expected = input;
    ReferenceGain(expected, -6.0);
    for (float& v : expected[0])
        v = -v;
    ReferenceDelay(expected, 37);
    for (int32_t block : {1, 2, 3, 4, 5, 7, 13, 16, 17, 37, 38})
        for (bool inPlace : {false, true}) {
            Effect e(48000, 2);
            e.Set(Plugin::Gain, -6.0);
            e.SetSwitch(Plugin::InvertLeft, true);
            e.SetSwitch(Plugin::DelayEnabled, true);
            e.SetInteger(Plugin::DelaySamples, 37);
            e.Snap();
            const std::string what = "block " + std::to_string(block) + (inPlace ? " in place" : " separate");
            ExpectSame(e.Run(input, block, inPlace), expected, what.c_str());
        }
}

TEST(NustrelProcessing, DelayLengthsAndSwitchingOnAgainStartsSilent)
{
    struct Case
    {
        int32_t rate, samples;
        double seconds;
        int32_t length;  // 0: inactive
    };
    const Case cases[] = {{48000, 3, 0.0015, 75}, {1000, 0, 0.0025, 3}, {44100, 0, 0.0, 0}, {44100, 10, 0.0, 10}};
    for (const Case& c : cases) {
        Effect e(c.rate, 1);
        e.SetSwitch(Plugin::DelayEnabled, true);
        e.SetInteger(Plugin::DelaySamples, c.samples);
        e.Set(Plugin::DelayMilliseconds, c.seconds);
        EXPECT_EQ(e.plugin.DelayActive(), c.length > 0) << c.rate;
        Signal in = TestSignal(1, 200, c.rate);
        Signal expected = in;
        ReferenceDelay(expected, static_cast<size_t>(c.length));
        ExpectSame(e.Run(in), expected, "delay");
    }
    // Off and on again with the same length: the line starts silent instead
    // of replaying what it held.
    Effect e(48000, 1);
    e.SetSwitch(Plugin::DelayEnabled, true);
    e.SetInteger(Plugin::DelaySamples, 50);
    e.Run({std::vector<float>(50, 0.9f)});
    e.SetSwitch(Plugin::DelayEnabled, false);
    Signal through = e.Run({std::vector<float>(20, 0.1f)});
    EXPECT_EQ(through[0][0], 0.1f);
    e.SetSwitch(Plugin::DelayEnabled, true);
    Signal out = e.Run({std::vector<float>(60, 0.2f)});
    for (int32_t k = 0; k < 50; ++k)
        ASSERT_EQ(out[0][k], 0.0f) << k;
    EXPECT_EQ(out[0][55], 0.2f);
    // A change of length while on moves the read point in the same line
    // (nothing is resized or resampled): each output is the sample written
    // 100 before it, silence before the 60 samples of 0.2.
    const int32_t size = e.plugin.DelayLineSize(0);
    EXPECT_EQ(size, e.plugin.DelayCapacity());
    e.SetInteger(Plugin::DelaySamples, 100);
    Signal longer = e.Run({std::vector<float>(50, 0.0f)});
    for (int32_t k = 0; k < 50; ++k)
        ASSERT_EQ(longer[0][k], k < 40 ? 0.0f : 0.2f) << k;
    EXPECT_EQ(e.plugin.DelayLineSize(0), size);
    // The longest delay fits the line as it stands: 10 s and 10000 samples.
    e.Set(Plugin::DelayMilliseconds, 10.0);
    e.SetInteger(Plugin::DelaySamples, 10000);
    EXPECT_EQ(e.plugin.DelayLength(0), 48000 * 10 + 10000);
    EXPECT_EQ(e.plugin.DelayLineSize(0), size);

    // The format set again, as a state load does: at the same rate the line
    // keeps its size, at another it is sized anew; either way it starts
    // silent instead of replaying what it held.
    for (int32_t rate : {48000, 44100}) {
        e.SetInteger(Plugin::DelaySamples, 50);
        e.Set(Plugin::DelayMilliseconds, 0.0);
        e.Run({std::vector<float>(60, 0.9f)});
        e.rate = rate;
        e.Prepare();
        EXPECT_EQ(e.plugin.DelayLineSize(0), e.plugin.DelayCapacity()) << rate;
        Signal after = e.Run({std::vector<float>(60, 0.3f)});
        for (int32_t k = 0; k < 50; ++k)
            ASSERT_EQ(after[0][k], 0.0f) << rate << " " << k;
        EXPECT_EQ(after[0][55], 0.3f) << rate;
    }
}

TEST(NustrelProcessing, DetectorsFollowTheirRecursions)
{
    // RMS with memory 0 and hold 0 gives |x| plus the guard offset.
    Effect rms(44100, 1);
    rms.SetSwitch(Plugin::RMSEnabled, true);
    rms.Set(Plugin::RMSLength, 0.0);
    Signal out = rms.Run({{-0.5f, 0.25f, 0.0f}});
    EXPECT_FLOAT_EQ(out[0][0], 0.5f);
    EXPECT_FLOAT_EQ(out[0][1], 0.25f);
    EXPECT_FLOAT_EQ(out[0][2], std::sqrt(1e-15f));

    // Envelope on a step and on bipolar input without the RMS stage: the
    // attack and release recursions on the magnitude, never a NaN.
    const int32_t rate = 48000;
    Effect env(rate, 1);
    env.SetSwitch(Plugin::EnvelopeEnabled, true);
    env.Set(Plugin::Attack, 0.001);
    env.Set(Plugin::Release, 0.01);
    Signal in = TestSignal(1, 2000, rate);
    for (int32_t k = 1000; k < 2000; ++k)
        in[0][k] = 0.0f;
    out = env.Run(in);
    const double a = std::exp(-1.0 / (0.001 * rate)), r = std::exp(-1.0 / (0.01 * rate));
    double state = 0;
    for (size_t k = 0; k < in[0].size(); ++k) {
        const double x = std::fabs(in[0][k]);
        const double f = x > state ? a : r;
        state = x * (1 - f) + state * f + 1e-15f;
        ASSERT_EQ(out[0][k], static_cast<float>(std::sqrt(state))) << k;
        ASSERT_TRUE(std::isfinite(out[0][k])) << k;
    }
}

TEST(NustrelProcessing, MathAddsExponentiatesAndTakesLogarithms)
{
    struct Case
    {
        double add, exp, log;
        int32_t base;
        float in, out;
    };
    const Case cases[] = {
        {0, 0, 1, 2, 0.001f, -3.0f},   {0, 0, 1, 2, 0.0f, -20.0f},  {0, 0, 1, 0, 0.25f, -2.0f},
        {0, 0, 1, 1, 1.0f, 0.0f},      {0, 1, 0, 0, 3.0f, 8.0f},    {0, 0.5, 0, 2, 1.0f, 5.5f},
        {0.25, 0, 0, 0, 0.5f, 0.75f},  {0.5, 1, 0, 0, 0.5f, 2.0f},  {0, 0, 0.5, 2, 10.0f, 5.5f},
    };
    for (const Case& c : cases) {
        Effect e(44100, 1);
        e.SetSwitch(Plugin::MathEnabled, true);
        e.Set(Plugin::Add, c.add);
        e.Set(Plugin::Exp, c.exp);
        e.Set(Plugin::Log, c.log);
        e.SetItem(Plugin::Base, c.base);
        e.Snap();
        EXPECT_NEAR(e.Run({{c.in}})[0][0], c.out, 1e-5) << c.add << " " << c.exp << " " << c.log << " " << c.base;
    }
    // Add ramps from its previous value: 0 to 0.5 over 4 samples.
    Effect e(44100, 1);
    e.SetSwitch(Plugin::MathEnabled, true);
    e.Run({{0.0f}});
    e.Set(Plugin::Add, 0.5);
    Signal out = e.Run({{0, 0, 0, 0}}, 4);
    for (int32_t k = 0; k < 4; ++k)
        EXPECT_FLOAT_EQ(out[0][k], 0.125f * k);
}

TEST(NustrelProcessing, ExpressionVariablesHistoryAndLimit)
{
    // The default text passes samples but for the limit.
    Effect e(44100, 2);
    e.SetSwitch(Plugin::ExpressionEnabled, true);
    ASSERT_TRUE(e.plugin.ExpressionActive());
    Signal out = e.Run({{0.5f, 1.5f, -2.0f}, {-0.25f, 0.0f, 1.0f}});
    EXPECT_EQ(out, (Signal{{0.5f, 1.0f, -1.0f}, {-0.25f, 0.0f, 1.0f}}));

    // y1 keeps the unlimited result: 0.5, 1, 1.5, 2 ... limited to 1.
    e.SetText("y1+0.5");
    e.Prepare();  // the history starts again at 0
    out = e.Run({{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}});
    EXPECT_EQ(out[0], (std::vector<float>{0.5f, 1, 1, 1, 1}));

    // A text that fails to compile switches the stage off.
    e.SetText("sin(");
    EXPECT_FALSE(e.plugin.ExpressionActive());
    EXPECT_EQ(e.Run({{1.5f}, {0.0f}})[0][0], 1.5f);

    // So does a text beyond the cost budget, as a saved state may hold one
    // (a 3 KB text cost more than a second of processing a second): the
    // budget's worth still runs, in the sample-by-sample form too.
    std::string costly = "y1";
    for (int32_t k = 0; k <= YExpression::MaxCost / YExpression::CallCost; ++k)
        costly = "sin(" + costly + ")";
    e.SetText(costly.c_str());
    EXPECT_FALSE(e.plugin.ExpressionActive());
    EXPECT_EQ(e.Run({{1.5f}, {0.0f}})[0][0], 1.5f);
    e.SetText(costly.substr(4, costly.size() - 5).c_str());
    EXPECT_TRUE(e.plugin.ExpressionActive());

    // Not-a-number results come out as silence, not as NaN.
    e.SetText("sqrt(x)");
    out = e.Run({{-0.5f}, {0.25f}});
    EXPECT_EQ(out[0][0], 0.0f);
    EXPECT_EQ(out[1][0], 0.5f);
}

TEST(NustrelProcessing, ExpressionsMatchAPerSampleReference)
{
    // Each text against its formula written out per sample, in blocks
    // of several lengths: history, n, sr and the parameters, both the
    // forms that read their own results and those that do not.
    struct Case
    {
        const char* text;
        double (*reference)(const double* x, const double* y, double n, double sr, double p1, double p2);
    };
    const Case cases[] = {
        {"0.3*x + 0.2*x1 - 0.3*x2 - 0.1*y1 + 0.4*y2",
         [](const double* x, const double* y, double, double, double, double) {
             return 0.3 * x[0] + 0.2 * x[1] - 0.3 * x[2] - 0.1 * y[1] + 0.4 * y[2];
         }},
        {"sin(1000 * 2 * pi * n / sr)",
         [](const double*, const double*, double n, double sr, double, double) {
             return std::sin(1000 * 2 * 3.141592653589793 * n / sr);
         }},
        {"p1*x3 - p2*x4 + X1*0.5",
         [](const double* x, const double*, double, double, double p1, double p2) {
             return p1 * x[3] - p2 * x[4] + x[1] * 0.5;
         }},
    };
    for (const Format& f : kFormats)
        for (const Case& c : cases)
            for (int32_t block : {1, 3, 64, 300}) {
                const int32_t frames = 600;
                Signal in = TestSignal(f.channels, frames, f.rate);
                Effect e(f.rate, f.channels);
                e.SetSwitch(Plugin::ExpressionEnabled, true);
                e.Set(Plugin::Param1, 0.3);
                e.Set(Plugin::Param2, 0.7);
                e.SetText(c.text);
                Signal out = e.Run(in, block, block == 3);
                for (int32_t ch = 0; ch < f.channels; ++ch) {
                    double x[5] = {}, y[5] = {};
                    for (int32_t k = 0; k < frames; ++k) {
                        x[0] = in[ch][k];
                        const double r = c.reference(x, y, k, f.rate, 0.3, 0.7);
                        const float limited = std::clamp(static_cast<float>(r), -1.0f, 1.0f);
                        ASSERT_NEAR(out[ch][k], limited, 1e-6f) << c.text << " block " << block << " at " << k;
                        for (int32_t h = 4; h > 0; --h) {
                            x[h] = x[h - 1];
                            y[h] = y[h - 1];
                        }
                        y[1] = r;
                    }
                }
            }
}

TEST(NustrelProcessing, TailFollowsTheActiveStages)
{
    Effect e(44100, 2);
    EXPECT_EQ(e.plugin.GetTailSize(), 0);
    e.SetSwitch(Plugin::DCBlocker, true);
    EXPECT_EQ(e.plugin.GetTailSize(), 1024);
    e.SetSwitch(Plugin::DCBlocker, false);
    e.SetSwitch(Plugin::RMSEnabled, true);
    EXPECT_EQ(e.plugin.GetTailSize(), 1764);
    e.SetSwitch(Plugin::RMSEnabled, false);
    e.SetSwitch(Plugin::EnvelopeEnabled, true);
    EXPECT_EQ(e.plugin.GetTailSize(), static_cast<int32_t>(4.0 * 44100 * (0.01 + 0.1)));
    e.SetSwitch(Plugin::EnvelopeEnabled, false);
    e.SetSwitch(Plugin::DelayEnabled, true);
    e.SetInteger(Plugin::DelaySamples, 300);
    EXPECT_EQ(e.plugin.GetTailSize(), 300);
    e.SetSwitch(Plugin::ExpressionEnabled, true);
    EXPECT_EQ(e.plugin.GetTailSize(), -1);
    e.SetText("sin(");
    EXPECT_EQ(e.plugin.GetTailSize(), 300);
}

} // namespace
