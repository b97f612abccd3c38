/*
 * Scales an array in place by a window curve: one shared loop checks the arguments and passes the
 * index and last index to the shape function each window supplies.
 */
#include "framework/dsp/YIppWindow.h"

#include <cmath>
#include <numbers>

namespace {

constexpr int kMinimumWindowLength = 3;
constexpr double kBlackmanAlpha = -0.16;

template <typename Shape>
IppStatus Apply(Ipp32f* srcDst, int len, Shape shape)
{
    if (srcDst == nullptr)
        return ippStsNullPtrErr;
    if (len < kMinimumWindowLength)
        return ippStsSizeErr;
    // Dividing by len - 1 puts the curve's ends exactly on the first and last samples; the length
    // check above keeps it nonzero.
    const double last = static_cast<double>(len - 1);
    for (int i = 0; i < len; ++i)
        srcDst[i] = static_cast<Ipp32f>(srcDst[i] * shape(static_cast<double>(i), last));
    return ippStsNoErr;
}

}  // namespace

IppStatus ippsWinHann_32f_I(Ipp32f* srcDst, int len)
{
    return Apply(srcDst, len, [](double i, double last) {
        return 0.5 * (1.0 - std::cos(2.0 * std::numbers::pi * i / last));
    });
}

IppStatus ippsWinBlackmanStd_32f_I(Ipp32f* srcDst, int len)
{
    const double a0 = (1.0 + kBlackmanAlpha) * 0.5;  // 0.42
    const double a2 = -kBlackmanAlpha * 0.5;         // 0.08
    return Apply(srcDst, len, [=](double i, double last) {
        const double phase = 2.0 * std::numbers::pi * i / last;
        return a0 - 0.5 * std::cos(phase) + a2 * std::cos(2.0 * phase);
    });
}

IppStatus ippsWinBartlett_32f_I(Ipp32f* srcDst, int len)
{
    return Apply(srcDst, len, [](double i, double last) {
        // With len = 5, last is 4 and the weights are 0, 0.5, 1, 0.5, 0.
        return i <= last * 0.5 ? 2.0 * i / last : 2.0 - 2.0 * i / last;
    });
}
