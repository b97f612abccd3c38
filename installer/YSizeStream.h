#pragma once

#include "framework/io/YStream.h"

#include <cstdint>

// A window of fixed length onto another stream: reads and writes pass to the
// base at start + position, never past the window's end. 0 <= position <=
// length holds after every operation.
class YSizeStream : public YStream
{
public:
    YSizeStream() = default;
    // The window starts at the base's current position.
    YSizeStream(YStream* base, bool ownsBase, bool seekable, uint64_t length);
    ~YSizeStream() override;
    YSizeStream(const YSizeStream&) = delete;
    YSizeStream& operator=(const YSizeStream&) = delete;

    // Releases the previous base first.
    void Attach(YStream* base, bool ownsBase, bool seekable, uint64_t start, uint64_t length);
    // Deletes an owned base; the stream is closed afterwards.
    void Release();

    YStream* GetSubstream() override { return mBase; }
    // Writes what fits; throws "The stream cannot be written, because its
    // size is out of range." (256) after writing it when not all did.
    int32_t Write(const void* bytes, int32_t count) override;
    int32_t Read(void* buffer, int32_t count) override;
    // Throws "Seeking operation is forbidden for the size-stream." (256)
    // when not seekable; the position is clamped to 0..length.
    void Seek(int64_t offset, int32_t origin) override;
    int64_t GetPosition() override { return static_cast<int64_t>(mPosition); }
    void Flush() override;
    bool IsAtEnd() override { return mPosition == mLength; }
    int64_t GetSize() override { return static_cast<int64_t>(mLength); }
    bool IsReady() override { return mBase != nullptr; }

    uint64_t GetStart() const { return mStart; }

protected:
    YStream* mBase = nullptr;
    bool mOwnsBase = false;
    bool mSeekable = false;
    uint64_t mStart = 0;
    uint64_t mPosition = 0;
    uint64_t mLength = 0;
};
