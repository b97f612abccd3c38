/*
 * Shows a container through a frame that may be smaller, with scroll bars to move it. The
 * constructor builds both bars, their layout and the container; after that, sizes and positions
 * meet in OnPlaced. It sets each visible bar's range and page from the container's minimal size
 * and the client area, then reads the bar's position back as the container's negative offset. A
 * user's change on a bar, or Refresh, runs UpdateLayout, which leads back to OnPlaced. The scroll
 * position lives in the bars alone.
 */
#include "framework/widgets/YScroller.h"

#include "framework/controls/YLayoutCorner.h"
#include "framework/controls/YPanel.h"
#include "framework/core/YSynchronizationObject.h"
#include "framework/io/YXmlItem.h"
#include "framework/styles/YStyle.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YScrollBar.h"
#include "framework/widgets/YWidgetSupport.h"

#include <algorithm>

// Both bars are created whatever shownBars says; its bits only decide visibility. The other
// methods therefore use the bar pointers without a null check.
YScroller::YScroller(YControl* parent, const YString& identifier, int32_t shownBars, int32_t controlType)
    : YControl(parent, identifier)
{
    SetFlag(FlagTabStop, false);
    SetFlag(FlagPassive, true);
    SetControlType(controlType);
    auto* corner = new YLayoutCorner(this);
    YStyle* style = YWidgetStyleOf(*this);
    const int32_t spacing = style != nullptr ? style->GetMetric(YMetricScrollerLayoutSpace) : 0;
    const auto makeBar = [&](const char* name, int32_t orientation, bool shown, YLayout& edge) {
        auto* bar = new YScrollBar(this, YString(name), orientation, 0, 100, 0, 10, 1);
        bar->OnNotify.Connect(this, &YScroller::OnBarChanged);
        bar->SetStep(Step);
        bar->SetVisible(shown);
        // A bar spans the scroller: the length it was last given is no
        // minimum (the scroller may become shorter than its content was).
        if (orientation == YScrollBar::Vertical)
            bar->SetLayoutRatio(bar->GetLayoutRatioX(), 1);
        else
            bar->SetLayoutRatio(1, bar->GetLayoutRatioY());
        edge.AppendControl(bar);
        corner->SetExtraSpacing(spacing);
        return bar;
    };
    horizontalBar = makeBar("hscrollbar", YScrollBar::Horizontal, (shownBars & HorizontalBar) != 0,
                            corner->BottomEdge());
    verticalBar = makeBar("vscrollbar", YScrollBar::Vertical, (shownBars & VerticalBar) != 0, corner->RightEdge());
    container = new YContainer(this, "container");
    container->SetFlag(FlagHelpButtonRule, true);
    SetFlag(FlagChildrenExtentsCount, false);
    MakePassiveBlock();
}

void YScroller::OnBarChanged(const YOnNotifyParams&)
{
    UpdateLayout();
}

void YScroller::Refresh()
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    // Measuring comes first because OnPlaced reads the container's minimal size.
    container->ComputeMinimalSizes();
    UpdateLayout();
}

void YScroller::LoadProperties(YXmlItem& element)
{
    YControl::LoadProperties(element);
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    if (element.HasAttribute(YString("hscrollbar")))
        horizontalBar->SetVisible(YString::ToInt64(element.GetCachedAttribute()) != 0);
    if (element.HasAttribute(YString("vscrollbar")))
        verticalBar->SetVisible(YString::ToInt64(element.GetCachedAttribute()) != 0);
}

void YScroller::GetContentSize(int32_t& width, int32_t& height)
{
    // A direction with a visible bar asks for nothing, so the scroller can become smaller than its
    // content there.
    width = horizontalBar->IsVisible() ? 0 : container->GetMinimalWidth();
    height = verticalBar->IsVisible() ? 0 : container->GetMinimalHeight();
}

void YScroller::OnPlaced()
{
    YControl::OnPlaced();
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    const bool horizontal = horizontalBar->IsVisible(), vertical = verticalBar->IsVisible();
    if (!horizontal && !vertical)
        return;
    const YRect& client = GetClientRect();
    // Rectangle edges are inclusive, so 0 to 99 is 100 pixels.
    const int32_t cw = std::max(0, client.right - client.left + 1), ch = std::max(0, client.bottom - client.top + 1);
    const int32_t width = std::max(cw, container->GetMinimalWidth());
    const int32_t height = std::max(ch, container->GetMinimalHeight());
    // One axis: the bar's range and page, the container's offset and length.
    const auto axis = [](YScrollBar& bar, bool shown, int32_t visible, int32_t full, int32_t& offset) {
        // Without a bar the offset stays 0 and the container gets just the client length.
        if (!shown)
            return visible;
        // The bar is updated without notification, since a notification would reach OnBarChanged
        // and start another layout. The position is read only afterwards because SetRange may have
        // clamped it. With 300 pixels visible of 1000 and position 250, the container becomes 1000
        // long at offset -250.
        if (full > visible)
            bar.SetRange(0, full, bar.GetPosition(), visible, false);
        else
            bar.DisableScrolling(false);
        offset = -bar.GetPosition();
        return full;
    };
    int32_t offsetX = 0, offsetY = 0;
    const int32_t containerWidth = axis(*horizontalBar, horizontal, cw, width, offsetX);
    const int32_t containerHeight = axis(*verticalBar, vertical, ch, height, offsetY);
    container->SetPosition(0, 0);
    container->SetOffset(offsetX, offsetY);
    container->SetSizeX(containerWidth);
    container->SetSizeY(containerHeight);
}

intptr_t YScroller::OnEvent(const YSystemEvent& event)
{
    if (event.type == YSystemEvent::MouseWheel)
        return verticalBar->OnEvent(event);
    return YControl::OnEvent(event);
}
