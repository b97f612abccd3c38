#include "framework/dsp/YIppVector.h"

#include "framework/dsp/YCPUFeatures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#define Y_IPP_SSE2 1
#endif

namespace {

inline IppStatus Check(const void* p, int len)
{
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
            const __m128d a = _mm_cvtps_pd(_mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(src1 + i))));
            const __m128d b = _mm_cvtps_pd(_mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(src2 + i))));
            acc = _mm_add_pd(acc, _mm_mul_pd(a, b));
        }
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

IppStatus ippsMagnitude_32fc(const Ipp32fc* src, Ipp32f* dst, int len)
{
    const IppStatus status = Check(src, dst, len);
    if (status != ippStsNoErr)
        return status;
    int i = 0;
#ifdef Y_IPP_SSE2
    if (UseSSE2()) {
        const float* s = &src[0].re;
        for (; i + 4 <= len; i += 4) {
            const __m128 v0 = _mm_loadu_ps(s + 2 * i);
            const __m128 v1 = _mm_loadu_ps(s + 2 * i + 4);
            const __m128 re = _mm_shuffle_ps(v0, v1, _MM_SHUFFLE(2, 0, 2, 0));
            const __m128 im = _mm_shuffle_ps(v0, v1, _MM_SHUFFLE(3, 1, 3, 1));
            _mm_storeu_ps(dst + i, _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(re, re), _mm_mul_ps(im, im))));
        }
    }
#endif
    for (; i < len; ++i)
        dst[i] = std::sqrt(src[i].re * src[i].re + src[i].im * src[i].im);
    return status;
}

IppStatus ippsThreshold_LT_32f_I(Ipp32f* srcDst, int len, Ipp32f level)
{
    const IppStatus status = Check(srcDst, len);
    if (status != ippStsNoErr)
        return status;
    int i = 0;
#ifdef Y_IPP_SSE2
    if (UseSSE2()) {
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
    const IppStatus status = Check(src, dst, len);
    if (status == ippStsNoErr)
        for (int i = 0; i < len; ++i)
            dst[i] = std::log(src[i]);
    return status;
}
