#pragma once

#include "framework/io/YStream.h"

#include <cstdint>

// bzip2 compression into a base stream (compressing) or decompression from
// it. The base is not owned. A compressing stream must be finished before it
// is closed or destroyed.
class YBZIPStream : public YStream
{
public:
    static constexpr int32_t InputBufferSize = 4096;
    static constexpr int32_t OutputBufferSize = 16384;

    YBZIPStream() = default;
    YBZIPStream(YStream* base, bool compressing, int32_t level);
    // An unfinished compressor is ended without its data being completed
    // (the error of Close cannot leave a destructor).
    ~YBZIPStream() override;
    YBZIPStream(const YBZIPStream&) = delete;
    YBZIPStream& operator=(const YBZIPStream&) = delete;

    // Closes first. level 1..100 maps to block sizes of 100k..900k bytes.
    // Throws "Could not initialize deflating." / "... inflating." (257).
    void Init(YStream* base, bool compressing, int32_t level);
    // Throws "BZIP2 stream has not been terminated." (256) for a compressor
    // that was not finished.
    virtual void Close();
    // Ends a compressing stream: "Data could not be compressed." on failure.
    virtual void Finish();

    YStream* GetSubstream() override { return mBase; }
    int32_t Write(const void* bytes, int32_t count) override;
    // Stops at the end-of-stream mark: later reads give 0 although the base
    // may hold more. Damaged data, and a base that ends before the mark,
    // throw "Source compressed stream has invalid content." (256).
    int32_t Read(void* buffer, int32_t count) override;
    int64_t GetPosition() override { return static_cast<int64_t>(mPosition); }
    void Flush() override;
    bool IsAtEnd() override { return mAtEnd; }
    bool IsReady() override { return mBase != nullptr; }

    // The block size (in units of 100k) of a level.
    static int32_t BlockSizeOf(int32_t level);

private:
    struct State;
    void FreeState();

    bool mCompressing = false;
    YStream* mBase = nullptr;
    State* mState = nullptr;
    uint8_t mInput[InputBufferSize];
    uint8_t mOutput[OutputBufferSize];
    uint64_t mPosition = 0;
    bool mAtEnd = false;
};
