#pragma once

#include "framework/core/YString.h"

#include <algorithm>
#include <cstdint>

// A 32-bit colour 0xAARRGGBB, the pixel format of bitmaps: in memory its
// bytes are blue, green, red, alpha. As text it is RRGGBBAA.
struct YColor
{
    uint32_t value = 0;

    constexpr YColor() = default;
    constexpr explicit YColor(uint32_t v) : value(v) {}
    constexpr YColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
        : value((uint32_t(alpha) << 24) | (uint32_t(red) << 16) | (uint32_t(green) << 8) | blue)
    {
    }

    static constexpr YColor FromBGRA(uint32_t blue, uint32_t green, uint32_t red, uint32_t alpha)
    {
        return YColor((alpha << 24) | (red << 16) | (green << 8) | blue);
    }

    constexpr uint32_t Blue() const { return value & 0xFF; }
    constexpr uint32_t Green() const { return (value >> 8) & 0xFF; }
    constexpr uint32_t Red() const { return (value >> 16) & 0xFF; }
    constexpr uint32_t Alpha() const { return value >> 24; }

    // 8-bit hue (a full circle is 0..255, six sectors), saturation and value
    // of the blue, green and red bytes; integer arithmetic, divisions
    // truncating. Both conversions leave the alpha byte alone.
    void GetHSV(uint32_t& hue, uint32_t& saturation, uint32_t& brightness) const;
    void SetHSV(uint32_t hue, uint32_t saturation, uint32_t brightness);
    // The same from fractions 0..1 (hue in [0, 1)); channels rounded half up.
    // A hue outside [0, 1) leaves the colour unchanged.
    void SetHSVFloat(float hue, float saturation, float brightness);

    // Eight upper-case hexadecimal digits RRGGBBAA.
    YString ToText() const;
    // Eight digits are RRGGBBAA; any other length is RRGGBB with alpha 255.
    static YColor ParseHex(const YString& text);

    constexpr bool operator==(const YColor&) const = default;
};
static_assert(sizeof(YColor) == 4);

// The conversions on bare channels, shared by the pixel operators.
void YGetHSV(uint32_t blue, uint32_t green, uint32_t red, uint32_t& hue, uint32_t& saturation,
             uint32_t& brightness);
// Returns 0x00RRGGBB.
uint32_t YSetHSV(uint32_t hue, uint32_t saturation, uint32_t brightness);

// The colour's red, green and blue with the low byte of alpha as its alpha.
constexpr uint32_t YWithAlpha(uint32_t colour, uint32_t alpha)
{
    return (colour & 0x00FFFFFFu) | (alpha << 24);
}

// The same with alpha held to 255.
constexpr uint32_t YWithAlphaHeld(uint32_t colour, uint32_t alpha)
{
    return YWithAlpha(colour, std::min(alpha, 255u));
}

// An alpha byte scaled by factor / 256 (alpha + 1 times the factor, truncated).
constexpr uint32_t YScaledAlpha(uint32_t alpha, uint32_t factor)
{
    return ((alpha + 1) * factor) >> 8;
}

// Relative luminance 0..1 of a 0xAARRGGBB colour (alpha ignored) and the
// contrast ratio 1..21 of two, as the web accessibility guidelines define them.
double YRelativeLuminance(uint32_t colour);
double YContrastRatio(uint32_t a, uint32_t b);
