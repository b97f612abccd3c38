/*
 * Puts a memory buffer between a byte stream and a text codec, so that the codec can work byte by
 * byte without a stream call for each one. When reading, the codec pulls bytes and an empty buffer
 * is refilled from the source. When writing, it pushes bytes and a full buffer goes to the target.
 * Both sides handle the codec's header in the constructor, before any text, and writing has to end
 * with Flush.
 */
#include "framework/io/YStreamReader.h"

#include "framework/io/YStream.h"

#include <algorithm>
#include <cstring>

// At least one byte of room is kept: a read into an empty buffer would bring nothing and look like
// the end of the data.
YBufferedReader::YBufferedReader(YStream* source, int32_t capacity)
    : mSource(source), mBuffer(static_cast<size_t>(std::max(capacity, 1)))
{
}

void YBufferedReader::Refill(int32_t needed)
{
    int32_t unread = mEnd - mPosition;
    if (unread >= needed)
        return;
    if (!mSource)
        YStream::ThrowNoMoreData();
    // The unread bytes move to the front, which frees the whole rest of the buffer for the next
    // read.
    if (mPosition > 0) {
        std::memmove(mBuffer.data(), mBuffer.data() + mPosition, static_cast<size_t>(unread));
        mPosition = 0;
        mEnd = unread;
    }
    int32_t free = static_cast<int32_t>(mBuffer.size()) - mEnd;
    int32_t got = mSource->Read(mBuffer.data() + mEnd, free);
    if (got <= 0)
        YStream::ThrowNoMoreData();
    mEnd += got;
    mTaken += got;
}

uint8_t YBufferedReader::ReadByte()
{
    if (mPosition >= mEnd)
        Refill(1);
    return mBuffer[static_cast<size_t>(mPosition++)];
}

void YBufferedReader::Release()
{
    mSource = nullptr;
    mBuffer.clear();
    mBuffer.shrink_to_fit();
    mEnd = mPosition = 0;
}

YStreamReader::YStreamReader(YStream& source, const YString& encoding, int32_t bufferSize)
    : mSource(&source), mReader(&source, bufferSize), mCodec(YEncoding::GetCodec(encoding))
{
    mCodec->ReadHeader(mReader);
}

bool YStreamReader::ReadLine(YString& line)
{
    if (!mCodec)
        return false;
    return mCodec->ReadText(mReader, line);
}

void YStreamReader::Release()
{
    mSource = nullptr;
    mCodec = nullptr;
    mReader.Release();
}

YBufferedWriter::YBufferedWriter(YStream& target, const YString& encoding)
    : mTarget(&target), mCodec(YEncoding::GetCodec(encoding))
{
    mCodec->WriteHeader(*this);
}

void YBufferedWriter::WriteByte(uint8_t byte)
{
    if (mPending == Capacity) {
        mTarget->Write(mBuffer, mPending);
        mPending = 0;
    }
    mBuffer[mPending++] = byte;
}

// With 1000 bytes pending, 1500 more go in as 24, 1024 and 452, with a write to the target before
// the second and the third part.
void YBufferedWriter::WriteBytes(const uint8_t* bytes, int32_t count)
{
    while (count > 0) {
        if (mPending == Capacity) {
            mTarget->Write(mBuffer, mPending);
            mPending = 0;
        }
        const int32_t part = std::min(count, Capacity - mPending);
        std::memcpy(mBuffer + mPending, bytes, static_cast<size_t>(part));
        mPending += part;
        bytes += part;
        count -= part;
    }
}

// Call it when all text is written: WriteText and WriteLine go through the codec, which is null
// afterwards.
void YBufferedWriter::Flush()
{
    if (mTarget && mPending > 0)
        mTarget->Write(mBuffer, mPending);
    mPending = 0;
    mTarget = nullptr;
    mCodec = nullptr;
}
