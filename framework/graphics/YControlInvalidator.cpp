/*
 * Carries repaint requests from a producer thread to the user-interface thread. InvalidateAll
 * leaves a mark in the shared fields dirty and whole under rectLock, the polling thread sees it in
 * Process and posts the event, and OnInvalidateHandler takes the mark and calls the control. The
 * polling thread runs between StartFor and StopFor and walks the list that constructors and
 * destructors of invalidators maintain under listLock.
 */
#include "framework/graphics/YControlInvalidator.h"

#include "framework/core/YException.h"
#include "framework/graphics/YWindows.h"

#include <algorithm>

YControlInvalidator::YControlInvalidator(YRepaintTarget* target) : control(target)
{
    YEntryGuard("YControlInvalidator::YControlInvalidator", [this] {
        YControlInvalidatorThread::Instance().Register(this);
        invalidateEvent.Connect(this, &YControlInvalidator::OnInvalidateHandler);
    });
}

YControlInvalidator::~YControlInvalidator()
{
    // Unregister comes first: it waits for a running ProcessAll pass, which holds the list lock,
    // and after it no pass can post for this object again. Only then does cancelling the pending
    // events leave none behind.
    YEntryGuard("YControlInvalidator::~YControlInvalidator",
                [this] { YControlInvalidatorThread::Instance().Unregister(this); });
    invalidateEvent.CancelPending();
}

void YControlInvalidator::InvalidateAll()
{
    // A request made without a control or a manager is dropped, not kept for later.
    if (Control() == nullptr || YControlInvalidatorThread::Instance().Manager() == nullptr)
        return;
    // The control's size belongs to the user-interface thread, which the
    // handler reads it on.
    YScopedLock hold(&rectLock);
    whole = true;
    // A placeholder of one pixel, since rectangles are inclusive. It is not empty, so Process
    // posts the event; the handler replaces it with the real size.
    dirty = YRect{0, 0, 0, 0};
}

YRect YControlInvalidator::DirtyRect()
{
    YScopedLock hold(&rectLock);
    return dirty;
}

void YControlInvalidator::Process(YWindows* manager)
{
    YEntryGuard("YControlInvalidator::Process", [this, manager] {
        YRect copy;
        {
            YScopedLock hold(&rectLock);
            copy = dirty;
        }
        if (copy.IsEmpty() || manager == nullptr)
            return;
        // The mark is not cleared here, so later passes try again until the handler has taken it.
        // A surplus event finds an empty rectangle and does nothing.
        if (invalidateEvent.Post(manager, YOnNotifyParams{manager, 0}))
            manager->SetPendingFlag();
    });
}

void YControlInvalidator::OnInvalidateHandler(const YOnNotifyParams&)
{
    YEntryGuard("YControlInvalidator::OnInvalidateHandler", [this] {
        YRepaintTarget* target = Control();
        if (target == nullptr)
            return;
        YRect copy;
        bool all = false;
        {
            // Reading and resetting under one lock means a request arriving after this block sets
            // a fresh mark and is not lost.
            YScopedLock hold(&rectLock);
            copy = dirty;
            all = whole;
            dirty = YRect{};
            whole = false;
        }
        if (all) {
            const YPoint size = target->GetEffectiveSize();
            // The corners are inclusive: a size of 200 by 100 gives {0, 0, 199, 99}, and a size of
            // zero gives an empty rectangle that is not passed on.
            copy = YRect{0, 0, size.x - 1, size.y - 1};
        }
        if (!copy.IsEmpty())
            target->InvalidateRect(copy);
    });
}

YControlInvalidatorThread& YControlInvalidatorThread::Instance()
{
    // Never destroyed: the manager stops the thread, and at process exit the
    // per-thread state its locks use may already be gone.
    static YControlInvalidatorThread* instance = new YControlInvalidatorThread();
    return *instance;
}

YControlInvalidatorThread::~YControlInvalidatorThread()
{
    RequestStop();
    WaitFor(YSynchronizer::Infinite);
}

void YControlInvalidatorThread::StartFor(YWindows* windows)
{
    manager.store(windows, std::memory_order_release);
    SetPriority(YThread::Idle);
    Start();
}

void YControlInvalidatorThread::StopFor(YWindows* windows)
{
    if (Manager() != windows)
        return;
    // The manager pointer is cleared only after the thread has ended, so no pass is still using it
    // when this returns.
    RequestStop();
    WaitFor(YSynchronizer::Infinite);
    manager.store(nullptr, std::memory_order_release);
}

void YControlInvalidatorThread::Register(YControlInvalidator* invalidator)
{
    YScopedLock hold(&listLock);
    invalidators.push_back(invalidator);
}

void YControlInvalidatorThread::Unregister(YControlInvalidator* invalidator)
{
    YScopedLock hold(&listLock);
    auto found = std::find(invalidators.begin(), invalidators.end(), invalidator);
    if (found != invalidators.end())
        invalidators.erase(found);
}

int32_t YControlInvalidatorThread::RegisteredCount()
{
    YScopedLock hold(&listLock);
    return static_cast<int32_t>(invalidators.size());
}

void YControlInvalidatorThread::ProcessAll()
{
    YWindows* windows = Manager();
    YScopedLock hold(&listLock);
    for (YControlInvalidator* invalidator : invalidators)
        invalidator->Process(windows);
}

int32_t YControlInvalidatorThread::Thread()
{
    return YEntryGuard("YControlInvalidatorThread::Thread", int32_t(0), [this]() -> int32_t {
        for (;;)
        {
            if (IsStopRequested())
                return 0;
            ProcessAll();
            if (WaitForWakeup(Period))
                return 0;
        }
    });
}
