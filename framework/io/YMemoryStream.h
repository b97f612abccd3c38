#pragma once

#include "framework/core/YByteData.h"
#include "framework/io/YStream.h"

#include <cstdint>

// A growable byte block read and written at one position. The block may be
// shared with other streams and holders (ShareData, Assign, TakeData); a
// write to a shared block copies it first, so holders never see a change.
// 0 <= position <= size holds after every operation.
class YMemoryStream : public YStream
{
public:
    YMemoryStream();
    ~YMemoryStream() override;
    YMemoryStream(const YMemoryStream&) = delete;
    YMemoryStream& operator=(const YMemoryStream&) = delete;

    int32_t Write(const void* bytes, int32_t count) override;
    int32_t Read(void* buffer, int32_t count) override;
    bool ReadInPlace(const uint8_t*& bytes, int32_t& count) override;
    int32_t ReadLine(char* buffer, int32_t size) override;
    // Offsets are used as 32-bit values; the result is clamped to 0..size.
    void Seek(int64_t offset, int32_t origin) override;
    int64_t GetPosition() override { return mPosition; }
    void Flush() override {}
    bool IsAtEnd() override { return mPosition >= mSize; }
    int64_t GetSize() override { return mSize; }
    bool IsReady() override { return true; }

    // The byte at the position; valid until the next write.
    virtual uint8_t* GetDataAtPosition();

    // A new empty block, size and position 0.
    void Clear();
    // Reads the caller's bytes without copying; they must outlive the use.
    void AttachData(const void* bytes, int32_t length);
    // Shares the block; size = its length, position 0.
    void TakeData(const YByteData& block);
    // The block, shared (a later write to the stream copies first).
    YByteData ShareData() const { return mData; }
    // Shares the other stream's block; size = its size, position 0.
    void Assign(const YMemoryStream& other);
    // Capacity at least needed (doubling); size and position cut to needed.
    void Reserve(int32_t needed);
    // Capacity exactly the size.
    void Compact();

    int32_t Size() const { return mSize; }
    int32_t Capacity() const { return mData.Length(); }
    // The first byte of the data (null while nothing was reserved).
    const uint8_t* Data() const { return mData.Bytes(); }

private:
    void MakePrivate();

    YByteData mData;
    int32_t mSize = 0;
    int32_t mPosition = 0;
};
