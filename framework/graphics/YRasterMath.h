#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Small numeric helpers of the rasteriser.
namespace YRaster {

// Truncation toward zero, saturated to the 32-bit range (NaN gives 0), so
// that out-of-range floating-point positions never reach an undefined
// conversion.
inline int32_t Trunc(double value)
{
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

inline int32_t ClampToInt32(int64_t value)
{
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// Square root of a value taken in double precision and rounded to single.
inline float RootToSingle(double value)
{
    return static_cast<float>(std::sqrt(value));
}

} // namespace YRaster
