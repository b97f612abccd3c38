/*
 * Runs vector kernels in their SSE and plain forms on the same data, requires the two to agree,
 * and holds results to a formula or to a reference computed in double. Element-wise kernels go
 * through one table of uniform calls; reductions, recursive filters and polynomial fills have
 * their own tests, since their signatures and tolerances differ. The YVector routines are run
 * under YForcedFeatures instead, once with each setting. Many buffers are longer than the
 * processed count or end in a marker value, so access outside the range shows up.
 */
#include "framework/dsp/YVector.h"
#include "framework/dsp/YVectorKernels.h"
#include "tests/framework/dsp/YDSPTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

// Runs one kernel on two destinations and two sources; sse chooses the form.
using ElementKernel = std::function<void(bool sse, float* d1, float* d2, const float* a,
                                         const float* b, int32_t n)>;

// Pairs a kernel with the name printed on failure. The uniform signature lets one loop drive
// kernels whose own argument lists differ.
struct ElementCase
{
    const char* name;
    ElementKernel run;
};

// Builds one table entry by pasting the name: Y_CASE(Add, (d1, a, n)) calls YSSEAdd(d1, a, n) or
// YPlainKernels::Add(d1, a, n). The argument list is written in terms of the lambda's parameters,
// so an entry must use exactly those names. The void casts keep entries that leave some parameters
// unused free of warnings.
#define Y_CASE(name, call)                                                                   \
    {                                                                                        \
        #name, [](bool sse, float* d1, float* d2, const float* a, const float* b, int32_t n) { \
            (void)d1; (void)d2; (void)a; (void)b;                                            \
            if (sse) { YSSE##name call; } else { YPlainKernels::name call; }                 \
        }                                                                                    \
    }

// The table is built on the first call and shared afterwards. The complex kernels count pairs of
// floats, so they get n / 2; passing n would make them cover twice the intended range.
const std::vector<ElementCase>& ElementCases()
{
    static const std::vector<ElementCase> cases = {
        Y_CASE(AddScalar, (d1, n, 0.25f)),
        Y_CASE(Add, (d1, a, n)),
        Y_CASE(Subtract, (d1, a, n)),
        Y_CASE(Clip, (d1, n, -0.5f, 0.25f)),
        Y_CASE(Scale, (d1, n, -1.5f)),
        Y_CASE(CopyScaled, (d1, a, n, 0.75f)),
        Y_CASE(CopyScaled2, (d1, d2, a, n, 0.75f)),
        Y_CASE(MultiplyAdd, (d1, a, n, 0.3f)),
        Y_CASE(MultiplyAdd2, (d1, d2, a, n, 0.3f)),
        Y_CASE(Multiply, (d1, a, b, n)),
        Y_CASE(MultiplyScaled, (d1, a, b, n, 2.5f)),
        Y_CASE(MultiplyScaled2, (d1, d2, a, b, n, 2.5f)),
        Y_CASE(Mix, (d1, a, 0.2f, b, -0.7f, n)),
        Y_CASE(MultiplyAccumulate, (d1, a, b, n)),
        Y_CASE(MultiplyScaledAccumulate, (d1, a, b, n, 0.5f)),
        Y_CASE(MultiplyScaledAccumulate2, (d1, d2, a, b, n, 0.5f)),
        Y_CASE(DecayMax, (d1, a, n, 0.9f, -0.01f)),
        Y_CASE(ComplexMultiply, (d1, a, b, n / 2)),
        Y_CASE(ComplexMultiplyAccumulate, (d1, a, b, n / 2)),
        Y_CASE(ComplexMagnitude, (d1, a, n / 2)),
    };
    return cases;
}

#undef Y_CASE

// Zero must leave the buffers alone. The other counts sit on and beside multiples of 4 and 16, so
// that both whole vector steps and every tail length from 1 to 3 occur.
constexpr int32_t kCounts[] = {0, 1, 3, 4, 5, 15, 16, 17, 31, 33, 64, 100, 257};
// Length of the shared sample buffers. It must exceed the largest count plus the largest offset
// used with it; the longest run here is 515, which leaves 85 elements to reveal writes past the
// end.
constexpr int32_t kPadding = 600;

TEST(YVectorKernels, SSEAndPlainAgreeOnEveryAlignment)
{
    const std::vector<float> a = YRandomSamples(kPadding, 1);
    const std::vector<float> b = YRandomSamples(kPadding, 2);
    const std::vector<float> d = YRandomSamples(kPadding, 3);
    for (const ElementCase& c : ElementCases()) {
        for (int32_t n : kCounts) {
            // Four offsets move the first destination through all positions of a four-float
            // vector. The second destination sits one element further, so the two are never
            // equally aligned.
            for (int offset = 0; offset < 4; ++offset) {
                for (int sourceOffset = 0; sourceOffset < 2; ++sourceOffset) {
                    // Fresh copies are needed for each run because many kernels update their
                    // destination in place; both forms have to start from the same contents.
                    std::vector<float> p1 = d, p2 = d, s1 = d, s2 = d;
                    const float* sa = a.data() + sourceOffset;
                    // The sources shift in opposite directions: a starts at 0 when b starts at 1,
                    // and the reverse.
                    const float* sb = b.data() + 1 - sourceOffset;
                    c.run(false, p1.data() + offset, p2.data() + offset + 1, sa, sb, n);
                    c.run(true, s1.data() + offset, s2.data() + offset + 1, sa, sb, n);
                    // The whole buffer is compared, not just the n processed elements, so a form
                    // that writes before its offset or past its count differs from the other.
                    for (int32_t i = 0; i < kPadding; ++i) {
                        ASSERT_FLOAT_EQ(p1[i], s1[i])
                            << c.name << " n=" << n << " offset=" << offset << " i=" << i;
                        ASSERT_FLOAT_EQ(p2[i], s2[i])
                            << c.name << " n=" << n << " offset=" << offset << " i=" << i;
                    }
                }
            }
        }
    }
}

TEST(YVectorKernels, ElementKernelsComputeTheirFormula)
{
    const std::vector<float> a = YRandomSamples(40, 4), b = YRandomSamples(40, 5);
    std::vector<float> d = YRandomSamples(40, 6), e = d;
    // The count 37 is nine vectors of four plus one element, so the formula is checked in the tail
    // too. Destination and sources start at 1, 0 and 2, hence the shifted indices below.
    YSSEMix(d.data() + 1, a.data(), 0.2f, b.data() + 2, -0.7f, 37);
    YSSEMultiplyAdd(e.data(), a.data() + 3, 37, 0.5f);
    // MultiplyAdd has overwritten e, so its starting values are generated again. This relies on
    // YRandomSamples giving the same samples for the same arguments.
    const std::vector<float> d0 = YRandomSamples(40, 6);
    for (int i = 0; i < 37; ++i) {
        EXPECT_FLOAT_EQ(d[i + 1], a[i] * 0.2f + b[i + 2] * -0.7f);
        EXPECT_FLOAT_EQ(e[i], d0[i] + a[i + 3] * 0.5f);
    }
    // Complex product (ar*br - ai*bi, ar*bi + ai*br).
    const float ca[8] = {1, 2, 3, 4, -1, 0.5f, 2, -2};
    const float cb[8] = {0.5f, -1, 2, 2, 3, 1, -1, -1};
    float out[8];
    // The count is in complex pairs, four here for eight floats. The first pair works out as (1 +
    // 2i)(0.5 - i) = 2.5 + 0i.
    YSSEComplexMultiply(out, ca, cb, 4);
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(out[2 * k], ca[2 * k] * cb[2 * k] - ca[2 * k + 1] * cb[2 * k + 1]);
        EXPECT_FLOAT_EQ(out[2 * k + 1], ca[2 * k] * cb[2 * k + 1] + ca[2 * k + 1] * cb[2 * k]);
    }
}

TEST(YVectorKernels, ReductionsAgreeAndMatchASequentialSum)
{
    const std::vector<float> x = YRandomSamples(kPadding, 7);
    const std::vector<float> y = YRandomSamples(kPadding, 8);
    for (int32_t n : {4, 5, 7, 16, 17, 63, 257}) {
        for (int offset = 0; offset < 4; ++offset) {
            const float* p = x.data() + offset;
            const float* q = y.data() + offset + 1;
            // The sums are accumulated in double to serve as the reference. The extremes can stay
            // in float because they select an input without any rounding.
            double sum = 0, sumAbs = 0, dot = 0, squares = 0;
            float mx = p[0], mn = p[0], mxAbs = std::fabs(p[0]);
            for (int32_t i = 0; i < n; ++i) {
                sum += p[i];
                sumAbs += std::fabs(p[i]);
                // Widening one factor first makes the product itself double; a float product would
                // already carry rounding error into the reference.
                dot += double(p[i]) * q[i];
                squares += double(p[i]) * p[i];
                mx = std::max(mx, p[i]);
                mn = std::min(mn, p[i]);
                mxAbs = std::max(mxAbs, std::fabs(p[i]));
            }
            // The vector form may add in another order, so rounding differs and grows with the
            // count. The allowance is 4e-5 for 4 elements and 0.00257 for 257.
            const double tolerance = 1e-5 * n;
            for (bool sse : {false, true}) {
                float r = 0, lo = 0, hi = 0;
                sse ? YSSESum(p, n, &r) : YPlainKernels::Sum(p, n, &r);
                EXPECT_NEAR(r, sum, tolerance);
                sse ? YSSESumAbs(p, n, &r) : YPlainKernels::SumAbs(p, n, &r);
                EXPECT_NEAR(r, sumAbs, tolerance);
                sse ? YSSEDot(p, q, n, &r) : YPlainKernels::Dot(p, q, n, &r);
                EXPECT_NEAR(r, dot, tolerance);
                sse ? YSSESumSquares(p, n, &r) : YPlainKernels::SumSquares(p, n, &r);
                EXPECT_NEAR(r, squares, tolerance);
                sse ? YSSEMax(p, n, &r) : YPlainKernels::Max(p, n, &r);
                // Extremes are compared exactly: whichever order the elements are visited in, the
                // result is one of the inputs or its absolute value.
                EXPECT_EQ(r, mx);
                sse ? YSSEMin(p, n, &r) : YPlainKernels::Min(p, n, &r);
                EXPECT_EQ(r, mn);
                sse ? YSSEMaxAbs(p, n, &r) : YPlainKernels::MaxAbs(p, n, &r);
                EXPECT_EQ(r, mxAbs);
                sse ? YSSEMinMax(p, n, &lo, &hi) : YPlainKernels::MinMax(p, n, &lo, &hi);
                EXPECT_EQ(lo, mn);
                EXPECT_EQ(hi, mx);
            }
        }
    }
}

TEST(YVectorKernels, ComplexMagnitudeLeavesTheRemainderUntouched)
{
    const float pairs[12] = {3, 4, 0, 1, -6, 8, 1, 1, 5, 12, 7, 7};
    for (bool sse : {false, true}) {
        float out[6] = {-1, -1, -1, -1, -1, -1};
        // The kernel handles whole groups of four pairs. Of the six passed, the last two are left
        // alone, so out[4] keeps -1 although its pair (5, 12) has magnitude 13. A caller has to
        // finish count % 4 pairs itself, and this holds for the plain form as well.
        sse ? YSSEComplexMagnitude(out, pairs, 6) : YPlainKernels::ComplexMagnitude(out, pairs, 6);
        EXPECT_FLOAT_EQ(out[0], 5.0f);
        EXPECT_FLOAT_EQ(out[1], 1.0f);
        EXPECT_FLOAT_EQ(out[2], 10.0f);
        EXPECT_FLOAT_EQ(out[3], std::sqrt(2.0f));
        EXPECT_EQ(out[4], -1.0f);
        EXPECT_EQ(out[5], -1.0f);
    }
}

TEST(YVectorKernels, OnePoleFormsFollowTheRecursionBothWays)
{
    // Magnitude-like inputs spanning 90 dB; the reference runs in double.
    std::vector<float> input = YRandomSamples(kPadding, 7);
    // Taking the absolute value keeps every expected output positive, which the relative tolerance
    // below depends on. Every fifth sample is scaled by 1e4 and, among the others, every seventh
    // by 0.3.
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = std::fabs(input[i]) * (i % 5 == 0 ? 1e4f : i % 7 == 0 ? 0.3f : 1.0f);
    // With gain 1 - a a constant input settles at its own level; with gain a it settles at a / (1
    // - a) times that, for example 2.33 for a = 0.7.
    for (const float a : {0.7f, 0.5f, 0.3f})
        for (const float gain : {1.0f - a, a})
            for (const bool backward : {false, true})
                for (const int32_t n : {0, 1, 7, 8, 9, 16, 17, 31, 512, 515}) {
                    std::vector<double> expected(n);
                    // The recursion starts from zero on each call, at the first element going
                    // forward and at element n - 1 going backward. Nothing is carried over from an
                    // earlier call.
                    double y = 0.0;
                    for (int32_t i = 0; i < n; ++i) {
                        const int32_t k = backward ? n - 1 - i : i;
                        // The 1e-15 is added at every step and fed back, so it belongs to the
                        // expected result and not only to the kernel.
                        y = gain * double(input[k]) + a * y + 1e-15;
                        expected[k] = y;
                    }
                    for (const bool sse : {false, true}) {
                        std::vector<float> x = input;
                        sse ? YSSEOnePole(x.data(), n, gain, a, backward)
                            : YPlainKernels::OnePole(x.data(), n, gain, a, backward);
                        // The tolerance is relative, two parts in a million, because outputs
                        // differ by orders of magnitude and an absolute limit would hide errors in
                        // the small ones.
                        for (int32_t k = 0; k < n; ++k)
                            ASSERT_NEAR(x[k], expected[k], 2e-6 * expected[k])
                                << "sse=" << sse << " a=" << a << " gain=" << gain << " backward=" << backward
                                << " n=" << n << " k=" << k;
                        // Elements from n on must keep their exact input, which catches a vector
                        // step that runs over the end of a count such as 9 or 515.
                        for (int32_t k = n; k < kPadding; ++k)
                            ASSERT_EQ(x[k], input[k]) << "written past n=" << n;
                    }
                }
}

TEST(YVectorKernels, OnePoleOnSilenceSettlesOnTheGuard)
{
    for (const bool sse : {false, true}) {
        std::vector<float> x(100, 0.0f);
        sse ? YSSEOnePole(x.data(), 100, 0.5f, 0.5f, true) : YPlainKernels::OnePole(x.data(), 100, 0.5f, 0.5f, true);
        // The pass runs backward, so x[99] is computed first and holds a single guard. The sum 1 +
        // 0.5 + 0.25 + ... then approaches 2, which gives 2e-15 by x[0].
        EXPECT_FLOAT_EQ(x[99], 1e-15f);
        EXPECT_FLOAT_EQ(x[0], 2e-15f);
        // isnormal rejects both zero and denormals, so silence must never decay into the slow
        // denormal range; the smallest normal float is about 1.2e-38.
        for (const float v : x)
            EXPECT_TRUE(std::isnormal(v));
    }
}

TEST(YVectorKernels, IdentityBiquadAddsTheGuardAndKeepsTheLastSamples)
{
    const float coef[5] = {1, 0, 0, 0, 0};
    const double coefDouble[5] = {1, 0, 0, 0, 0};
    const float in[5] = {0.5f, -0.25f, 1.0f, 2.0f, -3.0f};
    for (bool sse : {false, true}) {
        float state[4] = {};
        float out[5];
        sse ? YSSEBiquad(coef, state, in, out, 5) : YPlainKernels::Biquad(coef, state, in, out, 5);
        // Next to samples of this size 1e-15f is below float resolution, so the sum rounds back to
        // the input and the comparison can be exact.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(out[i], in[i] + 1e-15f);
        // The state holds two input and output pairs, the older one first: in[3], out[3], then
        // in[4], out[4]. The next block continues from these, so the order matters to anyone who
        // fills or reads the state.
        EXPECT_EQ(state[0], in[3]);
        EXPECT_EQ(state[1], out[3]);
        EXPECT_EQ(state[2], in[4]);
        EXPECT_EQ(state[3], out[4]);

        double stateDouble[4] = {};
        sse ? YSSEBiquadDouble(coefDouble, stateDouble, in, out, 5)
            : YPlainKernels::BiquadDouble(coefDouble, stateDouble, in, out, 5);
        // Here the guard is added in double and the sum is rounded to float only on output, so the
        // expected value is built in the same order.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(out[i], static_cast<float>(double(in[i]) + 1e-15));
        EXPECT_EQ(stateDouble[2], in[4]);
    }
}

TEST(YVectorKernels, BiquadFormsAgreeOnARealFilter)
{
    // A resonant low-pass; state carried over two blocks.
    const double c[5] = {0.02, 0.02, -0.9, 0.04, 1.86};
    const float cf[5] = {0.02f, 0.02f, -0.9f, 0.04f, 1.86f};
    const std::vector<float> x = YRandomSamples(300, 9);
    // The IO forms read and write double, so the same samples are widened for them.
    std::vector<double> xd(x.begin(), x.end());
    float plain[300], sse[300];
    double plainD[300], sseD[300];
    // Each form owns its state, zeroed once before the first block. Clearing it between blocks, or
    // sharing it between forms, would break the continuity being tested.
    double s1[4] = {}, s2[4] = {}, s3[4] = {}, s4[4] = {};
    float f1[4] = {}, f2[4] = {};
    for (int block = 0; block < 2; ++block) {
        const int o = block * 150;
        YPlainKernels::BiquadDouble(c, s1, x.data() + o, plain + o, 150);
        YSSEBiquadDouble(c, s2, x.data() + o, sse + o, 150);
        YPlainKernels::BiquadDoubleIO(c, s3, xd.data() + o, plainD + o, 150);
        YSSEBiquadDoubleIO(c, s4, xd.data() + o, sseD + o, 150);
    }
    // Equality is exact. A recursive filter feeds its rounding back, so the forms match only if
    // they perform the same operations in the same order.
    for (int i = 0; i < 300; ++i) {
        EXPECT_EQ(plain[i], sse[i]);
        EXPECT_EQ(plainD[i], sseD[i]);
    }
    float pf[300], sf[300];
    // The float forms take all 300 samples in one block; only the double forms are split into two.
    YPlainKernels::Biquad(cf, f1, x.data(), pf, 300);
    YSSEBiquad(cf, f2, x.data(), sf, 300);
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(pf[i], sf[i]);
}

TEST(YVectorKernels, FillKernelsEvaluateTheirPolynomials)
{
    // Coefficients run from the highest power down: these four mean 0.5x^3 - x^2 + 2x + 0.25.
    const double cubic[4] = {0.5, -1.0, 2.0, 0.25};
    const double quadratic[3] = {-2.0, 0.5, 1.0};
    const double quartic[5] = {1.0, -0.5, 0.25, 2.0, -1.0};
    const double quad[3] = {0.3, -0.2, 0.1};
    // The Bezier fill first computes t = root[0] + root[3] * sqrt(max(0, root[2] * x + root[1]))
    // and then evaluates the quadratic in t.
    const double root[4] = {0.1, 0.5, 2.0, 0.7};
    const double x0 = -0.3, step = 0.01;
    for (int32_t n : {0, 1, 2, 7, 64}) {
        // One extra element holds -9 as a marker behind the n that are filled. With n = 0 the
        // marker is the only element.
        std::vector<double> pd(n + 1, -9), sd(n + 1, -9);
        std::vector<float> pf(n + 1, -9), sf(n + 1, -9);
        // Compares the buffers as they stand, so it must run right after the four fills of one
        // polynomial and before the next ones overwrite them. Values may differ from the formula
        // by rounding, but the two float forms must match exactly.
        auto check = [&](auto poly) {
            double x = x0;
            for (int32_t i = 0; i < n; ++i, x += step) {
                EXPECT_NEAR(sd[i], poly(x), 1e-12);
                EXPECT_NEAR(pd[i], sd[i], 1e-12);
                EXPECT_NEAR(sf[i], static_cast<float>(poly(x)), 1e-6);
                EXPECT_EQ(pf[i], sf[i]);
            }
            EXPECT_EQ(sd[n], -9);
            EXPECT_EQ(sf[n], -9);
        };
        YPlainKernels::CubicFill(cubic, pd.data(), &x0, &step, n);
        YSSECubicFill(cubic, sd.data(), &x0, &step, n);
        YPlainKernels::CubicFillFloat(cubic, pf.data(), &x0, &step, n);
        YSSECubicFillFloat(cubic, sf.data(), &x0, &step, n);
        check([&](double x) { return 0.5 * x * x * x - x * x + 2 * x + 0.25; });
        YPlainKernels::QuadraticFill(quadratic, pd.data(), &x0, &step, n);
        YSSEQuadraticFill(quadratic, sd.data(), &x0, &step, n);
        YPlainKernels::QuadraticFillFloat(quadratic, pf.data(), &x0, &step, n);
        YSSEQuadraticFillFloat(quadratic, sf.data(), &x0, &step, n);
        check([&](double x) { return -2 * x * x + 0.5 * x + 1; });
        YPlainKernels::QuarticFill(quartic, pd.data(), &x0, &step, n);
        YSSEQuarticFill(quartic, sd.data(), &x0, &step, n);
        YPlainKernels::QuarticFillFloat(quartic, pf.data(), &x0, &step, n);
        YSSEQuarticFillFloat(quartic, sf.data(), &x0, &step, n);
        check([&](double x) { return x * x * x * x - 0.5 * x * x * x + 0.25 * x * x + 2 * x - 1; });
        YPlainKernels::BezierFill(quad, root, pd.data(), &x0, &step, n);
        YSSEBezierFill(quad, root, sd.data(), &x0, &step, n);
        YPlainKernels::BezierFillFloat(quad, root, pf.data(), &x0, &step, n);
        YSSEBezierFillFloat(quad, root, sf.data(), &x0, &step, n);
        check([&](double x) {
            // The start at x = -0.3 makes the root's argument 2 * -0.3 + 0.5 = -0.1, which is
            // clamped to 0. Then t = 0.1 and the result is 0.083. The argument turns positive
            // after x = -0.25, so longer fills cover both sides.
            const double t = std::sqrt(std::max(0.0, x * 2.0 + 0.5)) * 0.7 + 0.1;
            return 0.3 * t * t - 0.2 * t + 0.1;
        });
    }
}

TEST(YVectorRoutines, BothPathsAgree)
{
    // The 203 elements are just enough for the largest use, offset 3 with count 200. Raising an
    // offset or count below needs longer buffers.
    const std::vector<float> a = YRandomSamples(203, 10), b = YRandomSamples(203, 11);
    const std::vector<float> start = YRandomSamples(203, 12);
    std::vector<float> results[2][9];
    float sums[2], peaks[2];
    for (int path = 0; path < 2; ++path) {
        // Lives until the end of the iteration, so all routines in this pass run under one
        // setting. It has to be constructed before the first call.
        YForcedFeatures forced(path == 1);
        auto& r = results[path];
        for (auto& v : r)
            v = start;
        YVectorScale(r[0].data() + 1, 200, 1.7f);
        YVectorAdd(r[1].data() + 2, a.data(), 200);
        YVectorSubtract(r[2].data() + 3, a.data() + 1, 200);
        YVectorMultiply(r[3].data() + 1, a.data(), b.data() + 2, 200);
        YVectorAddScalar(r[4].data() + 1, 201, 1e-15f);
        YVectorCopyScaled(r[5].data(), a.data() + 3, 199, -2.0f);
        YVectorMultiplyAdd(r[6].data() + 2, a.data(), 199, 0.5f);
        YVectorMix(r[7].data() + 1, a.data(), 0.25f, b.data(), 0.75f, 200);
        YVectorClip(r[8].data() + 3, 200, -0.5f, 0.5f);
        sums[path] = YVectorSum(a.data() + 1, 201);
        peaks[path] = YVectorPeak(a.data() + 2, 200);
    }
    // Whole buffers are compared, including the elements before each offset and after each count,
    // which no routine should have changed.
    for (int k = 0; k < 9; ++k)
        for (size_t i = 0; i < start.size(); ++i)
            ASSERT_FLOAT_EQ(results[0][k][i], results[1][k][i]) << "routine " << k << " i=" << i;
    // The sums may be added in different orders and so get a tolerance; a peak is picked from the
    // inputs and must be identical.
    EXPECT_NEAR(sums[0], sums[1], 1e-4);
    EXPECT_EQ(peaks[0], peaks[1]);
    // Spot checks of the formulas.
    EXPECT_FLOAT_EQ(results[0][0][1], start[1] * 1.7f);
    EXPECT_FLOAT_EQ(results[0][2][3], start[3] - a[1]);
    EXPECT_FLOAT_EQ(results[0][3][1], a[0] * b[2]);
}

TEST(YVectorRoutines, EdgeCases)
{
    for (bool simd : {false, true}) {
        YForcedFeatures forced(simd);
        float empty = 7.0f;
        // An empty range has peak 0, and the 7 behind the pointer must not be picked up.
        EXPECT_EQ(YVectorPeak(&empty, 0), 0.0f);
        const float pair[2] = {-3.0f, 1.0f};
        EXPECT_EQ(YVectorPeak(pair, 2), 3.0f);
        const float five[5] = {1, -2, 0.5f, 4, -4.5f};
        // The peak is the largest absolute value. Here it is the fifth element, -4.5, just beyond
        // one vector of four, so skipping the tail would give 4.
        EXPECT_EQ(YVectorPeak(five, 5), 4.5f);

        float clip[3] = {2.0f, -2.0f, 0.5f};
        YVectorClip(clip, 3, -1.0f, 1.0f);
        EXPECT_EQ(clip[0], 1.0f);
        EXPECT_EQ(clip[1], -1.0f);
        EXPECT_EQ(clip[2], 0.5f);

        float untouched[4] = {1, 2, 3, 4};
        const float other[4] = {9, 9, 9, 9};
        // With count 0 the routines must write nothing, so the array still reads 1, 2, 3, 4 at the
        // end.
        YVectorScale(untouched, 0, 5.0f);
        YVectorAdd(untouched, other, 0);
        YVectorSubtract(untouched, other, 0);
        YVectorMultiply(untouched, other, other, 0);
        YVectorAddScalar(untouched, 0, 1.0f);
        YVectorCopyScaled(untouched, other, 0, 1.0f);
        YVectorMultiplyAdd(untouched, other, 0, 1.0f);
        YVectorMix(untouched, other, 1.0f, other, 1.0f, 0);
        YVectorClip(untouched, 0, 0.0f, 0.0f);
        EXPECT_EQ(YVectorSum(untouched, 0), 0.0f);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(untouched[i], float(i + 1));
    }
}

}  // namespace

namespace {

// NaN and both infinities become 0, finite values (the largest too) stay,
// and the answer says whether anything was replaced.
// Both forms of the finiteness scan find one NaN or infinity at any place of
// any length (the vector steps and the tail), and pass the largest,
// denormal and signed-zero values.
TEST(YVector, AllFiniteFindsOneBadValueAnywhere)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const float finite[] = {std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(), 1e-40f, -0.0f,
                            0.5f};
    const float bad[] = {nan, -nan, inf, -inf, std::numeric_limits<float>::signaling_NaN()};
    // Lengths from 0 to 37 place a bad value in every vector position and every tail position.
    for (int32_t n = 0; n <= 37; ++n) {
        std::vector<float> x(static_cast<size_t>(n) + 1);
        for (int32_t i = 0; i <= n; ++i)
            x[static_cast<size_t>(i)] = finite[i % 5];
        x[static_cast<size_t>(n)] = nan;  // just past the end: never read
        for (bool sse : {false, true}) {
            const auto scan = [&] { return sse ? YSSEAllFinite(x.data(), n) : YPlainKernels::AllFinite(x.data(), n); };
            EXPECT_TRUE(scan()) << "n " << n << " sse " << sse;
            for (int32_t at = 0; at < n; ++at)
                for (float b : bad) {
                    // The value is put back after each scan, so just one bad element is present at
                    // a time and a miss cannot be masked by an earlier one.
                    const float kept = x[static_cast<size_t>(at)];
                    x[static_cast<size_t>(at)] = b;
                    EXPECT_FALSE(scan()) << "n " << n << " at " << at << " sse " << sse;
                    x[static_cast<size_t>(at)] = kept;
                }
        }
    }
}

// The scan over a list of channels (with repeated and null entries): a bad
// value in any channel, at any place of lengths around the vector steps,
// fails both forms, and a list that ends before the channel passes. The
// guard then silences exactly the bad values of each channel.
TEST(YVector, AllFiniteChannelsFindsABadValueInAnyChannel)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (int32_t n : {0, 1, 3, 4, 5, 8, 15, 16, 17, 33}) {
        std::vector<std::vector<float>> storage(3, std::vector<float>(static_cast<size_t>(n) + 1, 0.25f));
        for (auto& c : storage)
            c[static_cast<size_t>(n)] = nan;  // just past the end: never read
        // Channels 0, 0 again, null, 1, 2, 2 again.
        float* list[] = {storage[0].data(), storage[0].data(), nullptr, storage[1].data(), storage[2].data(),
                         storage[2].data()};
        constexpr int32_t count = 6;
        for (bool sse : {false, true}) {
            const auto scan = [&](int32_t k) {
                return sse ? YSSEAllFiniteChannels(list, k, n) : YPlainKernels::AllFiniteChannels(list, k, n);
            };
            EXPECT_TRUE(scan(count)) << "n " << n << " sse " << sse;
            for (size_t c = 0; c < storage.size(); ++c)
                for (int32_t at = 0; at < n; ++at)
                    for (float b : {nan, -inf}) {
                        storage[c][static_cast<size_t>(at)] = b;
                        EXPECT_FALSE(scan(count)) << "n " << n << " channel " << c << " at " << at << " sse " << sse;
                        // Without the entries from this channel on, it is not scanned.
                        const int32_t before = c == 0 ? 0 : c == 1 ? 3 : 4;
                        // Channel 1 first appears at entry 3 and channel 2 at entry 4, so these
                        // prefixes stop just short of the bad channel. For channel 0 the prefix is
                        // empty, which counts as finite.
                        EXPECT_TRUE(scan(before)) << "n " << n << " channel " << c << " sse " << sse;
                        storage[c][static_cast<size_t>(at)] = 0.25f;
                    }
        }
        // Index 4 is written below, so at least five elements are needed; with n = 4 it would fall
        // on the marker past the end.
        if (n < 5)
            continue;
        storage[1][2] = inf;
        storage[2][4] = nan;
        storage[2][1] = -inf;
        // Channel 2 is listed twice. Its second visit finds values already zeroed, but the answer
        // must still report the replacement.
        EXPECT_TRUE(YVectorSilenceNonFiniteChannels(list, count, n));
        for (size_t c = 0; c < storage.size(); ++c)
            for (int32_t k = 0; k < n; ++k)
                EXPECT_EQ(storage[c][static_cast<size_t>(k)], (c == 1 && k == 2) || (c == 2 && (k == 4 || k == 1)) ? 0.0f : 0.25f)
                    << "n " << n << " channel " << c << " at " << k;
        // A second pass finds nothing left to replace and must say so.
        EXPECT_FALSE(YVectorSilenceNonFiniteChannels(list, count, n));
    }
    // Null entries are skipped even with a nonzero length, so a list of nothing else reports no
    // replacement.
    float* none[] = {nullptr, nullptr};
    EXPECT_FALSE(YVectorSilenceNonFiniteChannels(none, 2, 16));
}

TEST(YVector, SilenceNonFiniteReplacesOnlyNaNAndInfinity)
{
    const float largest = std::numeric_limits<float>::max();
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // The denormal 1e-40 and both largest values are finite and must survive unchanged; only the
    // NaN and the infinities become 0.
    std::vector<float> x = {1.0f, nan, -largest, inf, 1e-40f, -inf, largest, -0.5f};
    EXPECT_TRUE(YVectorSilenceNonFinite(x.data(), static_cast<int32_t>(x.size())));
    EXPECT_EQ(x, (std::vector<float>{1.0f, 0.0f, -largest, 0.0f, 1e-40f, 0.0f, largest, -0.5f}));
    EXPECT_FALSE(YVectorSilenceNonFinite(x.data(), static_cast<int32_t>(x.size())));
    EXPECT_FALSE(YVectorSilenceNonFinite(x.data(), 0));
}

}  // namespace
