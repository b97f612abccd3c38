/*
 * Lets the user choose the optional parts of a setup and writes the choice back into the
 * definition's XML. The constructor walks the "files" elements and their "copy" children;
 * AddComponent settles required and excluded ones at once and gives the others an item. One index
 * stands for the same element, markup, list row and, in box mode, check box. On the way forward
 * ShouldSkip applies the chosen configuration, and LeaveForward stores each item's state as
 * "enabled".
 */
#include "installer/interface/YComponentSetupPage.h"

#include "framework/controls/YLayoutClient.h"
#include "framework/controls/YLayoutSide.h"
#include "framework/core/YFormat.h"
#include "framework/io/YXmlItem.h"
#include "framework/widgets/YListBox.h"
#include "installer/YInstallDefinition.h"
#include "installer/interface/YSetupWindow.h"

namespace {

// Pixels before the style's vertical scale.
constexpr int32_t ListRowHeight = 34;

YString ItemMarkup(YXmlItem& element, YXmlItem& parent)
{
    // A "copy" without a name takes that of its "files" element. A "files" element is passed as
    // its own parent, so it must have a name itself.
    const YString name =
        element.HasAttribute("name") ? element.GetAttribute("name") : parent.GetRequiredAttribute("name");
    return YFormat("<b>{0}</b><justify>{1}").ArgString(name).ArgString(element.GetText()).GetString();
}

} // namespace

YComponentSetupPage::YComponentSetupPage(YSetupWindow& window, const YString& identifier)
    : YSetupPage(window, identifier)
{
    auto* header = new YStaticHeader(this, YString("header"),
                                     HeaderMarkup("Select components you want to install, then click Next."));
    (new YLayoutTop(this))->AppendControl(header);
    mList = new YListBox(this, YString("componentpanel"));
    mList->itemChecks = true;
    // Rows of two lines: the name over the description.
    mList->itemHeight = ListRowHeight;
    YXmlItem& root = window.GetRoot();
    for (int32_t i = 0; i < root.GetSubItemCount(); ++i) {
        YXmlItem& files = *root.GetSubItem(i);
        if (!files.IsNamed("files"))
            continue;
        AddComponent(files, files);
        for (int32_t k = 0; k < files.GetSubItemCount(); ++k)
            if (files.GetSubItem(k)->IsNamed("copy"))
                AddComponent(*files.GetSubItem(k), files);
    }
    auto* column = new YLayoutVertical(this);
    if (GetItemCount() >= ListThreshold) {
        column->AppendControl(mList);
        // mBoxes stays empty, which is how IsSelected, SetSelected and GetBox recognise list mode.
        return;
    }
    mList->SetVisible(false);
    for (int32_t i = 0; i < GetItemCount(); ++i) {
        auto* box = new YMarkupCheckBox(this, YString("CheckBox") + YString::FromInt64(i),
                                        mMarkups[static_cast<size_t>(i)], true);
        box->SetLayoutBorder(0, 4);
        box->SetLayoutRatio(DefaultLayoutRatio, 0);
        column->AppendControl(box);
        mBoxes.push_back(box);
    }
}

void YComponentSetupPage::AddComponent(YXmlItem& element, YXmlItem& parent)
{
    // Tested before "windows", so a required element is enabled even where "windows" is 0. It gets
    // no item, and so no configuration can deselect it.
    if (YInstallDefinition::Integer(element, "required", 0) != 0) {
        element.SetAttributeInt("enabled", 1);
        return;
    }
    if (YInstallDefinition::Integer(element, "windows", 1) == 0) {
        element.SetAttributeInt("enabled", 0);
        return;
    }
    auto* item = new YListBoxItem(YString(), YListItemState::Default | 1);
    const YString markup = ItemMarkup(element, parent);
    item->content.Private().SetSTMLText(markup);
    mList->AddItem(item);
    // Points into the window's XML tree, so the tree has to keep these elements for as long as the
    // page uses them.
    mElements.push_back(&element);
    mMarkups.push_back(markup);
    element.SetAttributeInt("enabled", 1);
}

bool YComponentSetupPage::IsSelected(int32_t index) const
{
    if (!mBoxes.empty())
        return mBoxes[static_cast<size_t>(index)]->GetCheck() != YCheckBox::Off;
    return (mList->GetItemState(index) & YListItemState::CheckMask) != 0;
}

void YComponentSetupPage::SetSelected(int32_t index, bool selected)
{
    if (!mBoxes.empty())
        mBoxes[static_cast<size_t>(index)]->SetCheck(static_cast<int8_t>(selected ? YCheckBox::On : YCheckBox::Off));
    else
        mList->SetItemCheck(index, selected ? 1 : 0, false);
}

bool YComponentSetupPage::BelongsTo(YXmlItem& element, const YString& configuration)
{
    // An element that names no configurations belongs to every one.
    if (!element.HasAttribute("configurations"))
        return true;
    const YString list = element.GetAttribute("configurations");
    int32_t start = 0;
    while (start <= list.Length()) {
        int32_t end = list.Find(u',', start);
        if (end < 0)
            end = list.Length();
        const YString piece = list.Mid(start, end - start);
        // Equal length keeps "full" from matching "fullplus", which also begins with it. Blanks
        // count: in "min, full" the second piece is " full" and does not match "full". Empty
        // pieces, as after a closing comma, are passed over.
        if (!piece.IsEmpty() && piece.Length() == configuration.Length() &&
            YString::FindNoCase(piece, configuration) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

void YComponentSetupPage::ApplyConfiguration()
{
    const YString& configuration = GetWindow().chosenConfiguration;
    for (int32_t i = 0; i < GetItemCount(); ++i)
        SetSelected(i, BelongsTo(GetElement(i), configuration));
}

bool YComponentSetupPage::ShouldSkip(Direction direction)
{
    // Runs before the skip decision, so the items follow the configuration even when the page is
    // not shown. Each forward entry replaces earlier manual choices; going back keeps them.
    if (direction == Forward)
        ApplyConfiguration();
    return GetWindow().setupFlag == 0;
}

bool YComponentSetupPage::LeaveForward()
{
    for (int32_t i = 0; i < GetItemCount(); ++i)
        GetElement(i).SetAttributeInt("enabled", IsSelected(i) ? 1 : 0);
    return true;
}
