#include "framework/module/YModule.h"

#include "framework/core/YAccentFolding.h"
#include "framework/core/YException.h"
#include "framework/core/YFileSystem.h"
#include "framework/core/YStringUtilities.h"

// The data folder of a module: APPDATA/Tarnwell/N. Older installations kept
// it at APPDATA/N; such a folder is moved into place when it is recognised
// as a data folder of the framework (it holds a file the module writes
// there: a configuration, a preset file or a window state), so that a
// library renamed after some other application's folder never moves or
// deletes that folder. Files already present in the new folder are newer
// and are never overwritten; the old folder is deleted only after
// everything in it was copied.
namespace
{
constexpr const char* MakerFolder = "Tarnwell";
constexpr const char* ConfigurationFiles[] = {"GlobalConfiguration.xml", "Style.cfg"};
// Preset files (key + "presets.xml") and window states (identifier +
// ".winstate"); the key or identifier is never empty.
constexpr const char* KeyedFileEndings[] = {"presets.xml", ".winstate"};

bool IsModuleFileName(const YString& name)
{
    for (const char* file : ConfigurationFiles)
        if (YStringUtil::Equal(name, YString(file)))
            return true;
    for (const char* ending : KeyedFileEndings)
    {
        const YString suffix(ending);
        const int32_t start = name.Length() - suffix.Length();
        if (start > 0 && YString::CompareRegion(name, start, suffix, 0) == 0)
            return true;
    }
    return false;
}

bool IsFrameworkDataFolder(const YString& folder)
{
    if (!YDirectoryExists(folder))
        return false;
    YDirectoryLister lister(folder, false, true);
    YDirectoryEntry entry;
    while (lister.Next(entry))
        if (IsModuleFileName(entry.name))
            return true;
    return false;
}

// Copies what the target lacks, folder by folder; existing files stay.
void CopyMissing(const YString& from, const YString& to)
{
    YCreatePath(to);
    YDirectoryLister lister(from, true, true);
    YDirectoryEntry entry;
    while (lister.Next(entry))
    {
        const YString source = YJoinPath(from, entry.name);
        const YString target = YJoinPath(to, entry.name);
        if (entry.isDirectory)
            CopyMissing(source, target);
        else if (!YFileExists(target))
            YCopyFile(source, target);
    }
}

void MovePreviousData(const YString& previous, const YString& maker, const YString& current)
{
    YEntryGuard("YModule::GetDataPath create nextdir", [&maker] { YCreatePath(maker); });
    if (!YFileExists(current))
    {
        try
        {
            YRenameFile(previous, current);
            return;
        }
        catch (const YException&)
        {
            YCopyTree(previous, current);
        }
    }
    else
    {
        CopyMissing(previous, current);
    }
    // Reached only when every file was copied.
    YDeleteTree(previous, false);
}
}

YString YModule::GetDataPath(const YString& folderName)
{
    return YEntryGuard("YModule::GetDataPath", YString(), [&folderName]() -> YString {
        const YString appData = YGetSystemPath(YUserAppData);
        const YString maker = YMakeAbsolutePath(YJoinPath(appData, MakerFolder));
        const YString current = YMakeAbsolutePath(YJoinPath(maker, folderName));
        const YString previous = YMakeAbsolutePath(YJoinPath(appData, folderName));
        // A name that is empty or the maker's own folder has no older place.
        const bool hasPreviousPlace = !folderName.IsEmpty() && !YStringUtil::Equal(previous, maker) &&
                                      folderName.Find(u'/') < 0 && !YStringUtil::Equal(folderName, "..") &&
                                      !YStringUtil::Equal(folderName, ".");
        if (hasPreviousPlace && IsFrameworkDataFolder(previous))
            YEntryGuard("YModule::GetDataPath copy previous data",
                        [&] { MovePreviousData(previous, maker, current); });
        // The path is returned even when it cannot be created.
        YEntryGuard("YModule::GetDataPath", [&current] { YCreatePath(current); });
        return current;
    });
}

YString YModule::DataPath()
{
    return GetDataPath(name);
}
