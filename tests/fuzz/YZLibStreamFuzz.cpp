// libFuzzer target for the inflating stream (bounded output).
// links: YIO
// corpus: zlib
#include "framework/core/YException.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YZLibStream.h"

#include <cstddef>
#include <cstdint>

// Inflates the input into a memory stream and drops the result; bad data may end in a YException,
// which counts as a normal run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    constexpr uint64_t OutputLimit = 16u << 20;
    YMemoryStream source;
    source.AttachData(data, static_cast<int32_t>(size));
    YZLibStream inflater(&source, YZLibStream::Inflate);
    // Deflate can expand about a thousandfold, so without this 16 MiB limit 1 MiB of input could
    // grow to about 1 GiB in memory.
    inflater.SetOutputLimit(OutputLimit);
    YMemoryStream out;
    try {
        YStream::CopyTo(inflater, out);
    } catch (const YException&) {
    }
    return 0;
}
