/*
 * Writes a library in one forward pass, without seeking back: entry data, index, digest, index
 * length, flags. Each AddEntry records the address of its data on an index element, so all entries
 * must be added before Finish saves that tree. Both entries and index go through WriteData, and
 * stored lengths are measured from how far the target has moved.
 */
#include "installer/YLargeResourceLibraryWriter.h"

#include "framework/io/YHashStream.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YZLibStream.h"
#include "installer/YBZIPStream.h"
#include "installer/YLargeResourceLibrary.h"

#include <vector>

namespace {

constexpr int32_t CopyBlockSize = 1048576;
// The best compression of either codec.
constexpr int32_t CompressionLevel = 100;

// Puts the lowest byte first, so 0x0102 in two bytes becomes 02 01; count may be at most 8.
void WriteLittleEndian(YStream& target, uint64_t value, int count)
{
    uint8_t bytes[8];
    for (int i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    target.Write(bytes, count);
}

} // namespace

YLargeResourceLibraryWriter::YLargeResourceLibraryWriter(YStream& target, uint32_t flags)
    : mTarget(target), mFlags(flags), mStart(target.GetPosition())
{
}

// If the target stood at 5000 on construction, the first entry gets offset 0.
int64_t YLargeResourceLibraryWriter::Offset()
{
    return mTarget.GetPosition() - mStart;
}

void YLargeResourceLibraryWriter::WriteData(YStream& source, bool compress, int64_t& uncompressed, YMD5Stream* digest)
{
    YBZIPStream bzipStream;
    YZLibStream zlibStream;
    YStream* sink = &mTarget;
    if (compress) {
        if ((mFlags & YLargeResourceLibrary::BZip2) != 0) {
            bzipStream.Init(&mTarget, true, CompressionLevel);
            sink = &bzipStream;
        } else {
            zlibStream.Open(&mTarget, YZLibStream::Deflate, CompressionLevel);
            sink = &zlibStream;
        }
    }
    std::vector<uint8_t> block(CopyBlockSize);
    uncompressed = 0;
    for (;;) {
        const int32_t got = source.Read(block.data(), CopyBlockSize);
        if (got <= 0)
            break;
        sink->Write(block.data(), got);
        if (digest != nullptr)
            digest->Write(block.data(), got);
        uncompressed += got;
    }
    // Finishing has to happen before the return, since a compressor may still hold output and the
    // callers measure the target's position next.
    bzipStream.Finish();
    zlibStream.Finish();
}

void YLargeResourceLibraryWriter::AddEntry(YStream& source, YXmlItem& element)
{
    // Taken before any data is written; afterwards the position would be the entry's end.
    const int64_t start = Offset();
    int64_t size = 0;
    YMD5Stream digest;
    WriteData(source, (mFlags & YLargeResourceLibrary::EntriesCompressed) != 0, size, &digest);
    digest.Finish();
    element.SetAttributeInt64("filestart", start);
    element.SetAttributeInt64("filesize", size);
    element.SetAttribute("md5", digest.GetDigestHex());
}

uint64_t YLargeResourceLibraryWriter::Finish(YXmlItem& root)
{
    YMemoryStream index;
    root.Save(index, false, "utf-8");
    return FinishWithIndex(index.Data(), index.Size());
}

uint64_t YLargeResourceLibraryWriter::FinishWithIndex(const void* index, int32_t length)
{
    YMemoryStream source;
    source.AttachData(index, length);
    const int64_t indexStart = Offset();
    int64_t ignored = 0;
    WriteData(source, (mFlags & YLargeResourceLibrary::IndexCompressed) != 0, ignored, nullptr);
    // This is the length as stored, after any compression, which the reader needs to find the
    // start of the index.
    const int64_t stored = Offset() - indexStart;

    // Taken from the uncompressed bytes, as the reader compares it after expanding.
    YMD5Stream digest;
    if (length > 0)
        digest.Write(index, length);
    digest.Finish();
    digest.WriteDigest(mTarget);
    WriteLittleEndian(mTarget, static_cast<uint64_t>(stored), 8);
    WriteLittleEndian(mTarget, mFlags, 4);
    return static_cast<uint64_t>(Offset());
}
