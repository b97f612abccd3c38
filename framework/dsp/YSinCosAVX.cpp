/*
 * Builds the shared sine and cosine loop for AVX where target attributes are available, and
 * elsewhere as a plain fallback with the flag false.
 */
#include "framework/dsp/YCPUFeatures.h"

#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))

// Must precede the include, which otherwise defines the macro as empty.
#define Y_SIN_COS_TARGET __attribute__((target("avx")))
#include "framework/dsp/YSinCosLoop.h"

bool YSinCosHasAVX = YProbeAVX();

Y_SIN_COS_TARGET void YSinCosAVX(const double* x, double* s, double* c, int32_t n)
{
    YSinCosLoop::Evaluate(x, s, c, n);
}

#else

#include "framework/dsp/YSinCosLoop.h"

bool YSinCosHasAVX = false;

void YSinCosAVX(const double* x, double* s, double* c, int32_t n) { YSinCosLoop::Evaluate(x, s, c, n); }

#endif
