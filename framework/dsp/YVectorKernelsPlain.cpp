/*
 * Computes reductions, element-wise arithmetic, complex products, recursive filters and polynomial
 * ramps over caller-owned arrays in ordinary scalar C++. The element-wise kernels pass a small
 * lambda to one shared loop, the three biquads share one templated recursion, and the polynomial
 * fills share one loop that steps x. Nothing is remembered between calls except the biquad state,
 * which the caller holds and passes back in. Some SSE forms call these functions for short inputs
 * or leftovers, and targets without SSE2 use them for everything.
 */
#include "framework/dsp/YVectorKernels.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Plain twins of the SSE kernels: four elements a step, then the rest.

namespace YPlainKernels {

namespace {

// Calls op once for each index from 0 to n - 1 in rising order. With n = 10 the unrolled loop
// covers 0 to 7 and the second loop 8 and 9; an n of zero or less calls nothing.
template <typename Op>
inline void Each(int32_t n, Op op)
{
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        op(i);
        op(i + 1);
        op(i + 2);
        op(i + 3);
    }
    for (; i < n; ++i)
        op(i);
}

// Direct recursion on the last two inputs and outputs. The feedback pair ma2 and ma1 is added, so
// it must hold the already negated denominator terms of the usual difference equation.
template <typename Sample, typename Coefficient>
inline void RunBiquad(const Coefficient* coef, Coefficient* state, const Sample* in, Sample* out,
                      int32_t n, Coefficient guard)
{
    const Coefficient b0 = coef[0], b2 = coef[1], ma2 = coef[2], b1 = coef[3], ma1 = coef[4];
    // The history layout x2, y2, x1, y1 is shared with the SSE form, so either one can continue
    // from state the other left.
    Coefficient x2 = state[0], y2 = state[1], x1 = state[2], y1 = state[3];
    for (int32_t i = 0; i < n; ++i) {
        const Coefficient x = static_cast<Coefficient>(in[i]);
        // The guard goes into y before y becomes history, so it takes part in the feedback and not
        // just in the output sample.
        const Coefficient y = b0 * x + b2 * x2 + ma2 * y2 + b1 * x1 + ma1 * y1 + guard;
        // Only the stored sample is narrowed; y keeps Coefficient precision for the feedback.
        // in[i] has been read by now, so in and out may be the same array.
        out[i] = static_cast<Sample>(y);
        x2 = x1;
        y2 = y1;
        x1 = x;
        y1 = y;
    }
    // Writing the history back lets the next block continue without a seam; with n = 0 the state
    // keeps its values.
    state[0] = x2;
    state[1] = y2;
    state[2] = x1;
    state[3] = y1;
}

template <typename Out, typename Poly>
inline void Fill(Out* out, const double* x0, const double* step, int32_t n, Poly poly)
{
    double x = *x0;
    const double dx = *step;
    for (int32_t i = 0; i < n; ++i) {
        out[i] = static_cast<Out>(poly(x));
        // Repeated addition, not x0 + i * dx, so rounding builds up exactly as in the SSE fill.
        // From 0 with step 0.25 the points are 0, 0.25, 0.5. The caller's x0 is not advanced.
        x += dx;
    }
}

}  // namespace

void Max(const float* x, int32_t n, float* out)
{
    // An empty array leaves *out untouched, so the caller must have set it beforehand if n can be
    // zero.
    if (n < 1)
        return;
    float m = x[0];
    for (int32_t i = 1; i < n; ++i)
        m = std::max(m, x[i]);
    *out = m;
}

void Min(const float* x, int32_t n, float* out)
{
    if (n < 1)
        return;
    float m = x[0];
    for (int32_t i = 1; i < n; ++i)
        m = std::min(m, x[i]);
    *out = m;
}

void MinMax(const float* x, int32_t n, float* min, float* max)
{
    Min(x, n, min);
    Max(x, n, max);
}

void MaxAbs(const float* x, int32_t n, float* out)
{
    if (n < 1)
        return;
    float m = std::fabs(x[0]);
    for (int32_t i = 1; i < n; ++i)
        m = std::max(m, std::fabs(x[i]));
    *out = m;
}

// Scans all n values without an early exit; infinity fails the same comparison as NaN because it
// exceeds the largest float. An empty array counts as finite.
bool AllFinite(const float* x, int32_t n)
{
    constexpr float largest = std::numeric_limits<float>::max();
    bool finite = true;
    for (int32_t i = 0; i < n; ++i)
        finite &= std::fabs(x[i]) <= largest;  // NaN compares false
    return finite;
}

bool AllFiniteChannels(const float* const* x, int32_t count, int32_t n)
{
    const float* previous = nullptr;
    for (int32_t c = 0; c < count; ++c) {
        const float* p = x[c];
        // Null channels are skipped, and so is a channel with the same pointer as the one just
        // before it. A repeat further back is simply scanned again.
        if (p != nullptr && p != previous && !AllFinite(p, n))
            return false;
        previous = p;
    }
    return true;
}

void Sum(const float* x, int32_t n, float* out)
{
    // Unlike Max and Min, an empty array still writes a result here: zero.
    float s = 0.0f;
    for (int32_t i = 0; i < n; ++i)
        s += x[i];
    *out = s;
}

void SumAbs(const float* x, int32_t n, float* out)
{
    float s = 0.0f;
    for (int32_t i = 0; i < n; ++i)
        s += std::fabs(x[i]);
    *out = s;
}

void Dot(const float* a, const float* b, int32_t n, float* out)
{
    float s = 0.0f;
    for (int32_t i = 0; i < n; ++i)
        s += a[i] * b[i];
    *out = s;
}

void SumSquares(const float* x, int32_t n, float* out) { Dot(x, x, n, out); }

void AddScalar(float* x, int32_t n, float k)
{
    Each(n, [&](int32_t i) { x[i] += k; });
}

void Add(float* dst, const float* src, int32_t n)
{
    Each(n, [&](int32_t i) { dst[i] += src[i]; });
}

void Subtract(float* dst, const float* src, int32_t n)
{
    Each(n, [&](int32_t i) { dst[i] -= src[i]; });
}

void Clip(float* x, int32_t n, float lo, float hi)
{
    // The upper bound is applied last, so if lo is greater than hi every ordinary sample ends up
    // as hi.
    Each(n, [&](int32_t i) { x[i] = std::min(std::max(x[i], lo), hi); });
}

void Scale(float* x, int32_t n, float k)
{
    Each(n, [&](int32_t i) { x[i] *= k; });
}

void CopyScaled(float* dst, const float* src, int32_t n, float k)
{
    Each(n, [&](int32_t i) { dst[i] = src[i] * k; });
}

void CopyScaled2(float* dst1, float* dst2, const float* src, int32_t n, float k)
{
    Each(n, [&](int32_t i) {
        // The product is taken before either store, so src may be the same array as dst1 or dst2.
        const float v = src[i] * k;
        dst1[i] = v;
        dst2[i] = v;
    });
}

void MultiplyAdd(float* dst, const float* src, int32_t n, float k)
{
    Each(n, [&](int32_t i) { dst[i] += src[i] * k; });
}

void MultiplyAdd2(float* dst1, float* dst2, const float* src, int32_t n, float k)
{
    Each(n, [&](int32_t i) {
        const float v = src[i] * k;
        dst1[i] += v;
        dst2[i] += v;
    });
}

void Multiply(float* dst, const float* a, const float* b, int32_t n)
{
    Each(n, [&](int32_t i) { dst[i] = a[i] * b[i]; });
}

void MultiplyScaled(float* dst, const float* a, const float* b, int32_t n, float k)
{
    Each(n, [&](int32_t i) { dst[i] = a[i] * b[i] * k; });
}

void MultiplyScaled2(float* dst1, float* dst2, const float* a, const float* b, int32_t n, float k)
{
    Each(n, [&](int32_t i) {
        const float v = a[i] * b[i] * k;
        dst1[i] = v;
        dst2[i] = v;
    });
}

void Mix(float* dst, const float* a, float ka, const float* b, float kb, int32_t n)
{
    Each(n, [&](int32_t i) { dst[i] = a[i] * ka + b[i] * kb; });
}

void MultiplyAccumulate(float* dst, const float* a, const float* b, int32_t n)
{
    Each(n, [&](int32_t i) { dst[i] += a[i] * b[i]; });
}

void MultiplyScaledAccumulate(float* dst, const float* a, const float* b, int32_t n, float k)
{
    Each(n, [&](int32_t i) { dst[i] += a[i] * b[i] * k; });
}

void MultiplyScaledAccumulate2(float* dst1, float* dst2, const float* a, const float* b,
                               int32_t n, float k)
{
    Each(n, [&](int32_t i) {
        const float v = a[i] * b[i] * k;
        dst1[i] += v;
        dst2[i] += v;
    });
}

void DecayMax(float* dst, const float* src, int32_t n, float a, float b)
{
    // Peak hold with decay: dst is both the old envelope and the result. With a = 0.5, b = 0, an
    // old value of 1.0 and a source of 0.25, the result is 0.5.
    Each(n, [&](int32_t i) { dst[i] = std::max(dst[i] * a + b, src[i]); });
}

void OnePole(float* x, int32_t n, float gain, float a, bool backward)
{
    // The filter starts from rest on every call, so consecutive blocks are not joined. With gain
    // and a both 0.5 and the guard left out, 1, 0, 0 becomes 0.5, 0.25, 0.125; backward runs the
    // same recursion from the last sample to the first.
    float y = 0.0f;
    for (int32_t i = 0; i < n; ++i) {
        float& v = x[backward ? n - 1 - i : i];
        y = gain * v + a * y + kYDenormalGuardFloat;
        v = y;
    }
}

// Values are interleaved real, imaginary, and n counts complex values, so each array holds 2 * n
// floats. All four parts are copied first, which lets dst be a or b.
void ComplexMultiply(float* dst, const float* a, const float* b, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        const float ar = a[2 * i], ai = a[2 * i + 1], br = b[2 * i], bi = b[2 * i + 1];
        dst[2 * i] = ar * br - ai * bi;
        dst[2 * i + 1] = ar * bi + ai * br;
    }
}

void ComplexMultiplyAccumulate(float* dst, const float* a, const float* b, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        const float ar = a[2 * i], ai = a[2 * i + 1], br = b[2 * i], bi = b[2 * i + 1];
        dst[2 * i] += ar * br - ai * bi;
        dst[2 * i + 1] += ar * bi + ai * br;
    }
}

void ComplexMagnitude(float* dst, const float* src, int32_t n)
{
    // Only whole groups of four are written, matching the SSE form: with n = 10, dst[8] and dst[9]
    // keep their old contents.
    const int32_t whole = n - n % 4;
    for (int32_t i = 0; i < whole; ++i) {
        const float re = src[2 * i], im = src[2 * i + 1];
        dst[i] = std::sqrt(re * re + im * im);
    }
}

void Biquad(const float* coef, float* state, const float* in, float* out, int32_t n)
{
    RunBiquad<float, float>(coef, state, in, out, n, kYDenormalGuardFloat);
}

void BiquadDouble(const double* coef, double* state, const float* in, float* out, int32_t n)
{
    RunBiquad<float, double>(coef, state, in, out, n, kYDenormalGuardDouble);
}

void BiquadDoubleIO(const double* coef, double* state, const double* in, double* out, int32_t n)
{
    RunBiquad<double, double>(coef, state, in, out, n, kYDenormalGuardDouble);
}

namespace {

// Coefficients run from the highest power down. For c = 1, 2, 3, 4 and x = 2 the steps give 4, 11
// and then 26.
inline double Cubic(const double* c, double x) { return ((c[0] * x + c[1]) * x + c[2]) * x + c[3]; }
inline double Quadratic(const double* c, double x) { return (c[0] * x + c[1]) * x + c[2]; }
inline double Quartic(const double* c, double x)
{
    return (((c[0] * x + c[1]) * x + c[2]) * x + c[3]) * x + c[4];
}
inline double Bezier(const double* q, const double* r, double x)
{
    // Recovers the curve parameter t from x through a square root, then evaluates the quadratic q
    // at t. Clamping at zero keeps a slightly negative radicand, from rounding or an x past the
    // curve's turning point, from becoming NaN.
    const double t = std::sqrt(std::max(0.0, x * r[2] + r[1])) * r[3] + r[0];
    return (q[0] * t + q[1]) * t + q[2];
}

}  // namespace

void CubicFill(const double* coef, double* out, const double* x0, const double* step, int32_t n)
{
    Fill(out, x0, step, n, [&](double x) { return Cubic(coef, x); });
}

// The polynomial is evaluated in double and rounded to float once, when the point is stored.
void CubicFillFloat(const double* coef, float* out, const double* x0, const double* step,
                    int32_t n)
{
    Fill(out, x0, step, n, [&](double x) { return Cubic(coef, x); });
}

void QuadraticFill(const double* coef, double* out, const double* x0, const double* step,
                   int32_t n)
{
    Fill(out, x0, step, n, [&](double x) { return Quadratic(coef, x); });
}

void QuadraticFillFloat(const double* coef, float* out, const double* x0, const double* step,
                        int32_t n)
{
    Fill(out, x0, step, n, [&](double x) { return Quadratic(coef, x); });
}

void BezierFill(const double* quad, const double* root, double* out, const double* x0,
                const double* step, int32_t n)
{
    Fill(out, x0, step, n, [&](double x) { return Bezier(quad, root, x); });
}

void BezierFillFloat(const double* quad, const double* root, float* out, const double* x0,
                     const double* step, int32_t n)
{
    Fill(out, x0, step, n, [&](double x) { return Bezier(quad, root, x); });
}

void QuarticFill(const double* coef, double* out, const double* x0, const double* step,
                 int32_t n)
{
    Fill(out, x0, step, n, [&](double x) { return Quartic(coef, x); });
}

void QuarticFillFloat(const double* coef, float* out, const double* x0, const double* step,
                      int32_t n)
{
    Fill(out, x0, step, n, [&](double x) { return Quartic(coef, x); });
}

}  // namespace YPlainKernels
