/*
 * Runs YZLibStream in both directions over memory streams: data is deflated, inflated again and
 * compared, and damaged, shortened or oversized input has to end in a YException. Compress gives
 * the other cases their valid zlib data, which they then use whole, cut or overwrite. A deflating
 * stream must be finished before it is closed. The last case compares two header checks on
 * two-byte samples.
 */
#include "framework/io/YZLibStream.h"
#include "tests/framework/io/YIOTestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Finish has to come before Close, which reports an unterminated stream otherwise. Empty data
// skips the write and still gives a complete zlib stream.
std::string Compress(const std::string& data)
{
    YMemoryStream target;
    YZLibStream z(&target, YZLibStream::Deflate);
    if (!data.empty())
        z.Write(data.data(), static_cast<int32_t>(data.size()));
    z.Finish();
    z.Close();
    return Contents(target);
}

// The fixed seed gives the same data in every run. Six random letters can be compressed, but not
// down to almost nothing as a repeated byte would be.
std::string SampleData(size_t size)
{
    std::mt19937 random(7);
    std::string data;
    for (size_t i = 0; i < size; ++i)
        data.push_back(static_cast<char>('a' + random() % 6));
    return data;
}

} // namespace

TEST(YZLibStreamTest, LevelsFromQuality)
{
    // The expected levels follow (quality - 1) / 10, held within 0 to 9: 11 and 20 give 1, 91
    // gives 9, and 500 would give 49 but stays at 9.
    struct Case
    {
        int32_t quality, level;
    };
    for (Case c : {Case{0, 0}, Case{1, 0}, Case{10, 0}, Case{11, 1}, Case{20, 1}, Case{91, 9}, Case{100, 9},
                   Case{500, 9}})
        EXPECT_EQ(YZLibStream::LevelOf(c.quality), c.level) << c.quality;
}

TEST(YZLibStreamTest, RoundTripsThroughRealZlib)
{
    for (size_t size : {size_t(0), size_t(1), size_t(4096), size_t(8192), size_t(100000)}) {
        std::string data = SampleData(size);
        std::string compressed = Compress(data);
        ASSERT_GE(compressed.size(), 8u); // header and trailer at least
        EXPECT_EQ(static_cast<uint8_t>(compressed[0]), 0x78);

        YMemoryStream source;
        Fill(source, compressed);
        YZLibStream z(&source, YZLibStream::Inflate);
        YMemoryStream out;
        YStream::CopyTo(z, out);
        EXPECT_EQ(Contents(out), data) << size;
        // When inflating, the position counts the bytes handed out, not the compressed bytes taken
        // from the source.
        EXPECT_EQ(z.GetPosition(), static_cast<int64_t>(size));
    }
}

TEST(YZLibStreamTest, ReadReturnsTheSizeAtTheEnd)
{
    std::string data = SampleData(500);
    YMemoryStream source;
    Fill(source, Compress(data));
    YZLibStream z(&source, YZLibStream::Inflate);
    std::string buffer(2000, '\0');
    // Asking for more than there is gives a short count, not an error, as long as the compressed
    // data is complete.
    EXPECT_EQ(z.Read(buffer.data(), 2000), 500);
    EXPECT_EQ(buffer.substr(0, 500), data);
    // After the end of the compressed data nothing more comes.
    EXPECT_EQ(z.Read(buffer.data(), 2000), 0);
}

TEST(YZLibStreamTest, PositionCountsUncompressedBytes)
{
    YMemoryStream target;
    YZLibStream z(&target, YZLibStream::Deflate);
    std::string data(10000, 'x');
    z.Write(data.data(), 10000);
    // The position counts what was written to the stream, even before Finish; the target stays far
    // smaller because the data is one repeated byte.
    EXPECT_EQ(z.GetPosition(), 10000);
    z.Finish();
    EXPECT_LT(target.Size(), 200);
}

TEST(YZLibStreamTest, TruncatedAndCorruptSources)
{
    std::string compressed = Compress(SampleData(20000));
    YMemoryStream source;
    Fill(source, compressed.substr(0, compressed.size() / 2));
    std::string buffer(40000, '\0');
    {
        YZLibStream z(&source, YZLibStream::Inflate);
        // The message is the same for all three sources, so the kind of error tells them apart:
        // General for data that ends too early, DataError for data that is wrong.
        ExpectError(CatchYException([&] { z.Read(buffer.data(), 40000); }),
                    "Source compressed stream has invalid content.", YException::General);
    }
    std::string corrupt = compressed;
    // Bytes 10 to 39 are overwritten, which leaves the two header bytes intact, so the error has
    // to come from the compressed data behind them.
    for (size_t i = 10; i < 40; ++i)
        corrupt[i] = static_cast<char>(0xFF);
    Fill(source, corrupt);
    {
        YZLibStream z(&source, YZLibStream::Inflate);
        ExpectError(CatchYException([&] { z.Read(buffer.data(), 40000); }),
                    "Source compressed stream has invalid content.", YException::DataError);
    }
    Fill(source, "<plain/>");
    {
        YZLibStream z(&source, YZLibStream::Inflate);
        ExpectError(CatchYException([&] { z.Read(buffer.data(), 10); }),
                    "Source compressed stream has invalid content.", YException::DataError);
    }
}

TEST(YZLibStreamTest, OutputLimitStopsABomb)
{
    YMemoryStream source;
    Fill(source, Compress(std::string(1 << 20, '\0')));
    YZLibStream z(&source, YZLibStream::Inflate);
    z.SetOutputLimit(4096);
    YMemoryStream out;
    ExpectError(CatchYException([&] { YStream::CopyTo(z, out); }), "Source compressed stream has invalid content.",
                YException::DataError);
    // The full 4096 bytes allowed are delivered before the error, and nothing beyond them.
    EXPECT_EQ(out.Size(), 4096);
}

TEST(YZLibStreamTest, CloseWithoutFinishIsReported)
{
    YMemoryStream target;
    YZLibStream z(&target, YZLibStream::Deflate);
    z.Write("abc", 3);
    // The failed Close leaves the stream usable: Finish can still be called, and the second Close
    // then succeeds.
    ExpectError(CatchYException([&] { z.Close(); }), "ZLIB stream has not been terminated.", YException::DataError);
    z.Finish();
    z.Close();
    EXPECT_TRUE(z.IsReady());
}

// The strict header test (the XML storage and the host state) and the loose
// one (the preset files) differ on the window size and the dictionary flag.
TEST(YZLibStreamTest, HeaderTestsOfTwoStrictnesses)
{
    struct Case
    {
        uint8_t bytes[2];
        bool strict;
        bool loose;
    };
    // The two bytes, read as a big-endian number, must be a multiple of 31: 0x789C is 30876 = 31 *
    // 996, and 0x789D is one more. The low four bits of the first byte must be 8 for deflate. Its
    // high four bits give the window as 2 to the power of that value plus 8, so 7 means 32 KiB and
    // 8 is too large for the strict test. Bit 0x20 of the second byte, set in 0xBB, announces a
    // dictionary.
    const Case cases[] = {
        {{0x78, 0x9C}, true, true},    // the default level
        {{0x78, 0xDA}, true, true},    // the best compression
        {{0x08, 0x1D}, true, true},    // a 256-byte window
        {{0x88, 0x1C}, false, true},   // a window beyond 32 KiB
        {{0x78, 0xBB}, false, true},   // a preset dictionary
        {{0x78, 0x9D}, false, false},  // a wrong header check
        {{0x79, 0x9C}, false, false},  // not deflate
        {{'<', '?'}, false, false},    // XML text
    };
    for (const Case& c : cases) {
        EXPECT_EQ(YIsZLibHeader(c.bytes), c.strict) << int(c.bytes[0]) << ' ' << int(c.bytes[1]);
        EXPECT_EQ(YHasZLibMethodAndCheck(c.bytes), c.loose) << int(c.bytes[0]) << ' ' << int(c.bytes[1]);
    }
}
