#include "framework/dsp/YFFTKernels.h"

#include "framework/dsp/YCPUFeatures.h"

#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))

// The 8-lane AVX forms without fused multiply-adds. Only called where
// YFFTHasAVX is set.
#define Y_FFT_LANES_TARGET __attribute__((target("avx")))
#include "framework/dsp/YFFTAVXLanes.h"

namespace {

constexpr YFFTKernelSet kAVX = AVXKernelSet<AVXLanes>();

}  // namespace

bool YFFTHasAVX = YProbeAVX();

const YFFTKernelSet& YFFTAVXKernels() { return kAVX; }

#else

bool YFFTHasAVX = false;

const YFFTKernelSet& YFFTAVXKernels() { return YFFTSSE2Kernels(); }

#endif
