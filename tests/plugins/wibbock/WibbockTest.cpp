/*
 * Feeds synthetic tones through the corrector and measures the pitch that comes out, then checks
 * latency, mix, key table, stored state and parameter text. Corrector prepares an instance, Stream
 * pushes whole signals through it in blocks, and Pitch and Cents turn the result into a deviation
 * from a reference. Parameter values are written straight into the descriptors, so the tests of
 * detune and width call Update afterwards to bring the channel factors up to date. Pitch is
 * measured only from the second second on, past the latency and the settling.
 */
#include "plugins/wibbock/WibbockAudioEffectPlugin.h"
#include "tests/plugins/YPluginTextSupport.h"

#include "framework/dsp/YPitchDetectorFFT.h"
#include "framework/io/YXmlItem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

using Plugin = WibbockAudioEffectPlugin;

// Three partials at f0, 2 f0 and 3 f0, each shifted by a further radian. The amplitudes add up to
// 0.55, so the tone stays below full scale.
std::vector<float> Harmonic(double f0, double rate, size_t n, double phase = 0.0)
{
    std::vector<float> v(n);
    const double partials[] = {0.3, 0.15, 0.1};
    for (size_t i = 0; i < n; ++i) {
        double s = 0.0;
        for (int k = 0; k < 3; ++k)
            s += partials[k] * std::sin(2.0 * std::numbers::pi * f0 * (k + 1) * i / rate + phase + k);
        v[i] = static_cast<float>(s);
    }
    return v;
}

// The format is set before Update runs. A test that changes detune or width later has to call
// Update again.
std::unique_ptr<Plugin> Corrector(int channels, int rate)
{
    auto p = std::make_unique<Plugin>();
    p->SetFormat(channels, rate);
    p->Update();
    return p;
}

// Runs the channels through the corrector in blocks of 256.
std::vector<std::vector<float>> Stream(Plugin& p, std::vector<std::vector<float>> in)
{
    // All channels must be as long as the first, whose length sets the output size and the block
    // count. The input is taken by value, which gives Process writable pointers without touching
    // the caller's signal.
    std::vector<std::vector<float>> out(in.size(), std::vector<float>(in[0].size()));
    for (size_t at = 0; at < in[0].size(); at += 256) {
        // The last block may be short: 88200 samples make 344 full blocks and one of 136.
        const int32_t n = static_cast<int32_t>(std::min<size_t>(256, in[0].size() - at));
        std::vector<float*> i, o;
        for (size_t c = 0; c < in.size(); ++c) {
            i.push_back(in[c].data() + at);
            o.push_back(out[c].data() + at);
        }
        p.Process(nullptr, i.data(), o.data(), n);
    }
    return out;
}

// Pushes everything from sample "from" onwards into a fresh detector and reads its frequency
// afterwards. "from" must lie inside the signal, with enough samples left for a detection.
double Pitch(const std::vector<float>& y, size_t from, double rate)
{
    auto d = std::make_unique<YPitchDetectorFFT>();
    d->SetSampleRate(rate);
    d->Push(y.data() + from, static_cast<int32_t>(y.size() - from));
    return d->detectedFrequency;
}

// Positive when f is above the reference, 100 per semitone. With a reference of 1.0 it also turns
// a pitch ratio into cents.
double Cents(double f, double reference) { return 1200.0 * std::log2(f / reference); }

std::string Keys(const Plugin& p)
{
    std::string s;
    for (int k = 0; k < 12; ++k)
        s += p.Key(k) ? '1' : '0';
    return s;
}

// With no key on there is no note to pull towards, so any remaining shift comes from detune or
// width alone.
void AllKeysOff(Plugin& p)
{
    for (int k = 0; k < 12; ++k)
        p.SetKey(k, false);
}

}  // namespace

TEST(Wibbock, FFTSizeAndLatencyPerRate)
{
    // The size doubles between 32000 and 44100, again by 88200 and by 176400, then stays at 4096
    // even for 384000.
    const struct {
        int rate, size;
    } cases[] = {{22050, 512}, {32000, 512}, {44100, 1024}, {48000, 1024}, {88200, 2048},
                 {96000, 2048}, {176400, 4096}, {192000, 4096}, {384000, 4096}};
    for (const auto& c : cases) {
        EXPECT_EQ(Plugin::FFTSizeFor(c.rate), c.size) << c.rate;
        auto p = Corrector(1, c.rate);
        EXPECT_EQ(p->GetLatency(), c.size) << c.rate;
    }
    Plugin p;
    EXPECT_EQ(p.IsSilent(), 0);
    // This instance never had a format set, and the tail still equals the largest FFT size in the
    // table.
    EXPECT_EQ(p.GetTailSize(), 4096);
}

TEST(Wibbock, PullsATone30CentsSharpToTheScaleNote)
{
    for (int rate : {44100, 48000}) {
        SCOPED_TRACE(rate);
        auto p = Corrector(1, rate);
        p->Descriptor(Plugin::Depth).real.value = 1.0;
        p->Descriptor(Plugin::Speed).real.value = 1.0;
        // About 223.85 Hz. Taking the 30 cents away needs a ratio of 2^(-30/1200), about 0.983,
        // which is checked below through p->ratio.
        const double sharp = 220.0 * std::exp2(30.0 / 1200.0);
        const auto y = Stream(*p, {Harmonic(sharp, rate, rate * 2)});
        EXPECT_NEAR(Cents(Pitch(y[0], rate, rate), 220.0), 0.0, 1.0);
        // 45 mod 12 is 9, the key number of A when C is 0.
        EXPECT_EQ(p->chosenNote, 45);  // A below the reference A
        EXPECT_NEAR(Cents(p->ratio, 1.0), -30.0, 1.0);
        // The indicator: the red bar at the input's +30 cents, the green one near 0.
        const std::string text = YNarrowText(p->IndicatorText());
        EXPECT_NE(text.find("<l3>A</l3>"), std::string::npos) << text;
        // The trailing space closes the number, so that 300 could not pass for 30.
        EXPECT_NE(text.find("value=30 "), std::string::npos) << text;
        EXPECT_NE(text.find("value=0 "), std::string::npos) << text;
    }
}

TEST(Wibbock, NoKeyLeavesThePitchAndDetuneShiftsIt)
{
    auto p = Corrector(1, 44100);
    AllKeysOff(*p);
    const auto y = Stream(*p, {Harmonic(261.0, 44100, 44100 * 2)});
    EXPECT_NEAR(Cents(Pitch(y[0], 44100, 44100), 261.0), 0.0, 1.0);
    EXPECT_EQ(p->chosenNote, -1);
    EXPECT_EQ(p->ratio, 1.0);
    const std::string text = YNarrowText(p->IndicatorText());
    EXPECT_NE(text.find("<l3></l3>"), std::string::npos) << text;

    auto d = Corrector(1, 44100);
    AllKeysOff(*d);
    // -70 cents is a factor of about 0.960; it applies although no note is chosen.
    d->Descriptor(Plugin::Detune).real.value = -70.0;
    d->Update();
    const auto z = Stream(*d, {Harmonic(261.0, 44100, 44100 * 2)});
    EXPECT_NEAR(Cents(Pitch(z[0], 44100, 44100), 261.0), -70.0, 1.0);
}

TEST(Wibbock, StereoWidthSpreadsTheChannels)
{
    auto p = Corrector(2, 48000);
    AllKeysOff(*p);
    p->Descriptor(Plugin::Width).real.value = 10.0;
    p->Update();
    // The factors are read before any audio has run, so Update alone must have computed them. A
    // width of 10 puts the two channels 5 cents to either side of the detune, here 0.
    EXPECT_NEAR(Cents(p->Processor(0).factor, 1.0), -5.0, 1e-9);
    EXPECT_NEAR(Cents(p->Processor(1).factor, 1.0), 5.0, 1e-9);
    const auto x = Harmonic(300.0, 48000, 48000 * 2);
    const auto y = Stream(*p, {x, x});
    EXPECT_NEAR(Cents(Pitch(y[0], 48000, 48000), 300.0), -5.0, 1.0);
    EXPECT_NEAR(Cents(Pitch(y[1], 48000, 48000), 300.0), 5.0, 1.0);
    // Mono: 2^(d/12); three channels step evenly around the detune.
    auto m = Corrector(3, 48000);
    m->Descriptor(Plugin::Detune).real.value = 20.0;
    m->Descriptor(Plugin::Width).real.value = 30.0;
    m->Update();
    // With a detune of 20 the offsets are -10, +5 and +20 cents: 15 apart, and the full width of
    // 30 from first to last.
    EXPECT_NEAR(Cents(m->Processor(0).factor, 1.0), 10.0, 1e-9);
    EXPECT_NEAR(Cents(m->Processor(1).factor, 1.0), 25.0, 1e-9);
    EXPECT_NEAR(Cents(m->Processor(2).factor, 1.0), 40.0, 1e-9);
}

TEST(Wibbock, DryOnlyIsTheInputOneFrameLater)
{
    auto p = Corrector(1, 44100);
    p->Descriptor(Plugin::DryWet).real.value = 0.0;
    // Both fields are set so that the mix already starts at 0 instead of moving there during the
    // first blocks.
    p->Descriptor(Plugin::DryWet).real.smoothedValue = 0.0;
    const auto x = Harmonic(200.0, 44100, 44100);
    const auto y = Stream(*p, {x});
    double error = 0.0;
    // At 44100 the latency is 1024, so output i belongs to input i - 1024. The comparison skips
    // the first 4096 samples.
    for (size_t i = 4096; i < x.size(); ++i)
        error = std::max(error, std::fabs(double(y[0][i]) - x[i - 1024]));
    EXPECT_LT(error, 0.01);
    // No input can have come through yet, so these samples must be exactly zero.
    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ(y[0][i], 0.0f);
}

TEST(Wibbock, ScaleTableRootNotesAndState)
{
    Plugin p;
    p.scaleType = Plugin::Major;
    p.ChooseRootNote(2);  // D major: D E F# G A B C#
    EXPECT_EQ(Keys(p), "011010110101");
    p.scaleType = Plugin::Pentatonic;
    EXPECT_EQ(Keys(p), "011010110101");  // the type alone changes no key
    p.ChooseRootNote(0);
    // C D E G A: choosing the root is what applies the type set above.
    EXPECT_EQ(Keys(p), "101010010100");
    YXmlItem stored("state");
    p.StoreParameters(stored);
    EXPECT_EQ(YNarrowText(stored.GetAttribute("Scale")), "101010010100");
    EXPECT_EQ(YNarrowText(stored.GetAttribute("ScaleType")), "3");
    EXPECT_EQ(YNarrowText(stored.GetAttribute("ScaleNote")), "0");
    // Only the leading digit is compared, which leaves the number of decimals open. 2 is the fully
    // wet end of the range.
    EXPECT_EQ(YNarrowText(stored.GetAttribute("parameterDryWet")).substr(0, 1), "2");

    const struct {
        const char *scale, *type, *note;
        const char* keys;
        int scaleType, scaleNote;
    } loads[] = {
        {"101010101010", "1", "4", "101010101010", 1, 4},
        {"10101", "2", "11", "111111111111", 2, 11},  // not twelve characters: keys unchanged
        {"000000000001", "9", "-3", "000000000001", 3, 0},  // out of range: limited
    };
    for (const auto& l : loads) {
        // A fresh instance for each row starts with all keys on, which is what "keys unchanged"
        // shows up as in the second row.
        Plugin q;
        YXmlItem item("state");
        item.SetAttribute("Scale", l.scale);
        item.SetAttribute("ScaleType", l.type);
        item.SetAttribute("ScaleNote", l.note);
        q.LoadParameters(item);
        EXPECT_EQ(Keys(q), l.keys) << l.scale;
        EXPECT_EQ(q.scaleType, l.scaleType);
        EXPECT_EQ(q.scaleNote, l.scaleNote);
    }
    p.ResetScale();
    EXPECT_EQ(Keys(p), "111111111111");
}

TEST(Wibbock, DryWetText)
{
    Plugin p;
    // Wet is v up to 1 and dry is 2 - v down from 1, both capped at 100%. So 0.5 keeps all of the
    // dry signal, and 1.0 has both in full.
    const struct {
        double v;
        const char* text;
    } cases[] = {{2.0, "100.00% wet, 0.00% dry"}, {1.0, "100.00% wet, 100.00% dry"}, {0.0, "0.00% wet, 100.00% dry"},
                 {0.5, "50.00% wet, 100.00% dry"}};
    YParameterDescriptor& d = p.Descriptor(Plugin::DryWet);
    for (const auto& c : cases) {
        d.real.value = c.v;
        YString out;
        d.converter(out, d, YString(), 0);
        EXPECT_EQ(YNarrowText(out), c.text);
    }
    YString out;
    // The converter also works the other way: given a text it writes the value, read as a
    // percentage, so 150 becomes 1.5.
    d.converter(out, d, YString("150"), 0);
    EXPECT_EQ(d.real.value, 1.5);
}
