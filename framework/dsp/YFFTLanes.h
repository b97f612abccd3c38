#pragma once

#include <cstdint>

// The bodies of the vector FFT kernels over a lane type V, the same
// expressions as the plain forms in YFFTKernelsPlain.cpp. V provides
// kLanes, the vector type T and static Load/Store (unaligned), Add, Sub,
// Mul, FusedAdd and FusedSub (Add and Sub, which a lane type with fused
// multiply-adds computes as a*1 + b and -(b*1) + a on its multiply units:
// the product by one is exact and the fused operation rounds once, so the
// bits are those of Add and Sub; the radix-4 butterfly puts there the six
// sums of its twiddle products and the radix-2 one one of its two, which
// leaves about as many operations for the multipliers as for the adders),
// Splat, Negate (sign flip), Reverse (lane order), RotateMinusI
// (each pair (a, b) of lanes to (b, -a)), within each 128 bits UnpackLow
// and UnpackHigh (a0 b0 a1 b1, a2 b2 a3 b3), LowPairs and HighPairs (a0 a1
// b0 b1, a2 a3 b2 b3) (these five for the first pass only), and
// StoreInterleaved(x, a, b) writing a0 b0 a1 b1 ... to x and its inverse
// LoadDeinterleaved(x, a, b). Included by
// the translation units of the lane types only; those that compile for an
// instruction set beyond the target's define Y_FFT_LANES_TARGET as its
// target attribute first.
#ifndef Y_FFT_LANES_TARGET
#define Y_FFT_LANES_TARGET
#endif

namespace YFFTLanes {

// Whether the first pass's runs of rows rows over m points go through a
// tile: runs of four from 4096 points, whose sixteen lines in one cache set
// an 8-way first-level cache does not keep until the partner run reads
// them. A run of two (eight lines) keeps them, and below 4096 points the
// copies cost more than they save.
constexpr bool TiledRuns(int32_t m, int32_t rows) { return rows == 4 && m >= 4096; }

// The stride between consecutive steps (of rows runs each) of an untiled
// first pass over m points, which takes the runs u = first, first +
// stride, ... for first = 0, rows, ... < stride. The lines of the runs in
// each aligned group of m/2048 lie multiples of 4 KB apart, in the same
// cache sets: at that stride, consecutive steps read other sets. Below
// 16384 points the runs in order were as fast.
constexpr int32_t RunStride(int32_t m, int32_t rows) { return m >= 16384 && m / 2048 > rows ? m / 2048 : rows; }

// The first pass's butterfly on the points as they lie, (re, im) pairs in
// the lanes: p holds the points of the four streams (bit-reversed offsets
// 0, m/2, m/4, 3m/4), o the four outputs; the twiddle -i is
// V::RotateMinusI, (re, im) to (im, -re), since a - b and a + (-b) round
// alike.
template <class V>
Y_FFT_LANES_TARGET inline void FirstPassButterfly(const typename V::T* p, typename V::T* o)
{
    using T = typename V::T;
    const T t0 = V::Add(p[0], p[1]), t1 = V::Sub(p[0], p[1]);
    const T t2 = V::Add(p[2], p[3]), t3 = V::RotateMinusI(V::Sub(p[2], p[3]));
    o[0] = V::Add(t0, t2);
    o[1] = V::Add(t1, t3);
    o[2] = V::Sub(t0, t2);
    o[3] = V::Sub(t1, t3);
}

// FirstPassButterfly regrouped by group: within each 128 bits, the outputs
// of the pair of lanes' first point go to re[0], im[0] and those of its
// second point to re[1], im[1], outputs 0 .. 3 in order.
template <class V>
Y_FFT_LANES_TARGET inline void FirstPassPairs(const typename V::T* p, typename V::T* re, typename V::T* im)
{
    using T = typename V::T;
    T o[4];
    FirstPassButterfly<V>(p, o);
    const T first01 = V::UnpackLow(o[0], o[1]), first23 = V::UnpackLow(o[2], o[3]);
    const T second01 = V::UnpackHigh(o[0], o[1]), second23 = V::UnpackHigh(o[2], o[3]);
    re[0] = V::LowPairs(first01, first23);
    im[0] = V::HighPairs(first01, first23);
    re[1] = V::LowPairs(second01, second23);
    im[1] = V::HighPairs(second01, second23);
}

// The radix-4 butterfly on rows a, b, c, d in place; w holds the twiddles
// c1, s1, c2, s2, c3, s3: (c1, s1) turn c, (c2, s2) b and (c3, s3) d.
template <class V>
Y_FFT_LANES_TARGET inline void Butterfly4(typename V::T& ra, typename V::T& ia, typename V::T& rb, typename V::T& ib,
                                          typename V::T& rc, typename V::T& ic, typename V::T& rd, typename V::T& id,
                                          const typename V::T* w)
{
    using T = typename V::T;
    const T c1 = w[0], s1 = w[1], c2 = w[2], s2 = w[3], c3 = w[4], s3 = w[5];
    const T br = V::FusedSub(V::Mul(rb, c2), V::Mul(ib, s2)), bi = V::FusedAdd(V::Mul(rb, s2), V::Mul(ib, c2));
    const T cr = V::FusedSub(V::Mul(rc, c1), V::Mul(ic, s1)), ci = V::FusedAdd(V::Mul(rc, s1), V::Mul(ic, c1));
    const T dr = V::FusedSub(V::Mul(rd, c3), V::Mul(id, s3)), di = V::FusedAdd(V::Mul(rd, s3), V::Mul(id, c3));
    const T p0r = V::Add(ra, br), p0i = V::Add(ia, bi), p1r = V::Sub(ra, br), p1i = V::Sub(ia, bi);
    const T p2r = V::Add(cr, dr), p2i = V::Add(ci, di), p3r = V::Sub(cr, dr), p3i = V::Sub(ci, di);
    ra = V::Add(p0r, p2r);
    ia = V::Add(p0i, p2i);
    rc = V::Sub(p0r, p2r);
    ic = V::Sub(p0i, p2i);
    rb = V::Add(p1r, p3i);
    ib = V::Sub(p1i, p3r);
    rd = V::Sub(p1r, p3i);
    id = V::Add(p1i, p3r);
}

// The same with the twiddles read from a radix-4 table of span h at t.
template <class V>
Y_FFT_LANES_TARGET inline void Butterfly4(typename V::T& ra, typename V::T& ia, typename V::T& rb, typename V::T& ib,
                                          typename V::T& rc, typename V::T& ic, typename V::T& rd, typename V::T& id,
                                          const float* t, int32_t h)
{
    const typename V::T w[6] = {V::Load(t),         V::Load(t + h),     V::Load(t + 2 * h),
                                V::Load(t + 3 * h), V::Load(t + 4 * h), V::Load(t + 5 * h)};
    Butterfly4<V>(ra, ia, rb, ib, rc, ic, rd, id, w);
}

// The radix-2 butterfly on rows p and q in place; (c, s) turn q.
template <class V>
Y_FFT_LANES_TARGET inline void Butterfly2(typename V::T& rp, typename V::T& ip, typename V::T& rq, typename V::T& iq,
                                          typename V::T c, typename V::T s)
{
    using T = typename V::T;
    const T tr = V::FusedSub(V::Mul(rq, c), V::Mul(iq, s)), ti = V::Add(V::Mul(rq, s), V::Mul(iq, c));
    const T ar = rp, ai = ip;
    rp = V::Add(ar, tr);
    ip = V::Add(ai, ti);
    rq = V::Sub(ar, tr);
    iq = V::Sub(ai, ti);
}

// The same with the twiddles read from a radix-2 table of span h at t.
template <class V>
Y_FFT_LANES_TARGET inline void Butterfly2(typename V::T& rp, typename V::T& ip, typename V::T& rq, typename V::T& iq,
                                          const float* t, int32_t h)
{
    Butterfly2<V>(rp, ip, rq, iq, V::Load(t), V::Load(t + h));
}

// Spans h that are multiples of V::kLanes.
template <class V>
Y_FFT_LANES_TARGET inline void Radix4(float* re, float* im, int32_t begin, int32_t end, int32_t h, const float* t)
{
    using T = typename V::T;
    for (int32_t g = begin; g < end; g += 4 * h) {
        for (int32_t j = 0; j < h; j += V::kLanes) {
            const int32_t a = g + j, b = a + h, c = b + h, d = c + h;
            T ra = V::Load(re + a), ia = V::Load(im + a), rb = V::Load(re + b), ib = V::Load(im + b);
            T rc = V::Load(re + c), ic = V::Load(im + c), rd = V::Load(re + d), id = V::Load(im + d);
            Butterfly4<V>(ra, ia, rb, ib, rc, ic, rd, id, t + j, h);
            V::Store(re + a, ra);
            V::Store(im + a, ia);
            V::Store(re + b, rb);
            V::Store(im + b, ib);
            V::Store(re + c, rc);
            V::Store(im + c, ic);
            V::Store(re + d, rd);
            V::Store(im + d, id);
        }
    }
}

template <class V>
Y_FFT_LANES_TARGET inline void Radix2(float* re, float* im, int32_t begin, int32_t end, int32_t h, const float* t)
{
    using T = typename V::T;
    for (int32_t g = begin; g < end; g += 2 * h) {
        for (int32_t j = 0; j < h; j += V::kLanes) {
            const int32_t p = g + j, q = p + h;
            T rp = V::Load(re + p), ip = V::Load(im + p), rq = V::Load(re + q), iq = V::Load(im + q);
            Butterfly2<V>(rp, ip, rq, iq, t + j, h);
            V::Store(re + p, rp);
            V::Store(im + p, ip);
            V::Store(re + q, rq);
            V::Store(im + q, iq);
        }
    }
}

// The radix4Rows kernel of YFFTKernels.h; columns a multiple of kLanes.
template <class V>
Y_FFT_LANES_TARGET inline void Radix4Rows(const float* sre, const float* sim, int32_t ss, float* dre, float* dim,
                                          int32_t ds, int32_t columns, const float* t, int32_t ts)
{
    using T = typename V::T;
    for (int32_t c = 0; c < columns; c += V::kLanes) {
        T ra = V::Load(sre + c), ia = V::Load(sim + c), rb = V::Load(sre + ss + c), ib = V::Load(sim + ss + c);
        T rc = V::Load(sre + 2 * ss + c), ic = V::Load(sim + 2 * ss + c);
        T rd = V::Load(sre + 3 * ss + c), id = V::Load(sim + 3 * ss + c);
        Butterfly4<V>(ra, ia, rb, ib, rc, ic, rd, id, t + c, ts);
        V::Store(dre + c, ra);
        V::Store(dim + c, ia);
        V::Store(dre + ds + c, rb);
        V::Store(dim + ds + c, ib);
        V::Store(dre + 2 * ds + c, rc);
        V::Store(dim + 2 * ds + c, ic);
        V::Store(dre + 3 * ds + c, rd);
        V::Store(dim + 3 * ds + c, id);
    }
}

// Bins k .. k + kLanes - 1 and their mirrors while the groups lie inside
// [begin, end) and meet at most in bin m/2, the last bin of the one and the
// first of the other: the mirrors are stored first, so that bin m/2 keeps
// its own value, as in the plain form. Returns the first bin left for the
// plain form.
template <class V>
Y_FFT_LANES_TARGET inline int32_t Split(float* x, const float* re, const float* im, int32_t m, int32_t begin, int32_t end,
                     const float* splitCos, const float* splitSin)
{
    using T = typename V::T;
    constexpr int32_t w = V::kLanes;
    const T half = V::Splat(0.5f);
    int32_t k = begin;
    for (; k + w <= end && 2 * (k + w - 1) <= m; k += w) {
        const int32_t j = m - k - (w - 1);  // lowest mirror of the group
        const T rk = V::Load(re + k), ik = V::Load(im + k);
        const T rj = V::Reverse(V::Load(re + j)), ij = V::Reverse(V::Load(im + j));
        const T fer = V::Mul(V::Add(rk, rj), half), fei = V::Mul(V::Sub(ik, ij), half);
        const T fo = V::Mul(V::Add(ik, ij), half), foi = V::Mul(V::Sub(rj, rk), half);
        const T c = V::Load(splitCos + k), s = V::Negate(V::Load(splitSin + k));
        const T tr = V::Sub(V::Mul(c, fo), V::Mul(s, foi)), ti = V::Add(V::Mul(c, foi), V::Mul(s, fo));
        V::StoreInterleaved(x + 2 * j, V::Reverse(V::Sub(fer, tr)), V::Reverse(V::Sub(ti, fei)));
        V::StoreInterleaved(x + 2 * k, V::Add(fer, tr), V::Add(fei, ti));
    }
    return k;
}

// The groups of Split, in place on x (each group read whole before it is
// stored); returns the first bin left for the plain form.
template <class V>
Y_FFT_LANES_TARGET inline int32_t Merge(float* x, int32_t m, int32_t begin, int32_t end, const float* splitCos,
                                        const float* splitSin)
{
    using T = typename V::T;
    constexpr int32_t w = V::kLanes;
    int32_t k = begin;
    for (; k + w <= end && 2 * (k + w - 1) <= m; k += w) {
        const int32_t j = m - k - (w - 1);
        T xkr, xki, xjr, xji;
        V::LoadDeinterleaved(x + 2 * k, xkr, xki);
        V::LoadDeinterleaved(x + 2 * j, xjr, xji);
        xjr = V::Reverse(xjr);
        xji = V::Reverse(xji);
        const T c = V::Load(splitCos + k), s = V::Load(splitSin + k);
        T kr, ki, jr, ji;
        {
            const T ar = V::Add(xkr, xjr), ai = V::Sub(xki, xji);
            const T br = V::Sub(xkr, xjr), bi = V::Add(xki, xji);
            const T cr = V::Sub(V::Mul(br, c), V::Mul(bi, s)), ci = V::Add(V::Mul(br, s), V::Mul(bi, c));
            kr = V::Add(ai, cr);
            ki = V::Sub(ar, ci);
        }
        {
            const T ar = V::Add(xjr, xkr), ai = V::Sub(xji, xki);
            const T br = V::Sub(xjr, xkr), bi = V::Add(xji, xki);
            const T cr = V::Negate(V::Add(V::Mul(br, c), V::Mul(bi, s)));
            const T ci = V::Negate(V::Sub(V::Mul(bi, c), V::Mul(br, s)));
            jr = V::Add(ai, cr);
            ji = V::Sub(ar, ci);
        }
        V::StoreInterleaved(x + 2 * j, V::Reverse(jr), V::Reverse(ji));
        V::StoreInterleaved(x + 2 * k, kr, ki);
    }
    return k;
}

// Returns the first element left for the plain form.
template <class V>
Y_FFT_LANES_TARGET inline int32_t InterleaveSwapped(float* x, const float* re, const float* im, int32_t m, float k)
{
    const typename V::T scale = V::Splat(k);
    int32_t i = 0;
    for (; i + V::kLanes <= m; i += V::kLanes)
        V::StoreInterleaved(x + 2 * i, V::Mul(V::Load(im + i), scale), V::Mul(V::Load(re + i), scale));
    return i;
}

}  // namespace YFFTLanes
