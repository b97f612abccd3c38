#pragma once

#include "framework/core/YEncoding.h"

#include <cstdint>
#include <memory>

class YStream;

// A growable array of UTF-16 units that keeps its storage between uses.
class YXmlUnitBuffer
{
public:
    char16_t* Data() { return mUnits.get(); }
    const char16_t* Data() const { return mUnits.get(); }
    int32_t Size() const { return mSize; }
    void Clear() { mSize = 0; }
    // Room for count more units past the end; returns where they go.
    char16_t* Extend(int32_t count)
    {
        if (count > mCapacity - mSize)
            Grow(count);
        char16_t* at = mUnits.get() + mSize;
        mSize += count;
        return at;
    }
    void Push(char16_t unit) { *Extend(1) = unit; }
    void Append(const char16_t* units, int32_t count);
    // Drops units from the end.
    void Shrink(int32_t count) { mSize -= count; }

private:
    void Grow(int32_t count);

    std::unique_ptr<char16_t[]> mUnits;
    int32_t mSize = 0;
    int32_t mCapacity = 0;
};

// Lines of text from a stream, decoded exactly as YStreamReader and the
// codecs decode them (a 0 or a line feed ends a line, carriage returns are
// dropped, a failing source ends the data), with the UTF-8 codec decoded in
// bulk. The source is read in blocks of the buffer's size, only as far as
// lines are asked for; a source that lends its bytes is read in place.
class YXmlLineSource final
{
public:
    YXmlLineSource(YStream& source, const YEncoding::Codec* codec, int32_t bufferSize);
    YXmlLineSource(const YXmlLineSource&) = delete;
    YXmlLineSource& operator=(const YXmlLineSource&) = delete;

    // Appends the next line and one line feed to line; false (nothing
    // appended) when the source had ended.
    bool ReadLine(YXmlUnitBuffer& line);
    // Switches the decoding of every following line.
    void SetCodec(const YEncoding::Codec* codec) { mCodec = codec; }

private:
    class ByteAdapter;

    // Makes at least one unread byte available; false when the source has
    // nothing more (or failed).
    bool Refill();
    bool ReadUtf8Line(YXmlUnitBuffer& line);
    bool ReadCodecLine(YXmlUnitBuffer& line);
    // The units of one multi-byte UTF-8 character starting at the lead byte
    // just consumed (U+FFFD for an ill-formed one); their count, 0 for the
    // byte order mark.
    int32_t DecodeSequence(uint8_t lead, char16_t units[2]);

    YStream& mSource;
    const YEncoding::Codec* mCodec;
    // The block being read: the source's own bytes or the buffer's.
    const uint8_t* mData = nullptr;
    std::unique_ptr<uint8_t[]> mBytes;
    int32_t mCapacity;
    int32_t mPosition = 0;
    int32_t mEnd = 0;
};
