// The folder tree of a preset window: one item per "Directory" element of
// the preset document, the root item standing for the document's root
// element, drawn as "Default".
#pragma once

#include "framework/widgets/YContent.h"
#include "framework/widgets/YTreeControlT.h"

#include <vector>

class YXmlItem;

// One preset folder. Owns its children; points into the preset document
// without owning it.
class YPresetTreeItem
{
public:
    YPresetTreeItem() = default;
    YPresetTreeItem(const YPresetTreeItem&) = delete;
    YPresetTreeItem& operator=(const YPresetTreeItem&) = delete;
    ~YPresetTreeItem();

    // The folder's name: the identifier in saved state.
    YString GetText() const { return name; }
    void SetName(const YString& text);
    // A new last child for a folder element (flags YTreeItemFlags::New).
    YPresetTreeItem* AddChild(const YString& childName, YXmlItem* folder);
    // The item stands for element; its children become one item per
    // "Directory" child, named by "Name" (empty when missing), recursively.
    static void LoadDirectories(YPresetTreeItem& item, YXmlItem& element);
    // Pre-order search below and including item for the folder element.
    static YPresetTreeItem* FindFolderItem(YPresetTreeItem* item, const YXmlItem* folder);

    YPresetTreeItem* parent = nullptr;
    YPresetTreeItem* nextSibling = nullptr;
    YPresetTreeItem* previousSibling = nullptr;
    int32_t level = 0;
    std::vector<YPresetTreeItem*> children;
    uint8_t flags = YTreeItemFlags::New;
    YString name;
    YXmlItem* element = nullptr;
    // What the row shows: the name, or "Default" in standard font 2 for the root.
    YContent content;
};

extern template class YTreeControlT<YPresetTreeItem>;

class YPresetTreeControl : public YTreeControlT<YPresetTreeItem>
{
public:
    YPresetTreeControl(YControl* parent, const YString& identifier);

    // A new root item for the document root, with its folders below.
    YPresetTreeItem* Rebuild(YXmlItem& document);
};
