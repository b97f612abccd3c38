/*
 * Computes the same array operations as the plain kernels, with four float lanes or two double
 * lanes at a time. Element-wise kernels hand a vector lambda and a scalar lambda to one driver,
 * which decides the indexes each of them gets; sums use a second driver, and complex products,
 * double biquads and polynomial fills have templates of their own. The aligned loads and stores in
 * the lambdas are valid only because the driver first aligns the very pointer they use. Sums and
 * the one-pole filter group their additions differently from the plain code, so their last bits
 * may differ, while biquads and fills keep the scalar order.
 */
#include "framework/dsp/YVectorKernels.h"

#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// SSE forms of the array kernels. Element-wise kernels run scalars until the
// first destination is 16-byte aligned, then 16 floats a step with aligned
// stores and unaligned source loads, then (single-array kernels) four at a
// time and the rest one by one. Targets without SSE2 at compile time run the
// plain twins.

#if defined(__SSE2__)

namespace {

// Must stay a power of two, because Aligned turns it into a bit mask by subtracting one.
constexpr uintptr_t kVectorAlignment = 16;

// Tests the low four address bits: an address ending in hex 8 gives 8 and is not aligned, one
// ending in 0 gives 0 and is.
inline bool Aligned(const void* p) { return (reinterpret_cast<uintptr_t>(p) & (kVectorAlignment - 1)) == 0; }

// Runs scalar(i) up to the aligned point of alignTo, vec(i) over 4-float
// groups (four of them a step), then scalar(i) for the rest.
template <typename Vec, typename Scalar>
inline void Run(const float* alignTo, int32_t n, bool fourLaneTail, Vec vec, Scalar scalar)
{
    // Worked case: alignTo ends in hex 4 and n = 40. Scalars take 0 to 2, the 16-wide loop takes 3
    // to 34, and then with fourLaneTail one group takes 35 to 38 and a scalar takes 39; without
    // it, scalars take 35 to 39.
    int32_t i = 0;
    // For a float-aligned pointer this takes at most three steps. The test on n comes first so
    // that a short array may end before an aligned point is reached.
    while (i < n && !Aligned(alignTo + i))
        scalar(i++);
    // Moving in multiples of four floats keeps alignTo + i on a 16-byte boundary for every vec
    // call, here and in the tail loop.
    for (; i + 16 <= n; i += 16) {
        vec(i);
        vec(i + 4);
        vec(i + 8);
        vec(i + 12);
    }
    if (fourLaneTail)
        for (; i + 4 <= n; i += 4)
            vec(i);
    for (; i < n; ++i)
        scalar(i);
}

// Lane 2 and 3 onto lane 0 and 1, then lane 1 onto lane 0.
inline float HorizontalSum(__m128 v)
{
    // For lanes 1, 2, 3, 4 upper is 3, 4, 3, 4 and pair is 4, 6, 6, 8; adding lane 1 to lane 0
    // gives 10. Only the low two lanes of pair matter.
    const __m128 upper = _mm_movehl_ps(v, v);
    const __m128 pair = _mm_add_ps(v, upper);
    return _mm_cvtss_f32(_mm_add_ss(pair, _mm_shuffle_ps(pair, pair, 1)));
}

inline float HorizontalMax(__m128 v)
{
    // Same folding as the sum: the upper half is compared onto the lower half, then lane 1 onto
    // lane 0.
    const __m128 pair = _mm_max_ps(v, _mm_movehl_ps(v, v));
    return _mm_cvtss_f32(_mm_max_ss(pair, _mm_shuffle_ps(pair, pair, 1)));
}

inline float HorizontalMin(__m128 v)
{
    const __m128 pair = _mm_min_ps(v, _mm_movehl_ps(v, v));
    return _mm_cvtss_f32(_mm_min_ss(pair, _mm_shuffle_ps(pair, pair, 1)));
}

// All bits but the sign. ANDing with it gives the absolute value without a branch, turns -0 into
// +0 and leaves NaN a NaN.
inline __m128 AbsMask() { return _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF)); }

// Sum of f(vector) over 4-float groups, then the scalar rest.
template <typename Vec, typename Scalar>
inline float Reduce(int32_t n, Vec vec, Scalar scalar)
{
    // Each lane adds up every fourth element, so the order of additions differs from the plain
    // left-to-right sum and rounding can differ too. With n = 6 the vector takes elements 0 to 3
    // and the scalar loop 4 and 5; with n = 0 the result is zero.
    __m128 acc = _mm_setzero_ps();
    int32_t i = 0;
    for (; i + 16 <= n; i += 16) {
        acc = _mm_add_ps(acc, vec(i));
        acc = _mm_add_ps(acc, vec(i + 4));
        acc = _mm_add_ps(acc, vec(i + 8));
        acc = _mm_add_ps(acc, vec(i + 12));
    }
    for (; i + 4 <= n; i += 4)
        acc = _mm_add_ps(acc, vec(i));
    // The lanes are folded before the leftovers are added, so the scalar values join the finished
    // vector total.
    float s = HorizontalSum(acc);
    for (; i < n; ++i)
        s += scalar(i);
    return s;
}

}  // namespace

void YSSEMax(const float* x, int32_t n, float* out)
{
    // Fewer than four values cannot fill the seed vector below. The plain twin also covers an
    // empty array, where *out is left as it was.
    if (n < 4)
        return YPlainKernels::Max(x, n, out);
    // The first four values seed the running maximum, so no artificial starting value is needed
    // and an array of only negative numbers gives the right answer.
    __m128 m = _mm_loadu_ps(x);
    int32_t i = 4;
    // _mm_max_ps returns its second operand when either one is NaN, so the operand order decides
    // what happens to NaN input.
    for (; i + 4 <= n; i += 4)
        m = _mm_max_ps(m, _mm_loadu_ps(x + i));
    float r = HorizontalMax(m);
    for (; i < n; ++i)
        r = x[i] > r ? x[i] : r;
    *out = r;
}

void YSSEMin(const float* x, int32_t n, float* out)
{
    if (n < 4)
        return YPlainKernels::Min(x, n, out);
    // Seeded with real data as in YSSEMax; a zero start would be wrong for an array of only
    // positive numbers.
    __m128 m = _mm_loadu_ps(x);
    int32_t i = 4;
    for (; i + 4 <= n; i += 4)
        m = _mm_min_ps(m, _mm_loadu_ps(x + i));
    float r = HorizontalMin(m);
    for (; i < n; ++i)
        r = x[i] < r ? x[i] : r;
    *out = r;
}

void YSSEMinMax(const float* x, int32_t n, float* min, float* max)
{
    if (n < 4)
        return YPlainKernels::MinMax(x, n, min, max);
    // Both running vectors start from the same four values and are updated from one load per
    // group, so the array is read once where the plain twin makes two passes.
    __m128 lo = _mm_loadu_ps(x);
    __m128 hi = lo;
    int32_t i = 4;
    for (; i + 4 <= n; i += 4) {
        const __m128 v = _mm_loadu_ps(x + i);
        lo = _mm_min_ps(lo, v);
        hi = _mm_max_ps(hi, v);
    }
    float rl = HorizontalMin(lo), rh = HorizontalMax(hi);
    for (; i < n; ++i) {
        rl = x[i] < rl ? x[i] : rl;
        rh = x[i] > rh ? x[i] : rh;
    }
    *min = rl;
    *max = rh;
}

void YSSEMaxAbs(const float* x, int32_t n, float* out)
{
    if (n < 4)
        return YPlainKernels::MaxAbs(x, n, out);
    const __m128 mask = AbsMask();
    // The sign has to be cleared on the seed too, otherwise a large negative value among the first
    // four would be missed.
    __m128 m = _mm_and_ps(_mm_loadu_ps(x), mask);
    int32_t i = 4;
    for (; i + 4 <= n; i += 4)
        m = _mm_max_ps(m, _mm_and_ps(_mm_loadu_ps(x + i), mask));
    float r = HorizontalMax(m);
    for (; i < n; ++i) {
        const float a = std::fabs(x[i]);
        r = a > r ? a : r;
    }
    *out = r;
}

bool YSSEAllFinite(const float* x, int32_t n)
{
    // A value is NaN or infinite exactly when its exponent bits are all set.
    const __m128i exponent = _mm_set1_epi32(0x7F800000);
    // Yields all ones in each lane that holds NaN or infinity. The sign and mantissa are masked
    // off first, so both infinities and every NaN pattern match.
    const auto bad = [&](int32_t i) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + i));
        return _mm_cmpeq_epi32(_mm_and_si128(v, exponent), exponent);
    };
    // Collects the bad lanes of all groups without branching; one test at the end decides.
    __m128i any = _mm_setzero_si128();
    int32_t i = 0;
    for (; i + 8 <= n; i += 8)
        any = _mm_or_si128(any, _mm_or_si128(bad(i), bad(i + 4)));
    // At most one group of four can be left after the loop of eight. Anything shorter goes to the
    // plain twin in the return statement.
    if (i + 4 <= n) {
        any = _mm_or_si128(any, bad(i));
        i += 4;
    }
    // The plain twin runs only when the vector part found nothing bad and one to three values
    // remain.
    return _mm_movemask_epi8(any) == 0 && (i >= n || YPlainKernels::AllFinite(x + i, n - i));
}

bool YSSEAllFiniteChannels(const float* const* x, int32_t count, int32_t n)
{
    // The top half of each value without its sign is 0x7F80 or more exactly
    // when the exponent bits are all set: one running 16-bit maximum over
    // every channel, tested once. Channels of four values or more are read
    // a vector at a time, two channels side by side where two follow each
    // other, the last vector ending at n (it may overlap the one before).
    const __m128i top = _mm_set1_epi32(0x7FFF0000);
    const auto at = [&top](const float* p) {
        return _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), top);
    };
    __m128i highest = _mm_setzero_si128();
    const float* previous = nullptr;
    for (int32_t c = 0; c < count; ++c) {
        const float* p = x[c];
        // A null channel is skipped, as is one that repeats the pointer before it, since its
        // values are already in the maximum.
        const bool skip = p == nullptr || p == previous;
        previous = p;
        if (skip)
            continue;
        if (n < 4) {
            // Too short for a vector load, so each value is moved in alone. memcpy reads the
            // float's bits without breaking the aliasing rules, and an n of zero adds nothing.
            for (int32_t i = 0; i < n; ++i) {
                int32_t bits;
                std::memcpy(&bits, p + i, sizeof bits);
                highest = _mm_max_epi16(highest, _mm_and_si128(_mm_cvtsi32_si128(bits), top));
            }
            continue;
        }
        // Start of the final vector, which always ends exactly at n. With n = 10 the loop reads
        // from 0 and 4 and the last load starts at 6, reading 6 and 7 twice; a maximum is not
        // changed by repeats.
        const int32_t last = n - 4;
        // The following channel is paired with this one only if it exists, is not null and is a
        // different array.
        const float* q = c + 1 < count ? x[c + 1] : nullptr;
        if (q != nullptr && q != p) {
            for (int32_t i = 0; i < last; i += 4)
                highest = _mm_max_epi16(highest, _mm_max_epi16(at(p + i), at(q + i)));
            highest = _mm_max_epi16(highest, _mm_max_epi16(at(p + last), at(q + last)));
            // The pair consumed two channels, so previous must name the second one and c must
            // advance once more; otherwise q would be scanned again or the next repeat missed.
            previous = q;
            ++c;
            continue;
        }
        // Reached when no partner is available: the same walk over one channel, with the same
        // overlapping last vector.
        for (int32_t i = 0; i < last; i += 4)
            highest = _mm_max_epi16(highest, at(p + i));
        highest = _mm_max_epi16(highest, at(p + last));
    }
    // The largest finite float has 0x7F7F in its upper half and infinity has 0x7F80, so any lane
    // above 0x7F7F means a bad value. The cleared lower halves stay zero and never trigger it.
    return _mm_movemask_epi8(_mm_cmpgt_epi16(highest, _mm_set1_epi16(0x7F7F))) == 0;
}

void YSSESum(const float* x, int32_t n, float* out)
{
    *out = Reduce(n, [&](int32_t i) { return _mm_loadu_ps(x + i); }, [&](int32_t i) { return x[i]; });
}

void YSSESumAbs(const float* x, int32_t n, float* out)
{
    // The vector lambda clears signs by mask and the scalar one by fabs, so both feed absolute
    // values into the same total.
    const __m128 mask = AbsMask();
    *out = Reduce(
        n, [&](int32_t i) { return _mm_and_ps(_mm_loadu_ps(x + i), mask); },
        [&](int32_t i) { return std::fabs(x[i]); });
}

void YSSEDot(const float* a, const float* b, int32_t n, float* out)
{
    *out = Reduce(
        n, [&](int32_t i) { return _mm_mul_ps(_mm_loadu_ps(a + i), _mm_loadu_ps(b + i)); },
        [&](int32_t i) { return a[i] * b[i]; });
}

// Passing the same array twice is fine because YSSEDot only reads its inputs.
void YSSESumSquares(const float* x, int32_t n, float* out) { YSSEDot(x, x, n, out); }

void YSSEAddScalar(float* x, int32_t n, float k)
{
    const __m128 vk = _mm_set1_ps(k);
    // x is both source and destination, so the alignment Run establishes covers the load as well
    // as the store.
    Run(x, n, true, [&](int32_t i) { _mm_store_ps(x + i, _mm_add_ps(_mm_load_ps(x + i), vk)); },
        [&](int32_t i) { x[i] += k; });
}

void YSSEAdd(float* dst, const float* src, int32_t n)
{
    // Run aligns dst only; src may sit at any offset, which is why it is loaded unaligned. dst and
    // src may be the same array, but a shifted overlap can differ from the plain result because
    // four values are read before any is written.
    Run(dst, n, false,
        [&](int32_t i) { _mm_store_ps(dst + i, _mm_add_ps(_mm_load_ps(dst + i), _mm_loadu_ps(src + i))); },
        [&](int32_t i) { dst[i] += src[i]; });
}

void YSSESubtract(float* dst, const float* src, int32_t n)
{
    Run(dst, n, false,
        [&](int32_t i) { _mm_store_ps(dst + i, _mm_sub_ps(_mm_load_ps(dst + i), _mm_loadu_ps(src + i))); },
        [&](int32_t i) { dst[i] -= src[i]; });
}

void YSSEClip(float* x, int32_t n, float lo, float hi)
{
    const __m128 vlo = _mm_set1_ps(lo), vhi = _mm_set1_ps(hi);
    // Both lambdas apply lo first and hi second, and both turn a NaN sample into lo when lo is not
    // above hi: the failed comparison selects the bound. The operand order must therefore stay the
    // same in the two.
    Run(x, n, true,
        [&](int32_t i) { _mm_store_ps(x + i, _mm_min_ps(_mm_max_ps(_mm_load_ps(x + i), vlo), vhi)); },
        [&](int32_t i) {
            const float v = x[i] > lo ? x[i] : lo;
            x[i] = v < hi ? v : hi;
        });
}

void YSSEScale(float* x, int32_t n, float k)
{
    const __m128 vk = _mm_set1_ps(k);
    Run(x, n, true, [&](int32_t i) { _mm_store_ps(x + i, _mm_mul_ps(_mm_load_ps(x + i), vk)); },
        [&](int32_t i) { x[i] *= k; });
}

void YSSECopyScaled(float* dst, const float* src, int32_t n, float k)
{
    const __m128 vk = _mm_set1_ps(k);
    // The old contents of dst are never read, so it may be uninitialised.
    Run(dst, n, false, [&](int32_t i) { _mm_store_ps(dst + i, _mm_mul_ps(_mm_loadu_ps(src + i), vk)); },
        [&](int32_t i) { dst[i] = src[i] * k; });
}

void YSSECopyScaled2(float* dst1, float* dst2, const float* src, int32_t n, float k)
{
    const __m128 vk = _mm_set1_ps(k);
    Run(dst1, n, false,
        [&](int32_t i) {
            const __m128 v = _mm_mul_ps(_mm_loadu_ps(src + i), vk);
            _mm_store_ps(dst1 + i, v);
            // Only dst1 was aligned by Run. dst2 can have a different offset, so an aligned store
            // here could fault.
            _mm_storeu_ps(dst2 + i, v);
        },
        [&](int32_t i) { dst1[i] = dst2[i] = src[i] * k; });
}

void YSSEMultiplyAdd(float* dst, const float* src, int32_t n, float k)
{
    const __m128 vk = _mm_set1_ps(k);
    // Multiply and add stay two separate operations with two roundings, in the vector lambda as in
    // the source of the scalar one.
    Run(dst, n, false,
        [&](int32_t i) {
            _mm_store_ps(dst + i, _mm_add_ps(_mm_load_ps(dst + i), _mm_mul_ps(_mm_loadu_ps(src + i), vk)));
        },
        [&](int32_t i) { dst[i] += src[i] * k; });
}

void YSSEMultiplyAdd2(float* dst1, float* dst2, const float* src, int32_t n, float k)
{
    const __m128 vk = _mm_set1_ps(k);
    Run(dst1, n, false,
        [&](int32_t i) {
            const __m128 v = _mm_mul_ps(_mm_loadu_ps(src + i), vk);
            _mm_store_ps(dst1 + i, _mm_add_ps(_mm_load_ps(dst1 + i), v));
            // dst2 is loaded after dst1 has been stored, so passing one array as both destinations
            // adds the product twice, just as the scalar lambda does.
            _mm_storeu_ps(dst2 + i, _mm_add_ps(_mm_loadu_ps(dst2 + i), v));
        },
        [&](int32_t i) {
            const float v = src[i] * k;
            dst1[i] += v;
            dst2[i] += v;
        });
}

void YSSEMultiply(float* dst, const float* a, const float* b, int32_t n)
{
    // Neither input needs alignment, and dst may be a or b themselves because each group is loaded
    // before it is stored.
    Run(dst, n, false,
        [&](int32_t i) { _mm_store_ps(dst + i, _mm_mul_ps(_mm_loadu_ps(a + i), _mm_loadu_ps(b + i))); },
        [&](int32_t i) { dst[i] = a[i] * b[i]; });
}

void YSSEMultiplyScaled(float* dst, const float* a, const float* b, int32_t n, float k)
{
    const __m128 vk = _mm_set1_ps(k);
    Run(dst, n, false,
        [&](int32_t i) {
            // The product a * b is formed first and scaled by k afterwards, the same grouping as
            // the scalar lambda; scaling a first could round differently.
            _mm_store_ps(dst + i, _mm_mul_ps(_mm_mul_ps(_mm_loadu_ps(a + i), _mm_loadu_ps(b + i)), vk));
        },
        [&](int32_t i) { dst[i] = a[i] * b[i] * k; });
}

void YSSEMultiplyScaled2(float* dst1, float* dst2, const float* a, const float* b, int32_t n,
                         float k)
{
    const __m128 vk = _mm_set1_ps(k);
    Run(dst1, n, false,
        [&](int32_t i) {
            // One scaled product serves both destinations, so the inputs are read only once per
            // group.
            const __m128 v = _mm_mul_ps(_mm_mul_ps(_mm_loadu_ps(a + i), _mm_loadu_ps(b + i)), vk);
            _mm_store_ps(dst1 + i, v);
            _mm_storeu_ps(dst2 + i, v);
        },
        [&](int32_t i) { dst1[i] = dst2[i] = a[i] * b[i] * k; });
}

void YSSEMix(float* dst, const float* a, float ka, const float* b, float kb, int32_t n)
{
    // The gains are spread over all lanes once, outside the loop. Each input has its own gain; for
    // a = 2, ka = 0.5, b = 4 and kb = 0.25 the result is 2.
    const __m128 vka = _mm_set1_ps(ka), vkb = _mm_set1_ps(kb);
    Run(dst, n, false,
        [&](int32_t i) {
            _mm_store_ps(dst + i, _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(a + i), vka),
                                             _mm_mul_ps(_mm_loadu_ps(b + i), vkb)));
        },
        [&](int32_t i) { dst[i] = a[i] * ka + b[i] * kb; });
}

void YSSEMultiplyAccumulate(float* dst, const float* a, const float* b, int32_t n)
{
    Run(dst, n, false,
        [&](int32_t i) {
            // dst takes part as an input, so it must hold valid values on entry.
            _mm_store_ps(dst + i, _mm_add_ps(_mm_load_ps(dst + i),
                                             _mm_mul_ps(_mm_loadu_ps(a + i), _mm_loadu_ps(b + i))));
        },
        [&](int32_t i) { dst[i] += a[i] * b[i]; });
}

void YSSEMultiplyScaledAccumulate(float* dst, const float* a, const float* b, int32_t n, float k)
{
    const __m128 vk = _mm_set1_ps(k);
    Run(dst, n, false,
        [&](int32_t i) {
            // The scaled product is complete before dst is loaded and added, matching the scalar
            // expression, where the addition comes last.
            const __m128 v = _mm_mul_ps(_mm_mul_ps(_mm_loadu_ps(a + i), _mm_loadu_ps(b + i)), vk);
            _mm_store_ps(dst + i, _mm_add_ps(_mm_load_ps(dst + i), v));
        },
        [&](int32_t i) { dst[i] += a[i] * b[i] * k; });
}

void YSSEMultiplyScaledAccumulate2(float* dst1, float* dst2, const float* a, const float* b,
                                   int32_t n, float k)
{
    const __m128 vk = _mm_set1_ps(k);
    Run(dst1, n, false,
        [&](int32_t i) {
            const __m128 v = _mm_mul_ps(_mm_mul_ps(_mm_loadu_ps(a + i), _mm_loadu_ps(b + i)), vk);
            // dst1 uses aligned access and dst2 unaligned access, as Run can align only one of
            // them.
            _mm_store_ps(dst1 + i, _mm_add_ps(_mm_load_ps(dst1 + i), v));
            _mm_storeu_ps(dst2 + i, _mm_add_ps(_mm_loadu_ps(dst2 + i), v));
        },
        [&](int32_t i) {
            const float v = a[i] * b[i] * k;
            dst1[i] += v;
            dst2[i] += v;
        });
}

void YSSEDecayMax(float* dst, const float* src, int32_t n, float a, float b)
{
    const __m128 va = _mm_set1_ps(a), vb = _mm_set1_ps(b);
    Run(dst, n, false,
        [&](int32_t i) {
            // The old envelope is decayed before the comparison, so a source value equal to or
            // above the decayed level replaces it at once.
            const __m128 decayed = _mm_add_ps(_mm_mul_ps(_mm_load_ps(dst + i), va), vb);
            _mm_store_ps(dst + i, _mm_max_ps(decayed, _mm_loadu_ps(src + i)));
        },
        [&](int32_t i) {
            const float decayed = dst[i] * a + b;
            // Written as a comparison that falls to src, to agree with _mm_max_ps: if the decayed
            // value is NaN, both forms take the source.
            dst[i] = decayed > src[i] ? decayed : src[i];
        });
}

namespace {

// Moves values towards higher lanes and fills with zeros: 1, 2, 3, 4 becomes 0, 1, 2, 3 for one
// lane and 0, 0, 1, 2 for any other argument. The byte count of the shift must be a compile-time
// constant, hence two separate calls.
inline __m128 ShiftUp(__m128 v, int lanes)
{
    const __m128i bits = _mm_castps_si128(v);
    return _mm_castsi128_ps(lanes == 1 ? _mm_slli_si128(bits, 4) : _mm_slli_si128(bits, 8));
}

// Turns lanes 0, 1, 2, 3 into 3, 2, 1, 0. Applying it twice restores the order, which the backward
// pass uses around each step.
inline __m128 Reversed(__m128 v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 1, 2, 3)); }

inline __m128 LastLane(__m128 v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 3, 3)); }

}  // namespace

void YSSEOnePole(float* x, int32_t n, float gain, float a, bool backward)
{
    // The powers of a are formed in double and rounded once each, so the higher ones do not
    // collect float rounding errors.
    const double ad = a;
    const __m128 g = _mm_set1_ps(gain), guard = _mm_set1_ps(kYDenormalGuardFloat);
    const __m128 a1 = _mm_set1_ps(a), a2 = _mm_set1_ps(static_cast<float>(ad * ad));
    // Lane j holds a to the power j + 1: the weight of the value just before this vector in each
    // of its four outputs.
    const __m128 low = _mm_setr_ps(a, static_cast<float>(ad * ad), static_cast<float>(ad * ad * ad),
                                   static_cast<float>(ad * ad * ad * ad));
    // The weights for the second vector lie four samples further on, so they run from the fifth to
    // the eighth power.
    const __m128 high = _mm_mul_ps(low, _mm_set1_ps(static_cast<float>(ad * ad * ad * ad)));
    // Each step: the inputs u, their prefix within the eight values (two
    // doubling steps per vector, then the first vector's last value carried
    // into the second), then the previous output carried into all eight, so
    // only one multiply and add per eight values wait on the one before.
    auto step = [&](__m128 v0, __m128 v1, __m128& carry, __m128& y0, __m128& y1) {
        __m128 s0 = _mm_add_ps(_mm_mul_ps(v0, g), guard);
        __m128 s1 = _mm_add_ps(_mm_mul_ps(v1, g), guard);
        // First doubling: each lane now covers its own input and a times the one before. With a =
        // 0.5, inputs 1, 0, 0, 0 become 1, 0.5, 0, 0.
        s0 = _mm_add_ps(s0, _mm_mul_ps(a1, ShiftUp(s0, 1)));
        s1 = _mm_add_ps(s1, _mm_mul_ps(a1, ShiftUp(s1, 1)));
        // Second doubling: each lane takes in the two-input sum from two lanes below, weighted by
        // a squared. The example becomes 1, 0.5, 0.25, 0.125, the full response within the vector.
        s0 = _mm_add_ps(s0, _mm_mul_ps(a2, ShiftUp(s0, 2)));
        s1 = _mm_add_ps(s1, _mm_mul_ps(a2, ShiftUp(s1, 2)));
        // Must follow the doublings, because the last lane of s0 has to be complete. In the
        // example 0.125 enters s1 as 0.0625, 0.03125 and so on.
        s1 = _mm_add_ps(s1, _mm_mul_ps(low, LastLane(s0)));
        y0 = _mm_add_ps(s0, _mm_mul_ps(low, carry));
        y1 = _mm_add_ps(s1, _mm_mul_ps(high, carry));
        // The newest output, the eighth of this step, is all the next step needs from the past.
        carry = LastLane(y1);
    };
    __m128 carry = _mm_setzero_ps();
    // The part divisible by eight; the remaining zero to seven samples go through the scalar loop
    // at the end.
    const int32_t whole = n - n % 8;
    __m128 y0, y1;
    if (!backward) {
        for (int32_t i = 0; i < whole; i += 8) {
            step(_mm_loadu_ps(x + i), _mm_loadu_ps(x + i + 4), carry, y0, y1);
            _mm_storeu_ps(x + i, y0);
            _mm_storeu_ps(x + i + 4, y1);
        }
    } else {
        // Here i is the exclusive upper end of the block. With n = 19 the steps cover 18 down to
        // 11 and 10 down to 3, leaving 2, 1 and 0 for the scalar loop.
        for (int32_t i = n; i > n - whole; i -= 8) {
            // The later four samples go first and each vector is reversed, so step sees the
            // samples in the order the backward filter meets them.
            step(Reversed(_mm_loadu_ps(x + i - 4)), Reversed(_mm_loadu_ps(x + i - 8)), carry, y0, y1);
            _mm_storeu_ps(x + i - 4, Reversed(y0));
            _mm_storeu_ps(x + i - 8, Reversed(y1));
        }
    }
    // The scalar loop picks up from the last vector output, or from zero if n is below eight.
    float y = _mm_cvtss_f32(carry);
    for (int32_t i = whole; i < n; ++i) {
        float& v = x[backward ? n - 1 - i : i];
        // The input and guard are added first and the feedback second, the same grouping as in the
        // vector step.
        y = (gain * v + kYDenormalGuardFloat) + a * y;
        v = y;
    }
}

namespace {

// Two interleaved pairs per vector: (ar0, ai0, ar1, ai1) x (br0, bi0, br1, bi1).
inline __m128 ComplexProduct(__m128 a, __m128 b)
{
    // Worked case: (1 + 2i) times (3 + 4i). t1 is 3, 4 and t2 is 8, 6; flipping the sign of the
    // even lane gives -8, 6, and the sum is -5, 10.
    const __m128 are = _mm_shuffle_ps(a, a, _MM_SHUFFLE(2, 2, 0, 0));
    const __m128 aim = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 3, 1, 1));
    const __m128 bswap = _mm_shuffle_ps(b, b, _MM_SHUFFLE(2, 3, 0, 1));
    const __m128 t1 = _mm_mul_ps(are, b);      // ar*br, ar*bi
    const __m128 t2 = _mm_mul_ps(aim, bswap);  // ai*bi, ai*br
    // Subtract in even lanes, add in odd lanes.
    const __m128 sign = _mm_castsi128_ps(_mm_set_epi32(0, static_cast<int>(0x80000000u), 0,
                                                       static_cast<int>(0x80000000u)));
    return _mm_add_ps(t1, _mm_xor_ps(t2, sign));
}

// Accumulate is a template constant, so each instantiation contains either the adding or the
// overwriting form and does not decide at run time.
template <bool Accumulate>
inline void ComplexKernel(float* dst, const float* a, const float* b, int32_t n)
{
    int32_t i = 0;
    // The leftover values are handled first, so the vector loop has an exact multiple of four left
    // and cannot run past n. With n = 10, values 0 and 1 go singly, then 2 to 5 and 6 to 9.
    const int32_t single = n % 4;
    for (; i < single; ++i) {
        const float ar = a[2 * i], ai = a[2 * i + 1], br = b[2 * i], bi = b[2 * i + 1];
        const float re = ar * br - ai * bi, im = ar * bi + ai * br;
        if (Accumulate) {
            dst[2 * i] += re;
            dst[2 * i + 1] += im;
        } else {
            dst[2 * i] = re;
            dst[2 * i + 1] = im;
        }
    }
    for (; i < n; i += 4) {
        // One complex value takes two floats, so the offset is doubled. A step covers four values,
        // or eight floats, in two vectors.
        float* d = dst + 2 * i;
        __m128 p0 = ComplexProduct(_mm_loadu_ps(a + 2 * i), _mm_loadu_ps(b + 2 * i));
        __m128 p1 = ComplexProduct(_mm_loadu_ps(a + 2 * i + 4), _mm_loadu_ps(b + 2 * i + 4));
        if (Accumulate) {
            p0 = _mm_add_ps(p0, _mm_loadu_ps(d));
            p1 = _mm_add_ps(p1, _mm_loadu_ps(d + 4));
        }
        // Both products are finished before the first store, so dst may be the same array as a or
        // b.
        _mm_storeu_ps(d, p0);
        _mm_storeu_ps(d + 4, p1);
    }
}

}  // namespace

void YSSEComplexMultiply(float* dst, const float* a, const float* b, int32_t n)
{
    ComplexKernel<false>(dst, a, b, n);
}

void YSSEComplexMultiplyAccumulate(float* dst, const float* a, const float* b, int32_t n)
{
    ComplexKernel<true>(dst, a, b, n);
}

void YSSEComplexMagnitude(float* dst, const float* src, int32_t n)
{
    for (int32_t i = 0; i + 4 <= n; i += 4) {
        const __m128 v0 = _mm_loadu_ps(src + 2 * i);
        const __m128 v1 = _mm_loadu_ps(src + 2 * i + 4);
        // Picks the even floats of both vectors as real parts and the odd ones as imaginary parts,
        // so four interleaved pairs become two vectors in order.
        const __m128 re = _mm_shuffle_ps(v0, v1, _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 im = _mm_shuffle_ps(v0, v1, _MM_SHUFFLE(3, 1, 3, 1));
        const __m128 power = _mm_add_ps(_mm_mul_ps(re, re), _mm_mul_ps(im, im));
        // Each step writes four magnitudes; a remainder of one to three values is left unwritten,
        // as in the plain twin. Writes stay behind the reads, so dst may be src.
        _mm_storeu_ps(dst + i, _mm_sqrt_ps(power));
    }
}

// The recursion is serial; these run it on scalar SSE registers in the
// plain twin's order of operations, so both give identical results.
void YSSEBiquad(const float* coef, float* state, const float* in, float* out, int32_t n)
{
    const __m128 b0 = _mm_set_ss(coef[0]), b2 = _mm_set_ss(coef[1]), ma2 = _mm_set_ss(coef[2]);
    const __m128 b1 = _mm_set_ss(coef[3]), ma1 = _mm_set_ss(coef[4]);
    const __m128 guard = _mm_set_ss(kYDenormalGuardFloat);
    __m128 x2 = _mm_set_ss(state[0]), y2 = _mm_set_ss(state[1]);
    __m128 x1 = _mm_set_ss(state[2]), y1 = _mm_set_ss(state[3]);
    for (int32_t i = 0; i < n; ++i) {
        const __m128 x = _mm_set_ss(in[i]);
        // Each product is added in turn with the guard last. Regrouping these lines would change
        // the rounding and, through the feedback, every later sample.
        __m128 y = _mm_mul_ss(b0, x);
        y = _mm_add_ss(y, _mm_mul_ss(b2, x2));
        y = _mm_add_ss(y, _mm_mul_ss(ma2, y2));
        y = _mm_add_ss(y, _mm_mul_ss(b1, x1));
        y = _mm_add_ss(y, _mm_mul_ss(ma1, y1));
        y = _mm_add_ss(y, guard);
        _mm_store_ss(out + i, y);
        x2 = x1;
        y2 = y1;
        x1 = x;
        y1 = y;
    }
    // The history returns in the order it was read, so the next block or the plain twin can carry
    // on from it.
    _mm_store_ss(state + 0, x2);
    _mm_store_ss(state + 1, y2);
    _mm_store_ss(state + 2, x1);
    _mm_store_ss(state + 3, y1);
}

namespace {

// Double recursion; Load/Store convert the samples.
template <typename Load, typename Store>
inline void BiquadDoubleKernel(const double* coef, double* state, int32_t n, Load load, Store store)
{
    const __m128d b0 = _mm_set_sd(coef[0]), b2 = _mm_set_sd(coef[1]), ma2 = _mm_set_sd(coef[2]);
    const __m128d b1 = _mm_set_sd(coef[3]), ma1 = _mm_set_sd(coef[4]);
    const __m128d guard = _mm_set_sd(kYDenormalGuardDouble);
    __m128d x2 = _mm_set_sd(state[0]), y2 = _mm_set_sd(state[1]);
    __m128d x1 = _mm_set_sd(state[2]), y1 = _mm_set_sd(state[3]);
    for (int32_t i = 0; i < n; ++i) {
        // The sample is loaded before store runs for the same index, so filtering in place works.
        const __m128d x = load(i);
        __m128d y = _mm_mul_sd(b0, x);
        y = _mm_add_sd(y, _mm_mul_sd(b2, x2));
        y = _mm_add_sd(y, _mm_mul_sd(ma2, y2));
        y = _mm_add_sd(y, _mm_mul_sd(b1, x1));
        y = _mm_add_sd(y, _mm_mul_sd(ma1, y1));
        y = _mm_add_sd(y, guard);
        // Any narrowing happens inside store; y itself stays double and goes into the history at
        // full precision.
        store(i, y);
        x2 = x1;
        y2 = y1;
        x1 = x;
        y1 = y;
    }
    _mm_store_sd(state + 0, x2);
    _mm_store_sd(state + 1, y2);
    _mm_store_sd(state + 2, x1);
    _mm_store_sd(state + 3, y1);
}

}  // namespace

void YSSEBiquadDouble(const double* coef, double* state, const float* in, float* out, int32_t n)
{
    BiquadDoubleKernel(
        coef, state, n, [&](int32_t i) { return _mm_cvtss_sd(_mm_setzero_pd(), _mm_set_ss(in[i])); },
        [&](int32_t i, __m128d y) { _mm_store_ss(out + i, _mm_cvtsd_ss(_mm_setzero_ps(), y)); });
}

void YSSEBiquadDoubleIO(const double* coef, double* state, const double* in, double* out,
                        int32_t n)
{
    BiquadDoubleKernel(
        coef, state, n, [&](int32_t i) { return _mm_set_sd(in[i]); },
        [&](int32_t i, __m128d y) { _mm_store_sd(out + i, y); });
}

namespace {

// Two points a step; x runs as in the plain fill (one addition per point).
template <typename Out, typename Poly>
inline void FillKernel(Out* out, const double* x0, const double* step, int32_t n, Poly poly)
{
    double x = *x0;
    const double dx = *step;
    int32_t i = 0;
    for (; i + 2 <= n; i += 2) {
        const double xa = x;
        // xa, xb and the next x come from successive additions, so the points equal those of the
        // plain fill bit for bit. Computing x + 2 * dx instead could round differently.
        const double xb = x + dx;
        x = xb + dx;
        const __m128d v = poly(_mm_set_pd(xb, xa));
        // Chosen at compile time by the size of Out: doubles are stored as a pair, while floats
        // are first narrowed into the two low lanes and written one by one.
        if constexpr (sizeof(Out) == sizeof(double)) {
            _mm_storeu_pd(reinterpret_cast<double*>(out + i), v);
        } else {
            const __m128 f = _mm_cvtpd_ps(v);
            out[i] = _mm_cvtss_f32(f);
            out[i + 1] = _mm_cvtss_f32(_mm_shuffle_ps(f, f, 1));
        }
    }
    // An odd n leaves one point. poly works on both lanes, but only the low one is stored, so
    // nothing is written beyond out[n - 1].
    if (i < n) {
        double last;
        _mm_store_sd(&last, poly(_mm_set_sd(x)));
        out[i] = static_cast<Out>(last);
    }
}

// terms is the degree plus one, and c[0] belongs to the highest power. For c = 1, 2, 3 and x = 2
// the value goes from 1 to 4 to 11.
inline __m128d Horner(const double* c, int terms, __m128d x)
{
    __m128d v = _mm_set1_pd(c[0]);
    for (int k = 1; k < terms; ++k)
        v = _mm_add_pd(_mm_mul_pd(v, x), _mm_set1_pd(c[k]));
    return v;
}

inline __m128d BezierValue(const double* q, const double* r, __m128d x)
{
    // The radicand is clamped at zero before the square root, as a negative one would give NaN. r
    // holds the offset, the constant, the slope and the scale, in that order.
    const __m128d inner = _mm_max_pd(_mm_setzero_pd(), _mm_add_pd(_mm_mul_pd(x, _mm_set1_pd(r[2])),
                                                                   _mm_set1_pd(r[1])));
    const __m128d t = _mm_add_pd(_mm_mul_pd(_mm_sqrt_pd(inner), _mm_set1_pd(r[3])), _mm_set1_pd(r[0]));
    // t now plays the role of x in an ordinary quadratic, which needs three coefficients in quad.
    return Horner(q, 3, t);
}

}  // namespace

void YSSECubicFill(const double* coef, double* out, const double* x0, const double* step, int32_t n)
{
    // The count of 4 must match the number of values in coef; Horner reads exactly that many for
    // each pair of points.
    FillKernel(out, x0, step, n, [&](__m128d x) { return Horner(coef, 4, x); });
}

void YSSECubicFillFloat(const double* coef, float* out, const double* x0, const double* step,
                        int32_t n)
{
    FillKernel(out, x0, step, n, [&](__m128d x) { return Horner(coef, 4, x); });
}

void YSSEQuadraticFill(const double* coef, double* out, const double* x0, const double* step,
                       int32_t n)
{
    FillKernel(out, x0, step, n, [&](__m128d x) { return Horner(coef, 3, x); });
}

void YSSEQuadraticFillFloat(const double* coef, float* out, const double* x0,
                            const double* step, int32_t n)
{
    FillKernel(out, x0, step, n, [&](__m128d x) { return Horner(coef, 3, x); });
}

void YSSEBezierFill(const double* quad, const double* root, double* out, const double* x0,
                    const double* step, int32_t n)
{
    FillKernel(out, x0, step, n, [&](__m128d x) { return BezierValue(quad, root, x); });
}

void YSSEBezierFillFloat(const double* quad, const double* root, float* out, const double* x0,
                         const double* step, int32_t n)
{
    FillKernel(out, x0, step, n, [&](__m128d x) { return BezierValue(quad, root, x); });
}

void YSSEQuarticFill(const double* coef, double* out, const double* x0, const double* step,
                     int32_t n)
{
    // A quartic needs five coefficients, again starting with the highest power.
    FillKernel(out, x0, step, n, [&](__m128d x) { return Horner(coef, 5, x); });
}

void YSSEQuarticFillFloat(const double* coef, float* out, const double* x0, const double* step,
                          int32_t n)
{
    FillKernel(out, x0, step, n, [&](__m128d x) { return Horner(coef, 5, x); });
}

#else  // no SSE2 at compile time: the plain twins serve

// These forwarders keep the names and signatures of the SSE forms, so callers build unchanged on
// either kind of target. A kernel added above needs a counterpart here.
void YSSEMax(const float* x, int32_t n, float* out) { YPlainKernels::Max(x, n, out); }
void YSSEMin(const float* x, int32_t n, float* out) { YPlainKernels::Min(x, n, out); }
void YSSEMinMax(const float* x, int32_t n, float* min, float* max) { YPlainKernels::MinMax(x, n, min, max); }
void YSSEMaxAbs(const float* x, int32_t n, float* out) { YPlainKernels::MaxAbs(x, n, out); }
bool YSSEAllFinite(const float* x, int32_t n) { return YPlainKernels::AllFinite(x, n); }
bool YSSEAllFiniteChannels(const float* const* x, int32_t count, int32_t n)
{
    return YPlainKernels::AllFiniteChannels(x, count, n);
}
void YSSESum(const float* x, int32_t n, float* out) { YPlainKernels::Sum(x, n, out); }
void YSSESumAbs(const float* x, int32_t n, float* out) { YPlainKernels::SumAbs(x, n, out); }
void YSSEDot(const float* a, const float* b, int32_t n, float* out) { YPlainKernels::Dot(a, b, n, out); }
void YSSESumSquares(const float* x, int32_t n, float* out) { YPlainKernels::SumSquares(x, n, out); }
void YSSEAddScalar(float* x, int32_t n, float k) { YPlainKernels::AddScalar(x, n, k); }
void YSSEAdd(float* d, const float* s, int32_t n) { YPlainKernels::Add(d, s, n); }
void YSSESubtract(float* d, const float* s, int32_t n) { YPlainKernels::Subtract(d, s, n); }
void YSSEClip(float* x, int32_t n, float lo, float hi) { YPlainKernels::Clip(x, n, lo, hi); }
void YSSEScale(float* x, int32_t n, float k) { YPlainKernels::Scale(x, n, k); }
void YSSECopyScaled(float* d, const float* s, int32_t n, float k) { YPlainKernels::CopyScaled(d, s, n, k); }
void YSSECopyScaled2(float* d1, float* d2, const float* s, int32_t n, float k) { YPlainKernels::CopyScaled2(d1, d2, s, n, k); }
void YSSEMultiplyAdd(float* d, const float* s, int32_t n, float k) { YPlainKernels::MultiplyAdd(d, s, n, k); }
void YSSEMultiplyAdd2(float* d1, float* d2, const float* s, int32_t n, float k) { YPlainKernels::MultiplyAdd2(d1, d2, s, n, k); }
void YSSEMultiply(float* d, const float* a, const float* b, int32_t n) { YPlainKernels::Multiply(d, a, b, n); }
void YSSEMultiplyScaled(float* d, const float* a, const float* b, int32_t n, float k) { YPlainKernels::MultiplyScaled(d, a, b, n, k); }
void YSSEMultiplyScaled2(float* d1, float* d2, const float* a, const float* b, int32_t n, float k) { YPlainKernels::MultiplyScaled2(d1, d2, a, b, n, k); }
// Each gain follows its own array in this signature, unlike the other scaled kernels, where k
// comes last.
void YSSEMix(float* d, const float* a, float ka, const float* b, float kb, int32_t n) { YPlainKernels::Mix(d, a, ka, b, kb, n); }
void YSSEMultiplyAccumulate(float* d, const float* a, const float* b, int32_t n) { YPlainKernels::MultiplyAccumulate(d, a, b, n); }
void YSSEMultiplyScaledAccumulate(float* d, const float* a, const float* b, int32_t n, float k) { YPlainKernels::MultiplyScaledAccumulate(d, a, b, n, k); }
void YSSEMultiplyScaledAccumulate2(float* d1, float* d2, const float* a, const float* b, int32_t n, float k) { YPlainKernels::MultiplyScaledAccumulate2(d1, d2, a, b, n, k); }
void YSSEDecayMax(float* d, const float* s, int32_t n, float a, float b) { YPlainKernels::DecayMax(d, s, n, a, b); }
void YSSEOnePole(float* x, int32_t n, float g, float a, bool backward) { YPlainKernels::OnePole(x, n, g, a, backward); }
void YSSEComplexMultiply(float* d, const float* a, const float* b, int32_t n) { YPlainKernels::ComplexMultiply(d, a, b, n); }
void YSSEComplexMultiplyAccumulate(float* d, const float* a, const float* b, int32_t n) { YPlainKernels::ComplexMultiplyAccumulate(d, a, b, n); }
void YSSEComplexMagnitude(float* d, const float* s, int32_t n) { YPlainKernels::ComplexMagnitude(d, s, n); }
// The state array passes straight through, so the history layout seen by the caller is the same on
// both kinds of target.
void YSSEBiquad(const float* c, float* st, const float* in, float* out, int32_t n) { YPlainKernels::Biquad(c, st, in, out, n); }
void YSSEBiquadDouble(const double* c, double* st, const float* in, float* out, int32_t n) { YPlainKernels::BiquadDouble(c, st, in, out, n); }
void YSSEBiquadDoubleIO(const double* c, double* st, const double* in, double* out, int32_t n) { YPlainKernels::BiquadDoubleIO(c, st, in, out, n); }
void YSSECubicFill(const double* c, double* o, const double* x0, const double* s, int32_t n) { YPlainKernels::CubicFill(c, o, x0, s, n); }
void YSSECubicFillFloat(const double* c, float* o, const double* x0, const double* s, int32_t n) { YPlainKernels::CubicFillFloat(c, o, x0, s, n); }
void YSSEQuadraticFill(const double* c, double* o, const double* x0, const double* s, int32_t n) { YPlainKernels::QuadraticFill(c, o, x0, s, n); }
void YSSEQuadraticFillFloat(const double* c, float* o, const double* x0, const double* s, int32_t n) { YPlainKernels::QuadraticFillFloat(c, o, x0, s, n); }
void YSSEBezierFill(const double* q, const double* r, double* o, const double* x0, const double* s, int32_t n) { YPlainKernels::BezierFill(q, r, o, x0, s, n); }
void YSSEBezierFillFloat(const double* q, const double* r, float* o, const double* x0, const double* s, int32_t n) { YPlainKernels::BezierFillFloat(q, r, o, x0, s, n); }
void YSSEQuarticFill(const double* c, double* o, const double* x0, const double* s, int32_t n) { YPlainKernels::QuarticFill(c, o, x0, s, n); }
void YSSEQuarticFillFloat(const double* c, float* o, const double* x0, const double* s, int32_t n) { YPlainKernels::QuarticFillFloat(c, o, x0, s, n); }

#endif
