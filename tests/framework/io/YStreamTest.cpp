/*
 * Runs the stream classes against fixed bytes and compares results, positions and error texts. A
 * bare stream and a recording stream show what the base class does alone: it refuses the services
 * a subclass lacks, and builds seeking, line reading and zero filling from plain reads and writes.
 * The memory stream cases cover clamped seeks, copying before a write to shared bytes, and growth.
 * The static helpers and the file stream follow. Most steps go on from the position the step
 * before left, so their order within a test matters.
 */
#include "framework/io/YMemoryStream.h"
#include "framework/io/YStdFileStream.h"
#include "framework/io/YStream.h"
#include "tests/framework/io/YIOTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <filesystem>
#include <vector>

namespace {

// A forward-only stream over bytes that records each write's size.
class RecordingStream : public YStream
{
public:
    // The bytes given here are what Read serves; written bytes go to another string, so a test can
    // watch both sides without one disturbing the other.
    explicit RecordingStream(std::string bytes = {}) : mBytes(std::move(bytes)) {}
    int32_t Write(const void* bytes, int32_t count) override
    {
        // Each call adds one entry, so the list shows how the caller split its data, which the
        // joined text in written can't show.
        writes.push_back(count);
        written.append(static_cast<const char*>(bytes), static_cast<size_t>(count));
        return count;
    }
    int32_t Read(void* buffer, int32_t count) override
    {
        // The count is cut to what is left. At the end this gives 0, the sign by which the base
        // class methods learn that the data has run out.
        int32_t n = std::min<int32_t>(count, static_cast<int32_t>(mBytes.size() - mPosition));
        std::memcpy(buffer, mBytes.data() + mPosition, static_cast<size_t>(n));
        mPosition += static_cast<size_t>(n);
        return n;
    }
    // Counts read bytes only; a write doesn't move it.
    int64_t GetPosition() override { return static_cast<int64_t>(mPosition); }
    std::vector<int32_t> writes;
    std::string written;

private:
    std::string mBytes;
    size_t mPosition = 0;
};

// Only builds a path and creates nothing. The clock ticks in the name keep files left by an
// earlier run from getting in the way.
std::filesystem::path TempPath(const char* name)
{
    return std::filesystem::temp_directory_path() / (std::string("yio-") + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "-" + name);
}

} // namespace

// The bare stream overrides nothing, so each call lands in the base class and must throw with the
// name of its own service. IsReady is the exception: it answers true without being overridden.
TEST(YStreamTest, BaseOperationsNameTheMissingService)
{
    struct Bare : YStream {} bare;
    struct Case
    {
        std::function<void()> call;
        const char* message;
    };
    char buffer[4];
    const Case cases[] = {
        {[&] { bare.GetSubstream(); }, "Service \"return substream\" is not implemented."},
        {[&] { bare.Write(buffer, 1); }, "Service \"write to stream\" is not implemented."},
        {[&] { bare.Read(buffer, 1); }, "Service \"read from stream\" is not implemented."},
        {[&] { bare.GetPosition(); }, "Service \"get stream position\" is not implemented."},
        {[&] { bare.Flush(); }, "Service \"flush stream\" is not implemented."},
        {[&] { bare.IsAtEnd(); }, "Service \"end of stream test\" is not implemented."},
        {[&] { bare.Truncate(); }, "Service \"truncate stream\" is not implemented."},
        {[&] { bare.GetSize(); }, "Service \"stream size detection\" is not implemented."},
    };
    for (const Case& c : cases)
        ExpectError(CatchYException(c.call), c.message, YException::NotImplemented);
    EXPECT_TRUE(bare.IsReady());
}

// 2500 bytes leave as 1024 + 1024 + 452, so the last piece carries just the remainder.
TEST(YStreamTest, WriteZerosUsesPiecesOf1024)
{
    RecordingStream stream;
    stream.WriteZeros(2500);
    EXPECT_EQ(stream.writes, (std::vector<int32_t>{1024, 1024, 452}));
    EXPECT_EQ(stream.written, std::string(2500, '\0'));
    // Zero and negative counts must return without calling Write, so the list still has three
    // entries.
    stream.WriteZeros(0);
    stream.WriteZeros(-5);
    EXPECT_EQ(stream.writes.size(), 3u);
}

// Without random access, the base Seek moves ahead by reading and dropping bytes.
TEST(YStreamTest, BaseSeekReadsForwardOnly)
{
    RecordingStream stream("0123456789");
    // Three bytes are dropped here, so the next one read is '3' and the position becomes 4.
    stream.Seek(3, YStream::FromStart);
    char c = 0;
    stream.Read(&c, 1);
    EXPECT_EQ(c, '3');
    // From position 4 the target is 3, which lies behind and can't be reached by reading.
    ExpectError(CatchYException([&] { stream.Seek(-1, YStream::FromCurrent); }),
                "Service \"backward seek in a stream\" is not implemented.", YException::NotImplemented);
    ExpectError(CatchYException([&] { stream.Seek(0, 3); }), "Invalid seek origin.", YException::InvalidArgument);
    stream.Seek(100, YStream::FromCurrent); // ends silently at the end of the data
    EXPECT_EQ(stream.GetPosition(), 10);
}

TEST(YStreamTest, BaseReadLineResults)
{
    // The explicit length of 9 is needed: without it the string would end at the 0 byte inside the
    // data.
    RecordingStream stream(std::string("ab\r\ncd\0ef", 9));
    char buffer[8];
    // The qualified name calls the base version directly, whatever a subclass may override.
    EXPECT_EQ(stream.YStream::ReadLine(buffer, 8), YStream::LineComplete);
    EXPECT_STREQ(buffer, "ab");
    EXPECT_EQ(stream.YStream::ReadLine(buffer, 8), YStream::LineComplete); // a 0 byte ends the line
    EXPECT_STREQ(buffer, "cd");
    EXPECT_EQ(stream.YStream::ReadLine(buffer, 8), YStream::LineComplete); // data ended after bytes
    EXPECT_STREQ(buffer, "ef");
    EXPECT_EQ(stream.YStream::ReadLine(buffer, 8), YStream::LineNoData);
    // One byte has room for the terminator only, so the result is a full buffer, even though the
    // data has ended.
    EXPECT_EQ(stream.YStream::ReadLine(buffer, 1), YStream::LineBufferFull);
}

// A memory stream reports a line longer than the buffer in pieces: LineBufferFull means that more
// of the same line may follow, and LineComplete closes it.
TEST(YStreamTest, MemoryReadLineSplitsLines)
{
    YMemoryStream stream;
    Fill(stream, "ab\r\ncd");
    char buffer[16];
    EXPECT_EQ(stream.ReadLine(buffer, 16), YStream::LineComplete);
    EXPECT_STREQ(buffer, "ab");
    EXPECT_EQ(stream.ReadLine(buffer, 16), YStream::LineComplete);
    EXPECT_STREQ(buffer, "cd");
    // Both bytes of the \r\n were consumed with the first line, so all six bytes are behind the
    // position.
    EXPECT_EQ(stream.GetPosition(), 6);
    EXPECT_EQ(stream.ReadLine(buffer, 16), YStream::LineNoData);
    // With no data left the buffer is still emptied, so the text of the previous line can't be
    // taken for a new one.
    EXPECT_STREQ(buffer, "");

    Fill(stream, "abcde\n");
    // A size of 4 leaves three characters and the terminator, so "abcde" arrives as "abc" and then
    // "de".
    EXPECT_EQ(stream.ReadLine(buffer, 4), YStream::LineBufferFull);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(stream.ReadLine(buffer, 4), YStream::LineComplete);
    EXPECT_STREQ(buffer, "de");
    EXPECT_TRUE(stream.IsAtEnd());

    // Here the text fills two buffers exactly. The second read hasn't met the line end yet, so it
    // also reports a full buffer, and a third read returns the empty rest as complete.
    Fill(stream, "abcdef\n");
    EXPECT_EQ(stream.ReadLine(buffer, 4), YStream::LineBufferFull);
    EXPECT_EQ(stream.ReadLine(buffer, 4), YStream::LineBufferFull);
    EXPECT_STREQ(buffer, "def");
    EXPECT_EQ(stream.ReadLine(buffer, 4), YStream::LineComplete);
    EXPECT_STREQ(buffer, "");
}

// Out-of-range targets move to the nearest end instead of failing: 3 - 10 gives 0, and both 10 + 5
// and 20 give 10. Unlike the base Seek, going backward is allowed.
TEST(YStreamTest, MemorySeekClamps)
{
    YMemoryStream stream;
    Fill(stream, "0123456789");
    stream.Seek(3, YStream::FromStart);
    stream.Seek(-10, YStream::FromCurrent);
    EXPECT_EQ(stream.GetPosition(), 0);
    stream.Seek(5, YStream::FromEnd);
    EXPECT_EQ(stream.GetPosition(), 10);
    stream.Seek(20, YStream::FromStart);
    EXPECT_EQ(stream.GetPosition(), 10);
    ExpectError(CatchYException([&] { stream.Seek(0, 7); }), "Invalid seek origin.", YException::InvalidArgument);
    ExpectError(CatchYException([&] { stream.Truncate(); }), "Service \"truncate stream\" is not implemented.",
                YException::NotImplemented);
}

// Bytes that somebody else can see must be copied before the first write, or the holder's data
// would change under it. Three kinds of sharing are tried: held data, an assigned stream and a
// caller's array.
TEST(YStreamTest, MemoryWriteCopiesSharedAndLentBytes)
{
    YMemoryStream stream;
    Fill(stream, "hello");
    // The shared data has to keep "hello" after the stream overwrites its first byte.
    YByteData held = stream.ShareData();
    stream.Seek(0, YStream::FromStart);
    stream.Write("J", 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(held.Bytes()), 5), "hello");
    EXPECT_EQ(Contents(stream), "Jello");

    YMemoryStream other;
    // After the assignment a write to one stream must not show in the other.
    other.Assign(stream);
    other.Seek(0, YStream::FromEnd);
    other.Write("!", 1);
    EXPECT_EQ(Contents(stream), "Jello");
    EXPECT_EQ(Contents(other), "Jello!");

    char lent[] = "abc";
    YMemoryStream attached;
    // The array is lent: reading serves its bytes, and the write goes to a copy, so lent still
    // holds "abc".
    attached.AttachData(lent, 3);
    char read[3];
    EXPECT_EQ(attached.Read(read, 3), 3);
    attached.Seek(0, YStream::FromStart);
    attached.Write("X", 1);
    EXPECT_STREQ(lent, "abc");
    EXPECT_EQ(Contents(attached), "Xbc");
}

// The first write allocates just what it needs, 3 bytes; a fourth byte doubles that to 6.
TEST(YStreamTest, MemoryGrowsByDoublingAndCompacts)
{
    YMemoryStream stream;
    stream.Write("abc", 3);
    EXPECT_EQ(stream.Capacity(), 3);
    stream.Write("d", 1);
    EXPECT_EQ(stream.Capacity(), 6);
    // Doubling goes on until the request fits: 6, 12, 24, as 12 is still below 13.
    stream.Reserve(13);
    EXPECT_EQ(stream.Capacity(), 24);
    stream.Compact();
    EXPECT_EQ(stream.Capacity(), 4);
    // Reserving less than the 4 bytes held cuts the data to 2 and pulls the position back with it,
    // so this call can lose content.
    stream.Reserve(2);
    EXPECT_EQ(stream.Size(), 2);
    EXPECT_EQ(stream.GetPosition(), 2);
    EXPECT_EQ(Contents(stream), "ab");
}

TEST(YStreamTest, TextAndHexUtilities)
{
    YMemoryStream stream;
    Fill(stream, std::string("\x00\xFF\x1A", 3));
    EXPECT_EQ(Utf8(YStream::ReadAllAsHex(stream, true)), "00FF1A");

    // The 0 byte turns into a line break, the \r and the 0x01 are dropped, and the tab stays.
    Fill(stream, std::string("a\0b\r\x01\tc", 7));
    EXPECT_EQ(Utf8(YStream::ReadAllAsText(stream, true)), "a\nb\tc");

    YMemoryStream target;
    // Digits pair up in either letter case: 0a and Ff give two bytes, and the unpaired 7 at the
    // end is dropped.
    YStream::WriteHex(target, YString("0aFf7"));
    EXPECT_EQ(Contents(target), "\x0A\xFF");
    ExpectError(CatchYException([&] { YStream::WriteHex(target, YString("0G")); }),
                "Invalid character to be converted to a number.", YException::General);

    YMemoryStream text;
    text.WriteText(FromUtf8("\xC3\xA9t\xC3\xA9"));
    // WriteLine ends the line with a single \n on every platform, as the comparison below demands.
    text.WriteLine(YString("x"));
    EXPECT_EQ(Contents(text), "\xC3\xA9t\xC3\xA9x\n");

    // The long line must come back whole and without its line end.
    Fill(stream, std::string(300, 'q') + "\nnext");
    YString line;
    EXPECT_TRUE(YStream::ReadLineText(stream, line));
    EXPECT_EQ(line.Length(), 300);
    // The last line has no line end, yet it counts as a line. Only the read after it, with nothing
    // left, throws.
    EXPECT_EQ(Utf8(YStream::ReadTextLine(stream)), "next");
    ExpectError(CatchYException([&] { YStream::ReadTextLine(stream); }), "Could not load a line from stream.",
                YException::DataError);
}

// Only the length of the copy is compared, not its bytes.
TEST(YStreamTest, CopyToStopsAtShortRead)
{
    YMemoryStream source;
    Fill(source, std::string(10000, 'z'));
    YMemoryStream target;
    YStream::CopyTo(source, target);
    EXPECT_EQ(target.Size(), 10000);
}

TEST(YStreamTest, FileStreamOpensReadsAndReportsErrors)
{
    auto path = TempPath("file.bin");
    // The file must be absent for the failing open below; removing a file that doesn't exist is no
    // error.
    std::filesystem::remove(path);
    YString name = FromUtf8(path.string());
    ExpectError(CatchYException([&] { YStdFileStream missing(name, YStdFileStream::ReadFlag); }),
                "File \"" + path.string() + "\" could not be open. Make sure it exists.", YException::OpenError);
    {
        YStdFileStream file(name, YStdFileStream::WriteFlag | YStdFileStream::CreateFlag);
        file.Write("hello world", 11);
        // Truncate cuts at the current position, so moving to 6 first keeps "hello " and drops
        // "world".
        file.Seek(6, YStream::FromStart);
        file.Truncate();
        EXPECT_EQ(file.GetSize(), 6);
    }
    YStdFileStream file(name, YStdFileStream::ReadFlag | YStdFileStream::WriteFlag);
    // The zero fill terminates the six bytes read, which the string comparison below depends on.
    char buffer[16] = {};
    EXPECT_EQ(file.Read(buffer, 16), 6);
    EXPECT_STREQ(buffer, "hello ");
    EXPECT_TRUE(file.IsAtEnd());
    // IsAtEnd compares with the size at open.
    file.Seek(0, YStream::FromEnd);
    file.Write("more", 4);
    // The file now holds 10 bytes, yet position 6 still counts as the end, because 6 was the size
    // when it was opened.
    file.Seek(6, YStream::FromStart);
    EXPECT_TRUE(file.IsAtEnd());
    // The stream has to be closed before the path is removed, since Windows refuses to delete a
    // file opened without delete sharing.
    file.Close();
    EXPECT_FALSE(file.IsReady());
    ExpectError(CatchYException([&] { file.Read(buffer, 1); }), "File stream is not initialized.",
                YException::NotInitialized);
    std::filesystem::remove(path);

    // A folder that already has the name makes creating the file fail without any change of
    // permissions.
    auto folder = TempPath("folder");
    std::filesystem::create_directories(folder);
    ExpectError(CatchYException([&] {
                    YStdFileStream blocked(FromUtf8(folder.string()),
                                           YStdFileStream::WriteFlag | YStdFileStream::CreateFlag);
                }),
                "File \"" + folder.string() +
                    "\" could not be created. Make sure there is no write-protected file already existing.",
                YException::OpenError);
    std::filesystem::remove(folder);
}
