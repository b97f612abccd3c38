#pragma once

#include "framework/dsp/YIppFFT.h"

#include <cstdint>

// A real FFT plan: the transform set-up (created without scaling in
// either direction) and its work buffer, re-planned only when the size
// changes. Forward gives the packed layout of YIppFFT.h with unit gain;
// Inverse takes that layout back and divides by the size. One user thread
// at a time; the transforms allocate nothing.
class YFFT
{
public:
    YFFT() = default;
    ~YFFT();
    YFFT(const YFFT&) = delete;
    YFFT& operator=(const YFFT&) = delete;

    // n must be a power of two from 1 to 2^kYFFTMaximumOrder; anything else
    // throws "Invalid FFT size." (code 2) and keeps the current plan.
    void SetOrder(int32_t n);
    // Frees the set-up and the work buffer; the size becomes 0.
    void Release();

    void Forward(float* data) const;
    void Inverse(float* data) const;

    int32_t Size() const { return mSize; }
    float InverseSize() const { return mInverseSize; }
    int32_t Order() const { return mOrder; }
    const IppsFFTSpec_R_32f* Plan() const { return mPlan; }
    Ipp8u* WorkBuffer() const { return mWork; }

private:
    int32_t mSize = 0;
    float mInverseSize = 0.0f;
    int32_t mOrder = 0;
    IppsFFTSpec_R_32f* mPlan = nullptr;
    Ipp8u* mWork = nullptr;
};
