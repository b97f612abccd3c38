#pragma once

#include <cstdint>

// A system bitmap: a top-down device-independent image that the operating
// system can copy to windows. The rasteriser only reads its size and writes
// its bits; the window system supplies the real kind through the factory
// below. Without one, system bitmaps are plain memory of the same layout.
class YSysBitmap
{
public:
    YSysBitmap(int32_t width, int32_t height, int32_t bitsPerPixel, void* bits, void* handle);
    YSysBitmap(const YSysBitmap&) = delete;
    YSysBitmap& operator=(const YSysBitmap&) = delete;
    virtual ~YSysBitmap();

    int32_t Width() const { return mWidth; }
    int32_t Height() const { return mHeight; }
    int32_t BitsPerPixel() const { return mBitsPerPixel; }
    // Rows of Width() * BitsPerPixel() / 8 bytes, padded to 4 bytes.
    int32_t Stride() const { return ((mWidth * mBitsPerPixel / 8) + 3) & ~3; }
    void* Bits() const { return mBits; }
    // The platform handle (null for plain memory).
    void* Handle() const { return mHandle; }

    // The system bitmap's own clip rectangle, which YBitmap::SetClipRect keeps
    // equal to the rectangle it was given.
    int32_t clipLeft = 0, clipTop = 0, clipRight = -1, clipBottom = -1;

    // Palette of an 8-bit system bitmap (256 entries), or null.
    virtual uint32_t* Palette() { return nullptr; }

private:
    int32_t mWidth;
    int32_t mHeight;
    int32_t mBitsPerPixel;
    void* mBits;
    void* mHandle;
};

// Creates a top-down system bitmap of 32 or 8 bits per pixel (8: with a
// 256-entry palette, copied from the argument). Returns null when the system
// refuses or memory runs out; never throws.
using YSysBitmapFactory = YSysBitmap* (*)(int32_t width, int32_t height, int32_t bitsPerPixel,
                                          const uint32_t* palette);

YSysBitmap* YCreateSysBitmap(int32_t width, int32_t height, int32_t bitsPerPixel,
                             const uint32_t* palette = nullptr);
// Installs the window system's factory (null: back to plain memory); returns
// the previous one. Call before any bitmap is created.
YSysBitmapFactory YSetSysBitmapFactory(YSysBitmapFactory factory);
// The plain-memory factory.
YSysBitmap* YCreateMemorySysBitmap(int32_t width, int32_t height, int32_t bitsPerPixel,
                                   const uint32_t* palette);
