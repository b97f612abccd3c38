/*
 * Walks the tree in the order its rows are shown: a parent before its children, and closed items
 * without theirs. First and Next define that order; the index, row and y lookups count steps along
 * it, so their cost grows with the rows passed. The public methods take the tree lock and then
 * call the private ones. Those that go through Top lock for writing, because Top may store the
 * first row in the shared top field.
 */
#pragma once

// YTreeControlT's display order: the rows as shown, private (callers hold the lock) and public.
#include "framework/widgets/YTreeControlT.h"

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
    // Without open children to enter, climb until some ancestor has a next sibling. With A open
    // over B and C, and D after A, Next(C) climbs to A and returns D.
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
        // The row above is the last open descendant of the previous sibling; the sibling itself
        // only if it is closed or has no children.
        while (IsOpen(p) && !p->children.empty())
            p = p->children.back();
        return p;
    }
    return IsHiddenRoot(item->parent) ? nullptr : item->parent;
}

template <class Item>
Item* YTreeControlT<Item>::Top()
{
    // A null top means that no first row is chosen yet. LoadState resets it to null, and the next
    // call here picks the first row.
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
    // Also reached for an item below a closed parent, since it has no row.
    return -1;
}

template <class Item>
int32_t YTreeControlT<Item>::RowOf(Item* item)
{
    if (item == nullptr)
        return -1;
    Item* i = Top();
    // Tests visibleRows + 1 rows, the same range that PaintContent draws: with visibleRows 10,
    // rows 0 to 10 are found.
    for (int32_t row = 0; row <= visibleRows && i != nullptr; ++row, i = Next(i))
        if (i == item)
            return row;
    return -1;
}

template <class Item>
Item* YTreeControlT<Item>::AtY(int32_t y)
{
    const int32_t offset = y - GetActiveRect().top;
    // Must come before the division: an offset of -5 with rows of 20 pixels would truncate to 0
    // and hit the first row.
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

// Goes by tree order, not by rows: known children count even when their parent is closed, and a
// first child gives its parent even if that is the hidden root.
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
    // Edges are inclusive: with the area's top at 100 and rows of 20 pixels, row 2 covers y 140 to
    // 159.
    rect = YRect{a.left, y, a.right, y + metrics.rowHeight - 1};
    return row;
}
