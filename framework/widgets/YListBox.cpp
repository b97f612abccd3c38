#include "framework/widgets/YListBox.h"

#include "framework/io/YXmlItem.h"

namespace
{
void SetBit(uint32_t& state, uint32_t bit, bool on)
{
    state = on ? state | bit : state & ~bit;
}

bool Nonzero(YXmlItem& element)
{
    return YString::ToInt64(element.GetCachedAttribute()) != 0;
}
} // namespace

void YListBoxItem::LoadFromXml(YXmlItem& element)
{
    if (element.HasAttribute("text"))
        text = element.GetCachedAttribute();
    if (element.HasAttribute("check"))
        state = (state & ~YListItemState::CheckMask) |
                (static_cast<uint32_t>(YString::ToInt64(element.GetCachedAttribute())) & YListItemState::CheckMask);
    if (element.HasAttribute("hascheckbox"))
        SetBit(state, YListItemState::HasCheckBox, Nonzero(element));
    if (element.HasAttribute("enabled"))
        SetBit(state, YListItemState::Enabled, Nonzero(element));
    if (element.HasAttribute("selected"))
        SetBit(state, YListItemState::Selected, Nonzero(element));
}

void YListBox::LoadProperties(YXmlItem& element)
{
    YListBoxT::LoadProperties(element);
    CreateList();
    ownsItems = true;
    for (int32_t k = 0; k < element.GetSubItemCount(); ++k)
    {
        YXmlItem& child = *element.GetSubItem(k);
        if (!YXmlItem::SameName(child.name, "item"))
            continue;
        auto* item = new YListBoxItem();
        item->LoadFromXml(child);
        AddItem(item);
    }
    if (element.HasAttribute("selected"))
        SetSelectedIndex(static_cast<int32_t>(YString::ToInt64(element.GetCachedAttribute())), false);
}

void YStringListBoxItem::ReleaseData()
{
    if (dataKind == DataObject)
        delete reinterpret_cast<YObject*>(data);
    dataKind = DataNone;
    data = 0;
}

void YStringListBoxItem::SetIndexData(int32_t index)
{
    ReleaseData();
    dataKind = DataIndex;
    data = index;
}

void YStringListBoxItem::SetObjectData(YObject* object)
{
    ReleaseData();
    dataKind = DataObject;
    data = reinterpret_cast<intptr_t>(object);
}
