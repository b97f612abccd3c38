/*
 * Checks the numeric helpers of the signal code against results reached another way: a library
 * function, the scalar formula, a direct Fourier sum or a value-by-value version. Several block
 * routines also run in place and on lengths that are no multiple of a vector width, where a vector
 * loop and its remainder could disagree. The saturator comparison switches a global processor
 * flag, which it saves first and puts back after each shape and knee.
 */
#include "framework/dsp/YDSPUtilities.h"
#include "framework/dsp/YFIRKernelSpectrum.h"
#include "framework/dsp/YSaturatorLanes.h"
#include "tests/framework/dsp/YDSPTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

namespace {

TEST(YBesselI0, MatchesTheLibraryFunction)
{
    const double zero = 0.0;
    EXPECT_EQ(YBesselI0(&zero), 1.0);
    for (double x : {0.5, 1.0, 3.0, 8.0, 17.77526}) {
        const double want = std::cyl_bessel_i(0.0, x);
        EXPECT_NEAR(YBesselI0(&x), want, 1e-7 * want) << x;
    }
}

TEST(YMidSide, InPlaceEqualsSeparateBuffers)
{
    // 37 samples leave a remainder after blocks of four or eight. A pair of 0.8 and 0.2 encodes to
    // 0.5 and 0.3, and decoding adds and subtracts those to get it back.
    const std::vector<float> l = YRandomSamples(37, 31), r = YRandomSamples(37, 32);
    std::vector<float> sum(37), diff(37);
    YMidSideEncode(sum.data(), diff.data(), l.data(), r.data(), 37);
    for (int i = 0; i < 37; ++i) {
        EXPECT_FLOAT_EQ(sum[i], (l[i] + r[i]) * 0.5f);
        EXPECT_FLOAT_EQ(diff[i], (l[i] - r[i]) * 0.5f);
    }
    // Copies, because the call overwrites both inputs: a pair must be read in full before either
    // of its outputs is written.
    std::vector<float> a = l, b = r;
    YMidSideEncode(a.data(), b.data(), a.data(), b.data(), 37);
    for (int i = 0; i < 37; ++i) {
        EXPECT_FLOAT_EQ(a[i], sum[i]);
        EXPECT_FLOAT_EQ(b[i], diff[i]);
    }
    // Decoding the encoded pair gives the inputs back, in place too.
    YMidSideDecode(a.data(), b.data(), a.data(), b.data(), 37);
    std::vector<float> c(37), d(37);
    YMidSideDecode(c.data(), d.data(), sum.data(), diff.data(), 37);
    for (int i = 0; i < 37; ++i) {
        EXPECT_NEAR(a[i], l[i], 1e-6);
        EXPECT_NEAR(b[i], r[i], 1e-6);
        EXPECT_FLOAT_EQ(c[i], a[i]);
        EXPECT_FLOAT_EQ(d[i], b[i]);
    }
}

TEST(YRampedValue, RampsOnceThenHolds)
{
    YRampedValue v;
    v.current = 1.0;
    v.target = 3.0;
    double start = 0, step = 0;
    EXPECT_TRUE(v.BeginBlock(100, start, step));
    EXPECT_EQ(start, 1.0);
    EXPECT_DOUBLE_EQ(step, 0.02);
    // current jumps to the target as soon as the ramp is handed out, so a caller must step from
    // start, by (3 - 1) / 100 = 0.02 per sample, and not read current.
    EXPECT_EQ(v.current, 3.0);
    EXPECT_FALSE(v.BeginBlock(100, start, step));
    EXPECT_EQ(start, 3.0);
    EXPECT_EQ(step, 0.0);
    v.target = 5.0;
    // An empty block gives no ramp: the new target is taken at once, and step stays finite
    // although the length is 0.
    EXPECT_FALSE(v.BeginBlock(0, start, step));
    EXPECT_EQ(start, 5.0);
    EXPECT_TRUE(std::isfinite(step));
}

TEST(YSaturator, ShapesLeaveTheLinearPartWithSlopeOneAndMapOneToOne)
{
    YSaturator s;
    s.SetShape(0, 0.0);
    EXPECT_DOUBLE_EQ(s.inputScale, std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(s.outputScale, 2 / std::numbers::pi);
    EXPECT_NEAR(s.normaliser, std::numbers::pi / 2, 1e-12);
    for (uint32_t type : {0u, 1u, 2u, 4u, 5u, 6u}) {
        for (double t : {0.0, 0.3}) {
            s.SetShape(type, t);
            const double h = 1e-6, zero = 0.0;
            // A forward difference at 0 measures the slope just past the knee; 1 there means the
            // curve joins the linear part without a corner.
            const double slope = (s.curve(s, &h) - s.curve(s, &zero)) / h;
            EXPECT_NEAR(slope, 1.0, 1e-4) << type << " " << t;
            // The curve's input counts from the knee t, so full scale is 1 - t; adding t back and
            // normalising must give 1.
            const double end = 1.0 - t;
            EXPECT_NEAR((s.curve(s, &end) + t) * s.normaliser, 1.0, 1e-12);
        }
    }
    s.SetShape(3, 0.5);
    const double x = 0.25;
    EXPECT_DOUBLE_EQ(s.curve(s, &x), 0.25 / (0.25 * 0.25 * 4 + 1));
    // The threshold curve with threshold 0 keeps a finite normaliser.
    s.SetShape(7, 0.0);
    EXPECT_TRUE(std::isfinite(s.normaliser));
    s.SetShape(7, 0.5);
    EXPECT_DOUBLE_EQ(s.normaliser, 1.0);
    // Type 7 answers with its threshold, 0.5, although the input is 0.25.
    EXPECT_DOUBLE_EQ(s.curve(s, &x), 0.5);
}

// The block form against sign(a)·Apply(|a|) of every shape and knee: the
// series shapes (sine, tanh, arc tangent) within 1e-13, the others exact;
// knee, full scale, beyond it, signed zeros, infinities and NaN included,
// and a count that leaves a last part shorter than the lanes. The SSE2 and
// the AVX form (where the processor has it) give the same bits.
TEST(YSaturator, ApplySignedEqualsApplyWithTheSign)
{
    std::vector<double> a;
    for (int i = -3001; i <= 3001; ++i)
        a.push_back(i / 1000.0 + 1e-7 * i);
    for (double v : {0.0, -0.0, 1.0, -1.0, 1e300, -1e300, std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::denorm_min()})
        a.push_back(v);
    a.push_back(std::numeric_limits<double>::quiet_NaN());
    const bool hasAVX = YSaturatorHasAVX;
    for (uint32_t type = 0; type <= 7; ++type) {
        const bool series = type == 0 || type == 4 || type == 6;
        for (double t : {0.0, 1e-80, 1e-3, 0.09, 0.36, 0.64, 0.99, 1.0}) {
            YSaturator s;
            s.SetShape(type, t);
            std::vector<double> knees = a;
            // The knee and its nearest neighbours reveal a wrong comparison at the switch from
            // line to curve.
            for (double v : {t, -t, std::nextafter(t, 0.0), std::nextafter(t, 2.0)})
                knees.push_back(v);
            const int32_t n = static_cast<int32_t>(knees.size());
            std::vector<double> forms[2];
            for (bool avx : {false, true}) {
                SCOPED_TRACE(testing::Message() << "type " << type << " knee " << t << (avx ? " AVX" : " SSE2"));
                if (avx && !hasAVX)
                    continue;
                YSaturatorHasAVX = avx;
                std::vector<double>& b = forms[avx ? 1 : 0];
                b.resize(knees.size());
                s.ApplySigned(knees.data(), b.data(), n);
                for (size_t i = 0; i < knees.size(); ++i) {
                    const double v = knees[i];
                    // -0.0 < 0.0 is false, so negative zero goes through Apply() without a sign
                    // change; the comparisons below do not tell the two zeros apart.
                    const double want = v < 0.0 ? -s.Apply(-v) : s.Apply(v);
                    // NaN stays NaN where the curve reads its input (the
                    // threshold curve of type 7 does not).
                    if (std::isnan(want)) {
                        EXPECT_TRUE(std::isnan(b[i]));
                        continue;
                    }
                    if (series)
                        ASSERT_NEAR(b[i], want, 1e-13) << v;
                    else
                        ASSERT_EQ(b[i], want) << v;
                }
                // In place, and each count up to a few lanes, give the same.
                std::vector<double> inPlace = knees;
                // Input and output are the same array here. NaN equals nothing, itself included,
                // so a pair of NaNs is accepted separately.
                s.ApplySigned(inPlace.data(), inPlace.data(), n);
                for (size_t i = 0; i < knees.size(); ++i)
                    ASSERT_TRUE(inPlace[i] == b[i] || (std::isnan(inPlace[i]) && std::isnan(b[i])));
                for (int32_t count = 1; count <= 9; ++count) {
                    double part[9];
                    // Counts of 1 to 9 end inside, at and just past groups of two, four and eight.
                    // The source starts near -1.767 and holds finite values, so plain equality
                    // works.
                    s.ApplySigned(&knees[1234], part, count);
                    for (int32_t i = 0; i < count; ++i)
                        ASSERT_EQ(part[i], b[1234 + i]) << count;
                }
            }
            YSaturatorHasAVX = hasAVX;
            if (hasAVX) {
                // The two forms must agree exactly even for the series shapes, which were allowed
                // 1e-13 against Apply().
                for (size_t i = 0; i < knees.size(); ++i)
                    ASSERT_TRUE(forms[0][i] == forms[1][i] || (std::isnan(forms[0][i]) && std::isnan(forms[1][i])))
                        << type << " " << t << " " << knees[i];
            }
        }
    }
}

TEST(YSaturator, ApplyOfTheCubicRationalShape)
{
    YSaturator s;
    s.SetShape(5, 0.0);
    // The curve is b * (b * b + 3) / (3 * b * b + 1), held at 1 beyond full scale: 0.5 gives 1.625
    // / 1.75 = 0.9285714.
    const std::pair<double, double> cases[] = {{0.0, 0.0}, {0.1, 0.2922330}, {0.5, 0.9285714},
                                               {1.0, 1.0}, {1.5, 1.0},      {0.999, 0.999 * (0.999 * 0.999 + 3) / (3 * 0.999 * 0.999 + 1)}};
    for (const auto& [b, expected] : cases)
        EXPECT_NEAR(s.Apply(b), expected, 5e-8) << b;
    // With a knee the part below it is linear with the normaliser's slope
    // and meets the curve there.
    s.SetShape(5, 0.4);
    EXPECT_NEAR(s.Apply(0.2), 0.2 * s.normaliser, 1e-15);
    EXPECT_NEAR(s.Apply(0.4 - 1e-9), s.Apply(0.4), 1e-8);
    EXPECT_NEAR(s.Apply(1.0 - 1e-12), 1.0, 1e-9);
}

TEST(YResampleLinear, KeepsTheEndsAndInterpolates)
{
    // Each source value equals its index, so an output reads directly as the position it was taken
    // from: output i of 1000 comes from i * 4095 / 999.
    std::vector<float> src(4096);
    for (int i = 0; i < 4096; ++i)
        src[i] = static_cast<float>(i);
    float two[2];
    YResampleLinear(two, 2, src.data(), 4096);
    EXPECT_EQ(two[0], 0.0f);
    EXPECT_EQ(two[1], 4095.0f);
    std::vector<float> dst(1000);
    YResampleLinear(dst.data(), 1000, src.data(), 4096);
    for (int i = 0; i < 1000; ++i)
        EXPECT_NEAR(dst[i], i * 4095.0 / 999.0, 1e-2) << i;
    const float one = 2.5f;
    float many[5];
    // With one source sample there is no neighbour to interpolate to, so it is repeated.
    YResampleLinear(many, 5, &one, 1);
    for (float v : many)
        EXPECT_EQ(v, 2.5f);
    // Upsampling: every read stays inside the source.
    const float three[3] = {0, 10, 20};
    float up[7];
    // Three samples over seven outputs step by 2 / 6: output 1 lies a third of the way to 10, at
    // 3.33, and output 6 falls on the last sample.
    YResampleLinear(up, 7, three, 3);
    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR(up[i], i * 20.0 / 6.0, 1e-4);
}

TEST(YGeometry, NormalizedAndContains)
{
    const YVector2D v = YVector2D{3, 4}.Normalized();
    EXPECT_DOUBLE_EQ(v.x, 0.6);
    EXPECT_DOUBLE_EQ(v.y, 0.8);
    // A vector of length 0 has no direction and stays 0 instead of turning to NaN.
    const YVector2D zero = YVector2D{0, 0}.Normalized();
    EXPECT_EQ(zero.x, 0.0);
    EXPECT_EQ(zero.y, 0.0);
    const YRectD r{0, 0, 10, 5};
    EXPECT_TRUE(r.Contains({0, 0}));
    EXPECT_TRUE(r.Contains({10, 5}));
    EXPECT_FALSE(r.Contains({10.001, 2}));
    EXPECT_FALSE(r.Contains({5, -0.001}));
}

TEST(YGaussianKernel, PrepareSizesAndTransformsTheKernelOnce)
{
    YGaussianKernel kernel;
    kernel.halfLength = 10;
    for (int i = 0; i < 21; ++i)
        kernel.taps.Append(std::exp(-0.5 * (i - 10) * (i - 10) / 9.0));
    // Convolving 100 samples with 21 taps gives 100 + 20 = 120 values; with the transform the size
    // goes up to the next power of two, 128.
    EXPECT_EQ(kernel.Prepare(100, false), 120);
    EXPECT_GE(kernel.work.Count(), 120);
    ASSERT_EQ(kernel.Prepare(100, true), 128);
    ASSERT_EQ(kernel.kernelSpectrum.Count(), 128);
    // DC of the packed spectrum is the sum of the taps.
    double sum = 0;
    for (int i = 0; i < 21; ++i)
        sum += kernel.taps[i];
    EXPECT_NEAR(kernel.kernelSpectrum[0], sum + 1e-15, 1e-5);
    // The 42 is a marker: still there after the same Prepare() call, it shows that the spectrum
    // was kept, not computed again.
    kernel.kernelSpectrum[5] = 42.0f;
    EXPECT_EQ(kernel.Prepare(100, true), 128);
    EXPECT_EQ(kernel.kernelSpectrum[5], 42.0f);
    kernel.Release();
    EXPECT_EQ(kernel.kernelSpectrum.Count(), 0);
    EXPECT_EQ(kernel.halfLength, 0);
    EXPECT_EQ(kernel.fft.Size(), 0);
    // After a release the spectrum is built again.
    EXPECT_EQ(kernel.Prepare(128, true), 128);
    EXPECT_EQ(kernel.kernelSpectrum.Count(), 128);
}

TEST(YFIRKernelSpectrum, UnitImpulseHasAFlatSpectrum)
{
    auto* kernel = new YFIRKernelSpectrum<513, 1024>();
    // One tap is set, which relies on the others starting at 0.
    kernel->taps[0] = 1.0f;
    kernel->Prepare();
    // The packed layout starts with two real values, DC and half the rate, followed by a real and
    // imaginary pair per bin from index 2.
    EXPECT_FLOAT_EQ(kernel->spectrum[0], 1.0f + 1e-15f);
    EXPECT_FLOAT_EQ(kernel->spectrum[1], 1.0f + 1e-15f);
    for (int k = 1; k < 512; ++k) {
        ASSERT_FLOAT_EQ(kernel->spectrum[2 * k], 1.0f + 1e-15f) << k;
        ASSERT_NEAR(kernel->spectrum[2 * k + 1], 1e-15f, 1e-12f) << k;
    }
    delete kernel;
}

TEST(YFIRKernelSpectrum, MatchesTheDirectTransformOfTheTaps)
{
    auto* kernel = new YFIRKernelSpectrum<2049, 4096>();
    const std::vector<float> taps = YRandomSamples(2049, 33, -0.01f, 0.01f);
    for (int i = 0; i < 2049; ++i)
        kernel->taps[i] = taps[i];
    kernel->Prepare();
    for (int k : {1, 17, 1000, 2047}) {
        double re = 0, im = 0;
        for (int i = 0; i < 2049; ++i) {
            // Reducing k * i modulo 4096 drops whole turns, so the angle stays within one turn and
            // keeps its precision.
            const double a = -2.0 * std::numbers::pi * ((static_cast<long long>(k) * i) % 4096) / 4096.0;
            re += taps[i] * std::cos(a);
            im += taps[i] * std::sin(a);
        }
        EXPECT_NEAR(kernel->spectrum[2 * k], re, 1e-5);
        EXPECT_NEAR(kernel->spectrum[2 * k + 1], im, 1e-5);
    }
    delete kernel;
}

}  // namespace

// The four-a-step float check against the value-by-value one: each edge value
// alone at every position of arrays whose length leaves every tail.
TEST(YDSPUtilities, StateLostInFloatsFindsEveryLostValue)
{
    const float edges[] = {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                           std::numeric_limits<float>::denorm_min(), -0.0f, 1.0f};
    // Length 0 does not enter the position loop, so the check after the edge loop covers it: an
    // empty array counts as not lost.
    for (const int32_t n : {0, 1, 3, 4, 7, 64, 67, 68, 130}) {
        for (const float edge : edges) {
            for (int32_t at = 0; at < n; ++at) {
                std::vector<float> v(static_cast<size_t>(n), 0.5f);
                v[static_cast<size_t>(at)] = edge;
                bool want = false;
                for (const float x : v)
                    want = want || YStateLost(x);
                ASSERT_EQ(YStateLostIn(v.data(), n), want) << n << " " << at << " " << edge;
            }
        }
        std::vector<float> clean(static_cast<size_t>(n), -3.0f);
        EXPECT_FALSE(YStateLostIn(clean.data(), n)) << n;
    }
}
