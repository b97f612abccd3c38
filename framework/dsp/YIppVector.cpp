/*
 * Works through arrays of floats and complex floats one element at a time in meaning, several at a
 * time in practice. Pointers and length are checked before data is touched; then, where an SSE2
 * form is compiled in and the CPU reports it, a vector loop takes whole groups and a plain loop
 * finishes from the index it reached. Complex input goes through one shared template that is given
 * a vector and a scalar form of the same formula. The angle also has an AVX stage, which runs
 * first and hands its remainder to that template. The flag enabling this stage is the only state
 * kept here.
 */
#include "framework/dsp/YIppVector.h"

#include "framework/dsp/YCPUFeatures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <immintrin.h>
// Says only that the intrinsics can be compiled; whether they run is decided at run time by
// UseSSE2.
#define Y_IPP_SSE2 1
#endif

// Reads false until this initialiser has run, so an earlier call simply takes the narrower path,
// with the same results.
bool YIppPhaseHasAVX = YProbeAVX();

namespace {

inline IppStatus Check(const void* p, int len)
{
    // The pointer is tested before the length, so a null array with length 0 reports
    // ippStsNullPtrErr.
    if (p == nullptr)
        return ippStsNullPtrErr;
    return len < 1 ? ippStsSizeErr : ippStsNoErr;
}

inline IppStatus Check(const void* a, const void* b, int len)
{
    return (a == nullptr || b == nullptr) ? ippStsNullPtrErr : Check(a, len);
}

inline IppStatus Check(const void* a, const void* b, const void* c, int len)
{
    return c == nullptr ? ippStsNullPtrErr : Check(a, b, len);
}

inline bool UseSSE2()
{
#ifdef Y_IPP_SSE2
    return YCPUHasSSE2;
#else
    return false;
#endif
}

}  // namespace

IppStatus ippsZero_32f(Ipp32f* dst, int len) { return ippsSet_32f(0.0f, dst, len); }

IppStatus ippsSet_32f(Ipp32f value, Ipp32f* dst, int len)
{
    const IppStatus status = Check(dst, len);
    if (status == ippStsNoErr)
        std::fill(dst, dst + len, value);
    return status;
}

IppStatus ippsSet_64f(Ipp64f value, Ipp64f* dst, int len)
{
    const IppStatus status = Check(dst, len);
    if (status == ippStsNoErr)
        std::fill(dst, dst + len, value);
    return status;
}

IppStatus ippsCopy_32f(const Ipp32f* src, Ipp32f* dst, int len)
{
    const IppStatus status = Check(src, dst, len);
    // memmove rather than memcpy, because ippsMove_32f forwards here and promises that the arrays
    // may overlap.
    if (status == ippStsNoErr && src != dst)
        std::memmove(dst, src, sizeof(Ipp32f) * static_cast<size_t>(len));
    return status;
}

IppStatus ippsMove_32f(const Ipp32f* src, Ipp32f* dst, int len) { return ippsCopy_32f(src, dst, len); }

IppStatus ippsAdd_32f(const Ipp32f* src1, const Ipp32f* src2, Ipp32f* dst, int len)
{
    const IppStatus status = Check(src1, src2, dst, len);
    if (status != ippStsNoErr)
        return status;
    // Shared by both loops: with len = 10 the vector loop handles 0 to 7 and leaves i at 8 for the
    // scalar loop, which does everything when SSE2 is off. Unaligned loads and stores are used, so
    // the arrays need only float alignment.
    int i = 0;
#ifdef Y_IPP_SSE2
    if (UseSSE2())
        for (; i + 4 <= len; i += 4)
            _mm_storeu_ps(dst + i, _mm_add_ps(_mm_loadu_ps(src1 + i), _mm_loadu_ps(src2 + i)));
#endif
    for (; i < len; ++i)
        dst[i] = src1[i] + src2[i];
    return status;
}

IppStatus ippsSub_32f(const Ipp32f* src1, const Ipp32f* src2, Ipp32f* dst, int len)
{
    const IppStatus status = Check(src1, src2, dst, len);
    if (status != ippStsNoErr)
        return status;
    int i = 0;
#ifdef Y_IPP_SSE2
    // src1 is the value taken away, so it is the second operand here and in the scalar loop;
    // swapping it in one of them would flip signs partway through the array.
    if (UseSSE2())
        for (; i + 4 <= len; i += 4)
            _mm_storeu_ps(dst + i, _mm_sub_ps(_mm_loadu_ps(src2 + i), _mm_loadu_ps(src1 + i)));
#endif
    for (; i < len; ++i)
        dst[i] = src2[i] - src1[i];
    return status;
}

IppStatus ippsMaxEvery_32f_I(const Ipp32f* src, Ipp32f* srcDst, int len)
{
    const IppStatus status = Check(src, srcDst, len);
    if (status != ippStsNoErr)
        return status;
    int i = 0;
#ifdef Y_IPP_SSE2
    // Operand order matters: _mm_max_ps returns its second operand when the values are equal or
    // one is NaN, and the scalar test below also falls back to src then.
    if (UseSSE2())
        for (; i + 4 <= len; i += 4)
            _mm_storeu_ps(srcDst + i, _mm_max_ps(_mm_loadu_ps(srcDst + i), _mm_loadu_ps(src + i)));
#endif
    for (; i < len; ++i)
        srcDst[i] = srcDst[i] > src[i] ? srcDst[i] : src[i];
    return status;
}

IppStatus ippsDotProd_32f(const Ipp32f* src1, const Ipp32f* src2, int len, Ipp32f* dp)
{
    const IppStatus status = Check(src1, src2, dp, len);
    if (status != ippStsNoErr)
        return status;
    // Accumulated in double: the window sums of squares must stay exact for
    // long windows.
    double sum = 0.0;
    int i = 0;
#ifdef Y_IPP_SSE2
    if (UseSSE2()) {
        __m128d acc = _mm_setzero_pd();
        for (; i + 2 <= len; i += 2) {
            // Loads exactly two floats as one 8-byte unit and widens them to double, so nothing
            // past element i + 1 is read.
            const __m128d a = _mm_cvtps_pd(_mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(src1 + i))));
            const __m128d b = _mm_cvtps_pd(_mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(src2 + i))));
            acc = _mm_add_pd(acc, _mm_mul_pd(a, b));
        }
        // The lanes hold the sums of the even and odd products. With len = 5 they cover elements
        // 0, 2 and 1, 3, and the scalar loop adds element 4.
        double lanes[2];
        _mm_storeu_pd(lanes, acc);
        sum = lanes[0] + lanes[1];
    }
#endif
    for (; i < len; ++i)
        sum += static_cast<double>(src1[i]) * static_cast<double>(src2[i]);
    *dp = static_cast<Ipp32f>(sum);
    return status;
}

namespace {

// dst[i] = scalar(re, im) of each value, four at a time through vector(re,
// im) when SSE2 is there.
template <typename Vector, typename Scalar>
IppStatus ComplexToReal(const Ipp32fc* src, Ipp32f* dst, int len, Vector vector, Scalar scalar)
{
    const IppStatus status = Check(src, dst, len);
    if (status != ippStsNoErr)
        return status;
    int i = 0;
#ifdef Y_IPP_SSE2
    if (UseSSE2()) {
        // Views the complex array as interleaved floats, so value i starts at s + 2 * i; this
        // relies on Ipp32fc being just re followed by im.
        const float* s = &src[0].re;
        for (; i + 4 <= len; i += 4) {
            const __m128 v0 = _mm_loadu_ps(s + 2 * i);
            const __m128 v1 = _mm_loadu_ps(s + 2 * i + 4);
            // From r0 i0 r1 i1 and r2 i2 r3 i3 this picks the even places, r0 r1 r2 r3; the next
            // shuffle picks the odd ones, i0 i1 i2 i3.
            const __m128 re = _mm_shuffle_ps(v0, v1, _MM_SHUFFLE(2, 0, 2, 0));
            const __m128 im = _mm_shuffle_ps(v0, v1, _MM_SHUFFLE(3, 1, 3, 1));
            _mm_storeu_ps(dst + i, vector(re, im));
        }
    }
#else
    (void)vector;
#endif
    for (; i < len; ++i)
        dst[i] = scalar(src[i].re, src[i].im);
    return status;
}

}  // namespace

IppStatus ippsMagnitude_32fc(const Ipp32fc* src, Ipp32f* dst, int len)
{
    return ComplexToReal(
        src, dst, len,
#ifdef Y_IPP_SSE2
        [](__m128 re, __m128 im) { return _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(re, re), _mm_mul_ps(im, im))); },
#else
        nullptr,
#endif
        [](float re, float im) { return std::sqrt(re * re + im * im); });
}

namespace {

// atan2(im, re) in float: the ratio of the smaller to the larger part, moved
// into |t| <= tan(pi/8) about pi/4 when above it, a degree-9 odd polynomial,
// then the octant and the sign of im put back. Within 3 ulps of the exact
// angle; signed zeros give libm's results. The SSE2 form runs the same
// operations in the same order, so both give the same bits.
constexpr float kTanEighthPi = 0.414213562373095f;
// Coefficients of t^9, t^7, t^5 and t^3 in that order; the t term has factor 1 and is added
// separately.
constexpr float kAtanC3 = 8.05374449538e-2f;
constexpr float kAtanC2 = -1.38776856032e-1f;
constexpr float kAtanC1 = 1.99777106478e-1f;
constexpr float kAtanC0 = -3.33329491539e-1f;
constexpr float kPiFloat = 3.14159265358979f;
constexpr float kHalfPiFloat = 1.57079632679490f;
constexpr float kQuarterPiFloat = 0.785398163397448f;

inline float Phase(float re, float im)
{
    const float ax = std::fabs(re), ay = std::fabs(im);
    const float mx = ax > ay ? ax : ay;
    const float mn = ax < ay ? ax : ay;
    // Uses atan(mn / mx) = pi/4 + atan((mn - mx) / (mn + mx)). For re = 2, im = 1 the ratio 0.5
    // exceeds 0.414, so t = -1 / 3, and -0.3217 + 0.7854 gives 0.4636.
    const bool reduced = mn > kTanEighthPi * mx;
    const float num = reduced ? mn - mx : mn;
    float den = reduced ? mn + mx : mx;
    // den is zero only when both parts are; dividing by 1 then gives t = 0 instead of NaN.
    if (den == 0.0f)
        den = 1.0f;
    const float t = num / den;
    const float z = t * t;
    const float p = (((kAtanC3 * z + kAtanC2) * z + kAtanC1) * z + kAtanC0) * z * t + t;
    float r = reduced ? p + kQuarterPiFloat : p;
    // The ratio was taken as smaller over larger, so a steeper angle is measured from the
    // imaginary axis: re = 0, im = 2 gives r = 0 and then pi/2.
    if (ay > ax)
        r = kHalfPiFloat - r;
    // signbit rather than re < 0, so that re = -0.0 with im = 0 yields pi, as atan2 does.
    if (std::signbit(re))
        r = kPiFloat - r;
    return std::copysign(r, im);
}

#ifdef Y_IPP_SSE2
// Chooses lane by lane; mask must be all ones or all zeros in a lane, otherwise bits of a and b
// mix.
inline __m128 Select(__m128 mask, __m128 a, __m128 b) { return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b)); }

// Branch-free twin of the scalar Phase: both outcomes of a choice are computed and Select keeps
// one. A change to the order of operations in one form has to be made in the scalar, SSE2 and AVX
// forms alike, or results would depend on a value's position in the array.
inline __m128 Phase(__m128 re, __m128 im)
{
    const __m128 sign = _mm_set1_ps(-0.0f);
    const __m128 ax = _mm_andnot_ps(sign, re), ay = _mm_andnot_ps(sign, im);
    const __m128 mx = _mm_max_ps(ax, ay);
    const __m128 mn = _mm_min_ps(ax, ay);
    const __m128 reduced = _mm_cmpgt_ps(mn, _mm_mul_ps(_mm_set1_ps(kTanEighthPi), mx));
    const __m128 num = Select(reduced, _mm_sub_ps(mn, mx), mn);
    __m128 den = Select(reduced, _mm_add_ps(mn, mx), mx);
    den = Select(_mm_cmpeq_ps(den, _mm_setzero_ps()), _mm_set1_ps(1.0f), den);
    const __m128 t = _mm_div_ps(num, den);
    const __m128 z = _mm_mul_ps(t, t);
    __m128 p = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(kAtanC3), z), _mm_set1_ps(kAtanC2));
    p = _mm_add_ps(_mm_mul_ps(p, z), _mm_set1_ps(kAtanC1));
    p = _mm_add_ps(_mm_mul_ps(p, z), _mm_set1_ps(kAtanC0));
    p = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(p, z), t), t);
    __m128 r = Select(reduced, _mm_add_ps(p, _mm_set1_ps(kQuarterPiFloat)), p);
    r = Select(_mm_cmpgt_ps(ay, ax), _mm_sub_ps(_mm_set1_ps(kHalfPiFloat), r), r);
    // The arithmetic shift spreads the sign bit over the lane, so -0.0 counts as negative; a
    // comparison with zero would miss it.
    const __m128 negative = _mm_castsi128_ps(_mm_srai_epi32(_mm_castps_si128(re), 31));
    r = Select(negative, _mm_sub_ps(_mm_set1_ps(kPiFloat), r), r);
    // A plain OR can stand in for copysign because r is not negative at this point, so its sign
    // bit is still clear.
    return _mm_or_ps(r, _mm_and_ps(sign, im));
}

// The same eight values a step (the sign masks by halves: AVX has no
// 256-bit integer shift).
__attribute__((target("avx"))) inline __m128 SignMask(__m128 v)
{
    return _mm_castsi128_ps(_mm_srai_epi32(_mm_castps_si128(v), 31));
}

__attribute__((target("avx"))) inline __m256 Select(__m256 mask, __m256 a, __m256 b)
{
    return _mm256_or_ps(_mm256_and_ps(mask, a), _mm256_andnot_ps(mask, b));
}

// Compiled for AVX by its attribute alone, so callers must have confirmed CPU support. It checks
// no arguments and ignores any remainder below eight values.
__attribute__((target("avx"))) void PhaseAVX(const float* s, float* dst, int len)
{
    const __m256 sign = _mm256_set1_ps(-0.0f);
    for (int i = 0; i + 8 <= len; i += 8) {
        const __m256 v0 = _mm256_loadu_ps(s + 2 * i), v1 = _mm256_loadu_ps(s + 2 * i + 8);
        // Values 0, 1, 4, 5 and 2, 3, 6, 7, so that the shuffles give 0 .. 7 in order.
        const __m256 a = _mm256_permute2f128_ps(v0, v1, 0x20), b = _mm256_permute2f128_ps(v0, v1, 0x31);
        // The shuffle works within each 128-bit half: the low half yields values 0 to 3, the high
        // half 4 to 7.
        const __m256 re = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
        const __m256 im = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
        const __m256 ax = _mm256_andnot_ps(sign, re), ay = _mm256_andnot_ps(sign, im);
        const __m256 mx = _mm256_max_ps(ax, ay);
        const __m256 mn = _mm256_min_ps(ax, ay);
        // This ordered comparison is false for NaN, matching the scalar operator.
        const __m256 reduced = _mm256_cmp_ps(mn, _mm256_mul_ps(_mm256_set1_ps(kTanEighthPi), mx), _CMP_GT_OQ);
        const __m256 num = Select(reduced, _mm256_sub_ps(mn, mx), mn);
        __m256 den = Select(reduced, _mm256_add_ps(mn, mx), mx);
        den = Select(_mm256_cmp_ps(den, _mm256_setzero_ps(), _CMP_EQ_OQ), _mm256_set1_ps(1.0f), den);
        const __m256 t = _mm256_div_ps(num, den);
        const __m256 z = _mm256_mul_ps(t, t);
        __m256 p = _mm256_add_ps(_mm256_mul_ps(_mm256_set1_ps(kAtanC3), z), _mm256_set1_ps(kAtanC2));
        p = _mm256_add_ps(_mm256_mul_ps(p, z), _mm256_set1_ps(kAtanC1));
        p = _mm256_add_ps(_mm256_mul_ps(p, z), _mm256_set1_ps(kAtanC0));
        p = _mm256_add_ps(_mm256_mul_ps(_mm256_mul_ps(p, z), t), t);
        __m256 r = Select(reduced, _mm256_add_ps(p, _mm256_set1_ps(kQuarterPiFloat)), p);
        r = Select(_mm256_cmp_ps(ay, ax, _CMP_GT_OQ), _mm256_sub_ps(_mm256_set1_ps(kHalfPiFloat), r), r);
        const __m256 negative = _mm256_insertf128_ps(_mm256_castps128_ps256(SignMask(_mm256_castps256_ps128(re))),
                                                     SignMask(_mm256_extractf128_ps(re, 1)), 1);
        r = Select(negative, _mm256_sub_ps(_mm256_set1_ps(kPiFloat), r), r);
        _mm256_storeu_ps(dst + i, _mm256_or_ps(r, _mm256_and_ps(sign, im)));
    }
}
#endif

}  // namespace

IppStatus ippsPhase_32fc(const Ipp32fc* src, Ipp32f* dst, int len)
{
#ifdef Y_IPP_SSE2
    // Null arrays and short lengths skip this stage and reach ComplexToReal, which returns the
    // error codes or does the work.
    if (YIppPhaseHasAVX && UseSSE2() && src != nullptr && dst != nullptr && len >= 8) {
        // With len = 21, 16 values are done here; of the other 5, ComplexToReal takes four in SSE2
        // and one in scalar code.
        const int whole = len - len % 8;
        PhaseAVX(&src[0].re, dst, whole);
        // Must return here, since passing on a length of 0 would report ippStsSizeErr after a
        // complete run.
        if (whole == len)
            return ippStsNoErr;
        src += whole;
        dst += whole;
        len -= whole;
    }
#endif
    return ComplexToReal(
        src, dst, len,
#ifdef Y_IPP_SSE2
        [](__m128 re, __m128 im) { return Phase(re, im); },
#else
        nullptr,
#endif
        [](float re, float im) { return Phase(re, im); });
}

IppStatus ippsThreshold_LT_32f_I(Ipp32f* srcDst, int len, Ipp32f level)
{
    const IppStatus status = Check(srcDst, len);
    if (status != ippStsNoErr)
        return status;
    int i = 0;
#ifdef Y_IPP_SSE2
    if (UseSSE2()) {
        // The larger of value and level is the clamped result: with level 0.5, 0.2 becomes 0.5 and
        // 0.7 stays.
        const __m128 l = _mm_set1_ps(level);
        for (; i + 4 <= len; i += 4)
            _mm_storeu_ps(srcDst + i, _mm_max_ps(_mm_loadu_ps(srcDst + i), l));
    }
#endif
    for (; i < len; ++i)
        srcDst[i] = srcDst[i] < level ? level : srcDst[i];
    return status;
}

IppStatus ippsLn_32f(const Ipp32f* src, Ipp32f* dst, int len)
{
    // Only pointers and length affect the status: an input of 0 gives minus infinity and a
    // negative one NaN, still with ippStsNoErr.
    const IppStatus status = Check(src, dst, len);
    if (status == ippStsNoErr)
        for (int i = 0; i < len; ++i)
            dst[i] = std::log(src[i]);
    return status;
}
