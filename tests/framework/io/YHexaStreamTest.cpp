/*
 * Checks a stream that keeps each byte as two hexadecimal digits in another stream, here a memory
 * stream. Callers count in bytes while the target counts in digits. The position is the target's
 * own, so rewinding or refilling the target also moves the hex stream.
 */
#include "framework/io/YHexaStream.h"
#include "tests/framework/io/YIOTestSupport.h"

#include <gtest/gtest.h>

TEST(YHexaStreamTest, WritesUpperCasePairsAndReadsThemBack)
{
    YMemoryStream target;
    YHexaStream hex(target);
    hex.Write("\x0A\xFF", 2);
    EXPECT_EQ(Contents(target), "0AFF");
    EXPECT_EQ(hex.GetPosition(), 2);

    target.Seek(0, YStream::FromStart);
    uint8_t bytes[4] = {};
    EXPECT_EQ(hex.Read(bytes, 4), 2);
    EXPECT_EQ(bytes[0], 0x0A);
    EXPECT_EQ(bytes[1], 0xFF);
    EXPECT_EQ(hex.Read(bytes, 4), 0);
}

TEST(YHexaStreamTest, ReadingAcceptsLowerCaseAndDropsAnOddDigit)
{
    YMemoryStream target;
    YHexaStream hex(target);
    uint8_t bytes[4] = {};
    Fill(target, "0aff");
    EXPECT_EQ(hex.Read(bytes, 4), 2);
    EXPECT_EQ(bytes[1], 0xFF);
    Fill(target, "0AF");
    // The pair 0A makes one byte, and the single F left over is dropped without an error.
    EXPECT_EQ(hex.Read(bytes, 4), 1);
    EXPECT_EQ(bytes[0], 0x0A);
    Fill(target, "0G");
    ExpectError(CatchYException([&] { hex.Read(bytes, 4); }), "Invalid character to be converted to a number.",
                YException::General);
}

TEST(YHexaStreamTest, ReadsInPiecesOf128Bytes)
{
    YMemoryStream target;
    Fill(target, std::string(300, '7'));
    YHexaStream hex(target);
    uint8_t bytes[200];
    // 300 digits make 150 bytes, so the read ends short of the 200 asked for but has to go on past
    // 128.
    EXPECT_EQ(hex.Read(bytes, 200), 150);
    EXPECT_EQ(bytes[149], 0x77);

    YMemoryStream big;
    YHexaStream writer(big);
    std::string data(300, '\x5C');
    writer.Write(data.data(), 300);
    EXPECT_EQ(big.Size(), 600);
}

TEST(YHexaStreamTest, PositionsAndSizesAreInBytes)
{
    YMemoryStream target;
    Fill(target, "0123456");
    YHexaStream hex(target);
    EXPECT_EQ(hex.GetSize(), 3);
    // Byte 5 stands at digit 10, but the target holds only 7 digits.
    hex.Seek(5, YStream::FromStart);
    EXPECT_EQ(target.GetPosition(), 7); // clamped by the memory stream
    Fill(target, std::string(20, '0'));
    hex.Seek(5, YStream::FromStart);
    EXPECT_EQ(target.GetPosition(), 10);
    EXPECT_EQ(hex.GetPosition(), 5);
    EXPECT_TRUE(hex.IsReady());
}
