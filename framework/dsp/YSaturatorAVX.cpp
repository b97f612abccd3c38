/*
 * Runs the saturator over a block of signed doubles, four lanes a step where the compiler can
 * build single functions for AVX. Quad gives the shared lane templates their arithmetic, and the
 * entry point instantiates them with it. Other builds get the same two symbols from a
 * sample-by-sample loop and a flag that starts false.
 */
#include "framework/dsp/YCPUFeatures.h"
#include "framework/dsp/YDSPUtilities.h"

#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))

#include <immintrin.h>

// Has to precede the header, which otherwise defines the macro as empty and would build its
// templates without AVX.
#define Y_SATURATOR_LANES_TARGET __attribute__((target("avx")))
#include "framework/dsp/YSaturatorLanes.h"

namespace {

#define Y_AVX Y_SATURATOR_LANES_TARGET

// Four doubles a step, the operations of the SSE2 pair.
struct Quad
{
    static constexpr int32_t kLanes = 4;
    __m256d v;
    Y_AVX Quad(__m256d value) : v(value) {}
    Y_AVX Quad(double value) : v(_mm256_set1_pd(value)) {}
    Y_AVX static Quad Load(const double* p) { return _mm256_loadu_pd(p); }
    Y_AVX static void Store(double* p, Quad x) { _mm256_storeu_pd(p, x.v); }
};
Y_AVX inline Quad operator+(Quad a, Quad b) { return _mm256_add_pd(a.v, b.v); }
Y_AVX inline Quad operator-(Quad a, Quad b) { return _mm256_sub_pd(a.v, b.v); }
Y_AVX inline Quad operator*(Quad a, Quad b) { return _mm256_mul_pd(a.v, b.v); }
Y_AVX inline Quad operator/(Quad a, Quad b) { return _mm256_div_pd(a.v, b.v); }
// Flips the sign bit, so 0 becomes -0, which 0 - a would not give.
Y_AVX inline Quad operator-(Quad a) { return _mm256_xor_pd(a.v, _mm256_set1_pd(-0.0)); }
// Ordered: a NaN lane compares false, and Select then takes its b side.
Y_AVX inline Quad operator<(Quad a, Quad b) { return _mm256_cmp_pd(a.v, b.v, _CMP_LT_OS); }
Y_AVX inline Quad operator>=(Quad a, Quad b) { return _mm256_cmp_pd(a.v, b.v, _CMP_GE_OS); }
// Masks by and/or: the compiler turns a blend of a mask into lane-wise branches.
Y_AVX inline Quad Select(Quad mask, Quad a, Quad b)
{
    return _mm256_or_pd(_mm256_and_pd(mask.v, a.v), _mm256_andnot_pd(mask.v, b.v));
}
// maxpd and minpd: b where either is NaN or both are zeros.
Y_AVX inline Quad Max(Quad a, Quad b) { return _mm256_max_pd(a.v, b.v); }
Y_AVX inline Quad Min(Quad a, Quad b) { return _mm256_min_pd(a.v, b.v); }
Y_AVX inline Quad Abs(Quad a) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), a.v); }

}  // namespace

bool YSaturatorHasAVX = YProbeAVX();

Y_AVX void YSaturateSignedAVX(const YSaturator& s, YSaturatorShape shape, const double* a, double* b, int32_t n)
{
    YSaturatorLanes::SaturateShape<Quad>(s, shape, a, b, n);
}

#else

#include "framework/dsp/YSaturatorLanes.h"

bool YSaturatorHasAVX = false;

void YSaturateSignedAVX(const YSaturator& s, YSaturatorShape shape, const double* a, double* b, int32_t n)
{
    // Apply gets the magnitude and the sign is put back after: -0.5 gives -Apply(0.5).
    for (int32_t i = 0; i < n; ++i)
        b[i] = a[i] < 0.0 ? -s.Apply(-a[i]) : s.Apply(a[i]);
}

#endif
