/*
 * Loads a payload library from its end backwards: the trailer gives the index length and flags,
 * then the index is read, expanded if compressed, compared with its digest, parsed and its entry
 * addresses range-checked. An entry stream seeks to such an address, puts a decompressor over the
 * source when the flags ask for one, and limits reading to the entry's size. Load has to run
 * before Open, which relies on the stream, flags and entries length it sets. Entry streams opened
 * without duplicate share the library's stream and its position, so finish one before opening the
 * next.
 */
#include "installer/YLargeResourceLibrary.h"

#include "framework/core/YException.h"
#include "framework/io/YHashStream.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YZLibStream.h"
#include "installer/YBZIPStream.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t CopyBlockSize = 65536;
// Quality handed to the decompressors (the value every reader passes).
constexpr int32_t DecompressionLevel = 100;

// Starts at the highest byte, so the result does not depend on the machine's byte order: the two
// bytes 02 01 give 0x01 and then 0x0102.
uint64_t ReadLittleEndian(const uint8_t* bytes, int count)
{
    uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

void ReadExactly(YStream& stream, void* buffer, int32_t count)
{
    if (stream.Read(buffer, count) != count)
        YStream::ThrowShortRead();
}

[[noreturn]] void ThrowInvalidFormat()
{
    YThrow("Invalid large resource library format.");
}

// The entry address of an element: required "filestart" and "filesize".
void ReadEntryAddress(YXmlItem& element, int64_t& start, int64_t& size)
{
    start = YString::ToInt64(element.GetRequiredAttribute("filestart"));
    size = YString::ToInt64(element.GetRequiredAttribute("filesize"));
}

// Decompresses the stored index whole, refusing an expansion beyond the
// limit instead of exhausting memory.
void Expand(YStream& source, bool bzip2, YMemoryStream& target)
{
    YBZIPStream bzipStream;
    YZLibStream zlibStream;
    YStream* decompressor;
    if (bzip2) {
        bzipStream.Init(&source, false, DecompressionLevel);
        decompressor = &bzipStream;
    } else {
        zlibStream.Open(&source, YZLibStream::Inflate, DecompressionLevel);
        decompressor = &zlibStream;
    }
    std::vector<uint8_t> block(CopyBlockSize);
    for (;;) {
        const int32_t got = decompressor->Read(block.data(), CopyBlockSize);
        // An index that stops early also ends here; the digest comparison in Load then refuses it.
        if (got <= 0)
            break;
        // Tested before the write, so the target stays within the limit and at most one block is
        // decompressed beyond it.
        if (target.GetSize() + got > YLargeResourceLibrary::MaximumExpandedIndexLength)
            ThrowInvalidFormat();
        target.Write(block.data(), got);
    }
    target.Seek(0, YStream::FromStart);
}

} // namespace

void YLargeResourceLibrary::LoadFile(const YString& path)
{
    // The file stays open as a member because Load keeps only a pointer to it, and Open takes its
    // name for duplicates.
    mOwnFile.Open(path, YStdFileStream::ReadFlag);
    Load(mOwnFile);
}

void YLargeResourceLibrary::Load(YStream& stream)
{
    // The library does not own this stream, which must outlive the entry streams read through it.
    mStream = &stream;
    const int64_t size = stream.GetSize();
    if (size < TrailerSize)
        YStream::ThrowShortRead();
    stream.Seek(-TrailerSize, YStream::FromEnd);
    uint8_t trailer[TrailerSize];
    ReadExactly(stream, trailer, 16);
    ReadExactly(stream, trailer + 16, 8);
    ReadExactly(stream, trailer + 24, 4);
    const uint64_t indexLength = ReadLittleEndian(trailer + 16, 8);
    const uint32_t flags = static_cast<uint32_t>(ReadLittleEndian(trailer + 24, 4));
    // Bounding the length before the allocation also makes the later casts to int32_t lossless.
    if ((indexLength >> 32) != 0 || indexLength > MaximumIndexLength)
        ThrowInvalidFormat();
    // In a library of 1000 bytes 972 precede the trailer, so an index length of 973 is refused.
    if (static_cast<int64_t>(indexLength) > size - TrailerSize)
        ThrowInvalidFormat();
    mEntriesCompressed = (flags & EntriesCompressed) != 0;
    mBZip2 = (flags & BZip2) != 0;
    // With 1000 bytes in total and an index of 200, the entries occupy the first 772.
    mEntriesLength = size - TrailerSize - static_cast<int64_t>(indexLength);

    stream.Seek(-static_cast<int64_t>(indexLength + TrailerSize), YStream::FromEnd);
    YMemoryStream stored;
    std::vector<uint8_t> bytes(static_cast<size_t>(indexLength));
    if (indexLength > 0)
        ReadExactly(stream, bytes.data(), static_cast<int32_t>(indexLength));
    stored.AttachData(bytes.data(), static_cast<int32_t>(indexLength));
    YMemoryStream expanded;
    YMemoryStream* index = &stored;
    // Points into bytes while the index is stored uncompressed, so that vector has to live until
    // the digest is taken.
    const uint8_t* indexBytes = bytes.data();
    int32_t indexSize = static_cast<int32_t>(indexLength);
    if ((flags & IndexCompressed) != 0) {
        Expand(stored, mBZip2, expanded);
        index = &expanded;
        indexBytes = expanded.Data();
        indexSize = expanded.Size();
    }

    // The digest covers the expanded index, so it also catches a wrong decompression, and it is
    // compared before the XML is parsed.
    YMD5Stream digest;
    if (indexSize > 0)
        digest.Write(indexBytes, indexSize);
    digest.Finish();
    YMemoryStream digestBytes;
    digest.WriteDigest(digestBytes);
    if (digestBytes.Size() != 16 || std::memcmp(digestBytes.Data(), trailer, 16) != 0)
        YThrow("Resource library file is corrupt.");

    index->Seek(0, YStream::FromStart);
    // The general limits are only tightened here: a node limit of 50000 stays, while zero, a
    // negative or a larger one becomes MaximumIndexNodes.
    YXmlLimits limits = YXmlItem::GetLimits();
    if (limits.maxNodes <= 0 || limits.maxNodes > MaximumIndexNodes)
        limits.maxNodes = MaximumIndexNodes;
    if (!mRoot.LoadComplete(*index, limits))
        YThrow("Resource library file is corrupt.");
    // Comes last because it needs the parsed tree, the compression flag and the entries length.
    CheckEntryAddresses(mRoot);
}

void YLargeResourceLibrary::CheckEntryAddresses(YXmlItem& root)
{
    YXmlTreeWalker walker;
    walker.Begin(&root);
    for (YXmlItem* item = &root; item != nullptr; item = walker.Next()) {
        // Either attribute alone makes the element an entry, and reading its address then requires
        // both.
        if (!item->HasAttribute("filestart") && !item->HasAttribute("filesize"))
            continue;
        int64_t start, length;
        ReadEntryAddress(*item, start, length);
        // A compressed entry needs at least one byte of data before the index;
        // a stored one needs all of its bytes there.
        const bool fits = mEntriesCompressed ? (length == 0 || start < mEntriesLength)
                                             : length <= mEntriesLength - start;
        // With 772 bytes of entries, a stored entry at 700 may have 72 bytes but not 73. A
        // compressed one is judged by its start alone, since its length counts expanded bytes; a
        // start of 772 is left to empty entries.
        if (start < 0 || length < 0 || start > mEntriesLength || !fits)
            ThrowInvalidFormat();
    }
}

YLargeResourceLibraryStream::~YLargeResourceLibraryStream()
{
    // The decompressor (the base) reads the private file: it goes first.
    Release();
    // Members are destroyed before the base class, so without the explicit release the base would
    // outlive the file it reads.
    mPrivateFile.reset();
}

YLargeResourceLibraryStream* YLargeResourceLibraryStream::Open(YLargeResourceLibrary& library, YXmlItem& element,
                                                               bool duplicate)
{
    int64_t start, length;
    ReadEntryAddress(element, start, length);
    if (start < 0 || length < 0 || start > library.GetEntriesLength())
        ThrowInvalidFormat();
    // Held this way so that a throw further down frees the stream together with its private file.
    std::unique_ptr<YLargeResourceLibraryStream> result(new YLargeResourceLibraryStream());
    YStream* source = library.GetStream();
    // A private file has its own position, so this entry can be read while others are being read
    // from the library's stream.
    if (duplicate) {
        if (!library.GetOwnFile().IsReady())
            YThrow("Cannot duplicate nonfile stream.");
        result->mPrivateFile = std::make_unique<YStdFileStream>(library.GetOwnFile().GetFileName(),
                                                                YStdFileStream::ReadFlag);
        source = result->mPrivateFile.get();
    }
    if (source == nullptr)
        YThrow("File stream is not initialized.", YException::NotInitialized);
    // The seek comes before the decompressor is built, because compressed data is taken from the
    // source's current position.
    source->Seek(start, YStream::FromStart);
    YStream* base = source;
    bool ownsBase = false;
    if (library.AreEntriesCompressed()) {
        if (library.IsBZip2())
            base = new YBZIPStream(source, false, DecompressionLevel);
        else
            base = new YZLibStream(source, YZLibStream::Inflate, DecompressionLevel);
        ownsBase = true;
    }
    // The window begins at the base's present position, and its length counts uncompressed bytes
    // in either case.
    result->Attach(base, ownsBase, true, static_cast<uint64_t>(std::max<int64_t>(base->GetPosition(), 0)),
                   static_cast<uint64_t>(length));
    return result.release();
}

// Repeats short reads, so a result below count means the entry ended: asking for 65536 with 100
// bytes left returns 100.
int32_t YLargeResourceLibraryStream::Read(void* buffer, int32_t count)
{
    int32_t total = 0;
    auto* bytes = static_cast<uint8_t*>(buffer);
    while (total < count && !IsAtEnd()) {
        const int32_t got = YSizeStream::Read(bytes + total, count - total);
        if (got <= 0)
            YThrow("Source compressed stream has invalid content.", YException::DataError);
        total += got;
    }
    return total;
}

// For an entry of 100 bytes whose data expands to 101, the additional read returns 1 and throws. A
// stored entry cannot be tested this way, as the bytes behind it belong to whatever follows in the
// library.
void YLargeResourceLibraryStream::CheckComplete()
{
    if (!IsAtEnd())
        YThrow("Source compressed stream has invalid content.", YException::DataError);
    // Only a decompressor (owned) can tell where its data ends; reading on
    // reaches the end mark and the check values behind the last byte.
    if (!mOwnsBase || mBase == nullptr)
        return;
    uint8_t extra = 0;
    if (mBase->Read(&extra, 1) != 0)
        YThrow("Source compressed stream has invalid content.", YException::DataError);
}

YString YMD5Text(const void* data, int32_t length)
{
    YMD5Stream digest;
    if (length > 0)
        digest.Write(data, length);
    digest.Finish();
    return digest.GetDigestHex();
}
