#include "framework/dsp/YIppIIR.h"

#include "framework/dsp/YCPUFeatures.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#define Y_IIR_SSE2 1
#endif

namespace {

constexpr int kTapsPerBiquad = 6;
constexpr int kDelayPerBiquad = 2;

// Normalised coefficients of one biquad: y = b0 x + s1,
// s1' = b1 x - a1 y + s2, s2' = b2 x - a2 y.
template <typename T>
struct Biquad
{
    T b0, b1, b2, a1, a2;
    T s1, s2;

    inline T Run(T x)
    {
        const T y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    }
};

// The header of a state block; the biquads follow it.
template <typename T>
struct alignas(kYIIRStateAlignment) IIRState
{
    int32_t count = 0;
    int32_t owned = 0;  // made by InitAlloc

    Biquad<T>* Sections()
    {
        return reinterpret_cast<Biquad<T>*>(reinterpret_cast<unsigned char*>(this) + kYIIRStateHeaderBytes);
    }
};

static_assert(sizeof(IIRState<double>) == kYIIRStateHeaderBytes);
static_assert(sizeof(IIRState<float>) == kYIIRStateHeaderBytes);
static_assert(sizeof(Biquad<double>) * 2 + kYIIRStateHeaderBytes == YIIRStateBytes64f_32f(2));
static_assert(sizeof(Biquad<float>) * 2 + kYIIRStateHeaderBytes == YIIRStateBytes_32f(2));

}  // namespace

struct IppsIIRState64f_32f : IIRState<double>
{
};

struct IppsIIRState_32f : IIRState<float>
{
};

namespace {

template <typename T>
constexpr int StateBytes(int numBq)
{
    return kYIIRStateHeaderBytes + static_cast<int>(sizeof(Biquad<T>)) * numBq;
}

// Largest biquad count whose block size fits an int.
template <typename T>
constexpr int kMaximumBiquads = (std::numeric_limits<int>::max() - kYIIRStateHeaderBytes) / sizeof(Biquad<T>);

template <typename T>
IppStatus StateSize(int numBq, int* size)
{
    if (size == nullptr)
        return ippStsNullPtrErr;
    if (numBq < 1 || numBq > kMaximumBiquads<T>)
        return ippStsSizeErr;
    *size = StateBytes<T>(numBq);
    return ippStsNoErr;
}

template <typename T>
IppStatus SetTaps(IIRState<T>& state, const T* taps)
{
    for (int k = 0; k < state.count; ++k)
        if (taps[k * kTapsPerBiquad + 3] == T(0))
            return ippStsSizeErr;
    Biquad<T>* sections = state.Sections();
    for (int k = 0; k < state.count; ++k) {
        const T* t = taps + k * kTapsPerBiquad;
        const T inv = T(1) / t[3];
        Biquad<T>& b = sections[k];
        b.b0 = t[0] * inv;
        b.b1 = t[1] * inv;
        b.b2 = t[2] * inv;
        b.a1 = t[4] * inv;
        b.a2 = t[5] * inv;
    }
    return ippStsNoErr;
}

// Builds the state in buffer; nothing is written on refusal.
template <typename State, typename T>
IppStatus Init(State** state, const T* taps, int numBq, const T* delayLine, Ipp8u* buffer, bool owned)
{
    if (state == nullptr || taps == nullptr || buffer == nullptr)
        return ippStsNullPtrErr;
    if (numBq < 1 || numBq > kMaximumBiquads<T>)
        return ippStsSizeErr;
    if (reinterpret_cast<uintptr_t>(buffer) % kYIIRStateAlignment != 0)
        return ippStsSizeErr;
    for (int k = 0; k < numBq; ++k)
        if (taps[k * kTapsPerBiquad + 3] == T(0))
            return ippStsSizeErr;
    auto* s = new (buffer) State;
    s->count = numBq;
    s->owned = owned ? 1 : 0;
    Biquad<T>* sections = s->Sections();
    for (int k = 0; k < numBq; ++k) {
        new (&sections[k]) Biquad<T>{};
        sections[k].s1 = delayLine != nullptr ? delayLine[k * kDelayPerBiquad] : T(0);
        sections[k].s2 = delayLine != nullptr ? delayLine[k * kDelayPerBiquad + 1] : T(0);
    }
    SetTaps<T>(*s, taps);
    *state = s;
    return ippStsNoErr;
}

template <typename State, typename T>
IppStatus InitAlloc(State** state, const T* taps, int numBq, const T* delayLine)
{
    if (state == nullptr || taps == nullptr)
        return ippStsNullPtrErr;
    *state = nullptr;
    int bytes = 0;
    const IppStatus sized = StateSize<T>(numBq, &bytes);
    if (sized != ippStsNoErr)
        return sized;
    Ipp8u* block = ippsMalloc_8u(bytes);
    if (block == nullptr)
        return ippStsMemAllocErr;
    const IppStatus status = Init(state, taps, numBq, delayLine, block, true);
    if (status != ippStsNoErr)
        ippsFree(block);
    return status;
}

template <typename State>
IppStatus Free(State* state)
{
    if (state == nullptr)
        return ippStsNullPtrErr;
    // A state in caller memory has nothing to release.
    if (state->owned != 0)
        ippsFree(state);
    return ippStsNoErr;
}

template <typename T, typename State>
IppStatus Filter(const float* src, float* dst, int len, State* state)
{
    if (src == nullptr || dst == nullptr || state == nullptr)
        return ippStsNullPtrErr;
    if (len < 1)
        return ippStsSizeErr;
    Biquad<T>* sections = state->Sections();
    const int count = state->count;
    if (count == 1) {
        Biquad<T> b = sections[0];
        for (int i = 0; i < len; ++i)
            dst[i] = static_cast<float>(b.Run(static_cast<T>(src[i])));
        sections[0] = b;
        return ippStsNoErr;
    }
    for (int i = 0; i < len; ++i) {
        T x = static_cast<T>(src[i]);
        for (int k = 0; k < count; ++k)
            x = sections[k].Run(x);
        dst[i] = static_cast<float>(x);
    }
    return ippStsNoErr;
}

// The len + N - 1 steps of a skewed cascade of N sections: step(checked, i)
// with checked true while some section is outside the block.
template <int N, typename Step>
inline void RunSkewedSteps(int len, Step&& step)
{
    const int steps = len + N - 1;
    int i = 0;
    for (; i < N - 1 && i < steps; ++i)
        step(std::true_type{}, i);
    for (; i < len; ++i)
        step(std::false_type{}, i);
    for (; i < steps; ++i)
        step(std::true_type{}, i);
}

// The fused cascade: every state's first biquad, each output rounded to
// float and offset by guard before the next section. The sections are
// skewed: in step i section k works on sample i - k, taking the value
// section k-1 gave in step i-1, so the sections of one step are
// independent and the processor overlaps them. The order of operations per
// section and sample is that of running the sections one after another.
template <typename T, int N>
struct SkewedCascade
{
    Biquad<T> b[N];
    float pipe[N] = {};  // pipe[k]: the next input of section k (k >= 1)

    // One step; sections outside 0 <= i - k < len are idle when Checked.
    template <bool Checked>
    inline void Step(int i, const float* src, float* dst, int len, float guard)
    {
        // Downwards, so that section k+1 takes pipe[k+1] before k replaces it.
        for (int k = N - 1; k >= 0; --k) {
            const int j = i - k;
            if (Checked && (j < 0 || j >= len))
                continue;
            const float in = k == 0 ? src[j] : pipe[k];
            const float v = static_cast<float>(b[k].Run(static_cast<T>(in))) + guard;
            if (k == N - 1)
                dst[j] = v;
            else
                pipe[k + 1] = v;
        }
    }

    void Run(const float* src, float* dst, int len, float guard)
    {
        RunSkewedSteps<N>(len, [&](auto checked, int i) { Step<decltype(checked)::value>(i, src, dst, len, guard); });
    }
};

// Longest cascade run in one fused pass; longer ones continue in place.
constexpr int kFusedSections = 10;

// Calls f with std::integral_constant<int, count> (1 <= count <= kFusedSections).
template <typename F>
void WithSectionCount(int count, F&& f)
{
    switch (count) {
    case 1: f(std::integral_constant<int, 1>{}); break;
    case 2: f(std::integral_constant<int, 2>{}); break;
    case 3: f(std::integral_constant<int, 3>{}); break;
    case 4: f(std::integral_constant<int, 4>{}); break;
    case 5: f(std::integral_constant<int, 5>{}); break;
    case 6: f(std::integral_constant<int, 6>{}); break;
    case 7: f(std::integral_constant<int, 7>{}); break;
    case 8: f(std::integral_constant<int, 8>{}); break;
    case 9: f(std::integral_constant<int, 9>{}); break;
    default: f(std::integral_constant<int, kFusedSections>{}); break;
    }
}

#ifdef Y_IIR_SSE2
// One channel, two sections per register: pair p holds sections 2p (low
// lane) and 2p+1 (high lane), skewed as SkewedCascade, with the same
// operations in the same order per lane. An odd count pads the last pair
// with a silent section whose output nobody reads.
template <int N>
struct PairedCascade
{
    static constexpr int kPairs = (N + 1) / 2;
    __m128d b0[kPairs], b1[kPairs], b2[kPairs], a1[kPairs], a2[kPairs], s1[kPairs], s2[kPairs];
    __m128d out[kPairs];  // each pair's outputs of the last step, rounded and offset

    void Load(IppsIIRState64f_32f* const* states)
    {
        for (int p = 0; p < kPairs; ++p) {
            const Biquad<double>& l = states[2 * p]->Sections()[0];
            const Biquad<double> h = 2 * p + 1 < N ? states[2 * p + 1]->Sections()[0] : Biquad<double>{};
            b0[p] = _mm_set_pd(h.b0, l.b0);
            b1[p] = _mm_set_pd(h.b1, l.b1);
            b2[p] = _mm_set_pd(h.b2, l.b2);
            a1[p] = _mm_set_pd(h.a1, l.a1);
            a2[p] = _mm_set_pd(h.a2, l.a2);
            s1[p] = _mm_set_pd(h.s1, l.s1);
            s2[p] = _mm_set_pd(h.s2, l.s2);
            out[p] = _mm_setzero_pd();
        }
    }

    void Store(IppsIIRState64f_32f* const* states) const
    {
        for (int p = 0; p < kPairs; ++p) {
            Biquad<double>& l = states[2 * p]->Sections()[0];
            _mm_storel_pd(&l.s1, s1[p]);
            _mm_storel_pd(&l.s2, s2[p]);
            if (2 * p + 1 < N) {
                Biquad<double>& h = states[2 * p + 1]->Sections()[0];
                _mm_storeh_pd(&h.s1, s1[p]);
                _mm_storeh_pd(&h.s2, s2[p]);
            }
        }
    }

    // Lanes of the sections working in step i (those with 0 <= i - k < len).
    static __m128d ActiveLanes(int i, int p, int len)
    {
        const auto active = [&](int k) { return k < N && i - k >= 0 && i - k < len ? int64_t(-1) : int64_t(0); };
        return _mm_castsi128_pd(_mm_set_epi64x(active(2 * p + 1), active(2 * p)));
    }

    static __m128d Select(__m128d mask, __m128d a, __m128d b)
    {
        return _mm_or_pd(_mm_and_pd(mask, a), _mm_andnot_pd(mask, b));
    }

    template <bool Checked>
    inline void Step(int i, const float* src, float* dst, int len, __m128 guard)
    {
        // Every input comes from the previous step: section k takes the
        // output of k-1, section 0 the source.
        __m128d x[kPairs];
        const double first = !Checked || i < len ? static_cast<double>(src[i]) : 0.0;
        x[0] = _mm_shuffle_pd(_mm_set_sd(first), out[0], 0);
        for (int p = 1; p < kPairs; ++p)
            x[p] = _mm_shuffle_pd(out[p - 1], out[p], 1);
        __m128 last = _mm_setzero_ps();
        for (int p = 0; p < kPairs; ++p) {
            const __m128d y = _mm_add_pd(_mm_mul_pd(b0[p], x[p]), s1[p]);
            const __m128d n1 = _mm_add_pd(_mm_sub_pd(_mm_mul_pd(b1[p], x[p]), _mm_mul_pd(a1[p], y)), s2[p]);
            const __m128d n2 = _mm_sub_pd(_mm_mul_pd(b2[p], x[p]), _mm_mul_pd(a2[p], y));
            const __m128 v = _mm_add_ps(_mm_cvtpd_ps(y), guard);
            if (Checked) {
                const __m128d active = ActiveLanes(i, p, len);
                s1[p] = Select(active, n1, s1[p]);
                s2[p] = Select(active, n2, s2[p]);
            } else {
                s1[p] = n1;
                s2[p] = n2;
            }
            out[p] = _mm_cvtps_pd(v);
            last = v;
        }
        const int j = i - (N - 1);
        if (Checked && (j < 0 || j >= len))
            return;
        constexpr bool kHighLane = (N - 1) % 2 != 0;
        _mm_store_ss(dst + j, kHighLane ? _mm_shuffle_ps(last, last, _MM_SHUFFLE(1, 1, 1, 1)) : last);
    }

    void Run(const float* src, float* dst, int len, float guard)
    {
        const __m128 g = _mm_set1_ps(guard);
        RunSkewedSteps<N>(len, [&](auto checked, int i) { Step<decltype(checked)::value>(i, src, dst, len, g); });
    }
};
#endif

template <typename T, int N, typename State>
void RunFixed(State* const* states, const float* src, float* dst, int len, float guard)
{
#ifdef Y_IIR_SSE2
    if constexpr (std::is_same_v<T, double> && N >= 2) {
        if (YCPUHasSSE2) {
            PairedCascade<N> paired;
            paired.Load(states);
            paired.Run(src, dst, len, guard);
            paired.Store(states);
            return;
        }
    }
#endif
    SkewedCascade<T, N> cascade;
    for (int k = 0; k < N; ++k)
        cascade.b[k] = states[k]->Sections()[0];
    cascade.Run(src, dst, len, guard);
    for (int k = 0; k < N; ++k)
        states[k]->Sections()[0] = cascade.b[k];
}

template <typename T, typename State>
IppStatus RunSections(State* const* states, int count, const float* src, float* dst, int len,
                      float guard)
{
    if (states == nullptr || src == nullptr || dst == nullptr)
        return ippStsNullPtrErr;
    if (len < 1 || count < 0)
        return ippStsSizeErr;
    for (int k = 0; k < count; ++k)
        if (states[k] == nullptr)
            return ippStsNullPtrErr;
    for (int k = 0; k < count; ++k) {
        if (states[k]->count != 1) {
            // General path: section by section.
            for (int s = 0; s < count; ++s) {
                Filter<T>(s == 0 ? src : dst, dst, len, states[s]);
                for (int i = 0; i < len; ++i)
                    dst[i] += guard;
            }
            return ippStsNoErr;
        }
    }
    if (count == 0)
        return ippStsNoErr;
    const int now = std::min(count, kFusedSections);
    WithSectionCount(now, [&](auto fixed) { RunFixed<T, decltype(fixed)::value>(states, src, dst, len, guard); });
    if (count > now)
        return RunSections<T>(states + now, count - now, dst, dst, len, guard);
    return ippStsNoErr;
}


}  // namespace

IppStatus ippsIIRInitAlloc64f_BiQuad_32f(IppsIIRState64f_32f** state, const Ipp64f* taps,
                                         int numBq, const Ipp64f* delayLine)
{
    return InitAlloc(state, taps, numBq, delayLine);
}

IppStatus ippsIIRSetTaps64f_32f(const Ipp64f* taps, IppsIIRState64f_32f* state)
{
    if (taps == nullptr || state == nullptr)
        return ippStsNullPtrErr;
    return SetTaps<double>(*state, taps);
}

IppStatus ippsIIR64f_32f(const Ipp32f* src, Ipp32f* dst, int len, IppsIIRState64f_32f* state)
{
    return Filter<double>(src, dst, len, state);
}

IppStatus ippsIIRFree64f_32f(IppsIIRState64f_32f* state) { return Free(state); }

IppStatus ippsIIRGetStateSize64f_BiQuad_32f(int numBq, int* size) { return StateSize<double>(numBq, size); }

IppStatus ippsIIRInit64f_BiQuad_32f(IppsIIRState64f_32f** state, const Ipp64f* taps, int numBq,
                                    const Ipp64f* delayLine, Ipp8u* buffer)
{
    return Init(state, taps, numBq, delayLine, buffer, false);
}

IppStatus ippsIIRInitAlloc_BiQuad_32f(IppsIIRState_32f** state, const Ipp32f* taps, int numBq,
                                      const Ipp32f* delayLine)
{
    return InitAlloc(state, taps, numBq, delayLine);
}

IppStatus ippsIIRSetTaps_32f(const Ipp32f* taps, IppsIIRState_32f* state)
{
    if (taps == nullptr || state == nullptr)
        return ippStsNullPtrErr;
    return SetTaps<float>(*state, taps);
}

IppStatus ippsIIR_32f(const Ipp32f* src, Ipp32f* dst, int len, IppsIIRState_32f* state)
{
    return Filter<float>(src, dst, len, state);
}

IppStatus ippsIIRFree_32f(IppsIIRState_32f* state) { return Free(state); }

IppStatus ippsIIRGetStateSize_BiQuad_32f(int numBq, int* size) { return StateSize<float>(numBq, size); }

IppStatus ippsIIRInit_BiQuad_32f(IppsIIRState_32f** state, const Ipp32f* taps, int numBq,
                                 const Ipp32f* delayLine, Ipp8u* buffer)
{
    return Init(state, taps, numBq, delayLine, buffer, false);
}

IppStatus YIIRRunSections64f_32f(IppsIIRState64f_32f* const* states, int count, const Ipp32f* src,
                                 Ipp32f* dst, int len, Ipp32f guard)
{
    return RunSections<double>(states, count, src, dst, len, guard);
}

IppStatus YIIRRunSections_32f(IppsIIRState_32f* const* states, int count, const Ipp32f* src,
                              Ipp32f* dst, int len, Ipp32f guard)
{
    return RunSections<float>(states, count, src, dst, len, guard);
}
