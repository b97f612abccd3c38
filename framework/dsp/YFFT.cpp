/*
 * Plans an in-place real FFT and runs it in both directions. SetOrder builds the set-up and work
 * buffer that Forward and Inverse share, and Release drops both. While no plan exists, the two
 * transforms leave the data untouched.
 */
#include "framework/dsp/YFFT.h"

#include "framework/core/YException.h"
#include "framework/dsp/YVector.h"

YFFT::~YFFT() { Release(); }

void YFFT::SetOrder(int32_t n)
{
    // A size of 0 also returns here while no plan exists, before the range check can throw.
    if (n == mSize)
        return;
    if (n < 1 || n > (int32_t(1) << kYFFTMaximumOrder) || (n & (n - 1)) != 0)
        YThrow("Invalid FFT size.", YException::InvalidArgument);
    int32_t order = 0;
    while ((int32_t(1) << order) < n)
        ++order;
    IppsFFTSpec_R_32f* plan = nullptr;
    ippsFFTInitAlloc_R_32f(&plan, order, IPP_FFT_NODIV_BY_ANY, ippAlgHintFast);
    int bytes = 0;
    if (plan != nullptr)
        ippsFFTGetBufSize_R_32f(plan, &bytes);
    Ipp8u* work = plan != nullptr ? ippsMalloc_8u(bytes) : nullptr;
    if (work == nullptr) {
        if (plan != nullptr)
            ippsFFTFree_R_32f(plan);
        YThrow("Out of memory.");
    }
    // The old plan goes only after both new allocations have succeeded, so a throw above leaves it
    // usable.
    Release();
    mPlan = plan;
    mWork = work;
    mOrder = order;
    mSize = n;
    mInverseSize = 1.0f / static_cast<float>(n);
}

void YFFT::Release()
{
    if (mPlan != nullptr)
        ippsFFTFree_R_32f(mPlan);
    ippsFree(mWork);
    mPlan = nullptr;
    mWork = nullptr;
    mSize = 0;
    mOrder = 0;
    mInverseSize = 0.0f;
}

void YFFT::Forward(float* data) const
{
    if (mPlan != nullptr)
        ippsFFTFwd_RToPerm_32f_I(data, mPlan, mWork);
}

void YFFT::Inverse(float* data) const
{
    if (mPlan == nullptr)
        return;
    ippsFFTInv_PermToR_32f_I(data, mPlan, mWork);
    YVectorScale(data, mSize, mInverseSize);
}
