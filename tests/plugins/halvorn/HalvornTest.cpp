// The frequency shifter: its block forms (with and without feedback) and its
// sample form against one per-sample reference computed here (sample exact)
// at three rates, mono and stereo, separate and in-place buffers (the dry
// term from the input as it came), with glides; the shift measured on a
// tone; the shift mapping, pre-filter and character designs (held below
// Nyquist); the feedback delay sizes, also synchronised; the parameter
// table and the state.
#include "framework/io/YXmlItem.h"
#include "framework/plugin/YAudioEffectPluginToAudioPluginAdapter.h"
#include "plugins/halvorn/HalvornAudioEffectPlugin.h"
#include "tests/framework/plugin/YPluginTestSupport.h"
#include "tests/plugins/YEffectTestSignal.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <numbers>
#include <vector>

namespace {

using Plugin = HalvornAudioEffectPlugin;
using YAudioFilters::Filter;
using YEffectTest::Signal;

struct Settings
{
    double dryWet, shift, width, feedback, delay;
    int32_t character;
    bool prefiltering;
};

void Apply(Plugin& p, const Settings& s)
{
    p.Descriptor(Plugin::DryWet).real.value = s.dryWet;
    p.Descriptor(Plugin::Shift).real.value = s.shift;
    p.Descriptor(Plugin::Width).real.value = s.width;
    p.Descriptor(Plugin::Feedback).real.value = s.feedback;
    p.Descriptor(Plugin::Delay).real.value = s.delay;
    p.Descriptor(Plugin::Character).enumeration.value = s.character;
    p.Descriptor(Plugin::Prefiltering).boolean.value = s.prefiltering ? 1 : 0;
    p.Update();
}

// One biquad in direct form with double memories.
struct Biquad
{
    Filter<double> f;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    float operator()(float x)
    {
        const double y = f.b0 * x + f.b1 * x1 + f.b2 * x2 + f.minusA1 * y1 + f.minusA2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return static_cast<float>(y + 1e-15);
    }
};

// The shifter written out per sample.
struct Channel
{
    double phase = 0, increment = 0;
    bool prefilter = false;
    Biquad pre[4];
    std::vector<Biquad> chainB, chainA;
    std::deque<float> line;  // oldest first
};

// The effect's own all-pass designs (their derivation is tested by the
// image measurement below).
Signal Reference(const Plugin& p, const YSignalGenerator& carrier, const Signal& input, int32_t rate,
                 const Settings& s, const Settings& later, int32_t block)
{
    const size_t channels = input.size();
    std::vector<Channel> ch(channels);
    double hertz = std::pow(s.shift, 3) * 10000;
    for (Channel& c : ch) {
        c.increment = hertz / rate;
        while (c.increment < 0)
            c.increment += 1;
        c.prefilter = std::fabs(hertz) > 20;
        for (Biquad& b : c.pre)
            b.f.Set(hertz < 0 ? YAudioFilters::HighPass : YAudioFilters::LowPass, 0.0,
                    hertz < 0 ? -hertz : rate / 2.0 - hertz, rate, 0.7);
        const int32_t n = p.ChainLength();
        c.chainB.resize(static_cast<size_t>(n));
        c.chainA.resize(static_cast<size_t>(n));
        for (int32_t k = 0; k < n; ++k) {
            c.chainB[static_cast<size_t>(k)].f = p.AllPass(k);
            c.chainA[static_cast<size_t>(k)].f = p.AllPass(n + k);
        }
        if (s.character != Plugin::Clean || rate == Plugin::TableRate)  // the table as it stands
            for (int32_t k = 0; k < 4; ++k) {
                const auto& t = Plugin::CharacterTable(s.character);
                c.chainB[static_cast<size_t>(k)].f.Set(YAudioFilters::AllPass, 0.0, t[k][0], rate, t[k][1]);
                c.chainA[static_cast<size_t>(k)].f.Set(YAudioFilters::AllPass, 0.0, t[k + 4][0], rate, t[k + 4][1]);
            }
        c.line.assign(std::max<size_t>(1, static_cast<size_t>(rate * s.delay)), 0.0f);
        hertz *= s.width;
    }
    Signal out = input;
    YEffectTest::Glide mixGlide{1.0}, feedbackGlide{0.0};  // the defaults
    const int32_t frames = static_cast<int32_t>(input[0].size());
    for (int32_t start = 0, b = 0; start < frames; start += block, ++b) {
        const Settings& now = b < 2 ? s : later;
        const double mix0 = mixGlide.Start(), mixStep = mixGlide.Step(now.dryWet, block);
        const double fb0 = feedbackGlide.Start(), fbStep = feedbackGlide.Step(now.feedback, block);
        for (size_t j = 0; j < channels; ++j) {
            Channel& c = ch[j];
            for (int32_t k = 0; k < block; ++k) {
                const float dry = input[j][start + k];
                float x = static_cast<float>(dry + c.line.front() * (fb0 + k * fbStep));
                c.line.pop_front();
                if (c.prefilter && s.prefiltering)
                    for (Biquad& q : c.pre)
                        x = q(x);
                float a = x, bb = x;
                for (Biquad& q : c.chainA)
                    a = q(a);
                for (Biquad& q : c.chainB)
                    bb = q(bb);
                // The carrier pair's gain held at 1 or less.
                const double cosine = carrier.GetPhaseValue(c.phase);
                const double sine = carrier.GetPhaseValue(c.phase + 0.25);
                const double pair = cosine * cosine + sine * sine;
                const double u = (a * cosine + bb * sine) * (pair > 1.0 ? 1.0 / std::sqrt(pair) : 1.0) + 1e-15;
                const double m = mix0 + k * mixStep;
                out[j][start + k] = static_cast<float>(dry * (1 - m) + u * m);
                // The loop saturates above +30 dBFS.
                const double knee = Plugin::LoopKnee, over = std::fabs(u) - knee;
                const double kept = over <= 0 ? u : std::copysign(knee * (1.0 + std::tanh(over / knee)), u);
                c.line.push_back(static_cast<float>(kept));
                c.phase += c.increment;
            }
            c.phase = carrier.WrapPhase(c.phase);
        }
    }
    return out;
}

TEST(Halvorn, EveryFormFollowsTheFormulas)
{
    struct Case
    {
        const char* form;
        Settings first, later;
    };
    const Case cases[] = {
        {"block form without feedback", {0.7, 0.3, -1, 0, 0.01, 0, true}, {0.4, 0.3, -1, 0, 0.01, 0, true}},
        {"block form with feedback", {1.0, -0.5, 0.5, 0.6, 0.05, 1, true}, {0.5, -0.5, 0.5, 0.3, 0.05, 1, true}},
        {"sample form", {0.8, 0.6, 2, 0.5, 0.002, 3, false}, {1.0, 0.6, 2, 0.9, 0.002, 3, false}},
        {"a shift below the pre-filter's threshold", {0.6, 0.1, 1, 0.2, 0.02, 2, true}, {0.6, 0.1, 1, 0.0, 0.02, 2, true}},
    };
    const int32_t block = 512;
    for (const int32_t rate : {44100, 48000, 96000})
        for (const int32_t channels : {1, 2})
            for (const bool inPlace : {false, true})
                for (const Case& k : cases) {
                    SCOPED_TRACE(testing::Message() << rate << " Hz, " << channels << " channels, in place "
                                                    << inPlace << ", " << k.form);
                    Plugin p;
                    YEffectTest::Prepare(p, channels, rate);
                    Apply(p, k.first);
                    const Signal in = YEffectTest::Noise(channels, 4 * block);
                    const Signal got = YEffectTest::RunBlocks(p, in, block, inPlace, [&](int32_t b) {
                        if (b == 2) {
                            p.Descriptor(Plugin::DryWet).real.value = k.later.dryWet;
                            p.Descriptor(Plugin::Feedback).real.value = k.later.feedback;
                        }
                    });
                    const Signal want = Reference(p, p.Generator(), in, rate, k.first, k.later, block);
                    for (int32_t c = 0; c < channels; ++c)
                        for (int32_t i = 0; i < 4 * block; ++i)
                            ASSERT_EQ(got[c][i], want[c][i]) << "channel " << c << " sample " << i;
                }
}

TEST(Halvorn, BlockLengthsAboveAndBelowTheDelayGiveTheSameSamples)
{
    // 4 ms of delay at 48 kHz. With feedback, blocks of 64 use the block
    // form, of 1000 and of 3000 the sample form; without it all run the
    // block form, the longest in spans.
    const int32_t blocks[] = {64, 1000, 3000};
    const Signal in = YEffectTest::Noise(2, 6000);
    for (const double feedback : {0.7, 0.0}) {
        Signal outputs[3];
        for (int32_t n = 0; n < 3; ++n) {
            Plugin p;
            YEffectTest::Prepare(p, 2, 48000);
            Apply(p, {0.9, 0.4, -0.5, feedback, 0.004, 0, true});
            p.SnapParameters();
            outputs[n] = YEffectTest::RunBlocks(p, in, blocks[n], true);
        }
        // The carrier phase wraps at other block ends: the rounding of the
        // wrap is all that may differ.
        for (int32_t n = 1; n < 3; ++n)
            for (int32_t c = 0; c < 2; ++c)
                for (int32_t i = 0; i < 6000; ++i)
                    ASSERT_NEAR(outputs[n][c][i], outputs[0][c][i], 1e-6)
                        << "feedback " << feedback << ", blocks of " << blocks[n] << ", channel " << c << " sample " << i;
    }
}

// A pair of channels runs its sections side by side: each channel of a
// stereo run (at a width of 1) gives the bits of the same channel run alone, also where one
// channel's state is lost (a NaN or an infinity reaching the sections) and
// the other's is not, at block lengths within and across spans.
TEST(Halvorn, StereoChannelsGiveTheBitsOfMonoRuns)
{
    // A width of 1 shifts every channel alike.
    const Settings settings[] = {{1.0, 0.3, 1, 0, 0.01, 0, true}, {0.6, -0.5, 1, 0.6, 0.05, 1, true},
                                 {0.8, 0.05, 1, 0, 0.01, 2, false}, {1.0, 0.4, 1, 0, 0.01, 3, true}};
    Signal in = YEffectTest::Noise(2, 5000);
    in[0][100] = std::numeric_limits<float>::quiet_NaN();
    in[1][700] = std::numeric_limits<float>::infinity();
    in[0][2500] = std::numeric_limits<float>::infinity();
    const auto same = [](float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); };
    for (const Settings& s : settings)
        for (const int32_t block : {16, 512, 2500}) {
            SCOPED_TRACE(testing::Message() << "character " << s.character << ", blocks of " << block);
            Plugin stereo;
            YEffectTest::Prepare(stereo, 2, 48000);
            Apply(stereo, s);
            const Signal both = YEffectTest::RunBlocks(stereo, in, block, false);
            for (int32_t c = 0; c < 2; ++c) {
                Plugin mono;
                YEffectTest::Prepare(mono, 1, 48000);
                Apply(mono, s);
                const Signal alone = YEffectTest::RunBlocks(mono, Signal{in[c]}, block, false);
                for (size_t i = 0; i < alone[0].size(); ++i)
                    ASSERT_TRUE(same(both[c][i], alone[0][i]))
                        << "channel " << c << " sample " << i << ": " << both[c][i] << " and " << alone[0][i];
                // The lost state recovered: the last block is finite.
                for (size_t i = alone[0].size() - 16; i < alone[0].size(); ++i)
                    ASSERT_TRUE(std::isfinite(both[c][i])) << "channel " << c << " sample " << i;
            }
        }
}

double Power(const std::vector<float>& x, double hertz, double rate)
{
    // Goertzel over the second half (past the filters' start).
    const double w = 2 * std::numbers::pi * hertz / rate, c = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (size_t i = x.size() / 2; i < x.size(); ++i) {
        const double s = x[i] + c * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return s1 * s1 + s2 * s2 - c * s1 * s2;
}

TEST(Halvorn, ATonesPeakMovesByTheShift)
{
    // 1 kHz in both channels; 100 Hz with a width of -1: the first channel
    // up, the second down.
    const int32_t rate = 48000;
    Signal in(2, std::vector<float>(rate));
    for (int32_t i = 0; i < rate; ++i)
        in[0][i] = in[1][i] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 1000 * i / rate));
    Plugin p;
    YEffectTest::Prepare(p, 2, rate);
    Apply(p, {1, Plugin::ShiftValue(100), -1, 0, 0.01, 0, true});
    p.SnapParameters();
    const Signal out = YEffectTest::RunBlocks(p, in, 512, false);
    const double total = Power(in[0], 1000, rate);
    struct Expect
    {
        int32_t channel;
        double peak, other;
    };
    for (const Expect& e : {Expect{0, 1100, 900}, Expect{1, 900, 1100}}) {
        const double peak = Power(out[e.channel], e.peak, rate);
        EXPECT_GT(peak, 0.5 * total) << e.channel;
        // The other sideband, left by the quadrature's imperfection, more
        // than 25 dB down.
        EXPECT_LT(Power(out[e.channel], e.other, rate), 3e-3 * peak) << e.channel;
        EXPECT_LT(Power(out[e.channel], 1000, rate), 1e-3 * peak) << e.channel;
    }
}

TEST(Halvorn, ShiftMappingAndPrefilters)
{
    EXPECT_DOUBLE_EQ(Plugin::ShiftHertz(0.5), 1250);
    EXPECT_DOUBLE_EQ(Plugin::ShiftHertz(-1), -10000);
    EXPECT_NEAR(Plugin::ShiftHertz(Plugin::ShiftValue(-321)), -321, 1e-9);

    Plugin p;
    YEffectTest::Prepare(p, 2, 48000);
    Apply(p, {1, Plugin::ShiftValue(100), -1, 0, 0.01, 0, true});
    ASSERT_TRUE(p.PrefilterOn(0) && p.PrefilterOn(1));
    EXPECT_EQ(p.Prefilter(0).type, YAudioFilters::LowPass);
    EXPECT_NEAR(p.Prefilter(0).frequency, 24000 - 100, 1e-9);
    EXPECT_EQ(p.Prefilter(1).type, YAudioFilters::HighPass);
    EXPECT_NEAR(p.Prefilter(1).frequency, 100, 1e-9);
    EXPECT_DOUBLE_EQ(p.Prefilter(1).q, 0.7);
    EXPECT_NEAR(p.CarrierIncrement(0), 100.0 / 48000, 1e-15);
    EXPECT_NEAR(p.CarrierIncrement(1), 1 - 100.0 / 48000, 1e-15);

    Apply(p, {1, Plugin::ShiftValue(20), 1, 0, 0.01, 0, true});
    EXPECT_FALSE(p.PrefilterOn(0));
    EXPECT_FALSE(p.PrefilterOn(1));
}

TEST(Halvorn, CharacterSectionsHeldBelowNyquist)
{
    const auto& clean = Plugin::CharacterTable(Plugin::Clean);
    EXPECT_EQ(clean[0][0], 11629.519168);
    EXPECT_EQ(clean[5][0], 16529.744963);
    EXPECT_EQ(Plugin::CharacterTable(Plugin::Ugly)[7][1], 0.986079);
    // At 32 kHz and 22.05 kHz several sections lie above Nyquist: every
    // design stays below it and the output stays bounded, in every
    // character, with the widest shifts over eight channels.
    for (const int32_t rate : {22050, 32000})
        for (int32_t character = 0; character < Plugin::CharacterCount; ++character) {
            SCOPED_TRACE(testing::Message() << rate << " Hz, character " << character);
            Plugin p;
            YEffectTest::Prepare(p, 8, rate);
            Apply(p, {1, 1, 2, 0.5, 0.01, character, true});
            for (int32_t k = 0; k < Plugin::SectionCount; ++k)
                EXPECT_LT(std::acos(p.AllPass(k).cosW0), std::numbers::pi) << k;
            const Signal out = YEffectTest::RunBlocks(p, YEffectTest::Noise(8, rate / 2), 512, true);
            for (const auto& channel : out)
                for (const float v : channel)
                    ASSERT_TRUE(std::isfinite(v) && std::fabs(v) < 100);
        }
}

TEST(Halvorn, FeedbackDelaySizes)
{
    Plugin p;
    YEffectTest::Prepare(p, 2, 48000);
    Apply(p, {1, 0.3, 1, 0.5, 0.25, 0, true});
    EXPECT_EQ(p.DelayLength(0), 12000);
    Apply(p, {1, 0.3, 1, 0.5, 0.0, 0, true});
    EXPECT_EQ(p.DelayLength(1), 1);

    // Synchronised: 120 beats per minute, "1 / 4": half a 24000-sample cycle.
    p.HostSync().SetEnabled(true);
    p.Update();
    EXPECT_EQ(p.Descriptor(Plugin::Delay).flags & 0x400u, 0u);  // the delay control is disabled
    YEffectTimeInfo time;
    time.tempo = 120;
    time.position = 0;
    std::vector<float> l(256), r(256);
    float* channels[] = {l.data(), r.data()};
    p.Process(&time, channels, channels, 256);
    EXPECT_EQ(p.DelayLength(0), 12000);
    EXPECT_EQ(p.DelayLength(1), 12000);
    // Without a tempo the line keeps its size.
    p.Process(nullptr, channels, channels, 256);
    EXPECT_EQ(p.DelayLength(0), 12000);

    // A tempo ramp moves the delay only: the lines keep the size SetFormat
    // gave them (4 s), and a longer delay is held there.
    const int32_t capacity = p.DelayCapacity(0);
    EXPECT_EQ(capacity, 4 * 48000);
    const struct {
        double tempo;
        int32_t delay;
    } ramp[] = {{60, 24000}, {30, 48000}, {10, 144000}, {5, 4 * 48000}, {121, 11900}};
    for (const auto& step : ramp) {
        time.tempo = step.tempo;
        p.Process(&time, channels, channels, 256);
        EXPECT_EQ(p.DelayLength(0), step.delay) << step.tempo;
        EXPECT_EQ(p.DelayLength(1), step.delay) << step.tempo;
        EXPECT_EQ(p.DelayCapacity(0), capacity);
        EXPECT_EQ(p.DelayCapacity(1), capacity);
    }
}

TEST(Halvorn, ParameterTableAndState)
{
    Plugin p;
    struct Row
    {
        int32_t index;
        const char *id, *name;
        uint32_t flags;
    };
    const Row rows[] = {
        {Plugin::DryWet, "DryWet", "Dry/wet", 0x43},      {Plugin::Shift, "Shift", "Shift", 0x6B},
        {Plugin::Width, "Width", "Width", 0x69},          {Plugin::Feedback, "FeedBack", "Feedback", 0x41},
        {Plugin::Delay, "FeedBackDelay", "Delay", 0x61},  {Plugin::Character, "Character", "Character", 0x61},
        {Plugin::Prefiltering, "Prefiltering", "Prefiltering", 0x41}, {Plugin::Sync, "sync", "Synchronization", 0x61},
        {Plugin::Sync + 1, "synclength__", "Length", 0x61}, {Plugin::Reserved, "Reserved", "Reserved", 0x65},
    };
    for (const Row& r : rows) {
        const YParameterDescriptor& d = p.Descriptor(r.index);
        EXPECT_EQ(Text(d.identifier), r.id);
        EXPECT_EQ(Text(d.name), r.name);
        EXPECT_EQ(d.flags & 0xFFu, r.flags) << r.id;
    }
    EXPECT_EQ(p.Descriptor(Plugin::Prefiltering).boolean.value, 1);
    EXPECT_DOUBLE_EQ(p.Descriptor(Plugin::Feedback).real.maximum, 0.99);
    EXPECT_EQ(p.Descriptor(Plugin::Reserved).converter, nullptr);
    EXPECT_EQ(p.GetInfo().ParameterCount(), 11);
    EXPECT_EQ(p.GetTailSize(), -1);

    p.Generator().shape = 3;
    p.Generator().Render();
    YXmlItem stored("settings");
    p.StoreParameters(stored);
    ASSERT_NE(stored.FindSubItem("Shape"), nullptr);
    Plugin q;
    q.LoadParameters(stored);
    EXPECT_EQ(q.Generator().shape, 3);
    // No older numeric shape key.
    YXmlItem older("settings");
    older.SetAttribute("Shape", "9");
    Plugin r;
    r.LoadParameters(older);
    EXPECT_EQ(r.Generator().shape, YSignalGeneratorDefaultShape);
}

} // namespace

namespace {

// Shapes with feedback up to its maximum: the carrier pair's gain is held at
// 1, and the loop saturates above its knee, so it no longer grows pass
// after pass (it reached +770 dBFS and then NaN).
TEST(Halvorn, FeedbackStaysBoundedForEveryShape)
{
    const int32_t rate = 44100;
    Signal in(2, std::vector<float>(static_cast<size_t>(rate / 2)));
    for (auto& channel : in)
        for (size_t i = 0; i < channel.size(); ++i)  // -20 dBFS
            channel[i] = static_cast<float>(0.1 * std::sin(2.0 * std::numbers::pi * 1000.0 * i / rate));
    for (const double shape : {5.0, 11.0, 12.0, 15.0})  // sine, rectangle, saw, mess
        for (const double smoothness : {0.0, 100.0})
            for (const double feedback : {0.6, 0.99})
                for (const double delay : {0.002}) {  // 250 passes
                    SCOPED_TRACE(testing::Message() << "shape " << shape << ", smoothness " << smoothness
                                                    << ", feedback " << feedback << ", delay " << delay);
                    Plugin p;
                    YEffectTest::Prepare(p, 2, rate);
                    p.Generator().shape = shape;
                    p.Generator().smoothness = smoothness;
                    p.Generator().Render();
                    Apply(p, {1.0, 0.3, 1, feedback, delay, 0, true});
                    const Signal out = YEffectTest::RunBlocks(p, in, 512, true);
                    float peak = 0;
                    for (const auto& channel : out)
                        for (const float v : channel) {
                            ASSERT_TRUE(std::isfinite(v));
                            peak = std::max(peak, std::fabs(v));
                        }
                    EXPECT_LT(peak, 4 * Plugin::LoopKnee);
                    if (shape == 5.0 && smoothness == 0.0)  // the sine: far below the saturation
                        EXPECT_LT(peak, 2.0f);
                }
}

}  // namespace

namespace {

// Level in dB of frequency f in x (a Blackman-Harris window over the whole
// of x, so neighbours 40 Hz away leak less than -90 dB).
double LevelDb(const std::vector<float>& x, double f, double rate)
{
    const size_t n = x.size();
    double re = 0, im = 0, sum = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n - 1);
        const double w = 0.35875 - 0.48829 * std::cos(t) + 0.14128 * std::cos(2 * t) - 0.01168 * std::cos(3 * t);
        const double phase = 2.0 * std::numbers::pi * f * static_cast<double>(i) / rate;
        re += w * x[i] * std::cos(phase);
        im -= w * x[i] * std::sin(phase);
        sum += w;
    }
    return 20.0 * std::log10(std::max(2.0 * std::hypot(re, im) / sum, 1e-12));
}

// A +100 Hz shift in "Clean": the image stays at least 40 dB below the
// wanted sideband for tones from 20 Hz to 0.45 x the rate, at every rate
// from 32 to 384 kHz (it was -9 to -28 dB away from 44.1 kHz); 44.1 kHz
// keeps its table.
TEST(Halvorn, CleanImageStaysFortyDecibelsDownAtEveryRate)
{
    for (const int32_t rate : {32000, 48000, 96000, 192000, 384000}) {
        for (const double f : {20.0, 45.0, 300.0, 3000.0, 0.2 * rate, 0.45 * rate}) {
            SCOPED_TRACE(testing::Message() << rate << " Hz, a tone of " << f << " Hz");
            Plugin p;
            YEffectTest::Prepare(p, 1, rate);
            Apply(p, {1.0, Plugin::ShiftValue(100.0), 1, 0.0, 0.01, Plugin::Clean, true});
            EXPECT_EQ(p.ChainLength(), Plugin::MaximumChainLength);
            const int32_t settle = rate * 3 / 10, measured = rate / 4;
            Signal in(1, std::vector<float>(static_cast<size_t>(settle + measured)));
            for (size_t i = 0; i < in[0].size(); ++i)
                in[0][i] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * f * static_cast<double>(i) / rate));
            const Signal out = YEffectTest::RunBlocks(p, in, 4096, true);
            const std::vector<float> tail(out[0].begin() + settle, out[0].end());
            const double wanted = LevelDb(tail, f + 100.0, rate);
            const double image = LevelDb(tail, std::fabs(f - 100.0), rate);
            EXPECT_NEAR(wanted, 20.0 * std::log10(0.5), 1.0);
            EXPECT_LT(image, wanted - 40.0);
        }
    }
    Plugin p;
    YEffectTest::Prepare(p, 1, Plugin::TableRate);
    Apply(p, {1.0, Plugin::ShiftValue(100.0), 1, 0.0, 0.01, Plugin::Clean, true});
    EXPECT_EQ(p.ChainLength(), 4);
    EXPECT_EQ(p.AllPass(3).frequency, Plugin::CharacterTable(Plugin::Clean)[3][0]);
}

}  // namespace
