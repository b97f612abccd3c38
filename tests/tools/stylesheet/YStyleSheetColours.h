// Colour measures of the style sheet tests: relative luminance and
// contrast ratio as the web accessibility guidelines define them, and the
// spread of a colour's channels.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace StyleSheetColours
{
inline double Channel(uint32_t colour, int shift)
{
    const double c = ((colour >> shift) & 0xFF) / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

inline double Luminance(uint32_t colour)
{
    return 0.2126 * Channel(colour, 16) + 0.7152 * Channel(colour, 8) + 0.0722 * Channel(colour, 0);
}

inline double Contrast(uint32_t a, uint32_t b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The spread of a colour's channels: 0 for grey.
inline int32_t Chroma(uint32_t colour)
{
    const int32_t r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
    return std::max({r, g, b}) - std::min({r, g, b});
}
} // namespace StyleSheetColours
