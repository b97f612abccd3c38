/*
 * Gives the editor tests an element read from XML text and a font with fixed metrics.
 */
#pragma once

#include "framework/graphics/YGlyphSource.h"
#include "framework/io/YXmlItem.h"
#include "tests/framework/io/YIOTestSupport.h"

#include <memory>
#include <string>

// An element parsed from XML text.
inline std::unique_ptr<YXmlItem> ParseXml(const std::string& xml)
{
    YMemoryStream stream;
    Fill(stream, xml);
    auto item = std::make_unique<YXmlItem>();
    item->Load(stream);
    return item;
}

// Every glyph 4 pixels wide, lines 10 high.
struct YFixedTestFont : YGlyphSource
{
    YGlyph glyph;
    YFixedTestFont() { glyph.advanceX = 4; }
    int32_t Ascent() const override { return 8; }
    int32_t LineHeight() const override { return 10; }
    int32_t ExtraSpacing() const override { return 0; }
    // The same glyph serves for all characters, so the width of a text depends on its length
    // alone: three characters advance 12 pixels.
    const YGlyph& GetGlyph(char16_t) override { return glyph; }
};
