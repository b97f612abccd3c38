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

// The pixel pair of a bilinear sample along one axis of size pixels: the
// first pixel's index (clamped so that index + 1 stays inside when size > 1)
// and the 8-bit weight of the second, (position - index) * 255 truncated.
inline void BilinearIndex(float position, int32_t size, int32_t& index, uint32_t& fraction)
{
    int32_t i = Trunc(position);
    if (i < 0)
        i = 0;
    else if (size > 1 && i >= size - 1)
        i = size - 2;
    else if (size <= 1)
        i = 0;
    index = i;
    fraction = static_cast<uint32_t>(Trunc((position - static_cast<float>(i)) * 255.0f)) & 0xFF;
}

} // namespace YRaster
