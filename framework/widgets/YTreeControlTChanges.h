/*
 * Keeps the row counts, the top item, the current item and the scroll bar in step while the tree
 * changes. Most changes alter links or flags under the write lock and then call Refresh, where
 * UpdateView recounts the shown rows and pulls the top item up if space is left at the bottom. The
 * methods call one another with the lock held, so they rely on it being re-entrant for its thread.
 */
#pragma once

// YTreeControlT's counting and filling the view, and every change of items, current item and open states.
#include "framework/widgets/YTreeControlT.h"

// ---- Counting and filling the view

template <class Item>
void YTreeControlT<Item>::UpdateCounts()
{
    // One walk over the shown rows yields both the total and the top item's index. With 20 rows,
    // 10 of them visible and the top at index 15, rowsBelowTop becomes 5.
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
    // Moves the top up by the number of empty rows: 10 visible and 5 filled move it from index 15
    // to 10. The difference is taken in 64 bits because subtracting INT_MIN would overflow 32;
    // that huge count then runs until no previous row exists.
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
        // Whole rows only: a height of 100 with rows of 16 gives 6. UpdateMetrics has held the row
        // height to at least 1, so the division is defined.
        visibleRows = (a.bottom - a.top + 1) / metrics.rowHeight;
        if (visibleRows == 0)
            return;
        // A moved top makes the counts stale, so they are taken again until FillBottom leaves the
        // top where it is.
        UpdateCounts();
    } while (FillBottom());
    // This can re-enter UpdateView through SetFirstVisibleItem and Refresh. The scroll bar below
    // reads the members, so it gets the values of the inner pass.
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
        // The test for the same root above matters here: without it an owned tree would be deleted
        // and then installed again. A root that is not owned is just let go.
        DeleteRoot();
        root = item;
        current = nullptr;
        top = nullptr;
    }
    // Before the tree is placed there is no view to fill; OnPlaced does it later.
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
        // Comes before the deletion because it still looks up the row of the old current item.
        SetCurrentItem(nullptr, notify);
        DeleteRoot();
        Refresh();
        return;
    }
    if (current == item || Below(current, item))
    {
        // Finds the row shown above: the last shown descendant of the previous sibling, or the
        // parent of a first child. With A open over A1 and A2, removing its next sibling B makes
        // A2 current.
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
    // Needs the parent links, so it runs before the item is unlinked and deleted; top must not
    // point into the deleted subtree.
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
    // Either item may be null, which InvalidateItem ignores. The view is not scrolled; callers
    // that need the item in view call EnsureVisible.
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
        // The new top must be a shown row, or UpdateCounts would not find it. Refresh may still
        // pull it up near the end: with 20 rows and 10 visible, asking for index 15 gives 10.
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
    // An item above the view, or hidden under a closed ancestor, becomes the top row.
    if (index < 0 || n < 0)
    {
        SetFirstVisibleItem(item);
        return;
    }
    if (n >= visibleRows)
    {
        Item* target = Top();
        // Scrolls just far enough to make the item the last full row: with top index 0, 10 visible
        // rows and an item at 12, three steps give rows 3 to 12.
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
            // The current item may not stay inside a closed branch. It is assigned directly, so no
            // selection event is posted.
            if (Below(current, item))
                current = item;
            item->flags &= static_cast<uint8_t>(~YTreeItemFlags::Open);
        }
        else
        {
            item->flags |= YTreeItemFlags::Open;
            // The top index must count the rows just opened.
            UpdateCounts();
            // The last child comes first and the item second: as many children as fit are brought
            // in, but the item itself wins when they do not all fit.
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
    // Neither recounts nor repaints; the caller refreshes once the children are gone.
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
        // The checked states 1, 2 and 3 all go to 0, and 0 goes to 1, so a toggle does not produce
        // 2 or 3.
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
        // Starts at the parent, leaving the item's own open flag alone. The rows are not recounted
        // here.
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
    // A negative row means the item is out of view and needs no repaint.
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
    // Stops moving at either end of the tree: from index 15 of 20 rows, a page of 10 ends at 19.
    for (int32_t n = visibleRows; n > 0; --n)
        if (Item* p = down ? Next(current) : Previous(current))
            current = p;
    InvalidateItem(current);
    EnsureVisible(current);
    PostSelection();
}
