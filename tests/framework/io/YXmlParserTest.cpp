/*
 * Checks what the XML loader makes of a text: the tree it builds, the errors it raises and the
 * bounds it keeps. A text usually goes through LoadText into a YXmlItem, and the tree is then
 * compared through its name, text, sub-item count and the one-line attribute listing that
 * Attributes builds. Two tests bypass the tree and hand a YTextTokenReader to small YMLParser
 * subclasses, to see the notifications themselves. Malformed input is expected to surface as a
 * YException, whose message and code are compared. Bounds are either set for the whole program and
 * put back afterwards, or passed to a single LoadComplete call.
 */
#include "framework/io/YXmlItem.h"
#include "framework/io/YTextTokenReader.h"
#include "framework/io/YXmlParser.h"
#include "tests/framework/io/YIOTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Loads text into a fresh item; returns Load's result.
bool LoadText(YXmlItem& item, const std::string& text)
{
    // The stream lives only for this call, so the item must hold its content by itself once Load
    // returns.
    YMemoryStream stream;
    Fill(stream, text);
    return item.Load(stream);
}

// Lists the attributes in the item's own order as name=value pairs with one blank between them,
// for example "x=1 y=2". Values are neither quoted nor escaped, so the result is for comparing,
// not for loading again.
std::string Attributes(const YXmlItem& item)
{
    std::string out;
    for (int32_t i = 0; i < item.GetAttributeCount(); ++i) {
        // Each pair adds at least its "=", so an empty string here means the first attribute, even
        // if its name and value were empty.
        if (!out.empty())
            out += ' ';
        out += Utf8(item.GetAttributeAt(i)->name) + "=" + Utf8(item.GetAttributeAt(i)->value);
    }
    return out;
}

} // namespace

TEST(YXmlParserTest, ElementsAttributesAndText)
{
    struct Case
    {
        const char* input;
        const char* name;
        // Written in the format of Attributes, so it fixes the order as well as the values.
        const char* attributes;
        const char* text;
        // Counts direct children; deeper elements would not show here.
        int32_t subItems;
    };
    // The rows fix the loader's leniencies. Blanks and line ends in text shrink to one blank and
    // are trimmed at both ends, and text on two sides of a sub-item is joined by one blank. A line
    // end inside a quoted value is dropped, while &#10; in a value yields one. Only double quotes
    // delimit, so 'x' keeps its apostrophes. References are replaced once: x&amp;lt;y becomes
    // x&lt;y, not x<y. Unknown references stay as written. Attributes sort without regard to case,
    // which puts M between a and z.
    const Case cases[] = {
        {"<a x=1 y=2>hello   world</a>", "a", "x=1 y=2", "hello world", 0},
        {"<a x=\"1\" y=\"2\">hello\n\n world</a>", "a", "x=1 y=2", "hello world", 0},
        {"<r z=1 a=2 M=3/>", "r", "a=2 M=3 z=1", "", 0},
        {"<a>one<b/>two</a>", "a", "", "one two", 1},
        {"<a v=x&amp;lt;y/>", "a", "v=x&lt;y", "", 0},
        {"<a v=&#10;/>", "a", "v=\n", "", 0},
        {"<a v=a&AMP;b/>", "a", "v=a&b", "", 0},
        {"<a v=\"x\ny\"/>", "a", "v=xy", "", 0},
        {"<a v='x'/>", "a", "v='x'", "", 0},
        {"<a v=x/>", "a", "v=x", "", 0},
        {"<A><b></B></a>", "A", "", "", 1},
        {"<!-- a > b --><r/>", "r", "", "", 0},
        {"<r><![CDATA[ a < b ]]></r>", "r", "", "a < b", 0},
        {"<r/>trailing garbage <x", "r", "", "", 0},
        {"<r>&#10;x</r>", "r", "", "x", 0},
        {"<r>< >x<=</r>", "r", "", "x", 0},
        {"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<r k=\"v\"/>", "r", "k=v", "", 0},
        {"<!DOCTYPE r><r/>", "r", "", "", 0},
        {"<r v=\"&quot;&apos;&gt;&unknown;\"/>", "r", "v=\"'>&unknown;", "", 0},
        {"<a>\n\t one <b/>\n\t\n <c/>  two\t</a>", "a", "", "one two", 2},
        {"<a>\n <b/>\n\t</a>", "a", "", "", 1},
        {"<a>\t<b/>\t\x01x</a>", "a", "", "x", 1},
    };
    for (const Case& c : cases) {
        YXmlItem item;
        // A failed load ends the test here, since the comparisons below would only describe an
        // item that was not filled. The input is added to each message because the rows share
        // these lines.
        ASSERT_TRUE(LoadText(item, c.input)) << c.input;
        EXPECT_EQ(Utf8(item.name), c.name) << c.input;
        EXPECT_EQ(Attributes(item), c.attributes) << c.input;
        EXPECT_EQ(Utf8(item.text), c.text) << c.input;
        EXPECT_EQ(item.GetSubItemCount(), c.subItems) << c.input;
    }
}

TEST(YXmlParserTest, SyntaxErrors)
{
    struct Case
    {
        const char* input;
        const char* message;
        // 256 goes with the messages that start with "Invalid file contents."; the other three
        // rows expect 0.
        uint32_t code;
    };
    // A closing tag with nothing open, as in "</r>", gives the same message as one with the wrong
    // name. A quoted value and a comment that never end share a message too.
    const Case cases[] = {
        {"<", "Invalid file contents. No element name found.", 256},
        {"<a/ x>", "Invalid file contents. Invalid element finishing sequence.", 256},
        {"<a =1>", "Invalid file contents. Special character found where attribute expected.", 256},
        {"<a x y=1>", "Invalid file contents. Invalid character found where attribute expected.", 256},
        {"<a ? x>", "Invalid file contents. Invalid special element sequence.", 256},
        {"<a></a x>", "Invalid file contents. Invalid closing element syntax.", 256},
        {"<a></b>", "Invalid file contents. Invalid closing element name.", 256},
        {"</r>", "Invalid file contents. Invalid closing element name.", 256},
        {"<b><a ?>", "Invalid file contents. Invalid closing element name.", 256},
        {"<a v=\"open", "Invalid file contents. No ending delimiter found.", 256},
        {"<!-- never closed", "Invalid file contents. No ending delimiter found.", 256},
        {"text<r/>", "Text outside of any element.", 0},
        {"<?xml version=\"1.0\"?>", "The XML does not contain any elements.", 0},
        {"<?xml encoding=\"klingon\"?><r/>", "No codec found for encoding klingon.", 0},
    };
    for (const Case& c : cases) {
        // A new item for each row keeps whatever an aborted load left behind out of the next one.
        YXmlItem item;
        ExpectError(CatchYException([&] { LoadText(item, c.input); }), c.message, c.code);
    }
}

TEST(YXmlParserTest, EmptyInputAndNamesOfTheTarget)
{
    YXmlItem item(YString("old"));
    // The attribute and the sub-item are there to be lost: the counts of 0 below show that a load
    // returning false still clears them, while the name survives.
    item.SetAttribute(YString("k"), YString("v"));
    item.AddSubItem(YString("child"));
    EXPECT_FALSE(LoadText(item, ""));
    // Blanks and line ends alone count as an empty document: the result is false, not an
    // exception.
    EXPECT_FALSE(LoadText(item, "  \n\t "));
    EXPECT_EQ(Utf8(item.name), "old");
    EXPECT_EQ(item.GetAttributeCount(), 0);
    EXPECT_EQ(item.GetSubItemCount(), 0);
    // A declaration alone keeps an existing name.
    EXPECT_TRUE(LoadText(item, "<?xml version=\"1.0\"?>"));
}

TEST(YXmlParserTest, TruncatedInputLoadsWhatItHolds)
{
    YXmlItem item;
    // Load accepts a text that ends between tags and treats the open elements as if they were
    // closed. A text that ends inside a quoted value or a comment is still an error, as the syntax
    // error rows show.
    EXPECT_TRUE(LoadText(item, "<r><s>"));
    EXPECT_EQ(Utf8(item.name), "r");
    ASSERT_EQ(item.GetSubItemCount(), 1);
    // The parent link must point at the caller's own item, because the root element is loaded into
    // it and not into a new one.
    EXPECT_EQ(item.GetSubItem(0)->GetParent(), &item);

    // Where stored data is replaced, a document cut short is an error.
    YMemoryStream stream;
    Fill(stream, "<r><s>");
    ExpectError(CatchYException([&] { item.LoadComplete(stream); }),
                "Invalid file contents. Unexpected end of document.", YException::DataError);
    Fill(stream, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n");
    // A name set beforehand is enough for Load to accept a lone declaration, as the test above
    // shows; LoadComplete must refuse it all the same.
    YXmlItem named(YString("settings"));
    ExpectError(CatchYException([&] { named.LoadComplete(stream); }), "The XML does not contain any elements.", 0);
}

TEST(YXmlParserTest, DeclarationSwitchesTheEncoding)
{
    // The byte 0xB1 cannot stand alone in UTF-8, so the value comes out right only if the declared
    // encoding is in use by the time the second line is read.
    YXmlItem item;
    // 0xB1 is a with ogonek in ISO-8859-2.
    ASSERT_TRUE(LoadText(item, "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>\n<r v=\"\xB1\"/>"));
    // C4 85 is the UTF-8 form of U+0105.
    EXPECT_EQ(Utf8(item.GetAttribute(YString("v"))), "\xC4\x85");
}

// Each attribute goes before the first one whose name compares greater or
// equal (case and accents ignored), in document order: the order a list
// kept by that rule alone gives, whether the names come sorted, reversed,
// alike in their first letter, in other cases, accented or repeated, and
// more of them than the room made for the tag before.
TEST(YXmlParserTest, AttributesTakeTheirSortedPlaceInDocumentOrder)
{
    // Each row holds the names of one tag in document order. For a, a, b, a the values are 0 to 3
    // and the expected result is a=3 a=1 a=0 b=2, as an equal name goes in front of those already
    // there. The last row has 20 names and ends with one that belongs first. The accented literal
    // is split before its "a" because a hex escape would otherwise take that letter as another
    // digit.
    const std::vector<std::vector<std::string>> tags = {
        {"a", "b", "c", "d", "e"},
        {"e", "d", "c", "b", "a"},
        {"ab", "aa", "ac"},
        {"Z", "a"},
        {"a", "Z", "b"},
        {"B", "a", "C"},
        {"f", "\xC3\xA9t\xC3\xA9", "e"},
        {"\xC3\x89" "a", "eb", "\xC3\xA9", "E"},
        {"a", "a", "b", "a"},
        {"x", "X", "x"},
        {"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9", "b1", "b2", "b3", "b4", "b5", "b6", "b7", "b8", "b9",
         "c0", "a0"},
    };
    // The room made for a tag follows the one before: each document reads
    // a short tag, then every case, then every case again.
    std::string document = "<r><s a=\"1\"/>";
    std::vector<std::string> expected;
    for (int round = 0; round < 2; ++round) {
        for (const std::vector<std::string>& names : tags) {
            document += "<e";
            // order and spelled run in parallel: order has the names used for comparing, spelled
            // the printed pairs at the same indexes.
            std::vector<YString> order;
            std::vector<std::string> spelled;
            for (size_t i = 0; i < names.size(); ++i) {
                // The value is the attribute's position in the tag, which tells repeated names
                // apart.
                const std::string value = std::to_string(i);
                document += " " + names[i] + "=\"" + value + "\"";
                YString name = FromUtf8(names[i]);
                // When no held name compares greater or equal, this gives the end and the new
                // attribute is appended.
                auto at = std::find_if(order.begin(), order.end(), [&](const YString& held) {
                    return YString::CompareRegion(held, 0, name, 0) >= 0;
                });
                // spelled has to be updated first: inserting into order invalidates the iterator
                // that the index is computed from.
                spelled.insert(spelled.begin() + (at - order.begin()), names[i] + "=" + value);
                order.insert(at, name);
            }
            document += "/>";
            std::string line;
            for (const std::string& attribute : spelled)
                line += (line.empty() ? "" : " ") + attribute;
            expected.push_back(line);
        }
    }
    document += "</r>";
    YXmlItem root;
    ASSERT_TRUE(LoadText(root, document));
    // The extra one is the short s tag at the front, which is also why the loop below looks at
    // sub-item i + 1.
    ASSERT_EQ(root.GetSubItemCount(), static_cast<int32_t>(expected.size()) + 1);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(Attributes(*root.GetSubItem(static_cast<int32_t>(i) + 1)), expected[i]) << "tag " << i;
}

TEST(YXmlParserTest, DuplicateAttributesAreKeptLaterFirst)
{
    YXmlItem item;
    ASSERT_TRUE(LoadText(item, "<r a=1 a=2/>"));
    EXPECT_EQ(Attributes(item), "a=2 a=1");
}

// Attributes of one name load later first and are written so that they
// load back in the same order: saving never swaps which value a look-up sees.
TEST(YXmlParserTest, DuplicateAttributesSurviveSaveAndLoad)
{
    YXmlItem item;
    ASSERT_TRUE(LoadText(item, "<r b=0 v=\"a\" V=\"b\" v=\"c\" w=1/>"));
    const std::string loaded = Attributes(item);
    // The three spellings of v count as one name, so each goes before the earlier ones: a, then b
    // a, then c b a.
    EXPECT_EQ(loaded, "b=0 v=c V=b v=a w=1");
    const YString seen = item.GetAttribute(YString("v"));
    // Every round saves and loads twice, from item to again and back to item, so the second round
    // starts from a tree that has already been written out.
    for (int round = 0; round < 2; ++round) {
        YMemoryStream stream;
        item.Save(stream, true, YString("utf-8"));
        // Saving leaves the stream positioned after what was written, so it has to go back to the
        // start before it can be read.
        stream.Seek(0, YStream::FromStart);
        YXmlItem again;
        ASSERT_TRUE(again.Load(stream));
        EXPECT_EQ(Attributes(again), loaded);
        EXPECT_EQ(Utf8(again.GetAttribute(YString("v"))), Utf8(seen));
        YMemoryStream copy;
        again.Save(copy, true, YString("utf-8"));
        copy.Seek(0, YStream::FromStart);
        ASSERT_TRUE(item.Load(copy));
    }
}

// Thousands of comments and character-data sections on one line without
// blanks, read by the stream loader and by the token reader over one text.
TEST(YXmlParserTest, ManyMarkupsOnOneLine)
{
    constexpr int Count = 8192;
    struct Case
    {
        const char* markup;
        const char* text;
    };
    // The empty comment splits the text into separate pieces, so both rows yield Count pieces,
    // which the tree joins with single blanks: "a a a".
    for (const Case& c : {Case{"a<!---->", "a"}, Case{"<![CDATA[x]]>", "x"}}) {
        std::string document = "<r>";
        std::string expected;
        for (int i = 0; i < Count; ++i) {
            document += c.markup;
            expected += (i ? " " : "") + std::string(c.text);
        }
        document += "</r>";
        YXmlItem item;
        ASSERT_TRUE(LoadText(item, document));
        EXPECT_EQ(Utf8(item.text), expected);

        // Counts the text notifications and keeps the last one. Both methods return false, and
        // parsing goes on through all the pieces.
        struct Texts : YMLParser
        {
            bool OnElement(YString, AttributeList&, bool) override { return false; }
            bool OnText(YString text) override
            {
                ++count;
                last = Utf8(text);
                return false;
            }
            int count = 0;
            std::string last;
        } texts;
        YTextTokenReader reader(YString::YStringCopy8Bit(document.c_str()));
        EXPECT_TRUE(texts.Parse(reader));
        // The parser reports each piece separately; joining them is done by the tree loader.
        EXPECT_EQ(texts.count, Count);
        EXPECT_EQ(texts.last, c.text);
    }
}

TEST(YXmlParserTest, HostileDocumentsAreBounded)
{
    // SetLimits changes bounds shared by every later load, so the previous ones are kept here and
    // put back at the end of the test.
    YXmlLimits saved = YXmlItem::GetLimits();
    YXmlLimits limits = saved;
    limits.maxDepth = 50;
    limits.maxAttributes = 10;
    limits.maxDocumentBytes = 4096;
    YXmlItem::SetLimits(limits);

    // Sixty open elements against a depth of 50. None is closed, so the bound must act while the
    // elements are being opened.
    std::string deep;
    for (int i = 0; i < 60; ++i)
        deep += "<a>";
    YXmlItem item;
    ExpectError(CatchYException([&] { LoadText(item, deep); }), "Invalid file contents. Elements nested too deeply.",
                256);

    // Eleven attributes, one more than allowed.
    std::string wide = "<r";
    for (int i = 0; i < 11; ++i)
        wide += " a" + std::to_string(i) + "=1";
    wide += "/>";
    ExpectError(CatchYException([&] { LoadText(item, wide); }), "Invalid file contents. Too many attributes.", 256);

    // With its tags this comes to 5007 bytes, over the bound of 4096; the next document has 4007
    // and fits.
    std::string large = "<r>" + std::string(5000, 'x') + "</r>";
    ExpectError(CatchYException([&] { LoadText(item, large); }), "Invalid file contents. Document too large.", 256);

    std::string fits = "<r>" + std::string(4000, 'x') + "</r>";
    EXPECT_TRUE(LoadText(item, fits));
    YXmlItem::SetLimits(saved);
}

TEST(YXmlParserTest, EntitiesDecodeOnce)
{
    // The "&" produced from &amp; is not looked at again, so the following "lt;" stays plain text.
    EXPECT_EQ(Utf8(YXmlEntities::Decode(YString("&amp;lt;"))), "&lt;");
    // A reference at the end may lack its semicolon, and an "&" that starts no known name is kept.
    EXPECT_EQ(Utf8(YXmlEntities::Decode(YString("a&b&lt"))), "a&b<");
    // Decode leaves this numeric reference as it is.
    EXPECT_EQ(Utf8(YXmlEntities::Decode(YString("&#65;"))), "&#65;");
    // A line end is written as &#10;, since a raw one inside a quoted value is dropped on loading;
    // tab and carriage return are written unchanged.
    EXPECT_EQ(Utf8(YXmlEntities::Encode(FromUtf8("<a b='c' & \"d\">\n\t\r"))),
              "&lt;a b=&apos;c&apos; &amp; &quot;d&quot;&gt;&#10;\t\r");
}

TEST(YXmlParserTest, RichTextParsersSeeRawNotifications)
{
    struct Recorder : YMLParser
    {
        bool OnElement(YString name, AttributeList& attributes, bool closing) override
        {
            // An event reads as name#attributes, with a leading slash for a closing notification.
            events.push_back((closing ? "/" : "") + Utf8(name) + "#" + std::to_string(attributes.Count()));
            return false;
        }
        bool OnText(YString text) override
        {
            events.push_back("'" + Utf8(text) + "'");
            return false;
        }
        std::vector<std::string> events;
    } recorder;
    YTextTokenReader reader(YString("<b x=1>bold <i/>text</b>"));
    EXPECT_TRUE(recorder.Parse(reader));
    // The blank after "bold" survives, unlike in a loaded tree where text is trimmed, and <i/>
    // arrives as an opening and a closing notification.
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"b#1", "'bold '", "i#0", "/i#0", "'text'", "/b#0"}));
}

// Outside input sets a bound on elements and attributes together; the
// shared bounds leave it off, so other readers are unchanged.
TEST(YXmlParserTest, ANodeBoundRefusesDocumentsOfManyTinyElements)
{
    // The element count includes the root, hence the second loop starts at 1. All the attributes
    // go on the root, with empty values.
    const auto document = [](int elements, int attributes) {
        std::string text = "<r";
        for (int i = 0; i < attributes; ++i)
            text += " a" + std::to_string(i) + "=\"\"";
        text += ">";
        for (int i = 1; i < elements; ++i)
            text += "<a/>";
        return text + "</r>";
    };
    // A copy of the shared bounds, changed and passed along with the call; SetLimits is not used,
    // and the last line of the test confirms that the shared bound is still off.
    YXmlLimits bounded = YXmlItem::GetLimits();
    bounded.maxNodes = 100;
    struct Case
    {
        int elements;
        int attributes;
        // The sum decides: 60 elements with 40 attributes make exactly 100 and pass, one more
        // attribute is refused.
        bool accepted;
    } cases[] = {{100, 0, true}, {101, 0, false}, {60, 40, true}, {60, 41, false}, {1, 101, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.elements) + " elements, " + std::to_string(c.attributes) + " attributes");
        // Declared before the stream that is attached to its bytes, so it is destroyed after it.
        const std::string text = document(c.elements, c.attributes);
        YMemoryStream stream;
        stream.AttachData(text.data(), static_cast<int32_t>(text.size()));
        YXmlItem item;
        if (c.accepted) {
            EXPECT_TRUE(item.LoadComplete(stream, bounded));
            EXPECT_EQ(item.GetSubItemCount(), c.elements - 1);
        } else {
            ExpectError(CatchYException([&] { item.LoadComplete(stream, bounded); }),
                        "Invalid file contents. Too many elements.", 256);
        }
        // Without the bound the same text loads.
        stream.Seek(0, YStream::FromStart);
        EXPECT_TRUE(item.LoadComplete(stream));
    }
    EXPECT_EQ(YXmlItem::GetLimits().maxNodes, 0);
}

// A document written by Save begins with its declaration, which the tree
// does not keep: a tree at the node bound, saved, loads again under it. A
// declaration anywhere else counts, and no declaration passes the
// attribute bound.
TEST(YXmlParserTest, TheDeclarationOfASavedDocumentTakesNothingFromTheNodeBound)
{
    YXmlLimits bounded = YXmlItem::GetLimits();
    bounded.maxNodes = 100;
    bounded.maxAttributes = 8;
    YXmlItem tree(YString("r"));
    // The root, 59 children and 40 attributes make exactly 100 nodes, so a declaration that
    // counted would push the saved document over the bound.
    for (int i = 0; i < 59; ++i)
        tree.AddSubItem(YString("a"));
    for (int i = 0; i < 40; ++i)
        tree.GetSubItem(i)->SetAttributeInt(YString("v"), i);
    for (const bool compact : {true, false}) {
        SCOPED_TRACE(compact ? "compact" : "indented");
        YMemoryStream saved;
        tree.Save(saved, compact, YString("utf-8"));
        saved.Seek(0, YStream::FromStart);
        YXmlItem again;
        EXPECT_TRUE(again.LoadComplete(saved, bounded));
        EXPECT_EQ(again.GetSubItemCount(), 59);
    }
    struct Case
    {
        // Put in front of a body that already uses the whole node bound, so a prefix that counts
        // at all is refused.
        const char* prefix;
        const char* error; // null: accepted
    } cases[] = {
        {"<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>", nullptr},
        {"<!-- made by hand --><?xml version=\"1.0\"?>", nullptr},
        {"<?xml version=\"1.0\"?><?xml version=\"1.0\"?>", "Invalid file contents. Too many elements."},
        {"<?other a=\"1\"?>", "Invalid file contents. Too many elements."},
        {"<?xml a=\"1\" b=\"1\" c=\"1\" d=\"1\" e=\"1\" f=\"1\" g=\"1\" h=\"1\" i=\"1\"?>",
         "Invalid file contents. Too many attributes."},
    };
    // The root and 99 children, 100 nodes in total.
    std::string body = "<r>";
    for (int i = 1; i < 100; ++i)
        body += "<a/>";
    body += "</r>";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        const std::string text = c.prefix + body;
        YMemoryStream stream;
        stream.AttachData(text.data(), static_cast<int32_t>(text.size()));
        YXmlItem item;
        if (c.error == nullptr)
            EXPECT_TRUE(item.LoadComplete(stream, bounded));
        else
            ExpectError(CatchYException([&] { item.LoadComplete(stream, bounded); }), c.error, 256);
    }
}
