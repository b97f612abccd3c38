/*
 * Keeps a tree of items that mirrors the folder elements of a preset document and hands it to the
 * tree control. Rebuild makes a root, LoadDirectories hangs the folders under it through AddChild,
 * and FindFolderItem later leads from an element back to its item. Items hold plain pointers into
 * the document, so once its elements are replaced the tree has to be rebuilt before those pointers
 * are followed again.
 */
#include "framework/shell/YPresetTree.h"

#include "framework/core/YTranslate.h"
#include "framework/io/YXmlItem.h"
#include "framework/shell/YPresetManager.h"

#include <algorithm>

namespace {
// The italic standard font of the root's caption.
constexpr int32_t RootFont = 2;
} // namespace

template class YTreeControlT<YPresetTreeItem>;

YPresetTreeItem::~YPresetTreeItem()
{
    // Siblings and the parent are not told, so an item deleted on its own must first be taken out
    // of its parent's children and sibling links.
    for (YPresetTreeItem* child : children)
        delete child;
}

void YPresetTreeItem::SetName(const YString& text)
{
    name = text;
    content = YPresetRowText(text);
}

YPresetTreeItem* YPresetTreeItem::AddChild(const YString& childName, YXmlItem* folder)
{
    auto* child = new YPresetTreeItem();
    child->parent = this;
    child->level = level + 1;
    child->element = folder;
    child->SetName(childName);
    if (!children.empty()) {
        children.back()->nextSibling = child;
        child->previousSibling = children.back();
    }
    children.push_back(child);
    return child;
}

void YPresetTreeItem::LoadDirectories(YPresetTreeItem& item, YXmlItem& element)
{
    item.element = &element;
    if (item.parent == nullptr) {
        // Only the drawn content is set: the root's name stays as it was, empty for the item
        // Rebuild makes.
        item.content = YPresetRowText(YTranslate(YString("Default"), YString()));
        item.content.Private().fontIndex = RootFont;
    }
    // Iterative, so that no depth of folders can exhaust the stack.
    std::vector<std::pair<YPresetTreeItem*, YXmlItem*>> pending{{&item, &element}};
    while (!pending.empty()) {
        auto [folderItem, folder] = pending.back();
        pending.pop_back();
        const size_t first = pending.size();
        for (int32_t i = 0; i < folder->GetSubItemCount(); ++i) {
            YXmlItem* child = folder->GetSubItem(i);
            if (!YPresetManagerBase::IsFolderElement(*child))
                continue;
            YPresetTreeItem* added = folderItem->AddChild(child->GetAttribute(YString("Name")), child);
            pending.emplace_back(added, child);
        }
        // The stack is popped from the back, so the folders just added are turned round: A, B
        // becomes B, A and A is visited first. Entries below first belong to earlier folders and
        // keep their place.
        std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(first), pending.end());
    }
}

YPresetTreeItem* YPresetTreeItem::FindFolderItem(YPresetTreeItem* item, const YXmlItem* folder)
{
    std::vector<YPresetTreeItem*> pending;
    if (item != nullptr)
        pending.push_back(item);
    while (!pending.empty()) {
        YPresetTreeItem* next = pending.back();
        pending.pop_back();
        if (next->element == folder)
            return next;
        for (auto child = next->children.rbegin(); child != next->children.rend(); ++child)
            pending.push_back(*child);
    }
    return nullptr;
}

YPresetTreeControl::YPresetTreeControl(YControl* parent, const YString& identifier)
    : YTreeControlT<YPresetTreeItem>(parent, identifier)
{
}

YPresetTreeItem* YPresetTreeControl::Rebuild(YXmlItem& document)
{
    auto* root = new YPresetTreeItem();
    YPresetTreeItem::LoadDirectories(*root, document);
    SetRoot(root);
    return root;
}
