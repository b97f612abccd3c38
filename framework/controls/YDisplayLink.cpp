/*
 * Shares a control pointer and its rectangle between two threads: the pointer is atomic for quick
 * checks, while a mutex guards the rectangle and the clearing of the pointer.
 */
#include "framework/controls/YDisplayLink.h"

#include "framework/controls/YControl.h"
#include "framework/graphics/YWindows.h"

void YDisplayLink::SetDisplay(YControl* control)
{
    // Waits for a running UpdateRect, so after clearing, none still reads the old control.
    std::lock_guard<std::mutex> hold(lock);
    display.store(control, std::memory_order_release);
    if (control == nullptr)
        rect = YRect{0, 0, -1, -1};
}

bool YDisplayLink::HasDisplay() const
{
    return YWindows::Get() != nullptr && GetDisplay() != nullptr;
}

void YDisplayLink::UpdateRect()
{
    if (!HasDisplay())
        return;
    std::unique_lock<std::mutex> hold(lock, std::try_to_lock);
    if (!hold.owns_lock())
        return;
    // Read under the link: the display cannot be cleared (and then deleted)
    // meanwhile.
    if (const YControl* control = display.load(std::memory_order_acquire))
        rect = YRect{0, 0, control->GetCurrentWidth() - 1, control->GetCurrentHeight() - 1};
}

YRect YDisplayLink::GetRect() const
{
    std::lock_guard<std::mutex> hold(lock);
    return rect;
}
