#pragma once

#include <cstdint>

// Array routines of the framework. Each runs its SSE kernel when YCPUHasSSE
// is set (arguments passed through unchanged) and otherwise a plain loop of
// four values a step and then the rest; both agree up to rounding order.

// Largest absolute value; 0 for n < 1.
float YVectorPeak(const float* x, int32_t n);
void YVectorAddScalar(float* x, int32_t n, float k);
void YVectorCopyScaled(float* dst, const float* src, int32_t n, float k);
void YVectorMultiplyAdd(float* dst, const float* src, int32_t n, float k);
void YVectorMix(float* dst, const float* a, float ka, const float* b, float kb, int32_t n);
// Clamps into [lo, hi] in place.
void YVectorClip(float* x, int32_t n, float lo, float hi);
// Sets every NaN or infinite value to 0 in place, writing nothing when there
// is none (a plain loop that compilers vectorise); true when one was.
bool YVectorSilenceNonFinite(float* x, int32_t n);
// The same on each of count channels (null entries skipped); a channel that
// repeats the one before it is scanned once. True when any value was replaced.
bool YVectorSilenceNonFiniteChannels(float* const* channels, int32_t count, int32_t n);

// One-pole smoothing in place: y = gain x[k] + a y + 1e-15 with y from 0,
// from the first value up or (backward) from the last down.
void YVectorOnePole(float* x, int32_t n, float gain, float a, bool backward);
void YVectorScale(float* values, int32_t count, float factor);
float YVectorSum(const float* values, int32_t count);
void YVectorAdd(float* destination, const float* source, int32_t count);
void YVectorSubtract(float* destination, const float* source, int32_t count);
void YVectorMultiply(float* destination, const float* a, const float* b, int32_t count);
// destination[k] += source[k] x a_k with a_0 = start and a_(k+1) = a_k + step,
// the running factor kept as a 32-bit float.
void YVectorAddRamped(float* destination, const float* source, int32_t count, float start, float step);
