/*
 * Implements the character filters as shared constant objects without data of their own. Accept
 * judges one UTF-16 unit at a time, so a filter knows neither the position nor the neighbours of a
 * unit. GetKind reports the class of accepted characters as a number. The two answers are written
 * separately, so a change to one must be carried over to the other.
 */
#include "framework/core/YCharFilter.h"

namespace {

bool IsLetter(char16_t u) { return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z'); }
bool IsDigit(char16_t u) { return u >= u'0' && u <= u'9'; }
bool IsHexLetter(char16_t u) { return (u >= u'A' && u <= u'F') || (u >= u'a' && u <= u'f'); }

// Sums of the header's bits: 23 is 16 + 4 + 2 + 1, with bit 3 clear because bit 0 already covers
// the hexadecimal letters.
constexpr uint8_t KindAll = 23;
constexpr uint8_t KindLetters = 1;
constexpr uint8_t KindAlphaStrict = 3;
constexpr uint8_t KindAlpha = 7;
constexpr uint8_t KindInteger = 2;
constexpr uint8_t KindFloat = 6;
constexpr uint8_t KindIntegerHexa = 10;

} // namespace

namespace YCharFilter {

const AllFilter AllFilter::Instance;

bool AllFilter::Accept(char16_t) const
{
    return true;
}

uint8_t* AllFilter::GetKind(uint8_t* place) const
{
    *place = KindAll;
    return place;
}

const LettersFilter LettersFilter::Instance;

bool LettersFilter::Accept(char16_t u) const
{
    return IsLetter(u);
}

uint8_t* LettersFilter::GetKind(uint8_t* place) const
{
    *place = KindLetters;
    return place;
}

const AlphaStrictFilter AlphaStrictFilter::Instance;

bool AlphaStrictFilter::Accept(char16_t u) const
{
    return IsLetter(u) || IsDigit(u);
}

uint8_t* AlphaStrictFilter::GetKind(uint8_t* place) const
{
    *place = KindAlphaStrict;
    return place;
}

const AlphaFilter AlphaFilter::Instance;

bool AlphaFilter::Accept(char16_t u) const
{
    return IsLetter(u) || IsDigit(u) || u == u' ' || u == u'-' || u == u'.';
}

uint8_t* AlphaFilter::GetKind(uint8_t* place) const
{
    *place = KindAlpha;
    return place;
}

const IntegerFilter IntegerFilter::Instance;

bool IntegerFilter::Accept(char16_t u) const
{
    // The minus passes at any position, so "1-2" is accepted unit by unit; KindInteger has no bit
    // that tells of it.
    return IsDigit(u) || u == u'-';
}

uint8_t* IntegerFilter::GetKind(uint8_t* place) const
{
    *place = KindInteger;
    return place;
}

const FloatFilter FloatFilter::Instance;

bool FloatFilter::Accept(char16_t u) const
{
    return IsDigit(u) || u == u'-' || u == u'.';
}

uint8_t* FloatFilter::GetKind(uint8_t* place) const
{
    *place = KindFloat;
    return place;
}

const IntegerHexaFilter IntegerHexaFilter::Instance;

bool IntegerHexaFilter::Accept(char16_t u) const
{
    // Neither a sign nor a prefix passes: of "0x1F" the x is refused.
    return IsDigit(u) || IsHexLetter(u);
}

uint8_t* IntegerHexaFilter::GetKind(uint8_t* place) const
{
    *place = KindIntegerHexa;
    return place;
}

} // namespace YCharFilter
