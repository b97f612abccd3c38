/*
 * Runs a subclass's body on a system thread and manages its start, stop and clean-up. Start
 * creates the thread suspended and resumes it into YThreadProc, which runs the body, the after-run
 * hook, the notification and the self-deletion, in that order. The recursive mutex guards the
 * handle's life cycle, while the inner lock covers only the stop flag; where both are needed,
 * mutex is taken first. A handle stays set after the body returns, until WaitFor, Kill or the
 * destructor closes it.
 */
#include "framework/core/YThread.h"

#include "framework/core/YException.h"
#include "framework/core/YSystemThread.h"

namespace
{
// System priorities of the priority indices Idle .. Critical.
constexpr int32_t SystemPriorities[YThread::PriorityCount] = {-15, -2, -1, 0, 1, 2, 15};
constexpr int32_t WakeupMaximum = 0x7FFFFFFF;
constexpr int32_t FailedExitCode = -1;

std::atomic<bool> sLibraryUnloading{false};
}

void YThread::SetLibraryUnloading(bool unloading)
{
    sLibraryUnloading.store(unloading, std::memory_order_release);
}

bool YThread::IsLibraryUnloading()
{
    return sLibraryUnloading.load(std::memory_order_acquire);
}

YThread::YThread() : wakeup(0, WakeupMaximum)
{
}

YThread::~YThread()
{
    {
        YScopedLock serialise(&mutex);
        void* current = handle.load(std::memory_order_acquire);
        if (current != nullptr)
        {
            {
                YScopedLock hold(&lock);
                stopRequested = 1;
            }
            // Released after the flag is set, so a body woken by this count finds the stop
            // request.
            wakeup.Release();
            if (YSystemThread::IsCurrent(current))
            {
                // Deleted from its own body (self-deletion): waiting for
                // itself would never end, so only the handle goes.
                handle.store(nullptr, std::memory_order_release);
                YSystemThread::Close(current);
            }
            else
            {
                // A thread created suspended and never started would never
                // end; let it run into its stop check.
                YSystemThread::Resume(current);
                // Terminate is used instead of Kill, which would delete the object again when
                // deleteWhenFinished is set.
                if (IsLibraryUnloading())
                    Terminate();
                else
                    YSystemThread::Wait(current, YSynchronizer::Infinite);
                MarkFinished();
            }
        }
    }
    // Comes last, when the body can post no further notification that would carry a pointer to
    // this object.
    onFinished.CancelPending();
}

void YThread::CreateSystemThread()
{
    // Start already holds this mutex when it calls here; that works because YMutex is recursive
    // for its owner.
    YScopedLock serialise(&mutex);
    if (handle.load(std::memory_order_acquire) != nullptr)
        return;
    // Left set by an earlier Kill, this flag would make the new thread skip its after-run steps.
    killed.store(false, std::memory_order_release);
    void* created = YSystemThread::Create(this);
    if (created == nullptr)
        YThrow("Could not create system thread.");
    handle.store(created, std::memory_order_release);
}

int32_t YThread::Start()
{
    YScopedLock serialise(&mutex);
    {
        YScopedLock hold(&lock);
        // Cleared before the resume, since YThreadProc returns without running the body if it
        // finds the flag set.
        stopRequested = 0;
    }
    CreateSystemThread();
    return YSystemThread::Resume(handle.load(std::memory_order_acquire));
}

void YThread::SetPriority(int32_t index)
{
    if (index < 0 || index >= PriorityCount)
        YThrow("Could not set thread priority.");
    CreateSystemThread();
    if (!YSystemThread::SetPriority(handle.load(std::memory_order_acquire), SystemPriorities[index]))
        YThrow("Could not set thread priority.");
}

void YThread::RequestStop()
{
    {
        YScopedLock hold(&lock);
        stopRequested = 1;
    }
    // The semaphore keeps the count, so a stop requested while the body is busy still ends its
    // next wait at once.
    wakeup.Release();
}

bool YThread::IsStopRequested()
{
    YScopedLock hold(&lock);
    return stopRequested != 0;
}

bool YThread::WaitFor(int32_t milliseconds)
{
    void* current = handle.load(std::memory_order_acquire);
    if (current == nullptr)
        return true;
    if (IsLibraryUnloading())
    {
        Kill();
        return true;
    }
    if (!YSystemThread::Wait(current, milliseconds))
        return false; // still running: the handle stays, so it can be awaited again
    // The wait ran without the mutex, so another caller may have finished the thread meanwhile;
    // only a handle that is still the awaited one is closed.
    YScopedLock serialise(&mutex);
    if (handle.load(std::memory_order_acquire) == current)
        MarkFinished();
    return true;
}

void YThread::Kill()
{
    {
        YScopedLock serialise(&mutex);
        if (handle.load(std::memory_order_acquire) == nullptr)
            return;
        Terminate();
        MarkFinished();
    }
    // Deleted outside the block above, because the scoped lock there must release the member mutex
    // before it is destroyed.
    if (deleteWhenFinished)
        delete this;
}

// Called under `mutex` with a handle.
void YThread::Terminate()
{
    void* current = handle.load(std::memory_order_acquire);
    // Must precede the stop request: YThreadProc reads it after the body returns and then skips
    // the self-deletion, which would pull the object from under the waiting caller.
    killed.store(true, std::memory_order_release);
    YSystemThread::Terminate(
        current, [](void* thread) { static_cast<YThread*>(thread)->RequestStop(); }, this);
}

// Called under `mutex` once the system thread has ended. The body's result
// is readable until then (from the after-run hook or the end notification).
void YThread::MarkFinished()
{
    void* current = handle.exchange(nullptr, std::memory_order_acq_rel);
    if (current != nullptr)
        YSystemThread::Close(current);
    result = NoResult;
    YScopedLock hold(&lock);
    stopRequested = 0;
}

bool YThread::WaitForWakeup(int32_t period)
{
    // With consumeWakeup at 0 the count goes back, so one signal also ends later waits; otherwise
    // each signal ends one wait.
    if (wakeup.Acquire(period) == 0 && consumeWakeup == 0)
        wakeup.Release();
    return IsStopRequested();
}

int32_t YThread::Thread()
{
    return 0;
}

void YThread::AfterRun()
{
}

uint32_t YThreadProc(YThread* thread)
{
    return YEntryGuard("YThreadProc", static_cast<uint32_t>(FailedExitCode), [thread]() -> uint32_t {
        // This exit also skips the self-deletion, so the destructor can resume a never started
        // thread and wait for it without a second delete.
        if (thread->IsStopRequested())
            return 0;
        int32_t exitCode = FailedExitCode;
        try
        {
            exitCode = thread->Thread();
            // Not reached when the body throws, so result then stays NoResult while the exit code
            // is -1.
            thread->result = exitCode;
        }
        catch (const YException&)
        {
        }
        if (thread->killed.load(std::memory_order_acquire))
            return static_cast<uint32_t>(exitCode);
        thread->AfterRun();
        if (YEventProcessor* windows = thread->notifyWindows)
        {
            thread->onFinished.Post(windows, reinterpret_cast<intptr_t>(thread));
            windows->SetPendingFlag();
        }
        if (thread->deleteWhenFinished)
            delete thread;
        // exitCode is a local, so it can still be read after the object has been deleted.
        return static_cast<uint32_t>(exitCode);
    });
}
