#include "framework/graphics/YPixelKernels.h"

#if defined(Y_PIXEL_KERNELS_AVX2)

#include <algorithm>
#include <cstdint>
#include <immintrin.h>

// The 256-bit forms of the row kernels, for processors that have AVX2; the
// same arithmetic as the 128-bit forms in YPixelKernels.h, eight pixels at a
// time. Unpacking and packing both work within 128-bit halves, so pixels
// keep their order.
namespace YPixelKernel {

namespace {

// Pixels from p to the next multiple of bytes.
int32_t AlignmentGap(const uint32_t* p, uintptr_t bytes)
{
    const uintptr_t misalignment = reinterpret_cast<uintptr_t>(p) & (bytes - 1);
    return misalignment == 0 ? 0 : static_cast<int32_t>((bytes - misalignment) / sizeof(uint32_t));
}

bool DetectAVX2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}

} // namespace

extern const bool kHasAVX2 = DetectAVX2();

namespace {

// The constants of BlendConstant for eight pixels at a time.
struct ConstantBlend
{
    __m256i keep;   // the target's alpha bits
    __m256i weight; // 255 - w in every 16-bit lane
    __m256i add;    // colour * w per channel
    __m256i value;  // the result's colour when w is 255
    bool plain;     // w is 255: the target's colour drops out
    uint32_t colour;
    uint32_t w;
    uint32_t plainColour; // value's colour, for single pixels
};

__attribute__((target("avx2"))) inline __m256i BlendEight(__m256i d, const ConstantBlend& c)
{
    if (c.plain)
        return _mm256_or_si256(_mm256_and_si256(d, c.keep), c.value);
    const __m256i zero = _mm256_setzero_si256();
    __m256i lo = _mm256_unpacklo_epi8(d, zero), hi = _mm256_unpackhi_epi8(d, zero);
    lo = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(lo, c.weight), c.add), 8);
    hi = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(hi, c.weight), c.add), 8);
    const __m256i mixed = _mm256_packus_epi16(lo, hi);
    return _mm256_or_si256(_mm256_andnot_si256(c.keep, mixed), _mm256_and_si256(c.keep, d));
}

// The same for four pixels.
__attribute__((target("avx2"))) inline __m128i BlendFour(__m128i d, const ConstantBlend& c)
{
    const __m128i keep = _mm256_castsi256_si128(c.keep);
    if (c.plain)
        return _mm_or_si128(_mm_and_si128(d, keep), _mm256_castsi256_si128(c.value));
    const __m128i zero = _mm_setzero_si128();
    const __m128i weight = _mm256_castsi256_si128(c.weight), add = _mm256_castsi256_si128(c.add);
    __m128i lo = _mm_unpacklo_epi8(d, zero), hi = _mm_unpackhi_epi8(d, zero);
    lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(lo, weight), add), 8);
    hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(hi, weight), add), 8);
    const __m128i mixed = _mm_packus_epi16(lo, hi);
    return _mm_or_si128(_mm_andnot_si128(keep, mixed), _mm_and_si128(keep, d));
}

// Fewer than eight pixels from p: four at once when there are four, the
// rest one at a time. (Masked vector stores would stall the next row's
// first load, which overlaps their masked-off part.)
__attribute__((target("avx2"))) inline void BlendFew(uint32_t* p, int32_t n, const ConstantBlend& c)
{
    int32_t i = 0;
    for (; i < (n & 3); ++i)
        p[i] = (p[i] & 0xFF000000u) | (c.plain ? c.plainColour : MixColour(c.colour, p[i], c.w));
    if (i < n) {
        __m128i* q = reinterpret_cast<__m128i*>(p + i);
        _mm_storeu_si128(q, BlendFour(_mm_loadu_si128(q), c));
    }
}

// The whole row: a head up to a 32-byte boundary (so that no 32-byte access
// straddles two cache lines), sixteen pixels at a time, a tail.
__attribute__((target("avx2"))) inline void BlendConstantRow(uint32_t* pixels, int32_t count,
                                                              const ConstantBlend& constants)
{
    // A local copy: the pixel stores cannot change it, so it stays in
    // registers and its plain branch is decided once.
    const ConstantBlend c = constants;
    int32_t i = std::min(count, AlignmentGap(pixels, 32));
    if (i > 0)
        BlendFew(pixels, i, c);
    for (; i + 16 <= count; i += 16) {
        __m256i* p = reinterpret_cast<__m256i*>(pixels + i);
        const __m256i a = _mm256_load_si256(p), b = _mm256_load_si256(p + 1);
        _mm256_store_si256(p, BlendEight(a, c));
        _mm256_store_si256(p + 1, BlendEight(b, c));
    }
    if (i + 8 <= count) {
        __m256i* p = reinterpret_cast<__m256i*>(pixels + i);
        _mm256_store_si256(p, BlendEight(_mm256_load_si256(p), c));
        i += 8;
    }
    if (i < count) {
        // Tail: four at once first, so the single pixels come last.
        const int32_t n = count - i;
        if (n >= 4) {
            __m128i* q = reinterpret_cast<__m128i*>(pixels + i);
            _mm_storeu_si128(q, BlendFour(_mm_loadu_si128(q), c));
            i += 4;
        }
        for (; i < count; ++i)
            pixels[i] = (pixels[i] & 0xFF000000u) | (c.plain ? c.plainColour : MixColour(c.colour, pixels[i], c.w));
    }
}

__attribute__((target("avx2"))) ConstantBlend MakeConstantBlend(uint32_t colour, uint32_t w)
{
    const int16_t b = static_cast<int16_t>((colour & 0xFF) * w), g = static_cast<int16_t>(((colour >> 8) & 0xFF) * w),
                  r = static_cast<int16_t>(((colour >> 16) & 0xFF) * w);
    ConstantBlend c;
    c.keep = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
    c.weight = _mm256_set1_epi16(static_cast<int16_t>(255 - w));
    c.add = _mm256_setr_epi16(b, g, r, 0, b, g, r, 0, b, g, r, 0, b, g, r, 0);
    c.value = _mm256_set1_epi32(static_cast<int32_t>(MixColour(colour, 0, 255)));
    c.plain = w == 255;
    c.colour = colour;
    c.w = w;
    c.plainColour = MixColour(colour, 0, 255);
    return c;
}

// A span at weight 255: each pixel becomes (pixel & keep) | value, which
// only reads the pixel's alpha and leaves it, so writing a pixel twice
// gives the same result. The head and tail vectors overlap the aligned
// middle; they are loaded first and stored last, so no load waits for an
// overlapping store.
__attribute__((target("avx2"))) inline __m256i PlainEight(const void* p, __m256i keep, __m256i value)
{
    return _mm256_or_si256(_mm256_and_si256(_mm256_loadu_si256(static_cast<const __m256i*>(p)), keep), value);
}

__attribute__((target("avx2"))) inline __m128i PlainFour(const void* p, __m256i keep, __m256i value)
{
    return _mm_or_si128(_mm_and_si128(_mm_loadu_si128(static_cast<const __m128i*>(p)), _mm256_castsi256_si128(keep)),
                        _mm256_castsi256_si128(value));
}

__attribute__((target("avx2"))) inline void PlainSpan(uint32_t* p, int32_t n, __m256i keep, __m256i value)
{
    if (n >= 8) {
        uint32_t* last = p + n - 8;
        const __m256i head = PlainEight(p, keep, value), tail = PlainEight(last, keep, value);
        // The first 32-byte boundary after p (at most eight pixels on).
        uint32_t* q = p + 8 - (reinterpret_cast<uintptr_t>(p + 8) & 31) / sizeof(uint32_t);
        for (; q + 8 <= p + n; q += 8)
            _mm256_store_si256(reinterpret_cast<__m256i*>(q), PlainEight(q, keep, value));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), head);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(last), tail);
        return;
    }
    if (n >= 4) {
        uint32_t* last = p + n - 4;
        const __m128i head = PlainFour(p, keep, value), tail = PlainFour(last, keep, value);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), head);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(last), tail);
        return;
    }
    const uint32_t plain = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm256_castsi256_si128(value)));
    for (int32_t i = 0; i < n; ++i)
        p[i] = (p[i] & 0xFF000000u) | plain;
}

} // namespace

__attribute__((target("avx2"))) void BlendConstantSpansAVX2(const Span* spans, int32_t count, uint32_t colour,
                                                             uint32_t w)
{
    const ConstantBlend c = MakeConstantBlend(colour, w);
    if (c.plain) {
        for (int32_t i = 0; i < count; ++i)
            PlainSpan(spans[i].pixels, spans[i].count, c.keep, c.value);
        return;
    }
    for (int32_t i = 0; i < count; ++i)
        BlendConstantRow(spans[i].pixels, spans[i].count, c);
}

__attribute__((target("avx2"))) void BlendConstantAVX2(uint32_t* pixels, int32_t count, uint32_t colour, uint32_t w)
{
    BlendConstantRow(pixels, count, MakeConstantBlend(colour, w));
}

__attribute__((target("avx2"))) void BlendConstantRectAVX2(uint32_t* pixels, size_t stride, int32_t width,
                                                            int32_t height, uint32_t colour, uint32_t w)
{
    const ConstantBlend c = MakeConstantBlend(colour, w);
    for (int32_t y = 0; y < height; ++y, pixels += stride)
        BlendConstantRow(pixels, width, c);
}

__attribute__((target("avx2"))) int32_t BlendRowAVX2(uint32_t* target, const uint32_t* source, int32_t count,
                                                      uint32_t opacity)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i keep = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i full = _mm256_set1_epi16(255);
    const __m256i factor = _mm256_set1_epi32(static_cast<int32_t>(opacity));
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
        __m256i* t = reinterpret_cast<__m256i*>(target + i);
        const __m256i d = _mm256_loadu_si256(t);
        __m256i w =
            _mm256_srli_epi32(_mm256_mullo_epi16(_mm256_add_epi32(_mm256_srli_epi32(s, 24), one), factor), 8);
        w = _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
        const __m256i wlo = _mm256_unpacklo_epi32(w, w), whi = _mm256_unpackhi_epi32(w, w);
        const __m256i lo = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), wlo),
                             _mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), _mm256_sub_epi16(full, wlo))),
            8);
        const __m256i hi = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), whi),
                             _mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), _mm256_sub_epi16(full, whi))),
            8);
        const __m256i mixed = _mm256_packus_epi16(lo, hi);
        _mm256_storeu_si256(t, _mm256_or_si256(_mm256_andnot_si256(keep, mixed), _mm256_and_si256(keep, d)));
    }
    return i;
}

} // namespace YPixelKernel

#endif
