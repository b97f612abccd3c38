/*
 * Checks the spectral analyser with sines, constants and silence whose results can be worked out
 * by hand. Samples passed to Input collect in the level buffers of a channel state; a full buffer
 * becomes one spectrum, which the processors of each kind accumulate and the tests read back as
 * logarithmic bins or as 1024 display points. Changes to the size, overlap or channel mode are
 * followed by ApplySettings before more samples are fed, while freeze acts at once. Tests that
 * drive the engine directly call Prepare, then SetupChannelState, then Feed.
 */
#include "framework/dsp/YSpectralAnalyzerAdvanced.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <numbers>
#include <vector>

namespace {

using Analyzer = YSpectralAnalyzerAdvancedT<float, 1024>;

constexpr double kRate = 44100.0;

// Sample i has the phase of stream position start + i, so a call whose start equals the length
// already generated continues the tone without a jump.
std::vector<float> Sine(double frequency, double amplitude, int32_t n, double rate = kRate, int64_t start = 0)
{
    std::vector<float> x(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        x[i] = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * frequency * (start + i) / rate));
    return x;
}

// An analyser switched on with the given FFT size value, as the owner sets it up.
struct AnalyzerFixture
{
    // Size and overlap are setting values, not quantities: size 0 gives 1024 points and 2 gives
    // 4096, while overlap 1 gives disjoint blocks and 2 gives blocks that share half their
    // samples.
    explicit AnalyzerFixture(int32_t fftSize = 2, int32_t overlap = 2, double rate = kRate)
    {
        a.settings.enabled = true;
        a.settings.fftSize = fftSize;
        a.settings.overlap = overlap;
        for (int32_t kind = 0; kind < 4; ++kind)
            a.settings.processors[kind].enabled = true;
        a.lock = &lock;
        // Without an editor the analyser ignores its input, so one has to be set before a test can
        // feed anything.
        a.SetGraphEditor(&editor);
        a.ApplySettings(rate, true);
    }

    void Mono(const std::vector<float>& x)
    {
        const float* channels[] = {x.data()};
        a.Input(channels, static_cast<int32_t>(x.size()), 1);
    }

    // The kind's result of level 0 in natural-log units, bin by bin.
    std::vector<float> Bins(int32_t kind, YSpectralChannelState& state)
    {
        YArray<float> out;
        // GetResult fills an array that already has its length, and a spectrum has half as many
        // bins as the FFT has points.
        out.AppendRepeated(a.FFTSize() / 2, 0.0f);
        state.processors[0][kind]->GetResult(out);
        return std::vector<float>(out.begin(), out.end());
    }

    // Reads the spectrum on the frequency grid as linear amplitudes, unlike Bins, so a value
    // compares directly with A/2. The buffer length must match the 1024 points of Analyzer.
    std::vector<float> Display(int32_t kind, YSpectralChannelState& state)
    {
        std::vector<float> out(1024);
        a.GetSpectrum(state, out.data(), kind, 0.0);
        return out;
    }

    // The analyser keeps the addresses of the lock and the editor. Both are declared before it so
    // that they are destroyed after it.
    YLock lock;
    YObject editor;
    Analyzer a;
};

// Of several equal maxima the first wins, and an empty vector gives 0.
int32_t ArgMax(const std::vector<float>& v)
{
    return static_cast<int32_t>(std::max_element(v.begin(), v.end()) - v.begin());
}

// Takes an amplitude ratio, hence the factor 20: a ratio of 0.5 gives about -6.02 dB.
double Decibels(double ratio)
{
    return 20.0 * std::log10(ratio);
}

// Grid positions from the grid's formula (20 Hz .. 20 kHz, 1024 points,
// centres in the middle of equal log intervals), independent of the
// analyser's tables.
double GridPosition(double frequency)
{
    // From 20 Hz to 20 kHz are three decades, divided evenly among 1024 points. For 1000 Hz,
    // log10(50) = 1.699 divided by the step is 579.9, and minus 0.5 gives position 579.4.
    const double step = 3.0 / 1024;
    return (std::log10(frequency) - std::log10(20.0)) / step - 0.5;
}
// The first point whose centre is at or above the frequency.
int32_t GridPointAbove(double frequency)
{
    // Position 579.4 gives point 580 here, where NearestGridPoint gives 579. This one suits the
    // upper range, where a point collects the bins below its centre.
    return static_cast<int32_t>(std::ceil(GridPosition(frequency)));
}
int32_t NearestGridPoint(double frequency)
{
    return static_cast<int32_t>(std::lround(GridPosition(frequency)));
}

} // namespace

// The overlap is a fraction of the block, and the kept count is rounded down to a coarser step
// than one sample: two thirds of 1024 is 682.67, yet 680 samples stay.
TEST(YSpectralAnalyzer, KeptSamplesFollowTheOverlap)
{
    YSpectralAnalyzerT<float, 1024> engine;
    YSpectralChannelState state;
    struct Case
    {
        int32_t n;
        double overlap;
        int32_t keep;
    };
    const Case cases[] = {{4096, 0.5, 2048}, {1024, 1.0 - 1.0 / 3.0, 680}, {1024, 0.0, 0}, {2048, 0.75, 1536}};
    for (const Case& c : cases) {
        engine.Prepare(kRate, c.n, 20000);
        YSpectralChannelSetup setup;
        setup.overlap = c.overlap;
        setup.enabled[0] = true;
        engine.SetupChannelState(state, setup);
        EXPECT_EQ(state.keep, c.keep) << c.n << " " << c.overlap;
    }
}

// The length is the averaging time multiplied by the blocks per second, rounded down but at least
// 1. With 4096 points and half overlap, 44100 / 2048 = 21.5 blocks per second, and 0.1 s covers 2
// of them.
TEST(YSpectralAnalyzer, AveragingLengthsFollowTheBlockRateOfEachLevel)
{
    YSpectralAnalyzerT<float, 1024> engine;
    YSpectralChannelState state;
    YSpectralChannelSetup setup;
    setup.averageTime = 0.1;
    setup.overlap = 0.5;
    setup.enabled[0] = true;
    engine.Prepare(kRate, 4096, 20000);
    engine.SetupChannelState(state, setup);
    auto* average = static_cast<YSpectralBlockProcessorAverage*>(state.processors[0][0]);
    EXPECT_EQ(average->Length(), 2);
    // Without super resolution only level 0 is in use, so the other levels hold no buffers.
    for (int32_t level = 1; level < 5; ++level)
        EXPECT_EQ(state.levels[level].samples.Count(), 0);

    setup.superResolution = true;
    engine.Prepare(kRate, 2048, 20000);
    engine.SetupChannelState(state, setup);
    // Each level runs at half the rate of the one before. Level 0 has 44100 / 1024 = 43.1 blocks
    // per second, so 0.1 s spans 4.3, then 2.15, 1.08, 0.54 and 0.27 blocks; the last two are
    // raised to 1.
    const int32_t expected[] = {4, 2, 1, 1, 1};
    for (int32_t level = 0; level < 5; ++level) {
        auto* p = static_cast<YSpectralBlockProcessorAverage*>(state.processors[level][0]);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Length(), expected[level]) << level;
        EXPECT_EQ(state.levels[level].samples.Count(), 2048);
    }
}

// Rates up to 100000 are analysed as they are. Above that a whole-number decimation brings the
// rate down, as 384000 / 4 = 96000, and the prefilter has to be set up because decimating
// unfiltered input would fold high frequencies into the spectrum.
TEST(YSpectralAnalyzer, HighRatesAreDecimatedBehindAPrefilter)
{
    struct Case
    {
        double rate;
        int32_t decimation;
        double analysisRate;
    };
    const Case cases[] = {{44100, 1, 44100}, {96000, 1, 96000},   {100000, 1, 100000},
                          {120000, 2, 60000}, {192000, 2, 96000}, {384000, 4, 96000}};
    for (const Case& c : cases) {
        YSpectralAnalyzerT<float, 1024> engine;
        engine.Prepare(c.rate, 1024, 20000);
        EXPECT_EQ(engine.decimation, c.decimation) << c.rate;
        EXPECT_DOUBLE_EQ(engine.sampleRate, c.analysisRate) << c.rate;
        if (c.decimation > 1) {
            EXPECT_EQ(engine.prefilter.count, 3);
            EXPECT_FLOAT_EQ(engine.prefilter.sections[0].frequency, 24900.0f);
        }
    }
    // A rate that is not positive keeps the previous one.
    YSpectralAnalyzerT<float, 1024> engine;
    engine.Prepare(48000, 1024, 20000);
    engine.Prepare(0.0, 1024, 20000);
    EXPECT_DOUBLE_EQ(engine.sampleRate, 48000.0);
}

// The first spectrum needs a full block of 4096 samples. After it 2048 samples stay in the buffer,
// so each later spectrum needs just 2048 new ones.
TEST(YSpectralAnalyzer, BlocksArriveEveryNMinusKSamples)
{
    AnalyzerFixture f(2, 2);  // 4096 points, overlap 0.5
    struct Counter : YSpectralAnalyzerListener
    {
        int spectra = 0;
        void OnSpectrum(YSpectralChannelState&) override { ++spectra; }
    } counter;
    f.a.channel1.listeners.Append(&counter);
    f.Mono(std::vector<float>(4095, 0.0f));
    EXPECT_EQ(counter.spectra, 0);
    f.Mono(std::vector<float>(1, 0.0f));
    EXPECT_EQ(counter.spectra, 1);
    f.Mono(std::vector<float>(2047, 0.0f));
    EXPECT_EQ(counter.spectra, 1);
    // The buffer holds 2048 + 2047 samples here. The first of the 6145 new ones completes spectrum
    // 2, and the remaining 3 x 2048 complete spectra 3 to 5.
    f.Mono(std::vector<float>(2048 * 3 + 1, 0.0f));
    EXPECT_EQ(counter.spectra, 5);
    // Blocks of no samples feed nothing.
    const int32_t filled = f.a.channel1.levels[0].filled;
    f.Mono({});
    f.a.InputSilence(0);
    f.a.InputSilence(-5);
    EXPECT_EQ(f.a.channel1.levels[0].filled, filled);
}

// Silence is limited to ln(1e-10) = -23.02585 instead of the logarithm of zero. Feeding two block
// lengths makes sure that spectra were processed, since an infinite maximum without any input
// reads -400.
TEST(YSpectralAnalyzer, SilenceShowsTheFloorInEveryBin)
{
    for (int32_t fftSize = 0; fftSize < 5; ++fftSize) {
        AnalyzerFixture f(fftSize, 2);
        f.a.InputSilence(f.a.FFTSize() * 2);
        for (int32_t kind = 0; kind < 4; ++kind)
            for (float v : f.Bins(kind, f.a.channel1))
                ASSERT_NEAR(v, -23.02585f, 1e-4) << fftSize << " " << kind;
    }
}

TEST(YSpectralAnalyzer, BinCentredSineShowsHalfItsAmplitudeInItsBin)
{
    AnalyzerFixture f(2, 2);
    const int32_t n = 4096;
    struct Case
    {
        int32_t bin;
        double amplitude;
    };
    const Case cases[] = {{93, 0.5}, {400, 1.0}, {1500, 0.01}};
    for (const Case& c : cases) {
        // One fixture serves all cases, so what the previous sine accumulated has to go first.
        f.a.ResetAll();
        // The sine has a whole number of cycles per block, so its energy stays in the main lobe of
        // the window and the peak bin reads its exact level.
        f.Mono(Sine(c.bin * kRate / n, c.amplitude, 4 * n));
        const std::vector<float> bins = f.Bins(YSpectralProcessorAverage, f.a.channel1);
        EXPECT_EQ(ArgMax(bins), c.bin);
        // Hann window normalised by its sum: a bin-centred sine reads A/2.
        EXPECT_NEAR(std::exp(bins[c.bin]), c.amplitude / 2, c.amplitude * 1e-3) << c.bin;
        // The Nyquist value never reaches the spectrum; the neighbours of the
        // Hann main lobe read A/4.
        EXPECT_NEAR(std::exp(bins[c.bin + 1]), c.amplitude / 4, c.amplitude * 1e-3);
    }
}

// Covers the range where grid points are wider than bins. Bin 929 of 4096 lies at about 10002 Hz,
// where points are some 67 Hz apart and bins 10.8 Hz, so the peak bin must survive the reduction
// to grid points.
TEST(YSpectralAnalyzer, SineShowsItsPeakAtTheRightGridPointWithTheRightLevel)
{
    struct Case
    {
        int32_t fftSize;
        int32_t bin;
        double amplitude;
    };
    const Case cases[] = {{2, 929, 0.5}, {2, 1500, 0.1}, {0, 300, 1.0}, {4, 3000, 0.25}};
    for (const Case& c : cases) {
        AnalyzerFixture f(c.fftSize, 2);
        const int32_t n = f.a.FFTSize();
        const double frequency = c.bin * kRate / n;
        f.Mono(Sine(frequency, c.amplitude, 4 * n));
        const std::vector<float> display = f.Display(YSpectralProcessorAverage, f.a.channel1);
        // Where grid points are wider than a bin, a point shows the largest
        // bin since its predecessor: exactly A/2 at the first point at or
        // above the frequency.
        EXPECT_EQ(ArgMax(display), GridPointAbove(frequency)) << frequency;
        EXPECT_NEAR(Decibels(display[ArgMax(display)] / (c.amplitude / 2)), 0.0, 0.01) << frequency;
    }
}

TEST(YSpectralAnalyzer, LowSineInterpolatesBetweenBinsNearItsGridPoint)
{
    AnalyzerFixture f(2, 2);
    const double frequency = 93 * kRate / 4096;  // about 1001 Hz, grid points closer than a bin
    f.Mono(Sine(frequency, 0.5, 4 * 4096));
    const std::vector<float> display = f.Display(YSpectralProcessorAverage, f.a.channel1);
    const int32_t peak = ArgMax(display);
    // Points are about 6.75 Hz apart here and bins 10.8 Hz, so some point lies within 3.4 Hz, or
    // 0.31 bin, of the sine. With a neighbour 6 dB lower, the loss at that point is about 1.9 dB.
    EXPECT_LE(std::abs(peak - NearestGridPoint(frequency)), 1);
    // Within half a bin of the bin centre geometric interpolation loses at
    // most 3 dB (towards the -6 dB neighbour).
    EXPECT_LE(Decibels(display[peak] / 0.25), 0.01);
    EXPECT_GE(Decibels(display[peak] / 0.25), -3.0);
}

TEST(YSpectralAnalyzer, SuperResolutionShowsALowSineAtItsGridPoint)
{
    AnalyzerFixture f(2, 2);
    f.a.settings.superResolution = true;
    f.a.ApplySettings(kRate, true);
    // Super resolution uses 2048 points per level although the size setting asks for 4096.
    ASSERT_EQ(f.a.FFTSize(), 2048);
    // 60 Hz lies in the zone of the slowest levels (R/16 = 2756 Hz).
    const double frequency = 60.0;
    // The slowest level receives one sample for every 16 of input, so one block there takes 2048 x
    // 16 input samples. Four times that gives it several blocks to average.
    f.Mono(Sine(frequency, 0.5, 2048 * 16 * 4));
    const std::vector<float> display = f.Display(YSpectralProcessorAverage, f.a.channel1);
    const int32_t peak = ArgMax(display);
    EXPECT_LE(std::abs(peak - NearestGridPoint(frequency)), 2) << peak;
    // At the slowest level a bin is 2756 / 2048 = 1.35 Hz wide, against 21.5 Hz at level 0, but 60
    // Hz is not centred in a bin. Hence the tolerances in both position and level.
    EXPECT_NEAR(Decibels(display[peak] / 0.25), 0.0, 3.0);
}

TEST(YSpectralAnalyzer, AveragesAndMaximaFollowALevelChange)
{
    // "Overlap" 1: disjoint blocks; averaging length 0.3 s at 44100 / 4096 per s.
    AnalyzerFixture f(2, 1);
    f.a.settings.averageLength = 0.3;
    f.a.ApplySettings(kRate, true);
    const int32_t n = 4096, bin = 200;
    const double frequency = bin * kRate / n;
    // 0.3 x 44100 / 4096 is 3.23, cut to 3 blocks.
    const int32_t length = static_cast<int32_t>(0.3 * kRate / n);  // 3 blocks
    ASSERT_EQ(static_cast<YSpectralBlockProcessorAverage*>(f.a.channel1.processors[0][0])->Length(), length);

    const double loud = 0.8, quiet = 0.05;
    f.Mono(Sine(frequency, loud, 5 * n));
    // The quiet part starts on a block boundary, as the blocks are disjoint, so no block mixes the
    // two levels. It lasts exactly as long as the moving average, which therefore holds quiet
    // blocks only.
    f.Mono(Sine(frequency, quiet, length * n, kRate, 5 * n));
    auto level = [&](int32_t kind) { return std::exp(f.Bins(kind, f.a.channel1)[bin]); };
    // The moving average has forgotten the loud blocks.
    EXPECT_NEAR(level(YSpectralProcessorAverage), quiet / 2, quiet * 1e-3);
    // The infinite average is the mean of the logarithms of all 8 blocks.
    const double meanLog = (5 * std::log(loud / 2) + length * std::log(quiet / 2)) / (5 + length);
    EXPECT_NEAR(std::log(level(YSpectralProcessorAverageInfinite)), meanLog, 1e-3);
    // The infinite maximum holds the loud level; the decaying one fell by
    // 1/bps per block.
    EXPECT_NEAR(level(YSpectralProcessorMaximumInfinite), loud / 2, loud * 1e-3);
    const double bps = kRate / n;
    // Three blocks at 10.77 per second lower the logarithm by 0.279, so the held 0.4 has fallen to
    // about 0.303, still far above the quiet level of 0.025.
    EXPECT_NEAR(std::log(level(YSpectralProcessorMaximum)), std::log(loud / 2) - length / bps, 1e-3);
    // Reset forgets everything.
    f.a.ResetAll();
    EXPECT_FLOAT_EQ(f.Bins(YSpectralProcessorMaximumInfinite, f.a.channel1)[bin], -400.0f);
}

// The two channels carry tones in different bins, so each bin tells which channel reached the
// state.
TEST(YSpectralAnalyzer, ChannelModesRouteTheSignals)
{
    const int32_t n = 4096;
    const int32_t leftBin = 100, rightBin = 300;
    const std::vector<float> left = Sine(leftBin * kRate / n, 0.5, 2 * n);
    const std::vector<float> right = Sine(rightBin * kRate / n, 0.5, 2 * n);
    const float* channels[] = {left.data(), right.data()};
    struct Case
    {
        int32_t mode;
        double leftLevel, rightLevel;
    };
    // Mode 0 takes the left channel, mode 1 the right, and mode 2 their mean. In the mean each
    // tone of amplitude 0.5 is halved to 0.25 and so reads 0.125.
    const Case cases[] = {{0, 0.25, 0.0}, {1, 0.0, 0.25}, {2, 0.125, 0.125}};
    for (const Case& c : cases) {
        AnalyzerFixture f(2, 1);
        f.a.settings.channelMode = c.mode;
        f.a.ApplySettings(kRate, true);
        f.a.Input(channels, 2 * n, 2);
        const std::vector<float> bins = f.Bins(YSpectralProcessorAverage, f.a.channel1);
        EXPECT_NEAR(std::exp(bins[leftBin]), c.leftLevel, 1e-3) << c.mode;
        EXPECT_NEAR(std::exp(bins[rightBin]), c.rightLevel, 1e-3) << c.mode;
    }
    // Mode 3: each state gets exactly its own channel, once.
    AnalyzerFixture f(2, 1);
    f.a.settings.channelMode = YSpectralAnalyzerChannelLeftAndRight;
    f.a.ApplySettings(kRate, true);
    f.a.Input(channels, 2 * n, 2);
    auto* first = static_cast<YSpectralBlockProcessorAverageInfinite*>(f.a.channel1.processors[0][1]);
    auto* second = static_cast<YSpectralBlockProcessorAverageInfinite*>(f.a.channel2.processors[0][1]);
    // Two block lengths of input in disjoint blocks make two spectra per state. A state fed with
    // both channels, or twice with its own, would count four.
    EXPECT_EQ(first->Blocks(), 2);
    EXPECT_EQ(second->Blocks(), 2);
    EXPECT_EQ(ArgMax(f.Bins(YSpectralProcessorAverage, f.a.channel1)), leftBin);
    EXPECT_EQ(ArgMax(f.Bins(YSpectralProcessorAverage, f.a.channel2)), rightBin);
}

TEST(YSpectralAnalyzer, NoInputWhileFrozenOffOrWithoutEditor)
{
    AnalyzerFixture f(0, 2);  // 1024 points, overlap 0.5
    f.Mono(std::vector<float>(1024 + 100, 0.1f));
    const int32_t filled = f.a.channel1.levels[0].filled;
    // The first 1024 samples complete a block, 512 of them are kept and the 100 left over follow.
    ASSERT_EQ(filled, 512 + 100);

    f.a.settings.freeze = true;
    f.Mono(std::vector<float>(300, 0.1f));
    f.a.InputSilence(300);
    EXPECT_EQ(f.a.channel1.levels[0].filled, filled);
    f.a.settings.freeze = false;
    // This brings the buffer to 912 samples. Even 10 more would not complete a block, so input
    // wrongly accepted below would show in the fill count.
    f.Mono(std::vector<float>(300, 0.1f));
    EXPECT_EQ(f.a.channel1.levels[0].filled, filled + 300);

    f.a.SetGraphEditor(nullptr);
    f.Mono(std::vector<float>(10, 0.1f));
    EXPECT_EQ(f.a.channel1.levels[0].filled, filled + 300);

    f.a.SetGraphEditor(&f.editor);
    f.a.settings.enabled = false;
    f.a.ApplySettings(kRate, true);
    f.Mono(std::vector<float>(10, 0.1f));
    EXPECT_EQ(f.a.channel1.levels[0].filled, filled + 300);
}

// Overlaps and averaging times that are out of range or not numbers must still give a usable
// set-up. An overlap of 1 taken literally would keep the whole block and leave no room for new
// samples, and 1e300 seconds would overflow an integer block count.
TEST(YSpectralAnalyzer, HostileSetupsNeverStallOrOverrun)
{
    YSpectralAnalyzerT<float, 1024> engine;
    engine.Prepare(kRate, 1024, 20000);
    YSpectralChannelState state;
    const double overlaps[] = {1.0, 2.0, -3.0, std::nan(""), INFINITY};
    const double times[] = {1e300, -1.0, std::nan("")};
    for (double overlap : overlaps)
        for (double time : times) {
            YSpectralChannelSetup setup;
            setup.overlap = overlap;
            setup.averageTime = time;
            for (bool& on : setup.enabled)
                on = true;
            engine.SetupChannelState(state, setup);
            EXPECT_GE(state.keep, 0);
            // At least 4 new samples per block are required, so Feed always advances and ends.
            EXPECT_LE(state.keep, 1024 - 4);
            std::vector<float> x(5000, 0.25f);
            engine.Feed(state, x.data(), static_cast<int32_t>(x.size()));
            EXPECT_LT(state.levels[0].filled, 1024);
        }
    // A size change without a new set-up takes nothing rather than
    // overrunning the old buffers.
    engine.Prepare(kRate, 4096, 20000);
    const int32_t filled = state.levels[0].filled;
    std::vector<float> x(8192, 0.25f);
    engine.Feed(state, x.data(), 8192);
    EXPECT_EQ(state.levels[0].filled, filled);
}

TEST(YSpectralAnalyzer, DecimatedInputIsAnalysedAtTheLowerRate)
{
    AnalyzerFixture f(2, 2, 192000.0);
    ASSERT_EQ(f.a.decimation, 2);
    const int32_t n = 4096, bin = 300;
    const double frequency = bin * 96000.0 / n;
    // Decimation by 2 halves the number of samples, so the input is twice as long to leave four
    // block lengths at 96000.
    f.Mono(Sine(frequency, 0.5, 2 * 4 * n, 192000.0));
    const std::vector<float> bins = f.Bins(YSpectralProcessorAverage, f.a.channel1);
    EXPECT_EQ(ArgMax(bins), bin);
    EXPECT_NEAR(std::exp(bins[bin]), 0.25, 0.01);
}

// The decimation position has to carry over from one call to the next. Restarting it in each block
// would keep 3 of every 5 samples, or 300 in the first case instead of 250.
TEST(YSpectralAnalyzer, DecimationKeepsEveryDthSampleOfTheStreamWhateverTheBlockLength)
{
    struct Case
    {
        double rate;
        int32_t blockLength;
        int32_t blocks;
        int32_t filled;  // every d-th of blockLength x blocks samples, from the first
    };
    // The expected count is the total divided by the decimation, rounded up because the first
    // sample is kept: 333 / 2 gives 167, and 7 x 50 / 4 gives 88. Every total stays below 1024, so
    // no block completes and the fill level is the full count.
    const Case cases[] = {{192000, 5, 100, 250}, {192000, 1, 333, 167}, {192000, 64, 3, 96},
                          {384000, 3, 100, 75},  {384000, 7, 50, 88},   {384000, 2, 3, 2}};
    for (const Case& c : cases)
        for (bool silence : {false, true}) {
            YSpectralAnalyzerT<float, 1024> engine;
            engine.Prepare(c.rate, 1024, 20000);
            YSpectralChannelState state;
            YSpectralChannelSetup setup;
            setup.overlap = 0.0;
            setup.enabled[0] = true;
            engine.SetupChannelState(state, setup);
            const std::vector<float> x(static_cast<size_t>(c.blockLength), 0.25f);
            for (int32_t b = 0; b < c.blocks; ++b) {
                if (silence)
                    engine.FeedSilence(state, c.blockLength);
                else
                    engine.Feed(state, x.data(), c.blockLength);
            }
            EXPECT_EQ(state.levels[0].filled, c.filled) << c.rate << " " << c.blockLength << " " << silence;
        }
}

TEST(YSpectralAnalyzer, DecimatedAnalysisOfSplitBlocksEqualsThatOfOneWholeBlock)
{
    constexpr double rate = 192000.0;
    // The 3 extra samples make the total odd and leave a partly filled buffer at the end, so the
    // comparison also covers samples that are not yet analysed.
    const int32_t total = 4 * 4096 * 2 + 3;
    const std::vector<float> left = Sine(300 * 96000.0 / 4096, 0.5, total, rate);
    const std::vector<float> right = Sine(1234.5, 0.25, total, rate);
    auto makeFixture = [&] {
        // On the heap the fixture keeps its address when it is returned. The analyser points to
        // the lock and editor inside the fixture, and moving that would leave the pointers behind.
        auto f = std::make_unique<AnalyzerFixture>(2, 2, rate);
        f->a.settings.channelMode = YSpectralAnalyzerChannelLeftAndRight;
        f->a.ApplySettings(rate, true);
        return f;
    };
    auto whole = makeFixture();
    const float* channels[] = {left.data(), right.data()};
    whole->a.Input(channels, total, 2);

    // Odd host block lengths, never a multiple of the decimation throughout.
    auto split = makeFixture();
    // The lengths add up to 1593, an odd number, so each round of the list starts at the other
    // decimation position.
    const int32_t lengths[] = {5, 1, 7, 64, 3, 511, 2, 1000};
    int32_t position = 0;
    for (int32_t i = 0; position < total; ++i) {
        // The last part is cut to what is left, so both analysers receive exactly the same
        // samples.
        const int32_t n = std::min(lengths[i % 8], total - position);
        const float* part[] = {left.data() + position, right.data() + position};
        split->a.Input(part, n, 2);
        position += n;
    }

    const std::pair<YSpectralChannelState*, YSpectralChannelState*> states[] = {
        {&whole->a.channel1, &split->a.channel1}, {&whole->a.channel2, &split->a.channel2}};
    for (auto [state, otherState] : states) {
        YSpectralChannelState& other = *otherState;
        // Equal fill levels come first, since the loop below reads both buffers up to the same
        // index.
        ASSERT_EQ(state->levels[0].filled, other.levels[0].filled);
        for (int32_t i = 0; i < state->levels[0].filled; ++i)
            ASSERT_FLOAT_EQ(state->levels[0].samples[i], other.levels[0].samples[i]) << i;
        auto* blocks = static_cast<YSpectralBlockProcessorAverageInfinite*>(state->processors[0][1]);
        auto* otherBlocks = static_cast<YSpectralBlockProcessorAverageInfinite*>(other.processors[0][1]);
        EXPECT_EQ(blocks->Blocks(), 7);  // (total / 2 - 4096) / 2048 + 1
        EXPECT_EQ(otherBlocks->Blocks(), blocks->Blocks());
        for (int32_t kind = 0; kind < 4; ++kind) {
            const std::vector<float> expected = whole->Bins(kind, *state);
            const std::vector<float> actual = split->Bins(kind, other);
            for (size_t k = 0; k < expected.size(); ++k)
                ASSERT_NEAR(actual[k], expected[k], 1e-4) << kind << " " << k;
        }
    }
}

TEST(YSpectralAnalyzer, CompensationFollowsThePrefilterCurve)
{
    AnalyzerFixture f;
    // A flat curve at full depth has nothing to compensate, so the stage is off. Any other depth
    // switches it on, even when the gains all come out as 1.
    EXPECT_FALSE(f.a.compensationActive);  // flat 0 dB, depth 1
    f.a.settings.depth = 0.0;
    f.a.ApplySettings(kRate, false);
    EXPECT_TRUE(f.a.compensationActive);
    for (float g : f.a.compensation)
        ASSERT_FLOAT_EQ(g, 1.0f);

    // A curve raised by 6 dB lowers the display by 6 x depth dB.
    f.a.settings.depth = 0.5;
    // The existing points are removed first so that the added pair alone defines the curve.
    f.a.settings.prefiltering.points.clear();
    f.a.settings.prefiltering.AddPointPair(6.0, 6.0);
    f.a.ApplySettings(kRate, false);
    ASSERT_TRUE(f.a.compensationActive);
    std::vector<float> values(1024, 1.0f);
    f.a.PostProcessDisplay(values.data());
    // 6 dB at depth 0.5 is a drop of 3 dB, so each value of 1 becomes about 0.708.
    for (float v : values)
        ASSERT_NEAR(Decibels(v), -3.0, 1e-3);
}
