/*
 * Opens a font face, sizes it, and turns its characters into cached coverage masks and pixel
 * metrics that the measuring methods add up. Both load paths close the old face, open the new one
 * and hand it to AdoptFace, which resets the metrics; SetSize fills them in again. GetGlyph is the
 * way into the cache and calls RenderGlyph on a miss, so width and fitting queries may render as
 * they go. Rendering depends on the face's current size and transform, which is why SetSize and
 * SetStyle empty the cache before they change either.
 */
#include "framework/graphics/YFont.h"

#include "framework/core/YException.h"
#include "framework/graphics/YFontList.h"
#include "framework/io/YIOSupport.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char16_t kLineFeed = 10;
constexpr char16_t kTab = 9;
constexpr char16_t kBlank = 32;
constexpr FT_Fixed kFixedOne = 65536;       // 1.0 in 16.16
constexpr FT_Fixed kBoldWidening = 81920;   // 1.25
constexpr FT_Fixed kItalicShear = 16384;    // 0.25
// FreeType stores pixels per em in 16-bit fields, so a larger request could not be represented.
constexpr int32_t kMaxPixelSize = 0xFFFF;
// A glyph wider or higher than this many ems (plus the margin in pixels) is
// not rendered: its stored coordinates would set the size of the bitmap.
constexpr int64_t kGlyphEmLimit = 16;
constexpr int64_t kGlyphMarginPixels = 256;

// A tab is not a control here, so the fitting methods add its glyph's advance, while other codes
// below 32 take no width there.
bool IsControl(char16_t code)
{
    return code < kBlank && code != kTab;
}

} // namespace

// The reference points into the system list and dangles after the next rescan, which clears that
// list.
const YFontDescriptor& FindFont(const YString& family, bool bold, bool italic, bool anyStyle)
{
    if (!YFontList::IsScanned())
        YFontList::ReScanSystemFonts();
    return YFontList::System().Find(family, bold, italic, anyStyle);
}

YFont::YFont() = default;

YFont::~YFont()
{
    // Inside a destructor the virtual call resolves to this class, so a derived override of Close
    // is not run.
    Close();
}

void YFont::ReScanSystemFonts()
{
    YFontList::ReScanSystemFonts();
}

void YFont::MeasureText(const YString& text, YFont& font, int32_t& width, int32_t& height)
{
    YTextLayout::MeasureText(font, text, width, height);
}

void YFont::SetFromFace(FT_FaceRec_* face)
{
    YFontDescriptor::SetFromFace(face);
}

void YFont::ClearGlyphCache()
{
    for (auto& bucket : mBuckets)
        bucket.clear();
    mGlyphCount = 0;
}

void YFont::Close()
{
    ClearGlyphCache();
    // The face goes before its source, because closing it still uses the stream record held there.
    // Clearing mFace makes a second Close harmless.
    YCloseFontFace(mFace);
    mFace = nullptr;
    mSource.reset();
}

void YFont::Load(const YString& family, bool bold, bool italic, bool anyStyle)
{
    // A copy: a rescan may replace the list's entries.
    const YFontDescriptor& found = FindFont(family, bold, italic, anyStyle);
    const YFontDescriptor descriptor(found.GetPath(), found.GetFamily(), found.GetStyle());
    LoadFromDescriptor(descriptor);
    // Must follow the load, which resets mStyle to the face's own flags. If anyStyle yielded a
    // regular face for a bold request, the missing bold is synthesised here.
    SetStyle(bold, italic);
}

void YFont::AdoptFace(int32_t error, FT_FaceRec_* face, std::unique_ptr<YFontFaceSource> source)
{
    if (error != 0 || !face)
        YIOSupport::ThrowJoined("Invalid file contents. ",
                                error == YFreeTypeUnknownFormat ? "Unknown font file format."
                                                                : "Invalid font file format.",
                                YException::DataError);
    // Ownership is taken before SetFromFace runs, so that Close still releases the face if reading
    // its names throws.
    mFace = face;
    mSource = std::move(source);
    SetFromFace(face);
    mAscent = mDescent = mLineHeight = 0;
}

void YFont::LoadFromDescriptor(const YFontDescriptor& descriptor)
{
    Close();
    FT_Face face = nullptr;
    std::unique_ptr<YFontFaceSource> source;
    const int32_t error = YOpenFontFile(descriptor.GetPath(), face, source);
    AdoptFace(error, face, std::move(source));
    // Set only once the face is adopted, so a failed load keeps the former path.
    mPath = descriptor.GetPath();
}

void YFont::LoadFromMemory(const void* data, int32_t size)
{
    Close();
    FT_Face face = nullptr;
    const int32_t error = YOpenMemoryFontFace(data, size, face);
    AdoptFace(error, face, nullptr);
}

// Each synthesised style is recorded in mStyle, so repeating a call with the same arguments leaves
// the transform alone.
void YFont::SetStyle(bool bold, bool italic)
{
    ClearGlyphCache();
    if (!mFace)
        return;
    FT_Matrix matrix{kFixedOne, 0, 0, kFixedOne};
    if (italic && !(mStyle & Italic)) {
        mStyle |= Italic;
        if (bold && !(mStyle & Bold)) {
            mStyle |= Bold;
            matrix.xx = kBoldWidening;
        }
        // The shear moves a point right by a quarter of its height: 40 units above the baseline
        // shifts by 10.
        matrix.xy = kItalicShear;
        FT_Set_Transform(mFace, &matrix, nullptr);
        return;
    }
    if (bold && !(mStyle & Bold)) {
        mStyle |= Bold;
        matrix.xx = kBoldWidening;
        FT_Set_Transform(mFace, &matrix, nullptr);
    }
}

void YFont::SetSize(double height, double width)
{
    ClearGlyphCache();
    // Starts as a failure, so a missing face, a non-finite number or a refused range reaches the
    // throw below. It also keeps that test from dereferencing a null mFace.
    FT_Error error = 1;
    if (mFace && std::isfinite(height) && std::isfinite(width)) {
        if (height >= 0.0 && width >= 0.0) {
            // FreeType takes 26.6 fixed point, width first: a height of 12.5 becomes 800. The
            // bound keeps the product within 32 bits.
            if (height * 64.0 < 2147483647.0 && width * 64.0 < 2147483647.0)
                error = FT_Set_Char_Size(mFace, static_cast<FT_F26Dot6>(width * 64.0),
                                         static_cast<FT_F26Dot6>(height * 64.0), 0, 0);
        } else {
            // Pixel sizes; a mixed-sign or oversized request is refused.
            const double pixelWidth = -width, pixelHeight = -height;
            if (pixelWidth >= 0.0 && pixelHeight >= 0.0 && pixelWidth <= kMaxPixelSize && pixelHeight <= kMaxPixelSize)
                error = FT_Set_Pixel_Sizes(mFace, static_cast<FT_UInt>(pixelWidth), static_cast<FT_UInt>(pixelHeight));
        }
    }
    if (error || !mFace->size || mFace->size->metrics.height <= 0)
        YThrow("Unable to accept required font size.");
    const FT_Size_Metrics& metrics = mFace->size->metrics;
    // Metrics are in 1/64 pixel and lose their fraction. Ascender 960, descender -250 and height
    // 1100 give 15, 3 and 17; the line height is then raised to 15 + 3 = 18 so that lines do not
    // overlap.
    mAscent = static_cast<int32_t>(metrics.ascender / 64);
    mDescent = static_cast<int32_t>(-(metrics.descender / 64));
    mLineHeight = std::max(static_cast<int32_t>(metrics.height / 64), mAscent + mDescent);
    mRequestedHeight = height;
    mRequestedWidth = width;
}

int64_t YFont::GlyphExtentLimit() const
{
    if (!mFace || !mFace->size)
        return kGlyphMarginPixels;
    // The larger direction counts: 12 pixels per em allow 12 * 16 + 256 = 448 pixels.
    const int64_t em = std::max<int64_t>(mFace->size->metrics.x_ppem, mFace->size->metrics.y_ppem);
    return em * kGlyphEmLimit + kGlyphMarginPixels;
}

void YFont::RenderGlyph(char16_t code, YFontGlyph& glyph)
{
    // The record is blanked first, so each early return below leaves a glyph without a mask. The
    // assignment replaces only the YGlyph part, hence the separate reset of ownedMask.
    glyph.ownedMask.reset();
    static_cast<YGlyph&>(glyph) = YGlyph{};
    glyph.rendered = 1;
    if (!mFace || FT_Load_Char(mFace, code, FT_LOAD_FORCE_AUTOHINT) != 0)
        return;
    const FT_GlyphSlot slot = mFace->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP) {
        if (slot->format != FT_GLYPH_FORMAT_OUTLINE)
            return;
        FT_BBox box;
        FT_Outline_Get_CBox(&slot->outline, &box);
        // The control box is in 1/64 pixel, so 448 pixels become 28672. It is tested before
        // FT_Render_Glyph, which allocates the bitmap.
        const int64_t limit = GlyphExtentLimit() * 64;
        if (static_cast<int64_t>(box.xMax) - box.xMin > limit || static_cast<int64_t>(box.yMax) - box.yMin > limit ||
            FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
            return;
    }
    const FT_Bitmap& bitmap = slot->bitmap;
    const int32_t width = static_cast<int32_t>(bitmap.width), rows = static_cast<int32_t>(bitmap.rows);
    // A bitmap font's glyph is held to the same bound.
    if (width > GlyphExtentLimit() || rows > GlyphExtentLimit())
        return;
    const bool gray = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
    const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
    // A character with no ink, such as a blank, skips the mask but still gets its advance below.
    if (width > 0 && rows > 0 && bitmap.buffer && (gray || mono)) {
        auto mask = std::make_unique<YAlphaMask>();
        mask->SetSize(width, rows);
        if (mask->Width() == width && mask->Height() == rows) {
            // Rows are pitch bytes apart; a negative pitch stores them bottom-up.
            const int32_t pitch = bitmap.pitch;
            const int32_t step = std::abs(pitch);
            for (int32_t r = 0; r < rows; ++r) {
                const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(pitch >= 0 ? r : rows - 1 - r) * step;
                for (int32_t c = 0; c < width; ++c) {
                    // Mono rows pack eight pixels to a byte, highest bit first: column 10 is byte
                    // 1, shifted right by 5. A set bit becomes full coverage, 255.
                    const uint32_t value = gray ? row[c] : ((row[c >> 3] >> (7 - (c & 7))) & 1) ? 255u : 0u;
                    mask->SetCoverage(c, r, value);
                }
            }
            glyph.ownedMask = std::move(mask);
            glyph.mask = glyph.ownedMask.get();
        }
    }
    glyph.advanceX = static_cast<int32_t>(slot->advance.x / 64);
    glyph.advanceY = static_cast<int32_t>(slot->advance.y / 64);
    glyph.left = slot->bitmap_left;
    // Distance from the top of the line down to the bitmap: ascent 15 and a bitmap top 12 above
    // the baseline give 3. The cached value therefore depends on mAscent.
    glyph.topOffset = mAscent - slot->bitmap_top;
}

const YGlyph& YFont::GetGlyph(char16_t code)
{
    // The low six bits pick the bucket, so code 65 lands in bucket 1; the mask requires
    // GlyphBuckets to be a power of two. Buckets stay sorted by code, and lower_bound yields
    // either the hit or the insertion point.
    std::vector<CachedGlyph>& bucket = mBuckets[code & (GlyphBuckets - 1)];
    auto at = std::lower_bound(bucket.begin(), bucket.end(), code,
                               [](const CachedGlyph& entry, char16_t c) { return entry.code < c; });
    if (at != bucket.end() && at->code == code)
        return *at->glyph;
    // Records live on the heap, so references handed out survive the bucket's growth.
    CachedGlyph entry{code, std::make_unique<YFontGlyph>()};
    // RenderGlyph must not touch the buckets, or the insertion point would go stale. Failed
    // characters are cached too and not tried again.
    RenderGlyph(code, *entry.glyph);
    at = bucket.insert(at, std::move(entry));
    ++mGlyphCount;
    return *at->glyph;
}

int32_t YFont::GetTextWidth(const YString& text)
{
    int32_t width = 0;
    // Spacing also follows the last character: three advances of 10 with spacing 2 make 36.
    for (int32_t i = 0; i < text.Length(); ++i)
        width += GetGlyph(text.UnitAt(i)).advanceX + mSpacing;
    return width;
}

int32_t YFont::GetFittingLength(const YString& text, int32_t width, int32_t& usedWidth, int32_t start)
{
    int32_t used = 0;
    int32_t breakAt = -1, breakWidth = 0;
    start = std::clamp(start, 0, text.Length());
    int32_t i = start;
    const int32_t length = text.Length();
    for (; i < length; ++i) {
        const char16_t code = text.UnitAt(i);
        if (code <= kBlank) {
            // Noted before the fit test, so a blank that overflows still ends the line. The blank
            // is counted in the length but not in breakWidth.
            breakAt = i + 1;
            breakWidth = used;
            if (code == kLineFeed) {
                ++i;
                break;
            }
        }
        if (IsControl(code))
            continue;
        const int32_t advance = GetGlyph(code).advanceX + mSpacing;
        if (used + advance > width)
            break;
        used += advance;
    }
    // With advances of 10 and width 45, "ab cd" stops at d and returns 3 characters, width 20.
    // Without a break the word is cut where it overflows, which gives 0 if even the first
    // character is too wide.
    if (i >= length || breakAt < 0) {
        usedWidth = used;
        return i - start;
    }
    usedWidth = breakWidth;
    return breakAt - start;
}

// Unlike GetFittingLength this cuts inside words. Skipped control characters count in the result
// but add no width.
int32_t YFont::GetFittingCharCount(const YString& text, int32_t width, int32_t& usedWidth)
{
    int32_t used = 0;
    int32_t i = 0;
    for (; i < text.Length(); ++i) {
        const char16_t code = text.UnitAt(i);
        if (code == kLineFeed)
            break;
        if (IsControl(code))
            continue;
        const int32_t advance = GetGlyph(code).advanceX + mSpacing;
        if (used + advance > width)
            break;
        used += advance;
    }
    usedWidth = used;
    return i;
}
