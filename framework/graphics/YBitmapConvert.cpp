/*
 * Builds resized copies of bitmaps, turns an alpha mask into coloured pixels and copies a file
 * into a stream. MakeResizedCopy and Resize call each other, but Resize always passes a fresh
 * temporary as the target, so the self-copy case cannot recur.
 */
#include "framework/core/YFileSystem.h"
#include "framework/graphics/YAlphaMask.h"
#include "framework/graphics/YBitmap.h"
#include "framework/io/YStdFileStream.h"

#include <cstdint>

namespace {

constexpr int32_t kCopyPiece = 4096;
constexpr uint32_t kFullOpacity = 255;

} // namespace

void YBitmap::MakeResizedCopy(const YBitmap& source, int32_t width, int32_t height)
{
    // Creating the new bitmap first would destroy the pixels still to be read, so a self-copy goes
    // through the temporary in Resize.
    if (&source == this) {
        Resize(width, height);
        return;
    }
    if (width == source.Width() && height == source.Height()) {
        Free();
        CopyFrom(source);
        return;
    }
    CreateSystemBitmap(width, height, true);
    if (mWidth <= 0 || mHeight <= 0 || source.Width() <= 0 || source.Height() <= 0)
        return;
    StretchBlt<YColorOp::Copy>(0, 0, mWidth - 1, mHeight - 1, source, 0.0f, 0.0f,
                               static_cast<float>(source.Width() - 1), static_cast<float>(source.Height() - 1),
                               kFullOpacity);
}

void YBitmap::Resize(int32_t width, int32_t height)
{
    if (width == mWidth && height == mHeight)
        return;
    // This image stays intact until the scaled copy is complete.
    YBitmap resized;
    resized.MakeResizedCopy(*this, width, height);
    TakeOver(resized);
}

void YAlphaMask::ToColouredBitmap(YBitmap& bitmap, uint32_t colour) const
{
    bitmap.CreateSystemBitmap(mWidth, mHeight, true);
    if (bitmap.Width() != mWidth || bitmap.Height() != mHeight || !bitmap.Pixels())
        return;
    const uint32_t rgb = colour & 0x00FFFFFFu;
    // Adding 1 makes the shift by 8 exact at full strength: coverage 255 gives 255 * 256 >> 8 =
    // 255, and alpha 0 still gives 0.
    const uint32_t alpha = (colour >> 24) + 1;
    for (int32_t y = 0; y < mHeight; ++y) {
        for (int32_t x = 0; x < mWidth; ++x)
            bitmap.SetPixel(x, y, rgb | (((GetCoverage(x, y) * alpha) >> 8) << 24));
    }
}

void YCopyFileToStream(const YString& path, YStream& stream)
{
    // A missing file is no error: nothing is written.
    if (path.IsEmpty() || !YFileExists(path))
        return;
    YStdFileStream file(path, YStdFileStream::ReadFlag);
    unsigned char buffer[kCopyPiece];
    for (;;) {
        const int32_t got = file.Read(buffer, kCopyPiece);
        if (got <= 0)
            break;
        stream.Write(buffer, got);
        // A short read is taken as the end of the file.
        if (got < kCopyPiece)
            break;
    }
}
