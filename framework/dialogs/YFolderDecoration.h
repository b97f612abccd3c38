#pragma once

#include "framework/core/YString.h"

#include <cstdint>

class YBitmap;

// The per-folder files of the file browser, read only and untrusted (they
// come with any browsed folder): ".directoryicon", a PNG picture that marks
// the folder and those below it, and ".dirsettings", an XML document whose
// root "font" names the standard font of the folder's row. Files above the
// size bounds, pictures above the side bound and broken documents are
// ignored.
namespace YFolderDecoration
{
constexpr int64_t MaxIconFileBytes = 256 * 1024;
constexpr int32_t MaxIconSide = 256;
constexpr int64_t MaxSettingsFileBytes = 16 * 1024;

// Reads a ".directoryicon" file into the bitmap; false (the bitmap empty)
// when it is missing, too large, not a PNG or cannot be decoded.
bool LoadIconFile(const YString& path, YBitmap& bitmap);
// The YStdFont of a folder's ".dirsettings": -1 without a readable file or
// without "font"; 0 ("normal") for an empty or unknown name.
int32_t LoadFolderFont(const YString& folder);
// The same, raising the errors of reading and parsing.
int32_t ReadFolderFont(const YString& folder);
} // namespace YFolderDecoration

// The icon of a folder or file: for an existing folder the nearest
// ".directoryicon" of it or a folder above it (a broken one ends the search
// with no icon); otherwise the system shell's icon, where there is one. The
// bitmap stays empty without an answer.
void YLoadPathIcon(const YString& path, YBitmap& bitmap, int32_t size);
