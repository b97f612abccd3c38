#include "plugins/istrevo/IstrevoAudioEffectPlugin.h"
#include "tests/plugins/YPluginTextSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<float> Sine(double f, double rate, size_t n, double amplitude = 0.5)
{
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * f * i / rate + 0.1));
    return v;
}

// Runs mono input through the effect in blocks; the output must equal it.
void PassThrough(IstrevoAudioEffectPlugin& t, const std::vector<float>& x, int block)
{
    std::vector<float> out(block);
    for (size_t i = 0; i < x.size(); i += block) {
        const int32_t n = static_cast<int32_t>(std::min<size_t>(block, x.size() - i));
        float* in[1] = {const_cast<float*>(x.data() + i)};
        float* o[1] = {out.data()};
        t.Process(nullptr, in, o, n);
        ASSERT_EQ(0, std::memcmp(out.data(), x.data() + i, sizeof(float) * n));
    }
}

std::unique_ptr<IstrevoAudioEffectPlugin> Tuner(int channels, int rate)
{
    auto t = std::make_unique<IstrevoAudioEffectPlugin>();
    t->SetFormat(channels, rate);
    return t;
}

double Cents(double f, double reference) { return 1200.0 * std::log2(f / reference); }

}  // namespace

TEST(Istrevo, CleanToneReadsWithinHalfACentAndShowsTheNote)
{
    for (int rate : {44100, 48000, 96000}) {
        auto t = Tuner(1, rate);
        std::string shown;
        t->AttachDisplay([&](const YString& s) { shown = YNarrowText(s); });
        t->ProcessUpdate();
        // Nothing detected yet: the idle state.
        EXPECT_NE(shown.find("Play a note"), std::string::npos) << shown;
        EXPECT_EQ(shown.find("cents"), std::string::npos) << shown;
        PassThrough(*t, Sine(440.0, rate, rate), 512);
        EXPECT_NEAR(Cents(t->DetectedFrequency(), 440.0), 0.0, 0.5) << rate;
        t->ProcessUpdate();
        EXPECT_NE(shown.find("<l4>A</l4>"), std::string::npos) << shown;
        EXPECT_NE(shown.find("value=0 "), std::string::npos) << shown;
        EXPECT_NE(shown.find("440.0 Hz"), std::string::npos) << shown;
        EXPECT_NE(shown.find("... A"), std::string::npos) << shown;
    }
}

TEST(Istrevo, StableUnderNoise)
{
    auto t = Tuner(1, 44100);
    std::mt19937 g(17);
    std::normal_distribution<float> noise(0.0f, 0.03f);  // about 21 dB below the tone
    std::vector<float> x = Sine(440.0, 44100.0, 44100 * 2);
    for (float& s : x)
        s += noise(g);
    PassThrough(*t, std::vector<float>(x.begin(), x.begin() + 8192), 256);
    for (size_t i = 8192; i + 2048 <= x.size(); i += 2048) {
        PassThrough(*t, std::vector<float>(x.begin() + i, x.begin() + i + 2048), 256);
        ASSERT_NEAR(Cents(t->DetectedFrequency(), 440.0), 0.0, 0.5) << i;
    }
}

// Seeded noise down to 11 dB below a sine, and a tone whose fundamental is
// 12 dB below its second partial: no reading after the first second is off
// by more than 50 cents (a stray bin an octave down read as the fundamental
// gave up to half of them), the median stays within a cent and the in-tune
// history holds only the tone's note.
TEST(Istrevo, NoisyTonesAreNotReadAnOctaveLow)
{
    struct Case {
        double f;
        std::vector<double> partials;
        double snr;  // dB below the tone's power
    };
    const Case cases[] = {{440, {0.3}, 20}, {440, {0.3}, 14}, {452, {0.3}, 11}, {110, {0.15, 0.6, 0.3}, 11}};
    constexpr int rate = 48000;
    for (const Case& c : cases) {
        double power = 0;
        for (double a : c.partials)
            power += a * a / 2;
        const double sigma = std::sqrt(power * std::pow(10.0, -c.snr / 10));
        for (uint32_t seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(testing::Message() << c.f << " Hz, " << c.snr << " dB, seed " << seed);
            std::mt19937 g(seed);
            std::normal_distribution<double> noise(0.0, sigma);
            std::vector<float> x(3 * rate);
            for (size_t i = 0; i < x.size(); ++i) {
                double s = noise(g);
                for (size_t k = 0; k < c.partials.size(); ++k)
                    s += c.partials[k] * std::sin(2 * std::numbers::pi * c.f * (k + 1) * i / rate);
                x[i] = static_cast<float>(s);
            }
            auto t = Tuner(1, rate);
            t->AttachDisplay([](const YString&) {});
            std::vector<double> readings;
            int wild = 0;
            for (size_t i = 0; i + 512 <= x.size(); i += 512) {
                PassThrough(*t, std::vector<float>(x.begin() + i, x.begin() + i + 512), 512);
                t->ProcessUpdate();
                if (i >= static_cast<size_t>(rate)) {
                    readings.push_back(t->DetectedFrequency());
                    wild += std::fabs(Cents(readings.back(), c.f)) > 50;
                }
            }
            EXPECT_EQ(wild, 0);
            std::nth_element(readings.begin(), readings.begin() + readings.size() / 2, readings.end());
            EXPECT_NEAR(Cents(readings[readings.size() / 2], c.f), 0.0, 1.0);
            EXPECT_EQ(YNarrowText(t->History().Join(" ")), "A");
        }
    }
}

TEST(Istrevo, NoteAndCentsText)
{
    const struct {
        double f;
        const char* name;
        const char* cents;
        const char* value;
    } cases[] = {
        {440.0, "A", " 0 cents", "value=0 "},
        {445.0, "A", " +20 cents", "value=20 "},
        {452.0, "A", " +47 cents", "value=47 "},
        {440.0 * std::pow(2.0, -40.0 / 1200.0), "A", " -40 cents", "value=-40 "},
        {261.6255653, "C", " 0 cents", "value=0 "},
        {277.18 * std::pow(2.0, 49.0 / 1200.0), "C#", " +49 cents", "value=49 "},
    };
    for (const auto& c : cases) {
        IstrevoAudioEffectPlugin t;
        const std::string s = YNarrowText(t.DisplayText(c.f));
        EXPECT_NE(s.find(std::string("<l4>") + c.name + "</l4>"), std::string::npos) << s;
        EXPECT_NE(s.find(c.cents), std::string::npos) << s;
        EXPECT_NE(s.find(c.value), std::string::npos) << s;
    }
}

TEST(Istrevo, InTuneHistory)
{
    const auto note = [](int n, double cents) { return 440.0 * std::pow(2.0, (n - 57) / 12.0 + cents / 1200.0); };
    IstrevoAudioEffectPlugin t;
    const auto history = [&] { return YNarrowText(t.History().Join(" ")); };
    t.DisplayText(note(57, 0));  // an empty history takes any note
    t.DisplayText(note(59, 30));  // 30 cents off: shown, not kept
    EXPECT_EQ(history(), "A");
    t.DisplayText(note(59, 10));
    t.DisplayText(note(59, -5));  // the same note again
    EXPECT_EQ(history(), "A B");
    t.DisplayText(note(57, 47));
    EXPECT_EQ(history(), "A B");
    t.DisplayText(note(57, -25));  // the bound is included
    EXPECT_EQ(history(), "A B A");
    // Twenty entries at most, the oldest dropped.
    for (int k = 0; k < 24; ++k)
        t.DisplayText(note(60 + k % 2, 0));
    EXPECT_EQ(t.History().Count(), 20);
    EXPECT_EQ(history(), "C C# C C# C C# C C# C C# C C# C C# C C# C C# C C#");
}

// The frame keeps its duration at every rate (decimated above 64 kHz): the
// low notes read within half a cent and the range ends hold from 8 kHz to
// 384 kHz (at 384 kHz 55 Hz read -40 cents, 50 and 1950 Hz were not found).
TEST(Istrevo, RangeAndAccuracyHoldAtEveryRate)
{
    const struct {
        double f;
        bool detected;
    } tones[] = {{50.0, true}, {55.0, true}, {82.41, true}, {110.0, true}, {440.0, true},
                 {1950.0, true}, {49.0, false}, {2001.0, false}};
    for (int rate : {8000, 22050, 44100, 64000, 88200, 96000, 176400, 192000, 352800, 384000})
        for (const auto& tone : tones) {
            SCOPED_TRACE(testing::Message() << rate << " Hz, a tone of " << tone.f << " Hz");
            auto t = Tuner(1, rate);
            PassThrough(*t, Sine(tone.f, rate, static_cast<size_t>(rate * 3 / 2)), 4096);
            if (!tone.detected) {
                EXPECT_EQ(t->DetectedFrequency(), 0.0);
                continue;
            }
            ASSERT_GT(t->DetectedFrequency(), 0.0);
            EXPECT_NEAR(Cents(t->DetectedFrequency(), tone.f), 0.0, 0.5);
        }
}

TEST(Istrevo, DetectionRangeBounds)
{
    // 50 Hz is read, 49 Hz and 2001 Hz are not. The fixed search band ends
    // below bin N x 2000 / rate, so the top tone read is a little under 2000 Hz.
    const struct {
        double f;
        bool detected;
    } cases[] = {{50.0, true}, {1950.0, true}, {49.0, false}, {2001.0, false}, {2600.0, false}};
    for (const auto& c : cases) {
        auto t = Tuner(1, 48000);
        PassThrough(*t, Sine(c.f, 48000.0, 48000), 1024);
        EXPECT_EQ(t->DetectedFrequency() > 0.0, c.detected) << c.f << " read " << t->DetectedFrequency();
    }
    // The display keeps the last note when a tone out of range follows.
    auto t = Tuner(1, 44100);
    std::string shown;
    t->AttachDisplay([&](const YString& s) { shown = YNarrowText(s); });
    PassThrough(*t, Sine(440.0, 44100.0, 16384), 1024);
    PassThrough(*t, Sine(2500.0, 44100.0, 4096), 1024);  // frames across the change
    t->ProcessUpdate();
    const std::string before = shown;
    EXPECT_NE(before.find("<l4>A</l4>"), std::string::npos);
    PassThrough(*t, Sine(2500.0, 44100.0, 16384), 1024);
    t->ProcessUpdate();
    EXPECT_EQ(shown, before);
}

TEST(Istrevo, AllChannelsPassOnlyTheFirstIsAnalysed)
{
    auto t = Tuner(3, 48000);
    const std::vector<float> a = Sine(440.0, 48000.0, 48000), b = Sine(660.0, 48000.0, 48000),
                             c = Sine(880.0, 48000.0, 48000);
    std::vector<float> ob(b), oc(480);
    std::vector<float> oa(480);
    for (size_t i = 0; i < a.size(); i += 480) {
        std::copy(b.begin() + i, b.begin() + i + 480, ob.begin());
        float* in[3] = {const_cast<float*>(a.data() + i), ob.data(), const_cast<float*>(c.data() + i)};
        float* out[3] = {oa.data(), ob.data(), oc.data()};  // channel 1 in place
        t->Process(nullptr, in, out, 480);
        ASSERT_EQ(0, std::memcmp(oa.data(), a.data() + i, 480 * sizeof(float)));
        ASSERT_EQ(0, std::memcmp(ob.data(), b.data() + i, 480 * sizeof(float)));
        ASSERT_EQ(0, std::memcmp(oc.data(), c.data() + i, 480 * sizeof(float)));
    }
    EXPECT_NEAR(Cents(t->DetectedFrequency(), 440.0), 0.0, 0.5);
    // A new format clears the reading.
    t->SetFormat(3, 44100);
    EXPECT_EQ(t->DetectedFrequency(), 0.0);
}
