#include "framework/dsp/YFFTKernels.h"

#include "framework/dsp/YCPUFeatures.h"

#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))

// The AVX forms with part of their sums computed as fused multiply-adds by
// one, which run on the multiply units beside the adders: x*1 is exact and
// the fused operation rounds once, so every sum rounds as the plain
// addition. The file is compiled without contraction (CMakeLists.txt), so
// that no product is fused into a sum. Only called where YFFTHasFMA is set.
#define Y_FFT_LANES_TARGET __attribute__((target("avx,fma")))
#include "framework/dsp/YFFTAVXLanes.h"

namespace {

struct FMALanes : AVXLanes
{
    Y_FFT_LANES_TARGET static T Load(const float* p)
    {
        T v = _mm256_loadu_ps(p);
        asm("" : "+x"(v));
        return v;
    }
    Y_FFT_LANES_TARGET static T FusedAdd(T a, T b) { return _mm256_fmadd_ps(a, _mm256_set1_ps(1.0f), b); }
    Y_FFT_LANES_TARGET static T FusedSub(T a, T b) { return _mm256_fnmadd_ps(b, _mm256_set1_ps(1.0f), a); }
};

constexpr YFFTKernelSet kFMA = AVXKernelSet<FMALanes>();

}  // namespace

bool YFFTHasFMA = YProbeFMA();

const YFFTKernelSet& YFFTFMAKernels() { return kFMA; }

#else

bool YFFTHasFMA = false;

const YFFTKernelSet& YFFTFMAKernels() { return YFFTAVXKernels(); }

#endif
