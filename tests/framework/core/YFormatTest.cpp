/*
 * Checks text formatting with YFormat and the reverse reading with YFormatScanner. A YFormat
 * parses its pattern when constructed, numbers its arguments in the order they are fed, and hands
 * out the result through GetString. A YFormatScanner takes a pattern and an input text, and its
 * chained readers store the captured numbers in the caller's variables. Table rows go through
 * ExpectFormats and broken patterns through ExpectUnterminated, both comparing 8-bit text made by
 * Narrow. One test feeds formatter output back to the scanner, so both sides have to agree on the
 * pattern syntax.
 */
#include "framework/core/YFormat.h"

#include "framework/core/YException.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

namespace {

// Keeps just the low byte of each UTF-16 unit, so the result is exact for plain ASCII only: 0xFFE9
// would come out as 0xE9. Tests of other characters must look at UnitAt directly.
std::string Narrow(const YString& s)
{
    std::string text;
    for (int32_t i = 0; i < s.Length(); ++i)
        text += static_cast<char>(s.UnitAt(i));
    return text;
}

// The feed function makes the Arg calls on a format already built from the pattern, so one table
// can mix argument types and counts, including none at all.
struct FormatCase
{
    const char* pattern;
    std::function<void(YFormat&)> feed;
    const char* expected;
};

// Builds a new YFormat for each row, so arguments fed in one row cannot shift the indices of the
// next. The pattern goes into the failure text because all rows share one EXPECT_EQ.
void ExpectFormats(const std::vector<FormatCase>& cases)
{
    for (const FormatCase& c : cases) {
        YFormat format(c.pattern);
        c.feed(format);
        EXPECT_EQ(Narrow(format.GetString()), c.expected) << "pattern " << c.pattern;
    }
}

// Demands a YException with the fixed message, code 0 and an empty context. ADD_FAILURE records a
// missing exception without leaving the function, and an exception of another type passes through
// to the test runner.
void ExpectUnterminated(const std::function<void()>& make, const char* what)
{
    try {
        make();
        ADD_FAILURE() << "no exception for " << what;
    } catch (const YException& e) {
        EXPECT_EQ(Narrow(e.Message()), "Formatting string ends in an argument specification.") << what;
        EXPECT_EQ(e.Code(), 0u) << what;
        EXPECT_TRUE(e.Context().IsEmpty()) << what;
    }
}

} // namespace

// Doubled braces give one literal brace and use up no argument, while a single closing brace
// outside a placeholder is dropped. When an index is repeated, the last placeholder gets the text:
// "<{0}>{1}<{0}>" fed A and B gives "<>B<A>". An empty index counts as 0, so both placeholders of
// "{} and {x}" name argument 0 and just the hexadecimal one prints 255, as FF. A placeholder whose
// argument was not fed leaves nothing.
TEST(YFormatTest, BracesAndPlaceholderOrder)
{
    ExpectFormats({
        {"{{0}}", [](YFormat& f) { f.ArgText("never"); }, "{0}"},
        {"a}}b", [](YFormat&) {}, "a}b"},
        {"a}xb", [](YFormat&) {}, "axb"},
        {"ab}", [](YFormat&) {}, "ab"},
        {"{0}{0}", [](YFormat& f) { f.ArgText("X"); }, "X"},
        {"<{0}>{1}<{0}>", [](YFormat& f) { f.ArgText("A").ArgText("B"); }, "<>B<A>"},
        {"{1}{0}", [](YFormat& f) { f.ArgText("A").ArgText("B"); }, "BA"},
        {"{0}{1}", [](YFormat& f) { f.ArgText("A").ArgText("B"); }, "AB"},
        {"x{0}y{1}z", [](YFormat& f) { f.ArgInt64(1).ArgInt64(2); }, "x1y2z"},
        {"{1}-{0}", [](YFormat& f) { f.ArgText("A").ArgText("B"); }, "B-A"},
        {"{} and {x}", [](YFormat& f) { f.ArgInt64(255); }, " and FF"},
        {"[{0}]", [](YFormat&) {}, "[]"},
        {"{0} min, {1} sec", [](YFormat& f) { f.ArgInt64(3).ArgInt64(25); }, "3 min, 25 sec"},
    });
}

// Placeholders with no literal text between them sit at the same position, so position alone
// cannot order them. Arguments arrive by index, yet the output must follow the pattern:
// "{2}{0}{1}" fed A, B, C gives CAB. The row with aa, bbb and c repeats this with texts of unequal
// length.
TEST(YFormatTest, TieRankKeepsPlaceholdersAtOnePositionInPatternOrder)
{
    ExpectFormats({
        {"{2}{0}{1}", [](YFormat& f) { f.ArgText("A").ArgText("B").ArgText("C"); }, "CAB"},
        {"{0}{2}{1}", [](YFormat& f) { f.ArgText("A").ArgText("B").ArgText("C"); }, "ACB"},
        {"{1}{2}{0}", [](YFormat& f) { f.ArgText("A").ArgText("B").ArgText("C"); }, "BCA"},
        {"-{2}{1}{0}-", [](YFormat& f) { f.ArgText("aa").ArgText("bbb").ArgText("c"); }, "-cbbbaa-"},
        // The reused index's earlier placeholder contributes nothing.
        {"{0}{1}{0}", [](YFormat& f) { f.ArgText("A").ArgText("B"); }, "BA"},
    });
}

// The width counts digits, not the sign: -5 in "{0 3}" becomes a minus, two blanks and 5, four
// characters in all. A number longer than its width is not cut. The plus flag marks positive
// values, so 0 stays bare. Hexadecimal writes sign and magnitude, so -255 is -FF, and the smallest
// int64_t must work too although its magnitude does not fit that type. A count of decimals has no
// effect on an integer.
TEST(YFormatTest, IntegerPlaceholders)
{
    ExpectFormats({
        {"{0 3}", [](YFormat& f) { f.ArgInt64(-5); }, "-  5"},
        {"{0 3}", [](YFormat& f) { f.ArgInt64(42); }, " 42"},
        {"{0:03}", [](YFormat& f) { f.ArgInt64(7); }, "007"},
        {"{0:03}", [](YFormat& f) { f.ArgInt64(-5); }, "-005"},
        {"{0:02}", [](YFormat& f) { f.ArgInt64(12345); }, "12345"},
        {"{0x;04}", [](YFormat& f) { f.ArgInt64(255); }, "00FF"},
        {"{0x}", [](YFormat& f) { f.ArgInt64(-255); }, "-FF"},
        {"{0x}", [](YFormat& f) { f.ArgUInt64(0xDEADBEEFull); }, "DEADBEEF"},
        {"{0+}", [](YFormat& f) { f.ArgInt64(5); }, "+5"},
        {"{0+}", [](YFormat& f) { f.ArgInt64(0); }, "0"},
        {"{0+}", [](YFormat& f) { f.ArgInt64(-5); }, "-5"},
        {"{0+;03}", [](YFormat& f) { f.ArgInt64(5); }, "+005"},
        {"{2+}{1}{0}", [](YFormat& f) { f.ArgInt64(1).ArgInt64(2).ArgInt64(3); }, "+321"},
        {"{0}", [](YFormat& f) { f.ArgUInt64(std::numeric_limits<uint64_t>::max()); }, "18446744073709551615"},
        {"{0+}", [](YFormat& f) { f.ArgUInt64(std::numeric_limits<uint64_t>::max()); }, "+18446744073709551615"},
        {"{0}", [](YFormat& f) { f.ArgInt64(std::numeric_limits<int64_t>::min()); }, "-9223372036854775808"},
        {"{0x}", [](YFormat& f) { f.ArgInt64(std::numeric_limits<int64_t>::min()); }, "-8000000000000000"},
        {"{0.2}", [](YFormat& f) { f.ArgInt64(3); }, "3"},
    });
}

// One digit needs 98 fill characters to reach 99. The negative value comes to 100 characters, as
// its sign stands before the padding and outside the width.
TEST(YFormatTest, WidthUpToTwoDigitsIsHonoured)
{
    YFormat format("{0:099}");
    format.ArgInt64(1);
    EXPECT_EQ(Narrow(format.GetString()), std::string(98, '0') + "1");
    YFormat spaces("{0 99}");
    spaces.ArgInt64(-1);
    EXPECT_EQ(Narrow(spaces.GetString()), "-" + std::string(98, ' ') + "1");
}

// Without a precision a real gets four decimals; ".1" rounds 2.26 to 2.3, and ".0" drops the
// decimal point as well. The positive value 1e-21 prints as 0.0000 without the plus that the flag
// gives to 0.5. A width of 5 adds no zeros to 1.0000, which is already six characters long.
TEST(YFormatTest, RealPlaceholders)
{
    ExpectFormats({
        {"{0}", [](YFormat& f) { f.ArgDouble(1.5); }, "1.5000"},
        {"{0}", [](YFormat& f) { f.ArgDouble(-1.5); }, "-1.5000"},
        {"{0;.1}", [](YFormat& f) { f.ArgDouble(2.26); }, "2.3"},
        {"{0;.2}", [](YFormat& f) { f.ArgDouble(3.14159); }, "3.14"},
        {"{0.0}", [](YFormat& f) { f.ArgDouble(2.6); }, "3"},
        {"{0.12}", [](YFormat& f) { f.ArgDouble(0.1); }, "0.100000000000"},
        {"{0+}", [](YFormat& f) { f.ArgDouble(1e-21); }, "0.0000"},
        {"{0+;.1}", [](YFormat& f) { f.ArgDouble(0.5); }, "+0.5"},
        {"{0+}", [](YFormat& f) { f.ArgDouble(-0.5); }, "-0.5000"},
        {"{0:05}", [](YFormat& f) { f.ArgDouble(1.0); }, "1.0000"},
        {"{0}", [](YFormat& f) { f.ArgDouble(1234567.0); }, "1234567.0000"},
    });
    // A tie in decimal is rounded from the binary value; either way one decimal.
    YFormat tie("{0;.1}");
    tie.ArgDouble(2.25);
    EXPECT_EQ(Narrow(tie.GetString()).size(), 3u);
}

// Length 4 is "ab", the bar and one unit, so the width of 5 added no padding. The byte 0xE9
// arrives as 0xFFE9, its signed 8-bit value of -23 widened to 16 bits. Narrow would hide that high
// byte, hence the checks by unit.
TEST(YFormatTest, StringArgumentsIgnoreFlagsAndWidth)
{
    YFormat format("{0:05}|{1x+}");
    format.ArgString(YString("ab")).ArgText("\xE9");
    YString text = format.GetString();
    ASSERT_EQ(text.Length(), 4);
    EXPECT_EQ(text.UnitAt(0), u'a');
    EXPECT_EQ(text.UnitAt(2), u'|');
    EXPECT_EQ(text.UnitAt(3), char16_t(0xFFE9));
}

// Literal runs of 600 and 300 characters must come through whole, with each argument placed
// directly after its own run.
TEST(YFormatTest, LongLiteralTextAroundPlaceholders)
{
    std::string head(600, 'a');
    std::string tail(300, 'b');
    std::string pattern = head + "{0}" + tail + "{1}";
    YFormat format(pattern.c_str());
    format.ArgText("X").ArgText("Y");
    EXPECT_EQ(Narrow(format.GetString()), head + "X" + tail + "Y");
}

// Usable indices run from 0 to 31. Placeholders with index 32, 999 or -1 vanish and leave the text
// around them intact. An argument with no placeholder still takes up its index, so "unplaced" is
// argument 0 and Y lands in "{1}".
TEST(YFormatTest, IndicesAndArgumentsBeyondTheSlotsAreIgnored)
{
    ExpectFormats({
        {"a{32}b", [](YFormat& f) { f.ArgText("X"); }, "ab"},
        {"a{-1}b{0}", [](YFormat& f) { f.ArgText("X"); }, "abX"},
        {"a{999}b", [](YFormat& f) { f.ArgText("X"); }, "ab"},
        {"{1}", [](YFormat& f) { f.ArgText("unplaced").ArgText("Y"); }, "Y"},
        {"{31}", [](YFormat& f) {
             // Argument number 31 has the value 31; the eight fed after it must neither replace it
             // nor fail.
             for (int i = 0; i < 40; ++i)
                 f.ArgInt64(i);
         }, "31"},
    });
}

// The lambda only constructs the format, so the exception has to come from parsing, before any
// argument is fed. In "x{{{" the first two braces make a literal one and the third opens a
// placeholder that never closes.
TEST(YFormatTest, MalformedPatternsThrow)
{
    for (const char* pattern : {"{", "{0", "{0;.", "{0 1", "abc{12", "{0x;0", "{-", "x{{{"})
        ExpectUnterminated([pattern] { YFormat format(pattern); }, pattern);
}

TEST(YFormatTest, HandlesShareOneRecord)
{
    YFormat first("{0}/{1}");
    // The copy shares the argument counter as well as the output: the value fed through the second
    // handle becomes argument 1, not 0.
    YFormat second(first);
    first.ArgInt64(1);
    second.ArgInt64(2);
    EXPECT_EQ(Narrow(first.GetString()), "1/2");
    // Release detaches this handle alone. It then reads as empty, while the record lives on
    // through the other handle.
    first.Release();
    EXPECT_TRUE(first.GetString().IsEmpty());
    first.ArgInt64(3); // a released handle feeds nothing
    EXPECT_EQ(Narrow(second.GetString()), "1/2");

    // Feeding after reading continues in the same output.
    YFormat again("{0}-{1}");
    again.ArgText("a");
    YString early = again.GetString();
    again.ArgText("b");
    // Compared after the second feed on purpose: a string already handed out must not change when
    // the format grows.
    EXPECT_EQ(Narrow(early), "a-");
    EXPECT_EQ(Narrow(again.GetString()), "a-b");
}

// Each reader in the chain takes the next capture. A blank or tab in the pattern matches a whole
// run of blanks, as in "12    34" or "3 \t 4". Characters left over between a number and the next
// literal are passed over, so "5x-7" gives 5 and 7. Doubled braces match one literal brace in the
// input.
TEST(YFormatScannerTest, CapturesAtPlaceholders)
{
    int32_t year = 0, month = 0, day = 0;
    YFormatScanner("{0:04}-{1:02}-{2:02}", "2009-10-07").ArgInt(year).ArgInt(month).ArgInt(day);
    EXPECT_EQ(year, 2009);
    EXPECT_EQ(month, 10);
    EXPECT_EQ(day, 7);

    int32_t a = 0, b = 0;
    YFormatScanner("{0} {1}", "12    34").ArgInt(a).ArgInt(b);
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, 34);

    // The input ends before the dot, so the fourth reader finds nothing and the marker -99 must
    // survive.
    int32_t h = 0, m = 0, s = 0, rest = -99;
    YFormatScanner("{0:02}:{1:02}:{2:02}.{3}", "12:30:15").ArgInt(h).ArgInt(m).ArgInt(s).ArgInt(rest);
    EXPECT_EQ(h, 12);
    EXPECT_EQ(m, 30);
    EXPECT_EQ(s, 15);
    EXPECT_EQ(rest, -99);

    int32_t x = 0, y = 0;
    YFormatScanner("{0}-{1}", "5x-7").ArgInt(x).ArgInt(y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 7);

    int32_t braced = 0;
    YFormatScanner("{{{0}}}", "{8}").ArgInt(braced);
    EXPECT_EQ(braced, 8);

    int32_t tabbed = 0, second = 0;
    YFormatScanner("{0}\t{1}", "3 \t 4").ArgInt(tabbed).ArgInt(second);
    EXPECT_EQ(tabbed, 3);
    EXPECT_EQ(second, 4);
}

// T against X fails ahead of the first placeholder, so no reader of the chain may write. The
// nonzero starting values tell an untouched variable from a stored 0.
TEST(YFormatScannerTest, MismatchLeavesDestinationsUnchanged)
{
    int32_t a = 11, b = 22;
    double d = 3.5;
    YFormatScanner("T{0} {1}", "X12 34").ArgInt(a).ArgInt(b).ArgDouble(d);
    EXPECT_EQ(a, 11);
    EXPECT_EQ(b, 22);
    EXPECT_EQ(d, 3.5);

    // A mismatch after the first capture keeps what was captured.
    int32_t first = 0, later = 5;
    YFormatScanner("{0},{1}", "7;8").ArgInt(first).ArgInt(later);
    EXPECT_EQ(first, 7);
    EXPECT_EQ(later, 5);
}

TEST(YFormatScannerTest, CaptureWithoutNumber)
{
    // Readers of 32 bits and less store 0 and stop every later read.
    int32_t a = 9, b = 9;
    YFormatScanner("{0},{1}", "x,5").ArgInt(a).ArgInt(b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 9);
    // The 64-bit reader stores 0 and goes on.
    int64_t c = 9, d = 9;
    YFormatScanner("{0},{1}", "x,5").ArgInt64(c).ArgInt64(d);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(d, 5);
    // A lone minus sign is consumed, so reading goes on.
    int32_t e = 9, f = 9;
    YFormatScanner("{0},{1}", "-,5").ArgInt(e).ArgInt(f);
    EXPECT_EQ(e, 0);
    EXPECT_EQ(f, 5);
}

// The low bits are kept, with no clamping: 65537 is 0x10001 and leaves 1 in 16 bits, 257 leaves 1
// in 8 bits, and -2147483649 wraps round to 2147483647.
TEST(YFormatScannerTest, NarrowReadersCutToTheirWidth)
{
    int16_t s = 0;
    uint8_t byte = 0;
    int32_t i = 0;
    YFormatScanner("{0} {1} {2}", "65537 257 -2147483649").ArgShort(s).ArgByte(byte).ArgInt(i);
    EXPECT_EQ(s, 1);
    EXPECT_EQ(byte, 1);
    EXPECT_EQ(i, 2147483647);
}

// An exponent mark without digits is ignored, so "7e" reads as 7, and a value too large becomes
// infinity. Starting from -1 proves that "abc" really stores 0.
TEST(YFormatScannerTest, RealReading)
{
    struct Case { const char* input; double expected; };
    for (Case c : {Case{"1.5e3", 1500.0}, Case{"-.5", -0.5}, Case{"+2.", 2.0}, Case{"7e", 7.0},
                   Case{"abc", 0.0}, Case{"1e999", std::numeric_limits<double>::infinity()}}) {
        double value = -1.0;
        YFormatScanner("{0}", c.input).ArgDouble(value);
        EXPECT_EQ(value, c.expected) << c.input;
    }
}

TEST(YFormatScannerTest, ReadsBackWhatTheFormatterWrote)
{
    const char* pattern = "<{0}|{1x;04}|{2 5}|{3+}|{4;.3}|{5}>";
    YFormat format(pattern);
    format.ArgInt64(-42).ArgInt64(0xBEEF).ArgInt64(7).ArgInt64(12).ArgDouble(-3.25).ArgUInt64(123456789012ull);
    YString text = format.GetString();
    EXPECT_EQ(Narrow(text), "<-42|BEEF|    7|+12|-3.250|123456789012>");

    int32_t a = 0, b = 0, c = 0;
    int64_t e = 0;
    double d = 0.0;
    // The padded capture starts with blanks, which the integer reading does
    // not skip; the plus sign is not read either.
    YFormatScanner scanner(pattern, text);
    // BEEF is read as hexadecimal because its placeholder carries the x flag. Reading ends with
    // the padded field, since a 32-bit reader that finds no number stops the later ones.
    scanner.ArgInt(a).ArgInt(b).ArgInt(c);
    EXPECT_EQ(a, -42);
    EXPECT_EQ(b, 0xBEEF);
    EXPECT_EQ(c, 0);

    int32_t values[3] = {};
    YFormatScanner("{0}:{1x}:{2:03}", YFormat("{0}:{1x}:{2:03}").ArgInt64(-9).ArgInt64(255).ArgInt64(5).GetString())
        .ArgInt(values[0]).ArgInt(values[1]).ArgInt(values[2]);
    EXPECT_EQ(values[0], -9);
    EXPECT_EQ(values[1], 255);
    EXPECT_EQ(values[2], 5);

    // 123456789012 needs the 64-bit reader, and -3.25 is exact in binary, so the real can be
    // compared for equality.
    YFormatScanner("{0}|{1;.3}|{2}", YFormat("{0}|{1;.3}|{2}").ArgInt64(1).ArgDouble(-3.25).ArgUInt64(123456789012ull).GetString())
        .ArgInt(a).ArgDouble(d).ArgInt64(e);
    EXPECT_EQ(d, -3.25);
    EXPECT_EQ(e, 123456789012);
}

// Tried with a matching text and with an empty one, because the constructor must reject the
// pattern whatever the input is.
TEST(YFormatScannerTest, MalformedPatternsThrow)
{
    for (const char* pattern : {"{", "{0", "{0;.", "ab {1 2"}) {
        ExpectUnterminated([pattern] { YFormatScanner scanner(pattern, "ab 12"); }, pattern);
        ExpectUnterminated([pattern] { YFormatScanner scanner(pattern, ""); }, pattern);
    }
}
