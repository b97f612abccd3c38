#pragma once

#include "framework/core/YString.h"
#include "framework/graphics/YAlphaMask.h"
#include "framework/graphics/YFontDescriptor.h"
#include "framework/graphics/YFreeTypeFace.h"
#include "framework/graphics/YGlyphSource.h"
#include "framework/graphics/YTextLayout.h"

#include <cstdint>
#include <memory>
#include <vector>

// A glyph of the cache: the record the text families read, owning its mask.
struct YFontGlyph : YGlyph
{
    std::unique_ptr<YAlphaMask> ownedMask;
};

// One FreeType face at one size, rendering glyphs on demand into coverage
// masks that it caches per character. Created empty; Load, LoadFromDescriptor
// or LoadFromMemory give it a face, SetSize a size, SetStyle optional
// synthetic bold and italic; only then are glyphs rendered. Used on the
// user-interface thread only; nothing is locked. Glyph records stay valid
// until the cache is cleared (SetStyle, SetSize, Close, destruction).
class YFont : public YFontDescriptor, public YGlyphSource
{
public:
    static constexpr int32_t GlyphBuckets = 64;

    YFont();
    ~YFont() override;
    YFont(const YFont&) = delete;
    YFont& operator=(const YFont&) = delete;

    void SetFromFace(FT_FaceRec_* face) override;
    virtual void ClearGlyphCache();
    // Closes the face and releases what it was read from.
    virtual void Close();
    // FindFont, LoadFromDescriptor, then SetStyle(bold, italic).
    virtual void Load(const YString& family, bool bold, bool italic, bool anyStyle);
    // Raises YException "Invalid file contents. " + "Unknown font file
    // format." (FreeType's unknown format) or + "Invalid font file format."
    // (any other failure, a missing file included), code 256; the font is
    // then closed. Metrics are 0 until SetSize.
    virtual void LoadFromDescriptor(const YFontDescriptor& descriptor);
    // As LoadFromDescriptor from memory that stays the caller's and must
    // outlive the face; the path is kept.
    virtual void LoadFromMemory(const void* data, int32_t size);
    // Synthesises the styles the face lacks with a transform (bold widens
    // by 1.25, italic shears by 0.25); styles it has are left alone.
    virtual void SetStyle(bool bold, bool italic);
    // Both 0 or more: a character size of height x width points at 72 dots
    // per inch (points are pixels; width 0 = as high). Either negative:
    // pixel sizes -width x -height. Raises "Unable to accept required font
    // size." (code 0) when FreeType refuses; the cache is cleared anyway.
    virtual void SetSize(double height, double width);
    // Renders the character into the record (marked rendered in every case;
    // a character FreeType cannot load, or one wider or higher than
    // GlyphExtentLimit, gives no mask and advance 0).
    virtual void RenderGlyph(char16_t code, YFontGlyph& glyph);
    // The largest glyph rendered, in pixels: 16 ems at the current size plus 256.
    int64_t GlyphExtentLimit() const;
    // The cached glyph, rendered on first use.
    const YGlyph& GetGlyph(char16_t code) override;

    int32_t Ascent() const override { return mAscent; }
    int32_t LineHeight() const override { return mLineHeight; }
    int32_t ExtraSpacing() const override { return mSpacing; }
    int32_t Descent() const { return mDescent; }
    int32_t CharSpacing() const { return mSpacing; }
    void SetCharSpacing(int32_t spacing) { mSpacing = spacing; }
    double RequestedHeight() const { return mRequestedHeight; }
    double RequestedWidth() const { return mRequestedWidth; }
    bool HasFace() const { return mFace != nullptr; }
    int32_t CachedGlyphCount() const { return mGlyphCount; }

    // The sum over all characters (control characters included) of the
    // advance plus the character spacing.
    int32_t GetTextWidth(const YString& text);
    // Characters of the text from start on that go on a line of the width,
    // breaking after the last character of code 32 or less; a line feed ends
    // the line and is counted.
    int32_t GetFittingLength(const YString& text, int32_t width, int32_t& usedWidth, int32_t start = 0);
    // Characters from the start that fit into the width; a line feed ends
    // the walk and is not counted.
    int32_t GetFittingCharCount(const YString& text, int32_t width, int32_t& usedWidth);

    // The size of the text laid out without a width limit (its widest line
    // and the height of its lines).
    static void MeasureText(const YString& text, YFont& font, int32_t& width, int32_t& height);

    // The system fonts folder and the added folders, scanned on first use.
    static void ReScanSystemFonts();

private:
    struct CachedGlyph
    {
        char16_t code;
        std::unique_ptr<YFontGlyph> glyph;
    };
    // Takes a freshly opened face (or raises the face-creation error).
    void AdoptFace(int32_t error, FT_FaceRec_* face, std::unique_ptr<YFontFaceSource> source);

    FT_FaceRec_* mFace = nullptr;
    std::unique_ptr<YFontFaceSource> mSource;
    double mRequestedHeight = 0.0;
    double mRequestedWidth = 0.0;
    std::vector<CachedGlyph> mBuckets[GlyphBuckets];
    int32_t mGlyphCount = 0;
    int32_t mAscent = 0;
    int32_t mDescent = 0;
    int32_t mLineHeight = 0;
    int32_t mSpacing = 0;
};

// Scans the fonts once, then finds the family's face (see YFontList::Find).
const YFontDescriptor& FindFont(const YString& family, bool bold, bool italic, bool anyStyle);
