#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

// The nearest whole number, halves rounded towards +infinity (2.5 -> 3, -2.5 -> -2).
// Exact for every finite value, unlike floor(v + 0.5), which rounds 0.5 - 2^-54
// up to 1 and odd values beyond 2^52 up by one.
inline double YRoundHalfUpToWhole(double v)
{
    const double whole = std::floor(v);
    return v - whole >= 0.5 ? whole + 1.0 : whole;
}

// The same as a 32-bit integer; v must lie within its range.
inline int32_t YRoundHalfUp(double v)
{
    return static_cast<int32_t>(YRoundHalfUpToWhole(v));
}

// The same as a 64-bit integer; v must lie within its range.
inline int64_t YRoundHalfUpToInt64(double v)
{
    return static_cast<int64_t>(YRoundHalfUpToWhole(v));
}

// v held to +-10^18, whole numbers a 64-bit integer holds; 0 for NaN.
inline double YHeldWithinInt64(double v)
{
    return std::isnan(v) ? 0.0 : std::clamp(v, -1e18, 1e18);
}

// v truncated towards zero and held to lo..hi; 0 for NaN.
inline int32_t YTruncatedWithin(double v, int32_t lo, int32_t hi)
{
    if (std::isnan(v))
        return 0;
    return static_cast<int32_t>(std::clamp(std::trunc(v), static_cast<double>(lo), static_cast<double>(hi)));
}
