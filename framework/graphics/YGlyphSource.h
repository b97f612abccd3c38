#pragma once

#include "framework/graphics/YAlphaMask.h"

#include <cstdint>

// A rendered glyph as the text families use it.
struct YGlyph
{
    int32_t rendered = 0;
    int32_t advanceX = 0;  // pen advance in pixels
    int32_t advanceY = 0;
    int32_t left = 0;      // horizontal offset of the mask from the pen
    int32_t topOffset = 0; // font ascent minus the glyph's top bearing
    const YAlphaMask* mask = nullptr; // none for glyphs without pixels (space)
};

// Where the text families get glyphs and line metrics from: the font system
// implements it; tests use a synthetic source. One source serves one thread
// at a time (looking a glyph up may fill its cache).
class YGlyphSource
{
public:
    virtual ~YGlyphSource() = default;
    // Pixels from the top of a line box to the baseline.
    virtual int32_t Ascent() const = 0;
    virtual int32_t LineHeight() const = 0;
    // Pixels added after every glyph advance.
    virtual int32_t ExtraSpacing() const = 0;
    // Never fails to answer; the record stays valid while the source lives.
    virtual const YGlyph& GetGlyph(char16_t code) = 0;
};
