/*
 * Checks the life cycle of YThread with small subclasses whose bodies count, wait, block or throw.
 * A test typically starts a thread, polls an atomic with WaitUntil until the body has reached a
 * known point, then calls WaitFor, which waits for the end and marks the thread finished. That
 * marking clears the result, so a stored result has to be read before WaitFor. Plain fields such
 * as value and period are set while no body is running; atomics carry what the body and the test
 * share meanwhile.
 */
#include "framework/core/YException.h"
#include "framework/core/YThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace
{
// Polls about once a millisecond and returns false once the deadline has passed. The predicate is
// tested before the clock, so a condition that already holds succeeds even with a zero timeout.
template <class Predicate>
bool WaitUntil(Predicate predicate, int milliseconds = 5000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!predicate())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Counts its runs and after-run hooks; returns the configured value.
class CountingThread : public YThread
{
public:
    int32_t Thread() override
    {
        ++runs;
        return value;
    }
    void AfterRun() override { ++afterRuns; }

    std::atomic<int> runs{0};
    std::atomic<int> afterRuns{0};
    int32_t value = 42;
};

// The framework's body convention: work passes separated by waits on the
// wake-up semaphore until a stop is requested.
class PeriodicThread : public YThread
{
public:
    // The body uses passes and period, which are destroyed before the YThread base. It therefore
    // has to end here, while they still exist; the stop request comes first, or the endless wait
    // could last a whole period or longer.
    ~PeriodicThread() override
    {
        RequestStop();
        WaitFor(YSynchronizer::Infinite);
    }
    int32_t Thread() override
    {
        while (!IsStopRequested())
        {
            ++passes;
            // A true result ends the body. A plain wake-up has to give false, or
            // WakeupSignalStaysSetWhenNotConsumed could not reach 20 passes without a stop
            // request.
            if (WaitForWakeup(period))
                break;
        }
        return 7;
    }
    std::atomic<int> passes{0};
    // Long enough to outlast the five-second limits in the tests, so that a prompt second pass or
    // a prompt end can only come from the wake-up signal.
    int32_t period = 10000;
};

// Runs until told to finish (stop flags are not looked at).
class GatedThread : public YThread
{
public:
    // A stop request would not end this body, so the destructor opens the gate itself. This also
    // lets a test leave early through a failed ASSERT without hanging.
    ~GatedThread() override
    {
        finish = true;
        WaitFor(YSynchronizer::Infinite);
    }
    int32_t Thread() override
    {
        running = true;
        while (!finish)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 3;
    }
    std::atomic<bool> running{false};
    std::atomic<bool> finish{false};
};

// Keeps its counters outside the object, so that a test can still read them after the thread has
// been destroyed.
class ExternalCountingThread : public YThread
{
public:
    ExternalCountingThread(std::atomic<int>& runs, std::atomic<int>& afterRuns) : runs(runs), afterRuns(afterRuns) {}
    int32_t Thread() override
    {
        ++runs;
        return 1;
    }
    void AfterRun() override { ++afterRuns; }
    std::atomic<int>& runs;
    std::atomic<int>& afterRuns;
};

// Signals from its destructor, which runs after the whole YThread part of a
// SelfDeletingThread is gone (bases are destroyed in reverse order).
class DestructionSignal
{
public:
    explicit DestructionSignal(std::atomic<bool>& destroyed) : destroyed(destroyed) {}
    virtual ~DestructionSignal() { destroyed.store(true, std::memory_order_release); }
    std::atomic<bool>& destroyed;
};

// DestructionSignal has to stay the first base: it is then destroyed last, and the flag rises only
// after the YThread destructor has returned. In the other order the test could go on while that
// destructor was still to run.
class SelfDeletingThread : public DestructionSignal, public YThread
{
public:
    explicit SelfDeletingThread(std::atomic<bool>& destroyed) : DestructionSignal(destroyed) { deleteWhenFinished = 1; }
    int32_t Thread() override { return 1; }
};

class ThrowingThread : public CountingThread
{
public:
    int32_t Thread() override
    {
        ++runs;
        if (useYException)
            throw YException(YString(), "body failed", 0);
        // Not derived from YException, so it takes the other path out of the routine, which skips
        // the after-run hook.
        throw std::runtime_error("not a framework error");
    }
    bool useYException = true;
};

class Processor : public YEventProcessor
{
public:
    // Only counts the request; nothing runs the queue by itself, so the tests decide when delivery
    // happens.
    void SetPendingFlag() override { ++pendingFlags; }
    std::atomic<int> pendingFlags{0};
};

// Records what the end notification carried and which thread delivered it. Its fields need no
// atomics as long as the queue is processed on the test's own thread, which is what the stored id
// confirms.
class FinishTarget : public YEventTarget
{
public:
    void OnFinished(const YOnThreadNotifyParams& params)
    {
        ++calls;
        data = params.data;
        windows = params.windows;
        thread = std::this_thread::get_id();
    }
    int calls = 0;
    intptr_t data = 0;
    YEventProcessor* windows = nullptr;
    std::thread::id thread;
};
}

TEST(YThread, RunsItsBodyAndKeepsTheResultUntilMarkedFinished)
{
    CountingThread thread;
    EXPECT_EQ(YThread::NoResult, thread.Result());
    EXPECT_FALSE(thread.HasSystemThread());
    thread.Start();
    // The result is stored before the after-run hook and stays readable
    // (from the end notification, say) until the thread is marked finished.
    ASSERT_TRUE(WaitUntil([&] { return thread.afterRuns.load() == 1; }));
    EXPECT_EQ(42, thread.Result());
    EXPECT_TRUE(thread.WaitFor(YSynchronizer::Infinite));
    EXPECT_EQ(1, thread.runs.load());
    EXPECT_EQ(YThread::NoResult, thread.Result()) << "marking the thread finished clears its result";
    EXPECT_FALSE(thread.HasSystemThread());
}

TEST(YThread, WaitForWithoutSystemThreadIsImmediate)
{
    CountingThread thread;
    // Without a system thread there is nothing to wait for, so even a zero timeout counts as
    // success and not as timed out.
    EXPECT_TRUE(thread.WaitFor(0));
    EXPECT_TRUE(thread.WaitFor(YSynchronizer::Infinite));
    EXPECT_EQ(0, thread.runs.load());
}

TEST(YThread, StartsAgainAfterStopAndWait)
{
    CountingThread thread;
    thread.Start();
    thread.RequestStop();
    ASSERT_TRUE(thread.WaitFor(YSynchronizer::Infinite));
    EXPECT_EQ(YThread::NoResult, thread.Result());
    thread.value = 5;
    // Either 0 or 1, depending on whether the first run saw the stop request before its body. The
    // wait below therefore looks for one more hook call than this, not for a fixed count.
    const int afterFirst = thread.afterRuns.load();
    thread.Start();
    // The first run may have seen the stop request before its body; the
    // second one was started with the flag cleared.
    ASSERT_TRUE(WaitUntil([&] { return thread.afterRuns.load() == afterFirst + 1; }));
    EXPECT_GE(thread.runs.load(), 1);
    EXPECT_EQ(5, thread.Result());
    ASSERT_TRUE(thread.WaitFor(YSynchronizer::Infinite));
    EXPECT_EQ(YThread::NoResult, thread.Result());
}

TEST(YThread, StopRequestedBeforeRunningSkipsTheBody)
{
    std::atomic<int> runs{0};
    std::atomic<int> afterRuns{0};
    {
        ExternalCountingThread thread(runs, afterRuns);
        thread.SetPriority(YThread::Normal); // created suspended
        EXPECT_TRUE(thread.HasSystemThread());
        // Gives a thread that was wrongly created running enough time to show itself in the
        // counter.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(0, runs.load()) << "a suspended thread must not run";
        thread.RequestStop();
        // Destruction lets the suspended thread run into its stop check.
    }
    EXPECT_EQ(0, runs.load());
    EXPECT_EQ(0, afterRuns.load());
}

TEST(YThread, SuspendedThreadNeverStartedIsDestroyedWithoutHanging)
{
    std::atomic<int> runs{0};
    {
        CountingThread thread;
        // The first call creates the suspended system thread; the second changes the priority of
        // an existing one, and neither may let the body run.
        thread.SetPriority(YThread::Idle);
        thread.SetPriority(YThread::Critical);
        // Copied inside the scope because the counter is destroyed with the thread.
        runs = thread.runs.load();
    }
    EXPECT_EQ(0, runs.load());
}

TEST(YThread, PriorityBeforeStartOnlyResumesOnStart)
{
    CountingThread thread;
    thread.SetPriority(YThread::High);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(0, thread.runs.load());
    // A suspend count of 1 means this single resume is enough to set the thread running.
    EXPECT_EQ(1, thread.Start()) << "resume reports the previous suspend count";
    ASSERT_TRUE(thread.WaitFor(YSynchronizer::Infinite));
    EXPECT_EQ(1, thread.runs.load());
}

TEST(YThread, RejectsUnknownPriority)
{
    CountingThread thread;
    // The index is checked before a system thread is created, so a rejected priority leaves the
    // object as it was; the last check of the test relies on this.
    for (int32_t index : {-1, 7, 100})
    {
        try
        {
            thread.SetPriority(index);
            ADD_FAILURE() << "priority " << index << " accepted";
        }
        catch (const YException& error)
        {
            EXPECT_EQ(0u, error.Code());
        }
    }
    EXPECT_FALSE(thread.HasSystemThread());
}

TEST(YThread, TimedOutWaitKeepsTheThreadKnown)
{
    GatedThread thread;
    thread.Start();
    ASSERT_TRUE(WaitUntil([&] { return thread.running.load(); }));
    // The gate is still closed, so the 20 ms run out. A timed-out wait must leave the thread
    // known, or the later endless wait would return at once while the body was still using the
    // object.
    EXPECT_FALSE(thread.WaitFor(20));
    EXPECT_TRUE(thread.HasSystemThread()) << "a running thread is not marked finished";
    // Starting again must not launch a second copy of the body.
    thread.Start();
    thread.finish = true;
    EXPECT_TRUE(thread.WaitFor(YSynchronizer::Infinite));
    EXPECT_EQ(YThread::NoResult, thread.Result());
    EXPECT_FALSE(thread.HasSystemThread());
}

TEST(YThread, RequestStopWakesAWaitingBody)
{
    PeriodicThread thread;
    thread.Start();
    ASSERT_TRUE(WaitUntil([&] { return thread.passes.load() >= 1; }));
    const auto start = std::chrono::steady_clock::now();
    thread.RequestStop();
    ASSERT_TRUE(thread.WaitFor(YSynchronizer::Infinite));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5))
        << "the body slept through its wake-up";
    EXPECT_EQ(YThread::NoResult, thread.Result());
}

TEST(YThread, WakeupSignalStaysSetWhenNotConsumed)
{
    PeriodicThread thread;
    // Set before Start, so that the body's first wait already sees it.
    thread.consumeWakeup = 0;
    thread.period = 10000;
    thread.Start();
    ASSERT_TRUE(WaitUntil([&] { return thread.passes.load() >= 1; }));
    // A single release has to carry the remaining passes. If a wait used the signal up, the body
    // would gain one pass and then sleep for the full period, and the count would stay far below
    // 20.
    thread.wakeup.Release();
    // Once released the signal is given back after every wait, so passes keep coming.
    EXPECT_TRUE(WaitUntil([&] { return thread.passes.load() >= 20; }));
}

TEST(YThread, DestructionAloneStopsAndAwaitsTheBody)
{
    auto* thread = new PeriodicThread;
    thread->Start();
    ASSERT_TRUE(WaitUntil([&] { return thread->passes.load() >= 1; }));
    // A failure here shows as a hang or a crash, not as a failed expectation, because there is no
    // object left to ask.
    delete thread;
    SUCCEED();
}

TEST(YThread, SelfDeletingThreadDoesNotWaitForItself)
{
    std::atomic<bool> destroyed{false};
    auto* thread = new SelfDeletingThread(destroyed);
    // From here on the object may vanish at any moment, so the pointer must not be used again, not
    // even to wait. The flag lives in the test for that reason.
    thread->Start();
    EXPECT_TRUE(WaitUntil([&] { return destroyed.load(); })) << "the thread never finished deleting itself";
}

TEST(YThread, KillEndsTheThreadAndResetsTheResult)
{
    PeriodicThread thread;
    thread.Start();
    ASSERT_TRUE(WaitUntil([&] { return thread.passes.load() >= 1; }));
    // Kill has to leave the state of a thread that was never started. The destructor's wait then
    // returns at once, as there is no system thread left to wait for.
    thread.Kill();
    EXPECT_FALSE(thread.HasSystemThread());
    EXPECT_EQ(YThread::NoResult, thread.Result());
    EXPECT_FALSE(thread.IsStopRequested());
}

TEST(YThread, FailingBodyEndsQuietly)
{
    for (bool frameworkError : {true, false})
    {
        ThrowingThread thread;
        thread.useYException = frameworkError;
        thread.Start();
        ASSERT_TRUE(thread.WaitFor(YSynchronizer::Infinite));
        EXPECT_EQ(1, thread.runs.load());
        EXPECT_EQ(YThread::NoResult, thread.Result()) << "the failed value is not stored";
        // A framework error still runs the after-run hook; any other exception
        // ends the routine through the entry guard.
        EXPECT_EQ(frameworkError ? 1 : 0, thread.afterRuns.load());
    }
}

TEST(YThread, EndIsAnnouncedOnTheEventThread)
{
    Processor processor;
    FinishTarget target;
    CountingThread thread;
    thread.notifyWindows = &processor;
    thread.onFinished.Connect(&target, &FinishTarget::OnFinished);
    thread.Start();
    // The notification is queued by the time this wait returns, so the counts below need no
    // polling. It reaches the target only through ProcessPendingEvents.
    ASSERT_TRUE(thread.WaitFor(YSynchronizer::Infinite));
    EXPECT_EQ(1, processor.pendingFlags.load());
    EXPECT_EQ(1, processor.PendingCount());
    EXPECT_EQ(0, target.calls) << "nothing is delivered before the queue runs";
    EXPECT_EQ(1, processor.ProcessPendingEvents());
    EXPECT_EQ(1, target.calls);
    // The event's data is the address of the finished thread, which is how one target can tell
    // several threads apart.
    EXPECT_EQ(reinterpret_cast<intptr_t>(&thread), target.data);
    EXPECT_EQ(&processor, target.windows);
    EXPECT_EQ(std::this_thread::get_id(), target.thread);
}

TEST(YThread, DestroyedThreadLeavesNoQueuedNotification)
{
    // Declared outside the inner scope so that the queue and the target outlive the thread.
    Processor processor;
    FinishTarget target;
    {
        CountingThread thread;
        thread.notifyWindows = &processor;
        thread.onFinished.Connect(&target, &FinishTarget::OnFinished);
        thread.Start();
        ASSERT_TRUE(thread.WaitFor(YSynchronizer::Infinite));
        EXPECT_EQ(1, processor.PendingCount());
    }
    // The queued event carried the thread's address. Destruction has to withdraw it, or the target
    // would later be handed a pointer to a dead object.
    EXPECT_EQ(0, processor.PendingCount());
    EXPECT_EQ(0, processor.ProcessPendingEvents());
    EXPECT_EQ(0, target.calls);
}
