/*
 * Orders and matches text with accents ignored, walking two texts in step until a difference, a
 * shared terminator or the count ends the walk. The public functions only choose the case handling
 * and the mix of 8-bit and 16-bit text; one template does the comparing. Wide units are folded one
 * at a time through a binary search of a constant sorted table, so no state is kept between calls.
 */
#include "framework/core/YAccentFolding.h"

namespace {

constexpr YFoldEntry FoldTable[] = {
#include "framework/core/YAccentFoldTable.inc"
};
// The search takes its upper bound from YFoldTableSize; with another entry count it would miss the
// tail or read past the end.
static_assert(sizeof(FoldTable) / sizeof(FoldTable[0]) == YFoldTableSize);

// Characters below this are never in the table.
constexpr char16_t FirstFoldable = 0x00C0;

char16_t Unit(const char* text, int32_t i)
{
    return YString::Widen(text[i]);
}

char16_t Unit(const char16_t* text, int32_t i)
{
    return YFoldDiacritic(text[i]);
}

char16_t LowerAscii(char16_t unit)
{
    return (unit >= u'A' && unit <= u'Z') ? static_cast<char16_t>(unit + 32) : unit;
}

// Folding comes before lowering, so É becomes E and then e; against f the result is 101 - 102 =
// -1. A count of zero or less gives 0.
template <bool NoCase, typename A, typename B>
int32_t CompareFolded(const A* a, const B* b, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        char16_t ua = Unit(a, i);
        char16_t ub = Unit(b, i);
        if constexpr (NoCase) {
            ua = LowerAscii(ua);
            ub = LowerAscii(ub);
        }
        // Tested before the terminator: when just one text has ended, its 0 differs from the other
        // unit, so neither text is read past its end.
        if (ua != ub)
            return static_cast<int32_t>(ua) - static_cast<int32_t>(ub);
        if (ua == 0)
            return 0;
    }
    return 0;
}

template <bool NoCase>
int32_t CompareStrings(const YString& a, int32_t startA, const YString& b, int32_t startB, int32_t count)
{
    // A start beyond the text lands on its terminator and the region counts as empty: start 9 in a
    // text of length 4 becomes 4.
    startA = startA < 0 ? 0 : (startA > a.Length() ? a.Length() : startA);
    startB = startB < 0 ? 0 : (startB > b.Length() ? b.Length() : startB);
    const char* a8 = a.LiteralText();
    const char* b8 = b.LiteralText();
    if (a8 && b8)
        return CompareFolded<NoCase>(a8 + startA, b8 + startB, count);
    if (a8)
        return CompareFolded<NoCase>(a8 + startA, b.Units() + startB, count);
    if (b8)
        return CompareFolded<NoCase>(a.Units() + startA, b8 + startB, count);
    return CompareFolded<NoCase>(a.Units() + startA, b.Units() + startB, count);
}

} // namespace

const YFoldEntry* YFoldTable()
{
    return FoldTable;
}

int32_t YFindDiacritic(char16_t character)
{
    int32_t first = 0;
    int32_t last = YFoldTableSize - 1;
    // Each round drops the probed entry along with one half. With two entries left, middle equals
    // first, so last can fall to first - 1.
    while (last > first) {
        int32_t middle = first + (last - first) / 2;
        char16_t probe = FoldTable[middle].character;
        if (probe == character)
            return middle;
        if (probe < character)
            first = middle + 1;
        else
            last = middle - 1;
    }
    // One entry may still be unprobed here. Crossed bounds mean no match, and testing first ==
    // last beforehand keeps a last of -1 from mattering.
    return (first == last && FoldTable[first].character == character) ? first : -1;
}

char16_t YFoldDiacritic(char16_t character)
{
    if (character < FirstFoldable)
        return character;
    int32_t index = YFindDiacritic(character);
    return index < 0 ? character : FoldTable[index].base;
}

// The pointer forms clamp nothing: each text must be terminated or hold count readable units.
int32_t YCompareFolded8(const char* a, const char* b, int32_t count) { return CompareFolded<false>(a, b, count); }
int32_t YCompareFolded(const char* a, const char16_t* b, int32_t count) { return CompareFolded<false>(a, b, count); }
int32_t YCompareFolded(const char16_t* a, const char* b, int32_t count) { return CompareFolded<false>(a, b, count); }
int32_t YCompareFolded(const char16_t* a, const char16_t* b, int32_t count) { return CompareFolded<false>(a, b, count); }

int32_t YCompareFoldedNoCase8(const char* a, const char* b, int32_t count) { return CompareFolded<true>(a, b, count); }
int32_t YCompareFoldedNoCase(const char* a, const char16_t* b, int32_t count) { return CompareFolded<true>(a, b, count); }
int32_t YCompareFoldedNoCase(const char16_t* a, const char* b, int32_t count) { return CompareFolded<true>(a, b, count); }
int32_t YCompareFoldedNoCase(const char16_t* a, const char16_t* b, int32_t count) { return CompareFolded<true>(a, b, count); }

int32_t YString::CompareRegion(const YString& a, int32_t startA, const YString& b, int32_t startB,
                               int32_t count)
{
    return CompareStrings<true>(a, startA, b, startB, count);
}

int32_t YString::CompareRegionCase(const YString& a, int32_t startA, const YString& b, int32_t startB,
                                   int32_t count)
{
    return CompareStrings<false>(a, startA, b, startB, count);
}

// Lengths count units before folding, so é as one unit differs from e followed by a combining
// accent.
bool YString::SameIgnoringAccentsAndCase(const YString& a, const YString& b)
{
    // The lengths first: the comparison stops at a NUL unit.
    return a.Length() == b.Length() && CompareRegion(a, 0, b, 0) == 0;
}
