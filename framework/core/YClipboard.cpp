/*
 * Checks the arguments of clipboard calls, passes them to the platform layer and turns its result
 * codes into translated exceptions. The platform functions report failure by value; only Raise
 * throws.
 */
#include "framework/core/YClipboard.h"

#include "framework/core/YException.h"
#include "framework/core/YTranslate.h"

#include <algorithm>

namespace
{
[[noreturn]] void Raise(YClipboardPlatform::Result result, bool withSystemText)
{
    // Read before anything else, since a later call such as YTranslate could replace the system's
    // last error.
    const YString systemText = withSystemText ? YClipboardPlatform::LastErrorText() : YString();
    const char* message = "Error accessing clipboard. ";
    switch (result)
    {
    case YClipboardPlatform::Result::NoMemory:
        message = "System memory error occured. ";
        break;
    case YClipboardPlatform::Result::CannotOpen:
        message = "Error opening system clipboard. ";
        break;
    case YClipboardPlatform::Result::NoData:
        message = "No data present in clipboard. ";
        // An absent format is an answer rather than a system failure, so no system text is added.
        withSystemText = false;
        break;
    case YClipboardPlatform::Result::TooLarge:
        message = "Clipboard data is too large.";
        withSystemText = false;
        break;
    default:
        break;
    }
    YString text = YTranslate(message);
    if (withSystemText)
        text.Append(systemText);
    throw YException(YString(), text, YException::General);
}
}

uint32_t YRegisterClipboardFormat(const YString& name)
{
    if (name.IsEmpty())
        return 0;
    return YClipboardPlatform::RegisterFormat(name);
}

void YClipboardSetData(uint32_t format, const YByteData& data, int32_t size)
{
    // A size of 10 with a 4-byte block puts 4 bytes; a negative size ends in the return below.
    const int32_t count = std::min(size, data.Length());
    if (count <= 0 || data.Bytes() == nullptr)
        return;
    const YClipboardPlatform::Result result = YClipboardPlatform::Put(format, data.Bytes(), count);
    if (result != YClipboardPlatform::Result::Done)
        Raise(result, true);
}

void YClipboardGetData(uint32_t format, YByteData& data)
{
    // Taken into a local block first, so the caller's data keeps its old content when Raise
    // throws.
    YByteData taken;
    const YClipboardPlatform::Result result = YClipboardPlatform::Take(format, taken);
    if (result != YClipboardPlatform::Result::Done)
        Raise(result, true);
    data = taken;
}
