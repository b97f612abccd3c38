/*
 * Checks the name tables behind the parse and to-name functions: the hash over a name's first
 * characters, the lookups for known and unknown names, and the round trip from value to name and
 * back. In the tables walked here a value is the name's position, so results are compared with
 * array indexes. Lookups ignore case but not spaces. What an unknown name gives depends on the
 * parser: 0 from some, a YException from others.
 */
#include "framework/io/YEnumNames.h"
#include "tests/framework/io/YIOTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>

TEST(YEnumNamesTest, HashOfTheFirstCharacters)
{
    // The hash starts at 1 and XORs in the lower-cased character times 5: 'a' is 97, 97 * 5 = 485,
    // and 485 ^ 1 = 484. "A" gives the same value, which lets a lookup ignore case.
    EXPECT_EQ(YEnumNameTable::Hash(YString("A"), 1), 484);
    EXPECT_EQ(YEnumNameTable::Hash(YString("a"), 1), 484);
    // é (233) counts as the signed byte -23.
    EXPECT_EQ(YEnumNameTable::Hash(FromUtf8("\xC3\xA9"), 1), 1 ^ (-23 * 5));
    EXPECT_EQ(YEnumNameTable::Hash(YString("ab"), 1), 484);
    // The second character is weighted by 6 instead of 5, so swapping two letters changes the
    // hash.
    EXPECT_EQ(YEnumNameTable::Hash(YString("ab"), 2), 484 ^ (98 * 6));
    // The length asked for may exceed the text: an empty string adds nothing and leaves the start
    // value 1.
    EXPECT_EQ(YEnumNameTable::Hash(YString(""), 4), 1);
}

TEST(YEnumNamesTest, ExamplesOfTheLookups)
{
    EXPECT_EQ(YParseStdIcon(YString("CLOSE")), 16);
    // The trailing space makes the name unknown, and this parser answers 0 for that instead of
    // raising.
    EXPECT_EQ(YParseStdIcon(YString("close ")), 0);
    EXPECT_EQ(YParseStdIcon(YString()), 0);
    EXPECT_EQ(YParseColorOp(YString()), 0);
    // An empty color op gives 0, but a non-empty unknown one raises and is quoted in the message.
    ExpectError(CatchYException([] { YParseColorOp(YString("Blend")); }),
                "Invalid YColorOp identifier to parse (Blend).", YException::General);
    ExpectError(CatchYException([] { YParseBitmapFill(YString("Tile")); }),
                "Invalid YBitmapFill identifier to parse (Tile).", YException::General);
    ExpectError(CatchYException([] { YParseAlignment(YString("middle")); }),
                "Invalid YAlignment identifier to parse (middle).", YException::General);
    EXPECT_EQ(YParseAlignment(YString("right,bottom")), 10);
    EXPECT_EQ(YParseAlignment(YString("yyy")), 3);
    EXPECT_EQ(YParseControlType(YString("Menubar")), 20);
    EXPECT_EQ(YParseControlType(YString("menubars")), 0);
    EXPECT_EQ(YParsePluginChannelMode(YString("left + right (NEG)")), 6);
    EXPECT_EQ(YParsePluginChannelMode(YString("Left+Right")), 0);
    EXPECT_STREQ(YStdColorToName(7), "blue");
    // The eight colors take 0 to 7; a value past either end gives an empty string, not a null
    // pointer.
    EXPECT_STREQ(YStdColorToName(8), "");
    EXPECT_STREQ(YStdColorToName(-1), "");
    EXPECT_EQ(YParseHorizontalObjectLayout(YString("Center")), 1);
    EXPECT_EQ(YParseVerticalObjectLayout(YString("Center")), 1);
    EXPECT_STREQ(YLanguageToName(141), "Nynorsk");
    EXPECT_STREQ(YCountryToName(240), "Zimbabwe");
    EXPECT_EQ(YParseFilterType(YString("notch")), 8);
    EXPECT_EQ(YParseHighPassSlope(YString("hp 120")), 10);
    EXPECT_EQ(YParseStyleMetric(YString("WindowBorderSizeY")), 26);
}

TEST(YEnumNamesTest, EveryNameParsesToItsPositionInAnyCase)
{
    struct Table
    {
        int32_t (*parse)(const YString&);
        const char* (*name)(int32_t);
        int32_t count;
    };
    const Table tables[] = {
        {YParseLanguage, YLanguageToName, 142},        {YParseCountry, YCountryToName, 241},
        {YParseThreadPriority, YThreadPriorityToName, 7}, {YParseEnvelopePointKind, YEnvelopePointKindToName, 8},
        {YParseControlType, YControlTypeToName, 21},   {YParseStdIcon, YStdIconToName, 53},
        {YParseStdCursor, YStdCursorToName, 14},       {YParseStdFont, YStdFontToName, 8},
        {YParseModalValue, YModalValueToName, 5},      {YParseCheckBoxState, YCheckBoxStateToName, 3},
        {YParseCaptionType, YCaptionTypeToName, 4},    {YParseStdBitmap, YStdBitmapToName, 5},
        {YParseStdColor, YStdColorToName, 8},
    };
    for (const Table& t : tables) {
        for (int32_t value = 0; value < t.count; ++value) {
            std::string name = t.name(value);
            ASSERT_FALSE(name.empty());
            std::string upper = name, lower = name;
            // The C case functions are defined only for unsigned char values and EOF, so a char
            // that may be negative is converted first.
            for (char& c : upper)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            for (char& c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            EXPECT_EQ(t.parse(YString::YStringCopy8Bit(upper.c_str())), value) << name;
            EXPECT_EQ(t.parse(YString::YStringCopy8Bit(lower.c_str())), value) << name;
        }
        // The count is one past the last value, so an empty name here shows that the table has no
        // further entry.
        EXPECT_STREQ(t.name(t.count), "");
    }
}

TEST(YEnumNamesTest, TablesWithoutToNameStillFindEveryName)
{
    const char* filters[] = {"Peak", "LowShelf", "HighShelf", "LowPass", "HighPass",
                             "LowPass6", "HighPass6", "BandPass", "Notch"};
    for (int32_t i = 0; i < 9; ++i)
        EXPECT_EQ(YParseFilterType(YString(filters[i])), i);
    const char* ops[] = {"None", "Alphablend", "Modulate", "Copy", "Overlay", "Color", "Invert", "Add", "Subtract",
                         "Lighten", "Darken", "Difference", "IncContrast", "DecContrast", "LightenByContrast",
                         "DarkenByContrast", "AddAndOverflow"};
    for (int32_t i = 0; i < 17; ++i)
        EXPECT_EQ(YParseColorOp(YString(ops[i])), i);
    for (int32_t i = 0; i < 11; ++i) {
        // Index 0 is slope 6 and a later index i is 12 * i, so 1 is "LP 12" and 10 is "LP 120".
        std::string slope = std::to_string(i == 0 ? 6 : 12 * i);
        EXPECT_EQ(YParseLowPassSlope(YString::YStringCopy8Bit(("LP " + slope).c_str())), i);
    }
}

TEST(YEnumNamesTest, OwnTableBuildsPrefixAndChains)
{
    static const char* const names[] = {"ab", "ac", "ad", "ae", "af"};
    YEnumNameTableN<5> table(names);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(table.Find(YString(names[i])), i);
    // Find reports a missing name as -1, which cannot be mistaken for position 0.
    EXPECT_EQ(table.Find(YString("ag")), -1);
    // One character cannot tell the names apart; two can.
    EXPECT_EQ(table.PrefixLength(), 2);
}
