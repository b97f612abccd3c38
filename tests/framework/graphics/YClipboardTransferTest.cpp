/*
 * Puts text, raw blocks, a stream and a colour on the clipboard and reads them back, checking both
 * the decoded value and the bytes behind it. The clipboard is state shared by every step: a read
 * sees what an earlier put left there, so the order of calls within a test is part of the test.
 * The block readers of YClipboardText are also fed hand-made byte blocks, which needs no clipboard
 * at all. Custom formats are reached through numbers registered by name.
 */
#include "framework/core/YException.h"
#include "framework/graphics/YClipboardTransfer.h"
#include "framework/core/YColor.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YXmlItem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

// Copies by Length() rather than up to a zero, so a stray zero unit inside the text makes a
// comparison fail instead of hiding what follows it.
std::u16string Units(const YString& text)
{
    std::u16string units;
    for (int32_t i = 0; i < text.Length(); ++i)
        units.push_back(text.UnitAt(i));
    return units;
}

YByteData Bytes(const void* bytes, int32_t length)
{
    return YByteData::Copy(bytes, length);
}

// Runs the body and returns the message of the YException it raises, cut to one byte a unit, which
// suits ASCII messages. Other exception types pass through to the test runner, and a body that
// raises nothing gives a marker that no expected message matches.
std::string MessageOf(const std::function<void()>& body)
{
    try {
        body();
    } catch (const YException& error) {
        std::string text;
        for (int32_t i = 0; i < error.Message().Length(); ++i)
            text.push_back(static_cast<char>(error.Message().UnitAt(i)));
        return text;
    }
    return "(nothing raised)";
}

TEST(YClipboardTransferTest, TextRoundTripsAsUnicodeWithItsTerminator)
{
    // Mixes characters that fit one byte with the euro sign and a CJK character, so a detour
    // through 8-bit text would lose something.
    const char16_t greeting[] = u"Gr\u00FC\u00DFe \u20AC \u5B57";
    const YString text = YString::YStringWide(greeting);
    YClipboardSetText(text);
    EXPECT_EQ(Units(YClipboardGetText()), std::u16string(greeting));

    YByteData block;
    YClipboardGetData(YClipboardFormatUnicodeText, block);
    ASSERT_GE(block.Length(), (text.Length() + 1) * 2);
    // Starts at a non-zero value, so the zero checked below has to come from the block.
    char16_t last = 1;
    std::memcpy(&last, block.Bytes() + text.Length() * 2, 2);
    EXPECT_EQ(last, 0); // the terminating zero unit goes with the text

    // A literal (8-bit) text and the empty text (the terminator alone).
    YClipboardSetText("plain ascii");
    EXPECT_EQ(Units(YClipboardGetText()), u"plain ascii");
    YClipboardSetText(YString());
    EXPECT_EQ(YClipboardGetText().Length(), 0);
}

TEST(YClipboardTransferTest, TextBlocksAreReadToTheFirstZeroOrTheWholeBlock)
{
    const char16_t withZero[] = {u'a', u'b', 0, u'c'};
    EXPECT_EQ(Units(YClipboardText::FromUnicodeBlock(Bytes(withZero, sizeof withZero))), u"ab");
    const char16_t noZero[] = {u'x', u'y', u'z'};
    EXPECT_EQ(Units(YClipboardText::FromUnicodeBlock(Bytes(noZero, sizeof noZero))), u"xyz");
    // An odd byte at the end is not half a unit.
    EXPECT_EQ(Units(YClipboardText::FromUnicodeBlock(Bytes(noZero, 5))), u"xy");
    EXPECT_EQ(YClipboardText::FromUnicodeBlock(YByteData()).Length(), 0);

    // 8-bit text in the Western code page: é and € become their characters.
    const char ansi[] = "caf\xE9 \x80\0tail";
    // sizeof counts the bytes after the embedded zero too, so "tail" reaches the reader and has to
    // be cut off there.
    EXPECT_EQ(Units(YClipboardText::FromAnsiBlock(Bytes(ansi, sizeof ansi))), u"caf\u00E9 \u20AC");
    EXPECT_EQ(Units(YClipboardText::FromAnsiBlock(Bytes("abc", 3))), u"abc");
    EXPECT_EQ(YClipboardText::FromAnsiBlock(YByteData()).Length(), 0);
}

TEST(YClipboardTransferTest, StreamsPutTheirSizeAndReadBackAtPositionZero)
{
    const uint32_t format = YRegisterClipboardFormat("YClipboardTransferTest Stream");
    ASSERT_NE(format, 0u);
    YMemoryStream out;
    out.Reserve(4096); // capacity beyond the size: only the size goes
    const char payload[] = "<Item a=\"1\"/>";
    out.Write(payload, static_cast<int32_t>(std::strlen(payload)));
    YClipboardPutStream(format, out);
    EXPECT_EQ(out.Size(), static_cast<int32_t>(std::strlen(payload)));

    YMemoryStream in;
    // The old content has to be replaced, not appended to: the payload is compared from the first
    // byte.
    in.Write("old", 3);
    YClipboardGetStream(format, in);
    EXPECT_EQ(in.GetPosition(), 0);
    ASSERT_GE(in.Size(), static_cast<int32_t>(std::strlen(payload)));
    EXPECT_EQ(std::memcmp(in.Data(), payload, std::strlen(payload)), 0);

    // An empty stream and an empty block leave the clipboard as it was.
    YMemoryStream empty;
    YClipboardPutStream(format, empty);
    YClipboardPutData(format, YByteData());
    YByteData block;
    YClipboardGetData(format, block);
    EXPECT_GE(block.Length(), static_cast<int32_t>(std::strlen(payload)));
    EXPECT_EQ(std::memcmp(block.Bytes(), payload, std::strlen(payload)), 0);
}

TEST(YClipboardTransferTest, AFormatWithoutDataRaisesAndKeepsTheStream)
{
    const uint32_t format = YRegisterClipboardFormat("YClipboardTransferTest Never Put");
    ASSERT_NE(format, 0u);
    YMemoryStream stream;
    stream.Write("kept", 4);
    // rfind with position 0 is a prefix test, so the rest of the message is left open.
    EXPECT_EQ(MessageOf([&] { YClipboardGetStream(format, stream); }).rfind("No data present in clipboard. ", 0), 0u);
    EXPECT_EQ(stream.Size(), 4);
    EXPECT_EQ(std::memcmp(stream.Data(), "kept", 4), 0);

    // Another format's data stays when one format is replaced.
    const uint32_t other = YRegisterClipboardFormat("YClipboardTransferTest Other");
    const char first[] = "first";
    const char second[] = "second";
    YClipboardPutData(other, Bytes(first, 5));
    YClipboardSetText("text beside it");
    // Replaces the first block while the text lies beside it; the reads below need both the new
    // block and the untouched text.
    YClipboardPutData(other, Bytes(second, 6));
    YByteData block;
    YClipboardGetData(other, block);
    EXPECT_EQ(std::memcmp(block.Bytes(), second, 6), 0);
    EXPECT_EQ(Units(YClipboardGetText()), u"text beside it");
}

} // namespace

TEST(YClipboardTransferTest, AColourGoesOnTheClipboardAsAnXmlDocumentOfItsOwnFormat)
{
    YClipboardSetColor(YColor(0x80C86432u)); // alpha 80, red C8, green 64, blue 32
    const uint32_t format = YRegisterClipboardFormat(YString("tarnwell color"));
    ASSERT_NE(format, 0u);
    YXmlItem item;
    YXmlItem::PasteFromClipboard(format, item);
    EXPECT_EQ(Units(item.name), u"YColor");
    // The text is written red, green, blue, alpha, while the number holds alpha first: 0x80C86432
    // becomes C8643280.
    EXPECT_EQ(Units(item.text), u"C8643280");
    YByteData bytes;
    YClipboardGetData(format, bytes);
    const std::string document(reinterpret_cast<const char*>(bytes.Bytes()), static_cast<size_t>(bytes.Length()));
    EXPECT_NE(document.find("utf-8"), std::string::npos);
}
