#pragma once

#include "framework/controls/YWindow.h"
#include "framework/core/YList.h"
#include "framework/widgets/YListBoxT.h"
#include "framework/widgets/YMenuItem.h"

class YMenuBar;
class YXmlItem;

// A popup menu: a window of its own without caption or border whose list
// box shows menu items. It pops up modally at the pointer; moving the
// highlight onto an item with a sub-menu opens that sub-menu at once to the
// right of the item, so open sub-menus form a chain of windows. Choosing an
// item (Enter, Space, or releasing the left button over it) ends the whole
// chain and reports the item on the top menu (result and chosen item) and
// through the item's OnClick; Escape, or the keyboard focus moving to a
// window outside the chain, cancels it.
class YMenuBase : public YWindow
{
public:
    // The owner's window (null for none) owns the menu window.
    YMenuBase(YControl* owner, const YString& identifier);
    ~YMenuBase() override;

    // The list box that shows the items.
    virtual YListBoxBase& List() const = 0;
    // A valid index only.
    virtual YMenuItem& MenuItemAt(int32_t index) const = 0;
    int32_t GetMenuItemCount() const { return List().GetItemCount(); }

    // Pops up at the pointer over the owner's window (null: the owner stays)
    // and runs modally: 1 when an item was chosen, 2 otherwise.
    int32_t ShowModal(YControl* owner);
    int32_t ShowModal() override { return ShowModal(nullptr); }
    // ShowModal, then the chosen identifier (-1 for none).
    int32_t ShowAndGetValue(YControl* owner);
    // Shows the menu without a modal loop at a screen point for a menu bar,
    // which then hears of its end and closes it.
    void PopupAt(int32_t x, int32_t y, YControl* owner, YMenuBar* bar);
    YMenuBar* GetMenuBar() const { return menuBar; }

    void OpenSubmenu(YMenuBase* submenu, int32_t index);
    // Opens the enabled item's sub-menu (or closes the open one).
    void OpenSubmenuOf(int32_t index);
    void ChooseCurrent();
    void Cancel();
    // On the top menu of a chain: closes the sub-menus and ends the loop.
    void Close(int32_t result);
    using YWindow::Close;
    // Cancels unless the window that takes the focus belongs to the chain.
    void OnDeactivated(YWindowClient* other);
    // Hides this menu and the sub-menus below it.
    void CloseChain();
    YMenuBase* GetTopMenu();
    void UpdateHasSubmenus();

    int32_t GetResult() const { return result; }
    YMenuItem* GetChosenItem() const { return chosenItem; }
    YMenuBase* GetOpenSubmenu() const { return openSubmenu; }
    YMenuBase* GetParentMenu() const { return parentMenu; }
    bool HasSubmenus() const { return hasSubmenus; }

    // Columns and rows of a fixed row height that fit the work area.
    void GetContentSize(int32_t& width, int32_t& height) override;
    // Sizes the window to its content at a screen point, kept on the work area.
    void PlaceAt(int32_t x, int32_t y);
    intptr_t PreviewEvent(YControl* child, const YSystemEvent& event) override;
    intptr_t OnEvent(const YSystemEvent& event) override;

    // The list box's row parts: the content beside the sub-menu arrow.
    void DrawItemContent(YDrawer& drawer, int32_t index, const YRect& rect, uint32_t drawState);
    // The content's size at a width (0 x 0 without a style).
    YPoint MeasureItemContent(int32_t index, int32_t width) const;

    int32_t arrowGap = 12;

protected:
    // Called by the list box when its current item changed.
    void OnCurrentChanged(const YOnNotifyParams& params);
    // Sets the list box up as the menu's rows (the derived class calls it
    // once its list box exists).
    void AttachList();

private:
    void ResetChain();
    void TakeStyleOf(YControl& control);

    YMenuItem* chosenItem = nullptr;
    int32_t result = -1;
    bool hasSubmenus = false;
    YMenuBase* openSubmenu = nullptr;
    YMenuBase* parentMenu = nullptr;
    YMenuBar* menuBar = nullptr;
};

// The list box inside a menu: rows chosen on release, drawn with the
// sub-menu arrow, the "link" cursor over items.
template <class ItemList>
class YMenuListBox : public YListBoxT<ItemList>
{
public:
    YMenuListBox(YMenuBase& menu) : YListBoxT<ItemList>(&menu, "list"), menu(menu) {}

    void OnItemClick(const YSystemEvent& event, int32_t index) override
    {
        YListBoxT<ItemList>::OnItemClick(event, index);
        if (event.type == YSystemEvent::LeftButtonUp)
            menu.ChooseCurrent();
    }
    void DrawItem(YDrawer& drawer, int32_t index, const YRect& rect, uint32_t drawState) override
    {
        menu.DrawItemContent(drawer, index, rect, drawState);
    }
    int32_t GetCursor(int32_t x, int32_t y, YCursor*&) override
    {
        return this->HitTest(x, y) >= 0 ? YControl::CursorLink : CursorNo;
    }
    // Menus keep only the control's own state, never item marks.
    bool SaveState(YXmlItem& element) override { return YControl::SaveState(element); }
    void LoadState(YXmlItem& element) override
    {
        YControl::LoadState(element);
        this->ClearItemStates();
    }

protected:
    int32_t MeasureItem(int32_t index, int32_t width) override { return menu.MeasureItemContent(index, width).y; }

private:
    static constexpr int32_t CursorNo = 5;
    YMenuBase& menu;
};

// A menu over an item list of YMenuItem or a type derived from it, shown by
// a list box derived from YMenuListBox over that list.
template <class ItemList, class ListBox = YMenuListBox<ItemList>>
class YMenuT : public YMenuBase
{
public:
    using Item = typename YListItemOf<ItemList>::Type;

    YMenuT(YControl* owner, const YString& identifier) : YMenuBase(owner, identifier), list(new ListBox(*this))
    {
        AttachList();
    }

    YListBoxBase& List() const override { return *list; }
    ListBox& Items() const { return *list; }
    YMenuItem& MenuItemAt(int32_t index) const override { return *list->GetItem(index); }
    // The menu owns and deletes its items.
    void AddItem(Item* item) { list->AddItem(item); }

private:
    ListBox* list;
};

// The menu of YMenuItem rows, also read from a description.
class YMenu : public YMenuT<YList<YMenuItem, 2>>
{
public:
    YMenu(YControl* owner, const YString& identifier) : YMenuT(owner, identifier) {}
    // A disabled row showing a horizontal line.
    void AddSeparator();
    // The list box keys, then a row per "item" child ("text", "icon" by
    // name, "id"); an "item" with "item" children gets an owned sub-menu.
    void LoadProperties(YXmlItem& element) override;
};
