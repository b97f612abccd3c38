#pragma once

#include "framework/core/YEvent.h"
#include "framework/core/YObject.h"
#include "framework/core/YSynchronizer.h"

#include <atomic>
#include <cstdint>

// One system thread with a cooperative stop protocol. Subclasses supply the
// body (Thread). The body reads the stop flag (IsStopRequested) between passes
// of work and waits on `wakeup` for its period; RequestStop sets the flag and
// releases `wakeup` once. `mutex` serialises Start, Kill and destruction.
// A stop requested before the body has started skips the body, the after-run
// hook and the end notification: owners await a stopped thread with WaitFor.
//
// A finished thread can announce its end on the user-interface thread: with
// `notifyWindows` set, `onFinished` is posted there with the thread object as
// data. With `deleteWhenFinished` set the object deletes itself after its body
// returns (its end notification is then cancelled with it) or when killed.
//
// While the library unloads, waiting for a thread would never end, so WaitFor
// and destruction terminate it instead. Without forced termination (POSIX)
// "terminate" stops the thread cooperatively: its stop flag is set, it is
// woken, and the object waits for its body to return, skipping the after-run
// hook, the notification and the self-deletion.
class YThread : public YObject
{
public:
    // Priority index of SetPriority, mapped to the system thread priority.
    enum Priority : int32_t
    {
        Idle = 0,     // -15
        Lowest = 1,   // -2
        Low = 2,      // -1
        Normal = 3,   // 0
        High = 4,     // 1
        Highest = 5,  // 2
        Critical = 6, // 15
    };
    static constexpr int32_t PriorityCount = 7;
    static constexpr int32_t NoResult = -2;

    YThread();
    // Requests a stop, wakes the body and waits for it without limit (or
    // terminates it while the library unloads). From the thread's own body
    // (self-deletion) it only lets go of the system thread. A subclass whose
    // body uses its own members stops and awaits it in its own destructor,
    // since those members are gone by the time this one runs.
    ~YThread() override;

    // Clears the stop flag, creates the system thread when there is none and
    // resumes it; returns the system's resume result (the previous suspend
    // count, -1 on failure). Throws "Could not create system thread.".
    int32_t Start();
    // Creates the system thread suspended when there is none, then sets its
    // priority. Throws "Could not set thread priority." (also for an index
    // outside 0..6).
    void SetPriority(int32_t index);
    void RequestStop();
    bool IsStopRequested();
    // True when the thread has ended (or never had a system thread); then the
    // thread is marked finished: the handle goes and the result becomes -2.
    // False on time-out: the thread keeps running and stays known to the
    // object.
    bool WaitFor(int32_t milliseconds);
    // Ends the system thread at once; result -2; deletes the object when
    // `deleteWhenFinished` is set.
    void Kill();

    bool HasSystemThread() const { return handle.load(std::memory_order_acquire) != nullptr; }
    // The body's value from its end until the thread is marked finished
    // (WaitFor, Kill, destruction); -2 otherwise.
    int32_t Result() const { return result; }

    // Body convention: waits on `wakeup` for the period and, when a signal
    // came and `consumeWakeup` is 0, puts it back; then answers whether a stop
    // was requested.
    bool WaitForWakeup(int32_t period);

    // The unloading flag of the library, set on process detach.
    static void SetLibraryUnloading(bool unloading);
    static bool IsLibraryUnloading();

    // The body; the base returns 0.
    virtual int32_t Thread();
    // Runs after the body on the thread (base: nothing).
    virtual void AfterRun();

    int32_t result = NoResult;
    uint8_t deleteWhenFinished = 0;
    int32_t consumeWakeup = 1;
    YEventProcessor* notifyWindows = nullptr;
    YEvent<YOnThreadNotifyParams> onFinished;
    YSemaphore wakeup;

protected:
    YLock lock;

private:
    friend uint32_t YThreadProc(YThread* thread);

    void CreateSystemThread();
    void MarkFinished();
    void Terminate();

    std::atomic<void*> handle{nullptr};
    uint8_t stopRequested = 0;
    YMutex mutex;
    // Set before a cooperative termination: the start routine then returns
    // right after the body.
    std::atomic<bool> killed{false};
};

// The start routine of every framework thread (entry guard "YThreadProc").
// Returns the exit code: the body's result, -1 when it threw.
uint32_t YThreadProc(YThread* thread);
