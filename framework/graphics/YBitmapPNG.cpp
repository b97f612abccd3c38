// PNG images through libpng. libpng reports errors by longjmp, so every
// libpng call runs inside a function whose frame holds only plain data (no
// destructor may be skipped by the jump); stream callbacks catch the
// framework's exceptions and turn them into libpng errors.

#include "framework/core/YException.h"
#include "framework/core/YFileSystem.h"
#include "framework/graphics/YBitmap.h"
#include "framework/io/YStdFileStream.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <memory>

namespace {

constexpr int kCompressionLevel = 9;
constexpr uint32_t kOpaque = 255;
// Largest single libpng request handed to the stream at once.
constexpr size_t kMaxStreamPiece = size_t(1) << 30;

// Deflate expands at most about 1032 times; image data that needs more than
// this many times the stream's remaining bytes cannot be there.
constexpr uint64_t kMaxInflation = 1100;

struct StreamIO
{
    YStream* reader = nullptr;
    YStream* writer = nullptr;
};

void ErrorCallback(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void WarningCallback(png_structp, png_const_charp) {}

void ReadCallback(png_structp png, png_bytep data, size_t length)
{
    auto* io = static_cast<StreamIO*>(png_get_io_ptr(png));
    bool complete = true;
    try {
        size_t done = 0;
        while (done < length) {
            const size_t piece = std::min(length - done, kMaxStreamPiece);
            const int32_t got = io->reader->Read(data + done, static_cast<int32_t>(piece));
            if (got <= 0)
                break;
            done += static_cast<size_t>(got);
        }
        complete = done == length;
    } catch (...) {
        complete = false;
    }
    if (!complete)
        png_error(png, "read error");
}

void WriteCallback(png_structp png, png_bytep data, size_t length)
{
    auto* io = static_cast<StreamIO*>(png_get_io_ptr(png));
    bool written = true;
    try {
        size_t done = 0;
        while (done < length) {
            const size_t piece = std::min(length - done, kMaxStreamPiece);
            io->writer->Write(data + done, static_cast<int32_t>(piece));
            done += piece;
        }
    } catch (...) {
        written = false;
    }
    if (!written)
        png_error(png, "write error");
}

void FlushCallback(png_structp png)
{
    auto* io = static_cast<StreamIO*>(png_get_io_ptr(png));
    bool flushed = true;
    try {
        io->writer->Flush();
    } catch (...) {
        flushed = false;
    }
    if (!flushed)
        png_error(png, "write error");
}

// What the header and the chosen transforms make of an image.
struct PngLayout
{
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int colourType = 0;
    bool palette = false; // one byte a pixel into a palette image, else 4
    uint32_t entries[256] = {};
    int passes = 1;
    bool paletteTooLong = false;
};

// Reads the header, chooses transforms that deliver one byte a pixel for
// grey and palette images and blue, green, red, alpha bytes (the pixel
// word's memory order) for every other kind, and checks that the row size
// libpng will deliver is exactly that. False on any fault.
bool ReadHeader(png_structp png, png_infop info, PngLayout& layout)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    int bitDepth = 0, interlace = 0;
    png_get_IHDR(png, info, &layout.width, &layout.height, &bitDepth, &layout.colourType, &interlace, nullptr,
                 nullptr);
    if (layout.width == 0 || layout.height == 0
        || static_cast<uint64_t>(layout.width) * layout.height > static_cast<uint64_t>(YMaxImagePixels))
        return false;
    if (bitDepth == 16)
        png_set_strip_16(png);
    if (bitDepth < 8)
        png_set_packing(png);
    switch (layout.colourType) {
    case PNG_COLOR_TYPE_GRAY:
        if (bitDepth < 8)
            png_set_expand_gray_1_2_4_to_8(png);
        layout.palette = true;
        for (uint32_t i = 0; i < 256; ++i)
            layout.entries[i] = (kOpaque << 24) | (i << 16) | (i << 8) | i;
        break;
    case PNG_COLOR_TYPE_PALETTE: {
        png_colorp colours = nullptr;
        int count = 0;
        if (png_get_PLTE(png, info, &colours, &count) != 0) {
            if (count > 256) {
                layout.paletteTooLong = true;
                return false;
            }
            for (int i = 0; i < count; ++i)
                layout.entries[i] = (kOpaque << 24) | (uint32_t(colours[i].red) << 16)
                                  | (uint32_t(colours[i].green) << 8) | colours[i].blue;
        }
        png_bytep alphas = nullptr;
        int alphaCount = 0;
        if (png_get_tRNS(png, info, &alphas, &alphaCount, nullptr) != 0 && alphas) {
            for (int i = 0; i < alphaCount && i < 256; ++i)
                layout.entries[i] = (layout.entries[i] & 0x00FFFFFFu) | (uint32_t(alphas[i]) << 24);
        }
        layout.palette = true;
        break;
    }
    case PNG_COLOR_TYPE_RGB:
        if (png_get_valid(png, info, PNG_INFO_tRNS))
            png_set_tRNS_to_alpha(png);
        else
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        png_set_bgr(png);
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        png_set_gray_to_rgb(png);
        png_set_bgr(png);
        break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        png_set_bgr(png);
        break;
    default:
        return false;
    }
    layout.passes = interlace != PNG_INTERLACE_NONE ? png_set_interlace_handling(png) : 1;
    png_read_update_info(png, info);
    const size_t expected = static_cast<size_t>(layout.width) * (layout.palette ? 1 : 4);
    return png_get_rowbytes(png, info) == expected;
}

// Reads every pass of every row into rows (row y at rows + y * stride).
bool ReadRows(png_structp png, png_infop info, PngLayout& layout, unsigned char* rows, size_t stride)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    for (int pass = 0; pass < layout.passes; ++pass) {
        for (png_uint_32 y = 0; y < layout.height; ++y)
            png_read_row(png, rows + y * stride, nullptr);
    }
    png_read_end(png, nullptr);
    (void)info;
    return true;
}

struct PngWriteJob
{
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    bool palette = false;
    const uint32_t* entries = nullptr;
    const unsigned char* rows = nullptr;
    size_t stride = 0;
};

bool WriteImage(png_structp png, png_infop info, const PngWriteJob& job)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_compression_level(png, kCompressionLevel);
    png_set_IHDR(png, info, job.width, job.height, 8, job.palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[256];
    png_byte alphas[256];
    if (job.palette) {
        bool translucent = false;
        for (int i = 0; i < 256; ++i) {
            const uint32_t entry = job.entries[i];
            colours[i].red = static_cast<png_byte>(entry >> 16);
            colours[i].green = static_cast<png_byte>(entry >> 8);
            colours[i].blue = static_cast<png_byte>(entry);
            alphas[i] = static_cast<png_byte>(entry >> 24);
            translucent = translucent || alphas[i] != kOpaque;
        }
        png_set_PLTE(png, info, colours, 256);
        if (translucent)
            png_set_tRNS(png, info, alphas, 256, nullptr);
    } else {
        png_set_bgr(png);
    }
    png_write_info(png, info);
    for (png_uint_32 y = 0; y < job.height; ++y)
        png_write_row(png, job.rows + y * job.stride);
    png_write_end(png, info);
    return true;
}

// False when the stream's remaining bytes cannot hold the image data, so a
// header alone never makes the loader allocate. Streams without a size are
// not checked.
bool DataCanFit(YStream& stream, const PngLayout& layout)
{
    int64_t remaining = 0;
    try {
        remaining = stream.GetSize() - stream.GetPosition();
    } catch (const YException&) {
        return true;
    }
    const uint64_t rowBytes = static_cast<uint64_t>(layout.width) * (layout.palette ? 1 : 4);
    return static_cast<uint64_t>(std::max<int64_t>(remaining, 0)) * kMaxInflation >= rowBytes * layout.height;
}

} // namespace

void YBitmap::LoadPNG(YStream& stream)
{
    Free();
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, ErrorCallback, WarningCallback);
    if (!png)
        YThrow("Could not initialize libpng.");
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        YThrow("Could not initialize libpng info structure.");
    }
    // Only IHDR, PLTE, tRNS, IDAT and IEND make the image: every other chunk
    // is skipped unread. libpng would otherwise allocate what a text or
    // profile chunk's length field claims, up to 2 GB, before it finds the
    // file shorter.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    StreamIO io;
    io.reader = &stream;
    png_set_read_fn(png, &io, ReadCallback);
    auto layout = std::make_unique<PngLayout>();
    bool ok = ReadHeader(png, info, *layout) && DataCanFit(stream, *layout);
    if (ok) {
        try {
            const int32_t width = static_cast<int32_t>(layout->width), height = static_cast<int32_t>(layout->height);
            if (layout->palette)
                CreatePaletteImage(width, height, layout->entries);
            else
                CreateSystemBitmap(width, height, true);
        } catch (...) {
            png_destroy_read_struct(&png, &info, nullptr);
            Free();
            throw;
        }
        unsigned char* rows = layout->palette ? Indices() : reinterpret_cast<unsigned char*>(Pixels());
        ok = rows && ReadRows(png, info, *layout, rows, static_cast<size_t>(layout->width) * (layout->palette ? 1 : 4));
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) {
        Free();
        YThrow(layout->paletteTooLong ? "Error loading PNG palette." : "Error loading a PNG file.");
    }
}

void YBitmap::LoadPNGFromFile(const YString& path)
{
    YStdFileStream file(path, YStdFileStream::ReadFlag);
    LoadPNG(file);
}

void YBitmap::SavePNG(YStream& stream) const
{
    if (mWidth < 1 || mHeight < 1 || (mPaletteImage ? !mPalette : !mPixels))
        YThrow("Empty image cannot be saved to PNG.");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, ErrorCallback, WarningCallback);
    if (!png)
        YThrow("Could not initialize libpng.");
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        YThrow("Could not initialize libpng info structure.");
    }
    StreamIO io;
    io.writer = &stream;
    png_set_write_fn(png, &io, WriteCallback, FlushCallback);
    PngWriteJob job;
    job.width = static_cast<png_uint_32>(mWidth);
    job.height = static_cast<png_uint_32>(mHeight);
    job.palette = mPaletteImage;
    job.entries = mPaletteImage ? mPalette->entries : nullptr;
    job.rows = mPaletteImage ? mPalette->indices : reinterpret_cast<const unsigned char*>(mPixels);
    job.stride = static_cast<size_t>(mWidth) * (mPaletteImage ? 1 : 4);
    const bool ok = WriteImage(png, info, job);
    png_destroy_write_struct(&png, &info);
    if (!ok)
        YThrow("Error loading a PNG file.");
}

void YBitmap::SavePNGToFile(const YString& path) const
{
    if (mWidth < 1 || mHeight < 1)
        YThrow("Empty image cannot be saved to PNG.");
    YStdFileStream file(path, YStdFileStream::WriteFlag | YStdFileStream::CreateFlag);
    try {
        SavePNG(file);
        file.Close();
    } catch (...) {
        file.Close();
        YEntryGuard("YBitmap::SavePNGToFile", [&path] { YDeleteFile(path); });
        throw;
    }
}
