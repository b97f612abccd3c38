#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// 256-bit forms of some kernels (YPixelKernelsAVX2.cpp), chosen at run time
// on processors that have AVX2.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define Y_PIXEL_KERNELS_AVX2 1
#endif

// Row kernels of the Alphablend operator, bit-exact with its per-channel
// form v' = (s * w + v * (255 - w)) >> 8 (target alpha kept), and of the
// bilinear sampler. Every partial sum is at most 255 * 255, so channels
// packed two to a 32-bit word (or one to a 16-bit lane) never carry into
// each other.
namespace YPixelKernel {

// Rows shorter than this stay with the 128-bit forms.
constexpr int32_t kWideRow = 16;

// count pixels from pixels on, within one row.
struct Span
{
    uint32_t* pixels;
    int32_t count;
};

#if defined(Y_PIXEL_KERNELS_AVX2)
// Set during static initialisation; code that runs before it reads false
// and takes the 128-bit forms.
extern const bool kHasAVX2;
inline bool HasAVX2() { return kHasAVX2; }
void BlendConstantAVX2(uint32_t* pixels, int32_t count, uint32_t colour, uint32_t w);
// Rows of width pixels, stride pixels apart.
void BlendConstantRectAVX2(uint32_t* pixels, size_t stride, int32_t width, int32_t height, uint32_t colour,
                           uint32_t w);
// BlendConstant over each of count spans, which must not overlap.
void BlendConstantSpansAVX2(const Span* spans, int32_t count, uint32_t colour, uint32_t w);
// Handles a multiple of eight pixels from the start and returns how many;
// the caller finishes the rest.
int32_t BlendRowAVX2(uint32_t* target, const uint32_t* source, int32_t count, uint32_t opacity);
#endif

// Blue, green and red of s mixed over d with weight w; alpha bits are 0.
inline uint32_t MixColour(uint32_t s, uint32_t d, uint32_t w)
{
    const uint32_t k = 255 - w;
    const uint32_t rb = (((s & 0x00FF00FFu) * w + (d & 0x00FF00FFu) * k) >> 8) & 0x00FF00FFu;
    const uint32_t g = (((s & 0x0000FF00u) * w + (d & 0x0000FF00u) * k) >> 8) & 0x0000FF00u;
    return rb | g;
}

// All four channels of a and b mixed with weight f of b:
// (a * (255 - f) + b * f) >> 8 per channel.
inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t f)
{
    const uint32_t k = 255 - f;
    const uint32_t rb = (((a & 0x00FF00FFu) * k + (b & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
    const uint32_t ag = (((a >> 8) & 0x00FF00FFu) * k + ((b >> 8) & 0x00FF00FFu) * f) & 0xFF00FF00u;
    return rb | ag;
}

// A constant colour at weight w over count pixels.
inline void BlendConstant(uint32_t* pixels, int32_t count, uint32_t colour, uint32_t w)
{
    const uint32_t k = 255 - w;
    int32_t i = 0;
#if defined(Y_PIXEL_KERNELS_AVX2)
    if (count >= kWideRow && HasAVX2()) {
        BlendConstantAVX2(pixels, count, colour, w);
        return;
    }
#endif
    if (k == 0) {
        // The target's colour drops out: every pixel gets the same colour.
        const uint32_t value = MixColour(colour, 0, 255);
        for (; i < count; ++i)
            pixels[i] = (pixels[i] & 0xFF000000u) | value;
        return;
    }
    const uint32_t srb = (colour & 0x00FF00FFu) * w;
    const uint32_t sg = (colour & 0x0000FF00u) * w;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i keep = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
    const __m128i weight = _mm_set1_epi16(static_cast<int16_t>(k));
    const int16_t b = static_cast<int16_t>((colour & 0xFF) * w), g = static_cast<int16_t>(((colour >> 8) & 0xFF) * w),
                  r = static_cast<int16_t>(((colour >> 16) & 0xFF) * w);
    const __m128i add = _mm_setr_epi16(b, g, r, 0, b, g, r, 0);
    for (; i + 4 <= count; i += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i));
        __m128i lo = _mm_unpacklo_epi8(d, zero), hi = _mm_unpackhi_epi8(d, zero);
        lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(lo, weight), add), 8);
        hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(hi, weight), add), 8);
        const __m128i mixed = _mm_packus_epi16(lo, hi);
        const __m128i out = _mm_or_si128(_mm_andnot_si128(keep, mixed), _mm_and_si128(keep, d));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i), out);
    }
#endif
    for (; i < count; ++i) {
        const uint32_t d = pixels[i];
        const uint32_t rb = (((d & 0x00FF00FFu) * k + srb) >> 8) & 0x00FF00FFu;
        const uint32_t gg = (((d & 0x0000FF00u) * k + sg) >> 8) & 0x0000FF00u;
        pixels[i] = (d & 0xFF000000u) | rb | gg;
    }
}

// BlendConstant over each of count spans, which must not overlap.
inline void BlendConstantSpans(const Span* spans, int32_t count, uint32_t colour, uint32_t w)
{
#if defined(Y_PIXEL_KERNELS_AVX2)
    if (HasAVX2()) {
        BlendConstantSpansAVX2(spans, count, colour, w);
        return;
    }
#endif
    for (int32_t i = 0; i < count; ++i)
        BlendConstant(spans[i].pixels, spans[i].count, colour, w);
}

// A constant colour over count pixels, pixel i at weight
// (coverage[i] * alphaPlusOne) >> 8.
inline void BlendCoverage(uint32_t* pixels, const uint8_t* coverage, int32_t count, uint32_t colour,
                          uint32_t alphaPlusOne)
{
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t d = pixels[i];
        pixels[i] = (d & 0xFF000000u) | MixColour(colour, d, (coverage[i] * alphaPlusOne) >> 8);
    }
}

// BlendConstant over height rows of width pixels, stride pixels apart.
inline void BlendConstantRect(uint32_t* pixels, size_t stride, int32_t width, int32_t height, uint32_t colour,
                              uint32_t w)
{
    // Whole rows lie end to end: one span without a head and tail per row.
    if (stride == static_cast<size_t>(width) && static_cast<int64_t>(width) * height <= INT32_MAX) {
        width *= height;
        height = 1;
    }
#if defined(Y_PIXEL_KERNELS_AVX2)
    if (width >= kWideRow && HasAVX2()) {
        BlendConstantRectAVX2(pixels, stride, width, height, colour, w);
        return;
    }
#endif
    for (int32_t y = 0; y < height; ++y, pixels += stride)
        BlendConstant(pixels, width, colour, w);
}

// Source pixels over count target pixels, each at weight
// (opacity * (source alpha + 1)) >> 8. target and source must not overlap.
inline void BlendRow(uint32_t* target, const uint32_t* source, int32_t count, uint32_t opacity)
{
    int32_t i = 0;
#if defined(Y_PIXEL_KERNELS_AVX2)
    if (count >= kWideRow && HasAVX2())
        i = BlendRowAVX2(target, source, count, opacity);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i keep = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
    const __m128i one = _mm_set1_epi32(1);
    const __m128i full = _mm_set1_epi16(255);
    const __m128i factor = _mm_set1_epi32(static_cast<int32_t>(opacity));
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(target + i));
        // Weights in 32-bit lanes (products below 65536), then copied into
        // the four 16-bit lanes of their pixel.
        __m128i w = _mm_srli_epi32(_mm_mullo_epi16(_mm_add_epi32(_mm_srli_epi32(s, 24), one), factor), 8);
        w = _mm_or_si128(w, _mm_slli_epi32(w, 16));
        const __m128i wlo = _mm_unpacklo_epi32(w, w), whi = _mm_unpackhi_epi32(w, w);
        const __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
        const __m128i dlo = _mm_unpacklo_epi8(d, zero), dhi = _mm_unpackhi_epi8(d, zero);
        const __m128i lo = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(slo, wlo), _mm_mullo_epi16(dlo, _mm_sub_epi16(full, wlo))), 8);
        const __m128i hi = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(shi, whi), _mm_mullo_epi16(dhi, _mm_sub_epi16(full, whi))), 8);
        const __m128i mixed = _mm_packus_epi16(lo, hi);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i),
                         _mm_or_si128(_mm_andnot_si128(keep, mixed), _mm_and_si128(keep, d)));
    }
#endif
    for (; i < count; ++i) {
        const uint32_t s = source[i], d = target[i];
        const uint32_t w = (opacity * ((s >> 24) + 1)) >> 8;
        target[i] = (d & 0xFF000000u) | MixColour(s, d, w);
    }
}

// Bilinear samples between two source rows: sample i mixes the pixels at
// index[i] and index[i] + 1 of each row with weight fraction[i] (0..255) of
// the right one, then the two rows with weight fy of the bottom one:
// Lerp(Lerp(top pair), Lerp(bottom pair), fy).
inline void BilinearRow(const uint32_t* top, const uint32_t* bottom, const int32_t* index, const uint16_t* fraction,
                        int32_t count, uint32_t fy, uint32_t* out)
{
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    const __m128i down = _mm_set1_epi16(static_cast<int16_t>(fy));
    const __m128i up = _mm_set1_epi16(static_cast<int16_t>(255 - fy));
    auto pairs = [](const uint32_t* row, int32_t a, int32_t b) {
        // [left a, right a, left b, right b] -> [left a, left b, right a, right b]
        const __m128i p = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + a)),
                                             _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + b)));
        return _mm_shuffle_epi32(p, _MM_SHUFFLE(3, 1, 2, 0));
    };
    auto lerp = [](__m128i a, __m128i b, __m128i wa, __m128i wb) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, wa), _mm_mullo_epi16(b, wb)), 8);
    };
    for (; i + 4 <= count; i += 4) {
        const __m128i t01 = pairs(top, index[i], index[i + 1]), t23 = pairs(top, index[i + 2], index[i + 3]);
        const __m128i b01 = pairs(bottom, index[i], index[i + 1]), b23 = pairs(bottom, index[i + 2], index[i + 3]);
        const __m128i tl = _mm_unpacklo_epi64(t01, t23), tr = _mm_unpackhi_epi64(t01, t23);
        const __m128i bl = _mm_unpacklo_epi64(b01, b23), br = _mm_unpackhi_epi64(b01, b23);
        __m128i f = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(fraction + i));
        f = _mm_unpacklo_epi16(f, f);
        const __m128i flo = _mm_unpacklo_epi32(f, f), fhi = _mm_unpackhi_epi32(f, f);
        const __m128i klo = _mm_sub_epi16(full, flo), khi = _mm_sub_epi16(full, fhi);
        const __m128i topLo = lerp(_mm_unpacklo_epi8(tl, zero), _mm_unpacklo_epi8(tr, zero), klo, flo);
        const __m128i topHi = lerp(_mm_unpackhi_epi8(tl, zero), _mm_unpackhi_epi8(tr, zero), khi, fhi);
        const __m128i bottomLo = lerp(_mm_unpacklo_epi8(bl, zero), _mm_unpacklo_epi8(br, zero), klo, flo);
        const __m128i bottomHi = lerp(_mm_unpackhi_epi8(bl, zero), _mm_unpackhi_epi8(br, zero), khi, fhi);
        const __m128i lo = lerp(topLo, bottomLo, up, down), hi = lerp(topHi, bottomHi, up, down);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < count; ++i) {
        const int32_t x = index[i];
        const uint32_t f = fraction[i];
        out[i] = Lerp(Lerp(top[x], top[x + 1], f), Lerp(bottom[x], bottom[x + 1], f), fy);
    }
}

// out[i] = Lerp(row[index[i]], row[index[i] + 1], fraction[i]).
inline void LerpPairs(const uint32_t* row, const int32_t* index, const uint16_t* fraction, int32_t count,
                      uint32_t* out)
{
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    for (; i + 4 <= count; i += 4) {
        // [left 0, right 0, left 1, right 1] and the same for 2, 3.
        const __m128i p01 = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + index[i])),
                                               _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + index[i + 1])));
        const __m128i p23 = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + index[i + 2])),
                                               _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + index[i + 3])));
        __m128i f = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(fraction + i));
        f = _mm_unpacklo_epi16(f, f);
        const __m128i flo = _mm_unpacklo_epi32(f, f), fhi = _mm_unpackhi_epi32(f, f);
        // Lanes 0..3 the left pixel, 4..7 the right one: left * (255 - f) +
        // right * f, summed across the halves.
        const __m128i wlo = _mm_unpacklo_epi64(_mm_sub_epi16(full, flo), flo);
        const __m128i whi = _mm_unpackhi_epi64(_mm_sub_epi16(full, flo), flo);
        const __m128i wlo2 = _mm_unpacklo_epi64(_mm_sub_epi16(full, fhi), fhi);
        const __m128i whi2 = _mm_unpackhi_epi64(_mm_sub_epi16(full, fhi), fhi);
        const __m128i m0 = _mm_mullo_epi16(_mm_unpacklo_epi8(p01, zero), wlo);
        const __m128i m1 = _mm_mullo_epi16(_mm_unpackhi_epi8(p01, zero), whi);
        const __m128i m2 = _mm_mullo_epi16(_mm_unpacklo_epi8(p23, zero), wlo2);
        const __m128i m3 = _mm_mullo_epi16(_mm_unpackhi_epi8(p23, zero), whi2);
        const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_unpacklo_epi64(m0, m1), _mm_unpackhi_epi64(m0, m1)), 8);
        const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_unpacklo_epi64(m2, m3), _mm_unpackhi_epi64(m2, m3)), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < count; ++i)
        out[i] = Lerp(row[index[i]], row[index[i] + 1], fraction[i]);
}

// out[i] = Lerp(a[i], b[i], f).
inline void LerpRows(const uint32_t* a, const uint32_t* b, int32_t count, uint32_t f, uint32_t* out)
{
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i wb = _mm_set1_epi16(static_cast<int16_t>(f));
    const __m128i wa = _mm_set1_epi16(static_cast<int16_t>(255 - f));
    for (; i + 4 <= count; i += 4) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(x, zero), wa),
                                                        _mm_mullo_epi16(_mm_unpacklo_epi8(y, zero), wb)), 8);
        const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(x, zero), wa),
                                                        _mm_mullo_epi16(_mm_unpackhi_epi8(y, zero), wb)), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < count; ++i)
        out[i] = Lerp(a[i], b[i], f);
}

} // namespace YPixelKernel
