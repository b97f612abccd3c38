/*
 * Checks the image loaders and savers of YBitmap, the conversion of a mask into a coloured bitmap,
 * and the copying of a file into a stream. TGA and PNG inputs are built in memory as bytes, by
 * hand or through libpng, then pushed through a memory stream into a bitmap whose pixels are
 * compared with colour words of the form 0xAARRGGBB. Failing inputs go through one helper that
 * turns an exception into its message and code, so a wrong error and a missing error both show up
 * as a plain inequality. Tests that write files share one scratch folder and delete what they made
 * there.
 */
#include "framework/core/YException.h"
#include "framework/core/YFileSystem.h"
#include "framework/graphics/YAlphaMask.h"
#include "framework/graphics/YBitmap.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YStdFileStream.h"

#include "tests/framework/graphics/YImageTestSupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <string>

using namespace YImageTest;

namespace {

std::string Text(const YString& s)
{
    // Each code unit is narrowed to one char, which is enough for the plain ASCII messages
    // compared here.
    std::string out;
    for (int32_t i = 0; i < s.Length(); ++i)
        out += static_cast<char>(s.UnitAt(i));
    return out;
}

// The message and code of what the body raises.
std::pair<std::string, uint32_t> Raised(auto&& body)
{
    // Only YException is turned into a result; an exception of another type leaves the helper and
    // fails the test in gtest itself.
    try {
        body();
    } catch (const YException& e) {
        return {Text(e.Message()), e.Code()};
    }
    // This pair differs from the messages and codes expected below (0 and 256), so a body that
    // wrongly succeeds makes the comparison fail.
    return {"(nothing raised)", 0xFFFFFFFFu};
}

// Loads into a fresh bitmap and lets an exception pass to the caller. A test that wants to see the
// bitmap after a failure must call LoadFrom with its own bitmap, since this one is lost when the
// loader raises.
YBitmap LoadTga(const Bytes& bytes, bool directAccess = true)
{
    YBitmap bitmap;
    LoadFrom(bytes, [&](YStream& s) { bitmap.LoadTGA(s, directAccess); });
    return bitmap;
}

YBitmap LoadPng(const Bytes& bytes)
{
    YBitmap bitmap;
    LoadFrom(bytes, [&](YStream& s) { bitmap.LoadPNG(s); });
    return bitmap;
}

} // namespace

// ---- TGA

TEST(YBitmapTGA, EmptyImagesLoadWithoutError)
{
    TgaHeader h;
    h.width = 0;
    // No pixel data follows the header, so the loader has to accept a zero width without trying to
    // read any.
    EXPECT_EQ(LoadTga(Tga(h, {})).Width(), 0);
    h.width = 4;
    // The header fields are signed 16-bit values; a height of -3 counts as empty even though the
    // width is now 4.
    h.height = -3;
    EXPECT_EQ(LoadTga(Tga(h, {})).Width(), 0);
}

TEST(YBitmapTGA, TrueColourDepthsAndOrientation)
{
    // 24 bits, 1 x 2, stored bottom-up (descriptor 0): the first stored row
    // ends at the bottom.
    TgaHeader h;
    h.depth = 24;
    h.width = 1;
    h.height = 2;
    h.descriptor = 0;
    // Bytes come as blue, green, red: 01 02 03 becomes 0xFF030201, with alpha filled in as opaque.
    // That first stored row is expected at y = 1.
    YBitmap up = LoadTga(Tga(h, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06}));
    ASSERT_EQ(up.Height(), 2);
    EXPECT_EQ(up.GetPixel(0, 1), 0xFF030201u);
    EXPECT_EQ(up.GetPixel(0, 0), 0xFF060504u);
    // Bit 0x20 marks the rows as stored top-down, so the same bytes now put the first stored row
    // at y = 0.
    h.descriptor = 0x20;
    YBitmap down = LoadTga(Tga(h, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06}));
    EXPECT_EQ(down.GetPixel(0, 0), 0xFF030201u);
    EXPECT_NE(down.SystemBitmap(), nullptr); // with direct access

    // 16 bits: the top bit is alpha 128; the others 5 bits a channel.
    h.depth = 16;
    h.width = 2;
    h.height = 1;
    // The pixels are little-endian words: 00 80 is 0x8000, only the alpha bit, and FF 7F is
    // 0x7FFF, three channels of 31. A channel is widened by a shift, 31 << 3 = 0xF8, so full
    // intensity does not reach 0xFF.
    YBitmap sixteen = LoadTga(Tga(h, {0x00, 0x80, 0xFF, 0x7F}));
    EXPECT_EQ(sixteen.GetPixel(0, 0), 0x80000000u);
    EXPECT_EQ(sixteen.GetPixel(1, 0), 0x00F8F8F8u);

    // 8 bits: grey, opaque; 32 bits: blue, green, red, alpha.
    h.depth = 8;
    // The width is still 2, hence two bytes; the second one, 0x41, is repeated in all three
    // channels.
    EXPECT_EQ(LoadTga(Tga(h, {0x40, 0x41})).GetPixel(1, 0), 0xFF414141u);
    h.depth = 32;
    h.width = 1;
    EXPECT_EQ(LoadTga(Tga(h, {0x01, 0x02, 0x03, 0x04}), false).GetPixel(0, 0), 0x04030201u);

    // Another depth is refused rather than loaded as a blank image.
    h.depth = 15;
    EXPECT_EQ(Raised([&] { LoadTga(Tga(h, {0, 0})); }),
              std::make_pair(std::string("Invalid file contents. Invalid TGA header."), 256u));
}

TEST(YBitmapTGA, IdFieldIsSkipped)
{
    TgaHeader h;
    h.idLength = 200;
    h.depth = 24;
    // 200 id bytes and one 3-byte pixel. The 0xEE filler would appear in the colour if the skip
    // were too short, and a length above 127 would turn negative if it were taken as a signed
    // byte.
    Bytes rest(203, 0xEE);
    rest[200] = 0x10;
    rest[201] = 0x20;
    rest[202] = 0x30;
    EXPECT_EQ(LoadTga(Tga(h, rest)).GetPixel(0, 0), 0xFF302010u);
}

TEST(YBitmapTGA, RunLengthPackets)
{
    // Header 0xFF: 128 copies of one value.
    TgaHeader h;
    h.imageType = 10;
    h.depth = 24;
    h.width = 128;
    // The top bit of a packet header marks a run and the low seven bits hold the count less one:
    // 0xFF gives 127 + 1 = 128 pixels from a single 3-byte value.
    YBitmap run = LoadTga(Tga(h, {0xFF, 0x01, 0x02, 0x03}));
    ASSERT_EQ(run.Width(), 128);
    for (int32_t x = 0; x < 128; ++x)
        ASSERT_EQ(run.GetPixel(x, 0), 0xFF030201u) << x;

    // A raw packet of two and a run of two; 32 bits.
    h.depth = 32;
    h.width = 4;
    // 0x01 is a raw packet of 1 + 1 = 2 pixels, so eight bytes follow it; 0x81 is a run of 1 + 1 =
    // 2 pixels, so only four do.
    YBitmap mixed = LoadTga(Tga(h, {0x01, 1, 2, 3, 4, 5, 6, 7, 8, 0x81, 9, 10, 11, 12}));
    EXPECT_EQ(mixed.GetPixel(0, 0), 0x04030201u);
    EXPECT_EQ(mixed.GetPixel(1, 0), 0x08070605u);
    EXPECT_EQ(mixed.GetPixel(2, 0), 0x0C0B0A09u);
    EXPECT_EQ(mixed.GetPixel(3, 0), 0x0C0B0A09u);

    // Packets reaching past the last pixel are cut there (true colour).
    h.width = 2;
    YBitmap cut = LoadTga(Tga(h, {0xFF, 1, 2, 3, 4}));
    EXPECT_EQ(cut.GetPixel(1, 0), 0x04030201u);
    // 0x02 announces three raw pixels but the data holds two. The count has to be cut to the space
    // left in the image before reading, or the load would end in a short read.
    YBitmap cutRaw = LoadTga(Tga(h, {0x02, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(cutRaw.GetPixel(1, 0), 0x08070605u);
}

TEST(YBitmapTGA, ColourMappedImages)
{
    TgaHeader h;
    h.colourMapType = 1;
    h.imageType = 1;
    h.mapLength = 2;
    h.mapEntryBits = 24;
    h.depth = 8;
    h.width = 3;
    h.height = 1;
    // The first six bytes are two palette entries in blue, green, red order; the last three are
    // the indices 1, 0, 1.
    YBitmap plain = LoadTga(Tga(h, {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 1, 0, 1}));
    ASSERT_TRUE(plain.IsPalette());
    EXPECT_EQ(plain.Palette()[0], 0xFF302010u);
    EXPECT_EQ(plain.Palette()[1], 0xFF605040u);
    EXPECT_EQ(plain.Palette()[2], 0u); // later entries stay 0
    EXPECT_EQ(plain.GetPixel(0, 0), 0xFF605040u);
    EXPECT_EQ(plain.GetPixel(1, 0), 0xFF302010u);

    // Run-length indices, 32-bit entries, and a run past the end that is
    // cut like true-colour packets are.
    h.imageType = 9;
    h.mapEntryBits = 32;
    h.mapLength = 1;
    // One 4-byte entry, then a run of 128 pixels of index 0 for an image of three.
    YBitmap runs = LoadTga(Tga(h, {1, 2, 3, 4, 0xFF, 0}));
    ASSERT_TRUE(runs.IsPalette());
    for (int32_t x = 0; x < 3; ++x)
        EXPECT_EQ(runs.GetPixel(x, 0), 0x04030201u);
    // 0x7F announces 128 raw indices while three are present, so here too the count must be cut
    // before the read.
    YBitmap rawCut = LoadTga(Tga(h, {1, 2, 3, 4, 0x7F, 0, 0, 0}));
    EXPECT_EQ(rawCut.GetPixel(2, 0), 0x04030201u);
}

TEST(YBitmapTGA, BrokenFilesRaise)
{
    const std::string invalidHeader = "Invalid file contents. Invalid TGA header.";
    const std::string shortRead = "Could not read required data from stream.";
    TgaHeader h;
    h.depth = 24;
    h.width = 2;
    h.height = 2;

    // One byte short of the 18-byte header, which has its own message, different from that for a
    // header with bad values.
    EXPECT_EQ(Raised([&] { LoadTga(Bytes(17, 0)); }),
              std::make_pair(std::string("Invalid file contents. No TGA header present."), 256u));
    // A 2 x 2 image of 24 bits needs 12 bytes; three are given.
    EXPECT_EQ(Raised([&] { LoadTga(Tga(h, {1, 2, 3})); }), std::make_pair(shortRead, 256u));
    h.imageType = 10;
    // The run fills the first two of four pixels, then a raw packet header comes with no pixels
    // behind it.
    EXPECT_EQ(Raised([&] { LoadTga(Tga(h, {0x81, 1, 2, 3, 0x01})); }), std::make_pair(shortRead, 256u));
    // The id field claims ten bytes and two follow, so the skip itself must notice the end of the
    // stream.
    h.idLength = 10;
    EXPECT_EQ(Raised([&] { LoadTga(Tga(h, {1, 2})); }), std::make_pair(shortRead, 256u));
    h.idLength = 0;

    TgaHeader mapped = h;
    mapped.colourMapType = 1;
    mapped.mapEntryBits = 24;
    // A byte index reaches 256 entries, so 257 is the first length that is refused.
    mapped.mapLength = 257;
    EXPECT_EQ(Raised([&] { LoadTga(Tga(mapped, {})); }), std::make_pair(invalidHeader, 256u));
    // The length is valid again, which leaves the 16-bit entry size as the reason for the refusal.
    mapped.mapLength = 2;
    mapped.mapEntryBits = 16;
    EXPECT_EQ(Raised([&] { LoadTga(Tga(mapped, {})); }), std::make_pair(invalidHeader, 256u));
    // Two 24-bit entries take six bytes and three are given. The header is now acceptable, so the
    // error changes to a short read.
    mapped.mapEntryBits = 24;
    EXPECT_EQ(Raised([&] { LoadTga(Tga(mapped, {1, 2, 3})); }), std::make_pair(shortRead, 256u));

    // A header alone may not ask for gigabytes.
    h.width = 32767;
    h.height = 32767;
    EXPECT_EQ(Raised([&] { LoadTga(Tga(h, {})); }), std::make_pair(invalidHeader, 256u));

    // A failed load leaves the bitmap empty.
    YBitmap bitmap(4, 4);
    h.width = 2;
    h.height = 2;
    EXPECT_NE(Raised([&] { LoadFrom(Tga(h, {0x81}), [&](YStream& s) { bitmap.LoadTGA(s, true); }); }).first,
              "(nothing raised)");
    EXPECT_EQ(bitmap.Width(), 0);
    EXPECT_EQ(bitmap.Pixels(), nullptr);
}

// ---- PNG

TEST(YBitmapPNG, RgbaPixelsBecomeColourWords)
{
    PngPicture image;
    image.width = 2;
    // The file holds red, green, blue, alpha, while the colour word has alpha on top: 1, 2, 3, 4
    // becomes 0x04010203.
    image.rows = {{1, 2, 3, 4, 250, 251, 252, 253}};
    YBitmap bitmap = LoadPng(WritePng(image));
    ASSERT_EQ(bitmap.Width(), 2);
    ASSERT_FALSE(bitmap.IsPalette());
    EXPECT_EQ(bitmap.GetPixel(0, 0), 0x04010203u);
    EXPECT_EQ(bitmap.GetPixel(1, 0), 0xFDFAFBFCu);
    EXPECT_NE(bitmap.SystemBitmap(), nullptr);
}

TEST(YBitmapPNG, EveryColourTypeAndDepth)
{
    // Each row of the table is written by WritePng and loaded back. The palette flag records the
    // rule being tested: grey without alpha and indexed images become palette bitmaps, the others
    // hold colour words.
    struct Case
    {
        const char* name;
        PngPicture image;
        bool palette;
        std::vector<uint32_t> pixels; // row-major colours expected
    };
    auto image = [](uint32_t w, uint32_t h, int depth, int type, std::vector<Bytes> rows) {
        PngPicture s;
        s.width = w;
        s.height = h;
        s.bitDepth = depth;
        s.colourType = type;
        s.rows = std::move(rows);
        return s;
    };
    std::vector<Case> cases;
    cases.push_back({"grey 8", image(2, 1, 8, PNG_COLOR_TYPE_GRAY, {{0x10, 0xF0}}), true, {0xFF101010u, 0xFFF0F0F0u}});
    // Samples are packed from the high bit down: 0xA0 is 1010 0000, so the three pixels are 1, 0,
    // 1, that is white, black, white.
    cases.push_back({"grey 1", image(3, 1, 1, PNG_COLOR_TYPE_GRAY, {{0xA0}}), true,
                     {0xFFFFFFFFu, 0xFF000000u, 0xFFFFFFFFu}});
    // 0x3F holds the samples 3 and 15. They are scaled to the full range by 17: 3 * 17 = 0x33 and
    // 15 * 17 = 0xFF.
    cases.push_back({"grey 4", image(2, 1, 4, PNG_COLOR_TYPE_GRAY, {{0x3F}}), true, {0xFF333333u, 0xFFFFFFFFu}});
    // 16-bit samples are given little-endian (the writer swaps them).
    cases.push_back({"grey 16", image(1, 1, 16, PNG_COLOR_TYPE_GRAY, {{0x00, 0x80}}), true, {0xFF808080u}});
    cases.push_back({"rgb 8", image(1, 1, 8, PNG_COLOR_TYPE_RGB, {{1, 2, 3}}), false, {0xFF010203u}});
    // Each pair is low byte, then high byte: 0, 1 is the sample 0x0100, which is reduced to its
    // high byte, 0x01.
    cases.push_back({"rgb 16", image(2, 1, 16, PNG_COLOR_TYPE_RGB, {{0, 1, 0, 2, 0, 3, 0, 0xA, 0, 0xB, 0, 0xC}}), false,
                     {0xFF010203u, 0xFF0A0B0Cu}});
    cases.push_back({"rgba 16", image(1, 1, 16, PNG_COLOR_TYPE_RGB_ALPHA, {{0, 1, 0, 2, 0, 3, 0, 4}}), false,
                     {0x04010203u}});
    // Grey with alpha cannot stay an index image, so the grey value is copied to three channels:
    // 0x20 with alpha 0x80 becomes 0x80202020.
    cases.push_back({"grey alpha 8", image(2, 1, 8, PNG_COLOR_TYPE_GRAY_ALPHA, {{0x20, 0x80, 0x30, 0xFF}}), false,
                     {0x80202020u, 0xFF303030u}});
    cases.push_back({"grey alpha 16", image(1, 1, 16, PNG_COLOR_TYPE_GRAY_ALPHA, {{0, 0x20, 0, 0x40}}), false,
                     {0x40202020u}});
    // Two bits a pixel: 0x1B is 00 01 10 11, the indices 0 to 3, and the top two bits of 0x40 give
    // index 1 for the fifth pixel.
    PngPicture palette = image(5, 1, 2, PNG_COLOR_TYPE_PALETTE, {{0x1B, 0x40}});
    palette.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 9, 9}};
    // One alpha for four entries: it belongs to entry 0, and the entries without one are opaque.
    palette.paletteAlpha = {0x80};
    cases.push_back({"palette 2", palette, true, {0x80FF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF090909u, 0xFF00FF00u}});
    // The key equals the second pixel, which gets alpha 0 but keeps its colour, 0x00040506.
    PngPicture keyed = image(2, 1, 8, PNG_COLOR_TYPE_RGB, {{1, 2, 3, 4, 5, 6}});
    keyed.rgbKey = true;
    keyed.key.red = 4;
    keyed.key.green = 5;
    keyed.key.blue = 6;
    cases.push_back({"rgb with key", keyed, false, {0xFF010203u, 0x00040506u}});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = WritePng(c.image);
        // WritePng returns no bytes when libpng reports an error; stopping here keeps a bad table
        // row from looking like a loader failure.
        ASSERT_FALSE(file.empty());
        YBitmap bitmap = LoadPng(file);
        ASSERT_EQ(bitmap.Width(), static_cast<int32_t>(c.image.width));
        EXPECT_EQ(bitmap.IsPalette(), c.palette);
        for (size_t i = 0; i < c.pixels.size(); ++i)
            EXPECT_EQ(bitmap.GetPixel(static_cast<int32_t>(i % c.image.width), static_cast<int32_t>(i / c.image.width)),
                      c.pixels[i])
                << i;
    }
}

TEST(YBitmapPNG, InterlacedImagesMatchPlainOnes)
{
    PngPicture image;
    // Adam7 works in blocks of 8 x 8. With 13 x 11 there are partial blocks at the right and
    // bottom edges, where the passes have uneven widths and heights.
    image.width = 13;
    image.height = 11;
    for (uint32_t y = 0; y < image.height; ++y) {
        Bytes row;
        for (uint32_t x = 0; x < image.width; ++x)
            row.insert(row.end(), {uint8_t(x * 19), uint8_t(y * 23), uint8_t(x ^ y), uint8_t(255 - x - y)});
        image.rows.push_back(row);
    }
    YBitmap plain = LoadPng(WritePng(image));
    image.interlaced = true;
    YBitmap interlaced = LoadPng(WritePng(image));
    ASSERT_EQ(interlaced.Width(), 13);
    ASSERT_EQ(interlaced.Height(), 11);
    for (int32_t y = 0; y < 11; ++y)
        for (int32_t x = 0; x < 13; ++x)
            ASSERT_EQ(interlaced.GetPixel(x, y), plain.GetPixel(x, y)) << x << "," << y;
    // Comparing the two loads would miss an error they share, so one pixel is also checked against
    // the formula. At (12, 10) the channels are alpha 233, red 228, green 230 and blue 6, or
    // 0xE9E4E606.
    EXPECT_EQ(plain.GetPixel(12, 10), (uint32_t(255 - 22) << 24) | (uint32_t(uint8_t(12 * 19)) << 16)
                                          | (uint32_t(uint8_t(10 * 23)) << 8) | (12 ^ 10));
}

TEST(YBitmapPNG, SaveAndReloadKeepsPixels)
{
    YBitmap bitmap(7, 5);
    // Alpha is x * 40 + y, at most 244, and the largest colour factor is 34, giving 3 * 34 = 102
    // in blue, so no channel carries into the next. Pixels with a low alpha and a non-zero colour
    // would reveal a loss from premultiplying.
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 7; ++x)
            bitmap.SetPixel(x, y, 0x01000000u * uint32_t(x * 40 + y) + 0x00010203u * uint32_t(x + y * 7));
    YMemoryStream stream;
    bitmap.SavePNG(stream);
    YBitmap reloaded = LoadPng(StreamBytes(stream));
    ASSERT_EQ(reloaded.Width(), 7);
    ASSERT_EQ(reloaded.Height(), 5);
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 7; ++x)
            EXPECT_EQ(reloaded.GetPixel(x, y), bitmap.GetPixel(x, y));

    // Palette images keep their entries (with alphas) and indices.
    uint32_t palette[256] = {};
    palette[1] = 0x80112233u;
    palette[255] = 0xFFABCDEFu;
    YBitmap indexed;
    indexed.CreatePaletteImage(3, 2, palette);
    // Indices run row by row: in an image three wide, 1 is the pixel (1, 0) and 5 is (2, 1). The
    // pixels left alone are expected to have index 0, whose entry is 0.
    indexed.Indices()[1] = 1;
    indexed.Indices()[5] = 255;
    YMemoryStream paletteStream;
    indexed.SavePNG(paletteStream);
    YBitmap back = LoadPng(StreamBytes(paletteStream));
    ASSERT_TRUE(back.IsPalette());
    EXPECT_EQ(back.GetPixel(1, 0), 0x80112233u);
    EXPECT_EQ(back.GetPixel(2, 1), 0xFFABCDEFu);
    EXPECT_EQ(back.GetPixel(0, 0), 0u);
}

TEST(YBitmapPNG, FilesAndErrors)
{
    const YString folder = ScratchFolder();
    YCreatePath(folder);
    const YString path = YJoinPath(folder, "saved.png");
    YBitmap bitmap(3, 3);
    bitmap.Fill(0xFF336699u);
    bitmap.SavePNGToFile(path);
    YBitmap reloaded;
    reloaded.LoadPNGFromFile(path);
    EXPECT_EQ(reloaded.GetPixel(2, 2), 0xFF336699u);
    // The file must be gone before the empty save below, because the check after it takes a
    // missing file as proof that nothing was created.
    YDeleteFile(path);

    YBitmap empty;
    YMemoryStream out;
    EXPECT_EQ(Raised([&] { empty.SavePNG(out); }).first, "Empty image cannot be saved to PNG.");
    EXPECT_EQ(Raised([&] { empty.SavePNGToFile(path); }).first, "Empty image cannot be saved to PNG.");
    EXPECT_FALSE(YFileExists(path));

    const std::string loadError = "Error loading a PNG file.";
    // PNG errors carry code 0, unlike the 256 of the TGA loader.
    EXPECT_EQ(Raised([] { LoadPng({}); }), std::make_pair(loadError, 0u));
    EXPECT_EQ(Raised([] { LoadPng({'n', 'o', 't', ' ', 'p', 'n', 'g', '!', 0, 0, 0, 0}); }).first, loadError);
    YMemoryStream good;
    bitmap.SavePNG(good);
    Bytes truncated = StreamBytes(good);
    // The closing IEND chunk is 12 bytes long, so cutting 20 also takes the last 8 bytes of the
    // chunk before it.
    truncated.resize(truncated.size() - 20);
    EXPECT_EQ(Raised([&] { LoadPng(truncated); }).first, loadError);

    // A header asking for 100000 x 100000 pixels is refused before rows are read.
    PngPicture huge;
    // This picture only supplies the numbers to patch in. The file itself is written as a valid 1
    // x 1 image, so no rows of that size are needed.
    huge.width = 100000;
    huge.height = 100000;
    huge.colourType = PNG_COLOR_TYPE_GRAY;
    Bytes header = WritePng([&] {
        PngPicture small;
        small.colourType = PNG_COLOR_TYPE_GRAY;
        small.rows = {{0}};
        return small;
    }());
    // Patch the width and height of the first chunk, then its checksum.
    for (int i = 0; i < 4; ++i) {
        // The width starts after the 8-byte signature and the chunk's length and type, 8 + 4 + 4 =
        // 16, and the height follows at 20. PNG numbers are stored high byte first.
        header[16 + i] = uint8_t(huge.width >> (24 - 8 * i));
        header[20 + i] = uint8_t(huge.height >> (24 - 8 * i));
    }
    // The checksum covers the type and 13 data bytes, 17 bytes from offset 12, and is stored right
    // after them at 29. With a stale one the header could be refused for its checksum, and the
    // test would say nothing about the size.
    const uint32_t crc = static_cast<uint32_t>(crc32(crc32(0, nullptr, 0), header.data() + 12, 17));
    for (int i = 0; i < 4; ++i)
        header[29 + i] = uint8_t(crc >> (24 - 8 * i));
    EXPECT_EQ(Raised([&] { LoadPng(header); }).first, loadError);

    // A failed load leaves the bitmap empty.
    YBitmap target(5, 5);
    EXPECT_EQ(Raised([&] { LoadFrom(truncated, [&](YStream& s) { target.LoadPNG(s); }); }).first, loadError);
    EXPECT_EQ(target.Width(), 0);
}

namespace {

// A stream that refuses writes after a number of bytes.
class FailingStream : public YMemoryStream
{
public:
    explicit FailingStream(int32_t limit) : mLimit(limit) {}
    int32_t Write(const void* bytes, int32_t count) override
    {
        // A write that would cross the limit raises before storing any of its bytes; one that ends
        // exactly at the limit goes through.
        if (Size() + count > mLimit)
            YThrow("Disk full.");
        return YMemoryStream::Write(bytes, count);
    }

private:
    int32_t mLimit;
};

} // namespace

namespace {

// A stream over bytes that notes the largest read asked of it.
class ReadSizeStream : public YMemoryStream
{
public:
    int32_t Read(void* buffer, int32_t count) override
    {
        // Notes the count requested, not the count delivered, so an oversized request shows even
        // when the stream has few bytes left.
        largest = std::max(largest, count);
        return YMemoryStream::Read(buffer, count);
    }
    int32_t largest = 0;
};

} // namespace

TEST(YBitmapPNG, ChunkLengthsAreNeverTakenOnTrust)
{
    PngPicture small;
    small.colourType = PNG_COLOR_TYPE_GRAY;
    small.rows = {{7}};
    const Bytes image = WritePng(small);
    // After the signature and the header chunk, a chunk that claims 2 GB
    // (text, profile or one libpng does not know) in a file of a few bytes.
    const size_t afterHeader = 8 + 12 + 13;
    for (const char* type : {"iTXt", "zTXt", "tEXt", "iCCP", "sPLT", "vpAg"}) {
        Bytes claimed(image.begin(), image.begin() + afterHeader);
        // 0x7A000000 is 2,046,820,352, below the 2^31 - 1 that PNG allows. The length is therefore
        // legal in itself, and only the end of the file contradicts it.
        const uint8_t length[] = {0x7A, 0, 0, 0};
        claimed.insert(claimed.end(), length, length + 4);
        claimed.insert(claimed.end(), type, type + 4);
        claimed.insert(claimed.end(), image.begin() + afterHeader, image.end());
        // The stream is filled by hand instead of through LoadFrom because its record of read
        // sizes is needed after the load.
        ReadSizeStream stream;
        stream.Write(claimed.data(), static_cast<int32_t>(claimed.size()));
        stream.Seek(0, YStream::FromStart);
        YBitmap bitmap;
        EXPECT_EQ(Raised([&] { bitmap.LoadPNG(stream); }).first, "Error loading a PNG file.") << type;
        // What is asked at once is what a buffer of the reader holds, not
        // what the chunk claims.
        EXPECT_LT(stream.largest, 1 << 20) << type;
        EXPECT_EQ(bitmap.Width(), 0) << type;
    }
    // A text chunk that is there is skipped: the image loads.
    Bytes withText(image.begin(), image.begin() + afterHeader);
    // A complete chunk: length 3, the type, then the keyword "a", a zero byte and the text "b".
    // Its checksum covers the seven bytes from the type on, not the length.
    Bytes text = {0, 0, 0, 3, 't', 'E', 'X', 't', 'a', 0, 'b'};
    const uint32_t crc = static_cast<uint32_t>(crc32(crc32(0, nullptr, 0), text.data() + 4, 7));
    for (int i = 0; i < 4; ++i)
        text.push_back(uint8_t(crc >> (24 - 8 * i)));
    withText.insert(withText.end(), text.begin(), text.end());
    withText.insert(withText.end(), image.begin() + afterHeader, image.end());
    YBitmap loaded = LoadPng(withText);
    ASSERT_EQ(loaded.Width(), 1);
    EXPECT_EQ(loaded.GetPixel(0, 0), 0xFF070707u);
}

TEST(YBitmapPNG, WriteFailuresRaise)
{
    YBitmap bitmap(16, 16);
    bitmap.Fill(0xFF000000u);
    // The limits stop the save at its first write, after the 8-byte signature, and twice beyond
    // the 33 bytes that end the header chunk. The caller gets the PNG error text, not the stream's
    // own "Disk full.".
    for (int32_t limit : {0, 8, 40, 60}) {
        FailingStream stream(limit);
        EXPECT_EQ(Raised([&] { bitmap.SavePNG(stream); }).first, "Error loading a PNG file.") << limit;
    }
}

// ---- conversions

TEST(YBitmapConvert, ResizedCopies)
{
    YBitmap source(2, 2);
    source.SetPixel(0, 0, 0xFF0000FFu);
    source.SetPixel(1, 0, 0xFF00FF00u);
    source.SetPixel(0, 1, 0xFFFF0000u);
    source.SetPixel(1, 1, 0xFFFFFFFFu);
    YBitmap same;
    // With an unchanged size the copy is compared exactly, without the tolerance needed for a real
    // stretch.
    same.MakeResizedCopy(source, 2, 2);
    EXPECT_EQ(same.GetPixel(1, 1), 0xFFFFFFFFu);
    // The stretch samples bilinearly with 8-bit weights (255 reads as 253
    // or 254), corner to corner.
    auto near = [](uint32_t a, uint32_t b) {
        // Channels are compared one by one, each with a tolerance of 3, so 253 passes for 255 and
        // a small difference in one channel cannot borrow from its neighbour.
        for (int shift = 0; shift < 32; shift += 8)
            if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 3)
                return false;
        return true;
    };
    YBitmap larger;
    larger.MakeResizedCopy(source, 5, 5);
    ASSERT_EQ(larger.Width(), 5);
    EXPECT_TRUE(near(larger.GetPixel(0, 0), 0xFF0000FFu)) << std::hex << larger.GetPixel(0, 0);
    EXPECT_TRUE(near(larger.GetPixel(4, 0), 0xFF00FF00u)) << std::hex << larger.GetPixel(4, 0);
    EXPECT_TRUE(near(larger.GetPixel(0, 4), 0xFFFF0000u)) << std::hex << larger.GetPixel(0, 4);
    EXPECT_TRUE(near(larger.GetPixel(4, 4), 0xFFFFFFFFu)) << std::hex << larger.GetPixel(4, 4);
    // Corner to corner, column 2 of 5 falls at 2 * 1 / 4 = 0.5, halfway between the two upper
    // source pixels: half of 0xFF in green and in blue.
    EXPECT_TRUE(near(larger.GetPixel(2, 0), 0xFF007F7Fu)) << std::hex << larger.GetPixel(2, 0);

    // Resizes in place, so the source must survive until the new pixels are made; the last corner
    // still shows the old white one.
    source.Resize(6, 3);
    EXPECT_EQ(source.Width(), 6);
    EXPECT_EQ(source.Height(), 3);
    EXPECT_TRUE(near(source.GetPixel(5, 2), 0xFFFFFFFFu));
    // A zero width gives an empty bitmap and no exception.
    source.Resize(0, 3);
    EXPECT_EQ(source.Width(), 0);
}

TEST(YBitmapConvert, MaskToColouredBitmap)
{
    YAlphaMask mask;
    mask.SetSize(20, 3);
    mask.SetCoverage(0, 0, 255);
    mask.SetCoverage(19, 2, 128);
    YBitmap bitmap;
    mask.ToColouredBitmap(bitmap, 0x80FF8040u);
    ASSERT_EQ(bitmap.Width(), 20);
    ASSERT_EQ(bitmap.Height(), 3);
    EXPECT_EQ(bitmap.GetPixel(0, 0), 0x80FF8040u);          // (255 * 129) >> 8 = 128
    EXPECT_EQ(bitmap.GetPixel(19, 2), 0x40FF8040u);         // (128 * 129) >> 8 = 64
    // Coverage that was not set counts as 0: the colour is still written and only the alpha
    // becomes 0.
    EXPECT_EQ(bitmap.GetPixel(5, 1), 0x00FF8040u);
}

TEST(YBitmapConvert, CopyFileToStream)
{
    const YString folder = ScratchFolder();
    YCreatePath(folder);
    const YString path = YJoinPath(folder, "copy.bin");
    {
        YStdFileStream file(path, YStdFileStream::WriteFlag | YStdFileStream::CreateFlag);
        Bytes data(10000);
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = uint8_t(i * 7);
        file.Write(data.data(), static_cast<int32_t>(data.size()));
    }
    YMemoryStream stream;
    // Two bytes written beforehand show that the copy adds at the current position: 2 + 10000 =
    // 10002, and file byte 9999 lands at 2 + 9999.
    stream.Write("ab", 2);
    YCopyFileToStream(path, stream);
    ASSERT_EQ(stream.Size(), 10002);
    EXPECT_EQ(stream.Data()[2 + 9999], uint8_t(9999 * 7));
    // A missing source raises nothing and leaves the stream as it was.
    YCopyFileToStream(YJoinPath(folder, "missing.bin"), stream);
    EXPECT_EQ(stream.Size(), 10002);
    YDeleteFile(path);
}
