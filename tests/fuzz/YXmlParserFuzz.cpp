// libFuzzer target: every byte string loads as XML, plain or compressed,
// without a crash, a leak or a sanitizer report; bad input ends in a
// YException.
// links: YIO
// corpus: xml
#include "framework/core/YException.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YXmlItem.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    YMemoryStream stream;
    stream.AttachData(data, static_cast<int32_t>(size));
    YXmlItem item;
    try {
        item.Load(stream);
        // What loaded must write and load back.
        YMemoryStream saved;
        item.Save(saved, false, YString("utf-8"));
        saved.Seek(0, YStream::FromStart);
        YXmlItem again;
        again.LoadComplete(saved);
    } catch (const YException&) {
    }
    stream.Seek(0, YStream::FromStart);
    try {
        item.LoadFromCompressedStream(stream);
    } catch (const YException&) {
    }
    return 0;
}
