/*
 * Converts YColorOp and YBitmapFill values to their text names and back. Both directions read the
 * same two tables, in which a name's index is its enum value. The parsers search a table through
 * EqualsNoCase and end in ThrowInvalidName when nothing matches.
 */
#include "framework/graphics/YColorOp.h"

#include "framework/core/YException.h"
#include "framework/core/YFormat.h"

namespace {

// The order must follow the YColorOp values. A name missing at the end would leave a null entry,
// which EqualsNoCase would dereference.
const char* const kColorOpNames[YColorOpCount] = {
    "None", "Alphablend", "Modulate", "Copy", "Overlay", "Color", "Invert", "Add", "Subtract",
    "Lighten", "Darken", "Difference", "IncContrast", "DecContrast", "LightenByContrast",
    "DarkenByContrast", "AddAndOverflow",
};

const char* const kBitmapFillNames[] = {"Stretch", "HPattern", "VPattern", "Pattern"};

char16_t FoldAscii(char16_t unit)
{
    return (unit >= u'A' && unit <= u'Z') ? static_cast<char16_t>(unit + (u'a' - u'A')) : unit;
}

bool EqualsNoCase(const YString& text, const char* name)
{
    // For "Copy", the text "Cop" fails inside the loop at i = 3, while "Copying" passes it and
    // fails the final test, 4 against 7.
    int32_t i = 0;
    for (; name[i] != 0; ++i) {
        if (i >= text.Length() || FoldAscii(text.UnitAt(i)) != FoldAscii(static_cast<char16_t>(name[i])))
            return false;
    }
    return i == text.Length();
}

// Being noreturn, it lets the parsers end with this call and no return statement.
[[noreturn]] void ThrowInvalidName(const char* pattern, const YString& name)
{
    YString message = YFormat(YString(pattern)).ArgString(name).GetString();
    throw YException(YString(), message, YException::General);
}

} // namespace

const char* YColorOpName(YColorOp mode)
{
    const int32_t value = static_cast<int32_t>(mode);
    return (value >= 0 && value < YColorOpCount) ? kColorOpNames[value] : nullptr;
}

YColorOp YParseColorOpName(const YString& name)
{
    for (int32_t i = 0; i < YColorOpCount; ++i) {
        if (EqualsNoCase(name, kColorOpNames[i]))
            return static_cast<YColorOp>(i);
    }
    ThrowInvalidName("Invalid YColorOp identifier to parse ({0}).", name);
}

const char* YBitmapFillName(YBitmapFill fill)
{
    const int32_t value = static_cast<int32_t>(fill);
    return (value >= 0 && value < 4) ? kBitmapFillNames[value] : nullptr;
}

YBitmapFill YParseBitmapFillName(const YString& name)
{
    for (int32_t i = 0; i < 4; ++i) {
        if (EqualsNoCase(name, kBitmapFillNames[i]))
            return static_cast<YBitmapFill>(i);
    }
    ThrowInvalidName("Invalid YBitmapFill identifier to parse ({0}).", name);
}
