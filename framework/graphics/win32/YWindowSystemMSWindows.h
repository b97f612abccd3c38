#pragma once

#include "framework/core/YString.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YDrawerToYBitmap.h"
#include "framework/graphics/YSysBitmap.h"
#include "framework/graphics/YWindowSystem.h"
#include "framework/graphics/win32/YGDIObjects.h"

#include <windows.h>

#include <atomic>
#include <map>
#include <memory>

class YWindowSystemMSWindows;

// The native record of one framework window: its back buffer (the surface
// it is painted into), the native window and, while embedded, the host's.
// Stored in the native window's user data, which other processes cannot set.
struct YMSWindowsWindowDescriptor : YDrawerToYBitmap
{
    // The drawer through which the window is painted, GDI shapes on; its
    // target is the back buffer once that has a size.
    YMSWindowsWindowDescriptor() : YDrawerToYBitmap(nullptr, true) {}

    YWindowSystemMSWindows* system = nullptr;
    YWindowClient* window = nullptr;
    // The window's handle in the window system's table (what posted
    // messages carry instead of the window's address).
    intptr_t handle = 0;
    YBitmap backBuffer;
    // The back buffer's device context while it is copied to the screen.
    YWin32DC* blitDC = nullptr;
    HWND native = nullptr;
    HWND host = nullptr;
    YRect restoreRect;
    bool maximized = false;
    // Timers of this window by identifier: only these reach OnTimer.
    std::map<UINT_PTR, YTimerClient*> timers;
};

// The Win32 back end: one window class per back-end object ("YWindow" and
// the object's address in hexadecimal), popup windows without a non-client
// area, message loops, timers, invalidation, capture, cursors and DIB
// sections for back buffers.
class YWindowSystemMSWindows : public YWindowSystem
{
public:
    // Private messages.
    static constexpr UINT EndModalMessage = WM_USER;
    static constexpr UINT WakeUpMessage = WM_USER + 1;
    static constexpr UINT DeferredInvalidateMessage = WM_USER + 2;
    static constexpr UINT ShowMessage = WM_USER + 3;
    static constexpr UINT HideMessage = WM_USER + 4;

    static constexpr DWORD PopupStyle = WS_POPUP | WS_CLIPSIBLINGS | WS_SYSMENU;
    static constexpr DWORD ChildStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_SYSMENU;
    static constexpr UINT ClassStyle = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_PARENTDC;

    YWindowSystemMSWindows();
    // Destroys the native windows still open, unregisters the window class
    // and restores the system-bitmap factory.
    ~YWindowSystemMSWindows() override;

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

    const YString& ClassName() const { return className; }
    HINSTANCE Instance() const { return instance; }

    // The window procedure of the class and its two large steps.
    static LRESULT CALLBACK YWindowProc(HWND native, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT WndProcMouse(WPARAM wParam, LPARAM lParam, YWindowClient* window, uint32_t type, int32_t wheelDelta,
                         bool useCurrentState, bool press);
    // Paints the window into its back buffer and copies the rectangle
    // (right and bottom exclusive) to the target.
    void PaintWindow(YMSWindowsWindowDescriptor& descriptor, int32_t left, int32_t top, int32_t right,
                     int32_t bottom, YWin32DC& target);

private:
    YMSWindowsWindowDescriptor* Find(YWindowClient* window);
    YMSWindowsWindowDescriptor* FindHandle(intptr_t handle);
    LRESULT HandleMessage(YMSWindowsWindowDescriptor& descriptor, HWND native, UINT message, WPARAM wParam,
                          LPARAM lParam, bool& atOnce);
    void HandlePaint(YMSWindowsWindowDescriptor& descriptor, HWND native);
    LRESULT HandleDropFiles(YMSWindowsWindowDescriptor& descriptor, HWND native, WPARAM wParam, LPARAM lParam);
    void ProcessPendingEvents();
    void UpdateFirstWindow();
    // Stops the native window's timers and unlinks it from its record, so
    // that no later message reaches the record.
    void Detach(YMSWindowsWindowDescriptor& descriptor);
    // Messages our loops never dispatch: a timer message with a callback
    // address (DispatchMessage would call it).
    static bool IsRefused(const MSG& message);

    DWORD uiThreadId = 0;
    HINSTANCE instance = nullptr;
    YString className;
    ATOM classAtom = 0;
    YLock paintLock;
    YSysBitmapFactory previousFactory = nullptr;
    bool factoryInstalled = false;
    std::map<YWindowClient*, std::unique_ptr<YMSWindowsWindowDescriptor>> descriptors;
    YLock descriptorLock;
    std::atomic<HWND> firstWindow{nullptr};
};
