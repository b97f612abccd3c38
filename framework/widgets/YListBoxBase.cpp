/*
 * Runs a scrolling list of rows: layout, hit testing, selection, check marks, dragging, painting
 * and saved state. Refresh settles the current item and the columns, then UpdateScrollBar derives
 * the page counts that painting, hit testing and scrolling rely on. Mouse and key events are
 * turned into an item index and meet in OnItemClick, which changes the selection. Rows of fixed
 * height run across the columns, while measured rows run down each column through WalkColumns. The
 * state is shared under the tree lock, which nested calls take again.
 */
#include "framework/widgets/YListBoxBase.h"

#include "framework/controls/YControlGeometry.h"
#include "framework/controls/YLayoutSide.h"
#include "framework/core/YGlobalWindows.h"
#include "framework/core/YSynchronizationObject.h"
#include "framework/core/YTranslate.h"
#include "framework/graphics/YDrawer.h"
#include "framework/graphics/YKeyCodes.h"
#include "framework/graphics/YWindows.h"
#include "framework/io/YXmlItem.h"
#include "framework/styles/YStyle.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YControlHelp.h"
#include "framework/widgets/YScrollBar.h"
#include "framework/widgets/YWidgetSupport.h"

#include <algorithm>

namespace
{

using YListItemState::CheckMask;
using YListItemState::Enabled;
using YListItemState::HasCheckBox;
using YListItemState::Selected;

// Right and bottom edges belong to the rectangle, so 0 to 9 is ten pixels wide, and an empty one
// such as 0, 0, -1, -1 contains no point.
bool Contains(const YRect& r, int32_t x, int32_t y)
{
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

// Parses in 64 bits and then clamps, so a number too large for 32 bits ends at the limit and does
// not wrap to another sign.
int32_t IntegerOf(YXmlItem& element)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(YString::ToInt64(element.GetCachedAttribute()), INT32_MIN, INT32_MAX));
}

// A described height, width or count, held like a control's described sizes
// so that the products of the content size stay within 32 bits.
int32_t ExtentOf(YXmlItem& element)
{
    return YControl::DescribedExtent(IntegerOf(element));
}

// The help lines in their order, and whether each needs an option.
enum class HelpCondition
{
    Always,
    Movable,
    MultiSelect
};
struct HelpLine
{
    const char* text;
    HelpCondition condition;
};
constexpr HelpLine HelpLines[] = {
    {"<control>Left mouse button</control> selects an item. If you click on a check-box, the item will be "
     "checked/unchecked.",
     HelpCondition::Always},
    {"<control>Left mouse button drag</control> changes the order of items by moving selected item(s).",
     HelpCondition::Movable},
    {"<control>Mouse-wheel</control> scrolls the view.", HelpCondition::Always},
    {"<control>Arrow keys</control>, <control>page-up</control> and <control>page-down</control> move the "
     "selection.",
     HelpCondition::Always},
    {"<control>Space</control> checks or unchecks selected item(s).", HelpCondition::Always},
    {"<control>Home</control> key selects the first item, <control>End</control> selects the last one.",
     HelpCondition::Always},
    {"<control>Click with Ctrl</control> switches items selection state.", HelpCondition::MultiSelect},
    {"<control>Click with Shift</control> selects all items from the clicked one to the selected one.",
     HelpCondition::MultiSelect},
};
} // namespace

YListBoxBase::YListBoxBase(YControl* parent, const YString& identifier) : YControl(parent, identifier)
{
    SetFlag(FlagShowPressed, false);
    SetControlType(YControlTypeListBox);
    // The bar must exist before the first layout, because UpdateScrollBar writes to it even when
    // the list is empty.
    scrollBar = new YScrollBar(this, "VScrollBar", YScrollBar::Vertical, 0, 100, 0, 10, 1);
    scrollBar->OnNotify.Connect(this, &YListBoxBase::OnScrollBarChanged);
    auto* side = new YLayoutRight(this);
    side->AddControl(scrollBar);
    const YPoint size = GetGeometry().DefaultSize(*this);
    SetSizeX(size.x);
    SetSizeY(size.y);
    SetMinimalWidth(0);
    SetMinimalHeight(0);
}

YListBoxBase::~YListBoxBase() = default;

YStyle* YListBoxBase::Style() const
{
    return YWidgetStyleOf(*this);
}

// Handlers get the list box's own address as the event's parameter.
void YListBoxBase::Post(YNotifyEvent& event)
{
    event.Post(YWindows::Get(), YOnNotifyParams{nullptr, reinterpret_cast<intptr_t>(this)});
}

// False for -1, and for every index while the list is empty, so callers need no separate test for
// an empty list.
bool YListBoxBase::IsValidIndex(int32_t index) const
{
    return index >= 0 && index < GetItemCount();
}

// Gives the first match, so of several rows with the same text only the first can be found. An
// empty text finds nothing, even if a row has no text.
int32_t YListBoxBase::FindItemByText(const YString& text) const
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    if (text.IsEmpty() || !HasList())
        return -1;
    const int32_t count = GetItemCount();
    for (int32_t i = 0; i < count; ++i)
        if (YString::CompareRegion(GetItemText(i), 0, text, 0) == 0)
            return i;
    return -1;
}

// ---- Settings

void YListBoxBase::SetColumnCount(int32_t count)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    columnCount = std::max(1, count);
}

// The value lasts only while the column count is computed; otherwise Refresh replaces it with the
// client width divided by the column count.
void YListBoxBase::SetColumnWidth(int32_t width)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    columnWidth = std::max(1, width);
}

void YListBoxBase::SetComputeColumnCount(bool compute)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    if (compute == computeColumnCount)
        return;
    computeColumnCount = compute;
    // Before placement there is no layout to redo; OnPlaced calls Refresh later and picks up the
    // option.
    if (IsTreePlaced())
        Refresh();
}

// ---- Geometry

int32_t YListBoxBase::GetRowHeight() const
{
    YStyle* style = Style();
    int32_t height;
    // The style's metric is in pixels already: scaling it again would
    // double the rows at every size factor but 1.
    if (itemHeight == StyleItemHeight)
        height = style != nullptr ? style->GetMetric(YMetricDefaultListBoxItemHeight) : 0;
    else
        height = absoluteItemHeight || style == nullptr ? itemHeight : style->ScaleY(itemHeight);
    // A row of no height would divide every hit test by zero.
    return std::max(1, height);
}

int32_t YListBoxBase::GetCheckBoxSize() const
{
    // Scaled like the rows it sits in, as the tree scales its own.
    YStyle* style = Style();
    return style != nullptr ? style->ScaleX(style->GetMetric(YMetricListBoxItemCheckBoxSize)) : 0;
}

// The room left for a row's content. A client width of 200 with a check box of 16 and a padding of
// 2 leaves 200 - (16 + 4) = 180.
int32_t YListBoxBase::AvailableWidth(int32_t index) const
{
    const YRect& c = GetClientRect();
    int32_t width = c.right - c.left + 1;
    if (itemChecks && (GetItemState(index) & HasCheckBox) != 0)
        width -= GetCheckBoxSize() + 2 * itemPadding;
    return width;
}

// Plain text is measured without wrapping, so the width goes unused here; YListBox overrides this
// with contents that wrap to it.
int32_t YListBoxBase::MeasureItem(int32_t index, int32_t)
{
    return YMeasureWidgetText(*this, GetItemText(index)).y;
}

int32_t YListBoxBase::GetItemHeight(int32_t index)
{
    // An empty content would stop the column walks.
    return std::max(1, MeasureItem(index, AvailableWidth(index)));
}

// Lays out measured rows from topIndex downwards, column by column, and passes each to the
// visitor, which returns true to stop. With a client of 0 to 99, two columns and rows 40 high, two
// rows fit in column 0, the third heads column 1, and the fifth is visited at 80 to 119 as
// incomplete, which ends the walk. Layout, hit testing and page counts share this walk so that
// they agree.
template <class Visitor>
void YListBoxBase::WalkColumns(Visitor&& visit)
{
    const YRect& c = GetClientRect();
    const int32_t count = GetItemCount();
    int32_t column = 0, y = c.top;
    for (int32_t i = std::max(0, topIndex); i < count && column < columnCount; ++i)
    {
        int32_t h = GetItemHeight(i);
        // An item that does not fit starts the next column, unless it
        // already heads one or this is the last column: then it is cut off.
        if (y + h - 1 > c.bottom && y > c.top && column < columnCount - 1)
        {
            ++column;
            y = c.top;
        }
        const bool complete = y + h - 1 <= c.bottom;
        const int32_t left = c.left + column * columnWidth;
        if (visit(i, column, YRect{left, y, left + columnWidth - 1, y + h - 1}, complete))
            return;
        // In any column but the last, only a row that heads its column gets here incomplete, being
        // taller than the client; the next row then starts a new column.
        if (!complete)
        {
            if (column == columnCount - 1)
                return;
            ++column;
            y = c.top;
            continue;
        }
        y += h;
    }
}

// Gives an empty rectangle for an item outside the visible range. That range comes from the last
// UpdateScrollBar, so the counts must be current before this is asked.
YRect YListBoxBase::GetItemRect(int32_t index)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    const YRect none{0, 0, -1, -1};
    if (GetItemCount() == 0 || index < topIndex || index > topIndex + visibleCount - 1)
        return none;
    const YRect& c = GetClientRect();
    if (HasFixedRows())
    {
        if (visibleRows == 0)
            return none;
        // Fixed rows fill from left to right, then down: with 3 columns and topIndex 6, item 10
        // has k = 4 and lands in column 1 of row 1.
        const int32_t k = index - topIndex, h = GetRowHeight();
        const int32_t left = c.left + (k % columnCount) * columnWidth;
        const int32_t top = c.top + h * (k / columnCount);
        return YRect{left, top, left + columnWidth - 1, top + h - 1};
    }
    YRect found = none;
    WalkColumns([&](int32_t i, int32_t, const YRect& r, bool) {
        if (i != index)
            return false;
        found = r;
        return true;
    });
    return found;
}

// Centres the box in the row's height: a row at top 20 with height 24 and a box of 16 gives 20 +
// 12 - 8 = 24, so the box covers 24 to 39. An item that is not visible gives an empty rectangle.
YRect YListBoxBase::GetCheckBoxRect(int32_t index)
{
    const YRect r = GetItemRect(index);
    if (r.IsEmpty())
        return r;
    const int32_t size = GetCheckBoxSize();
    const int32_t h = HasFixedRows() ? GetRowHeight() : GetItemHeight(index);
    const int32_t left = r.left + itemPadding, top = r.top + h / 2 - size / 2;
    return YRect{left, top, left + size - 1, top + size - 1};
}

// Finds the item nearest to the point and gives -1 only for an empty list. Points outside the
// client are not rejected, which lets a drag beyond the edge reach items out of view; callers that
// need an exact hit test the rectangle themselves.
int32_t YListBoxBase::HitTest(int32_t x, int32_t y)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    const int32_t count = GetItemCount();
    if (count == 0)
        return -1;
    const YRect& c = GetClientRect();
    const int32_t column = std::clamp((x - c.left) / columnWidth, 0, columnCount - 1);
    const int32_t dy = y - c.top;
    int64_t index;
    // With topIndex 6, 3 columns of width 50 and rows 20 high, the point 60, 45 from the client's
    // corner gives 6 + 2 * 3 + 1 = 13. The sum is made in 64 bits and clamped at the end, so it
    // can't overflow.
    if (HasFixedRows())
        index = int64_t(topIndex) + int64_t(dy / GetRowHeight()) * columnCount + column;
    else
    {
        const int32_t d = c.bottom - c.top;
        // Above the client, each full height of the top item counts as one step back: 45 pixels
        // above with a height of 20 gives topIndex - 2. The min keeps the measured index valid if
        // items went away since topIndex was set.
        if (dy < 0)
            index = int64_t(topIndex) + dy / GetItemHeight(std::min(topIndex, count - 1));
        else if (dy > d)
            index = int64_t(topIndex) + visibleCount + (dy - d) / GetItemHeight(std::min(topIndex, count - 1));
        else
        {
            int32_t last = topIndex - 1, lastColumn = 0;
            // Marks that no row has been hit; the walk replaces it on a hit.
            index = -2;
            WalkColumns([&](int32_t i, int32_t col, const YRect& r, bool) {
                if (col > column)
                    return true;
                last = i;
                lastColumn = col;
                if (col == column && y >= r.top && y <= r.bottom)
                {
                    index = i;
                    return true;
                }
                return false;
            });
            // In a single column a miss means the point lies below the last item, so this passes
            // the end and the final clamp returns that last item.
            if (index == -2)
                index = int64_t(last) + 1 + (lastColumn == columnCount - 1 ? 1 : 0);
        }
    }
    return static_cast<int32_t>(std::clamp<int64_t>(index, 0, count - 1));
}

// Recomputes visibleCount, the items at least partly shown, and pageCount, the items wholly shown,
// then hands the range to the bar. It can also move topIndex, so callers must read that again
// afterwards. Painting, GetItemRect and EnsureVisible depend on these counts.
void YListBoxBase::UpdateScrollBar()
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    const int32_t count = GetItemCount();
    if (count == 0)
    {
        visibleCount = pageCount = 0;
        scrollBar->SetRange(0, 0, 0, 1, false);
        scrollBar->SetEnabled(false);
        return;
    }
    const YRect& c = GetClientRect();
    int32_t maximum = count - 1;
    if (HasFixedRows())
    {
        const int32_t H = c.bottom - c.top + 1, h = GetRowHeight();
        // A client 105 high with rows of 20 and 2 columns has 5 whole rows, so pageCount is 10;
        // the 5 pixels left show part of another row, so visibleCount is 12.
        visibleRows = std::max(0, H / h);
        pageCount = visibleRows * columnCount;
        visibleCount = pageCount + (H % h != 0 ? columnCount : 0);
        // With several columns the scroll range ends where SetTopIndex
        // puts the last top index (whole rows), so the bar can reach it.
        if (columnCount > 1)
            maximum = std::max(0, columnCount * ((columnCount + count - pageCount) / columnCount) + pageCount - 1);
    }
    else
    {
        // The walk starts at topIndex, which may lie beyond the end after items were removed.
        topIndex = std::clamp(topIndex, 0, count - 1);
        int32_t shown = 0, complete = 0, bottom = c.top - 1;
        bool reachedEnd = false;
        WalkColumns([&](int32_t i, int32_t, const YRect& r, bool whole) {
            ++shown;
            if (whole)
                ++complete;
            bottom = r.bottom;
            // Each visit overwrites this, so it ends true only if the last item was visited and is
            // wholly visible.
            reachedEnd = i == count - 1 && whole;
            return false;
        });
        if (reachedEnd && columnCount == 1)
        {
            // Blank space below the last item is filled by moving the top back. With 40 pixels
            // free and heights of 15, 20 and 30 above, the first two fit and leave 5, so the top
            // moves back by two items.
            int32_t space = c.bottom - bottom;
            for (int32_t i = std::min(count - 1, topIndex - 1); i >= 0; --i)
            {
                const int32_t h = GetItemHeight(i);
                if (h > space)
                    break;
                space -= h;
                topIndex = i;
                ++shown;
                ++complete;
            }
        }
        else if (reachedEnd)
        {
            // With several columns the free space can't simply be added up, since an earlier start
            // changes where every column breaks. Each earlier top is therefore laid out in full,
            // and the last one that still shows the final item whole is kept.
            const int32_t start = topIndex;
            for (int32_t candidate = start - 1; candidate >= 0; --candidate)
            {
                topIndex = candidate;
                bool fits = false;
                WalkColumns([&](int32_t i, int32_t, const YRect&, bool whole) {
                    fits = whole && i == count - 1;
                    return !whole;
                });
                if (!fits)
                {
                    topIndex = candidate + 1;
                    break;
                }
                shown = complete = count - candidate;
            }
        }
        // A first row taller than the client leaves no complete item; a page of at least 1 keeps
        // the last item reachable as the top and paging in motion.
        pageCount = std::max(1, complete);
        visibleCount = std::max(pageCount, shown);
    }
    scrollBar->SetRange(0, maximum, topIndex, pageCount, false);
    // The position held by the bar is the one that counts, so the list takes it back and both stay
    // equal.
    topIndex = scrollBar->GetPosition();
}

// Scrolls so that the given item comes first, as far as the page allows, and posts OnScroll only
// if the top changes. The inner block ends this call's own lock before the event is posted.
void YListBoxBase::SetTopIndex(int32_t index)
{
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        const int32_t count = GetItemCount();
        if (count == 0)
            return;
        if (HasFixedRows() && columnCount > 1)
        {
            // The top must start a row: with 3 columns, 7 becomes 6. Otherwise every item would
            // shift to another column.
            index -= index % columnCount;
            if (int64_t(count) + columnCount < int64_t(pageCount) + index)
                index = columnCount * ((columnCount + count - pageCount) / columnCount);
        }
        else if (int64_t(count) < int64_t(index) + pageCount)
            index = count - pageCount;
        // When all items fit, the page limit goes below zero, for example 3 - 10 = -7, and the
        // clamp brings it back to 0.
        index = std::clamp(index, 0, count - 1);
        if (index == topIndex)
            return;
        // Set before UpdateScrollBar, which measures the page from the new top.
        topIndex = index;
        Invalidate();
        UpdateScrollBar();
    }
    Post(OnScroll);
}

// If the bar reports the top already in use, SetTopIndex returns early, so the two do not keep
// calling each other.
void YListBoxBase::OnScrollBarChanged(const YOnNotifyParams&)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    SetTopIndex(scrollBar->GetPosition());
}

// Scrolls no further than needed: an item above the page becomes its first, one below becomes its
// last, and one already inside causes no move. The index is clamped, so a value past the end shows
// the last item.
void YListBoxBase::EnsureVisible(int32_t index)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    const int32_t count = GetItemCount();
    if (count == 0)
        return;
    index = std::clamp(index, 0, count - 1);
    if (pageCount == 0)
        SetTopIndex(index);
    else if (index < topIndex)
    {
        SetTopIndex(index);
        Invalidate();
    }
    else if (index >= topIndex + pageCount)
    {
        // With a page of 10, item 14 needs top 5, which shows 5 to 14.
        SetTopIndex(index - pageCount + 1);
        // Measured heights change the page: walk on until the item shows.
        bool movedOn = true;
        // Rounding to whole rows can also fall short. With 3 columns and a page of 12, item 13
        // asks for top 2, which becomes 0, and one more step to 3 shows it. The loop ends when
        // SetTopIndex can go no further.
        while (index >= topIndex + pageCount && pageCount > 0 && movedOn)
        {
            const int32_t before = topIndex;
            SetTopIndex(topIndex + (HasFixedRows() ? columnCount : 1));
            movedOn = topIndex != before;
        }
        Invalidate();
    }
}

// Ignores invalid and invisible items, so callers may pass an old current index without testing
// it.
void YListBoxBase::InvalidateItem(int32_t index)
{
    if (!IsValidIndex(index))
        return;
    const YRect r = GetItemRect(index);
    if (!r.IsEmpty())
        InvalidateRect(r);
}

// ---- Selection and checks

void YListBoxBase::SetBit(int32_t index, uint32_t bit, bool on)
{
    const uint32_t state = GetItemState(index);
    SetItemState(index, on ? state | bit : state & ~bit);
}

// Moves the current item and the anchor but leaves the Selected bits alone; in multi-selection the
// caller sets those. An invalid or unchanged index does nothing and posts nothing.
void YListBoxBase::SetSelectedIndex(int32_t index, bool notify)
{
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        if (!IsValidIndex(index) || index == current)
            return;
        if (HasFixedRows())
        {
            // The old row must be invalidated before current is overwritten, or its highlight
            // would stay on screen.
            InvalidateItem(current);
            current = anchor = index;
            InvalidateItem(index);
        }
        else
        {
            current = anchor = index;
            Invalidate();
        }
        EnsureVisible(current);
    }
    if (notify)
        Post(OnSelectionChange);
}

// Works in multi-selection only and does not move the current item. Setting a bit to the value it
// has posts no event.
void YListBoxBase::SetItemSelected(int32_t index, bool selected, bool notify)
{
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        if (!multiSelect || !HasList() || !IsValidIndex(index))
            return;
        if (((GetItemState(index) & Selected) != 0) == selected)
            return;
        SetBit(index, Selected, selected);
        InvalidateItem(index);
    }
    if (notify)
        Post(OnSelectionChange);
}

// Covers disabled items as well, and posts the event even if no bit changed.
void YListBoxBase::SelectAll(bool selected, bool notify)
{
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        if (!multiSelect || !HasList())
            return;
        const int32_t count = GetItemCount();
        for (int32_t i = 0; i < count; ++i)
            SetBit(i, Selected, selected);
        Invalidate();
    }
    if (notify)
        Post(OnSelectionChange);
}

// Reads the stored bits only. In single selection the current row is drawn as selected without its
// bit being set, so this can give -1 there.
int32_t YListBoxBase::GetFirstSelected() const
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    const int32_t count = GetItemCount();
    for (int32_t i = 0; i < count; ++i)
        if ((GetItemState(i) & Selected) != 0)
            return i;
    return -1;
}

// Replaces the check bits and keeps the rest of the state. It tests neither Enabled nor
// HasCheckBox, which is left to the callers, and an unchanged check posts nothing.
void YListBoxBase::SetItemCheck(int32_t index, int32_t state, bool notify)
{
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        if (!IsValidIndex(index))
            return;
        const uint32_t old = GetItemState(index), check = uint32_t(state) & CheckMask;
        if ((old & CheckMask) == check)
            return;
        SetItemState(index, (old & ~CheckMask) | check);
        InvalidateItem(index);
    }
    if (notify)
        PostItemCheck(index);
}

// Passes over disabled items, and with notify set each item whose check changes reports on its
// own.
void YListBoxBase::SetCheckOfSelected(int32_t state, bool notify)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    if (!multiSelect || !HasList())
        return;
    const int32_t count = GetItemCount();
    for (int32_t i = 0; i < count; ++i)
    {
        const uint32_t s = GetItemState(i);
        if ((s & Selected) != 0 && (s & Enabled) != 0)
            SetItemCheck(i, state, notify);
    }
    Invalidate();
}

void YListBoxBase::ToggleItemCheck(int32_t index, bool notify)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    if (!IsValidIndex(index))
        return;
    const uint32_t state = GetItemState(index);
    // Any check other than 0 is cleared, so 2 goes to 0 and not to 1.
    const int32_t toggled = (state & CheckMask) == 0 ? 1 : 0;
    // The given row decides for the whole selection: if it was unchecked, all selected and enabled
    // rows become checked, whatever they were before.
    if (multiSelect && (state & Selected) != 0)
        SetCheckOfSelected(toggled, notify);
    else if ((state & Enabled) != 0)
        SetItemCheck(index, toggled, notify);
}

// Changes the bits without events. LoadState needs this first, because items in their default
// state are not saved and would otherwise keep old marks.
void YListBoxBase::ClearItemStates()
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    const int32_t count = GetItemCount();
    for (int32_t i = 0; i < count; ++i)
        SetItemState(i, GetItemState(i) & ~(CheckMask | Selected));
}

// ---- Control slots

void YListBoxBase::GetContentSize(int32_t& width, int32_t& height)
{
    width = (GetCheckBoxSize() + 2 * itemPadding) * columnCount;
    height = GetRowHeight() * minVisibleRows;
}

void YListBoxBase::OnPlaced()
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    YControl::OnPlaced();
    Refresh();
}

// Brings everything derived from the items, options and client size up to date. The order matters:
// the column count must be settled before UpdateScrollBar counts pages with it, and the current
// item must be valid before it may be selected.
void YListBoxBase::Refresh()
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    const int32_t count = GetItemCount();
    if (HasList())
    {
        current = std::max(0, current);
        // Steps forward to the next enabled item, but stops at the last one even if that is
        // disabled.
        if (current < count && skipDisabled)
            while (current < count - 1 && (GetItemState(current) & Enabled) == 0)
                ++current;
        // For an empty list this gives 0, which IsValidIndex still rejects below.
        current = std::max(0, std::min(current, count - 1));
        anchor = std::max(0, std::min(anchor, count - 1));
    }
    const YRect& c = GetClientRect();
    const int32_t width = c.right - c.left + 1;
    // Neither may reach 0: both divide the hit tests.
    if (computeColumnCount)
        columnCount = std::max(1, width / columnWidth);
    else
        columnWidth = std::max(1, width / columnCount);
    UpdateScrollBar();
    // Multi-selection does not start out empty here: if no item carries the bit, the current one
    // gets it.
    if (multiSelect && IsValidIndex(current) && GetFirstSelected() < 0)
    {
        SetBit(current, Selected, true);
        InvalidateItem(current);
    }
    Invalidate();
}

// Draws just the visible items, each clipped to its own part of the client, so a row cut off at
// the bottom can't paint over what lies below. The drawer's clip rectangle is put back at the end.
void YListBoxBase::PaintContent(YDrawer& drawer)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    if (!HasList())
        return;
    const YRect saved = drawer.GetClipRect();
    const YRect area = YIntersectRect(saved, GetClientRect());
    const YRect& c = GetClientRect();
    const int32_t count = GetItemCount();
    for (int32_t k = 0; k < visibleCount; ++k)
    {
        const int32_t index = topIndex + k;
        if (index >= count)
            break;
        const YRect r = GetItemRect(index);
        if (r.top > c.bottom)
            break;
        const YRect part = YIntersectRect(r, area);
        if (part.IsEmpty())
            continue;
        drawer.SetClipRect(part);
        DrawItemRow(drawer, r, index);
    }
    drawer.SetClipRect(saved);
}

// Paints the background first, then the check box, then the content, since each covers the one
// before.
void YListBoxBase::DrawItemRow(YDrawer& drawer, const YRect& rect, int32_t index)
{
    uint32_t state = GetItemState(index);
    // In single selection the current item shows as selected.
    if (index == current && !multiSelect)
        state |= Selected;
    uint32_t drawState = static_cast<uint32_t>(GetDrawState());
    if ((state & Enabled) == 0)
        drawState &= ~uint32_t(DrawEnabled);
    const uint32_t savedState = drawer.GetDrawState();
    drawer.SetDrawState(drawState);
    YStyle* style = Style();
    int32_t left = rect.left;
    if (style != nullptr)
        style->DrawItemBackground(*this, drawer, rect, state, index == current);
    if (itemChecks && (state & HasCheckBox) != 0)
    {
        const YRect box = GetCheckBoxRect(index);
        if (style != nullptr)
            style->DrawCheckIcon(this, drawer, static_cast<int32_t>(state & CheckMask), box);
        // The content starts after the check box, so rows without one begin further left.
        left = box.right + itemPadding;
    }
    DrawItem(drawer, index, YRect{left, rect.top, rect.right, rect.bottom}, drawState);
    drawer.SetDrawState(savedState);
}

void YListBoxBase::DrawItem(YDrawer& drawer, int32_t index, const YRect& rect, uint32_t drawState)
{
    const uint32_t saved = drawer.GetDrawState();
    drawer.SetDrawState(drawState);
    YDrawWidgetText(drawer, YRect{rect.left + 2, rect.top, rect.right - 2, rect.bottom}, GetItemText(index),
                    YWidgetLeftText);
    drawer.SetDrawState(saved);
}

// ---- Input

void YListBoxBase::OnItemClick(const YSystemEvent& event, int32_t index)
{
    if (event.type == YSystemEvent::LeftButtonUp)
        return;
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        if (!HasList() || !IsValidIndex(index))
            return;
        if (!multiSelect)
        {
            SetSelectedIndex(index, true);
            return;
        }
        const bool ctrl = (event.inputState & YSystemEvent::ControlBit) != 0;
        const bool shift = (event.inputState & YSystemEvent::ShiftBit) != 0;
        // A press on the current item keeps the other selected items, which allows the whole group
        // to be dragged.
        if (index != current && !ctrl)
            SelectAll(false, false);
        if (shift)
        {
            // The items may have shrunk under the anchor since it was set.
            anchor = std::clamp(anchor, 0, GetItemCount() - 1);
            // The range runs from the anchor: with the anchor at 3, Shift on 6 selects 3 to 6, and
            // Shift on 1 afterwards clears that and selects 1 to 3.
            for (int32_t i = std::min(index, anchor); i <= std::max(index, anchor); ++i)
                if ((GetItemState(i) & Selected) == 0)
                {
                    SetBit(i, Selected, true);
                    InvalidateItem(i);
                }
            InvalidateItem(index);
            InvalidateItem(current);
            // Assigned directly because SetSelectedIndex would move the anchor too, and the next
            // Shift click would start from the wrong end.
            current = index;
        }
        else if (ctrl)
        {
            // The inner calls do not notify, so one action ends in the single event posted at the
            // bottom.
            SetItemSelected(index, (GetItemState(index) & Selected) == 0, false);
            InvalidateItem(index);
            SetSelectedIndex(index, false);
        }
        else
        {
            if (index != current && (GetItemState(index) & Selected) == 0)
            {
                SetBit(index, Selected, true);
                InvalidateItem(index);
            }
            InvalidateItem(index);
            SetSelectedIndex(index, false);
        }
    }
    Post(OnSelectionChange);
}

// Moves the current item, or the whole selection in multi-selection, towards the item under the
// pointer. The distance is measured from the current item, so nothing happens until the pointer
// reaches another row.
void YListBoxBase::DragStep(int32_t x, int32_t y)
{
    const int32_t d = HitTest(x, y), e = current, n = GetItemCount();
    if (!IsValidIndex(d) || d == e)
        return;
    const int32_t delta = d - e;
    if (!multiSelect)
        MoveItem(e, d);
    else if (delta < 0)
    {
        // Going up, the lowest index moves first, and limit stops items from passing each other at
        // the top. With 1 and 3 selected and a delta of -2, item 1 goes to 0 and item 3 to 1.
        int32_t limit = 0;
        for (int32_t j = 0; j < n; ++j)
            if ((GetItemState(j) & Selected) != 0)
            {
                MoveItem(j, std::clamp(std::max(j + delta, limit), 0, n - 1));
                limit = std::max(j + delta, limit) + 1;
            }
    }
    else
    {
        // Going down mirrors this from the end: with 10 items, 7 and 9 selected and a delta of 2,
        // item 9 stays and item 7 goes to 8.
        int32_t limit = n - 1;
        for (int32_t i = n - 1; i >= 0; --i)
            if ((GetItemState(i) & Selected) != 0)
            {
                MoveItem(i, std::clamp(std::min(limit, i + delta), 0, n - 1));
                limit = std::min(limit, i + delta) - 1;
            }
    }
    current = anchor = d;
    EnsureVisible(d);
    Invalidate();
    Post(OnOrderChange);
    // Tells the button release to post OnOrderChangeEnd.
    moved = true;
}

// Returns 1 for a key that is used up and 0 for one that OnEvent should pass to the base class.
intptr_t YListBoxBase::OnKeyDown(const YSystemEvent& event)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    // Fixed rows run across, so the item below is a whole row further on; measured rows run down,
    // so it is the next one.
    const int32_t step = HasFixedRows() ? columnCount : 1;
    const YRect& c = GetClientRect();
    switch (event.keyCode)
    {
    case YKeys::Down: OnItemClick(event, current + step); return 1;
    case YKeys::Up: OnItemClick(event, current - step); return 1;
    case YKeys::Right:
    case YKeys::Left:
    {
        if (columnCount <= 1)
            return 1;
        const bool right = event.keyCode == YKeys::Right;
        if (HasFixedRows())
        {
            OnItemClick(event, current + (right ? 1 : -1));
            return 1;
        }
        // Measured columns hold varying numbers of items, so the neighbour is found by hit testing
        // one column width away at the same height. From the outer columns the move goes to the
        // first or last visible item.
        const YRect r = GetItemRect(current);
        const int32_t middle = (r.left + r.right) / 2;
        if (right)
            OnItemClick(event, r.right > c.right - columnWidth ? topIndex + visibleCount - 1
                                                               : HitTest(middle + columnWidth, r.top));
        else
            OnItemClick(event, r.left < c.left + columnWidth ? topIndex : HitTest(middle - columnWidth, r.top));
        return 1;
    }
    case YKeys::PageDown: OnItemClick(event, current + visibleCount); return 1;
    case YKeys::PageUp: OnItemClick(event, current - visibleCount); return 1;
    case YKeys::Home: OnItemClick(event, 0); return 1;
    case YKeys::End: OnItemClick(event, GetItemCount() - 1); return 1;
    case YKeys::Enter:
        if (multiSelect)
        {
            SetItemSelected(current, IsValidIndex(current) && (GetItemState(current) & Selected) == 0, true);
            return 1;
        }
        if (itemChecks && IsValidIndex(current) && (GetItemState(current) & HasCheckBox) != 0)
        {
            ToggleItemCheck(current, true);
            return 1;
        }
        // The key counts as used only if the post reports so; otherwise the base class gets it.
        if (OnItemActivate.Post(YWindows::Get(), YOnNotifyParams{nullptr, reinterpret_cast<intptr_t>(this)}))
            return 1;
        return 0;
    case YKeys::A:
        if (multiSelect && (event.inputState & YSystemEvent::ControlBit) != 0)
        {
            SelectAll(true, true);
            return 1;
        }
        return 0;
    default: return 0;
    }
}

// Translates window coordinates to the control's own and sorts events into pressing, dragging,
// wheel and keys. What is not used up here goes to the base class.
intptr_t YListBoxBase::OnEvent(const YSystemEvent& event)
{
    const int32_t x = event.x - GetWindowX(), y = event.y - GetWindowY();
    const bool inside = Contains(GetClientRect(), x, y);
    switch (event.type)
    {
    case YSystemEvent::MouseMove:
        if (!selectOnMove)
        {
            YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
            if (pressed && itemMovable)
                DragStep(x, y);
            return 1;
        }
        // With selectOnMove, moving over an item selects it as a press would, but the check box
        // test below still asks for a real button press.
        [[fallthrough]];
    case YSystemEvent::LeftButtonDown:
    {
        moved = false;
        if (!inside)
            return 1;
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        pressed = true;
        const int32_t index = HitTest(x, y);
        if (!IsValidIndex(index))
            return 1;
        const uint32_t state = GetItemState(index);
        if (itemChecks && (state & HasCheckBox) != 0 && event.type == YSystemEvent::LeftButtonDown &&
            Contains(GetCheckBoxRect(index), x, y))
            ToggleItemCheck(index, true);
        else if (!(skipDisabled && (state & Enabled) == 0))
            OnItemClick(event, index);
        return 1;
    }
    case YSystemEvent::LeftButtonUp:
    {
        // Cleared before the inside test, so a release outside the list also ends the drag.
        pressed = false;
        if (moved)
        {
            Post(OnOrderChangeEnd);
            moved = false;
        }
        if (!inside)
            break;
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        const int32_t index = HitTest(x, y);
        if (IsValidIndex(index) && index == current)
            OnItemClick(event, index);
        return 1;
    }
    case YSystemEvent::MouseWheel:
    {
        if (selectOnMove)
            return 1;
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        // The wheel moves the current item, and the view follows it. A delta of 240 gives 2 steps
        // towards the start, multiplied by the column count for fixed rows.
        int32_t steps = event.wheelDelta / 120;
        if (HasFixedRows())
            steps *= columnCount;
        OnItemClick(event, current - steps);
        return 1;
    }
    case YSystemEvent::KeyDown:
        if (intptr_t handled = OnKeyDown(event))
            return handled;
        break;
    case YSystemEvent::KeyUp:
        if (event.keyCode >= YKeys::PageUp && event.keyCode <= YKeys::Down)
            return 1;
        if (event.keyCode == YKeys::Enter)
        {
            YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
            // These conditions follow the Enter handling in OnKeyDown, so the release of a key
            // used there is kept from the base class as well.
            if (multiSelect ||
                (itemChecks && IsValidIndex(current) && (GetItemState(current) & HasCheckBox) != 0) ||
                OnItemActivate.HandlerCount() > 0)
                return 1;
        }
        break;
    default: break;
    }
    return YControl::OnEvent(event);
}

int32_t YListBoxBase::GetCursor(int32_t x, int32_t y, YCursor*& custom)
{
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
        const int32_t index = HitTest(x, y);
        // HitTest gives the nearest item even for a point beside it, so the box itself has to be
        // tested too.
        if (IsValidIndex(index) && itemChecks && (GetItemState(index) & HasCheckBox) != 0 &&
            Contains(GetCheckBoxRect(index), x, y))
            return (GetItemState(index) & Enabled) != 0 ? YStdCursorLink : YStdCursorNo;
    }
    return YControl::GetCursor(x, y, custom);
}

void YListBoxBase::GetHelp(YXmlItem& element)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    YControl::GetHelp(element);
    element.SetAttribute("controlname", YTranslate(multiSelect ? "Multi-selection listbox" : "Listbox"));
    for (const HelpLine& line : HelpLines)
    {
        if ((line.condition == HelpCondition::Movable && !itemMovable) ||
            (line.condition == HelpCondition::MultiSelect && !multiSelect))
            continue;
        YAddUsageHint(element, line.text);
    }
}

// ---- Properties and state

void YListBoxBase::LoadProperties(YXmlItem& element)
{
    YControl::LoadProperties(element);
    LoadListProperties(element);
}

void YListBoxBase::LoadListProperties(YXmlItem& element)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    // A missing attribute leaves the option as it was. HasAttribute must come right before
    // IntegerOf, which reads the value it found.
    const auto flag = [&element](const char* name, bool& option) {
        if (element.HasAttribute(name))
            option = IntegerOf(element) != 0;
    };
    flag("multiselect", multiSelect);
    flag("selectonmove", selectOnMove);
    flag("itemchecks", itemChecks);
    flag("itemmovable", itemMovable);
    if (element.HasAttribute("itemheight"))
        itemHeight = std::max(0, ExtentOf(element));
    if (element.HasAttribute("columncount"))
        SetColumnCount(ExtentOf(element));
    if (element.HasAttribute("columnwidth"))
        SetColumnWidth(ExtentOf(element));
    if (element.HasAttribute("computecolumncount"))
        SetComputeColumnCount(IntegerOf(element) != 0);
    if (element.HasAttribute("minvisiblerows"))
        minVisibleRows = ExtentOf(element);
    // Takes effect only if the items exist already, as SetSelectedIndex ignores an index outside
    // the list.
    if (element.HasAttribute("selected"))
        SetSelectedIndex(IntegerOf(element), false);
}

// Items are stored by text, not by index, so their states can be found again after the order
// changes. Rows without text are left out, since FindItemByText could not find them. The result
// tells whether anything was written.
bool YListBoxBase::SaveItemStates(YXmlItem& element)
{
    bool result = false;
    if (IsValidIndex(current) && !GetItemText(current).IsEmpty())
    {
        element.SetAttribute("selected", GetItemText(current));
        result = true;
    }
    if (!itemChecks && !multiSelect)
        return result;
    const int32_t count = GetItemCount();
    for (int32_t i = 0; i < count; ++i)
    {
        const YString text = GetItemText(i);
        if (text.IsEmpty())
            continue;
        const uint32_t state = GetItemState(i);
        const int32_t check = itemChecks ? static_cast<int32_t>(state & CheckMask) : 0;
        const bool selected = multiSelect && (state & Selected) != 0;
        // The default state is not written; ClearItemStates restores it when loading.
        if (check == 0 && !selected)
            continue;
        YXmlItem* item = element.AddSubItem("item");
        item->SetAttribute("id", text);
        if (check != 0)
            item->SetAttributeInt("check", check);
        if (selected)
            item->SetAttributeInt("selected", 1);
        result = true;
    }
    return result;
}

bool YListBoxBase::SaveState(YXmlItem& element)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    const bool base = YControl::SaveState(element);
    // SaveItemStates stands first because || would skip it whenever the base class had saved
    // something.
    return SaveItemStates(element) || base;
}

// Saved items that no longer exist are skipped. The changes are made with notification, so
// handlers hear of the restored selection and checks.
void YListBoxBase::LoadItemStates(YXmlItem& element)
{
    if (HasList() && element.HasAttribute("selected"))
    {
        const int32_t index = FindItemByText(element.GetCachedAttribute());
        if (index >= 0)
            SetSelectedIndex(index, true);
    }
    if (!itemChecks && !multiSelect)
        return;
    for (int32_t k = 0; k < element.GetSubItemCount(); ++k)
    {
        YXmlItem& item = *element.GetSubItem(k);
        if (!YXmlItem::SameName(item.name, "item"))
            continue;
        const int32_t index = FindItemByText(item.GetAttribute("id"));
        if (index < 0)
            continue;
        // A saved item without a check value goes to 0, and rows without a check box are left
        // alone.
        if (itemChecks && (GetItemState(index) & HasCheckBox) != 0)
            SetItemCheck(index, item.HasAttribute("check") ? IntegerOf(item) : 0, true);
        SetItemSelected(index, item.HasAttribute("selected") && IntegerOf(item) != 0, true);
    }
}

// Old marks are cleared before the saved ones are applied, all under one write lock, so other
// threads that take the lock do not see the half-restored list.
void YListBoxBase::LoadState(YXmlItem& element)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    YControl::LoadState(element);
    ClearItemStates();
    LoadItemStates(element);
}
