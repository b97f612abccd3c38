#pragma once

#include "framework/controls/YControl.h"
#include "framework/core/YList.h"
#include "framework/widgets/YContent.h"

class YMenuBase;
class YMenuBar;
class YXmlItem;

// What the bar reports: the bar, the menu (null for a title without menu)
// and the chosen menu item, or the pressed title.
struct YOnMenuParams
{
    YEventProcessor* windows;
    intptr_t data;
    YMenuBar* bar;
    YMenuBase* menu;
    YObject* item;
};

// A row of titles in a window. A title carries a pull-down menu or is a
// command of its own. A left press makes the bar active and drops the
// title's menu down below it; while active, moving over other titles or
// Left and Right switch the open menu at once. Choosing an item, or
// pressing a command title, is reported through OnMenu.
class YMenuBar : public YControl
{
public:
    class Item : public YObject
    {
    public:
        // With a menu the title leaves a corrector in the menu's table, so
        // that a menu deleted elsewhere leaves the title without menu.
        Item(const YContent& content, YMenuBase* menu, bool ownsMenu, bool enabled);
        ~Item() override;
        Item(const Item&) = delete;
        Item& operator=(const Item&) = delete;
        bool IsEnabled() const { return (flags & EnabledFlag) != 0; }

        static constexpr uint8_t OwnsMenuFlag = 1;
        static constexpr uint8_t EnabledFlag = 2;
        YContent content;
        YMenuBase* menu;
        uint8_t flags;
        int32_t width = 0;
        int32_t height = 0;
        // Posted with the title as sender when a title without menu is pressed.
        YNotifyEvent OnClick;
    };
    static constexpr uint32_t CorrectorTag = YPropertyTag("YbIC");

    YMenuBar(YControl* parent, const YString& identifier);
    ~YMenuBar() override;

    // The bar owns the title.
    void AddTitle(Item* title);
    int32_t GetTitleCount() const { return titles.Count(); }
    Item& GetTitle(int32_t index) const { return *titles.Get(index); }
    int32_t GetCurrentItem() const { return current; }
    bool IsActive() const { return active; }

    // The title's rectangle (the active rectangle without titles).
    YRect GetItemRect(int32_t index) const;
    YRect GetItemContentRect(const YRect& rect) const;
    // The first title containing the point, or -1.
    int32_t GetItemAt(int32_t x, int32_t y) const;
    void MeasureItems(int32_t height);
    void SetCurrentItem(int32_t index);
    void OpenTitleMenu(int32_t index);
    // A pull-down menu ended: 2 cancelled (the highlight stays), else chosen.
    void OnMenuClosed(YMenuBase* menu, int32_t result);

    void GetContentSize(int32_t& width, int32_t& height) override;
    void OnPlaced() override;
    void PaintContent(YDrawer& drawer) override;
    intptr_t OnEvent(const YSystemEvent& event) override;
    int32_t GetCursor(int32_t x, int32_t y, YCursor*& custom) override;
    // One title's content in a draw state.
    virtual void DrawItem(YDrawer& drawer, int32_t index, const YRect& rect, uint32_t drawState);
    // The titles: "item" children with content keys; those with "item"
    // children of their own get an owned pull-down menu.
    void LoadProperties(YXmlItem& element) override;

    YEvent<YOnMenuParams, YHandlerNoAdditionals> OnMenu;

private:
    void PostMenu(YMenuBase* menu, YObject* item);
    int32_t Metric(int32_t index) const;

    YList<Item, 2> titles;
    int32_t current = -1;
    bool active = false;
};
