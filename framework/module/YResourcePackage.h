#pragma once

#include "framework/core/YList.h"
#include "framework/core/YString.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YXmlItem.h"
#include "framework/io/YZLibStream.h"

#include <cstdint>

// Resource packages (extension "yrf"): three 32-bit little-endian words
// (reserved 0, index size I, data size D), an XML index of I bytes (UTF-8,
// zlib-compressed or plain) and D bytes of resource data. Under the index's
// "resources" element every element whose name begins with "resource"
// describes one entry: "id", decimal "offset" and "size" into the data, and
// an optional "compressed" flag (the bytes are then a zlib stream).
//
// A package is taken whole or not at all: a short header, index or data
// block, or an entry that does not lie within the data block, is refused
// with "Could not read required data from stream." (code 256) and leaves
// the package empty.

// One resource: a stream over its bytes in the package's data block (no
// copy; valid until the package is cleared or read again).
class YResourceEntry
{
public:
    YResourceEntry() = default;
    ~YResourceEntry();
    YResourceEntry(const YResourceEntry&) = delete;
    YResourceEntry& operator=(const YResourceEntry&) = delete;

    // The rewound stream of an uncompressed entry; raises "Attempt to attach
    // compressed resource using memory-stream." for a compressed one.
    YMemoryStream& GetMemoryStream();
    // The entry's bytes as a stream from their start: the rewound memory
    // stream, or for a compressed entry the inflater opened over it.
    YStream& OpenStream();

    YString id;
    YMemoryStream stream;
    YZLibStream inflater;
    uint8_t compressed = 0;
    // The entry's element in the package index.
    YXmlItem* element = nullptr;
};

class YResourcePackage
{
public:
    static constexpr int32_t HeaderSize = 12;

    YResourcePackage() = default;
    ~YResourcePackage();
    YResourcePackage(const YResourcePackage&) = delete;
    YResourcePackage& operator=(const YResourcePackage&) = delete;

    // Empties the index, deletes the entries and frees an owned data block.
    void Clear();
    // Reads a package held in memory from the stream's position; the data
    // block stays where it is (borrowed) and must outlive the package.
    void ReadFromMemory(YMemoryStream& source);
    // Reads a package from any stream; the data is copied into the package.
    void ReadFromStream(YStream& source);
    // Reads the package file; raises the file stream's errors.
    void ReadFromFile(const YString& path);
    // Writes the header, the index compressed and the data block.
    void Write(YStream& target);

    // Replaces the data block by an owned copy of the bytes (for writing).
    void SetData(const void* bytes, int32_t size);
    // The first entry whose id equals id (accents and ASCII case ignored),
    // rewound; null without one.
    YResourceEntry* Find(const YString& id);
    // Whether no index was loaded (no attributes, no sub-items).
    bool IsIndexEmpty() const;

    const uint8_t* Data() const { return data; }
    int32_t DataSize() const { return dataSize; }
    bool IsDataBorrowed() const { return dataBorrowed; }

    YXmlItem index;
    YList<YResourceEntry> entries;

private:
    void ReadIndexAndData(YStream& source, YMemoryStream* memorySource);
    void BuildEntries();
    void FreeData();

    uint8_t* data = nullptr;
    int32_t dataSize = 0;
    bool dataBorrowed = false;
};

// The built-in package linked into the library image, registered at static
// set-up; YLoadGlobalResources reads it into the module's resources.
void YRegisterBuiltInResources(const void* address, int32_t size);
// Entry guard "YLoadGlobalResources"; nothing without a module or package.
void YLoadGlobalResources();
