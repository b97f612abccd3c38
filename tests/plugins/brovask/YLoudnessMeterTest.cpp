/*
 * Tests a loudness meter against a model of the same calculation kept in this code. The model runs
 * a signal through two filter sections in double precision, takes the mean square over a span of
 * samples and converts it to units. The meter gets the same signal one channel at a time, in
 * blocks, and UpdateDisplay then has to run before displayed, valueText or barPosition are read.
 * displayed holds mean squares, not units. Modes 0, 1 and 2 choose the 0.4 s window, the 3 s
 * window and the mean since the last reset.
 */
#include "plugins/brovask/YLoudnessMeterITU1770.h"
#include "tests/plugins/YPluginTextSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

// Normalised section: y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2.
struct Section {
    // The feedback terms a1 and a2 are subtracted, so they have the opposite sign to minusA1 and
    // minusA2 in the meter's filter.
    double b0, b1, b2, a1, a2;
};

// The audio-EQ cookbook high shelf and high pass, written out here.
Section CookbookShelf(double rate, double f, double q, double gainDb)
{
    // Dividing by 40 gives the square root of the linear gain. The formula reaches a squared at
    // the top of the band: 4 dB gives a = 1.2589 and a gain there of 1.585, while the gain at 0 Hz
    // stays 1.
    const double a = std::pow(10.0, gainDb / 40.0);
    const double w = 2.0 * std::numbers::pi * f / rate;
    const double c = std::cos(w);
    const double alpha = std::sin(w) / (2.0 * q);
    const double s = 2.0 * std::sqrt(a) * alpha;
    const double a0 = (a + 1) - (a - 1) * c + s;
    return {a * ((a + 1) + (a - 1) * c + s) / a0, -2 * a * ((a - 1) + (a + 1) * c) / a0,
            a * ((a + 1) + (a - 1) * c - s) / a0, 2 * ((a - 1) - (a + 1) * c) / a0,
            ((a + 1) - (a - 1) * c - s) / a0};
}

Section CookbookHighPass(double rate, double f, double q, double gain)
{
    const double w = 2.0 * std::numbers::pi * f / rate;
    const double c = std::cos(w);
    const double alpha = std::sin(w) / (2.0 * q);
    const double a0 = 1 + alpha;
    // The three feed-forward terms add up to zero, so a constant input is removed. gain scales
    // these terms alone and leaves the poles where they are.
    return {gain * (1 + c) / 2 / a0, -gain * (1 + c) / a0, gain * (1 + c) / 2 / a0, -2 * c / a0, (1 - alpha) / a0};
}

std::vector<Section> Weighting(double rate)
{
    // The order is the one DesignWeighting uses, shelf first. The high-pass gain is 10^0.00216 =
    // 1.00499, which at 48 kHz nearly cancels the division by a0 = 1.00498; that is how b0 comes
    // out at 0.999999.
    return {CookbookShelf(rate, 1501.5, 0.7072, 4.0), CookbookHighPass(rate, 38.05, 0.5, std::pow(10.0, 0.00216))};
}

std::vector<double> Filter(const std::vector<Section>& sections, const std::vector<float>& x)
{
    std::vector<double> y(x.begin(), x.end());
    // The sections run in cascade: y is overwritten in place, so the second section filters the
    // output of the first.
    for (const Section& s : sections) {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (double& v : y) {
            const double out = s.b0 * v + s.b1 * x1 + s.b2 * x2 - s.a1 * y1 - s.a2 * y2;
            // The older value has to move on before the newer one replaces it, and v must be saved
            // in x1 before it is overwritten with the output.
            x2 = x1;
            x1 = v;
            y2 = y1;
            y1 = out;
            v = out;
        }
    }
    return y;
}

// The range is from up to but not including to, and must not be empty: 0 / 0 would give a NaN.
double MeanSquare(const std::vector<double>& y, size_t from, size_t to)
{
    double s = 0.0;
    for (size_t i = from; i < to; ++i)
        s += y[i] * y[i];
    return s / static_cast<double>(to - from);
}

// Has no lower limit: a mean square of 0 gives minus infinity, where the meter shows a text
// instead.
double Units(double s) { return 10.0 * std::log10(s) + 22.309; }

std::vector<float> Sine(double f, double amplitude, double rate, size_t n)
{
    std::vector<float> v(n);
    // The phase is computed from i afresh, so no rounding error builds up over a long signal; the
    // value is rounded to float just once, when stored.
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * f * i / rate));
    return v;
}

std::unique_ptr<YLoudnessMeterITU1770> Meter(double rate, int channels, int mode)
{
    auto m = std::make_unique<YLoudnessMeterITU1770>();
    m->SetChannelCount(channels);
    m->SetSampleRate(rate);
    m->mode = mode;
    return m;
}

void Feed(YLoudnessMeterITU1770& m, int channel, const std::vector<float>& x, int block)
{
    // The last block may be shorter: 48000 samples in blocks of 1024 give 46 full blocks and one
    // of 896. block must be positive, or i would not advance properly.
    for (size_t i = 0; i < x.size(); i += block)
        m.ProcessSamples(channel, x.data() + i, static_cast<int32_t>(std::min<size_t>(block, x.size() - i)));
}

}  // namespace

TEST(YLoudnessMeter, WindowLengthsPerRate)
{
    // At a rate of 1 the momentary window would be 0.4 samples long, and at 0 both would be empty;
    // each is held at one sample or more, so that the scale 1 / length stays finite.
    const struct {
        double rate;
        int momentary, shortTerm;
    } cases[] = {{44100, 17640, 132300}, {48000, 19200, 144000}, {1, 1, 3}, {0, 1, 1}};
    for (const auto& c : cases) {
        auto m = Meter(c.rate, 2, 1);
        EXPECT_EQ(m->momentary[0].Length(), c.momentary) << c.rate;
        // Index 7 lies beyond the two channels in use: the windows of unused channels get their
        // length as well.
        EXPECT_EQ(m->shortTerm[7].Length(), c.shortTerm) << c.rate;
        EXPECT_EQ(m->shortTerm[1].scale, 1.0 / c.shortTerm);
    }
}

TEST(YLoudnessMeter, WeightingCoefficientsAt48k)
{
    YAudioFilters::Filter<double> s[2];
    YLoudnessMeterITU1770::DesignWeighting(48000.0, s);
    // As listed for this meter (normalised, denominator 1 + a1 z^-1 + a2 z^-2).
    const double listed[2][5] = {{1.53514, -2.69139, 1.19813, -1.69042, 0.73231},
                                 {0.999999, -1.999998, 0.999999, -1.990063, 0.990088}};
    // The broadcast standard's printed coefficients: this meter departs from
    // them by up to about 3e-4 (its own shelf and high-pass constants).
    const double standard[2][5] = {{1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241,
                                    0.73248077421585},
                                   {1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621}};
    const std::vector<Section> cookbook = Weighting(48000.0);
    for (int k = 0; k < 2; ++k) {
        // The signs are turned here to match the a1 and a2 of the tables.
        const double got[5] = {s[k].b0, s[k].b1, s[k].b2, -s[k].minusA1, -s[k].minusA2};
        const double formula[5] = {cookbook[k].b0, cookbook[k].b1, cookbook[k].b2, cookbook[k].a1, cookbook[k].a2};
        for (int i = 0; i < 5; ++i) {
            // Three sources, three tolerances: 1e-12 for the same formula in double precision,
            // 1e-5 for rounded printed values, 5e-4 for constants that really differ. A failure
            // prints k and i run together, so 13 means section 1, a1.
            EXPECT_NEAR(got[i], formula[i], 1e-12) << k << i;
            EXPECT_NEAR(got[i], listed[k][i], 1e-5) << k << i;
            EXPECT_NEAR(got[i], standard[k][i], 5e-4) << k << i;
        }
    }
}

TEST(YLoudnessMeter, SinesAndNoiseFollowTheFormula)
{
    const double rate = 48000.0;
    std::mt19937 g(11);
    std::normal_distribution<float> gauss(0.0f, 0.1f);
    // Four seconds outlast the 3 s window by one second, so the onset of the filters has left both
    // windows by the end.
    std::vector<float> noise(static_cast<size_t>(rate * 4));
    for (float& v : noise)
        v = gauss(g);
    const struct {
        const char* name;
        std::vector<float> x;
    } signals[] = {
        {"1 kHz -20 dBFS", Sine(1000.0, 0.1, rate, static_cast<size_t>(rate * 4))},
        {"100 Hz -6 dBFS", Sine(100.0, 0.5, rate, static_cast<size_t>(rate * 4))},
        {"10 kHz -12 dBFS", Sine(10000.0, 0.25, rate, static_cast<size_t>(rate * 4))},
        {"noise", noise},
    };
    for (const auto& s : signals) {
        SCOPED_TRACE(s.name);
        const std::vector<double> y = Filter(Weighting(rate), s.x);
        for (int mode : {0, 1, 2}) {
            auto m = Meter(rate, 1, mode);
            Feed(*m, 0, s.x, 512);
            m->UpdateDisplay();
            const size_t n = s.x.size();
            // The windows end at the last sample. Mode 2 covers the whole signal, filter onset
            // included, so the model has to start from sample 0 too.
            const size_t window = mode == 0 ? 19200 : mode == 1 ? 144000 : n;
            EXPECT_NEAR(Units(m->displayed[0]), Units(MeanSquare(y, n - window, n)), 0.01) << mode;
        }
    }
}

TEST(YLoudnessMeter, BesideTheStandardsReferenceTone)
{
    // A 1 kHz sine at -20 dBFS in one channel reads -23.0 on the standard's
    // absolute scale, which this meter shows as 0 units (scale + 23).
    auto m = Meter(48000.0, 1, 1);
    // Amplitude 0.1 means a mean square of 0.005, which would read -0.70 unweighted; the weighting
    // raises 1 kHz by about 0.7 and brings it to 0.
    Feed(*m, 0, Sine(1000.0, 0.1, 48000.0, 48000 * 4), 1000);
    m->UpdateDisplay();
    EXPECT_NEAR(YLoudnessMeterITU1770::MeanSquareToUnits(m->displayed[0]), 0.0, 0.05);
    // Stereo at the same level reads 3 units higher (no channel weighting below index 3).
    auto s = Meter(48000.0, 2, 1);
    const std::vector<float> x = Sine(1000.0, 0.1, 48000.0, 48000 * 4);
    Feed(*s, 0, x, 1000);
    Feed(*s, 1, x, 1000);
    s->UpdateDisplay();
    // The mean squares of the channels are added, not averaged: twice the sum is 10 log10(2) =
    // 3.01 units.
    EXPECT_NEAR(YLoudnessMeterITU1770::MeanSquareToUnits(s->displayed[0]), 3.01, 0.05);
}

TEST(YLoudnessMeter, BurstsAndSkippedBlocksInTheIntegratedMean)
{
    const double rate = 44100.0;
    const std::vector<float> on = Sine(1000.0, 0.3, rate, 44100);
    const std::vector<float> off(44100, 0.0f);
    std::vector<float> bursts;
    for (int k = 0; k < 3; ++k) {
        bursts.insert(bursts.end(), on.begin(), on.end());
        bursts.insert(bursts.end(), off.begin(), off.end());
    }
    const std::vector<double> y = Filter(Weighting(rate), bursts);
    auto m = Meter(rate, 1, 2);
    Feed(*m, 0, bursts, 441);
    m->UpdateDisplay();
    // No gating: the pauses count.
    EXPECT_NEAR(Units(m->displayed[0]), Units(MeanSquare(y, 0, y.size())), 0.01);
    const double before = m->displayed[0];
    // Skipped blocks add silence: the count grows, the sum does not.
    const double sum = m->integratedSum[0];
    // The skipped length equals the 264600 samples already fed, so the count doubles and the mean
    // halves. The level of 0.7 must leave the sum exactly as it was.
    m->AddLevel(0, 0.7, static_cast<int32_t>(bursts.size()));
    m->UpdateDisplay();
    EXPECT_EQ(m->integratedSum[0], sum);
    EXPECT_NEAR(m->displayed[0], before / 2.0, before * 1e-9);
    // The momentary window was advanced by silence.
    m->mode = 0;
    // The windows advance in mode 2 as well, so a change of mode shows their state at once. The
    // skipped span is longer than the 17640 samples of this window, which is why the result is
    // exactly 0.
    m->UpdateDisplay();
    EXPECT_EQ(m->displayed[0], 0.0);
    EXPECT_EQ(YNarrowText(m->valueText), "silence");
}

TEST(YLoudnessMeter, CountIsSixtyFourBit)
{
    auto m = Meter(48000.0, 1, 2);
    const std::vector<float> x = Sine(1000.0, 0.1, 48000.0, 48000);
    Feed(*m, 0, x, 4800);
    m->UpdateDisplay();
    const double level = m->displayed[0];
    // Far beyond 2^31 samples of silence (about 12.4 hours at 48 kHz) the mean keeps falling.
    for (int k = 0; k < 4; ++k)
        m->AddLevel(0, 0.0, 1 << 30);
    m->UpdateDisplay();
    // Four times 2^30 is 2^32. A 32-bit count would wrap round to 48000 again and the mean would
    // not move at all.
    EXPECT_EQ(m->integratedCount[0], 48000 + (int64_t(1) << 32));
    // The expected mean is about 1.1e-5 of the level, so this tolerance still holds it to roughly
    // one part in ten thousand.
    EXPECT_NEAR(m->displayed[0], level * 48000.0 / (48000.0 + 4294967296.0), level * 1e-9);
}

TEST(YLoudnessMeter, WindowPushLongAndShortBlocks)
{
    std::mt19937 g(5);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    YLoudnessWindow w;
    w.SetLength(100);
    std::vector<float> history;
    // The lengths cover blocks below, at and above the window of 100, and short ones that run
    // across the end of the ring.
    for (int n : {1, 7, 99, 100, 250, 3, 64, 101, 1}) {
        std::vector<float> x(n);
        for (float& v : x)
            v = u(g);
        w.Push(x.data(), n);
        history.insert(history.end(), x.begin(), x.end());
        double expected = 0.0;
        // The minimum keeps the unsigned subtraction from going below zero while fewer than 100
        // samples exist. The divisor stays 100 even then: the unfilled part counts as silence.
        for (size_t i = history.size() - std::min<size_t>(100, history.size()); i < history.size(); ++i)
            expected += double(history[i] * history[i]);
        EXPECT_NEAR(w.MeanSquare(), expected / 100.0, 1e-6) << n;
        if (n >= 100) {
            // A block at least as long as the window replaces the whole ring, so writing starts
            // again at slot 0 and the newest square sits in the last slot.
            EXPECT_EQ(w.position, 0);
            EXPECT_EQ(w.ring[99], x.back() * x.back());
        }
    }
    w.AdvanceSilence(40);
    double expected = 0.0;
    // Forty silent samples push out the oldest 40 squares, leaving the newest 60.
    for (size_t i = history.size() - 60; i < history.size(); ++i)
        expected += double(history[i] * history[i]);
    EXPECT_NEAR(w.MeanSquare(), expected / 100.0, 1e-6);
    w.AdvanceSilence(100);
    // Compared exactly: no remainder from adding and subtracting squares may survive a fully
    // silent window.
    EXPECT_EQ(w.sum, 0.0);
    w.SetLength(0);
    EXPECT_EQ(w.Length(), 1);
}

TEST(YLoudnessMeter, ChannelWeightsFromTheFourthChannel)
{
    const std::vector<float> x = Sine(1000.0, 0.1, 48000.0, 48000);
    for (int channels : {1, 3, 6, 8}) {
        auto m = Meter(48000.0, channels, 1);
        for (int c = 0; c < channels; ++c)
            Feed(*m, c, x, 1024);
        m->UpdateDisplay();
        const double one = m->shortTerm[0].MeanSquare();
        // The first three channels count 1 and those from index 3 on count 1.41: six channels give
        // 3 + 3 * 1.41 = 7.23, eight give 10.05.
        const double weight = std::min(channels, 3) + 1.41 * std::max(0, channels - 3);
        EXPECT_NEAR(m->displayed[0], weight * one, one * 1e-9) << channels;
    }
}

TEST(YLoudnessMeter, TextAndBarRange)
{
    const struct {
        double meanSquare;
        const char* text;
        // The bar covers 54 units upwards from -36 and is limited to 0 ... 1: -20 units stand at
        // 16 / 54 = 0.296, and 22.3 units lie beyond the top at 18. The text goes lower than the
        // bar, showing -100.0 but turning to silence at -101.
        double bar;
    } cases[] = {
        {1.0, "22.3", (22.309 + 36.0) / 54.0 > 1 ? 1.0 : 1.0},
        {std::pow(10.0, -4.2309), "-20.0", 16.0 / 54.0},
        {std::pow(10.0, -5.8309), "-36.0", 0.0},
        {std::pow(10.0, -12.2309), "-100.0", 0.0},
        {std::pow(10.0, -12.3309), "silence", 0.0},
        {0.0, "silence", 0.0},
        {-1.0, "silence", 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(YNarrowText(YLoudnessMeterITU1770::FormatValue(c.meanSquare)), c.text) << c.meanSquare;
        YLoudnessMeterITU1770 m;
        m.SetChannelCount(1);
        m.SetSampleRate(1000.0);
        m.mode = 0;
        // Sets the sum and leaves the ring alone, which works because the mean is taken from the
        // running sum. The window has 400 samples at this rate.
        m.momentary[0].sum = c.meanSquare * m.momentary[0].Length();
        m.UpdateDisplay();
        EXPECT_NEAR(m.barPosition, c.bar, 1e-9) << c.meanSquare;
        EXPECT_TRUE(m.barChanged);
        EXPECT_EQ(YNarrowText(m.valueText), c.text);
    }
}

TEST(YLoudnessMeter, ModeMenuResetAndClear)
{
    auto m = Meter(48000.0, 2, 1);
    const std::vector<float> x = Sine(1000.0, 0.1, 48000.0, 48000);
    Feed(*m, 0, x, 480);
    m->UpdateDisplay();
    const double shortTerm = m->displayed[0];
    // Integrated with nothing since the reset reads silence.
    m->Reset();
    m->ChooseMenuItem(102);
    EXPECT_EQ(m->mode, 2);
    m->UpdateDisplay();
    EXPECT_EQ(YNarrowText(m->valueText), "silence");
    EXPECT_EQ(m->barPosition, 0.0);
    // The windows survived the reset; choosing a mode clears nothing.
    m->ChooseMenuItem(101);
    m->UpdateDisplay();
    // Exact equality holds because no sample was pushed between the two readings.
    EXPECT_EQ(m->displayed[0], shortTerm);
    // An id that stands for no mode leaves the current one in place.
    m->ChooseMenuItem(7);
    EXPECT_EQ(m->mode, 1);
    // Unlike Reset, Clear empties the windows too, as the short-term reading shows.
    m->Clear();
    m->UpdateDisplay();
    EXPECT_EQ(m->displayed[0], 0.0);
}

// A NaN or infinite sample counts as silence: the momentary and short-term
// windows read the tone again once it has passed them, and no value turns
// NaN.
TEST(YLoudnessMeter, NonFiniteSamplesCountAsSilence)
{
    const double rate = 48000.0;
    std::vector<float> x = Sine(1000.0, 0.1, rate, static_cast<size_t>(rate * 4));
    // In a recursive filter a NaN would stay in the state for good, so it has to be replaced
    // before filtering. All three bad samples lie before sample 48000, where the 3 s window
    // begins.
    x[10000] = std::numeric_limits<float>::quiet_NaN();
    x[10001] = std::numeric_limits<float>::infinity();
    x[20000] = -std::numeric_limits<float>::infinity();
    const std::vector<float> clean = Sine(1000.0, 0.1, rate, x.size());
    const std::vector<double> y = Filter(Weighting(rate), clean);
    const size_t n = x.size();
    for (int mode : {0, 1, 2}) {
        auto m = Meter(rate, 1, mode);
        Feed(*m, 0, x, 512);
        m->UpdateDisplay();
        ASSERT_TRUE(std::isfinite(m->displayed[0])) << mode;
        // A decimal point shows that a number is displayed; neither the silence text nor a printed
        // NaN contains one.
        EXPECT_NE(YNarrowText(m->valueText).find('.'), std::string::npos) << YNarrowText(m->valueText);
        // The integrated mean still includes the replaced samples, so it would not match the clean
        // signal exactly and is checked just for being finite.
        if (mode < 2) {
            const size_t window = mode == 0 ? 19200 : 144000;
            EXPECT_NEAR(Units(m->displayed[0]), Units(MeanSquare(y, n - window, n)), 0.01) << mode;
        }
    }
}
