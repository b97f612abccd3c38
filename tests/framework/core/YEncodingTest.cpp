/*
 * Tests the codecs that turn bytes into UTF-16 text and back: UTF-8, ASCII, UTF-16 and the
 * table-driven code pages. Whole blocks pass through Decode and Encode, while ReadText, WriteText
 * and WriteLine work on byte streams, played here by an in-memory source and sink. GetCodec maps a
 * name to a shared codec object, so lookups are compared by address. The page tables can be
 * dropped by ResetTables and are built again on the next use, also when several threads arrive at
 * once.
 */
#include "framework/core/YAccentFolding.h"
#include "framework/core/YCodePage.h"
#include "framework/core/YEncoding.h"
#include "framework/core/YException.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using namespace YEncoding;
using Bytes = std::vector<uint8_t>;

// Plays back a fixed list of bytes. Its one signal for the end is the exception, which ReadText
// has to turn into a finished last line or a false result.
class VectorSource final : public ByteSource
{
public:
    explicit VectorSource(Bytes bytes) : mBytes(std::move(bytes)) {}
    uint8_t ReadByte() override
    {
        if (mPosition >= mBytes.size())
            YThrow("No more data in source stream.", YException::DataError);
        return mBytes[mPosition++];
    }

private:
    Bytes mBytes;
    size_t mPosition = 0;
};

// Collects what a codec writes, in order, so tests can compare the exact bytes.
class VectorSink final : public ByteSink
{
public:
    void WriteByte(uint8_t byte) override { bytes.push_back(byte); }
    Bytes bytes;
};

std::u16string Units(const YString& s)
{
    std::u16string units;
    for (int32_t i = 0; i < s.Length(); ++i)
        units.push_back(s.UnitAt(i));
    return units;
}

Bytes BytesOf(const YByteData& data)
{
    return Bytes(data.Bytes(), data.Bytes() + data.Length());
}

// Copies the bytes into a block with an explicit length, so zeros inside the input reach the
// codec.
YString Decode(const Codec& codec, const Bytes& bytes)
{
    return codec.Decode(YByteData::Copy(bytes.data(), static_cast<int32_t>(bytes.size())));
}

// Takes raw UTF-16 units with their count, so even unpaired surrogates enter the string unchanged.
YString Wide(const std::u16string& units)
{
    YString s;
    s.AppendUnits(units.data(), static_cast<int32_t>(units.size()));
    return s;
}

TEST(YEncodingUTF8, Decode)
{
    const Codec& utf8 = UTF8Codec::Instance;
    struct Case
    {
        Bytes bytes;
        std::u16string units;
    };
    // Worked example for the pair: F0 9F 98 80 is U+1F600; less 0x10000 that leaves 0xF600, whose
    // upper ten bits 0x3D give D83D and whose lower ten bits 0x200 give DE00.
    const Case cases[] = {
        {{0xEF, 0xBB, 0xBF, 0x41}, u"A"},               // the mark is dropped
        {{0xF0, 0x9F, 0x98, 0x80}, u"\xD83D\xDE00"},    // a surrogate pair
        {{0xC3, 0xA9, 0x00, 0x41}, u"\u00e9"},          // stops at 0
        {{0x41, 0xE2, 0x82}, u"A\xFFFD"},               // an unfinished sequence
        // Each ill-formed part is one U+FFFD; the byte that breaks a
        // sequence is decoded after it, so no valid character is lost.
        {{0x80, 0x41, 0xF8, 0x42}, u"\xFFFD" u"A\xFFFD" u"B"}, // stray bytes
        {{0xC3, 0x41}, u"\xFFFD" u"A"},
        {{0xE2, 0x82, 0xC3, 0xA9}, u"\xFFFD\u00e9"},
        // Overlong forms of "/" and ".": every byte stands alone.
        {{0xC0, 0xAF}, u"\xFFFD\xFFFD"},
        {{0xC0, 0xAE, 0xC1, 0xBF}, u"\xFFFD\xFFFD\xFFFD\xFFFD"},
        {{0xE0, 0x80, 0xAF}, u"\xFFFD\xFFFD\xFFFD"},
        {{0xF0, 0x80, 0x80, 0xAF}, u"\xFFFD\xFFFD\xFFFD\xFFFD"},
        // Encoded surrogates, values above U+10FFFF, lead bytes F5-FF.
        {{0xED, 0xA0, 0x80}, u"\xFFFD\xFFFD\xFFFD"},
        {{0xF4, 0x90, 0x80, 0x80}, u"\xFFFD\xFFFD\xFFFD\xFFFD"},
        {{0xF5, 0x80, 0x80, 0x80}, u"\xFFFD\xFFFD\xFFFD\xFFFD"},
        {{0xF7, 0xBF, 0xBF, 0xBF}, u"\xFFFD\xFFFD\xFFFD\xFFFD"},
        // The edges that are well-formed.
        {{0xC2, 0x80}, u"\x0080"},
        {{0xE0, 0xA0, 0x80}, u"\x0800"},
        {{0xED, 0x9F, 0xBF}, u"\xD7FF"},
        {{0xEE, 0x80, 0x80}, u"\xE000"},
        {{0xF0, 0x90, 0x80, 0x80}, u"\xD800\xDC00"},
        {{0xF4, 0x8F, 0xBF, 0xBF}, u"\xDBFF\xDFFF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Units(Decode(utf8, c.bytes)), c.units);
}

TEST(YEncodingUTF8, Encode)
{
    const Codec& utf8 = UTF8Codec::Instance;
    struct Case
    {
        std::u16string units;
        Bytes bytes;
    };
    // The escape in the last case: DBFF and DE41 combine to 0x10000 + 0xFFC00 + 0x241 = 0x10FE41,
    // and its low byte 0x41 is written alone instead of a four-byte sequence.
    const Case cases[] = {
        {u"\xD83D\xDE00" u"A", {0xF0, 0x9F, 0x98, 0x80, 0x41}},
        {u"\x00e9\x20ac", {0xC3, 0xA9, 0xE2, 0x82, 0xAC}},
        // An unpaired surrogate is written as U+FFFD, the unit after it kept.
        {u"\xD800" u"A", {0xEF, 0xBF, 0xBD, 0x41}},
        {u"\xDC00", {0xEF, 0xBF, 0xBD}},
        {u"a\xD800", {0x61, 0xEF, 0xBF, 0xBD}},
        {u"\xDC00\xD800\xDC00", {0xEF, 0xBF, 0xBD, 0xF0, 0x90, 0x80, 0x80}},
        // U+10FE41, the escape of single raw bytes.
        {u"\xDBFF\xDE41", {0x41}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BytesOf(utf8.Encode(Wide(c.units), false)), c.bytes);
    // The second argument of Encode asks for a closing 0 byte.
    Bytes terminated = BytesOf(utf8.Encode("ab", true));
    EXPECT_EQ(terminated, (Bytes{'a', 'b', 0}));
    // Round trip of every BMP character that is not a surrogate.
    std::u16string all;
    // Starts at 1 because decoding stops at 0. Surrogates cannot stand alone, and U+FEFF is the
    // mark that the decoder drops at the start.
    for (char32_t u = 1; u < 0x10000; ++u)
        if ((u < 0xD800 || u > 0xDFFF) && u != 0xFEFF)
            all.push_back(static_cast<char16_t>(u));
    EXPECT_EQ(Units(utf8.Decode(utf8.Encode(Wide(all), false))), all);
}

// A decoded text encodes to bytes that decode to the same text: lone
// surrogates can no longer vanish on the way, so two texts never merge.
TEST(YEncodingUTF8, DecodedTextSurvivesARoundTrip)
{
    const Codec& utf8 = UTF8Codec::Instance;
    const Bytes inputs[] = {
        {0xC0, 0xAF, 'a'}, {0xED, 0xA0, 0x80, 0xED, 0xB0, 0x80}, {0xF5, 0x41}, {0xE2, 0x82},
        {0xC3, 0xA9, 0x80, 0xBF}, {0xF4, 0x90, 0x80, 0x80, 0x42},
    };
    for (const Bytes& input : inputs) {
        const YString decoded = Decode(utf8, input);
        // Texts are compared rather than bytes, because a repaired byte grows: 0xC0 becomes
        // U+FFFD, which is written as EF BF BD.
        EXPECT_EQ(Units(utf8.Decode(utf8.Encode(decoded, false))), Units(decoded));
    }
    // Texts that differ only in a lone surrogate stay different.
    EXPECT_NE(BytesOf(utf8.Encode(Wide(u"a\xD800"), false)), BytesOf(utf8.Encode(Wide(u"a"), false)));

    // The line reader decodes the same way, an unfinished sequence at the
    // end of the source included.
    VectorSource source({0xC0, 0xAF, 'x', 0xE2, 0x82});
    YString line;
    EXPECT_TRUE(utf8.ReadText(source, line));
    EXPECT_EQ(Units(line), u"\xFFFD\xFFFDx\xFFFD");
    // The unfinished sequence was delivered with the line, so nothing is left and the next call
    // reports the end.
    EXPECT_FALSE(utf8.ReadText(source, line));
}

TEST(YEncodingASCII, EncodeFoldsWriteTextDoesNot)
{
    const Codec& ascii = ASCIICodec::Instance;
    // The accented letter folds to a plain e. The euro sign U+20AC has no such form and keeps only
    // its low byte 0xAC, and the last 0 is the requested terminator.
    EXPECT_EQ(BytesOf(ascii.Encode(Wide(u"\u00e9\u20ac"), true)), (Bytes{'e', 0xAC, 0}));
    VectorSink sink;
    ascii.WriteText(sink, Wide(u"\u00e9"));
    EXPECT_EQ(sink.bytes, Bytes{0xE9});
    // A byte from 0x80 up comes out as if sign-extended, so 0xE9 gives U+FFE9 and not U+00E9.
    // Decoding ends at the 0 byte.
    EXPECT_EQ(Units(Decode(ascii, {0x41, 0xE9, 0x00, 0x42})), u"A\xFFE9");
    EXPECT_EQ(YStringUtil::Compare(ascii.GetName(), "ascii"), 0);
}

TEST(YEncodingUTF16, DecodeEncodeAndHeader)
{
    const Codec& utf16 = UTF16Codec::Instance;
    // Units are little-endian, and only a whole zero unit ends the text: the bytes 00 01 form
    // U+0100 although the first of them is 0.
    EXPECT_EQ(Units(Decode(utf16, {0x41, 0x00, 0x00, 0x01, 0x00, 0x00, 0x42, 0x00})), u"A\u0100");
    EXPECT_EQ(BytesOf(utf16.Encode(Wide(u"A\u0100"), true)), (Bytes{0x41, 0x00, 0x00, 0x01, 0x00, 0x00}));
    VectorSink sink;
    utf16.WriteHeader(sink);
    EXPECT_EQ(sink.bytes, (Bytes{0xFF, 0xFE}));
    VectorSource good({0xFF, 0xFE});
    EXPECT_NO_THROW(utf16.ReadHeader(good));
    // The same two bytes swapped mark big-endian text, which this codec refuses.
    VectorSource bad({0xFE, 0xFF});
    try {
        utf16.ReadHeader(bad);
        FAIL();
    } catch (const YException& e) {
        EXPECT_EQ(YStringUtil::Compare(e.Message(), "Invalid UTF8 header."), 0);
    }
    // With one byte only, the source runs dry in the middle of the header, and that error has to
    // reach the caller.
    VectorSource shortSource({0xFF});
    EXPECT_THROW(utf16.ReadHeader(shortSource), YException);
}

TEST(YEncoding, ReadTextSplitsLines)
{
    VectorSource source({'a', 0x0D, 0x0A, 'b'});
    // The old content shows that ReadText replaces the line and does not append to it.
    YString line = "stale";
    EXPECT_TRUE(ASCIICodec::Instance.ReadText(source, line));
    EXPECT_EQ(Units(line), u"a");
    // The last line has no line feed but still counts as read; only the call after it returns
    // false and leaves the line empty.
    EXPECT_TRUE(ASCIICodec::Instance.ReadText(source, line));
    EXPECT_EQ(Units(line), u"b");
    EXPECT_FALSE(ASCIICodec::Instance.ReadText(source, line));
    EXPECT_TRUE(line.IsEmpty());

    // The leading line feed is an empty line, which returns true; the return value is what tells
    // it from the end of the source. A 0 byte also ends a line.
    VectorSource empty({0x0A, 'x', 0x00, 'y'});
    EXPECT_TRUE(UTF8Codec::Instance.ReadText(empty, line));
    EXPECT_TRUE(line.IsEmpty());
    EXPECT_TRUE(UTF8Codec::Instance.ReadText(empty, line));
    EXPECT_EQ(Units(line), u"x");

    // U+0100 is stored as 00 01, so line ends must be looked for in whole units; a search by bytes
    // would take its first byte for an end.
    VectorSource wide({0x41, 0x00, 0x0A, 0x00, 0x00, 0x01, 0x0A, 0x00});
    EXPECT_TRUE(UTF16Codec::Instance.ReadText(wide, line));
    EXPECT_EQ(Units(line), u"A");
    EXPECT_TRUE(UTF16Codec::Instance.ReadText(wide, line));
    EXPECT_EQ(Units(line), u"\u0100");

    // Longer than one batch, with UTF-8 pairs and a broken sequence.
    Bytes longLine;
    std::u16string expected;
    for (int i = 0; i < 100; ++i) {
        // Each round adds 6 bytes and 4 units, together 600 bytes and 400 units, so sequences fall
        // on varying places around a batch edge. The lone 0xC3 becomes U+FFFD and the z after it
        // must survive.
        longLine.insert(longLine.end(), {0xF0, 0x9F, 0x98, 0x80, 0xC3, 'z'});
        expected += u"\xD83D\xDE00\xFFFDz";
    }
    VectorSource longSource(longLine);
    EXPECT_TRUE(UTF8Codec::Instance.ReadText(longSource, line));
    EXPECT_EQ(Units(line), expected);
}

TEST(YEncoding, WriteLineEndsInOneLineFeed)
{
    const Codec* codecs[] = {&ASCIICodec::Instance, &UTF8Codec::Instance, &CodePageCodec(0)};
    for (const Codec* codec : codecs) {
        VectorSink sink;
        codec->WriteLine(sink, "ab");
        EXPECT_EQ(sink.bytes, (Bytes{'a', 'b', 0x0A}));
    }
    VectorSink sink;
    // In UTF-16 the line feed is a full unit, so it takes two bytes.
    UTF16Codec::Instance.WriteLine(sink, "a");
    EXPECT_EQ(sink.bytes, (Bytes{'a', 0, 0x0A, 0}));
}

TEST(YEncoding, GetCodecByName)
{
    // An empty name selects ASCII, while the name "ascii" itself is among the refused ones below.
    EXPECT_EQ(GetCodec(""), &ASCIICodec::Instance);
    for (const char* name : {"UTF-8", "Utf8", "utf-8"})
        EXPECT_EQ(GetCodec(name), &UTF8Codec::Instance) << name;
    EXPECT_EQ(GetCodec("UTF16"), &UTF16Codec::Instance);
    EXPECT_EQ(GetCodec("latin2"), &CodePageCodec(2));
    EXPECT_EQ(GetCodec("Latin2"), &CodePageCodec(2));
    // Spelling matters beyond case: this form with a space is known, while "ISO-8859-8-I" with a
    // hyphen is refused below.
    EXPECT_EQ(GetCodec("ISO 8859-8-I"), &CodePageCodec(8));
    EXPECT_EQ(GetCodec("iso-8859-1"), &CodePageCodec(19));
    EXPECT_EQ(GetCodec("hp-roman8"), &CodePageCodec(27));
    EXPECT_EQ(GetCodec("apple roman"), &CodePageCodec(26));
    for (const char* name : {"ascii", "ISO-8859-8-I", "latin", "utf-32"}) {
        try {
            GetCodec(name);
            FAIL() << name;
        } catch (const YException& e) {
            // The message repeats the name just as the caller gave it, between a fixed start and a
            // full stop.
            YString expected = "No codec found for encoding ";
            expected.AppendLiteral(name);
            expected.AppendLiteral(".");
            EXPECT_EQ(YString::CompareRegionCase(e.Message(), 0, expected, 0), 0) << name;
        }
    }
}

TEST(YCodePages, EveryNameFindsItsPage)
{
    int names = 0;
    for (int32_t i = 0; i < YCodePageCount; ++i) {
        const YCodePage& page = YCodePages()[i];
        EXPECT_EQ(GetCodec(page.name), &CodePageCodec(i)) << page.name;
        EXPECT_EQ(YString::CompareRegionCase(CodePageCodec(i).GetName(), 0, page.name, 0), 0);
        ++names;
        // Alias slots that a page does not use are null and are skipped.
        for (const char* alias : page.aliases)
            if (alias) {
                EXPECT_EQ(GetCodec(alias), &CodePageCodec(i)) << alias;
                ++names;
            }
    }
    // Counts page names and aliases together, so adding or removing one in the tables means
    // changing this number.
    EXPECT_EQ(names, 72);
}

TEST(YCodePages, TablesFollowTheirRules)
{
    // Undefined bytes (U+FFFD) per page in the fixed order.
    const int undefined[YCodePageCount] = {0, 0, 0, 7, 0, 0, 45, 6, 38, 0, 0, 0, 0, 0,
                                           0, 31, 0, 5, 1, 5, 17, 7, 23, 0, 12, 9, 0, 33};
    for (int32_t i = 0; i < YCodePageCount; ++i) {
        const YCodePage& page = YCodePages()[i];
        int count = 0;
        // The comparison yields 0 or 1, so count ends as the number of undefined entries in the
        // page.
        for (uint16_t unit : page.table)
            count += unit == 0xFFFD;
        EXPECT_EQ(count, undefined[i]) << page.name;
        // rfind with position 0 only matches at the start, so this picks the pages whose own name
        // begins with ISO-8859. Their bytes 0x80 to 0x9F must map to themselves.
        if (std::string(page.name).rfind("ISO-8859", 0) == 0) {
            for (int b = 0x80; b < 0xA0; ++b) {
                EXPECT_EQ(page.table[b - 0x80], b) << page.name;
            }
        }
    }
    // Tables begin at byte 0x80, so an entry sits at byte minus 0x80: 0xAF is entry 47.
    const YCodePage* pages = YCodePages();
    EXPECT_EQ(pages[8].table[0xAF - 0x80], 0x203E);
    EXPECT_EQ(pages[8].table[0xFD - 0x80], 0xFFFD);
    EXPECT_EQ(pages[26].table[0xDB - 0x80], 0x20AC);
    EXPECT_EQ(pages[27].table[0xFF - 0x80], 0xFFFD);
    EXPECT_EQ(pages[15].table[0x85 - 0x80], 0x2026);
}

TEST(YCodePages, DecodeAndEncode)
{
    // Decodes one byte and returns its first unit, so the byte must not be 0, which would decode
    // to an empty text.
    auto decodeByte = [](const char* name, uint8_t byte) { return Units(Decode(*GetCodec(name), {byte}))[0]; };
    EXPECT_EQ(decodeByte("windows-1252", 0xE9), 0x00E9);
    EXPECT_EQ(decodeByte("ISO-8859-5", 0xE9), 0x0449);
    EXPECT_EQ(decodeByte("ISO-8859-7", 0xA4), 0xFFFD);
    EXPECT_EQ(decodeByte("ISO-8859-16", 0xA4), 0x20AC);
    // Asking for ISO-8859-1 gives the euro sign for 0x80, as windows-1252 does, and not a control
    // character.
    EXPECT_EQ(decodeByte("ISO-8859-1", 0x80), 0x20AC);
    EXPECT_EQ(decodeByte("KOI8-U", 0xAD), 0x0491);

    const Codec& koi8r = *GetCodec("KOI8-R");
    // KOI8-R has no byte for U+00E9, so that letter is left out and neither folded nor replaced.
    // U+0439 becomes 0xCA, followed by the terminator.
    EXPECT_EQ(BytesOf(koi8r.Encode(Wide(u"a\u00e9\u0439"), true)), (Bytes{'a', 0xCA, 0}));
    EXPECT_EQ(BytesOf(GetCodec("ISO-8859-2")->Encode(Wide(u"\u0080"), false)), Bytes{0x80});
    VectorSink sink;
    GetCodec("windows-1251")->WriteText(sink, Wide(u"\u0416?\u00e9"));
    // The question mark comes from the text itself; U+00E9 has no byte in this page and is dropped
    // without a substitute.
    EXPECT_EQ(sink.bytes, (Bytes{0xC6, '?'}));
}

TEST(YCodePages, EveryDefinedByteRoundTrips)
{
    for (int32_t i = 0; i < YCodePageCount; ++i) {
        const TableCodec& codec = CodePageCodec(i);
        const YCodePage& page = *codec.Page();
        for (int b = 0x80; b <= 0xFF; ++b) {
            uint16_t unit = page.table[b - 0x80];
            // Undefined bytes all share U+FFFD, so there is no single byte to go back to.
            if (unit == 0xFFFD)
                continue;
            Bytes encoded = BytesOf(codec.Encode(Wide(std::u16string(1, static_cast<char16_t>(unit))), false));
            // Stops the test unless exactly one byte came out, since the next check reads the
            // first byte.
            ASSERT_EQ(encoded.size(), 1u) << page.name << " " << b;
            // A unit held by two bytes encodes to one of them.
            EXPECT_EQ(page.table[encoded[0] - 0x80], unit) << page.name << " " << b;
        }
    }
}

TEST(YCodePages, TablesAreBuiltAgainAfterReset)
{
    EXPECT_EQ(GetCodec("latin5"), &CodePageCodec(9));
    EXPECT_EQ(BytesOf(CodePageCodec(9).Encode(Wide(u"\u011f"), false)), Bytes{0xF0});
    // After the reset both the lookup by name and the encoding must work as before, without any
    // explicit set-up call.
    ResetTables();
    EXPECT_EQ(GetCodec("latin5"), &CodePageCodec(9));
    EXPECT_EQ(BytesOf(CodePageCodec(9).Encode(Wide(u"\u011f"), false)), Bytes{0xF0});
}

TEST(YCodePages, FirstUseFromSeveralThreadsBuildsOnce)
{
    // Clears what earlier tests built, so that the threads below meet the tables unbuilt.
    ResetTables();
    std::vector<std::thread> threads;
    // Each thread writes its own int. A vector of bool packs several flags into one byte, and
    // writes from different threads would collide.
    std::vector<int> correct(8, 0);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t, &correct] {
            // Odd threads ask for one page and even threads for another, so different names are
            // looked up during the same first use.
            const Codec* codec = GetCodec(t % 2 ? "latin2" : "CP1250");
            Bytes encoded = BytesOf(codec->Encode(Wide(u"\u0141\u017c"), false));
            // U+0141 and U+017C: 0xA3 and 0xBF in ISO-8859-2, 0xA3 and 0xBF in windows-1250.
            correct[t] = encoded == Bytes{0xA3, 0xBF};
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(correct, std::vector<int>(8, 1));
}

} // namespace
