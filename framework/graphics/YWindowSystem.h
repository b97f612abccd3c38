#pragma once

#include "framework/core/YObject.h"
#include "framework/core/YString.h"
#include "framework/core/YSynchronizer.h"
#include "framework/graphics/YBaseBitmap.h"
#include "framework/graphics/YHandleTable.h"

#include <cstdint>
#include <thread>

class YAlphaMask;
class YBitmap;
class YCursor;
class YDrawerToYBitmap;
class YTimerClient;
class YWindowClient;
class YWindows;

// The interface through which the framework reaches the native windowing
// platform. Only top-level framework windows own a native window; their
// child controls are drawn by the framework into the window's back buffer.
// Every operation takes its window as the root YWindowClient. Rectangles are
// inclusive (right = left + width - 1) unless an operation says otherwise.
// Operations marked "counted" run inside a counting MessageLoopCounter scope.
//
// Threads: the user-interface thread (the one that called Initialize) runs
// nearly everything. Any thread may call WakeUp, ShowNativeWindow (it is
// deferred to the user-interface thread) and InvalidateNativeRect.
//
// The base holds the message-loop counter of MessageLoopCounter and the
// handle table through which native messages name windows and timer clients.
class YWindowSystem : public YObject
{
public:
    YWindowSystem() = default;
    YWindowSystem(const YWindowSystem&) = delete;
    YWindowSystem& operator=(const YWindowSystem&) = delete;
    ~YWindowSystem() override = default;

    // Capabilities: bit 0 pointer-leave notifications, bit 1 live dragging.
    virtual void GetSystemType(int32_t& result) = 0;
    virtual void GetDescription(YString& name, YString& notice) = 0;
    // Stores the manager, makes the calling thread the user-interface thread,
    // enables mouse and keyboard input; returns the window class identifier.
    virtual intptr_t Initialize(YWindows* manager) = 0;
    // The work area of the monitor nearest to the point (or of the primary
    // one without a point).
    virtual void GetWorkArea(YRect& result, const YPoint* point) = 0;
    virtual void SetInputOptions(bool mouse, bool keyboard) = 0;
    virtual void CreateNativeWindow(YWindowClient* window, const YString& caption, bool taskbar, int32_t x,
                                    int32_t y, int32_t width, int32_t height, intptr_t unused) = 0;
    virtual void DestroyNativeWindow(YWindowClient* window) = 0;
    // Slot 8: does nothing on every back end.
    virtual void ReservedOperation8(intptr_t argument) = 0;
    virtual void SetNativeOwner(YWindowClient* window, YWindowClient* owner, bool enable) = 0;
    // Embeds the window in a host window (child style) or, with null,
    // releases it (popup style). Counted.
    virtual void SetNativeParent(YWindowClient* window, void* host) = 0;
    virtual void* GetNativeHandle(YWindowClient* window) = 0;
    // Slot 12: returns 0 on every back end.
    virtual intptr_t ReservedOperation12(intptr_t argument) = 0;
    virtual bool IsNativeWindowVisible(YWindowClient* window) = 0;
    virtual void UpdateNativeCaption(YWindowClient* window) = 0;
    virtual void SetNativePosition(YWindowClient* window, YPoint position) = 0;
    virtual bool SetNativeSize(YWindowClient* window, YPoint size) = 0;
    virtual bool SetNativeRect(YWindowClient* window, const YRect& rect) = 0;
    // Pixels whose mask value is below 100 are cut out of the window.
    virtual void SetNativeShape(YWindowClient* window, const YAlphaMask& mask) = 0;
    virtual void GetNativeRect(YRect& result, YWindowClient* window) = 0;
    virtual void MaximizeNativeWindow(YWindowClient* window) = 0;
    virtual bool RestoreNativeWindow(YWindowClient* window) = 0;
    virtual void MinimizeNativeWindow(YWindowClient* window) = 0;
    virtual bool IsNativeWindowMaximized(YWindowClient* window) = 0;
    virtual bool IsNativeWindowMinimized(YWindowClient* window) = 0;
    virtual void ShowNativeWindow(YWindowClient* window) = 0;
    virtual void HideNativeWindow(YWindowClient* window) = 0;
    virtual void ActivateNativeWindow(YWindowClient* window) = 0;
    // The framework window that has the focus, or null.
    virtual YWindowClient* GetForegroundControl() = 0;
    // Dispatches waiting messages (at most MaxProcessedMessages, stopping
    // after a run of more than MaxRepaintRun repaint-like ones), then runs
    // the manager's pending events; returns the number dispatched.
    virtual int32_t ProcessMessages(YWindowClient* window) = 0;
    // Runs until the window's modal result is non-zero, its close request or
    // the quit message; returns the modal result.
    virtual int32_t RunModalLoop(YWindowClient* window) = 0;
    // The first non-zero result stays; later calls are ignored.
    virtual void EndModal(YWindowClient* window, int32_t result) = 0;
    virtual int32_t RunMessageLoop() = 0;
    virtual void QuitMessageLoop() = 0;
    // Any thread: makes the user-interface thread run the pending events.
    virtual void WakeUp() = 0;
    virtual void DrawDragFrame(YWindowClient* window, int32_t x, int32_t y, int32_t width, int32_t height,
                               bool flag) = 0;
    // Right and bottom exclusive. Immediate: adds the rectangle to the
    // window's update region; otherwise posts a request that invalidates the
    // whole window on the user-interface thread.
    virtual void InvalidateNativeRect(YWindowClient* window, const YRect& rect, bool immediate) = 0;
    // Paints the window's pending update region now. Counted.
    virtual void UpdateNativeWindow(YWindowClient* window) = 0;
    // The window's drawer over its back buffer (the drawer's Target()), its
    // clip rectangle reset to the whole image; null before the first paint.
    virtual YDrawerToYBitmap* GetWindowDrawer(YWindowClient* window) = 0;
    // Repaints the window fully and copies its back buffer, alpha 255.
    virtual bool CaptureWindowBitmap(YWindowClient* window, YBitmap& bitmap) = 0;
    virtual void SetMouseCapture(YWindowClient* window, bool capture) = 0;
    virtual void SetMouseCursor(YWindowClient* control, YCursor* cursor, int32_t kind) = 0;
    virtual void GetScreenMousePosition(YPoint& result) = 0;
    virtual void GetMousePosition(YWindowClient* window, YPoint& result) = 0;
    virtual bool SetMousePosition(YWindowClient* window, int32_t x, int32_t y) = 0;
    virtual void TrackMouseLeave(YWindowClient* window, bool track) = 0;
    // Bits as YSystemEvent's input state.
    virtual void GetInputState(uint8_t& result) = 0;
    // A timer on the native window of the client's root; a period of 0 or
    // less kills it. OnTimer is called only for registered timers.
    virtual void SetNativeTimer(YTimerClient* control, int32_t milliseconds) = 0;

    static constexpr int32_t MaxProcessedMessages = 1024;
    static constexpr int32_t MaxRepaintRun = 10;
    static constexpr uint32_t ShapeThreshold = 100;

    YWindows* Manager() const { return manager; }
    bool IsUIThread() const { return std::this_thread::get_id() == uiThread; }
    int32_t MessageLoopCount();
    // Handles through which native messages name live windows and timer
    // clients (never their addresses).
    YHandleTable& WindowHandles() { return windowHandles; }
    YHandleTable& TimerHandles() { return timerHandles; }

    // Input option bits.
    static constexpr uint8_t MouseInput = 0x01;
    static constexpr uint8_t KeyboardInput = 0x02;
    uint8_t InputOptions() const { return inputOptions; }

protected:
    friend class MessageLoopCounter;

    // Both back ends' paint step: the back buffer brought to the window's
    // effective size (remade as a system bitmap and the whole window marked
    // dirty when the size changed; the drawer then targets it) and the dirty
    // controls painted into it inside the entry guard. False when the window
    // has no area.
    static bool PaintBackBuffer(YWindowClient& window, YBitmap& back, YDrawerToYBitmap& drawer,
                                const char* entryName);

    YWindows* manager = nullptr;
    std::thread::id uiThread;
    uint8_t inputOptions = 0;
    YHandleTable windowHandles;
    YHandleTable timerHandles;

private:
    int32_t counter = 0;
    std::thread::id counterOwner;
    YLock counterLock;
};

// A scope over a window system. Counting form: the message-loop counter is
// raised for the scope and the calling thread becomes its owner. Checking
// form: raises "MessageLoopCounter not available." (code 0) when another
// thread is inside a counting scope.
class MessageLoopCounter
{
public:
    MessageLoopCounter(YWindowSystem* system, bool checking);
    ~MessageLoopCounter();
    MessageLoopCounter(const MessageLoopCounter&) = delete;
    MessageLoopCounter& operator=(const MessageLoopCounter&) = delete;

private:
    YWindowSystem* mSystem;
    bool mCounting;
};

// The back end of this target (Win32 on Windows, headless elsewhere).
YWindowSystem* YCreateDefaultWindowSystem();
