/*
 * Keeps a stream's bytes in a block that other holders may share, with size and position tracked
 * apart from the block's length, which serves as capacity. Reading moves only the position, while
 * writing first makes the block private and then grows it if needed. Taking, attaching or
 * assigning data swaps the block and rewinds to the start.
 */
#include "framework/io/YMemoryStream.h"

#include "framework/core/YException.h"

#include <algorithm>
#include <cstring>
#include <limits>

YMemoryStream::YMemoryStream()
{
    mData.CreateEmpty();
}

YMemoryStream::~YMemoryStream()
{
    Clear();
    mData.Release();
}

void YMemoryStream::Clear()
{
    // Lets go of the block instead of emptying it, so other holders keep their data.
    mData.Release();
    mData.CreateEmpty();
    mSize = 0;
    mPosition = 0;
}

void YMemoryStream::MakePrivate()
{
    if (mData.ShareCount() > 1)
        mData.MakePrivate();
}

void YMemoryStream::AttachData(const void* bytes, int32_t length)
{
    length = std::max(length, 0);
    mData = YByteData::Static(bytes, length);
    mSize = length;
    mPosition = 0;
}

void YMemoryStream::TakeData(const YByteData& block)
{
    mData = block;
    if (mData.IsEmpty())
        mData.CreateEmpty();
    mSize = mData.Length();
    mPosition = 0;
}

void YMemoryStream::Assign(const YMemoryStream& other)
{
    // Assigning a stream to itself only rewinds, since Clear would drop the very block to be
    // shared.
    if (&other == this) {
        mPosition = 0;
        return;
    }
    Clear();
    mData = other.mData;
    mSize = other.mSize;
    mPosition = 0;
}

void YMemoryStream::Reserve(int32_t needed)
{
    needed = std::max(needed, 0);
    int32_t capacity = mData.Length();
    if (needed == capacity)
        return;
    // Doubles in 64 bits so that the step past the 32-bit range cannot overflow before the cap.
    // Capacity 100 with needed 250 goes through 200 to 400; an empty block gets exactly needed.
    int64_t grown = capacity;
    if (grown == 0)
        grown = needed;
    else
        while (grown < needed)
            grown *= 2;
    grown = std::min<int64_t>(grown, std::numeric_limits<int32_t>::max());
    // SetLength makes the block private and copies lent bytes first.
    mData.SetLength(static_cast<int32_t>(grown));
    // Takes effect when needed is below the capacity: the block keeps its length, but size and
    // position are cut.
    mSize = std::min(mSize, needed);
    mPosition = std::min(mPosition, needed);
}

void YMemoryStream::Compact()
{
    if (mSize == 0) {
        Clear();
        return;
    }
    if (mSize != mData.Length())
        mData.SetLength(mSize);
}

int32_t YMemoryStream::Write(const void* bytes, int32_t count)
{
    if (count <= 0)
        return 0;
    // Written as a subtraction because mPosition + count could overflow.
    if (count > std::numeric_limits<int32_t>::max() - mPosition)
        YThrow("Out of memory.");
    MakePrivate();
    if (mData.IsStatic())
        mData.SetLength(mData.Length()); // own the lent bytes before changing them
    int32_t needed = std::max(mPosition + count, mSize);
    if (needed > mData.Length())
        Reserve(needed);
    std::memmove(mData.MutableBytes() + mPosition, bytes, static_cast<size_t>(count));
    mPosition += count;
    mSize = std::max(mSize, mPosition);
    return count;
}

int32_t YMemoryStream::Read(void* buffer, int32_t count)
{
    count = std::min(count, mSize - mPosition);
    if (count <= 0)
        return 0;
    std::memcpy(buffer, mData.Bytes() + mPosition, static_cast<size_t>(count));
    mPosition += count;
    return count;
}

bool YMemoryStream::ReadInPlace(const uint8_t*& bytes, int32_t& count)
{
    // Nothing is copied: the caller gets a pointer into the block, and count is lowered to what
    // remains, possibly 0.
    count = std::max(std::min(count, mSize - mPosition), 0);
    bytes = mData.Bytes();
    if (bytes)
        bytes += mPosition;
    mPosition += count;
    return true;
}

int32_t YMemoryStream::ReadLine(char* buffer, int32_t size)
{
    if (size < 1)
        return LineBufferFull;
    // Tested before the size of 1, so a caller with room only for the terminator still learns that
    // the data has ended.
    if (mPosition >= mSize) {
        buffer[0] = 0;
        return LineNoData;
    }
    if (size == 1) {
        buffer[0] = 0;
        return LineBufferFull;
    }
    const uint8_t* bytes = mData.Bytes();
    int32_t stored = 0;
    while (mPosition < mSize) {
        uint8_t byte = bytes[mPosition++];
        // Carriage returns are dropped wherever they stand and take no room in the buffer.
        if (byte == '\r')
            continue;
        if (byte == '\n') {
            buffer[stored] = 0;
            return LineComplete;
        }
        buffer[stored++] = static_cast<char>(byte);
        // The rest of a long line stays for the next call. With size 4, "abcdef" and a newline
        // give "abc" and "def", both LineBufferFull, then an empty LineComplete.
        if (stored == size - 1) {
            buffer[stored] = 0;
            return LineBufferFull;
        }
    }
    // A last line without a newline still counts as complete.
    buffer[stored] = 0;
    return LineComplete;
}

void YMemoryStream::Seek(int64_t offset, int32_t origin)
{
    int64_t target;
    // Narrowed to 32 bits first, then added in 64 bits so the sum cannot overflow before clamping.
    // With size 10, FromEnd and -3 give 7, while +5 gives 10.
    int64_t distance = static_cast<int32_t>(offset);
    switch (origin) {
    case FromStart:
        target = distance;
        break;
    case FromCurrent:
        target = mPosition + distance;
        break;
    case FromEnd:
        target = mSize + distance;
        break;
    default:
        ThrowInvalidOrigin();
    }
    mPosition = static_cast<int32_t>(std::clamp<int64_t>(target, 0, mSize));
}

uint8_t* YMemoryStream::GetDataAtPosition()
{
    // At the end of the data this points just past the last byte, so check IsAtEnd before reading
    // through it.
    return mData.MutableBytes() ? mData.MutableBytes() + mPosition : nullptr;
}
