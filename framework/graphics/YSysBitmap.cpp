/*
 * Creates system bitmaps through one replaceable global factory, falling back to zeroed heap
 * memory when none is installed. YCreateSysBitmap reads the factory on each call, so a change
 * affects later bitmaps only. The memory kind owns its pixels and frees them when deleted.
 */
#include "framework/graphics/YSysBitmap.h"

#include <cstring>
#include <limits>
#include <new>

YSysBitmap::YSysBitmap(int32_t width, int32_t height, int32_t bitsPerPixel, void* bits, void* handle)
    : mWidth(width), mHeight(height), mBitsPerPixel(bitsPerPixel), mBits(bits), mHandle(handle)
{
    // Clip edges are inclusive: a bitmap 10 pixels wide starts with clipRight 9, the whole image.
    clipRight = width - 1;
    clipBottom = height - 1;
}

YSysBitmap::~YSysBitmap() = default;

namespace {

class YMemorySysBitmap final : public YSysBitmap
{
public:
    YMemorySysBitmap(int32_t width, int32_t height, int32_t bitsPerPixel, unsigned char* storage)
        : YSysBitmap(width, height, bitsPerPixel, storage, nullptr), mStorage(storage)
    {
    }
    ~YMemorySysBitmap() override { delete[] mStorage; }
    uint32_t* Palette() override { return BitsPerPixel() == 8 ? mPalette : nullptr; }

    uint32_t mPalette[256] = {};

private:
    unsigned char* mStorage;
};

YSysBitmapFactory gFactory = nullptr;

} // namespace

YSysBitmap* YCreateMemorySysBitmap(int32_t width, int32_t height, int32_t bitsPerPixel,
                                   const uint32_t* palette)
{
    if (width <= 0 || height <= 0 || (bitsPerPixel != 32 && bitsPerPixel != 8))
        return nullptr;
    // Must give the same row size as Stride(): 5 pixels at 8 bits take 5 bytes, padded to 8.
    // Working in 64 bits keeps a huge width from overflowing before the size check.
    const int64_t stride = ((static_cast<int64_t>(width) * bitsPerPixel / 8) + 3) & ~int64_t(3);
    const int64_t bytes = stride * height;
    if (bytes > std::numeric_limits<int32_t>::max())
        return nullptr;
    unsigned char* storage = new (std::nothrow) unsigned char[static_cast<size_t>(bytes)];
    if (!storage)
        return nullptr;
    std::memset(storage, 0, static_cast<size_t>(bytes));
    auto* bitmap = new (std::nothrow) YMemorySysBitmap(width, height, bitsPerPixel, storage);
    // The storage has no owner until the bitmap exists, so it is freed here on failure.
    if (!bitmap) {
        delete[] storage;
        return nullptr;
    }
    if (bitsPerPixel == 8 && palette)
        std::memcpy(bitmap->mPalette, palette, sizeof(bitmap->mPalette));
    return bitmap;
}

YSysBitmap* YCreateSysBitmap(int32_t width, int32_t height, int32_t bitsPerPixel, const uint32_t* palette)
{
    return gFactory ? gFactory(width, height, bitsPerPixel, palette)
                    : YCreateMemorySysBitmap(width, height, bitsPerPixel, palette);
}

YSysBitmapFactory YSetSysBitmapFactory(YSysBitmapFactory factory)
{
    YSysBitmapFactory previous = gFactory;
    gFactory = factory;
    return previous;
}
