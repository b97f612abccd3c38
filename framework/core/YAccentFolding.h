#pragma once

#include "framework/core/YString.h"

#include <cstdint>

// Folding of characters with diacritics to their base characters, and the
// comparisons that order and match every name of the framework.
//
// The folding table holds every character of U+00C0..U+FFFF with a canonical
// decomposition of two or more characters in the Unicode 3.2 database
// (U+0344 and Hangul syllables excepted), mapped to the first character of
// its full decomposition. Everything else folds to itself. The table is
// constant data; every function here may be called from any thread.
//
// Comparisons return 0 for equal regions, otherwise the first differing
// folded unit of A minus that of B (unsigned 16-bit values). 8-bit text is
// widened by sign extension and never looked up (bytes 0x80-0xFF read as
// U+FF80-U+FFFF). The case-insensitive variants also turn A-Z into a-z;
// no other script is case-folded. Both texts are zero-terminated, so a
// prefix compares as smaller; at most count positions are compared.

constexpr int32_t YFoldTableSize = 988;

struct YFoldEntry
{
    char16_t character;
    char16_t base;
};

// The table, sorted by character.
const YFoldEntry* YFoldTable();

// Index of the character's entry, -1 when it has none.
int32_t YFindDiacritic(char16_t character);
// The base of a character of U+00C0 or above that has an entry; otherwise
// the character itself.
char16_t YFoldDiacritic(char16_t character);

int32_t YCompareFolded8(const char* a, const char* b, int32_t count);
int32_t YCompareFolded(const char* a, const char16_t* b, int32_t count);
int32_t YCompareFolded(const char16_t* a, const char* b, int32_t count);
int32_t YCompareFolded(const char16_t* a, const char16_t* b, int32_t count);

int32_t YCompareFoldedNoCase8(const char* a, const char* b, int32_t count);
int32_t YCompareFoldedNoCase(const char* a, const char16_t* b, int32_t count);
int32_t YCompareFoldedNoCase(const char16_t* a, const char* b, int32_t count);
int32_t YCompareFoldedNoCase(const char16_t* a, const char16_t* b, int32_t count);

namespace YStringUtil {

// Whole strings, accents and ASCII case ignored.
inline int32_t Compare(const YString& a, const YString& b)
{
    return YString::CompareRegion(a, 0, b, 0, WholeText);
}
inline bool Equal(const YString& a, const YString& b)
{
    return YString::CompareRegion(a, 0, b, 0, WholeText) == 0;
}

} // namespace YStringUtil
