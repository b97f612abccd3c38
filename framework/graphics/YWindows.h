#pragma once

#include "framework/core/YEventTarget.h"
#include "framework/core/YThread.h"

#include <atomic>
#include <cstdint>
#include <vector>

class YWindowClient;
class YWindowSystem;
class YWindowsModule;
class YWindows;

// Wakes the user-interface thread at most about every 10 ms while events
// posted from other threads wait (one wake-up for any number of posts).
class YForceExecuteEventsThread : public YThread
{
public:
    static constexpr int32_t Period = 10;

    YForceExecuteEventsThread() = default;
    ~YForceExecuteEventsThread() override;

    int32_t Thread() override;

    std::atomic<YWindows*> manager{nullptr};
    // 1 when an event has been posted since the last wake-up.
    std::atomic<uint8_t> pending{0};
};

class YWindows;
// Makes the default style of a manager created without one; the styles
// library installs it. Without one such a manager has no style.
using YDefaultStyleFactory = YObject* (*)(YWindows& windows);
void YSetDefaultStyleFactory(YDefaultStyleFactory factory);

// The process-wide window manager of one copy of the framework: owns the
// window system and the default style, lists the top-level windows with a
// native window and queues the events that wait for the user-interface
// thread. At most one exists at a time (YGetGlobalWindows); created by the
// first editor, deleted by the module that created it. Windows must be closed
// before it is destroyed.
class YWindows : public YEventProcessor
{
public:
    // Creates the manager when none exists (the arguments are then owned by
    // it; a null back end means the target's default one); `created` tells
    // the caller to mark its module as the owner (YWindowsModule::ownsWindows),
    // which deletes the manager with the module. Does nothing while a manager
    // exists: the arguments stay the caller's.
    static YWindows* Create(YWindowsModule* module, YObject* style, YWindowSystem* windowSystem,
                            bool* created = nullptr);
    // The current manager, or null.
    static YWindows* Get();
    // The current manager's window system, or null without a manager.
    static YWindowSystem* GetWindowSystem();

    // User-interface thread. Initialises the back end (the calling thread
    // becomes the user-interface thread), makes the default style when none
    // is given (YSetDefaultStyleFactory; its errors end the construction)
    // and starts the force-execute and invalidator threads.
    YWindows(YWindowsModule* module, YObject* style, YWindowSystem* windowSystem);
    // Stops both threads, then deletes the style and the back end.
    ~YWindows() override;

    // Any poster: asks the force-execute thread for a wake-up.
    void SetPendingFlag() override;
    // User-interface thread: runs the pending events, also those the handlers
    // post meanwhile (what other threads post meanwhile waits for the next
    // call). An exception from a handler passes to the caller.
    void ProcessEvents();

    // True when the value is one of the open top-level windows.
    bool IsWindow(const void* value) const;
    // The back ends keep the list: a window is listed while it has a native window.
    void AddWindow(YWindowClient* window);
    void RemoveWindow(YWindowClient* window);
    const std::vector<YWindowClient*>& Windows() const { return windows; }

    YWindowSystem* WindowSystem() const { return windowSystem; }
    YObject* Style() const { return style; }
    YWindowsModule* Module() const { return module; }

    // Cursor kind that replaces every control's own cursor; -1 = none.
    int32_t cursorOverride = -1;

private:
    YWindowsModule* module;
    YObject* style;
    YWindowSystem* windowSystem;
    std::vector<YWindowClient*> windows;
    YForceExecuteEventsThread forceExecute;
};
