/*
 * Keeps a position inside a range and turns mouse, wheel and key input into moves of it. These
 * moves end in SetPositionLocked, which clamps, repaints and, if asked, notifies, all under the
 * tree write lock. Drawing and hit testing share the thumb edges: GetScrollThumb computes and
 * stores them, and TrackMouse and GetScrollBarCursor compare the pointer with the stored edges, so
 * the thumb has to be computed before the pointer is judged. The arrow size is not kept here;
 * callers pass it in.
 */
#include "framework/widgets/YScrollBar.h"

#include "framework/controls/YControlGeometry.h"
#include "framework/core/YRounding.h"
#include "framework/core/YSynchronizationObject.h"
#include "framework/graphics/YKeyCodes.h"
#include "framework/io/YXmlItem.h"
#include "framework/styles/YStyle.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YWidgetSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Halves go up.
int32_t Saturated(int64_t v)
{
    // Values outside 32 bits stop at the nearest limit instead of wrapping: 3000000000 becomes
    // 2147483647.
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int32_t IntegerAttribute(YXmlItem& element, const char* name, int32_t current)
{
    // GetCachedAttribute reads what the HasAttribute call just found, so the two have to stay
    // paired in this order.
    return element.HasAttribute(YString(name)) ? Saturated(YString::ToInt64(element.GetCachedAttribute())) : current;
}
} // namespace

YScrollBar::YScrollBar(YControl* parent, const YString& identifier, int32_t orientation, int32_t minimum,
                       int32_t maximum, int32_t position, int32_t pageSize, int32_t step)
    : YControl(parent, identifier), pageSize(pageSize), minimum(minimum), maximum(maximum), step(step)
{
    SetFlag(FlagTabStop, false);
    SetFlag(FlagNoOffset, true);
    SetFlag(FlagHotTrack, true);
    SetFlag(FlagUseParentHelp, true);
    SetLayoutPlacement(0);
    SetOrientation(orientation);
    SetPosition(position, false);
}

void YScrollBar::SetOrientation(int32_t orientation)
{
    if (orientation == Horizontal)
    {
        // The control type is the only record of the orientation; IsHorizontal reads it back.
        SetControlType(YControlTypeHScrollBar);
        SetLayoutRatio(100, 0);
    }
    else
    {
        SetControlType(YControlTypeVScrollBar);
        SetLayoutRatio(0, 100);
    }
    // The thickness stays the style's (a restyled window takes the new
    // one); the length is the builder's.
    SetStyleDefaultSize();
    if (orientation == Horizontal)
        SetSizeX(GetSizeX());
    else
        SetSizeY(GetSizeY());
    SetMinimalWidth(0);
    SetMinimalHeight(0);
}

bool YScrollBar::IsHorizontal() const
{
    return GetControlType() == YControlTypeHScrollBar;
}

int32_t YScrollBar::Length() const
{
    return IsHorizontal() ? GetCurrentWidth() : GetCurrentHeight();
}

int32_t YScrollBar::Clamped(int64_t p) const
{
    // The last position still shows a full page: 0 to 99 with a page of 10 ends at 90. If the page
    // exceeds the range, this falls below the minimum, and applying the minimum last makes it win.
    // The 64-bit arithmetic keeps extreme ranges from overflowing.
    const int64_t last = int64_t(maximum) - pageSize + 1;
    return Saturated(std::max<int64_t>(std::min(p, last), minimum));
}

void YScrollBar::SetRange(int32_t min, int32_t max, int32_t pos, int32_t page, bool notify)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    minimum = min;
    maximum = max;
    const int64_t count = int64_t(max) - min + 1;
    // The page is limited to the number of units, and this must precede Clamped, which reads the
    // new range and page.
    pageSize = Saturated(std::clamp<int64_t>(page, 0, std::max<int64_t>(count, 0)));
    position = Clamped(pos);
    // Enabled only if something lies outside the page: 0 to 99 with a page of 100 disables the
    // bar, with 99 it stays enabled.
    SetEnabled(int64_t(min) + pageSize <= max);
    Invalidate();
    if (notify)
        PostNotify();
}

void YScrollBar::SetPositionLocked(int64_t p, bool notify)
{
    // Properties load unclamped; the position still never leaves the range.
    const int32_t clamped = Clamped(p);
    // A move that ends where it began, such as a step at the end of the range, neither repaints
    // nor notifies. The caller holds the tree write lock.
    if (clamped == position)
        return;
    position = clamped;
    Invalidate();
    if (notify)
        PostNotify();
}

void YScrollBar::SetPosition(int32_t p, bool notify)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    SetPositionLocked(p, notify);
}

void YScrollBar::MoveBy(int64_t units, bool notify)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    // The sum is formed in 64 bits, so a large page near the 32-bit limit is clamped instead of
    // wrapping.
    SetPositionLocked(int64_t(position) + units, notify);
}

void YScrollBar::StepBack(bool notify)
{
    MoveBy(-int64_t(step), notify);
}

void YScrollBar::StepForward(bool notify)
{
    MoveBy(step, notify);
}

void YScrollBar::PageBack(bool notify)
{
    MoveBy(-int64_t(pageSize), notify);
}

void YScrollBar::PageForward(bool notify)
{
    MoveBy(pageSize, notify);
}

void YScrollBar::MoveToStart(bool notify)
{
    SetPosition(minimum, notify);
}

void YScrollBar::MoveToEnd(bool notify)
{
    // Clamping turns the maximum into the last full page, 90 for 0 to 99 with a page of 10.
    SetPosition(maximum, notify);
}

void YScrollBar::DisableScrolling(bool notify)
{
    SetRange(0, 100, 0, 100, notify);
    // Needed after SetRange, which enables the bar for these values because 0 + 100 does not
    // exceed 100.
    SetEnabled(false);
}

void YScrollBar::UpdateThumb(int32_t a, int32_t t)
{
    const double count = double(maximum) - minimum + 1;
    double s = 0.0, e = 1.0;
    if (count > 0)
    {
        s = std::clamp((double(position) - minimum) / count, 0.0, 1.0);
        e = std::clamp((double(position) + pageSize - minimum) / count, 0.0, 1.0);
    }
    // A bar shorter than its two arrows has no track.
    const double L = std::max(0, Length() - 2 * a);
    s *= L;
    e *= L;
    // Widens a thumb shorter than t evenly on both sides, then shifts it back into the track. On a
    // track of 100 a thumb from 20 to 30 with t = 21 becomes 15 to 35; one from 0 to 10 would
    // become -5 to 15 and is moved to 0 to 20.
    if (t > e - s + 1)
    {
        const double g = (t - (e - s + 1)) / 2;
        s -= g;
        e += g;
        if (s < 0)
        {
            e -= s;
            s = 0;
        }
        if (e > L)
        {
            s -= e - L;
            e = L;
        }
        if (s < 0)
            s = 0;
    }
    thumbStart = Saturated(YRoundHalfUpToInt64(a + s));
    thumbEnd = Saturated(YRoundHalfUpToInt64(a + e));
}

void YScrollBar::Page(int32_t c)
{
    grabOffset = -1;
    if (c < thumbStart)
        PageBack(true);
    else
        PageForward(true);
}

void YScrollBar::TrackMouse(int32_t a, const YSystemEvent& event)
{
    const int32_t length = Length();
    const int32_t along = IsHorizontal() ? event.x - GetWindowX() : event.y - GetWindowY();
    // A pointer dragged past either end counts as being on the last pixel there.
    const int32_t c = std::clamp(along, 0, std::max(0, length - 1));
    if (!dragging)
    {
        if (c < a)
        {
            StepBack(true);
            return;
        }
        if (c > length - a)
        {
            StepForward(true);
            return;
        }
        if (c < thumbStart || c > thumbEnd)
        {
            Page(c);
            return;
        }
    }
    switch (event.type)
    {
    case YSystemEvent::LeftButtonDown:
        grabOffset = c - thumbStart;
        dragging = true;
        break;
    case YSystemEvent::LeftButtonUp:
        grabOffset = -1;
        dragging = false;
        break;
    case YSystemEvent::MouseMove:
    {
        if (grabOffset < 0)
        {
            Page(c);
            break;
        }
        const int32_t track = length - 2 * a;
        // A bar without track has no thumb positions to drag to.
        if (track <= 0)
            break;
        const double count = double(maximum) - minimum + 1;
        // Subtracting grabOffset keeps the grabbed point under the pointer. For 100 units from 0
        // on a track of 100 with arrows of 10, a pointer at 54 that grabbed the thumb 4 pixels in
        // gives 54 - 4 - 10 = 40, so position 40.
        SetPosition(Saturated(int64_t(minimum) + int64_t(std::trunc(count * (c - grabOffset - a) / track))), true);
        break;
    }
    default: break;
    }
}

intptr_t YScrollBar::OnEvent(const YSystemEvent& event)
{
    // The style goes first because the arrow size is its choice, and ScrollBarMouseEvent accepts
    // that size. Without a style there are no arrows and the track takes the whole length.
    const auto track = [this, &event] {
        if (YStyle* style = YWidgetStyleOf(*this))
            style->ScrollBarMouseEvent(*this, event);
        else
            TrackMouse(0, event);
    };
    switch (event.type)
    {
    case YSystemEvent::LeftButtonDown:
    case YSystemEvent::LeftButtonUp: track(); return 1;
    case YSystemEvent::MouseMove:
        if (!GetFlag(FlagLeftPressed))
            break;
        track();
        return 1;
    case YSystemEvent::MouseWheel:
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        // A notch of 120 moves by one step, and part of a notch by its rounded share: 60 with a
        // step of 3 gives 1.5, so 2. A vertical bar subtracts, since rolling away from the user
        // scrolls towards the minimum.
        const int64_t r = YRoundHalfUpToInt64(event.wheelDelta / 120.0 * step);
        SetPositionLocked(IsHorizontal() ? position + r : position - r, true);
        return 1;
    }
    case YSystemEvent::KeyDown:
        switch (event.keyCode)
        {
        case YKeys::PageUp: PageBack(true); return 1;
        case YKeys::PageDown: PageForward(true); return 1;
        case YKeys::End: MoveToEnd(true); return 1;
        case YKeys::Home: MoveToStart(true); return 1;
        case YKeys::Left:
        case YKeys::Down: StepForward(true); return 1;
        case YKeys::Up:
        case YKeys::Right: StepBack(true); return 1;
        default: break;
        }
        break;
    case YSystemEvent::KeyUp:
        // Swallows the releases of the keys handled above; the test counts on their codes lying
        // between PageUp and Down.
        if (event.keyCode >= YKeys::PageUp && event.keyCode <= YKeys::Down)
            return 1;
        break;
    default: break;
    }
    return YControl::OnEvent(event);
}

int32_t YScrollBar::GetCursor(int32_t x, int32_t y, YCursor*&)
{
    int32_t data = 0;
    if (YStyle* style = YWidgetStyleOf(*this))
        return style->GetScrollBarCursor(*this, x, y, data);
    return GetScrollBarCursor(0, x, y, data);
}

void YScrollBar::GetScrollThumb(int32_t arrowSize, int32_t minimalLength, int32_t& start, int32_t& end)
{
    UpdateThumb(arrowSize, minimalLength);
    start = thumbStart;
    end = thumbEnd;
}

int32_t YScrollBar::ScrollBarMouseEvent(int32_t arrowSize, const YSystemEvent& event)
{
    TrackMouse(arrowSize, event);
    return 1;
}

int32_t YScrollBar::GetScrollBarCursor(int32_t a, int32_t x, int32_t y, int32_t& data)
{
    data = 0;
    if (dragging)
        return YStdCursorMove;
    // These coordinates are already relative to the control, unlike those of an event, from which
    // TrackMouse subtracts the window position.
    const int32_t c = IsHorizontal() ? x : y;
    if (c < a || c > Length() - a)
        return YStdCursorLink;
    if (c < thumbStart || c > thumbEnd)
        return YStdCursorArrow;
    return YStdCursorMove;
}

void YScrollBar::LoadProperties(YXmlItem& element)
{
    YControl::LoadProperties(element);
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    if (element.HasAttribute(YString("vertical")))
        SetOrientation(YString::ToInt64(element.GetCachedAttribute()) != 0 ? Vertical : Horizontal);
    else
        SetOrientation(Vertical);
    // Stored as read, without clamping or notifying; the next move clamps the position.
    minimum = IntegerAttribute(element, "mmin", minimum);
    maximum = IntegerAttribute(element, "mmax", maximum);
    pageSize = IntegerAttribute(element, "pagesize", pageSize);
    step = IntegerAttribute(element, "increase", step);
    position = IntegerAttribute(element, "position", position);
}

bool YScrollBar::SaveState(YXmlItem& element)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    YControl::SaveState(element);
    element.SetAttributeInt(YString("mmin"), minimum);
    element.SetAttributeInt(YString("mmax"), maximum);
    element.SetAttributeInt(YString("pos"), position);
    element.SetAttributeInt(YString("pagesize"), pageSize);
    return true;
}

void YScrollBar::LoadState(YXmlItem& element)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    YControl::LoadState(element);
    const int32_t page = IntegerAttribute(element, "pagesize", pageSize);
    const int32_t pos = IntegerAttribute(element, "pos", position);
    const int32_t max = IntegerAttribute(element, "mmax", maximum);
    const int32_t min = IntegerAttribute(element, "mmin", minimum);
    // All four values are read before any is applied, with absent ones keeping their current
    // value, so the position is clamped against the restored range and not the old one.
    SetRange(min, max, pos, page, false);
}
