#pragma once

#include "framework/core/YByteData.h"
#include "framework/core/YString.h"

#include <cstdint>

// The clipboard: the system clipboard on Windows, one in-process clipboard
// for the whole process elsewhere. Formats are numbers; named formats are
// registered first. Every operation opens and closes the clipboard itself,
// so it may be called from any thread.

// Largest data block taken from the clipboard; larger data is refused with
// "Clipboard data is too large.", so a hostile owner cannot exhaust memory.
constexpr int32_t YClipboardMaxBytes = 64 * 1024 * 1024;

// The format number of a name (registering it on first use; one name gives
// one number, ASCII case ignored), 0 when the system refuses it (for
// example an empty name).
uint32_t YRegisterClipboardFormat(const YString& name);

// Puts the first size bytes of the block (cut to its length) on the
// clipboard as the data of the format. Data of other formats stays. Nothing
// happens when there are no bytes. Raises "System memory error occured. ",
// "Error opening system clipboard. " or "Error accessing clipboard. ", each
// followed by the system's error text, code 0.
void YClipboardSetData(uint32_t format, const YByteData& data, int32_t size);

// Replaces data by a copy of the clipboard's whole block for the format
// (the system may report more bytes than were put). Raises "Error accessing
// clipboard. " (with the system's error text), "No data present in
// clipboard. ", "System memory error occured. " or "Clipboard data is too
// large.", code 0.
void YClipboardGetData(uint32_t format, YByteData& data);

// The system side; each answers whether it worked and leaves the system's
// error readable. Raising is done by the functions above.
namespace YClipboardPlatform {
uint32_t RegisterFormat(const YString& name);
enum class Result
{
    Done,
    NoMemory,
    CannotOpen,
    CannotAccess,
    NoData,
    TooLarge,
};
Result Put(uint32_t format, const uint8_t* bytes, int32_t size);
Result Take(uint32_t format, YByteData& data);
YString LastErrorText();
} // namespace YClipboardPlatform
