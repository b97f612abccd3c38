/*
 * Keeps a row of tabs and the pages behind them in step with one selected index, and handles the
 * row's layout, scrolling, painting and input. Clicks, arrow keys, the tab menu and loaded state
 * all end in SetSelected, which stores the index and calls Refresh; Refresh shows the selected
 * page, scrolls its tab into view and updates the arrow buttons. Hit tests, scrolling and painting
 * all take their geometry from GetTabRect, so a change there moves them together. Tabs, index and
 * scroll offset are guarded by the tree lock, which nested calls take again while it is held. A
 * bound integer can change from outside, so the index is clamped or range-checked before it picks
 * a tab.
 */
#include "framework/widgets/YTabSet.h"

#include "framework/controls/YControlGeometry.h"
#include "framework/controls/YLayoutSide.h"
#include "framework/core/YSynchronizationObject.h"
#include "framework/graphics/YDrawer.h"
#include "framework/graphics/YWindows.h"
#include "framework/io/YXmlItem.h"
#include "framework/styles/YStyle.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YControlHelp.h"
#include "framework/widgets/YMenu.h"
#include "framework/widgets/YWidgetSupport.h"

#include <algorithm>

namespace
{
// Standard icons of the scroll buttons.
constexpr int32_t IconLeft = 0;
constexpr int32_t IconRight = 1;
// Alpha factor of the "shape" fill of tabs drawn without the tab look.
constexpr uint32_t ShapeTint = 30;
} // namespace

YTabSet::YTabSet(YControl* parent, const YString& identifier, bool fitAll)
    : YControl(parent, identifier), fitAllButtons(fitAll)
{
    // The control type also picks the look: PaintTab and PaintContent draw style tabs for this
    // type and plain tinted fills for another one.
    SetControlType(YControlTypeTabSet);
    SetFlag(FlagHotTrack, true);
    SetLayoutRatio(GetLayoutRatioX(), 0);
    const YPoint size = GetGeometry().DefaultSize(*this);
    SetSizeX(size.x);
    SetSizeY(size.y);
    SetMinimalWidth(0);
    SetMinimalHeight(0);
    // Builds one arrow button. The icon is set before YSizeToContent so that the size can follow
    // it, and the button is no tab stop, so the keyboard focus stays with the tab set.
    const auto arrow = [this](const char* id, int32_t icon, void (YTabSet::*handler)(const YOnClickParams&),
                              YLayoutSide* layout) {
        auto* button = new YRepeaterButton(this, YString(id), YString());
        button->SetIcon(icon);
        YSizeToContent(*button);
        button->OnButtonClick.Connect(this, handler);
        button->SetFlag(FlagTabStop, false);
        button->SetFlag(FlagUseParentHelp, true);
        layout->AddControl(button);
        return button;
    };
    leftButton = arrow("Down", IconLeft, &YTabSet::ScrollLeft, new YLayoutLeft(this));
    rightButton = arrow("Up", IconRight, &YTabSet::ScrollRight, new YLayoutRight(this));
}

YTabSet::Sizes YTabSet::TabSizes() const
{
    Sizes sizes;
    if (YStyle* style = YWidgetStyleOf(*this))
    {
        sizes.left = style->GetMetric(YMetricTabSetLeftSize);
        sizes.right = style->GetMetric(YMetricTabSetRightSize);
        sizes.overlap = style->GetMetric(YMetricTabSetOverlapSize);
    }
    return sizes;
}

// Without tabs this answers 0, which is no valid index either, so callers that go on to access a
// tab check for an empty list first.
int32_t YTabSet::Clamped(int32_t index) const
{
    return std::clamp(index, 0, std::max(GetTabCount() - 1, 0));
}

int32_t YTabSet::GetSelected() const
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    return Clamped(selected.Load());
}

void YTabSet::AddTab(const YString& text, YControl* page, int32_t width)
{
    YContent content(text, YWidgetCenteredText);
    // The tab's own borders surround the text.
    content.Private().SetBorders(0, 0);
    AddTab(content, page, width);
}

void YTabSet::AddTab(const YContent& content, YControl* page, int32_t width)
{
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        if (width == 0)
        {
            int32_t height = 0;
            content.Measure(*YMeasuringDrawer(*this), width, height);
        }
        tabs.push_back(Item{page, content, width});
    }
    // The first tab needs a Refresh to show its page even before placing. Pages of later tabs
    // added before placing are hidden by the Refresh in OnPlaced.
    if (GetTabCount() == 1 || IsTreePlaced())
        Refresh();
}

// Works on one of three cases: adopt an outside location, store a number in the current location,
// or return to the own one. When the binding or the number is already in effect it returns early,
// and then nothing is posted even if notify is true.
void YTabSet::SetSelected(const YValueRef<int32_t>& binding, bool notify)
{
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        if (!binding.IsSelfContained())
        {
            if (selected.target == binding.target)
                return;
            selected.target = binding.target;
        }
        else if (binding.set)
        {
            // Compares the raw numbers before clamping. With three tabs and index 2 selected, a
            // request for 7 is not equal, is stored and clamped back to 2, and still refreshes and
            // notifies.
            if (selected.Load() == binding.Number())
                return;
            selected.Store(binding.Number());
        }
        else
        {
            if (selected.IsSelfContained())
                return;
            selected.target = &selected.local;
        }
        // Writes the clamped index back through the reference, so a bound integer outside the tabs
        // is itself corrected here.
        selected.Store(Clamped(selected.Load()));
        // The pages hidden and shown are laid out by one pass at the end.
        YControl* window = GetRoot();
        const bool placed = window->GetFlag(FlagTreePlaced);
        window->SetFlag(FlagTreePlaced, false);
        Refresh();
        // The former value is put back rather than true, so a window that was not placed yet
        // remains so.
        window->SetFlag(FlagTreePlaced, placed);
        window->UpdateLayout();
    }
    if (notify)
        PostNotify();
}

void YTabSet::SetFitAllButtons(bool fitAll)
{
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        if (fitAll == fitAllButtons)
            return;
        fitAllButtons = fitAll;
        // ScrollToTab leaves the offset alone in fit-all mode, so it has to be reset here. On the
        // way back to scrolling mode Refresh scrolls to the selected tab from 0.
        if (fitAll)
            scrollOffset = 0;
    }
    if (IsTreePlaced())
    {
        Refresh();
        Invalidate();
    }
}

// Neighbouring rectangles share the overlap, and the result is not cut to the active rectangle: a
// scrolled-out tab gets coordinates outside it.
YRect YTabSet::GetTabRect(int32_t k) const
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    const YRect& a = GetActiveRect();
    const int32_t n = GetTabCount();
    if (n == 0)
        return a;
    const Sizes s = TabSizes();
    const int32_t d = s.Step();
    if (fitAllButtons)
    {
        // The tabs share the width; the remainders are spread and the last
        // tab ends at the right edge.
        const int64_t w = int64_t(a.right) - int64_t(n - 1) * d - a.left - s.right - s.left;
        const int32_t left = a.left + k * d + static_cast<int32_t>(k * w / n);
        const int32_t right = a.left + k * d + s.left + s.right + static_cast<int32_t>((k + 1) * w / n);
        return YRect{left, a.top, right, a.bottom};
    }
    // Each earlier tab advances the start by its content width plus d. With borders of 10 and 10,
    // an overlap of 5 and widths of 50 and 60, the unscrolled tabs span 0 to 69 and 65 to 144.
    int32_t left = a.left - scrollOffset;
    for (int32_t i = 0; i < k && i < n; ++i)
        left += tabs[static_cast<size_t>(i)].width + d;
    const int32_t width = k >= 0 && k < n ? tabs[static_cast<size_t>(k)].width : 0;
    return YRect{left, a.top, left + s.left + width + s.right - 1, a.bottom};
}

int32_t YTabSet::HitTestTab(int32_t x, int32_t y) const
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    for (int32_t i = 0; i < GetTabCount(); ++i)
    {
        const YRect r = GetTabRect(i);
        if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom)
            return i;
    }
    return -1;
}

YRect YTabSet::GetTabTextRect(const YRect& rect) const
{
    const Sizes s = TabSizes();
    return YRect{rect.left + s.left, rect.top, rect.right - s.right, rect.bottom};
}

// Moves the row just far enough to show tab k. The gap at the right end is closed first, because
// that shifts every tab and the rectangle of k must be read with the new offset.
void YTabSet::ScrollToTab(int32_t k)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    const int32_t n = GetTabCount();
    if (n < 2)
    {
        scrollOffset = 0;
        return;
    }
    const YRect& a = GetActiveRect();
    // Before placing there is no row to scroll: the offset would be
    // measured against an empty rectangle.
    if (fitAllButtons || a.right < a.left)
        return;
    const int32_t old = scrollOffset;
    // No empty space right of the last tab.
    YRect r = GetTabRect(n - 1);
    // With an active range of 0 to 199 and a last tab ending at 149, an offset of 80 drops to 30.
    // If the whole row is narrower than the range the offset goes below 0 here, and the final max
    // brings it back.
    if (r.right < a.right)
        scrollOffset += r.right - a.right;
    r = GetTabRect(Clamped(k));
    if (r.left < a.left || r.right > a.right)
    {
        // A tab that is cut at the left, or as wide as the row or wider, is aligned at its left
        // edge so that its start shows. Otherwise it is aligned at the right: in a range of 0 to
        // 199 a tab from 180 to 239 adds 40 and ends at 199.
        if (a.right - a.left + 1 <= r.right - r.left + 1 || r.left < a.left)
            scrollOffset += r.left - a.left;
        else
            scrollOffset += r.right - a.right;
    }
    scrollOffset = std::max(scrollOffset, 0);
    if (scrollOffset != old)
    {
        Invalidate();
        UpdateScrollButtons();
    }
}

void YTabSet::UpdateScrollButtons()
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    const int32_t n = GetTabCount();
    if (fitAllButtons || n == 0)
    {
        leftButton->SetVisible(false);
        rightButton->SetVisible(false);
        return;
    }
    const YRect& a = GetActiveRect();
    const Sizes s = TabSizes();
    // The probe is set in from the edge by a border width, since the strip at the very edge can
    // belong to a neighbour's overlap and the lowest index wins a hit. With a right border of 10
    // and an overlap of 5, tab 1 aligned at 0 still shares 0 to 4 with tab 0, while 10 lies past
    // it.
    const int32_t first = HitTestTab(a.left + s.right, a.top);
    leftButton->SetEnabled(first > 0);
    leftButton->SetVisible(true);
    const int32_t last = HitTestTab(a.right - s.left, a.bottom);
    // A probe that hits no tab gives -1, which means that the row ends before the right edge, so
    // there is nothing to scroll to.
    rightButton->SetEnabled(last >= 0 && last < n - 1);
    rightButton->SetVisible(true);
}

void YTabSet::ScrollLeft(const YOnClickParams&)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    if (scrollOffset <= 0)
        return;
    const int32_t first = HitTestTab(GetActiveRect().left, GetActiveRect().top);
    // When tab 0 itself is cut by the left edge, first - 1 is -1; raised to 0 it brings that tab
    // fully into view.
    ScrollToTab(std::max(first - 1, 0));
}

void YTabSet::ScrollRight(const YOnClickParams&)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    const int32_t next = HitTestTab(GetActiveRect().right, GetActiveRect().bottom) + 1;
    // When the last tab is the one at the right edge, the next index is one too high; clamping it
    // scrolls the rest of the last tab into view.
    ScrollToTab(Clamped(next));
}

void YTabSet::Refresh()
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    if (tabs.empty())
        return;
    // A bound integer may hold anything: every use is held inside the tabs.
    const int32_t current = Clamped(selected.Load());
    // Hiding comes before showing, so a page shared by several tabs ends up visible when one of
    // them is selected.
    for (int32_t i = 0; i < GetTabCount(); ++i)
        if (YControl* page = tabs[static_cast<size_t>(i)].page; page != nullptr && i != current)
            page->SetVisible(false);
    if (YControl* page = tabs[static_cast<size_t>(current)].page)
        page->SetVisible(true);
    ScrollToTab(current);
    UpdateScrollButtons();
}

void YTabSet::OnPlaced()
{
    YControl::OnPlaced();
    Refresh();
    // Refresh returns early without tabs, so this call is what hides the arrow buttons of an empty
    // set.
    UpdateScrollButtons();
}

// The incoming height is a limit to wrap against, and the outgoing one is raised if a content
// needs more. Borders come on top of the content widths.
void YTabSet::GetContentSize(int32_t& width, int32_t& height)
{
    const int32_t n = GetTabCount();
    if (n == 0)
    {
        width = 0;
        height = 0;
        return;
    }
    const std::unique_ptr<YDrawer> drawer = YMeasuringDrawer(*this);
    int32_t widest = 0, tallest = 0;
    for (const Item& tab : tabs)
    {
        int32_t w = tab.content.GetNaturalWidth(*drawer), h = tab.content.GetNaturalHeight(*drawer);
        // A content that wraps may take the whole height for a narrower width.
        if (h < height && tab.content->WrapsText(0))
            if (const int32_t narrower = tab.content.GetWidthForHeight(*drawer, height); narrower < w)
            {
                w = narrower;
                h = height;
            }
        widest = std::max(widest, w);
        tallest = std::max(tallest, h);
    }
    const Sizes s = TabSizes();
    height = std::max(height, tallest);
    // Fit-all tabs share the width evenly, so each is counted as wide as the widest: three tabs
    // with a widest content of 50, borders of 10 and 10 and an overlap of 5 need 210 - 10 = 200. A
    // scrolling row only asks for room for its widest tab.
    width = fitAllButtons ? n * (widest + s.left + s.right) - s.overlap * (n - 1) : widest + s.left + s.right;
}

void YTabSet::SetHover(int32_t index)
{
    // Mouse moves arrive here constantly; only a change of the tab under the pointer causes a
    // repaint.
    if (index == hoverIndex)
        return;
    hoverIndex = index;
    Invalidate();
}

intptr_t YTabSet::OnEvent(const YSystemEvent& event)
{
    const int32_t x = event.x - GetWindowX(), y = event.y - GetWindowY();
    if (int32_t target; YArrowSelectsNeighbour(event, GetSelected(), GetTabCount(), target))
    {
        // A negative target means there is no neighbour to select; the key still counts as
        // handled.
        if (target >= 0)
            SetSelected(target, true);
        return 1;
    }
    switch (event.type)
    {
    case YSystemEvent::LeftButtonDown:
        // GetTabRect does not stop at the active rectangle, so without this test a click beside
        // the row could select a tab that is scrolled out.
        if (InActiveRect(x, y))
            if (const int32_t index = HitTestTab(x, y); index >= 0)
                SetSelected(index, true);
        // Selecting may have scrolled the row, so the hover is worked out again for the tab now
        // under the pointer.
        [[fallthrough]];
    case YSystemEvent::MouseMove:
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        SetHover(HitTestTab(x, y));
        return 1;
    }
    case YSystemEvent::RightButtonDown: return 1;
    case YSystemEvent::RightButtonUp:
        if (!fitAllButtons)
            ShowTabMenu();
        return 1;
    default: break;
    }
    return YControl::OnEvent(event);
}

void YTabSet::ShowTabMenu()
{
    // The lock covers only the filling of the menu and is released before the menu runs. The tab
    // count may differ afterwards, so the chosen index is checked against it again.
    YMenu menu(this, YString());
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
        for (int32_t i = 0; i < GetTabCount(); ++i)
            menu.AddItem(new YMenuItem(tabs[static_cast<size_t>(i)].content, i));
    }
    const int32_t chosen = menu.ShowAndGetValue(this);
    if (chosen < 0 || chosen >= GetTabCount())
        return;
    // SetSelected posts nothing when the index is unchanged, so the notification is posted
    // separately; passing true as well would post twice on a change.
    SetSelected(chosen, false);
    PostNotify();
}

// Offers plain key presses to the shortcuts of the selected page before the normal handling. A raw
// index outside the tabs gives no page here, so the event goes straight to the base.
intptr_t YTabSet::PreviewEvent(YControl* child, const YSystemEvent& event)
{
    YControl* page = nullptr;
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
        const int32_t index = selected.Load();
        if (index >= 0 && index < GetTabCount())
            page = tabs[static_cast<size_t>(index)].page;
    }
    if (page != nullptr)
    {
        const int32_t key = static_cast<int32_t>(event.keyCode);
        if (event.type == YSystemEvent::KeyDown &&
            page->shortcuts.Fire(YWindows::Get(), 0, reinterpret_cast<intptr_t>(this), key, event.inputState, event.x,
                                 event.y, YControlShortcuts::Plain, 0, 0))
            return 1;
        // The release of a shortcut key is taken without firing anything, so it does not reach the
        // base as a stray key.
        if (event.type == YSystemEvent::KeyUp && page->shortcuts.Matches(key, event.inputState, YControlShortcuts::Plain))
            return 1;
    }
    return YControl::PreviewEvent(child, event);
}

int32_t YTabSet::GetCursor(int32_t x, int32_t y, YCursor*& custom)
{
    return HitTestTab(x, y) >= 0 ? CursorLink : YControl::GetCursor(x, y, custom);
}

void YTabSet::DrawItem(YDrawer& drawer, int32_t index, const YRect& rect, uint32_t drawState)
{
    const uint32_t saved = drawer.GetDrawState();
    drawer.SetDrawState(drawState);
    tabs[static_cast<size_t>(index)].content.Draw(drawer, rect);
    drawer.SetDrawState(saved);
}

void YTabSet::PaintTab(YDrawer& drawer, int32_t i, bool isSelected, const YRect& clip, uint32_t state)
{
    const YRect& a = GetActiveRect();
    const int32_t h = GetCurrentHeight();
    const YRect r = GetTabRect(i);
    // Horizontally the tab is cut to the active rectangle, so a scrolled tab does not paint beyond
    // the row; vertically it may use the full height of the control, as the tab look does.
    const YRect visible{std::max({a.left, r.left, clip.left}), std::max(clip.top, 0),
                        std::min({a.right, r.right, clip.right}), std::min(clip.bottom, h - 1)};
    if (visible.right < visible.left || visible.bottom < visible.top)
        return;
    YClipRectScope scope(drawer, visible, false);
    const YRect whole{r.left, 0, r.right, h - 1};
    YStyle* style = YWidgetStyleOf(*this);
    const bool tabLook = GetControlType() == YControlTypeTabSet;
    if (tabLook && style != nullptr)
        style->DrawTab(*this, drawer, whole, isSelected);
    const uint32_t hover = i == hoverIndex ? uint32_t(DrawHot) : 0;
    if (isSelected && !tabLook)
    {
        drawer.FillRectangle(whole, drawer.GetStdColor(YStdColorShape), YColorOp::Alphablend);
        // The content of the selected tab in inverted colours.
        SetFlag(FlagInvertColors, true);
        DrawItem(drawer, i, GetTabTextRect(r), state | hover);
        SetFlag(FlagInvertColors, false);
        return;
    }
    DrawItem(drawer, i, GetTabTextRect(r), state | hover);
}

void YTabSet::PaintContent(YDrawer& drawer)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    if (tabs.empty())
        return;
    // The hot state of the control is removed here and added back in PaintTab for the hovered tab
    // alone; otherwise every tab would look hovered.
    const uint32_t state = static_cast<uint32_t>(GetDrawState()) & ~uint32_t(DrawHot);
    const YRect clip = drawer.GetClipRect();
    if (GetControlType() != YControlTypeTabSet)
    {
        const uint32_t shape = drawer.GetStdColor(YStdColorShape);
        // Scales the colour's own alpha by ShapeTint / 256. Adding 1 makes an opaque 255 come out
        // as exactly 30, and 127 as 15.
        const uint32_t alpha = (((shape >> 24) + 1) * ShapeTint) >> 8;
        drawer.FillRectangle(clip, (shape & 0x00FFFFFFu) | (alpha << 24), YColorOp::Alphablend);
    }
    const int32_t current = Clamped(selected.Load());
    for (int32_t i = 0; i < GetTabCount(); ++i)
        if (i != current)
            PaintTab(drawer, i, false, clip, state);
    // The selected tab last, over its neighbours.
    PaintTab(drawer, current, true, clip, state);
}

void YTabSet::LoadProperties(YXmlItem& element)
{
    YControl::LoadProperties(element);
    if (element.HasAttribute("fitallbuttons"))
        SetFitAllButtons(LenientInteger(element.GetAttribute("fitallbuttons")) != 0);
    YXmlItem* items = element.GetOrAddSubItem("items");
    for (int32_t k = 0; k < items->GetSubItemCount(); ++k)
    {
        YXmlItem* item = items->GetSubItem(k);
        if (!YXmlItem::SameName(item->GetName(), "item"))
            continue;
        YContent content;
        content.LoadProperties(*item);
        // A described width is held like the control's own sizes.
        AddTab(content, nullptr, DescribedExtent(LenientInteger(item->GetAttribute("size", "0"))));
    }
}

bool YTabSet::SaveState(YXmlItem& element)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    YControl::SaveState(element);
    element.SetAttributeInt("selected", GetSelected());
    return true;
}

void YTabSet::LoadState(YXmlItem& element)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    YControl::LoadState(element);
    // The index goes through SetSelected as a number, so it is written to a bound integer if there
    // is one. Restoring state sends no notification.
    SetSelected(YLoadSelectedIndex(element, GetSelected(), GetTabCount()), false);
}

void YTabSet::GetHelp(YXmlItem& document)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    YControl::GetHelp(document);
    YSetControlKind(document, "Tab-set",
                    "Tab-set is typically used whereever there is too much to edit, but not enough space to fit. It "
                    "can be also used to switch between possible alternatives.",
                    {
                        "<control>Left mouse button</control> selects a tab.",
                        "<control>Right mouse button</control> shows a menu containing all of the tabs. This can be "
                        "useful when there are too many of them and cannot fit in the control.",
                        "<control>Left and right arrows</control> select neighboring tab.",
                        "Click on one of the buttons on the border to scroll in the control and show currently "
                        "invisible tabs.",
                    });
}
