/*
 * Sizes the host's windows from the editor's parent upwards so that the editor fits. The walk sums
 * in dx and dy how much each window exceeds the one inside it, and adds that to the request for
 * the next window. It stops early below an MDI client area or where a parent is far larger than
 * its child.
 */
#include "framework/plugin/vst2/YVSTHostWindows.h"

#include <windows.h>

#include <algorithm>

namespace Vst2 {

namespace {

// The client area of a multiple-document host, whose size is the host's.
const wchar_t* const MDIClientClass = L"MDIClient";
constexpr int ClassNameCapacity = 64;
// A difference beyond this between a window and its parent is not a frame.
constexpr int LargestFrame = 80;
constexpr UINT ResizeFlags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;

bool IsMDIClient(HWND window)
{
    wchar_t name[ClassNameCapacity] = {};
    return GetClassNameW(window, name, ClassNameCapacity) > 0 && lstrcmpiW(name, MDIClientClass) == 0;
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

} // namespace

bool YResizeHostWindows(void* editorWindow, int32_t width, int32_t height)
{
    HWND editor = static_cast<HWND>(editorWindow);
    if (editor == nullptr)
        return false;
    HWND w = GetParent(editor);
    const int frame = 2 * GetSystemMetrics(SM_CYDLGFRAME);
    int dx = 0, dy = 0;
    while (frame != 0) {
        if (w == nullptr)
            return true;
        HWND p = GetParent(w);
        if (p == nullptr || IsMDIClient(p))
            break;
        // Both windows are measured before the child changes: a 401 by 301 child in a 417 by 340
        // parent adds 16 and 39, so a 400 by 300 request gives the parent 417 by 340.
        RECT rw{}, rp{};
        GetWindowRect(w, &rw);
        GetWindowRect(p, &rp);
        SetWindowPos(w, nullptr, 0, 0, width + dx + 1, height + dy + 1, ResizeFlags);
        dx += Width(rp) - Width(rw);
        dy += Height(rp) - Height(rw);
        if (dx > LargestFrame || dy > LargestFrame)
            return true;
        // A parent smaller than its child must not pull the next size below the request.
        dx = std::max(dx, 0);
        dy = std::max(dy, 0);
        w = p;
        if (dx == frame)
            break;
    }
    if (w != nullptr)
        SetWindowPos(w, nullptr, 0, 0, width + dx + 1, height + dy + 1, ResizeFlags);
    return true;
}

} // namespace Vst2
