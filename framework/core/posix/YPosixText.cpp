#include "framework/core/posix/YPosixText.h"

#include <vector>

namespace
{
constexpr char32_t Replacement = 0xFFFD;

void PutUtf8(std::string& out, char32_t c)
{
    if (c < 0x80)
        out += static_cast<char>(c);
    else if (c < 0x800)
    {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}
}

std::string YPosixUtf8(const YString& text)
{
    std::string out;
    out.reserve(static_cast<size_t>(text.Length()));
    for (int32_t i = 0; i < text.Length(); ++i)
    {
        const char16_t unit = text.UnitAt(i);
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < text.Length())
        {
            const char16_t low = text.UnitAt(i + 1);
            if (low >= 0xDC00 && low < 0xE000)
            {
                PutUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(low) - 0xDC00));
                ++i;
                continue;
            }
        }
        PutUtf8(out, unit >= 0xD800 && unit < 0xE000 ? Replacement : unit);
    }
    return out;
}

YString YPosixFromUtf8(const char* text)
{
    std::vector<char16_t> units;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    while (*bytes != 0)
    {
        const unsigned char lead = *bytes;
        int extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
        char32_t c = extra == 0 ? lead : extra == 1 ? (lead & 0x1F) : extra == 2 ? (lead & 0x0F) : (lead & 0x07);
        ++bytes;
        bool valid = extra >= 0;
        for (int k = 0; valid && k < extra; ++k)
        {
            if ((*bytes & 0xC0) != 0x80)
                valid = false; // the breaking byte is read again as a lead
            else
                c = (c << 6) | (*bytes++ & 0x3F);
        }
        if (!valid || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000))
            c = Replacement;
        if (c >= 0x10000)
        {
            units.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        }
        else
            units.push_back(static_cast<char16_t>(c));
    }
    units.push_back(0);
    return YString::YStringWide(units.data());
}
