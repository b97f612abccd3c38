/*
 * Fills list box rows with content blocks and gives the string lists an item that can own an
 * object. LoadProperties builds the rows from the description; MeasureItem and DrawItem then hand
 * sizing and painting to each row's content. The string items keep their kind and data word in
 * step, with every change passing through ReleaseData.
 */
#include "framework/widgets/YListBox.h"

#include "framework/graphics/YDrawerToYBitmap.h"
#include "framework/io/YXmlItem.h"
#include "framework/styles/YDrawerUsingStyle.h"
#include "framework/styles/YStyle.h"
#include "framework/widgets/YWidgetSupport.h"

#include <memory>

namespace
{
// One line, vertically centred.
constexpr uint32_t YTextSingleLineCentred = 16 | 8;

void SetBit(uint32_t& state, uint32_t bit, bool on)
{
    state = on ? state | bit : state & ~bit;
}

bool Nonzero(YXmlItem& element)
{
    return YString::ToInt64(element.GetCachedAttribute()) != 0;
}
} // namespace

YListBoxItem::YListBoxItem(const YString& text, uint32_t state) : state(state), content(text, YTextSingleLineCentred)
{
    YContentData& data = content.Private();
    data.alignment = static_cast<uint8_t>(YControl::AlignLeftCenter);
    // The row's own padding stands for the content's borders.
    data.SetBorders(0, 0);
}

void YListBoxItem::LoadFromXml(YXmlItem& element)
{
    content.LoadProperties(element);
    // Only the two check bits are replaced: check="5" stores 5 & 3 = 1, and the remaining state
    // bits stay.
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
        // Owned here until the list takes it, so a failing item description
        // leaves nothing behind.
        auto item = std::make_unique<YListBoxItem>();
        item->LoadFromXml(child);
        AddItem(item.release());
    }
    if (element.HasAttribute("selected"))
        SetSelectedIndex(static_cast<int32_t>(YString::ToInt64(element.GetCachedAttribute())), false);
}

// Wraps the content to the width when one is given and takes its natural height otherwise. Without
// a style the result is 0, which GetItemHeight raises to 1.
int32_t YListBox::MeasureItem(int32_t index, int32_t width)
{
    YStyle* style = YWidgetStyleOf(*this);
    if (style == nullptr)
        return 0;
    YDrawerUsingStyle<YDrawerToYBitmap> drawer(this, *style, nullptr, false);
    const YContent& content = GetItem(index)->content;
    return width > 0 ? content.GetHeightForWidth(drawer, width) : content.GetNaturalHeight(drawer);
}

// Insets the content by 2 pixels at each side, so a row from 10 to 109 draws it from 12 to 107,
// and puts the drawer's state back for the caller.
void YListBox::DrawItem(YDrawer& drawer, int32_t index, const YRect& rect, uint32_t drawState)
{
    const uint32_t saved = drawer.GetDrawState();
    drawer.SetDrawState(drawState);
    GetItem(index)->content.Draw(drawer, YRect{rect.left + 2, rect.top, rect.right - 2, rect.bottom});
    drawer.SetDrawState(saved);
}

// Clearing kind and word after the delete lets the destructor or a later setter call this again
// without a second delete.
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
