/*
 * Tests reading, seeking and writing through a fixed-size window over another stream, and bzip2
 * compression and decompression over memory streams. One helper turns a string into a finished
 * compressed stream, the other reads such a stream back in pieces and checks its state at the end.
 * Round trips chain the two, while the damage tests cut or alter the compressed string in between
 * and expect an exception with a fixed message and code.
 */
#include "installer/YBZIPStream.h"
#include "installer/YSizeStream.h"
#include "tests/installer/YInstallerTestSupport.h"

namespace {

// Finish writes the end mark; without it the result would count as cut data and Decompress would
// throw.
std::string Compress(const std::string& data, int32_t level = 100)
{
    YMemoryStream target;
    YBZIPStream stream(&target, true, level);
    stream.Write(data.data(), static_cast<int32_t>(data.size()));
    stream.Finish();
    return Contents(target);
}

// Reads until a call returns nothing, so a small piece spreads the output over many calls: 300000
// bytes with a piece of 1000 take at least 300 reads and a last empty one.
std::string Decompress(const std::string& compressed, int32_t piece = 65536)
{
    YMemoryStream source;
    Fill(source, compressed);
    YBZIPStream stream(&source, false, 100);
    std::string out;
    std::string buffer(static_cast<size_t>(piece), '\0');
    for (;;) {
        const int32_t got = stream.Read(buffer.data(), piece);
        if (got <= 0)
            break;
        out.append(buffer.data(), static_cast<size_t>(got));
    }
    EXPECT_TRUE(stream.IsAtEnd());
    EXPECT_EQ(stream.GetPosition(), static_cast<int64_t>(out.size()));
    return out;
}

} // namespace

TEST(YSizeStream, ReadsOnlyInsideItsWindow)
{
    YMemoryStream base;
    Fill(base, "0123456789");
    // The window begins where the base stands when it is made, here at '3', so its four bytes are
    // 3456.
    base.Seek(3, YStream::FromStart);
    YSizeStream window(&base, false, true, 4);
    char buffer[16] = {};
    EXPECT_EQ(window.Read(buffer, 16), 4);
    EXPECT_EQ(std::string(buffer, 4), "3456");
    EXPECT_TRUE(window.IsAtEnd());
    EXPECT_EQ(window.Read(buffer, 16), 0);
    EXPECT_EQ(window.GetSize(), 4);

    YSizeStream empty(&base, false, true, 0);
    EXPECT_TRUE(empty.IsAtEnd());
    EXPECT_EQ(empty.Read(buffer, 16), 0);
}

TEST(YSizeStream, SeeksAreClampedToTheWindow)
{
    YMemoryStream base;
    Fill(base, "0123456789");
    base.Seek(2, YStream::FromStart);
    YSizeStream window(&base, false, true, 5);
    struct Case
    {
        int64_t offset;
        int32_t origin;
        int64_t position;
        char next;
    };
    // The window covers 23456. Offsets are added to the origin, so -2 from the end is 5 - 2 = 3,
    // the byte '5'. The extreme offsets check that the sum is clamped and does not wrap: 5 +
    // INT64_MAX overflows a plain 64-bit addition. A next of 0 means that nothing was left to
    // read.
    const Case cases[] = {
        {1, YStream::FromStart, 1, '3'},   {100, YStream::FromStart, 5, 0}, {-7, YStream::FromStart, 0, '2'},
        {-2, YStream::FromEnd, 3, '5'},    {3, YStream::FromEnd, 5, 0},     {INT64_MIN, YStream::FromCurrent, 0, '2'},
        {INT64_MAX, YStream::FromEnd, 5, 0},
    };
    for (const Case& c : cases) {
        window.Seek(c.offset, c.origin);
        EXPECT_EQ(window.GetPosition(), c.position) << c.offset << "/" << c.origin;
        char next = 0;
        window.Read(&next, 1);
        EXPECT_EQ(next, c.next) << c.offset << "/" << c.origin;
    }
    ExpectError(CatchYException([&] { window.Seek(0, 3); }), "Invalid seek origin.", 2);
    YSizeStream fixed(&base, false, false, 5);
    ExpectError(CatchYException([&] { fixed.Seek(0, YStream::FromStart); }),
                "Seeking operation is forbidden for the size-stream.", 256);
}

TEST(YSizeStream, WritesWhatFitsThenRefusesTheRest)
{
    YMemoryStream base;
    YSizeStream window(&base, false, true, 3);
    EXPECT_EQ(window.Write("ab", 2), 2);
    // One byte of room is left: 'c' is written before the exception, so a refused write still
    // changes the base and moves the position to 3.
    ExpectError(CatchYException([&] { window.Write("cdef", 4); }),
                "The stream cannot be written, because its size is out of range.", 256);
    EXPECT_EQ(Contents(base), "abc");
    EXPECT_EQ(window.GetPosition(), 3);
}

TEST(YBZIPStream, RoundTripsData)
{
    const std::string inputs[] = {std::string(), "x", RepetitiveText(300000), RandomBytes(70000, 7)};
    for (const std::string& input : inputs) {
        const std::string compressed = Compress(input);
        EXPECT_EQ(compressed.substr(0, 4), "BZh9");
        EXPECT_EQ(Decompress(compressed), input) << input.size();
        EXPECT_EQ(Decompress(compressed, 1000), input) << input.size();
    }
    // Levels map to block sizes 1..9, the smallest levels included.
    EXPECT_EQ(Compress("abc", 1).substr(0, 4), "BZh1");
    EXPECT_EQ(Compress("abc", 55).substr(0, 4), "BZh5");
    EXPECT_EQ(Decompress(Compress("abc", 1)), "abc");
}

TEST(YBZIPStream, StopsAtTheEndMarkBeforeFollowingBytes)
{
    const std::string input = RepetitiveText(20000);
    YMemoryStream source;
    Fill(source, Compress(input) + RandomBytes(10000, 3));
    YBZIPStream stream(&source, false, 100);
    // The buffer has room for 10000 bytes more than the data, so reading on past the end mark
    // would show in the returned count.
    std::string out(30000, '\0');
    EXPECT_EQ(stream.Read(out.data(), 30000), 20000);
    EXPECT_EQ(out.substr(0, 20000), input);
    EXPECT_TRUE(stream.IsAtEnd());
    EXPECT_EQ(stream.Read(out.data(), 30000), 0);
}

TEST(YBZIPStream, CutOrDamagedDataIsInvalidContent)
{
    const std::string compressed = Compress(RepetitiveText(5000) + RandomBytes(3000, 11));
    // Every cut ends before the end mark: an error, never a wait for more.
    for (size_t cut = 0; cut < compressed.size(); cut += compressed.size() / 40 + 1) {
        // The first cut is 0, so a source without a single byte is an error too.
        const YException e = CatchYException([&] { Decompress(compressed.substr(0, cut)); });
        ExpectError(e, "Source compressed stream has invalid content.", 256);
    }
    // Offsets 0, 2 and 3 hit the BZh9 header: '9' is 0x39, and 0x39 ^ 0x55 is 0x6C, the letter l,
    // which is no block size. The last offset hits the compressed data.
    for (size_t at : {size_t(0), size_t(2), size_t(3), compressed.size() / 2}) {
        std::string damaged = compressed;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x55);
        const YException e = CatchYException([&] { Decompress(damaged); });
        ExpectError(e, "Source compressed stream has invalid content.", 256);
    }
}

TEST(YBZIPStream, UnfinishedCompressorCannotBeClosed)
{
    YMemoryStream target;
    YBZIPStream stream(&target, true, 100);
    stream.Write("abc", 3);
    // The refused Close leaves the stream usable: Finish and a second Close then succeed.
    ExpectError(CatchYException([&] { stream.Close(); }), "BZIP2 stream has not been terminated.", 256);
    stream.Finish();
    stream.Close();
    EXPECT_FALSE(stream.IsReady());
}
