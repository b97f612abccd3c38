#pragma once

#include "framework/core/YEncoding.h"
#include "framework/core/YString.h"

#include <cstdint>
#include <vector>

class YStream;

// A read buffer over a source stream; the codecs take bytes from it one at
// a time. Throws "No more data in source stream." (256) when the source
// has nothing left.
class YBufferedReader final : public YEncoding::ByteSource
{
public:
    YBufferedReader(YStream* source, int32_t capacity);

    uint8_t ReadByte() override;
    // Makes at least needed unread bytes available, reading from the source.
    void Refill(int32_t needed);
    // Bytes the source has handed over so far.
    int64_t BytesTaken() const { return mTaken; }
    void Release();

private:
    YStream* mSource;
    std::vector<uint8_t> mBuffer;
    int32_t mEnd = 0;
    int32_t mPosition = 0;
    int64_t mTaken = 0;
};

// Lines of text from a stream through a named codec. The codec's header is
// read at construction (UTF-16 requires FF FE).
class YStreamReader
{
public:
    YStreamReader(YStream& source, const YString& encoding, int32_t bufferSize);
    YStreamReader(const YStreamReader&) = delete;
    YStreamReader& operator=(const YStreamReader&) = delete;

    // One line without its line end; false when the source had ended.
    bool ReadLine(YString& line);
    // Switches the decoding for all following lines.
    void SetCodec(const YEncoding::Codec* codec) { mCodec = codec; }
    const YEncoding::Codec* GetCodec() const { return mCodec; }
    YBufferedReader& Buffer() { return mReader; }
    void Release();

private:
    YStream* mSource;
    YBufferedReader mReader;
    const YEncoding::Codec* mCodec;
};

// Text into a stream through a named codec, 1024 bytes at a time. The
// codec's header is written at construction. Flush before anyone else uses
// the target.
class YBufferedWriter final : public YEncoding::ByteSink
{
public:
    static constexpr int32_t Capacity = 1024;

    YBufferedWriter(YStream& target, const YString& encoding);
    YBufferedWriter(const YBufferedWriter&) = delete;
    YBufferedWriter& operator=(const YBufferedWriter&) = delete;

    void WriteByte(uint8_t byte) override;
    void WriteBytes(const uint8_t* bytes, int32_t count) override;
    void WriteText(const YString& text) { mCodec->WriteText(*this, text); }
    void WriteLine(const YString& text) { mCodec->WriteLine(*this, text); }
    // Writes what is pending, then detaches the target and the codec.
    void Flush();
    const YEncoding::Codec* GetCodec() const { return mCodec; }

private:
    YStream* mTarget;
    const YEncoding::Codec* mCodec;
    uint8_t mBuffer[Capacity];
    int32_t mPending = 0;
};
