#include "framework/dsp/YIppFFT.h"

#include "framework/dsp/YCPUFeatures.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <new>
#include <numbers>

#if defined(__SSE2__)
#include <emmintrin.h>
#define Y_FFT_SSE2 1
#endif

// The real transform of N points runs a complex transform of M = N/2 points
// on z[k] = x[2k] + i*x[2k+1] and splits its result into the spectrum of x.
// The complex transform is an iterative radix-2 decimation in time on split
// real and imaginary arrays: input in bit-reversed order, a fused radix-4
// first pass, then butterflies over 4 lanes. The inverse runs the same
// forward transform on swapped real and imaginary parts.

struct IppsFFTSpec_R_32f
{
    int order = 0;
    int size = 0;    // N
    int half = 0;    // M = N/2
    int flag = 0;
    Ipp8u* block = nullptr;    // holds every table below
    float* stageCos = nullptr; // entry h + j: cos(pi*j/h), for each stage span h
    float* stageSin = nullptr; // entry h + j: -sin(pi*j/h)
    float* splitCos = nullptr; // k = 0 .. M/2: cos(2*pi*k/N)
    float* splitSin = nullptr; // k = 0 .. M/2: sin(2*pi*k/N)
    int32_t* reversed = nullptr;
};

namespace {

constexpr size_t kTableAlignment = 16;
constexpr int kBufferSlack = 64;

size_t AlignUp(size_t bytes) { return (bytes + kTableAlignment - 1) & ~(kTableAlignment - 1); }

float* AlignedFloats(Ipp8u* buffer)
{
    const uintptr_t p = reinterpret_cast<uintptr_t>(buffer);
    return reinterpret_cast<float*>((p + kTableAlignment - 1) & ~uintptr_t(kTableAlignment - 1));
}

inline bool UseSSE2()
{
#ifdef Y_FFT_SSE2
    return YCPUHasSSE2;
#else
    return false;
#endif
}

// Spans 1 and 2 at once: four points with the twiddles 1 and -i.
void FirstPass(float* re, float* im, int m)
{
    for (int g = 0; g < m; g += 4) {
        const float t0r = re[g] + re[g + 1], t0i = im[g] + im[g + 1];
        const float t1r = re[g] - re[g + 1], t1i = im[g] - im[g + 1];
        const float t2r = re[g + 2] + re[g + 3], t2i = im[g + 2] + im[g + 3];
        const float t3r = re[g + 2] - re[g + 3], t3i = im[g + 2] - im[g + 3];
        re[g] = t0r + t2r;
        im[g] = t0i + t2i;
        re[g + 2] = t0r - t2r;
        im[g + 2] = t0i - t2i;
        re[g + 1] = t1r + t3i;
        im[g + 1] = t1i - t3r;
        re[g + 3] = t1r - t3i;
        im[g + 3] = t1i + t3r;
    }
}

void StagePlain(float* re, float* im, int m, int h, const float* wc, const float* ws)
{
    for (int g = 0; g < m; g += 2 * h) {
        for (int j = 0; j < h; ++j) {
            const int p = g + j, q = p + h;
            const float tr = re[q] * wc[h + j] - im[q] * ws[h + j];
            const float ti = re[q] * ws[h + j] + im[q] * wc[h + j];
            const float ar = re[p], ai = im[p];
            re[p] = ar + tr;
            im[p] = ai + ti;
            re[q] = ar - tr;
            im[q] = ai - ti;
        }
    }
}

#ifdef Y_FFT_SSE2
// Same arithmetic as StagePlain, four butterflies at a time (h >= 4; every
// array is 16-byte aligned at multiples of four).
void StageSSE2(float* re, float* im, int m, int h, const float* wc, const float* ws)
{
    for (int g = 0; g < m; g += 2 * h) {
        for (int j = 0; j < h; j += 4) {
            const int p = g + j, q = p + h;
            const __m128 c = _mm_load_ps(wc + h + j), s = _mm_load_ps(ws + h + j);
            const __m128 br = _mm_load_ps(re + q), bi = _mm_load_ps(im + q);
            const __m128 tr = _mm_sub_ps(_mm_mul_ps(br, c), _mm_mul_ps(bi, s));
            const __m128 ti = _mm_add_ps(_mm_mul_ps(br, s), _mm_mul_ps(bi, c));
            const __m128 ar = _mm_load_ps(re + p), ai = _mm_load_ps(im + p);
            _mm_store_ps(re + p, _mm_add_ps(ar, tr));
            _mm_store_ps(im + p, _mm_add_ps(ai, ti));
            _mm_store_ps(re + q, _mm_sub_ps(ar, tr));
            _mm_store_ps(im + q, _mm_sub_ps(ai, ti));
        }
    }
}
#endif

// Forward complex transform of m points whose input is in bit-reversed order.
void ComplexTransform(float* re, float* im, const IppsFFTSpec_R_32f& plan)
{
    const int m = plan.half;
    int h = 1;
    if (m >= 4) {
        FirstPass(re, im, m);
        h = 4;
    }
    const bool sse2 = UseSSE2();
    for (; h < m; h *= 2) {
#ifdef Y_FFT_SSE2
        if (sse2 && h >= 4) {
            StageSSE2(re, im, m, h, plan.stageCos, plan.stageSin);
            continue;
        }
#endif
        (void)sse2;
        StagePlain(re, im, m, h, plan.stageCos, plan.stageSin);
    }
}

float ForwardScale(const IppsFFTSpec_R_32f& plan)
{
    if (plan.flag & IPP_FFT_DIV_FWD_BY_N)
        return 1.0f / static_cast<float>(plan.size);
    if (plan.flag & IPP_FFT_DIV_BY_SQRTN)
        return static_cast<float>(1.0 / std::sqrt(static_cast<double>(plan.size)));
    return 1.0f;
}

float InverseScale(const IppsFFTSpec_R_32f& plan)
{
    if (plan.flag & IPP_FFT_DIV_INV_BY_N)
        return 1.0f / static_cast<float>(plan.size);
    if (plan.flag & IPP_FFT_DIV_BY_SQRTN)
        return static_cast<float>(1.0 / std::sqrt(static_cast<double>(plan.size)));
    return 1.0f;
}

void Scale(float* x, int n, float k)
{
    if (k != 1.0f)
        for (int i = 0; i < n; ++i)
            x[i] *= k;
}

// Holds a buffer of the transform's size when the caller passed none.
class WorkBuffer
{
public:
    WorkBuffer(const IppsFFTSpec_R_32f& plan, Ipp8u* given)
    {
        if (given == nullptr) {
            int bytes = 0;
            ippsFFTGetBufSize_R_32f(&plan, &bytes);
            mOwned = ippsMalloc_8u(bytes);
            given = mOwned;
        }
        mFloats = given != nullptr ? AlignedFloats(given) : nullptr;
    }
    ~WorkBuffer() { ippsFree(mOwned); }
    WorkBuffer(const WorkBuffer&) = delete;
    WorkBuffer& operator=(const WorkBuffer&) = delete;
    float* Floats() const { return mFloats; }

private:
    Ipp8u* mOwned = nullptr;
    float* mFloats = nullptr;
};

}  // namespace

IppStatus ippsFFTInitAlloc_R_32f(IppsFFTSpec_R_32f** plan, int order, int flag,
                                 IppHintAlgorithm hint)
{
    (void)hint;
    if (plan == nullptr)
        return ippStsNullPtrErr;
    *plan = nullptr;
    if (order < 0 || order > kYFFTMaximumOrder)
        return ippStsFftOrderErr;
    const int known = IPP_FFT_DIV_FWD_BY_N | IPP_FFT_DIV_INV_BY_N | IPP_FFT_DIV_BY_SQRTN |
                      IPP_FFT_NODIV_BY_ANY;
    if ((flag & ~known) != 0 || flag == 0)
        return ippStsFftFlagErr;

    auto* s = new (std::nothrow) IppsFFTSpec_R_32f;
    if (s == nullptr)
        return ippStsMemAllocErr;
    s->order = order;
    s->size = 1 << order;
    s->half = s->size / 2;
    s->flag = flag;
    const int m = s->half;
    if (m >= 1) {
        const size_t stageBytes = AlignUp(sizeof(float) * static_cast<size_t>(m));
        const size_t splitBytes = AlignUp(sizeof(float) * static_cast<size_t>(m / 2 + 1));
        const size_t reversedBytes = AlignUp(sizeof(int32_t) * static_cast<size_t>(m));
        const size_t total = 2 * stageBytes + 2 * splitBytes + reversedBytes;
        s->block = ippsMalloc_8u(static_cast<int>(total));
        if (s->block == nullptr) {
            delete s;
            return ippStsMemAllocErr;
        }
        Ipp8u* p = s->block;
        s->stageCos = reinterpret_cast<float*>(p);
        s->stageSin = reinterpret_cast<float*>(p + stageBytes);
        s->splitCos = reinterpret_cast<float*>(p + 2 * stageBytes);
        s->splitSin = reinterpret_cast<float*>(p + 2 * stageBytes + splitBytes);
        s->reversed = reinterpret_cast<int32_t*>(p + 2 * stageBytes + 2 * splitBytes);

        s->stageCos[0] = 1.0f;
        s->stageSin[0] = 0.0f;
        for (int h = 1; h < m; h *= 2) {
            for (int j = 0; j < h; ++j) {
                const double angle = std::numbers::pi * j / h;
                s->stageCos[h + j] = static_cast<float>(std::cos(angle));
                s->stageSin[h + j] = static_cast<float>(-std::sin(angle));
            }
        }
        for (int k = 0; k <= m / 2; ++k) {
            const double angle = 2.0 * std::numbers::pi * k / s->size;
            s->splitCos[k] = static_cast<float>(std::cos(angle));
            s->splitSin[k] = static_cast<float>(std::sin(angle));
        }
        const int bits = order - 1;
        for (int k = 0; k < m; ++k) {
            int r = 0;
            for (int b = 0; b < bits; ++b)
                r |= ((k >> b) & 1) << (bits - 1 - b);
            s->reversed[k] = r;
        }
    }
    *plan = s;
    return ippStsNoErr;
}

IppStatus ippsFFTFree_R_32f(IppsFFTSpec_R_32f* plan)
{
    if (plan == nullptr)
        return ippStsNullPtrErr;
    ippsFree(plan->block);
    delete plan;
    return ippStsNoErr;
}

IppStatus ippsFFTGetBufSize_R_32f(const IppsFFTSpec_R_32f* plan, int* size)
{
    if (plan == nullptr || size == nullptr)
        return ippStsNullPtrErr;
    *size = static_cast<int>(sizeof(float)) * (plan->size + 1) + kBufferSlack;
    return ippStsNoErr;
}

IppStatus ippsFFTFwd_RToPerm_32f_I(Ipp32f* x, const IppsFFTSpec_R_32f* plan, Ipp8u* buffer)
{
    if (x == nullptr || plan == nullptr)
        return ippStsNullPtrErr;
    const int m = plan->half;
    if (m == 0) {
        Scale(x, 1, ForwardScale(*plan));
        return ippStsNoErr;
    }
    WorkBuffer work(*plan, buffer);
    float* re = work.Floats();
    if (re == nullptr)
        return ippStsMemAllocErr;
    float* im = re + ((m + 3) & ~3);
    for (int k = 0; k < m; ++k) {
        const int r = plan->reversed[k];
        re[r] = x[2 * k];
        im[r] = x[2 * k + 1];
    }
    ComplexTransform(re, im, *plan);

    x[0] = re[0] + im[0];
    x[1] = re[0] - im[0];
    for (int k = 1; k <= m / 2; ++k) {
        const int j = m - k;
        const float fer = (re[k] + re[j]) * 0.5f, fei = (im[k] - im[j]) * 0.5f;
        const float for_ = (im[k] + im[j]) * 0.5f, foi = (re[j] - re[k]) * 0.5f;
        const float c = plan->splitCos[k], s = -plan->splitSin[k];
        const float tr = c * for_ - s * foi, ti = c * foi + s * for_;
        x[2 * k] = fer + tr;
        x[2 * k + 1] = fei + ti;
        if (j != k) {
            x[2 * j] = fer - tr;
            x[2 * j + 1] = ti - fei;
        }
    }
    Scale(x, plan->size, ForwardScale(*plan));
    return ippStsNoErr;
}

IppStatus ippsFFTInv_PermToR_32f_I(Ipp32f* x, const IppsFFTSpec_R_32f* plan, Ipp8u* buffer)
{
    if (x == nullptr || plan == nullptr)
        return ippStsNullPtrErr;
    const int m = plan->half;
    if (m == 0) {
        Scale(x, 1, InverseScale(*plan));
        return ippStsNoErr;
    }
    WorkBuffer work(*plan, buffer);
    float* re = work.Floats();
    if (re == nullptr)
        return ippStsMemAllocErr;
    float* im = re + ((m + 3) & ~3);

    // Z[k] = (X[k] + X*[m-k]) + i*(X[k] - X*[m-k])*W^-k, stored swapped.
    {
        const int r = plan->reversed[0];
        re[r] = x[0] - x[1];
        im[r] = x[0] + x[1];
    }
    for (int k = 1; k <= m / 2; ++k) {
        const int j = m - k;
        const float xkr = x[2 * k], xki = x[2 * k + 1], xjr = x[2 * j], xji = x[2 * j + 1];
        const float c = plan->splitCos[k], s = plan->splitSin[k];
        // Bin k.
        {
            const float ar = xkr + xjr, ai = xki - xji;
            const float br = xkr - xjr, bi = xki + xji;
            const float cr = br * c - bi * s, ci = br * s + bi * c;
            const int r = plan->reversed[k];
            re[r] = ai + cr;   // imaginary part of Z
            im[r] = ar - ci;   // real part of Z
        }
        // Bin m-k, with W^-(m-k) = -conj(W^-k).
        if (j != k) {
            const float ar = xjr + xkr, ai = xji - xki;
            const float br = xjr - xkr, bi = xji + xki;
            const float cr = -(br * c + bi * s), ci = -(bi * c - br * s);
            const int r = plan->reversed[j];
            re[r] = ai + cr;
            im[r] = ar - ci;
        }
    }
    ComplexTransform(re, im, *plan);
    const float k = InverseScale(*plan);
    for (int n = 0; n < m; ++n) {
        x[2 * n] = im[n] * k;
        x[2 * n + 1] = re[n] * k;
    }
    return ippStsNoErr;
}
