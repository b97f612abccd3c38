#include "framework/core/YColor.h"

#include "framework/core/YFormat.h"
#include "framework/core/YStringUtilities.h"

#include <cmath>

namespace {

constexpr int32_t HueSectors = 6;
constexpr int32_t GreenHue = 85;
constexpr int32_t BlueHue = 170;
constexpr int32_t RGBADigits = 8;

void Assign(YColor& colour, int32_t sector, int32_t v, int32_t p, int32_t q, int32_t u)
{
    int32_t r, g, b;
    switch (sector) {
    case 0: r = v; g = u; b = p; break;
    case 1: r = q; g = v; b = p; break;
    case 2: r = p; g = v; b = u; break;
    case 3: r = p; g = q; b = v; break;
    case 4: r = u; g = p; b = v; break;
    case 5: r = v; g = p; b = q; break;
    default: return;
    }
    colour.red = static_cast<uint8_t>(r);
    colour.green = static_cast<uint8_t>(g);
    colour.blue = static_cast<uint8_t>(b);
}

int32_t RoundHalfUp(float x)
{
    float floor = std::floor(x);
    return static_cast<int32_t>(floor) + (x - floor >= 0.5f ? 1 : 0);
}

} // namespace

void YColor::SetHSV(uint8_t hue, uint8_t saturation, uint8_t value)
{
    int32_t h = hue, s = saturation, v = value;
    if (s == 0) {
        red = green = blue = value;
        return;
    }
    int32_t t = h * HueSectors;
    int32_t sector = t >> 8;
    int32_t f = t & 255;
    int32_t p = ((255 - s) * (v + 1)) >> 8;
    int32_t q = ((255 - (((s + 1) * f) >> 8)) * (v + 1)) >> 8;
    int32_t u = ((255 - (((s + 1) * (255 - f)) >> 8)) * (v + 1)) >> 8;
    Assign(*this, sector, v, p, q, u);
}

void YColor::GetHSV(uint8_t& hue, uint8_t& saturation, uint8_t& value) const
{
    int32_t r = red, g = green, b = blue;
    int32_t max = r > g ? (r > b ? r : b) : (g > b ? g : b);
    int32_t min = r < g ? (r < b ? r : b) : (g < b ? g : b);
    value = static_cast<uint8_t>(max);
    if (max == min) {
        hue = 0;
        saturation = 0;
        return;
    }
    int32_t d = max - min;
    saturation = static_cast<uint8_t>(d * 255 / max);
    int32_t h;
    if (r == max)
        h = (g - b) * 255 / (d * HueSectors);
    else if (g == max)
        h = GreenHue + (b - r) * 255 / (d * HueSectors);
    else
        h = BlueHue + (r - g) * 255 / (d * HueSectors);
    hue = static_cast<uint8_t>(h & 255);
}

void YColor::SetHSVFloat(float hue, float saturation, float value)
{
    if (saturation == 0.0f) {
        auto grey = static_cast<uint8_t>(static_cast<int32_t>(value * 255.0f));
        red = green = blue = grey;
        return;
    }
    float h6 = hue * static_cast<float>(HueSectors);
    auto sector = static_cast<int32_t>(h6);
    float f = h6 - static_cast<float>(sector);
    if (h6 < 0.0f)
        return;
    float p = value * (1.0f - saturation);
    float q = value * (1.0f - saturation * f);
    float u = value * (1.0f - saturation * (1.0f - f));
    Assign(*this, sector, RoundHalfUp(value * 255.0f), RoundHalfUp(p * 255.0f), RoundHalfUp(q * 255.0f),
           RoundHalfUp(u * 255.0f));
}

YString YColor::ToText() const
{
    return YFormat("{0x;02}{1x;02}{2x;02}{3x;02}")
        .ArgUInt64(red)
        .ArgUInt64(green)
        .ArgUInt64(blue)
        .ArgUInt64(alpha)
        .GetString();
}

YColor YColor::ParseHex(const YString& text)
{
    auto bits = static_cast<uint32_t>(YStringUtil::ToInt64(text, 16, nullptr));
    if (text.Length() == RGBADigits)
        return YColor(static_cast<uint8_t>(bits >> 24), static_cast<uint8_t>(bits >> 16),
                      static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits));
    return YColor(static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits), 255);
}
