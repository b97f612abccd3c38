/*
 * Puts bytes on the clipboard under registered formats, takes them back and compares them. The
 * clipboard outlives a single test, so the tests that move data register a format built from their
 * own name. Sizes are checked only from below or loosely, while failures are read from the message
 * of the thrown YException.
 */
#include "framework/core/YClipboard.h"
#include "framework/core/YException.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// Keeps the low byte of each unit, which is enough for the ASCII messages compared here.
std::string Text(const YString& text)
{
    std::string out;
    for (int32_t i = 0; i < text.Length(); ++i)
        out += static_cast<char>(text.UnitAt(i));
    return out;
}

// A format of this test alone, so that tests never see each other's data.
uint32_t OwnFormat(const char* suffix)
{
    std::string name = std::string("YClipboardTest.") +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + "." + suffix;
    return YRegisterClipboardFormat(YString::YStringCopy8Bit(name.c_str()));
}

YByteData Bytes(const char* text)
{
    return YByteData::Copy(text, static_cast<int32_t>(std::strlen(text)));
}

// The clipboard may report more bytes than were put (the system rounds its
// blocks up), so the put bytes must come first.
void ExpectStartsWith(const YByteData& data, const char* text)
{
    const int32_t length = static_cast<int32_t>(std::strlen(text));
    // This must stop the helper on failure, because the next line reads length bytes and would run
    // past a shorter block.
    ASSERT_GE(data.Length(), length);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.Bytes()), length), std::string(text));
}

std::string MessageOfGet(uint32_t format)
{
    YByteData data;
    try
    {
        YClipboardGetData(format, data);
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.Code(), 0u);
        return Text(e.Message());
    }
    // Reached when the get succeeds, so a missing exception shows up in the caller as a text
    // mismatch.
    return "no exception";
}
}

TEST(YClipboardTest, OneNameGivesOneFormatIgnoringCase)
{
    const uint32_t first = YRegisterClipboardFormat("YClipboardTest.SameName");
    EXPECT_NE(first, 0u);
    EXPECT_EQ(YRegisterClipboardFormat("YClipboardTest.SameName"), first);
    EXPECT_EQ(YRegisterClipboardFormat("yclipboardtest.samename"), first);
    EXPECT_NE(YRegisterClipboardFormat("YClipboardTest.OtherName"), first);
}

TEST(YClipboardTest, EmptyNameIsRefused)
{
    EXPECT_EQ(YRegisterClipboardFormat(""), 0u);
}

TEST(YClipboardTest, DataRoundTripsAndOtherFormatsStay)
{
    const uint32_t a = OwnFormat("a");
    const uint32_t b = OwnFormat("b");
    // 26 is the exact length of the text: 10 for the opening tag, 5 for the numbers and 11 for the
    // closing tag.
    YClipboardSetData(a, Bytes("<spectrum>1 2 3</spectrum>"), 26);
    // Setting a second format does not empty the clipboard.
    YClipboardSetData(b, Bytes("second"), 6);

    YByteData taken;
    YClipboardGetData(a, taken);
    ExpectStartsWith(taken, "<spectrum>1 2 3</spectrum>");
    YClipboardGetData(b, taken);
    ExpectStartsWith(taken, "second");
}

TEST(YClipboardTest, OnlyTheGivenSizeIsPut)
{
    const uint32_t format = OwnFormat("size");
    // A memory stream's block is usually larger than its data.
    YClipboardSetData(format, Bytes("abcdefgh"), 3);
    YByteData taken;
    YClipboardGetData(format, taken);
    ExpectStartsWith(taken, "abc");
    EXPECT_LT(taken.Length(), 8 + 16) << "far more than the three bytes put";
    // A rounded-up block may have eight bytes or more, but the five after "abc" must not be the
    // rest of the source.
    if (taken.Length() >= 8)
    {
        EXPECT_NE(std::memcmp(taken.Bytes(), "abcdefgh", 8), 0);
    }
}

TEST(YClipboardTest, NoBytesChangeNothing)
{
    const uint32_t format = OwnFormat("keep");
    YClipboardSetData(format, Bytes("kept"), 4);
    // Neither an empty holder with a positive size nor real bytes with size 0 may replace or clear
    // what is there.
    YClipboardSetData(format, YByteData(), 10);
    YClipboardSetData(format, Bytes("ignored"), 0);
    YByteData taken;
    YClipboardGetData(format, taken);
    ExpectStartsWith(taken, "kept");
}

TEST(YClipboardTest, MissingDataIsReported)
{
    EXPECT_EQ(MessageOfGet(OwnFormat("never-set")), "No data present in clipboard. ");
}

TEST(YClipboardTest, TakenDataIsACopy)
{
    const uint32_t format = OwnFormat("copy");
    YClipboardSetData(format, Bytes("original"), 8);
    YByteData first;
    YClipboardGetData(format, first);
    // Writing needs a block of its own; the second get then shows that the clipboard kept the
    // original bytes.
    first.MakePrivate();
    first.MutableBytes()[0] = 'X';
    YByteData second;
    YClipboardGetData(format, second);
    ExpectStartsWith(second, "original");
}
