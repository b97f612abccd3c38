/*
 * Turns bytes written to a stream into a digest. The base class gathers input into whole blocks
 * for ProcessBlock, while the MD5 class replaces that path with its own 64-byte input block and
 * runs Transform on each full one. Callers write as often as they like, call Finish once, and then
 * take the digest; Reset begins a new message. Taking the digest does not finish the message, so
 * without Finish the buffered tail is left out.
 */
#include "framework/io/YHashStream.h"

#include "framework/core/YException.h"
#include "framework/io/YMemoryStream.h"

#include <cstring>

YHashStream::YHashStream(int32_t blockSize)
    : mBlockSize(blockSize), mBlock(blockSize > 0 ? static_cast<size_t>(blockSize) : 0)
{
}

YHashStream::~YHashStream() = default;

int32_t YHashStream::Write(const void* bytes, int32_t count)
{
    if (mBlockSize <= 0)
        YThrow("Cryptographic hash stream has not been initialized.", YException::General);
    const auto* cursor = static_cast<const uint8_t*>(bytes);
    int32_t left = count;
    // Runs only while the input can fill the block, so mFill is below mBlockSize between calls.
    // With block size 16, mFill 10 and count 20, 6 bytes complete the block and the remaining 14
    // wait in the buffer.
    while (left > 0 && left >= mBlockSize - mFill) {
        int32_t piece = mBlockSize - mFill;
        std::memcpy(mBlock.data() + mFill, cursor, static_cast<size_t>(piece));
        ProcessBlock(mBlock.data());
        mFill = 0;
        cursor += piece;
        left -= piece;
    }
    if (left > 0) {
        std::memcpy(mBlock.data() + mFill, cursor, static_cast<size_t>(left));
        mFill += left;
    }
    return count;
}

void YHashStream::Reset()
{
    mFill = 0;
}

void YHashStream::Finish()
{
    // An empty buffer adds no block, so input that ends exactly on a block boundary gets no extra
    // block of zeros.
    if (mFill > 0) {
        std::memset(mBlock.data() + mFill, 0, static_cast<size_t>(mBlockSize - mFill));
        ProcessBlock(mBlock.data());
        mFill = 0;
    }
}

YString YHashStream::GetDigestHex()
{
    YMemoryStream digest;
    WriteDigest(digest);
    return ReadAllAsHex(digest, true);
}

// RFC 1321 transform.
namespace {

constexpr uint32_t InitialState[4] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};

constexpr uint32_t RotateLeft(uint32_t x, int n)
{
    // n must lie in 1..31, since a shift by 32 is undefined for a 32-bit value; the amounts in
    // Shifts run from 4 to 23.
    return (x << n) | (x >> (32 - n));
}

constexpr uint32_t F(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (~x & z); }
constexpr uint32_t G(uint32_t x, uint32_t y, uint32_t z) { return (x & z) | (y & ~z); }
constexpr uint32_t H(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
constexpr uint32_t I(uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); }

// Per-step shift amounts and the sine table T[i] = floor(2^32 * |sin(i + 1)|).
constexpr int Shifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};
constexpr uint32_t SineTable[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

void StoreLittleEndian(uint8_t* bytes, uint32_t value)
{
    // Shifting instead of copying memory gives the same byte order on any processor: 0x67452301 is
    // stored as 01 23 45 67.
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

} // namespace

// Block size 0 leaves the base buffer empty, which works because Write and Finish are both
// overridden here and never reach the base versions. Reset must run because mState starts as zeros
// and needs the initial state.
YMD5Stream::YMD5Stream() : YHashStream(0)
{
    Reset();
}

void YMD5Stream::Reset()
{
    // mInput keeps its old bytes; with the count at zero, filling restarts at index 0 and
    // overwrites them before Transform reads the block.
    YHashStream::Reset();
    mCountLow = mCountHigh = 0;
    std::memcpy(mState, InitialState, sizeof mState);
}

void YMD5Stream::Transform(const uint8_t block[64])
{
    uint32_t x[16];
    // Builds each word with its lowest byte first, independent of the processor's byte order and
    // of the alignment of block, which may point straight into the caller's data.
    for (int i = 0; i < 16; ++i)
        x[i] = static_cast<uint32_t>(block[4 * i]) | static_cast<uint32_t>(block[4 * i + 1]) << 8 |
               static_cast<uint32_t>(block[4 * i + 2]) << 16 | static_cast<uint32_t>(block[4 * i + 3]) << 24;
    uint32_t a = mState[0], b = mState[1], c = mState[2], d = mState[3];
    // Each of the four rounds uses all 16 words once, in its own order. Step 16 takes word (5 * 16
    // + 1) % 16 = 1, step 17 word 6, step 32 word 5 and step 48 word 0.
    for (int i = 0; i < 64; ++i) {
        int round = i / 16;
        uint32_t f;
        int word;
        switch (round) {
        case 0:
            f = F(b, c, d);
            word = i;
            break;
        case 1:
            f = G(b, c, d);
            word = (5 * i + 1) % 16;
            break;
        case 2:
            f = H(b, c, d);
            word = (3 * i + 5) % 16;
            break;
        default:
            f = I(b, c, d);
            word = (7 * i) % 16;
            break;
        }
        // Uses a before the four variables move on by one place; the sums wrap modulo 2^32, as MD5
        // requires.
        uint32_t rotated = RotateLeft(a + f + x[word] + SineTable[i], Shifts[round][i % 4]);
        a = d;
        d = c;
        c = b;
        b = b + rotated;
    }
    // The block's result is added to the previous state, which chains every block to those before
    // it.
    mState[0] += a;
    mState[1] += b;
    mState[2] += c;
    mState[3] += d;
}

int32_t YMD5Stream::Write(const void* bytes, int32_t count)
{
    if (count <= 0)
        return 0;
    const auto* input = static_cast<const uint8_t*>(bytes);
    uint32_t length = static_cast<uint32_t>(count);
    // Number of bytes already waiting in mInput, taken from the bit count; it must be read before
    // the count is advanced.
    uint32_t index = (mCountLow >> 3) & 0x3F;
    uint32_t addedBits = length << 3;
    mCountLow += addedBits;
    // A sum smaller than what was added means the low half wrapped, so one is carried. The top
    // three bits of length, lost by the shift to bits, are added to the high half below.
    if (mCountLow < addedBits)
        ++mCountHigh;
    mCountHigh += length >> 29;
    uint32_t partLength = 64 - index;
    uint32_t i = 0;
    // Completes the waiting block first, then transforms full blocks directly from the input. With
    // index 60 and length 100, 4 bytes complete the block, one block of 64 follows, and the last
    // 32 are stored at index 0.
    if (length >= partLength) {
        std::memcpy(mInput + index, input, partLength);
        Transform(mInput);
        for (i = partLength; i + 63 < length; i += 64)
            Transform(input + i);
        index = 0;
    }
    std::memcpy(mInput + index, input + i, length - i);
    return count;
}

void YMD5Stream::Finish()
{
    uint8_t bits[8];
    // The message length has to be saved before the padding is written, because Write counts the
    // padding as well.
    StoreLittleEndian(bits, mCountLow);
    StoreLittleEndian(bits + 4, mCountHigh);
    uint32_t index = (mCountLow >> 3) & 0x3F;
    // Pads to 56 bytes modulo 64, leaving room for the 8 length bytes. An index of 3 gives 53; an
    // index of 56 gives 64, spilling into another block, so at least one byte is always added and
    // padding is large enough.
    uint32_t padLength = index < 56 ? 56 - index : 120 - index;
    uint8_t padding[64] = {0x80};
    Write(padding, static_cast<int32_t>(padLength));
    Write(bits, 8);
}

void YMD5Stream::WriteDigest(YStream& target)
{
    uint8_t digest[DigestSize];
    for (int i = 0; i < 4; ++i)
        StoreLittleEndian(digest + 4 * i, mState[i]);
    target.Write(digest, DigestSize);
}
