/*
 * Supplies sample arithmetic for audio blocks: mid/side conversion, saturation, parameter ramps,
 * linear resampling and a kernel filter. A saturator must pass through SetShape first, which
 * stores a curve pointer, its scales and the normaliser; ApplySigned later finds the shape again
 * by comparing that pointer and runs a two-lane or AVX form of it. The kernel filter works in a
 * fixed order: Prepare sizes the shared work buffer, the buffer is filled, then Convolve reads it.
 * With the FFT, Convolve also overwrites that buffer, so it must be refilled before each call.
 */
#include "framework/dsp/YDSPUtilities.h"

#include "framework/dsp/YIppFFT.h"
#include "framework/dsp/YIppVector.h"
#include "framework/dsp/YSaturatorLanes.h"
#include "framework/dsp/YVector.h"

#include <algorithm>
#include <emmintrin.h>
#include <cmath>
#include <limits>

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

// An array that is already longer stays as it is, so a short block after a long one reuses the
// storage.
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
    // The slope 1 - 0.3u - 0.45u² reaches 0 at u = 1.19419, the input factor of this shape, so the
    // curve flattens out exactly where the input reaches 1.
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
    // The numerator is x itself, not u, which gives slope 1 at 0 without an output scale. With
    // threshold 0.5 and x = 0.5, u is 1 and the result 0.25.
    return *x / (u * u + 1.0);
}
double CurveTanh(const YSaturator& s, const double* x) { return std::tanh(s.inputScale * *x) * s.outputScale; }
double CurveCubicRational(const YSaturator& s, const double* x)
{
    const double u = s.inputScale * *x;
    // At u = 3 this is 3 * 36 / 108 = 1 with slope 0, hence the input factor 3 and output factor
    // 1/3.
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

// The row index is the type passed to SetShape. In each row the two factors times the curve's own
// slope at 0 give 1, so the curve continues the line below the threshold without a kink: pi/2 *
// 2/pi for the sine, 0.5 for the parabola, whose own slope is 2. A changed factor needs its
// partner changed too.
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

// Sums the squares of (x/2)^k / k!, each term made from the one before, until a term falls below
// 1e-8 of the sum or 25 terms are added. For x = 2 the sum runs 1, 2, 2.25, 2.2778 and settles
// near 2.2796; x = 0 gives 1 after one pass.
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
    // Only start addresses are compared, so an output must either begin exactly at an input or not
    // overlap it.
    if (out1 != in1 && out1 != in2) {
        // out1 first: it aliases neither input, so out2 still reads them.
        ippsAdd_32f(in1, in2, out1, n);
        if (Encode)
            YVectorScale(out1, n, 0.5f);
        // ippsSub_32f subtracts its first argument from its second, so this is in1 - in2.
        ippsSub_32f(in2, in1, out2, n);
        if (Encode)
            YVectorScale(out2, n, 0.5f);
        return;
    }
    for (int32_t i = 0; i < n; ++i) {
        // Both inputs are read before either output is written, so the outputs may even be the
        // inputs swapped. Encoding 1 and 0.5 gives 0.75 and 0.25, which decode to 1 and 0.5 again.
        const float a = in1[i], b = in2[i];
        out1[i] = (a + b) * k;
        out2[i] = (a - b) * k;
    }
}

}  // namespace

bool YStateLostIn(const float* values, int32_t count)
{
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 largest = _mm_set1_ps(std::numeric_limits<float>::max());
    int32_t k = 0;
    // Runs of 64 values without an exit inside.
    while (k + 4 <= count) {
        // The last group of four may start at count - 4, hence the bound count - 3. For 70 values
        // the first run covers 0 to 63, the second 64 to 67, and the scalar loop below takes the
        // last two.
        const int32_t end = std::min(count - 3, k + 64);
        __m128 lost = _mm_setzero_ps();
        // The comparison is "not less or equal", which is also true for NaN; a plain "greater
        // than" would miss it.
        for (; k < end; k += 4)
            lost = _mm_or_ps(lost, _mm_cmpnle_ps(_mm_and_ps(_mm_loadu_ps(values + k), magnitude), largest));
        if (_mm_movemask_ps(lost) != 0)
            return true;
    }
    for (; k < count; ++k)
        if (YStateLost(values[k]))
            return true;
    return false;
}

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
    // The test for n also guards the division below.
    if (std::fabs(target - current) < kRampTolerance || n <= 0) {
        current = target;
        start = target;
        step = 0.0;
        return false;
    }
    start = current;
    step = (target - current) / n;
    // current takes the final value before the caller has run the ramp, so start and step must be
    // used for this block; the next call begins at the target. From 0 to 1 over 4 samples, start
    // is 0 and step 0.25.
    current = target;
    return true;
}

void YSaturator::SetShape(uint32_t type, double t)
{
    threshold = t;
    // The curve covers the inputs from t to 1, a width of 1 - t. At t = 1 that width is 0, and
    // scale 1 avoids the division by zero.
    inputScale = t == 1.0 ? 1.0 : 1.0 / (1.0 - t);
    outputScale = 1.0 - t;
    if (type < sizeof(kShapes) / sizeof(kShapes[0])) {
        const ShapeRow& row = kShapes[type];
        curve = row.curve;
        inputScale *= row.inputFactor;
        // CurveRational does not read outputScale, so its row factor is left out.
        if (row.curve != CurveRational)
            outputScale = (1.0 - t) * row.outputFactor;
    } else {
        // This curve returns t, so top below becomes 2t: inputs under a nonzero t are divided by
        // 2t and those from t on give 1. With t = 0.25, an input of 0.1 gives 0.2.
        curve = CurveThreshold;
    }
    // The curve reads threshold and both scales from this object, so they must be set by now. top
    // is the unnormalised output at input 1. For the sine with t = 0.5 it is 0.3183 + 0.5 =
    // 0.8183, which makes the normaliser 1.222.
    const double end = 1.0 - t;
    const double top = curve(*this, &end) + t;
    // A curve that ends at 0 (the threshold curve with threshold 0) would
    // divide by zero; it keeps unit gain instead.
    normaliser = top != 0.0 && std::isfinite(top) ? 1.0 / top : 1.0;
}

namespace {

// The saturator's block form two doubles a step (SSE2, the baseline of
// every build): the compiler keeps the selects of a plain loop as branches.
struct Pair
{
    static constexpr int32_t kLanes = 2;
    __m128d v;
    // Both constructors are implicit on purpose: the operators below return raw __m128d values,
    // and plain doubles can stand beside a Pair in an expression.
    Pair(__m128d value) : v(value) {}
    Pair(double value) : v(_mm_set1_pd(value)) {}
    static Pair Load(const double* p) { return _mm_loadu_pd(p); }
    static void Store(double* p, Pair x) { _mm_storeu_pd(p, x.v); }
};
inline Pair operator+(Pair a, Pair b) { return _mm_add_pd(a.v, b.v); }
inline Pair operator-(Pair a, Pair b) { return _mm_sub_pd(a.v, b.v); }
inline Pair operator*(Pair a, Pair b) { return _mm_mul_pd(a.v, b.v); }
inline Pair operator/(Pair a, Pair b) { return _mm_div_pd(a.v, b.v); }
// Flipping the sign bit also turns 0 into -0, which subtracting from 0 would not do.
inline Pair operator-(Pair a) { return _mm_xor_pd(a.v, _mm_set1_pd(-0.0)); }
// Comparisons yield a mask for each lane, all ones or all zeros, meant for Select. A NaN operand
// gives zeros, so Select then takes its last argument.
inline Pair operator<(Pair a, Pair b) { return _mm_cmplt_pd(a.v, b.v); }
inline Pair operator>=(Pair a, Pair b) { return _mm_cmpge_pd(a.v, b.v); }
inline Pair Select(Pair mask, Pair a, Pair b) { return _mm_or_pd(_mm_and_pd(mask.v, a.v), _mm_andnot_pd(mask.v, b.v)); }
inline Pair Abs(Pair a) { return _mm_andnot_pd(_mm_set1_pd(-0.0), a.v); }
// Where a lane holds a NaN, _mm_max_pd and _mm_min_pd return the second operand, so the argument
// order matters.
inline Pair Max(Pair a, Pair b) { return _mm_max_pd(a.v, b.v); }
inline Pair Min(Pair a, Pair b) { return _mm_min_pd(a.v, b.v); }

}  // namespace

void YSaturator::ApplySigned(const double* a, double* b, int32_t n) const
{
    using Curve = double (*)(const YSaturator&, const double*);
    // The index found here is cast to YSaturatorShape, so the entries must stay in the order of
    // that enumeration.
    constexpr Curve kCurves[] = {CurveSine,          CurvePolynomial, CurveParabola,  CurveRational,
                                 CurveTanh,          CurveCubicRational, CurveArcTan, CurveThreshold};
    int32_t shape = 0;
    while (shape < 8 && kCurves[shape] != curve)
        ++shape;
    // A curve pointer that is not in the table still works, one sample at a time through Apply.
    if (shape == 8) {
        for (int32_t i = 0; i < n; ++i)
            b[i] = a[i] < 0.0 ? -Apply(-a[i]) : Apply(a[i]);
        return;
    }
    if (YSaturatorHasAVX)
        YSaturateSignedAVX(*this, static_cast<YSaturatorShape>(shape), a, b, n);
    else
        YSaturatorLanes::SaturateShape<Pair>(*this, static_cast<YSaturatorShape>(shape), a, b, n);
}

// The arrays must be separate, because dst[m - 1] is written before the loop has read all of src.
// Three values 0, 10, 20 spread onto five give step 0.5 and the result 0, 5, 10, 15, 20.
void YResampleLinear(float* dst, int32_t m, const float* src, int32_t n)
{
    if (m <= 0 || n <= 0)
        return;
    // This also keeps m - 1 below from being a zero divisor.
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
        // Rounding errors add up in p and could carry it to n - 1; the limit keeps src[j + 1]
        // inside the source.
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
    // Adding 1e-50 alters a coordinate only when it is extremely close to 0; elsewhere these are
    // plain inclusive comparisons.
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
    // The FFT length is the next power of two: a block of 100 with halfLength 40 needs 180 values
    // and gets 256.
    if (n > 2) {
        int32_t p = 1;
        while (p < n)
            p *= 2;
        n = p;
    }
    GrowArray(work, n);
    // The kernel spectrum is kept for as long as the length stays the same. Code that changes taps
    // or halfLength must set fftSize to 0, or the old spectrum stays in use.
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

// The direct path weights w[i + j] with t[j], while the FFT path applies the taps in reverse
// order, so the two agree only for symmetric taps.
void YGaussianKernel::Convolve(float* output, int32_t count, bool useFFT)
{
    const int32_t n = halfLength;
    float* w = work.Items();
    const float* t = taps.Items();
    if (!useFFT) {
        for (int32_t i = 0; i < count; ++i) {
            // The sum is kept in double and rounded to float once for each output.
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
    // In the packed layout the first two values are the real terms at zero and at half the sample
    // rate, so they multiply on their own; complex pairs follow.
    w[0] *= spectrum[0];
    w[1] *= spectrum[1];
    for (int32_t k = 2; k + 1 < length; k += 2) {
        // re waits in a local because im still needs the old w[k].
        const float re = w[k] * spectrum[k] - w[k + 1] * spectrum[k + 1];
        const float im = w[k] * spectrum[k + 1] + w[k + 1] * spectrum[k];
        w[k] = re;
        w[k + 1] = im;
    }
    fft.Inverse(w);
    // The product of spectra is a circular convolution whose first 2n values mix in the wrapped
    // end of the buffer. Valid results start at 2n, and Prepare made the length at least 2n +
    // count.
    for (int32_t i = 0; i < count; ++i)
        output[i] = w[2 * n + i];
}

int32_t YGaussianKernel::FillExtended(const float* input, int32_t count, bool useFFT)
{
    const int32_t length = Prepare(count, useFFT);
    // The pointer is taken after Prepare, which may grow the buffer. With halfLength 2 the input 5
    // 6 7 becomes 5 5 5 6 7 7 7; the FFT path repeats the last value up to the padded length.
    float* w = work.Items();
    const int32_t n = halfLength;
    std::fill(w, w + n, input[0]);
    std::copy(input, input + count, w + n);
    std::fill(w + n + count, w + length, input[count - 1]);
    return length;
}

void YGaussianKernel::ApplyExtended(float* output, const float* input, int32_t count, bool allowFFT)
{
    // With no samples or too few taps the output is left untouched.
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
    // A maximum is not a convolution, so the buffer is filled without FFT padding whatever the
    // kernel width.
    FillExtended(input, count, false);
    const float* w = work.Items();
    const float* t = taps.Items();
    for (int32_t i = 0; i < count; ++i) {
        // Starting from the first product instead of 0 lets a window of negative values yield a
        // negative maximum.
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
    // With no taps and halfLength 0, both Apply methods return at their tap check until new taps
    // are set.
    halfLength = 0;
    // The spectrum is gone: the next Prepare must rebuild it.
    fftSize = 0;
}
