/*
 * Checks a streaming processor that hands overlapped spectra to an overridable step, and a peak
 * shifter that changes pitch within such a spectrum. Samples go through Feed in blocks of varying
 * length, gather into frames and come back one frame later. For a shift, magnitudes and phases are
 * taken from the spectrum, FindPeaks splits the bins into regions around peaks, and Shift moves
 * these regions, carrying phases and a reset flag from frame to frame. The tests compare streams
 * with their delayed input, pitch and level with the expected ones, and the peak code with plain
 * branching reference functions.
 */
#include "framework/dsp/YAudioFFTProcessor.h"
#include "framework/dsp/YPitchDetectorFFT.h"
#include "framework/dsp/YPitchFFTPeak.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

namespace {

std::vector<float> Harmonic(double f0, double rate, size_t n, const std::vector<double>& partials)
{
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i) {
        double s = 0.0;
        // Entry k of partials is the level of harmonic k + 1, which starts 0.2 k radians in, so
        // the harmonics do not all begin at zero.
        for (size_t k = 0; k < partials.size(); ++k)
            s += partials[k] * std::sin(2.0 * std::numbers::pi * f0 * (k + 1) * i / rate + 0.2 * k);
        v[i] = static_cast<float>(s);
    }
    return v;
}

std::vector<float> Stream(YAudioFFTProcessor& p, const std::vector<float>& x, uint32_t seed)
{
    std::vector<float> y(x.size());
    std::mt19937 g(seed);
    size_t at = 0;
    while (at < x.size()) {
        // Block lengths from 1 to 3000 fall at no fixed place against the frames, so buffering
        // across calls is exercised; the fixed seed makes a failure repeatable.
        const size_t n = std::min<size_t>(x.size() - at, std::uniform_int_distribution<size_t>(1, 3000)(g));
        p.Feed(y.data() + at, x.data() + at, static_cast<int32_t>(n));
        at += n;
    }
    return y;
}

double Rms(const std::vector<float>& x, size_t from, size_t to)
{
    double s = 0.0;
    for (size_t i = from; i < to; ++i)
        s += double(x[i]) * x[i];
    return std::sqrt(s / static_cast<double>(to - from));
}

// Replaces every frame by its shifted peaks alone.
class Shifter : public YAudioFFTProcessor, public YPitchFFTPeak<4096>
{
public:
    Shifter(int32_t n, double rate, double r) : ratio(r)
    {
        // Resize comes after the three settings it prepares the processor for, and Setup gets the
        // same frame length and overlap so that both bases agree on bins and hop.
        frameSize = n;
        overlap = 4;
        synthesisWindow = true;
        Resize();
        Setup(overlap, rate, n);
    }
    void ProcessSpectrum(int32_t n, float* spectrum) override
    {
        Analyse(n, spectrum, 1, n / 2);
        FindPeaks(n);
        // Analyse has already taken what the shift needs, and Shift adds to the spectrum, so the
        // old bins are cleared in between. The loop starts at 1 and leaves spectrum[0] as it was.
        for (int32_t i = 1; i < n; ++i)
            spectrum[i] = 0.0f;
        Shift(n, overlap, ratio, 1.0, keep, formant, phases, reset, spectrum);
    }
    double ratio;
    double keep = 0.0, formant = 1.0;
    // Holds one phase for each bin of the largest frame, 4096 / 2. It has to outlive a frame,
    // because the next shift continues from these phases.
    double phases[2048] = {};
    bool reset = false;
};

double DetectedPitch(const std::vector<float>& y, size_t from, double rate)
{
    auto d = std::make_unique<YPitchDetectorFFT>();
    d->SetSampleRate(rate);
    d->Push(y.data() + from, static_cast<int32_t>(y.size() - from));
    return d->detectedFrequency;
}

}  // namespace

TEST(YAudioFFTProcessor, UnchangedSpectrumIsTheInputOneFrameLater)
{
    for (int32_t n : {512, 1024, 4096})
        for (bool synthesis : {false, true})
            for (int32_t overlap : {4, 8}) {
                SCOPED_TRACE(n);
                SCOPED_TRACE(synthesis);
                auto p = std::make_unique<YAudioFFTProcessor>();
                p->frameSize = n;
                p->overlap = overlap;
                p->synthesisWindow = synthesis;
                p->Resize();
                const std::vector<float> x = Harmonic(330.0, 44100.0, 6 * n + 777, {0.3, 0.2, 0.1});
                const std::vector<float> y = Stream(*p, x, n + overlap);
                ASSERT_EQ(y.size(), x.size());
                for (int32_t i = 0; i < n; ++i)
                    ASSERT_EQ(y[i], 0.0f) << i;
                // Past the first frames the overlap-add is complete.
                double error = 0.0;
                for (size_t i = 2 * n; i < x.size(); ++i)
                    error = std::max(error, std::fabs(double(y[i]) - x[i - n]));
                EXPECT_LT(error, 0.02);
            }
}

// Moves its buffers to the front of their arrays before chosen blocks.
class FrontMovingProcessor : public YAudioFFTProcessor
{
public:
    void MoveNow() { MoveToFront(frameSize); }
};

// A stream long enough for the buffers to reach the end of their arrays
// several times: moving them to the front then, or at any other block,
// changes no output bit, and the output stays the input one frame later.
TEST(YAudioFFTProcessor, BuffersMovedToTheFrontKeepTheStream)
{
    for (int32_t n : {256, 1024})
        for (bool synthesis : {false, true}) {
            SCOPED_TRACE(testing::Message() << n << " " << synthesis);
            auto plain = std::make_unique<YAudioFFTProcessor>();
            auto moved = std::make_unique<FrontMovingProcessor>();
            for (YAudioFFTProcessor* p : {plain.get(), static_cast<YAudioFFTProcessor*>(moved.get())}) {
                p->frameSize = n;
                p->overlap = 4;
                p->synthesisWindow = synthesis;
                p->Resize();
            }
            const std::vector<float> x = Harmonic(330.0, 44100.0, 150000, {0.3, 0.2, 0.1});
            std::vector<float> y(x.size()), z(x.size());
            std::mt19937 g(static_cast<uint32_t>(n));
            size_t at = 0;
            for (int block = 0; at < x.size(); ++block) {
                const size_t count = std::min<size_t>(x.size() - at, std::uniform_int_distribution<size_t>(1, 700)(g));
                // Blocks 5, 42, 79 and so on are preceded by a move in one processor; both get the
                // same blocks, so the move is the sole difference.
                if (block % 37 == 5)
                    moved->MoveNow();
                plain->Feed(y.data() + at, x.data() + at, static_cast<int32_t>(count));
                moved->Feed(z.data() + at, x.data() + at, static_cast<int32_t>(count));
                at += count;
            }
            // Comparing bytes demands identical floats, where a tolerance would hide a sample
            // rounded differently after a move.
            ASSERT_EQ(std::memcmp(y.data(), z.data(), sizeof(float) * y.size()), 0);
            double error = 0.0;
            for (size_t i = 2 * static_cast<size_t>(n); i < x.size(); ++i)
                error = std::max(error, std::fabs(double(y[i]) - x[i - static_cast<size_t>(n)]));
            EXPECT_LT(error, 0.02);
        }
}

TEST(YAudioFFTProcessor, ShiftMovesAHarmonicToneByTheIntervalAndKeepsItsLevel)
{
    const double rate = 44100.0;
    for (double semitones : {7.0, -5.0, 12.0, 0.37, -0.8}) {
        SCOPED_TRACE(semitones);
        const double r = std::exp2(semitones / 12.0);
        auto s = std::make_unique<Shifter>(2048, rate, r);
        const double f0 = 196.0;
        const std::vector<float> x = Harmonic(f0, rate, 44100 * 2, {0.3, 0.2, 0.15, 0.1});
        const std::vector<float> y = Stream(*s, x, 5);
        // The first 8192 samples, four frames, are left out as the start-up of the stream. The
        // pitch error is then taken in cents, 1200 log2 of found over wanted frequency, so the
        // limit of 1.0 is a hundredth of a semitone.
        const double f = DetectedPitch(y, 8192, rate);
        EXPECT_NEAR(1200.0 * std::log2(f / (f0 * r)), 0.0, 1.0) << f;
        const double level = 20.0 * std::log10(Rms(y, 8192, y.size()) / Rms(x, 8192, x.size()));
        EXPECT_NEAR(level, 0.0, 1.0);
    }
}

TEST(YPitchFFTPeak, PeaksRegionsAndEnvelope)
{
    YPitchFFTPeak<4096> p;
    const float m[16] = {0, 1, 5, 2, 1, 1, 3, 9, 3, 2, 0.5f, 2, 4, 1, 0, 0};
    std::copy(m, m + 16, p.magnitude);
    p.FindPeaks(32);
    // A length of 32 means 16 bins. Bins 2, 7 and 12 are the ones that exceed both neighbours on
    // either side.
    ASSERT_EQ(p.peakCount, 3);
    EXPECT_EQ(p.peaks[2], 12);
    EXPECT_EQ(p.peaks[0], 2);
    EXPECT_EQ(p.peaks[1], 7);
    EXPECT_EQ(p.regionStart[0], 1);
    EXPECT_EQ(p.regionStart[1], 4);  // the lowest of the equal minima between the peaks
    EXPECT_EQ(p.frameLevel, 9.0f);
    // The three passes keep a flat spectrum flat (their gains multiply to one).
    YPitchFFTPeak<4096> flat;
    std::fill(flat.magnitude, flat.magnitude + 512, 2.0f);
    flat.FindPeaks(1024);
    EXPECT_NEAR(flat.envelope[256], 2.0f, 1e-4);
}

// The peak search and the shift written with branches, one bin at a time,
// as the reference of the forms without branches.
struct ReferencePeaks
{
    std::vector<int32_t> peaks, regionStart;
};

ReferencePeaks ReferenceFindPeaks(const float* m, int32_t half)
{
    ReferencePeaks r;
    // The limits keep k - 2 and k + 2 inside the bins: with half = 16, k runs from 2 to 13. The
    // strict comparisons mean that equal neighbours make no peak.
    for (int32_t k = 2; k <= half - 3; ++k)
        if (m[k] > m[k - 2] && m[k] > m[k - 1] && m[k] > m[k + 1] && m[k] > m[k + 2])
            r.peaks.push_back(k);
    for (size_t i = 0; i < r.peaks.size(); ++i) {
        if (i == 0) {
            r.regionStart.push_back(1);
            continue;
        }
        const int32_t a = r.peaks[i - 1], b = r.peaks[i];
        // Here b marks that no bin has been found yet. The strict comparison keeps the first of
        // equal minima, and since peaks lie at least three bins apart, there are bins between them
        // to choose from.
        int32_t start = b;
        for (int32_t j = a + 1; j < b; ++j)
            if (start == b || m[j] < m[start])
                start = j;
        r.regionStart.push_back(start);
    }
    return r;
}

// The shift's peak moves into target and phases (each region reading the
// phase at its peak's target as the frame began), then the spectrum sum.
void ReferenceShift(const YPitchFFTPeak<4096>& p, int32_t n, int32_t overlap, double r, double gain, double keep,
                    double formant, std::vector<double>& phases, std::vector<float>& spectrum)
{
    // Regions may land on bins that an earlier region has written, so phases are read from this
    // copy and not from the array being changed.
    const std::vector<double> before = phases;
    const double twoPi = 2.0 * std::numbers::pi;
    const int32_t b = n / 2;
    std::vector<double> target(b, 0.0);
    const bool plain = keep == 0.0 && formant == 1.0;
    const double step = twoPi / overlap;
    // Each region moves from its peak bin to the nearest bin of the peak
    // times the ratio; the first region past the top ends the shift.
    for (int32_t i = 0; i < p.peakCount; ++i) {
        const int32_t peak = p.peaks[i], moved = static_cast<int32_t>(std::floor(peak * r + 0.5));
        const int32_t end = i + 1 < p.peakCount ? p.regionStart[i + 1] : b;
        if (end + moved - peak > b)
            break;
        if (end + moved - peak <= 0)
            continue;
        const int32_t first = std::max(p.regionStart[i], 1 - (moved - peak));
        // In one hop the shifted peak turns by r x binFrequency / binWidth x step, split here into
        // the part off bin moved and the part of that bin itself. The test demands exactly equal
        // phases, so regrouping these terms can break it by rounding.
        double phi = (r * p.binFrequency[peak] - moved * p.binWidth) / p.binWidth * step + moved * step +
                     before[std::max(moved, 0)];
        phi -= twoPi * std::nearbyint(phi / twoPi);
        for (int32_t j = first; j < end; ++j) {
            const int32_t t = j + moved - peak, l = peak;
            double m = gain * p.magnitude[j];
            if (!plain) {
                // The envelope is read at u: source bin j at keep 0, target bin t at keep 1, a
                // blend in between, scaled by formant. With keep 0.5, formant 1.1, j = 100 and t =
                // 125 it is 1.1 x 112.5 = 123.75, cut to 123. The gain from the envelope is capped
                // at 4.
                const int32_t u = std::min(b - 1, static_cast<int32_t>(formant * (keep * t + (1.0 - keep) * j)));
                m *= std::min(4.0, static_cast<double>(p.envelope[std::max(u, 0)]) / p.envelope[j]);
            }
            // When two regions meet on a target bin, the louder one wins and brings its phase.
            // Adding the bin's phase difference to its peak keeps the bins of a region in their
            // original relation.
            if (m > target[t]) {
                target[t] = m;
                phases[t] = phi + p.phase[j] - p.phase[l];
            }
        }
    }
    for (int32_t k = 1; k < b; ++k) {
        if (target[k] == 0.0)
            continue;
        spectrum[2 * k] += static_cast<float>(target[k] * std::cos(phases[k]));
        spectrum[2 * k + 1] += static_cast<float>(target[k] * std::sin(phases[k]));
    }
}

// Noise-like spectra with equal neighbours (coarse levels), for the plain
// and the formant-keeping shift, up and by one.
TEST(YPitchFFTPeak, PeaksAndShiftEqualTheirBinByBinForms)
{
    std::mt19937 random(17);
    std::uniform_int_distribution<int> level(0, 40);
    std::uniform_real_distribution<double> angle(-3.0, 3.0);
    const struct
    {
        double r, keep, formant;
    } cases[] = {{1.0, 0.0, 1.0}, {1.0594630943592953, 0.0, 1.0}, {1.25, 0.5, 1.1}, {1.5, 1.0, 1.0},
                 {0.9438743126816935, 0.0, 1.0}, {0.75, 0.5, 1.1}, {0.5, 1.0, 0.9}};
    for (int32_t n : {1024, 4096}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << n << " ratio " << c.r << " keep " << c.keep);
            auto p = std::make_unique<YPitchFFTPeak<4096>>();
            p->Setup(4, 48000.0, n);
            for (int32_t k = 0; k < n / 2; ++k) {
                // Levels run from 1 to 11 in steps of 0.25, which floats hold exactly, so
                // neighbours can tie. The frequencies below stay within 0.3 of a bin of their
                // centre.
                p->magnitude[k] = 1.0f + 0.25f * level(random);
                p->phase[k] = static_cast<float>(angle(random));
                p->binFrequency[k] = (k + 0.3 * angle(random) / 3.0) * p->binWidth;
            }
            p->FindPeaks(n);
            const ReferencePeaks want = ReferenceFindPeaks(p->magnitude, n / 2);
            ASSERT_EQ(p->peakCount, static_cast<int32_t>(want.peaks.size()));
            ASSERT_GT(p->peakCount, 10);
            for (int32_t i = 0; i < p->peakCount; ++i) {
                ASSERT_EQ(p->peaks[i], want.peaks[i]) << i;
                ASSERT_EQ(p->regionStart[i], want.regionStart[i]) << i;
            }
            std::vector<double> phases(2048), wantPhases;
            for (double& v : phases)
                v = angle(random);
            wantPhases = phases;
            // A start of 0.25 instead of 0 shows that the shift adds to the spectrum and does not
            // overwrite it.
            std::vector<float> spectrum(n, 0.25f), wantSpectrum = spectrum;
            bool reset = false;
            p->Shift(n, 4, c.r, 0.8, c.keep, c.formant, phases.data(), reset, spectrum.data());
            ReferenceShift(*p, n, 4, c.r, 0.8, c.keep, c.formant, wantPhases, wantSpectrum);
            for (int32_t k = 0; k < n / 2; ++k)
                ASSERT_EQ(phases[k], wantPhases[k]) << k;
            // The sines and cosines of the series, not the library's.
            for (int32_t k = 0; k < n; ++k)
                ASSERT_NEAR(spectrum[k], wantSpectrum[k], 1e-6 * std::max(1.0f, std::fabs(wantSpectrum[k]))) << k;
        }
    }
}

TEST(YPitchFFTPeak, QuietFrameResetsTheNextPhases)
{
    YPitchFFTPeak<4096> p;
    p.Setup(4, 44100.0, 1024);
    std::vector<double> phases(2048, 1.5);
    bool reset = false;
    std::vector<float> spectrum(1024, 0.0f);
    p.frameLevel = 0.5f;
    // No peaks have been searched for, so frameLevel alone decides. At 0.5 the frame counts as
    // quiet: reset is set and the phases stay at 1.5. At 2 the pending reset zeroes them and is
    // cleared.
    p.Shift(1024, 4, 1.0, 1.0, 0.0, 1.0, phases.data(), reset, spectrum.data());
    EXPECT_TRUE(reset);
    EXPECT_EQ(phases[10], 1.5);
    p.frameLevel = 2.0f;
    p.Shift(1024, 4, 1.0, 1.0, 0.0, 1.0, phases.data(), reset, spectrum.data());
    EXPECT_FALSE(reset);
    EXPECT_EQ(phases[10], 0.0);
}

// The frame after a quiet one starts every phase again, whichever way it
// moves: a downward shift too leaves the bins it writes nothing to at 0.
TEST(YPitchFFTPeak, ResetPhasesStayZeroWhereNothingMoves)
{
    for (const double r : {0.8, 1.0, 1.25}) {
        SCOPED_TRACE(r);
        auto p = std::make_unique<YPitchFFTPeak<4096>>();
        p->Setup(4, 44100.0, 1024);
        std::vector<double> phases(2048, 1.5);
        std::vector<float> spectrum(1024, 0.0f);
        // Starting with reset set stands for the frame after a quiet one. Without a FindPeaks call
        // no region writes a phase, so the 512 bins of this frame must show the plain reset.
        bool reset = true;
        p->frameLevel = 2.0f;
        p->Shift(1024, 4, r, 1.0, 0.0, 1.0, phases.data(), reset, spectrum.data());
        EXPECT_FALSE(reset);
        for (int32_t k = 0; k < 512; ++k)
            ASSERT_EQ(phases[k], 0.0) << k;
    }
}
