#include "framework/dsp/YFFTKernels.h"

#include "framework/dsp/YCPUFeatures.h"

#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))

#include <immintrin.h>

#define Y_FFT_LANES_TARGET __attribute__((target("avx")))
#include "framework/dsp/YFFTLanes.h"

// The 8-lane AVX forms (no fused multiply-add, so that every form rounds
// alike); spans shorter than eight run the SSE2 forms. Only called where
// YFFTHasAVX is set.

namespace {

#define Y_AVX Y_FFT_LANES_TARGET

struct AVXLanes
{
    using T = __m256;
    static constexpr int32_t kLanes = 8;
    Y_AVX static T Load(const float* p) { return _mm256_loadu_ps(p); }
    Y_AVX static void Store(float* p, T v) { _mm256_storeu_ps(p, v); }
    Y_AVX static T Add(T a, T b) { return _mm256_add_ps(a, b); }
    Y_AVX static T Sub(T a, T b) { return _mm256_sub_ps(a, b); }
    Y_AVX static T Mul(T a, T b) { return _mm256_mul_ps(a, b); }
    Y_AVX static T Splat(float v) { return _mm256_set1_ps(v); }
    Y_AVX static T Negate(T v) { return _mm256_xor_ps(v, _mm256_set1_ps(-0.0f)); }
    Y_AVX static T Reverse(T v)
    {
        const T halves = _mm256_permute2f128_ps(v, v, 1);
        return _mm256_permute_ps(halves, _MM_SHUFFLE(0, 1, 2, 3));
    }
    Y_AVX static void StoreInterleaved(float* x, T a, T b)
    {
        // Unpacking works within 128-bit halves: lo = a0 b0 a1 b1 | a4 b4 a5 b5.
        const T lo = _mm256_unpacklo_ps(a, b), hi = _mm256_unpackhi_ps(a, b);
        _mm256_storeu_ps(x, _mm256_permute2f128_ps(lo, hi, 0x20));
        _mm256_storeu_ps(x + 8, _mm256_permute2f128_ps(lo, hi, 0x31));
    }
    Y_AVX static void LoadDeinterleaved(const float* x, T& a, T& b)
    {
        // Halves regrouped first, so that shuffling within halves keeps the order.
        const T p = _mm256_loadu_ps(x), q = _mm256_loadu_ps(x + 8);
        const T lo = _mm256_permute2f128_ps(p, q, 0x20), hi = _mm256_permute2f128_ps(p, q, 0x31);
        a = _mm256_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0));
        b = _mm256_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1));
    }
};

Y_AVX void Radix4(float* re, float* im, int32_t begin, int32_t end, int32_t h, const float* t)
{
    if (h % AVXLanes::kLanes != 0)
        return YFFTSSE2Kernels().radix4(re, im, begin, end, h, t);
    YFFTLanes::Radix4<AVXLanes>(re, im, begin, end, h, t);
    _mm256_zeroupper();
}

Y_AVX void Radix2(float* re, float* im, int32_t begin, int32_t end, int32_t h, const float* t)
{
    if (h % AVXLanes::kLanes != 0)
        return YFFTSSE2Kernels().radix2(re, im, begin, end, h, t);
    YFFTLanes::Radix2<AVXLanes>(re, im, begin, end, h, t);
    _mm256_zeroupper();
}

Y_AVX void Split(float* x, const float* re, const float* im, int32_t m, int32_t begin, int32_t end,
                 const float* splitCos, const float* splitSin)
{
    const int32_t rest = YFFTLanes::Split<AVXLanes>(x, re, im, m, begin, end, splitCos, splitSin);
    _mm256_zeroupper();
    YFFTSSE2Kernels().split(x, re, im, m, rest, end, splitCos, splitSin);
}

Y_AVX void Merge(float* x, int32_t m, int32_t begin, int32_t end, const float* splitCos, const float* splitSin)
{
    const int32_t rest = YFFTLanes::Merge<AVXLanes>(x, m, begin, end, splitCos, splitSin);
    _mm256_zeroupper();
    YFFTSSE2Kernels().merge(x, m, rest, end, splitCos, splitSin);
}

Y_AVX void InterleaveSwapped(float* x, const float* re, const float* im, int32_t m, float k)
{
    const int32_t rest = YFFTLanes::InterleaveSwapped<AVXLanes>(x, re, im, m, k);
    _mm256_zeroupper();
    YFFTSSE2Kernels().interleaveSwapped(x + 2 * rest, re + rest, im + rest, m - rest, k);
}

Y_AVX void CopyRows(float* dst, int32_t dstStride, const float* src, int32_t srcStride, int32_t rows, int32_t count)
{
    YFFTLanes::CopyRows<AVXLanes>(dst, dstStride, src, srcStride, rows, count);
    _mm256_zeroupper();
}

#undef Y_AVX

// Gathers dominate the first pass: the SSE2 forms serve.
void FirstPassSSE2(const float* z, float* re, float* im, int32_t m, int32_t begin, int32_t end,
                   const int32_t* reversed)
{
    YFFTSSE2Kernels().firstPass(z, re, im, m, begin, end, reversed);
}

void FirstPassSpan4SSE2(const float* z, float* re, float* im, int32_t m, int32_t begin, int32_t end,
                        const int32_t* reversed, int32_t radix, const float* table)
{
    YFFTSSE2Kernels().firstPassSpan4(z, re, im, m, begin, end, reversed, radix, table);
}

constexpr YFFTKernelSet kAVX{FirstPassSSE2, FirstPassSpan4SSE2, Radix4, Radix2, Split,
                             Merge,         InterleaveSwapped,  CopyRows};

}  // namespace

bool YFFTHasAVX = YProbeAVX();

const YFFTKernelSet& YFFTAVXKernels() { return kAVX; }

#else

bool YFFTHasAVX = false;

const YFFTKernelSet& YFFTAVXKernels() { return YFFTSSE2Kernels(); }

#endif
