// The document loader reads lines and tokens in bulk; these tests hold it to
// the stream reader and token reader it replaces, input for input.
#include "framework/io/YStreamReader.h"
#include "framework/io/YTextTokenReader.h"
#include "framework/io/YXmlItem.h"
#include "framework/io/YXmlLineSource.h"
#include "framework/io/YXmlParser.h"
#include "framework/io/YXmlScanner.h"
#include "tests/framework/io/YIOTestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

constexpr int32_t BufferSize = 1024;

void DumpUnits(std::u16string& out, const YString& text)
{
    for (int32_t i = 0; i < text.Length(); ++i)
        out.push_back(text.UnitAt(i));
}

// Every name, attribute (in order), text and sub-item, exactly.
void Dump(std::u16string& out, const YXmlItem& item)
{
    out += u"<";
    DumpUnits(out, item.name);
    for (int32_t i = 0; i < item.GetAttributeCount(); ++i) {
        out += u" ";
        DumpUnits(out, item.GetAttributeAt(i)->name);
        out += u"=[";
        DumpUnits(out, item.GetAttributeAt(i)->value);
        out += u"]";
    }
    out += u">[";
    DumpUnits(out, item.text);
    out += u"]";
    for (int32_t i = 0; i < item.GetSubItemCount(); ++i)
        Dump(out, *item.GetSubItem(i));
    out += u"</>";
}

// What one parse gave: its result or error, the tree and the bytes taken.
struct Outcome
{
    std::u16string result;
    int64_t consumed = 0;

    bool operator==(const Outcome&) const = default;
};

// The bytes of another stream through Read alone, as from a stream that
// does not lend them.
class CopyingStream final : public YStream
{
public:
    explicit CopyingStream(YStream& source) : mSource(source) {}
    int32_t Read(void* buffer, int32_t count) override { return mSource.Read(buffer, count); }
    int64_t GetPosition() override { return mSource.GetPosition(); }
    bool IsAtEnd() override { return mSource.IsAtEnd(); }

private:
    YStream& mSource;
};

// The tree builder with elements written as <name/> taken the general way,
// as an opening and a closing notification.
class GeneralPathParser final : public YLibraryInternals::YXMLParser
{
public:
    using YXMLParser::YXMLParser;
    bool OnEmptyElement(YString name, AttributeList& attributes) override
    {
        return YMLParser::OnEmptyElement(std::move(name), attributes);
    }
};

template <typename Parser = YLibraryInternals::YXMLParser, typename Parse>
Outcome Run(const std::string& bytes, Parse&& parse)
{
    YMemoryStream stream;
    Fill(stream, bytes);
    YXmlItem item(YString("start"));
    Outcome outcome;
    try {
        Parser parser(&item, 8);
        parser.SetMaxAttributes(6);
        bool parsed = parse(stream, parser);
        outcome.result = parsed ? u"true " : u"false ";
        outcome.result += parser.IsComplete() ? u"complete " : u"open ";
    } catch (const YException& e) {
        outcome.result = u"error ";
        DumpUnits(outcome.result, e.Message());
        outcome.result += u" " + std::u16string(1, static_cast<char16_t>(u'0' + e.Code() / 256));
    }
    Dump(outcome.result, item);
    outcome.consumed = stream.GetPosition();
    return outcome;
}

Outcome ThroughTokenReader(const std::string& bytes)
{
    return Run(bytes, [](YStream& stream, YLibraryInternals::YXMLParser& parser) {
        YStreamReader reader(stream, YString("utf-8"), BufferSize);
        YTextTokenReader tokens(reader);
        return parser.Parse(tokens);
    });
}

Outcome ThroughScanner(const std::string& bytes)
{
    return Run(bytes, [](YStream& stream, YLibraryInternals::YXMLParser& parser) {
        YXmlLineSource lines(stream, YEncoding::GetCodec(YString("utf-8")), BufferSize);
        YXmlScanner tokens(lines);
        return parser.Parse(tokens);
    });
}

Outcome ThroughScannerTheGeneralWay(const std::string& bytes)
{
    return Run<GeneralPathParser>(bytes, [](YStream& stream, YLibraryInternals::YXMLParser& parser) {
        YXmlLineSource lines(stream, YEncoding::GetCodec(YString("utf-8")), BufferSize);
        YXmlScanner tokens(lines);
        return parser.Parse(tokens);
    });
}

Outcome ThroughScannerCopying(const std::string& bytes)
{
    return Run(bytes, [](YStream& stream, YLibraryInternals::YXMLParser& parser) {
        CopyingStream copying(stream);
        YXmlLineSource lines(copying, YEncoding::GetCodec(YString("utf-8")), BufferSize);
        YXmlScanner tokens(lines);
        return parser.Parse(tokens);
    });
}

void ExpectSameParse(const std::string& bytes)
{
    Outcome expected = ThroughTokenReader(bytes);
    Outcome actual = ThroughScanner(bytes);
    EXPECT_EQ(actual.result, expected.result) << "input: " << bytes;
    EXPECT_EQ(actual.consumed, expected.consumed) << "input: " << bytes;
    Outcome general = ThroughScannerTheGeneralWay(bytes);
    EXPECT_EQ(actual.result, general.result) << "input: " << bytes;
    EXPECT_EQ(actual.consumed, general.consumed) << "input: " << bytes;
    Outcome copied = ThroughScannerCopying(bytes);
    EXPECT_EQ(actual.result, copied.result) << "input: " << bytes;
    EXPECT_EQ(actual.consumed, copied.consumed) << "input: " << bytes;
}

std::string Utf16Bytes(const std::u16string& text)
{
    std::string bytes;
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

} // namespace

TEST(YXmlScannerTest, HandPickedInputsParseAsTheTokenReaderParsesThem)
{
    const std::string cases[] = {
        "",
        "   \n\t",
        "<a x=1 y=2>hello   world</a>",
        "<a x=\"1\"\r\n y=\"2\">hello\n\n world</a>",
        "<r z=1 a=2 M=3 a=4/>",
        "<a>one<b/>two<![CDATA[ x ]]>three</a>",
        "<a v=\"x\ny\" w=\"\" u=x&amp;lt;y t=&#10; s=a&AMP;b q=&\xC3\xA1mp;/>",
        "<a v=\"&amp\"/>",
        "<A><b></B></a> after",
        "<!-- a > b\n c -->\n<r/>",
        "<!DOCTYPE r [ x ]>\n<r/>",
        "<r>< >x<=<//></r>",
        "<a x=>1</a>",
        "<a x=/y/>",
        "</>",
        "<r><![cdata[ y ]]></r>",
        "<r><![OTHER[ y ]]></r>",
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<r k=\"v\"/>",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>\n<r v=\"\xB1\"/>",
        "<?xml encoding=\"ISO-8859-2\"?><r v=\"\xB1\"/>\n",
        "<?xml encoding=\"klingon\"?><r/>",
        "<?xml version=\"1.0\"?>",
        "<r a=\"1\" ? >",
        "<r>\xEF\xBB\xBFtext\xC3(\xE2\x82\xAC\xF0\x9F\x8E\xB5\x80\xFF</r>",
        "<r>a\xC0\x80" "b</r>",
        "<r>a\xC0\x8A" "b\xC0\x8D" "c</r>",
        std::string("<r>a\0b</r>", 10),
        "<r>\xE2\x82",
        "<r a=\"open",
        "<!-- never closed",
        "<a/ x>",
        "<a =1>",
        "<a x y=1>",
        "<a></a x>",
        "text<r/>",
        "<r a=1 b=2 c=3 d=4 e=5 f=6 g=7/>",
        "<a><a><a><a><a><a><a><a><a><a></a></a></a></a></a></a></a></a></a></a>",
        "<r/><s/>",
        "<r></r><s>",
        "<r/>",
        "<r x=\"1\" y=2 />tail",
        "<r><e/><e x=\"&amp;\"/>t<f\n/></r>",
        "<r><e/></R>",
        "<r><e/>",
        "<a><a><a><a><a><a><a><a><a/></a></a></a></a></a></a></a></a>",
        "<a><a><a><a><a><a><a><a/></a></a></a></a></a></a></a>",
        "<r><e a=1 b=2 c=3 d=4 e=5 f=6 g=7/></r>",
        "<r><e/ ></r>",
        "<?xml encoding=\"ISO-8859-2\"/>\n<r v=\"\xB1\"/>",
        "<r a = \"1\" b\n=\"2\" c=\n\"3\" d=\"4\n5\" e=\"\" f=\"&amp;\" g=\"\xC3\xA9\xE2\x82\xAC\"/>",
        "<r a=\"1\"b=\"2\"/>",
        "<r a=\t\"1\"\t/>",
        "<r ?=\"1\">",
        "<r a=\"x\"",
        "<r a=\"x",
        "<r a=/\"x\"/>",
        "<r a=\"x\"=\"y\"/>",
        "<r a==\"x\"/>",
        "<r \xC3\xA9=\"1\" a\"b=\"2\"/>",
    };
    for (const std::string& bytes : cases)
        ExpectSameParse(bytes);
}

// A reference at every place of a quoted value, across the blocks of the
// value's scan, and one just after the value that must not count for it.
TEST(YXmlScannerTest, AReferenceAnywhereInAQuotedValueIsReplaced)
{
    for (int before = 0; before <= 12; ++before) {
        for (int after = 0; after <= 12; ++after) {
            SCOPED_TRACE(std::to_string(before) + " before, " + std::to_string(after) + " after");
            std::string value = std::string(static_cast<size_t>(before), 'x') + "&amp;" +
                                std::string(static_cast<size_t>(after), 'y');
            std::string document = "<r a=\"" + value + "\"/>";
            ExpectSameParse(document);
            std::u16string expected = u"a=[" + std::u16string(static_cast<size_t>(before), u'x') + u"&" +
                                      std::u16string(static_cast<size_t>(after), u'y') + u"]";
            EXPECT_NE(ThroughScanner(document).result.find(expected), std::u16string::npos);
        }
        std::string plain = std::string(static_cast<size_t>(before), 'x');
        ExpectSameParse("<r a=\"" + plain + "\" b=\"&lt;\" c=\"" + plain + "\"&amp;/>");
    }
}

// Every unit a line can hold, inside a word long enough for the scan in
// blocks: codes 0-32 and < > " / ! = end the word, all others belong to it.
TEST(YXmlScannerTest, EveryUnitEndsAWordOrBelongsToIt)
{
    const std::u16string stops = u"<>\"/!=";
    for (char32_t unit = 1; unit < 0x10000; ++unit) {
        // Line ends, carriage returns (dropped), surrogates (no UTF-8 form)
        // and the byte order mark (dropped) never reach the scanner.
        if (unit == 0x0A || unit == 0x0D || (unit >= 0xD800 && unit < 0xE000) || unit == 0xFEFF)
            continue;
        std::string bytes = "abcdefgh";
        YEncoding::UTF8Codec::Append(bytes, std::u16string(1, static_cast<char16_t>(unit)).data(), 1);
        bytes += "ijklmnop";
        YMemoryStream stream;
        Fill(stream, bytes);
        YXmlLineSource lines(stream, YEncoding::GetCodec(YString("utf-8")), BufferSize);
        YXmlScanner scanner(lines);
        bool ends = unit <= 32 || stops.find(static_cast<char16_t>(unit)) != std::u16string::npos;
        ASSERT_EQ(scanner.ReadToken().length, ends ? 8 : 17) << "unit " << static_cast<uint32_t>(unit);
    }
}

TEST(YXmlScannerTest, EncodingSwitchesApplyFromTheNextLine)
{
    // A declaration closed by "/>" switches too.
    EXPECT_NE(ThroughScanner("<?xml encoding=\"ISO-8859-2\"/>\n<r v=\"\xB1\"/>").result.find(u"v=[\u0105]"),
              std::u16string::npos);

    std::string utf16 = "<?xml version=\"1.0\" encoding=\"utf-16\"?>\n" +
                        Utf16Bytes(u"<r v=\"\u20AC\">x\u00E9</r>\n");
    ExpectSameParse(utf16);
    Outcome outcome = ThroughScanner(utf16);
    EXPECT_NE(outcome.result.find(u"v=[\u20AC]>[x\u00E9]"), std::u16string::npos);
}

// Lines and sequences cut by the read buffer's edges, long values and texts,
// and documents that stop reading before their end.
TEST(YXmlScannerTest, GeneratedDocumentsParseAsTheTokenReaderParsesThem)
{
    const std::vector<std::string> pieces = {
        "<", ">", "/", "=", "\"", "!", "?", "-->", "<!--", "<![CDATA[", "]]>", "[", "&amp;", "&AMP", "&lt;", "&#10;",
        "&", "\n", "\r\n", " ", "\t", "a", "b", "name", "value", "0.5", "\xC3\xA9", "\xE2\x82\xAC", "\xC3", "\x80",
        "\xFF", std::string(1, '\0'), "<r>", "</r>", "<p a=\"1\" b=2>", "</p>", "<e/>", "<?xml encoding=\"cp1250\"?>\n",
        std::string(300, 'x'), std::string(700, ' '),
    };
    std::mt19937 random(20261219);
    std::uniform_int_distribution<size_t> piece(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(1, 120);
    for (int round = 0; round < 1500; ++round) {
        std::string bytes = round % 3 == 0 ? "<root>" : "";
        int count = length(random);
        for (int i = 0; i < count; ++i)
            bytes += pieces[piece(random)];
        ExpectSameParse(bytes);
        if (HasFailure())
            break;
    }
}

// A memory stream lends its bytes to the loader; the bound on the document's
// size cuts them where it cuts copied ones.
TEST(YXmlScannerTest, ABoundOnTheDocumentCutsLentAndCopiedBytesAlike)
{
    constexpr int64_t Bound = 3000;
    YXmlLimits limits = YXmlItem::GetLimits();
    limits.maxDocumentBytes = Bound;
    auto load = [&](const std::string& bytes, bool lend) {
        YMemoryStream stream;
        Fill(stream, bytes);
        CopyingStream copying(stream);
        YXmlItem item;
        Outcome outcome;
        try {
            outcome.result = item.LoadComplete(lend ? static_cast<YStream&>(stream) : copying, limits) ? u"true "
                                                                                                      : u"false ";
            Dump(outcome.result, item);
        } catch (const YException& e) {
            outcome.result = u"error ";
            DumpUnits(outcome.result, e.Message());
        }
        outcome.consumed = stream.GetPosition();
        return outcome;
    };
    // Bytes after the document count when a read reaches them.
    struct Case
    {
        int64_t size;
        const char* tail;
        bool accepted;
    } cases[] = {
        {Bound - 1, "", true},      {Bound, "", true},     {Bound + 1, "", false},
        {Bound, "trailing", false}, {2 * Bound, "", false}, {Bound - 200, "\xC3\xA9", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " bytes");
        std::string bytes = "<r>\n";
        while (static_cast<int64_t>(bytes.size()) + 60 < c.size)
            bytes += "\t<p name=\"Band\" value=\"0.5\" text=\"\xC3\xA9\"/>\n";
        bytes += std::string(static_cast<size_t>(c.size - static_cast<int64_t>(bytes.size()) - 4), ' ') + "</r>";
        ASSERT_EQ(static_cast<int64_t>(bytes.size()), c.size);
        bytes += c.tail;
        Outcome lent = load(bytes, true);
        Outcome copied = load(bytes, false);
        EXPECT_EQ(lent, copied);
        EXPECT_EQ(lent.result.starts_with(u"true "), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(lent.result, u"error Invalid file contents. Document too large.");
        }
    }
}

TEST(YXmlScannerTest, LargeDocumentStopsReadingAtTheSameByte)
{
    std::string bytes = "<?xml version=\"1.0\"?>\n<r>\n";
    for (int i = 0; i < 400; ++i)
        bytes += "\t<p index=\"" + std::to_string(i) + "\" name=\"Band \xC3\xA9\" value=\"0.5\"/>\n";
    bytes += "</r>\n" + std::string(5000, 'z');
    ExpectSameParse(bytes);
    EXPECT_LT(ThroughScanner(bytes).consumed, static_cast<int64_t>(bytes.size()));
}

// Places whose values stop and start repeating, as a preset's numbers and
// names do: every value the same as through the token reader, across the
// read buffer's borders, with references, accented and long values among
// the one-off ones, and a value's text checked at every tag.
TEST(YXmlScannerTest, ValuesThatStopAndStartRepeatingKeepTheirText)
{
    std::string bytes = "<r>\n";
    std::vector<std::string> expected;
    // Runs long enough for a place to give up on the table and come back;
    // one-off values of the repeated value's length follow its run.
    constexpr int Run = 1000;
    for (int i = 0; i < 4 * Run; ++i) {
        const bool oneOff = (i / Run) % 2 == 0;
        std::string first = !oneOff ? "Notch" : i < Run ? std::to_string(i * 7919) : std::to_string(10000 + i);
        if (i % 97 == 0)
            first += "&amp;x";
        std::string second = oneOff && i % 5 == 0 ? "\xC3\xA9t\xC3\xA9 " + std::to_string(i) : "Band gain";
        std::string third = i % 41 == 0 ? std::string(40, 'w') + std::to_string(i) : std::to_string(i % 3);
        bytes += "\t<p a=\"" + first + "\" b=\"" + second + "\" c=\"" + third + "\"/>\n";
        std::string decoded = first;
        if (i % 97 == 0)
            decoded = decoded.substr(0, decoded.size() - 6) + "&x";
        expected.push_back(decoded);
    }
    bytes += "</r>\n";
    ExpectSameParse(bytes);
    YMemoryStream stream;
    Fill(stream, bytes);
    YXmlItem root;
    ASSERT_TRUE(root.LoadComplete(stream));
    ASSERT_EQ(root.GetSubItemCount(), static_cast<int32_t>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(Utf8(root.GetSubItem(static_cast<int32_t>(i))->GetAttribute(YString("a"))), expected[i]) << i;
    // The repeated value is shared again before its run ends, so that the
    // one-off values after it meet it as the place's last value.
    YString late = root.GetSubItem(2 * Run - 2)->GetAttribute(YString("a"));
    YString last = root.GetSubItem(2 * Run - 1)->GetAttribute(YString("a"));
    EXPECT_TRUE(late.Units() != nullptr && late.Units() == last.Units());
}

// Loaded items and attributes share storage blocks; deleting any of them,
// alone or with the tree, must free each exactly once.
TEST(YXmlScannerTest, LoadedItemsAreDeletedOneByOneOrTogether)
{
    std::string bytes = "<r>";
    for (int i = 0; i < 3000; ++i)
        bytes += "<p i=\"" + std::to_string(i) + "\" k=\"v\"/>";
    bytes += "</r>";
    YMemoryStream stream;
    Fill(stream, bytes);
    YXmlItem root;
    ASSERT_TRUE(root.LoadComplete(stream));
    ASSERT_EQ(root.GetSubItemCount(), 3000);
    for (int32_t i = root.GetSubItemCount() - 1; i >= 0; i -= 2)
        YXmlItem::Delete(root.GetSubItem(i));
    ASSERT_EQ(root.GetSubItemCount(), 1500);
    YXmlItem* first = root.GetSubItem(0);
    first->RemoveAttribute(YString("k"));
    first->SetAttribute(YString("added"), YString("1"));
    first->AddSubItem(YString("child"))->SetAttribute(YString("a"), YString("b"));
    EXPECT_EQ(first->GetAttributeCount(), 2);
    EXPECT_EQ(Utf8(first->GetAttribute(YString("i"))), "0");
    EXPECT_EQ(Utf8(root.GetSubItem(1499)->GetAttribute(YString("i"))), "2998");

    // A detached sub-tree outlives the load that made it.
    auto* kept = new YXmlItem(YString("kept"));
    Fill(stream, "<kept><x y=\"z\"/></kept>");
    ASSERT_TRUE(kept->Load(stream));
    Fill(stream, "<again/>");
    ASSERT_TRUE(root.Load(stream));
    EXPECT_EQ(root.GetSubItemCount(), 0);
    EXPECT_EQ(Utf8(kept->GetSubItem(0)->GetAttribute(YString("y"))), "z");
    YXmlItem::Delete(kept);
}
