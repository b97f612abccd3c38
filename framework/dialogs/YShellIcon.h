#pragma once

#include "framework/core/YString.h"

#include <cstdint>

class YBitmap;

// The system shell's icon of a file or folder (the small one up to 24
// pixels, else the normal one), its mask as transparency; false, the
// bitmap untouched, where the system has no such service or no answer.
bool YLoadShellIcon(const YString& path, bool isFolder, YBitmap& bitmap, int32_t size);
