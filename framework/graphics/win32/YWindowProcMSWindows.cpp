/*
 * Turns the messages of each native window into calls on its YWindowClient and paints the window
 * from a back buffer. YWindowProc takes the descriptor from the window's user data, lets
 * HandleMessage answer the message, and then runs the pending events unless the message was
 * answered at once or a message loop is being counted. Mouse messages go on through WndProcMouse,
 * dropped files through HandleDropFiles, and painting through HandlePaint to PaintWindow. Messages
 * that name a window carry a table handle, so one that arrives after the window has gone finds
 * nothing.
 */
#include "framework/core/YException.h"
#include "framework/core/YStringUtilities.h"
#include "framework/core/win32/YWin32Text.h"
#include "framework/graphics/YWindowClient.h"
#include "framework/graphics/YWindowInput.h"
#include "framework/graphics/YWindows.h"
#include "framework/graphics/win32/YWindowSystemMSWindows.h"

#include <shellapi.h>
#include <windowsx.h>

#include <optional>
#include <vector>

namespace {

// Counts the terminating null, so a longer title is cut to 255 characters before the search.
constexpr int32_t TitleCharacters = 256;
// The copy to the screen takes two pixels more in each direction; the
// target's clipping keeps it inside the update region.
constexpr int32_t BlitMargin = 2;
// A title that marks the host's mixer window: a popup menu stays open when
// the focus goes there (a host workaround).
constexpr const char* MixerWord = "mixer";

// A null window and an empty or unreadable title both count as no match.
bool TitleHasMixer(HWND window)
{
    wchar_t title[TitleCharacters] = {};
    if (window == nullptr || GetWindowTextW(window, title, TitleCharacters) <= 0)
        return false;
    // wchar_t is 16 bits wide on Windows, so the cast leaves the UTF-16 units as they are.
    const YString text = YString::YStringWide(reinterpret_cast<const char16_t*>(title));
    return YString::FindNoCase(text, MixerWord) >= 0;
}

// The centre of the window's own rectangle, in screen coordinates; GetWorkArea uses it to pick the
// monitor. A window from (100, 50) to (300, 150) gives (200, 100).
YPoint WorkAreaCentre(HWND native)
{
    RECT rect{0, 0, 0, 0};
    GetWindowRect(native, &rect);
    return YPoint{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

} // namespace

LRESULT CALLBACK YWindowSystemMSWindows::YWindowProc(HWND native, UINT message, WPARAM wParam, LPARAM lParam)
{
    // CreateNativeWindow sets the user data after the window exists and Detach clears it before
    // the window goes, so messages sent during creation and destruction get the default handling.
    auto* descriptor = reinterpret_cast<YMSWindowsWindowDescriptor*>(GetWindowLongPtrW(native, GWLP_USERDATA));
    if (descriptor == nullptr || descriptor->system == nullptr)
        return DefWindowProcW(native, message, wParam, lParam);
    YWindowSystemMSWindows* system = descriptor->system;
    // Optional because construction may throw inside the try, while the counter has to live until
    // the function returns.
    std::optional<MessageLoopCounter> check;
    try
    {
        check.emplace(system, true);
    }
    catch (const YException&)
    {
        // The refused message is dropped. For a paint the whole client area is marked again, so
        // that Windows asks for it later.
        if (message == WM_PAINT)
            InvalidateRect(native, nullptr, FALSE);
        return 1;
    }
    bool atOnce = false;
    LRESULT result = YEntryGuard("YWindowProc (messages)", LRESULT(0), [&]() -> LRESULT {
        bool handledAtOnce = false;
        const LRESULT value = system->HandleMessage(*descriptor, native, message, wParam, lParam, handledAtOnce);
        // Copied only once HandleMessage has returned, so atOnce stays false if it throws.
        atOnce = handledAtOnce;
        return value;
    });
    // With a loop counted, the events wait: ProcessMessages and RunMessageLoop run them after
    // dispatching.
    if (!atOnce && system->MessageLoopCount() <= 0)
        system->ProcessPendingEvents();
    return result;
}

// Sets atOnce to true but never to false, so the caller must pass it in as false.
LRESULT YWindowSystemMSWindows::HandleMessage(YMSWindowsWindowDescriptor& descriptor, HWND native, UINT message,
                                              WPARAM wParam, LPARAM lParam, bool& atOnce)
{
    YWindowClient* window = descriptor.window;
    switch (message)
    {
    case WM_CREATE:
    case WM_HELP:
    case WakeUpMessage:
        return 0;
    case WM_DESTROY:
    // The answer 1 tells Windows that the background is done; the back buffer covers it when the
    // paint comes.
    case WM_ERASEBKGND:
        atOnce = true;
        return 1;
    // Every point counts as client area, so Windows starts no move or resize of its own from a
    // border or caption.
    case WM_NCHITTEST:
        atOnce = true;
        return HTCLIENT;
    case WM_SIZE:
        if (wParam == SIZE_RESTORED)
            window->SetSize(LOWORD(lParam), HIWORD(lParam));
        else if (wParam == SIZE_MAXIMIZED)
        {
            // Taken before ShowWindow puts the old rectangle back, so the monitor is the one the
            // window was maximized on. The resize that follows comes back as SIZE_RESTORED and
            // reaches SetSize there.
            const YPoint centre = WorkAreaCentre(native);
            YRect area;
            GetWorkArea(area, &centre);
            ShowWindow(native, SW_SHOWNORMAL);
            ::MoveWindow(native, area.left, area.top, area.right - area.left + 1, area.bottom - area.top + 1, TRUE);
        }
        return 0;
    case WM_SETFOCUS:
        YWindowInput::GainFocus(window);
        return 0;
    case WM_KILLFOCUS:
    {
        YWindowClient* other = nullptr;
        HWND receiver = reinterpret_cast<HWND>(wParam);
        {
            // Held only for the search, so no client code runs under the lock.
            YScopedLock hold(&descriptorLock);
            for (const auto& [candidate, entry] : descriptors)
                if (entry->native == receiver && receiver != nullptr)
                    other = candidate;
        }
        // A window the manager no longer lists is passed on as null.
        if (other != nullptr && (manager == nullptr || !manager->IsWindow(other)))
            other = nullptr;
        // The test looks at the window under the pointer, not at the one receiving the focus. On a
        // match the popup takes the activation back and LoseFocus is not called.
        if (window->IsModalPopup())
        {
            YPoint pointer;
            GetScreenMousePosition(pointer);
            if (TitleHasMixer(WindowFromPoint(POINT{pointer.x, pointer.y})))
            {
                window->ActivateWindow();
                return 0;
            }
        }
        YWindowInput::LoseFocus(window, other);
        return 0;
    }
    case WM_PAINT:
        HandlePaint(descriptor, native);
        return 0;
    // The window is not destroyed here, as DefWindowProcW would do. The posted handle ends the
    // RunModalLoop that waits for this window.
    case WM_CLOSE:
        PostMessageW(native, EndModalMessage, 0, descriptor.handle);
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_CHAR:
    {
        const uint32_t type = (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) ? YSystemEvent::KeyDown
                              : (message == WM_CHAR)                             ? YSystemEvent::Character
                                                                                 : YSystemEvent::KeyUp;
        // Any result but 0 means the key was used. Otherwise DefWindowProcW gets it, which keeps
        // system keys such as Alt+F4 working.
        const intptr_t used = YWindowInput::DispatchKey(*this, window, type, static_cast<uint32_t>(wParam));
        if (used != 0)
            return used;
        return DefWindowProcW(native, message, wParam, lParam);
    }
    case WM_TIMER:
    {
        // Only timers this window set; an identifier nobody registered, or a
        // message that names a callback, does nothing.
        if (lParam != 0)
            return 0;
        auto found = descriptor.timers.find(static_cast<UINT_PTR>(wParam));
        // OnTimer may stop its own timer and so erase this entry; the iterator must not be used
        // after the call.
        if (found != descriptor.timers.end())
            found->second->OnTimer();
        return 0;
    }
    case WM_MOUSEMOVE:
        return WndProcMouse(wParam, lParam, window, YSystemEvent::MouseMove, 0, false, false);
    case WM_LBUTTONDOWN:
        return WndProcMouse(wParam, lParam, window, YSystemEvent::LeftButtonDown, 0, false, true);
    case WM_LBUTTONUP:
        return WndProcMouse(wParam, lParam, window, YSystemEvent::LeftButtonUp, 0, false, false);
    case WM_RBUTTONDOWN:
        return WndProcMouse(wParam, lParam, window, YSystemEvent::RightButtonDown, 0, false, true);
    case WM_RBUTTONUP:
        return WndProcMouse(wParam, lParam, window, YSystemEvent::RightButtonUp, 0, false, false);
    case WM_MBUTTONDOWN:
        return WndProcMouse(wParam, lParam, window, YSystemEvent::MiddleButtonDown, 0, false, true);
    case WM_MBUTTONUP:
        return WndProcMouse(wParam, lParam, window, YSystemEvent::MiddleButtonUp, 0, false, false);
    // Windows sends these in place of the second button-down message, so a client sees down, up,
    // double click, up.
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    {
        const uint32_t type = message == WM_LBUTTONDBLCLK   ? YSystemEvent::LeftDoubleClick
                              : message == WM_RBUTTONDBLCLK ? YSystemEvent::RightDoubleClick
                                                            : YSystemEvent::MiddleDoubleClick;
        const YPoint position{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const uint8_t state =
            YWindowInput::StateFromMouseKeys(static_cast<uint32_t>(wParam) & 0xFFFF, GetAsyncKeyState(VK_MENU) < 0);
        return YWindowInput::DispatchDoubleClick(*this, window, type, position, state);
    }
    // The delta sits in the high word of wParam and the key flags in the low one: 0x00780008 is a
    // delta of 120 with Ctrl held. Unlike the other mouse messages, this one carries screen
    // coordinates.
    case WM_MOUSEWHEEL:
        return WndProcMouse(wParam, lParam, window, YSystemEvent::MouseWheel, GET_WHEEL_DELTA_WPARAM(wParam), true,
                            false);
    case WM_SIZING:
    {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (rect == nullptr)
            return 0;
        int32_t left = rect->left, top = rect->top, right = rect->right, bottom = rect->bottom;
        YWindowInput::ClampSizingRect(window, left, top, right, bottom);
        // Only right and bottom are written back, so clamping never moves the left or top edge.
        rect->right = right;
        rect->bottom = bottom;
        return TRUE;
    }
    case WM_CAPTURECHANGED:
        window->ReleaseCaptureTree();
        return 0;
    case WM_DROPFILES:
        return HandleDropFiles(descriptor, native, wParam, lParam);
    // Windows sends this once for each request made by TrackMouseLeave.
    case WM_MOUSELEAVE:
        if (inputOptions & MouseInput)
            window->ReleaseCapture();
        return 0;
    case DeferredInvalidateMessage:
    {
        // The parameter is a handle of this back end's table, never an address.
        YMSWindowsWindowDescriptor* target = FindHandle(static_cast<intptr_t>(lParam));
        // Null when the window was destroyed after the message was posted.
        if (target != nullptr)
            target->window->Invalidate();
        return 0;
    }
    // ShowNativeWindow posts this from other threads, so that the window's own thread does the
    // showing.
    case ShowMessage:
        ShowWindow(native, SW_SHOWNORMAL);
        return 0;
    case HideMessage:
        ShowWindow(native, SW_HIDE);
        return 0;
    default:
        return DefWindowProcW(native, message, wParam, lParam);
    }
}

LRESULT YWindowSystemMSWindows::WndProcMouse(WPARAM wParam, LPARAM lParam, YWindowClient* window, uint32_t type,
                                             int32_t wheelDelta, bool useCurrentState, bool press)
{
    // The macros keep the sign: 0xFFFF is -1, a point left of or above the client area, as happens
    // under capture. LOWORD would give 65535.
    const YPoint position{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // The message's key flags have no bit for Alt, so its state is read separately.
    const uint8_t state =
        YWindowInput::StateFromMouseKeys(static_cast<uint32_t>(wParam) & 0xFFFF, GetAsyncKeyState(VK_MENU) < 0);
    return YWindowInput::DispatchMouse(*this, window, type, position, state, wheelDelta, useCurrentState, press);
}

LRESULT YWindowSystemMSWindows::HandleDropFiles(YMSWindowsWindowDescriptor& descriptor, HWND native, WPARAM wParam,
                                                LPARAM lParam)
{
    YWindowClient* window = descriptor.window;
    HDROP drop = reinterpret_cast<HDROP>(wParam);
    if (window->IsBlockedByModal() || !window->AcceptsDroppedFiles())
        return DefWindowProcW(native, WM_DROPFILES, wParam, lParam);
    POINT point{0, 0};
    DragQueryPoint(drop, &point);
    YStringList files;
    // The index 0xFFFFFFFF asks for the number of files.
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT index = 0; index < count; ++index)
    {
        // Each name at its full length: a cut name would name another file.
        const UINT length = DragQueryFileW(drop, index, nullptr, 0);
        if (length == 0)
            break;
        // The length leaves out the terminating null, so a name of 8 characters needs a buffer of
        // 9.
        std::vector<wchar_t> name(static_cast<size_t>(length) + 1, L'\0');
        // A name that cannot be read ends the list; the names before it are still delivered.
        if (DragQueryFileW(drop, index, name.data(), length + 1) == 0)
            break;
        files.Append(YMakeAbsolutePath(YWin32FromPath(name.data())));
    }
    // This frees the drop's memory, so the point and the names have to be copied out first.
    DragFinish(drop);
    if (window->OnDropFiles(YPoint{point.x, point.y}, files))
        return 0;
    return DefWindowProcW(native, WM_DROPFILES, wParam, lParam);
}

// Every BeginPaint needs its EndPaint, also when painting throws; the exception is passed on only
// after that. The wrapped context does not release the handle, since EndPaint does.
void YWindowSystemMSWindows::HandlePaint(YMSWindowsWindowDescriptor& descriptor, HWND native)
{
    RECT update;
    if (!GetUpdateRect(native, &update, FALSE))
        return;
    YScopedLock paint(&paintLock);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(native, &ps);
    try
    {
        YWin32DC target = YWin32DC::Wrap(dc);
        PaintWindow(descriptor, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom, target);
    }
    catch (...)
    {
        EndPaint(native, &ps);
        throw;
    }
    EndPaint(native, &ps);
    // Asked again after each paint, so a changed answer of the client takes effect with the next
    // one.
    DragAcceptFiles(native, descriptor.window->AcceptsDroppedFiles() ? TRUE : FALSE);
}

void YWindowSystemMSWindows::PaintWindow(YMSWindowsWindowDescriptor& descriptor, int32_t left, int32_t top,
                                         int32_t right, int32_t bottom, YWin32DC& target)
{
    if (right <= left && bottom <= top)
        return;
    YBitmap& back = descriptor.backBuffer;
    if (!PaintBackBuffer(*descriptor.window, back, descriptor, "YWindowSystemMSWindows::PaintWindow"))
        return;
    const YPoint size{back.Width(), back.Height()};
    YSysBitmap* system = back.SystemBitmap();
    if (system == nullptr)
        return;
    if (system->Handle() == nullptr)
    {
        // Plain memory (no DIB section factory): copy the rows directly.
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = size.x;
        // A negative height marks the rows as running from top to bottom.
        info.bmiHeader.biHeight = -size.y;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        SetDIBitsToDevice(target.DC(), 0, 0, size.x, size.y, 0, 0, 0, static_cast<UINT>(size.y), system->Bits(),
                          &info, DIB_RGB_COLORS);
        return;
    }
    YWin32DC memory;
    memory.CreateCompatible(target);
    // Not owned: the handle stays with the back buffer's system bitmap.
    YWin32Bitmap bitmap(static_cast<HBITMAP>(system->Handle()), false);
    memory.Select(bitmap);
    // Points at a local object, so it has to be cleared on both ways out.
    descriptor.blitDC = &memory;
    try
    {
        // Source and target use the same coordinates. An update from 10 to 50 copies 42 pixels.
        target.BitBlt(left, top, right - left + BlitMargin, bottom - top + BlitMargin, memory, left, top, SRCCOPY);
    }
    catch (...)
    {
        memory.Deselect(bitmap);
        descriptor.blitDC = nullptr;
        throw;
    }
    // GDI cannot delete a bitmap while it is selected, so it must leave the context before the
    // back buffer can be freed.
    memory.Deselect(bitmap);
    descriptor.blitDC = nullptr;
}
