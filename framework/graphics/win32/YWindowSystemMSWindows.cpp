/*
 * Creates, changes and destroys the native windows behind YWindowClient objects and runs the
 * message loops that feed them. Each window has a record in the descriptors map, and the record's
 * address is the native window's user data, through which the window procedure finds its client.
 * Initialize has to register the window class before CreateNativeWindow can use it. The loops
 * dispatch messages and then call ProcessPendingEvents, which handles queued events and repaints
 * what is dirty. Many calls hold a MessageLoopCounter, because Windows may send messages back into
 * the window procedure before the call returns.
 */
#include "framework/graphics/win32/YWindowSystemMSWindows.h"

#include "framework/core/YException.h"
#include "framework/core/win32/YWin32Text.h"
#include "framework/graphics/YAlphaMask.h"
#include "framework/graphics/YCursor.h"
#include "framework/graphics/YWindowClient.h"
#include "framework/graphics/YWindows.h"

#include <commctrl.h>

#include <cstdio>

namespace {

constexpr int ApplicationIcon = 1;
constexpr int DragFrameRings = 4;

// Takes the result of Find directly: null for a window without a record, and for one whose native
// window is not created yet.
HWND NativeOf(YMSWindowsWindowDescriptor* descriptor)
{
    return descriptor == nullptr ? nullptr : descriptor->native;
}

// A RECT ends one past its last pixel, a YRect on it: (0, 0, 800, 600) becomes (0, 0, 799, 599).
YRect Inclusive(const RECT& rect)
{
    return YRect{rect.left, rect.top, rect.right - 1, rect.bottom - 1};
}

} // namespace

YWindowSystem* YCreateDefaultWindowSystem()
{
    return new YWindowSystemMSWindows();
}

YWindowSystemMSWindows::YWindowSystemMSWindows() = default;

YWindowSystemMSWindows::~YWindowSystemMSWindows()
{
    // Windows still open lose their records before any is destroyed: their
    // clients may be gone, and a message still queued for them (or sent
    // while an owner takes its owned windows along) must not reach a record
    // freed with this object. Destroyed, they let the class go too.
    {
        YScopedLock hold(&descriptorLock);
        for (const auto& [window, descriptor] : descriptors)
            Detach(*descriptor);
        // Destroying an owner also destroys the windows it owns, so a handle later in the map may
        // already be dead; hence the IsWindow test.
        for (const auto& [window, descriptor] : descriptors)
            if (descriptor->native != nullptr && IsWindow(descriptor->native))
                DestroyWindow(descriptor->native);
        descriptors.clear();
    }
    // WakeUp must not post to a window that is gone.
    firstWindow.store(nullptr);
    // Windows refuses to unregister a class that still has windows, so this comes after their
    // destruction.
    if (classAtom != 0)
        UnregisterClassW(YWin32Wide(className).c_str(), instance);
    if (factoryInstalled)
        YSetSysBitmapFactory(previousFactory);
}

void YWindowSystemMSWindows::GetSystemType(int32_t& result)
{
    result = 3;
}

void YWindowSystemMSWindows::GetDescription(YString& name, YString& notice)
{
    name = "Win32 native window-system";
    notice = "Windows through user32 and gdi32, back buffers in DIB sections.";
}

// Must run on the user-interface thread: the thread remembered here is the one ShowNativeWindow
// compares with and WakeUp posts to. Returns the class atom, which is 0 when the registration
// failed.
intptr_t YWindowSystemMSWindows::Initialize(YWindows* owner)
{
    manager = owner;
    uiThread = std::this_thread::get_id();
    uiThreadId = GetCurrentThreadId();
    inputOptions = MouseInput | KeyboardInput;
    instance = GetModuleHandleW(nullptr);
    // The object's address makes the class name differ between window systems living at the same
    // time. At most 7 letters, 16 digits and the null are written, 24 of the 32 characters.
    char name[32];
    std::snprintf(name, sizeof(name), "YWindow%08llX",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(this)));
    className = YString::YStringCopy8Bit(name);
    const std::wstring wideName = YWin32Wide(className);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = ClassStyle;
    windowClass.lpfnWndProc = &YWindowSystemMSWindows::YWindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(ApplicationIcon));
    // With a class cursor Windows would set that one again on mouse moves, over the choice made in
    // SetMouseCursor.
    windowClass.hCursor = nullptr;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    windowClass.lpszClassName = wideName.c_str();
    classAtom = RegisterClassExW(&windowClass);
    // A second call must not save this back end's own factory as the previous one, or the
    // destructor would put back the wrong one.
    if (!factoryInstalled)
    {
        previousFactory = YSetSysBitmapFactory(&YCreateDIBSysBitmap);
        factoryInstalled = true;
    }
    return classAtom;
}

// With a point, the work area of the monitor nearest to it, even if the point lies on none;
// without one, that of the primary monitor. The result is inclusive, and stays a default YRect
// when Windows gives no answer.
void YWindowSystemMSWindows::GetWorkArea(YRect& result, const YPoint* point)
{
    result = YRect{};
    RECT area{0, 0, 0, 0};
    if (point != nullptr)
    {
        MONITORINFO info{};
        info.cbSize = sizeof(info);
        HMONITOR monitor = MonitorFromPoint(POINT{point->x, point->y}, MONITOR_DEFAULTTONEAREST);
        if (monitor == nullptr || !GetMonitorInfoW(monitor, &info))
            return;
        area = info.rcWork;
    }
    else if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0))
        return;
    result = Inclusive(area);
}

void YWindowSystemMSWindows::SetInputOptions(bool mouse, bool keyboard)
{
    inputOptions = static_cast<uint8_t>((mouse ? MouseInput : 0) | (keyboard ? KeyboardInput : 0));
}

// The lock covers only the search. The record belongs to the map through a unique pointer, so its
// address survives other insertions and stays valid until this window's entry is erased.
YMSWindowsWindowDescriptor* YWindowSystemMSWindows::Find(YWindowClient* window)
{
    YScopedLock hold(&descriptorLock);
    auto found = descriptors.find(window);
    return found == descriptors.end() ? nullptr : found->second.get();
}

// Goes from number to client and from client to record, so a message can name a window without
// carrying an address. Null if either step finds nothing.
YMSWindowsWindowDescriptor* YWindowSystemMSWindows::FindHandle(intptr_t handle)
{
    void* object = windowHandles.Resolve(handle);
    return object == nullptr ? nullptr : Find(static_cast<YWindowClient*>(object));
}

// Has to follow each change of the manager's window list. The handle is stored atomically because
// WakeUp reads it from other threads.
void YWindowSystemMSWindows::UpdateFirstWindow()
{
    HWND first = nullptr;
    if (manager != nullptr && !manager->Windows().empty())
        first = NativeOf(Find(manager->Windows().front()));
    firstWindow.store(first);
}

void YWindowSystemMSWindows::CreateNativeWindow(YWindowClient* window, const YString& caption, bool taskbar,
                                                int32_t x, int32_t y, int32_t width, int32_t height, intptr_t)
{
    if (window == nullptr)
        return;
    // A client has at most one native window; creating it again replaces the old one.
    if (Find(window) != nullptr)
        DestroyNativeWindow(window);
    auto descriptor = std::make_unique<YMSWindowsWindowDescriptor>();
    descriptor->system = this;
    descriptor->window = window;
    descriptor->handle = windowHandles.Register(window);
    // Taken before the move; the record itself stays where it is when the map takes ownership.
    YMSWindowsWindowDescriptor* record = descriptor.get();
    {
        YScopedLock hold(&descriptorLock);
        descriptors[window] = std::move(descriptor);
    }
    // Messages sent during this call find no user data yet and get the default handling. The
    // tool-window style keeps the window off the taskbar.
    HWND native = CreateWindowExW(taskbar ? 0 : WS_EX_TOOLWINDOW, YWin32Wide(className).c_str(),
                                  YWin32Wide(caption).c_str(), PopupStyle, x, y, width, height, nullptr, nullptr,
                                  instance, nullptr);
    // Both registrations are undone before the throw, so a failed creation leaves neither a record
    // nor a handle behind.
    if (native == nullptr)
    {
        {
            YScopedLock hold(&descriptorLock);
            descriptors.erase(window);
        }
        windowHandles.Unregister(window);
        YThrow("Could not create system window.");
    }
    record->native = native;
    // From here on messages reach HandleMessage, which needs a complete record, so the native
    // handle is stored first.
    SetWindowLongPtrW(native, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(record));
    if (manager != nullptr)
        manager->AddWindow(window);
    // Reads the manager's list, so it comes after AddWindow.
    UpdateFirstWindow();
}

void YWindowSystemMSWindows::DestroyNativeWindow(YWindowClient* window)
{
    YMSWindowsWindowDescriptor* descriptor = Find(window);
    if (descriptor == nullptr)
        return;
    if (descriptor->native != nullptr)
    {
        MessageLoopCounter count(this, false);
        // Comes first so that the messages DestroyWindow sends no longer reach the client.
        Detach(*descriptor);
        DestroyWindow(descriptor->native);
    }
    if (manager != nullptr)
        manager->RemoveWindow(window);
    {
        YScopedLock hold(&descriptorLock);
        // Frees the record, so descriptor must not be used below this point.
        descriptors.erase(window);
    }
    windowHandles.Unregister(window);
    UpdateFirstWindow();
}

// Cuts the window off from its record: its timers stop, their handles are given back, and with the
// user data at 0 YWindowProc passes everything to DefWindowProcW. The native window itself stays.
void YWindowSystemMSWindows::Detach(YMSWindowsWindowDescriptor& descriptor)
{
    if (descriptor.native == nullptr)
        return;
    for (const auto& [id, client] : descriptor.timers)
    {
        KillTimer(descriptor.native, id);
        timerHandles.Unregister(client);
    }
    descriptor.timers.clear();
    SetWindowLongPtrW(descriptor.native, GWLP_USERDATA, 0);
}

void YWindowSystemMSWindows::ReservedOperation8(intptr_t)
{
}

void YWindowSystemMSWindows::SetNativeOwner(YWindowClient* window, YWindowClient* owner, bool enable)
{
    YMSWindowsWindowDescriptor* descriptor = Find(window);
    // An embedded window's link is its host, set by SetNativeParent.
    if (descriptor == nullptr || !enable || descriptor->host != nullptr)
        return;
    // A null owner, or one without a native window, clears the link.
    HWND ownerNative = owner != nullptr ? NativeOf(Find(owner)) : nullptr;
    // The owner link of a top-level window: a parent link would make the
    // popup a child of the owner, drawn only inside the owner's client area.
    SetWindowLongPtrW(descriptor->native, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(ownerNative));
}

// A host embeds the window as its child; a null host makes it a top-level popup again.
void YWindowSystemMSWindows::SetNativeParent(YWindowClient* window, void* host)
{
    MessageLoopCounter count(this, false);
    YMSWindowsWindowDescriptor* descriptor = Find(window);
    if (descriptor == nullptr)
        return;
    HWND hostWindow = static_cast<HWND>(host);
    SetParent(descriptor->native, hostWindow);
    // SetParent does not change the child and popup style bits, so they are set here.
    SetWindowLongPtrW(descriptor->native, GWL_STYLE, hostWindow != nullptr ? ChildStyle : PopupStyle);
    descriptor->host = hostWindow;
}

void* YWindowSystemMSWindows::GetNativeHandle(YWindowClient* window)
{
    return NativeOf(Find(window));
}

intptr_t YWindowSystemMSWindows::ReservedOperation12(intptr_t)
{
    return 0;
}

bool YWindowSystemMSWindows::IsNativeWindowVisible(YWindowClient* window)
{
    MessageLoopCounter count(this, false);
    HWND native = NativeOf(Find(window));
    return native != nullptr && IsWindowVisible(native) != FALSE;
}

void YWindowSystemMSWindows::UpdateNativeCaption(YWindowClient* window)
{
    MessageLoopCounter count(this, false);
    if (HWND native = NativeOf(Find(window)))
        SetWindowTextW(native, YWin32Wide(window->GetCaption()).c_str());
}

void YWindowSystemMSWindows::SetNativePosition(YWindowClient* window, YPoint position)
{
    MessageLoopCounter count(this, false);
    HWND native = NativeOf(Find(window));
    if (native == nullptr)
        return;
    SetWindowPos(native, nullptr, position.x, position.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // HandleMessage has no case for WM_MOVE, so the client is told its position here.
    window->SetPosition(position.x, position.y);
}

bool YWindowSystemMSWindows::SetNativeSize(YWindowClient* window, YPoint size)
{
    MessageLoopCounter count(this, false);
    HWND native = NativeOf(Find(window));
    if (native == nullptr)
        return false;
    SetWindowPos(native, nullptr, 0, 0, size.x, size.y, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // A changed size may already have come through WM_SIZE, so SetSize can run twice with the same
    // values.
    return window->SetSize(size.x, size.y);
}

bool YWindowSystemMSWindows::SetNativeRect(YWindowClient* window, const YRect& rect)
{
    MessageLoopCounter count(this, false);
    HWND native = NativeOf(Find(window));
    if (native == nullptr)
        return false;
    // The rectangle is inclusive: left 10 and right 109 give a width of 100.
    const int32_t width = rect.right - rect.left + 1;
    const int32_t height = rect.bottom - rect.top + 1;
    SetWindowPos(native, nullptr, rect.left, rect.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    window->SetPosition(rect.left, rect.top);
    return window->SetSize(width, height);
}

void YWindowSystemMSWindows::SetNativeShape(YWindowClient* window, const YAlphaMask& mask)
{
    MessageLoopCounter count(this, false);
    HWND native = NativeOf(Find(window));
    if (native == nullptr)
        return;
    YWin32Region region(mask, ShapeThreshold);
    // Windows takes the region over only when the call succeeds; after a failure the wrapper still
    // owns it and deletes it.
    if (SetWindowRgn(native, static_cast<HRGN>(region.Handle()), FALSE) != 0)
        region.Release(); // the window owns it now
}

void YWindowSystemMSWindows::GetNativeRect(YRect& result, YWindowClient* window)
{
    MessageLoopCounter count(this, false);
    result = YRect{};
    RECT rect;
    HWND native = NativeOf(Find(window));
    if (native != nullptr && GetWindowRect(native, &rect))
        result = Inclusive(rect);
}

void YWindowSystemMSWindows::MaximizeNativeWindow(YWindowClient* window)
{
    MessageLoopCounter count(this, false);
    YMSWindowsWindowDescriptor* descriptor = Find(window);
    // A second call would save the maximized rectangle as the one to restore.
    if (descriptor == nullptr || descriptor->maximized)
        return;
    descriptor->maximized = true;
    RECT rect;
    if (!GetWindowRect(descriptor->native, &rect))
        return;
    descriptor->restoreRect = Inclusive(rect);
    // The monitor holding the window's centre decides which work area is filled.
    const YPoint centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    YRect area;
    GetWorkArea(area, &centre);
    ::MoveWindow(descriptor->native, area.left, area.top, area.right - area.left + 1, area.bottom - area.top + 1,
                 TRUE);
}

// A minimized window is brought back by Windows; otherwise the window moves to the rectangle saved
// by MaximizeNativeWindow. False when it was neither minimized nor maximized, or when no rectangle
// was saved.
bool YWindowSystemMSWindows::RestoreNativeWindow(YWindowClient* window)
{
    MessageLoopCounter count(this, false);
    YMSWindowsWindowDescriptor* descriptor = Find(window);
    if (descriptor == nullptr)
        return false;
    if (IsIconic(descriptor->native))
    {
        const BOOL result = ShowWindow(descriptor->native, SW_RESTORE);
        descriptor->maximized = false;
        return result != FALSE;
    }
    if (!descriptor->maximized)
        return false;
    descriptor->maximized = false;
    const YRect& r = descriptor->restoreRect;
    if (r.IsEmpty())
        return false;
    return ::MoveWindow(descriptor->native, r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1, TRUE) != FALSE;
}

void YWindowSystemMSWindows::MinimizeNativeWindow(YWindowClient* window)
{
    MessageLoopCounter count(this, false);
    if (HWND native = NativeOf(Find(window)))
        ShowWindow(native, SW_MINIMIZE);
}

bool YWindowSystemMSWindows::IsNativeWindowMaximized(YWindowClient* window)
{
    MessageLoopCounter count(this, false);
    YMSWindowsWindowDescriptor* descriptor = Find(window);
    return descriptor != nullptr && descriptor->maximized;
}

bool YWindowSystemMSWindows::IsNativeWindowMinimized(YWindowClient* window)
{
    HWND native = NativeOf(Find(window));
    return native != nullptr && IsIconic(native) != FALSE;
}

void YWindowSystemMSWindows::ShowNativeWindow(YWindowClient* window)
{
    MessageLoopCounter count(this, false);
    HWND native = NativeOf(Find(window));
    if (native == nullptr)
        return;
    // Called from another thread, ShowWindow would wait for the window's thread to answer; the
    // posted message does not wait.
    if (GetCurrentThreadId() == uiThreadId)
        ShowWindow(native, SW_SHOWNORMAL);
    else
        PostMessageW(native, ShowMessage, 0, 0);
}

void YWindowSystemMSWindows::HideNativeWindow(YWindowClient* window)
{
    MessageLoopCounter count(this, false);
    if (HWND native = NativeOf(Find(window)))
        ShowWindow(native, SW_HIDE);
}

void YWindowSystemMSWindows::ActivateNativeWindow(YWindowClient* window)
{
    MessageLoopCounter count(this, false);
    YMSWindowsWindowDescriptor* descriptor = Find(window);
    if (descriptor == nullptr)
        return;
    ReleaseCapture();
    // Only a top-level window can come to the foreground, so for an embedded window the host is
    // brought up, and the window then takes the focus.
    SetForegroundWindow(descriptor->host != nullptr ? descriptor->host : descriptor->native);
    SetFocus(descriptor->native);
}

YWindowClient* YWindowSystemMSWindows::GetForegroundControl()
{
    // Only windows of this back end count; the user data of other windows
    // is never read.
    HWND foreground = GetForegroundWindow();
    if (foreground == nullptr)
        return nullptr;
    YScopedLock hold(&descriptorLock);
    // The foreground window is a top-level one, so an embedded window is not found here even while
    // its host is in front.
    for (const auto& [window, descriptor] : descriptors)
        if (descriptor->native == foreground)
            return window;
    return nullptr;
}

// DispatchMessageW would call the address in lParam as a timer procedure. SetNativeTimer passes no
// procedure, so this back end's own timers carry 0 and get through.
bool YWindowSystemMSWindows::IsRefused(const MSG& message)
{
    return message.message == WM_TIMER && message.lParam != 0;
}

// The window list is copied before the walk, so windows opened or closed during UpdateDirty do not
// disturb the iteration.
void YWindowSystemMSWindows::ProcessPendingEvents()
{
    if (manager == nullptr)
        return;
    YEntryGuard("YWindowProc (events)", [this] {
        manager->ProcessEvents();
        // What the events and other threads marked is painted now, not at
        // the next input. A window closed by an event has left the list.
        for (YWindowClient* window : std::vector<YWindowClient*>(manager->Windows()))
            window->UpdateDirty();
    });
}

// Handles what is waiting without blocking and returns how many messages it took, refused ones
// included.
int32_t YWindowSystemMSWindows::ProcessMessages(YWindowClient*)
{
    int32_t dispatched = 0;
    {
        // The inner block ends the count before ProcessPendingEvents runs.
        MessageLoopCounter count(this, false);
        int32_t repaintRun = 0;
        MSG message;
        while (dispatched < MaxProcessedMessages && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        {
            if (!IsRefused(message))
            {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
            ++dispatched;
            // Paints, timers and wake-ups can keep coming without end. A run of more than
            // MaxRepaintRun of them stops the batch; any other message starts the run again at 0.
            const bool repaintLike =
                message.message == WM_PAINT || message.message == WM_TIMER || message.message == WakeUpMessage;
            if (!repaintLike)
                repaintRun = 0;
            else if (++repaintRun > MaxRepaintRun)
                break;
        }
    }
    ProcessPendingEvents();
    return dispatched;
}

int32_t YWindowSystemMSWindows::RunModalLoop(YWindowClient* window)
{
    // 0 for a window without a handle; then no EndModalMessage can match, and only the modal
    // result or the end of the queue stops the loop.
    const intptr_t handle = windowHandles.Find(window);
    MSG message;
    for (;;)
    {
        // 0 stands for WM_QUIT and -1 for an error; both end the loop.
        if (GetMessageW(&message, nullptr, 0, 0) <= 0)
            break;
        // GetMessageW also delivers sent messages while it waits, so the result may have been set
        // before it returns.
        if (window->GetModalResult() != 0)
            break;
        // The same message for another window does not match and is dispatched like any other.
        if (message.message == EndModalMessage && handle != 0 && message.lParam == handle)
            break;
        if (!IsRefused(message))
        {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        ProcessPendingEvents();
        // The events may have set the result; without this test the loop would wait for one more
        // message.
        if (window->GetModalResult() != 0)
            break;
    }
    return window->GetModalResult();
}

void YWindowSystemMSWindows::EndModal(YWindowClient* window, int32_t result)
{
    // The first result stands; later calls change nothing.
    if (window == nullptr || window->GetModalResult() != 0)
        return;
    window->SetModalResult(result);
    YMSWindowsWindowDescriptor* descriptor = Find(window);
    // Wakes a loop blocked in GetMessageW. The result is set before the post, so the loop finds
    // it.
    if (descriptor != nullptr)
        PostMessageW(descriptor->native, EndModalMessage, 0, descriptor->handle);
}

int32_t YWindowSystemMSWindows::RunMessageLoop()
{
    // Counted for the whole loop, so events are left to the call after each dispatch.
    MessageLoopCounter count(this, false);
    MSG message;
    BOOL result;
    while ((result = GetMessageW(&message, nullptr, 0, 0)) > 0)
    {
        if (!IsRefused(message))
        {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        ProcessPendingEvents();
    }
    return result;
}

// Must be called on the thread of the loop, since WM_QUIT goes to the calling thread's queue.
// RunMessageLoop then returns 0.
void YWindowSystemMSWindows::QuitMessageLoop()
{
    PostQuitMessage(0);
}

void YWindowSystemMSWindows::WakeUp()
{
    // Any thread: the first window's handle is kept apart, so the window list
    // of the user-interface thread is not read here.
    HWND first = firstWindow.load();
    // A thread message belongs to no window and is not dispatched to one, but it still makes
    // GetMessageW return, after which the loop runs the pending events.
    if (first == nullptr)
        PostThreadMessageW(uiThreadId, WakeUpMessage, 0, 0);
    else
        PostMessageW(first, WakeUpMessage, 0, 0);
}

void YWindowSystemMSWindows::DrawDragFrame(YWindowClient*, int32_t x, int32_t y, int32_t width, int32_t height,
                                           bool)
{
    YWin32DC screen;
    screen.GetWindowDC(nullptr);
    // Each ring lies one pixel inside the last: x 10 and width 100 give 10 to 110, 11 to 109, 12
    // to 108 and 13 to 107.
    for (int32_t i = 0; i < DragFrameRings; ++i)
        screen.FocusRect(x + i, y + i, x + width - i, y + height - i);
}

void YWindowSystemMSWindows::InvalidateNativeRect(YWindowClient* window, const YRect& rect, bool immediate)
{
    YMSWindowsWindowDescriptor* descriptor = Find(window);
    if (descriptor == nullptr || descriptor->native == nullptr)
        return;
    // Only the immediate form uses the rectangle. The deferred one posts the window's handle, and
    // HandleMessage then invalidates the whole client.
    if (immediate)
    {
        const RECT native{rect.left, rect.top, rect.right, rect.bottom};
        InvalidateRect(descriptor->native, &native, FALSE);
    }
    else
        PostMessageW(descriptor->native, DeferredInvalidateMessage, 0, descriptor->handle);
}

void YWindowSystemMSWindows::UpdateNativeWindow(YWindowClient* window)
{
    MessageLoopCounter count(this, false);
    // UpdateWindow sends WM_PAINT straight to the window procedure, past the queue, and does
    // nothing when no area is marked.
    if (HWND native = NativeOf(Find(window)))
        UpdateWindow(native);
}

// The record is itself the drawer, so the caller must not delete it, and it ends with the window.
// Null until there is a target and a back buffer with a width.
YDrawerToYBitmap* YWindowSystemMSWindows::GetWindowDrawer(YWindowClient* window)
{
    YMSWindowsWindowDescriptor* descriptor = Find(window);
    if (descriptor == nullptr || descriptor->Target() == nullptr || descriptor->backBuffer.Width() <= 0)
        return nullptr;
    // Opens the clip to the whole surface, whatever was set before: 800 by 600 gives 0 to 799 and
    // 0 to 599.
    descriptor->SetClipRect(YRect{0, 0, descriptor->GetWidth() - 1, descriptor->GetHeight() - 1});
    return descriptor;
}

bool YWindowSystemMSWindows::CaptureWindowBitmap(YWindowClient* window, YBitmap& bitmap)
{
    YMSWindowsWindowDescriptor* descriptor = Find(window);
    if (descriptor == nullptr)
        return false;
    const YPoint size = window->GetEffectiveSize();
    if (size.x <= 0 || size.y <= 0)
        return false;
    YBitmap& back = descriptor->backBuffer;
    // The capture paints into the window's own back buffer, which is made anew only when its size
    // no longer fits.
    if (back.Width() != size.x || back.Height() != size.y)
    {
        back.Free();
        back.CreateSystemBitmap(size.x, size.y, true);
    }
    // PaintDirty draws only what is marked, so everything is marked to get a full picture.
    window->MarkAllDirty();
    YEntryGuard("YWindowSystemMSWindows::PaintWindow", [&] { window->PaintDirty(back); });
    bitmap.Free();
    bitmap.CopyFrom(back);
    // Makes the copy opaque, whatever alpha the painting left behind.
    bitmap.SetAlpha(255);
    return true;
}

void YWindowSystemMSWindows::SetMouseCapture(YWindowClient* window, bool capture)
{
    MessageLoopCounter count(this, false);
    if (!capture)
    {
        ReleaseCapture();
        return;
    }
    if (HWND native = NativeOf(Find(window)))
        SetCapture(native);
}

void YWindowSystemMSWindows::SetMouseCursor(YWindowClient*, YCursor* cursor, int32_t)
{
    MessageLoopCounter count(this, false);
    if (cursor == nullptr)
        return;
    // The native cursor is built on first use and kept as a property of the YCursor, so later
    // calls find it there.
    auto* native = static_cast<YWin32Cursor*>(cursor->GetProperty(YCursor::NativeCursorTag));
    if (native == nullptr)
    {
        native = new YWin32Cursor(*cursor);
        // The cursor takes ownership only when this succeeds; otherwise the new object is deleted
        // here and the pointer shape stays as it was.
        if (!cursor->SetProperty(YCursor::NativeCursorTag, native, YCursor::OwnedKind))
        {
            delete native;
            return;
        }
    }
    SetCursor(native->Handle());
}

void YWindowSystemMSWindows::GetScreenMousePosition(YPoint& result)
{
    MessageLoopCounter count(this, false);
    POINT point{0, 0};
    GetCursorPos(&point);
    result = YPoint{point.x, point.y};
}

void YWindowSystemMSWindows::GetMousePosition(YWindowClient* window, YPoint& result)
{
    MessageLoopCounter count(this, false);
    POINT point{0, 0};
    GetCursorPos(&point);
    // For a window without a native one the position stays in screen coordinates.
    if (HWND native = NativeOf(Find(window)))
        ScreenToClient(native, &point);
    result = YPoint{point.x, point.y};
}

bool YWindowSystemMSWindows::SetMousePosition(YWindowClient* window, int32_t x, int32_t y)
{
    MessageLoopCounter count(this, false);
    POINT point{x, y};
    // Without a native window x and y are taken as screen coordinates.
    if (HWND native = NativeOf(Find(window)))
        ClientToScreen(native, &point);
    SetCursorPos(point.x, point.y);
    return true;
}

void YWindowSystemMSWindows::TrackMouseLeave(YWindowClient* window, bool track)
{
    // Nothing needs cancelling: a request ends with the first WM_MOUSELEAVE and has to be made
    // again after it.
    if (!track)
        return;
    HWND native = NativeOf(Find(window));
    if (native == nullptr)
        return;
    TRACKMOUSEEVENT request{};
    request.cbSize = sizeof(request);
    request.dwFlags = TME_LEAVE;
    request.hwndTrack = native;
    request.dwHoverTime = 0;
    _TrackMouseEvent(&request);
}

void YWindowSystemMSWindows::GetInputState(uint8_t& result)
{
    // The top bit of the key state means down, which makes the signed value negative.
    const auto down = [](int key) { return GetAsyncKeyState(key) < 0; };
    result = 0;
    if (down(VK_LBUTTON))
        result |= YSystemEvent::LeftButtonBit;
    if (down(VK_MBUTTON))
        result |= YSystemEvent::MiddleButtonBit;
    if (down(VK_RBUTTON))
        result |= YSystemEvent::RightButtonBit;
    if (down(VK_CONTROL))
        result |= YSystemEvent::ControlBit;
    if (down(VK_MENU))
        result |= YSystemEvent::AltBit;
    if (down(VK_SHIFT))
        result |= YSystemEvent::ShiftBit;
}

void YWindowSystemMSWindows::SetNativeTimer(YTimerClient* control, int32_t milliseconds)
{
    if (control == nullptr)
        return;
    YMSWindowsWindowDescriptor* descriptor = Find(control->TimerWindow());
    if (descriptor == nullptr || descriptor->native == nullptr)
        return;
    // Zero or less stops the timer; a client that has none is left alone.
    if (milliseconds <= 0)
    {
        const intptr_t id = timerHandles.Find(control);
        if (id == 0)
            return;
        KillTimer(descriptor->native, static_cast<UINT_PTR>(id));
        descriptor->timers.erase(static_cast<UINT_PTR>(id));
        timerHandles.Unregister(control);
        return;
    }
    // The handle serves as the timer's identifier, so WM_TIMER brings back a number that
    // HandleMessage looks up in this window's timers.
    const UINT_PTR id = static_cast<UINT_PTR>(timerHandles.Register(control));
    descriptor->timers[id] = control;
    // No callback is given, so lParam is 0 in the message and IsRefused lets it through.
    SetTimer(descriptor->native, id, static_cast<UINT>(milliseconds), nullptr);
}
