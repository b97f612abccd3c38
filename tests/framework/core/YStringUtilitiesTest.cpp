/*
 * Checks the string helpers: comparing, searching, splitting, trimming, number conversion, byte
 * buffers, match scores, paths, addresses and a character replacement map. Most groups run from
 * tables of inputs and expected results that state the edge cases. Helpers such as Trim and
 * ReplaceAll change the string passed to them, while ToUpper and the path functions return a new
 * one. Text and Texts turn results into standard strings so that failures are readable.
 */
#include "framework/core/YAccentFolding.h"
#include "framework/core/YCharFilter.h"
#include "framework/core/YStringList.h"
#include "framework/core/YStringUtilities.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// ASCII text of a string for readable expectations.
std::string Text(const YString& s)
{
    std::string text;
    for (int32_t i = 0; i < s.Length(); ++i)
        text.push_back(static_cast<char>(s.UnitAt(i)));
    return text;
}

// Keeps order and empty pieces, both of which the split tests depend on.
std::vector<std::string> Texts(const YStringList& list)
{
    std::vector<std::string> texts;
    for (const YString& s : list)
        texts.push_back(Text(s));
    return texts;
}

// The two case-insensitive equalities differ on accents and on empty texts;
// both need equal lengths, even past a NUL unit.
TEST(YStringUtil, SameIgnoringCaseTable)
{
    struct Case
    {
        YString a, b;
        bool accentsAndCase, asciiCase;
    };
    // The zero in the middle means the length has to be passed explicitly, or the text would end
    // after "a".
    const char16_t nulInside[] = {u'a', 0, u'b'};
    // Outside A to Z the ASCII comparison needs identical units: a capital and a small accented e
    // differ for it, while two capitals match.
    const Case cases[] = {
        {"abc", "ABC", true, true},
        {YString::YStringWide(u"abc"), "aBc", true, true},
        {"", "", true, false},
        {YString::YStringWide(u"\u00e9t\u00e9"), "ete", true, false},
        {YString::YStringWide(u"\u00c9T\u00c9"), YString::YStringWide(u"\u00e9t\u00e9"), true, false},
        {YString::YStringWide(u"\u00c9"), YString::YStringWide(u"\u00c9"), true, true},
        {"abc", "abcd", false, false},
        {"abc", "abd", false, false},
        {"", "a", false, false},
        {YString::YStringWide(nulInside, 3), "a", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Text(c.a) + " / " + Text(c.b));
        EXPECT_EQ(YString::SameIgnoringAccentsAndCase(c.a, c.b), c.accentsAndCase);
        // Repeated with the arguments swapped, since neither comparison may depend on their order.
        EXPECT_EQ(YString::SameIgnoringAccentsAndCase(c.b, c.a), c.accentsAndCase);
        EXPECT_EQ(YString::SameNonEmptyIgnoringASCIICase(c.a, c.b), c.asciiCase);
        EXPECT_EQ(YString::SameNonEmptyIgnoringASCIICase(c.b, c.a), c.asciiCase);
    }
}

TEST(YStringUtil, FindNoCase)
{
    EXPECT_EQ(YString::FindNoCase("hello world", "WORLD", 0), 6);
    EXPECT_EQ(YString::FindNoCase("hello world", "WORLD", 7), -1);
    // An empty search text is never a match, not even at the start position.
    EXPECT_EQ(YString::FindNoCase("hello world", "", 0), -1);
    EXPECT_EQ(YString::FindNoCase("hello", "lo", 5), -1);
    // A start beyond the end of the text is accepted and finds nothing.
    EXPECT_EQ(YString::FindNoCase("hello", "lo", 6), -1);
    EXPECT_EQ(YString::FindNoCase("abcABC", "abc", 1), 3);
}

TEST(YStringUtil, ReplaceAllResumesAfterTheInsertedText)
{
    YString s = "banana";
    // The search goes on behind the inserted text. Looking again inside "aa" would find the same
    // letter and never finish.
    EXPECT_EQ(YString::ReplaceAll(s, "a", "aa"), 3);
    EXPECT_EQ(Text(s), "baanaanaa");
    YString t = "One one ONE";
    // Matches are found regardless of case, so all three spellings are replaced.
    EXPECT_EQ(YString::ReplaceAll(t, "one", "1"), 3);
    EXPECT_EQ(Text(t), "1 1 1");
    YString u = "a\\b\\c";
    EXPECT_EQ(YString::ReplaceChar(u, u'\\', "//"), 2);
    EXPECT_EQ(Text(u), "a//b//c");
}

TEST(YStringUtil, SplitAndSplitByString)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> pieces;
    };
    // Separators at the start are skipped and the one at the end adds no piece, but an empty piece
    // between two others is kept. So ",,a,b,,c," gives a, b, an empty piece and c.
    const Case splits[] = {{",,a,b,,c,", {"a", "b", "", "c"}},
                           {"a,,b,", {"a", "", "b"}},
                           {",a", {"a"}},
                           {",,,", {}},
                           {"", {}},
                           {"abc", {"abc"}}};
    for (const Case& c : splits) {
        YStringList list;
        YString::Split(c.text, u',', list);
        EXPECT_EQ(Texts(list), c.pieces) << c.text;
    }
    struct SeparatorCase
    {
        const char* text;
        const char* separator;
        std::vector<std::string> pieces;
    };
    // Unlike Split, a separator at the start does give an empty first piece. The separator also
    // matches regardless of case, so both XY and xy divide the last text.
    const SeparatorCase bySeparator[] = {
        {";a;b", ";", {"", "a", "b"}}, {"a;b;", ";", {"a", "b"}}, {"", ";", {}}, {"aXYbxyc", "xy", {"a", "b", "c"}}};
    for (const SeparatorCase& c : bySeparator) {
        YStringList list;
        YString::SplitByString(c.text, c.separator, list);
        EXPECT_EQ(Texts(list), c.pieces) << c.text;
    }
    YStringList whole;
    // An empty separator divides nothing and gives the whole text as one piece.
    YString::SplitByString("a;b", "", whole);
    EXPECT_EQ(Texts(whole), (std::vector<std::string>{"a;b"}));
}

TEST(YStringUtil, TrimmingAndControlCharacters)
{
    YString s = "  \t text \r\n";
    YString::Trim(s);
    EXPECT_EQ(Text(s), "text");
    YString spaces = "    ";
    YString::TrimRight(spaces);
    EXPECT_TRUE(spaces.IsEmpty());
    // Control characters count as blanks when trimming, so \x01 goes together with the space after
    // it.
    YString left = "\x01 x ";
    YString::TrimLeft(left);
    EXPECT_EQ(Text(left), "x ");
    YString blanks = " a b\tc\n";
    YString::RemoveBlanks(blanks);
    EXPECT_EQ(Text(blanks), "abc");
    // The literal is written in two parts because a hex escape takes in every hex digit that
    // follows, and "e" is one. Tab and newline survive the removal; the carriage return and the
    // other control characters do not.
    YString control = "a\tb\nc\rd\x01" "e\x1f";
    YString::RemoveControlChars(control);
    EXPECT_EQ(Text(control), "a\tb\ncde");
    YString blanked = "a\tb\nc";
    YString::BlankControlChars(blanked);
    EXPECT_EQ(Text(blanked), "a b c");
    YString filtered = "-1.5e+3x";
    // The filter judges each character alone and does not parse a number: e, + and x are dropped,
    // so the exponent's 3 ends up behind the 5.
    YString::FilterChars(filtered, YCharFilter::FloatFilter::Instance);
    EXPECT_EQ(Text(filtered), "-1.53");
}

TEST(YStringUtil, AsciiCaseOnly)
{
    YString s = YString::YStringWide(u"aZ\u00e9\u00c9");
    YString upper = YString::ToUpper(s);
    EXPECT_EQ(upper.UnitAt(0), u'A');
    EXPECT_EQ(upper.UnitAt(1), u'Z');
    // Accented letters are left alone in both directions, because only A to Z and a to z are
    // mapped.
    EXPECT_EQ(upper.UnitAt(2), 0x00E9);
    YString lower = YString::ToLower(s);
    EXPECT_EQ(lower.UnitAt(1), u'z');
    EXPECT_EQ(lower.UnitAt(3), 0x00C9);
    EXPECT_EQ(s.UnitAt(0), u'a');
}

TEST(YStringUtil, ToInt64)
{
    struct Case
    {
        const char* text;
        int32_t radix;
        int64_t value;
        int32_t used;
    };
    // Parsing stops at the first character that is no digit of the radix, and used tells how far
    // it got: "1019" in radix 2 reads 101, which is 5, and uses 3. A lone minus is used up but
    // gives 0. A plus sign, a leading blank and a 0x prefix are not accepted, and sixteen F digits
    // wrap to -1.
    const Case cases[] = {{"-12x", 10, -12, 3}, {"ff", 16, 255, 2},  {"+5", 10, 0, 0},   {"Fg", 16, 15, 1},
                          {"", 10, 0, 0},       {"-", 10, 0, 1},     {"0x1F", 16, 0, 1}, {" 5", 10, 0, 0},
                          {"777", 8, 511, 3},   {"1019", 2, 5, 3},   {"FFFFFFFFFFFFFFFF", 16, -1, 16}};
    for (const Case& c : cases) {
        // An unlikely starting value, so a call that leaves used unset fails the check.
        int32_t used = -7;
        EXPECT_EQ(YString::ToInt64(c.text, c.radix, &used), c.value) << c.text;
        EXPECT_EQ(used, c.used) << c.text;
    }
}

TEST(YStringUtil, ToDouble)
{
    struct Case
    {
        const char* text;
        double value;
    };
    // More lenient than ToInt64 at the start, where blanks and a plus sign are accepted. An
    // exponent without digits is ignored, a comma ends the number, and "inf" and hex notation are
    // not understood.
    const Case cases[] = {{"1.5", 1.5},    {"  -2.25e2xyz", -225.0}, {"+.5", 0.5}, {"abc", 0.0},
                          {"7.", 7.0},     {"1e", 1.0},              {"", 0.0},    {"inf", 0.0},
                          {"0x10", 0.0},   {"-0.125", -0.125},       {".", 0.0},   {"3,5", 3.0}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(YString::ToDouble(c.text), c.value) << c.text;
}

TEST(YStringUtil, NumberTexts)
{
    EXPECT_EQ(Text(YString::FromInt64(255, 16, 4, u'0')), "00FF");
    // The width covers the digits only. The minus comes on top and stands before the padding, even
    // when that is spaces.
    EXPECT_EQ(Text(YString::FromInt64(-5, 10, 4, u'0')), "-0005");
    EXPECT_EQ(Text(YString::FromInt64(-5, 10, 4, u' ')), "-   5");
    EXPECT_EQ(Text(YString::FromInt64(0, 10, 0, u' ')), "0");
    EXPECT_EQ(Text(YString::FromUInt64(18446744073709551615ull, 10, 0, u' ')), "18446744073709551615");
    EXPECT_EQ(Text(YString::FromHex32(0x1A2B)), "00001A2B");
    // The value is taken as signed, so all bits set is -1 and prints as a minus and eight digits.
    EXPECT_EQ(Text(YString::FromHex32(0xFFFFFFFF)), "-00000001");
    EXPECT_EQ(Text(YString::FromUInt16(8080)), "8080");
    // Wider than any fixed work area: 64 binary digits and 99-wide padding.
    EXPECT_EQ(YString::FromInt64(INT64_MIN, 2, 0, u'0').Length(), 65);
    EXPECT_EQ(YString::FromInt64(7, 10, 99, u'0').Length(), 99);
    EXPECT_EQ(Text(YString::FromDouble(1.5, 4)), "1.5000");
    EXPECT_EQ(Text(YString::FromDouble(-2.0, 0)), "-2");
    // 0.125 is exact in binary and lies halfway; the expected result is the even neighbour 0.12,
    // not 0.13.
    EXPECT_EQ(Text(YString::FromDouble(0.125, 2)), "0.12");
    // Decimals are capped at 99: one digit, the point and 99 decimals make 101.
    EXPECT_EQ(YString::FromDouble(1.0, 150).Length(), 101);
    EXPECT_EQ(YString::FromDouble(1e308, 99).Length(), 309 + 1 + 99);
    // The first character goes into the lowest byte, and a shorter text leaves the upper bytes
    // zero.
    EXPECT_EQ(YString::ToFourCC("ABCD"), 0x44434241u);
    EXPECT_EQ(YString::ToFourCC("AB"), 0x4241u);
}

TEST(YStringUtil, ByteBlocksLendOrCopy)
{
    static const char literal[] = "abc";
    YString text(literal);
    YByteData lent = YString::To8BitBuffer(text, true);
    EXPECT_TRUE(lent.IsStatic());
    EXPECT_EQ(lent.Bytes(), reinterpret_cast<const uint8_t*>(literal));
    // The second argument asks for the terminator: three characters and a zero byte, lent straight
    // from the literal.
    EXPECT_EQ(lent.Length(), 4);

    YString owned = YString::YStringWide(u"\u00e9x\u0141");
    YByteData folded = YString::To8BitBuffer(owned, false);
    EXPECT_FALSE(folded.IsStatic());
    ASSERT_EQ(folded.Length(), 3);
    EXPECT_EQ(folded.Bytes()[0], 'e');
    EXPECT_EQ(folded.Bytes()[1], 'x');
    // No folding entry (a stroke, not a combining mark): the low byte stays.
    EXPECT_EQ(folded.Bytes()[2], 0x41);

    YByteData wide = YString::ToWideBuffer(owned, true);
    EXPECT_TRUE(wide.IsStatic());
    // Three units and the terminating zero, at two bytes each. The next check shows that they are
    // the string's own block and not a copy.
    EXPECT_EQ(wide.Length(), 8);
    EXPECT_EQ(wide.Bytes(), reinterpret_cast<const uint8_t*>(owned.Units()));
    YByteData widened = YString::ToWideBuffer(YString("\xE9"), false);
    ASSERT_EQ(widened.Length(), 2);
    EXPECT_EQ(widened.Bytes()[0], 0xE9);
    // The 8-bit literal is sign-extended to 0xFFE9 and stored low byte first.
    EXPECT_EQ(widened.Bytes()[1], 0xFF);

    YByteData utf8 = YString::ToUTF8Buffer(owned, false);
    // Two bytes each for the accented e and the stroked L, and one for x.
    EXPECT_EQ(utf8.Length(), 5);

    YString back;
    // The text ends at the first zero byte although the block has 8 bytes.
    YString::AssignBytes(back, YByteData::Copy("hi\0there", 8));
    EXPECT_EQ(Text(back), "hi");
    YString::AssignBytes(back, YByteData::Copy("\xE9", 1));
    EXPECT_EQ(back.UnitAt(0), 0xFFE9);
    // Units are read low byte first and end at the zero unit, so the trailing C is dropped.
    const uint8_t units[] = {0x41, 0x01, 0x42, 0x00, 0x00, 0x00, 0x43, 0x00};
    YString::AssignUnits16(back, YByteData::Copy(units, 8));
    ASSERT_EQ(back.Length(), 2);
    EXPECT_EQ(back.UnitAt(0), 0x0141);
    EXPECT_EQ(back.UnitAt(1), u'B');
}

TEST(YStringUtil, MatchScore)
{
    EXPECT_EQ(YString::MatchScore("Band Gain", "Gain"), 4);
    EXPECT_EQ(YString::MatchScore("Band Gain", "bandgain"), 4 + 4);
    EXPECT_EQ(YString::MatchScore("xyz", "abc"), 0);
    EXPECT_EQ(YString::MatchScore("123", "abc"), 0);
    EXPECT_EQ(YString::MatchScore("FREQ", "Frequency"), 4);
    // Each word of the first text adds its longest run found in the second, regardless of case:
    // Low gives 3, Cut a single letter and Freq 4.
    EXPECT_EQ(YString::MatchScore("Low-Cut Freq", "Frequency low"), 3 + 1 + 4);
    EXPECT_EQ(YString::LongestMatchAt("abcd", 1, 3, "xbcy"), 2);
}

TEST(YPaths, DirectoryNameAndExtension)
{
    // A backslash takes precedence over a forward slash that comes later, so the split falls
    // between a/b and c/d.
    EXPECT_EQ(Text(YExtractDirectory("a/b\\c/d")), "a/b");
    EXPECT_EQ(Text(YExtractFileName("a/b\\c/d")), "c/d");
    EXPECT_EQ(Text(YExtractDirectory("x/y/z.txt")), "x/y");
    EXPECT_EQ(Text(YExtractFileName("x/y/z.txt")), "z.txt");
    EXPECT_TRUE(YExtractDirectory("name").IsEmpty());
    EXPECT_EQ(Text(YExtractFileName("name")), "name");
    // This one drops the directory as well as the last extension, while YStripExtension keeps the
    // directory.
    EXPECT_EQ(Text(YRemoveExtension("d.x/file.tar.gz")), "file.tar");
    EXPECT_EQ(Text(YExtractExtension("d.x/file.tar.gz")), "gz");
    EXPECT_TRUE(YExtractExtension("d.x/file").IsEmpty());
    EXPECT_EQ(Text(YStripExtension("d/file.wav")), "d/file");
    // A dot in a directory name does not start an extension.
    EXPECT_EQ(Text(YStripExtension("d.x/file")), "d.x/file");
    EXPECT_EQ(Text(YJoinExtension("a", "b")), "a.b");
    EXPECT_EQ(Text(YChangeExtension("dir.old/name", "txt")), "dir.old/name.txt");
    EXPECT_EQ(Text(YChangeExtension("name.wav", "txt")), "name.txt");
    // A leading dot belongs to the name, so the new extension is added and replaces nothing.
    EXPECT_EQ(Text(YChangeExtension(".hidden", "txt")), ".hidden.txt");
    EXPECT_EQ(Text(YSiblingPath("X:/a/b/page.html", "../c")), "X:/a/c");
    // A leading slash in the second path does not restart at the root; the result stays in the
    // first path's directory.
    EXPECT_EQ(Text(YSiblingPath("/dir/page", "/other")), "/dir/other");
    EXPECT_EQ(Text(YSiblingPath("page", "other")), "other");
}

TEST(YPaths, MakeAbsolutePath)
{
    EXPECT_EQ(Text(YMakeAbsolutePath("D:\\x\\y\\")), "D:/x/y");
    EXPECT_TRUE(YMakeAbsolutePath("").IsEmpty());
    // A network share and a POSIX root are already absolute.
    EXPECT_EQ(Text(YMakeAbsolutePath("\\\\server\\share\\f")), "//server/share/f");
    EXPECT_EQ(Text(YMakeAbsolutePath("/usr/lib/")), "/usr/lib");
    YString current = YGetCurrentDirectory();
    ASSERT_FALSE(current.IsEmpty());
    EXPECT_EQ(current.Find(u'\\', 0), -1);
    YString relative = YMakeAbsolutePath("sub\\file");
    YString expected = current;
    expected.AppendLiteral("/sub/file");
    EXPECT_EQ(YString::CompareRegionCase(relative, 0, expected, 0), 0);
}

TEST(YPaths, SplitURL)
{
    struct Case
    {
        const char* address;
        const char* host;
        const char* path;
        uint16_t port;
    };
    // The scheme is optional and matched regardless of case, a missing path becomes "/", and a
    // query stays with the path. A port that is 0, empty or above 65535 falls back to 80.
    const Case cases[] = {{"http://h:8080/a/b", "h", "/a/b", 8080}, {"example.org", "example.org", "/", 80},
                          {"HTTP://x.org/p?q=1", "x.org", "/p?q=1", 80}, {"h:0/x", "h", "/x", 80},
                          {"h:/x", "h", "/x", 80},                       {"h:99999/", "h", "/", 80}};
    for (const Case& c : cases) {
        YString host, path;
        // Differs from every expected port, so a call that leaves it unset is noticed.
        uint16_t port = 1;
        YSplitURL(c.address, host, path, port);
        EXPECT_EQ(Text(host), c.host) << c.address;
        EXPECT_EQ(Text(path), c.path) << c.address;
        EXPECT_EQ(port, c.port) << c.address;
    }
}

TEST(YStringUtil, LastErrorTextIsNeverEmpty)
{
    EXPECT_FALSE(YGetLastErrorText().IsEmpty());
}

TEST(YCharReplaceMap, ReplacesFlaggedUnitsOnly)
{
    YCharReplaceMap map;
    map.Set(u'&', "&amp;");
    map.Set(u'<', "&lt;");
    EXPECT_EQ(Text(map.Apply("a<b & c")), "a&lt;b &amp; c");
    map.Unset(u'<');
    // Inserted text is not scanned again, or the ampersand in "&amp;" would be replaced once more.
    // After Unset, "<" passes through as it is.
    EXPECT_EQ(Text(map.Apply("<&")), "<&amp;");
    // Longer than one batch of output.
    std::string longText(3000, '&');
    // 3000 ampersands at five characters each.
    EXPECT_EQ(map.Apply(YString::YStringCopy8Bit(longText.c_str())).Length(), 15000);
}

} // namespace
