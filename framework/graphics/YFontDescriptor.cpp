/*
 * Derives a face's listed family name and style flags from FreeType's data, and defines the order
 * in which the font list sorts and searches descriptors.
 */
#include "framework/graphics/YFontDescriptor.h"

#include "framework/core/YAccentFolding.h"

#include <ft2build.h>
#include FT_FREETYPE_H

YFontDescriptor::~YFontDescriptor() = default;

YString YFontNameText(const char* name)
{
    YString text;
    if (!name)
        return text;
    for (const char* p = name; *p; ++p) {
        // Going through unsigned char prevents sign extension: byte 0xE9 becomes 0x00E9, not
        // 0xFFE9.
        const char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(*p));
        text.AppendUnits(&unit, 1);
    }
    return text;
}

void YFontDescriptor::SetFromFace(FT_FaceRec_* face)
{
    mFamily = YFontNameText(face->family_name);
    // "Book" names the regular weight of some families (DejaVu among them);
    // appending it would list a family's regular face under another family.
    const YString style = YFontNameText(face->style_name);
    if (!style.IsEmpty() && !YStringUtil::Equal(style, "regular") && !YStringUtil::Equal(style, "italic")
        && !YStringUtil::Equal(style, "bold") && !YStringUtil::Equal(style, "book")) {
        // Family "Foo" with style "Light" is listed as "Foo Light", a family of its own.
        mFamily.AppendLiteral(" ");
        mFamily.Append(style);
    }
    mStyle = 0;
    if (face->style_flags & FT_STYLE_FLAG_ITALIC)
        mStyle |= Italic;
    if (face->style_flags & FT_STYLE_FLAG_BOLD)
        mStyle |= Bold;
}

int32_t YFontDescriptor::Compare(const YFontDescriptor& other) const
{
    const int32_t byName = YStringUtil::Compare(mFamily, other.mFamily);
    if (byName != 0)
        return byName;
    // Bold and italic weigh the same, so a family's bold and italic faces compare equal and a
    // stable sort keeps their scan order.
    auto count = [](uint8_t style) { return ((style & Italic) ? 1 : 0) + ((style & Bold) ? 1 : 0); };
    return count(mStyle) - count(other.mStyle);
}
