#pragma once

#include "framework/io/YStream.h"

// The base of streams that work on another stream (the target, not owned).
class YDispatchStream
{
public:
    explicit YDispatchStream(YStream* target) : mTarget(target) {}
    YStream* GetTarget() const { return mTarget; }

protected:
    YStream* mTarget;
};

// Bytes as hexadecimal text in the target: two upper-case digits per byte,
// high nibble first, no separators. Counts, positions and sizes are in
// bytes; reading accepts both cases.
class YHexaStream : public YDispatchStream, public YStream
{
public:
    explicit YHexaStream(YStream& target) : YDispatchStream(&target) {}

    int32_t Write(const void* bytes, int32_t count) override;
    // Pieces of 128 bytes; stops after a piece that came back short. An odd
    // last digit is dropped; any other character than a digit throws
    // "Invalid character to be converted to a number." (code 0).
    int32_t Read(void* buffer, int32_t count) override;
    void Seek(int64_t offset, int32_t origin) override;
    int64_t GetPosition() override;
    void Flush() override;
    bool IsAtEnd() override;
    int64_t GetSize() override;
    bool IsReady() override { return mTarget != nullptr; }
};
