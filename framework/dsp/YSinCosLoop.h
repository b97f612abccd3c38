#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

// The vector loop of YSinCos, written plainly for the compiler to vectorise.
// Included by YSinCos.cpp (SSE2) and YSinCosAVX.cpp, which defines
// Y_SIN_COS_TARGET as its target attribute first; both compile without
// floating-point exception semantics (which changes no result), so that the
// selects vectorise. Every form rounds alike (no fused multiply-add).
#ifndef Y_SIN_COS_TARGET
#define Y_SIN_COS_TARGET
#endif

namespace YSinCosLoop {

constexpr double kPi = std::numbers::pi;
// Rounds a double of magnitude below 2^51 to the nearest integer (ties to
// even) without a rounding instruction: x + kRound - kRound.
constexpr double kRound = 0x1.8p52;

// pi / 2 in three parts, the first two of 33 bits, so that k times each is
// exact for |k| < 2^20 (the classic three-part reduction).
constexpr double kHalfPi1 = 1.57079632673412561417e+00;
constexpr double kHalfPi2 = 6.07710050630396597660e-11;
constexpr double kHalfPi3 = 2.02226624879595063154e-21;

// Minimax polynomials of sin and cos on [-pi/4, pi/4].
constexpr double kS1 = -1.66666666666666324348e-01, kS2 = 8.33333333332248946124e-03,
                 kS3 = -1.98412698298579493134e-04, kS4 = 2.75573137070700676789e-06,
                 kS5 = -2.50507602534068634195e-08, kS6 = 1.58969099521155010221e-10;
constexpr double kC1 = 4.16666666666666019037e-02, kC2 = -1.38888888888741095749e-03,
                 kC3 = 2.48015872894767294178e-05, kC4 = -2.75573143513906633035e-07,
                 kC5 = 2.08757232129817482790e-09, kC6 = -1.13596475577881948265e-11;

// s[i] and c[i] for arguments of magnitude up to YSinCosLimit.
Y_SIN_COS_TARGET inline void Evaluate(const double* x, double* s, double* c, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        const double v = x[i];
        const double k = (v * (2.0 / kPi) + kRound) - kRound;
        const double r = ((v - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
        const double z = r * r;
        const double w = z * z;
        const double sr = kS2 + z * (kS3 + z * kS4) + z * w * (kS5 + z * kS6);
        const double sine = r + z * r * (kS1 + z * sr);
        const double cr = z * (kC1 + z * (kC2 + z * kC3)) + w * w * (kC4 + z * (kC5 + z * kC6));
        const double hz = 0.5 * z;
        const double one = 1.0 - hz;
        const double cosine = one + (((1.0 - one) - hz) + z * cr);
        // The quadrant k mod 4 in doubles: k / 4 - 3/8 rounds to floor(k / 4).
        const double q = k - 4.0 * ((k * 0.25 - 0.375 + kRound) - kRound);
        // Bitwise, not short-circuit, so that the loop has no branch.
        const bool odd = (q == 1.0) | (q == 3.0);
        const double sSign = q >= 2.0 ? -1.0 : 1.0;
        const double cSign = (q == 1.0) | (q == 2.0) ? -1.0 : 1.0;
        s[i] = sSign * (odd ? cosine : sine);
        c[i] = cSign * (odd ? sine : cosine);
    }
}

}  // namespace YSinCosLoop

// The loop four doubles a step; only called where YSinCosHasAVX is set.
void YSinCosAVX(const double* x, double* s, double* c, int32_t n);
// Whether the processor and system run AVX; set once at load, tests may
// clear it to force the SSE2 loop.
extern bool YSinCosHasAVX;
