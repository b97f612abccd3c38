#include "framework/dsp/YFFTKernels.h"

#if defined(__SSE2__)

#include <cstdint>
#include <emmintrin.h>
#include <xmmintrin.h>

#include "framework/dsp/YFFTLanes.h"

// The 4-lane SSE2 forms; spans shorter than four run the plain forms.

namespace {

struct SSE2Lanes
{
    using T = __m128;
    static constexpr int32_t kLanes = 4;
    static T Load(const float* p) { return _mm_loadu_ps(p); }
    static void Store(float* p, T v) { _mm_storeu_ps(p, v); }
    static T Add(T a, T b) { return _mm_add_ps(a, b); }
    static T Sub(T a, T b) { return _mm_sub_ps(a, b); }
    static T Mul(T a, T b) { return _mm_mul_ps(a, b); }
    static T FusedAdd(T a, T b) { return Add(a, b); }
    static T FusedSub(T a, T b) { return Sub(a, b); }
    static T Splat(float v) { return _mm_set1_ps(v); }
    static T Negate(T v) { return _mm_xor_ps(v, _mm_set1_ps(-0.0f)); }
    static T Reverse(T v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 1, 2, 3)); }
    static T RotateMinusI(T v)
    {
        const T flipSecond = _mm_castsi128_ps(_mm_set_epi32(INT32_MIN, 0, INT32_MIN, 0));
        return _mm_xor_ps(_mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 3, 0, 1)), flipSecond);
    }
    static T UnpackLow(T a, T b) { return _mm_unpacklo_ps(a, b); }
    static T UnpackHigh(T a, T b) { return _mm_unpackhi_ps(a, b); }
    static T LowPairs(T a, T b) { return _mm_movelh_ps(a, b); }
    static T HighPairs(T a, T b) { return _mm_movehl_ps(b, a); }
    static void StoreInterleaved(float* x, T a, T b)
    {
        _mm_storeu_ps(x, _mm_unpacklo_ps(a, b));
        _mm_storeu_ps(x + 4, _mm_unpackhi_ps(a, b));
    }
    static void LoadDeinterleaved(const float* x, T& a, T& b)
    {
        const T lo = _mm_loadu_ps(x), hi = _mm_loadu_ps(x + 4);
        a = _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0));
        b = _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1));
    }
};

// The first pass of four groups on the points as they lie, (re, im) of two
// groups in each vector, regrouped after the butterfly so that vector e
// holds positions 4e .. 4e+3 of the groups' 16 outputs.
inline void FirstPassGroups(const float* z, const int32_t* offsets, const int32_t* r, __m128* re, __m128* im)
{
    for (int pair = 0; pair < 2; ++pair) {
        const int32_t* rp = r + 2 * pair;
        __m128 p[4];
        for (int e = 0; e < 4; ++e) {
            const float* s = z + 2 * offsets[e];
            p[e] = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(s + 2 * rp[0]));
            p[e] = _mm_loadh_pi(p[e], reinterpret_cast<const __m64*>(s + 2 * rp[1]));
        }
        YFFTLanes::FirstPassPairs<SSE2Lanes>(p, re + 2 * pair, im + 2 * pair);
    }
}

// The first pass of the two groups whose points lie side by side at s in
// each stream (two points a vector): re[0], im[0] of the first, re[1],
// im[1] of the second. With copy, the 12 floats after them in each stream
// go to the tile too: 4 floats at tile + 16 * rows * k + 4 * e for k = 0 .. 2.
template <int rows, bool copy>
inline void PairOfGroups(const float* s, const int32_t* offsets, __m128* re, __m128* im, float* tile)
{
    __m128 p[4];
    for (int e = 0; e < 4; ++e) {
        const float* q = s + 2 * offsets[e];
        p[e] = _mm_loadu_ps(q);
        if constexpr (copy)
            for (int k = 0; k < 3; ++k)
                _mm_store_ps(tile + 16 * rows * k + 4 * e, _mm_loadu_ps(q + 4 * (k + 1)));
    }
    YFFTLanes::FirstPassPairs<SSE2Lanes>(p, re, im);
}

// Half a run of FirstPassRuns (points 0, 1 or 2, 3 of each row): row k's
// points at runs[k] + 2 * offsets[e] for the streams e, the points after
// them into tile with copy (16 floats a row for each of the three).
template <int rows, bool copy>
inline void HalfRun(const float* const* runs, const int32_t* offsets, float* re, float* im, int32_t sixteenth,
                    int32_t u, int32_t half, const __m128* w, float* tile)
{
    __m128 r[rows][2], i[rows][2];
    for (int32_t row = 0; row < rows; ++row)
        PairOfGroups<rows, copy>(runs[row], offsets, r[row], i[row], tile + 16 * row);
    for (int32_t g = 0; g < 2; ++g) {
        if constexpr (rows == 4)
            YFFTLanes::Butterfly4<SSE2Lanes>(r[0][g], i[0][g], r[1][g], i[1][g], r[2][g], i[2][g], r[3][g], i[3][g],
                                             w);
        else
            YFFTLanes::Butterfly2<SSE2Lanes>(r[0][g], i[0][g], r[1][g], i[1][g], w[0], w[1]);
        const int32_t p = 4 * ((half + 2 * g) * sixteenth + u);
        for (int32_t row = 0; row < rows; ++row) {
            _mm_storeu_ps(re + p + 4 * row, r[row][g]);
            _mm_storeu_ps(im + p + 4 * row, i[row][g]);
        }
    }
}

// The first pass and the pass of span 4 (radix 2 or 4: rows groups) over
// all m >= 16 * rows points, each stream's points loaded whole vectors at a
// time instead of gathered: group q*m/16 + u (q = 0 .. 3) reads points
// reversed[u] + 0, 2, 1, 3, which lie side by side, and groups u .. u +
// rows - 1 of each q are the rows of the span-4 butterflies. Points 0, 1 of
// a run belong to q = 0 and 2, points 2, 3 to q = 1 and 3. The lines of a
// run lie a power of two apart, in the same cache sets, and hold the points
// of run u + m/32 too (reversed[u + m/32] = reversed[u] + 4): where
// YFFTLanes::TiledRuns holds, the first half of run u copies the rest of its
// lines into a small tile, which the other three halves read.
template <int rows>
void FirstPassRuns(const float* z, float* re, float* im, int32_t m, const int32_t* reversed, const __m128* w)
{
    const int32_t quarter = m / 4, sixteenth = m / 16;
    const int32_t offsets[4] = {0, 2 * quarter, quarter, 3 * quarter};
    alignas(16) float tile[3 * rows * 16];
    if (!YFFTLanes::TiledRuns(m, rows)) {
        const int32_t stride = YFFTLanes::RunStride(m, rows);
        for (int32_t first = 0; first < stride; first += rows)
            for (int32_t u = first; u < sixteenth; u += stride)
                for (int32_t half = 0; half < 2; ++half) {
                    const float* halves[rows];
                    for (int32_t row = 0; row < rows; ++row)
                        halves[row] = z + 2 * reversed[u + row] + 4 * half;
                    HalfRun<rows, false>(halves, offsets, re, im, sixteenth, u, half, w, tile);
                }
        return;
    }
    const int32_t partner = sixteenth / 2;
    const int32_t tileOffsets[4] = {0, 2, 4, 6};
    const float* tileRuns[3][rows];
    for (int32_t k = 0; k < 3; ++k)
        for (int32_t row = 0; row < rows; ++row)
            tileRuns[k][row] = tile + 16 * (k * rows + row);
    for (int32_t u = 0; u < partner; u += rows) {
        const float* runs[rows];
        for (int32_t row = 0; row < rows; ++row)
            runs[row] = z + 2 * reversed[u + row];
        HalfRun<rows, true>(runs, offsets, re, im, sixteenth, u, 0, w, tile);
        HalfRun<rows, false>(tileRuns[0], tileOffsets, re, im, sixteenth, u, 1, w, tile);
        HalfRun<rows, false>(tileRuns[1], tileOffsets, re, im, sixteenth, u + partner, 0, w, tile);
        HalfRun<rows, false>(tileRuns[2], tileOffsets, re, im, sixteenth, u + partner, 1, w, tile);
    }
}

inline void Store4(float* p, const __m128* v)
{
    for (int e = 0; e < 4; ++e)
        _mm_storeu_ps(p + 4 * e, v[e]);
}

// The first pass over whole steps of four groups (16 positions) from
// begin, each step's outputs passed to combine before they are stored;
// returns the first position left for the plain form.
template <class Combine>
int32_t FirstPassSteps(const float* z, float* re, float* im, int32_t m, int32_t begin, int32_t end,
                       const int32_t* reversed, Combine combine)
{
    constexpr int32_t kStep = 4 * 4;
    const int32_t quarter = m / 4;
    const int32_t offsets[4] = {0, 2 * quarter, quarter, 3 * quarter};
    int32_t g = begin;
    for (; g + kStep <= end; g += kStep) {
        __m128 r[4], i[4];
        FirstPassGroups(z, offsets, reversed + g / 4, r, i);
        combine(r, i);
        Store4(re + g, r);
        Store4(im + g, i);
    }
    return g;
}

void FirstPass(const float* z, float* re, float* im, int32_t m, int32_t begin, int32_t end,
               const int32_t* reversed)
{
    const int32_t rest = FirstPassSteps(z, re, im, m, begin, end, reversed, [](__m128*, __m128*) {});
    YFFTPlainKernels().firstPass(z, re, im, m, rest, end, reversed);
}

// The pass of span 4 works within the 16 positions of a step: positions
// 4e .. 4e+3 are its rows.
void FirstPassSpan4(const float* z, float* re, float* im, int32_t m, int32_t begin, int32_t end,
                    const int32_t* reversed, int32_t radix, const float* table)
{
    __m128 w[6];
    for (int k = 0; k < (radix == 4 ? 6 : 2); ++k)
        w[k] = _mm_loadu_ps(table + 4 * k);
    if (begin == 0 && end == m && m >= 16 * radix)
        return radix == 4 ? FirstPassRuns<4>(z, re, im, m, reversed, w) : FirstPassRuns<2>(z, re, im, m, reversed, w);
    const int32_t rest = FirstPassSteps(z, re, im, m, begin, end, reversed, [radix, &w](__m128* r, __m128* i) {
        if (radix == 4) {
            YFFTLanes::Butterfly4<SSE2Lanes>(r[0], i[0], r[1], i[1], r[2], i[2], r[3], i[3], w);
        } else {
            YFFTLanes::Butterfly2<SSE2Lanes>(r[0], i[0], r[1], i[1], w[0], w[1]);
            YFFTLanes::Butterfly2<SSE2Lanes>(r[2], i[2], r[3], i[3], w[0], w[1]);
        }
    });
    if (rest < end)
        YFFTPlainKernels().firstPassSpan4(z, re, im, m, rest, end, reversed, radix, table);
}

void Radix4(float* re, float* im, int32_t begin, int32_t end, int32_t h, const float* t)
{
    if (h % SSE2Lanes::kLanes != 0)
        return YFFTPlainKernels().radix4(re, im, begin, end, h, t);
    YFFTLanes::Radix4<SSE2Lanes>(re, im, begin, end, h, t);
}

void Radix2(float* re, float* im, int32_t begin, int32_t end, int32_t h, const float* t)
{
    if (h % SSE2Lanes::kLanes != 0)
        return YFFTPlainKernels().radix2(re, im, begin, end, h, t);
    YFFTLanes::Radix2<SSE2Lanes>(re, im, begin, end, h, t);
}

void Split(float* x, const float* re, const float* im, int32_t m, int32_t begin, int32_t end,
           const float* splitCos, const float* splitSin)
{
    const int32_t rest = YFFTLanes::Split<SSE2Lanes>(x, re, im, m, begin, end, splitCos, splitSin);
    if (rest < end)
        YFFTPlainKernels().split(x, re, im, m, rest, end, splitCos, splitSin);
}

void Merge(float* x, int32_t m, int32_t begin, int32_t end, const float* splitCos, const float* splitSin)
{
    const int32_t rest = YFFTLanes::Merge<SSE2Lanes>(x, m, begin, end, splitCos, splitSin);
    if (rest < end)
        YFFTPlainKernels().merge(x, m, rest, end, splitCos, splitSin);
}

void InterleaveSwapped(float* x, const float* re, const float* im, int32_t m, float k)
{
    const int32_t rest = YFFTLanes::InterleaveSwapped<SSE2Lanes>(x, re, im, m, k);
    YFFTPlainKernels().interleaveSwapped(x + 2 * rest, re + rest, im + rest, m - rest, k);
}

void Radix4Rows(const float* sre, const float* sim, int32_t ss, float* dre, float* dim, int32_t ds, int32_t columns,
                const float* t, int32_t ts)
{
    YFFTLanes::Radix4Rows<SSE2Lanes>(sre, sim, ss, dre, dim, ds, columns, t, ts);
}

constexpr YFFTKernelSet kSSE2{FirstPass, FirstPassSpan4, Radix4, Radix2, Split, Merge, InterleaveSwapped, Radix4Rows};

}  // namespace

const YFFTKernelSet& YFFTSSE2Kernels() { return kSSE2; }

#else

const YFFTKernelSet& YFFTSSE2Kernels() { return YFFTPlainKernels(); }

#endif
