#pragma once

#include "framework/dsp/YIpp.h"

// IIR filters made of biquads. Taps are six values per biquad in the order
// b0, b1, b2, a0, a1, a2 of H(z) = (b0 + b1 z^-1 + b2 z^-2) / (a0 + a1 z^-1 + a2 z^-2);
// they are normalised by a0 when set (a0 = 0 is refused). Each biquad runs
// in transposed direct form II with a delay line of two values that
// persists across calls and across tap changes. A null delay line at
// creation starts from silence; otherwise it gives the two values of each
// biquad. The recursion is serial and runs in SSE2 arithmetic.
//
// A state is one block: an 8-byte header, then per biquad its taps and
// delay line. InitAlloc allocates the block (Free releases it); Init builds
// the state in caller memory of at least YIIRStateBytes* bytes, aligned to
// kYIIRStateAlignment, allocates nothing and needs no Free. A block holds no
// pointers, so copying its bytes copies the state.

struct IppsIIRState64f_32f;  // double taps and delay line, float samples
struct IppsIIRState_32f;     // float taps and delay line, float samples

// That of a double: what every heap and stack of our targets gives (more
// is not promised by the 32-bit Windows heap).
inline constexpr int kYIIRStateAlignment = 8;
inline constexpr int kYIIRStateHeaderBytes = 8;
// Five taps and two delay values per biquad.
inline constexpr int kYIIRValuesPerBiquad = 7;
constexpr int YIIRStateBytes64f_32f(int numBq)
{
    return kYIIRStateHeaderBytes + kYIIRValuesPerBiquad * static_cast<int>(sizeof(Ipp64f)) * numBq;
}
constexpr int YIIRStateBytes_32f(int numBq)
{
    return kYIIRStateHeaderBytes + kYIIRValuesPerBiquad * static_cast<int>(sizeof(Ipp32f)) * numBq;
}

// The size a state of numBq biquads takes (numBq < 1 is refused).
IppStatus ippsIIRGetStateSize64f_BiQuad_32f(int numBq, int* size);
IppStatus ippsIIRGetStateSize_BiQuad_32f(int numBq, int* size);
IppStatus ippsIIRInit64f_BiQuad_32f(IppsIIRState64f_32f** state, const Ipp64f* taps, int numBq,
                                    const Ipp64f* delayLine, Ipp8u* buffer);
IppStatus ippsIIRInit_BiQuad_32f(IppsIIRState_32f** state, const Ipp32f* taps, int numBq,
                                 const Ipp32f* delayLine, Ipp8u* buffer);

IppStatus ippsIIRInitAlloc64f_BiQuad_32f(IppsIIRState64f_32f** state, const Ipp64f* taps,
                                         int numBq, const Ipp64f* delayLine);
IppStatus ippsIIRSetTaps64f_32f(const Ipp64f* taps, IppsIIRState64f_32f* state);
IppStatus ippsIIR64f_32f(const Ipp32f* src, Ipp32f* dst, int len, IppsIIRState64f_32f* state);
// Releases a state made by InitAlloc; one made by Init is left alone.
IppStatus ippsIIRFree64f_32f(IppsIIRState64f_32f* state);

IppStatus ippsIIRInitAlloc_BiQuad_32f(IppsIIRState_32f** state, const Ipp32f* taps, int numBq,
                                      const Ipp32f* delayLine);
IppStatus ippsIIRSetTaps_32f(const Ipp32f* taps, IppsIIRState_32f* state);
IppStatus ippsIIR_32f(const Ipp32f* src, Ipp32f* dst, int len, IppsIIRState_32f* state);
IppStatus ippsIIRFree_32f(IppsIIRState_32f* state);

// Runs count states one after another over the block, as count calls of
// ippsIIR64f_32f (the first from src, the rest in place on dst) each
// followed by adding guard to the block would, with identical results, but
// in one pass. Every state must be non-null.
IppStatus YIIRRunSections64f_32f(IppsIIRState64f_32f* const* states, int count, const Ipp32f* src,
                                 Ipp32f* dst, int len, Ipp32f guard);
IppStatus YIIRRunSections_32f(IppsIIRState_32f* const* states, int count, const Ipp32f* src,
                              Ipp32f* dst, int len, Ipp32f guard);
