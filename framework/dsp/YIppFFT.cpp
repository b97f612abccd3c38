#include "framework/dsp/YIppFFT.h"

#include "framework/dsp/YFFTKernels.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <new>
#include <numbers>

// The real transform of N points runs a complex transform of M = N/2 points
// on z[k] = x[2k] + i*x[2k+1] and splits its result into the spectrum of x.
// The complex transform is an iterative decimation in time on split real
// and imaginary arrays: a first radix-4 pass that reads z in bit-reversed
// order (so no separate reordering pass), at most one radix-2 pass, then
// radix-4 passes with their twiddles in the order they are read. Passes
// that fit a block of kBlockPoints run block by block while the block is in
// the first-level cache; the larger ones run over the whole array. The
// inverse runs the same forward transform on swapped real and imaginary
// parts.

namespace {

// Longest complex block whose passes run before the next block is read
// (re and im of 2048 points take 16 KB).
constexpr int kBlockPoints = 2048;
// Decimation stages after the first pass for the largest order.
constexpr int kMaximumStages = kYFFTMaximumOrder;

struct Stage
{
    int radix = 0;           // 2 or 4
    int h = 0;               // span
    const float* table = nullptr;

    int Extent() const { return radix * h; }
};

}  // namespace

struct IppsFFTSpec_R_32f
{
    int order = 0;
    int size = 0;    // N
    int half = 0;    // M = N/2
    int flag = 0;
    Ipp8u* block = nullptr;    // holds every table below
    float* splitCos = nullptr; // k = 0 .. M/2: cos(2*pi*k/N)
    float* splitSin = nullptr; // k = 0 .. M/2: sin(2*pi*k/N)
    // t < M/4: the bit reversal of 4t over log2(M) bits, where the first
    // pass reads the four points it combines into positions 4t .. 4t+3.
    int32_t* quarterReversed = nullptr;
    Stage stages[kMaximumStages];
    int stageCount = 0;
};

namespace {

constexpr size_t kTableAlignment = 32;
constexpr int kBufferSlack = 128;

size_t AlignUp(size_t bytes) { return (bytes + kTableAlignment - 1) & ~(kTableAlignment - 1); }

float* AlignedFloats(Ipp8u* buffer)
{
    const uintptr_t p = reinterpret_cast<uintptr_t>(buffer);
    return reinterpret_cast<float*>((p + kTableAlignment - 1) & ~uintptr_t(kTableAlignment - 1));
}

// Offset of im after re in the work buffer, in floats.
int ImaginaryOffset(int m) { return (m + 7) & ~7; }

// Spans and radices of the passes after the first for M = 2^bits points.
int PlanStages(int bits, Stage* stages)
{
    int count = 0;
    int h = 4;
    int left = bits - 2;
    if (left > 0 && left % 2 != 0) {
        stages[count++].radix = 2;
        stages[count - 1].h = h;
        h *= 2;
        --left;
    }
    for (; left > 0; left -= 2, h *= 4) {
        stages[count].radix = 4;
        stages[count].h = h;
        ++count;
    }
    return count;
}

size_t TableFloats(const Stage& s) { return static_cast<size_t>(s.radix == 4 ? 6 : 2) * s.h; }

void FillTable(const Stage& s, float* t)
{
    const int h = s.h;
    if (s.radix == 2) {
        for (int j = 0; j < h; ++j) {
            const double angle = std::numbers::pi * j / h;
            t[j] = static_cast<float>(std::cos(angle));
            t[h + j] = static_cast<float>(-std::sin(angle));
        }
        return;
    }
    for (int m = 1; m <= 3; ++m) {
        float* c = t + (2 * m - 2) * h;
        float* sn = c + h;
        for (int j = 0; j < h; ++j) {
            const double angle = 2.0 * std::numbers::pi * m * j / (4.0 * h);
            c[j] = static_cast<float>(std::cos(angle));
            sn[j] = static_cast<float>(-std::sin(angle));
        }
    }
}

void RunStage(const Stage& s, float* re, float* im, int begin, int end, const YFFTKernelSet& kernels)
{
    if (s.radix == 4)
        kernels.radix4(re, im, begin, end, s.h, s.table);
    else
        kernels.radix2(re, im, begin, end, s.h, s.table);
}

// Forward complex transform of the m points z (interleaved, natural order)
// into re and im (natural order).
void ComplexTransform(const float* z, float* re, float* im, const IppsFFTSpec_R_32f& plan)
{
    const int m = plan.half;
    if (m == 1) {
        re[0] = z[0];
        im[0] = z[1];
        return;
    }
    if (m == 2) {
        re[0] = z[0] + z[2];
        im[0] = z[1] + z[3];
        re[1] = z[0] - z[2];
        im[1] = z[1] - z[3];
        return;
    }
    const YFFTKernelSet& kernels = YFFTActiveKernels();
    const int block = std::min(m, kBlockPoints);
    int small = 0;
    while (small < plan.stageCount && plan.stages[small].Extent() <= block)
        ++small;
    for (int b = 0; b < m; b += block) {
        kernels.firstPass(z, re, im, m, b, b + block, plan.quarterReversed);
        for (int s = 0; s < small; ++s)
            RunStage(plan.stages[s], re, im, b, b + block, kernels);
    }
    for (int s = small; s < plan.stageCount; ++s)
        RunStage(plan.stages[s], re, im, 0, m, kernels);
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
        const int bits = order - 1;
        s->stageCount = m >= 4 ? PlanStages(bits, s->stages) : 0;
        size_t tableBytes = 0;
        for (int k = 0; k < s->stageCount; ++k)
            tableBytes += AlignUp(sizeof(float) * TableFloats(s->stages[k]));
        const size_t splitBytes = AlignUp(sizeof(float) * static_cast<size_t>(m / 2 + 1));
        const size_t reversedBytes = AlignUp(sizeof(int32_t) * static_cast<size_t>(std::max(m / 4, 1)));
        const size_t total = tableBytes + 2 * splitBytes + reversedBytes;
        s->block = ippsMalloc_8u(static_cast<int>(total));
        if (s->block == nullptr) {
            delete s;
            return ippStsMemAllocErr;
        }
        Ipp8u* p = s->block;
        for (int k = 0; k < s->stageCount; ++k) {
            float* t = reinterpret_cast<float*>(p);
            FillTable(s->stages[k], t);
            s->stages[k].table = t;
            p += AlignUp(sizeof(float) * TableFloats(s->stages[k]));
        }
        s->splitCos = reinterpret_cast<float*>(p);
        s->splitSin = reinterpret_cast<float*>(p + splitBytes);
        s->quarterReversed = reinterpret_cast<int32_t*>(p + 2 * splitBytes);
        for (int k = 0; k <= m / 2; ++k) {
            const double angle = 2.0 * std::numbers::pi * k / s->size;
            s->splitCos[k] = static_cast<float>(std::cos(angle));
            s->splitSin[k] = static_cast<float>(std::sin(angle));
        }
        for (int t = 0; t < m / 4; ++t) {
            int r = 0;
            for (int bit = 0; bit < bits; ++bit)
                r |= (((4 * t) >> bit) & 1) << (bits - 1 - bit);
            s->quarterReversed[t] = r;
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
    float* im = re + ImaginaryOffset(m);
    ComplexTransform(x, re, im, *plan);
    x[0] = re[0] + im[0];
    x[1] = re[0] - im[0];
    YFFTActiveKernels().split(x, re, im, m, 1, m / 2 + 1, plan->splitCos, plan->splitSin);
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
    float* im = re + ImaginaryOffset(m);

    // In place, z[k] = (X[k] + X*[m-k]) + i*(X[k] - X*[m-k])*W^-k with its
    // real and imaginary parts swapped.
    {
        const float dc = x[0], nyquist = x[1];
        x[0] = dc - nyquist;
        x[1] = dc + nyquist;
    }
    const YFFTKernelSet& kernels = YFFTActiveKernels();
    kernels.merge(x, m, 1, m / 2 + 1, plan->splitCos, plan->splitSin);
    ComplexTransform(x, re, im, *plan);
    kernels.interleaveSwapped(x, re, im, m, InverseScale(*plan));
    return ippStsNoErr;
}
