// A DLL built from the framework and the static dependencies, proving the
// Windows link path: every export runs inside the entry guard.
#include "framework/core/YException.h"
#include "framework/core/YFormat.h"
#include "framework/core/YString.h"

#include <bzlib.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>

namespace {

// Copies 8-bit text into a caller's buffer; -1 when it does not fit.
int CopyOut(const char* text, char* out, int size)
{
    int length = static_cast<int>(std::strlen(text));
    if (!out || size <= length)
        return -1;
    std::memcpy(out, text, static_cast<size_t>(length) + 1);
    return length;
}

// The same for a string, each unit narrowed to its low byte.
int CopyOut(const YString& text, char* out, int size)
{
    if (!out || size <= text.Length())
        return -1;
    for (int32_t i = 0; i < text.Length(); ++i)
        out[i] = static_cast<char>(text.UnitAt(i));
    out[text.Length()] = 0;
    return text.Length();
}

} // namespace

extern "C" __declspec(dllexport) int YSmokeFormat(int a, int b, char* out, int size)
{
    return YEntryGuard("YSmokeFormat", -1, [&] {
        YString text = YFormat("{0} + {1} = {2} (0x{3x;04})").ArgInt64(a).ArgInt64(b).ArgInt64(a + b).ArgInt64(a + b).GetString();
        return CopyOut(text, out, size);
    });
}

extern "C" __declspec(dllexport) int YSmokeDependencies(char* out, int size)
{
    return YEntryGuard("YSmokeDependencies", -1, [&] {
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0)
            return -1;
        FT_Int major = 0, minor = 0, patch = 0;
        FT_Library_Version(library, &major, &minor, &patch);
        FT_Done_FreeType(library);
        unsigned png = png_access_version_number();
        char text[200];
        std::snprintf(text, sizeof text, "zlib %s, libpng %u.%u.%u, FreeType %d.%d.%d, bzip2 %.5s",
                      zlibVersion(), png / 10000, png / 100 % 100, png % 100,
                      major, minor, patch, BZ2_bzlibVersion());
        return CopyOut(text, out, size);
    });
}
