/*
 * Draws the rows that meet the clip rectangle, and supplies the control's properties, content size
 * and help. PaintContent walks from Top with Next, narrows the clip to one row at a time and hands
 * it to DrawItem. DrawItem lays out background, lines, expander and check box, and leaves the text
 * or content to DrawItemContent. Clip rectangle and draw state belong to the drawer and are put
 * back after use.
 */
#pragma once

// YTreeControlT's painting, properties and sizes.
#include "framework/widgets/YTreeControlT.h"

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
    // Rectangle edges are inclusive, so a rectangle is empty only when right is less than left or
    // bottom less than top.
    if (clip.right < clip.left || clip.bottom < clip.top)
        return;
    // With the area's top at 100, rows of 20 pixels and a clip from y 130 to 170, first is 1 and
    // last is 3.
    const int32_t first = (clip.top - a.top) / metrics.rowHeight;
    const int32_t last = (clip.bottom - a.top) / metrics.rowHeight;
    Item* item = Top();
    // Rows above the clip are still walked, since Next is the way to reach the later ones; the
    // test below skips their drawing.
    for (int32_t r = 0; r <= last && item != nullptr; ++r, item = Next(item))
    {
        if (r < first || r > visibleRows)
            continue;
        const int32_t y = a.top + r * metrics.rowHeight;
        const YRect row{a.left, y, a.right, y + metrics.rowHeight - 1};
        // Clipping to the single row keeps an item's drawing from running into its neighbours.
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
    // A disabled item is drawn as disabled even when the control itself is enabled.
    if (!IsEnabled(item))
        state &= ~uint32_t(DrawEnabled);
    const uint32_t savedState = drawer.GetDrawState();
    drawer.SetDrawState(state);
    // A copy, so the Current bit reaches the style without being stored in the item.
    uint32_t f = item->flags;
    if (IsEnabled(item) && item == current)
        f |= YTreeItemFlags::Current;
    if (style != nullptr)
        style->DrawItemBackground(*this, drawer, rect, f, item == current);

    // A shown root moves each level one indent to the right. With margin 2, indent 16 and level 1,
    // x is 34 from the control's left edge, or 18 with the root hidden.
    const int32_t s = showRoot ? 1 : 0;
    const int32_t x = control.left + metrics.margin + metrics.indent * (item->level + s);
    const bool checkBox = itemChecks && HasCheck(item);
    YRect cb{};
    int32_t start = x;
    if (checkBox)
    {
        const int32_t size = metrics.checkBox;
        // Centres the box: rows of 20 pixels and a box of 13 give 10 - 6 = 4 pixels above it.
        const int32_t y0 = rect.top + metrics.rowHeight / 2 - size / 2;
        cb = YRect{x, y0, x + size - 1, y0 + size - 1};
        start = cb.right + metrics.checkBoxGap;
    }
    if (showLines && style != nullptr)
    {
        int32_t lx = control.left + metrics.margin + metrics.lineOffset + metrics.indent * (item->level + s - 1);
        const int32_t my = (rect.top + rect.bottom) / 2;
        // The first item of the drawing's top level (the shown root, or the
        // first child of a hidden one) has nothing above to connect to.
        const bool topLevel = item->parent == nullptr || IsHiddenRoot(item->parent);
        const int32_t lineTop = topLevel && item->previousSibling == nullptr ? my : rect.top;
        // The last sibling's line ends at the middle of the row, where the horizontal line
        // branches off.
        const int32_t lineBottom = item->nextSibling != nullptr ? rect.bottom : my;
        if (lineBottom > lineTop)
            style->DrawTreeLine(*this, drawer, lx, lineTop, lx, lineBottom);
        style->DrawTreeLine(*this, drawer, lx, my, x - metrics.lineGap, my);
        if (!item->children.empty())
        {
            // Drawn after the lines, so that the box lies over their junction.
            const int32_t half = metrics.expander / 2;
            const YRect box{lx - half, my - half, lx - half + metrics.expander, my - half + metrics.expander};
            style->DrawTreeExpander(*this, drawer, box, IsOpen(item));
        }
        const Item* stop = showRoot ? nullptr : root;
        // Each ancestor has its column one indent further left. A line crosses the whole row there
        // only if that ancestor has a later sibling for it to lead to. A hidden root has no
        // column, so the walk stops at it.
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
    // Chosen at compile time: an item type whose content has a matching Draw draws itself, and
    // another type needs only GetText.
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
    // An absent attribute leaves its field unchanged.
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
    // A negative row count is taken as 0. The 64-bit count keeps the product from overflowing
    // before it is capped: 200,000,000 rows of 20 pixels would not fit in 32 bits.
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
