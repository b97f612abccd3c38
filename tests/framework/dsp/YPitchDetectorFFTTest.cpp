#include "framework/dsp/YNotePitch.h"
#include "framework/dsp/YPitchDetectorFFT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

namespace {

double Cents(double f, double reference) { return 1200.0 * std::log2(f / reference); }

// A tone of the given partial amplitudes (partial k at k x f0).
std::vector<float> Tone(double f0, double rate, size_t n, const std::vector<double>& partials, double phase = 0.3)
{
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i) {
        double s = 0.0;
        for (size_t k = 0; k < partials.size(); ++k)
            s += partials[k] * std::sin(2.0 * std::numbers::pi * f0 * (k + 1) * i / rate + phase * (k + 1));
        v[i] = static_cast<float>(s);
    }
    return v;
}

std::unique_ptr<YPitchDetectorFFT> Detector(double rate)
{
    auto d = std::make_unique<YPitchDetectorFFT>();
    d->SetSampleRate(rate);
    return d;
}

class CountingReader : public YAudioFFTReader
{
public:
    void OnSpectrum(int32_t n, float*) override
    {
        ++frames;
        lastN = n;
    }
    int frames = 0;
    int lastN = 0;
};

}  // namespace

TEST(YPitchDetectorFFT, PureAndHarmonicTonesWithinHalfACent)
{
    struct Case {
        double f0;
        double rate;
        std::vector<double> partials;
    };
    const Case cases[] = {
        {440.0, 44100.0, {0.5}},
        {440.0, 48000.0, {0.5}},
        {82.41, 44100.0, {0.5, 0.3, 0.2}},
        {196.0, 48000.0, {0.2, 0.6, 0.3, 0.2}},  // weak fundamental: the harmonic product finds it
        {1046.5, 44100.0, {0.4, 0.2}},
        {110.0, 96000.0, {0.3, 0.5, 0.4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f0);
        SCOPED_TRACE(c.rate);
        auto d = Detector(c.rate);
        const std::vector<float> x = Tone(c.f0, c.rate, 4096 * 6, c.partials);
        d->Push(x.data(), static_cast<int32_t>(x.size()));
        EXPECT_NEAR(Cents(d->detectedFrequency, c.f0), 0.0, 0.5);
    }
}

TEST(YPitchDetectorFFT, FramesAfterFirstFullFrameThenEveryHop)
{
    CountingReader r;
    r.overlap = 0.5;
    r.Reconfigure();
    std::mt19937 g(7);
    std::vector<float> block(5000, 0.25f);
    int pushed = 0;
    while (pushed < 40000) {
        const int n = std::uniform_int_distribution<int>(1, 5000)(g);
        r.Push(block.data(), n);
        pushed += n;
        const int expected = pushed < 4096 ? 0 : 1 + (pushed - 4096) / 2048;
        ASSERT_EQ(r.frames, expected) << pushed;
    }
    EXPECT_EQ(r.lastN, 4096);
    // A hop of at least one sample even with an overlap of one.
    r.overlap = 1.0;
    EXPECT_EQ(r.KeepCount(), 4095);
}

TEST(YPitchDetectorFFT, SetupBandsAndFirstEstimate)
{
    auto d = Detector(44100.0);
    EXPECT_EQ(d->lowestBin, 4);
    EXPECT_EQ(d->highestBin, 185);
    // The first frame has no earlier phases and gives no estimate; the
    // next one, a hop later, does.
    const std::vector<float> x = Tone(440.0, 44100.0, 4096 + 2048, {0.5});
    d->Push(x.data(), 4096 + 2047);
    EXPECT_EQ(d->detectedFrequency, 0.0);
    d->Push(x.data() + 4096 + 2047, 1);
    EXPECT_NEAR(d->detectedFrequency, 440.0, 0.5);
    // Without a rate the search band is empty and nothing is detected.
    YPitchDetectorFFT none;
    none.Push(x.data(), 4096);
    EXPECT_EQ(none.detectedFrequency, 0.0);
}

TEST(YPitchDetectorFFT, HoldCountConfirmsOnTheFourthFrame)
{
    auto d = Detector(44100.0);
    d->holdTime = 3.0 / 21.0;  // 21 analyses per second at a hop of 2048
    d->UpdateHoldCount();
    ASSERT_EQ(d->holdCount, 3);
    const std::vector<float> x = Tone(440.0, 44100.0, 4096 + 2048 * 4, {0.5});
    d->Push(x.data(), 4096 + 2048 * 3);  // the priming frame and three estimates
    EXPECT_EQ(d->detectedFrequency, 0.0);
    d->Push(x.data() + 4096 + 2048 * 3, 2048);  // the fourth
    EXPECT_NEAR(d->detectedFrequency, 440.0, 0.5);

    // A pitch that jumps by more than 25 % every frame is never output.
    // Without overlap every frame holds one tone.
    auto j = Detector(44100.0);
    j->overlap = 0.0;
    j->Reconfigure();
    j->holdTime = 0.3;  // 10 analyses per second
    j->UpdateHoldCount();
    ASSERT_EQ(j->holdCount, 3);
    for (int k = 0; k < 9; ++k) {
        const double f = k % 2 ? 200.0 : 400.0;
        const std::vector<float> y = Tone(f, 44100.0, 4096, {0.5});
        j->Push(y.data(), static_cast<int32_t>(y.size()));
    }
    EXPECT_EQ(j->detectedFrequency, 0.0);
}

TEST(YPitchDetectorFFT, SilenceGateRangeAndResetKeepOrClear)
{
    auto d = Detector(44100.0);
    const std::vector<float> x = Tone(440.0, 44100.0, 4096 * 3, {0.5});
    d->Push(x.data(), static_cast<int32_t>(x.size()));
    std::vector<float> silence(4096 * 3, 0.0f);
    d->Push(silence.data(), 2048);  // the frame across the end of the tone
    const double seen = d->detectedFrequency;
    ASSERT_NEAR(seen, 440.0, 1.0);
    // Silence keeps the last value.
    d->Push(silence.data(), static_cast<int32_t>(silence.size()));
    EXPECT_EQ(d->detectedFrequency, seen);
    // A quiet tone below the gate keeps it too; the same tone passes without the gate.
    d->silenceThreshold = 0.01;  // N/2 x 0.01 = 20.5 above the tone's peak of about 10
    const std::vector<float> quiet = Tone(660.0, 44100.0, 4096 * 3, {0.01});
    d->Push(quiet.data(), static_cast<int32_t>(quiet.size()));
    EXPECT_EQ(d->detectedFrequency, seen);
    d->silenceThreshold = -1.0;
    d->Push(quiet.data(), static_cast<int32_t>(quiet.size()));
    EXPECT_NEAR(d->detectedFrequency, 660.0, 0.5);
    d->SetSampleRate(44100.0);
    EXPECT_EQ(d->detectedFrequency, 0.0);

    // The owner's range only filters results; its bounds are included.
    const struct {
        double f, lo, hi;
        bool accepted;
    } ranges[] = {{700.0, 50.0, 600.0, false}, {440.0, 50.0, 600.0, true}, {300.0, 320.0, 2000.0, false},
                  {300.0, 250.0, 2000.0, true}};
    for (const auto& r : ranges) {
        auto e = Detector(44100.0);
        e->minimumFrequency = r.lo;
        e->maximumFrequency = r.hi;
        const std::vector<float> y = Tone(r.f, 44100.0, 4096 * 3, {0.5});
        e->Push(y.data(), static_cast<int32_t>(y.size()));
        EXPECT_EQ(e->detectedFrequency > 0.0, r.accepted) << r.f;
    }
}

TEST(YPitchDetectorFFT, StableUnderNoise)
{
    // White noise 20 dB below the tone: every estimate stays on the tone.
    auto d = Detector(48000.0);
    std::mt19937 g(3);
    std::normal_distribution<float> noise(0.0f, 0.035f);
    std::vector<float> x = Tone(440.0, 48000.0, 4096 + 2048 * 40, {0.5});
    for (float& s : x)
        s += noise(g);
    d->Push(x.data(), 4096);
    for (int k = 0; k < 40; ++k) {
        d->Push(x.data() + 4096 + 2048 * k, 2048);
        ASSERT_NEAR(Cents(d->detectedFrequency, 440.0), 0.0, 0.5) << k;
    }
}

TEST(YNoteSnapper, NearestAllowedNote)
{
    struct Case {
        std::vector<int> classes;
        double x;
        int expected;
    };
    const Case cases[] = {
        {{0}, 61.4, 60},
        {{0, 2}, 61.6, 62},
        {{0, 2}, 60.9, 60},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 57.49, 57},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 57.5, 58},
        {{7}, 60.0, 55},  // equal distance: the search starts downwards
        {{5}, 60.0, 65},
        {{}, 60.2, -1},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, -0.6, -1},
    };
    for (const Case& c : cases) {
        YNoteSnapper s;
        for (bool& a : s.allowed)
            a = false;
        for (int k : c.classes)
            s.allowed[k] = true;
        EXPECT_EQ(s.NearestAllowedNote(c.x), c.expected) << c.x;
    }
}

TEST(YNoteSnapper, DepthPinsSpeedFadesNoKeyPassesThrough)
{
    YNoteSnapper s;
    s.rate = 44100.0;
    s.speed = 1.0;
    s.depth = 1.0;
    s.UpdateCoefficients();
    s.Process(57.3, 256.0);
    EXPECT_DOUBLE_EQ(s.output, 57.3);  // the fade-in starts at 0
    s.Process(57.3, 256.0);
    EXPECT_DOUBLE_EQ(s.output, 57.0);
    EXPECT_EQ(s.currentNote, 57);

    // Speed 0 fades in over about one second.
    YNoteSnapper slow;
    slow.rate = 44100.0;
    slow.speed = 0.0;
    slow.depth = 1.0;
    slow.UpdateCoefficients();
    for (int k = 0; k < 86; ++k)  // half a second of 256-frame hops
        slow.Process(57.3, 256.0);
    EXPECT_NEAR(slow.output, 57.3 - 0.3 * 0.5, 0.01);
    for (int k = 0; k < 100; ++k)
        slow.Process(57.3, 256.0);
    EXPECT_DOUBLE_EQ(slow.output, 57.0);

    YNoteSnapper none;
    for (bool& a : none.allowed)
        a = false;
    none.Process(57.3, 256.0);
    EXPECT_EQ(none.output, 57.3);
    EXPECT_EQ(none.currentNote, -1);
}

TEST(YNotePitch, ReferenceAndNames)
{
    EXPECT_NEAR(YFrequencyToNote(440.0), 57.0, 1e-12);
    EXPECT_NEAR(YNoteToFrequency(60.0), 440.0 * std::pow(2.0, 0.25), 1e-9);
    EXPECT_STREQ(YNoteName(57), "A");
    EXPECT_STREQ(YNoteName(61), "C#");
    EXPECT_EQ(YRoundHalfUp(2.5), 3);
    EXPECT_EQ(YRoundHalfUp(-2.5), -2);
}

// Overlaps whose keep count N x overlap is not whole: the phase advance is
// measured over the hop actually taken.
TEST(YPitchDetectorFFT, FractionalOverlapsMeasureOverTheRealHop)
{
    for (double overlap : {0.995, 0.9, 0.7, 0.75}) {
        SCOPED_TRACE(overlap);
        auto d = Detector(44100.0);
        d->overlap = overlap;
        d->Reconfigure();
        const std::vector<float> x = Tone(220.0, 44100.0, 4096 * 4, {0.5});
        d->Push(x.data(), static_cast<int32_t>(x.size()));
        EXPECT_NEAR(Cents(d->detectedFrequency, 220.0), 0.0, 0.5);
    }
}
