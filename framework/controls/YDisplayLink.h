#pragma once

#include "framework/graphics/YBaseBitmap.h"

#include <atomic>
#include <mutex>

class YControl;

// The link of a meter or analyser of the processing to the control that
// shows it. The user-interface thread sets the display while an editor
// shows it and clears it before the control goes; the processing asks
// whether a display exists and keeps the rectangle it draws for. Its lock
// is held only for a few stores and reads, and UpdateRect never waits for
// it: while the other thread holds it, the rectangle stays as it was.
class YDisplayLink
{
public:
    // User-interface thread: the display control, null when none shows it.
    void SetDisplay(YControl* control);
    YControl* GetDisplay() const { return display.load(std::memory_order_acquire); }
    // A window manager exists and a display is set.
    bool HasDisplay() const;
    // The display's current size (its collapsed size while collapsed, when
    // set) as the rectangle (0, 0, width - 1, height - 1); nothing without
    // a window manager or a display.
    void UpdateRect();
    YRect GetRect() const;

private:
    mutable std::mutex lock;
    std::atomic<YControl*> display{nullptr};
    YRect rect{0, 0, -1, -1};
};
