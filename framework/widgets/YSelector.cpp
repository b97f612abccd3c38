/*
 * Draws a segmented switch and keeps its selected index in step with an optional value. Clicks,
 * arrow keys, loaded state and Refresh pass through SetSelectedIndex, which stores the index,
 * writes it to the value and repaints. Cell geometry comes from GetItemRect alone, so painting and
 * hit testing agree. The items and images vectors run in parallel: an index is valid in both or in
 * neither. Methods that change them hold the tree lock and call others that take it again, so the
 * code relies on the lock being re-entrant.
 */
#include "framework/widgets/YSelector.h"

#include "framework/core/YColor.h"
#include "framework/core/YSynchronizationObject.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YDrawer.h"
#include "framework/io/YXmlItem.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YWidgetSupport.h"

#include <algorithm>

namespace
{
// Pixels between a cell's image and its text.
constexpr int32_t ImageGap = 4;

// The colour with its alpha scaled by factor / 256.
uint32_t WithScaledAlpha(uint32_t colour, uint32_t factor)
{
    return YWithAlpha(colour, YScaledAlpha(colour >> 24, factor));
}

// The colour with its brightness moved by 40 (down when bright, up when dark).
uint32_t Shifted(uint32_t colour)
{
    const uint32_t r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
    const uint32_t m = std::max({r, g, b});
    const uint32_t shifted = m >= 128 ? m - 40 : m + 40;
    // Scaling by shifted / m keeps the channels in proportion: with m = 200 the target is 160, so
    // a channel of 100 becomes 80. Black would divide by zero, so each of its channels becomes 40
    // instead. The largest possible result is 127 + 40 = 167, which fits the channel's 8 bits.
    const auto channel = [&](uint32_t c) { return m == 0 ? shifted : c * shifted / m; };
    return (colour & 0xFF000000u) | channel(r) << 16 | channel(g) << 8 | channel(b);
}
} // namespace

YSelector::YSelector(YControl* parent, const YString& identifier, YValue* value, bool ownsValue)
    : YControl(parent, identifier)
{
    SetControlType(YControlTypeNoBackground);
    SetFlag(FlagHotTrack, true);
    SetValue(value);
    // This has to follow SetValue, which resets ownsValue to false; the other way round the
    // destructor would not delete a value handed over here.
    this->ownsValue = ownsValue;
}

YSelector::~YSelector()
{
    if (ownsValue)
        delete value;
}

void YSelector::ClearItems()
{
    items.clear();
    images.clear();
}

void YSelector::SetValue(YValue* newValue)
{
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        ClearItems();
        // Passing the current pointer again must not delete it, because its settings are read
        // below.
        if (ownsValue && newValue != value)
            delete value;
        // A value given later is the caller's; only the constructor's
        // argument can hand one over.
        ownsValue = false;
        value = newValue;
        if (value != nullptr)
        {
            const int32_t count = value->GetCount();
            for (int32_t i = 0; i < count; ++i)
                AddItem(value->GetTextAtIndex(i));
            selected.Store(YSelectorIndex(count, value->GetPosition()));
            selected.set = true;
        }
    }
    // Runs after the lock's block has ended, when the new cells are complete and can be measured.
    UpdateLayout();
}

void YSelector::AddItem(const YString& text)
{
    AddItem(text, nullptr);
}

void YSelector::AddItem(const YString& text, YBitmap* image)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    items.push_back(text);
    // A null image still takes a slot, which keeps the two vectors at equal length.
    images.push_back(image);
}

YBitmap* YSelector::GetItemImage(int32_t index) const
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    return index >= 0 && index < GetItemCount() ? images[static_cast<size_t>(index)] : nullptr;
}

YString YSelector::GetItemText(int32_t index) const
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    return index >= 0 && index < GetItemCount() ? items[static_cast<size_t>(index)] : YString();
}

int32_t YSelector::GetSelectedIndex() const
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    return selected.Load();
}

// Each of the three branches returns early when the binding or index is already the wanted one, so
// there is no repaint, no write to the value and no notification. The comparison uses the
// requested number before clamping. With three cells and index 0 selected, a request for 7 is
// stored, clamped to 2 and passed to the value as 2.
void YSelector::SetSelectedIndex(const YValueRef<int32_t>& variable, bool notify)
{
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        if (!variable.IsSelfContained())
        {
            selected.set = true;
            if (selected.target == variable.target)
                return;
            selected.target = variable.target;
        }
        else if (variable.set)
        {
            selected.set = true;
            if (selected.Load() == variable.Number())
                return;
            selected.Store(variable.Number());
        }
        else
        {
            if (selected.IsSelfContained())
                return;
            selected.target = &selected.local;
        }
        // With no cells the upper bound is held at 0, because std::clamp needs a lower bound that
        // does not exceed the upper one; the index is then 0.
        selected.Store(std::clamp(selected.Load(), 0, std::max(GetItemCount() - 1, 0)));
        selected.set = true;
        if (value != nullptr)
            value->SetIndex(selected.Load());
    }
    Invalidate();
    if (notify)
        PostNotify();
}

YRect YSelector::GetItemRect(int32_t index) const
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    const int32_t n = GetItemCount();
    // Edges are inclusive, so a right edge below the left one makes a rectangle that no point can
    // hit.
    if (index < 0 || index >= n)
        return YRect{0, 0, -1, -1};
    const YRect& active = GetActiveRect();
    const int32_t start = vertical ? active.top : active.left;
    int32_t rest = vertical ? active.bottom - active.top + 1 : active.right - active.left + 1;
    int32_t position = start, length = 0;
    // Each cell takes an equal share of what is left: 100 pixels for three cells give 33, then 67
    // / 2 = 33, then 34. The cells start at 0, 33 and 66 and fill the length without a gap. The
    // divisor is at least 1 because k stays below n.
    for (int32_t k = 0; k <= index; ++k)
    {
        position += length;
        length = rest / (n - k);
        rest -= length;
    }
    if (vertical)
        return YRect{active.left, position, active.right, position + length - 1};
    return YRect{position, active.top, position + length - 1, active.bottom};
}

int32_t YSelector::GetItemAt(int32_t x, int32_t y) const
{
    for (int32_t i = 0; i < GetItemCount(); ++i)
    {
        const YRect r = GetItemRect(i);
        if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom)
            return i;
    }
    return -1;
}

void YSelector::GetContentSize(int32_t& width, int32_t& height)
{
    int32_t w = 0, h = 0;
    for (size_t i = 0; i < items.size(); ++i)
    {
        const YPoint size = YMeasureWidgetText(*this, items[i]);
        // An image is a square of the text's height with a gap after it.
        w = std::max(w, size.x + (images[i] != nullptr ? size.y + ImageGap : 0));
        h = std::max(h, size.y);
    }
    const int32_t n = GetItemCount();
    // The cells are of equal size, so the largest text counts for each of them: a row with texts
    // 30 and 50 pixels wide needs (50 + 2) * 2 = 104.
    width = vertical ? w + 2 : (w + 2) * n;
    height = vertical ? (h + 2) * n : h + 2;
}

void YSelector::Refresh()
{
    Invalidate();
    // Picks up a position the value has taken on by other means. If it equals the selected index,
    // SetSelectedIndex returns at once and nothing is written back.
    if (value != nullptr)
        SetSelectedIndex(YSelectorIndex(value->GetCount(), value->GetPosition()), false);
}

void YSelector::OnPlaced()
{
    Refresh();
    YControl::OnPlaced();
}

void YSelector::PaintContent(YDrawer& drawer)
{
    const uint32_t base = drawer.GetStdColor(YStdColorShape);
    if (HasFocus() || alwaysShaded)
        drawer.FillRectangle(GetActiveRect(), WithScaledAlpha(base, 15), YColorOp::Alphablend);
    const int32_t current = GetSelectedIndex();
    for (int32_t i = 0; i < GetItemCount(); ++i)
    {
        const YRect r = GetItemRect(i);
        if (framedSelection && i == current)
        {
            const uint32_t shifted = Shifted(base);
            // The cell is split into two halves whose colours mirror each other. For rows 0 to 19
            // the middle is 9, giving 0 to 9 and 10 to 19, so no row is painted twice.
            const int32_t middle = (r.top + r.bottom) / 2;
            drawer.FillRectangleGradient(YRect{r.left, r.top, r.right, middle}, base, shifted, 1,
                                         YColorOp::Alphablend);
            drawer.FillRectangleGradient(YRect{r.left, middle + 1, r.right, r.bottom}, shifted, base, 1,
                                         YColorOp::Alphablend);
            // The selected cell's text in inverted colours.
            SetFlag(FlagInvertColors, true);
            PaintItem(drawer, r, i);
            // The flag belongs to the whole control, so it must be cleared before the next cell is
            // drawn.
            SetFlag(FlagInvertColors, false);
            continue;
        }
        if (!framedSelection)
        {
            // Selection wins over hover when both fall on the same cell. The framed look shows no
            // hover at all.
            const uint32_t tint = i == current ? 90 : (i == hoverIndex ? 30 : 0);
            if (tint != 0)
                drawer.FillRectangle(r, WithScaledAlpha(base, tint), YColorOp::Alphablend);
        }
        PaintItem(drawer, r, i);
    }
}

void YSelector::PaintItem(YDrawer& drawer, const YRect& cell, int32_t index)
{
    const YString& text = items[static_cast<size_t>(index)];
    YBitmap* image = images[static_cast<size_t>(index)];
    // A bitmap without pixels has no source rectangle to stretch, so the cell falls back to
    // centred text.
    if (image == nullptr || image->Width() < 1 || image->Height() < 1)
    {
        YDrawWidgetText(drawer, cell, text, YWidgetCenteredText);
        return;
    }
    // Image and text side by side, centred in the cell together.
    const YPoint size = YMeasureWidgetText(*this, text);
    // A 40 by 12 text in a 100 by 20 cell gives side 12 and total 12 + 4 + 40 = 56. The image then
    // starts 22 pixels into the cell and the text at 38. When both together are wider than the
    // cell, the image starts at its left edge.
    const int32_t side = std::max(1, std::min(size.y, cell.bottom - cell.top + 1));
    const int32_t total = side + ImageGap + size.x;
    const int32_t left = cell.left + std::max(0, (cell.right - cell.left + 1 - total) / 2);
    const int32_t top = cell.top + (cell.bottom - cell.top + 1 - side) / 2;
    drawer.StretchBlt(YRect{left, top, left + side - 1, top + side - 1}, *image,
                      YRect{0, 0, image->Width() - 1, image->Height() - 1}, 255, YColorOp::Alphablend);
    YDrawWidgetText(drawer, YRect{left + side + ImageGap, cell.top, cell.right, cell.bottom}, text,
                    YWidgetLeftText | 16);
}

void YSelector::SetHover(int32_t index)
{
    // Mouse moves within one cell end here and cause no repaint.
    if (index == hoverIndex)
        return;
    hoverIndex = index;
    Invalidate();
}

intptr_t YSelector::OnEvent(const YSystemEvent& event)
{
    const int32_t x = event.x - GetWindowX(), y = event.y - GetWindowY();
    if (int32_t target; YArrowSelectsNeighbour(event, GetSelectedIndex(), GetItemCount(), target))
    {
        // A negative target leaves the selection alone, but the event still counts as handled.
        if (target >= 0)
            SetSelectedIndex(target, true);
        return 1;
    }
    switch (event.type)
    {
    case YSystemEvent::LeftButtonDown:
        if (InActiveRect(x, y))
            if (const int32_t index = GetItemAt(x, y); index >= 0)
                SetSelectedIndex(index, true);
        // A press also updates the hover cell, so the tint is right even if no move came before
        // it. A press that selects nothing gets here too.
        [[fallthrough]];
    case YSystemEvent::MouseMove:
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        SetHover(GetItemAt(x, y));
        return 1;
    }
    case EventMouseLeave:
        if (hoverIndex >= 0)
            SetHover(-1);
        return 1;
    default: break;
    }
    return YControl::OnEvent(event);
}

bool YSelector::SaveState(YXmlItem& element)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    YControl::SaveState(element);
    element.SetAttributeInt("selected", selected.Load());
    return true;
}

void YSelector::LoadState(YXmlItem& element)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    YControl::LoadState(element);
    // The index is held to the cells present now, so they have to be added before the state is
    // loaded.
    SetSelectedIndex(YLoadSelectedIndex(element, selected.Load(), GetItemCount()), false);
}
