#pragma once

#include "framework/controls/YControl.h"
#include "framework/controls/YLayoutSide.h"
#include "framework/core/YSynchronizationObject.h"
#include "framework/core/YTranslate.h"
#include "framework/graphics/YDrawer.h"
#include "framework/graphics/YWindows.h"
#include "framework/io/YXmlItem.h"
#include "framework/styles/YStyle.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YControlHelp.h"
#include "framework/widgets/YScrollBar.h"
#include "framework/widgets/YWidgetSupport.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

// The flag byte every tree item carries.
namespace YTreeItemFlags
{
constexpr uint8_t CheckMask = 3;     // 0 unchecked; 1, 2, 3 checked states
constexpr uint8_t Enabled = 4;
constexpr uint8_t Current = 8;       // only in the drawing code's copy
constexpr uint8_t Open = 16;
constexpr uint8_t HasCheckBox = 32;
// A new item: enabled, open, with a check box.
constexpr uint8_t New = Enabled | Open | HasCheckBox;
} // namespace YTreeItemFlags

// A scrolling view of a tree of items, one row per shown item: indentation
// by depth, dotted connecting lines, an expander on every item with
// children, optional check boxes and one current item, driven by mouse,
// wheel and keys. Item needs the links parent, nextSibling and
// previousSibling, an int32_t level, a std::vector<Item*> children (owned),
// a uint8_t flags byte (YTreeItemFlags) and GetText(), the identifier of
// the item in saved state.
//
// Threads: user-interface thread; every public operation takes the
// window's tree lock (shared for queries, exclusive for changes). The four
// events are posted, never called from inside an operation.
template <class Item>
class YTreeControlT : public YControl
{
public:
    // Geometry in style units, scaled by the style on use (identical in
    // pixels at 100 %).
    static constexpr int32_t LeftMargin = 2;
    static constexpr int32_t Indent = 14;
    static constexpr int32_t LineOffset = 5;
    static constexpr int32_t LineGap = 4;
    static constexpr int32_t ExpanderSize = 9;
    static constexpr int32_t CheckBoxGap = 4;
    // Where the style has no metric for a row height.
    static constexpr int32_t FallbackItemHeight = 16;
    // Row heights in pixels are held to 1 .. this.
    static constexpr int32_t MaximalRowHeight = 0x7FFF;

    explicit YTreeControlT(YControl* parent, const YString& identifier = YString());
    ~YTreeControlT() override;

    // ---- Options
    bool itemChecks = false;
    bool showRoot = true;
    bool ownsRoot = true;
    bool showLines = true;
    // Rows the minimal height holds.
    int32_t minimalVisibleRows = 2;
    // The row height in style units; 0 takes the style's tree-item metric.
    int32_t itemHeight = 0;

    // ---- Tree
    Item* GetRoot() const { return root; }
    // Installs a new root (the old one deleted when owned); current and top
    // items are cleared.
    void SetRoot(Item* item);
    // Unlinks and deletes an item; the current item moves to the row above.
    void RemoveItem(Item* item, bool notify);
    Item* GetCurrentItem() const { return current; }
    // The root shows another reference to the given content block (item
    // types with a content).
    template <class Content>
    void SetRootContent(const Content& content)
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        if (root != nullptr)
            root->content = content;
    }

    // ---- Display order
    Item* GetFirstItem() const;
    Item* GetFirstVisibleItem();
    Item* GetNextItem(Item* item) const;
    Item* GetPreviousItem(Item* item) const;
    Item* GetLastItem();
    // The item before an item in tree order, shown or not: the parent of a
    // first child, else the last item of the previous sibling's subtree as
    // far as its children are known (items whose children are read on
    // demand answer ChildrenRead; the item's own are read first).
    Item* GetPrecedingItem(Item* item) const;
    Item* GetItemByIndex(int32_t index) const;
    // -1 when the item is not shown.
    int32_t GetItemIndex(Item* item) const;
    Item* GetItemAtY(int32_t y);
    // The row among the top item and the visible rows after it, else -1.
    int32_t GetItemRow(Item* item);
    // The row of an item in view (one partly visible extra row included),
    // in own coordinates; -1 otherwise.
    int32_t GetItemRect(Item* item, YRect& rect);

    // The vertical bar at the right edge: range = the shown items, page =
    // the visible rows, position = the top index.
    YScrollBar* GetScrollBar() const { return scrollBar; }
    int32_t GetVisibleRows() const { return visibleRows; }
    int32_t GetShownCount() const { return shownCount; }
    int32_t GetTopIndex() const { return topIndex; }
    int32_t GetRowHeight() const;

    // ---- Changes
    void SetCurrentItem(Item* item, bool notify);
    void SetFirstVisibleItem(Item* item);
    void EnsureVisible(Item* item);
    // Clicks on the expander, double clicks and Enter come here.
    virtual void ToggleOpen(Item* item);
    // Before an item's children go: a current or first visible item below
    // it moves to the item itself.
    void ReleaseDescendants(Item* item);
    void ToggleCheck(Item* item);
    void SetAncestorsOpen(Item* item, bool open);
    void InvalidateItem(Item* item);
    void PageUp() { PageMove(false); }
    void PageDown() { PageMove(true); }
    void UpdateView();
    // Recounts, fills the view and repaints.
    virtual void Refresh();

    // ---- Hit tests (own coordinates)
    Item* HitCheckBox(YPoint point);
    Item* HitExpander(YPoint point);
    bool ClickCheckBox(YPoint point);
    bool ClickExpander(YPoint point);

    // ---- Saved state
    void ClearItemStates(Item* item);
    // Reads the children of an item whose children are read on demand;
    // called before a child is looked up by its identifier.
    virtual void NeedChildren(Item*) {}
    // The index of the first child whose text equals the id (case and
    // accents ignored); -1 for an empty id or none.
    int32_t FindChildById(Item* item, const YString& id);
    // The item a saved path names (as far as it is found); null when the
    // state holds no such path.
    Item* FindItemByPath(YXmlItem& element, const YString& name);
    // True when the item's text finds it among its siblings: it has one,
    // and no sibling before it has the same.
    bool FoundByText(Item* item);
    // True when a path names the item: the texts of it and of every item
    // above it but the root find them.
    bool HasPath(Item* item);
    // Writes the path of the item, or of its deepest ancestor that has one;
    // false when the path is empty.
    bool SaveItemPath(Item* item, YXmlItem& element, const YString& name);
    // The row at the scroll position the state restored, or null when the
    // state holds none.
    Item* SavedScrollItem(YXmlItem& element);
    bool SaveItemCheck(Item* item, YXmlItem& element);

    // ---- Control slots
    void LoadProperties(YXmlItem& element) override;
    void GetContentSize(int32_t& width, int32_t& height) override;
    int32_t GetResizeFlags() override { return ResizeX | ResizeY; }
    void OnPlaced() override;
    void PaintContent(YDrawer& drawer) override;
    bool HasItemHelp() const override { return true; }
    // Adds "info", "controlname" ("Tree-control") and one "controlitem"
    // help line per way of using the tree.
    void GetHelp(YXmlItem& element) override;
    intptr_t OnEvent(const YSystemEvent& event) override;
    int32_t GetCursor(int32_t x, int32_t y, YCursor*& custom) override;
    bool SaveState(YXmlItem& element) override;
    void LoadState(YXmlItem& element) override;
    virtual void DrawItem(YDrawer& drawer, const YRect& row, const YRect& control, Item* item);
    // Draws an item's content: its content block when it has one, else its text.
    virtual void DrawItemContent(YDrawer& drawer, const YRect& rect, Item* item);
    virtual bool SaveItemState(Item* item, YXmlItem& element);
    virtual void LoadItemState(Item* item, YXmlItem& element);

    YNotifyEvent OnSelectionChange;
    YEvent<YOnItemParams<Item*>, YHandlerNoAdditionals> OnItemCheck;
    YEvent<YOnItemParams<Item*>, YHandlerNoAdditionals> OnItemOpen;
    YNotifyEvent OnScroll;

protected:
    // Pixel geometry of the current style.
    struct Metrics
    {
        int32_t rowHeight = FallbackItemHeight;
        int32_t margin = LeftMargin, indent = Indent, lineOffset = LineOffset, lineGap = LineGap;
        int32_t expander = ExpanderSize, checkBox = 0, checkBoxGap = CheckBoxGap;
    };
    const Metrics& GetMetrics() const { return metrics; }
    void UpdateMetrics();
    // The x of an item's content column, and of its expander column.
    int32_t ItemX(const Item* item) const;
    int32_t ExpanderX(const Item* item) const { return ItemX(item) - metrics.indent; }
    YRect CheckBoxRect(const Item* item, int32_t rowTop) const;

private:
    static bool IsOpen(const Item* item) { return (item->flags & YTreeItemFlags::Open) != 0; }
    static bool IsEnabled(const Item* item) { return (item->flags & YTreeItemFlags::Enabled) != 0; }
    static bool HasCheck(const Item* item) { return (item->flags & YTreeItemFlags::HasCheckBox) != 0; }
    bool IsHiddenRoot(const Item* item) const { return item == root && !showRoot; }
    Item* Next(Item* item) const;
    Item* Previous(Item* item) const;
    Item* First() const;
    Item* Top();
    int32_t IndexOf(Item* item) const;
    int32_t RowOf(Item* item);
    Item* AtY(int32_t y);
    void UpdateCounts();
    bool FillBottom();
    // Moves the current item by at most the visible rows.
    void PageMove(bool down);
    void DeleteRoot();
    void OnScrollBarChanged(const YOnNotifyParams&);
    void PostItem(YEvent<YOnItemParams<Item*>, YHandlerNoAdditionals>& event, Item* item);
    void PostSelection() { OnSelectionChange.Post(YWindows::Get(), YOnNotifyParams{nullptr, reinterpret_cast<intptr_t>(this)}); }
    bool ActiveHeight() const { return GetActiveRect().bottom - GetActiveRect().top + 1 > 0; }
    static bool Below(const Item* item, const Item* ancestor);
    static void ReadChildrenOf(Item* item)
    {
        if constexpr (requires { item->EnsureChildren(); })
            item->EnsureChildren();
    }
    static bool ChildrenKnown(const Item* item)
    {
        if constexpr (requires { item->ChildrenRead(); })
            return item->ChildrenRead();
        else
            return true;
    }

    YScrollBar* scrollBar;
    Item* root = nullptr;
    Item* current = nullptr;
    Item* top = nullptr;
    int32_t visibleRows = 1;
    int32_t shownCount = 1;
    int32_t topIndex = 0;
    int32_t rowsBelowTop = 0;
    Metrics metrics;
};

// ---- Implementation

template <class Item>
YTreeControlT<Item>::YTreeControlT(YControl* parent, const YString& identifier) : YControl(parent, identifier)
{
    SetControlType(YControlTypeTreeControl);
    SetFlag(FlagTabStop, true);
    SetFlag(FlagShowPressed, false);
    scrollBar = new YScrollBar(this, "VScrollBar", YScrollBar::Vertical, 0, 100, 0, 10, 1);
    (new YLayoutRight(this))->AddControl(scrollBar);
    scrollBar->OnNotify.Connect(this, &YTreeControlT::OnScrollBarChanged);
}

template <class Item>
void YTreeControlT<Item>::OnScrollBarChanged(const YOnNotifyParams&)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    if (Item* item = GetItemByIndex(scrollBar->GetPosition()))
        SetFirstVisibleItem(item);
}

template <class Item>
YTreeControlT<Item>::~YTreeControlT()
{
    DeleteRoot();
}

template <class Item>
void YTreeControlT<Item>::DeleteRoot()
{
    if (ownsRoot)
        delete root;
    root = nullptr;
}

template <class Item>
bool YTreeControlT<Item>::Below(const Item* item, const Item* ancestor)
{
    for (const Item* a = item != nullptr ? item->parent : nullptr; a != nullptr; a = a->parent)
        if (a == ancestor)
            return true;
    return false;
}

template <class Item>
void YTreeControlT<Item>::UpdateMetrics()
{
    YStyle* style = YWidgetStyleOf(*this);
    Metrics m;
    if (style != nullptr)
    {
        const int32_t metric = style->GetMetric(YMetricDefaultTreeItemHeight);
        m.rowHeight = itemHeight != 0 ? style->ScaleY(itemHeight) : (metric > 0 ? metric : style->ScaleY(FallbackItemHeight));
        m.margin = style->ScaleX(LeftMargin);
        m.indent = style->ScaleX(Indent);
        m.lineOffset = style->ScaleX(LineOffset);
        m.lineGap = style->ScaleX(LineGap);
        m.expander = style->ScaleX(ExpanderSize);
        m.checkBox = style->ScaleX(style->GetMetric(YMetricTreeItemCheckBoxSize));
        m.checkBoxGap = style->ScaleX(CheckBoxGap);
    }
    else if (itemHeight != 0)
        m.rowHeight = itemHeight;
    // Rows are divided by: a row height of 0 or less ("itemheight" read
    // from a description) would divide by zero, and a huge one overflow
    // the row coordinates.
    m.rowHeight = std::clamp(m.rowHeight, 1, MaximalRowHeight);
    metrics = m;
}

template <class Item>
int32_t YTreeControlT<Item>::GetRowHeight() const
{
    return metrics.rowHeight;
}

template <class Item>
int32_t YTreeControlT<Item>::ItemX(const Item* item) const
{
    return GetActiveRect().left + metrics.margin + metrics.indent * (item->level + (showRoot ? 1 : 0));
}

template <class Item>
YRect YTreeControlT<Item>::CheckBoxRect(const Item* item, int32_t rowTop) const
{
    const int32_t x = ItemX(item), size = metrics.checkBox;
    const int32_t y = rowTop + metrics.rowHeight / 2 - size / 2;
    return YRect{x, y, x + size - 1, y + size - 1};
}

// The template's parts.
#include "framework/widgets/YTreeControlTDisplayOrder.h"
#include "framework/widgets/YTreeControlTChanges.h"
#include "framework/widgets/YTreeControlTInput.h"
#include "framework/widgets/YTreeControlTPainting.h"
#include "framework/widgets/YTreeControlTSavedState.h"
