#pragma once

#include "framework/core/YObject.h"
#include "framework/core/YString.h"

#include <cstdint>

struct FT_FaceRec_;

// One face of a font file: where it is, its family name and its style.
class YFontDescriptor : public YObject
{
public:
    enum StyleFlags : uint8_t
    {
        Italic = 1,
        Bold = 2,
    };

    YFontDescriptor() = default;
    YFontDescriptor(const YString& path) : mPath(path) {}
    YFontDescriptor(const YString& path, const YString& family, uint8_t style)
        : mPath(path), mFamily(family), mStyle(style)
    {
    }
    ~YFontDescriptor() override;

    // Family := the face's family name, followed by a blank and the style
    // name unless that is empty or "regular", "book", "italic" or "bold"
    // (accents and case ignored); style flags from the face's italic and
    // bold flags.
    virtual void SetFromFace(FT_FaceRec_* face);

    // The order of the font list: family names (accents and case ignored),
    // then the descriptor with fewer style flags first.
    int32_t Compare(const YFontDescriptor& other) const;

    YString GetPath() const { return mPath; }
    YString GetFamily() const { return mFamily; }
    uint8_t GetStyle() const { return mStyle; }
    bool IsBold() const { return (mStyle & Bold) != 0; }
    bool IsItalic() const { return (mStyle & Italic) != 0; }

protected:
    YString mPath;
    YString mFamily;
    uint8_t mStyle = 0;
};

// The face's family and style names as texts (8-bit names read as Latin-1).
YString YFontNameText(const char* name);
