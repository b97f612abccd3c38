#pragma once

#include "framework/core/YObject.h"
#include "framework/core/YString.h"

#include <cstdint>

// The framework's one byte-stream abstraction. Operations a stream does not
// support throw "Service "..." is not implemented." (code 1). Streams carry
// no lock: one thread uses a stream at a time.
class YStream : public YObject
{
public:
    // Seek origins.
    enum Origin : int32_t
    {
        FromStart = 0,
        FromCurrent = 1,
        FromEnd = 2,
    };

    // ReadLine results.
    enum LineResult : int32_t
    {
        LineComplete = 0,   // the line ended (or the data ended after some bytes)
        LineBufferFull = 1, // size - 1 bytes stored; the rest of the line stays unread
        LineNoData = 2,     // the data ended before any byte was stored
    };

    ~YStream() override;

    // The stream this stream works on.
    virtual YStream* GetSubstream();
    // Writes all count bytes or throws; returns count.
    virtual int32_t Write(const void* bytes, int32_t count);
    // Writes count zero bytes through Write in pieces of at most 1024.
    virtual void WriteZeros(int32_t count);
    // Reads up to count bytes; fewer means the data ended.
    virtual int32_t Read(void* buffer, int32_t count);
    // As Read, where the stream holds its bytes: bytes points at the ones
    // that Read would have given and count is cut to their number, valid
    // until the stream next changes. False (nothing read) when the stream
    // does not lend its bytes; then Read serves.
    virtual bool ReadInPlace(const uint8_t*& bytes, int32_t& count);
    // Reads one line (CR skipped, LF or a 0 byte ends it and is consumed)
    // into a zero-terminated buffer; see LineResult.
    virtual int32_t ReadLine(char* buffer, int32_t size);
    // The UTF-8 form of the text, no terminator.
    virtual void WriteText(const YString& text);
    // WriteText, then one line feed.
    virtual void WriteLine(const YString& text);
    // The base form only seeks forwards, by reading and discarding.
    virtual void Seek(int64_t offset, int32_t origin);
    virtual int64_t GetPosition();
    virtual void Flush();
    virtual bool IsAtEnd();
    virtual void Truncate();
    virtual int64_t GetSize();
    virtual bool IsReady();

    // Utilities on any stream.
    // Reads one whole line through ReadLine in 256-byte pieces (each byte
    // widened); false when the data had ended.
    static bool ReadLineText(YStream& stream, YString& line);
    // As ReadLineText; throws "Could not load a line from stream." (256).
    static YString ReadTextLine(YStream& stream);
    // Copies in 4096-byte pieces until a read comes back short.
    static void CopyTo(YStream& source, YStream& target);
    // Every byte widened to one character, 0 bytes as line feeds, then the
    // control characters 1-8 and 11-31 removed.
    static YString ReadAllAsText(YStream& stream, bool rewind);
    // Two upper-case hexadecimal digits per byte.
    static YString ReadAllAsHex(YStream& stream, bool rewind);
    // One byte per pair of hexadecimal digits (an odd last digit ignored).
    static void WriteHex(YStream& stream, const YString& text);

    [[noreturn]] static void ThrowNotImplemented(const char* service);
    [[noreturn]] static void ThrowShortRead();
    [[noreturn]] static void ThrowNoMoreData();
    [[noreturn]] static void ThrowInvalidOrigin();
};

// The value of a hexadecimal digit (0-9, A-F, a-f); any other character
// throws "Invalid character to be converted to a number." (code 0).
int32_t YHexDigitValue(char16_t digit);

// Upper-case digits of the hexadecimal text forms.
inline constexpr char YHexDigits[] = "0123456789ABCDEF";
