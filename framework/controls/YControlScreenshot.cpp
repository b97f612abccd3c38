// A control's picture as a PNG file named by its path name.
#include "framework/controls/YControl.h"

#include "framework/core/YFileSystem.h"
#include "framework/core/YSynchronizationObject.h"
#include "framework/graphics/YBitmap.h"

#include <vector>

namespace
{
// The limit applies to each id, not to the whole name: three long ids still give 3 * 56 + 2 = 170
// units.
constexpr int32_t ScreenshotIdLength = 56;

// The id with the path separators removed, so that the name stays inside
// the folder on every system.
YString WithoutSeparators(const YString& text)
{
    std::vector<char16_t> units;
    for (int32_t i = 0; i < text.Length(); ++i)
        if (text.UnitAt(i) != u'/' && text.UnitAt(i) != u'\\')
            units.push_back(text.UnitAt(i));
    return YString::YStringWide(units.data(), static_cast<int32_t>(units.size()));
}
} // namespace

// Collects ids from this control up to the root, then joins them in reverse, giving root first as
// in "main_panel_ok". Controls without an id are skipped and leave no extra underscore. A negative
// limit means ids are not cut.
YString YControl::GetPathName(int32_t maximalIdLength) const
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    std::vector<YString> ids;
    for (const YControl* c = this; c != nullptr; c = c->mParent) {
        if (c->mIdentifier.IsEmpty())
            continue;
        const YString& id = c->mIdentifier;
        ids.push_back(maximalIdLength >= 0 && id.Length() > maximalIdLength ? id.Mid(0, maximalIdLength) : id);
    }
    YString path;
    for (auto id = ids.rbegin(); id != ids.rend(); ++id)
        path = id == ids.rbegin() ? *id : path + YString("_") + *id;
    return path;
}

YString YControl::SaveScreenshot(const YBitmap& source, const YString& folder) const
{
    if (source.Width() <= 0 || source.Height() <= 0)
        return YString();
    // Declared outside the locked block, so that the tree is free again while the file is written.
    YBitmap picture;
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
        const int32_t width = GetCurrentWidth(), height = GetCurrentHeight();
        if (width <= 0 || height <= 0)
            return YString();
        picture.CreateSystemBitmap(width, height, true);
        // Parts of the control outside the source keep this fully transparent value.
        picture.Fill(0);
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                const int32_t sx = mWindowX + x, sy = mWindowY + y;
                if (sx < 0 || sy < 0 || sx >= source.Width() || sy >= source.Height())
                    continue;
                const uint32_t pixel = source.GetPixel(sx, sy);
                // The result equals the old alpha at both ends: 0 gives 255 >> 8 = 0, and 255
                // gives 255 * 256 >> 8 = 255.
                const uint32_t alpha = (255 * ((pixel >> 24) + 1)) >> 8;
                picture.SetPixel(x, y, (pixel & 0x00FFFFFFu) | (alpha << 24));
            }
        }
    }
    const YString stem = WithoutSeparators(GetPathName(ScreenshotIdLength));
    YString name = stem + YString(".png");
    // Never an existing picture: the numbers go on until a name is free.
    for (int64_t n = 0; YFileExists(YJoinPath(folder, name)); ++n)
        name = stem + YString::FromInt64(n) + YString(".png");
    picture.SavePNGToFile(YJoinPath(folder, name));
    return name;
}
