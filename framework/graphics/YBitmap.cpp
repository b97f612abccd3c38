/*
 * Manages the storage of an image and the clipping and sampling built on it. The raw pointer
 * mPixels only views memory owned by either mOwnedPixels or mSysBitmap; a palette image leaves it
 * null and keeps colours and indices in its own block. Functions that replace the storage free the
 * old one first, then set the size, and reset the clip rectangle last because it is derived from
 * the size. The premultiplied copy is a cache that does not follow later pixel changes, so it has
 * to be dropped or prepared again after drawing.
 */
#include "framework/graphics/YBitmap.h"

#include "framework/core/YException.h"
#include "framework/graphics/YPixelKernels.h"
#include "framework/graphics/YRasterMath.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

namespace {

// Pixel count of an image, raising "Out of memory." when the storage could
// not be addressed (the product would not fit the address space).
size_t PixelCount(int32_t width, int32_t height, size_t bytesPerPixel)
{
    // Multiplied in 64 bits, since 65536 x 65536 would wrap to 0 in 32. Callers have already
    // refused sizes of zero or less, which would turn into huge values here. Dividing the limit
    // instead of multiplying the count keeps the test itself from overflowing.
    const uint64_t count = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    if (count > static_cast<uint64_t>(PTRDIFF_MAX) / bytesPerPixel)
        YThrow("Out of memory.");
    return static_cast<size_t>(count);
}

} // namespace

YBitmap::YBitmap() = default;

YBitmap::YBitmap(int32_t width, int32_t height, bool directAccess)
{
    CreateSystemBitmap(width, height, directAccess);
}

YBitmap::YBitmap(const YBitmap& other)
{
    CopyFrom(other);
}

YBitmap::~YBitmap()
{
    Free();
}

// Storage is held by owning pointers, so storage that was handed over has
// already left them; what is still held is released.
void YBitmap::Reset()
{
    Free();
}

void YBitmap::Free()
{
    mAlphaSysBitmap.reset();
    mSysBitmap.reset();
    mPalette.reset();
    mOwnedPixels.reset();
    // This may have pointed into either storage released above, so it must not outlive them.
    mPixels = nullptr;
    mPaletteImage = false;
    mWidth = mHeight = 0;
    ResetClipRect();
}

void YBitmap::ResetClipRect()
{
    if (mSysBitmap) {
        mSysBitmap->clipLeft = 0;
        mSysBitmap->clipTop = 0;
        mSysBitmap->clipRight = mSysBitmap->Width() - 1;
        mSysBitmap->clipBottom = mSysBitmap->Height() - 1;
    }
    // A size of 0 x 0 gives right and bottom -1, the empty form of an inclusive rectangle, so a
    // freed image has nothing to draw into.
    mClip = YRect{0, 0, mWidth - 1, mHeight - 1};
}

void YBitmap::SetClipRect(const YRect& rect)
{
    // A rectangle wholly outside ends up empty without a special case: on an image 10 wide, 50..60
    // becomes left 50, right 9.
    mClip.left = std::max(rect.left, 0);
    mClip.top = std::max(rect.top, 0);
    mClip.right = std::min(rect.right, mWidth - 1);
    mClip.bottom = std::min(rect.bottom, mHeight - 1);
    if (mSysBitmap) {
        mSysBitmap->clipLeft = rect.left;
        mSysBitmap->clipTop = rect.top;
        mSysBitmap->clipRight = rect.right;
        mSysBitmap->clipBottom = rect.bottom;
    }
}

void YBitmap::CreateSystemBitmap(int32_t width, int32_t height, bool directAccess)
{
    // A 32-bit image that already has the size is kept as it is, with its old pixels and clip
    // rectangle; nothing is cleared.
    if (width == mWidth && height == mHeight && !mPaletteImage && mPixels)
        return;
    Free();
    if (width <= 0 || height <= 0)
        return;
    if (directAccess) {
        YSysBitmap* system = YCreateSysBitmap(width, height, 32);
        if (!system)
            YThrow("Could not create system bitmap with direct access.", YException::GraphicsError);
        mSysBitmap.reset(system);
        // At() steps mWidth pixels a row and ignores the stride, so this relies on 32-bit system
        // bitmaps having no row padding.
        mPixels = static_cast<uint32_t*>(system->Bits());
    } else {
        // make_unique zero-fills the array, so new pixels start fully transparent.
        mOwnedPixels = std::make_unique<uint32_t[]>(PixelCount(width, height, sizeof(uint32_t)));
        mPixels = mOwnedPixels.get();
    }
    mWidth = width;
    mHeight = height;
    ResetClipRect();
}

void YBitmap::CreatePaletteImage(int32_t width, int32_t height, const uint32_t* palette)
{
    Free();
    if (width <= 0 || height <= 0)
        return;
    // Built in a local first: if an allocation or the size check throws, the members still
    // describe the empty image that Free left. Without a palette the entries stay 0.
    auto block = std::make_unique<PaletteBlock>();
    if (palette)
        std::memcpy(block->entries, palette, sizeof(block->entries));
    block->inlineIndices = std::make_unique<uint8_t[]>(PixelCount(width, height, 1));
    block->indices = block->inlineIndices.get();
    mPalette = std::move(block);
    mPaletteImage = true;
    mWidth = width;
    mHeight = height;
    ResetClipRect();
}

bool YBitmap::CopyFromSystemBitmap(const YSysBitmap* system)
{
    // The old storage goes before the system bitmap is read, so the argument must not be a bitmap
    // this image holds.
    Free();
    if (!system || !system->Bits() || system->BitsPerPixel() != 32 || system->Width() <= 0 || system->Height() <= 0)
        return false;
    const int32_t width = system->Width(), height = system->Height();
    mOwnedPixels = std::make_unique<uint32_t[]>(static_cast<size_t>(width) * static_cast<size_t>(height));
    // Pixel pointer and width are set before the loop because At() computes addresses from them.
    mPixels = mOwnedPixels.get();
    mWidth = width;
    mHeight = height;
    const auto* bits = static_cast<const uint8_t*>(system->Bits());
    bool anyAlpha = false;
    for (int32_t y = 0; y < height; ++y) {
        std::memcpy(&At(0, y), bits + static_cast<size_t>(y) * system->Stride(), static_cast<size_t>(width) * 4);
        // The search ends at the first non-zero alpha, while the row copy above still runs to the
        // last row.
        for (int32_t x = 0; x < width && !anyAlpha; ++x)
            anyAlpha = (At(x, y) >> 24) != 0;
    }
    if (!anyAlpha)
        SetAlpha(255);
    ResetClipRect();
    return true;
}

// Copies pixels or palette and indices only: the clip rectangle becomes the full image, and
// attached objects and current line points are not carried over.
void YBitmap::CopyFrom(const YBitmap& other)
{
    if (&other == this)
        return;
    Free();
    mWidth = other.mWidth;
    mHeight = other.mHeight;
    mPaletteImage = other.mPaletteImage;
    // Clamped so that a negative size cannot become a huge unsigned count.
    const size_t count = static_cast<size_t>(std::max(0, mWidth)) * static_cast<size_t>(std::max(0, mHeight));
    if (mPaletteImage && other.mPalette) {
        auto block = std::make_unique<PaletteBlock>();
        std::memcpy(block->entries, other.mPalette->entries, sizeof(block->entries));
        block->inlineIndices = std::make_unique<uint8_t[]>(count);
        if (count)
            std::memcpy(block->inlineIndices.get(), other.mPalette->indices, count);
        block->indices = block->inlineIndices.get();
        mPalette = std::move(block);
        mPixels = nullptr;
    } else if (count && other.mPixels) {
        mOwnedPixels = std::make_unique<uint32_t[]>(count);
        std::memcpy(mOwnedPixels.get(), other.mPixels, count * sizeof(uint32_t));
        mPixels = mOwnedPixels.get();
    } else {
        // A source without pixels yields an empty image rather than a size with no storage behind
        // it.
        mPixels = nullptr;
        mWidth = mHeight = 0;
    }
    ResetClipRect();
}

void YBitmap::Assign(const YBitmap& other)
{
    // Needed besides the test in CopyFrom, as Free would already have destroyed the pixels by
    // then.
    if (&other == this)
        return;
    Free();
    CopyFrom(other);
}

void YBitmap::TakeOver(YBitmap& other)
{
    if (&other == this)
        return;
    Free();
    mWidth = other.mWidth;
    mHeight = other.mHeight;
    mPaletteImage = other.mPaletteImage;
    // The raw pointer stays valid because moving the owners below hands over the memory without
    // relocating it.
    mPixels = other.mPixels;
    mOwnedPixels = std::move(other.mOwnedPixels);
    mPalette = std::move(other.mPalette);
    mSysBitmap = std::move(other.mSysBitmap);
    mAlphaSysBitmap = std::move(other.mAlphaSysBitmap);
    // Must follow the moves: it then finds no storage to release and only clears the other image's
    // leftover pointer, size and clip.
    other.Reset();
    ResetClipRect();
}

uint32_t YBitmap::GetPixel(int32_t x, int32_t y) const
{
    const size_t index = static_cast<size_t>(y) * static_cast<size_t>(mWidth) + static_cast<size_t>(x);
    if (mPaletteImage)
        return mPalette->entries[mPalette->indices[index]];
    return mPixels[index];
}

// Palette and empty images ignore the write. The position is checked against neither the image nor
// the clip rectangle, so callers must keep it inside the image.
void YBitmap::SetPixel(int32_t x, int32_t y, uint32_t pixel)
{
    if (!mPaletteImage && mPixels)
        At(x, y) = pixel;
}

void YBitmap::GetAlphaMask(YAlphaMask& mask) const
{
    mask.SetSize(mWidth, mHeight);
    for (int32_t y = 0; y < mHeight; ++y) {
        for (int32_t x = 0; x < mWidth; ++x)
            mask.SetCoverage(x, y, GetPixel(x, y) >> 24);
    }
}

// The returned bitmap remains owned by this image and lives until the next call or until the
// storage is freed.
YSysBitmap* YBitmap::CreateSystemBitmapCopy()
{
    mSysBitmap.reset();
    if (mWidth <= 0 || mHeight <= 0)
        return nullptr;
    YSysBitmap* system = YCreateSysBitmap(mWidth, mHeight, mPaletteImage ? 8 : 32, Palette());
    mSysBitmap.reset(system);
    if (!system)
        return nullptr;
    auto* bits = static_cast<uint8_t*>(system->Bits());
    if (mPaletteImage) {
        // The system bitmap pads its rows; the image keeps its own packed
        // index rows, so each row is copied to its padded place.
        for (int32_t y = 0; y < mHeight; ++y)
            std::memcpy(bits + static_cast<size_t>(y) * system->Stride(),
                        mPalette->indices + static_cast<size_t>(y) * mWidth, static_cast<size_t>(mWidth));
    } else {
        std::memcpy(bits, mPixels, static_cast<size_t>(mWidth) * mHeight * sizeof(uint32_t));
    }
    return system;
}

YSysBitmap* YBitmap::PrepareAlphaBitmap()
{
    // Dropped first, so a refusal or failure below leaves no outdated copy behind.
    mAlphaSysBitmap.reset();
    if (mWidth <= 0 || mHeight <= 0 || mPaletteImage || !mPixels)
        return nullptr;
    // The premultiplied pixels are written straight into the new system
    // bitmap; there is no temporary array whose failure could go unnoticed.
    YSysBitmap* system = YCreateSysBitmap(mWidth, mHeight, 32);
    if (!system)
        YThrow("Could not create system bitmap with alpha.", YException::General);
    auto* out = static_cast<uint32_t*>(system->Bits());
    const size_t count = static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = mPixels[i];
        const uint32_t a = p >> 24;
        // Each colour is multiplied before the shift. For 0x80FF4000 alpha is 128, red 255 * 128
        // >> 8 = 127 and green 64 * 128 >> 8 = 32, giving 0x807F2000. The shift divides by 256, so
        // an opaque 255 becomes 254.
        out[i] = (p & 0xFF000000u) | ((((p >> 16) & 0xFF) * a >> 8) << 16) | ((((p >> 8) & 0xFF) * a >> 8) << 8)
               | ((p & 0xFF) * a >> 8);
    }
    mAlphaSysBitmap.reset(system);
    return system;
}

void YBitmap::DropAlphaBitmap()
{
    mAlphaSysBitmap.reset();
}

bool YBitmap::PrepareBitmap(YBitmap& source)
{
    if (source.Width() <= 0 || source.Height() <= 0)
        return false;
    // An existing copy is reused unchecked, which is why DropAlphaBitmap must follow any change to
    // the pixels.
    if (source.AlphaBitmap())
        return true;
    try {
        // Palette images get a null pointer here and so report false. A YException also ends as
        // false without a report, while other exceptions are reported first.
        return source.PrepareAlphaBitmap() != nullptr;
    } catch (const YException&) {
        return false;
    } catch (...) {
        YReportSystemException("YDrawerToYBitmap::PrepareBitmap");
        return false;
    }
}

uint32_t YBitmap::SampleBilinear(float x, float y) const
{
    // The position is clamped to the image in both directions (a one-pixel
    // wide or high image included), so no sample reads outside it.
    int32_t X, Y;
    uint32_t fx, fy;
    YRaster::BilinearIndex(x, mWidth, X, fx);
    YRaster::BilinearIndex(y, mHeight, Y, fy);
    // Reads mPixels directly, so this needs a 32-bit image with storage; a palette image has none.
    const uint32_t p00 = At(X, Y);
    // Blends along x in two rows, then between the rows. With a single column or row the neighbour
    // is skipped, because it would lie in the next row or past the end.
    const uint32_t top = mWidth > 1 ? YPixelKernel::Lerp(p00, At(X + 1, Y), fx) : p00;
    uint32_t bottom = p00;
    if (mHeight > 1)
        bottom = mWidth > 1 ? YPixelKernel::Lerp(At(X, Y + 1), At(X + 1, Y + 1), fx) : At(X, Y + 1);
    return YPixelKernel::Lerp(top, bottom, fy);
}

bool YBitmap::ClipAlphaMaskBlit(YRect& rect, int32_t sourceWidth, int32_t sourceHeight, int32_t& sx,
                                int32_t& sy) const
{
    if (rect.right < rect.left || rect.bottom < rect.top)
        return true;
    // Worked in 64 bits so that differences between extreme coordinates cannot overflow. The
    // arguments are written back only when something is left to draw.
    int64_t left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
    int64_t srcX = sx, srcY = sy;
    // Cutting the target's left or top moves the source start by the same amount, so every
    // remaining pixel keeps its source pixel: left -5 with clip left 0 and sx 0 becomes left 0, sx
    // 5.
    if (left < mClip.left) {
        srcX += mClip.left - left;
        left = mClip.left;
    }
    if (top < mClip.top) {
        srcY += mClip.top - top;
        top = mClip.top;
    }
    // A negative source start moves the target edge inward instead. This comes after the clip test
    // and only increases left, so the edge stays inside the clip rectangle.
    if (srcX < 0) {
        left -= srcX;
        srcX = 0;
    }
    if (srcY < 0) {
        top -= srcY;
        srcY = 0;
    }
    right = std::min<int64_t>(right, mClip.right);
    bottom = std::min<int64_t>(bottom, mClip.bottom);
    // The last source column read must stay below sourceWidth. With width 16, srcX 5, left 0 and
    // right 20, column 25 would be read; right becomes 10, which reads column 15.
    if (srcX + (right - left) >= sourceWidth)
        right = sourceWidth + left - srcX - 1;
    if (srcY + (bottom - top) >= sourceHeight)
        bottom = sourceHeight + top - srcY - 1;
    if (right < left || bottom < top)
        return true;
    rect = YRect{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
                 static_cast<int32_t>(bottom)};
    sx = static_cast<int32_t>(srcX);
    sy = static_cast<int32_t>(srcY);
    return false;
}

bool YBitmap::ClipLineSubpixel(YPointF& a, YPointF& b) const
{
    const double left = mClip.left, top = mClip.top, right = mClip.right, bottom = mClip.bottom;
    if (left + 1e-50 >= right || top + 1e-50 >= bottom)
        return false;
    // Ordering by x means only a needs cutting at the left and only b at the right. The caller may
    // therefore get the end points back swapped.
    if (a.x > b.x)
        std::swap(a, b);
    auto code = [&](const YPointF& p) {
        return (p.x < left ? 1 : 0) | (p.x > right ? 2 : 0) | (p.y < top ? 4 : 0) | (p.y > bottom ? 8 : 0);
    };
    int ca = code(a), cb = code(b);
    // A shared bit means both ends lie beyond the same side, so no part can be inside. It also
    // ensures that each division below has ends on different sides of an edge and a non-zero
    // divisor.
    if (ca & cb)
        return false;
    // With a clip of 0..9 both ways, a (-5, 0) and b (5, 10): a moves to (0, 5) here, and the
    // bottom cut later moves b to (4, 9), both still on y = x + 5.
    if (ca & 1) {
        a.y = a.y + (b.y - a.y) * (left - a.x) / (b.x - a.x);
        a.x = left;
    }
    if (cb & 2) {
        b.y = b.y - (b.y - a.y) * (b.x - right) / (b.x - a.x);
        b.x = right;
    }
    // The cuts changed the y values, so the codes are taken again; the line may now pass wholly
    // above or below the rectangle.
    ca = code(a);
    cb = code(b);
    if (ca & cb)
        return false;
    if ((ca | cb) & 4) {
        if (a.y < top) {
            a.x = a.x + (top - a.y) * (b.x - a.x) / (b.y - a.y);
            a.y = top;
        } else {
            b.x = b.x + (top - b.y) * (b.x - a.x) / (b.y - a.y);
            b.y = top;
        }
    }
    // The codes from before the top cut still hold, since that cut moves an end only onto the top
    // edge. Both x values are already within range, and interpolating between them keeps them
    // there.
    if ((ca | cb) & 8) {
        if (a.y > bottom) {
            a.x = a.x - (b.x - a.x) * (a.y - bottom) / (b.y - a.y);
            a.y = bottom;
        } else {
            b.x = b.x - (b.x - a.x) * (b.y - bottom) / (b.y - a.y);
            b.y = bottom;
        }
    }
    return true;
}

YRect YAlignRect(uint32_t flags, const YRect& rect, int32_t width, int32_t height)
{
    YRect result = rect;
    if (!(flags & 1)) {
        if (flags & 2) {
            result.left = rect.right - width + 1;
        } else {
            // For 0..9 and width 5 the five spare pixels split as 5 / 2 = 2 on the left and 3 on
            // the right, giving 2..6. Content wider than the rectangle sticks out on both sides,
            // as nothing is clipped here: width 13 gives -1..11.
            result.left = rect.left + (rect.right - width - rect.left + 1) / 2;
            result.right = result.left + width - 1;
        }
    }
    if (!(flags & 4)) {
        if (flags & 8) {
            // Only the top moves; the bottom keeps the rectangle's value, as the right edge does
            // when right-aligned.
            result.top = rect.bottom - height + 1;
        } else {
            result.top = rect.top + (rect.bottom - height - rect.top + 1) / 2;
            result.bottom = result.top + height - 1;
        }
    }
    return result;
}
