/*
 * Supplies the default behaviour of a stream and helpers built on top of it. Basic operations such
 * as Read, Write and GetPosition throw until a subclass overrides them, while ReadLine, WriteText,
 * WriteZeros and the forward Seek are composed of them and work once those exist. The static
 * helpers take any stream and pass data through fixed stack buffers, copying it or converting it
 * to text or hex and back. CopyTo and Seek take a short read for the end of the data, the text and
 * hex readers only an empty one.
 */
#include "framework/io/YStream.h"

#include "framework/core/YException.h"
#include "framework/core/YStringUtilities.h"
#include "framework/io/YIOSupport.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t ZeroPiece = 1024;
constexpr int32_t SeekPiece = 1024;
constexpr int32_t CopyPiece = 4096;
constexpr int32_t LinePiece = 256;
constexpr int32_t TextPiece = 256;
// Counted in bytes; a full piece makes 256 hex digits.
constexpr int32_t HexPiece = 128;

} // namespace

YStream::~YStream() = default;

// Must not return: the methods below that have a result end with this call instead of a return
// statement.
void YStream::ThrowNotImplemented(const char* service)
{
    YIOSupport::ThrowFormatted("Service \"{0}\" is not implemented.", YString(service), YException::NotImplemented);
}

void YStream::ThrowShortRead()
{
    YThrow("Could not read required data from stream.", YException::DataError);
}

void YStream::ThrowNoMoreData()
{
    YThrow("No more data in source stream.", YException::DataError);
}

void YStream::ThrowInvalidOrigin()
{
    YThrow("Invalid seek origin.", YException::InvalidArgument);
}

YStream* YStream::GetSubstream()
{
    ThrowNotImplemented("return substream");
}

int32_t YStream::Write(const void*, int32_t)
{
    ThrowNotImplemented("write to stream");
}

void YStream::WriteZeros(int32_t count)
{
    uint8_t zeros[ZeroPiece] = {};
    // A count of 2500 goes out as 1024, 1024 and 452; zero or a negative count writes nothing.
    while (count > 0) {
        int32_t piece = std::min(count, ZeroPiece);
        Write(zeros, piece);
        count -= piece;
    }
}

int32_t YStream::Read(void*, int32_t)
{
    ThrowNotImplemented("read from stream");
}

bool YStream::ReadInPlace(const uint8_t*&, int32_t&)
{
    // The outputs are not set, so a caller must not use them after false.
    return false;
}

int32_t YStream::ReadLine(char* buffer, int32_t size)
{
    // A size of 1 has room for the terminator only; with 0 or less the buffer is not touched.
    if (size <= 1) {
        if (size == 1)
            buffer[0] = 0;
        return LineBufferFull;
    }
    int32_t stored = 0;
    for (;;) {
        char byte = 0;
        // Reading byte by byte takes nothing beyond the line end from the stream. A last line
        // without a line feed still counts as complete.
        if (Read(&byte, 1) < 1) {
            buffer[stored] = 0;
            return stored > 0 ? LineComplete : LineNoData;
        }
        // Dropped anywhere in the line, not just before the line feed: "a\rb\r\n" gives "ab".
        if (byte == '\r')
            continue;
        if (byte == '\n' || byte == 0) {
            buffer[stored] = 0;
            return LineComplete;
        }
        buffer[stored++] = byte;
        // The last place is kept for the terminator. With size 4, "abcdef" gives "abc" and the
        // next call goes on at "d".
        if (stored == size - 1) {
            buffer[stored] = 0;
            return LineBufferFull;
        }
    }
}

void YStream::WriteText(const YString& text)
{
    YByteData bytes = YString::ToUTF8Buffer(text, false);
    if (bytes.Length() > 0)
        Write(bytes.Bytes(), bytes.Length());
}

void YStream::WriteLine(const YString& text)
{
    WriteText(text);
    const char lineFeed = '\n';
    Write(&lineFeed, 1);
}

void YStream::Seek(int64_t offset, int32_t origin)
{
    int64_t distance = 0;
    // Turns each origin into a distance from the current position: at position 100 of 200, offset
    // -20 from the end gives 80. FromCurrent asks for neither position nor size, so it also works
    // on streams that have neither.
    switch (origin) {
    case FromStart:
        distance = offset - GetPosition();
        break;
    case FromCurrent:
        distance = offset;
        break;
    case FromEnd:
        distance = offset + GetSize() - GetPosition();
        break;
    default:
        ThrowInvalidOrigin();
    }
    if (distance < 0)
        ThrowNotImplemented("backward seek in a stream");
    uint8_t discard[SeekPiece];
    while (distance > 0) {
        int32_t piece = static_cast<int32_t>(std::min<int64_t>(distance, SeekPiece));
        int32_t got = Read(discard, piece);
        // A seek beyond the end stops at the end without an error.
        if (got < piece)
            return;
        distance -= piece;
    }
}

int64_t YStream::GetPosition()
{
    ThrowNotImplemented("get stream position");
}

void YStream::Flush()
{
    ThrowNotImplemented("flush stream");
}

bool YStream::IsAtEnd()
{
    ThrowNotImplemented("end of stream test");
}

void YStream::Truncate()
{
    ThrowNotImplemented("truncate stream");
}

int64_t YStream::GetSize()
{
    ThrowNotImplemented("stream size detection");
}

bool YStream::IsReady()
{
    return true;
}

bool YStream::ReadLineText(YStream& stream, YString& line)
{
    line.Clear();
    char buffer[LinePiece];
    int32_t result;
    // Pieces hold up to 255 characters, so a line of 600 arrives as 255, 255 and 90.
    do {
        result = stream.ReadLine(buffer, LinePiece);
        char16_t units[LinePiece];
        int32_t count = 0;
        for (; buffer[count] != 0; ++count)
            units[count] = YString::Widen(buffer[count]);
        line.AppendUnits(units, count);
    } while (result == LineBufferFull);
    // An empty line is still a line and gives true. The test of the text covers a last line of
    // exactly 255 characters, where the final call finds no data although a line was gathered.
    return !line.IsEmpty() || result != LineNoData;
}

YString YStream::ReadTextLine(YStream& stream)
{
    YString line;
    if (!ReadLineText(stream, line))
        YThrow("Could not load a line from stream.", YException::DataError);
    return line;
}

void YStream::CopyTo(YStream& source, YStream& target)
{
    uint8_t buffer[CopyPiece];
    for (;;) {
        int32_t got = source.Read(buffer, CopyPiece);
        if (got > 0)
            target.Write(buffer, got);
        // Data of exactly 4096 bytes takes a second read, which returns nothing and ends the copy.
        if (got < CopyPiece)
            return;
    }
}

YString YStream::ReadAllAsText(YStream& stream, bool rewind)
{
    // With the base class's Seek this works only at position 0, since going back throws.
    if (rewind)
        stream.Seek(0, FromStart);
    YString text;
    char buffer[TextPiece];
    char16_t units[TextPiece];
    for (;;) {
        int32_t got = stream.Read(buffer, TextPiece);
        if (got <= 0)
            break;
        // One byte gives one unit; a zero byte becomes a line feed before RemoveControlChars goes
        // over the text.
        for (int32_t i = 0; i < got; ++i)
            units[i] = buffer[i] == 0 ? u'\n' : YString::Widen(buffer[i]);
        text.AppendUnits(units, got);
    }
    YString::RemoveControlChars(text);
    return text;
}

YString YStream::ReadAllAsHex(YStream& stream, bool rewind)
{
    if (rewind)
        stream.Seek(0, FromStart);
    YString text;
    uint8_t buffer[HexPiece];
    char16_t units[2 * HexPiece];
    for (;;) {
        int32_t got = stream.Read(buffer, HexPiece);
        if (got <= 0)
            break;
        for (int32_t i = 0; i < got; ++i) {
            // The high half comes first: 0x42 becomes "4" and then "2".
            units[2 * i] = static_cast<char16_t>(YHexDigits[buffer[i] >> 4]);
            units[2 * i + 1] = static_cast<char16_t>(YHexDigits[buffer[i] & 15]);
        }
        text.AppendUnits(units, 2 * got);
    }
    return text;
}

void YStream::WriteHex(YStream& stream, const YString& text)
{
    // An odd last digit is ignored unchecked: "4142F" writes the two bytes 0x41 and 0x42.
    int32_t pairs = text.Length() / 2;
    uint8_t buffer[HexPiece];
    int32_t filled = 0;
    for (int32_t i = 0; i < pairs; ++i) {
        int32_t high, low;
        try {
            high = YHexDigitValue(text.UnitAt(2 * i));
            low = YHexDigitValue(text.UnitAt(2 * i + 1));
        } catch (const YException&) {
            // The bytes of the valid pairs before the bad digit are kept.
            if (filled > 0)
                stream.Write(buffer, filled);
            // Full pieces went out earlier, so the target now holds every byte before the bad
            // pair.
            throw;
        }
        buffer[filled++] = static_cast<uint8_t>(high << 4 | low);
        if (filled == HexPiece) {
            stream.Write(buffer, filled);
            filled = 0;
        }
    }
    if (filled > 0)
        stream.Write(buffer, filled);
}

// Takes both letter cases, so "c" and "C" give 12. Any other character throws, which is how
// WriteHex finds a bad digit.
int32_t YHexDigitValue(char16_t digit)
{
    if (digit >= u'0' && digit <= u'9')
        return digit - u'0';
    if (digit >= u'A' && digit <= u'F')
        return digit - u'A' + 10;
    if (digit >= u'a' && digit <= u'f')
        return digit - u'a' + 10;
    YThrow("Invalid character to be converted to a number.", YException::General);
}
