/*
 * Turns a byte stream into lines of UTF-16 units, each closed by one line feed and appended to a
 * buffer the caller owns. Bytes arrive in blocks: Refill sets up a window from mPosition to mEnd,
 * and both the bulk UTF-8 path and the byte-by-byte path for other codecs consume from that one
 * window. Because they share it, a codec set between two lines takes over at the first byte not
 * yet read.
 */
#include "framework/io/YXmlLineSource.h"

#include "framework/core/YException.h"
#include "framework/io/YStream.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr char16_t LineFeed = 0x0A;
constexpr char16_t CarriageReturn = 0x0D;
constexpr int32_t MinimumGrowth = 256;

// Widens the leading bytes below 0x80 that are neither 0, a line feed nor a
// carriage return into out; returns how many were widened. out has room for
// count units.
int32_t WidenPlainRun(const uint8_t* bytes, int32_t count, char16_t* out)
{
    int32_t i = 0;
#if defined(__SSE2__)
    constexpr int32_t Lanes = 16;
    const __m128i zero = _mm_setzero_si128();
    const __m128i lineFeed = _mm_set1_epi8(0x0A);
    const __m128i carriageReturn = _mm_set1_epi8(0x0D);
    while (count - i >= Lanes) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        __m128i stops = _mm_or_si128(_mm_cmpeq_epi8(v, zero),
                                     _mm_or_si128(_mm_cmpeq_epi8(v, lineFeed), _mm_cmpeq_epi8(v, carriageReturn)));
        // Bit k is set when byte k ends the run: one of the compared stop bytes, or a byte with
        // its high bit set, which movemask takes straight from v. For "abc" followed by a line
        // feed the lowest set bit is 3, so i + 3 units are reported.
        int mask = _mm_movemask_epi8(stops) | _mm_movemask_epi8(v);
        // All 16 units are stored before the mask is looked at. Those past a stop byte are
        // meaningless but stay inside out, since at least 16 of count remain here.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + Lanes / 2), _mm_unpackhi_epi8(v, zero));
        if (mask != 0)
            return i + __builtin_ctz(static_cast<unsigned>(mask));
        i += Lanes;
    }
#endif
    for (; i < count; ++i) {
        uint8_t byte = bytes[i];
        if (byte >= 0x80 || byte == 0 || byte == LineFeed || byte == CarriageReturn)
            break;
        out[i] = byte;
    }
    return i;
}

} // namespace

void YXmlUnitBuffer::Grow(int32_t count)
{
    // Doubling keeps repeated pushes cheap, while a large request sets its own size: capacity 256
    // holding 250 units and asked for 300 more gives max(512, 550, 256) = 550.
    int32_t wanted = std::max({mCapacity * 2, mSize + count, MinimumGrowth});
    auto grown = std::make_unique_for_overwrite<char16_t[]>(static_cast<size_t>(wanted));
    if (mSize > 0)
        std::memcpy(grown.get(), mUnits.get(), static_cast<size_t>(mSize) * sizeof(char16_t));
    mUnits = std::move(grown);
    mCapacity = wanted;
}

// units must not point into this buffer, because Extend may release the old storage before the
// copy.
void YXmlUnitBuffer::Append(const char16_t* units, int32_t count)
{
    if (count > 0)
        std::memcpy(Extend(count), units, static_cast<size_t>(count) * sizeof(char16_t));
}

// The source bytes for a codec's own line reader; throws at the end as the
// buffered reader does.
class YXmlLineSource::ByteAdapter final : public YEncoding::ByteSource
{
public:
    explicit ByteAdapter(YXmlLineSource& owner) : mOwner(owner) {}

    uint8_t ReadByte() override
    {
        if (mOwner.mPosition >= mOwner.mEnd && !mOwner.Refill())
            YStream::ThrowNoMoreData();
        return mOwner.mData[mOwner.mPosition++];
    }

private:
    YXmlLineSource& mOwner;
};

YXmlLineSource::YXmlLineSource(YStream& source, const YEncoding::Codec* codec, int32_t bufferSize)
    : mSource(source), mCodec(codec), mCapacity(std::max(bufferSize, 1))
{
    if (mCodec) {
        ByteAdapter bytes(*this);
        mCodec->ReadHeader(bytes);
    }
}

// Reads the way the buffered reader refills: whatever the free part of the
// buffer holds. A source that fails counts as ended for this attempt.
bool YXmlLineSource::Refill()
{
    if (mPosition < mEnd)
        return true;
    // Emptied before the read, so a failure leaves no stale bytes to be read again and a later
    // call simply tries the source once more.
    mPosition = 0;
    mEnd = 0;
    int32_t got = mCapacity;
    try {
        if (!mSource.ReadInPlace(mData, got)) {
            if (!mBytes)
                mBytes = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(mCapacity));
            mData = mBytes.get();
            got = mSource.Read(mBytes.get(), mCapacity);
        }
    } catch (const YException&) {
        return false;
    }
    if (got <= 0)
        return false;
    mEnd = got;
    return true;
}

bool YXmlLineSource::ReadLine(YXmlUnitBuffer& line)
{
    if (!mCodec)
        return false;
    if (mCodec == &YEncoding::UTF8Codec::Instance)
        return ReadUtf8Line(line);
    return ReadCodecLine(line);
}

bool YXmlLineSource::ReadCodecLine(YXmlUnitBuffer& line)
{
    ByteAdapter bytes(*this);
    YString text;
    if (!mCodec->ReadText(bytes, text))
        return false;
    int32_t length = text.Length();
    char16_t* out = line.Extend(length);
    for (int32_t i = 0; i < length; ++i)
        out[i] = text.UnitAt(i);
    line.Push(LineFeed);
    return true;
}

int32_t YXmlLineSource::DecodeSequence(uint8_t lead, char16_t units[2])
{
    // Looking ahead may refill the window, so a character split between two blocks still decodes
    // whole; -1 tells the decoder that the data ended.
    auto peek = [&]() -> int32_t {
        if (mPosition >= mEnd && !Refill())
            return -1;
        return mData[mPosition];
    };
    auto take = [&] { ++mPosition; };
    uint32_t value;
    if (!YEncoding::UTF8Sequence(lead, peek, take, value)) {
        // The byte that broke the sequence is decoded on its own.
        units[0] = YEncoding::UTF8Replacement;
        return 1;
    }
    // Dropped wherever it stands, not just at the start of the data.
    if (value == YEncoding::UTF8ByteOrderMark)
        return 0;
    return YEncoding::UTF16FromCodePoint(value, units);
}

bool YXmlLineSource::ReadUtf8Line(YXmlUnitBuffer& line)
{
    // Tells at the end of the data whether this call appended anything: a rest made only of
    // carriage returns or a byte order mark appends nothing and counts as no line.
    int32_t start = line.Size();
    for (;;) {
        if (mPosition >= mEnd && !Refill())
            break;
        int32_t available = mEnd - mPosition;
        // Room for the whole window is taken up front and the unused part given back: with 4096
        // bytes ahead and 10 plain ones, 4086 units are dropped again.
        char16_t* out = line.Extend(available);
        int32_t plain = WidenPlainRun(mData + mPosition, available, out);
        line.Shrink(available - plain);
        mPosition += plain;
        if (mPosition >= mEnd)
            continue;
        uint8_t byte = mData[mPosition++];
        if (byte == 0 || byte == LineFeed) {
            line.Push(LineFeed);
            return true;
        }
        if (byte == CarriageReturn)
            continue;
        char16_t units[2];
        int32_t count = DecodeSequence(byte, units);
        for (int32_t k = 0; k < count; ++k) {
            char16_t unit = units[k];
            if (unit == 0 || unit == LineFeed) {
                line.Push(LineFeed);
                return true;
            }
            if (unit != CarriageReturn)
                line.Push(unit);
        }
    }
    // The data ended: a line without its line end still counts.
    if (line.Size() == start)
        return false;
    line.Push(LineFeed);
    return true;
}
