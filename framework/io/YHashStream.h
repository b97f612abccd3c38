#pragma once

#include "framework/io/YStream.h"

#include <cstdint>
#include <vector>

// A write-only stream that computes a digest of what is written to it. The
// base buffers whole blocks of the block size for ProcessBlock; a block
// size of 0 or less means the stream is not initialised.
class YHashStream : public YStream
{
public:
    explicit YHashStream(int32_t blockSize);
    ~YHashStream() override;

    // Throws "Cryptographic hash stream has not been initialized." (code 0)
    // for a block size of 0 or less.
    int32_t Write(const void* bytes, int32_t count) override;

    virtual void Reset();
    // Pads the last partial block with zeros and processes it.
    virtual void Finish();
    virtual void WriteDigest(YStream& target) = 0;
    virtual int32_t GetDigestSize() = 0;
    virtual void ProcessBlock(const uint8_t* block) = 0;

    // The digest as upper-case hexadecimal text.
    YString GetDigestHex();

protected:
    int32_t mBlockSize;
    int32_t mFill = 0;
    std::vector<uint8_t> mBlock;
};

// MD5 as published in RFC 1321.
class YMD5Stream : public YHashStream
{
public:
    static constexpr int32_t DigestSize = 16;

    YMD5Stream();

    int32_t Write(const void* bytes, int32_t count) override;
    void Reset() override;
    // Padding and length; afterwards the state holds the digest.
    void Finish() override;
    void WriteDigest(YStream& target) override;
    int32_t GetDigestSize() override { return DigestSize; }
    void ProcessBlock(const uint8_t*) override {}

private:
    void Transform(const uint8_t block[64]);

    uint32_t mCountLow = 0;
    uint32_t mCountHigh = 0;
    uint8_t mInput[64] = {};
    uint32_t mState[4] = {};
};
