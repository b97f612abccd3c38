#pragma once

#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YGlyphSource.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>

namespace YRasterTest {

// Copy mode with an opaque colour on a cleared bitmap leaves the coverage of
// each plotted pixel in its alpha byte: ((255 + 1) * c) >> 8 = c.
constexpr uint32_t kCoverageProbe = 0xFF102030u;
// AddAndOverflow of blue 1 counts how often a pixel was plotted.
constexpr uint32_t kTouchCounter = 0x00000001u;

inline uint32_t Coverage(const YBitmap& bitmap, int32_t x, int32_t y) { return bitmap.GetPixel(x, y) >> 24; }
inline uint32_t Touches(const YBitmap& bitmap, int32_t x, int32_t y) { return bitmap.GetPixel(x, y) & 0xFF; }

inline int32_t CountNonZero(const YBitmap& bitmap)
{
    int32_t count = 0;
    for (int32_t y = 0; y < bitmap.Height(); ++y)
        for (int32_t x = 0; x < bitmap.Width(); ++x)
            count += bitmap.GetPixel(x, y) != 0 ? 1 : 0;
    return count;
}

// A glyph source with fixed metrics: every code has the advance set for it
// (3 by default, space 2) and, except blanks, a full-coverage mask of
// maskWidth x maskHeight whose top lies topGap pixels below the line top.
class FixedGlyphSource : public YGlyphSource
{
public:
    FixedGlyphSource(int32_t ascent = 8, int32_t lineHeight = 10, int32_t extraSpacing = 0)
        : mAscent(ascent), mLineHeight(lineHeight), mExtra(extraSpacing)
    {
    }

    int32_t Ascent() const override { return mAscent; }
    int32_t LineHeight() const override { return mLineHeight; }
    int32_t ExtraSpacing() const override { return mExtra; }

    void SetAdvance(char16_t code, int32_t advance) { mAdvances[code] = advance; }
    int32_t lookups = 0;

    const YGlyph& GetGlyph(char16_t code) override
    {
        ++lookups;
        auto found = mGlyphs.find(code);
        if (found != mGlyphs.end())
            return found->second.glyph;
        Entry& entry = mGlyphs[code];
        auto advance = mAdvances.find(code);
        entry.glyph.rendered = 1;
        entry.glyph.advanceX = advance != mAdvances.end() ? advance->second : (code == u' ' ? 2 : 3);
        entry.glyph.left = 0;
        entry.glyph.topOffset = topGap;
        if (code != u' ' && code != u'\t') {
            entry.mask = std::make_unique<YAlphaMask>();
            entry.mask->SetSize(maskWidth, maskHeight);
            for (int32_t y = 0; y < maskHeight; ++y)
                for (int32_t x = 0; x < maskWidth; ++x)
                    entry.mask->SetCoverage(x, y, 255);
            entry.mask->BuildRuns();
            entry.glyph.mask = entry.mask.get();
        }
        return entry.glyph;
    }

    int32_t maskWidth = 2;
    int32_t maskHeight = 3;
    int32_t topGap = 2;

private:
    struct Entry
    {
        YGlyph glyph;
        std::unique_ptr<YAlphaMask> mask;
    };
    int32_t mAscent, mLineHeight, mExtra;
    std::map<char16_t, int32_t> mAdvances;
    std::map<char16_t, Entry> mGlyphs;
};

} // namespace YRasterTest
