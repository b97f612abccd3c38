/*
 * Describes what a control shows (text, an image, rich text or custom drawing), measures it and
 * draws it. YContent is a counted handle: copies share one block of YContentData, and Private
 * gives a holder its own before a change. The measuring methods gather borders, font, image and
 * text in a Common, pick custom content before rich text before text and image, and add the
 * borders around the result. Draw picks in the same order and splits the rectangle by the same
 * borders and spacing, so a change to one side has to be made on the other too.
 */
#include "framework/widgets/YContent.h"

#include "framework/controls/YControl.h"
#include "framework/graphics/YAlphaMask.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YDrawer.h"
#include "framework/graphics/YFont.h"
#include "framework/graphics/YTextLayout.h"
#include "framework/io/YEnumNames.h"
#include "framework/io/YXmlItem.h"
#include "framework/styles/YSTML.h"
#include "framework/styles/YStyleTypes.h"

#include <algorithm>

namespace
{
// Text layouts without a bound on an axis use this extent.
constexpr int32_t Unbounded = 0x7FFFFFFD;
constexpr uint8_t SingleLine = YTextSingleLine;

// Both edges belong to a rectangle: left 10 and right 19 make a width of 10.
int32_t Width(const YRect& r)
{
    return r.right - r.left + 1;
}
int32_t Height(const YRect& r)
{
    return r.bottom - r.top + 1;
}

// The laid-out height of the text in a rectangle `width` wide and unbounded
// in height; `used` is the widest line.
int32_t LayOut(YGlyphSource& font, const YString& text, uint32_t format, int32_t width, int32_t& used)
{
    YTextCursor cursor{text, &font, 0};
    YTextLayout layout;
    // The right edge is inclusive, so a width of 100 is passed as 99.
    YTextLayout::Init(layout, 0, 0, width - 1, Unbounded, &cursor, format);
    used = layout.blockWidth;
    return layout.blockHeight;
}

// The widest run of characters above code 32.
int32_t LongestWord(YGlyphSource& font, const YString& text)
{
    // Each character counts with the font's extra spacing, the last one of a word too. With glyphs
    // 10 wide and no extra spacing, "a bread" gives 50.
    int32_t longest = 0, current = 0;
    for (int32_t i = 0; i < text.Length(); ++i) {
        const char16_t code = text.UnitAt(i);
        if (code <= 32) {
            current = 0;
            continue;
        }
        current += font.GetGlyph(code).advanceX + font.ExtraSpacing();
        longest = std::max(longest, current);
    }
    return longest;
}

// The text width at which its laid-out height stays within `height`.
int32_t TextWidthForHeight(YGlyphSource& font, const YString& text, uint32_t format, int32_t height)
{
    int32_t hi = 0;
    LayOut(font, text, 0, Unbounded, hi);
    // A single line cannot trade width for height, so its full width is the answer whatever the
    // height.
    if ((format & SingleLine) != 0)
        return hi;
    int32_t lo = LongestWord(font, text);
    // Halves the range between lo, taken as too narrow, and hi, the best width so far. A width
    // that fits lowers hi to the widest line really used, which may skip several steps. From lo 40
    // and hi 100, the middle 70 may fit with a widest line of 62, and the search goes on between
    // 40 and 62. If no narrower width fits, the unwrapped width is returned, even when the height
    // is too small for it.
    while (hi - lo > 1) {
        const int32_t mid = (hi + lo) / 2;
        int32_t used = 0;
        if (LayOut(font, text, 0, mid, used) <= height)
            hi = used;
        else
            lo = mid;
    }
    return hi;
}

bool SideBySide(uint32_t arrangement)
{
    return arrangement == YContentData::ImageRight || arrangement == YContentData::ImageLeft;
}

// What every measuring step asks first.
struct Common
{
    // Fetches the text and the image once and keeps them, so a text or image function runs once
    // for each Common and the later steps work with the same result.
    Common(const YContent& content, YDrawer& drawer)
    {
        const YContentData& d = *content;
        const bool explicitBorders = (d.flags & YContentData::ExplicitBorders) != 0;
        // Explicit borders are style units, as the metrics are.
        bx = explicitBorders ? drawer.ScaleX(d.borderX) : drawer.GetMetric(YMetricXBorderInMContent);
        by = explicitBorders ? drawer.ScaleY(d.borderY) : drawer.GetMetric(YMetricYBorderInMContent);
        font = drawer.GetStdFont(d.fontIndex);
        spacing = content.GetSpacing(drawer);
        if ((d.flags & YContentData::HasImage) != 0)
            image = content.GetImage(drawer);
        // The image can be null although the flag is set, for example with an image function of 0.
        // The content is then handled as one without an image, with iw and ih at 0.
        if (image != nullptr) {
            iw = image->Width();
            ih = image->Height();
        }
        // Kept apart from HasTextPart, because Measure gives a line's height to a text that is set
        // but empty, while the other methods leave such a text out.
        if ((d.flags & YContentData::HasText) != 0) {
            hasText = true;
            text = content.GetText();
        }
    }
    bool HasImage() const { return image != nullptr; }
    // A text part exists only for a non-empty text (and a font to measure it).
    bool HasTextPart() const { return hasText && !text.IsEmpty() && font != nullptr; }

    int32_t bx = 0, by = 0;
    YFont* font = nullptr;
    int32_t spacing = 0;
    YBaseBitmap* image = nullptr;
    int32_t iw = 0, ih = 0;
    bool hasText = false;
    YString text;
};
} // namespace

// ---- YContentData

YContentData::YContentData(const YContentData& other)
    : flags(other.flags), text(other.text), textFormat(other.textFormat), textOpacity(other.textOpacity),
      textColourIndex(other.textColourIndex), textColour(other.textColour), textFunction(other.textFunction),
      fontIndex(other.fontIndex), imagePlacement(other.imagePlacement), imageOpacity(other.imageOpacity),
      maskColourIndex(other.maskColourIndex), imageKind(other.imageKind), image(other.image),
      arrangement(other.arrangement), spacing(other.spacing), drawFunction(other.drawFunction),
      custom(other.custom), borderX(other.borderX), borderY(other.borderY), alignment(other.alignment),
      ownedBitmap(other.ownedBitmap)
{
    // The list above has copied the bare pointer. An owned object is cloned, or both copies would
    // delete the same one; an object that is not owned stays shared.
    if (other.custom != nullptr && (other.flags & OwnsCustom) != 0)
        custom = other.custom->Clone();
    if (other.richText != nullptr)
        richText = std::make_unique<YSTML>(*other.richText);
}

YContentData::~YContentData()
{
    DropCustom();
}

// Deletes the object only if it is owned. Pointer and ownership flag are cleared together, so a
// second call, such as the destructor's after Reset, does nothing. HasCustom and the draw function
// are left to the caller.
void YContentData::DropCustom()
{
    if ((flags & OwnsCustom) != 0)
        delete custom;
    custom = nullptr;
    flags &= static_cast<uint16_t>(~OwnsCustom);
}

void YContentData::SetText(const YString& newText)
{
    flags |= HasText;
    text = newText;
    // GetText prefers the function, which would hide the new text if it stayed set.
    textFunction = nullptr;
}

void YContentData::SetBitmap(YBitmap* bitmap)
{
    flags |= HasImage;
    imageKind = ImageBitmap;
    // Goes through YBaseBitmap because GetImage turns the integer back into exactly that type;
    // storing the address of another type could give a wrong pointer there.
    image = reinterpret_cast<intptr_t>(static_cast<YBaseBitmap*>(bitmap));
}

void YContentData::SetOwnedBitmap(YBitmap* bitmap)
{
    // ownedBitmap decides how long the bitmap lives, while image holds only its address. A bitmap
    // held before is let go here, and SetBitmap replaces the old address straight away.
    ownedBitmap.reset(bitmap);
    SetBitmap(bitmap);
}

void YContentData::SetMask(const YAlphaMask* mask)
{
    flags |= HasImage;
    imageKind = ImageMask;
    image = reinterpret_cast<intptr_t>(static_cast<const YBaseBitmap*>(mask));
}

void YContentData::SetStandardIcon(int32_t index)
{
    flags |= HasImage;
    imageKind = ImageStdIcon;
    // The same field holds an index here and an address for bitmaps, masks and functions, so it
    // must change together with imageKind, which tells GetImage how to read it.
    image = index;
}

void YContentData::SetStandardBitmap(int32_t index)
{
    flags |= HasImage;
    imageKind = ImageStdBitmap;
    image = index;
}

void YContentData::SetImageFunction(ImageFunctionType function)
{
    flags |= HasImage;
    imageKind = ImageFunction;
    image = reinterpret_cast<intptr_t>(function);
}

void YContentData::SetBorders(int32_t x, int32_t y)
{
    flags |= ExplicitBorders;
    // Borders are stored in 16 bits, so callers have to pass values that fit.
    borderX = static_cast<int16_t>(x);
    borderY = static_cast<int16_t>(y);
}

void YContentData::SetCustomContent(YCustomContent* object, bool owned)
{
    // Setting the object already held must not delete it; in that case just the ownership changes.
    if (object != custom)
        DropCustom();
    custom = object;
    flags |= HasCustom;
    if (owned)
        flags |= OwnsCustom;
    else
        flags &= static_cast<uint16_t>(~OwnsCustom);
}

// When a custom object is present as well, the function goes first: Draw calls it alone, and the
// measuring methods do not ask the object.
void YContentData::SetDrawFunction(DrawFunction function)
{
    flags |= HasCustom;
    drawFunction = function;
}

void YContentData::SetSTML(YSTML* document)
{
    // Reset comes first, since it clears the flags and drops the rich text; after the next two
    // lines it would throw away the new document.
    Reset();
    flags |= HasRichText;
    richText.reset(document);
}

void YContentData::SetSTMLText(const YString& markup)
{
    // Read before Reset, which puts textFormat back to 8 and would lose the single-line choice.
    const uint8_t singleLine = textFormat & SingleLine;
    Reset();
    flags |= HasRichText;
    richText = std::make_unique<YSTML>();
    richText->defaultSingleLine = singleLine != 0 ? 1 : 0;
    richText->SetText(markup);
}

void YContentData::Reset()
{
    // Has to run before the flags are overwritten, because it needs OwnsCustom to know whether to
    // delete the object.
    DropCustom();
    // The explicit-borders flag is kept, and the border sizes and the alignment are not touched,
    // so the layout set for a content outlives a change to rich text.
    const uint16_t kept = flags & ExplicitBorders;
    flags = kept;
    text = YString();
    textFormat = 8;
    textOpacity = 255;
    textColourIndex = 0;
    textFunction = nullptr;
    fontIndex = -1;
    imagePlacement = 0;
    imageOpacity = 255;
    maskColourIndex = 1;
    imageKind = ImageBitmap;
    image = 0;
    arrangement = ImageLeft;
    spacing = 0;
    drawFunction = nullptr;
    richText.reset();
    ownedBitmap.reset();
}

void YContentData::LoadProperties(YXmlItem& item)
{
    auto has = [&](const char* key) { return item.HasAttribute(YString(key)); };
    auto get = [&](const char* key) { return item.GetAttribute(YString(key)); };
    // Rich text excludes the rest: with "stml" present, "text", "icon" and "bitmap" are not read.
    // Otherwise an icon goes before a bitmap, and a name that parses to a negative index becomes
    // index 0.
    if (has("stml")) {
        SetSTMLText(get("stml"));
    } else {
        if (has("text"))
            SetText(get("text"));
        if (has("icon"))
            SetStandardIcon(std::max(YParseStdIcon(get("icon")), 0));
        else if (has("bitmap"))
            SetStandardBitmap(std::max(YParseStdBitmap(get("bitmap")), 0));
    }
    // Read after the branch above, since SetSTMLText resets the font index to -1.
    if (has("font"))
        fontIndex = YControl::FontFromName(get("font"));
    if (has("alignment"))
        alignment = static_cast<uint8_t>(YControl::AlignmentFromName(get("alignment")));
    // Borders and spacing are held like a control's described sizes. A
    // loaded border switches explicit borders on; the other keeps its value
    // (0 unless set before).
    auto extent = [&](const char* key) { return YControl::DescribedExtent(YControl::LenientInteger(get(key))); };
    if (has("borderx"))
        SetBorders(extent("borderx"), borderY);
    if (has("bordery"))
        SetBorders(borderX, extent("bordery"));
    if (has("spacebetweentextandbitmap"))
        spacing = extent("spacebetweentextandbitmap");
}

bool YContentData::WrapsText(intptr_t argument) const
{
    // Asks in the order Draw uses. A draw function counts as not wrapping even if a custom object
    // is set too, and so does an image alone.
    if ((flags & HasCustom) != 0)
        return drawFunction == nullptr && custom != nullptr && custom->WrapsText(argument);
    if ((flags & HasRichText) != 0)
        return richText != nullptr && richText->IsWrappable();
    if ((flags & HasText) != 0)
        return (textFormat & SingleLine) == 0;
    return false;
}

// ---- YContent handles

YContent::YContent() : block(new Block()) {}

YContent::YContent(const YString& text, uint32_t textFormat) : YContent()
{
    // The delegated constructor has just made this block and no other handle shares it, so it is
    // written directly instead of through Private.
    block->data.SetText(text);
    block->data.textFormat = static_cast<uint8_t>(textFormat);
}

YContent::YContent(const YString& text, YBitmap* bitmap, uint32_t arrangement) : YContent()
{
    block->data.SetText(text);
    block->data.SetBitmap(bitmap);
    block->data.arrangement = arrangement;
}

YContent::YContent(const char* text, YBitmap* bitmap, uint32_t arrangement)
    : YContent(text != nullptr ? YString(text) : YString(), bitmap, arrangement)
{
}

YContent YContent::WithIcon(const YString& text, int32_t icon, uint32_t arrangement)
{
    YContent content(text);
    content.block->data.SetStandardIcon(icon);
    content.block->data.arrangement = arrangement;
    return content;
}

YContent YContent::WithStdBitmap(const YString& text, int32_t bitmap, uint32_t arrangement)
{
    YContent content(text);
    content.block->data.SetStandardBitmap(bitmap);
    content.block->data.arrangement = arrangement;
    return content;
}

YContent YContent::Icon(int32_t icon, uint32_t placement)
{
    YContent content;
    content.block->data.SetStandardIcon(icon);
    content.block->data.imagePlacement = static_cast<uint8_t>(placement);
    return content;
}

YContent::YContent(const YContent& other) noexcept : block(other.block)
{
    block->count.fetch_add(1, std::memory_order_acq_rel);
}

YContent& YContent::operator=(const YContent& other) noexcept
{
    // Handles of the same block, and a handle assigned to itself, need no counting.
    if (other.block != block) {
        other.block->count.fetch_add(1, std::memory_order_acq_rel);
        Release(block);
        block = other.block;
    }
    return *this;
}

YContent::~YContent()
{
    Release(block);
}

void YContent::Release(Block* released)
{
    // fetch_sub answers the count before the subtraction, so 1 means that this was the last
    // holder.
    if (released != nullptr && released->count.fetch_sub(1, std::memory_order_acq_rel) <= 1)
        delete released;
}

// Every change to a content that may be shared has to go through here. The reference is private
// only until the handle is copied again: a later write through it would show in that copy too.
YContentData& YContent::Private()
{
    // Copy first, then release the shared block the normal way: two holders
    // privatising at once each get a copy, and the old block is freed by
    // whichever release drops it to 0.
    if (block->count.load(std::memory_order_acquire) > 1) {
        Block* own = new Block(block->data);
        Release(block);
        block = own;
    }
    return block->data;
}

YString YContent::GetText() const
{
    const YContentData& d = block->data;
    return d.textFunction != nullptr ? d.textFunction(*this) : d.text;
}

YBaseBitmap* YContent::GetImage(YDrawer& drawer) const
{
    const YContentData& d = block->data;
    switch (d.imageKind) {
    case YContentData::ImageBitmap:
    case YContentData::ImageMask:
        return reinterpret_cast<YBaseBitmap*>(d.image);
    case YContentData::ImageStdIcon:
        return drawer.GetStdIcon(static_cast<int32_t>(d.image));
    case YContentData::ImageStdBitmap:
        return drawer.GetStdBitmap(static_cast<int32_t>(d.image));
    case YContentData::ImageFunction:
        return d.image != 0 ? reinterpret_cast<YContentData::ImageFunctionType>(d.image)(*this) : nullptr;
    default:
        return nullptr;
    }
}

bool YContent::IsEmpty() const
{
    const YContentData& d = block->data;
    // The flags alone decide here: an image that turns out null, or a rich text without content,
    // still counts as not empty. For plain text the text itself is asked for, which may run the
    // text function.
    if ((d.flags & (YContentData::HasCustom | YContentData::HasRichText | YContentData::HasImage)) != 0)
        return false;
    if ((d.flags & YContentData::HasText) == 0)
        return true;
    return GetText().IsEmpty();
}

int32_t YContent::GetSpacing(YDrawer& drawer) const
{
    const YContentData& d = block->data;
    const int32_t metric = drawer.GetMetric(SideBySide(d.arrangement) ? YMetricXSpaceInMContent : YMetricYSpaceInMContent);
    // The style's metric is the minimum and the content's own spacing can only widen it: with a
    // metric of 4, a spacing of 2 gives 4 and one of 10 gives 10. The own spacing is used as it
    // is, without scaling.
    return std::max(metric, d.spacing);
}

// ---- Measuring

void YContent::Measure(YDrawer& drawer, int32_t& width, int32_t& height) const
{
    const YContentData& d = block->data;
    const Common c(*this, drawer);
    width = 0;
    height = 0;
    if ((d.flags & YContentData::HasCustom) != 0) {
        if (d.drawFunction == nullptr && d.custom != nullptr)
            d.custom->Measure(*this, drawer, width, height);
    } else if ((d.flags & YContentData::HasRichText) != 0) {
        if (d.richText != nullptr) {
            // Takes the height without a width limit first and then the best width for that
            // height.
            height = d.richText->GetHeightForWidth(drawer, YControl::Unlimited, nullptr, d.fontIndex);
            width = d.richText->GetBestWidth(drawer, height, d.fontIndex);
        }
    } else {
        int32_t tw = 0, th = 0;
        const bool text = c.hasText && c.font != nullptr;
        if (text) {
            if (c.text.IsEmpty())
                th = c.font->LineHeight();
            else
                YTextLayout::MeasureText(*c.font, c.text, tw, th);
        }
        if (text && c.HasImage()) {
            // An image of 16 x 16, a spacing of 4 and a text of 50 x 12 make 70 x 16 side by side
            // and 50 x 32 stacked, before the borders.
            if (SideBySide(d.arrangement)) {
                width = c.iw + c.spacing + tw;
                height = std::max(c.ih, th);
            } else {
                width = std::max(c.iw, tw);
                height = c.ih + c.spacing + th;
            }
        } else if (text) {
            width = tw;
            height = th;
        } else if (c.HasImage()) {
            width = c.iw;
            height = c.ih;
        }
    }
    width += 2 * c.bx;
    height += 2 * c.by;
}

int32_t YContent::GetNaturalWidth(YDrawer& drawer) const
{
    const YContentData& d = block->data;
    const Common c(*this, drawer);
    int32_t w = 0;
    if ((d.flags & YContentData::HasCustom) != 0) {
        // A draw function has no size to ask for, and the answer is 0 without even the borders;
        // Measure does count them.
        if (d.drawFunction != nullptr)
            return 0;
        w = d.custom != nullptr ? d.custom->GetNaturalWidth(*this, drawer) : 0;
    } else if ((d.flags & YContentData::HasRichText) != 0) {
        w = d.richText != nullptr ? d.richText->GetMinimalWidth(drawer, d.fontIndex) : 0;
    } else if (c.HasTextPart()) {
        // The longest word is the narrowest the text can get without breaking inside a word.
        const int32_t nw = LongestWord(*c.font, c.text);
        w = !c.HasImage() ? nw : SideBySide(d.arrangement) ? c.iw + c.spacing + nw : std::max(c.iw, nw);
    } else {
        w = c.iw;
    }
    return w + 2 * c.bx;
}

int32_t YContent::GetNaturalHeight(YDrawer& drawer) const
{
    const YContentData& d = block->data;
    const Common c(*this, drawer);
    int32_t h = 0;
    if ((d.flags & YContentData::HasCustom) != 0) {
        if (d.drawFunction != nullptr)
            return 0;
        h = d.custom != nullptr ? d.custom->GetNaturalHeight(*this, drawer) : 0;
    } else if ((d.flags & YContentData::HasRichText) != 0) {
        h = d.richText != nullptr ? d.richText->GetHeightForWidth(drawer, YControl::Unlimited, nullptr, d.fontIndex)
                                  : 0;
    } else if (c.HasTextPart()) {
        int32_t used = 0;
        // With no limit on the width nothing has to wrap.
        const int32_t nh = LayOut(*c.font, c.text, 0, Unbounded, used);
        h = !c.HasImage() ? nh : SideBySide(d.arrangement) ? std::max(c.ih, nh) : c.ih + c.spacing + nh;
    } else {
        h = c.ih;
    }
    return h + 2 * c.by;
}

int32_t YContent::GetHeightForWidth(YDrawer& drawer, int32_t width, int32_t* usedWidth) const
{
    const YContentData& d = block->data;
    const Common c(*this, drawer);
    const int32_t w = width - 2 * c.bx;
    int32_t h = 0, used = 0;
    if ((d.flags & YContentData::HasCustom) != 0) {
        if (d.drawFunction != nullptr) {
            // Set on this early return too, so a caller can rely on usedWidth after any path.
            if (usedWidth != nullptr)
                *usedWidth = 0;
            return 0;
        }
        h = d.custom != nullptr ? d.custom->GetHeightForWidth(*this, drawer, w, &used) : 0;
    } else if ((d.flags & YContentData::HasRichText) != 0) {
        h = d.richText != nullptr ? d.richText->GetHeightForWidth(drawer, w, &used, d.fontIndex) : 0;
    } else if (c.HasTextPart()) {
        const bool side = SideBySide(d.arrangement);
        // Beside an image the text gets what is left: a width of 100 with borders of 2, an image
        // 16 wide and a spacing of 4 leave 76. Above or below the image it gets the full inner
        // width.
        const int32_t textWidth = c.HasImage() && side ? w - c.iw - c.spacing : w;
        int32_t tu = 0;
        const int32_t th = LayOut(*c.font, c.text, d.textFormat, textWidth, tu);
        if (!c.HasImage()) {
            h = th;
            used = tu;
        } else if (side) {
            h = std::max(c.ih, th);
            used = c.iw + c.spacing + tu;
        } else {
            h = c.ih + c.spacing + th;
            used = std::max(c.iw, tu);
        }
    } else {
        h = c.ih;
        used = c.iw;
    }
    // The borders go back on, so the result compares directly with the width passed in.
    if (usedWidth != nullptr)
        *usedWidth = used + 2 * c.bx;
    return h + 2 * c.by;
}

int32_t YContent::GetWidthForHeight(YDrawer& drawer, int32_t height) const
{
    const YContentData& d = block->data;
    const Common c(*this, drawer);
    const int32_t h = height - 2 * c.by;
    int32_t w = 0;
    if ((d.flags & YContentData::HasCustom) != 0) {
        if (d.drawFunction != nullptr)
            return 0;
        w = d.custom != nullptr ? d.custom->GetWidthForHeight(*this, drawer, h) : 0;
    } else if ((d.flags & YContentData::HasRichText) != 0) {
        w = d.richText != nullptr ? d.richText->GetBestWidth(drawer, h, d.fontIndex) : 0;
    } else if (c.HasTextPart()) {
        // Side by side, the text may use the whole inner height. Stacked, the image and the
        // spacing come off first: an inner height of 60, an image 16 high and a spacing of 4 leave
        // 40 for the text.
        if (!c.HasImage())
            w = TextWidthForHeight(*c.font, c.text, d.textFormat, h);
        else if (SideBySide(d.arrangement))
            w = c.iw + c.spacing + TextWidthForHeight(*c.font, c.text, d.textFormat, h);
        else
            w = std::max(c.iw, TextWidthForHeight(*c.font, c.text, d.textFormat, h - c.ih - c.spacing));
    } else {
        w = c.iw;
    }
    return w + 2 * c.bx;
}

// ---- Drawing

void YContent::Draw(YDrawer& drawer, const YRect& rect) const
{
    const YContentData& d = block->data;
    uint32_t tc = d.textColourIndex == YContentData::ExplicitColour ? d.textColour
                                                                    : drawer.GetStdColor(d.textColourIndex);
    tc = YScaleColourAlpha(tc, d.textOpacity);
    // Adding 1 keeps full alpha exact: 255 * 256 >> 8 stays 255, while a state alpha of 127 turns
    // an opacity of 255 into 127. This is for the image; the text's opacity is in tc.
    const uint32_t ia = (d.imageOpacity * (static_cast<uint32_t>(drawer.GetStateAlpha()) + 1)) >> 8;

    YRect r = rect;
    if (d.alignment != YContentData::AlignFill) {
        const int32_t rw = Width(rect), rh = Height(rect);
        // First the height at full width, then the least width that keeps that height, so a
        // wrapped text is aligned by its real extent. Both are held to the rectangle.
        const int32_t fitted = GetHeightForWidth(drawer, rw);
        const int32_t w = std::min(GetWidthForHeight(drawer, fitted), rw);
        const int32_t h = std::min(fitted, rh);
        // The low two bits are horizontal, the next two vertical: 0 centres, 1 fills, 2 goes to
        // the right or bottom, 3 stays at the left or top. An alignment of 6 is right and full
        // height. In a rectangle from 0 to 99, a width of 40 lies at 30..69 when centred and at
        // 60..99 on the right.
        const int32_t horizontal = d.alignment & 3, vertical = (d.alignment >> 2) & 3;
        if (horizontal == 2)
            r.left = rect.right - w + 1;
        else if (horizontal == 0)
            r.left = rect.left + (rw - w) / 2;
        if (horizontal != 1)
            r.right = r.left + w - 1;
        if (vertical == 2)
            r.top = rect.bottom - h + 1;
        else if (vertical == 0)
            r.top = rect.top + (rh - h) / 2;
        if (vertical != 1)
            r.bottom = r.top + h - 1;
    }
    const Common c(*this, drawer);
    r.left += c.bx;
    r.right -= c.bx;
    r.top += c.by;
    r.bottom -= c.by;
    // Uses the outer rectangle, not r, so content too large for r can run into its borders.
    YClipRectScope clip(drawer, rect, true);

    if ((d.flags & YContentData::HasCustom) != 0) {
        if (d.drawFunction != nullptr)
            d.drawFunction(*this, drawer, r);
        else if (d.custom != nullptr)
            d.custom->Draw(*this, drawer, r);
        return;
    }
    if ((d.flags & YContentData::HasRichText) != 0) {
        if (d.richText != nullptr)
            d.richText->Paint(drawer, r, false, d.fontIndex,
                              d.textColourIndex == YContentData::ExplicitColour ? tc : 0u);
        return;
    }
    const bool text = c.HasTextPart();
    if (text && c.HasImage()) {
        // Both parts start as the whole area, and each case cuts them along one axis. With r from
        // 0 to 99, an image 16 wide on the left and a spacing of 4, the image gets 0..15 and the
        // text 20..99.
        YRect tr = r, ir = r;
        switch (d.arrangement) {
        case YContentData::ImageRight:
            tr.right = r.right - c.spacing - c.iw;
            ir.left = r.right - c.iw + 1;
            break;
        case YContentData::ImageLeft:
            tr.left = r.left + c.spacing + c.iw;
            ir.right = r.left + c.iw - 1;
            break;
        case YContentData::ImageBelow:
            tr.bottom = r.bottom - c.spacing - c.ih;
            ir.top = r.bottom - c.ih + 1;
            break;
        case YContentData::ImageAbove:
            tr.top = r.top + c.spacing + c.ih;
            ir.bottom = r.top + c.ih - 1;
            break;
        default:
            // Any other arrangement draws neither part.
            return;
        }
        drawer.AlignedTextOut(*c.font, tr, c.text, d.textFormat, tc, YColorOp::Alphablend);
        DrawImage(drawer, ir, *c.image, d.imagePlacement, ia, YColorOp::Alphablend);
    } else if (text) {
        drawer.AlignedTextOut(*c.font, r, c.text, d.textFormat, tc, YColorOp::Alphablend);
    } else if (c.HasImage()) {
        DrawImage(drawer, r, *c.image, d.imagePlacement, ia, YColorOp::Alphablend);
    }
}

void YContent::DrawImage(YDrawer& drawer, const YRect& rect, YBaseBitmap& image, uint32_t placement, uint32_t opacity,
                         YColorOp mode) const
{
    const YRect source{0, 0, image.Width() - 1, image.Height() - 1};
    if (block->data.imageKind == YContentData::ImageMask) {
        // The opacity goes into the colour here, and the bitmap is then drawn with 255; passing
        // the opacity there again would apply it twice.
        const uint32_t mc = YScaleColourAlpha(drawer.GetStdColor(block->data.maskColourIndex), opacity);
        YBitmap coloured;
        static_cast<YAlphaMask&>(image).ToColouredBitmap(coloured, mc);
        drawer.FillWithBitmap(rect, coloured, source, placement, 255, mode);
        return;
    }
    // The cast relies on each kind but ImageMask giving a YBitmap, so an image function has to
    // return one as well.
    drawer.FillWithBitmap(rect, static_cast<YBitmap&>(image), source, placement, opacity, mode);
}
