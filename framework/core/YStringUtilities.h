#pragma once

#include "framework/core/YString.h"

#include <cstdint>

// Free helpers beside YString's text utilities: ASCII case of one unit,
// paths and addresses.
namespace YStringUtil {

char16_t YAsciiUpper(char16_t unit);
char16_t YAsciiLower(char16_t unit);

} // namespace YStringUtil

// Paths. The backslash wins over the slash where both are separators.
YString YExtractDirectory(const YString& path);
YString YExtractFileName(const YString& path);
YString YRemoveExtension(const YString& path);
YString YExtractExtension(const YString& path);
YString YStripExtension(const YString& path);
YString YJoinExtension(const YString& name, const YString& extension);
YString YChangeExtension(const YString& path, const YString& extension);
// The name beside path: the name joined to the path's directory with
// relative steps resolved.
YString YSiblingPath(const YString& path, const YString& name);
// The process's current folder in framework form.
YString YGetCurrentDirectory();
// Absolute, "/" separators, no final "/". A path with a drive letter or a
// leading separator (a network share, a POSIX root) is already absolute;
// any other gets the current folder in front.
YString YMakeAbsolutePath(const YString& path);
// Host, path and port of a web address; the scheme is dropped, the path
// defaults to "/", the port to 80 (also for a port of 0 or out of range).
void YSplitURL(const YString& address, YString& host, YString& path, uint16_t& port);
// The system's text for the calling thread's last error, as the system
// gives it; "No error description available." when it has none.
YString YGetLastErrorText();

// Replacement strings for characters below 256.
class YCharReplaceMap
{
public:
    static constexpr int32_t Size = 256;

    void Set(char16_t unit, const YString& replacement);
    void Unset(char16_t unit);
    // The text with every unit below 256 whose entry is set replaced.
    YString Apply(const YString& text) const;

private:
    bool mFlags[Size] = {};
    YString mReplacements[Size];
};

// Platform pieces of the utilities.
namespace YStringUtilPlatform {
// The current folder as the system gives it (UTF-16, native separators).
YString CurrentDirectory();
YString LastErrorText();
} // namespace YStringUtilPlatform
