#pragma once

#include "framework/widgets/YContent.h"
#include "framework/widgets/YTreeControlT.h"

#include <vector>

// One item of the general tree: a shared content block (whose text is the
// identifier in saved state) and the links, level and flags the tree
// template needs. Owns its children.
class YTreeControlItem
{
public:
    // An empty single-line text placed "left,center".
    YTreeControlItem();
    YTreeControlItem(const YTreeControlItem&) = delete;
    YTreeControlItem& operator=(const YTreeControlItem&) = delete;
    ~YTreeControlItem();

    YString GetText() const { return content.GetText(); }
    void SetText(const YString& text) { content.Private().SetText(text); }
    // A new last child (flags YTreeItemFlags::New, level + 1).
    YTreeControlItem* AddChild(const YString& childText = YString());
    // Fills the item and its subtree from an element: the content keys, "check",
    // "hascheckbox", "enabled", "open" and nested "item" elements. The
    // answer is the last item marked "selected" in document order, or null.
    YTreeControlItem* LoadFromXml(YXmlItem& element);

    YTreeControlItem* parent = nullptr;
    YTreeControlItem* nextSibling = nullptr;
    YTreeControlItem* previousSibling = nullptr;
    int32_t level = 0;
    std::vector<YTreeControlItem*> children;
    uint8_t flags = YTreeItemFlags::New;
    YContent content;
};

extern template class YTreeControlT<YTreeControlItem>;

// The tree of a window description: its items come from the element's
// first "item" sub-element, the root.
class YTreeControl : public YTreeControlT<YTreeControlItem>
{
public:
    explicit YTreeControl(YControl* parent, const YString& identifier = YString());

    // An empty root, installed with SetRoot.
    YTreeControlItem* CreateRoot();
    void LoadProperties(YXmlItem& element) override;
};
