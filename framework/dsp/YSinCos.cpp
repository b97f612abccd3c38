#include "framework/dsp/YSinCos.h"

#include "framework/dsp/YSinCosLoop.h"

#include <cmath>

void YSinCos(const double* x, double* s, double* c, int32_t n)
{
    if (YSinCosHasAVX)
        YSinCosAVX(x, s, c, n);
    else
        YSinCosLoop::Evaluate(x, s, c, n);
    for (int32_t i = 0; i < n; ++i)
        if (!(std::fabs(x[i]) <= YSinCosLimit)) {
            s[i] = std::sin(x[i]);
            c[i] = std::cos(x[i]);
        }
}
