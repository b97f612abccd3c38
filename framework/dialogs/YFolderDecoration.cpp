/*
 * Finds the picture and the font that a folder's own files give it, reading them as input that may
 * be malformed. Both kinds of file go through ReadBounded, which caps their size before any
 * parsing. Pictures must also pass IsSmallPng before the decoder sees them. YLoadPathIcon climbs
 * from a folder towards its root looking for a picture and falls back to the shell's icon.
 */
#include "framework/dialogs/YFolderDecoration.h"
#include "framework/dialogs/YShellIcon.h"

#include "framework/core/YByteData.h"
#include "framework/core/YException.h"
#include "framework/core/YFileSystem.h"
#include "framework/core/YStringUtilities.h"
#include "framework/graphics/YBitmap.h"
#include "framework/io/YEnumNames.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YXmlItem.h"

namespace
{
const YString IconFileName(".directoryicon");
const YString SettingsFileName(".dirsettings");

// The whole file when it is a regular file of at most limit bytes (a FIFO
// or device is never opened for good); an empty block otherwise.
YByteData ReadBounded(const YString& path, int64_t limit)
{
    // A refused file and an empty one look alike to the callers: IsSmallPng rejects both for
    // length, and ReadFolderFont answers -1.
    YByteData data;
    if (!YReadRegularFile(path, limit, data))
        return {};
    return data;
}

uint32_t BigEndian32(const uint8_t* bytes)
{
    // Widened before shifting, so a high first byte cannot run into a sign bit. The bytes 0, 0, 1,
    // 0 give 256.
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
}

// The signature and a header whose sides are within the bound, before any
// pixel is decoded.
bool IsSmallPng(const YByteData& data)
{
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // 8 bytes of signature, 4 of chunk length, 4 of chunk type and 4 for each side make 24, so the
    // reads below end at byte 23.
    if (data.Length() < 24)
        return false;
    const uint8_t* bytes = data.Bytes();
    for (int i = 0; i < 8; ++i)
        if (bytes[i] != signature[i])
            return false;
    if (bytes[12] != 'I' || bytes[13] != 'H' || bytes[14] != 'D' || bytes[15] != 'R')
        return false;
    const uint32_t width = BigEndian32(bytes + 16), height = BigEndian32(bytes + 20);
    return width >= 1 && height >= 1 && width <= uint32_t(YFolderDecoration::MaxIconSide) &&
           height <= uint32_t(YFolderDecoration::MaxIconSide);
}
} // namespace

bool YFolderDecoration::LoadIconFile(const YString& path, YBitmap& bitmap)
{
    // Emptied first, so that every early false leaves no old picture behind; the handler empties
    // it again in case decoding failed halfway.
    bitmap.Free();
    try
    {
        const YByteData data = ReadBounded(path, MaxIconFileBytes);
        if (!IsSmallPng(data))
            return false;
        YMemoryStream stream;
        stream.TakeData(data);
        bitmap.LoadPNG(stream);
        return bitmap.Width() > 0;
    }
    catch (const YException&)
    {
        bitmap.Free();
        return false;
    }
}

int32_t YFolderDecoration::LoadFolderFont(const YString& folder)
{
    // Folds read and parse errors into the same -1 as a missing file; call ReadFolderFont where
    // the difference matters.
    try
    {
        return ReadFolderFont(folder);
    }
    catch (const YException&)
    {
        return -1;
    }
}

int32_t YFolderDecoration::ReadFolderFont(const YString& folder)
{
    const YByteData data = ReadBounded(YJoinPath(folder, SettingsFileName), MaxSettingsFileBytes);
    if (data.Length() == 0)
        return -1;
    YMemoryStream stream;
    stream.TakeData(data);
    YXmlItem document;
    if (!document.LoadComplete(stream) || !document.HasAttribute("font"))
        return -1;
    const YString name = document.GetAttribute("font");
    const int32_t font = name.IsEmpty() ? 0 : YStdFontTable().Find(name);
    return font < 0 ? 0 : font;
}

void YLoadPathIcon(const YString& path, YBitmap& bitmap, int32_t size)
{
    bitmap.Free();
    if (path.IsEmpty())
        return;
    const bool isFolder = YDirectoryExists(path);
    // Files, missing paths and drives that are not ready go straight to the shell, without a
    // search through the folders above. Only the shell is given the size; a picture file keeps its
    // own dimensions.
    if (!isFolder || !YDriveReady(path))
    {
        YLoadShellIcon(path, isFolder, bitmap, size);
        return;
    }
    YString folder = path;
    while (!folder.IsEmpty())
    {
        const YString icon = YJoinPath(folder, IconFileName);
        if (YFileExists(icon))
        {
            YFolderDecoration::LoadIconFile(icon, bitmap);
            return;
        }
        // A drive's own folder ("C:") is the last one looked at.
        if (folder.Length() == 2 && folder.UnitAt(1) == u':')
            break;
        const YString up = YExtractDirectory(folder);
        // Each step must shorten the path. A root whose parent is itself would otherwise keep the
        // loop running forever.
        if (up.Length() >= folder.Length())
            break;
        folder = up;
    }
    YLoadShellIcon(path, true, bitmap, size);
}
