/*
 * Keeps the single global window manager and the thread that wakes the user-interface thread for
 * posted events. A post sets the pending flag, the force-execute thread notices it within about
 * one period and calls WakeUp on the window system, and the user-interface thread then runs the
 * events through ProcessEvents. Construction initializes the window system before the threads
 * start, and destruction stops the threads before deleting what they use.
 */
#include "framework/graphics/YWindows.h"

#include "framework/core/YException.h"
#include "framework/core/YGlobalWindows.h"
#include "framework/graphics/YControlInvalidator.h"
#include "framework/graphics/YWindowSystem.h"

#include <algorithm>

YForceExecuteEventsThread::~YForceExecuteEventsThread()
{
    // The thread must have ended before the atomics it reads are destroyed with this object.
    RequestStop();
    WaitFor(YSynchronizer::Infinite);
}

int32_t YForceExecuteEventsThread::Thread()
{
    if (IsStopRequested())
        return 0;
    for (;;)
    {
        // The flag is cleared before the wake-up: a request made while the
        // wake-up is sent keeps its flag and gets a wake-up of its own.
        if (pending.exchange(0, std::memory_order_acq_rel) != 0)
        {
            YWindows* windows = manager.load(std::memory_order_acquire);
            if (windows != nullptr && windows->WindowSystem() != nullptr)
                windows->WindowSystem()->WakeUp();
        }
        if (WaitForWakeup(Period))
            return 0;
    }
}

namespace
{
YDefaultStyleFactory DefaultStyleFactory = nullptr;
} // namespace

void YSetDefaultStyleFactory(YDefaultStyleFactory factory)
{
    DefaultStyleFactory = factory;
}

YWindows* YWindows::Create(YWindowsModule* module, YObject* style, YWindowSystem* windowSystem, bool* created)
{
    if (created != nullptr)
        *created = false;
    // With a manager present the arguments are not touched, and `created` stays false so the
    // caller can tell that it still owns them.
    if (YGetGlobalWindows() != nullptr)
        return Get();
    auto* windows = new YWindows(module, style, windowSystem);
    YSetGlobalWindows(windows);
    if (created != nullptr)
        *created = true;
    return windows;
}

YWindows* YWindows::Get()
{
    return static_cast<YWindows*>(YGetGlobalWindows());
}

YWindowSystem* YWindows::GetWindowSystem()
{
    YWindows* windows = Get();
    return windows != nullptr ? windows->WindowSystem() : nullptr;
}

YWindows::YWindows(YWindowsModule* module, YObject* style, YWindowSystem* windowSystem)
    : module(module), style(style), windowSystem(windowSystem)
{
    if (this->windowSystem == nullptr)
        this->windowSystem = YCreateDefaultWindowSystem();
    const bool styleGiven = style != nullptr;
    try
    {
        this->windowSystem->Initialize(this);
        if (this->style == nullptr && DefaultStyleFactory != nullptr)
            this->style = DefaultStyleFactory(*this);
        YControlInvalidatorThread::Instance().StartFor(this);
        forceExecute.manager.store(this, std::memory_order_release);
        forceExecute.SetPriority(YThread::Low);
        forceExecute.Start();
    }
    catch (...)
    {
        // Both threads are stopped before the window system is deleted, because the force-execute
        // thread calls WakeUp on it.
        YControlInvalidatorThread::Instance().StopFor(this);
        forceExecute.RequestStop();
        forceExecute.WaitFor(YSynchronizer::Infinite);
        // Only a style made by the factory is deleted here; one passed in is left alone when
        // construction fails.
        if (!styleGiven)
        {
            delete this->style;
            this->style = nullptr;
        }
        delete this->windowSystem;
        throw;
    }
}

YWindows::~YWindows()
{
    // Each stop has a guard of its own, so that trouble in the first does not keep the second from
    // running.
    YEntryGuard("Destroying invalidator thread", [this] { YControlInvalidatorThread::Instance().StopFor(this); });
    YEntryGuard("Destroying force execute thread", [this] {
        forceExecute.RequestStop();
        forceExecute.WaitFor(YSynchronizer::Infinite);
    });
    forceExecute.manager.store(nullptr, std::memory_order_release);
    delete style;
    style = nullptr;
    delete windowSystem;
    windowSystem = nullptr;
}

void YWindows::SetPendingFlag()
{
    // Only a flag is set, so many posts within one period cost a single wake-up.
    forceExecute.pending.store(1, std::memory_order_release);
}

void YWindows::ProcessEvents()
{
    ProcessPendingEvents();
}

bool YWindows::IsWindow(const void* value) const
{
    return value != nullptr && std::find(windows.begin(), windows.end(), value) != windows.end();
}

void YWindows::AddWindow(YWindowClient* window)
{
    // A window is listed once however often it is added, so one removal is enough.
    if (!IsWindow(window))
        windows.push_back(window);
}

void YWindows::RemoveWindow(YWindowClient* window)
{
    std::erase(windows, window);
}
