/*
 * Asks the Windows shell for the icon of a path and turns it into a bitmap with 32-bit ARGB
 * pixels. The icon's colour and mask bitmaps are read into byte buffers, transparency is taken
 * from either the alpha bytes or the mask, and the target is assigned only after every step has
 * succeeded.
 */
#include "framework/dialogs/YShellIcon.h"

#include "framework/core/win32/YWin32Text.h"
#include "framework/graphics/YBitmap.h"

#include <windows.h>
#include <shellapi.h>

#include "framework/graphics/win32/YGDIObjects.h"

#include <memory>

namespace
{
// The icon's handles, released whatever happens.
struct IconParts
{
    // The shell's icon and both bitmaps that GetIconInfo creates belong to the caller, so each
    // early return has to free whatever was obtained by then.
    ~IconParts()
    {
        if (info.hbmColor != nullptr)
            DeleteObject(info.hbmColor);
        if (info.hbmMask != nullptr)
            DeleteObject(info.hbmMask);
        if (icon != nullptr)
            DestroyIcon(icon);
    }
    HICON icon = nullptr;
    ICONINFO info{};
};
} // namespace

bool YLoadShellIcon(const YString& path, bool isFolder, YBitmap& bitmap, int32_t size)
{
    std::wstring native = YWin32Path(path);
    // Gives a folder path its closing backslash once: "C:\Temp" gets one, "C:\" stays as it is.
    if (isFolder && (native.empty() || native.back() != L'\\'))
        native.push_back(L'\\');
    SHFILEINFOW file{};
    // The size only chooses between the two shell icons; the bitmap gets the icon's own
    // dimensions, so the result may differ from the size asked for.
    const UINT flags = SHGFI_ICON | (size <= 24 ? SHGFI_SMALLICON : SHGFI_LARGEICON);
    IconParts parts;
    if (SHGetFileInfoW(native.c_str(), 0, &file, sizeof(file), flags) == 0 || file.hIcon == nullptr)
        return false;
    parts.icon = file.hIcon;
    // A black and white icon has no colour bitmap and counts as no answer.
    if (!GetIconInfo(parts.icon, &parts.info) || parts.info.hbmColor == nullptr)
        return false;
    int32_t width = 0, height = 0, stride = 0;
    std::unique_ptr<uint8_t[]> colour(YReadGDIBitmapPixels(parts.info.hbmColor, 4, width, height, stride));
    if (colour == nullptr || width <= 0 || height <= 0)
        return false;
    int32_t maskWidth = 0, maskHeight = 0, maskStride = 0;
    std::unique_ptr<uint8_t[]> mask(
        parts.info.hbmMask != nullptr ? YReadGDIBitmapPixels(parts.info.hbmMask, 4, maskWidth, maskHeight, maskStride)
                                      : nullptr);
    // Older icons carry 0 in every alpha byte, which taken literally would make the picture
    // invisible. A single non-zero byte shows that the channel is in use.
    bool hasAlpha = false;
    for (int32_t y = 0; y < height && !hasAlpha; ++y)
        for (int32_t x = 0; x < width && !hasAlpha; ++x)
            hasAlpha = colour[static_cast<size_t>(y * stride + x * 4 + 3)] != 0;
    YBitmap picture(width, height);
    uint32_t* pixels = picture.Pixels();
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            const uint8_t* c = &colour[static_cast<size_t>(y * stride + x * 4)];
            uint32_t alpha = c[3];
            // Without alpha of its own, the mask's white marks transparency.
            if (!hasAlpha)
                alpha = mask != nullptr && y < maskHeight && x < maskWidth &&
                                mask[static_cast<size_t>(y * maskStride + x * 4)] != 0
                            ? 0
                            : 255;
            // The bytes lie in the order blue, green, red: 10 20 30 in hex with alpha FF become
            // 0xFF302010.
            pixels[y * width + x] = (alpha << 24) | (uint32_t(c[2]) << 16) | (uint32_t(c[1]) << 8) | c[0];
        }
    bitmap.Assign(picture);
    return true;
}
