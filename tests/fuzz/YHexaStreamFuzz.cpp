// libFuzzer target for the hexadecimal readers.
// links: YIO
// corpus: hex
#include "framework/core/YException.h"
#include "framework/core/YStringUtilities.h"
#include "framework/io/YHexaStream.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YXmlItem.h"

#include <cstddef>
#include <cstdint>

// Runs the same input through two routes: a YHexaStream reading straight over the raw bytes, then
// an item holding those bytes as its text, decoded into a stream and loaded as an item. Each step
// catches its own YException, so a refusal in one still lets the next run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    YMemoryStream target;
    target.AttachData(data, static_cast<int32_t>(size));
    YHexaStream hex(target);
    uint8_t buffer[300];
    try {
        // A read that does not fill the 300 bytes ends the loop.
        while (hex.Read(buffer, sizeof buffer) == static_cast<int32_t>(sizeof buffer)) {
        }
    } catch (const YException&) {
    }
    YXmlItem holder(YString("h"));
    YString::AssignBytes(holder.text, YByteData::Copy(data, static_cast<int32_t>(size)));
    YMemoryStream decoded;
    try {
        holder.DecodeTextToStream(decoded, false);
    } catch (const YException&) {
    }
    try {
        YXmlItem loaded;
        holder.LoadItemFromText(loaded, true);
    } catch (const YException&) {
    }
    return 0;
}
