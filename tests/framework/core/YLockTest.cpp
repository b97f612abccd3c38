/*
 * Exercises the blocking, timeout and ownership rules of the synchronizers, the scope guard and
 * the replaceable global lock. Acquire is expected to return 0 when the lock was obtained and 1
 * when it was not. Since an owner can take a recursive lock again, contention has to be seen from
 * a second thread: either a short one joined at once, or a Holder that keeps the lock until told
 * to let go. Results written by a plain helper thread are read only after its join, which makes
 * them visible without further locking.
 */
#include "framework/core/YException.h"
#include "framework/core/YSynchronizer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
// Polls about once a millisecond and tests the predicate before the clock, so a condition that
// already holds returns at once. A condition that stays false returns false after the limit, which
// turns a hang into a failed expectation.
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

// Holds a synchronizer on another thread until told to let go.
class Holder
{
public:
    // Returns once the thread reports that it holds the lock (or the wait has failed), so a test
    // can rely on contention right after constructing a Holder.
    explicit Holder(YSynchronizer& synchronizer)
        : thread([this, &synchronizer] {
              synchronizer.Acquire(YSynchronizer::Infinite);
              held = true;
              while (!letGo)
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              // Set before Release, so a thread that gets the lock afterwards must find it true.
              // Setting it after Release would let the next owner run first and read false.
              releasing = true;
              synchronizer.Release();
          })
    {
        EXPECT_TRUE(WaitUntil([this] { return held.load(); }));
    }
    ~Holder()
    {
        // Must come before the join, because the thread loops until it sees this flag. Setting it
        // again after LetGo does no harm.
        letGo = true;
        thread.join();
    }
    void LetGo() { letGo = true; }

    std::atomic<bool> held{false};
    std::atomic<bool> letGo{false};
    std::atomic<bool> releasing{false};

private:
    // Declared last because members are initialised in declaration order: the thread starts
    // running in the constructor and uses the flags above straight away.
    std::thread thread;
};

// Keeps the low byte of each unit, which is enough for the ASCII messages compared here.
std::string Text(const YString& text)
{
    std::string out;
    for (int32_t i = 0; i < text.Length(); ++i)
        out += static_cast<char>(text.UnitAt(i));
    return out;
}
}

TEST(YLock, IsRecursiveForItsOwner)
{
    YLock lock;
    EXPECT_EQ(0, lock.Acquire(YSynchronizer::Infinite));
    EXPECT_EQ(0, lock.Acquire(0));
    EXPECT_EQ(0, lock.Acquire(5));
    // Three acquires minus two releases leave one level held, so the other thread's attempt must
    // still fail.
    lock.Release();
    lock.Release();
    // Starts at a value Acquire is not expected to return, so a result that was never written
    // fails the check.
    int fromOther = -1;
    std::thread([&] { fromOther = lock.Acquire(0); }).join();
    EXPECT_EQ(1, fromOther) << "still held once by this thread";
    lock.Release();
    std::thread([&] {
        fromOther = lock.Acquire(0);
        // The release has to happen on the thread that acquired, before that thread ends.
        if (fromOther == 0)
            lock.Release();
    }).join();
    EXPECT_EQ(0, fromOther);
}

TEST(YLock, TimeoutZeroTriesAndPositiveTimeoutWaitsWithoutLimit)
{
    YLock lock;
    Holder holder(lock);
    EXPECT_EQ(1, lock.Acquire(0));

    std::atomic<bool> acquired{false};
    std::atomic<bool> sawRelease{false};
    std::thread waiter([&] {
        // For YLock a positive timeout is no limit: 5 waits just as Infinite would, and only 0
        // gives up.
        EXPECT_EQ(0, lock.Acquire(5));
        sawRelease = holder.releasing.load();
        acquired = true;
        lock.Release();
    });
    // Well past the 5 ms the waiter asked for, it must still be waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    // Also holds if the waiter has not been scheduled yet; the stronger proof is sawRelease, which
    // shows that the lock came only after the holder began to release it.
    EXPECT_FALSE(acquired.load());
    holder.LetGo();
    waiter.join();
    EXPECT_TRUE(acquired.load());
    EXPECT_TRUE(sawRelease.load());
}

TEST(YLock, GuardsACounterAcrossThreads)
{
    YLock lock;
    // A plain int on purpose of the check: without exclusion, increments would be lost and the
    // total would fall short of 4 * 2000 = 8000.
    int counter = 0;
    constexpr int Threads = 4;
    constexpr int Rounds = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < Rounds; ++i)
            {
                YScopedLock hold(&lock);
                YScopedLock again(&lock); // recursion inside a scope
                ++counter;
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(Threads * Rounds, counter);
}

TEST(YLockSemaphore, CountsAndTimesOut)
{
    YSemaphore semaphore(0, 0x7FFFFFFF);
    ASSERT_NE(nullptr, semaphore.Handle());
    EXPECT_EQ(1, semaphore.Acquire(0));
    EXPECT_EQ(1, semaphore.Acquire(20));
    // Release needs no earlier Acquire here. Two releases raise the count from 0 to 2, so two
    // tries succeed and the third returns 1.
    semaphore.Release();
    semaphore.Release();
    EXPECT_EQ(0, semaphore.Acquire(0));
    EXPECT_EQ(0, semaphore.Acquire(0));
    EXPECT_EQ(1, semaphore.Acquire(0));

    std::atomic<int> result{-1};
    std::thread waiter([&] { result = semaphore.Acquire(YSynchronizer::Infinite); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Still -1 means that the infinite wait has not returned while the count is 0.
    EXPECT_EQ(-1, result.load());
    semaphore.Release();
    waiter.join();
    EXPECT_EQ(0, result.load());
}

TEST(YLockSemaphore, RespectsItsMaximum)
{
    // Starts full. The extra Release leaves the count at 1, so one try succeeds and the next
    // fails.
    YSemaphore semaphore(1, 1);
    semaphore.Release(); // beyond the maximum: refused by the system
    EXPECT_EQ(0, semaphore.Acquire(0));
    EXPECT_EQ(1, semaphore.Acquire(0));
}

TEST(YLockMutex, ExcludesOtherThreadsAndIsRecursive)
{
    YMutex mutex;
    ASSERT_NE(nullptr, mutex.Handle());
    EXPECT_EQ(0, mutex.Acquire(YSynchronizer::Infinite));
    EXPECT_EQ(0, mutex.Acquire(0));
    int fromOther = -1;
    // Unlike YLock, the mutex honours a positive timeout: it gives up after about 10 ms and
    // returns 1.
    std::thread([&] { fromOther = mutex.Acquire(10); }).join();
    EXPECT_EQ(1, fromOther);
    mutex.Release();
    mutex.Release();
    std::thread([&] {
        fromOther = mutex.Acquire(0);
        if (fromOther == 0)
            mutex.Release();
    }).join();
    EXPECT_EQ(0, fromOther);
}

TEST(YLockMutex, AbandonedMutexIsAcquired)
{
    YMutex mutex;
    int taken = -1;
    std::thread([&] { taken = mutex.Acquire(YSynchronizer::Infinite); }).join(); // ends holding it
    ASSERT_EQ(0, taken);
    // An owner that ended without releasing must not make the mutex look unavailable: the result
    // is a plain 0, and this thread then owns it and has to release it.
    EXPECT_EQ(0, mutex.Acquire(1000));
    mutex.Release();
}

TEST(YLockScoped, ThrowsWhenTheLockCannotBeHad)
{
    YLock lock;
    Holder holder(lock);
    try
    {
        // The constructor throws, so the guard's destructor does not run and nothing is released
        // that was never acquired.
        YScopedLock hold(&lock, 0);
        FAIL() << "acquired a lock held by another thread";
    }
    catch (const YException& error)
    {
        EXPECT_EQ("Could not acquire mutex.", Text(error.Message()));
        EXPECT_EQ(0u, error.Code());
        EXPECT_TRUE(error.Context().IsEmpty());
    }
}

TEST(YLockScoped, UnlockReleasesEarlyAndOnlyOnce)
{
    // The maximum of 4 leaves room for a surplus Release to show up. With a maximum of 1 it would
    // be refused and a double release would go unnoticed.
    YSemaphore semaphore(1, 4);
    {
        YScopedLock hold(&semaphore);
        EXPECT_TRUE(hold.IsHolding());
        EXPECT_EQ(1, semaphore.Acquire(0));
        hold.Unlock();
        EXPECT_FALSE(hold.IsHolding());
        hold.Unlock();
    }
    // One count back from Unlock, none from the destructor.
    EXPECT_EQ(0, semaphore.Acquire(0));
    EXPECT_EQ(1, semaphore.Acquire(0));
}

TEST(YLockScoped, OptionalAcceptsNull)
{
    YScopedLock none = YScopedLock::YScopedLockOptional(nullptr);
    EXPECT_FALSE(none.IsHolding());
    YSemaphore semaphore(1, 1);
    {
        YScopedLock some = YScopedLock::YScopedLockOptional(&semaphore, 0);
        EXPECT_TRUE(some.IsHolding());
    }
    EXPECT_EQ(0, semaphore.Acquire(0));
}

namespace
{
// Counts calls before forwarding them to a real lock, so failed attempts would be counted as well.
class CountingLock : public YSynchronizer
{
public:
    int32_t Acquire(int32_t timeout) override
    {
        ++acquired;
        return inner.Acquire(timeout);
    }
    void Release() override
    {
        ++released;
        inner.Release();
    }
    YLock inner;
    std::atomic<int> acquired{0};
    std::atomic<int> released{0};
};
}

TEST(YLockGlobal, CanBeReplacedAndRestored)
{
    YSynchronizer* original = YGlobalLock::Get();
    ASSERT_NE(nullptr, original);
    CountingLock replacement;
    YGlobalLock::Set(&replacement);
    EXPECT_EQ(&replacement, YGlobalLock::Get());
    YGlobalLock::Enter();
    YGlobalLock::Enter();
    YGlobalLock::Leave();
    YGlobalLock::Leave();
    EXPECT_EQ(2, replacement.acquired.load());
    EXPECT_EQ(2, replacement.released.load());
    // Null brings back the original lock. This has to happen before replacement goes out of scope,
    // or the global pointer would refer to a destroyed object.
    YGlobalLock::Set(nullptr);
    EXPECT_EQ(original, YGlobalLock::Get());
}
