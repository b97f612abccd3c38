// libFuzzer target for the payload library: trailer, index and every entry.
// links: YInstaller
// corpus: payload
#include "framework/core/YException.h"
#include "framework/io/YMemoryStream.h"
#include "installer/YLargeResourceLibrary.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    // What the entries may give out in total (sizes are the document's claim).
    constexpr int64_t OutputLimit = 16 << 20;
    YMemoryStream source;
    source.AttachData(data, static_cast<int32_t>(size));
    YLargeResourceLibrary library;
    try {
        library.Load(source);
    } catch (const YException&) {
        return 0;
    }
    int64_t total = 0;
    YXmlTreeWalker walker;
    walker.Begin(&library.GetRoot());
    for (YXmlItem* item = &library.GetRoot(); item != nullptr && total < OutputLimit; item = walker.Next()) {
        if (!item->HasAttribute("filestart"))
            continue;
        try {
            std::unique_ptr<YLargeResourceLibraryStream> entry(YLargeResourceLibraryStream::Open(library, *item, false));
            uint8_t buffer[65536];
            for (int32_t got; total < OutputLimit && (got = entry->Read(buffer, sizeof buffer)) > 0;)
                total += got;
        } catch (const YException&) {
        }
    }
    return 0;
}
