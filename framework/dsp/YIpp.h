#pragma once

#include <cstdint>

// Common types of the framework's own signal-processing primitives, named
// as the callers expect them. Status codes are returned, and the callers
// ignore them; a refused call leaves its output untouched.

using Ipp8u = uint8_t;
using Ipp32f = float;
using Ipp64f = double;

struct Ipp32fc
{
    float re;
    float im;
};

enum IppStatus : int
{
    ippStsNoErr = 0,
    ippStsSizeErr = -6,
    ippStsMemAllocErr = -9,
    ippStsNullPtrErr = -8,
    ippStsFftOrderErr = -15,
    ippStsFftFlagErr = -16,
};

// Aligned blocks for work buffers (64-byte alignment, a cache line and an
// AVX-512 vector); ippsFree accepts null.
Ipp8u* ippsMalloc_8u(int length);
void ippsFree(void* block);
