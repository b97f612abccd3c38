/*
 * Builds trees from XML descriptions: items create and link their own children, and the control
 * installs the finished root. Loading runs depth first through nested "item" elements and passes
 * the selected item back up to the control, which makes it current.
 */
#include "framework/widgets/YTreeControl.h"

// Pairs with the extern template declaration in the header: the template's members are
// instantiated here once for this item type.
template class YTreeControlT<YTreeControlItem>;

namespace
{
// Single line, no wrapping, centred vertically in the row.
constexpr uint32_t ItemTextFormat = 16 | 8;
} // namespace

YTreeControlItem::YTreeControlItem() : content(YString(), ItemTextFormat)
{
    YContentData& data = content.Private();
    data.alignment = static_cast<uint8_t>(YControl::AlignLeftCenter);
    // The row geometry places the content: no borders of the style's around it.
    data.SetBorders(0, 0);
}

// Deletes the subtree but does not unlink the item from its parent or siblings; whoever deletes a
// single item must do that first, as RemoveItem does.
YTreeControlItem::~YTreeControlItem()
{
    for (YTreeControlItem* child : children)
        delete child;
}

YTreeControlItem* YTreeControlItem::AddChild(const YString& childText)
{
    auto* child = new YTreeControlItem();
    child->parent = this;
    child->level = level + 1;
    if (!childText.IsEmpty())
        child->SetText(childText);
    if (!children.empty())
    {
        // Must precede push_back, while back() is still the former last child.
        child->previousSibling = children.back();
        children.back()->nextSibling = child;
    }
    children.push_back(child);
    return child;
}

YTreeControlItem* YTreeControlItem::LoadFromXml(YXmlItem& element)
{
    content.LoadProperties(element);
    // Absent attributes leave the flags as they were, so a new item stays enabled, open and with a
    // check box. The mask keeps the low two bits: a "check" of 5 becomes state 1.
    if (element.HasAttribute("check"))
        flags = static_cast<uint8_t>((flags & ~YTreeItemFlags::CheckMask) |
                                     (YControl::LenientInteger(element.GetAttribute("check")) & 3));
    const auto bit = [&](const char* name, uint8_t mask) {
        if (!element.HasAttribute(name))
            return;
        if (YControl::LenientInteger(element.GetAttribute(name)) != 0)
            flags |= mask;
        else
            flags &= static_cast<uint8_t>(~mask);
    };
    bit("hascheckbox", YTreeItemFlags::HasCheckBox);
    bit("enabled", YTreeItemFlags::Enabled);
    bit("open", YTreeItemFlags::Open);
    YTreeControlItem* selected = YControl::LenientInteger(element.GetAttribute("selected", "0")) != 0 ? this : nullptr;
    for (int32_t k = 0; k < element.GetSubItemCount(); ++k)
    {
        YXmlItem* sub = element.GetSubItem(k);
        if (!YXmlItem::SameName(sub->GetName(), "item"))
            continue;
        // A later match replaces an earlier one, so a selected descendant wins over this item.
        if (YTreeControlItem* r = AddChild()->LoadFromXml(*sub))
            selected = r;
    }
    return selected;
}

YTreeControl::YTreeControl(YControl* parent, const YString& identifier)
    : YTreeControlT<YTreeControlItem>(parent, identifier)
{
}

YTreeControlItem* YTreeControl::CreateRoot()
{
    auto* item = new YTreeControlItem();
    SetRoot(item);
    return item;
}

void YTreeControl::LoadProperties(YXmlItem& element)
{
    YTreeControlT<YTreeControlItem>::LoadProperties(element);
    YTreeControlItem* root = CreateRoot();
    // Set after CreateRoot, because SetRoot decides by the old value whether to delete the
    // previous root.
    ownsRoot = true;
    YXmlItem* first = element.FindSubItem("item");
    if (first == nullptr)
        first = element.AddSubItem("item");
    // Filled after installation, so the rows must be counted again before the selection is set.
    // Loading posts no selection event.
    YTreeControlItem* selected = root->LoadFromXml(*first);
    Refresh();
    if (selected != nullptr)
        SetCurrentItem(selected, false);
}
