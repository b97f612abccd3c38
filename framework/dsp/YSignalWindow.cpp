/*
 * Fills a window's values for one of nine shapes, then keeps their sum and sum of squares.
 * Generate stores the type and size, resizes the array, writes the shape and optionally rebuilds
 * the first half from the second; it measures last so that both sums match the final values. The
 * name lookup shares only the type numbering with it, so the name table must keep the order of the
 * enumeration.
 */
#include "framework/dsp/YSignalWindow.h"

#include "framework/core/YException.h"
#include "framework/dsp/YDSPUtilities.h"
#include "framework/dsp/YIppVector.h"
#include "framework/dsp/YIppWindow.h"
#include "framework/dsp/YVector.h"

#include <cmath>
#include <numbers>

namespace {

constexpr const char* kWindowNames[kYSignalWindowTypeCount] = {
    "Rectangular", "Hamming", "Hann", "Blackman", "Cosine", "Lanczos", "Bartlett", "Gauss", "Kaiser"};

constexpr double kHammingA = 0.53836;
constexpr double kHammingB = 0.46164;
constexpr double kGaussSigma = 0.4;
constexpr double kKaiserMinimumAttenuation = 20.0;
constexpr double kKaiserSlope = 0.1102;
constexpr double kKaiserOffset = 8.7;
constexpr double kLanczosCentre = 1e-50;

void Resize(YArray<float>& values, int32_t n)
{
    if (n > values.Count())
        values.AppendRepeated(n - values.Count(), 1.0f);
    else
        values.SetCapacity(n);
}

}  // namespace

YString YGetWindowFunctionName(int32_t type)
{
    return YString(type >= 0 && type < kYSignalWindowTypeCount ? kWindowNames[type] : "");
}

void YSignalWindow::Generate(int32_t n, int32_t windowType, bool complement)
{
    if (n < 0)
        n = 0;
    // The stored state changes before the switch, so an unknown type that throws still leaves the
    // new type and size and a zero sum behind.
    sum = 0.0f;
    type = windowType;
    size = n;
    Resize(values, n);
    float* w = values.Items();
    // Formulas in i/(n-1) are undefined below 3 points; those stay at 1.
    const bool shortWindow = n < 3;
    const double last = static_cast<double>(n - 1);
    switch (windowType) {
    case YSignalWindowRectangular:
        for (int32_t i = 0; i < n; ++i)
            w[i] = 1.0f;
        break;
    case YSignalWindowHamming:
        for (int32_t i = 0; i < n; ++i)
            w[i] = shortWindow ? 1.0f
                               : static_cast<float>(kHammingA - kHammingB * std::cos(i * 2.0 * std::numbers::pi / last));
        break;
    case YSignalWindowHann:
    case YSignalWindowBlackman:
    case YSignalWindowBartlett:
        // The in-place window functions multiply what the array already holds, so it must be all
        // ones first.
        for (int32_t i = 0; i < n; ++i)
            w[i] = 1.0f;
        if (windowType == YSignalWindowHann)
            ippsWinHann_32f_I(w, n);
        else if (windowType == YSignalWindowBlackman)
            ippsWinBlackmanStd_32f_I(w, n);
        else
            ippsWinBartlett_32f_I(w, n);
        break;
    case YSignalWindowCosine:
        for (int32_t i = 0; i < n; ++i)
            w[i] = shortWindow ? 1.0f : static_cast<float>(std::sin(i * std::numbers::pi / last));
        break;
    case YSignalWindowLanczos:
        for (int32_t i = 0; i < n; ++i) {
            const double x = shortWindow ? 0.0 : i * 2.0 / last - 1.0;
            w[i] = std::fabs(x - 0.0) < kLanczosCentre ? 1.0f : static_cast<float>(std::sin(x) / x);
        }
        break;
    case YSignalWindowGauss: {
        const double c = last * 0.5;
        for (int32_t i = 0; i < n; ++i) {
            if (shortWindow) {
                w[i] = 1.0f;
                continue;
            }
            // Scales the distance from the centre so that the ends lie at t = -2.5 and 2.5, where
            // the value is exp(-3.125), about 0.044.
            const double t = (i - c) * (1.0 / (kGaussSigma * c));
            w[i] = static_cast<float>(std::exp(-0.5 * t * t));
        }
        break;
    }
    case YSignalWindowKaiser: {
        // The default parameter 170 gives beta = 0.1102 * 161.3, about 17.8. Below 20, beta is 0
        // and every value comes out as 1.
        const double beta =
            parameter >= kKaiserMinimumAttenuation ? kKaiserSlope * (parameter - kKaiserOffset) : 0.0;
        const double m = static_cast<double>(n);
        const double h = m * 0.5;
        const double inverse = 1.0 / YBesselI0(&beta);
        for (int32_t i = 0; i < n; ++i) {
            // Centred on n / 2, not (n - 1) / 2: with n = 8 the root is 0 at i = 0 and 1 at i = 4.
            const double d = i - h;
            const double root = std::sqrt(std::fmax(0.0, 1.0 - 4.0 * d * d / (m * m)));
            const double arg = beta * root;
            w[i] = static_cast<float>(YBesselI0(&arg) * inverse);
        }
        break;
    }
    default:
        YThrow("Unknown signal window type.", YException::InvalidArgument);
    }
    if (complement) {
        // Reads from index half upwards and writes below it, so no replaced value is read. With n
        // = 5, w[0] and w[1] come from w[2] and w[3], and w[4] stays.
        const int32_t half = n / 2;
        for (int32_t j = 0; j < half; ++j)
            w[j] = 1.0f - w[j + half];
    }
    sum = YVectorSum(w, n);
    float squares = 0.0f;
    if (n > 0)
        ippsDotProd_32f(w, w, n, &squares);
    sumOfSquares = squares;
}
