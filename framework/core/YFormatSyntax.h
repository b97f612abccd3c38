#pragma once

#include "framework/core/YString.h"

#include <cstdint>

// Pieces of the placeholder syntax and of number text shared by YFormat and
// YFormatScanner. Internal to the formatting engine.
namespace YFormatSyntax {

constexpr uint8_t HexadecimalFlag = 1;
constexpr uint8_t PlusFlag = 2;
constexpr uint8_t DefaultPad = u' ';
constexpr uint8_t DefaultPrecision = 4;
// Characters read for an argument index (a minus sign included) and for a
// width or precision.
constexpr int32_t IndexCharacters = 3;
constexpr int32_t NumberCharacters = 2;

struct Placeholder
{
    int64_t index = 0;
    uint8_t flags = 0;
    uint8_t width = 0;
    uint8_t pad = DefaultPad;
    uint8_t precision = DefaultPrecision;
};

// Reads the placeholder whose opening brace is just before `cursor` and
// leaves `cursor` after its closing brace. Throws "Formatting string ends in
// an argument specification." when the pattern ends first.
Placeholder ReadPlaceholder(const YString& pattern, int32_t& cursor);

[[noreturn]] void ThrowUnterminated();

// Integer reading: an optional '-', then digits of the radix (0-9 only for
// radix 10; 0-9, A-F, a-f otherwise) while they last, accumulated without an
// overflow check. At most `limit` characters from `start` are looked at;
// `used` receives the count consumed, the sign included.
int64_t ReadInteger(const YString& text, int32_t start, int32_t limit, int radix, int32_t& used);

// Real-number reading in the usual decimal syntax after leading white space:
// optional sign, digits with an optional point and fraction, optional
// exponent. Reading stops at the first character that does not fit; 0 when
// no number starts the text. Independent of the C locale.
double ReadReal(const YString& text);

// Digits of the magnitude in base 16 (upper case) or 10, padded in front to
// `width` with `pad`; then '-' for negatives, or '+' with the plus flag for
// non-zero magnitudes, in front of the padding.
YString IntegerText(uint64_t magnitude, bool negative, const Placeholder& placeholder);

// Fixed-point text with exactly `precision` decimals, rounded to nearest,
// with '+' in front for values above 1e-20 when the plus flag is set.
// Independent of the C locale.
YString RealText(double value, const Placeholder& placeholder);

} // namespace YFormatSyntax
