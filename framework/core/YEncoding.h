#pragma once

#include "framework/core/YByteData.h"
#include "framework/core/YString.h"

#include <cstdint>
#include <string>

struct YCodePage;

// Text codecs: a codec turns strings into the bytes of one text encoding and
// back, as whole blocks or, through byte sources and sinks, line by line.
// Codecs hold no per-call state and may be used by several threads at once.
namespace YEncoding {

// Bytes read one at a time (a buffered stream reader). ReadByte throws a
// YException when no byte is left or the source fails.
class ByteSource
{
public:
    virtual uint8_t ReadByte() = 0;

protected:
    ~ByteSource() = default;
};

// Bytes written one at a time or in runs (a buffered stream writer).
class ByteSink
{
public:
    virtual void WriteByte(uint8_t byte) = 0;
    // The bytes in order, as count calls of WriteByte would write them.
    virtual void WriteBytes(const uint8_t* bytes, int32_t count);

protected:
    ~ByteSink() = default;
};

class Codec
{
public:
    virtual YString GetName() const = 0;
    // Decoding stops before the first 0 byte (0 unit for UTF-16).
    virtual YString Decode(const YByteData& data) const = 0;
    // With terminate, a 0 byte (one 0 unit for UTF-16) is added.
    virtual YByteData Encode(const YString& text, bool terminate) const = 0;
    // Consume or write a byte-order mark (UTF-16 only).
    virtual void ReadHeader(ByteSource& source) const;
    virtual void WriteHeader(ByteSink& sink) const;
    // Reads one line into line: a 0 or a line feed ends it and is not
    // stored, carriage returns are skipped. A YException of the source ends
    // the line too and does not leave: the result is then false when
    // nothing was read. An empty line gives true.
    virtual bool ReadText(ByteSource& source, YString& line) const;
    virtual void WriteText(ByteSink& sink, const YString& text) const = 0;
    // WriteText of the text followed by one line feed (no carriage return).
    virtual void WriteLine(ByteSink& sink, const YString& text) const;

protected:
    ~Codec() = default;
    // A byte read ahead by a decoder and still to be decoded, or -1.
    struct ReadState
    {
        int32_t pending = -1;
    };
    // Decodes the next character from the source into 0, 1 or 2 units;
    // throws what the source throws.
    virtual int32_t ReadUnits(ByteSource& source, char16_t units[2], ReadState& state) const = 0;
};

// One byte per unit: decoding widens by sign extension; Encode keeps the
// low byte of the folded unit (é gives e), WriteText the low byte as it is.
class ASCIICodec final : public Codec
{
public:
    YString GetName() const override;
    YString Decode(const YByteData& data) const override;
    YByteData Encode(const YString& text, bool terminate) const override;
    void WriteText(ByteSink& sink, const YString& text) const override;
    static const ASCIICodec Instance;

protected:
    int32_t ReadUnits(ByteSource& source, char16_t units[2], ReadState& state) const override;
};

// UTF-8 without a byte-order mark. Decoding never fails: U+FEFF is dropped,
// every ill-formed part (a stray byte, a broken, unfinished, overlong or
// out-of-range sequence) becomes one U+FFFD and the byte that broke a
// sequence is decoded again. Encoding writes an unpaired surrogate as
// U+FFFD (never dropping a unit), and U+10FE01..U+10FEFF as the single byte
// of their low 8 bits.
class UTF8Codec final : public Codec
{
public:
    YString GetName() const override;
    YString Decode(const YByteData& data) const override;
    YByteData Encode(const YString& text, bool terminate) const override;
    void WriteText(ByteSink& sink, const YString& text) const override;
    // The bytes WriteText writes for the text (or the units), appended.
    static void Append(std::string& out, const YString& text);
    static void Append(std::string& out, const char16_t* units, int32_t count);
    static const UTF8Codec Instance;

protected:
    int32_t ReadUnits(ByteSource& source, char16_t units[2], ReadState& state) const override;
};

// Little-endian UTF-16; the header is the mark FF FE.
class UTF16Codec final : public Codec
{
public:
    YString GetName() const override;
    YString Decode(const YByteData& data) const override;
    YByteData Encode(const YString& text, bool terminate) const override;
    // Throws "Invalid UTF8 header." (code 256) unless the bytes are FF FE.
    void ReadHeader(ByteSource& source) const override;
    void WriteHeader(ByteSink& sink) const override;
    void WriteText(ByteSink& sink, const YString& text) const override;
    static const UTF16Codec Instance;

protected:
    int32_t ReadUnits(ByteSource& source, char16_t units[2], ReadState& state) const override;
};

// A single-byte code page: bytes below 0x80 are ASCII, the others go through
// the page's table; units without a byte are left out when encoding.
class TableCodec final : public Codec
{
public:
    constexpr explicit TableCodec(const YCodePage* page) : mPage(page) {}

    YString GetName() const override;
    YString Decode(const YByteData& data) const override;
    YByteData Encode(const YString& text, bool terminate) const override;
    void WriteText(ByteSink& sink, const YString& text) const override;
    // Fills the page's reverse map once; safe to call from any thread.
    void BuildReverseMap() const;
    const YCodePage* Page() const { return mPage; }

protected:
    int32_t ReadUnits(ByteSource& source, char16_t units[2], ReadState& state) const override;

private:
    const YCodePage* mPage;
};

// UTF-8 decoding shared by the codec, the XML reader's bulk path and the
// POSIX file-name seam. Only well-formed UTF-8 decodes to its code point:
// overlong forms, encoded surrogates, values above U+10FFFF and the lead
// bytes C0, C1 and F5-FF are ill-formed. The codecs put this unit in place
// of each ill-formed part; the byte order mark decodes to nothing.
constexpr char16_t UTF8Replacement = 0xFFFD;
constexpr uint32_t UTF8ByteOrderMark = 0xFEFF;

// The lead byte of a multi-byte sequence: its continuation count (1 to 3),
// its value bits and the range of the first continuation byte (the range
// that keeps the value shortest-form, outside the surrogates and at most
// U+10FFFF); false for a byte that leads no sequence.
inline bool UTF8LeadByte(uint32_t lead, int32_t& more, uint32_t& value, uint32_t& firstLow, uint32_t& firstHigh)
{
    firstLow = 0x80;
    firstHigh = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2;
        value = lead & 0x0F;
        if (lead == 0xE0)
            firstLow = 0xA0; // below: overlong
        else if (lead == 0xED)
            firstHigh = 0x9F; // above: a surrogate
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3;
        value = lead & 0x07;
        if (lead == 0xF0)
            firstLow = 0x90; // below: overlong
        else if (lead == 0xF4)
            firstHigh = 0x8F; // above: beyond U+10FFFF
    } else {
        return false;
    }
    return true;
}

inline bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

inline bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Decodes the sequence that the byte lead (0x80 or above) starts. peek()
// gives the next byte without taking it (-1 when none is left), take()
// takes it. False for an ill-formed sequence: the continuation bytes that
// fitted are taken, the byte that broke the sequence is left to be decoded
// on its own.
template <typename Peek, typename Take>
bool UTF8Sequence(uint32_t lead, Peek&& peek, Take&& take, uint32_t& value)
{
    int32_t more;
    uint32_t low;
    uint32_t high;
    if (!UTF8LeadByte(lead, more, value, low, high))
        return false;
    for (; more > 0; --more) {
        const int32_t byte = peek();
        if (byte < static_cast<int32_t>(low) || byte > static_cast<int32_t>(high))
            return false;
        take();
        value = (value << 6) | static_cast<uint32_t>(byte & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    return true;
}

// A decoded code point as one UTF-16 unit or a surrogate pair; returns the
// count of units.
inline int32_t UTF16FromCodePoint(uint32_t value, char16_t units[2])
{
    if (value > 0xFFFF) {
        const uint32_t v = value - 0x10000;
        units[0] = static_cast<char16_t>(0xD800 + (v >> 10));
        units[1] = static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        return 2;
    }
    units[0] = static_cast<char16_t>(value);
    return 1;
}

// The codec of an encoding name, compared with accents and ASCII case
// ignored: empty for ASCII, "utf8"/"utf-8", "utf16"/"utf-16", and the names
// and aliases of the 28 code pages. Anything else (also "ascii") throws
// "No codec found for encoding {0}." with the name. Never null.
const Codec* GetCodec(const YString& name);

// The 28 code-page codecs in their fixed order.
const TableCodec& CodePageCodec(int32_t index);

// Module tear-down: empties the name table and every reverse map; they are
// built again on their next use.
void ResetTables();

} // namespace YEncoding
