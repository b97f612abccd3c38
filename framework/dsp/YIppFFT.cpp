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
// radix-4 passes with their twiddles in the order they are read; the pass
// of span 4 runs in the same sweep as the first, which the vector forms
// run on neighbouring points of z (those of groups a sixteenth of the
// transform apart), loaded whole vectors at a time. Up to
// kWholePoints points, every pass runs over the whole array. Larger
// transforms are arranged around the caches, every butterfly unchanged:
// the passes that fit a block of kBlockPoints run block by block; the
// larger passes run in pairs, column by column through a compact scratch
// (their twiddles stored in that order), so that the data crosses the
// cache once per pair and never at power-of-two strides. The inverse runs
// the same forward transform on swapped real and imaginary parts.

namespace {

// Longest complex transform whose passes each run over the whole array (at
// 2048 the 8,192-point real transform took the large path's copies for
// nothing).
constexpr int kWholePoints = 4096;
// Longest complex block of a larger transform whose passes run before the
// next block is read: re and im of 2048 points take 16 KB, which leaves
// room for the passes' twiddles in a first-level data cache of 32 KB (at
// 4096 points they no longer fit beside the block).
constexpr int kBlockPoints = 2048;
// Decimation stages after the first pass for the largest order.
constexpr int kMaximumStages = kYFFTMaximumOrder;

// Columns of a pair of large passes taken at a time (16 rows each).
constexpr int kColumns = 128;
constexpr int kColumnRows = 16;
// Floats of the column scratch, after re and im in the work buffer of a
// large transform.
constexpr int kScratchFloats = 2 * kColumnRows * kColumns;

enum class StageLayout
{
    Whole,        // run over the whole array; twiddles by j
    ColumnFirst,  // first of a column pair; twiddles by column chunk
    ColumnSecond, // second of a column pair
};

struct Stage
{
    int radix = 0;           // 2 or 4
    int h = 0;               // span
    StageLayout layout = StageLayout::Whole;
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
    // Stages that run block by block; larger transforms than a block take
    // the column pairs after them.
    int blockStages = 0;
    bool large = false;
};

namespace {

// Tables, re and im start on a cache line, so that no whole vector of the
// passes (up to AVX-512's 64 bytes) straddles two.
constexpr size_t kTableAlignment = 64;
constexpr int kBufferSlack = 128;

size_t AlignUp(size_t bytes) { return (bytes + kTableAlignment - 1) & ~(kTableAlignment - 1); }

float* AlignedFloats(Ipp8u* buffer)
{
    const uintptr_t p = reinterpret_cast<uintptr_t>(buffer);
    return reinterpret_cast<float*>((p + kTableAlignment - 1) & ~uintptr_t(kTableAlignment - 1));
}

// The lines of first-level cache by which im starts past a multiple of 32
// bytes after re. Without them, the rows of re and im that a pass holds at
// once (a power-of-two stride apart) all fall into the same cache sets,
// more of them than the sets have ways where many rows are live (a column
// pair holds sixteen of each), and lines are evicted before the pass writes
// them back. 8 lines of 64 bytes: 128 floats.
constexpr int kImaginaryShift = 8 * 64 / static_cast<int>(sizeof(float));

// Offset of im after re in the work buffer, in floats (a multiple of 16).
int ImaginaryOffset(int m) { return ((m + 15) & ~15) + kImaginaryShift; }

// Floats of the work buffer beyond re and im.
int ScratchFloats(const IppsFFTSpec_R_32f& plan) { return plan.large ? kScratchFloats : 0; }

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

// Array a of a stage's twiddles at j: radix 2 has cos and -sin of pi*j/h;
// radix 4 has cos and -sin of 2*pi*m*j/(4h) for m = 1, 2, 3.
float Twiddle(const Stage& s, int a, int j)
{
    const int h = s.h;
    if (s.radix == 2) {
        const double angle = std::numbers::pi * j / h;
        return static_cast<float>(a == 0 ? std::cos(angle) : -std::sin(angle));
    }
    const int m = a / 2 + 1;
    const double angle = 2.0 * std::numbers::pi * m * j / (4.0 * h);
    return static_cast<float>(a % 2 == 0 ? std::cos(angle) : -std::sin(angle));
}

// The table in the order its stage reads it. Whole: the arrays one after
// the other. A column pair of spans h and 4h reads, per chunk q of
// kColumns columns, the six arrays of the first for j = q*kColumns + c and
// those of the second for j = p*h + q*kColumns + c (p = 0 .. 3), c < kColumns.
void FillTable(const Stage& s, float* t)
{
    const int h = s.h;
    const int arrays = s.radix == 4 ? 6 : 2;
    switch (s.layout) {
    case StageLayout::Whole:
        for (int a = 0; a < arrays; ++a)
            for (int j = 0; j < h; ++j)
                t[a * h + j] = Twiddle(s, a, j);
        break;
    case StageLayout::ColumnFirst:
        for (int q = 0; q < h / kColumns; ++q)
            for (int a = 0; a < arrays; ++a)
                for (int c = 0; c < kColumns; ++c)
                    *t++ = Twiddle(s, a, q * kColumns + c);
        break;
    case StageLayout::ColumnSecond:
        for (int q = 0; q < h / 4 / kColumns; ++q)
            for (int a = 0; a < arrays; ++a)
                for (int p = 0; p < 4; ++p)
                    for (int c = 0; c < kColumns; ++c)
                        *t++ = Twiddle(s, a, p * (h / 4) + q * kColumns + c);
        break;
    }
}

// Sets which stages run block by block and pairs the larger ones; an odd
// one out pairs with the last of the block stages.
void PlanLayout(IppsFFTSpec_R_32f& plan)
{
    plan.large = plan.half > kWholePoints;
    const int block = plan.large ? kBlockPoints : plan.half;
    int s = 0;
    while (s < plan.stageCount && plan.stages[s].Extent() <= block)
        ++s;
    if (plan.large && (plan.stageCount - s) % 2 != 0 && s > 0 && plan.stages[s - 1].radix == 4 &&
        plan.stages[s - 1].h % kColumns == 0)
        --s;
    plan.blockStages = s;
    for (; s + 1 < plan.stageCount; s += 2)
        if (plan.stages[s].radix == 4 && plan.stages[s + 1].radix == 4 && plan.stages[s].h % kColumns == 0 &&
            plan.stages[s + 1].h == 4 * plan.stages[s].h) {
            plan.stages[s].layout = StageLayout::ColumnFirst;
            plan.stages[s + 1].layout = StageLayout::ColumnSecond;
        }
}

void RunStage(const Stage& s, float* re, float* im, int begin, int end, const YFFTKernelSet& kernels)
{
    if (s.radix == 4)
        kernels.radix4(re, im, begin, end, s.h, s.table);
    else
        kernels.radix2(re, im, begin, end, s.h, s.table);
}

// A column pair of spans h and 4h over the m points: each group of 16h
// points is 16 rows of h columns, which both passes combine within a column.
// kColumns columns at a time: the first pass reads them and leaves its
// results in the scratch, rows kColumns apart; the second writes them back.
void RunColumnPair(const Stage& first, const Stage& second, float* re, float* im, int m, float* scratch,
                   const YFFTKernelSet& kernels)
{
    const int h = first.h;
    float* sre = scratch;
    float* sim = scratch + kColumnRows * kColumns;
    for (int g = 0; g < m; g += kColumnRows * h)
        for (int q = 0; q < h / kColumns; ++q) {
            const int column = g + q * kColumns;
            // Rows 4p .. 4p+3 with the twiddles of the chunk's columns.
            for (int p = 0; p < 4; ++p)
                kernels.radix4Rows(re + column + 4 * p * h, im + column + 4 * p * h, h, sre + 4 * p * kColumns,
                                   sim + 4 * p * kColumns, kColumns, kColumns, first.table + q * 6 * kColumns,
                                   kColumns);
            // Rows p, p+4, p+8, p+12 with the twiddles of j = p*h + column.
            for (int p = 0; p < 4; ++p)
                kernels.radix4Rows(sre + p * kColumns, sim + p * kColumns, 4 * kColumns, re + column + p * h,
                                   im + column + p * h, 4 * h, kColumns,
                                   second.table + q * 24 * kColumns + p * kColumns, 4 * kColumns);
        }
}

// Forward complex transform of the m points z (interleaved, natural order)
// into re and im (natural order); scratch holds kScratchFloats for a large
// transform.
void ComplexTransform(const float* z, float* re, float* im, float* scratch, const IppsFFTSpec_R_32f& plan,
                      const YFFTKernelSet& kernels)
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
    if (plan.stageCount == 0) {
        kernels.firstPass(z, re, im, m, 0, m, plan.quarterReversed);
        return;
    }
    // The pass of span 4 runs with the first.
    kernels.firstPassSpan4(z, re, im, m, 0, m, plan.quarterReversed, plan.stages[0].radix, plan.stages[0].table);
    if (!plan.large) {
        for (int s = 1; s < plan.stageCount; ++s)
            RunStage(plan.stages[s], re, im, 0, m, kernels);
        return;
    }
    for (int b = 0; b < m; b += kBlockPoints)
        for (int s = 1; s < plan.blockStages; ++s)
            RunStage(plan.stages[s], re, im, b, b + kBlockPoints, kernels);
    for (int s = plan.blockStages; s < plan.stageCount; ++s) {
        const Stage& stage = plan.stages[s];
        if (stage.layout == StageLayout::ColumnFirst) {
            RunColumnPair(stage, plan.stages[s + 1], re, im, m, scratch, kernels);
            ++s;
        } else {
            RunStage(stage, re, im, 0, m, kernels);
        }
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
    ~WorkBuffer()
    {
        if (mOwned != nullptr)
            ippsFree(mOwned);
    }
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
        PlanLayout(*s);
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
    // re and im, then the scratch.
    *size = static_cast<int>(sizeof(float)) * (2 * ImaginaryOffset(plan->half) + ScratchFloats(*plan)) +
            kBufferSlack;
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
    const YFFTKernelSet& kernels = YFFTActiveKernels();
    ComplexTransform(x, re, im, im + ImaginaryOffset(m), *plan, kernels);
    x[0] = re[0] + im[0];
    x[1] = re[0] - im[0];
    kernels.split(x, re, im, m, 1, m / 2 + 1, plan->splitCos, plan->splitSin);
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
    ComplexTransform(x, re, im, im + ImaginaryOffset(m), *plan, kernels);
    kernels.interleaveSwapped(x, re, im, m, InverseScale(*plan));
    return ippStsNoErr;
}
