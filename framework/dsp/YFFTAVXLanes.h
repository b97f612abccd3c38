#pragma once

// The 8-lane AVX forms of the FFT kernels over a lane type V: AVXLanes
// below, or one derived from it that computes some sums on the multiply
// units (YFFTLanes.h). The passes over whole vectors serve wider lane types
// too. Spans shorter than V::kLanes run the kernels of V::Narrower(), for
// AVXLanes the SSE2 forms. Included by the translation units of the AVX
// and wider forms only, each after defining Y_FFT_LANES_TARGET as its
// target attribute; everything here has internal linkage, so that each
// unit keeps the code of its own target.

#include "framework/dsp/YFFTKernels.h"

#include <immintrin.h>

#include "framework/dsp/YFFTLanes.h"

namespace {

#define Y_AVX Y_FFT_LANES_TARGET

struct AVXLanes
{
    using T = __m256;
    static constexpr int32_t kLanes = 8;
    Y_AVX static T Load(const float* p) { return _mm256_loadu_ps(p); }
    Y_AVX static void Store(float* p, T v) { _mm256_storeu_ps(p, v); }
    Y_AVX static T Add(T a, T b) { return _mm256_add_ps(a, b); }
    Y_AVX static T Sub(T a, T b) { return _mm256_sub_ps(a, b); }
    Y_AVX static T Mul(T a, T b) { return _mm256_mul_ps(a, b); }
    Y_AVX static T FusedAdd(T a, T b) { return Add(a, b); }
    Y_AVX static T FusedSub(T a, T b) { return Sub(a, b); }
    static const YFFTKernelSet& Narrower() { return YFFTSSE2Kernels(); }
    Y_AVX static T Splat(float v) { return _mm256_set1_ps(v); }
    Y_AVX static T Negate(T v) { return _mm256_xor_ps(v, _mm256_set1_ps(-0.0f)); }
    Y_AVX static T Reverse(T v)
    {
        const T halves = _mm256_permute2f128_ps(v, v, 1);
        return _mm256_permute_ps(halves, _MM_SHUFFLE(0, 1, 2, 3));
    }
    Y_AVX static T RotateMinusI(T v)
    {
        const T flipSecond = _mm256_castsi256_ps(_mm256_set_epi32(INT32_MIN, 0, INT32_MIN, 0, INT32_MIN, 0, INT32_MIN, 0));
        return _mm256_xor_ps(_mm256_permute_ps(v, _MM_SHUFFLE(2, 3, 0, 1)), flipSecond);
    }
    Y_AVX static T UnpackLow(T a, T b) { return _mm256_unpacklo_ps(a, b); }
    Y_AVX static T UnpackHigh(T a, T b) { return _mm256_unpackhi_ps(a, b); }
    Y_AVX static T LowPairs(T a, T b) { return _mm256_shuffle_ps(a, b, _MM_SHUFFLE(1, 0, 1, 0)); }
    Y_AVX static T HighPairs(T a, T b) { return _mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 2, 3, 2)); }
    Y_AVX static void StoreInterleaved(float* x, T a, T b)
    {
        // Unpacking works within 128-bit halves: lo = a0 b0 a1 b1 | a4 b4 a5 b5.
        const T lo = _mm256_unpacklo_ps(a, b), hi = _mm256_unpackhi_ps(a, b);
        _mm256_storeu_ps(x, _mm256_permute2f128_ps(lo, hi, 0x20));
        _mm256_storeu_ps(x + 8, _mm256_permute2f128_ps(lo, hi, 0x31));
    }
    Y_AVX static void LoadDeinterleaved(const float* x, T& a, T& b)
    {
        // Halves regrouped first, so that shuffling within halves keeps the order.
        const T p = _mm256_loadu_ps(x), q = _mm256_loadu_ps(x + 8);
        const T lo = _mm256_permute2f128_ps(p, q, 0x20), hi = _mm256_permute2f128_ps(p, q, 0x31);
        a = _mm256_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0));
        b = _mm256_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1));
    }
};

// Two halves of four complex points each, z[2 * r[k]] for k = 0, 1 (low)
// and 4, 5 (high) with first = 0, or 2, 3 and 6, 7 with first = 2.
Y_AVX inline __m256 GatherPairs(const float* s, const int32_t* r, int first)
{
    __m128 lo = _mm_setzero_ps(), hi = _mm_setzero_ps();
    lo = _mm_loadl_pi(lo, reinterpret_cast<const __m64*>(s + 2 * r[first]));
    lo = _mm_loadh_pi(lo, reinterpret_cast<const __m64*>(s + 2 * r[first + 1]));
    hi = _mm_loadl_pi(hi, reinterpret_cast<const __m64*>(s + 2 * r[first + 4]));
    hi = _mm_loadh_pi(hi, reinterpret_cast<const __m64*>(s + 2 * r[first + 5]));
    return _mm256_insertf128_ps(_mm256_castps128_ps256(lo), hi, 1);
}

// The SSE2 first pass of eight groups at once, groups 0-3 in the low
// halves and 4-7 in the high ones: vector e holds positions 4e .. 4e+3 of
// the first 16 outputs and of the next 16.
template <class V>
Y_AVX inline void FirstPassGroups(const float* z, const int32_t* offsets, const int32_t* r, __m256* re, __m256* im)
{
    for (int pair = 0; pair < 2; ++pair) {
        __m256 p[4];
        for (int e = 0; e < 4; ++e)
            p[e] = GatherPairs(z + 2 * offsets[e], r, 2 * pair);
        YFFTLanes::FirstPassPairs<V>(p, re + 2 * pair, im + 2 * pair);
    }
}

// Positions p .. p+31 from the vectors of FirstPassGroups.
Y_AVX inline void StoreGroups(float* p, const __m256* v)
{
    _mm256_storeu_ps(p, _mm256_permute2f128_ps(v[0], v[1], 0x20));
    _mm256_storeu_ps(p + 8, _mm256_permute2f128_ps(v[2], v[3], 0x20));
    _mm256_storeu_ps(p + 16, _mm256_permute2f128_ps(v[0], v[1], 0x31));
    _mm256_storeu_ps(p + 24, _mm256_permute2f128_ps(v[2], v[3], 0x31));
}

// The first pass of the four groups whose points lie side by side at s in
// each stream (four points a vector: the first two groups in the low
// halves, the other two in the high ones): re[0], im[0] hold the first
// group of each half, re[1], im[1] the second. With a tile, the four
// points after them in each stream go there too (8 floats per stream).
template <class V>
Y_AVX inline void RunOfGroups(const float* s, const int32_t* offsets, __m256* re, __m256* im, float* tile)
{
    __m256 p[4];
    for (int e = 0; e < 4; ++e) {
        p[e] = _mm256_loadu_ps(s + 2 * offsets[e]);
        if (tile != nullptr)
            _mm256_store_ps(tile + 8 * e, _mm256_loadu_ps(s + 2 * offsets[e] + 8));
    }
    YFFTLanes::FirstPassPairs<V>(p, re, im);
}

Y_AVX inline void StoreHalves(float* low, float* high, __m256 v)
{
    _mm_storeu_ps(low, _mm256_castps256_ps128(v));
    _mm_storeu_ps(high, _mm256_extractf128_ps(v, 1));
}

// Runs u .. u + rows - 1 of FirstPassRuns from row k's points at runs[k] +
// 2 * offsets[e] for the streams e, the points after them into tile (8
// floats per stream, 32 per row) where it is given.
template <class V, int rows>
Y_AVX inline void FirstPassRun(const float* const* runs, const int32_t* offsets, float* re, float* im,
                               int32_t sixteenth, int32_t u, const __m256* w, float* tile)
{
    __m256 r[rows][2], i[rows][2];
    for (int32_t row = 0; row < rows; ++row)
        RunOfGroups<V>(runs[row], offsets, r[row], i[row], tile != nullptr ? tile + 32 * row : nullptr);
    // Point k of a run belongs to q = 0, 2, 1, 3: the low halves hold q = 0 then 2, the high ones 1 then 3.
    for (int32_t g = 0; g < 2; ++g) {
        if constexpr (rows == 4)
            YFFTLanes::Butterfly4<V>(r[0][g], i[0][g], r[1][g], i[1][g], r[2][g], i[2][g], r[3][g], i[3][g], w);
        else
            YFFTLanes::Butterfly2<V>(r[0][g], i[0][g], r[1][g], i[1][g], w[0], w[1]);
        const int32_t low = 4 * (2 * g * sixteenth + u), high = low + 4 * sixteenth;
        for (int32_t row = 0; row < rows; ++row) {
            StoreHalves(re + low + 4 * row, re + high + 4 * row, r[row][g]);
            StoreHalves(im + low + 4 * row, im + high + 4 * row, i[row][g]);
        }
    }
}

// The first pass and the pass of span 4 (radix 2 or 4: rows groups) over
// all m >= 16 * rows points, each stream's points loaded whole: group
// q*m/16 + u (q = 0 .. 3) reads points reversed[u] + 0, 2, 1, 3, which lie
// side by side, and groups u .. u + rows - 1 of each q are the rows of the
// span-4 butterflies. The lines of a run lie a power of two apart, in the
// same cache sets, and hold the points of run u + m/32 too (reversed[u +
// m/32] = reversed[u] + 4): where YFFTLanes::TiledRuns holds, run u copies
// them into a small tile, which its partner reads right after.
template <class V, int rows>
Y_AVX void FirstPassRuns(const float* z, float* re, float* im, int32_t m, const int32_t* reversed, const __m256* w)
{
    const int32_t quarter = m / 4, sixteenth = m / 16;
    const int32_t offsets[4] = {0, 2 * quarter, quarter, 3 * quarter};
    if (!YFFTLanes::TiledRuns(m, rows)) {
        const int32_t stride = YFFTLanes::RunStride(m, rows);
        for (int32_t first = 0; first < stride; first += rows)
            for (int32_t u = first; u < sixteenth; u += stride) {
                const float* runs[rows];
                for (int32_t row = 0; row < rows; ++row)
                    runs[row] = z + 2 * reversed[u + row];
                FirstPassRun<V, rows>(runs, offsets, re, im, sixteenth, u, w, nullptr);
            }
        return;
    }
    const int32_t partner = sixteenth / 2;
    alignas(32) float tile[rows * 32];
    const int32_t tileOffsets[4] = {0, 4, 8, 12};
    const float* tileRuns[rows];
    for (int32_t row = 0; row < rows; ++row)
        tileRuns[row] = tile + 32 * row;
    for (int32_t u = 0; u < partner; u += rows) {
        const float* runs[rows];
        for (int32_t row = 0; row < rows; ++row)
            runs[row] = z + 2 * reversed[u + row];
        FirstPassRun<V, rows>(runs, offsets, re, im, sixteenth, u, w, tile);
        FirstPassRun<V, rows>(tileRuns, tileOffsets, re, im, sixteenth, u + partner, w, nullptr);
    }
}

// The pass of span 4 on both halves, its twiddles repeated in each.
template <class V>
Y_AVX void FirstPassSpan4(const float* z, float* re, float* im, int32_t m, int32_t begin, int32_t end,
                          const int32_t* reversed, int32_t radix, const float* table)
{
    constexpr int32_t kStep = 8 * 4;
    const int32_t quarter = m / 4;
    const int32_t offsets[4] = {0, 2 * quarter, quarter, 3 * quarter};
    __m256 w[6];
    for (int k = 0; k < (radix == 4 ? 6 : 2); ++k)
        w[k] = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(table + 4 * k));
    if (begin == 0 && end == m && m >= 16 * radix) {
        if (radix == 4)
            FirstPassRuns<V, 4>(z, re, im, m, reversed, w);
        else
            FirstPassRuns<V, 2>(z, re, im, m, reversed, w);
        _mm256_zeroupper();
        return;
    }
    int32_t g = begin;
    for (; g + kStep <= end; g += kStep) {
        __m256 r[4], i[4];
        FirstPassGroups<V>(z, offsets, reversed + g / 4, r, i);
        if (radix == 4) {
            YFFTLanes::Butterfly4<V>(r[0], i[0], r[1], i[1], r[2], i[2], r[3], i[3], w);
        } else {
            YFFTLanes::Butterfly2<V>(r[0], i[0], r[1], i[1], w[0], w[1]);
            YFFTLanes::Butterfly2<V>(r[2], i[2], r[3], i[3], w[0], w[1]);
        }
        StoreGroups(re + g, r);
        StoreGroups(im + g, i);
    }
    _mm256_zeroupper();
    if (g < end)
        V::Narrower().firstPassSpan4(z, re, im, m, g, end, reversed, radix, table);
}

template <class V>
Y_AVX void Radix4(float* re, float* im, int32_t begin, int32_t end, int32_t h, const float* t)
{
    if (h % V::kLanes != 0)
        return V::Narrower().radix4(re, im, begin, end, h, t);
    YFFTLanes::Radix4<V>(re, im, begin, end, h, t);
    _mm256_zeroupper();
}

template <class V>
Y_AVX void Radix2(float* re, float* im, int32_t begin, int32_t end, int32_t h, const float* t)
{
    if (h % V::kLanes != 0)
        return V::Narrower().radix2(re, im, begin, end, h, t);
    YFFTLanes::Radix2<V>(re, im, begin, end, h, t);
    _mm256_zeroupper();
}

template <class V>
Y_AVX void Split(float* x, const float* re, const float* im, int32_t m, int32_t begin, int32_t end,
                 const float* splitCos, const float* splitSin)
{
    const int32_t rest = YFFTLanes::Split<V>(x, re, im, m, begin, end, splitCos, splitSin);
    _mm256_zeroupper();
    if (rest < end)
        V::Narrower().split(x, re, im, m, rest, end, splitCos, splitSin);
}

template <class V>
Y_AVX void Merge(float* x, int32_t m, int32_t begin, int32_t end, const float* splitCos, const float* splitSin)
{
    const int32_t rest = YFFTLanes::Merge<V>(x, m, begin, end, splitCos, splitSin);
    _mm256_zeroupper();
    if (rest < end)
        V::Narrower().merge(x, m, rest, end, splitCos, splitSin);
}

template <class V>
Y_AVX void InterleaveSwapped(float* x, const float* re, const float* im, int32_t m, float k)
{
    const int32_t rest = YFFTLanes::InterleaveSwapped<V>(x, re, im, m, k);
    _mm256_zeroupper();
    V::Narrower().interleaveSwapped(x + 2 * rest, re + rest, im + rest, m - rest, k);
}

template <class V>
Y_AVX void Radix4Rows(const float* sre, const float* sim, int32_t ss, float* dre, float* dim, int32_t ds,
                      int32_t columns, const float* t, int32_t ts)
{
    if (columns % V::kLanes != 0)
        return V::Narrower().radix4Rows(sre, sim, ss, dre, dim, ds, columns, t, ts);
    YFFTLanes::Radix4Rows<V>(sre, sim, ss, dre, dim, ds, columns, t, ts);
    _mm256_zeroupper();
}

#undef Y_AVX

// Gathers dominate the first pass alone: the SSE2 form serves.
void FirstPassSSE2(const float* z, float* re, float* im, int32_t m, int32_t begin, int32_t end,
                   const int32_t* reversed)
{
    YFFTSSE2Kernels().firstPass(z, re, im, m, begin, end, reversed);
}

// The kernel set of the lanes V: the given first passes and V's passes
// over whole vectors.
template <class V>
constexpr YFFTKernelSet WholeVectorKernelSet(decltype(YFFTKernelSet::firstPass) firstPass,
                                             decltype(YFFTKernelSet::firstPassSpan4) firstPassSpan4)
{
    return {firstPass, firstPassSpan4, Radix4<V>, Radix2<V>, Split<V>, Merge<V>, InterleaveSwapped<V>, Radix4Rows<V>};
}

// The kernel set of 8-lane AVX lanes V.
template <class V>
constexpr YFFTKernelSet AVXKernelSet()
{
    return WholeVectorKernelSet<V>(FirstPassSSE2, FirstPassSpan4<V>);
}

}  // namespace
