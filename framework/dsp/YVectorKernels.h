#pragma once

#include <cstdint>

// Array kernels of the audio path. Each YSSE* kernel is the 4-lane SSE form;
// YPlainKernels holds its twin with the same arguments as a plain loop.
// Results agree up to rounding order (reductions combine four lanes).
// Counts are element counts (complex pairs where noted); a count of zero or
// less writes nothing. No kernel requires aligned arrays or allocates.
//
// The biquad kernels read the coefficient block b0, b2, -a2, b1, -a1 (the
// layout of a designed filter section) and read and write back the state
// block x[n-2], y[n-2], x[n-1], y[n-1]; every output carries +1e-15.
//
// Fill kernels evaluate a polynomial at x0, x0 + step, ... (running x).

// Reductions. Max, Min, MinMax and MaxAbs need n of at least 4.
void YSSEMax(const float* x, int32_t n, float* out);
void YSSEMin(const float* x, int32_t n, float* out);
void YSSEMinMax(const float* x, int32_t n, float* min, float* max);
void YSSEMaxAbs(const float* x, int32_t n, float* out);
void YSSESum(const float* x, int32_t n, float* out);
void YSSESumAbs(const float* x, int32_t n, float* out);
void YSSEDot(const float* a, const float* b, int32_t n, float* out);
void YSSESumSquares(const float* x, int32_t n, float* out);
// Whether no value is NaN or infinite (true for n of zero or less).
bool YSSEAllFinite(const float* x, int32_t n);
// The same over count channels of n values: null entries and an entry that
// repeats the one before it are skipped.
bool YSSEAllFiniteChannels(const float* const* x, int32_t count, int32_t n);

// Element-wise.
void YSSEAddScalar(float* x, int32_t n, float k);
void YSSEAdd(float* dst, const float* src, int32_t n);
void YSSESubtract(float* dst, const float* src, int32_t n);
void YSSEClip(float* x, int32_t n, float lo, float hi);
void YSSEScale(float* x, int32_t n, float k);
void YSSECopyScaled(float* dst, const float* src, int32_t n, float k);
void YSSECopyScaled2(float* dst1, float* dst2, const float* src, int32_t n, float k);
void YSSEMultiplyAdd(float* dst, const float* src, int32_t n, float k);
void YSSEMultiplyAdd2(float* dst1, float* dst2, const float* src, int32_t n, float k);
void YSSEMultiply(float* dst, const float* a, const float* b, int32_t n);
void YSSEMultiplyScaled(float* dst, const float* a, const float* b, int32_t n, float k);
void YSSEMultiplyScaled2(float* dst1, float* dst2, const float* a, const float* b, int32_t n,
                         float k);
void YSSEMix(float* dst, const float* a, float ka, const float* b, float kb, int32_t n);
void YSSEMultiplyAccumulate(float* dst, const float* a, const float* b, int32_t n);
void YSSEMultiplyScaledAccumulate(float* dst, const float* a, const float* b, int32_t n, float k);
void YSSEMultiplyScaledAccumulate2(float* dst1, float* dst2, const float* a, const float* b,
                                   int32_t n, float k);
void YSSEDecayMax(float* dst, const float* src, int32_t n, float a, float b);
// In place y = gain x[k] + a y + kYDenormalGuardFloat, y starting at 0,
// from x[0] up or (backward) from x[n - 1] down; eight values a step with
// the recursion unrolled (a^1 .. a^8 weights), the rest one by one.
void YSSEOnePole(float* x, int32_t n, float gain, float a, bool backward);

// Interleaved (re, im) pairs; n counts pairs.
void YSSEComplexMultiply(float* dst, const float* a, const float* b, int32_t n);
void YSSEComplexMultiplyAccumulate(float* dst, const float* a, const float* b, int32_t n);
// Four pairs a step; a remainder of one to three pairs is left untouched.
void YSSEComplexMagnitude(float* dst, const float* src, int32_t n);

// Biquads.
void YSSEBiquad(const float* coef, float* state, const float* in, float* out, int32_t n);
void YSSEBiquadDouble(const double* coef, double* state, const float* in, float* out, int32_t n);
void YSSEBiquadDoubleIO(const double* coef, double* state, const double* in, double* out,
                        int32_t n);

// Polynomial fills: cubic c0..c3, quadratic c0..c2, quartic c0..c4 (highest
// power first); Bezier: t = sqrt(max(0, x*r2 + r1))*r3 + r0, out = q0*t^2 + q1*t + q2.
void YSSECubicFill(const double* coef, double* out, const double* x0, const double* step,
                   int32_t n);
void YSSECubicFillFloat(const double* coef, float* out, const double* x0, const double* step,
                        int32_t n);
void YSSEQuadraticFill(const double* coef, double* out, const double* x0, const double* step,
                       int32_t n);
void YSSEQuadraticFillFloat(const double* coef, float* out, const double* x0,
                            const double* step, int32_t n);
void YSSEBezierFill(const double* quad, const double* root, double* out, const double* x0,
                    const double* step, int32_t n);
void YSSEBezierFillFloat(const double* quad, const double* root, float* out, const double* x0,
                         const double* step, int32_t n);
void YSSEQuarticFill(const double* coef, double* out, const double* x0, const double* step,
                     int32_t n);
void YSSEQuarticFillFloat(const double* coef, float* out, const double* x0, const double* step,
                          int32_t n);

namespace YPlainKernels {

void Max(const float* x, int32_t n, float* out);
void Min(const float* x, int32_t n, float* out);
void MinMax(const float* x, int32_t n, float* min, float* max);
void MaxAbs(const float* x, int32_t n, float* out);
void Sum(const float* x, int32_t n, float* out);
void SumAbs(const float* x, int32_t n, float* out);
void Dot(const float* a, const float* b, int32_t n, float* out);
void SumSquares(const float* x, int32_t n, float* out);
bool AllFinite(const float* x, int32_t n);
bool AllFiniteChannels(const float* const* x, int32_t count, int32_t n);

void AddScalar(float* x, int32_t n, float k);
void Add(float* dst, const float* src, int32_t n);
void Subtract(float* dst, const float* src, int32_t n);
void Clip(float* x, int32_t n, float lo, float hi);
void Scale(float* x, int32_t n, float k);
void CopyScaled(float* dst, const float* src, int32_t n, float k);
void CopyScaled2(float* dst1, float* dst2, const float* src, int32_t n, float k);
void MultiplyAdd(float* dst, const float* src, int32_t n, float k);
void MultiplyAdd2(float* dst1, float* dst2, const float* src, int32_t n, float k);
void Multiply(float* dst, const float* a, const float* b, int32_t n);
void MultiplyScaled(float* dst, const float* a, const float* b, int32_t n, float k);
void MultiplyScaled2(float* dst1, float* dst2, const float* a, const float* b, int32_t n, float k);
void Mix(float* dst, const float* a, float ka, const float* b, float kb, int32_t n);
void MultiplyAccumulate(float* dst, const float* a, const float* b, int32_t n);
void MultiplyScaledAccumulate(float* dst, const float* a, const float* b, int32_t n, float k);
void MultiplyScaledAccumulate2(float* dst1, float* dst2, const float* a, const float* b,
                               int32_t n, float k);
void DecayMax(float* dst, const float* src, int32_t n, float a, float b);
// The serial recursion, rounded to float at every value.
void OnePole(float* x, int32_t n, float gain, float a, bool backward);

void ComplexMultiply(float* dst, const float* a, const float* b, int32_t n);
void ComplexMultiplyAccumulate(float* dst, const float* a, const float* b, int32_t n);
void ComplexMagnitude(float* dst, const float* src, int32_t n);

void Biquad(const float* coef, float* state, const float* in, float* out, int32_t n);
void BiquadDouble(const double* coef, double* state, const float* in, float* out, int32_t n);
void BiquadDoubleIO(const double* coef, double* state, const double* in, double* out, int32_t n);

void CubicFill(const double* coef, double* out, const double* x0, const double* step, int32_t n);
void CubicFillFloat(const double* coef, float* out, const double* x0, const double* step,
                    int32_t n);
void QuadraticFill(const double* coef, double* out, const double* x0, const double* step,
                   int32_t n);
void QuadraticFillFloat(const double* coef, float* out, const double* x0, const double* step,
                        int32_t n);
void BezierFill(const double* quad, const double* root, double* out, const double* x0,
                const double* step, int32_t n);
void BezierFillFloat(const double* quad, const double* root, float* out, const double* x0,
                     const double* step, int32_t n);
void QuarticFill(const double* coef, double* out, const double* x0, const double* step,
                 int32_t n);
void QuarticFillFloat(const double* coef, float* out, const double* x0, const double* step,
                      int32_t n);

}  // namespace YPlainKernels

// Denormal guard the biquad kernels add to every output.
inline constexpr float kYDenormalGuardFloat = 1e-15f;
inline constexpr double kYDenormalGuardDouble = 1e-15;
