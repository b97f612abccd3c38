#pragma once

#include "framework/dsp/YIpp.h"

// Element-wise primitives. Each returns ippStsNullPtrErr for a null array
// and ippStsSizeErr for a length below 1, writing nothing then. Where an
// SSE2 form exists it runs when YCPUHasSSE2 is set.

IppStatus ippsZero_32f(Ipp32f* dst, int len);
IppStatus ippsSet_32f(Ipp32f value, Ipp32f* dst, int len);
IppStatus ippsSet_64f(Ipp64f value, Ipp64f* dst, int len);
IppStatus ippsCopy_32f(const Ipp32f* src, Ipp32f* dst, int len);
// Copy that allows overlapping arrays.
IppStatus ippsMove_32f(const Ipp32f* src, Ipp32f* dst, int len);
// dst = src1 + src2.
IppStatus ippsAdd_32f(const Ipp32f* src1, const Ipp32f* src2, Ipp32f* dst, int len);
// dst = src2 - src1.
IppStatus ippsSub_32f(const Ipp32f* src1, const Ipp32f* src2, Ipp32f* dst, int len);
// srcDst = max(src, srcDst) element by element.
IppStatus ippsMaxEvery_32f_I(const Ipp32f* src, Ipp32f* srcDst, int len);
IppStatus ippsDotProd_32f(const Ipp32f* src1, const Ipp32f* src2, int len, Ipp32f* dp);
IppStatus ippsMagnitude_32fc(const Ipp32fc* src, Ipp32f* dst, int len);
// Angle of each value, atan2(im, re), within 3 ulps (not libm's bits).
IppStatus ippsPhase_32fc(const Ipp32fc* src, Ipp32f* dst, int len);
// Whether ippsPhase_32fc runs eight values a step (AVX, the same bits as
// four); set once at load, tests may clear it.
extern bool YIppPhaseHasAVX;
// Values below level become level.
IppStatus ippsThreshold_LT_32f_I(Ipp32f* srcDst, int len, Ipp32f level);
// Natural logarithm.
IppStatus ippsLn_32f(const Ipp32f* src, Ipp32f* dst, int len);
