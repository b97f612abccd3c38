/*
 * Supplies the image tests with folders, streams over given bytes, and PNG and TGA files built in
 * memory. A test fills in a PngPicture or TgaHeader, whose defaults describe a 1 x 1 image, turns
 * it into bytes with WritePng or Tga, and hands those to LoadFrom, which runs the loader on a
 * stream placed at its start. StreamBytes goes the other way, from a saved stream back to bytes.
 */
#pragma once

#include "framework/core/YString.h"
#include "framework/graphics/YBitmap.h"
#include "framework/io/YMemoryStream.h"

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace YImageTest {

using Bytes = std::vector<uint8_t>;

// The repository folder: from the test data folder CTest names, else from this
// file's place in it (a compiler cache may have made that path relative).
inline std::string RepositoryRoot()
{
    if (const char* data = std::getenv("Y_TEST_DATA")) {
        const std::string folder = data;
        const size_t at = folder.rfind("/tests/data");
        // The suffix is 11 characters long and must end the path: "/src/tests/data" gives "/src",
        // while a path with a trailing slash falls through to the file's own place.
        if (at != std::string::npos && at + 11 == folder.size())
            return folder.substr(0, at);
    }
    const std::string here = __FILE__;
    const size_t at = here.rfind("/tests/framework/");
    // A relative path that starts with "tests/framework/" has no leading slash to find, so the
    // root becomes the current folder.
    return at == std::string::npos ? std::string(".") : here.substr(0, at);
}

inline YString BundledFontFolder()
{
    return YString::YStringCopy8Bit((RepositoryRoot() + "/resources/fonts").c_str());
}

// A scratch folder of the test process.
inline YString ScratchFolder()
{
    // An empty TMPDIR counts as unset. Only the name is built here; the caller creates the folder.
    const char* base = std::getenv("TMPDIR");
    std::string folder = std::string(base && *base ? base : "/tmp") + "/ygraphics-tests";
    return YString::YStringCopy8Bit(folder.c_str());
}

inline Bytes StreamBytes(const YMemoryStream& stream)
{
    // Copies the whole content from the start, whatever the stream's position.
    return Bytes(stream.Data(), stream.Data() + stream.Size());
}

// Loads from a copy of the bytes (a stream over them, position 0).
template <typename Load>
void LoadFrom(const Bytes& bytes, Load load)
{
    YMemoryStream stream;
    if (!bytes.empty())
        stream.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    // Writing leaves the position at the end, so without this the loader would find nothing to
    // read.
    stream.Seek(0, YStream::FromStart);
    load(stream);
}

// A PNG written straight through libpng (independent of the code under
// test): rows of rowBytes bytes each, in the file's own sample layout.
struct PngPicture
{
    uint32_t width = 1;
    uint32_t height = 1;
    int bitDepth = 8;
    int colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    bool interlaced = false;
    std::vector<png_color> palette;
    // May be shorter than the palette; the entries beyond it are opaque.
    std::vector<png_byte> paletteAlpha;
    bool rgbKey = false;
    png_color_16 key{};
    // There must be one row for each line of the height, each long enough for the width and depth,
    // because libpng gets only a pointer to it.
    std::vector<Bytes> rows;
};

inline void AppendBytes(png_structp png, png_bytep data, size_t length)
{
    // The pointer is the output vector that WritePng registers with png_set_write_fn.
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Given explicitly because libpng would otherwise use its default flush, which expects a FILE.
inline void NoFlush(png_structp) {}

inline Bytes WritePng(const PngPicture& picture)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here; the caller then gets an empty vector, not a
    // partial file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return Bytes();
    }
    png_set_write_fn(png, &out, AppendBytes, NoFlush);
    png_set_IHDR(png, info, picture.width, picture.height, picture.bitDepth, picture.colourType,
                 picture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!picture.palette.empty())
        png_set_PLTE(png, info, picture.palette.data(), static_cast<int>(picture.palette.size()));
    if (!picture.paletteAlpha.empty())
        png_set_tRNS(png, info, picture.paletteAlpha.data(), static_cast<int>(picture.paletteAlpha.size()), nullptr);
    if (picture.rgbKey)
        png_set_tRNS(png, info, nullptr, 0, &picture.key);
    png_write_info(png, info);
    if (picture.bitDepth == 16)
        png_set_swap(png); // rows below hold 16-bit samples little-endian
    // Seven passes for an interlaced image. The complete rows are handed over in each pass and
    // libpng picks the pixels that belong to it.
    const int passes = picture.interlaced ? png_set_interlace_handling(png) : 1;
    for (int pass = 0; pass < passes; ++pass)
        for (const Bytes& row : picture.rows)
            png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// TGA bytes: the 18-byte header, then the rest as given.
struct TgaHeader
{
    uint8_t idLength = 0;
    uint8_t colourMapType = 0;
    uint8_t imageType = 2;
    uint16_t mapLength = 0;
    uint8_t mapEntryBits = 0;
    // Signed so that a test can ask for a negative size; Tga stores -3 as the bytes FD FF.
    int16_t width = 1;
    int16_t height = 1;
    uint8_t depth = 32;
    uint8_t descriptor = 0x20;
};

inline Bytes Tga(const TgaHeader& h, const Bytes& rest)
{
    Bytes out = {h.idLength,
                 h.colourMapType,
                 h.imageType,
                 0,
                 0,
                 static_cast<uint8_t>(h.mapLength),
                 static_cast<uint8_t>(h.mapLength >> 8),
                 h.mapEntryBits,
                 0,
                 0,
                 0,
                 0,
                 static_cast<uint8_t>(h.width),
                 static_cast<uint8_t>(static_cast<uint16_t>(h.width) >> 8),
                 static_cast<uint8_t>(h.height),
                 static_cast<uint8_t>(static_cast<uint16_t>(h.height) >> 8),
                 h.depth,
                 h.descriptor};
    out.resize(out.size() + rest.size());
    // The rest starts right behind the 18 header bytes, in the order id field, colour map, pixels.
    std::copy(rest.begin(), rest.end(), out.begin() + 18);
    return out;
}

} // namespace YImageTest
