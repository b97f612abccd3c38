#include "framework/dsp/YFFTKernels.h"

#if defined(__SSE2__)

#include <emmintrin.h>
#include <xmmintrin.h>

#include "framework/dsp/YFFTLanes.h"

// The 4-lane SSE2 forms; spans shorter than four run the plain forms.

namespace {

struct SSE2Lanes
{
    using T = __m128;
    static constexpr int32_t kLanes = 4;
    static T Load(const float* p) { return _mm_loadu_ps(p); }
    static void Store(float* p, T v) { _mm_storeu_ps(p, v); }
    static T Add(T a, T b) { return _mm_add_ps(a, b); }
    static T Sub(T a, T b) { return _mm_sub_ps(a, b); }
    static T Mul(T a, T b) { return _mm_mul_ps(a, b); }
    static T Splat(float v) { return _mm_set1_ps(v); }
    static T Negate(T v) { return _mm_xor_ps(v, _mm_set1_ps(-0.0f)); }
    static T Reverse(T v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 1, 2, 3)); }
    static void StoreInterleaved(float* x, T a, T b)
    {
        _mm_storeu_ps(x, _mm_unpacklo_ps(a, b));
        _mm_storeu_ps(x + 4, _mm_unpackhi_ps(a, b));
    }
    static void LoadDeinterleaved(const float* x, T& a, T& b)
    {
        const T lo = _mm_loadu_ps(x), hi = _mm_loadu_ps(x + 4);
        a = _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0));
        b = _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1));
    }
};

// Lane e of vector k goes to p[4e + k]: the four groups' outputs in order.
void StoreTransposed(float* p, __m128 a, __m128 b, __m128 c, __m128 d)
{
    _MM_TRANSPOSE4_PS(a, b, c, d);
    _mm_storeu_ps(p, a);
    _mm_storeu_ps(p + 4, b);
    _mm_storeu_ps(p + 8, c);
    _mm_storeu_ps(p + 12, d);
}

// Four groups at a time: the points of each stream gathered into lanes
// (one lane per group), combined, and transposed back to groups.
void FirstPass(const float* z, float* re, float* im, int32_t m, int32_t begin, int32_t end,
               const int32_t* reversed)
{
    constexpr int32_t kGroups = 4 * 4;  // positions per step
    const int32_t quarter = m / 4;
    const int32_t offsets[4] = {0, 2 * quarter, quarter, 3 * quarter};
    int32_t g = begin;
    for (; g + kGroups <= end; g += kGroups) {
        const int32_t* r = reversed + g / 4;
        __m128 pr[4], pi[4];
        for (int e = 0; e < 4; ++e) {
            const float* s = z + 2 * offsets[e];
            __m128 lo = _mm_setzero_ps(), hi = _mm_setzero_ps();
            lo = _mm_loadl_pi(lo, reinterpret_cast<const __m64*>(s + 2 * r[0]));
            lo = _mm_loadh_pi(lo, reinterpret_cast<const __m64*>(s + 2 * r[1]));
            hi = _mm_loadl_pi(hi, reinterpret_cast<const __m64*>(s + 2 * r[2]));
            hi = _mm_loadh_pi(hi, reinterpret_cast<const __m64*>(s + 2 * r[3]));
            pr[e] = _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0));
            pi[e] = _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1));
        }
        const __m128 t0r = _mm_add_ps(pr[0], pr[1]), t0i = _mm_add_ps(pi[0], pi[1]);
        const __m128 t1r = _mm_sub_ps(pr[0], pr[1]), t1i = _mm_sub_ps(pi[0], pi[1]);
        const __m128 t2r = _mm_add_ps(pr[2], pr[3]), t2i = _mm_add_ps(pi[2], pi[3]);
        const __m128 t3r = _mm_sub_ps(pr[2], pr[3]), t3i = _mm_sub_ps(pi[2], pi[3]);
        const __m128 o0 = _mm_add_ps(t0r, t2r), o1 = _mm_add_ps(t1r, t3i);
        const __m128 o2 = _mm_sub_ps(t0r, t2r), o3 = _mm_sub_ps(t1r, t3i);
        StoreTransposed(re + g, o0, o1, o2, o3);
        StoreTransposed(im + g, _mm_add_ps(t0i, t2i), _mm_sub_ps(t1i, t3r), _mm_sub_ps(t0i, t2i),
                        _mm_add_ps(t1i, t3r));
    }
    YFFTPlainKernels().firstPass(z, re, im, m, g, end, reversed);
}

void Radix4(float* re, float* im, int32_t begin, int32_t end, int32_t h, const float* t)
{
    if (h % SSE2Lanes::kLanes != 0)
        return YFFTPlainKernels().radix4(re, im, begin, end, h, t);
    YFFTLanes::Radix4<SSE2Lanes>(re, im, begin, end, h, t);
}

void Radix2(float* re, float* im, int32_t begin, int32_t end, int32_t h, const float* t)
{
    if (h % SSE2Lanes::kLanes != 0)
        return YFFTPlainKernels().radix2(re, im, begin, end, h, t);
    YFFTLanes::Radix2<SSE2Lanes>(re, im, begin, end, h, t);
}

void Split(float* x, const float* re, const float* im, int32_t m, int32_t begin, int32_t end,
           const float* splitCos, const float* splitSin)
{
    const int32_t rest = YFFTLanes::Split<SSE2Lanes>(x, re, im, m, begin, end, splitCos, splitSin);
    YFFTPlainKernels().split(x, re, im, m, rest, end, splitCos, splitSin);
}

void Merge(float* x, int32_t m, int32_t begin, int32_t end, const float* splitCos, const float* splitSin)
{
    const int32_t rest = YFFTLanes::Merge<SSE2Lanes>(x, m, begin, end, splitCos, splitSin);
    YFFTPlainKernels().merge(x, m, rest, end, splitCos, splitSin);
}

void InterleaveSwapped(float* x, const float* re, const float* im, int32_t m, float k)
{
    const int32_t rest = YFFTLanes::InterleaveSwapped<SSE2Lanes>(x, re, im, m, k);
    YFFTPlainKernels().interleaveSwapped(x + 2 * rest, re + rest, im + rest, m - rest, k);
}

constexpr YFFTKernelSet kSSE2{FirstPass, Radix4, Radix2, Split, Merge, InterleaveSwapped};

}  // namespace

const YFFTKernelSet& YFFTSSE2Kernels() { return kSSE2; }

#else

const YFFTKernelSet& YFFTSSE2Kernels() { return YFFTPlainKernels(); }

#endif
