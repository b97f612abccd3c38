/*
 * Runs the FFT passes one element at a time and picks the kernel set for the running processor.
 * Going forward, the first pass gathers interleaved points into the re and im arrays, the radix
 * passes combine them there in place, and Split writes the packed spectrum. Going back, Merge
 * rewrites a packed spectrum in place as swapped complex points, and InterleaveSwapped swaps the
 * parts back after the transform. Regrouping a sum here changes its rounding and so breaks bit
 * equality with the vector forms.
 */
#include "framework/dsp/YFFTKernels.h"

#include "framework/dsp/YCPUFeatures.h"


// The plain forms; the vector forms repeat these expressions lane by lane.

namespace {

void FirstPass(const float* z, float* re, float* im, int32_t m, int32_t begin, int32_t end,
               const int32_t* reversed)
{
    const int32_t quarter = m / 4;
    for (int32_t g = begin; g < end; g += 4) {
        // With m = 16 and r = 2 the group combines points 2, 10, 6 and 14; the factor 2 below
        // steps over re, im pairs.
        const int32_t r = reversed[g / 4];
        const float* p0 = z + 2 * r;
        const float* p1 = z + 2 * (r + 2 * quarter);
        const float* p2 = z + 2 * (r + quarter);
        const float* p3 = z + 2 * (r + 3 * quarter);
        const float t0r = p0[0] + p1[0], t0i = p0[1] + p1[1];
        const float t1r = p0[0] - p1[0], t1i = p0[1] - p1[1];
        const float t2r = p2[0] + p3[0], t2i = p2[1] + p3[1];
        const float t3r = p2[0] - p3[0], t3i = p2[1] - p3[1];
        re[g] = t0r + t2r;
        im[g] = t0i + t2i;
        // Outputs 1 and 3 are t1 - i*t3 and t1 + i*t3; multiplying by i only swaps parts and flips
        // a sign.
        re[g + 1] = t1r + t3i;
        im[g + 1] = t1i - t3r;
        re[g + 2] = t0r - t2r;
        im[g + 2] = t0i - t2i;
        re[g + 3] = t1r - t3i;
        im[g + 3] = t1i + t3r;
    }
}

// The butterfly of points a, a + h, a + 2h, a + 3h with the twiddles
// t[j + k*h].
inline void Butterfly4(float* re, float* im, int32_t a, int32_t h, const float* t, int32_t j)
{
    // Bit-reversed input puts the m = 2 transform in the second quarter, so b takes c2, s2 and c
    // takes c1, s1. The outputs land in natural order.
    const int32_t b = a + h, c = b + h, d = c + h;
    const float c1 = t[j], s1 = t[h + j], c2 = t[2 * h + j], s2 = t[3 * h + j];
    const float c3 = t[4 * h + j], s3 = t[5 * h + j];
    const float br = re[b] * c2 - im[b] * s2, bi = re[b] * s2 + im[b] * c2;
    const float cr = re[c] * c1 - im[c] * s1, ci = re[c] * s1 + im[c] * c1;
    const float dr = re[d] * c3 - im[d] * s3, di = re[d] * s3 + im[d] * c3;
    const float p0r = re[a] + br, p0i = im[a] + bi, p1r = re[a] - br, p1i = im[a] - bi;
    const float p2r = cr + dr, p2i = ci + di, p3r = cr - dr, p3i = ci - di;
    re[a] = p0r + p2r;
    im[a] = p0i + p2i;
    re[c] = p0r - p2r;
    im[c] = p0i - p2i;
    re[b] = p1r + p3i;
    im[b] = p1i - p3r;
    re[d] = p1r - p3i;
    im[d] = p1i + p3r;
}

void Radix4(float* re, float* im, int32_t begin, int32_t end, int32_t h, const float* t)
{
    for (int32_t g = begin; g < end; g += 4 * h)
        for (int32_t j = 0; j < h; ++j)
            Butterfly4(re, im, g + j, h, t, j);
}

void Radix2(float* re, float* im, int32_t begin, int32_t end, int32_t h, const float* t)
{
    for (int32_t g = begin; g < end; g += 2 * h) {
        for (int32_t j = 0; j < h; ++j) {
            const int32_t p = g + j, q = p + h;
            const float c = t[j], s = t[h + j];
            const float tr = re[q] * c - im[q] * s, ti = re[q] * s + im[q] * c;
            // Point p is saved first because both results need its old value.
            const float ar = re[p], ai = im[p];
            re[p] = ar + tr;
            im[p] = ai + ti;
            re[q] = ar - tr;
            im[q] = ai - ti;
        }
    }
}

void FirstPassSpan4(const float* z, float* re, float* im, int32_t m, int32_t begin, int32_t end,
                    const int32_t* reversed, int32_t radix, const float* table)
{
    FirstPass(z, re, im, m, begin, end, reversed);
    if (radix == 4)
        Radix4(re, im, begin, end, 4, table);
    else
        Radix2(re, im, begin, end, 4, table);
}

void Split(float* x, const float* re, const float* im, int32_t m, int32_t begin, int32_t end,
           const float* splitCos, const float* splitSin)
{
    // k = 0 must stay out of the range: its partner would be point m, one past the last.
    for (int32_t k = begin; k < end; ++k) {
        const int32_t j = m - k;
        const float fer = (re[k] + re[j]) * 0.5f, fei = (im[k] - im[j]) * 0.5f;
        const float fo = (im[k] + im[j]) * 0.5f, foi = (re[j] - re[k]) * 0.5f;
        // s is negated to give W^k = cos - i*sin, which turns the odd samples' spectrum (fo, foi)
        // before it joins the even one (fer, fei).
        const float c = splitCos[k], s = -splitSin[k];
        const float tr = c * fo - s * foi, ti = c * foi + s * fo;
        x[2 * k] = fer + tr;
        x[2 * k + 1] = fei + ti;
        // Bin m - k is the conjugate of even minus turned odd. For m = 8, k = 1 also fills bin 7,
        // while k = 4 is its own partner and is written once.
        if (j != k) {
            x[2 * j] = fer - tr;
            x[2 * j + 1] = ti - fei;
        }
    }
}

void Merge(float* x, int32_t m, int32_t begin, int32_t end, const float* splitCos, const float* splitSin)
{
    for (int32_t k = begin; k < end; ++k) {
        const int32_t j = m - k;
        // All four values are read before either bin is overwritten. A k beyond m/2 would convert
        // a finished pair again.
        const float xkr = x[2 * k], xki = x[2 * k + 1], xjr = x[2 * j], xji = x[2 * j + 1];
        const float c = splitCos[k], s = splitSin[k];
        {
            // Split's halves are absent, so points come out doubled; an unscaled m-point transform
            // then brings the total gain to 2m = n.
            const float ar = xkr + xjr, ai = xki - xji;
            const float br = xkr - xjr, bi = xki + xji;
            const float cr = br * c - bi * s, ci = br * s + bi * c;
            x[2 * k] = ai + cr;
            x[2 * k + 1] = ar - ci;
        }
        // Bin m-k, with W^-(m-k) = -conj(W^-k).
        if (j != k) {
            const float ar = xjr + xkr, ai = xji - xki;
            const float br = xjr - xkr, bi = xji + xki;
            const float cr = -(br * c + bi * s), ci = -(bi * c - br * s);
            x[2 * j] = ai + cr;
            x[2 * j + 1] = ar - ci;
        }
    }
}

void InterleaveSwapped(float* x, const float* re, const float* im, int32_t m, float k)
{
    for (int32_t i = 0; i < m; ++i) {
        x[2 * i] = im[i] * k;
        x[2 * i + 1] = re[i] * k;
    }
}

void Radix4Rows(const float* sre, const float* sim, int32_t ss, float* dre, float* dim, int32_t ds, int32_t columns,
                const float* t, int32_t ts)
{
    for (int32_t c = 0; c < columns; ++c) {
        // Copying a column into four adjacent points lets Butterfly4 run at h = 1, where its table
        // index j + k*h is simply k.
        float r[4], i[4];
        for (int k = 0; k < 4; ++k) {
            r[k] = sre[k * ss + c];
            i[k] = sim[k * ss + c];
        }
        // The butterfly of points 0, 1, 2, 3 at span 1 with the twiddles of column c.
        const float w[6] = {t[c], t[ts + c], t[2 * ts + c], t[3 * ts + c], t[4 * ts + c], t[5 * ts + c]};
        Butterfly4(r, i, 0, 1, w, 0);
        for (int k = 0; k < 4; ++k) {
            dre[k * ds + c] = r[k];
            dim[k * ds + c] = i[k];
        }
    }
}

// The order must follow the struct's fields: Radix4 and Radix2 share a signature, so swapping them
// would still compile.
constexpr YFFTKernelSet kPlain{FirstPass, FirstPassSpan4, Radix4, Radix2, Split, Merge, InterleaveSwapped, Radix4Rows};

}  // namespace

const YFFTKernelSet& YFFTPlainKernels() { return kPlain; }

// A wider set needs every narrower flag too: with YFFTHasFMA cleared, AVX is chosen even if
// YFFTHasAVX512 is set. The flags are read at each call.
const YFFTKernelSet& YFFTActiveKernels()
{
    if (!YCPUHasSSE2)
        return kPlain;
    if (!YFFTHasAVX)
        return YFFTSSE2Kernels();
    if (!YFFTHasFMA)
        return YFFTAVXKernels();
    return YFFTHasAVX512 ? YFFTAVX512Kernels() : YFFTFMAKernels();
}
