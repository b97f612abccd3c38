#pragma once

#include "framework/core/YStringList.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YDrawerToYBitmap.h"
#include "framework/graphics/YWindowSystem.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

// The window system without a display: windows, their message queue,
// timers, focus, capture and update regions live in memory, and windows
// paint into plain bitmaps. Input is injected as the native messages the
// Win32 back end receives (with the same message numbers), so the window
// procedure here produces the same YSystemEvent records. The "screen" of a
// window is a bitmap of its size that receives what each paint copies out
// of the back buffer; tests read it back or save it as PNG.
//
// Timers run on real time by default; with the manual clock, time moves
// only through AdvanceClock (or when a blocking loop has nothing to do but
// wait for the next timer, which then fires at once).
class YWindowSystemHeadless : public YWindowSystem
{
public:
    // Native message numbers (the Win32 values).
    enum Message : uint32_t
    {
        MsgCreate = 0x0001,
        MsgDestroy = 0x0002,
        MsgSize = 0x0005,
        MsgSetFocus = 0x0007,
        MsgKillFocus = 0x0008,
        MsgPaint = 0x000F,
        MsgClose = 0x0010,
        MsgQuit = 0x0012,
        MsgEraseBackground = 0x0014,
        MsgHelp = 0x0053,
        MsgHitTest = 0x0084,
        MsgKeyDown = 0x0100,
        MsgKeyUp = 0x0101,
        MsgChar = 0x0102,
        MsgSysKeyDown = 0x0104,
        MsgSysKeyUp = 0x0105,
        MsgTimer = 0x0113,
        MsgMouseMove = 0x0200,
        MsgLeftButtonDown = 0x0201,
        MsgLeftButtonUp = 0x0202,
        MsgLeftButtonDoubleClick = 0x0203,
        MsgRightButtonDown = 0x0204,
        MsgRightButtonUp = 0x0205,
        MsgRightButtonDoubleClick = 0x0206,
        MsgMiddleButtonDown = 0x0207,
        MsgMiddleButtonUp = 0x0208,
        MsgMiddleButtonDoubleClick = 0x0209,
        MsgMouseWheel = 0x020A,
        MsgSizing = 0x0214,
        MsgCaptureChanged = 0x0215,
        MsgDropFiles = 0x0233,
        MsgMouseLeave = 0x02A3,
        MsgUser = 0x0400,
        MsgWakeUp = MsgUser + 1,
        MsgDeferredInvalidate = MsgUser + 2,
        MsgShow = MsgUser + 3,
        MsgHide = MsgUser + 4,
    };

    static constexpr int32_t WheelNotch = 120;

    YWindowSystemHeadless();
    ~YWindowSystemHeadless() override;

    void GetSystemType(int32_t& result) override;
    void GetDescription(YString& name, YString& notice) override;
    intptr_t Initialize(YWindows* manager) override;
    void GetWorkArea(YRect& result, const YPoint* point) override;
    void SetInputOptions(bool mouse, bool keyboard) override;
    void CreateNativeWindow(YWindowClient* window, const YString& caption, bool taskbar, int32_t x, int32_t y,
                            int32_t width, int32_t height, intptr_t unused) override;
    void DestroyNativeWindow(YWindowClient* window) override;
    void ReservedOperation8(intptr_t argument) override;
    void SetNativeOwner(YWindowClient* window, YWindowClient* owner, bool enable) override;
    void SetNativeParent(YWindowClient* window, void* host) override;
    void* GetNativeHandle(YWindowClient* window) override;
    intptr_t ReservedOperation12(intptr_t argument) override;
    bool IsNativeWindowVisible(YWindowClient* window) override;
    void UpdateNativeCaption(YWindowClient* window) override;
    void SetNativePosition(YWindowClient* window, YPoint position) override;
    bool SetNativeSize(YWindowClient* window, YPoint size) override;
    bool SetNativeRect(YWindowClient* window, const YRect& rect) override;
    void SetNativeShape(YWindowClient* window, const YAlphaMask& mask) override;
    void GetNativeRect(YRect& result, YWindowClient* window) override;
    void MaximizeNativeWindow(YWindowClient* window) override;
    bool RestoreNativeWindow(YWindowClient* window) override;
    void MinimizeNativeWindow(YWindowClient* window) override;
    bool IsNativeWindowMaximized(YWindowClient* window) override;
    bool IsNativeWindowMinimized(YWindowClient* window) override;
    void ShowNativeWindow(YWindowClient* window) override;
    void HideNativeWindow(YWindowClient* window) override;
    void ActivateNativeWindow(YWindowClient* window) override;
    YWindowClient* GetForegroundControl() override;
    int32_t ProcessMessages(YWindowClient* window) override;
    int32_t RunModalLoop(YWindowClient* window) override;
    void EndModal(YWindowClient* window, int32_t result) override;
    int32_t RunMessageLoop() override;
    void QuitMessageLoop() override;
    void WakeUp() override;
    void DrawDragFrame(YWindowClient* window, int32_t x, int32_t y, int32_t width, int32_t height,
                       bool flag) override;
    void InvalidateNativeRect(YWindowClient* window, const YRect& rect, bool immediate) override;
    void UpdateNativeWindow(YWindowClient* window) override;
    YDrawerToYBitmap* GetWindowDrawer(YWindowClient* window) override;
    bool CaptureWindowBitmap(YWindowClient* window, YBitmap& bitmap) override;
    void SetMouseCapture(YWindowClient* window, bool capture) override;
    void SetMouseCursor(YWindowClient* control, YCursor* cursor, int32_t kind) override;
    void GetScreenMousePosition(YPoint& result) override;
    void GetMousePosition(YWindowClient* window, YPoint& result) override;
    bool SetMousePosition(YWindowClient* window, int32_t x, int32_t y) override;
    void TrackMouseLeave(YWindowClient* window, bool track) override;
    void GetInputState(uint8_t& result) override;
    void SetNativeTimer(YTimerClient* control, int32_t milliseconds) override;

    // Simulated input. Every injection queues the native message(s) a real
    // system would; run the pump (ProcessMessages) to deliver them.
    // Mouse positions are window coordinates; the pointer moves there.
    void InjectMouse(YWindowClient* window, uint32_t message, int32_t x, int32_t y, int32_t wheelDelta = 0);
    // Key down or up (MsgKeyDown/MsgKeyUp, or the Sys forms) of a virtual
    // key; Shift, Control and Alt also change the simulated key state.
    void InjectKey(YWindowClient* window, uint32_t message, uint32_t virtualKey);
    void InjectCharacter(YWindowClient* window, char16_t character);
    // The pointer left the window: delivered only while it is tracked.
    void InjectMouseLeave(YWindowClient* window);
    // The user's close request (Alt+F4).
    void InjectClose(YWindowClient* window);
    // Files dropped at a window position.
    void InjectDropFiles(YWindowClient* window, int32_t x, int32_t y, const YStringList& files);
    // Interactive sizing: the exclusive rectangle after the window's clamp.
    YRect InjectSizing(YWindowClient* window, const YRect& exclusiveRect);
    // The user gives the focus to another window (null: outside the framework).
    void InjectFocus(YWindowClient* window);
    // A raw message to a native handle, as any process could post one.
    void PostRawMessage(void* nativeHandle, uint32_t message, uintptr_t wParam, intptr_t lParam);

    // Clock.
    void SetManualClock(bool manual);
    void AdvanceClock(uint32_t milliseconds);
    uint32_t Now() const;

    // Read-back. The window's screen image (null before its first paint).
    const YBitmap* GetWindowSurface(YWindowClient* window);
    // Saves the screen image as PNG; raises YException on failure.
    void SaveWindowPNG(YWindowClient* window, const YString& path);
    // The pending update region (exclusive right and bottom; empty when none).
    YRect GetUpdateRect(YWindowClient* window);
    int32_t PaintCount(YWindowClient* window);
    int32_t QueuedMessageCount();
    bool HasCapture(YWindowClient* window);
    void* GetNativeParent(YWindowClient* window);
    YWindowClient* GetNativeOwner(YWindowClient* window);
    YString GetNativeCaption(YWindowClient* window);
    // Whether a window pixel belongs to the window's shape.
    bool ShapeContains(YWindowClient* window, int32_t x, int32_t y);
    // Drag frames currently shown on the screen (drawing one twice removes it).
    int32_t DragFrameCount() const { return static_cast<int32_t>(dragFrames.size()); }
    YCursor* CurrentCursor() const { return currentCursor; }
    int32_t NativeCursorsBuilt() const { return nativeCursorsBuilt; }
    void SetWorkArea(const YRect& area) { workArea = area; }

private:
    struct Timer
    {
        YTimerClient* client = nullptr;
        int32_t period = 0;
        uint32_t due = 0;
    };

    // The per-window record; it is also the drawer through which the window
    // is painted (its target is the back buffer once that has a size).
    struct Descriptor : YDrawerToYBitmap
    {
        Descriptor() : YDrawerToYBitmap(nullptr, true) {}

        YWindowClient* window = nullptr;
        intptr_t handle = 0;
        YString caption;
        bool taskbar = false;
        YRect rect;
        bool visible = false;
        bool minimized = false;
        bool maximized = false;
        YRect restoreRect;
        void* host = nullptr;
        YWindowClient* owner = nullptr;
        YRect update; // exclusive right and bottom
        YBitmap backBuffer;
        std::unique_ptr<YBitmap> screen;
        int32_t paints = 0;
        bool trackLeave = false;
        int32_t shapeWidth = 0;
        int32_t shapeHeight = 0;
        std::vector<uint8_t> shape; // 1 = inside; empty = the whole rectangle
        std::map<intptr_t, Timer> timers;
    };

    struct QueuedMessage
    {
        intptr_t window = 0;
        uint32_t message = 0;
        uintptr_t wParam = 0;
        intptr_t lParam = 0;
        YStringList files;
        int32_t dropX = 0;
        int32_t dropY = 0;
        // The sizing rectangle of a sent sizing message (never posted).
        YRect* sizing = nullptr;
    };

    Descriptor* Find(YWindowClient* window);
    Descriptor* FindHandle(intptr_t handle);
    // Takes the next message in native order: posted ones, then a paint of a
    // visible window with an update region, then a due timer. False when none.
    bool PeekMessage(QueuedMessage& message);
    // Blocks until a message is there; false for the quit message.
    bool GetMessage(QueuedMessage& message, int32_t& quitCode);
    void Post(QueuedMessage message);
    void Dispatch(const QueuedMessage& message);
    intptr_t WindowProc(intptr_t handle, const QueuedMessage& message);
    intptr_t HandleMessage(Descriptor& descriptor, const QueuedMessage& message, bool& atOnce);
    intptr_t HandleMouse(YWindowClient* window, const QueuedMessage& message);
    void Paint(Descriptor& descriptor);
    void PaintWindow(Descriptor& descriptor, const YRect& exclusive);
    void AddUpdate(Descriptor& descriptor, const YRect& exclusive);
    void ProcessPendingEvents();
    void SetFocusTo(intptr_t handle);
    void ReleaseCaptureNow();
    void SetVisible(Descriptor& descriptor, bool visible);
    void MoveWindow(Descriptor& descriptor, const YRect& rect);
    uint32_t ModifierKeyBits() const;
    bool NextTimerDue(uint32_t& due);

    // Guards the queue, the descriptor map and the update regions, which
    // other threads reach through posting, invalidation and wake-ups.
    mutable std::recursive_mutex stateLock;
    YLock paintLock;
    std::condition_variable_any queueChanged;
    std::map<intptr_t, std::unique_ptr<Descriptor>> descriptors;
    std::deque<QueuedMessage> queue;
    bool quitPosted = false;
    int32_t quitCode = 0;
    std::atomic<intptr_t> firstWindow{0};
    intptr_t focus = 0;
    intptr_t capture = 0;
    YPoint cursor;
    uint8_t keyState = 0;
    YRect workArea{0, 0, 1919, 1039};
    std::vector<YRect> dragFrames;
    YCursor* currentCursor = nullptr;
    int32_t nativeCursorsBuilt = 0;
    bool manualClock = false;
    uint32_t manualNow = 0;
};
