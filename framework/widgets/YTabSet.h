#pragma once

#include "framework/controls/YControl.h"
#include "framework/io/YValue.h"
#include "framework/widgets/YContent.h"

#include <vector>

class YRepeaterButton;
class YXmlItem;

// A row of tabs, each with a content and optionally a page control shown only
// while its tab is selected; one tab is always selected when there is one.
// In scrolling mode tabs keep their widths and the row scrolls tab by tab
// with two repeater buttons at its ends; in fit-all mode the tabs share the
// width. Left and Right select the neighbouring tab; the shortcuts of the
// shown page work while the focus is in the tab set. The selected index
// lives in the tab set or in a bound integer.
class YTabSet : public YControl
{
public:
    struct Item
    {
        YControl* page; // not owned
        YContent content;
        int32_t width; // of the content area, pixels
    };

    YTabSet(YControl* parent, const YString& identifier, bool fitAll);

    // A width of 0 measures the content.
    void AddTab(const YContent& content, YControl* page, int32_t width = 0);
    // A one-line text centred in its tab.
    void AddTab(const YString& text, YControl* page, int32_t width = 0);
    int32_t GetTabCount() const { return static_cast<int32_t>(tabs.size()); }
    const Item& GetTab(int32_t index) const { return tabs[static_cast<size_t>(index)]; }

    // An outside location binds the index to it; a self-contained set
    // reference assigns the index; an unset one binds back to the own
    // index. The index is then held inside the tabs.
    void SetSelected(const YValueRef<int32_t>& binding, bool notify);
    void SetSelected(int32_t index, bool notify) { SetSelected(YValueRef<int32_t>(index), notify); }
    // The selected index held inside the tabs (a bound integer may hold any value).
    int32_t GetSelected() const;
    void SetFitAllButtons(bool fitAll);
    bool GetFitAllButtons() const { return fitAllButtons; }

    // Own coordinates; the active rectangle without tabs.
    YRect GetTabRect(int32_t index) const;
    // The lowest index whose rectangle holds the point (edges included), else -1.
    int32_t HitTestTab(int32_t x, int32_t y) const;
    // Where a tab's content is drawn inside its rectangle.
    YRect GetTabTextRect(const YRect& rect) const;
    int32_t GetScrollOffset() const { return scrollOffset; }
    int32_t GetHoverIndex() const { return hoverIndex; }
    void ScrollToTab(int32_t index);
    void UpdateScrollButtons();
    void ScrollLeft(const YOnClickParams&);
    void ScrollRight(const YOnClickParams&);
    // A popup menu of every tab (scrolling mode, on the right button's
    // release); a chosen tab is selected and notified, also the one that
    // was selected already.
    virtual void ShowTabMenu();
    YRepeaterButton* GetLeftButton() const { return leftButton; }
    YRepeaterButton* GetRightButton() const { return rightButton; }

    void LoadProperties(YXmlItem& element) override;
    // On entry the height holds the height available (0 for none).
    void GetContentSize(int32_t& width, int32_t& height) override;
    int32_t GetResizeFlags() override { return fitAllButtons ? 0 : ResizeX | ResizeY; }
    void OnPlaced() override;
    void PaintContent(YDrawer& drawer) override;
    virtual void Refresh();
    bool HasItemHelp() const override { return true; }
    // Help: the base's, then the kind and its usage hints.
    void GetHelp(YXmlItem& document) override;
    intptr_t PreviewEvent(YControl* child, const YSystemEvent& event) override;
    intptr_t OnEvent(const YSystemEvent& event) override;
    int32_t GetCursor(int32_t x, int32_t y, YCursor*& custom) override;
    bool SaveState(YXmlItem& element) override;
    void LoadState(YXmlItem& element) override;
    virtual void DrawItem(YDrawer& drawer, int32_t index, const YRect& rect, uint32_t drawState);

private:
    struct Sizes
    {
        int32_t left = 0, right = 0, overlap = 0;
        int32_t Step() const { return left + right - overlap; }
    };
    Sizes TabSizes() const;
    // The index a bound integer holds, forced inside the tabs.
    int32_t Clamped(int32_t index) const;
    void SetHover(int32_t index);
    void PaintTab(YDrawer& drawer, int32_t index, bool selected, const YRect& clip, uint32_t state);

    std::vector<Item> tabs;
    YValueRef<int32_t> selected{0};
    int32_t hoverIndex = -1;
    int32_t scrollOffset = 0;
    bool fitAllButtons;
    YRepeaterButton* leftButton;
    YRepeaterButton* rightButton;
};
