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
    bool SaveItemPath(Item* item, YXmlItem& element, const YString& name);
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

// ---- Display order (callers hold the lock)

template <class Item>
Item* YTreeControlT<Item>::First() const
{
    if (root == nullptr)
        return nullptr;
    if (showRoot)
        return root;
    return root->children.empty() ? nullptr : root->children.front();
}

template <class Item>
Item* YTreeControlT<Item>::Next(Item* item) const
{
    if (item == nullptr)
        return nullptr;
    if (IsOpen(item) && !item->children.empty())
        return item->children.front();
    for (Item* a = item; a != nullptr; a = a->parent)
    {
        if (a->nextSibling != nullptr)
            return a->nextSibling;
        // Nothing beyond the root's subtree, and a hidden root ends it.
        if (a == root)
            return nullptr;
    }
    return nullptr;
}

template <class Item>
Item* YTreeControlT<Item>::Previous(Item* item) const
{
    if (item == nullptr || item == root)
        return nullptr;
    if (Item* p = item->previousSibling)
    {
        while (IsOpen(p) && !p->children.empty())
            p = p->children.back();
        return p;
    }
    return IsHiddenRoot(item->parent) ? nullptr : item->parent;
}

template <class Item>
Item* YTreeControlT<Item>::Top()
{
    if (top == nullptr)
        top = First();
    return top;
}

template <class Item>
int32_t YTreeControlT<Item>::IndexOf(Item* item) const
{
    if (item == nullptr)
        return -1;
    int32_t index = 0;
    for (Item* i = First(); i != nullptr; i = Next(i), ++index)
        if (i == item)
            return index;
    return -1;
}

template <class Item>
int32_t YTreeControlT<Item>::RowOf(Item* item)
{
    if (item == nullptr)
        return -1;
    Item* i = Top();
    for (int32_t row = 0; row <= visibleRows && i != nullptr; ++row, i = Next(i))
        if (i == item)
            return row;
    return -1;
}

template <class Item>
Item* YTreeControlT<Item>::AtY(int32_t y)
{
    const int32_t offset = y - GetActiveRect().top;
    if (offset < 0)
        return nullptr;
    Item* item = Top();
    for (int32_t r = offset / metrics.rowHeight; r > 0 && item != nullptr; --r)
        item = Next(item);
    return item;
}

// ---- Display order (public, locked)

template <class Item>
Item* YTreeControlT<Item>::GetFirstItem() const
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    return First();
}

template <class Item>
Item* YTreeControlT<Item>::GetFirstVisibleItem()
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    return Top();
}

template <class Item>
Item* YTreeControlT<Item>::GetNextItem(Item* item) const
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    return Next(item);
}

template <class Item>
Item* YTreeControlT<Item>::GetPreviousItem(Item* item) const
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    return Previous(item);
}

template <class Item>
Item* YTreeControlT<Item>::GetLastItem()
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    Item* item = Top();
    if (item == nullptr)
        return nullptr;
    while (Item* next = Next(item))
        item = next;
    return item;
}

template <class Item>
Item* YTreeControlT<Item>::GetPrecedingItem(Item* item) const
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    if (item == nullptr)
        return nullptr;
    ReadChildrenOf(item);
    Item* p = item->previousSibling;
    if (p == nullptr)
        return item->parent;
    while (ChildrenKnown(p) && !p->children.empty())
        p = p->children.back();
    return p;
}

template <class Item>
Item* YTreeControlT<Item>::GetItemByIndex(int32_t index) const
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    if (index < 0)
        return nullptr;
    Item* item = First();
    for (; index > 0 && item != nullptr; --index)
        item = Next(item);
    return item;
}

template <class Item>
int32_t YTreeControlT<Item>::GetItemIndex(Item* item) const
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    return IndexOf(item);
}

template <class Item>
Item* YTreeControlT<Item>::GetItemAtY(int32_t y)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    return AtY(y);
}

template <class Item>
int32_t YTreeControlT<Item>::GetItemRow(Item* item)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    return RowOf(item);
}

template <class Item>
int32_t YTreeControlT<Item>::GetItemRect(Item* item, YRect& rect)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    const int32_t row = RowOf(item);
    if (row < 0)
        return -1;
    const YRect& a = GetActiveRect();
    const int32_t y = a.top + row * metrics.rowHeight;
    rect = YRect{a.left, y, a.right, y + metrics.rowHeight - 1};
    return row;
}

// ---- Counting and filling the view

template <class Item>
void YTreeControlT<Item>::UpdateCounts()
{
    Item* const topItem = Top();
    int32_t count = 0, index = -1;
    for (Item* i = First(); i != nullptr; i = Next(i), ++count)
        if (i == topItem)
            index = count;
    shownCount = count;
    if (index < 0)
    {
        // An ancestor of the top item was closed: FillBottom moves it up
        // as far as it goes.
        topIndex = 0;
        rowsBelowTop = INT_MIN;
        return;
    }
    topIndex = index;
    rowsBelowTop = std::min(count - index, visibleRows);
}

template <class Item>
bool YTreeControlT<Item>::FillBottom()
{
    if (!ActiveHeight() || root == nullptr || top == nullptr)
        return false;
    bool moved = false;
    for (int64_t n = int64_t(visibleRows) - rowsBelowTop; n > 0 && rowsBelowTop < visibleRows; --n)
    {
        Item* p = Previous(top);
        if (p == nullptr)
            break;
        top = p;
        moved = true;
    }
    return moved;
}

template <class Item>
void YTreeControlT<Item>::UpdateView()
{
    if (!ActiveHeight())
        return;
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    UpdateMetrics();
    bool setNow = false;
    if (current == nullptr)
    {
        current = First();
        setNow = current != nullptr;
    }
    const YRect& a = GetActiveRect();
    do
    {
        visibleRows = (a.bottom - a.top + 1) / metrics.rowHeight;
        if (visibleRows == 0)
            return;
        UpdateCounts();
    } while (FillBottom());
    if (setNow || !GetFlag(FlagPlaced))
        EnsureVisible(current);
    scrollBar->SetRange(0, shownCount - 1, topIndex, visibleRows, false);
}

template <class Item>
void YTreeControlT<Item>::Refresh()
{
    UpdateView();
    Invalidate();
}

template <class Item>
void YTreeControlT<Item>::OnPlaced()
{
    YControl::OnPlaced();
    UpdateView();
}

// ---- Changes

template <class Item>
void YTreeControlT<Item>::SetRoot(Item* item)
{
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        if (item == root)
            return;
        DeleteRoot();
        root = item;
        current = nullptr;
        top = nullptr;
    }
    if (IsTreePlaced())
        Refresh();
}

template <class Item>
void YTreeControlT<Item>::RemoveItem(Item* item, bool notify)
{
    if (item == nullptr)
        return;
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    if (item == root)
    {
        top = nullptr;
        SetCurrentItem(nullptr, notify);
        DeleteRoot();
        Refresh();
        return;
    }
    if (current == item || Below(current, item))
    {
        Item* above = item->previousSibling;
        if (above != nullptr)
            while (IsOpen(above) && !above->children.empty())
                above = above->children.back();
        else
            above = item->parent;
        // A hidden root is never current: the row after the removed one
        // takes its place (none leaves the choice to the next update).
        if (IsHiddenRoot(above))
            above = item->nextSibling;
        SetCurrentItem(above, notify);
    }
    if (top == item || Below(top, item))
        top = nullptr;
    if (item->previousSibling != nullptr)
        item->previousSibling->nextSibling = item->nextSibling;
    if (item->nextSibling != nullptr)
        item->nextSibling->previousSibling = item->previousSibling;
    if (Item* parent = item->parent)
        parent->children.erase(std::find(parent->children.begin(), parent->children.end(), item));
    delete item;
    Refresh();
}

template <class Item>
void YTreeControlT<Item>::SetCurrentItem(Item* item, bool notify)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    if (item == current)
        return;
    InvalidateItem(current);
    InvalidateItem(item);
    current = item;
    if (notify)
        PostSelection();
}

template <class Item>
void YTreeControlT<Item>::SetFirstVisibleItem(Item* item)
{
    if (!ActiveHeight())
        return;
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        if (item == nullptr || item == top || IsHiddenRoot(item))
            return;
        top = item;
        SetAncestorsOpen(item, true);
        Refresh();
    }
    OnScroll.Post(YWindows::Get(), YOnNotifyParams{nullptr, reinterpret_cast<intptr_t>(this)});
}

template <class Item>
void YTreeControlT<Item>::EnsureVisible(Item* item)
{
    if (item == nullptr)
        return;
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    const int32_t index = IndexOf(item);
    const int32_t n = index - topIndex;
    if (index < 0 || n < 0)
    {
        SetFirstVisibleItem(item);
        return;
    }
    if (n >= visibleRows)
    {
        Item* target = Top();
        for (int32_t steps = n - visibleRows + 1; steps > 0; --steps)
        {
            Item* next = Next(target);
            if (next == nullptr)
                break;
            target = next;
        }
        SetFirstVisibleItem(target);
    }
}

template <class Item>
void YTreeControlT<Item>::ToggleOpen(Item* item)
{
    if (item == nullptr)
        return;
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        if (item->children.empty())
            return;
        if (IsOpen(item))
        {
            if (Below(current, item))
                current = item;
            item->flags &= static_cast<uint8_t>(~YTreeItemFlags::Open);
        }
        else
        {
            item->flags |= YTreeItemFlags::Open;
            // The top index must count the rows just opened.
            UpdateCounts();
            EnsureVisible(item->children.back());
            EnsureVisible(item);
        }
        Refresh();
    }
    PostItem(OnItemOpen, item);
}

template <class Item>
void YTreeControlT<Item>::ReleaseDescendants(Item* item)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    if (Below(current, item))
        current = item;
    if (Below(top, item))
        top = IsHiddenRoot(item) ? nullptr : item;
}

template <class Item>
void YTreeControlT<Item>::ToggleCheck(Item* item)
{
    if (item == nullptr)
        return;
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        if (!IsEnabled(item))
            return;
        const uint8_t state = (item->flags & YTreeItemFlags::CheckMask) == 0 ? 1 : 0;
        item->flags = static_cast<uint8_t>((item->flags & ~YTreeItemFlags::CheckMask) | state);
        InvalidateItem(item);
    }
    PostItem(OnItemCheck, item);
}

template <class Item>
void YTreeControlT<Item>::PostItem(YEvent<YOnItemParams<Item*>, YHandlerNoAdditionals>& event, Item* item)
{
    event.Post(YWindows::Get(), YOnItemParams<Item*>{nullptr, reinterpret_cast<intptr_t>(this), item});
}

template <class Item>
void YTreeControlT<Item>::SetAncestorsOpen(Item* item, bool open)
{
    if (item == nullptr)
        return;
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        for (Item* a = item->parent; a != nullptr; a = a->parent)
            a->flags = open ? static_cast<uint8_t>(a->flags | YTreeItemFlags::Open)
                            : static_cast<uint8_t>(a->flags & ~YTreeItemFlags::Open);
    }
    Invalidate();
}

template <class Item>
void YTreeControlT<Item>::InvalidateItem(Item* item)
{
    YRect row;
    if (item != nullptr && GetItemRect(item, row) >= 0)
        InvalidateRect(row);
}

template <class Item>
void YTreeControlT<Item>::PageMove(bool down)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    if (root == nullptr || current == nullptr)
        return;
    InvalidateItem(current);
    for (int32_t n = visibleRows; n > 0; --n)
        if (Item* p = down ? Next(current) : Previous(current))
            current = p;
    InvalidateItem(current);
    EnsureVisible(current);
    PostSelection();
}

// ---- Hit tests

template <class Item>
Item* YTreeControlT<Item>::HitCheckBox(YPoint point)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    if (root == nullptr || !itemChecks)
        return nullptr;
    Item* item = AtY(point.y);
    if (item == nullptr || !HasCheck(item))
        return nullptr;
    const int32_t x0 = ItemX(item);
    // One pixel wider than the drawn box.
    return point.x >= x0 && point.x <= x0 + metrics.checkBox ? item : nullptr;
}

template <class Item>
Item* YTreeControlT<Item>::HitExpander(YPoint point)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    if (root == nullptr)
        return nullptr;
    Item* item = AtY(point.y);
    if (item == nullptr || item->children.empty())
        return nullptr;
    // The whole indent column, not only the box.
    const int32_t c = ExpanderX(item);
    return point.x >= c && point.x <= c + metrics.indent ? item : nullptr;
}

template <class Item>
bool YTreeControlT<Item>::ClickCheckBox(YPoint point)
{
    Item* item = HitCheckBox(point);
    if (item != nullptr)
        ToggleCheck(item);
    return item != nullptr;
}

template <class Item>
bool YTreeControlT<Item>::ClickExpander(YPoint point)
{
    Item* item = HitExpander(point);
    if (item != nullptr)
        ToggleOpen(item);
    return item != nullptr;
}

// ---- Input

template <class Item>
intptr_t YTreeControlT<Item>::OnEvent(const YSystemEvent& event)
{
    if (root == nullptr)
        return YControl::OnEvent(event);
    switch (event.type)
    {
    case YSystemEvent::LeftButtonDown:
    case YSystemEvent::LeftDoubleClick:
    {
        const YPoint p{event.x - GetWindowX(), event.y - GetWindowY()};
        if (!InActiveRect(p.x, p.y))
            break;
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        if (ClickCheckBox(p) || ClickExpander(p))
            return 1;
        if (Item* item = AtY(p.y))
        {
            SetCurrentItem(item, true);
            if (event.type == YSystemEvent::LeftDoubleClick)
                ToggleOpen(item);
        }
        return 1;
    }
    case YSystemEvent::MouseWheel:
    {
        // One step per event, whatever the size of the delta.
        const int32_t n = event.wheelDelta / 120;
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        Item* item = n < 0 ? Next(current) : (n > 0 ? Previous(current) : nullptr);
        if (item != nullptr)
        {
            SetCurrentItem(item, true);
            EnsureVisible(item);
        }
        return 1;
    }
    case YSystemEvent::KeyDown:
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        Item* item = nullptr;
        switch (event.keyCode)
        {
        case YWidgetKeys::Enter: ToggleOpen(current); return 1;
        case YWidgetKeys::Space:
            if (itemChecks && current != nullptr && HasCheck(current))
                ToggleCheck(current);
            else
                ToggleOpen(current);
            return 1;
        case YWidgetKeys::PageUp: PageUp(); return 1;
        case YWidgetKeys::PageDown: PageDown(); return 1;
        case YWidgetKeys::End:
        case YWidgetKeys::Home:
            item = event.keyCode == YWidgetKeys::End ? GetLastItem() : First();
            if (item != nullptr)
            {
                SetCurrentItem(item, true);
                SetFirstVisibleItem(item);
            }
            return 1;
        case YWidgetKeys::Up:
        case YWidgetKeys::Down:
            item = event.keyCode == YWidgetKeys::Up ? Previous(current) : Next(current);
            if (item != nullptr)
            {
                SetCurrentItem(item, true);
                EnsureVisible(item);
            }
            return 1;
        default: break;
        }
        break;
    }
    case YSystemEvent::KeyUp:
        switch (event.keyCode)
        {
        case YWidgetKeys::Enter:
        case YWidgetKeys::Space:
        case YWidgetKeys::PageUp:
        case YWidgetKeys::PageDown:
        case YWidgetKeys::End:
        case YWidgetKeys::Home:
        case YWidgetKeys::Up:
        case YWidgetKeys::Down: return 1;
        default: break;
        }
        break;
    default: break;
    }
    return YControl::OnEvent(event);
}

template <class Item>
int32_t YTreeControlT<Item>::GetCursor(int32_t x, int32_t y, YCursor*& custom)
{
    if (HitCheckBox(YPoint{x, y}) != nullptr || HitExpander(YPoint{x, y}) != nullptr)
        return CursorLink;
    return YControl::GetCursor(x, y, custom);
}

// ---- Painting

template <class Item>
void YTreeControlT<Item>::PaintContent(YDrawer& drawer)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    if (root == nullptr)
        return;
    const YRect saved = drawer.GetClipRect();
    const YRect& a = GetActiveRect();
    const YRect clip = YIntersectRect(saved, a);
    if (clip.right < clip.left || clip.bottom < clip.top)
        return;
    const int32_t first = (clip.top - a.top) / metrics.rowHeight;
    const int32_t last = (clip.bottom - a.top) / metrics.rowHeight;
    Item* item = Top();
    for (int32_t r = 0; r <= last && item != nullptr; ++r, item = Next(item))
    {
        if (r < first || r > visibleRows)
            continue;
        const int32_t y = a.top + r * metrics.rowHeight;
        const YRect row{a.left, y, a.right, y + metrics.rowHeight - 1};
        const YRect cut = YIntersectRect(row, clip);
        if (cut.right < cut.left || cut.bottom < cut.top)
            continue;
        drawer.SetClipRect(cut);
        DrawItem(drawer, YRect{row.left + metrics.margin, row.top, row.right - metrics.margin, row.bottom}, a, item);
    }
    drawer.SetClipRect(saved);
}

template <class Item>
void YTreeControlT<Item>::DrawItem(YDrawer& drawer, const YRect& rect, const YRect& control, Item* item)
{
    YStyle* style = YWidgetStyleOf(*this);
    uint32_t state = static_cast<uint32_t>(GetDrawState());
    if (!IsEnabled(item))
        state &= ~uint32_t(DrawEnabled);
    const uint32_t savedState = drawer.GetDrawState();
    drawer.SetDrawState(state);
    uint32_t f = item->flags;
    if (IsEnabled(item) && item == current)
        f |= YTreeItemFlags::Current;
    if (style != nullptr)
        style->DrawItemBackground(*this, drawer, rect, f, item == current);

    const int32_t s = showRoot ? 1 : 0;
    const int32_t x = control.left + metrics.margin + metrics.indent * (item->level + s);
    const bool checkBox = itemChecks && HasCheck(item);
    YRect cb{};
    int32_t start = x;
    if (checkBox)
    {
        const int32_t size = metrics.checkBox;
        const int32_t y0 = rect.top + metrics.rowHeight / 2 - size / 2;
        cb = YRect{x, y0, x + size - 1, y0 + size - 1};
        start = cb.right + metrics.checkBoxGap;
    }
    if (showLines && style != nullptr)
    {
        int32_t lx = control.left + metrics.margin + metrics.lineOffset + metrics.indent * (item->level + s - 1);
        const int32_t my = (rect.top + rect.bottom) / 2;
        style->DrawTreeLine(*this, drawer, lx, rect.top, lx, item->nextSibling != nullptr ? rect.bottom : my);
        style->DrawTreeLine(*this, drawer, lx, my, x - metrics.lineGap, my);
        if (!item->children.empty())
        {
            const int32_t half = metrics.expander / 2;
            const YRect box{lx - half, my - half, lx - half + metrics.expander, my - half + metrics.expander};
            style->DrawTreeExpander(*this, drawer, box, IsOpen(item));
        }
        const Item* stop = showRoot ? nullptr : root;
        for (const Item* ancestor = item->parent; ancestor != nullptr && ancestor != stop;
             ancestor = ancestor->parent)
        {
            lx -= metrics.indent;
            if (ancestor->nextSibling != nullptr)
                style->DrawTreeLine(*this, drawer, lx, rect.top, lx, rect.bottom);
        }
    }
    DrawItemContent(drawer, YRect{start, rect.top, rect.right, rect.bottom}, item);
    if (checkBox && style != nullptr)
        style->DrawCheckIcon(this, drawer, f & YTreeItemFlags::CheckMask, cb);
    drawer.SetDrawState(savedState);
}

template <class Item>
void YTreeControlT<Item>::DrawItemContent(YDrawer& drawer, const YRect& rect, Item* item)
{
    if constexpr (requires { item->content.Draw(drawer, rect); })
        item->content.Draw(drawer, rect);
    else
        YDrawWidgetText(drawer, rect, item->GetText(), YWidgetLeftText);
}

// ---- Properties and sizes

template <class Item>
void YTreeControlT<Item>::LoadProperties(YXmlItem& element)
{
    YControl::LoadProperties(element);
    const auto read = [&](const char* name, auto&& apply) {
        if (element.HasAttribute(name))
            apply(LenientInteger(element.GetAttribute(name)));
    };
    read("showroot", [&](int32_t v) { showRoot = v != 0; });
    read("itemchecks", [&](int32_t v) { itemChecks = v != 0; });
    read("itemheight", [&](int32_t v) { itemHeight = v; });
    read("minvisiblerows", [&](int32_t v) { minimalVisibleRows = v; });
}

template <class Item>
void YTreeControlT<Item>::GetContentSize(int32_t& width, int32_t& height)
{
    UpdateMetrics();
    width = 0;
    const int64_t rows = std::max(minimalVisibleRows, 0);
    height = static_cast<int32_t>(std::min<int64_t>(metrics.rowHeight * rows, Unlimited));
}

template <class Item>
void YTreeControlT<Item>::GetHelp(YXmlItem& element)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    YControl::GetHelp(element);
    element.SetAttribute("controlname", YTranslate("Tree-control"));
    for (const char* hint : YTreeHelpHints)
        YAddUsageHint(element, hint);
}

// ---- Saved state

template <class Item>
void YTreeControlT<Item>::ClearItemStates(Item* item)
{
    if (item == nullptr)
        return;
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    item->flags &= static_cast<uint8_t>(~(YTreeItemFlags::CheckMask | YTreeItemFlags::Open));
    for (Item* child : item->children)
        ClearItemStates(child);
}

template <class Item>
int32_t YTreeControlT<Item>::FindChildById(Item* item, const YString& id)
{
    if (item == nullptr || id.IsEmpty())
        return -1;
    NeedChildren(item);
    for (size_t i = 0; i < item->children.size(); ++i)
        if (YString::CompareRegion(item->children[i]->GetText(), 0, id, 0) == 0)
            return static_cast<int32_t>(i);
    return -1;
}

template <class Item>
Item* YTreeControlT<Item>::FindItemByPath(YXmlItem& element, const YString& name)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    // Without the path nothing is named; the state is only read.
    YXmlItem* path = element.FindSubItem(name);
    if (path == nullptr)
        return nullptr;
    Item* item = root;
    for (int32_t k = 0; k < path->GetSubItemCount() && item != nullptr; ++k)
    {
        YXmlItem* step = path->GetSubItem(k);
        if (!YXmlItem::SameName(step->GetName(), "item"))
            continue;
        const int32_t i = FindChildById(item, step->GetAttribute("id"));
        if (i < 0)
            break;
        item = item->children[static_cast<size_t>(i)];
    }
    return item;
}

template <class Item>
bool YTreeControlT<Item>::SaveItemPath(Item* item, YXmlItem& element, const YString& name)
{
    if (item == nullptr)
        return false;
    std::vector<YString> texts;
    for (Item* i = item; i != nullptr && i != root; i = i->parent)
        if (!i->GetText().IsEmpty())
            texts.push_back(i->GetText());
    YXmlItem* path = element.AddSubItem(name);
    for (auto text = texts.rbegin(); text != texts.rend(); ++text)
        path->AddSubItem("item")->SetAttribute("id", *text);
    return !texts.empty();
}

template <class Item>
bool YTreeControlT<Item>::SaveItemCheck(Item* item, YXmlItem& element)
{
    if (!itemChecks || (item->flags & YTreeItemFlags::CheckMask) == 0)
        return false;
    // Every checked state is saved as 1.
    element.SetAttributeInt("check", 1);
    return true;
}

template <class Item>
bool YTreeControlT<Item>::SaveItemState(Item* item, YXmlItem& element)
{
    const bool checked = SaveItemCheck(item, element);
    bool result;
    if (IsOpen(item))
    {
        element.SetAttributeInt("open", 1);
        result = true;
    }
    else if (itemChecks)
        result = checked;
    else
        return checked;
    for (Item* child : item->children)
    {
        if (child->GetText().IsEmpty())
            continue;
        YXmlItem* sub = element.AddSubItem("item");
        if (SaveItemState(child, *sub))
        {
            sub->SetAttribute("id", child->GetText());
            result = true;
        }
        else
            YXmlItem::Delete(sub);
    }
    return result;
}

template <class Item>
bool YTreeControlT<Item>::SaveState(YXmlItem& element)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    element.ClearChildren();
    element.ClearAttributes();
    bool wrote = YControl::SaveState(element);
    wrote |= SaveItemPath(current, element, "selected");
    wrote |= SaveItemPath(top, element, "firstvisible");
    if (root != nullptr)
    {
        // A hidden root always counts as open.
        if (!showRoot)
            root->flags |= YTreeItemFlags::Open;
        wrote |= SaveItemState(root, element);
    }
    return wrote;
}

template <class Item>
void YTreeControlT<Item>::LoadItemState(Item* item, YXmlItem& element)
{
    if (itemChecks)
        item->flags = static_cast<uint8_t>((item->flags & ~YTreeItemFlags::CheckMask) |
                                           (LenientInteger(element.GetAttribute("check", "0")) & 3));
    if (LenientInteger(element.GetAttribute("open", "0")) != 0)
        item->flags |= YTreeItemFlags::Open;
    else
        item->flags &= static_cast<uint8_t>(~YTreeItemFlags::Open);
    for (int32_t k = 0; k < element.GetSubItemCount(); ++k)
    {
        YXmlItem* sub = element.GetSubItem(k);
        if (!YXmlItem::SameName(sub->GetName(), "item"))
            continue;
        const int32_t i = FindChildById(item, sub->GetAttribute("id"));
        if (i >= 0)
            LoadItemState(item->children[static_cast<size_t>(i)], *sub);
    }
}

template <class Item>
void YTreeControlT<Item>::LoadState(YXmlItem& element)
{
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        YControl::LoadState(element);
        if (root == nullptr)
            return;
        current = nullptr;
        top = nullptr;
        ClearItemStates(root);
        LoadItemState(root, element);
        Item* item = FindItemByPath(element, "selected");
        if (item != nullptr && !IsHiddenRoot(item))
            SetCurrentItem(item, true);
        item = FindItemByPath(element, "firstvisible");
        if (item != root || showRoot)
            top = item;
    }
    // The restored open states change the rows.
    if (IsTreePlaced())
        Refresh();
}
