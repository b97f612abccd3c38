// Moving and resizing a window by the mouse: resize zones, drags.
#include "framework/controls/YControl.h"

#include "framework/controls/YControlGeometry.h"
#include "framework/controls/YRenderer_YBitmap.h"
#include "framework/controls/YWindow.h"
#include "framework/core/YSynchronizationObject.h"
#include "framework/graphics/YWindowSystem.h"
#include "framework/graphics/YWindows.h"

#include <algorithm>

namespace
{
// The work area of the monitor at a point (the primary one for null);
// false without a window system or for an empty area.
bool WorkAreaAt(const YPoint* point, YRect& area)
{
    YWindowSystem* system = YWindows::GetWindowSystem();
    if (system == nullptr)
        return false;
    system->GetWorkArea(area, point);
    return area.right >= area.left && area.bottom >= area.top;
}

// One axis of the drag rectangle: start and length for a pointer coordinate.
void DragAxis(int32_t pointer, int32_t position, int32_t size, int32_t minimal, int32_t limit, bool fromStart,
              bool toEnd, int32_t& start, int32_t& length)
{
    // The pointer coordinate is relative to the window as it stands now. Dragging the start edge
    // keeps the far edge in place: with position 100, size 300 and minimum 50, pointer 20 gives
    // start 120 and length 280. Pointer 280 would leave a length of 20, so start becomes 350 and
    // length 50, and the far edge stays at 400.
    start = position;
    if (fromStart) {
        start = position + pointer;
        length = size - pointer;
        if (length < minimal) {
            start = position + size - minimal;
            length = minimal;
        }
    } else {
        length = toEnd ? pointer : size;
    }
    length = std::max(std::min(length, limit), minimal);
}
} // namespace

// Returns a mask of zone bits, or 0 where no resize can start. OnFrameEvent hands the mask to
// BeginResize for the drag, and GetCursor picks the pointer shape from it.
int32_t YControl::GetResizeZone(int32_t x, int32_t y)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    const bool resizableX = GetFlag(FlagResizableX), resizableY = GetFlag(FlagResizableY);
    if (mParent != nullptr || IsCollapsed() || (!resizableX && !resizableY))
        return 0;
    YWindowClient* client = nullptr;
    if (YWindowSystem* system = YGetRendererWindowSystem(*this, client); system != nullptr && system->IsNativeWindowMaximized(client))
        return 0;
    const int32_t w = mSizeX, h = mSizeY, b = mResizeBorder;
    // Take a border of 4 in a window of 200 by 100, resizable both ways. Point (10, 5) lies within
    // 16 of an edge on both axes, so the width stays 16 and left plus top match. Point (10, 50) is
    // 50 away from the nearest horizontal edge, so the width falls to 4, and 10 is outside it.
    int32_t f = 4 * b;
    // Corners grab four times wider than the edges.
    if (f < std::min(x, w - x) || f < std::min(y, h - y))
        f = b;
    const bool embedded = GetFlag(FlagEmbedded);
    int32_t zone = 0;
    if (resizableX) {
        if (w - f < x)
            zone |= ZoneRight;
        else if (x < f && !embedded)
            zone |= ZoneLeft;
    }
    if (resizableY) {
        if (h - f < y)
            zone |= ZoneBottom;
        else if (y < f && !embedded)
            zone |= ZoneTop;
    }
    // A visible child under the point takes precedence over the border, so no resize starts on top
    // of it.
    if (zone != 0 && ChildAt(x, y) != nullptr)
        return 0;
    return zone;
}

YRect YControl::DragRectangle(int32_t x, int32_t y) const
{
    const int32_t limitX = GetFlag(FlagResizableX) ? mMaximalWidth : mMinimalWidth;
    const int32_t limitY = GetFlag(FlagResizableY) ? mMaximalHeight : mMinimalHeight;
    int32_t left = 0, width = 0, top = 0, height = 0;
    DragAxis(x, mPosX, mSizeX, mMinimalWidth, limitX, (mDragMode & ZoneLeft) != 0, (mDragMode & ZoneRight) != 0,
             left, width);
    DragAxis(y, mPosY, mSizeY, mMinimalHeight, limitY, (mDragMode & ZoneTop) != 0, (mDragMode & ZoneBottom) != 0,
             top, height);
    // Turns start and length into inclusive edges: left 120 with width 280 ends at 399. DragTo
    // adds the 1 back.
    return YRect{left, top, left + width - 1, top + height - 1};
}

// Refreshes mPosX and mPosY from the native window, so that a drag starts from where the window
// really is. False means that the window is maximised and the caller must not start a drag.
// Without a window system the stored position is used as it is.
bool YControl::TakeNativePosition()
{
    YWindowClient* client = nullptr;
    YWindowSystem* system = YGetRendererWindowSystem(*this, client);
    if (system == nullptr)
        return true;
    if (system->IsNativeWindowMaximized(client))
        return false;
    YRect r;
    system->GetNativeRect(r, client);
    mPosX = r.left;
    mPosY = r.top;
    return true;
}

// The zone kept in mDragMode tells DragRectangle which edges follow the pointer.
// TakeNativePosition comes first, so a refusal leaves no flag set and no mouse captured.
void YControl::BeginResize(int32_t x, int32_t y, int32_t zone)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    if (!TakeNativePosition())
        return;
    mDragMode = zone;
    SetFlag(FlagDragIsMove, false);
    SetFlag(FlagDragging, true);
    CaptureMouse();
}

void YControl::BeginMove(int32_t x, int32_t y)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    if (!TakeNativePosition())
        return;
    mDragStart = YPoint{x, y};
    mDragOrigin = YPoint{mPosX, mPosY};
    SetFlag(FlagDragIsMove, true);
    SetFlag(FlagDragging, true);
    CaptureMouse();
}

// False means that no drag is running. The tree lock must let its holder enter again, because
// EndDrag calls this while holding it for writing.
bool YControl::DragTo(int32_t x, int32_t y)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    if (!GetFlag(FlagDragging))
        return false;
    YWindowClient* client = nullptr;
    YWindowSystem* system = YGetRendererWindowSystem(*this, client);
    if (GetFlag(FlagDragIsMove)) {
        mPosX = mDragOrigin.x + x - mDragStart.x;
        mPosY = mDragOrigin.y + y - mDragStart.y;
        if (system != nullptr)
            system->SetNativePosition(client, YPoint{mPosX, mPosY});
        return true;
    }
    const YRect r = DragRectangle(x, y);
    const int32_t width = r.right - r.left + 1, height = r.bottom - r.top + 1;
    if (GetFlag(FlagEmbedded) || system == nullptr) {
        mPosX = r.left;
        mPosY = r.top;
        ResizeTo(width, height);
    } else {
        system->SetNativeRect(client, r);
        mPosX = r.left;
        mPosY = r.top;
        ResizeTo(width, height);
    }
    Invalidate();
    if (auto* window = dynamic_cast<YWindow*>(this))
        window->Update();
    return true;
}

bool YControl::EndDrag(int32_t x, int32_t y)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    if (!GetFlag(FlagDragging))
        return false;
    // The last resize step uses the release point. It must run before the fields below are
    // cleared, because DragTo tests FlagDragging and DragRectangle reads mDragMode. A move stays
    // where the last DragTo put it.
    if (!GetFlag(FlagDragIsMove))
        DragTo(x, y);
    mDragMode = 0;
    SetFlag(FlagDragIsMove, false);
    SetFlag(FlagDragging, false);
    ReleaseMouse();
    return true;
}

bool YControl::IsMaximized() const
{
    YWindowClient* client = nullptr;
    YWindowSystem* system = YGetRendererWindowSystem(*this, client);
    return system != nullptr && system->IsNativeWindowMaximized(client);
}

void YControl::SetMaximized(bool maximized)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    YWindowClient* client = nullptr;
    YWindowSystem* system = YGetRendererWindowSystem(*this, client);
    if (system == nullptr || (!mRoot->GetFlag(FlagResizableX) && !mRoot->GetFlag(FlagResizableY)))
        return;
    system->SetMouseCapture(client, false);
    if (maximized)
        system->MaximizeNativeWindow(client);
    else
        system->RestoreNativeWindow(client);
    mRoot->mDragMode = 0;
    mRoot->SetFlag(FlagDragIsMove, false);
}

void YControl::Maximize()
{
    SetMaximized(true);
}

void YControl::Restore()
{
    SetMaximized(false);
}

bool YControl::CanMinimize() const
{
    // Not a window that is embedded or runs modally over an embedded one.
    for (YWindow* w = dynamic_cast<YWindow*>(mRoot); w != nullptr; w = w->GetOwner()) {
        // The walk goes on to the owner only from a window in a modal loop. A modal dialog over an
        // embedded window gives false, while a non-modal window that is not embedded ends the walk
        // at itself and gives true.
        if (w->GetFlag(FlagEmbedded))
            return false;
        if (!w->GetFlag(FlagModalLoop))
            break;
    }
    return true;
}

void YControl::Minimize()
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    if (!CanMinimize())
        return;
    YWindowSystem* system = YWindows::GetWindowSystem();
    if (system == nullptr)
        return;
    // Follows the same chain as CanMinimize: a modal dialog is minimised first, then its owner, up
    // to and including the first window outside a modal loop.
    for (YWindow* w = dynamic_cast<YWindow*>(mRoot); w != nullptr;) {
        if (YWindowClient* client = w->GetNativeWindow()) {
            system->SetMouseCapture(client, false);
            system->MinimizeNativeWindow(client);
        }
        if (!w->GetFlag(FlagModalLoop))
            break;
        w = w->GetOwner();
    }
}

void YControl::ToggleMaximize()
{
    if (IsMaximized())
        Restore();
    else
        Maximize();
}

void YControl::MoveWindowTo(int32_t x, int32_t y)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    YControl& window = *mRoot;
    window.mPosX = x;
    window.mPosY = y;
    YWindowClient* client = nullptr;
    if (YWindowSystem* system = YGetRendererWindowSystem(window, client))
        system->SetNativePosition(client, YPoint{x, y});
}

void YControl::MoveOnScreen(YPoint point)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    const YControl& window = *mRoot;
    YRect area;
    if (!WorkAreaAt(&point, area)) {
        MoveWindowTo(point.x, point.y);
        return;
    }
    const int32_t w = window.GetCurrentWidth(), h = window.GetCurrentHeight();
    int32_t x = point.x, y = point.y;
    if (x + w - 1 > area.right)
        x = area.right - w + 1;
    if (y + h - 1 > area.bottom)
        y = area.bottom - h + 1;
    // Applied last, so a window larger than the work area keeps its left and top edges on it and
    // runs over at the right or bottom.
    MoveWindowTo(std::max(x, area.left), std::max(y, area.top));
}

void YControl::CenterWindow()
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    const YControl& window = *mRoot;
    YPoint centre;
    const YPoint* at = nullptr;
    // The owner's centre only selects the monitor; the window is centred in that monitor's work
    // area, not over the owner. Without an owner the pointer stays null.
    if (const auto* own = dynamic_cast<const YWindow*>(&window); own != nullptr && own->GetOwner() != nullptr) {
        const YWindow& owner = *own->GetOwner();
        centre = YPoint{owner.GetPosX() + owner.GetCurrentWidth() / 2, owner.GetPosY() + owner.GetCurrentHeight() / 2};
        at = &centre;
    }
    YRect area;
    if (!WorkAreaAt(at, area))
        return;
    MoveWindowTo((area.left + area.right) / 2 - window.GetCurrentWidth() / 2,
                 (area.top + area.bottom) / 2 - window.GetCurrentHeight() / 2);
}

bool YControl::MovePointerTo(int32_t x, int32_t y)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    YWindowClient* client = nullptr;
    YWindowSystem* system = YGetRendererWindowSystem(*mRoot, client);
    return system != nullptr && system->SetMousePosition(client, GetWindowX() + x, GetWindowY() + y);
}
