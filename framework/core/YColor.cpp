/*
 * Converts colours between packed RGB, HSV and hexadecimal text, and measures their luminance and
 * contrast. The integer HSV functions work on bare channels, and the YColor methods wrap them and
 * carry the alpha byte across. The float version computes by the same six sectors but rounds its
 * channels. Contrast is built on the luminance of both colours.
 */
#include "framework/core/YColor.h"

#include "framework/core/YFormat.h"
#include "framework/core/YStringUtilities.h"
#include "framework/core/YRounding.h"

#include <algorithm>
#include <cmath>

namespace {

// Sector order of SetHSV as (red, green, blue).
uint32_t PackRGB(uint32_t red, uint32_t green, uint32_t blue)
{
    // Nothing is masked: a channel above 255 would spill into its neighbour or into alpha.
    return (red << 16) | (green << 8) | blue;
}

} // namespace

void YGetHSV(uint32_t blue, uint32_t green, uint32_t red, uint32_t& hue, uint32_t& saturation,
             uint32_t& brightness)
{
    const int32_t b = static_cast<int32_t>(blue), g = static_cast<int32_t>(green),
                  r = static_cast<int32_t>(red);
    const int32_t maximum = std::max({r, g, b});
    const int32_t minimum = std::min({r, g, b});
    const int32_t d = maximum - minimum;
    brightness = static_cast<uint32_t>(maximum);
    if (d == 0) {
        hue = 0;
        saturation = 0;
        return;
    }
    // The maximum is above 0 here, because a difference between channels needs one that is not 0.
    // Red 200, green 100, blue 50 give d = 150, saturation 150 * 255 / 200 = 191 and hue 50 * 255
    // / 900 = 14.
    saturation = static_cast<uint32_t>(d * 255 / maximum);
    int32_t h;
    if (r == maximum)
        h = (g - b) * 255 / (6 * d);
    else if (g == maximum)
        h = 85 + (b - r) * 255 / (6 * d);
    else
        h = 170 + (r - g) * 255 / (6 * d);
    // With red greatest and blue above green, h is negative and wraps round the circle: red 255,
    // green 0, blue 128 give -21, stored as 235.
    hue = static_cast<uint32_t>(h) & 0xFF;
}

uint32_t YSetHSV(uint32_t hue, uint32_t saturation, uint32_t brightness)
{
    const uint32_t s = saturation, v = brightness;
    if (s == 0)
        return PackRGB(v, v, v);
    // The high part of hue * 6 is the sector, the low 8 bits the position in it. Hue 14,
    // saturation 191, brightness 200 give sector 0, f = 84, p = 50 and u = 99, so red 200, green
    // 99, blue 50: a round trip through YGetHSV can lose a step.
    const uint32_t t = hue * 6;
    const uint32_t sector = t >> 8;
    const uint32_t f = t & 255;
    // Adding 1 before the shift by 8 replaces a division by 255 and still lets 255 * 256 >> 8
    // reach 255.
    const uint32_t p = ((255 - s) * (v + 1)) >> 8;
    const uint32_t q = ((255 - (((s + 1) * f) >> 8)) * (v + 1)) >> 8;
    const uint32_t u = ((255 - (((255 - f) * (s + 1)) >> 8)) * (v + 1)) >> 8;
    switch (sector) {
    case 0: return PackRGB(v, u, p);
    case 1: return PackRGB(q, v, p);
    case 2: return PackRGB(p, v, u);
    case 3: return PackRGB(p, q, v);
    case 4: return PackRGB(u, p, v);
    default: return PackRGB(v, p, q);
    }
}

void YColor::GetHSV(uint32_t& hue, uint32_t& saturation, uint32_t& brightness) const
{
    YGetHSV(Blue(), Green(), Red(), hue, saturation, brightness);
}

void YColor::SetHSV(uint32_t hue, uint32_t saturation, uint32_t brightness)
{
    // YSetHSV checks no ranges, so the inputs are cut to a byte here; otherwise a large brightness
    // could reach the alpha bits.
    value = (value & 0xFF000000u) | YSetHSV(hue & 0xFF, saturation & 0xFF, brightness & 0xFF);
}

namespace {

// A 0..1 channel as 0..255, halves rounded up.
uint32_t ChannelByte(float x)
{
    return static_cast<uint32_t>(std::clamp(YRoundHalfUpToWhole(x * 255.0f), 0.0, 255.0));
}

} // namespace

void YColor::SetHSVFloat(float hue, float saturation, float brightness)
{
    const uint32_t alpha = value & 0xFF000000u;
    if (saturation == 0.0f) {
        const uint32_t v = static_cast<uint32_t>(std::clamp(brightness * 255.0f, 0.0f, 255.0f));
        value = alpha | PackRGB(v, v, v);
        return;
    }
    // Written as a negation so that a NaN hue also returns.
    if (!(hue >= 0.0f && hue < 1.0f))
        return;
    const float h6 = hue * 6.0f;
    const int32_t i = static_cast<int32_t>(h6);
    const float f = h6 - static_cast<float>(i);
    const float v = brightness;
    const float p = v * (1.0f - saturation);
    const float q = v * (1.0f - saturation * f);
    const float u = v * (1.0f - saturation * (1.0f - f));
    float r, g, b;
    switch (i) {
    case 0: r = v; g = u; b = p; break;
    case 1: r = q; g = v; b = p; break;
    case 2: r = p; g = v; b = u; break;
    case 3: r = p; g = q; b = v; break;
    case 4: r = u; g = p; b = v; break;
    case 5: r = v; g = p; b = q; break;
    // The hue check keeps i within 0..5; this branch only ensures that r, g and b are never read
    // unset.
    default: return;
    }
    value = alpha | PackRGB(ChannelByte(r), ChannelByte(g), ChannelByte(b));
}

namespace {

constexpr int32_t RGBADigits = 8;

} // namespace

YString YColor::ToText() const
{
    // Alpha moves from the front of the value to the end of the text: 0x80FF2010 becomes
    // "FF201080".
    return YFormat("{0x;02}{1x;02}{2x;02}{3x;02}")
        .ArgUInt64(Red())
        .ArgUInt64(Green())
        .ArgUInt64(Blue())
        .ArgUInt64(Alpha())
        .GetString();
}

YColor YColor::ParseHex(const YString& text)
{
    // Eight digits can exceed a signed 32-bit number, hence the 64-bit parse cut to 32 bits
    // afterwards.
    auto bits = static_cast<uint32_t>(YString::ToInt64(text, 16, nullptr));
    if (text.Length() == RGBADigits)
        return YColor(static_cast<uint8_t>(bits >> 24), static_cast<uint8_t>(bits >> 16),
                      static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits));
    return YColor(static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits), 255);
}

double YRelativeLuminance(uint32_t colour)
{
    // Undoes the gamma curve of one channel, so that the weights below apply to linear light; they
    // add up to 1, which is the luminance of white.
    const auto channel = [colour](int shift) {
        const double c = ((colour >> shift) & 0xFF) / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(16) + 0.7152 * channel(8) + 0.0722 * channel(0);
}

double YContrastRatio(uint32_t a, uint32_t b)
{
    const double la = YRelativeLuminance(a), lb = YRelativeLuminance(b);
    // The larger luminance goes on top, so the order of a and b does not matter. The 0.05 keeps
    // black from dividing by 0; white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
