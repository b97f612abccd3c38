/*
 * Turns mouse, wheel and key events into changes of the current item, the open states and the
 * checks. A press is tried on the check box first, then on the expander, and only then selects the
 * row. The hit tests find the row with AtY and then compare x with the column. They take the tree
 * lock themselves and are also called while OnEvent holds it, so the code relies on a lock that
 * the same thread can enter again.
 */
#pragma once

// YTreeControlT's hit tests, mouse, wheel and keys.
#include "framework/graphics/YKeyCodes.h"
#include "framework/widgets/YTreeControlT.h"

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
    // With x0 at 30 and a box of 13 pixels, x from 30 to 43 counts as a hit.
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

// The result tells OnEvent whether the click was used up, so that an expander click does not also
// select the row.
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
    // A double click takes the same path as a press, so on a check box or expander it toggles once
    // more, and on a row it selects and then toggles.
    case YSystemEvent::LeftDoubleClick:
    {
        // The hit tests and AtY expect coordinates relative to the control, so the window position
        // is taken off first.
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
        // A press in the area below the last row is used up too, without changing the current
        // item.
        return 1;
    }
    case YSystemEvent::MouseWheel:
    {
        // One step per event, whatever the size of the delta.
        const int32_t n = event.wheelDelta / 120;
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        // A positive delta moves up. A delta of 240 gives n = 2 but still one step; 60 gives n = 0
        // and no move. Without a current item, Next and Previous return null and nothing moves.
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
        case YKeys::Enter: ToggleOpen(current); return 1;
        case YKeys::Space:
            // Space toggles the check where the current item has one, and otherwise opens or
            // closes it as Enter does.
            if (itemChecks && current != nullptr && HasCheck(current))
                ToggleCheck(current);
            else
                ToggleOpen(current);
            return 1;
        case YKeys::PageUp: PageUp(); return 1;
        case YKeys::PageDown: PageDown(); return 1;
        case YKeys::End:
        case YKeys::Home:
            item = event.keyCode == YKeys::End ? GetLastItem() : First();
            if (item != nullptr)
            {
                SetCurrentItem(item, true);
                SetFirstVisibleItem(item);
            }
            return 1;
        case YKeys::Up:
        case YKeys::Down:
            item = event.keyCode == YKeys::Up ? Previous(current) : Next(current);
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
    // The releases of the keys handled above are used up as well, so the base control does not get
    // a release without its press.
    case YSystemEvent::KeyUp:
        switch (event.keyCode)
        {
        case YKeys::Enter:
        case YKeys::Space:
        case YKeys::PageUp:
        case YKeys::PageDown:
        case YKeys::End:
        case YKeys::Home:
        case YKeys::Up:
        case YKeys::Down: return 1;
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
