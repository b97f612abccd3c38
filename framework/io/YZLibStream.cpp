/*
 * Passes bytes through zlib between the caller and a target stream: Write compresses into the
 * target, Read fetches compressed blocks from it and inflates them. Open fixes the direction and
 * sets up the zlib state, whose presence Write, Read, Finish and Close then test. A deflater goes
 * through Open, Write, Finish and Close in that order; Finish frees the state but keeps the
 * target, which lets Close pass. mTotal counts uncompressed bytes in both directions.
 */
#include "framework/io/YZLibStream.h"

#include "framework/core/YException.h"

#include <algorithm>
#include <cstring>
#include <zlib.h>

namespace {

// The version text handed to zlib's initialisation (compatible with every
// zlib of major version 1).
constexpr const char ZLibVersion[] = "1.2.3";

[[noreturn]] void ThrowInvalidContent(uint32_t code)
{
    YThrow("Source compressed stream has invalid content.", code);
}

} // namespace

struct YZLibStream::State
{
    z_stream stream;
};

YZLibStream::YZLibStream() = default;

YZLibStream::YZLibStream(YStream* target, int32_t mode, int32_t level)
{
    Open(target, mode, level);
}

YZLibStream::~YZLibStream()
{
    FreeState();
}

int32_t YZLibStream::LevelOf(int32_t quality)
{
    // Quality 1 to 10 gives level 0, 11 to 20 gives 1, and 100 gives 99 / 10 = 9; the clamp
    // catches values outside 1 to 100.
    return std::clamp((quality - 1) / 10, 0, 9);
}

void YZLibStream::FreeState()
{
    if (!mState)
        return;
    // The end call must match the init call, so mMode may not change while a state exists.
    if (mMode == Deflate)
        deflateEnd(&mState->stream);
    else
        inflateEnd(&mState->stream);
    delete mState;
    mState = nullptr;
}

void YZLibStream::Open(YStream* target, int32_t mode, int32_t level)
{
    // Has to run before mMode is set, since FreeState goes by the old mode. If it throws, the old
    // stream is untouched and can still be finished.
    Close();
    mMode = mode == Deflate ? Deflate : Inflate;
    mTarget = target;
    mTotal = 0;
    mEnded = false;
    if (!target)
        return;
    mState = new State();
    // Null allocator fields make zlib use its default ones, and avail_in of 0 makes the first Read
    // fetch input.
    std::memset(&mState->stream, 0, sizeof(z_stream));
    int result;
    if (mMode == Deflate)
        result = deflateInit_(&mState->stream, LevelOf(level), ZLibVersion, static_cast<int>(sizeof(z_stream)));
    else
        result = inflateInit_(&mState->stream, ZLibVersion, static_cast<int>(sizeof(z_stream)));
    if (result != Z_OK) {
        delete mState;
        mState = nullptr;
        mTarget = nullptr;
        YThrow(mMode == Deflate ? "Could not initialize deflating." : "Could not initialize inflating.",
               YException::OpenError);
    }
}

void YZLibStream::Close()
{
    if (!mTarget)
        return;
    if (mMode == Deflate && mState)
        YThrowUntranslated("ZLIB stream has not been terminated.", YException::DataError);
    FreeState();
    mTarget = nullptr;
}

void YZLibStream::Finish()
{
    if (mMode != Deflate || !mState)
        return;
    z_stream& z = mState->stream;
    z.next_in = nullptr;
    z.avail_in = 0;
    uint8_t buffer[BufferSize];
    int result;
    // A full buffer may mean more is waiting: with 5000 bytes pending, one round writes 4096 and
    // the next 904.
    do {
        z.next_out = buffer;
        z.avail_out = BufferSize;
        result = deflate(&z, Z_FINISH);
        int32_t produced = BufferSize - static_cast<int32_t>(z.avail_out);
        if (produced > 0)
            mTarget->Write(buffer, produced);
    } while (z.avail_out == 0 && result != Z_STREAM_END);
    FreeState();
}

int32_t YZLibStream::Write(const void* bytes, int32_t count)
{
    if (count <= 0)
        return 0;
    if (mMode != Deflate || !mState)
        YThrow("Could not initialize deflating.", YException::NotInitialized);
    z_stream& z = mState->stream;
    z.next_in = static_cast<Bytef*>(const_cast<void*>(bytes));
    z.avail_in = static_cast<uInt>(count);
    // Once deflate leaves room in the buffer it has taken in all the input, so the caller's bytes
    // are not needed after return.
    do {
        z.next_out = mOutput;
        z.avail_out = BufferSize;
        deflate(&z, Z_NO_FLUSH);
        int32_t produced = BufferSize - static_cast<int32_t>(z.avail_out);
        if (produced > 0)
            mTarget->Write(mOutput, produced);
    } while (z.avail_out == 0);
    mTotal += static_cast<uint64_t>(count);
    return count;
}

int32_t YZLibStream::Read(void* buffer, int32_t count)
{
    if (count <= 0)
        return 0;
    if (mMode != Inflate || !mState)
        YThrow("Could not initialize inflating.", YException::NotInitialized);
    if (mOutputLimit != 0) {
        if (mTotal >= mOutputLimit)
            ThrowInvalidContent(YException::DataError);
        // With a limit of 100 and 90 bytes already given out, a request for 50 is cut to 10.
        count = static_cast<int32_t>(std::min<uint64_t>(static_cast<uint64_t>(count), mOutputLimit - mTotal));
    }
    // After the end of the compressed data the stream has nothing more to
    // give; what follows it in the target is not its own.
    if (mEnded)
        return 0;
    z_stream& z = mState->stream;
    z.next_out = static_cast<Bytef*>(buffer);
    z.avail_out = static_cast<uInt>(count);
    // Input left over in mInput serves the next call. The loop fills the whole request unless the
    // compressed data ends, so a smaller positive count comes from the end or the limit.
    while (z.avail_out > 0) {
        if (z.avail_in == 0) {
            // A target that runs dry before the end: truncated data.
            int32_t got = mTarget->Read(mInput, BufferSize);
            if (got <= 0)
                ThrowInvalidContent(YException::General);
            z.next_in = mInput;
            z.avail_in = static_cast<uInt>(got);
        }
        int result = inflate(&z, Z_SYNC_FLUSH);
        if (result == Z_STREAM_END) {
            int32_t produced = count - static_cast<int32_t>(z.avail_out);
            mTotal += static_cast<uint64_t>(produced);
            mEnded = true;
            // Input is fetched in blocks of up to 4096 bytes, so the target may already stand past
            // the compressed data; the surplus is dropped.
            z.avail_in = 0;
            return produced;
        }
        if (result == Z_NEED_DICT || result == Z_DATA_ERROR || result == Z_MEM_ERROR)
            ThrowInvalidContent(YException::DataError);
        // Z_BUF_ERROR means no progress, which is normal when input or output space has run out;
        // with both left, the data cannot be decoded.
        if (result == Z_BUF_ERROR && z.avail_in != 0 && z.avail_out != 0)
            ThrowInvalidContent(YException::DataError);
    }
    mTotal += static_cast<uint64_t>(count);
    return count;
}

void YZLibStream::Flush()
{
    if (mTarget)
        mTarget->Flush();
}

bool YZLibStream::IsAtEnd()
{
    return mTarget ? mTarget->IsAtEnd() : true;
}
