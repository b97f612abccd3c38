// Bounded, deterministic mutation runs over PNG and TGA files: every broken
// image must raise YException (or load as some valid image) and never read
// or write outside its buffers (the sanitizer build turns that into a failure).

#include "framework/core/YException.h"
#include "framework/graphics/YBitmap.h"

#include "tests/framework/graphics/YImageTestSupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

using namespace YImageTest;

namespace {

// With five seeds in each format, this gives 7500 mutants per test.
constexpr int kMutationsPerSeed = 1500;
// Fixed, so that a failing mutant turns up again on the next run of the same build.
constexpr uint32_t kRandomSeed = 20261219;

// Reads every pixel of a loaded image so that an inconsistent size shows.
uint64_t Touch(const YBitmap& bitmap)
{
    uint64_t sum = 0;
    for (int32_t y = 0; y < bitmap.Height(); ++y)
        for (int32_t x = 0; x < bitmap.Width(); ++x)
            sum += bitmap.GetPixel(x, y);
    return sum;
}

// Rewrites the checksum of every whole chunk, so mutations reach the chunk
// parsers and the decompressor instead of stopping at the checksum.
void FixPngChecksums(Bytes& file)
{
    // Skips the 8-byte PNG signature. A chunk is a 4-byte length, a 4-byte type, the data and a
    // 4-byte checksum, so 12 bytes come on top of the data.
    size_t at = 8;
    while (at + 12 <= file.size()) {
        const uint32_t length = (uint32_t(file[at]) << 24) | (uint32_t(file[at + 1]) << 16)
                              | (uint32_t(file[at + 2]) << 8) | file[at + 3];
        // The loop condition keeps this subtraction from wrapping, whereas adding a damaged length
        // to the position might overflow. A chunk that runs past the end stops the walk, and the
        // rest stays as it is.
        if (length > file.size() - at - 12)
            break;
        // The checksum covers the type and the data but not the length field, hence the start at +
        // 4 and the size length + 4.
        const uint32_t crc = static_cast<uint32_t>(crc32(0, file.data() + at + 4, length + 4));
        for (int i = 0; i < 4; ++i)
            file[at + 8 + length + i] = uint8_t(crc >> (24 - 8 * i));
        // The header chunk at 8 holds 13 data bytes, so the next chunk starts at 8 + 12 + 13 = 33.
        at += 12 + length;
    }
}

// Applies one to four random edits to a copy of the seed. Edits start at or after protectedPrefix,
// so those first bytes survive; the seed must be at least that long. A file cut down to nothing
// ends the edits early.
Bytes Mutate(const Bytes& seed, std::mt19937& random, size_t protectedPrefix)
{
    Bytes file = seed;
    std::uniform_int_distribution<int> kind(0, 5);
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits && !file.empty(); ++e) {
        // If nothing is left behind the prefix, the position equals the file size, which is why
        // the cases below check it before touching a byte.
        const size_t at = protectedPrefix + random() % std::max<size_t>(1, file.size() - protectedPrefix);
        switch (kind(random)) {
        case 0: // flip a bit
            if (at < file.size())
                file[at] ^= uint8_t(1u << (random() % 8));
            break;
        case 1: // set a byte to an edge value
            if (at < file.size()) {
                static const uint8_t edges[] = {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF};
                file[at] = edges[random() % 6];
            }
            break;
        case 2: // truncate
            file.resize(std::min(file.size(), at));
            break;
        case 3: // insert bytes
            // Inserts one to eight copies of a single random byte, which shifts the fields behind
            // it.
            file.insert(file.begin() + static_cast<std::ptrdiff_t>(std::min(at, file.size())), 1 + random() % 8,
                        uint8_t(random()));
            break;
        case 4: // delete bytes
            if (at < file.size())
                file.erase(file.begin() + static_cast<std::ptrdiff_t>(at),
                           file.begin() + static_cast<std::ptrdiff_t>(std::min(file.size(), at + 1 + random() % 8)));
            break;
        default: // random 16-bit value (sizes, lengths)
            if (at + 1 < file.size()) {
                file[at] = uint8_t(random());
                file[at + 1] = uint8_t(random());
            }
            break;
        }
    }
    return file;
}

struct Outcome
{
    int loaded = 0;
    int raised = 0;
};

template <typename Load>
Outcome RunMutations(const std::vector<Bytes>& seeds, Load load, bool fixChecksums)
{
    Outcome outcome;
    // One generator runs through all seeds, so adding a seed or an edit changes the mutants of the
    // seeds that follow.
    std::mt19937 random(kRandomSeed);
    for (const Bytes& seed : seeds) {
        for (int i = 0; i < kMutationsPerSeed; ++i) {
            Bytes file = Mutate(seed, random, 0);
            // Odd runs get their checksums repaired and reach the inner parsers; even runs keep
            // them and test the refusal itself.
            if (fixChecksums && (i & 1))
                FixPngChecksums(file);
            YBitmap bitmap;
            try {
                LoadFrom(file, [&](YStream& s) { load(bitmap, s); });
                // Multiplied in 64 bits, because the product of two 32-bit sizes could overflow
                // before it is compared.
                EXPECT_LE(int64_t(bitmap.Width()) * bitmap.Height(), YMaxImagePixels);
                Touch(bitmap);
                ++outcome.loaded;
            } catch (const YException&) {
                // A load that raises must leave the bitmap empty, not half filled. Exceptions of
                // other types are not caught and fail the test.
                EXPECT_EQ(bitmap.Width(), 0);
                ++outcome.raised;
            }
        }
    }
    return outcome;
}

std::vector<Bytes> PngSeeds()
{
    std::vector<Bytes> seeds;
    PngPicture rgba;
    rgba.width = 9;
    rgba.height = 7;
    for (uint32_t y = 0; y < rgba.height; ++y) {
        Bytes row;
        for (uint32_t x = 0; x < rgba.width; ++x)
            row.insert(row.end(), {uint8_t(x * 30), uint8_t(y * 30), uint8_t(x + y), 200});
        rgba.rows.push_back(row);
    }
    seeds.push_back(WritePng(rgba));
    // The same pixels once more, now stored in interlaced passes.
    rgba.interlaced = true;
    seeds.push_back(WritePng(rgba));

    PngPicture palette;
    palette.width = 10;
    palette.height = 3;
    palette.bitDepth = 4;
    palette.colourType = PNG_COLOR_TYPE_PALETTE;
    palette.palette = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    // Two alpha values for three colours: the third has none and counts as opaque.
    palette.paletteAlpha = {0, 128};
    // Ten pixels of 4 bits take 5 bytes a row. 0x21 holds the indexes 2 and 1, and no index goes
    // beyond the three colours.
    palette.rows = {{0x01, 0x21, 0x12, 0x00, 0x11}, {0x22, 0x22, 0x22, 0x22, 0x22}, {0, 0, 0, 0, 0}};
    seeds.push_back(WritePng(palette));

    PngPicture grey16;
    grey16.width = 3;
    grey16.height = 2;
    grey16.bitDepth = 16;
    grey16.colourType = PNG_COLOR_TYPE_GRAY_ALPHA;
    // Three pixels of two 16-bit channels take 3 * 2 * 2 = 12 bytes.
    grey16.rows = {Bytes(12, 0x40), Bytes(12, 0xC0)};
    seeds.push_back(WritePng(grey16));

    YBitmap saved(5, 4);
    saved.Fill(0x80FF0000u);
    YMemoryStream stream;
    saved.SavePNG(stream);
    seeds.push_back(StreamBytes(stream));
    return seeds;
}

std::vector<Bytes> TgaSeeds()
{
    std::vector<Bytes> seeds;
    TgaHeader h;
    h.width = 4;
    h.height = 3;
    h.depth = 24;
    h.descriptor = 0;
    seeds.push_back(Tga(h, Bytes(36, 0x5A)));

    h.imageType = 10;
    h.depth = 32;
    // 0x83 repeats one pixel 3 + 1 = 4 times, 0x02 is followed by three plain pixels, and 0x84
    // repeats one 5 times: 4 + 3 + 5 = 12 = 4 * 3. The last run crosses from the second row into
    // the third.
    seeds.push_back(Tga(h, {0x83, 1, 2, 3, 4, 0x02, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 0x84, 17, 18, 19, 20}));

    h.imageType = 10;
    h.depth = 16;
    h.idLength = 3;
    // Three id bytes come first, then a run of 128 pixels for a picture of 12. SeedsLoad expects
    // this to load, so a run longer than the picture is no error.
    seeds.push_back(Tga(h, {'i', 'd', '!', 0xFF, 0x00, 0x80}));
    h.idLength = 0;

    TgaHeader mapped;
    mapped.colourMapType = 1;
    mapped.imageType = 9;
    mapped.mapLength = 3;
    mapped.mapEntryBits = 24;
    mapped.depth = 8;
    mapped.width = 5;
    mapped.height = 2;
    // Nine bytes of colour map, then packets of 5, 2 and 3 indexes for the 5 * 2 = 10 pixels.
    seeds.push_back(Tga(mapped, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0x84, 2, 0x01, 0, 1, 0x82, 1}));
    mapped.imageType = 1;
    mapped.mapEntryBits = 32;
    seeds.push_back(Tga(mapped, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0}));
    return seeds;
}

} // namespace

// Guards the mutation tests: were a seed already refused, its mutants would hardly get past the
// first checks.
TEST(YImageFuzz, SeedsLoad)
{
    for (const Bytes& seed : PngSeeds()) {
        YBitmap bitmap;
        LoadFrom(seed, [&](YStream& s) { bitmap.LoadPNG(s); });
        EXPECT_GT(bitmap.Width(), 0);
    }
    for (const Bytes& seed : TgaSeeds()) {
        YBitmap bitmap;
        LoadFrom(seed, [&](YStream& s) { bitmap.LoadTGA(s, true); });
        EXPECT_GT(bitmap.Width(), 0);
    }
}

TEST(YImageFuzz, MutatedPngFilesNeverCrash)
{
    const Outcome outcome = RunMutations(PngSeeds(), [](YBitmap& b, YStream& s) { b.LoadPNG(s); }, true);
    // Both paths are exercised: some mutants still load, most are refused.
    EXPECT_GT(outcome.loaded, 0);
    // Even runs keep their stale checksums, which tips the balance towards refusal.
    EXPECT_GT(outcome.raised, outcome.loaded);
}

TEST(YImageFuzz, MutatedTgaFilesNeverCrash)
{
    // No checksums are repaired, as these files have none. Changed pixel bytes often still give a
    // valid picture, so the test asks for some refusals, not for a majority.
    const Outcome outcome = RunMutations(TgaSeeds(), [](YBitmap& b, YStream& s) { b.LoadTGA(s, true); }, false);
    EXPECT_GT(outcome.loaded, 0);
    EXPECT_GT(outcome.raised, 0);
}
