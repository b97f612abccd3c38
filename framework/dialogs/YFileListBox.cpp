/*
 * Shows the entries of one folder as sorted rows and renames or deletes the current one on disk.
 * SetDirectory rebuilds the rows from the file system, and the read methods derive names and paths
 * from the current row and the remembered folder. Rename and delete ask first, then change the
 * disk, and only after success update the rows in place, without listing the folder again. The
 * tree lock guards the rows, but it is not held while a prompt is open or while rename and delete
 * work on the disk.
 */
#include "framework/dialogs/YFileListBox.h"

#include "framework/controls/YLayoutSide.h"
#include "framework/core/YAccentFolding.h"
#include "framework/core/YException.h"
#include "framework/core/YFileSystem.h"
#include "framework/core/YStringUtilities.h"
#include "framework/core/YSynchronizationObject.h"
#include "framework/core/YTranslate.h"
#include "framework/dialogs/YFileBrowserPrompts.h"
#include "framework/dialogs/YFileOperations.h"
#include "framework/dialogs/YFolderDecoration.h"
#include "framework/graphics/YDrawer.h"
#include "framework/io/YEnumNames.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YButton.h"

#include <algorithm>

YFileListBoxItem::YFileListBoxItem(const YString& fileName, const YString& shownName, bool isFolder)
    : fileName(fileName), isFolder(isFolder)
{
    SetShownName(shownName);
}

void YFileListBoxItem::SetShownName(const YString& name)
{
    shownName = name;
    sortKey.resize(static_cast<size_t>(name.Length()));
    for (int32_t i = 0; i < name.Length(); ++i)
    {
        // Accents are folded before the case, because a folded capital is still a capital: "É"
        // becomes "E" and then "e". Each unit gives exactly one unit, so the key can be sized
        // beforehand.
        char16_t unit = YFoldDiacritic(name.UnitAt(i));
        if (unit >= u'A' && unit <= u'Z')
            unit = static_cast<char16_t>(unit + (u'a' - u'A'));
        sortKey[static_cast<size_t>(i)] = unit;
    }
}

YContent YFileListBoxItem::GetContent() const
{
    // A width of 0 means that no icon was loaded. The content is given a pointer to the item's own
    // bitmap, and the cast is needed because that parameter is not const.
    if (icon.Width() > 0)
        return YFileOperations::RowContent(YContent(shownName, const_cast<YBitmap*>(&icon), YContentData::ImageLeft));
    if (isFolder)
        return YFileOperations::RowContent(
            YContent::WithIcon(shownName, YParseStdIcon("directory"), YContentData::ImageLeft));
    return YFileOperations::RowContent(YContent(shownName));
}

YFileListBox::YFileListBox(YControl* parent, const YString& identifier, bool listFolders, bool showIcons)
    : YListBoxT(parent, identifier), listFolders(listFolders), showIcons(showIcons)
{
    CreateList();
    // The style marker stands for "no explicit height", so it is replaced rather than compared. An
    // explicit height is only ever raised: 12 becomes 18, 30 stays 30.
    if (showIcons)
        itemHeight = itemHeight == StyleItemHeight ? IconRowHeight : std::max(itemHeight, IconRowHeight);
}

YFileListBox::~YFileListBox() = default;

int32_t YFileListBox::CompareItems(const YFileListBoxItem& a, const YFileListBoxItem& b)
{
    if (a.isFolder != b.isFolder)
        return a.isFolder ? 1 : -1;
    // Compares unit by unit, so digits are not read as numbers: "file10" comes before "file2".
    return a.GetSortKey().compare(b.GetSortKey());
}

void YFileListBox::LoadIcon(YFileListBoxItem& item)
{
    if (showIcons)
        YLoadPathIcon(YJoinPath(folder, item.fileName), item.icon, IconSize);
}

void YFileListBox::SetDirectory(const YString& path, const YFileFilters* newFilters)
{
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        folder = path;
        filters = newFilters;
        YList<YFileListBoxItem, 2>& items = CreateList();
        // Emptied before the folder is opened, so that a failure there cannot leave rows of the
        // previous folder under the new path.
        items.Clear();

        // The groups are searched by bisection: sorted copies, whatever
        // order the caller kept.
        YExtensionFilter filter;
        const bool filtering = filters != nullptr && filters->Count() > 0;
        if (filtering)
            for (const YNamedStringList* f : *filters)
            {
                YStringList group = f->list;
                group.Sort();
                filter.groups.Append(group);
            }
        // With one pattern in total the listed files share their extension, so it is left out of
        // the row: "notes.txt" shows as "notes".
        const bool oneExtension = YCountFilterPatterns(filters) == 1;

        YList<YFileListBoxItem, 2> folders;
        YDirectoryLister lister(path, listFolders, true, filtering ? &filter : nullptr);
        YDirectoryEntry entry;
        while (lister.Next(entry))
        {
            if (entry.isDirectory)
            {
                folders.Append(new YFileListBoxItem(entry.name, entry.name, true));
                continue;
            }
            items.Append(new YFileListBoxItem(entry.name, oneExtension ? YRemoveExtension(entry.name) : entry.name,
                                              false));
        }
        if (!folders.IsEmpty())
            folders.Transfer(items);
        for (YFileListBoxItem* item : items)
            LoadIcon(*item);
        items.Sort([](const YFileListBoxItem& a, const YFileListBoxItem& b) { return CompareItems(a, b); });
    }
    // Called once the inner scope has released the write lock.
    Refresh();
}

YString YFileListBox::GetDirectory() const
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    return folder;
}

YFileListBoxItem* YFileListBox::GetCurrentItem() const
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    const YList<YFileListBoxItem, 2>* items = GetList();
    if (items == nullptr || items->IsEmpty())
        return nullptr;
    // A list with entries always has a current one: an index of -1 gives the first row, and with
    // five rows an index of 7 gives the last, 4. The pointer is valid only until the list next
    // changes.
    return items->Get(std::clamp(GetSelectedIndex(), 0, items->Count() - 1));
}

YString YFileListBox::GetSelectedFileName() const
{
    // GetCurrentItem takes the read lock again; holding it here as well keeps the item alive while
    // its name is copied.
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    const YFileListBoxItem* item = GetCurrentItem();
    return item != nullptr && !item->isFolder ? item->fileName : YString();
}

YString YFileListBox::GetCurrentPath() const
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    const YFileListBoxItem* item = GetCurrentItem();
    return item != nullptr ? YJoinPath(folder, item->fileName) : YString();
}

YString YFileListBox::GetCurrentFilePath() const
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    const YString name = GetSelectedFileName();
    return name.IsEmpty() ? YString() : YJoinPath(folder, name);
}

YString YFileListBox::GetSelectedShownName() const
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    const YFileListBoxItem* item = GetCurrentItem();
    return item != nullptr ? item->shownName : YString();
}

int32_t YFileListBox::FindFile(const YString& name) const
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    const YList<YFileListBoxItem, 2>* items = GetList();
    if (items == nullptr)
        return -1;
    // Rows are sorted by shown name, but the search is for the file name, so it goes through them
    // in order and the first match wins.
    for (int32_t i = 0; i < items->Count(); ++i)
        if (YString::CompareRegion(items->Get(i)->fileName, 0, name, 0) == 0)
            return i;
    return -1;
}

YString YFileListBox::MakeShownName(const YFileListBoxItem& item) const
{
    if (item.isFolder || YCountFilterPatterns(filters) != 1)
        return item.fileName;
    return YRemoveExtension(item.fileName);
}

void YFileListBox::LoadProperties(YXmlItem& element)
{
    YListBoxT::LoadProperties(element);
}

void YFileListBox::DrawItem(YDrawer& drawer, int32_t index, const YRect& rect, uint32_t drawState)
{
    const uint32_t saved = drawer.GetDrawState();
    drawer.SetDrawState(drawState);
    // The content is inset by 2 at each side: a row from 0 to 100 is drawn from 2 to 98.
    GetItem(index)->GetContent().Draw(drawer, YRect{rect.left + 2, rect.top, rect.right - 2, rect.bottom});
    drawer.SetDrawState(saved);
}

void YFileListBox::AddFileButtons(YLayout* layout, bool flat)
{
    YLayout& row = YFileOperations::ButtonRow(*this, layout);
    YFileOperations::AddButton(*this, row, "rename", "Rename", flat)
        ->OnButtonClick.Connect(this, &YFileListBox::OnRenameClicked);
    YFileOperations::AddButton(*this, row, "delete", "Delete", flat)
        ->OnButtonClick.Connect(this, &YFileListBox::OnDeleteClicked);
}

void YFileListBox::OnRenameFile()
{
    YFileListBoxItem* item = GetCurrentItem();
    if (item == nullptr)
        return;
    YFileBrowserPrompts& prompts = YFileBrowserPrompts::Get();
    const YString oldPath = GetCurrentPath();
    // Copied before the prompt, because the item may be gone by the time the user answers.
    const bool isFolder = item->isFolder;
    YString typed = item->shownName;
    const char* pattern = YDirectoryExists(oldPath) ? "Rename directory \"{0}\" to" : "Rename file \"{0}\" to";
    if (!prompts.AskText(YFormatPrompt(pattern, item->shownName), typed, this))
        return;
    YString name = YFileOperations::TrimName(typed);
    // Nothing typed changes nothing.
    if (name.IsEmpty())
        return;
    // The prompt offered the shown name, which may lack the extension. With the single pattern
    // "txt", a typed "b" is renamed to "b.txt"; folders get nothing added.
    if (!isFolder)
        name = YAddFilterExtension(name, filters);
    if (!YFileOperations::Attempt(this, [&] { YFileOperations::RenameInFolder(oldPath, name); }))
        return;
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        YList<YFileListBoxItem, 2>& items = CreateList();
        // Looks for the item by address without reading it, since the list may have been refilled
        // while the prompt was open. If it is no longer there, the index equals the count and the
        // rows are left alone.
        const int32_t at = static_cast<int32_t>(std::find(items.begin(), items.end(), item) - items.begin());
        if (at < items.Count())
        {
            item->fileName = name;
            item->SetShownName(MakeShownName(*item));
            // Only one row can be out of place, a case that this kind of sort settles in few
            // passes.
            items.ShakerSort([](const YFileListBoxItem& a, const YFileListBoxItem& b) { return CompareItems(a, b); });
            // Sorting may have moved the row, so the selection is set again by the new name.
            SetSelectedIndex(FindFile(name), false);
        }
    }
    Refresh();
}

void YFileListBox::OnDeleteFile()
{
    YFileListBoxItem* item = GetCurrentItem();
    if (item == nullptr)
        return;
    YFileBrowserPrompts& prompts = YFileBrowserPrompts::Get();
    const YString path = GetCurrentPath();
    // Asked once, so that the question shown and the kind of deletion carried out agree.
    const bool folderPath = YDirectoryExists(path);
    const char* pattern = folderPath ? "Are you sure you want to delete directory \"{0}\" and all subdirectories?"
                                     : "Are you sure you want to delete file \"{0}\"?";
    if (!prompts.AskQuestion(YFormatPrompt(pattern, item->shownName), this))
        return;
    const bool deleted = YFileOperations::Attempt(this, [&] {
        if (folderPath)
            YDeleteTree(path, false);
        else
            YDeleteFile(path);
    });
    if (deleted)
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        YList<YFileListBoxItem, 2>& items = CreateList();
        const int32_t at = static_cast<int32_t>(std::find(items.begin(), items.end(), item) - items.begin());
        // The selected index is left as it is. After the last of three rows is removed it is still
        // 2, and GetCurrentItem clamps it to 1.
        if (at < items.Count())
            items.Remove(at);
    }
    Refresh();
}
