// Colour measures of the style sheet tests: relative luminance and
// contrast ratio (the framework's), and the spread of a colour's channels.
#pragma once

#include "framework/core/YColor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace StyleSheetColours
{
inline double Luminance(uint32_t colour)
{
    return YRelativeLuminance(colour);
}

inline double Contrast(uint32_t a, uint32_t b)
{
    return YContrastRatio(a, b);
}

// The spread of a colour's channels: 0 for grey.
inline int32_t Chroma(uint32_t colour)
{
    const int32_t r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
    return std::max({r, g, b}) - std::min({r, g, b});
}
} // namespace StyleSheetColours
