/*
 * Fetches the current folder and the text of the last system error as framework strings. Both
 * results pass through FromWide, which takes a counted run of units and needs no terminator.
 */
#include "framework/core/YStringUtilities.h"

#include <windows.h>

#include <vector>

namespace {

// The buffer the current folder is read into first.
constexpr DWORD CurrentDirectoryUnits = 520;

YString FromWide(const wchar_t* text, size_t count)
{
    YString result;
    if (count > 0)
        result.AppendUnits(reinterpret_cast<const char16_t*>(text), static_cast<int32_t>(count));
    return result;
}

} // namespace

YString YStringUtilPlatform::CurrentDirectory()
{
    std::vector<wchar_t> buffer(CurrentDirectoryUnits);
    for (;;) {
        // On success length leaves out the terminator, so it is below the buffer size. A folder of
        // 600 units first gives 601; the buffer grows to 601 and the next call returns 600. The
        // loop also copes with a folder that changes between calls.
        DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
        if (length == 0)
            return YString();
        if (length < buffer.size())
            return FromWide(buffer.data(), length);
        // Too small: length is the room needed, terminator included.
        buffer.resize(length);
    }
}

YString YStringUtilPlatform::LastErrorText()
{
    // Read before anything else, as later calls may replace it.
    DWORD error = GetLastError();
    wchar_t* text = nullptr;
    DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                      | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                  reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0 || !text) {
        if (text)
            LocalFree(text);
        return "No error description available.";
    }
    YString result = FromWide(text, length);
    LocalFree(text);
    return result;
}
