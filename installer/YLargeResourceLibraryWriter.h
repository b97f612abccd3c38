#pragma once

#include "framework/io/YStream.h"
#include "framework/io/YXmlItem.h"

#include <cstdint>

// Produces a payload library (the layout YLargeResourceLibrary reads) into a
// target stream: entries first, each noted on its index element, then the
// index and the trailer. Offsets count from the target's position at
// construction, so the library may follow a program image.
class YLargeResourceLibraryWriter
{
public:
    // flags: YLargeResourceLibrary::Flags.
    YLargeResourceLibraryWriter(YStream& target, uint32_t flags);

    // Writes the rest of the source as one entry and sets the element's
    // "filestart", "filesize" and "md5" (the MD5 digest of the uncompressed
    // bytes, 32 upper-case hexadecimal digits).
    void AddEntry(YStream& source, YXmlItem& element);
    // Writes the index (the root saved as utf-8 XML) and the trailer;
    // returns the library's length.
    uint64_t Finish(YXmlItem& root);
    // The same with the index bytes as given (tests of damaged documents).
    uint64_t FinishWithIndex(const void* index, int32_t length);

private:
    int64_t Offset();
    // Compresses (or copies) the source into the target as the flags say.
    // digest (may be null) takes the uncompressed bytes too.
    void WriteData(YStream& source, bool compress, int64_t& uncompressed, class YMD5Stream* digest);

    YStream& mTarget;
    uint32_t mFlags;
    int64_t mStart;
};
