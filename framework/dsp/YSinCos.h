#pragma once

#include <cstdint>

// Sines and cosines of whole arrays in a plain loop the compiler vectorises
// (two doubles a step with SSE2), evaluated the same way on every platform.

// Arguments of magnitude up to this go through the vector loop; larger
// ones, infinities and NaNs through std::sin and std::cos.
constexpr double YSinCosLimit = 1024.0;

// s[i] = sin(x[i]), c[i] = cos(x[i]), within two ulps of the exact values
// (and within 1e-18 of them near a zero).
void YSinCos(const double* x, double* s, double* c, int32_t n);

