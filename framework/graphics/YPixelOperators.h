#pragma once

#include "framework/core/YColor.h"
#include "framework/graphics/YColorOp.h"
#include "framework/graphics/YPixelKernels.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

// The exact integer pixel operators of the blend modes. A pixel is
// 0xAARRGGBB; every operator works on blue, green and red alike and leaves
// the target's alpha unless its mode says otherwise.
//
// YCombinePixel<Mode>(s, d, w) is the shared core: s the colour (or source
// pixel), d the target pixel, w the effective weight 0..255. The two operator
// forms only differ in how w is made:
//   constant colour at coverage c:  w = (c * (colour alpha + 1)) >> 8
//   source pixel at opacity o:      w = (o * (source alpha + 1)) >> 8
// Copy stores (s's colour, alpha w); AddAndOverflow adds s's colour bytes with
// wrap-around and ignores w.
namespace YPixel {

constexpr uint32_t Channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }
constexpr uint32_t Mix(uint32_t value, uint32_t old, uint32_t w)
{
    return (value * w + old * (255 - w)) >> 8;
}
constexpr uint32_t Pack(uint32_t alpha, uint32_t red, uint32_t green, uint32_t blue)
{
    return (alpha << 24) | (red << 16) | (green << 8) | blue;
}
constexpr uint32_t Weight(uint32_t factor, uint32_t alpha) { return (factor * (alpha + 1)) >> 8; }

// The per-channel formula of a mode (s colour channel, v target channel).
template <YColorOp Mode>
constexpr uint32_t ChannelOp(uint32_t s, uint32_t v, uint32_t w)
{
    if constexpr (Mode == YColorOp::Alphablend || Mode == YColorOp::Overlay) {
        return Mix(s, v, w);
    } else if constexpr (Mode == YColorOp::Modulate) {
        return Mix((s * (v + 1)) >> 8, v, w);
    } else if constexpr (Mode == YColorOp::Invert) {
        return Mix(255 - v, v, w);
    } else if constexpr (Mode == YColorOp::Add) {
        return std::min<uint32_t>(255, v + ((w * (s + 1)) >> 8));
    } else if constexpr (Mode == YColorOp::Subtract) {
        const uint32_t amount = (w * (s + 1)) >> 8;
        return v > amount ? v - amount : 0;
    } else if constexpr (Mode == YColorOp::Difference) {
        return Mix(s > v ? s - v : 0, v, w);
    } else if constexpr (Mode == YColorOp::IncContrast) {
        const int32_t n = 127 + ((4335 - 16 * static_cast<int32_t>(s)) * (static_cast<int32_t>(v) - 127)) / 255;
        return Mix(static_cast<uint32_t>(std::clamp(n, 0, 255)), v, w);
    } else if constexpr (Mode == YColorOp::DecContrast) {
        const int32_t n = 127 + (static_cast<int32_t>(s) * (static_cast<int32_t>(v) - 127)) / 255;
        return Mix(static_cast<uint32_t>(std::clamp(n, 0, 255)), v, w);
    } else if constexpr (Mode == YColorOp::LightenByContrast) {
        const uint32_t g = (w * (s + 1)) >> 8;
        return g == 255 ? 255 : std::min<uint32_t>(255, v * 255 / (255 - g));
    } else if constexpr (Mode == YColorOp::DarkenByContrast) {
        const int32_t h = static_cast<int32_t>((w * (256 - s)) >> 8);
        if (h == 255)
            return 0;
        return static_cast<uint32_t>(std::max(0, (static_cast<int32_t>(v) - h) * 255 / (255 - h)));
    } else {
        static_assert(Mode == YColorOp::Alphablend, "mode has no per-channel formula");
        return 0;
    }
}

template <YColorOp Mode>
inline uint32_t PerChannel(uint32_t s, uint32_t d, uint32_t w)
{
    if constexpr (Mode == YColorOp::Alphablend || Mode == YColorOp::Overlay)
        return (d & 0xFF000000u) | YPixelKernel::MixColour(s, d, w);
    return (d & 0xFF000000u) | (ChannelOp<Mode>(Channel(s, 16), Channel(d, 16), w) << 16)
         | (ChannelOp<Mode>(Channel(s, 8), Channel(d, 8), w) << 8) | ChannelOp<Mode>(Channel(s, 0), Channel(d, 0), w);
}

// Lighten and Darken change the target's value (largest channel) and scale
// the three channels with it, keeping hue and saturation.
template <YColorOp Mode>
inline uint32_t ValueShift(uint32_t s, uint32_t d, uint32_t w)
{
    const uint32_t db = Channel(d, 0), dg = Channel(d, 8), dr = Channel(d, 16);
    const uint32_t V = std::max({db, dg, dr});
    const uint32_t B = std::max({Channel(s, 0), Channel(s, 8), Channel(s, 16)});
    uint32_t U;
    if constexpr (Mode == YColorOp::Lighten) {
        U = std::min<uint32_t>(255, V + ((w * (B + 1)) >> 8));
    } else {
        const uint32_t t = (w * (256 - B)) >> 8;
        U = V > t ? V - t : 0;
    }
    if (V == 0)
        return (d & 0xFF000000u) | Pack(0, U, U, U);
    return (d & 0xFF000000u) | Pack(0, dr * U / V, dg * U / V, db * U / V);
}

// The Color mode: the target's saturation and value with the hue of s.
inline uint32_t ColorHue(uint32_t hue, uint32_t d, uint32_t w)
{
    uint32_t hd, sd, vd;
    YGetHSV(Channel(d, 0), Channel(d, 8), Channel(d, 16), hd, sd, vd);
    const uint32_t n = YSetHSV(hue, sd, vd);
    return (d & 0xFF000000u) | Pack(0, Mix(Channel(n, 16), Channel(d, 16), w), Mix(Channel(n, 8), Channel(d, 8), w),
                                    Mix(Channel(n, 0), Channel(d, 0), w));
}

inline uint32_t HueOf(uint32_t pixel)
{
    uint32_t h, s, v;
    YGetHSV(Channel(pixel, 0), Channel(pixel, 8), Channel(pixel, 16), h, s, v);
    return h;
}

inline uint32_t AddWrap(uint32_t s, uint32_t d)
{
    return (d & 0xFF000000u) | (((d & 0xFF0000u) + (s & 0xFF0000u)) & 0xFF0000u)
         | (((d & 0xFF00u) + (s & 0xFF00u)) & 0xFF00u) | (((d & 0xFFu) + (s & 0xFFu)) & 0xFFu);
}

// hue is the hue of s, used only by the Color mode (callers with a constant
// colour compute it once).
template <YColorOp Mode>
inline uint32_t Combine(uint32_t s, uint32_t d, uint32_t w, uint32_t hue)
{
    if constexpr (Mode == YColorOp::Copy) {
        return (s & 0x00FFFFFFu) | (w << 24);
    } else if constexpr (Mode == YColorOp::AddAndOverflow) {
        return AddWrap(s, d);
    } else if constexpr (Mode == YColorOp::Overlay) {
        const uint32_t da = d >> 24;
        if (da == 0)
            return (s & 0x00FFFFFFu) | (w << 24);
        return (std::min<uint32_t>(255, da + w) << 24) | (PerChannel<Mode>(s, d, w) & 0x00FFFFFFu);
    } else if constexpr (Mode == YColorOp::Color) {
        return ColorHue(hue, d, w);
    } else if constexpr (Mode == YColorOp::Lighten || Mode == YColorOp::Darken) {
        return ValueShift<Mode>(s, d, w);
    } else {
        return PerChannel<Mode>(s, d, w);
    }
}

} // namespace YPixel

// Operator of a mode over a constant colour: Apply(pixel, coverage). A
// coverage of 0 still runs the operator (most modes then lose one level).
template <YColorOp Mode>
class YBlendOperator
{
public:
    explicit YBlendOperator(uint32_t colour)
        : mColour(colour), mAlphaPlusOne((colour >> 24) + 1),
          mHue(Mode == YColorOp::Color ? YPixel::HueOf(colour) : 0)
    {
    }

    uint32_t Weight(uint32_t coverage) const { return (coverage * mAlphaPlusOne) >> 8; }

    void Apply(uint32_t& pixel, uint32_t coverage) const
    {
        pixel = YPixel::Combine<Mode>(mColour, pixel, Weight(coverage), mHue);
    }

    // Apply over count pixels at one coverage.
    void ApplySpan(uint32_t* pixels, int32_t count, uint32_t coverage) const
    {
        const uint32_t w = Weight(coverage);
        if constexpr (Mode == YColorOp::Alphablend) {
            YPixelKernel::BlendConstant(pixels, count, mColour, w);
        } else if constexpr (Mode == YColorOp::Copy) {
            const uint32_t value = YPixel::Combine<Mode>(mColour, 0, w, mHue);
            for (int32_t i = 0; i < count; ++i)
                pixels[i] = value;
        } else {
            for (int32_t i = 0; i < count; ++i)
                pixels[i] = YPixel::Combine<Mode>(mColour, pixels[i], w, mHue);
        }
    }

    // ApplySpan over height rows of width pixels, stride pixels apart.
    void ApplyRect(uint32_t* pixels, size_t stride, int32_t width, int32_t height, uint32_t coverage) const
    {
        if constexpr (Mode == YColorOp::Alphablend) {
            YPixelKernel::BlendConstantRect(pixels, stride, width, height, mColour, Weight(coverage));
        } else {
            for (int32_t y = 0; y < height; ++y, pixels += stride)
                ApplySpan(pixels, width, coverage);
        }
    }

    // Apply over count pixels, pixel i at coverage[i].
    void ApplyCoverage(uint32_t* pixels, const uint8_t* coverage, int32_t count) const
    {
        if constexpr (Mode == YColorOp::Alphablend) {
            YPixelKernel::BlendCoverage(pixels, coverage, count, mColour, mAlphaPlusOne);
        } else {
            for (int32_t i = 0; i < count; ++i)
                Apply(pixels[i], coverage[i]);
        }
    }

    uint32_t Colour() const { return mColour; }

private:
    uint32_t mColour;
    uint32_t mAlphaPlusOne;
    uint32_t mHue;
};

// Operator of a mode over source pixels at a fixed opacity: Apply(pixel, source).
template <YColorOp Mode>
class YBlitOperator
{
public:
    explicit YBlitOperator(uint32_t opacity) : mOpacity(opacity & 0xFF) {}

    void Apply(uint32_t& pixel, uint32_t source) const
    {
        const uint32_t w = YPixel::Weight(mOpacity, source >> 24);
        pixel = YPixel::Combine<Mode>(source, pixel, w, Mode == YColorOp::Color ? YPixel::HueOf(source) : 0);
    }

    // Apply along a row; target and source must not overlap.
    void ApplyRow(uint32_t* target, const uint32_t* source, int32_t count) const
    {
        if constexpr (Mode == YColorOp::Alphablend) {
            YPixelKernel::BlendRow(target, source, count, mOpacity);
        } else {
            for (int32_t i = 0; i < count; ++i)
                Apply(target[i], source[i]);
        }
    }

private:
    uint32_t mOpacity;
};

// Two colours alternating pixel by pixel: colour (x + y) mod 2 is blended
// over the pixel by its own alpha A, v' = (s * A + v * (255 - A)) >> 8; the
// coverage is ignored and the target's alpha kept.
class YCheckerOperator
{
public:
    YCheckerOperator(uint32_t first, uint32_t second) : mColours{first, second} {}

    void Apply(uint32_t& pixel, int32_t x, int32_t y) const
    {
        const uint32_t s = mColours[static_cast<uint32_t>(x + y) & 1u];
        const uint32_t a = s >> 24;
        pixel = (pixel & 0xFF000000u)
              | YPixel::Pack(0, YPixel::Mix(YPixel::Channel(s, 16), YPixel::Channel(pixel, 16), a),
                             YPixel::Mix(YPixel::Channel(s, 8), YPixel::Channel(pixel, 8), a),
                             YPixel::Mix(YPixel::Channel(s, 0), YPixel::Channel(pixel, 0), a));
    }

private:
    uint32_t mColours[2];
};
