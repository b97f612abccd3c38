#pragma once

#include "framework/core/YList.h"
#include "framework/core/YStringList.h"
#include "framework/widgets/YEdit.h"
#include "framework/widgets/YMenu.h"
#include "framework/widgets/YMenuItem.h"

class YButton;

// An edit with proposed texts: the "Menu" button at its right end, or Up
// and Down, open a drop-down menu of the proposals, and choosing one puts
// its text into the edit (posting nothing). Any other text may still be
// typed. The state saved is the edit's text; the proposals are not saved.
class YComboEdit : public YEdit
{
public:
    static constexpr int32_t IconDown = 3;

    // One proposal of the drop-down: its text, identifier 0.
    class MenuItem : public YMenuItem
    {
    public:
        explicit MenuItem(const YString& text) : YMenuItem(text, -1, 0) {}
    };
    using MenuItems = YList<MenuItem, 2>;
    // The drop-down's rows: the plain list box rows (the text 2 pixels
    // inside the row, the check-box cursors) chosen as menu rows are.
    class MenuList : public YMenuListBox<MenuItems>
    {
    public:
        using YMenuListBox::YMenuListBox;
        void DrawItem(YDrawer& drawer, int32_t index, const YRect& rect, uint32_t drawState) override
        {
            YListBoxBase::DrawItem(drawer, index, rect, drawState);
        }
        int32_t GetCursor(int32_t x, int32_t y, YCursor*& custom) override
        {
            return YListBoxBase::GetCursor(x, y, custom);
        }
    };
    using Menu = YMenuT<MenuItems, MenuList>;

    YComboEdit(YControl* parent, const YString& identifier, const YString& text = YString());

    // Replaces the proposals, in list order; answers their number.
    int32_t SetItems(const YStringList& texts);
    // The proposals' texts, in list order.
    YStringList GetItems() const;
    Menu& GetMenu() { return menu; }
    YButton* GetMenuButton() const { return menuButton; }
    // Shows the proposals modally; a chosen one becomes the text.
    void OpenMenu();
    void OnMenuButton(const YOnClickParams& params);

    intptr_t OnEvent(const YSystemEvent& event) override;
    void OnPlaced() override;
    // Help: the base's, then the kind and its usage hints.
    void GetHelp(YXmlItem& document) override;
    bool HasItemHelp() const override { return true; }
    // The edit's keys, then the texts of the "item" elements of "items"
    // (each "text" required; a failure keeps the previous proposals).
    void LoadProperties(YXmlItem& element) override;

protected:
    // The index of the proposal chosen in the menu, -1 for none.
    virtual int32_t ChooseItem();

private:
    Menu menu;
    YButton* menuButton;
};
