/*
 * Keeps a file list in step with the folder selected in a directory tree and reports what the user
 * does in either. The tree holds the current path, and UpdateFileList is the one place that reads
 * it and refills the list. User selections reach it through OnTreeSelection, while SetPath,
 * SetFilters and LoadState call it directly. Methods that change both controls hold the tree lock
 * for writing, and the outward events are posted through YWindows.
 */
#include "framework/dialogs/YFileSelector.h"

#include "framework/core/YException.h"
#include "framework/core/YFileSystem.h"
#include "framework/core/YSynchronizationObject.h"
#include "framework/core/YTranslate.h"
#include "framework/dialogs/YDirectoryTreeControl.h"
#include "framework/dialogs/YFileListBox.h"
#include "framework/graphics/YWindows.h"
#include "framework/io/YXmlItem.h"
#include "framework/widgets/YControlHelp.h"
#include "framework/widgets/YSplitter.h"

namespace
{
constexpr int32_t CaptionNormal = 2;
// Minimal rows of both tree and list until SetMinVisibleRows replaces them.
constexpr int32_t StartRows = 4;
} // namespace

YFileSelector::YFileSelector(YControl* parent, const YString& identifier, const YString& rootPath,
                             const YFileFilters* filters, uint8_t flags)
    : YPanel(parent, identifier, false), filters(filters), flags(flags)
{
    const bool listOnly = (flags & ListOnly) != 0;
    // Parent of both tree and list: the splitter when there is one, otherwise this panel.
    YControl* pane = this;
    if (!listOnly)
    {
        splitter = new YSplitter(this, "splitter", false);
        splitter->SetGridSize(2, 1);
        SetClientControl(splitter);
        pane = splitter;
    }

    // Created even with ListOnly, because every path query and every refill of the list asks the
    // tree.
    tree = new YDirectoryTreeControl(pane, "DirectoryTree", rootPath, false, (flags & FolderSettings) != 0);
    if ((flags & Captions) != 0)
        tree->SetCaption(YTranslate(YString("Directory tree")), CaptionNormal);
    tree->OnSelectionChange.Connect(this, &YFileSelector::OnTreeSelection);
    tree->minimalVisibleRows = StartRows;
    if ((flags & DirectoryButtons) != 0)
        AddDirectoryButtons(*tree, nullptr, false);

    // For example, flags 0x60 with filters holding one pattern give no icons; with two patterns,
    // or with null filters, the icons stay.
    bool icons = (flags & FileIcons) != 0;
    if (icons && (flags & NoIconsForOnePattern) != 0 && filters != nullptr && YCountFilterPatterns(filters) == 1)
        icons = false;
    list = new YFileListBox(pane, "FileList", false, icons);
    if ((flags & Captions) != 0)
        list->SetCaption(YTranslate(YString("Available files")), CaptionNormal);
    list->minVisibleRows = StartRows;
    list->OnLeftDoubleClick.Connect(this, &YFileSelector::OnListDoubleClick);
    list->OnItemActivate.Connect(this, &YFileSelector::OnListActivate);
    if ((flags & FileButtons) != 0)
        AddFileButtons(*list, nullptr, false);
    list->OnSelectionChange.Connect(this, &YFileSelector::OnListSelection);
    list->OnLeftClick.Connect(this, &YFileSelector::OnListClick);

    if (listOnly)
    {
        tree->SetVisible(false);
        SetClientControl(list);
    }
    else
    {
        splitter->SetPaneControl(0, 0, tree);
        splitter->SetPaneControl(1, 0, list);
    }
    // An empty root path creates nothing on disk. The constructor does not call UpdateFileList
    // itself.
    if (!rootPath.IsEmpty())
        YCreatePath(rootPath);
}

void YFileSelector::AddDirectoryButtons(YDirectoryTreeControl& tree, YLayout* layout, bool flat)
{
    tree.AddDirectoryButtons(layout, flat);
}

void YFileSelector::AddFileButtons(YFileListBox& list, YLayout* layout, bool flat)
{
    list.AddFileButtons(layout, flat);
}

void YFileSelector::OnTreeSelection(const YOnNotifyParams&)
{
    // Refilled before either notice goes out, so a receiver that reads the list finds the new
    // folder's files. The empty name means that no file is looked up afterwards.
    UpdateFileList(YString());
    OnDirectoryChange.Post(YWindows::Get(), YOnNotifyParams{nullptr, reinterpret_cast<intptr_t>(this)});
    PostNotify();
}

void YFileSelector::OnListClick(const YOnClickParams& params)
{
    OnFileClick.Post(YWindows::Get(), params);
}

void YFileSelector::GetHelp(YXmlItem& document)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    YPanel::GetHelp(document);
    YSetControlKind(document, "File selector",
                    "File selector contains a directory tree, which is used to move across the file system (often "
                    "limited to a subtree), and beside it the list of files in the selected directory. A splitter "
                    "between the two changes their sizes.");
}

void YFileSelector::UpdateFileList(const YString& fileName)
{
    // SelectFile takes this same write lock again while it is held here, so the code relies on the
    // lock being nestable.
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    const YString path = tree->GetSelectedPath();
    if (YDriveReady(path))
    {
        // An earlier folder that was not accessible may have left the list disabled.
        list->SetEnabled(true);
        try
        {
            list->SetDirectory(path, filters);
        }
        catch (const YException&)
        {
            // Gone between the test and the listing: as if not accessible.
            list->SetEnabled(false);
            return;
        }
        if (!fileName.IsEmpty())
            SelectFile(fileName);
        return;
    }
    list->SetEnabled(false);
    list->ClearItems();
}

void YFileSelector::SelectFile(const YString& fileName)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    const int32_t index = list->FindFile(fileName);
    // An unknown name leaves the present selection and scroll position as they are.
    if (index < 0)
        return;
    // In multiple selection the current index and the selected marks are set separately: the old
    // marks are cleared, the index moves, then the one item is marked.
    if (list->multiSelect)
        list->SelectAll(false, false);
    list->SetSelectedIndex(index, false);
    if (list->multiSelect)
        list->SetItemSelected(index, true, false);
    list->EnsureVisible(index);
}

void YFileSelector::SetPath(const YString& relativePath, const YString& fileName)
{
    // Selecting without an event means OnTreeSelection does not run, so the list has to be
    // refilled here; OnDirectoryChange is not posted by this path either.
    tree->SelectPath(relativePath, false);
    UpdateFileList(fileName);
}

void YFileSelector::SetFilters(const YFileFilters* newFilters)
{
    // Read before the refill replaces the items. If the new filters hide that file, SelectFile
    // finds nothing and returns. The filters are kept as a bare pointer, so they must outlive
    // their use here.
    const YString current = list->GetSelectedFileName();
    filters = newFilters;
    UpdateFileList(current);
}

YString YFileSelector::GetSelectedFileName() const
{
    return list->GetSelectedFileName();
}

YString YFileSelector::GetPath() const
{
    return tree->GetSelectedRelativePath();
}

YString YFileSelector::GetAbsolutePath() const
{
    return tree->GetSelectedPath();
}

YString YFileSelector::GetRootPath() const
{
    return tree->GetRootPath();
}

void YFileSelector::SetMinVisibleRows(int32_t rows)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    tree->minimalVisibleRows = rows;
    list->minVisibleRows = rows;
    InvalidateSizes();
}

void YFileSelector::OnFileDoubleClick()
{
    const YFileListBoxItem* item = list->GetCurrentItem();
    if (item == nullptr)
        return;
    if (item->isFolder)
    {
        // At the root the relative path is empty and the folder's name is the whole new path;
        // deeper down, "A" is joined with "Sub". Either way the conditional yields a temporary
        // string, so the path stays valid while SetPath refills the list the item came from.
        const YString relative = GetPath();
        SetPath(relative.IsEmpty() ? item->fileName : YJoinPath(relative, item->fileName), YString());
        return;
    }
    OnFileChosen.Post(YWindows::Get(), YOnNotifyParams{nullptr, reinterpret_cast<intptr_t>(this)});
}

void YFileSelector::LoadState(YXmlItem& element)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    // The same element is loaded twice, with one control sitting out each pass by having its flag
    // off. In this pass the list is left out, so that the tree can settle its folder first.
    list->SetFlag(FlagEnableSaveState, false);
    YPanel::LoadState(element);
    list->SetFlag(FlagEnableSaveState, true);
    // The list needs its items before its own state is applied; a remembered selection would
    // otherwise have nothing to refer to.
    UpdateFileList(YString());
    // Keeps the second pass from loading the tree again after the list was filled for its folder.
    // Both flags end up true, whatever they were before the call.
    tree->SetFlag(FlagEnableSaveState, false);
    YPanel::LoadState(element);
    tree->SetFlag(FlagEnableSaveState, true);
}
