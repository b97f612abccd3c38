#include "framework/dsp/YIppVector.h"
#include "framework/dsp/YNotePitch.h"
#include "framework/dsp/YPitchDetectorFFT.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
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

namespace {

// The peak search as a plain scan, bin by bin: the flattened magnitudes and
// the chosen bin.
int32_t ReferencePeakBin(std::vector<float>& w, const std::vector<float>& m, int32_t lo, int32_t hi)
{
    const int32_t count = static_cast<int32_t>(m.size());
    w = m;
    const float minimum = *std::min_element(w.begin(), w.end());
    if (*std::max_element(w.begin(), w.end()) < 1.0f)
        return -1;
    int32_t i = 1;
    while (i <= count - 2) {
        if (!(w[i] > w[i - 1] && w[i] > w[i + 1])) {
            ++i;
            continue;
        }
        float last = w[i];
        for (int32_t j = i - 1; j >= 1 && w[j] < last; --j) {
            last = w[j];
            w[j] = minimum;
        }
        last = w[i];
        int32_t j = i + 1;
        for (; j <= count - 1 && w[j] < last; ++j) {
            last = w[j];
            w[j] = minimum;
        }
        i = j;
    }
    auto first = [&](int32_t a, int32_t b) {
        int32_t best = a;
        for (int32_t k = a + 1; k < b; ++k)
            if (w[k] > w[best])
                best = k;
        return best;
    };
    if (hi <= lo || w[first(lo, hi)] < 1.0f)
        return -1;
    const int32_t p1 = first(lo, hi);
    if (p1 > lo) {
        float below = 0.0f;
        for (int32_t k = lo; k <= p1 - 2; ++k)
            below = std::max(below, w[k]);
        if (below >= 0.1f * w[p1])
            for (int32_t h = 2; h <= 3; ++h)
                for (int32_t k = 0; h * k < count; ++k)
                    w[k] *= m[h * k];
    }
    const int32_t p2 = first(lo, hi);
    if (p2 < 2 * lo)
        return p2;
    double sum = 0.0;
    for (int32_t k = lo; k < hi; ++k)
        sum += w[k];
    const double mean = sum / (hi - lo);
    const int32_t half = p2 / 2;
    if (w[half] >= mean)
        return half;
    if (half + 1 < count && w[half + 1] >= mean)
        return half + 1;
    if (half >= 1 && w[half - 1] >= mean)
        return half - 1;
    return p2;
}

}  // namespace

// The search flattens only up to the band's top: on every kind of spectrum
// (noise, plateaus of equal values, sparse peaks, harmonic combs) it
// flattens the bins it reads and chooses exactly as the full scan.
TEST(YPitchDetectorFFT, PeakSearchMatchesThePlainScan)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
    auto d = Detector(44100.0);
    const int32_t n = 4096;
    const int32_t count = n / 2;
    for (int trial = 0; trial < 400; ++trial) {
        SCOPED_TRACE(trial);
        std::vector<float> m(static_cast<size_t>(count));
        const int kind = trial % 4;
        for (int32_t k = 0; k < count; ++k) {
            float v = 50.0f * uniform(random);
            if (kind == 1)
                v = std::floor(v / 10.0f) * 10.0f;  // plateaus
            if (kind == 2)
                v = uniform(random) < 0.05f ? v * 20.0f : 0.5f * uniform(random);
            if (kind == 3)
                v = (k % 20 == 0 ? 400.0f / (1 + k / 20) : 0.0f) + uniform(random);
            m[static_cast<size_t>(k)] = v;
        }
        if (trial % 10 == 9)
            for (float& v : m)
                v *= 0.01f;  // below 1: nothing
        std::copy(m.begin(), m.end(), d->magnitude);
        std::vector<float> w;
        const int32_t expected = ReferencePeakBin(w, m, d->lowestBin, d->highestBin);
        ASSERT_EQ(d->FindPeakBin(n, 44100.0), expected);
        // The bins the choice reads (below the band's top) are the same.
        if (expected >= 0)
            for (int32_t k = 0; k < d->highestBin; ++k)
                ASSERT_EQ(d->work[k], w[static_cast<size_t>(k)]) << k;
    }
}

// The sub-octave check on a peak at bin 80 over a floor of 1, with one more
// top at bin 40: by the band's mean alone any top there that stands above
// the mean is read as the fundamental; with a share of 0.1 it must reach a
// tenth of the peak, the level from which the harmonic product already
// counts a partial below the peak.
TEST(YPitchDetectorFFT, SubOctaveShareKeepsAStrayTopFromBeingTheFundamental)
{
    struct Case {
        float below;
        double share;
        int32_t bin;
    };
    const Case cases[] = {{5, 0.0, 40}, {5, 0.1, 80}, {30, 0.0, 40}, {30, 0.1, 80}, {60, 0.0, 40}, {60, 0.1, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.below << " share " << c.share);
        auto d = Detector(44100.0);
        ASSERT_LT(d->lowestBin, 20);
        ASSERT_GT(d->highestBin, 80);
        std::fill(std::begin(d->magnitude), std::end(d->magnitude), 1.0f);
        d->magnitude[80] = 400;
        d->magnitude[40] = c.below;
        d->subOctaveShare = c.share;
        EXPECT_EQ(d->FindPeakBin(4096, 44100.0), c.bin);
    }
}

namespace {

// The detection by the phases of every band bin, frame by frame: the chosen
// bin's frequency (0 when none), without gate, range or hold.
class PhaseReference : public YAudioFFTReader, public YPitchFFTBase<4096>
{
public:
    explicit PhaseReference(double rate, double keep) : rate(rate)
    {
        overlap = keep;
        Reconfigure();
        Setup(double(frameLength) / double(frameLength - KeepCount()), rate, frameLength);
    }
    void OnSpectrum(int32_t n, float* spectrum) override
    {
        Analyse(n, spectrum, lowestBin, highestBin);
        const int32_t index = FindPeakBin(n, rate);
        frames.push_back(primed && index >= lowestBin && index < highestBin ? binFrequency[index] : 0.0);
        primed = true;
    }
    double rate;
    bool primed = false;
    std::vector<double> frames;
};

class FrameRecorder : public YPitchDetectorFFT
{
public:
    void OnSpectrum(int32_t n, float* spectrum) override
    {
        const bool primed = phasesPrimed;
        detectedFrequency = 0.0;
        YPitchDetectorFFT::OnSpectrum(n, spectrum);
        frames.push_back(primed ? detectedFrequency : 0.0);
    }
    std::vector<double> frames;
};

}  // namespace

// The detector measures only the chosen bin's phase advance, from the
// band's values of two frames: every frame chooses as the phases of all
// bins would, within 5e-6 of the frequency (a hundredth of a cent; the
// bins' single-precision phases alone differ by about 1e-6 at the densest
// overlap).
TEST(YPitchDetectorFFT, ChosenBinFrequencyMatchesThePhaseOfEveryBin)
{
    std::mt19937 random(11);
    std::normal_distribution<double> noise(0.0, 0.05);
    for (double keep : {0.5, 0.995, 0.9}) {
        for (double f0 : {82.41, 220.0, 440.0, 1046.5}) {
            SCOPED_TRACE(keep);
            SCOPED_TRACE(f0);
            std::vector<float> x = Tone(f0, 44100.0, 4096 * 3, {0.4, 0.2, 0.1});
            for (float& v : x)
                v += static_cast<float>(noise(random));
            FrameRecorder d;
            d.overlap = keep;
            d.minimumFrequency = 0.0;
            d.maximumFrequency = 1e9;
            d.Reconfigure();
            d.SetSampleRate(44100.0);
            PhaseReference r(44100.0, keep);
            for (size_t i = 0; i < x.size(); i += 441) {
                const int32_t count = static_cast<int32_t>(std::min<size_t>(441, x.size() - i));
                d.Push(x.data() + i, count);
                r.Push(x.data() + i, count);
            }
            ASSERT_EQ(d.frames.size(), r.frames.size());
            ASSERT_GT(d.frames.size(), 2u);
            for (size_t k = 0; k < d.frames.size(); ++k)
                EXPECT_NEAR(d.frames[k], r.frames[k], 5e-6 * std::max(r.frames[k], 1.0)) << k;
        }
    }
}

namespace {

class SpectrumRecorder : public YAudioFFTReader
{
public:
    void OnSpectrum(int32_t n, float* spectrum) override { frames.emplace_back(spectrum, spectrum + n); }
    std::vector<std::vector<float>> frames;
};

}  // namespace

// The frame buffer is a ring: a change of the overlap in the middle of the
// stream keeps the buffered samples in order, so the following frames are
// those of a fresh reader given the same samples.
TEST(YPitchDetectorFFT, ReconfiguringKeepsTheBufferedSamplesInOrder)
{
    const std::vector<float> x = Tone(330.0, 44100.0, 9000, {0.5, 0.25});
    SpectrumRecorder a;
    a.overlap = 0.75;
    a.Reconfigure();
    a.Push(x.data(), 5000);  // one frame at 4096; the ring then starts at 1024
    ASSERT_EQ(a.frames.size(), 1u);
    const int32_t buffered = a.fill;
    a.overlap = 0.5;
    a.Reconfigure();
    a.frames.clear();
    a.Push(x.data() + 5000, 4000);
    SpectrumRecorder b;
    b.overlap = 0.5;
    b.Reconfigure();
    b.Push(x.data() + 5000 - buffered, buffered + 4000);
    ASSERT_EQ(a.frames.size(), b.frames.size());
    ASSERT_GT(a.frames.size(), 1u);
    for (size_t f = 0; f < a.frames.size(); ++f)
        EXPECT_EQ(a.frames[f], b.frames[f]) << f;
}

// The frames windowed eight floats a step (AVX, where the processor has it)
// are those of the SSE2 loops, bit for bit, at every ring position.
TEST(YPitchDetectorFFT, TheAVXFramesAreTheSSE2Frames)
{
    if (!YAudioFFTReaderHasAVX)
        GTEST_SKIP() << "no AVX here";
    std::vector<float> x = Tone(330.0, 44100.0, 20000, {0.5, 0.25});
    std::mt19937 random(29);
    std::normal_distribution<double> noise(0.0, 0.1);
    for (float& v : x)
        v += static_cast<float>(noise(random));
    SpectrumRecorder forms[2];
    for (int avx = 0; avx < 2; ++avx) {
        YAudioFFTReaderHasAVX = avx != 0;
        SpectrumRecorder& r = forms[avx];
        r.frameLength = 1024;
        r.overlap = 0.9;
        r.Reconfigure();
        for (size_t i = 0; i < x.size(); i += 37)
            r.Push(x.data() + i, static_cast<int32_t>(std::min<size_t>(37, x.size() - i)));
    }
    YAudioFFTReaderHasAVX = true;
    ASSERT_EQ(forms[0].frames.size(), forms[1].frames.size());
    ASSERT_GT(forms[0].frames.size(), 100u);
    for (size_t f = 0; f < forms[0].frames.size(); ++f)
        ASSERT_EQ(forms[0].frames[f], forms[1].frames[f]) << f;
}

namespace {

// The bin frequency with the sign taken by a branch and zero left alone, as
// the reference of the form without the branch.
double ReferenceBinFrequency(const YPitchFFTBase<4096>& p, int32_t k, double advance)
{
    const double inversePi = 1.0 / std::numbers::pi;
    double delta = advance - k * p.phaseStep;
    if (delta != 0.0) {
        const int64_t m = (1 + static_cast<int64_t>(std::fabs(delta) * inversePi)) / 2;
        delta -= (delta > 0.0 ? 1.0 : -1.0) * (2.0 * std::numbers::pi) * static_cast<double>(m);
    }
    return (k + delta * (p.overlapFactor * (0.5 * inversePi))) * p.binWidth;
}

TEST(YPitchFFTBase, BinFrequencyEqualsItsBranchingForm)
{
    auto p = std::make_unique<YPitchFFTBase<4096>>();
    p->Setup(4, 48000.0, 1024);
    std::mt19937 random(23);
    std::uniform_real_distribution<double> advance(-40.0, 40.0);
    for (int32_t k = 0; k < 512; ++k) {
        std::vector<double> advances = {0.0, -0.0, k * p->phaseStep, -k * p->phaseStep,
                                        k * p->phaseStep + 2.0 * std::numbers::pi};
        for (int i = 0; i < 20; ++i)
            advances.push_back(advance(random));
        for (double a : advances)
            ASSERT_EQ(p->BinFrequency(k, a), ReferenceBinFrequency(*p, k, a)) << k << " " << a;
    }
}

}  // namespace

// The peak search's four-lane extremes and copy over counts with a tail of
// one to three bins and below four bins, on ties, zeros and huge values.
TEST(YPitchFFTBase, PeakSearchMatchesThePlainScanAtEverySize)
{
    std::mt19937 random(41);
    std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
    auto p = std::make_unique<YPitchFFTBase<4096>>();
    for (const int32_t n : {4096, 2054, 2046, 1030, 1028, 22, 18, 10, 6, 4}) {
        p->Setup(2.0, 2000.0, n);
        const int32_t count = n / 2;
        for (int trial = 0; trial < 40; ++trial) {
            SCOPED_TRACE(testing::Message() << n << " " << trial);
            std::vector<float> m(static_cast<size_t>(count));
            for (int32_t k = 0; k < count; ++k) {
                float v = 30.0f * uniform(random);
                if (trial % 4 == 1)
                    v = std::floor(v / 10.0f) * 10.0f;  // ties and zeros
                if (trial % 4 == 2)
                    v = uniform(random) < 0.1f ? 1e12f * uniform(random) : 0.0f;  // products stay finite
                if (trial % 4 == 3 && k == count - 1)
                    v = 1e-30f;  // the lowest in the tail
                m[static_cast<size_t>(k)] = v;
            }
            std::copy(m.begin(), m.end(), p->magnitude);
            std::vector<float> w;
            const int32_t expected = ReferencePeakBin(w, m, p->lowestBin, p->highestBin);
            ASSERT_EQ(p->FindPeakBin(n, 2000.0), expected);
            if (expected >= 0) {
                for (int32_t k = 0; k < p->highestBin; ++k)
                    ASSERT_EQ(p->work[k], w[static_cast<size_t>(k)]) << k;
            }
        }
    }
}

// Analyse in parts: the phases, then some bins' frequencies, then the phases
// kept, gives those bins, the phases, magnitudes and kept phases of Analyse
// bit for bit, frame after frame.
TEST(YPitchFFTBase, AnalyseInPartsEqualsAnalyse)
{
    auto whole = std::make_unique<YPitchFFTBase<4096>>();
    auto parts = std::make_unique<YPitchFFTBase<4096>>();
    const int32_t n = 1024, half = n / 2;
    whole->Setup(4, 48000.0, n);
    parts->Setup(4, 48000.0, n);
    std::mt19937 random(5);
    std::normal_distribution<float> gauss(0.0f, 30.0f);
    std::uniform_int_distribution<int32_t> bin(1, half - 1);
    std::vector<float> spectrum(static_cast<size_t>(n));
    for (int frame = 0; frame < 6; ++frame) {
        SCOPED_TRACE(frame);
        for (float& v : spectrum)
            v = gauss(random);
        if (frame == 3)
            std::fill(spectrum.begin() + 40, spectrum.begin() + 90, 0.0f);  // zero bins
        whole->Analyse(n, spectrum.data(), 1, half);
        parts->Phases(n, spectrum.data());
        std::vector<int32_t> chosen = {1, half - 1, 20, 21};
        for (int i = 0; i < 30; ++i)
            chosen.push_back(bin(random));
        for (const int32_t k : chosen)
            ASSERT_EQ(parts->MeasureBin(k), whole->binFrequency[k]) << k;
        parts->KeepPhases(1, half);
        for (int32_t k = 0; k < half; ++k) {
            ASSERT_EQ(parts->phase[k], whole->phase[k]) << k;
            ASSERT_EQ(parts->magnitude[k], whole->magnitude[k]) << k;
            ASSERT_EQ(parts->previousPhase[k], whole->previousPhase[k]) << k;
        }
    }
}

namespace pitchsearchtest {

// The same bits, or both NaN.
bool SameFloat(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b) || (a != a && b != b); }

// The floor added to every float, the magnitudes through ippsMagnitude_32fc
// and their extremes as the peak search and the silence gate took them.
struct FloorMagnitudes
{
    std::vector<float> magnitude;
    float low = 0.0f, high = 0.0f, largest = 0.0f;
};

FloorMagnitudes ReferenceMagnitudes(std::vector<float> s)
{
    for (float& v : s)
        v += 1e-15f;
    FloorMagnitudes r;
    const int32_t count = static_cast<int32_t>(s.size()) / 2;
    r.magnitude.resize(static_cast<size_t>(count));
    if (count == 0)
        return r;
    r.magnitude[0] = std::sqrt(s[0] * s[0] + s[1] * s[1]);
    ippsMagnitude_32fc(reinterpret_cast<const Ipp32fc*>(s.data() + 2), r.magnitude.data() + 1, count - 1);
    r.low = r.high = r.magnitude[0];
    for (const float m : r.magnitude) {
        r.low = m < r.low ? m : r.low;
        r.high = m > r.high ? m : r.high;
        r.largest = std::max(r.largest, m);
    }
    return r;
}

// The detector as it measured before the floor and the square roots moved
// into the search: the reader adds the floor, every magnitude is taken and
// the search reads them all. No hold or range: each frame's frequency, 0
// where none (and on the first, which only primes the phases).
class FullMagnitudeDetector : public YAudioFFTReader, public YPitchFFTBase<4096>
{
public:
    FullMagnitudeDetector(double rate, double keep, double gate) : rate(rate), gate(gate)
    {
        overlap = keep;
        Reconfigure();
        Setup(double(frameLength) / double(frameLength - KeepCount()), rate, frameLength);
        for (auto& frame : band)
            frame.assign(static_cast<size_t>(frameLength), 0.0f);
    }
    void OnSpectrum(int32_t n, float* spectrum) override
    {
        current ^= 1;
        const int32_t lo = std::clamp(lowestBin, 0, n / 2);
        const int32_t hi = std::clamp(highestBin, lo, n / 2);
        std::copy(spectrum + 2 * lo, spectrum + 2 * hi, band[current].begin() + 2 * lo);
        Magnitudes(n, spectrum);
        double f = 0.0;
        float largest = 0.0f;
        for (int32_t k = 0; k < n / 2; ++k)
            largest = std::max(largest, magnitude[k]);
        const int32_t index = gate > 0.0 && (n / 2) * gate > largest ? -1 : FindPeakBin(n, rate);
        if (primed && index >= 1 && index >= lo && index < hi) {
            const float* x = band[current].data() + 2 * index;
            const float* p = band[current ^ 1].data() + 2 * index;
            const double re = double(x[0]) * p[0] + double(x[1]) * p[1];
            const double im = double(x[1]) * p[0] - double(x[0]) * p[1];
            f = BinFrequency(index, std::atan2(im, re));
        }
        frames.push_back(f);
        primed = true;
    }
    double rate, gate;
    bool primed = false;
    int current = 0;
    std::vector<float> band[2];
    std::vector<double> frames;
};

}  // namespace pitchsearchtest

using namespace pitchsearchtest;

// The squares with the floor, on both instruction sets, against the floored
// spectrum's magnitudes and their extremes: zeros of both signs, values the
// floor cancels, denormals, overflowing squares, infinities and NaNs (first
// or inside), at every length of tail.
TEST(YFloorAndPower, SquareRootsAreTheMagnitudesAndTheirExtremes)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::mt19937 random(3);
    std::normal_distribution<float> gauss(0.0f, 10.0f);
    const std::vector<float> edges = {0.0f, -0.0f, -1e-15f, 1e-40f, -1e-40f, 3e19f, -3e19f, inf, -inf, nan, 1e-20f};
    for (const int32_t n : {0, 1, 2, 3, 5, 8, 9, 15, 16, 17, 18, 31, 33, 34, 48, 1024, 4096}) {
        for (int trial = 0; trial < 12; ++trial) {
            SCOPED_TRACE(testing::Message() << n << " trial " << trial);
            std::vector<float> s(static_cast<size_t>(n));
            for (float& v : s)
                v = gauss(random);
            if (trial > 0 && n > 0)
                for (int i = 0; i < 1 + n / 8; ++i)
                    s[random() % s.size()] = edges[random() % edges.size()];
            if (trial % 4 == 1 && n > 0)
                s[0] = nan;  // the extremes' start
            if (trial % 4 == 2)
                std::fill(s.begin(), s.end(), -1e-15f);  // the floor cancels everything
            const FloorMagnitudes expected = ReferenceMagnitudes(s);
            std::vector<float> power[2];
            YSpectrumPower result[2];
            for (int avx = 0; avx < 2; ++avx) {
                if (avx == 1 && !YAudioFFTReaderHasAVX)
                    continue;
                const bool had = YAudioFFTReaderHasAVX;
                YAudioFFTReaderHasAVX = avx == 1;
                std::vector<float> copy = s;
                power[avx].assign(static_cast<size_t>(n / 2), -1.0f);
                result[avx] = YFloorAndPower(copy.data(), power[avx].data(), n);
                YAudioFFTReaderHasAVX = had;
                ASSERT_TRUE(std::equal(copy.begin(), copy.end(), s.begin(), SameFloat)) << "the input is kept";
                for (int32_t k = 0; k < n / 2; ++k)
                    ASSERT_PRED2(SameFloat, std::sqrt(power[avx][static_cast<size_t>(k)]),
                                 expected.magnitude[static_cast<size_t>(k)])
                        << "bin " << k << " avx " << avx;
                if (n >= 2) {
                    EXPECT_PRED2(SameFloat, std::sqrt(result[avx].low), expected.low) << avx;
                    EXPECT_PRED2(SameFloat, std::sqrt(result[avx].high), expected.high) << avx;
                    EXPECT_PRED2(SameFloat, std::sqrt(result[avx].largest), expected.largest) << avx;
                }
            }
            if (YAudioFFTReaderHasAVX) {
                for (int32_t k = 0; k < n / 2; ++k)
                    ASSERT_PRED2(SameFloat, power[0][static_cast<size_t>(k)], power[1][static_cast<size_t>(k)]) << k;
                EXPECT_PRED2(SameFloat, result[0].low, result[1].low);
                EXPECT_PRED2(SameFloat, result[0].high, result[1].high);
                EXPECT_PRED2(SameFloat, result[0].largest, result[1].largest);
            }
        }
    }
}

// Given only the squares, the search takes the square roots it reads and
// chooses as the search over every magnitude: magnitudes whose band mean
// comes out one higher summed in lanes than bin by bin, with a candidate on
// the bin-by-bin mean (it is the fundamental); NaNs first in the band and
// inside it, ties of zeros of both signs, an infinite peak, and a smooth
// spectrum whose flanks run far past the band's top.
TEST(YPitchFFTBase, SearchOnSquaresChoosesAsTheSearchOnMagnitudes)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const int32_t n = 4096, count = n / 2;
    struct Case {
        const char* name;
        std::vector<float> m;
        int32_t bin;  // the expected bin where one is named, else -2
    };
    auto flat = [&](float v) { return std::vector<float>(static_cast<size_t>(count), v); };
    std::vector<Case> cases;
    {
        // lo 4, hi 185: 2^52 at bin 20 is exactly the mean summed bin by bin.
        Case c{"mean by order", flat(0.75f), 20};
        c.m[20] = 0x1p52f;
        c.m[40] = 180.0f * 0x1p52f;
        cases.push_back(c);
    }
    {
        Case c{"NaN first in the band", flat(2.0f), 4};
        c.m[4] = nan;
        c.m[60] = 300.0f;
        cases.push_back(c);
    }
    {
        Case c{"NaN inside the band", flat(2.0f), 30};
        c.m[50] = nan;
        c.m[60] = 300.0f;
        c.m[30] = 40.0f;
        cases.push_back(c);
    }
    {
        Case c{"zeros of both signs", flat(0.0f), 45};
        for (int32_t k = 0; k < count; k += 2)
            c.m[static_cast<size_t>(k)] = -0.0f;
        c.m[90] = 5.0f;
        c.m[45] = 5.0f;
        cases.push_back(c);
    }
    {
        Case c{"infinite peak", flat(1.5f), 70};
        c.m[70] = inf;
        c.m[35] = 20.0f;
        cases.push_back(c);
    }
    {
        Case c{"smooth spectrum", flat(0.0f), 30};
        for (int32_t k = 0; k < count; ++k)
            c.m[static_cast<size_t>(k)] = 1000.0f / (1.0f + std::fabs(k - 30.0f));
        cases.push_back(c);
    }
    {
        Case c{"falling from the band's top", flat(0.0f), -2};
        for (int32_t k = 0; k < count; ++k)
            c.m[static_cast<size_t>(k)] = k < 180 ? 2.0f + (k % 7) : 4000.0f / (k - 170.0f);
        c.m[60] = 90.0f;
        cases.push_back(c);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto whole = std::make_unique<YPitchFFTBase<4096>>();
        auto squares = std::make_unique<YPitchFFTBase<4096>>();
        whole->Setup(2.0, 44100.0, n);
        squares->Setup(2.0, 44100.0, n);
        ASSERT_EQ(whole->lowestBin, 4);
        ASSERT_EQ(whole->highestBin, 185);
        std::copy(c.m.begin(), c.m.end(), whole->magnitude);
        const int32_t expected = whole->FindPeakBin(n, 44100.0);
        if (c.bin != -2) {
            EXPECT_EQ(expected, c.bin);
        }
        float low = c.m[0], high = c.m[0];
        for (int32_t k = 0; k < count; ++k) {
            const float v = c.m[static_cast<size_t>(k)];
            squares->work[k] = v * v;
            low = v < low ? v : low;
            high = v > high ? v : high;
        }
        EXPECT_EQ(squares->SearchPeak(count, 0, low, high), expected);
        // Squares keep no sign of zero: the flattened floor may be +0 for -0.
        for (int32_t k = 0; k < whole->highestBin; ++k)
            ASSERT_TRUE(squares->work[k] == whole->work[k] || SameFloat(squares->work[k], whole->work[k])) << k;
    }
}

// The detector, which takes the floor, the squares and only the square roots
// the search reads, measures every frame as the detector that took every
// magnitude of the floored spectrum, bit for bit: tones, noise, silence,
// a tone above the band, a smooth decaying burst, levels whose squares
// overflow, with the silence gate on and off and at several overlaps.
TEST(YPitchDetectorFFT, FramesMatchTheSearchOverEveryMagnitude)
{
    std::mt19937 random(17);
    std::normal_distribution<double> noise(0.0, 0.1);
    const double rate = 44100.0;
    auto signal = [&](int kind) {
        std::vector<float> x(4096 * 4);
        for (size_t i = 0; i < x.size(); ++i) {
            const double t = 2.0 * std::numbers::pi * static_cast<double>(i) / rate;
            double v = 0.0;
            switch (kind) {
            case 0: v = 0.4 * std::sin(220.0 * t) + 0.2 * std::sin(440.0 * t) + noise(random); break;
            case 1: v = noise(random); break;
            case 2: v = 0.0; break;
            case 3: v = 0.5 * std::sin(5000.0 * t); break;
            case 4: v = std::exp(-static_cast<double>(i % 4096) / 40.0) * std::cos(100.0 * t); break;
            case 5: v = 1e19 * std::sin(330.0 * t); break;
            default: v = 1e-3 * std::sin(150.0 * t) + 1e-4 * noise(random); break;
            }
            x[i] = static_cast<float>(v);
        }
        return x;
    };
    for (int kind = 0; kind < 7; ++kind) {
        const std::vector<float> x = signal(kind);
        for (const double keep : {0.5, 0.9})
            for (const double gate : {-1.0, 1e-4}) {
                SCOPED_TRACE(testing::Message() << "signal " << kind << " keep " << keep << " gate " << gate);
                FrameRecorder d;
                d.overlap = keep;
                d.silenceThreshold = gate;
                d.minimumFrequency = -1e300;
                d.maximumFrequency = 1e300;
                d.Reconfigure();
                d.SetSampleRate(rate);
                auto r = std::make_unique<FullMagnitudeDetector>(rate, keep, gate);
                for (size_t i = 0; i < x.size(); i += 512) {
                    const int32_t count = static_cast<int32_t>(std::min<size_t>(512, x.size() - i));
                    d.Push(x.data() + i, count);
                    r->Push(x.data() + i, count);
                }
                ASSERT_EQ(d.frames.size(), r->frames.size());
                ASSERT_GT(d.frames.size(), 2u);
                for (size_t k = 0; k < d.frames.size(); ++k)
                    ASSERT_EQ(d.frames[k], r->frames[k]) << k;
            }
    }
}

// Spectra on the edges of the branch-free flattening, which takes the peaks
// and the run falling from bin 0 where no neighbours tie: that run ending
// inside a block, at a block's end, above the band's top or at bin 0; the
// band's top on a peak, on a rising flank whose peak lies just within or
// beyond the bins looked at above it; ties and a NaN just below or above that
// peak. Each flattens the bins below the top and chooses as the plain scan.
TEST(YPitchFFTBase, FlatteningOnEveryEdgeMatchesThePlainScan)
{
    const int32_t n = 4096, count = n / 2;
    struct Edge
    {
        const char* name;
        int32_t fallTo;    // the bins 0 .. fallTo fall strictly
        int32_t riseFrom;  // from here a strict rise ...
        int32_t riseTo;    // ... to a peak here (none when riseFrom < 0)
        int32_t tieAt;     // bins tieAt and tieAt + 1 equal (none when < 0)
        bool nanAtTie;     // a NaN at tieAt instead
    };
    const Edge edges[] = {
        {"no fall", 0, -1, 0, -1, false},
        {"falls to bin 1", 1, -1, 0, -1, false},
        {"falls to bin 2", 2, -1, 0, -1, false},
        {"falls to bin 3", 3, -1, 0, -1, false},
        {"falls to bin 4", 4, -1, 0, -1, false},
        {"falls to bin 7", 7, -1, 0, -1, false},
        {"falls into the band", 30, -1, 0, -1, false},
        {"falls past the top", 200, -1, 0, -1, false},
        {"the top a peak", 0, 170, 185, -1, false},
        {"the top just below a peak", 0, 170, 186, -1, false},
        {"the top's peak at the last bin looked at", 0, 170, 248, -1, false},
        {"the top's peak beyond the bins looked at", 0, 170, 249, -1, false},
        {"the top's peak far beyond", 0, 170, 600, -1, false},
        {"a tie below the top's peak", 0, 170, 190, 188, false},
        {"a tie at the top's peak", 0, 170, 190, 190, false},
        {"a tie above the top's peak", 0, 170, 190, 192, false},
        {"a tie in the band", 0, -1, 0, 90, false},
        {"a NaN below the top's peak", 0, 170, 190, 189, true},
        {"a NaN above the top's peak", 0, 170, 190, 193, true},
    };
    std::mt19937 random(23);
    std::uniform_real_distribution<float> uniform(1.0f, 50.0f);
    auto p = std::make_unique<YPitchFFTBase<4096>>();
    p->Setup(2.0, 44100.0, n);
    ASSERT_EQ(p->lowestBin, 4);
    ASSERT_EQ(p->highestBin, 185);
    for (const Edge& e : edges) {
        for (int trial = 0; trial < 8; ++trial) {
            SCOPED_TRACE(testing::Message() << e.name << " trial " << trial);
            std::vector<float> m(static_cast<size_t>(count));
            for (float& v : m)
                v = uniform(random);
            for (int32_t k = 0; k <= e.fallTo; ++k)
                m[static_cast<size_t>(k)] = 3000.0f - static_cast<float>(k);
            if (e.fallTo > 0)
                m[static_cast<size_t>(e.fallTo) + 1] = 3000.0f;  // the run's end below its neighbour
            for (int32_t k = std::max(e.riseFrom, 0); e.riseFrom >= 0 && k <= e.riseTo; ++k)
                m[static_cast<size_t>(k)] = 100.0f + 0.5f * static_cast<float>(k - e.riseFrom);
            if (e.riseFrom >= 0)
                m[static_cast<size_t>(e.riseTo) + 1] = 1.0f;
            if (trial % 2 == 1)
                m[40] = 400.0f;  // a strong peak, so the harmonic product is taken or not by trial
            if (e.tieAt >= 0) {
                if (e.nanAtTie)
                    m[static_cast<size_t>(e.tieAt)] = std::numeric_limits<float>::quiet_NaN();
                else
                    m[static_cast<size_t>(e.tieAt) + 1] = m[static_cast<size_t>(e.tieAt)];
            }
            std::copy(m.begin(), m.end(), p->magnitude);
            std::vector<float> w;
            const int32_t expected = ReferencePeakBin(w, m, p->lowestBin, p->highestBin);
            ASSERT_EQ(p->FindPeakBin(n, 44100.0), expected);
            if (expected >= 0) {
                for (int32_t k = 0; k < p->highestBin; ++k)
                    ASSERT_PRED2(SameFloat, p->work[k], w[static_cast<size_t>(k)]) << k;
            }
        }
    }
}
