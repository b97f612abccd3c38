/*
 * Builds a page of list controls and, beside them, menus that are windows of their own. Build
 * fills the given window and then opens a menu, its sub-menu and a combo edit's drop-down at
 * places computed from controls already placed. The menus are not painted with the page's tree, so
 * Overlays hands them out with their positions and is useful only after Build. The combo pointer
 * kept for it refers to a child of the window, which must still exist then.
 */
#include "tools/widgetshot/ListsPage.h"

#include "framework/controls/YWindow.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/styles/YTexturedStyle.h"
#include "framework/widgets/YComboEdit.h"
#include "framework/widgets/YListBox.h"
#include "framework/widgets/YMenu.h"
#include "framework/widgets/YScrollBar.h"
#include "framework/widgets/YWidgetSupport.h"
#include "tools/widgetshot/PagePlacing.h"

namespace
{
constexpr int32_t IconDelete = 5;

// The style's thickness for a list's vertical bar.
void SizeScrollBar(YTexturedStyle& style, YListBoxBase& list)
{
    // GetDefaultSize fills in both lengths, but only the width is applied; the bar's height is
    // left alone here.
    int32_t width = 0, height = 0;
    style.GetDefaultSize(*list.GetScrollBar(), width, height);
    list.GetScrollBar()->SetSizeX(width);
}
} // namespace

ListsPage::ListsPage(YTexturedStyle& style) : style(style) {}

// Defined here because deleting the menu needs the complete YMenu type, which the header only
// declares.
ListsPage::~ListsPage() = default;

void ListsPage::Build(YControl& window)
{
    YSetWidgetStyle(window, &style);
    window.SetFlag(YControl::FlagAutoMinimalSize, false);
    window.SetSizeX(style.ScaleX(540));
    window.SetSizeY(style.ScaleY(300));

    auto* presets = new YListBox(&window, "presets");
    presets->multiSelect = true;
    presets->itemChecks = true;
    const char* const names[] = {"Warm pad",   "Bright lead", "Sub bass", "Glass bells", "Tape echo",  "Room <small>",
                                 "Hall large", "Plate",       "Spring",   "Shimmer",     "Reverse",    "Gated"};
    for (const char* name : names)
        presets->AddItem(new YListBoxItem(name));
    SizeScrollBar(style, *presets);
    Put(style, presets, 12, 12, 200, 160);
    window.PlaceTree();
    // The checks and the selection are set after the first PlaceTree, when the list has its items
    // and its size. "Warm pad" gets check state 1 and "Sub bass" state 2.
    presets->SetItemCheck(0, 1, false);
    presets->SetItemCheck(2, 2, false);
    presets->SetSelectedIndex(3, false);
    // Rows 3 and 4 end up selected together, "Glass bells" and "Tape echo", while row 0 is
    // explicitly cleared.
    presets->SetItemSelected(3, true, false);
    presets->SetItemSelected(4, true, false);
    presets->SetItemSelected(0, false, false);

    auto* single = new YStringListBox(&window, "single");
    for (const char* name : {"Stereo", "Mid/side", "Left only", "Right only"})
        single->AddItem(new YStringListBoxItem(name));
    SizeScrollBar(style, *single);
    Put(style, single, 12, 184, 200, 90);

    auto* bar = new YScrollBar(&window, "bar", YScrollBar::Horizontal, 0, 99, 30, 20, 1);
    int32_t barWidth = 0, barHeight = 0;
    style.GetDefaultSize(*bar, barWidth, barHeight);
    // The qualified name calls the placing function of YControl with x and y, whatever SetPosition
    // YScrollBar may declare itself.
    bar->YControl::SetPosition(style.ScaleX(12), style.ScaleY(282));
    bar->SetSizeX(style.ScaleX(200));
    bar->SetSizeY(barHeight);
    // Replaces the provisional height, since the bar's height is known only from the style. The
    // bar's position and height are already in pixels, so only the margin is scaled: unscaled,
    // with a bar 16 high, 282 + 16 + 8 = 306.
    window.SetSizeY(bar->GetPosY() + barHeight + style.ScaleY(8));
    window.PlaceTree();
    single->SetSelectedIndex(1, false);

    // Without a parent the menu is outside the window's tree, so it needs its own style, position
    // and PlaceTree call.
    menu = std::make_unique<YMenu>(nullptr, "menu");
    YSetWidgetStyle(*menu, &style);
    menu->AddItem(new YMenuItem("Apply", YStdIconOk, 1));
    menu->AddItem(new YMenuItem("Revert", YStdIconCancel, 2));
    auto* disabled = new YMenuItem("Delete", IconDelete, 3);
    disabled->SetEnabled(false);
    menu->AddItem(disabled);
    menu->AddSeparator();
    auto* more = new YMenuItem("Recent <presets>", -1, 4);
    // The member keeps a pointer to the sub-menu besides the one given to the item, so that
    // Overlays can find it.
    submenu = new YMenu(nullptr, "recent");
    YSetWidgetStyle(*submenu, &style);
    for (const char* name : {"Warm pad", "Tape echo", "Shimmer"})
        submenu->AddItem(new YMenuItem(name, -1, 10));
    more->SetSubmenu(submenu, true);
    menu->AddItem(more);
    menu->PlaceAt(style.ScaleX(236), style.ScaleY(24));
    menu->PlaceTree();
    // The separator counts as a row: Apply 0, Revert 1, Delete 2, separator 3, so the item with
    // the sub-menu is row 4. Adding an item above it shifts both uses of this index.
    menu->List().SetSelectedIndex(4, false);
    const YRect row = menu->List().GetItemRect(4);
    // Opens the sub-menu at the menu's right edge, level with row 4. The width and the row's
    // rectangle are read only after the menu has been placed.
    submenu->PlaceAt(menu->GetPosX() + menu->GetCurrentWidth(), menu->GetPosY() + row.top);
    submenu->PlaceTree();
    submenu->List().SetSelectedIndex(1, false);

    // A combo edit with its proposals dropped down below it.
    combo = new YComboEdit(&window, "preset", YString("Bright"));
    YStringList proposals;
    for (const char* text : {"Default", "Bright", "Dark", "Warm <soft>"})
        proposals.Append(YString(text));
    combo->SetItems(proposals);
    int32_t comboWidth = 0, comboHeight = 0;
    style.GetDefaultSize(*combo, comboWidth, comboHeight);
    Put(style, combo, 236, 184, 180, 0);
    // Put was given a height of 0, which this replaces with the style's default, already in
    // pixels.
    combo->SetSizeY(comboHeight);
    window.PlaceTree();
    YComboEdit::Menu& drop = combo->GetMenu();
    YSetWidgetStyle(drop, &style);
    // The drop-down starts at the combo edit's lower left corner, so the combo edit has to be
    // placed first.
    drop.PlaceAt(combo->GetPosX(), combo->GetPosY() + combo->GetCurrentHeight());
    drop.PlaceTree();
    drop.List().SetSelectedIndex(1, false);
}

// Positions are relative to the page, so a caller showing the page inside a larger window adds the
// page's own offset. The sub-menu follows its menu in the list, which lets it be painted over it.
// Before Build the pointers are null and the list is empty.
std::vector<std::pair<YWindow*, YPoint>> ListsPage::Overlays() const
{
    std::vector<std::pair<YWindow*, YPoint>> overlays;
    YWindow* drop = combo != nullptr ? &combo->GetMenu() : nullptr;
    for (YWindow* window : {static_cast<YWindow*>(menu.get()), static_cast<YWindow*>(submenu), drop})
        if (window != nullptr)
            overlays.emplace_back(window, YPoint{window->GetPosX(), window->GetPosY()});
    return overlays;
}
