// libFuzzer target for the payload library: trailer, index and every entry.
// The first byte chooses what the rest is: the library as it comes (even),
// or the parts the library writer builds one from (odd: flags, entries and
// the index document; the trailer's digest then matches, so the index
// reader and the entries behind it are reached).
// links: YInstaller
// corpus: payload
#include "framework/core/YException.h"
#include "framework/io/YMemoryStream.h"
#include "installer/YLargeResourceLibrary.h"
#include "tests/fuzz/YInstallerFuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    // What the entries may give out in total (sizes are the document's claim).
    constexpr int64_t OutputLimit = 16 << 20;
    const std::string bytes = data[0] % 2 == 0 ? std::string(reinterpret_cast<const char*>(data + 1), size - 1)
                                               : YFuzzBuiltLibrary(data + 1, size - 1);
    YMemoryStream source;
    source.AttachData(bytes.data(), static_cast<int32_t>(bytes.size()));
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
            if (entry->IsAtEnd())
                entry->CheckComplete();
        } catch (const YException&) {
        }
    }
    return 0;
}
