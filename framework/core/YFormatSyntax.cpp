#include "framework/core/YFormatSyntax.h"

#include "framework/core/YException.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace YFormatSyntax {

namespace {

// Widths and precisions are read from two digits at most.
constexpr int64_t MaxWidth = 99;
// Magnitude limit of a plus sign on real numbers.
constexpr double PlusThreshold = 1e-20;
// Room for the fixed-point text of any double with 99 decimals
// (309 integer digits, point, decimals, sign).
constexpr int RealTextRoom = 512;

uint8_t ReadSmallNumber(const YString& pattern, int32_t& cursor)
{
    int32_t used = 0;
    int64_t value = ReadInteger(pattern, cursor, NumberCharacters, 10, used);
    cursor += used;
    if (value < 0)
        return 0;
    return static_cast<uint8_t>(value > MaxWidth ? MaxWidth : value);
}

int DigitValue(char16_t unit)
{
    if (unit >= u'0' && unit <= u'9')
        return unit - u'0';
    if (unit >= u'A' && unit <= u'F')
        return unit - u'A' + 10;
    if (unit >= u'a' && unit <= u'f')
        return unit - u'a' + 10;
    return -1;
}

bool IsBlank(char16_t unit)
{
    return unit == u' ' || (unit >= u'\t' && unit <= u'\r');
}

bool IsDigit(char16_t unit)
{
    return unit >= u'0' && unit <= u'9';
}

} // namespace

void ThrowUnterminated()
{
    YThrow("Formatting string ends in an argument specification.");
}

Placeholder ReadPlaceholder(const YString& pattern, int32_t& cursor)
{
    Placeholder placeholder;
    int32_t length = pattern.Length();
    if (cursor >= length)
        ThrowUnterminated();
    int32_t used = 0;
    placeholder.index = ReadInteger(pattern, cursor, IndexCharacters, 10, used);
    cursor += used;
    for (;;) {
        if (cursor >= length)
            ThrowUnterminated();
        char16_t unit = pattern.UnitAt(cursor++);
        switch (unit) {
        case u'}':
            return placeholder;
        case u' ':
        case u'0':
            placeholder.pad = static_cast<uint8_t>(unit);
            placeholder.width = ReadSmallNumber(pattern, cursor);
            break;
        case u'.':
            placeholder.precision = ReadSmallNumber(pattern, cursor);
            break;
        case u'+':
            placeholder.flags |= PlusFlag;
            break;
        case u'x':
            placeholder.flags |= HexadecimalFlag;
            break;
        default:
            break; // separators such as ':' and ';'
        }
    }
}

int64_t ReadInteger(const YString& text, int32_t start, int32_t limit, int radix, int32_t& used)
{
    int32_t end = text.Length();
    if (start < 0)
        start = 0;
    if (limit < end - start)
        end = start + limit;
    int32_t i = start;
    bool negative = false;
    if (i < end && text.UnitAt(i) == u'-') {
        negative = true;
        ++i;
    }
    uint64_t value = 0;
    for (; i < end; ++i) {
        char16_t unit = text.UnitAt(i);
        int digit = radix == 10 ? (IsDigit(unit) ? unit - u'0' : -1) : DigitValue(unit);
        if (digit < 0 || digit >= radix)
            break;
        value = value * static_cast<uint64_t>(radix) + static_cast<uint64_t>(digit);
    }
    used = i - start;
    return static_cast<int64_t>(negative ? 0 - value : value);
}

double ReadReal(const YString& text)
{
    int32_t length = text.Length();
    int32_t i = 0;
    while (i < length && IsBlank(text.UnitAt(i)))
        ++i;
    bool negative = false;
    if (i < length && (text.UnitAt(i) == u'-' || text.UnitAt(i) == u'+')) {
        negative = text.UnitAt(i) == u'-';
        ++i;
    }
    std::string number;
    int mantissaDigits = 0;
    while (i < length && IsDigit(text.UnitAt(i))) {
        number += static_cast<char>(text.UnitAt(i++));
        ++mantissaDigits;
    }
    if (i < length && text.UnitAt(i) == u'.') {
        number += '.';
        ++i;
        while (i < length && IsDigit(text.UnitAt(i))) {
            number += static_cast<char>(text.UnitAt(i++));
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return 0.0;
    bool negativeExponent = false;
    if (i < length && (text.UnitAt(i) == u'e' || text.UnitAt(i) == u'E')) {
        // The exponent counts only when at least one digit follows it.
        int32_t j = i + 1;
        std::string exponent = "e";
        if (j < length && (text.UnitAt(j) == u'-' || text.UnitAt(j) == u'+')) {
            negativeExponent = text.UnitAt(j) == u'-';
            if (negativeExponent)
                exponent += '-';
            ++j;
        }
        if (j < length && IsDigit(text.UnitAt(j))) {
            while (j < length && IsDigit(text.UnitAt(j)))
                exponent += static_cast<char>(text.UnitAt(j++));
            number += exponent;
        } else {
            negativeExponent = false;
        }
    }
    double value = 0.0;
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error == std::errc::result_out_of_range)
        value = negativeExponent ? 0.0 : std::numeric_limits<double>::infinity();
    return negative ? -value : value;
}

YString IntegerText(uint64_t magnitude, bool negative, const Placeholder& placeholder)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    // 64 binary digits would be the longest; decimal and hexadecimal need fewer.
    char16_t digits[64];
    int32_t count = 0;
    uint64_t radix = (placeholder.flags & HexadecimalFlag) ? 16 : 10;
    do {
        digits[count++] = static_cast<char16_t>(Digits[magnitude % radix]);
        magnitude /= radix;
    } while (magnitude != 0);

    YString text;
    if (negative)
        text.AppendUnits(u"-", 1);
    else if ((placeholder.flags & PlusFlag) && !(count == 1 && digits[0] == u'0'))
        text.AppendUnits(u"+", 1);
    if (placeholder.width > count)
        text.AppendRepeated(static_cast<char16_t>(placeholder.pad), placeholder.width - count);
    for (int32_t i = count - 1; i >= 0; --i)
        text.AppendUnits(&digits[i], 1);
    return text;
}

YString RealText(double value, const Placeholder& placeholder)
{
    char buffer[RealTextRoom];
    int32_t length = 0;
    if ((placeholder.flags & PlusFlag) && value > PlusThreshold)
        buffer[length++] = '+';
    int precision = placeholder.precision > MaxWidth ? static_cast<int>(MaxWidth) : placeholder.precision;
    auto [end, error] = std::to_chars(buffer + length, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    if (error != std::errc())
        return YString();
    YString text;
    text.Reserve(static_cast<int32_t>(end - buffer) + 1);
    for (const char* p = buffer; p < end; ++p) {
        char16_t unit = static_cast<char16_t>(*p);
        text.AppendUnits(&unit, 1);
    }
    return text;
}

} // namespace YFormatSyntax
