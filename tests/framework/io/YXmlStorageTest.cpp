/*
 * Builds small YXmlItem trees, saves them through the storage calls and compares the bytes, then
 * loads many of them back to see what survives the trip. Output goes to a memory stream, a
 * compressed stream, hexadecimal text, the clipboard or a file, and the expected document is
 * spelled out where its layout matters. Several cases cut a stored document short or give an item
 * an empty name, so that the load or save has to fail with a YException. The file cases also check
 * what is left on disk afterwards. The size limits are set through static calls, not on one item,
 * so the case that lowers them puts them back.
 */
#include "framework/core/YClipboard.h"
#include "framework/io/YStdFileStream.h"
#include "framework/io/YXmlItem.h"
#include "tests/framework/io/YIOTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Matches only saves made with the encoding name "utf-8", because the name passed to Save also
// appears in the declaration. The line feed at its end is there in compact output too.
const std::string Declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// Returns the raw bytes of one save. Each call uses a fresh stream, so the same item can be saved
// several times and the results compared.
std::string Saved(YXmlItem& item, bool compact, const char* encoding = "utf-8")
{
    YMemoryStream stream;
    item.Save(stream, compact, YString(encoding));
    return Contents(stream);
}

// Expects a fresh item: name and text are overwritten, but a second call on the same root would
// add a second "s" child.
void BuildSample(YXmlItem& root)
{
    root.name = YString("r");
    root.text = YString("hi");
    root.AddSubItem(YString("s"))->SetAttribute(YString("v"), YString("2"));
}

// Only makes up a path; nothing is created, and the caller removes whatever it puts there. The
// clock count keeps leftovers of an earlier run from being picked up under the same name.
std::filesystem::path TempFile(const char* name)
{
    return std::filesystem::temp_directory_path() /
           ("yio-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "-" + name);
}

// Reads in binary mode so that line ends are compared exactly as they were written. A file that
// cannot be opened gives an empty string, not an error.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream data;
    data << in.rdbuf();
    return data.str();
}

} // namespace

TEST(YXmlStorageTest, IndentedAndCompactLayouts)
{
    YXmlItem leaf(YString("r"));
    // Set as b then a, but expected as a then b: attributes are written in the order of their
    // names, not in the order they were set.
    leaf.SetAttribute(YString("b"), YString("1"));
    leaf.SetAttribute(YString("a"), YString("x&y"));
    EXPECT_EQ(Saved(leaf, false), Declaration + "<r a=\"x&amp;y\" b=\"1\"/>\n");

    YXmlItem root;
    BuildSample(root);
    // Indented, the text gets a line of its own one tab deeper than its tag, like a child item.
    // Compact, it follows the tag directly, and a line feed comes only after the child and after
    // the root's end tag.
    EXPECT_EQ(Saved(root, false), Declaration + "<r>\n\thi\n\t<s v=\"2\"/>\n</r>\n");
    EXPECT_EQ(Saved(root, true), Declaration + "<r>hi<s v=\"2\"/>\n</r>\n");

    // Below level 1 everything shares the line of its level-1 ancestor.
    YXmlItem deep(YString("a"));
    deep.AddSubItem(YString("b"))->AddSubItem(YString("c"))->AddSubItem(YString("d"));
    deep.AddSubItem(YString("e"));
    EXPECT_EQ(Saved(deep, true), Declaration + "<a><b><c><d/></c></b>\n<e/>\n</a>\n");
}

TEST(YXmlStorageTest, IndentationIsCappedAt32Tabs)
{
    YXmlItem root(YString("l0"));
    YXmlItem* item = &root;
    // The chain ends two levels past the cap: l32 is the last item whose depth equals its tabs,
    // while l33 and l34 would need 33 and 34 tabs and get 32.
    for (int i = 1; i <= 34; ++i)
        item = item->AddSubItem(YString::YStringCopy8Bit(("l" + std::to_string(i)).c_str()));
    std::string text = Saved(root, false);
    EXPECT_NE(text.find("\n" + std::string(32, '\t') + "<l34/>\n"), std::string::npos);
    EXPECT_EQ(text.find(std::string(33, '\t')), std::string::npos);
}

TEST(YXmlStorageTest, LongTextIsCutAtSpacesAndReadBack)
{
    std::string words;
    // Sixteen words of 9 letters with 15 spaces between them make 144 + 15 = 159 characters. Each
    // word has its own letter, so a lost or swapped word would show.
    for (int i = 0; i < 16; ++i)
        words += (i ? " " : "") + std::string(9, static_cast<char>('a' + i));
    ASSERT_EQ(words.size(), 159u);
    YXmlItem item(YString("t"));
    item.text = YString::YStringCopy8Bit(words.c_str());
    std::string saved = Saved(item, false);
    // Seven words with their spaces take 7 * 9 + 6 = 69 characters; an eighth would make 79. The
    // spaces at 69 and 139 give way to the line breaks, so the pieces start at 0, 70 and 140, and
    // the last holds the remaining two words.
    EXPECT_EQ(saved, Declaration + "<t>\n\t" + words.substr(0, 69) + "\n\t" + words.substr(70, 69) + "\n\t" +
                         words.substr(140) + "\n</t>\n");
    YMemoryStream stream;
    Fill(stream, saved);
    YXmlItem loaded;
    ASSERT_TRUE(loaded.Load(stream));
    // The reader must turn each break and its indentation back into a single space, or the text
    // would differ from the original 159 characters.
    EXPECT_EQ(Utf8(loaded.text), words);
}

TEST(YXmlStorageTest, LineFeedsInTextTravelAsReferences)
{
    YXmlItem item(YString("t"));
    item.text = YString("one\ntwo\n");
    item.SetAttribute(YString("v"), YString("a\tb\r\nc"));
    std::string saved = Saved(item, false);
    // Within an attribute value only the line feed becomes a reference; the tab and the carriage
    // return are written as they are.
    EXPECT_NE(saved.find("v=\"a\tb\r&#10;c\""), std::string::npos);
    YMemoryStream stream;
    Fill(stream, saved);
    YXmlItem loaded;
    ASSERT_TRUE(loaded.Load(stream));
    // The line feed between the words comes back, the one at the end of the text does not.
    EXPECT_EQ(Utf8(loaded.text), "one\ntwo");
    // The reader drops carriage returns.
    EXPECT_EQ(Utf8(loaded.GetAttribute(YString("v"))), "a\tb\nc");
}

// Names, values and text of every width: ASCII, two- and three-byte
// characters, a surrogate pair, a lone surrogate (written as U+FFFD), the
// characters written as references, and literal as well as built strings.
TEST(YXmlStorageTest, Utf8OutputOfEveryKindOfText)
{
    // The array has no terminating zero, so the length 3 is passed along. The middle unit is a
    // high surrogate without its partner, which has no UTF-8 form of its own.
    const char16_t lone[] = {u'x', 0xD800, u'y'};
    YString loneSurrogate;
    loneSurrogate.AppendUnits(lone, 3);
    YXmlItem item(FromUtf8("r\xC3\xA9"));
    item.SetAttribute(YString("a"), FromUtf8("\xE2\x82\xAC<&>\"'\n\xF0\x9F\x8E\xB5"));
    item.SetAttribute(FromUtf8("\xC3\xB6"), loneSurrogate);
    item.SetAttribute(YString("lit"), YString("plain"));
    item.AddSubItem(YString("s"))->text = FromUtf8("caf\xC3\xA9 & \xF0\x9F\x8E\xB5");
    // The attributes are again in name order, with the non-ASCII name last. The five markup
    // characters and the line feed turn into references, while the euro sign and the surrogate
    // pair are written directly as three and four bytes.
    const std::string start = "<r\xC3\xA9 a=\"\xE2\x82\xAC&lt;&amp;&gt;&quot;&apos;&#10;\xF0\x9F\x8E\xB5\" "
                              "lit=\"plain\" \xC3\xB6=\"x\xEF\xBF\xBDy\">";
    EXPECT_EQ(Saved(item, false), Declaration + start + "\n\t<s>\n\t\tcaf\xC3\xA9 &amp; \xF0\x9F\x8E\xB5\n\t</s>\n</r\xC3\xA9>\n");
    EXPECT_EQ(Saved(item, true), Declaration + start + "<s>caf\xC3\xA9 &amp; \xF0\x9F\x8E\xB5</s>\n</r\xC3\xA9>\n");
    // The same document through another codec holds the same characters.
    std::string latin = Saved(item, false, "iso-8859-1");
    // In Latin-1 the accented letter is the single byte E9 instead of C3 A9. Only characters which
    // that encoding can hold are looked for here.
    EXPECT_NE(latin.find("<r\xE9 a=\""), std::string::npos);
    EXPECT_NE(latin.find("caf\xE9 &amp; "), std::string::npos);
}

TEST(YXmlStorageTest, Utf16Output)
{
    YXmlItem item(YString("r"));
    std::string saved = Saved(item, false, "utf-16");
    ASSERT_GE(saved.size(), 4u);
    // The output begins with the byte order mark FF FE, followed by little-endian units. The
    // length 4 is given because the expected bytes contain a zero, at which a plain C string would
    // end.
    EXPECT_EQ(saved.substr(0, 4), std::string("\xFF\xFE<\0", 4));
    std::string expected = "<?xml version=\"1.0\" encoding=\"utf-16\"?>\n<r/>\n";
    std::string wide;
    // The expected text is pure ASCII, so each UTF-16 unit is the character followed by a zero
    // byte. The two bytes of the mark are skipped in the comparison.
    for (char c : expected) {
        wide.push_back(c);
        wide.push_back('\0');
    }
    EXPECT_EQ(saved.substr(2), wide);
}

TEST(YXmlStorageTest, EmptyNameIsRefusedAfterWhatWasWritten)
{
    YXmlItem item(YString("p"));
    item.AddSubItem(YString());
    YMemoryStream stream;
    // The name is checked only when the writer reaches the child, so the declaration and the
    // parent's start tag are already in the stream. Save does not take them back; a caller writing
    // to a stream has to deal with the partial output.
    ExpectError(CatchYException([&] { item.Save(stream, false, YString("utf-8")); }),
                "XML entity cannot have empty name.", YException::General);
    EXPECT_EQ(Contents(stream), Declaration + "<p>\n");
}

TEST(YXmlStorageTest, CompressedStreamRoundTripAndPlainFallback)
{
    YXmlItem root;
    BuildSample(root);
    YMemoryStream stream;
    // The six bytes in front show that saving and loading work from the current position: the
    // compressed data must begin at offset 6, with 0x78 as its first byte, and the stream is moved
    // back there before loading.
    stream.Write("prefix", 6);
    root.SaveToCompressedStream(stream, YString("utf-8"));
    EXPECT_EQ(static_cast<uint8_t>(Contents(stream)[6]), 0x78);
    stream.Seek(6, YStream::FromStart);
    YXmlItem loaded;
    loaded.LoadFromCompressedStream(stream);
    EXPECT_EQ(Utf8(loaded.name), "r");
    EXPECT_EQ(Utf8(loaded.text), "hi");
    EXPECT_EQ(Utf8(loaded.GetRequiredSubItem(YString("s"))->GetAttribute(YString("v"))), "2");

    YMemoryStream plain;
    // Without a zlib header at the current position the data is read as plain XML. The two leading
    // characters are no part of the document, so looking at the start of the stream instead would
    // fail.
    Fill(plain, "xx<settings a=\"1\"/>");
    plain.Seek(2, YStream::FromStart);
    YXmlItem fromPlain;
    fromPlain.LoadFromCompressedStream(plain);
    EXPECT_EQ(Utf8(fromPlain.name), "settings");
}

TEST(YXmlStorageTest, TruncatedCompressedDocumentIsAnError)
{
    YXmlItem root(YString("settings"));
    for (int i = 0; i < 500; ++i)
        root.AddSubItem(YString("p"))->SetAttributeInt(YString("v"), i * 7919);
    YMemoryStream full;
    root.SaveToCompressedStream(full, YString("utf-8"));
    std::string bytes = Contents(full);
    // The cuts leave the two-byte zlib header alone, a third of the data, and all but the last 12
    // bytes. The last one removes the 4-byte checksum and 8 bytes before it, so even a nearly
    // whole document must not load.
    for (size_t cut : {size_t(2), bytes.size() / 3, bytes.size() - 12}) {
        YMemoryStream cutShort;
        Fill(cutShort, bytes.substr(0, cut));
        YXmlItem loaded;
        EXPECT_THROW(loaded.LoadFromCompressedStream(cutShort), YException) << cut;
    }
}

TEST(YXmlStorageTest, HexadecimalTextForms)
{
    YMemoryStream bytes;
    Fill(bytes, std::string("\x00\xAB\x7F", 3));
    YXmlItem holder(YString("h"));
    holder.EncodeStreamToText(bytes, false);
    EXPECT_EQ(Utf8(holder.text), "00AB7F");

    // Encoding writes upper-case digits, but decoding takes lower-case ones as well.
    holder.text = YString("00ab7f");
    YMemoryStream decoded;
    holder.DecodeTextToStream(decoded, false);
    EXPECT_EQ(Contents(decoded), std::string("\x00\xAB\x7F", 3));
    // The target is left at its start, so a caller can read the decoded bytes without seeking
    // first.
    EXPECT_EQ(decoded.GetPosition(), 0);

    holder.text = YString("0G");
    ExpectError(CatchYException([&] { holder.DecodeTextToStream(decoded, false); }),
                "Invalid character to be converted to a number.", YException::General);
}

TEST(YXmlStorageTest, ItemAsCompressedTextRoundTrip)
{
    YXmlItem settings(YString("Settings"));
    settings.SetAttributeDouble(YString("Gain"), 0.5);
    settings.AddSubItem(YString("Band"))->SetAttribute(YString("Type"), YString("Peak"));
    YXmlItem holder(YString("DefaultSettings"));
    holder.SetTextFromItem(settings, true);
    std::string hex = Utf8(holder.text);
    // These are the hexadecimal digits of 0x78, the first byte of the zlib data, which shows that
    // the item was compressed before it was turned into text.
    EXPECT_EQ(hex.substr(0, 2), "78");
    EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos);

    YXmlItem restored;
    holder.LoadItemFromText(restored, true);
    EXPECT_EQ(Utf8(restored.name), "Settings");
    // Set as "Gain" and found as "gain": attribute and item names are looked up without regard to
    // case. The number was stored as text with twelve decimals.
    EXPECT_EQ(Utf8(restored.GetAttribute(YString("gain"))), "0.500000000000");
    EXPECT_EQ(Utf8(restored.GetRequiredSubItem(YString("band"))->GetAttribute(YString("type"))), "Peak");

    // Half of the digits means that the end of the compressed data is gone, which has to be an
    // error and not a shorter item.
    holder.text = holder.text.Mid(0, holder.text.Length() / 2);
    EXPECT_THROW(holder.LoadItemFromText(restored, true), YException);
}

TEST(YXmlStorageTest, FilesAreReplacedOnlyWhenWhollyWritten)
{
    auto path = TempFile("config.xml");
    YString name = FromUtf8(path.string());
    YXmlItem config(YString("Configuration"));
    config.SetAttributeInt(YString("Surround"), 1);
    config.SaveToFile(name, false, YString("utf-8"));
    EXPECT_EQ(ReadFile(path), Declaration + "<Configuration Surround=\"1\"/>\n");

    // A save that fails half way keeps the previous file.
    YXmlItem broken(YString("Configuration"));
    broken.AddSubItem(YString("ok"));
    // The nameless child comes after a good one, so the save fails when part of the document has
    // already been produced.
    broken.AddSubItem(YString());
    EXPECT_THROW(broken.SaveToFile(name, false, YString("utf-8")), YException);
    EXPECT_EQ(ReadFile(path), Declaration + "<Configuration Surround=\"1\"/>\n");
    EXPECT_TRUE(TemporaryFilesOf(path).empty());

    YXmlItem loaded;
    loaded.LoadFromFile(name);
    EXPECT_EQ(Utf8(loaded.GetAttribute(YString("surround"))), "1");

    // A file cut short does not load as if it were whole.
    {
        // The inner block closes the stream, so the shortened text is in the file before the load
        // starts. The Preset element is complete; only the end tag of Configuration is missing.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << Declaration << "<Configuration>\n\t<Preset name=\"a\"/>\n";
    }
    ExpectError(CatchYException([&] { loaded.LoadFromFile(name); }),
                "Invalid file contents. Unexpected end of document.", YException::DataError);
    std::filesystem::remove(path);
    EXPECT_THROW(loaded.LoadFromFile(name), YException);
}

TEST(YXmlStorageTest, ClipboardCarriesAnIndentedDocument)
{
    uint32_t format = YRegisterClipboardFormat(YString("YIOTestSettings"));
    ASSERT_NE(format, 0u);
    YXmlItem root;
    BuildSample(root);
    YXmlItem::CopyToClipboard(format, root);
    YByteData data;
    YClipboardGetData(format, data);
    // The length is compared along with the bytes, so the clipboard data is exactly the document,
    // with no terminating zero counted.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.Bytes()), static_cast<size_t>(data.Length())),
              Declaration + "<r>\n\thi\n\t<s v=\"2\"/>\n</r>\n");
    YXmlItem pasted;
    YXmlItem::PasteFromClipboard(format, pasted);
    EXPECT_EQ(Utf8(pasted.text), "hi");
    EXPECT_EQ(pasted.GetSubItemCount(), 1);

    const char cut[] = "<r><s v=\"2\"/>";
    // The array size includes the terminating zero, so one is taken off: 14 - 1 = 13 bytes of XML.
    YClipboardSetData(format, YByteData::Copy(cut, sizeof cut - 1), sizeof cut - 1);
    ExpectError(CatchYException([&] { YXmlItem::PasteFromClipboard(format, pasted); }),
                "Invalid file contents. Unexpected end of document.", YException::DataError);
}

// A document the reader would refuse for its size is never written: the
// old file stays and nothing is left beside it.
TEST(YXmlStorageTest, ASaveLargerThanTheReadingBoundIsRefused)
{
    auto path = TempFile("bounded.xml");
    const YString name = FromUtf8(path.string());
    YXmlItem small(YString("r"));
    small.SaveToFile(name, false, YString("utf-8"));
    const std::string before = ReadFile(path);

    // Kept for the end of the test, since the lowered bound would otherwise stay in force for the
    // cases that run after it.
    const YXmlLimits saved = YXmlItem::GetLimits();
    YXmlLimits limits = saved;
    limits.maxDocumentBytes = 1000;
    YXmlItem::SetLimits(limits);
    YXmlItem large(YString("r"));
    // Even the shortest element, with a one-digit number, takes 16 characters, so a hundred of
    // them make at least 1600 bytes and exceed the bound of 1000.
    for (int i = 0; i < 100; ++i)
        large.AddSubItem(YString("element"))->SetAttributeInt(YString("i"), i);
    const YException error = CatchYException([&] { large.SaveToFile(name, false, YString("utf-8")); });
    EXPECT_NE(Utf8(error.Message()).find("1000"), std::string::npos) << Utf8(error.Message());
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_TRUE(TemporaryFilesOf(path).empty());

    // Within the bound the same save goes through, and reads back.
    limits.maxDocumentBytes = 1 << 20;
    YXmlItem::SetLimits(limits);
    large.SaveToFile(name, false, YString("utf-8"));
    YXmlItem read;
    read.LoadFromFile(name);
    EXPECT_EQ(read.GetSubItemCount(), 100);
    YXmlItem::SetLimits(saved);
    std::filesystem::remove(path);
}

TEST(YXmlStorageTest, EverySaveWritesATemporaryFileOfItsOwn)
{
    const YString path = FromUtf8("/data/presets.xml");
    const std::string first = Utf8(YXmlItem::TemporaryFileFor(path));
    const std::string second = Utf8(YXmlItem::TemporaryFileFor(path));
    EXPECT_NE(first, second);
    for (const std::string& name : {first, second}) {
        // A reverse search limited to position 0 is a test for the beginning of the string.
        // Keeping the full path in front puts the temporary file in the same folder as its target.
        EXPECT_EQ(name.rfind("/data/presets.xml.", 0), 0u) << name;
        EXPECT_EQ(name.substr(name.size() - 4), ".tmp") << name;
        // The process is part of the name: other processes never meet it.
        EXPECT_NE(name.find(std::to_string(YFileStreamPlatform::ProcessId())), std::string::npos) << name;
    }
}

#ifndef _WIN32
// A replacing save keeps what the replaced file was: its access mode, and
// through a symbolic link the link itself; a file nobody may write is
// refused (as the system refuses it on Windows), also for root.
TEST(YXmlStorageTest, AReplacedFileKeepsItsModeAndItsLink)
{
    const auto folder = TempFile("replace");
    std::filesystem::create_directories(folder / "real");
    const auto target = folder / "real" / "presets.xml";
    const auto link = folder / "presets.xml";
    YXmlItem document(YString("r"));
    document.SaveToFile(FromUtf8(target.string()), false, YString("utf-8"));
    // A relative link target is resolved from the folder of the link, so this leads to
    // real/presets.xml beside it.
    std::filesystem::create_symlink(std::filesystem::path("real") / "presets.xml", link);

    using std::filesystem::perms;
    // Mode 0640. The save through the link must end with the same bits on the target, although the
    // contents are new.
    std::filesystem::permissions(target, perms::owner_read | perms::owner_write | perms::group_read);
    document.SetAttributeInt(YString("v"), 1);
    document.SaveToFile(FromUtf8(link.string()), false, YString("utf-8"));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_NE(ReadFile(target).find("v=\"1\""), std::string::npos);
    EXPECT_EQ(std::filesystem::status(target).permissions() & perms::all,
              perms::owner_read | perms::owner_write | perms::group_read);
    EXPECT_TRUE(TemporaryFilesOf(target).empty());
    EXPECT_TRUE(TemporaryFilesOf(link).empty());

    std::filesystem::permissions(target, perms::owner_read | perms::group_read | perms::others_read);
    const std::string before = ReadFile(target);
    document.SetAttributeInt(YString("v"), 2);
    // The read-only target (mode 0444) must be refused both through the link and by its own path,
    // with contents and mode unchanged after each attempt.
    for (const auto& path : {link, target}) {
        SCOPED_TRACE(path.string());
        EXPECT_THROW(document.SaveToFile(FromUtf8(path.string()), false, YString("utf-8")), YException);
        EXPECT_EQ(ReadFile(target), before);
        EXPECT_EQ(std::filesystem::status(target).permissions() & perms::all,
                  perms::owner_read | perms::group_read | perms::others_read);
        EXPECT_TRUE(TemporaryFilesOf(target).empty());
    }
    EXPECT_TRUE(std::filesystem::is_symlink(link));

    // A link to a file not made yet creates the file where it leads.
    const auto dangling = folder / "new.xml";
    std::filesystem::create_symlink(std::filesystem::path("real") / "new.xml", dangling);
    document.SaveToFile(FromUtf8(dangling.string()), false, YString("utf-8"));
    EXPECT_TRUE(std::filesystem::is_symlink(dangling));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "real" / "new.xml"));
    std::filesystem::remove_all(folder);
}
#endif
