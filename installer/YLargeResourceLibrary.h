#pragma once

#include "framework/io/YStdFileStream.h"
#include "framework/io/YXmlItem.h"
#include "installer/YSizeStream.h"

#include <cstdint>
#include <memory>

// The payload library: compressed entries, then the compressed index (an XML
// document whose elements address the entries by "filestart", the offset of
// the entry's first compressed byte from the library start, and "filesize",
// its uncompressed size), then a 28-byte trailer: the MD5 digest of the
// uncompressed index, its stored length as uint64 and the flags as uint32,
// both little-endian.
class YLargeResourceLibrary
{
public:
    enum Flags : uint32_t
    {
        EntriesCompressed = 1,
        IndexCompressed = 2,
        BZip2 = 4, // else zlib
    };
    static constexpr int32_t TrailerSize = 28;
    static constexpr uint64_t MaximumIndexLength = 2097152;
    // What the index may expand to; a larger one is refused as malformed.
    static constexpr int64_t MaximumExpandedIndexLength = 64 * 1024 * 1024;
    // Elements and attributes of the index: a small compressed index cannot
    // grow into millions of elements.
    static constexpr int64_t MaximumIndexNodes = 200000;

    YLargeResourceLibrary() = default;
    YLargeResourceLibrary(const YLargeResourceLibrary&) = delete;
    YLargeResourceLibrary& operator=(const YLargeResourceLibrary&) = delete;

    // Reads trailer and index from a stream positioned anywhere and keeps
    // the stream for the entries. Every entry address of the index is
    // checked against the library before anything is used.
    void Load(YStream& stream);
    // Load on the library's own file stream (the one entries may duplicate).
    void LoadFile(const YString& path);

    YXmlItem& GetRoot() { return mRoot; }
    YStream* GetStream() const { return mStream; }
    bool AreEntriesCompressed() const { return mEntriesCompressed; }
    bool IsBZip2() const { return mBZip2; }
    // Bytes before the index: where entries may lie.
    int64_t GetEntriesLength() const { return mEntriesLength; }
    YStdFileStream& GetOwnFile() { return mOwnFile; }

private:
    void CheckEntryAddresses(YXmlItem& item);

    YXmlItem mRoot;
    YStdFileStream mOwnFile;
    YStream* mStream = nullptr;
    bool mEntriesCompressed = false;
    bool mBZip2 = false;
    int64_t mEntriesLength = 0;
};

// The stream over one entry: exactly "filesize" bytes; data that ends sooner
// throws "Source compressed stream has invalid content." (256).
class YLargeResourceLibraryStream : public YSizeStream
{
public:
    ~YLargeResourceLibraryStream() override;

    // Seeks the library's stream to the entry (or, with duplicate, a new
    // file stream on the library's own file: "Cannot duplicate nonfile
    // stream." without one); owned by the caller.
    static YLargeResourceLibraryStream* Open(YLargeResourceLibrary& library, YXmlItem& element, bool duplicate);

    int32_t Read(void* buffer, int32_t count) override;
    // After the last byte: throws "Source compressed stream has invalid
    // content." unless a compressed entry's data ends exactly there, its
    // own check values (zlib's Adler-32, bzip2's CRCs) matching.
    void CheckComplete();

private:
    YLargeResourceLibraryStream() = default;

    std::unique_ptr<YStdFileStream> mPrivateFile;
};

// The MD5 digest of a memory block as 32 upper-case hexadecimal digits.
YString YMD5Text(const void* data, int32_t length);
