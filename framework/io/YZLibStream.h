#pragma once

#include "framework/io/YStream.h"

#include <cstdint>

// Whether two bytes open a zlib stream (RFC 1950) that inflates without a
// preset dictionary: the deflate method, a window of at most 32 KiB, no
// dictionary flag, and the header check (the pair a multiple of 31).
constexpr bool YIsZLibHeader(const uint8_t* header)
{
    constexpr int DeflateMethod = 8;
    constexpr int MaxWindowBits = 7;
    constexpr int DictionaryFlag = 0x20;
    constexpr int HeaderCheck = 31;
    return (header[0] & 0x0F) == DeflateMethod && (header[0] >> 4) <= MaxWindowBits &&
           (header[1] & DictionaryFlag) == 0 && ((header[0] << 8) | header[1]) % HeaderCheck == 0;
}

// The looser test: the deflate method and the header check only.
constexpr bool YHasZLibMethodAndCheck(const uint8_t* header)
{
    constexpr int DeflateMethod = 8;
    constexpr int HeaderCheck = 31;
    return (header[0] & 0x0F) == DeflateMethod && ((header[0] << 8) | header[1]) % HeaderCheck == 0;
}

// zlib-format compression into a target stream (mode 1, deflate) or
// decompression from it (mode 0, inflate). The target is not owned. A
// deflating stream must be finished before it is closed or destroyed.
class YZLibStream : public YStream
{
public:
    enum Mode : int32_t
    {
        Inflate = 0,
        Deflate = 1,
    };
    static constexpr int32_t BufferSize = 4096;
    // Quality of every caller: zlib level 9.
    static constexpr int32_t BestQuality = 100;

    YZLibStream();
    YZLibStream(YStream* target, int32_t mode, int32_t level = BestQuality);
    // An unfinished deflater is ended without its data being completed (the
    // error of Close cannot leave a destructor).
    ~YZLibStream() override;
    YZLibStream(const YZLibStream&) = delete;
    YZLibStream& operator=(const YZLibStream&) = delete;

    // Closes first. level 1..100 maps to zlib levels 0..9.
    void Open(YStream* target, int32_t mode, int32_t level = BestQuality);
    // Throws "ZLIB stream has not been terminated." (256) for a deflater
    // that was not finished.
    virtual void Close();
    // Ends a deflating stream.
    virtual void Finish();

    YStream* GetSubstream() override { return mTarget; }
    int32_t Write(const void* bytes, int32_t count) override;
    // A truncated source throws "Source compressed stream has invalid
    // content." with code 0, corrupt data the same text with code 256.
    int32_t Read(void* buffer, int32_t count) override;
    int64_t GetPosition() override { return static_cast<int64_t>(mTotal); }
    void Flush() override;
    bool IsAtEnd() override;
    bool IsReady() override { return true; }

    // The zlib level of a quality.
    static int32_t LevelOf(int32_t quality);

    // A limit on the bytes one inflating stream gives out (0: none); beyond
    // it Read throws "Source compressed stream has invalid content." (256).
    void SetOutputLimit(uint64_t limit) { mOutputLimit = limit; }

private:
    struct State;
    void FreeState();

    int32_t mMode = Inflate;
    YStream* mTarget = nullptr;
    State* mState = nullptr;
    uint8_t mInput[BufferSize];
    uint8_t mOutput[BufferSize];
    uint64_t mTotal = 0;
    uint64_t mOutputLimit = 0;
    bool mEnded = false;
};
