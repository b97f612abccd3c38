#include "framework/dsp/YDSPUtilities.h"

#include "framework/dsp/YIppFFT.h"
#include "framework/dsp/YIppVector.h"
#include "framework/dsp/YVector.h"

#include <algorithm>
#include <array>
#include <emmintrin.h>
#include <cmath>
#include <numbers>

namespace {

constexpr int kBesselMaximumTerms = 25;
constexpr double kBesselTolerance = 1e-8;
constexpr double kRampTolerance = 1e-50;
constexpr double kRectTolerance = 1e-50;
constexpr float kSpectrumGuard = 1e-15f;

void ResizeArray(YArray<float>& a, int32_t n)
{
    if (n > a.Count())
        a.AppendRepeated(n - a.Count(), 0.0f);
    else
        a.SetCapacity(n);
}

void GrowArray(YArray<float>& a, int32_t n)
{
    if (n > a.Count())
        a.AppendRepeated(n - a.Count(), 0.0f);
}

// Curves f(x) of the saturator, u = k*x.
double CurveSine(const YSaturator& s, const double* x) { return std::sin(s.inputScale * *x) * s.outputScale; }
double CurvePolynomial(const YSaturator& s, const double* x)
{
    const double u = s.inputScale * *x;
    return (u - 0.15 * u * u - 0.15 * u * u * u) * s.outputScale;
}
double CurveParabola(const YSaturator& s, const double* x)
{
    const double u = s.inputScale * *x;
    return (1.0 - (u - 1.0) * (u - 1.0)) * s.outputScale;
}
double CurveRational(const YSaturator& s, const double* x)
{
    const double u = s.inputScale * *x;
    return *x / (u * u + 1.0);
}
double CurveTanh(const YSaturator& s, const double* x) { return std::tanh(s.inputScale * *x) * s.outputScale; }
double CurveCubicRational(const YSaturator& s, const double* x)
{
    const double u = s.inputScale * *x;
    return u * (u * u + 27.0) / (9.0 * u * u + 27.0) * s.outputScale;
}
double CurveArcTan(const YSaturator& s, const double* x) { return std::atan(s.inputScale * *x) * s.outputScale; }
double CurveThreshold(const YSaturator& s, const double*) { return s.threshold; }

struct ShapeRow
{
    double (*curve)(const YSaturator&, const double*);
    double inputFactor;
    double outputFactor;
};

constexpr ShapeRow kShapes[] = {
    {CurveSine, 1.5707963267948966, 0.6366197723675814},
    {CurvePolynomial, 1.1941918983186133, 0.837386354243376},
    {CurveParabola, 1.0, 0.5},
    {CurveRational, 1.0, 1.0},
    {CurveTanh, 3.141592653589793, 0.3183098861837907},
    {CurveCubicRational, 3.0, 0.3333333333333333},
    {CurveArcTan, 6.283185307179586, 0.15915494309189535},
};

}  // namespace

const char* const kYSaturatorShapeNames[kYSaturatorShapeCount] = {
    "Soft 1", "Soft 2", "Soft 3", "Soft 4", "Clip 1", "Clip 2", "Clip 3", "Disabled"};

double YBesselI0(const double* x)
{
    const double a = *x / 2.0;
    double t = 1.0;
    double s = 1.0;
    for (int k = 1; k <= kBesselMaximumTerms; ++k) {
        t *= a / k;
        s += t * t;
        if (t * t < s * kBesselTolerance)
            break;
    }
    return s;
}

namespace {

template <bool Encode>
void MidSide(float* out1, float* out2, const float* in1, const float* in2, int32_t n)
{
    if (n <= 0)
        return;
    const float k = Encode ? 0.5f : 1.0f;
    if (out1 != in1 && out1 != in2) {
        // out1 first: it aliases neither input, so out2 still reads them.
        ippsAdd_32f(in1, in2, out1, n);
        if (Encode)
            YVectorScale(out1, n, 0.5f);
        ippsSub_32f(in2, in1, out2, n);
        if (Encode)
            YVectorScale(out2, n, 0.5f);
        return;
    }
    for (int32_t i = 0; i < n; ++i) {
        const float a = in1[i], b = in2[i];
        out1[i] = (a + b) * k;
        out2[i] = (a - b) * k;
    }
}

}  // namespace

void YMidSideEncode(float* outSum, float* outDifference, const float* in1, const float* in2, int32_t n)
{
    MidSide<true>(outSum, outDifference, in1, in2, n);
}

void YMidSideDecode(float* out1, float* out2, const float* in1, const float* in2, int32_t n)
{
    MidSide<false>(out1, out2, in1, in2, n);
}

bool YRampedValue::BeginBlock(int32_t n, double& start, double& step)
{
    if (std::fabs(target - current) < kRampTolerance || n <= 0) {
        current = target;
        start = target;
        step = 0.0;
        return false;
    }
    start = current;
    step = (target - current) / n;
    current = target;
    return true;
}

void YSaturator::SetShape(uint32_t type, double t)
{
    threshold = t;
    inputScale = t == 1.0 ? 1.0 : 1.0 / (1.0 - t);
    outputScale = 1.0 - t;
    if (type < sizeof(kShapes) / sizeof(kShapes[0])) {
        const ShapeRow& row = kShapes[type];
        curve = row.curve;
        inputScale *= row.inputFactor;
        if (row.curve != CurveRational)
            outputScale = (1.0 - t) * row.outputFactor;
    } else {
        curve = CurveThreshold;
    }
    const double end = 1.0 - t;
    const double top = curve(*this, &end) + t;
    // A curve that ends at 0 (the threshold curve with threshold 0) would
    // divide by zero; it keeps unit gain instead.
    normaliser = top != 0.0 && std::isfinite(top) ? 1.0 / top : 1.0;
}

namespace {

// The block form of the saturator works on two doubles at a time (SSE2, the
// baseline of every build): the compiler keeps the loop's selects as
// branches otherwise.
struct Pair
{
    __m128d v;
    Pair(__m128d value) : v(value) {}
    Pair(double value) : v(_mm_set1_pd(value)) {}
};
inline Pair operator+(Pair a, Pair b) { return _mm_add_pd(a.v, b.v); }
inline Pair operator-(Pair a, Pair b) { return _mm_sub_pd(a.v, b.v); }
inline Pair operator*(Pair a, Pair b) { return _mm_mul_pd(a.v, b.v); }
inline Pair operator/(Pair a, Pair b) { return _mm_div_pd(a.v, b.v); }
inline Pair operator-(Pair a) { return _mm_xor_pd(a.v, _mm_set1_pd(-0.0)); }
inline Pair operator<(Pair a, Pair b) { return _mm_cmplt_pd(a.v, b.v); }
inline Pair operator>=(Pair a, Pair b) { return _mm_cmpge_pd(a.v, b.v); }
// Per lane: the mask's lanes set pick a, the others b.
inline Pair Select(Pair mask, Pair a, Pair b)
{
    return _mm_or_pd(_mm_and_pd(mask.v, a.v), _mm_andnot_pd(mask.v, b.v));
}

constexpr double InverseFactorial(int n) { return n <= 1 ? 1.0 : InverseFactorial(n - 1) / n; }

// Series forms of the transcendental curves on the ranges the block form
// feeds them (the excess clamped to the curve's span), their coefficients
// highest power first.

// sin u = u·sum (-1)^n u^2n/(2n + 1)! for 0 <= u <= pi/2, to u^17: remainder
// below 5e-14.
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

template <size_t N>
inline Pair Horner(const std::array<double, N>& c, Pair x)
{
    Pair p = c[0];
    for (size_t n = 1; n < N; ++n)
        p = p * x + c[n];
    return p;
}

inline Pair SeriesSin(Pair u) { return Horner(kSinSeries, u * u) * u; }

// tanh u for 0 <= u <= pi: 1 - 2/(e^2u + 1) with e^2u = (e^(u/4))^8
// (relative remainder of the series below 1e-16 at u/4 = pi/4; with the
// rounding of the three squarings within 2e-15 on tanh).
inline Pair SeriesTanh(Pair u)
{
    Pair p = Horner(kExpSeries, u * 0.25);
    p = p * p;
    p = p * p;
    p = p * p;
    return Pair(1.0) - Pair(2.0) / (p + 1.0);
}

// atan u for u >= 0: atan u = pi/2 - atan(1/u) above 1; then t in [0, 1]
// moves to the nearest of the anchors c = tan(j pi/8), j = 0 .. 2, by
// atan t = j pi/8 + atan((t - c)/(1 + t c)), which leaves |r| <= tan(pi/16)
// < 0.2, and the series to r^19 a remainder below 1e-14.
inline Pair SeriesArcTan(Pair u)
{
    constexpr double kTanEighth = 0.41421356237309503;           // tan(pi/8)
    constexpr double kTanSixteenth = 0.19891236737965800;        // tan(pi/16)
    constexpr double kTanThreeSixteenths = 0.66817863791929888;  // tan(3 pi/16)
    const Pair one = 1.0;
    const Pair above = one < u;
    const Pair t = Select(above, one / Select(above, u, one), u);
    const Pair low = t < kTanSixteenth, middle = t < kTanThreeSixteenths;
    const Pair c = Select(low, 0.0, Select(middle, kTanEighth, 1.0));
    const Pair offset = Select(low, 0.0, Select(middle, std::numbers::pi / 8, std::numbers::pi / 4));
    const Pair r = (t - c) / (one + t * c);
    const Pair p = Horner(kArcTanSeries, r * r);
    const Pair angle = offset + r * p;
    return Select(above, Pair(std::numbers::pi / 2) - angle, angle);
}

// b = sign(a)·Apply(|a|) with the curve f(x) of the excess x above the knee;
// the last odd sample runs as a pair of its own.
template <typename Curve>
void SaturateSigned(const YSaturator& s, const double* a, double* b, int32_t n, Curve f)
{
    const Pair t = s.threshold, span = 1.0 - s.threshold, k = s.normaliser, zero = 0.0, one = 1.0;
    auto pair = [&](Pair v) {
        const Pair m = _mm_andnot_pd(_mm_set1_pd(-0.0), v.v);
        // The excess stays in the curve's range; NaN passes through.
        Pair x = m - t;
        x = Select(x < zero, zero, x);
        x = Select(span < x, span, x);
        const Pair curved = (f(x) + t) * k;
        const Pair negative = v < zero;
        const Pair r = Select(m < t, v * k, Select(negative, -curved, curved));
        return Select(m >= one, Select(negative, -1.0, 1.0), r);
    };
    int32_t i = 0;
    for (; i + 2 <= n; i += 2)
        _mm_storeu_pd(b + i, pair(_mm_loadu_pd(a + i)).v);
    if (i < n)
        b[i] = _mm_cvtsd_f64(pair(_mm_set_sd(a[i])).v);
}

}  // namespace

void YSaturator::ApplySigned(const double* a, double* b, int32_t n) const
{
    const Pair k = inputScale, g = outputScale;
    if (curve == CurveSine)
        SaturateSigned(*this, a, b, n, [=](Pair x) { return SeriesSin(k * x) * g; });
    else if (curve == CurvePolynomial)
        SaturateSigned(*this, a, b, n, [=](Pair x) {
            const Pair u = k * x;
            return (u - Pair(0.15) * u * u - Pair(0.15) * u * u * u) * g;
        });
    else if (curve == CurveParabola)
        SaturateSigned(*this, a, b, n, [=](Pair x) {
            const Pair u = k * x;
            return (Pair(1.0) - (u - 1.0) * (u - 1.0)) * g;
        });
    else if (curve == CurveRational)
        SaturateSigned(*this, a, b, n, [=](Pair x) {
            const Pair u = k * x;
            return x / (u * u + 1.0);
        });
    else if (curve == CurveTanh)
        SaturateSigned(*this, a, b, n, [=](Pair x) { return SeriesTanh(k * x) * g; });
    else if (curve == CurveCubicRational)
        SaturateSigned(*this, a, b, n, [=](Pair x) {
            const Pair u = k * x;
            return u * (u * u + 27.0) / (Pair(9.0) * u * u + 27.0) * g;
        });
    else if (curve == CurveArcTan)
        SaturateSigned(*this, a, b, n, [=](Pair x) { return SeriesArcTan(k * x) * g; });
    else if (curve == CurveThreshold)
        SaturateSigned(*this, a, b, n, [t = Pair(threshold)](Pair) { return t; });
    else
        for (int32_t i = 0; i < n; ++i)
            b[i] = a[i] < 0.0 ? -Apply(-a[i]) : Apply(a[i]);
}

void YResampleLinear(float* dst, int32_t m, const float* src, int32_t n)
{
    if (m <= 0 || n <= 0)
        return;
    if (n == 1 || m == 1) {
        ippsSet_32f(src[0], dst, m);
        return;
    }
    if (m == n) {
        ippsCopy_32f(src, dst, m);
        return;
    }
    dst[0] = src[0];
    dst[m - 1] = src[n - 1];
    const double step = static_cast<double>(n - 1) / static_cast<double>(m - 1);
    double p = 0.0;
    for (int32_t i = 1; i <= m - 2; ++i) {
        p += step;
        const int32_t j = std::min(static_cast<int32_t>(p), n - 2);
        const double f = p - j;
        dst[i] = static_cast<float>((1.0 - f) * src[j] + f * src[j + 1]);
    }
}

YVector2D YVector2D::Normalized() const
{
    const double squared = x * x + y * y;
    if (squared == 0.0)
        return *this;
    const double inverse = 1.0 / std::sqrt(squared);
    return {x * inverse, y * inverse};
}

bool YRectD::Contains(const YVector2D& p) const
{
    return p.x + kRectTolerance >= left && p.x <= right + kRectTolerance &&
           p.y + kRectTolerance >= top && p.y <= bottom + kRectTolerance;
}

int32_t YGaussianKernel::Prepare(int32_t blockLength, bool useFFT)
{
    int32_t n = blockLength + 2 * halfLength;
    if (!useFFT) {
        GrowArray(work, n);
        return n;
    }
    if (n > 2) {
        int32_t p = 1;
        while (p < n)
            p *= 2;
        n = p;
    }
    GrowArray(work, n);
    if (n == fftSize)
        return n;
    ResizeArray(kernelSpectrum, n);
    float* spectrum = kernelSpectrum.Items();
    const int32_t tapCount = std::min({2 * halfLength + 1, taps.Count(), n});
    if (tapCount > 0)
        ippsCopy_32f(taps.Items(), spectrum, tapCount);
    if (n > tapCount)
        ippsZero_32f(spectrum + tapCount, n - tapCount);
    fft.SetOrder(n);
    ippsFFTFwd_RToPerm_32f_I(spectrum, fft.Plan(), fft.WorkBuffer());
    YVectorAddScalar(spectrum, n, kSpectrumGuard);
    fftSize = n;
    return n;
}

void YGaussianKernel::Convolve(float* output, int32_t count, bool useFFT)
{
    const int32_t n = halfLength;
    float* w = work.Items();
    const float* t = taps.Items();
    if (!useFFT) {
        for (int32_t i = 0; i < count; ++i) {
            double acc = 0;
            for (int32_t j = 0; j <= 2 * n; ++j)
                acc += double(w[i + j]) * t[j];
            output[i] = static_cast<float>(acc);
        }
        return;
    }
    const int32_t length = fftSize;
    fft.Forward(w);
    YVectorAddScalar(w, length, kSpectrumGuard);
    const float* spectrum = kernelSpectrum.Items();
    w[0] *= spectrum[0];
    w[1] *= spectrum[1];
    for (int32_t k = 2; k + 1 < length; k += 2) {
        const float re = w[k] * spectrum[k] - w[k + 1] * spectrum[k + 1];
        const float im = w[k] * spectrum[k + 1] + w[k + 1] * spectrum[k];
        w[k] = re;
        w[k + 1] = im;
    }
    fft.Inverse(w);
    for (int32_t i = 0; i < count; ++i)
        output[i] = w[2 * n + i];
}

int32_t YGaussianKernel::FillExtended(const float* input, int32_t count, bool useFFT)
{
    const int32_t length = Prepare(count, useFFT);
    float* w = work.Items();
    const int32_t n = halfLength;
    std::fill(w, w + n, input[0]);
    std::copy(input, input + count, w + n);
    std::fill(w + n + count, w + length, input[count - 1]);
    return length;
}

void YGaussianKernel::ApplyExtended(float* output, const float* input, int32_t count, bool allowFFT)
{
    if (count <= 0 || taps.Count() < 2 * halfLength + 1)
        return;
    const bool useFFT = UsesFFT(allowFFT);
    FillExtended(input, count, useFFT);
    Convolve(output, count, useFFT);
}

void YGaussianKernel::ApplyMaximized(float* output, const float* input, int32_t count, float scale)
{
    if (count <= 0 || taps.Count() < 2 * halfLength + 1)
        return;
    FillExtended(input, count, false);
    const float* w = work.Items();
    const float* t = taps.Items();
    for (int32_t i = 0; i < count; ++i) {
        float best = w[i] * t[0];
        for (int32_t j = 1; j <= 2 * halfLength; ++j)
            best = std::max(best, w[i + j] * t[j]);
        output[i] = best * scale;
    }
}

void YGaussianKernel::Release()
{
    kernelSpectrum.Clear();
    fft.Release();
    work.Clear();
    taps.Clear();
    halfLength = 0;
    // The spectrum is gone: the next Prepare must rebuild it.
    fftSize = 0;
}
