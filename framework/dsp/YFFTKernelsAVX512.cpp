#include "framework/dsp/YFFTKernels.h"

#include "framework/dsp/YCPUFeatures.h"

#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))

#define Y_FFT_LANES_TARGET __attribute__((target("avx512f,avx,fma")))
#include "framework/dsp/YFFTAVXLanes.h"

// The 16-lane AVX-512 forms of the passes over whole vectors, their sums of
// twiddle products on the multiply units as in the FMA forms
// (YFFTKernelsFMA.cpp; compiled without contraction too). The first pass,
// which works within 128-bit groups, and spans shorter than sixteen run the
// FMA forms. Only called where YFFTHasAVX512 is set.

namespace {

#define Y_AVX512 Y_FFT_LANES_TARGET

struct AVX512Lanes
{
    using T = __m512;
    static constexpr int32_t kLanes = 16;
    Y_AVX512 static T Load(const float* p) { return _mm512_loadu_ps(p); }
    Y_AVX512 static void Store(float* p, T v) { _mm512_storeu_ps(p, v); }
    Y_AVX512 static T Add(T a, T b) { return _mm512_add_ps(a, b); }
    Y_AVX512 static T Sub(T a, T b) { return _mm512_sub_ps(a, b); }
    Y_AVX512 static T Mul(T a, T b) { return _mm512_mul_ps(a, b); }
    Y_AVX512 static T FusedAdd(T a, T b) { return _mm512_fmadd_ps(a, _mm512_set1_ps(1.0f), b); }
    Y_AVX512 static T FusedSub(T a, T b) { return _mm512_fnmadd_ps(b, _mm512_set1_ps(1.0f), a); }
    static const YFFTKernelSet& Narrower() { return YFFTFMAKernels(); }
    Y_AVX512 static T Splat(float v) { return _mm512_set1_ps(v); }
    Y_AVX512 static T Negate(T v)
    {
        return _mm512_castsi512_ps(_mm512_xor_si512(_mm512_castps_si512(v), _mm512_set1_epi32(INT32_MIN)));
    }
    Y_AVX512 static T Reverse(T v)
    {
        // The two-source permute, indices below 16 only (the one-source form's
        // undefined pass-through sets off GCC's uninitialised-use warning).
        return _mm512_permutex2var_ps(v, _mm512_set_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15), v);
    }
    Y_AVX512 static void StoreInterleaved(float* x, T a, T b)
    {
        // Index i < 16 takes lane i of a, 16 + i lane i of b.
        const __m512i low = _mm512_set_epi32(23, 7, 22, 6, 21, 5, 20, 4, 19, 3, 18, 2, 17, 1, 16, 0);
        const __m512i high = _mm512_set_epi32(31, 15, 30, 14, 29, 13, 28, 12, 27, 11, 26, 10, 25, 9, 24, 8);
        _mm512_storeu_ps(x, _mm512_permutex2var_ps(a, low, b));
        _mm512_storeu_ps(x + 16, _mm512_permutex2var_ps(a, high, b));
    }
    Y_AVX512 static void LoadDeinterleaved(const float* x, T& a, T& b)
    {
        const T p = _mm512_loadu_ps(x), q = _mm512_loadu_ps(x + 16);
        const __m512i even = _mm512_set_epi32(30, 28, 26, 24, 22, 20, 18, 16, 14, 12, 10, 8, 6, 4, 2, 0);
        const __m512i odd = _mm512_set_epi32(31, 29, 27, 25, 23, 21, 19, 17, 15, 13, 11, 9, 7, 5, 3, 1);
        a = _mm512_permutex2var_ps(p, even, q);
        b = _mm512_permutex2var_ps(p, odd, q);
    }
};

#undef Y_AVX512

void FirstPassSpan4FMA(const float* z, float* re, float* im, int32_t m, int32_t begin, int32_t end,
                    const int32_t* reversed, int32_t radix, const float* table)
{
    YFFTFMAKernels().firstPassSpan4(z, re, im, m, begin, end, reversed, radix, table);
}

constexpr YFFTKernelSet kAVX512 = WholeVectorKernelSet<AVX512Lanes>(FirstPassSSE2, FirstPassSpan4FMA);

}  // namespace

bool YFFTHasAVX512 = YProbeAVX512();

const YFFTKernelSet& YFFTAVX512Kernels() { return kAVX512; }

#else

bool YFFTHasAVX512 = false;

const YFFTKernelSet& YFFTAVX512Kernels() { return YFFTFMAKernels(); }

#endif
