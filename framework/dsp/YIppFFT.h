#pragma once

#include "framework/dsp/YIpp.h"

// Real FFT of N = 2^order points in the packed "Perm" layout:
// element 0 the DC value, element 1 the Nyquist value, then the real and
// imaginary parts of bins 1 .. N/2-1. The forward transform uses e^(-i...).
// Scaling follows the flag given at creation.

enum : int
{
    IPP_FFT_DIV_FWD_BY_N = 1,
    IPP_FFT_DIV_INV_BY_N = 2,
    IPP_FFT_DIV_BY_SQRTN = 4,
    IPP_FFT_NODIV_BY_ANY = 8,
};

enum IppHintAlgorithm : int
{
    ippAlgHintNone = 0,
    ippAlgHintFast = 1,
    ippAlgHintAccurate = 2,
};

struct IppsFFTSpec_R_32f;

// Orders 0 .. kYFFTMaximumOrder are accepted.
inline constexpr int kYFFTMaximumOrder = 24;

IppStatus ippsFFTInitAlloc_R_32f(IppsFFTSpec_R_32f** plan, int order, int flag,
                                 IppHintAlgorithm hint);
IppStatus ippsFFTFree_R_32f(IppsFFTSpec_R_32f* plan);
// Size in bytes of the work buffer the transforms take.
IppStatus ippsFFTGetBufSize_R_32f(const IppsFFTSpec_R_32f* plan, int* size);
// In place. A null buffer makes the call allocate one of its own.
IppStatus ippsFFTFwd_RToPerm_32f_I(Ipp32f* srcDst, const IppsFFTSpec_R_32f* plan, Ipp8u* buffer);
IppStatus ippsFFTInv_PermToR_32f_I(Ipp32f* srcDst, const IppsFFTSpec_R_32f* plan, Ipp8u* buffer);
