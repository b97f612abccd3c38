/*
 * Runs pop-up menus as windows whose client is a list box with one row per item. The list's moving
 * selection drives the sub-menus: a changed current row opens that item's sub-menu beside it and
 * closes the one open before. Open menus form a chain linked by parentMenu and openSubmenu, and
 * the choice, the result and the link to a menu bar are read from its top menu. A top menu is
 * shown by resetting the chain, measuring and placing the window, then showing it. Choosing or
 * cancelling writes the result into the top menu and closes from there, which takes the sub-menus
 * along.
 */
#include "framework/widgets/YMenu.h"

#include "framework/controls/YControlGeometry.h"
#include "framework/core/YSynchronizationObject.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YDrawerToYBitmap.h"
#include "framework/graphics/YKeyCodes.h"
#include "framework/graphics/YWindowSystem.h"
#include "framework/graphics/YWindows.h"
#include "framework/io/YEnumNames.h"
#include "framework/io/YXmlItem.h"
#include "framework/styles/YDrawerUsingStyle.h"
#include "framework/styles/YSTML.h"
#include "framework/styles/YStyle.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YMenuBar.h"
#include "framework/widgets/YScrollBar.h"
#include "framework/widgets/YWidgetSupport.h"
#include "framework/widgets/YWindowMenu.h"

#include <algorithm>
#include <memory>

namespace
{

// Does nothing without a window system or while the window has no native window.
void Activate(YWindow& window)
{
    if (YWindowSystem* system = YWindows::GetWindowSystem(); system != nullptr && window.GetNativeWindow() != nullptr)
        system->ActivateNativeWindow(window.GetNativeWindow());
}

// The keys PreviewEvent handles itself; other keys, such as Up and Down, take the window's normal
// route.
bool IsMenuKey(uint32_t key)
{
    return key == YKeys::Enter || key == YKeys::Space || key == YKeys::Escape || key == YKeys::Left ||
           key == YKeys::Right;
}

using MeasuringDrawer = YDrawerUsingStyle<YDrawerToYBitmap>;
} // namespace

YMenuBase::YMenuBase(YControl* owner, const YString& identifier) : YWindow(identifier)
{
    if (owner != nullptr)
        SetOwner(owner);
    SetFlag(FlagAutoMinimalSize, false);
    SetFlag(FlagResizableX, false);
    SetFlag(FlagResizableY, false);
    SetFlag(FlagMoveToScreenCenter, false);
    SetFlag(FlagAutoSaveState, false);
    // OnEvent tests this flag before it treats a loss of activation as a reason to cancel.
    SetFlag(FlagCloseOnDeactivate, true);
    SetFlag(FlagActivateOnPress, true);
    SetCaptionOptions(1);
    SetCaptionType(0);
    // The rows' list box paints the menu look over the whole window.
    SetControlType(YControlTypeEmpty);
    // A placeholder size; PlaceAt sets the measured one before the menu is shown.
    SetSizeX(1);
    SetSizeY(1);
}

YMenuBase::~YMenuBase() = default;

void YMenuBase::AttachList()
{
    YListBoxBase& list = List();
    list.SetControlType(YControlTypeMenu);
    // With the row under the pointer becoming current, hovering alone raises OnSelectionChange and
    // so opens and closes sub-menus.
    list.selectOnMove = true;
    list.skipDisabled = true;
    list.GetScrollBar()->SetVisible(false);
    list.OnSelectionChange.Connect(this, &YMenuBase::OnCurrentChanged);
    SetClientControl(&list);
}

void YMenuBase::TakeStyleOf(YControl& control)
{
    if (YStyle* style = YWidgetStyleOf(control))
        YSetWidgetStyle(*this, style);
}

// Only forgets the links and the last choice; it hides no window. A result of -1 means that
// nothing was chosen.
void YMenuBase::ResetChain()
{
    chosenItem = nullptr;
    result = -1;
    openSubmenu = nullptr;
    parentMenu = nullptr;
    menuBar = nullptr;
}

// Measures first, because GetContentSize also sets the list's row height and column count, and the
// window needs its new size before it is moved.
void YMenuBase::PlaceAt(int32_t x, int32_t y)
{
    int32_t width = 0, height = 0;
    GetContentSize(width, height);
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    SetSizeX(width);
    SetSizeY(height);
    YMoveWindowOnScreen(*this, x, y);
    if (IsTreePlaced())
        UpdateLayout();
}

// Blocks until the menu closes; 1 when an item was chosen, 2 otherwise. The answer comes from the
// result field that ChooseCurrent and Cancel fill, not from the window's own modal result.
int32_t YMenuBase::ShowModal(YControl* owner)
{
    if (owner != nullptr)
    {
        SetOwner(owner);
        TakeStyleOf(*owner);
    }
    YPoint pointer{0, 0};
    if (YWindowSystem* system = YWindows::GetWindowSystem())
        system->GetScreenMousePosition(pointer);
    ResetChain();
    PlaceAt(pointer.x, pointer.y);
    YWindow::ShowModal();
    return result != -1 ? 1 : 2;
}

void YMenuBase::PopupAt(int32_t x, int32_t y, YControl* owner, YMenuBar* bar)
{
    if (owner != nullptr)
        TakeStyleOf(*owner);
    ResetChain();
    // Must follow ResetChain, which clears the bar.
    menuBar = bar;
    PlaceAt(x, y);
    ShowWindow();
    Activate(*this);
    Update();
}

int32_t YMenuBase::ShowAndGetValue(YControl* owner)
{
    ShowModal(owner);
    return result;
}

// Reads the current index afresh, since the event is posted and the selection may have moved on by
// the time it arrives.
void YMenuBase::OnCurrentChanged(const YOnNotifyParams&)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    OpenSubmenuOf(List().GetSelectedIndex());
}

// An invalid index leaves an open sub-menu alone. A disabled item or one without a sub-menu passes
// null, which closes it.
void YMenuBase::OpenSubmenuOf(int32_t index)
{
    if (!List().IsValidIndex(index))
        return;
    YMenuItem& item = MenuItemAt(index);
    OpenSubmenu(item.IsEnabled() ? item.GetSubmenu() : nullptr, index);
}

void YMenuBase::OpenSubmenu(YMenuBase* submenu, int32_t index)
{
    // A repeated request for the open sub-menu, such as Right after hovering, neither moves nor
    // reopens it.
    if (submenu == openSubmenu)
        return;
    if (openSubmenu != nullptr)
    {
        // Cut before hiding: a focus loss in the closing branch then finds that branch as its own
        // top menu and cannot cancel this one.
        openSubmenu->parentMenu = nullptr;
        openSubmenu->CloseChain();
    }
    openSubmenu = submenu;
    if (submenu == nullptr)
        return;
    submenu->TakeStyleOf(*this);
    // The rectangle is in the list's own coordinates, so the list's offset in the window and the
    // window's position are added below. A menu at y 200 with its list at 2 and the row at 48 puts
    // the sub-menu at y 250.
    const YRect row = List().GetItemRect(index);
    submenu->chosenItem = nullptr;
    submenu->openSubmenu = nullptr;
    submenu->parentMenu = this;
    // To the right of the menu, level with the item.
    submenu->PlaceAt(GetPosX() + GetCurrentWidth(),
                     GetPosY() + List().GetWindowY() + (row.IsEmpty() ? 0 : row.top));
    submenu->ShowWindow();
    // The keyboard stays here until Right moves it into the sub-menu.
    Activate(*this);
}

// An item with a sub-menu opens it and is never chosen itself; a disabled item does nothing.
void YMenuBase::ChooseCurrent()
{
    const int32_t index = List().GetSelectedIndex();
    if (!List().IsValidIndex(index))
        return;
    YMenuItem& item = MenuItemAt(index);
    if (item.GetSubmenu() != nullptr)
    {
        OpenSubmenuOf(index);
        return;
    }
    if (!item.IsEnabled())
        return;
    YMenuBase* top = GetTopMenu();
    // The choice goes to the top menu, because ShowModal reads the result of the menu it was
    // called on.
    top->chosenItem = &item;
    item.OnClick.Post(YWindows::Get(), YOnNotifyParams{nullptr, reinterpret_cast<intptr_t>(&item)});
    top->result = item.identifier;
    top->Close(1);
}

// Works from any menu of the chain: the whole chain closes, not just this menu.
void YMenuBase::Cancel()
{
    YMenuBase* top = GetTopMenu();
    result = -1;
    top->result = -1;
    top->Close(2);
}

void YMenuBase::Close(int32_t modalResult)
{
    // Hides the whole branch below first, so that no sub-menu outlives this menu on any of the
    // paths that follow.
    OpenSubmenu(nullptr, 0);
    // The bar closes its pull-down menus itself.
    if (menuBar != nullptr)
    {
        menuBar->OnMenuClosed(this, modalResult);
        return;
    }
    if (GetFlag(FlagModalLoop))
        EndModal(modalResult);
    else
        HideWindow();
}

// Focus moving between menus of one chain is no reason to close. Each menu has at most one open
// sub-menu, so one walk down and one walk up cover the chain. A null window matches nothing and
// cancels, while menus under a bar are left to the bar.
void YMenuBase::OnDeactivated(YWindowClient* other)
{
    if (GetTopMenu()->menuBar != nullptr)
        return;
    for (YMenuBase* menu = openSubmenu; menu != nullptr; menu = menu->openSubmenu)
        if (other != nullptr && menu->GetNativeWindow() == other)
            return;
    for (YMenuBase* menu = parentMenu; menu != nullptr; menu = menu->parentMenu)
        if (other != nullptr && menu->GetNativeWindow() == other)
            return;
    Cancel();
}

// Hides this menu and those below it. The link from this menu to its parent is not touched, so
// callers clear parentMenu and the parent's openSubmenu themselves.
void YMenuBase::CloseChain()
{
    for (YMenuBase* menu = this; menu != nullptr;)
    {
        menu->HideWindow();
        YMenuBase* next = menu->openSubmenu;
        menu->openSubmenu = nullptr;
        // A closed sub-menu that still hears of its focus loss must not
        // cancel the chain it has left (the choice may already be made).
        if (next != nullptr)
            next->parentMenu = nullptr;
        menu = next;
    }
}

// A menu detached from its parent is its own top menu.
YMenuBase* YMenuBase::GetTopMenu()
{
    YMenuBase* menu = this;
    while (menu->parentMenu != nullptr)
        menu = menu->parentMenu;
    return menu;
}

// One flag for all rows: a single sub-menu reserves the arrow's space in every row, which keeps
// the contents aligned. DrawItemContent uses the value of the last measurement.
void YMenuBase::UpdateHasSubmenus()
{
    hasSubmenus = false;
    for (int32_t i = 0; i < GetMenuItemCount() && !hasSubmenus; ++i)
        hasSubmenus = MenuItemAt(i).GetSubmenu() != nullptr;
}

// Gives the used width and the height. Without a style or content both are 0, and the minimums in
// GetContentSize apply.
YPoint YMenuBase::MeasureItemContent(int32_t index, int32_t width) const
{
    YStyle* style = YWidgetStyleOf(List());
    const YMenuItem& item = MenuItemAt(index);
    if (style == nullptr || item.content == nullptr)
        return YPoint{0, 0};
    MeasuringDrawer drawer(&List(), *style, nullptr, false);
    // The natural width of the row within the width, then its height there.
    int32_t used = 0;
    item.content->GetHeightForWidth(drawer, width > 0 ? width : YControl::Unlimited, &used, -1);
    return YPoint{used, item.content->GetHeightForWidth(drawer, std::max(1, used), nullptr, -1)};
}

// More than a query: it also sets the list's row height and column count, which the layout relies
// on.
void YMenuBase::GetContentSize(int32_t& width, int32_t& height)
{
    YListBoxBase& list = List();
    list.GetContentSize(width, height);
    YRect area{0, 0, Unlimited - 1, Unlimited - 1};
    if (YWindowSystem* system = YWindows::GetWindowSystem())
    {
        const YPoint centre{GetPosX() + GetCurrentWidth() / 2, GetPosY() + GetCurrentHeight() / 2};
        system->GetWorkArea(area, &centre);
    }
    // The rectangle is inclusive: 0 to 1919 is 1920 pixels wide.
    const int32_t areaWidth = area.right - area.left + 1, areaHeight = area.bottom - area.top + 1;
    UpdateHasSubmenus();
    YStyle* style = YWidgetStyleOf(list);
    int32_t extra = 0;
    if (hasSubmenus)
    {
        YBitmap* arrow = nullptr;
        if (style != nullptr)
        {
            MeasuringDrawer drawer(&list, *style, nullptr, false);
            arrow = drawer.GetStdIcon(YStdIconRight);
        }
        extra += (arrow != nullptr ? arrow->Width() : 0) + arrowGap;
    }
    if (list.itemChecks)
        extra += list.GetCheckBoxSize() + 2 * list.itemPadding;
    // Starting above 0 keeps the later division by the column width valid even for an empty menu.
    int32_t widest = extra + 1, tallest = 1;
    const int32_t count = list.GetItemCount();
    for (int32_t i = 0; i < count; ++i)
    {
        const YPoint size = MeasureItemContent(i, areaWidth - extra);
        widest = std::max(widest, size.x + extra);
        tallest = std::max(tallest, size.y);
    }
    // Matches the 2 pixels DrawItemContent leaves free on either side of the content.
    widest += 4;
    const int32_t base = list.GetRowHeight();
    // At least the list's own row height, or the tallest content plus 2: with a base of 20 and
    // content of 19 the row is 21.
    const int32_t row = base > tallest + 2 ? base : tallest + 2;
    list.itemHeight = row;
    // The height is already in final pixels; without this the style's vertical scale would be
    // applied on top.
    list.absoluteItemHeight = true;
    // A work area lower than one row still holds one row per column.
    const int32_t rowsPerScreen = std::max(1, areaHeight / row);
    // Rounds up: 50 items at 20 rows per screen give 69 / 20 = 3 columns, and then 52 / 3 = 17
    // rows.
    int32_t columns = (count + rowsPerScreen - 1) / rowsPerScreen;
    columns = std::max(columns, list.GetColumnCount());
    // Fitting across the work area wins over the wanted count: 500 pixels hold two columns of 200,
    // even if three were needed for the height.
    columns = std::max(1, std::min(columns, areaWidth / widest));
    const int32_t rows = (count + columns - 1) / columns;
    list.SetColumnCount(columns);
    // The rows lie inside the list's frame.
    const YControlGeometry& geometry = list.GetGeometry();
    width = std::max(width, geometry.ContentToOuter(list, YControlGeometry::AxisX, columns * widest));
    height = std::max(height, geometry.ContentToOuter(list, YControlGeometry::AxisY, rows * row));
}

void YMenuBase::DrawItemContent(YDrawer& drawer, int32_t index, const YRect& rect, uint32_t drawState)
{
    YMenuItem& item = MenuItemAt(index);
    int32_t right = rect.right;
    if (hasSubmenus)
    {
        YBitmap* arrow = drawer.GetStdIcon(YStdIconRight);
        right = rect.right - (arrowGap + (arrow != nullptr ? arrow->Width() : 0));
        if (arrow != nullptr && item.GetSubmenu() != nullptr)
            drawer.FillWithBitmap(YRect{right + 1, rect.top, rect.right, rect.bottom}, *arrow,
                                  YRect{0, 0, arrow->Width() - 1, arrow->Height() - 1}, 0, 255,
                                  YColorOp::Alphablend);
    }
    if (item.content == nullptr)
        return;
    // The caller's draw state is put back, so one row's state does not leak into later drawing.
    const uint32_t saved = drawer.GetDrawState();
    drawer.SetDrawState(drawState);
    YDrawWidgetMarkup(drawer, *item.content, YRect{rect.left + 2, rect.top, right - 2, rect.bottom});
    drawer.SetDrawState(saved);
}

// Takes the menu keys before the list box sees them. Their releases are swallowed too, so the list
// does not get a key-up without its key-down.
intptr_t YMenuBase::PreviewEvent(YControl* child, const YSystemEvent& event)
{
    if ((event.type != YSystemEvent::KeyDown && event.type != YSystemEvent::KeyUp) || !IsMenuKey(event.keyCode))
        return YWindow::PreviewEvent(child, event);
    if (event.type == YSystemEvent::KeyUp)
        return 1;
    switch (event.keyCode)
    {
    case YKeys::Enter:
    case YKeys::Space: ChooseCurrent(); break;
    case YKeys::Escape: Cancel(); break;
    case YKeys::Left:
        // Back into the parent, or to the bar's previous title.
        if (YMenuBase* parent = parentMenu)
        {
            // The parent is activated while the chain is still linked, so a focus loss reported
            // now finds it among the ancestors and does not cancel.
            Activate(*parent);
            // Without this OpenSubmenu would take the hidden sub-menu for the open one and refuse
            // to show it again.
            parent->openSubmenu = nullptr;
            parentMenu = nullptr;
            CloseChain();
        }
        else if (YMenuBar* bar = GetTopMenu()->menuBar)
            bar->DispatchEvent(event);
        break;
    case YKeys::Right:
    {
        // Hovering may have opened the sub-menu already; then only the keyboard moves into it. A
        // disabled item opens none, so the focus stays here.
        const int32_t index = List().GetSelectedIndex();
        if (List().IsValidIndex(index) && MenuItemAt(index).GetSubmenu() != nullptr)
        {
            OpenSubmenuOf(index);
            if (openSubmenu != nullptr)
                Activate(*openSubmenu);
        }
        else if (YMenuBar* bar = GetTopMenu()->menuBar)
            bar->DispatchEvent(event);
        break;
    }
    default: break;
    }
    return 1;
}

intptr_t YMenuBase::OnEvent(const YSystemEvent& event)
{
    // A menu that already has a modal result is closing, and its focus loss must not turn the
    // choice into a cancel.
    if (event.type == YSystemEvent::Activation && event.gained == 0 && GetModalResult() == 0 &&
        GetFlag(FlagCloseOnDeactivate))
    {
        OnDeactivated(event.other);
        return 1;
    }
    return YWindow::OnEvent(event);
}

void YMenu::AddSeparator()
{
    auto line = std::make_shared<YSTML>();
    line->SetText("<hline>");
    auto* item = new YMenuItem(std::move(line), 0);
    // Disabled, so the line can be neither chosen nor made current by a click.
    item->SetEnabled(false);
    AddItem(item);
}

// Recursive: an item element with item children is itself loaded as the sub-menu, so its
// attributes also serve as that menu's window and list properties.
void YMenu::LoadProperties(YXmlItem& element)
{
    YWindow::LoadProperties(element);
    List().LoadListProperties(element);
    for (int32_t k = 0; k < element.GetSubItemCount(); ++k)
    {
        YXmlItem& child = *element.GetSubItem(k);
        if (!YXmlItem::SameName(child.name, "item"))
            continue;
        // An unknown or empty icon name shows the first icon.
        const int32_t icon = child.HasAttribute("icon") ? YParseStdIcon(child.GetCachedAttribute()) : -1;
        // A missing id gives 0. The pointer keeps ownership while a nested menu loads, until
        // AddItem hands the item to the list.
        auto item = std::make_unique<YMenuItem>(child.GetAttribute("text"), icon,
                                                static_cast<int32_t>(YString::ToInt64(child.GetAttribute("id", "0"))));
        if (child.FindSubItem("item") != nullptr)
        {
            auto submenu = std::make_unique<YMenu>(nullptr, YString());
            submenu->LoadProperties(child);
            item->SetSubmenu(submenu.release(), true);
        }
        AddItem(item.release());
    }
}
