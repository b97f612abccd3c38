#pragma once

#include "framework/dsp/YDSPUtilities.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <numbers>

// The saturator's block form over a lane type V of doubles, without
// branches. V is a value type of kLanes doubles with + - * / and unary -,
// the masks < and >= (all bits set where true), construction from a double,
// static Load/Store (unaligned) and the free functions Select(mask, a, b)
// (a where the mask is set), Abs, and Max(a, b) and Min(a, b) as maxpd and
// minpd take them (b where either is NaN or both are zeros). Included by the translation units of
// the lane types only; those that compile for an instruction set beyond the
// target's define Y_SATURATOR_LANES_TARGET as its target attribute first.
#ifndef Y_SATURATOR_LANES_TARGET
#define Y_SATURATOR_LANES_TARGET
#endif

// The curve functions of YSaturator::SetShape in its order, and the
// threshold curve of the other types.
enum class YSaturatorShape : int32_t { Sine, Polynomial, Parabola, Rational, Tanh, CubicRational, ArcTan, Threshold };

namespace YSaturatorLanes {

constexpr double InverseFactorial(int n) { return n <= 1 ? 1.0 : InverseFactorial(n - 1) / n; }

// Series of the transcendental curves on the ranges the block form feeds
// them (the excess clamped to the curve's span), highest power first.
// sin u = u·sum (-1)^n u^2n/(2n + 1)! for 0 <= u <= pi/2, to u^17:
// remainder below 5e-14.
constexpr auto kSinSeries = [] {
    std::array<double, 9> c{};
    for (int n = 0; n < 9; ++n)
        c[8 - n] = (n % 2 != 0 ? -1.0 : 1.0) * InverseFactorial(2 * n + 1);
    return c;
}();
// e^z = sum z^n/n! to z^16.
constexpr auto kExpSeries = [] {
    std::array<double, 17> c{};
    for (int n = 0; n < 17; ++n)
        c[16 - n] = InverseFactorial(n);
    return c;
}();
// atan r = r·sum (-1)^n r^2n/(2n + 1) to r^19.
constexpr auto kArcTanSeries = [] {
    std::array<double, 10> c{};
    for (int n = 0; n < 10; ++n)
        c[9 - n] = (n % 2 != 0 ? -1.0 : 1.0) / (2 * n + 1);
    return c;
}();

// Horner's rule over the coefficients of the powers Start, Start + Stride,
// ... of c (highest power first), in y = x^Stride.
template <size_t Stride, size_t Start, class V, size_t N>
Y_SATURATOR_LANES_TARGET inline V HornerStrided(const std::array<double, N>& c, V y)
{
    static_assert(Start < N);
    constexpr size_t count = (N - 1 - Start) / Stride + 1;
    V p = c[N - 1 - (Start + (count - 1) * Stride)];
    for (size_t m = count - 1; m-- > 0;)
        p = p * y + V(c[N - 1 - (Start + m * Stride)]);
    return p;
}

// The polynomial of c (highest power first) at x as four Horner chains in
// x^4 that run side by side: a quarter of the serial chain's latency, which
// bounds the block form when it runs the lanes of a short block.
template <class V, size_t N>
Y_SATURATOR_LANES_TARGET inline V SeriesAt(const std::array<double, N>& c, V x)
{
    static_assert(N >= 4);
    const V x2 = x * x;
    const V x4 = x2 * x2;
    const V low = HornerStrided<4, 0>(c, x4) + x * HornerStrided<4, 1>(c, x4);
    const V high = HornerStrided<4, 2>(c, x4) + x * HornerStrided<4, 3>(c, x4);
    return low + x2 * high;
}

template <class V>
Y_SATURATOR_LANES_TARGET inline V Sin(V u)
{
    return SeriesAt(kSinSeries, u * u) * u;
}

// tanh u for 0 <= u <= pi: 1 - 2/(e^2u + 1) with e^2u = (e^(u/4))^8
// (relative remainder of the series below 1e-16 at u/4 = pi/4; with the
// rounding of the three squarings within 2e-15 on tanh).
template <class V>
Y_SATURATOR_LANES_TARGET inline V Tanh(V u)
{
    V p = SeriesAt(kExpSeries, u * V(0.25));
    p = p * p;
    p = p * p;
    p = p * p;
    return V(1.0) - V(2.0) / (p + V(1.0));
}

// atan u for u >= 0: atan u = pi/2 - atan(1/u) above 1; then t in [0, 1]
// moves to the nearest of the anchors c = tan(j pi/8), j = 0 .. 2, by
// atan t = j pi/8 + atan((t - c)/(1 + t c)), which leaves |r| <= tan(pi/16)
// < 0.2, and the series to r^19 a remainder below 1e-14. No square root:
// std::sqrt keeps its error path, which no select can replace.
template <class V>
Y_SATURATOR_LANES_TARGET inline V ArcTan(V u)
{
    constexpr double kTanEighth = 0.41421356237309503;           // tan(pi/8)
    constexpr double kTanSixteenth = 0.19891236737965800;        // tan(pi/16)
    constexpr double kTanThreeSixteenths = 0.66817863791929888;  // tan(3 pi/16)
    const V one = 1.0;
    const V above = one < u;
    const V t = Select(above, one / Select(above, u, one), u);
    const V low = t < V(kTanSixteenth), middle = t < V(kTanThreeSixteenths);
    const V c = Select(low, V(0.0), Select(middle, V(kTanEighth), one));
    const V offset = Select(low, V(0.0), Select(middle, V(std::numbers::pi / 8), V(std::numbers::pi / 4)));
    const V r = (t - c) / (one + t * c);
    const V angle = offset + r * SeriesAt(kArcTanSeries, r * r);
    return Select(above, V(std::numbers::pi / 2) - angle, angle);
}

// The curves f(x) of the excess x; the closed forms are the expressions of
// the saturator's curve functions.
template <class V>
struct Curves
{
    V k, g, t;
    Y_SATURATOR_LANES_TARGET V operator()(YSaturatorShape shape, V x) const
    {
        const V u = k * x;
        switch (shape) {
        case YSaturatorShape::Sine: return Sin(u) * g;
        case YSaturatorShape::Polynomial: return (u - V(0.15) * u * u - V(0.15) * u * u * u) * g;
        case YSaturatorShape::Parabola: return (V(1.0) - (u - V(1.0)) * (u - V(1.0))) * g;
        case YSaturatorShape::Rational: return x / (u * u + V(1.0));
        case YSaturatorShape::Tanh: return Tanh(u) * g;
        case YSaturatorShape::CubicRational: return u * (u * u + V(27.0)) / (V(9.0) * u * u + V(27.0)) * g;
        case YSaturatorShape::ArcTan: return ArcTan(u) * g;
        case YSaturatorShape::Threshold: break;
        }
        return t;
    }
};

// sign(v)·Apply(|v|) per lane with the curve of Shape.
template <class V, YSaturatorShape Shape>
Y_SATURATOR_LANES_TARGET inline V SaturateLanes(const YSaturator& s, V v)
{
    const V t = s.threshold, span = 1.0 - s.threshold, k = s.normaliser, zero = 0.0, one = 1.0;
    const Curves<V> curves{V(s.inputScale), V(s.outputScale), t};
    const V m = Abs(v);
    // The excess stays in the curve's range; NaN passes through.
    const V x = Min(span, Max(zero, m - t));
    const V curved = (curves(Shape, x) + t) * k;
    const V negative = v < zero;
    const V r = Select(m < t, v * k, Select(negative, -curved, curved));
    return Select(m >= one, Select(negative, -one, one), r);
}

// b = sign(a)·Apply(|a|); a last part shorter than the lanes runs padded.
template <class V, YSaturatorShape Shape>
Y_SATURATOR_LANES_TARGET inline void SaturateSigned(const YSaturator& s, const double* a, double* b, int32_t n)
{
    int32_t i = 0;
    for (; i + V::kLanes <= n; i += V::kLanes)
        V::Store(b + i, SaturateLanes<V, Shape>(s, V::Load(a + i)));
    if (i < n) {
        double in[V::kLanes] = {}, out[V::kLanes];
        for (int32_t j = 0; i + j < n; ++j)
            in[j] = a[i + j];
        V::Store(out, SaturateLanes<V, Shape>(s, V::Load(in)));
        for (int32_t j = 0; i + j < n; ++j)
            b[i + j] = out[j];
    }
}

template <class V>
Y_SATURATOR_LANES_TARGET inline void SaturateShape(const YSaturator& s, YSaturatorShape shape, const double* a,
                                                   double* b, int32_t n)
{
    switch (shape) {
    case YSaturatorShape::Sine: return SaturateSigned<V, YSaturatorShape::Sine>(s, a, b, n);
    case YSaturatorShape::Polynomial: return SaturateSigned<V, YSaturatorShape::Polynomial>(s, a, b, n);
    case YSaturatorShape::Parabola: return SaturateSigned<V, YSaturatorShape::Parabola>(s, a, b, n);
    case YSaturatorShape::Rational: return SaturateSigned<V, YSaturatorShape::Rational>(s, a, b, n);
    case YSaturatorShape::Tanh: return SaturateSigned<V, YSaturatorShape::Tanh>(s, a, b, n);
    case YSaturatorShape::CubicRational: return SaturateSigned<V, YSaturatorShape::CubicRational>(s, a, b, n);
    case YSaturatorShape::ArcTan: return SaturateSigned<V, YSaturatorShape::ArcTan>(s, a, b, n);
    case YSaturatorShape::Threshold: return SaturateSigned<V, YSaturatorShape::Threshold>(s, a, b, n);
    }
}

}  // namespace YSaturatorLanes

// The AVX form (four doubles a step; the same results as the SSE2 form, no
// fused multiply-add); only called where YSaturatorHasAVX is set.
void YSaturateSignedAVX(const YSaturator& s, YSaturatorShape shape, const double* a, double* b, int32_t n);
// Whether the processor and system run AVX; set once at load, tests may
// clear it to force the SSE2 form.
extern bool YSaturatorHasAVX;
