/*
 * Confines reads, writes and seeks on another stream to a fixed range. The window counts its own
 * position, but reads and writes go to wherever the base stands; only Seek moves the base to start
 * + position. The base must therefore not be moved by others between calls. Since the position
 * never exceeds the length, the unsigned subtraction of the two cannot wrap.
 */
#include "installer/YSizeStream.h"

#include "framework/core/YException.h"

#include <algorithm>

YSizeStream::YSizeStream(YStream* base, bool ownsBase, bool seekable, uint64_t length)
{
    const int64_t start = base != nullptr ? base->GetPosition() : 0;
    Attach(base, ownsBase, seekable, static_cast<uint64_t>(std::max<int64_t>(start, 0)), length);
}

YSizeStream::~YSizeStream()
{
    Release();
}

// Records start without moving the base, so the base must already stand there, or Seek must come
// before the first read or write.
void YSizeStream::Attach(YStream* base, bool ownsBase, bool seekable, uint64_t start, uint64_t length)
{
    Release();
    mBase = base;
    mOwnsBase = ownsBase;
    mSeekable = seekable;
    mStart = start;
    mPosition = 0;
    mLength = length;
}

void YSizeStream::Release()
{
    if (mOwnsBase)
        delete mBase;
    // Clearing the pointer and the flag makes a repeated Release harmless, such as the one in the
    // destructor.
    mBase = nullptr;
    mOwnsBase = false;
}

int32_t YSizeStream::Write(const void* bytes, int32_t count)
{
    if (count <= 0)
        return 0;
    if (mBase == nullptr)
        YThrow("File stream is not initialized.", YException::NotInitialized);
    // With length 100 and position 90, a write of 20 bytes stores 10, moves the position to 100
    // and then throws.
    const uint64_t room = mLength - mPosition;
    const int32_t fitting = static_cast<int32_t>(std::min<uint64_t>(static_cast<uint64_t>(count), room));
    if (fitting > 0) {
        mBase->Write(bytes, fitting);
        mPosition += static_cast<uint64_t>(fitting);
    }
    if (fitting < count)
        YThrow("The stream cannot be written, because its size is out of range.", YException::DataError);
    return count;
}

int32_t YSizeStream::Read(void* buffer, int32_t count)
{
    if (count <= 0 || mBase == nullptr)
        return 0;
    const uint64_t left = mLength - mPosition;
    const int32_t wanted = static_cast<int32_t>(std::min<uint64_t>(static_cast<uint64_t>(count), left));
    if (wanted == 0)
        return 0;
    const int32_t got = mBase->Read(buffer, wanted);
    // The position advances by what the base delivered, not by what was asked for, so both stay in
    // step after a short read.
    if (got > 0)
        mPosition += static_cast<uint64_t>(got);
    return std::max(got, 0);
}

void YSizeStream::Seek(int64_t offset, int32_t origin)
{
    if (!mSeekable)
        YThrow("Seeking operation is forbidden for the size-stream.", YException::DataError);
    int64_t from;
    switch (origin) {
    case FromStart: from = 0; break;
    case FromCurrent: from = static_cast<int64_t>(mPosition); break;
    case FromEnd: from = static_cast<int64_t>(mLength); break;
    default: ThrowInvalidOrigin();
    }
    // An offset that overflows points past one end and clamps there.
    int64_t target;
    if (__builtin_add_overflow(from, offset, &target))
        target = offset < 0 ? 0 : static_cast<int64_t>(mLength);
    // With length 100, an offset of -16 from the end gives 84, and an offset of +5 from the end
    // stays at 100.
    target = std::clamp<int64_t>(target, 0, static_cast<int64_t>(mLength));
    mPosition = static_cast<uint64_t>(target);
    if (mBase != nullptr)
        mBase->Seek(static_cast<int64_t>(mStart + mPosition), FromStart);
}

void YSizeStream::Flush()
{
    if (mBase != nullptr)
        mBase->Flush();
}
