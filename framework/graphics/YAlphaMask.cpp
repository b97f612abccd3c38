/*
 * Stores coverage in tiles that take pixel memory only once their values differ, and lists the
 * covered stretches of each row. SetSize comes first and discards earlier content; BuildRuns
 * belongs after the last write.
 */
#include "framework/graphics/YAlphaMask.h"

#include <cstring>

namespace {

constexpr int32_t kMaxExtent = 32767 * YAlphaMask::TileSize;

} // namespace

YAlphaMask::~YAlphaMask()
{
    Clear();
}

void YAlphaMask::Clear()
{
    mTiles.clear();
    // clear() alone would keep the capacity; this asks for the tile array's memory back.
    mTiles.shrink_to_fit();
    mRuns.clear();
    mHasRuns = false;
    mWidth = mHeight = 0;
    mTilesAcross = mTilesDown = 0;
    mClip = YRect();
}

void YAlphaMask::SetSize(int32_t width, int32_t height)
{
    Clear();
    // Tile counts are 16-bit; larger masks stay empty.
    if (width <= 0 || height <= 0 || width > kMaxExtent || height > kMaxExtent)
        return;
    // Rounds up, so a width of 17 gives 2 tiles.
    mTilesAcross = static_cast<int16_t>((width + 15) >> 4);
    mTilesDown = static_cast<int16_t>((height + 15) >> 4);
    mTiles.resize(static_cast<size_t>(mTilesAcross) * static_cast<size_t>(mTilesDown));
    mWidth = width;
    mHeight = height;
    mClip = YRect{0, 0, width - 1, height - 1};
}

void YAlphaMask::SetCoverage(int32_t x, int32_t y, uint32_t value)
{
    // Example with 4 tiles across: x = 35, y = 18 is tile 1 * 4 + 2 = 6, byte 2 * 16 + 3 = 35.
    Tile& tile = mTiles[static_cast<size_t>((y >> 4) * mTilesAcross + (x >> 4))];
    const uint8_t byte = static_cast<uint8_t>(value);
    if (!tile.data) {
        if (byte == tile.value)
            return;
        tile.data = std::make_unique<uint8_t[]>(TileSize * TileSize);
        // The other 255 pixels must keep the constant they had.
        std::memset(tile.data.get(), tile.value, TileSize * TileSize);
    }
    tile.data[((y & 15) << 4) | (x & 15)] = byte;
}

void YAlphaMask::BuildRuns()
{
    mRuns.clear();
    mHasRuns = true;
    for (int32_t y = 0; y < mHeight; ++y) {
        int32_t x = 0;
        while (x < mWidth) {
            if (GetCoverage(x, y) == 0) {
                ++x;
                continue;
            }
            // Coverage 0, 5, 9, 0, 7 gives the runs 1 to 2 and 4 to 4.
            const int32_t first = x;
            while (x < mWidth && GetCoverage(x, y) != 0)
                ++x;
            mRuns.push_back(YMaskRun{y, first, x - 1});
        }
    }
}

int32_t YAlphaMask::TilesWithData() const
{
    int32_t count = 0;
    for (const Tile& tile : mTiles)
        count += tile.data ? 1 : 0;
    return count;
}
