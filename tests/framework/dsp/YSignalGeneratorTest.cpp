/*
 * Compares the one-cycle table rendered by the signal generator with cycles computed here in
 * double precision from closed formulas. The usual path is to set fields on a generator, call
 * Render, build the expected cycle entry by entry, scale it as the generator scales its output,
 * and compare the whole table. Fields are written directly, and a change reaches the table at the
 * next Render. Other tests cover the built-in shapes, the split of a shape number into index and
 * fraction, reads by phase, copying, and a render that fails.
 */
#include "framework/dsp/YSignalGenerator.h"

#include "framework/core/YException.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

constexpr int N = YSignalGeneratorTableSize;
constexpr double Pi = std::numbers::pi;

// The argument is a position in table entries, not an angle, and may be fractional so that warps
// can ask for points between entries. Sine(2048) is a quarter turn, so 1, and Sine(2.0 * i) is the
// second harmonic.
double Sine(double i)
{
    return std::sin(2 * Pi * i / N);
}

std::vector<double> Normalised(std::vector<double> v)
{
    double peak = 0;
    for (double x : v)
        peak = std::max(peak, std::fabs(x));
    // The floor of 0.1 limits the gain to ten: a peak of 0.05 becomes 0.5 instead of 1. It also
    // keeps a silent cycle from being divided by zero.
    peak = std::max(peak, 0.1);
    for (double& x : v)
        x /= peak;
    return v;
}

void ExpectTable(const YSignalGenerator& g, const std::vector<double>& expected, double tolerance, const char* what)
{
    int failures = 0;
    for (int i = 0; i < N && failures < 5; ++i)
        if (std::fabs(g.Table()[i] - expected[static_cast<size_t>(i)]) > tolerance) {
            ADD_FAILURE() << what << ": entry " << i << " is " << g.Table()[i] << ", expected "
                          << expected[static_cast<size_t>(i)];
            ++failures;
        }
    // The table holds N + 1 values. The last repeats the first, which gives a read after entry N -
    // 1 a right-hand neighbour without wrapping.
    EXPECT_EQ(g.Table()[N], g.Table()[0]) << what;
}

std::vector<double> SineTable(double (*warp)(int))
{
    std::vector<double> v(N);
    for (int i = 0; i < N; ++i)
        v[static_cast<size_t>(i)] = Sine(warp(i));
    return v;
}

} // namespace

TEST(YSignalGeneratorTables, NamesAndSplitShapeValue)
{
    EXPECT_STREQ(YSignalGeneratorShapeNames[0], "Exponencial");
    EXPECT_STREQ(YSignalGeneratorShapeNames[5], "Sine");
    EXPECT_STREQ(YSignalGeneratorShapeNames[10], "Sine 4-root");
    EXPECT_STREQ(YSignalGeneratorShapeNames[15], "Mess");
    EXPECT_DOUBLE_EQ(YSignalGeneratorDefaultShape, 5);

    struct Case
    {
        double value;
        int32_t index;
        double fraction;
    };
    // A value of 15 splits into index 14 and fraction 1, not 15 and 0, so index + 1 is still a
    // shape to blend towards. Values outside 0 to 15 are held to the ends, and NaN counts as 0.
    const Case cases[] = {{15, 14, 1}, {20, 14, 1}, {-3, 0, 0}, {0, 0, 0}, {5.25, 5, 0.25}, {14.5, 14, 0.5}, {NAN, 0, 0}};
    for (const Case& k : cases) {
        int32_t index = -1;
        EXPECT_DOUBLE_EQ(YSplitShapeValue(k.value, index), k.fraction) << k.value;
        EXPECT_EQ(index, k.index) << k.value;
    }
}

TEST(YSignalGeneratorTables, BuiltInWaveforms)
{
    struct Case
    {
        int shape;
        int index;
        double value;
    };
    const double s45 = std::sin(Pi / 4);
    // Entries sit where the curves have simple values. Shape 0 at entry 1024 is halfway to its
    // peak at 2048, and 0.5 to the fourth power is 0.0625. Shape 11 has edges 15 entries long:
    // entry 8 is 8/15, and entry 4090, five before 4095, is 5/15. Shape 12 falls as 1 - i / 8192,
    // so its last entry is 1/8192 and not 0.
    const Case cases[] = {
        {0, 1024, 0.0625}, {0, 3072, 0.0625}, {0, 5120, -0.0625}, {0, 2048, 1}, {0, 4096, 0},
        {1, 1024, 0.5}, {1, 3072, 0.5}, {1, 6144, -1}, {1, 7168, -0.5},
        {2, 1024, std::pow(s45, 8)}, {3, 1024, 0.25}, {4, 1024, 0.5}, {4, 5120, -0.5},
        {5, 1024, s45}, {5, 7168, -s45}, {9, 1024, std::sqrt(s45)}, {10, 1024, std::pow(s45, 0.2)},
        {6, 1000, 0.5 * Sine(1000) + 0.3 * Sine(2000) + 0.1 * Sine(4000)},
        {7, 1000, 0.5 * Sine(1000) + 0.3 * Sine(2000) + 0.1 * Sine(4000) + 0.05 * Sine(8000) + 0.02 * Sine(16000)},
        {11, 0, 0}, {11, 8, 8.0 / 15}, {11, 16, 1}, {11, 4079, 1}, {11, 4090, 5.0 / 15}, {11, 4096, 0},
        {11, 4100, -4.0 / 15}, {11, 4112, -1}, {11, 8175, -1}, {11, 8190, -1.0 / 15},
        {12, 0, 1}, {12, 4096, 0.5}, {12, 8191, 1.0 / 8192}, {13, 2048, 0.5}, {13, 6144, -0.5},
    };
    for (const Case& k : cases)
        EXPECT_NEAR(YSignalGeneratorShape(k.shape)[k.index], k.value, 2e-7) << k.shape << " @ " << k.index;

    // "Disharmonics" fades in and out over 1024 samples.
    auto dis = [](int i) {
        const double x = 2 * Pi * i / N;
        return 0.3 * std::sin(x) + 0.2 * std::sin(1.1 * x) + 0.2 * std::sin(1.2 * x) + 0.2 * std::sin(1.3 * x) +
               0.1 * std::sin(1.4 * x);
    };
    // The fade gain is the distance to the nearer end over 1023: entry 512 gets 512/1023, and
    // entry 8091, 100 before the last, gets 100/1023. Entry 3000 lies outside both fades.
    EXPECT_NEAR(YSignalGeneratorShape(8)[512], dis(512) * 512 / 1023, 2e-7);
    EXPECT_NEAR(YSignalGeneratorShape(8)[N - 1 - 100], dis(N - 1 - 100) * 100 / 1023, 2e-7);
    EXPECT_NEAR(YSignalGeneratorShape(8)[3000], dis(3000), 2e-7);
    EXPECT_EQ(YSignalGeneratorShape(8)[0], 0.0f);

    // The two number sequences, from their recurrences.
    uint32_t r = 0, w = 0;
    for (int i = 0; i < 3; ++i) {
        r = r * 214013u + 2531011u;
        w += 1111917978u;
        EXPECT_FLOAT_EQ(YSignalGeneratorShape(14)[i], static_cast<float>(((r >> 16) & 0x7FFF) / 32767.0)) << i;
        EXPECT_FLOAT_EQ(YSignalGeneratorShape(15)[i], static_cast<float>(((w ^ 0xCCDD1122u) % 1000000u) * 1e-6)) << i;
    }
    // After one step r is 2531011, and 2531011 >> 16 is 38, a value worked out apart from the
    // loop.
    EXPECT_NEAR(YSignalGeneratorShape(14)[0], 38 / 32767.0, 1e-9);
}

// No Render is called here: construction alone leaves a rendered table that is not dirty.
TEST(YSignalGenerator, DefaultIsANormalisedSine)
{
    YSignalGenerator g;
    ExpectTable(g, SineTable([](int i) { return static_cast<double>(i); }), 2e-7, "sine");
    EXPECT_FALSE(g.IsDirty());
    EXPECT_DOUBLE_EQ(g.phaseScale, 1);
    EXPECT_DOUBLE_EQ(g.samplesPerCycle, 8192);
    EXPECT_NEAR(g.GetValue(0.5), 0, 1e-6);
    EXPECT_NEAR(g.GetValue(0.25), 1, 1e-6);
    EXPECT_EQ(g.GetValue(1.25), g.GetValue(0.25));
    // Phases such as 0.013 fall between entries: 0.013 * 8192 is 106.496, and taking entry 106
    // alone would be off by about 4e-4. The tolerance of 1e-6 therefore holds the read to
    // interpolation.
    for (double phase : {0.0, 0.013, 0.3777, 0.61, 0.99999, 3.2})
        EXPECT_NEAR(g.GetValue(phase), std::sin(2 * Pi * phase), 1e-6) << phase;
}

TEST(YSignalGenerator, MorphsAndShapeLimits)
{
    YSignalGenerator g;
    g.shape = 5.5;
    g.Render();
    std::vector<double> v(N);
    for (int i = 0; i < N; ++i)
        v[static_cast<size_t>(i)] =
            0.5 * Sine(i) + 0.5 * (0.5 * Sine(i) + 0.3 * Sine(2.0 * i) + 0.1 * Sine(4.0 * i));
    ExpectTable(g, Normalised(v), 1e-6, "5.5");
    EXPECT_DOUBLE_EQ(g.morph, 0.5);

    std::vector<double> mess(N);
    uint32_t w = 0;
    for (int i = 0; i < N; ++i) {
        w += 1111917978u;
        mess[static_cast<size_t>(i)] = static_cast<float>(((w ^ 0xCCDD1122u) % 1000000u) * 1e-6);
    }
    // 15 renders as shape 14 with a fraction of 1, which is shape 15 alone. 20 is held to 15, and
    // Render writes the held value back into the field.
    for (double shape : {15.0, 20.0}) {
        g.shape = shape;
        g.Render();
        EXPECT_DOUBLE_EQ(g.shape, 15);
        ExpectTable(g, Normalised(mess), 1e-6, "mess");
    }
}

TEST(YSignalGenerator, StepsDrawnCycleAndTheirMixes)
{
    YSignalGenerator g;
    g.stepDepth = 1;
    g.stepCount = 4;
    const float levels[4] = {1, -1, 0.5f, -0.5f};
    std::copy(levels, levels + 4, g.steps);
    g.Render();
    std::vector<double> steps(N);
    for (int i = 0; i < N; ++i)
        steps[static_cast<size_t>(i)] = levels[i / 2048];
    // Zero tolerance works because the levels are exact in float and their peak is 1, so scaling
    // changes no bits.
    ExpectTable(g, steps, 0, "steps");

    // A step count from a bad document neither divides by zero nor reads
    // past the step array.
    for (int32_t count : {0, -5, 1000}) {
        g.stepCount = count;
        EXPECT_NO_THROW(g.Render());
    }

    YSignalGenerator drawn;
    drawn.envelopeDepth = 1;
    drawn.Render();
    // The drawn cycle of a new generator is this triangle: up to 1 at a quarter, through 0 at a
    // half, down to -1 at three quarters and back to 0.
    auto triangle = [](double x) { return x < 0.25 ? 4 * x : (x < 0.75 ? 2 - 4 * x : 4 * x - 4); };
    std::vector<double> tri(N);
    for (int i = 0; i < N; ++i)
        tri[static_cast<size_t>(i)] = triangle(static_cast<double>(i) / N);
    ExpectTable(drawn, tri, 1e-6, "triangle");

    YSignalGenerator half;
    half.envelopeDepth = 0.5;
    half.Render();
    std::vector<double> mix(N);
    for (int i = 0; i < N; ++i)
        mix[static_cast<size_t>(i)] = 0.5 * Sine(i) + 0.5 * tri[static_cast<size_t>(i)];
    ExpectTable(half, Normalised(mix), 1e-6, "sine and triangle");

    // Steps at depth 0.25 over the full drawn cycle.
    YSignalGenerator both;
    both.envelopeDepth = 1;
    // Steps are mixed in last: at depth 0.25 they take a quarter, and the cycle below, here
    // entirely the triangle, keeps three quarters.
    both.stepDepth = 0.25;
    both.stepCount = 2;
    both.Render();
    std::vector<double> sum(N);
    for (int i = 0; i < N; ++i)
        sum[static_cast<size_t>(i)] = (i < 4096 ? 0.25 : -0.25) + 0.75 * tri[static_cast<size_t>(i)];
    ExpectTable(both, Normalised(sum), 1e-6, "steps and triangle");

    // Steps at depth 0.5 over the sine.
    YSignalGenerator stepped;
    stepped.stepDepth = 0.5;
    stepped.stepCount = 2;
    stepped.Render();
    for (int i = 0; i < N; ++i)
        sum[static_cast<size_t>(i)] = 0.5 * Sine(i) + (i < 4096 ? 0.5 : -0.5);
    ExpectTable(stepped, Normalised(sum), 1e-6, "sine and steps");
}

TEST(YSignalGenerator, QuietCyclesAreScaledByTenOnly)
{
    YSignalGenerator g;
    g.envelopeDepth = 1;
    g.envelope.points = {YEnvelopePoint(0, 0.05), YEnvelopePoint(1, 0.05)};
    g.Render();
    ExpectTable(g, std::vector<double>(N, 0.5), 1e-6, "quiet");
}

TEST(YSignalGenerator, PhaseWarps)
{
    YSignalGenerator skew;
    skew.operations.Skew = 1;
    skew.Render();
    // Cubic with slope 3 at both ends: 3u - 6u^2 + 4u^3.
    ExpectTable(skew, SineTable([](int i) {
                    // u runs from 0 to exactly 1 over the 8192 entries. The curve keeps both ends
                    // and the middle in place, while u = 0.25 reads at 0.4375.
                    const double u = i / 8191.0;
                    return (3 * u - 6 * u * u + 4 * u * u * u) * 8191;
                }),
                1e-5, "skew");

    YSignalGenerator full;
    full.operations.FullSkew = 0.5;
    full.Render();
    ExpectTable(full, SineTable([](int i) { return std::pow(i / 8191.0, std::sqrt(10.0)) * 8191; }), 1e-5, "full skew");
    // The negative amount mirrors the curve about its centre, so the middle reads at about 0.89
    // instead of 0.11. The second Render has to replace the first warp, not add to it.
    full.operations.FullSkew = -0.5;
    full.Render();
    ExpectTable(full, SineTable([](int i) { return (1 - std::pow(1 - i / 8191.0, std::sqrt(10.0))) * 8191; }), 1e-5,
                "negative full skew");

    YSignalGenerator halve;
    halve.operations.Halve = 1;
    halve.Render();
    // The first half stretched over 8190 entries, the second squeezed into two.
    std::vector<double> expected = SineTable([](int i) { return i * 4095.0 / 8189.0; });
    // The first-half formula reaches 4095 at entry 8189 and has also filled these two entries.
    // They are overwritten with the start and end of the second half, positions 4096 and 8191.
    expected[8190] = Sine(4096);
    expected[8191] = Sine(8191);
    ExpectTable(halve, Normalised(expected), 1e-5, "halve");

    // Out-of-range amounts from a document stay inside the table.
    halve.operations.Halve = 7;
    halve.Render();
    ExpectTable(halve, Normalised(expected), 1e-5, "halve limited");

    YSignalGenerator none;
    none.operations.Skew = 0;
    none.operations.FullSkew = 0;
    none.operations.Halve = 0;
    none.Render();
    ExpectTable(none, SineTable([](int i) { return static_cast<double>(i); }), 2e-7, "no warp");
}

TEST(YSignalGenerator, AddedHarmonics)
{
    YSignalGenerator g;
    g.operations.Harmonic[0] = 0.5;       // second harmonic, in phase
    g.operations.Harmonic[1] = 0.25;      // third, a quarter turn ahead
    // The whole turn drops out of 1.25, leaving a quarter turn, which is the offset of 2048
    // entries below. Harmonic and HarmonicPhase share the index k for harmonic k + 2.
    g.operations.HarmonicPhase[1] = 1.25;
    g.Render();
    std::vector<double> v(N);
    for (int i = 0; i < N; ++i)
        v[static_cast<size_t>(i)] = Sine(i) + 0.5 * Sine(2.0 * i) + 0.25 * Sine(2048 + 3.0 * i);
    ExpectTable(g, Normalised(v), 1e-6, "harmonics");
}

TEST(YSignalGenerator, TransferCurves)
{
    YSignalGenerator identity;
    identity.operations.TransformEnable = true;
    identity.Render();
    // The transfer is read at i/8191, so the cycle is stretched by 8192/8191.
    ExpectTable(identity, SineTable([](int i) { return i * 8192.0 / 8191.0; }), 1e-5, "identity transfer");

    YSignalGenerator halfPhase;
    halfPhase.operations.TransformEnable = true;
    // Lowering the end point to 0.5 makes the curve run from 0 to 0.5, so the table holds the
    // positive half of the sine and ends at position 4096.
    halfPhase.operations.Transform.points[1].y = 0.5;
    halfPhase.Render();
    ExpectTable(halfPhase, SineTable([](int i) { return i * 4096.0 / 8191.0; }), 1e-5, "half phase");

    YSignalGenerator inverted;
    inverted.operations.AmplitudeTransformEnable = true;
    inverted.operations.AmplitudeTransform.points[0].y = 1;
    inverted.operations.AmplitudeTransform.points[1].y = -1;
    inverted.Render();
    std::vector<double> v(N);
    for (int i = 0; i < N; ++i)
        v[static_cast<size_t>(i)] = -Sine(i);
    ExpectTable(inverted, v, 1e-6, "inverted");

    YSignalGenerator rectified;
    rectified.operations.AmplitudeTransformEnable = true;
    YEnvelope& t = rectified.operations.AmplitudeTransform;
    // Negative samples pass unchanged and positive ones become 0. The trough stays at -1, so the
    // peak scaling leaves the result alone.
    t.points = {YEnvelopePoint(-1, -1), YEnvelopePoint(0, 0), YEnvelopePoint(1, 0)};
    rectified.Render();
    for (int i = 0; i < N; ++i)
        v[static_cast<size_t>(i)] = std::min(0.0, Sine(i));
    ExpectTable(rectified, v, 1e-6, "rectified");
}

// Renders after the transfer curves changed (other points, kinds and
// corners) give the table of a generator rendering those curves first.
TEST(YSignalGenerator, ChangedTransferCurvesRenderAsInAFreshGenerator)
{
    auto curves = [](YSignalGenerator& g, double y) {
        YSignalGeneratorOperations& o = g.operations;
        o.TransformEnable = o.AmplitudeTransformEnable = true;
        o.Transform.points = {YEnvelopePoint(0, 0), YEnvelopePoint(0.3, y, YEnvelopePointMode3),
                              YEnvelopePoint(0.6, 0.2, YEnvelopePointSmooth1), YEnvelopePoint(1, 1)};
        o.Transform.points[1].c = 0.6;
        o.AmplitudeTransform.points = {YEnvelopePoint(-1, -1), YEnvelopePoint(0.1, -y), YEnvelopePoint(1, 1)};
        o.AmplitudeTransform.points[1].SmoothX1 = o.AmplitudeTransform.points[1].SmoothX2 = 0.5;
    };
    YSignalGenerator reused;
    reused.operations.TransformEnable = reused.operations.AmplitudeTransformEnable = true;
    reused.Render();
    for (const double y : {0.8, 0.3}) {
        curves(reused, y);
        reused.Render();
        YSignalGenerator fresh;
        curves(fresh, y);
        fresh.Render();
        EXPECT_EQ(std::memcmp(reused.Table(), fresh.Table(), sizeof(float) * (N + 1)), 0) << y;
    }
}

TEST(YSignalGenerator, SmoothingIsACircularGaussian)
{
    YSignalGenerator g;
    g.shape = 11;
    g.smoothness = 0.25;
    g.Render();
    // A smoothness of 0.25 gives a width of 64 entries, so 129 taps from -64 to 64. The outermost
    // weigh exp(-4), about 0.018 of the centre.
    const double width = 0.25 * 256;
    const int half = static_cast<int>(std::ceil(width));
    std::vector<double> taps;
    double sum = 0;
    for (int i = -half; i <= half; ++i) {
        taps.push_back(std::exp(-std::pow(2.0 * i / width, 2)));
        sum += taps.back();
    }
    const float* rect = YSignalGeneratorShape(11);
    std::vector<double> v(N);
    for (int i = 0; i < N; ++i) {
        double acc = 0;
        // Dividing by the sum makes the taps add up to 1. The double modulo wraps negative
        // positions too: i = 0 and k = -64 read entry 8128, since % keeps the sign of its left
        // side.
        for (int k = -half; k <= half; ++k)
            acc += taps[static_cast<size_t>(k + half)] / sum * rect[((i + k) % N + N) % N];
        v[static_cast<size_t>(i)] = acc;
    }
    ExpectTable(g, Normalised(v), 1e-5, "smoothed rectangle");
    EXPECT_LT(g.Table()[0], 0.1f);  // the edge at phase 0 is rounded on both sides
    EXPECT_GT(g.Table()[0], -0.1f);
}

TEST(YSignalGenerator, AssignCopiesTheCycleAndSettings)
{
    YSignalGenerator a;
    a.shape = 12;
    a.operations.Skew = 0.3;
    a.envelope.points[1].y = 0.5;
    a.Render();
    YSignalGenerator b;
    b.Assign(a);
    EXPECT_DOUBLE_EQ(b.shape, 12);
    EXPECT_DOUBLE_EQ(b.operations.Skew, 0.3);
    EXPECT_DOUBLE_EQ(b.envelope.points[1].y, 0.5);
    // b has not rendered these settings itself, so this match shows that the table was copied. The
    // comparison after Render shows that the copied settings agree with it.
    EXPECT_EQ(std::memcmp(a.Table(), b.Table(), sizeof(float) * (N + 1)), 0);
    b.Render();
    EXPECT_EQ(std::memcmp(a.Table(), b.Table(), sizeof(float) * (N + 1)), 0);
}

TEST(YSignalGenerator, BadDrawnCycleThrowsAndKeepsTheTable)
{
    YSignalGenerator g;
    const std::vector<float> before(g.Table(), g.Table() + N + 1);
    g.envelopeDepth = 1;
    g.envelope.points[1].type = 42;
    g.MarkDirty();
    EXPECT_THROW(g.Render(), YException);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), g.Table()));
    // The flag stays set after the throw, since the table still does not show the current
    // settings.
    EXPECT_TRUE(g.IsDirty());
}
