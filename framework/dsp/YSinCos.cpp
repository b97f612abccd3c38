/*
 * Runs the fast loop over the whole array, then recomputes the entries outside its range with the
 * standard library. x is read again after s and c are written, so neither output may overlap it.
 */
#include "framework/dsp/YSinCos.h"

#include "framework/dsp/YSinCosLoop.h"

#include <algorithm>
#include <cmath>

void YSinCos(const double* x, double* s, double* c, int32_t n)
{
    if (YSinCosHasAVX)
        YSinCosAVX(x, s, c, n);
    else
        YSinCosLoop::Evaluate(x, s, c, n);
    // The arguments beyond the loop's range, looked for in runs of 16
    // without a branch inside.
    for (int32_t start = 0; start < n; start += 16) {
        const int32_t end = std::min(n, start + 16);
        bool beyond = false;
        // The negated comparison also catches NaN, which a plain greater-than would miss.
        for (int32_t i = start; i < end; ++i)
            beyond |= !(std::fabs(x[i]) <= YSinCosLimit);
        if (!beyond)
            continue;
        for (int32_t i = start; i < end; ++i)
            if (!(std::fabs(x[i]) <= YSinCosLimit)) {
                s[i] = std::sin(x[i]);
                c[i] = std::cos(x[i]);
            }
    }
}
