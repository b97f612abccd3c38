#pragma once

#include "framework/core/YStringList.h"
#include "framework/graphics/YBaseBitmap.h"
#include "framework/graphics/YSystemEvent.h"

#include <cstdint>

class YBitmap;
class YWindowClient;

// A control that owns native timers (YWindowSystem::SetNativeTimer). The
// timer lives on the native window of the control's root. A client kills its
// timers (period 0) before it is destroyed; the window system also forgets
// every timer of a window when the window's native window is destroyed.
class YTimerClient
{
public:
    virtual ~YTimerClient() = default;
    // The root window whose native window carries the timers.
    virtual YWindowClient* TimerWindow() = 0;
    // User-interface thread, from the message pump.
    virtual void OnTimer() = 0;
};

// What the window system needs of a top-level framework window (the root
// control of a control tree). Every call comes on the user-interface thread.
// The defaults describe a plain window without children, so that a small
// window needs only DispatchEvent and PaintDirty.
class YWindowClient : public YTimerClient
{
public:
    YWindowClient* TimerWindow() override { return this; }
    void OnTimer() override {}

    // Routes an event into the tree; non-zero when a control used it.
    virtual intptr_t DispatchEvent(const YSystemEvent& event) = 0;
    // Paints every dirty control into the back buffer (whose size is the
    // window's effective size) and clears the dirty state.
    virtual void PaintDirty(YBitmap& backBuffer) = 0;
    // Marks the whole tree dirty (a new back buffer has to be filled).
    virtual void MarkAllDirty() {}

    virtual YString GetCaption() { return YString(); }
    // Width and height in use (the alternative size when the window asks for it).
    virtual YPoint GetEffectiveSize() = 0;
    // The control's own placement fields: the back end reports moves and
    // size changes the native window made.
    virtual void SetPosition(int32_t x, int32_t y) { (void)x; (void)y; }
    virtual bool SetSize(int32_t width, int32_t height) = 0;
    // Size limits for interactive sizing: the maximal size in a direction in
    // which the window may be resized, its minimal size in the other.
    virtual void GetSizeLimits(YPoint& minimal, YPoint& maximal)
    {
        minimal = YPoint{0, 0};
        maximal = YPoint{0x7FFF, 0x7FFF};
    }

    // Modal result: non-zero ends the window's modal loop.
    virtual int32_t GetModalResult() { return modalResult; }
    virtual void SetModalResult(int32_t result) { modalResult = result; }
    // A modal window of the tree blocks this one (input goes nowhere).
    virtual bool IsBlockedByModal() { return false; }
    // Shown modally and closed when it loses the focus (popup menus).
    virtual bool IsModalPopup() { return false; }
    // The window's active flag (set by its handling of activation events).
    virtual bool IsActive() { return true; }
    // Menu windows take clicks and moves without being activated first.
    virtual bool IsMenuWindow() { return false; }
    // The deepest control at the point takes mouse input in an inactive window.
    virtual bool TakesMouseWhileInactive(YPoint point) { (void)point; return false; }

    // Activates the window (or the modal window that blocks it).
    virtual void ActivateWindow() {}
    virtual void UpdateHover() {}
    // The pointer position in window coordinates.
    virtual YPoint GetMousePosition() { return YPoint{}; }
    // The whole window is to be repainted (deferred invalidation).
    virtual void Invalidate() {}
    // What changed in the window since it last painted is to be repainted:
    // asked on the user-interface thread after posted events ran, since
    // they (and other threads) change controls without any native input.
    virtual void UpdateDirty() {}
    // The capture moved to another window.
    virtual void ReleaseCaptureTree() {}
    // The pointer left the window.
    virtual void ReleaseCapture() {}

    // Some control of the tree accepts dropped files.
    virtual bool AcceptsDroppedFiles() { return false; }
    // Hands dropped files (absolute, "/" separators) to the first accepting
    // control at or above the one under the point; true when taken.
    virtual bool OnDropFiles(YPoint point, const YStringList& files) { (void)point; (void)files; return false; }

protected:
    int32_t modalResult = 0;
};
