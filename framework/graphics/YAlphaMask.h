#pragma once

#include "framework/graphics/YBaseBitmap.h"

#include <cstdint>
#include <memory>
#include <vector>

class YBitmap;

// One maximal stretch of non-zero coverage on a mask row (columns inclusive).
struct YMaskRun
{
    int32_t row;
    int32_t first;
    int32_t last;
    bool operator==(const YMaskRun&) const = default;
};

// 8-bit coverage (0 outside .. 255 inside) in 16 x 16 tiles. A tile is a
// constant until a different value is written; then it gets 256 bytes that
// stay until the mask is cleared. The run list, once built, is a snapshot
// that later coverage writes do not update.
class YAlphaMask : public YBaseBitmap
{
public:
    static constexpr int32_t TileSize = 16;

    YAlphaMask() = default;
    ~YAlphaMask() override;

    void SetSize(int32_t width, int32_t height);
    void Clear();

    // Callers keep 0 <= x < width and 0 <= y < height.
    uint32_t GetCoverage(int32_t x, int32_t y) const
    {
        const Tile& tile = mTiles[static_cast<size_t>((y >> 4) * mTilesAcross + (x >> 4))];
        return tile.data ? tile.data[((y & 15) << 4) | (x & 15)] : tile.value;
    }
    void SetCoverage(int32_t x, int32_t y, uint32_t value);
    // Row y of the tile holding (x, y), from column x to the tile's right
    // edge: the coverage bytes, or null when the tile is one value (then in
    // value). Callers keep (x, y) inside the mask.
    const uint8_t* TileRow(int32_t x, int32_t y, uint32_t& value) const
    {
        const Tile& tile = mTiles[static_cast<size_t>((y >> 4) * mTilesAcross + (x >> 4))];
        value = tile.value;
        return tile.data ? tile.data.get() + (((y & 15) << 4) | (x & 15)) : nullptr;
    }

    // The bitmap becomes the mask's size (with direct access), each pixel the
    // colour with alpha (coverage * (colour alpha + 1)) >> 8.
    void ToColouredBitmap(YBitmap& bitmap, uint32_t colour) const;

    void BuildRuns();
    bool HasRuns() const { return mHasRuns; }
    const std::vector<YMaskRun>& Runs() const { return mRuns; }

    int32_t TilesAcross() const { return mTilesAcross; }
    int32_t TilesDown() const { return mTilesDown; }
    // Number of tiles that hold their own 256 bytes.
    int32_t TilesWithData() const;

private:
    struct Tile
    {
        uint8_t value = 0;
        std::unique_ptr<uint8_t[]> data;
    };

    std::vector<Tile> mTiles;
    int16_t mTilesAcross = 0;
    int16_t mTilesDown = 0;
    bool mHasRuns = false;
    std::vector<YMaskRun> mRuns;
};
