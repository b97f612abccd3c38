// TGA images (the style packages' image format). Every read is checked: a
// short read raises, run-length packets of every kind are cut at the last
// pixel, and the image size is bounded before anything is allocated.

#include "framework/core/YException.h"
#include "framework/graphics/YBitmap.h"
#include "framework/io/YIOSupport.h"
#include "framework/io/YStream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kHeaderSize = 18;
constexpr int32_t kMaxPaletteEntries = 256;
constexpr uint8_t kRunLengthBit = 8;     // image type bit 3
constexpr uint8_t kTopDownBit = 0x20;    // image descriptor bit 5
constexpr uint8_t kRunPacketBit = 0x80;
constexpr int32_t kMaxPacketPixels = 128;
constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kHalfAlpha = 0x80000000u; // 16-bit pixels with the attribute bit

const char kInvalidContents[] = "Invalid file contents. ";

void ReadExactly(YStream& stream, void* buffer, int32_t count)
{
    if (count > 0 && stream.Read(buffer, count) != count)
        YStream::ThrowShortRead();
}

uint16_t Word(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// One pixel value of the given byte size as 0xAARRGGBB.
uint32_t DecodePixel(const uint8_t* p, int32_t bytes)
{
    switch (bytes) {
    case 4:
        return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    case 3:
        return kOpaque | uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
    case 2: {
        const uint32_t v = Word(p);
        const uint32_t blue = (v & 31) * 8, green = ((v >> 5) & 31) * 8, red = ((v >> 10) & 31) * 8;
        return ((v & 0x8000) ? kHalfAlpha : 0u) | (red << 16) | (green << 8) | blue;
    }
    default:
        return kOpaque | (uint32_t(p[0]) * 0x010101u);
    }
}

// Reads count elements of elementBytes each into out (element i at
// out[i * elementBytes]), plainly or as run-length packets; a packet that
// reaches past the last element is cut there.
void ReadElements(YStream& stream, bool runLength, int32_t elementBytes, int64_t count, uint8_t* out)
{
    if (!runLength) {
        const int64_t total = count * elementBytes;
        int64_t done = 0;
        while (done < total) {
            const int32_t piece = static_cast<int32_t>(std::min<int64_t>(total - done, 1 << 20));
            ReadExactly(stream, out + done, piece);
            done += piece;
        }
        return;
    }
    uint8_t packet[kMaxPacketPixels * 4];
    int64_t written = 0;
    while (written < count) {
        uint8_t header = 0;
        ReadExactly(stream, &header, 1);
        const int32_t length = (header & 0x7F) + 1;
        const int32_t used = static_cast<int32_t>(std::min<int64_t>(length, count - written));
        uint8_t* at = out + written * elementBytes;
        if (header & kRunPacketBit) {
            ReadExactly(stream, packet, elementBytes);
            for (int32_t i = 0; i < used; ++i)
                std::memcpy(at + static_cast<size_t>(i) * elementBytes, packet, static_cast<size_t>(elementBytes));
        } else {
            ReadExactly(stream, at, used * elementBytes);
        }
        written += used;
    }
}

// Raises the short-read error at once when the stream's remaining bytes
// cannot hold the smallest encoding of count elements, so a header alone
// never makes the loader allocate. Streams without a size are not checked.
void CheckAvailable(YStream& stream, bool runLength, int32_t elementBytes, int64_t count)
{
    int64_t remaining = -1;
    try {
        remaining = stream.GetSize() - stream.GetPosition();
    } catch (const YException&) {
        return;
    }
    const int64_t packets = (count + kMaxPacketPixels - 1) / kMaxPacketPixels;
    const int64_t needed = runLength ? packets * (1 + elementBytes) : count * elementBytes;
    if (remaining >= 0 && remaining < needed)
        YStream::ThrowShortRead();
}

} // namespace

void YBitmap::LoadTGA(YStream& stream, bool directAccess)
{
    Free();
    uint8_t header[kHeaderSize];
    if (stream.Read(header, kHeaderSize) != kHeaderSize)
        YIOSupport::ThrowJoined(kInvalidContents, "No TGA header present.", YException::DataError);
    const uint8_t idLength = header[0];
    const bool colourMapped = header[1] != 0;
    const bool runLength = (header[2] & kRunLengthBit) != 0;
    const int32_t mapLength = Word(header + 5);
    const int32_t mapEntryBits = header[7];
    const int32_t width = static_cast<int16_t>(Word(header + 12));
    const int32_t height = static_cast<int16_t>(Word(header + 14));
    const int32_t depth = header[16];
    const bool topDown = (header[17] & kTopDownBit) != 0;

    uint8_t skipped[256];
    ReadExactly(stream, skipped, idLength);

    // Entries other than 24 or 32 bits would be read with no defined size.
    if (colourMapped && (mapLength > kMaxPaletteEntries || (mapEntryBits != 24 && mapEntryBits != 32)))
        YIOSupport::ThrowJoined(kInvalidContents, "Invalid TGA header.", YException::DataError);
    if (width <= 0 || height <= 0)
        return;
    // A true-colour depth the decoder does not know would load as a blank
    // image that looks like success.
    const bool knownDepth = depth == 32 || depth == 24 || depth == 16 || depth == 8;
    const int64_t pixels = int64_t(width) * height;
    if (pixels > YMaxImagePixels || (!colourMapped && !knownDepth))
        YIOSupport::ThrowJoined(kInvalidContents, "Invalid TGA header.", YException::DataError);

    try {
        if (colourMapped) {
            uint32_t palette[kMaxPaletteEntries] = {};
            const int32_t entryBytes = mapEntryBits / 8;
            std::vector<uint8_t> entries(static_cast<size_t>(mapLength) * entryBytes);
            ReadExactly(stream, entries.data(), static_cast<int32_t>(entries.size()));
            for (int32_t i = 0; i < mapLength; ++i)
                palette[i] = DecodePixel(entries.data() + static_cast<size_t>(i) * entryBytes, entryBytes);
            CheckAvailable(stream, runLength, 1, pixels);
            CreatePaletteImage(width, height, palette);
            ReadElements(stream, runLength, 1, pixels, Indices());
        } else {
            const int32_t bytes = depth / 8;
            CheckAvailable(stream, runLength, bytes, pixels);
            CreateSystemBitmap(width, height, directAccess);
            if (bytes == 4) {
                // Stored blue, green, red, alpha: the pixel word's memory order.
                ReadElements(stream, runLength, 4, pixels, reinterpret_cast<uint8_t*>(Pixels()));
            } else if (runLength) {
                std::vector<uint8_t> all(static_cast<size_t>(pixels) * bytes);
                ReadElements(stream, true, bytes, pixels, all.data());
                for (int64_t i = 0; i < pixels; ++i)
                    Pixels()[i] = DecodePixel(all.data() + i * bytes, bytes);
            } else {
                std::vector<uint8_t> row(static_cast<size_t>(width) * bytes);
                for (int32_t y = 0; y < height; ++y) {
                    ReadExactly(stream, row.data(), static_cast<int32_t>(row.size()));
                    for (int32_t x = 0; x < width; ++x)
                        Pixels()[static_cast<size_t>(y) * width + x]
                            = DecodePixel(row.data() + static_cast<size_t>(x) * bytes, bytes);
                }
            }
        }
    } catch (...) {
        Free();
        throw;
    }
    if (!topDown)
        FlipVertical();
    ResetClipRect();
}
