/*
 * Keeps track of which folders an installation itself brought into being, so that only those are
 * removed later. Create notes the levels that were missing, Record writes them into a state
 * document without duplicates, and KeepEarlier merges in those of a previous state file.
 * RemoveEmpty works from the same records.
 */
#include "installer/YCreatedFolders.h"

#include "framework/core/YException.h"
#include "framework/core/YFileSystem.h"
#include "installer/YInstallDefinition.h"

#include <algorithm>

namespace YCreatedFolders {

namespace {

constexpr char ElementName[] = "createdfolder";

bool SamePath(const YString& a, const YString& b)
{
    return a.Length() == b.Length() && YString::CompareRegionCase(a, 0, b, 0) == 0;
}

} // namespace

// The missing levels must be collected before YCreatePath makes them exist. With only "C:/A"
// present, "C:/A/B/C" collects "C:/A/B/C" and then "C:/A/B"; the reverse iterators append "C:/A/B"
// first. If YCreatePath throws, nothing is appended.
void Create(const YString& path, std::vector<YString>& created)
{
    std::vector<YString> missing;
    for (YString level = path; !level.IsEmpty() && !YDirectoryExists(level);
         level = YInstallDefinition::FolderOf(level))
        missing.push_back(level);
    YCreatePath(path);
    created.insert(created.end(), missing.rbegin(), missing.rend());
}

void Record(YXmlItem& root, const std::vector<YString>& created)
{
    for (const YString& folder : created) {
        bool known = false;
        // The root is searched afresh for each folder, so a path that occurs twice in the list is
        // also recorded once.
        for (int32_t i = 0; i < root.GetSubItemCount() && !known; ++i) {
            YXmlItem& item = *root.GetSubItem(i);
            known = YXmlItem::SameName(item.name, ElementName) && SamePath(item.GetAttribute("path"), folder);
        }
        if (!known)
            root.AddSubItem(ElementName)->SetAttribute("path", folder);
    }
}

std::vector<YString> Recorded(YXmlItem& root)
{
    std::vector<YString> folders;
    for (int32_t i = 0; i < root.GetSubItemCount(); ++i) {
        YXmlItem& item = *root.GetSubItem(i);
        if (YXmlItem::SameName(item.name, ElementName) && item.HasAttribute("path"))
            folders.push_back(item.GetCachedAttribute());
    }
    return folders;
}

void KeepEarlier(YXmlItem& root, const YString& stateFile)
{
    if (!YFileExists(stateFile))
        return;
    YXmlItem earlier;
    try {
        earlier.LoadFromFile(stateFile);
    } catch (const YException&) {
        // An unreadable state records nothing to keep.
        return;
    }
    Record(root, Recorded(earlier));
}

void RemoveEmpty(YXmlItem& root)
{
    std::vector<YString> folders = Recorded(root);
    // A longer path lies deeper: its folder goes before its parents.
    std::stable_sort(folders.begin(), folders.end(),
                     [](const YString& a, const YString& b) { return a.Length() > b.Length(); });
    // A folder that is already gone is skipped, and one failed removal does not stop the rest. The
    // records in the root stay as they are.
    for (const YString& folder : folders) {
        if (!YDirectoryExists(folder))
            continue;
        try {
            YRemoveDirectory(folder);
        } catch (const YException&) {
            // Not empty: something else lives there now.
        }
    }
}

} // namespace YCreatedFolders
