/*
 * Converts between UTF-16 text and the byte strings of the system, in both directions without
 * losing a byte of a file name. YPosixFromUtf8 tries each sequence with the shared decoder and,
 * where that fails, stores the bytes one by one as escape units. YPosixUtf8 joins surrogate pairs
 * first, then turns escape units back into bytes, and encodes the rest through PutUtf8.
 */
#include "framework/core/posix/YPosixText.h"

#include "framework/core/YEncoding.h"

#include <vector>

namespace
{
constexpr char32_t Replacement = YEncoding::UTF8Replacement;
// Unpaired low surrogates that stand for the bytes 0x80-0xFF of an
// ill-formed name.
constexpr char16_t ByteEscapeFirst = 0xDC80;
constexpr char16_t ByteEscapeLast = 0xDCFF;
constexpr char16_t ByteEscapeBase = 0xDC00;

// Picks the shortest form, one to four bytes. U+20AC takes three: E2 82 AC.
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
    // Only a starting size, as a unit can need up to three bytes.
    out.reserve(static_cast<size_t>(text.Length()));
    for (int32_t i = 0; i < text.Length(); ++i)
    {
        const char16_t unit = text.UnitAt(i);
        // A high surrogate at the very end has no partner and falls through to the replacement
        // below.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < text.Length())
        {
            const char16_t low = text.UnitAt(i + 1);
            if (low >= 0xDC00 && low < 0xE000)
            {
                // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
                PutUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(low) - 0xDC00));
                ++i;
                continue;
            }
        }
        // Must come after the pair test: a low surrogate in this range that follows a high one
        // belongs to a character. Alone, 0xDCE9 becomes the byte 0xE9.
        if (unit >= ByteEscapeFirst && unit <= ByteEscapeLast)
            out += static_cast<char>(unit - ByteEscapeBase);
        else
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
        // Remembered so that a failed sequence can be escaped from its first byte.
        const unsigned char* start = bytes;
        const unsigned char lead = *bytes++;
        if (lead < 0x80)
        {
            units.push_back(lead);
            continue;
        }
        // The terminating 0 is never a continuation byte, so peek stops there.
        auto peek = [&]() -> int32_t { return *bytes; };
        auto take = [&] { ++bytes; };
        uint32_t value;
        // On failure, bytes stands after the lead and whatever else was taken. The loop below
        // gives each of them its own unit, so a lone 0xE9 becomes 0xDCE9.
        if (YEncoding::UTF8Sequence(lead, peek, take, value))
        {
            char16_t pair[2];
            units.insert(units.end(), pair, pair + YEncoding::UTF16FromCodePoint(value, pair));
            continue;
        }
        for (; start < bytes; ++start)
            units.push_back(static_cast<char16_t>(ByteEscapeBase + *start));
    }
    // YStringWide gets only a pointer, so the end must be marked.
    units.push_back(0);
    return YString::YStringWide(units.data());
}
