/*
 * Pumps data through libbz2 in fixed-size chunks between a caller's buffer and a base stream. Init
 * builds the libbz2 state for one direction. Write and Finish send compressed output through
 * mOutput to the base, while Read refills mInput from the base and decompresses straight into the
 * caller's buffer. Finish drops the state but keeps the base, so a compressor goes through Init,
 * Write, Finish and then Close.
 */
#include "installer/YBZIPStream.h"

#include "framework/core/YException.h"

#include <algorithm>
#include <bzlib.h>
#include <cstring>

namespace {

// libbz2's defaults: no diagnostics, the standard fallback effort for
// repetitive data, and the fast (not small-memory) decompressor.
constexpr int Verbosity = 0;
constexpr int WorkFactor = 30;
constexpr int FastDecompression = 0;

[[noreturn]] void ThrowInvalidContent()
{
    YThrow("Source compressed stream has invalid content.", YException::DataError);
}

} // namespace

struct YBZIPStream::State
{
    bz_stream stream;
};

YBZIPStream::YBZIPStream(YStream* base, bool compressing, int32_t level)
{
    Init(base, compressing, level);
}

YBZIPStream::~YBZIPStream()
{
    FreeState();
}

// Integer division groups the levels by ten: level 50 gives 49 / 10 = 4 and level 100 gives 9,
// while level 5 gives 0 and is raised to 1.
int32_t YBZIPStream::BlockSizeOf(int32_t level)
{
    // libbz2 accepts block sizes 1 to 9 only.
    return std::clamp((level - 1) / 10, 1, 9);
}

// mCompressing picks the matching end call, so it must still describe the state being freed. Init
// therefore changes it only after Close.
void YBZIPStream::FreeState()
{
    if (!mState)
        return;
    if (mCompressing)
        BZ2_bzCompressEnd(&mState->stream);
    else
        BZ2_bzDecompressEnd(&mState->stream);
    delete mState;
    mState = nullptr;
}

void YBZIPStream::Init(YStream* base, bool compressing, int32_t level)
{
    Close();
    mBase = base;
    mCompressing = compressing;
    mPosition = 0;
    mAtEnd = false;
    if (!base)
        return;
    mState = new State();
    // Zeroed allocator fields make libbz2 use malloc and free.
    std::memset(&mState->stream, 0, sizeof(bz_stream));
    const int result = compressing ? BZ2_bzCompressInit(&mState->stream, BlockSizeOf(level), Verbosity, WorkFactor)
                                   : BZ2_bzDecompressInit(&mState->stream, Verbosity, FastDecompression);
    // After a failed init there is nothing for libbz2 to end, so the state is deleted directly.
    // Clearing mBase leaves the object closed.
    if (result != BZ_OK) {
        delete mState;
        mState = nullptr;
        mBase = nullptr;
        YThrow(compressing ? "Could not initialize deflating." : "Could not initialize inflating.",
               YException::OpenError);
    }
}

void YBZIPStream::Close()
{
    if (!mBase)
        return;
    // Thrown before anything is released: the stream stays open and can still be finished.
    if (mCompressing && mState)
        YThrowUntranslated("BZIP2 stream has not been terminated.", YException::DataError);
    FreeState();
    mBase = nullptr;
}

void YBZIPStream::Finish()
{
    if (!mCompressing || !mState)
        return;
    bz_stream& z = mState->stream;
    z.next_in = nullptr;
    z.avail_in = 0;
    int result;
    // BZ_FINISH has to be repeated until BZ_STREAM_END, because the data libbz2 still holds can
    // fill mOutput more than once.
    do {
        z.next_out = reinterpret_cast<char*>(mOutput);
        z.avail_out = OutputBufferSize;
        result = BZ2_bzCompress(&z, BZ_FINISH);
        if (result < 0)
            YThrow("Data could not be compressed.", YException::General);
        const int32_t produced = OutputBufferSize - static_cast<int32_t>(z.avail_out);
        if (produced > 0)
            mBase->Write(mOutput, produced);
    } while (result != BZ_STREAM_END);
    FreeState();
}

int32_t YBZIPStream::Write(const void* bytes, int32_t count)
{
    if (count <= 0)
        return 0;
    if (!mCompressing || !mState)
        YThrow("Could not initialize deflating.", YException::NotInitialized);
    bz_stream& z = mState->stream;
    z.next_in = static_cast<char*>(const_cast<void*>(bytes));
    z.avail_in = static_cast<unsigned int>(count);
    // A call can stop with input left over when mOutput is full. It can also produce nothing,
    // since libbz2 gathers a block before it compresses.
    while (z.avail_in > 0) {
        z.next_out = reinterpret_cast<char*>(mOutput);
        z.avail_out = OutputBufferSize;
        if (BZ2_bzCompress(&z, BZ_RUN) < 0)
            YThrow("Data could not be compressed.", YException::DataError);
        const int32_t produced = OutputBufferSize - static_cast<int32_t>(z.avail_out);
        if (produced > 0)
            mBase->Write(mOutput, produced);
    }
    mPosition += static_cast<uint64_t>(count);
    return count;
}

int32_t YBZIPStream::Read(void* buffer, int32_t count)
{
    if (count <= 0 || mAtEnd)
        return 0;
    if (mCompressing || !mState)
        YThrow("Could not initialize inflating.", YException::NotInitialized);
    bz_stream& z = mState->stream;
    z.next_out = static_cast<char*>(buffer);
    z.avail_out = static_cast<unsigned int>(count);
    while (z.avail_out > 0) {
        // Input left over from an earlier call is still in mInput, so the base is read again only
        // once all of it is consumed.
        if (z.avail_in == 0) {
            // A base that runs dry before the end mark: the data was cut short.
            const int32_t got = mBase->Read(mInput, InputBufferSize);
            if (got <= 0)
                ThrowInvalidContent();
            z.next_in = reinterpret_cast<char*>(mInput);
            z.avail_in = static_cast<unsigned int>(got);
        }
        const int result = BZ2_bzDecompress(&z);
        if (result == BZ_STREAM_END) {
            mAtEnd = true;
            break;
        }
        if (result < 0)
            ThrowInvalidContent();
    }
    // Less than count only when the end mark was reached; otherwise the loop ran until the buffer
    // was full.
    const int32_t produced = count - static_cast<int32_t>(z.avail_out);
    mPosition += static_cast<uint64_t>(produced);
    return produced;
}

void YBZIPStream::Flush()
{
    if (mBase)
        mBase->Flush();
}
