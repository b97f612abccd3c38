/*
 * Adds a drop-down of proposed texts to an edit. The button and the Up and Down keys all lead to
 * OpenMenu, which asks the virtual ChooseItem for a row and copies that row's text into the edit.
 * The proposals live in the menu's list alone, guarded by that list's own tree lock, and SetItems
 * replaces them as a whole, also for LoadProperties.
 */
#include "framework/widgets/YComboEdit.h"

#include "framework/controls/YLayoutSide.h"
#include "framework/core/YSynchronizationObject.h"
#include "framework/graphics/YKeyCodes.h"
#include "framework/graphics/YWindows.h"
#include "framework/io/YXmlItem.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YControlHelp.h"
#include "framework/widgets/YWidgetSupport.h"

YComboEdit::YComboEdit(YControl* parent, const YString& identifier, const YString& text)
    : YEdit(parent, identifier, text), menu(nullptr, YString())
{
    menuButton = new YButton(this, "Menu", YString());
    menuButton->SetIcon(IconDown);
    menuButton->SetFlag(FlagUseParentHelp, true);
    menuButton->SetFlag(FlagTabStop, false);
    menuButton->OnButtonClick.Connect(this, &YComboEdit::OnMenuButton);
    (new YLayoutRight(this))->AddControl(menuButton);
}

int32_t YComboEdit::SetItems(const YStringList& texts)
{
    MenuList& list = menu.Items();
    // Clearing and refilling share one write lock, so GetItems cannot see a half-filled list.
    YScopedSyncLock lock(list.GetTreeLock(), YERWLock::Write);
    list.ClearItems();
    for (int32_t i = 0; i < texts.Count(); ++i)
        list.CreateList().Append(new MenuItem(texts[i]));
    list.Refresh();
    return list.GetItemCount();
}

YStringList YComboEdit::GetItems() const
{
    // The cast is needed to reach the list from a const method; the list is only read.
    const MenuList& list = const_cast<Menu&>(menu).Items();
    YScopedSyncLock lock(list.GetTreeLock(), YERWLock::Read);
    YStringList texts;
    for (int32_t i = 0; i < list.GetItemCount(); ++i)
        texts.Append(list.GetItem(i)->GetText());
    return texts;
}

void YComboEdit::OpenMenu()
{
    // Runs before the lock is taken, so the list is not locked here while the menu is open.
    const int32_t chosen = ChooseItem();
    YString text;
    {
        MenuList& list = menu.Items();
        YScopedSyncLock lock(list.GetTreeLock(), YERWLock::Read);
        // Ends the call for -1, and also for an index that no longer fits because the list was
        // replaced after ChooseItem gave back its lock.
        if (!list.IsValidIndex(chosen))
            return;
        text = list.GetItem(chosen)->GetText();
    }
    SetText(text);
}

void YComboEdit::OnMenuButton(const YOnClickParams&)
{
    OpenMenu();
}

intptr_t YComboEdit::OnEvent(const YSystemEvent& event)
{
    const bool vertical = event.keyCode == YKeys::Up || event.keyCode == YKeys::Down;
    if (event.type == YSystemEvent::KeyDown && vertical)
    {
        OpenMenu();
        return 1;
    }
    // The release is taken as well, so the edit does not see the end of a key press it never got.
    if (event.type == YSystemEvent::KeyUp && vertical)
        return 1;
    return YEdit::OnEvent(event);
}

void YComboEdit::OnPlaced()
{
    // A button made before the window had a style takes its content size.
    if (menuButton->GetSizeX() <= 0 || menuButton->GetSizeY() <= 0)
    {
        // A size of 0 or less in either direction counts as not set; otherwise the button's size
        // is kept.
        int32_t width = 0, height = 0;
        menuButton->GetContentSize(width, height);
        menuButton->SetSizeX(width);
        menuButton->SetSizeY(height);
    }
    YEdit::OnPlaced();
}

void YComboEdit::LoadProperties(YXmlItem& element)
{
    YEdit::LoadProperties(element);
    YStringList texts;
    if (YXmlItem* list = element.FindSubItem("items"))
    {
        YXmlItemIterator each(list, "item");
        while (YXmlItem* item = each.Next())
            texts.Append(item->GetRequiredAttribute("text"));
    }
    // Reached once every text has been read. Without an "items" element the list is empty, and the
    // proposals there were are removed.
    SetItems(texts);
}

int32_t YComboEdit::ChooseItem()
{
    // Without a window system there is no pointer to pop up at.
    if (YWindows::Get() == nullptr || YWindows::Get()->WindowSystem() == nullptr)
        return -1;
    if (menu.ShowModal(this) != 1)
        return -1;
    // Every proposal has the identifier 0: the chosen row tells which.
    MenuList& list = menu.Items();
    // Compares addresses, not texts, so two proposals with the same text stay distinct.
    YScopedSyncLock lock(list.GetTreeLock(), YERWLock::Read);
    for (int32_t i = 0; i < list.GetItemCount(); ++i)
        if (list.GetItem(i) == menu.GetChosenItem())
            return i;
    return -1;
}

void YComboEdit::GetHelp(YXmlItem& document)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    YEdit::GetHelp(document);
    YSetControlKind(document, "Combo-edit",
                    "Combo-edit control is editable like normal editor, however you can use button located on the "
                    "right side to show a menu containing predefined values ",
                    {
                        "<control>Up, Down or Space key</control> or a click on the button shows the menu.",
                    });
}
