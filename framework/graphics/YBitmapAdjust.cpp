/*
 * Recolours or rearranges a whole bitmap in place. The colour changes mostly pass a small
 * operation to ForEachColour, which applies it to the palette entries or to the pixels, so a
 * palette image is recoloured without touching its indices. AdjustContrast instead walks the clip
 * rectangle of a pixel image, and FlipVertical swaps rows of indices or pixels.
 */
#include "framework/graphics/YBitmap.h"

#include "framework/graphics/YPixelOperators.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// A palette entry is visited once however many pixels use it, so op may depend on the colour
// alone, not on position or pixel count.
template <typename Op>
void YBitmap::ForEachColour(Op op)
{
    if (mPaletteImage) {
        if (mPalette) {
            for (uint32_t& entry : mPalette->entries)
                op(entry);
        }
        return;
    }
    if (!mPixels)
        return;
    // Widened before multiplying, so large dimensions do not overflow 32 bits.
    const size_t count = static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight);
    for (size_t i = 0; i < count; ++i)
        op(mPixels[i]);
}

void YBitmap::Fill(uint32_t pixel)
{
    ForEachColour([pixel](uint32_t& p) { p = pixel; });
}

void YBitmap::SetAlpha(uint32_t alpha)
{
    const uint32_t a = (alpha & 0xFF) << 24;
    ForEachColour([a](uint32_t& p) { p = (p & 0x00FFFFFFu) | a; });
}

void YBitmap::Invert()
{
    ForEachColour([](uint32_t& p) { p ^= 0x00FFFFFFu; });
}

void YBitmap::FlipVertical()
{
    if (mWidth <= 0 || mHeight <= 1)
        return;
    if (mPaletteImage) {
        std::vector<uint8_t> row(static_cast<size_t>(mWidth));
        // With an odd height the middle row stays put: height 5 swaps rows 0 and 4, then 1 and 3.
        for (int32_t i = 0; i < mHeight / 2; ++i) {
            uint8_t* a = mPalette->indices + static_cast<size_t>(i) * mWidth;
            uint8_t* b = mPalette->indices + static_cast<size_t>(mHeight - 1 - i) * mWidth;
            std::swap_ranges(a, a + mWidth, b);
        }
        return;
    }
    for (int32_t i = 0; i < mHeight / 2; ++i)
        std::swap_ranges(&At(0, i), &At(0, i) + mWidth, &At(0, mHeight - 1 - i));
}

void YBitmap::AdjustContrast(int32_t contrast, int32_t brightness)
{
    if (mPaletteImage || !mPixels)
        return;
    auto channel = [&](uint32_t v) {
        // Contrast 255 with brightness 0 changes nothing; 127 is the fixed point. Contrast 510
        // turns 200 into 73 * 510 / 255 + 127 = 273, clamped to 255.
        const int32_t n = ((static_cast<int32_t>(v) - 127) * contrast) / 255 + brightness + 127;
        return static_cast<uint32_t>(std::clamp(n, 0, 255));
    };
    for (int32_t y = mClip.top; y <= mClip.bottom; ++y) {
        for (int32_t x = mClip.left; x <= mClip.right; ++x) {
            uint32_t& p = At(x, y);
            p = (p & 0xFF000000u) | (channel((p >> 16) & 0xFF) << 16) | (channel((p >> 8) & 0xFF) << 8)
              | channel(p & 0xFF);
        }
    }
}

namespace {

// Keeps the alpha of old. The weights a and 255 - a sum to 255 while the shift divides by 256, so
// mixing 200 with 200 gives 199.
uint32_t MixColour(uint32_t n, uint32_t old, uint32_t a)
{
    using namespace YPixel;
    return (old & 0xFF000000u)
         | Pack(0, (Channel(n, 16) * a + Channel(old, 16) * (255 - a)) >> 8,
                (Channel(n, 8) * a + Channel(old, 8) * (255 - a)) >> 8, (Channel(n, 0) * a + Channel(old, 0) * (255 - a)) >> 8);
}

} // namespace

void YBitmap::Colorize(uint32_t colour)
{
    const uint32_t hc = YPixel::HueOf(colour);
    // The top byte of colour is the mixing strength, not an alpha to store.
    const uint32_t a = colour >> 24;
    ForEachColour([hc, a](uint32_t& p) {
        uint32_t h, s, v;
        YGetHSV(p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF, h, s, v);
        p = MixColour(YSetHSV(hc, s, v), p, a);
    });
}

void YBitmap::ColorizeWithSaturation(uint32_t colour)
{
    uint32_t hc, sc, vc;
    YGetHSV(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF, hc, sc, vc);
    const uint32_t a = colour >> 24;
    ForEachColour([hc, sc, a](uint32_t& p) {
        // The largest channel is the HSV value, so no full conversion of the pixel is needed here.
        const uint32_t m = std::max({p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF});
        p = MixColour(YSetHSV(hc, sc, m), p, a);
    });
}

void YBitmap::AdjustSaturation(int32_t offset, float scale)
{
    ForEachColour([offset, scale](uint32_t& p) {
        uint32_t h, s, v;
        YGetHSV(p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF, h, s, v);
        const float scaled = static_cast<float>(s) * scale;
        // NaN fails the self-comparison and counts as 0. The clamp comes before the cast because
        // converting an out-of-range float to an integer is undefined.
        const int32_t t = scaled == scaled ? static_cast<int32_t>(std::clamp(scaled, -1024.0f, 1024.0f)) : 0;
        const int64_t s2 = std::clamp<int64_t>(static_cast<int64_t>(offset) + t, 0, 255);
        p = (p & 0xFF000000u) | YSetHSV(h, static_cast<uint32_t>(s2), v);
    });
}
