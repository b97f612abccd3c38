#pragma once

#include "framework/core/YString.h"

#include <cstdint>

// A colour of four 8-bit channels, in memory blue, green, red, alpha (the
// byte order of a 32-bit pixel). As text it is RRGGBBAA.
struct YColor
{
    uint8_t blue = 0;
    uint8_t green = 0;
    uint8_t red = 0;
    uint8_t alpha = 0;

    YColor() = default;
    constexpr YColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) : blue(b), green(g), red(r), alpha(a) {}

    // Hue, saturation and value of 0..255 each; the hue circle 0..255 has
    // six sectors. Both conversions leave alpha alone.
    void SetHSV(uint8_t hue, uint8_t saturation, uint8_t value);
    void GetHSV(uint8_t& hue, uint8_t& saturation, uint8_t& value) const;
    // The same with hue, saturation and value in 0..1; a hue outside [0, 1)
    // leaves the colour unchanged.
    void SetHSVFloat(float hue, float saturation, float value);

    // Eight upper-case hexadecimal digits RRGGBBAA.
    YString ToText() const;
    // Eight digits are RRGGBBAA; any other length is RRGGBB with alpha 255.
    static YColor ParseHex(const YString& text);

    bool operator==(const YColor&) const = default;
};
static_assert(sizeof(YColor) == 4);
