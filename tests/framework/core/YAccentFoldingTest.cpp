/*
 * Tests accent folding from the table upwards. The table's order and contents come first, then
 * single lookups in it, and last the string comparisons that fold both sides before comparing. The
 * comparisons are checked for the exact difference of the first unequal units in several places,
 * which shows whether accents, case or neither were folded and how 8-bit text was widened.
 */
#include "framework/core/YAccentFolding.h"

#include <gtest/gtest.h>

namespace {

YString Wide(const char16_t* text)
{
    return YString::YStringWide(text);
}

TEST(YAccentFolding, TableHasItsDocumentedShape)
{
    const YFoldEntry* table = YFoldTable();
    EXPECT_EQ(table[0].character, 0x00C0);
    EXPECT_EQ(table[0].base, u'A');
    EXPECT_EQ(table[YFoldTableSize - 1].character, 0xFB4E);
    EXPECT_EQ(table[YFoldTableSize - 1].base, 0x05E4);
    int asciiLetters = 0;
    int asciiOthers = 0;
    // Strictly ascending order also rules out two entries for one character.
    for (int32_t i = 0; i < YFoldTableSize; ++i) {
        if (i > 0) {
            EXPECT_LT(table[i - 1].character, table[i].character) << i;
        }
        // Bases beyond ASCII, such as the 0x05E4 of the last entry, count in neither sum.
        char16_t base = table[i].base;
        bool letter = (base >= u'A' && base <= u'Z') || (base >= u'a' && base <= u'z');
        asciiLetters += letter;
        asciiOthers += base < 0x80 && !letter;
        // A base is never itself folded further.
        EXPECT_EQ(YFindDiacritic(base), -1) << std::hex << int(table[i].character);
    }
    EXPECT_EQ(asciiLetters, 488);
    // These are the bases =, < and > of U+2260, U+226E and U+226F.
    EXPECT_EQ(asciiOthers, 3);
}

TEST(YAccentFolding, TellingRowsFold)
{
    struct Row
    {
        char16_t character;
        char16_t base;
    };
    // U+01FC shows that one step is enough: it folds to U+00C6, which has no entry of its own and
    // stays.
    const Row rows[] = {
        {0x00C0, u'A'},   {0x00C5, u'A'},   {0x00C7, u'C'},   {0x00E9, u'e'},   {0x00FF, u'y'},
        {0x01D5, u'U'},   {0x01FC, 0x00C6}, {0x0419, 0x0418}, {0x0390, 0x03B9}, {0x1E9B, 0x017F},
        {0x2260, u'='},   {0x226E, u'<'},   {0x226F, u'>'},   {0x304C, 0x304B}, {0xFB2A, 0x05E9},
        {0x1EA0, u'A'},
        // No entry: these fold to themselves.
        {0x00C6, 0x00C6}, {0x00D0, 0x00D0}, {0x00D8, 0x00D8}, {0x00DE, 0x00DE}, {0x00DF, 0x00DF},
        {0x00D7, 0x00D7}, {0x00F7, 0x00F7}, {0x00BF, 0x00BF}, {0x212B, 0x212B}, {0x0344, 0x0344},
        {0xAC00, 0xAC00},
    };
    for (const Row& row : rows)
        EXPECT_EQ(YFoldDiacritic(row.character), row.base) << std::hex << int(row.character);
}

TEST(YAccentFolding, FindDiacriticAtBothEnds)
{
    EXPECT_EQ(YFindDiacritic(0x00C0), 0);
    EXPECT_EQ(YFindDiacritic(0xFB4E), YFoldTableSize - 1);
    EXPECT_EQ(YFindDiacritic(0x00C6), -1);
    EXPECT_EQ(YFindDiacritic(0x0041), -1);
    EXPECT_EQ(YFindDiacritic(0xFFFF), -1);
    const YFoldEntry* table = YFoldTable();
    // Searching for each entry's character must lead back to its own index, not just at the two
    // ends.
    for (int32_t i = 0; i < YFoldTableSize; ++i)
        ASSERT_EQ(YFindDiacritic(table[i].character), i);
}

TEST(YAccentFolding, CompareRegionFoldsAccentsAndAsciiCase)
{
    YString cafe = Wide(u"caf\u00e9");
    EXPECT_EQ(YString::CompareRegion(cafe, 0, "CAFE", 0), 0);
    // Accents fold here but case does not, so the first units already differ: 99 - 67 = 32.
    EXPECT_EQ(YString::CompareRegionCase(cafe, 0, "CAFE", 0), u'c' - u'C');
    EXPECT_LT(YString::CompareRegion("abc", 0, "abcd", 0), 0);
    // A limit of 3 stops before the d that made the shorter string smaller.
    EXPECT_EQ(YString::CompareRegion("abc", 0, "abcd", 0, 3), 0);
    EXPECT_GT(YString::CompareRegion("abcd", 0, "abc", 0), 0);
    // A ligature is not expanded into two letters, nor is the sharp s below.
    EXPECT_NE(YString::CompareRegion(Wide(u"\u00c6"), 0, "AE", 0), 0);
    EXPECT_NE(YString::CompareRegion(Wide(u"\u00df"), 0, "ss", 0), 0);
    // Starting points within each string.
    EXPECT_EQ(YString::CompareRegion("xxHello", 2, Wide(u"h\u00e9llo"), 0), 0);
    // A start beyond the end reads as an empty string.
    EXPECT_EQ(YString::CompareRegion("ab", 5, "", 0), 0);
}

TEST(YAccentFolding, EightBitBytesAreSignExtendedAndNotFolded)
{
    // The literal byte 0xE9 reads as U+FFE9 and does not meet é.
    YString literal("\xE9");
    YString wide = Wide(u"\u00e9");
    int32_t result = YString::CompareRegion(literal, 0, wide, 0);
    // The byte widens to 0xFFE9 while the real é folds to e, giving 65513 - 101 = 65412.
    EXPECT_EQ(result, 0xFFE9 - u'e');
    EXPECT_EQ(YCompareFoldedNoCase8("\xE9", "e", 1), 0xFFE9 - u'e');
}

TEST(YAccentFolding, AllWidthVariantsAgree)
{
    const char* a8 = "Stra\xDF";
    const char16_t a16[] = u"Stra\u00dfe";
    EXPECT_EQ(YCompareFolded8("abc", "abd", 3), u'c' - u'd');
    EXPECT_EQ(YCompareFolded("abc", u"ABC", 3), u'a' - u'A');
    EXPECT_EQ(YCompareFolded(u"\u00c0bc", "Abc", 3), 0);
    // The limit of 5 exceeds both strings; the comparison ends at their terminators.
    EXPECT_EQ(YCompareFolded(u"\u00e0", u"a", 5), 0);
    EXPECT_EQ(YCompareFoldedNoCase("ABC", u"\u00e1bc", 10), 0);
    EXPECT_EQ(YCompareFoldedNoCase(u"\u00c1BC", "abc", 10), 0);
    EXPECT_EQ(YCompareFoldedNoCase(u"X", u"x", 1), 0);
    EXPECT_NE(YCompareFoldedNoCase(a16, a8, 10), 0);
    // With a length of 0 nothing is compared, so different texts are equal.
    EXPECT_EQ(YCompareFoldedNoCase8("ABC", "abd", 0), 0);
}

} // namespace
