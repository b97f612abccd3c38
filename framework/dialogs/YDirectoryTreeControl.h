#pragma once

#include "framework/graphics/YBitmap.h"
#include "framework/widgets/YContent.h"
#include "framework/widgets/YTreeControlT.h"

#include <cstdint>
#include <vector>

class YDirectoryTreeDynamic;
class YLayout;

// The children of a folder node. The disk is read by the node's
// EnsureChildren and ReadChildren, called where a folder is opened or a
// child looked up; here only an open folder that was never read (the root
// before the tree is first shown) is read, so a walk over the tree visits
// the open folders and those looked up, never the disk below a collapsed
// one. While the node is collapsed and unread, empty() answers the node's
// leaf test (one cached probe), so a row can show its expander without
// listing the folder. front() and back() give null for no children.
class YDirectoryChildren
{
public:
    using Nodes = std::vector<YDirectoryTreeDynamic*>;
    using iterator = Nodes::iterator;

    explicit YDirectoryChildren(YDirectoryTreeDynamic& owner) : owner(owner) {}

    bool empty() const;
    size_t size() const;
    YDirectoryTreeDynamic* front() const;
    YDirectoryTreeDynamic* back() const;
    YDirectoryTreeDynamic* operator[](size_t index) const;
    iterator begin() const;
    iterator end() const;
    iterator erase(iterator at) { return nodes.erase(at); }

    // Without reading.
    Nodes& Loaded() { return nodes; }
    const Nodes& Loaded() const { return nodes; }

private:
    Nodes& Shown() const;

    YDirectoryTreeDynamic& owner;
    mutable Nodes nodes;
};

// One node of the directory tree: the root, a drive, a folder or a file.
class YDirectoryTreeDynamic
{
public:
    // The root of a tree over a folder (empty: the drives).
    static YDirectoryTreeDynamic* CreateRoot(const YString& rootPath, bool showFiles, bool useFolderSettings);
    // A node below the parent's full path; with folder settings on it loads
    // its icon and, for an accessible folder, its ".dirsettings" font.
    YDirectoryTreeDynamic(const YString& parentPath, const YString& name, bool isFile, bool showFiles,
                          bool useFolderSettings, int32_t level);
    ~YDirectoryTreeDynamic();
    YDirectoryTreeDynamic(const YDirectoryTreeDynamic&) = delete;
    YDirectoryTreeDynamic& operator=(const YDirectoryTreeDynamic&) = delete;

    // The identity in saved state.
    YString GetText() const { return name; }
    // The root path joined with the names down to this node.
    YString GetFullPath() const;

    // Sub-folders sorted, then (with show files) files sorted; failures to
    // list end the reading silently.
    void ReadChildren();
    void EnsureChildren();
    // Deletes the children; they are read again when next needed. The leaf
    // answer stays.
    void DropChildren();
    // No expander: no children when read, else the cached probe for at
    // least one sub-folder (a drive that does not answer keeps the expander).
    bool IsLeaf();
    // The index of the first child of that name (accents and ASCII case
    // ignored), reading the children first; -1 when none.
    int32_t FindChild(const YString& childName);
    bool ChildrenRead() const { return childrenRead; }
    void ForgetProbe() { probed = probeEmpty = false; }

    // The row: icon, name and the folder's font (the root's is the tree's).
    YContent GetContent() const;

    YString name;
    YString rootPath;
    bool isFile = false;
    bool showFiles = false;
    bool useFolderSettings = false;
    uint8_t flags = YTreeItemFlags::Enabled | YTreeItemFlags::HasCheckBox;
    YDirectoryTreeDynamic* parent = nullptr;
    YDirectoryTreeDynamic* previousSibling = nullptr;
    YDirectoryTreeDynamic* nextSibling = nullptr;
    int32_t level = 0;
    YDirectoryChildren children{*this};
    YBitmap icon;
    // YStdFont, -1 for the tree's font.
    int32_t font = -1;

private:
    YDirectoryTreeDynamic() = default;
    void Append(const YString& folder, const YString& childName, bool file);

    bool childrenRead = false;
    bool probed = false;
    bool probeEmpty = false;
};

extern template class YTreeControlT<YDirectoryTreeDynamic>;

// The folders below a root path as a tree read on demand: expanding a folder
// lists it, collapsing forgets its children, so the tree always shows the
// disk as it was when a folder was opened.
class YDirectoryTreeControl : public YTreeControlT<YDirectoryTreeDynamic>
{
public:
    static constexpr int32_t IconRowHeight = 18;

    YDirectoryTreeControl(YControl* parent, const YString& identifier, const YString& rootPath, bool showFiles,
                          bool useFolderSettings);

    // Paths of nodes ("/" separators); a null node stands for the root.
    YString GetItemPath(YDirectoryTreeDynamic* node) const;
    YString GetRelativeItemPath(YDirectoryTreeDynamic* node) const;
    YString GetRelativePath(YDirectoryTreeDynamic* node) const { return GetRelativeItemPath(node); }
    YString GetRootPath() const;
    YString GetPathOf(YDirectoryTreeDynamic* node) const { return GetItemPath(node); }
    YString GetRelativePathOf(YDirectoryTreeDynamic* node) const { return GetRelativeItemPath(node); }
    YString GetSelectedPath() const;
    YString GetSelectedRelativePath() const;

    // The node of a relative path (empty pieces dropped, names compared
    // without accents and ASCII case), reading folders on the way; a missing
    // piece gives null, or the last node found when deepest is set.
    YDirectoryTreeDynamic* FindPath(const YString& relativePath, bool deepest);
    // Selects the deepest existing node of the path, opening its ancestors.
    void SelectPath(const YString& relativePath, bool notify);
    void SelectAbsolutePath(const YString& path, bool notify);
    // Expands (reading the children) or collapses (forgetting them).
    void ToggleNode(YDirectoryTreeDynamic* node);
    void ToggleOpen(YDirectoryTreeDynamic* node) override { ToggleNode(node); }
    // Unchecked and collapsed, its children read again.
    void ResetNode(YDirectoryTreeDynamic* node);
    // The node before it in tree order becomes the selection when the
    // selection was the node or below it.
    void RemoveNode(YDirectoryTreeDynamic* node, bool notify);

    // The buttons "create", "rename" and "delete" into the layout, or a new
    // bottom row on the tree.
    void AddDirectoryButtons(YLayout* layout, bool flat);
    void OnCreateDirectory();
    void OnRenameDirectory();
    void OnDeleteDirectory();

    void DrawItemContent(YDrawer& drawer, const YRect& rect, YDirectoryTreeDynamic* node) override;
    // The root is read afresh, then the states, selection and first
    // visible row are applied.
    void LoadState(YXmlItem& element) override;
    void LoadItemState(YDirectoryTreeDynamic* node, YXmlItem& element) override;

    const YContent& GetRootContent() const { return rootContent; }

private:
    void OnCreateClicked(const YOnClickParams&) { OnCreateDirectory(); }
    void OnRenameClicked(const YOnClickParams&) { OnRenameDirectory(); }
    void OnDeleteClicked(const YOnClickParams&) { OnDeleteDirectory(); }
    void PostSelectionChange();
    void InstallRoot();
    void NeedChildren(YDirectoryTreeDynamic* node) override;

    YString rootPath;
    bool showFiles;
    bool useFolderSettings;
    YContent rootContent;
};
