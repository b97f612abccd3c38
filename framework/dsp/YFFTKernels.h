#pragma once

#include <cstdint>

// The butterfly passes of the real FFT (YIppFFT.cpp) in three forms of the
// same arithmetic, operation for operation, so that every form gives the
// same bits: plain loops, 4-lane SSE2, 8-lane AVX and AVX with part of the
// sums on the multiply units as fused multiply-adds by one (chosen at run time;
// forms fall back to narrower ones where a span is shorter than their
// lanes). Complex data is split into re and im arrays; no kernel allocates
// or needs aligned arrays.
//
// A radix-4 pass of span h works on blocks of 4h points in [begin, end)
// (begin and end multiples of 4h) whose quarters hold transforms of length
// h, and leaves transforms of length 4h. Its table holds six arrays of h
// floats, the twiddles of j for m = 1, 2, 3: cos and -sin of
// 2*pi*m*j/(4h) for a pass over whole blocks (the column passes of
// YIppFFT.cpp give slices of a longer pass's twiddles instead). A radix-2
// pass of span h has cos and -sin of pi*j/h in two arrays of h floats.
struct YFFTKernelSet
{
    // The first radix-4 pass over positions [begin, end) (multiples of 4)
    // of m points: reads z (interleaved, natural order) in bit-reversed
    // order, so that positions 4t .. 4t+3 combine the points reversed[t],
    // + m/2, + m/4 and + 3m/4 with the twiddles 1 and -i.
    void (*firstPass)(const float* z, float* re, float* im, int32_t m, int32_t begin, int32_t end,
                      const int32_t* reversed);
    // The first pass followed by the pass of span 4 (radix 2 or 4, its
    // table as above) over [begin, end), multiples of 4 * radix: both in
    // one sweep, every butterfly as in the two passes.
    void (*firstPassSpan4)(const float* z, float* re, float* im, int32_t m, int32_t begin, int32_t end,
                           const int32_t* reversed, int32_t radix, const float* table);
    void (*radix4)(float* re, float* im, int32_t begin, int32_t end, int32_t h, const float* table);
    void (*radix2)(float* re, float* im, int32_t begin, int32_t end, int32_t h, const float* table);
    // The split of the complex transform Z of m = n/2 points into bins k
    // and m - k of the real spectrum for k in [begin, end) (1 <= begin,
    // end <= m/2 + 1), in the packed layout (x[2k], x[2k+1]); splitCos and
    // splitSin hold cos and sin of 2*pi*k/n for k = 0 .. m/2.
    void (*split)(float* x, const float* re, const float* im, int32_t m, int32_t begin, int32_t end,
                  const float* splitCos, const float* splitSin);
    // The inverse of split, in place: bins k and m - k of the packed
    // spectrum in x for k in [begin, end) become points k and m - k of the
    // complex sequence whose forward transform, its real and imaginary
    // parts swapped, gives the signal: z[k] = (X[k] + X*[m-k]) +
    // i*(X[k] - X*[m-k])*W^-k stored as (imaginary, real).
    void (*merge)(float* x, int32_t m, int32_t begin, int32_t end, const float* splitCos, const float* splitSin);
    // x[2i] = im[i] * k, x[2i+1] = re[i] * k for i < m.
    void (*interleaveSwapped)(float* x, const float* re, const float* im, int32_t m, float k);
    // One radix-4 butterfly per column c < columns (a multiple of 8), out of
    // place: rows k = 0 .. 3 of the source at src + k*srcStride + c, of the
    // destination at dst + k*dstStride + c, the twiddles of column c at
    // table + c + a*tableStride for the six arrays a (as radix4 with
    // h = tableStride reads t + j).
    void (*radix4Rows)(const float* srcRe, const float* srcIm, int32_t srcStride, float* dstRe, float* dstIm,
                       int32_t dstStride, int32_t columns, const float* table, int32_t tableStride);
};

const YFFTKernelSet& YFFTPlainKernels();
const YFFTKernelSet& YFFTSSE2Kernels();
const YFFTKernelSet& YFFTAVXKernels();
const YFFTKernelSet& YFFTFMAKernels();
const YFFTKernelSet& YFFTAVX512Kernels();

// Whether the processor and system run AVX, and AVX with FMA; set once at
// load, tests may clear them to force the narrower forms.
extern bool YFFTHasAVX;
extern bool YFFTHasFMA;
extern bool YFFTHasAVX512;

// The set the transforms use now: FMA (where AVX is set too), AVX, SSE2
// (YCPUHasSSE2) or plain.
const YFFTKernelSet& YFFTActiveKernels();
