#include "framework/dsp/YIppIIR.h"

#include <memory>
#include <new>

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

template <typename T>
struct IIRState
{
    int count = 0;
    std::unique_ptr<Biquad<T>[]> sections;
};

template <typename T>
IppStatus SetTaps(IIRState<T>& state, const T* taps)
{
    for (int k = 0; k < state.count; ++k)
        if (taps[k * kTapsPerBiquad + 3] == T(0))
            return ippStsSizeErr;
    for (int k = 0; k < state.count; ++k) {
        const T* t = taps + k * kTapsPerBiquad;
        const T inv = T(1) / t[3];
        Biquad<T>& b = state.sections[k];
        b.b0 = t[0] * inv;
        b.b1 = t[1] * inv;
        b.b2 = t[2] * inv;
        b.a1 = t[4] * inv;
        b.a2 = t[5] * inv;
    }
    return ippStsNoErr;
}

template <typename State, typename T>
IppStatus InitAlloc(State** state, const T* taps, int numBq, const T* delayLine)
{
    if (state == nullptr || taps == nullptr)
        return ippStsNullPtrErr;
    *state = nullptr;
    if (numBq < 1)
        return ippStsSizeErr;
    auto* s = new (std::nothrow) State;
    if (s == nullptr)
        return ippStsMemAllocErr;
    s->count = numBq;
    s->sections.reset(new (std::nothrow) Biquad<T>[static_cast<size_t>(numBq)]());
    if (!s->sections) {
        delete s;
        return ippStsMemAllocErr;
    }
    const IppStatus status = SetTaps<T>(*s, taps);
    if (status != ippStsNoErr) {
        delete s;
        return status;
    }
    for (int k = 0; k < numBq; ++k) {
        s->sections[k].s1 = delayLine != nullptr ? delayLine[k * kDelayPerBiquad] : T(0);
        s->sections[k].s2 = delayLine != nullptr ? delayLine[k * kDelayPerBiquad + 1] : T(0);
    }
    *state = s;
    return ippStsNoErr;
}

template <typename T, typename State>
IppStatus Filter(const float* src, float* dst, int len, State* state)
{
    if (src == nullptr || dst == nullptr || state == nullptr)
        return ippStsNullPtrErr;
    if (len < 1)
        return ippStsSizeErr;
    Biquad<T>* sections = state->sections.get();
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

// The fused cascade: every state's first biquad, each output rounded to
// float and offset by guard before the next section.
template <typename T, int N, typename State>
void RunFixed(State* const* states, const float* src, float* dst, int len, float guard)
{
    Biquad<T> b[N];
    for (int k = 0; k < N; ++k)
        b[k] = states[k]->sections[0];
    for (int i = 0; i < len; ++i) {
        float v = src[i];
        for (int k = 0; k < N; ++k)
            v = static_cast<float>(b[k].Run(static_cast<T>(v))) + guard;
        dst[i] = v;
    }
    for (int k = 0; k < N; ++k)
        states[k]->sections[0] = b[k];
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
    switch (count) {
    case 0: return ippStsNoErr;
    case 1: RunFixed<T, 1>(states, src, dst, len, guard); break;
    case 2: RunFixed<T, 2>(states, src, dst, len, guard); break;
    case 3: RunFixed<T, 3>(states, src, dst, len, guard); break;
    case 4: RunFixed<T, 4>(states, src, dst, len, guard); break;
    case 5: RunFixed<T, 5>(states, src, dst, len, guard); break;
    case 6: RunFixed<T, 6>(states, src, dst, len, guard); break;
    case 7: RunFixed<T, 7>(states, src, dst, len, guard); break;
    case 8: RunFixed<T, 8>(states, src, dst, len, guard); break;
    case 9: RunFixed<T, 9>(states, src, dst, len, guard); break;
    case 10: RunFixed<T, 10>(states, src, dst, len, guard); break;
    default: {
        constexpr int kChunk = 10;
        RunFixed<T, kChunk>(states, src, dst, len, guard);
        return RunSections<T>(states + kChunk, count - kChunk, dst, dst, len, guard);
    }
    }
    return ippStsNoErr;
}

}  // namespace

struct IppsIIRState64f_32f : IIRState<double>
{
};

struct IppsIIRState_32f : IIRState<float>
{
};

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

IppStatus ippsIIRFree64f_32f(IppsIIRState64f_32f* state)
{
    if (state == nullptr)
        return ippStsNullPtrErr;
    delete state;
    return ippStsNoErr;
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

IppStatus ippsIIRFree_32f(IppsIIRState_32f* state)
{
    if (state == nullptr)
        return ippStsNullPtrErr;
    delete state;
    return ippStsNoErr;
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
