/*
 * Shows a folder hierarchy as a tree that reads the disk on demand. Opening a node or looking up a
 * child leads to EnsureChildren; ReadChildren then lists the folder and Append links the new nodes
 * as siblings. Tree walks go through YDirectoryChildren, which reads an open folder at first use
 * and otherwise answers from the loaded nodes or the IsLeaf probe. Collapsing deletes the child
 * nodes, so no pointer to a node below a folder may be kept across it. ToggleNode, SelectPath and
 * LoadState change the tree under its write lock and post their notifications after releasing it.
 */
#include "framework/dialogs/YDirectoryTreeControl.h"

#include "framework/core/YException.h"
#include "framework/core/YFileSystem.h"
#include "framework/core/YStringList.h"
#include "framework/core/YStringUtilities.h"
#include "framework/core/YTranslate.h"
#include "framework/dialogs/YFileBrowserPrompts.h"
#include "framework/dialogs/YFileOperations.h"
#include "framework/dialogs/YFolderDecoration.h"
#include "framework/io/YEnumNames.h"
#include "framework/widgets/YButton.h"

#include <algorithm>
#include <bit>

// The header declares this instantiation extern, so the template's code for this node type is
// generated here and other files link to it.
template class YTreeControlT<YDirectoryTreeDynamic>;

// ---- Children

YDirectoryChildren::Nodes& YDirectoryChildren::Shown() const
{
    // A node can be open before anything was listed: CreateRoot sets the flag and leaves the
    // reading to the first walk. ReadChildren fills the list through Loaded() and not through
    // here, so the call cannot recurse.
    if ((owner.flags & YTreeItemFlags::Open) != 0)
        owner.EnsureChildren();
    return nodes;
}

bool YDirectoryChildren::empty() const
{
    // For a collapsed, unread folder the answer can differ from size(): with three sub-folders on
    // disk the probe makes empty() false while size() is still 0.
    if (owner.ChildrenRead() || (owner.flags & YTreeItemFlags::Open) != 0)
        return Shown().empty();
    return owner.IsLeaf();
}

size_t YDirectoryChildren::size() const
{
    return Shown().size();
}

YDirectoryTreeDynamic* YDirectoryChildren::front() const
{
    Nodes& n = Shown();
    return n.empty() ? nullptr : n.front();
}

YDirectoryTreeDynamic* YDirectoryChildren::back() const
{
    Nodes& n = Shown();
    return n.empty() ? nullptr : n.back();
}

YDirectoryTreeDynamic* YDirectoryChildren::operator[](size_t index) const
{
    // There is no range check. The index must be below size(), which for a collapsed folder counts
    // only the children already loaded.
    return Shown()[index];
}

YDirectoryChildren::iterator YDirectoryChildren::begin() const
{
    return Shown().begin();
}

YDirectoryChildren::iterator YDirectoryChildren::end() const
{
    // Unlike begin() this does not read. Take begin() first, as a range-based for does, because
    // reading can grow the vector and invalidate an end taken earlier.
    return nodes.end();
}

// ---- Nodes

YDirectoryTreeDynamic* YDirectoryTreeDynamic::CreateRoot(const YString& rootPath, bool showFiles,
                                                         bool useFolderSettings)
{
    auto* root = new YDirectoryTreeDynamic();
    root->name = rootPath;
    root->rootPath = rootPath;
    root->showFiles = showFiles;
    root->useFolderSettings = useFolderSettings;
    root->flags |= YTreeItemFlags::Open;
    return root;
}

YDirectoryTreeDynamic::YDirectoryTreeDynamic(const YString& parentPath, const YString& name, bool isFile,
                                             bool showFiles, bool useFolderSettings, int32_t level)
    : name(name), isFile(isFile), showFiles(showFiles), useFolderSettings(useFolderSettings), level(level)
{
    if (!useFolderSettings)
        return;
    // The parent link is set by Append only after construction, so GetFullPath cannot be used yet
    // and the path comes from the argument.
    const YString path = YJoinPath(parentPath, name);
    YLoadPathIcon(path, icon, 16);
    // Files get an icon but no font, and a drive that is not ready is not asked for its settings.
    if (isFile || !YDriveReady(path))
        return;
    try
    {
        font = YFolderDecoration::LoadFolderFont(path);
    }
    catch (...)
    {
        // A failure costs this folder only its font; the exception stops here, so the listing of
        // its siblings goes on.
        font = -1;
        YReportSystemException("Load directory settings");
    }
}

YDirectoryTreeDynamic::~YDirectoryTreeDynamic()
{
    // Each child deletes its own children in turn. Loaded() is used because walking through
    // begin() could list an open, unread folder during destruction.
    for (YDirectoryTreeDynamic* child : children.Loaded())
        delete child;
}

YString YDirectoryTreeDynamic::GetFullPath() const
{
    // Only the root has a usable rootPath; the other nodes add their name to the parent's path.
    // Below root "C:/Data", node "b" in "a" gives "C:/Data/a/b". Nothing is cached, so a renamed
    // folder changes the paths of its descendants at once.
    if (parent == nullptr)
        return rootPath;
    return YJoinPath(parent->GetFullPath(), name);
}

void YDirectoryTreeDynamic::Append(const YString& folder, const YString& childName, bool file)
{
    // Children must arrive in display order, since each is linked behind the last one. When a list
    // of 4 is full, bit_ceil(5) makes room for 8.
    auto* child = new YDirectoryTreeDynamic(folder, childName, file, showFiles, useFolderSettings, level + 1);
    child->parent = this;
    YDirectoryChildren::Nodes& nodes = children.Loaded();
    if (!nodes.empty())
    {
        child->previousSibling = nodes.back();
        nodes.back()->nextSibling = child;
    }
    // The list grows to the next power of two above its count.
    if (nodes.size() == nodes.capacity() && nodes.size() >= 2)
        nodes.reserve(std::bit_ceil(nodes.size() + 1));
    nodes.push_back(child);
}

void YDirectoryTreeDynamic::ReadChildren()
{
    // Set before the listing, so a folder that fails is not tried again on every walk, only after
    // DropChildren. The method adds to the list without clearing it, so it must start empty:
    // EnsureChildren checks the flag and ResetNode drops the children first.
    childrenRead = true;
    if (isFile)
        return;
    const YString folder = GetFullPath();
    try
    {
        // Folders come in the first pass and files in the second, which keeps all folders above
        // the files. Names of a pass become nodes only once it is fully listed, so a failure among
        // the files keeps the folders but adds no files.
        for (bool files : {false, true})
        {
            if (files && !showFiles)
                break;
            YStringList names;
            YDirectoryLister lister(folder, !files, files);
            YDirectoryEntry entry;
            while (lister.Next(entry))
                names.Append(entry.name);
            names.Sort();
            for (const YString& childName : names)
                Append(folder, childName, files);
        }
    }
    catch (const YException&)
    {
        // What was read so far stays.
    }
}

void YDirectoryTreeDynamic::EnsureChildren()
{
    if (!childrenRead)
        ReadChildren();
}

void YDirectoryTreeDynamic::DropChildren()
{
    // Pointers to these nodes dangle afterwards, which is why ToggleNode, ResetNode and
    // OnCreateDirectory call ReleaseDescendants first. The probe fields stay as they are, so code
    // that changed the folder on disk also needs ForgetProbe.
    for (YDirectoryTreeDynamic* child : children.Loaded())
        delete child;
    children.Loaded().clear();
    childrenRead = false;
}

bool YDirectoryTreeDynamic::IsLeaf()
{
    // A list that was read is exact and wins over the older probe.
    if (childrenRead)
        return children.Loaded().empty();
    if (probed)
        return probeEmpty;
    if (isFile)
        return true;
    // Marked before the attempt, so a drive that does not answer is asked once and not for each
    // drawn row.
    probed = true;
    try
    {
        YDirectoryLister lister(GetFullPath(), true, false);
        YDirectoryEntry entry;
        // One entry is enough to decide, so a folder with thousands of sub-folders costs no more
        // than one with a single sub-folder.
        probeEmpty = !lister.Next(entry);
    }
    catch (const YException&)
    {
        // The drive does not answer: the expander stays until it is opened.
        probeEmpty = false;
    }
    return probeEmpty;
}

int32_t YDirectoryTreeDynamic::FindChild(const YString& childName)
{
    const YDirectoryChildren::Nodes& nodes = children.Loaded();
    EnsureChildren();
    // Where a folder and a file compare equal, the folder is found, because folders stand first in
    // the list.
    for (size_t i = 0; i < nodes.size(); ++i)
        if (YString::CompareRegion(nodes[i]->name, 0, childName, 0) == 0)
            return static_cast<int32_t>(i);
    return -1;
}

YContent YDirectoryTreeDynamic::GetContent() const
{
    // The icon is empty when folder settings are off, and the row is then text only. A font of -1
    // leaves the content's own font index alone.
    YContent content = YFileOperations::RowContent(
        icon.Width() > 0 ? YContent(name, const_cast<YBitmap*>(&icon), YContentData::ImageLeft) : YContent(name));
    if (font >= 0)
        content.Private().fontIndex = font;
    return content;
}

// ---- Control

YDirectoryTreeControl::YDirectoryTreeControl(YControl* parent, const YString& identifier, const YString& rootPath,
                                             bool showFiles, bool useFolderSettings)
    : YTreeControlT(parent, identifier), rootPath(rootPath), showFiles(showFiles),
      useFolderSettings(useFolderSettings)
{
    // Rows grow to at least 18 so the 16 unit icons fit; a larger height is kept.
    if (useFolderSettings)
        itemHeight = std::max(itemHeight, IconRowHeight);
    rootContent = YFileOperations::RowContent(YContent(YTranslate(YString("Root"))));
    // If the table has no such font, a negative result becomes index 0.
    rootContent.Private().fontIndex = std::max(0, YStdFontTable().Find(YString("italic")));
    // Comes last because it builds the root from the members set above.
    InstallRoot();
}

void YDirectoryTreeControl::InstallRoot()
{
    SetRoot(YDirectoryTreeDynamic::CreateRoot(rootPath, showFiles, useFolderSettings));
}

void YDirectoryTreeControl::NeedChildren(YDirectoryTreeDynamic* node)
{
    node->EnsureChildren();
}

YString YDirectoryTreeControl::GetItemPath(YDirectoryTreeDynamic* node) const
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    if (node == nullptr)
        return GetRootPath();
    return node->GetFullPath();
}

YString YDirectoryTreeControl::GetRelativeItemPath(YDirectoryTreeDynamic* node) const
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    YString path;
    // Built from the node upwards and stopped before the root: for c in b in a the path goes "c",
    // "b/c", "a/b/c". The root and null give an empty path.
    for (const YDirectoryTreeDynamic* n = node; n != nullptr && n->parent != nullptr; n = n->parent)
        path = path.IsEmpty() ? n->name : YJoinPath(n->name, path);
    return path;
}

YString YDirectoryTreeControl::GetRootPath() const
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    return GetRoot() != nullptr ? GetRoot()->rootPath : rootPath;
}

YString YDirectoryTreeControl::GetSelectedPath() const
{
    return GetItemPath(GetCurrentItem());
}

YString YDirectoryTreeControl::GetSelectedRelativePath() const
{
    return GetRelativeItemPath(GetCurrentItem());
}

YDirectoryTreeDynamic* YDirectoryTreeControl::FindPath(const YString& relativePath, bool deepest)
{
    // A write lock although this is a lookup, because looking for a child can list folders and add
    // nodes. SelectPath already holds it when calling here, so the lock has to allow nested use by
    // one thread.
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    YDirectoryTreeDynamic* node = GetRoot();
    if (node == nullptr)
        return nullptr;
    YStringList pieces;
    YString::Split(relativePath, u'/', pieces);
    for (const YString& piece : pieces)
    {
        if (piece.IsEmpty())
            continue;
        const int32_t index = FindChildById(node, piece);
        // For "a/b/x" where b has no x, the result is b when deepest is set, otherwise null.
        if (index < 0)
            return deepest ? node : nullptr;
        node = node->children[static_cast<size_t>(index)];
    }
    node->EnsureChildren();
    return node;
}

void YDirectoryTreeControl::SelectPath(const YString& relativePath, bool notify)
{
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        YDirectoryTreeDynamic* node = FindPath(relativePath, true);
        if (node == nullptr)
            return;
        // The ancestors are opened and the rows refreshed before scrolling, since a node below a
        // collapsed folder has no row to scroll to.
        SetAncestorsOpen(node, true);
        Refresh();
        EnsureVisible(node);
        // Set silently; the one notification is posted below, after the lock is released, so a
        // listener can query the tree without waiting for it.
        SetCurrentItem(node, false);
        Refresh();
    }
    if (notify)
        PostSelectionChange();
}

void YDirectoryTreeControl::SelectAbsolutePath(const YString& path, bool notify)
{
    SelectPath(YRelativePath(path, GetRootPath()), notify);
}

void YDirectoryTreeControl::PostSelectionChange()
{
    OnSelectionChange.Post(YWindows::Get(), YOnNotifyParams{nullptr, reinterpret_cast<intptr_t>(this)});
}

void YDirectoryTreeControl::ToggleNode(YDirectoryTreeDynamic* node)
{
    if (node == nullptr)
        return;
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        if (node->IsLeaf())
            return;
        if ((node->flags & YTreeItemFlags::Open) != 0)
        {
            // The tree has to let go of the descendants before DropChildren deletes them. The next
            // opening lists the folder afresh.
            ReleaseDescendants(node);
            node->flags &= static_cast<uint8_t>(~YTreeItemFlags::Open);
            node->DropChildren();
        }
        else
        {
            node->flags |= YTreeItemFlags::Open;
            node->EnsureChildren();
            // Scrolling to the last child first brings the new rows into view; scrolling to the
            // node afterwards gives it the final say when both do not fit.
            if (YDirectoryTreeDynamic* last = node->children.back())
            {
                Refresh();
                EnsureVisible(last);
                EnsureVisible(node);
            }
        }
        Refresh();
    }
    // Posted for opening and collapsing alike, so a listener reads the node's Open flag to tell
    // them apart. Leaves return earlier and post nothing.
    OnItemOpen.Post(YWindows::Get(),
                    YOnItemParams<YDirectoryTreeDynamic*>{nullptr, reinterpret_cast<intptr_t>(this), node});
}

void YDirectoryTreeControl::ResetNode(YDirectoryTreeDynamic* node)
{
    if (node == nullptr)
        return;
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    ReleaseDescendants(node);
    node->flags &= static_cast<uint8_t>(~(YTreeItemFlags::CheckMask | YTreeItemFlags::Open));
    node->DropChildren();
    // The node is collapsed but its list is loaded, so IsLeaf answers from the fresh list and an
    // old probe result does not matter.
    node->ReadChildren();
    Refresh();
}

void YDirectoryTreeControl::RemoveNode(YDirectoryTreeDynamic* node, bool notify)
{
    RemoveItem(node, notify);
}

// The root is drawn with its fixed italic caption in place of its path.
void YDirectoryTreeControl::DrawItemContent(YDrawer& drawer, const YRect& rect, YDirectoryTreeDynamic* node)
{
    (node == GetRoot() ? rootContent : node->GetContent()).Draw(drawer, rect);
}

void YDirectoryTreeControl::LoadItemState(YDirectoryTreeDynamic* node, YXmlItem& element)
{
    // Only the low two bits of the saved number count: 7 is taken as 3 and cannot set other flags.
    if (itemChecks)
        node->flags = static_cast<uint8_t>((node->flags & ~YTreeItemFlags::CheckMask) |
                                           (LenientInteger(element.GetAttribute("check", "0")) & 3));
    const bool open = LenientInteger(element.GetAttribute("open", "0")) != 0;
    if (open)
        node->flags |= YTreeItemFlags::Open;
    else
        node->flags &= static_cast<uint8_t>(~YTreeItemFlags::Open);
    // Only open nodes (and, with check boxes, checked ones below collapsed
    // nodes) need their children.
    if (open || itemChecks)
        for (int32_t k = 0; k < element.GetSubItemCount(); ++k)
        {
            YXmlItem* sub = element.GetSubItem(k);
            if (!YXmlItem::SameName(sub->GetName(), "item"))
                continue;
            // Saved items whose folder no longer exists are not found and are skipped with
            // everything below them.
            const int32_t i = FindChildById(node, sub->GetAttribute("id"));
            if (i >= 0)
                LoadItemState(node->children[static_cast<size_t>(i)], *sub);
        }
    // A collapsed node goes back to unread, so opening it later lists the current disk. The root
    // is exempt, since LoadState may open it right after this.
    if (!open && !itemChecks && node->parent != nullptr)
        node->DropChildren();
}

void YDirectoryTreeControl::LoadState(YXmlItem& element)
{
    YDirectoryTreeDynamic* selected = nullptr;
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        YControl::LoadState(element);
        // The states are applied to a new root, so node pointers taken before this call must not
        // be used afterwards.
        InstallRoot();
        YDirectoryTreeDynamic* root = GetRoot();
        LoadItemState(root, element);
        // A hidden root offers no expander, so if the saved state had it collapsed, nothing below
        // it could be shown.
        if (!showRoot)
            root->flags |= YTreeItemFlags::Open;
        selected = FindItemByPath(element, "selected");
        // A hidden root has no row and cannot be the selection; no notification follows then.
        if (selected == root && !showRoot)
            selected = nullptr;
        if (selected != nullptr)
        {
            SetAncestorsOpen(selected, true);
            SetCurrentItem(selected, false);
        }
        // Looked up after the selection's ancestors were opened, because opening them changes
        // which rows exist.
        YDirectoryTreeDynamic* first = FindItemByPath(element, "firstvisible");
        if (first != nullptr && (first != root || showRoot))
            SetFirstVisibleItem(first);
    }
    if (IsTreePlaced())
        Refresh();
    if (selected != nullptr)
        PostSelectionChange();
}

// ---- Folder operations

void YDirectoryTreeControl::AddDirectoryButtons(YLayout* layout, bool flat)
{
    YLayout& row = YFileOperations::ButtonRow(*this, layout);
    YFileOperations::AddButton(*this, row, "create", "Create", flat)
        ->OnButtonClick.Connect(this, &YDirectoryTreeControl::OnCreateClicked);
    YFileOperations::AddButton(*this, row, "rename", "Rename", flat)
        ->OnButtonClick.Connect(this, &YDirectoryTreeControl::OnRenameClicked);
    YFileOperations::AddButton(*this, row, "delete", "Delete", flat)
        ->OnButtonClick.Connect(this, &YDirectoryTreeControl::OnDeleteClicked);
}

void YDirectoryTreeControl::OnCreateDirectory()
{
    YFileBrowserPrompts& prompts = YFileBrowserPrompts::Get();
    YString typed;
    if (!prompts.AskText(YTranslate(YString("Enter new directory name")), typed, this))
        return;
    const YString name = YFileOperations::TrimName(typed);
    YDirectoryTreeDynamic* base = GetCurrentItem() != nullptr ? GetCurrentItem() : GetRoot();
    if (base == nullptr)
        return;
    const YString basePath = base->GetFullPath();
    // The tree is brought up to date after a failure too.
    const bool created = !name.IsEmpty() &&
                         YFileOperations::Attempt(this, [&] { YFileOperations::CreateInFolder(basePath, name); });
    // After a failure or an empty name the base folder itself is selected again, so the steps
    // below serve both outcomes.
    const YString path = created ? YJoinPath(basePath, name) : basePath;
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        ReleaseDescendants(base);
        base->DropChildren();
        // A folder probed as empty would otherwise still count as a leaf although it now has a
        // child.
        base->ForgetProbe();
    }
    // Finding the path reads the base folder again, which creates the node for the new directory.
    SelectAbsolutePath(path, true);
    Refresh();
}

void YDirectoryTreeControl::OnRenameDirectory()
{
    YDirectoryTreeDynamic* node = GetCurrentItem();
    // The root stands for the folder the tree is limited to.
    if (node == nullptr || node == GetRoot())
        return;
    YFileBrowserPrompts& prompts = YFileBrowserPrompts::Get();
    YString typed = node->name;
    if (!prompts.AskText(YFormatPrompt("Rename directory \"{0}\" to", node->name), typed, this))
        return;
    const YString name = YFileOperations::TrimName(typed);
    if (name.IsEmpty())
        return;
    // Taken before the node's name changes, since GetFullPath is built from it.
    const YString oldPath = node->GetFullPath();
    if (!YFileOperations::Attempt(this, [&] { YFileOperations::RenameInFolder(oldPath, name); }))
        return;
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    // Descendants need no update because their paths are derived from this name. The node keeps
    // its place among its siblings until the parent is read again.
    node->name = name;
    InvalidateItem(node);
}

void YDirectoryTreeControl::OnDeleteDirectory()
{
    YDirectoryTreeDynamic* node = GetCurrentItem();
    if (node == nullptr || node == GetRoot())
        return;
    YFileBrowserPrompts& prompts = YFileBrowserPrompts::Get();
    if (!prompts.AskQuestion(
            YFormatPrompt("Are you sure you want to delete directory \"{0}\" and all subdirectories?", node->name),
            this))
        return;
    if (!YFileOperations::Attempt(this, [&] { YDeleteTree(node->GetFullPath(), false); }))
        return;
    // The node goes only after the disk deletion succeeded; after a failed attempt it stays.
    // Removal is silent, and the selection change is posted once after the refresh.
    RemoveNode(node, false);
    Refresh();
    PostSelectionChange();
}
