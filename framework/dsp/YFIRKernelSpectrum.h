#pragma once

#include "framework/dsp/YFFT.h"
#include "framework/dsp/YIppFFT.h"
#include "framework/dsp/YIppVector.h"
#include "framework/dsp/YVector.h"

#include <cstdint>

// A linear-phase FIR kernel of T taps beside its spectrum of length L, for
// fast convolution: Prepare zero-pads the taps and transforms them once.
template <int32_t T, int32_t L>
struct YFIRKernelSpectrum
{
    static_assert(T <= L && (L & (L - 1)) == 0, "the spectrum holds the taps, a power of two");
    static constexpr int32_t kTapStorage = (T + 15) / 16 * 16;
    static constexpr float kSpectrumGuard = 1e-15f;

    float taps[kTapStorage] = {};
    float spectrum[L] = {};
    YFFT fft;

    // Called after the taps were designed; packed spectrum, +1e-15 each.
    void Prepare()
    {
        ippsCopy_32f(taps, spectrum, T);
        if (L > T)
            ippsZero_32f(spectrum + T, L - T);
        fft.SetOrder(L);
        ippsFFTFwd_RToPerm_32f_I(spectrum, fft.Plan(), fft.WorkBuffer());
        YVectorAddScalar(spectrum, L, kSpectrumGuard);
    }
};
