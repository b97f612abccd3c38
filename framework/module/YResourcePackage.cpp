/*
 * Reads, holds, searches and writes resource packages. The read methods all end in
 * ReadIndexAndData, which empties the package, checks the header, loads the index, takes the data
 * block by borrowing or copying, and lets BuildEntries lay one stream over each described range.
 * Entries point into the data block, so they are dropped before it is freed or replaced. The
 * built-in package is registered by address first; YLoadGlobalResources later reads it into the
 * current module without copying its data.
 */
#include "framework/module/YResourcePackage.h"

#include "framework/core/YAccentFolding.h"
#include "framework/core/YException.h"
#include "framework/core/YStringUtilities.h"
#include "framework/module/YModuleInstance.h"
#include "framework/io/YStdFileStream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr const char* ShortReadMessage = "Could not read required data from stream.";
constexpr int32_t CopyChunk = 16 * 1024;

const void* BuiltInAddress = nullptr;
int32_t BuiltInSize = 0;

[[noreturn]] void RaiseShortRead()
{
    YThrow(ShortReadMessage, YException::DataError);
}

uint32_t ReadWord(YStream& source)
{
    uint8_t bytes[4] = {};
    if (source.Read(bytes, 4) != 4)
        RaiseShortRead();
    // Built byte by byte, so the host's byte order does not matter: 10 02 00 00 (hex) gives 0x210
    // = 528. The casts come before the shifts because a top byte of 0x80 or more would otherwise
    // reach the sign bit of an int.
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

void WriteWord(YStream& target, uint32_t value)
{
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    target.Write(bytes, 4);
}

// Copies exactly count bytes in chunks, so that a header that claims more
// than the source holds fails on the short read instead of on allocation.
void CopyExactly(YStream& source, YMemoryStream& target, uint32_t count)
{
    uint8_t chunk[CopyChunk];
    uint32_t left = count;
    while (left > 0)
    {
        // A count of 40000 is read as 16384, 16384 and 7232 bytes. Reading fewer bytes than asked
        // counts as the end of the source and raises.
        const int32_t wanted = static_cast<int32_t>(std::min<uint32_t>(left, CopyChunk));
        if (source.Read(chunk, wanted) != wanted)
            RaiseShortRead();
        target.Write(chunk, wanted);
        left -= static_cast<uint32_t>(wanted);
    }
}

int64_t DecimalAttribute(YXmlItem& item, const char* attribute, const char* fallback)
{
    // Kept at 64 bits so that an offset or size above INT32_MAX reaches the range check in
    // BuildEntries unwrapped.
    return YString::ToInt64(item.GetAttribute(attribute, fallback), 10);
}
}

YResourceEntry::~YResourceEntry()
{
    // The bytes belong to the package's block.
    stream.Clear();
}

YMemoryStream& YResourceEntry::GetMemoryStream()
{
    if (compressed != 0)
        YThrowUntranslated("Attempt to attach compressed resource using memory-stream.");
    stream.Seek(0, YStream::FromStart);
    return stream;
}

YStream& YResourceEntry::OpenStream()
{
    // The entry has one stream and one inflater, so opening it again moves the position under any
    // reader still using the earlier result.
    stream.Seek(0, YStream::FromStart);
    if (compressed == 0)
        return stream;
    inflater.Open(&stream, YZLibStream::Inflate);
    return inflater;
}

YResourcePackage::~YResourcePackage()
{
    // Members are destroyed only after this body, so the entries are cleared by hand to go before
    // the block they point into.
    entries.Clear();
    FreeData();
}

void YResourcePackage::FreeData()
{
    // An owned block comes from malloc; a borrowed one belongs to the memory given to
    // ReadFromMemory and must not be freed here.
    if (!dataBorrowed)
        std::free(data);
    data = nullptr;
    dataSize = 0;
    dataBorrowed = false;
}

void YResourcePackage::Clear()
{
    index.ClearChildren();
    index.ClearAttributes();
    index.text.Clear();
    entries.Clear();
    FreeData();
}

bool YResourcePackage::IsIndexEmpty() const
{
    return index.GetAttributeCount() == 0 && index.GetSubItemCount() == 0;
}

void YResourcePackage::SetData(const void* bytes, int32_t size)
{
    // The old block is freed before the copy, so bytes must not point into this package's own
    // data. The index is kept as it is; its offsets and sizes have to describe the new block
    // before Write.
    entries.Clear();
    FreeData();
    if (size <= 0)
        return;
    data = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size)));
    if (data == nullptr)
        YThrow("Out of memory.");
    std::memcpy(data, bytes, static_cast<size_t>(size));
    dataSize = size;
}

void YResourcePackage::ReadFromMemory(YMemoryStream& source)
{
    ReadIndexAndData(source, &source);
}

void YResourcePackage::ReadFromStream(YStream& source)
{
    ReadIndexAndData(source, nullptr);
}

void YResourcePackage::ReadFromFile(const YString& path)
{
    YStdFileStream file(path, YStdFileStream::ReadFlag);
    ReadFromStream(file);
    file.Close();
}

void YResourcePackage::ReadIndexAndData(YStream& source, YMemoryStream* memorySource)
{
    // The former content goes first, so it is lost even when the new package turns out to be
    // unreadable.
    Clear();
    try
    {
        // The reserved word is read to move past it; its value is not checked.
        ReadWord(source);
        const uint32_t indexSize = ReadWord(source);
        const uint32_t blockSize = ReadWord(source);
        // Both sizes are narrowed to int32_t below, so larger ones are refused here.
        if (indexSize > static_cast<uint32_t>(INT32_MAX) || blockSize > static_cast<uint32_t>(INT32_MAX))
            RaiseShortRead();
        if (memorySource != nullptr)
        {
            // Checked up front, as the index and data are used in place. With 988 bytes left after
            // the header, an index of 200 allows a data block of 788 but not 789. The sum is taken
            // in 64 bits because two large sizes would overflow an int32_t.
            const int64_t left = memorySource->GetSize() - memorySource->GetPosition();
            if (static_cast<int64_t>(indexSize) + static_cast<int64_t>(blockSize) > left)
                RaiseShortRead();
            YMemoryStream indexStream;
            indexStream.AttachData(memorySource->GetDataAtPosition(), static_cast<int32_t>(indexSize));
            index.LoadFromCompressedStream(indexStream);
            // Moves the source to the data block: with the index starting at 12 and 200 bytes
            // long, data points at offset 212. The source is left there, not behind the block.
            memorySource->Seek(static_cast<int64_t>(indexSize), YStream::FromCurrent);
            data = memorySource->GetDataAtPosition();
            dataSize = static_cast<int32_t>(blockSize);
            // BuildEntries can still throw; with this set, the Clear in the handler leaves the
            // source's memory alone.
            dataBorrowed = true;
        }
        else
        {
            YMemoryStream indexStream;
            CopyExactly(source, indexStream, indexSize);
            // Copying left the position at the end, and the index is loaded from the current
            // position.
            indexStream.Seek(0, YStream::FromStart);
            YMemoryStream block;
            CopyExactly(source, block, blockSize);
            index.LoadFromCompressedStream(indexStream);
            // An empty block leaves data null, which BuildEntries and Write allow for by testing
            // sizes first.
            if (blockSize > 0)
            {
                data = static_cast<uint8_t*>(std::malloc(blockSize));
                if (data == nullptr)
                    YThrow("Out of memory.");
                std::memcpy(data, block.Data(), blockSize);
            }
            dataSize = static_cast<int32_t>(blockSize);
            dataBorrowed = false;
        }
        BuildEntries();
    }
    catch (...)
    {
        Clear();
        throw;
    }
}

void YResourcePackage::BuildEntries()
{
    // Adds the element when the index lacks it, so after a successful read IsIndexEmpty answers
    // false even for a package without resources.
    YXmlItem* list = index.GetOrAddSubItem("resources");
    YXmlItemPrefixIterator iterator(list, "resource");
    while (YXmlItem* item = iterator.Next())
    {
        // The range test compares size with dataSize - offset, which cannot overflow as offset +
        // size could. In a block of 100 bytes, offset 90 with size 10 passes and size 11 is
        // refused.
        const int64_t offset = DecimalAttribute(*item, "offset", "0");
        const int64_t size = DecimalAttribute(*item, "size", "0");
        // Every entry must lie within the data block.
        if (offset < 0 || size < 0 || offset > dataSize || size > dataSize - offset)
            RaiseShortRead();
        auto* entry = new YResourceEntry();
        // Appended before it is filled, so that if a later step throws, Clear deletes it with the
        // rest.
        entries.Append(entry);
        entry->id = item->GetAttribute("id");
        entry->compressed = static_cast<uint8_t>(DecimalAttribute(*item, "compressed", "0"));
        entry->element = item;
        // A zero-sized entry keeps its unattached stream, since data may be null.
        if (size > 0)
            entry->stream.AttachData(data + offset, static_cast<int32_t>(size));
    }
}

void YResourcePackage::Write(YStream& target)
{
    // Compressed into memory first because the header, written ahead of it, carries the compressed
    // size.
    YMemoryStream compressedIndex;
    index.SaveToCompressedStream(compressedIndex, "utf-8");
    WriteWord(target, 0);
    WriteWord(target, static_cast<uint32_t>(compressedIndex.Size()));
    WriteWord(target, static_cast<uint32_t>(dataSize));
    // Write passes every byte or throws.
    if (compressedIndex.Size() > 0)
        target.Write(compressedIndex.Data(), compressedIndex.Size());
    if (dataSize > 0)
        target.Write(data, dataSize);
}

YResourceEntry* YResourcePackage::Find(const YString& id)
{
    // A linear search in index order, so the earlier of two entries with equal ids is the one
    // returned.
    for (YResourceEntry* entry : entries)
    {
        if (YStringUtil::Equal(entry->id, id))
        {
            entry->stream.Seek(0, YStream::FromStart);
            return entry;
        }
    }
    return nullptr;
}

void YRegisterBuiltInResources(const void* address, int32_t size)
{
    // Only the address is kept, and packages read from it borrow its data, so the memory must
    // outlive every module.
    BuiltInAddress = address;
    BuiltInSize = size;
}

void YLoadGlobalResources()
{
    YEntryGuard("YLoadGlobalResources", [] {
        YModule* module = YGetModule();
        if (module == nullptr || BuiltInAddress == nullptr || BuiltInSize <= 0)
            return;
        YMemoryStream source;
        // source is a local view; the package borrows from the registered memory behind it and so
        // stays valid after this scope ends.
        source.AttachData(BuiltInAddress, BuiltInSize);
        module->resources.ReadFromMemory(source);
    });
}
