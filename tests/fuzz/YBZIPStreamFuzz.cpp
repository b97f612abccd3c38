// libFuzzer target for the bzip2 decompressing stream (bounded output).
// links: YInstaller
// corpus: bzip2
#include "framework/core/YException.h"
#include "framework/io/YMemoryStream.h"
#include "installer/YBZIPStream.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    constexpr int64_t OutputLimit = 16 << 20;
    YMemoryStream source;
    source.AttachData(data, static_cast<int32_t>(size));
    YBZIPStream stream(&source, false, 100);
    uint8_t buffer[65536];
    try {
        // Every read ends: with data, at the end mark, or with an error.
        while (stream.GetPosition() < OutputLimit && stream.Read(buffer, sizeof buffer) > 0) {
        }
    } catch (const YException&) {
    }
    return 0;
}
