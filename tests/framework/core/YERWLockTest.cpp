/*
 * Tests a lock that many readers or one writing thread may hold, with repeated and nested holds
 * counted per thread. Acquire returns 0 when granted and 1 when the timeout runs out, and each
 * grant needs its own Release in the same mode. ThreadCounts packs the calling thread's holds,
 * writes in the upper 16 bits and reads in the lower 16, while Readers, Writers and WaitingWriters
 * describe the lock as a whole. Because holds belong to threads, conflicts are provoked from
 * helper threads.
 */
#include "framework/core/YException.h"
#include "framework/core/YSynchronizationObject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace
{
// Polls about once a millisecond and gives up after the limit, so a lock that never reaches the
// awaited state fails the test instead of hanging it.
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

// The attempt runs on a fresh thread that holds nothing, since the caller's own holds would change
// the answer. A granted read is released at once, and the join makes result ready to read. The
// starting -1 differs from both answers of Acquire.
int ReadFromOtherThread(YERWLock& lock, int32_t timeout)
{
    int result = -1;
    std::thread([&] {
        result = lock.Acquire(YERWLock::Read, timeout);
        if (result == 0)
            lock.Release(YERWLock::Read);
    }).join();
    return result;
}
}

TEST(YERWLock, ReaderUpgradesToWriterWhenAlone)
{
    YERWLock lock;
    EXPECT_EQ(0u, lock.ThreadCounts());
    ASSERT_EQ(0, lock.Acquire(YERWLock::Read, 0));
    // The only read held is this thread's own, so the write is granted at once and the read stays
    // counted beside it.
    ASSERT_EQ(0, lock.Acquire(YERWLock::Write, 0));
    EXPECT_EQ(0x00010001u, lock.ThreadCounts());
    EXPECT_EQ(1, lock.Readers());
    EXPECT_EQ(1, lock.Writers());
    EXPECT_EQ(0, lock.WaitingWriters());
    // A writer may read and write again.
    ASSERT_EQ(0, lock.Acquire(YERWLock::Read, 0));
    ASSERT_EQ(0, lock.Acquire(YERWLock::Write, 0));
    // Two writes in the upper half and two reads in the lower half.
    EXPECT_EQ(0x00020002u, lock.ThreadCounts());
    // The modes are released interleaved, which shows that each has its own count and need not be
    // undone in reverse order.
    lock.Release(YERWLock::Write);
    lock.Release(YERWLock::Read);
    lock.Release(YERWLock::Write);
    lock.Release(YERWLock::Read);
    EXPECT_EQ(0u, lock.ThreadCounts());
    EXPECT_EQ(0, lock.Readers());
    EXPECT_EQ(0, lock.Writers());
}

TEST(YERWLock, ReadersShareAndExcludeWriters)
{
    YERWLock lock;
    ASSERT_EQ(0, lock.Acquire(YERWLock::Read, 0));
    EXPECT_EQ(0, ReadFromOtherThread(lock, 0)) << "a second reader shares the lock";
    int write = -1;
    std::thread([&] {
        write = lock.Acquire(YERWLock::Write, 0);
        if (write == 0)
            lock.Release(YERWLock::Write);
    }).join();
    EXPECT_EQ(1, write) << "a writer waits for other threads' reads";
    EXPECT_EQ(0, lock.WaitingWriters()) << "a given-up write leaves no waiting writer behind";
    lock.Release(YERWLock::Read);
}

TEST(YERWLock, NewReadersWaitForAWaitingWriterButHeldReadsRepeat)
{
    YERWLock lock;
    ASSERT_EQ(0, lock.Acquire(YERWLock::Read, YSynchronizer::Infinite));

    std::atomic<bool> writing{false};
    std::atomic<bool> writerDone{false};
    std::atomic<bool> letGo{false};
    std::thread writer([&] {
        EXPECT_EQ(0, lock.Acquire(YERWLock::Write, YSynchronizer::Infinite));
        writing = true;
        while (!letGo)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        lock.Release(YERWLock::Write);
        writerDone = true;
    });
    // Without this wait the reads below could run before the writer has queued, and would then be
    // granted.
    ASSERT_TRUE(WaitUntil([&] { return lock.WaitingWriters() == 1; }));

    EXPECT_EQ(1, ReadFromOtherThread(lock, 0)) << "a thread holding nothing is refused while a writer waits";
    EXPECT_EQ(1, ReadFromOtherThread(lock, 20));
    // Refusing this read would deadlock: the writer waits for this thread's read, and this thread
    // would wait for the writer.
    EXPECT_EQ(0, lock.Acquire(YERWLock::Read, 0)) << "a thread that already reads may read again";
    EXPECT_FALSE(writing.load());

    // Two reads are held by now, the first one and the repeated one, so the writer gets in only
    // after both releases.
    lock.Release(YERWLock::Read);
    lock.Release(YERWLock::Read);
    ASSERT_TRUE(WaitUntil([&] { return writing.load(); }));
    EXPECT_EQ(1, ReadFromOtherThread(lock, 0)) << "refused while the writer holds it";
    letGo = true;
    writer.join();
    EXPECT_TRUE(writerDone.load());
    EXPECT_EQ(0, ReadFromOtherThread(lock, 0)) << "granted once the writer has gone";
}

TEST(YERWLock, TwoReadersBothUpgradingDoNotDeadlock)
{
    // Every read still held belongs to a thread that waits to write, so one
    // writer gets in, then the other.
    YERWLock lock;
    std::atomic<int> readersIn{0};
    int inside = 0;
    auto body = [&] {
        ASSERT_EQ(0, lock.Acquire(YERWLock::Read, YSynchronizer::Infinite));
        ++readersIn;
        // Both threads must hold their read before either asks to write; otherwise one could
        // finish before the other starts and no conflict would arise.
        while (readersIn.load() < 2)
            std::this_thread::yield();
        ASSERT_EQ(0, lock.Acquire(YERWLock::Write, YSynchronizer::Infinite));
        // inside is a plain int on purpose of the check: only the write hold keeps the two threads
        // from changing it together.
        ++inside;
        EXPECT_EQ(1, inside);
        --inside;
        lock.Release(YERWLock::Write);
        lock.Release(YERWLock::Read);
    };
    std::thread a(body);
    std::thread b(body);
    a.join();
    b.join();
    EXPECT_EQ(0, lock.Readers());
    EXPECT_EQ(0, lock.Writers());
}

TEST(YERWLock, ReadTimeoutWhileWriterHoldsMakesOneAttempt)
{
    YERWLock lock;
    ASSERT_EQ(0, lock.Acquire(YERWLock::Write, 0));
    std::atomic<int> waitingDuringRead{-1};
    EXPECT_EQ(1, ReadFromOtherThread(lock, 0));
    EXPECT_EQ(0, lock.WaitingWriters()) << "a read attempt does not count as a waiting writer";
    std::thread([&] {
        EXPECT_EQ(1, lock.Acquire(YERWLock::Write, 15));
        // Read after the 15 ms attempt has given up, so 0 means that the failed writer took itself
        // off the waiting count.
        waitingDuringRead = lock.WaitingWriters();
    }).join();
    EXPECT_EQ(0, waitingDuringRead.load());
    lock.Release(YERWLock::Write);
}

TEST(YERWLock, HighModeBitsAreIgnored)
{
    YERWLock lock;
    // 0x40000000 on Acquire is outside the mode mask: this is a read.
    ASSERT_EQ(0, lock.Acquire(0x40000000u, 0));
    EXPECT_EQ(1u, lock.ThreadCounts());
    // The extra flag must not disturb the mode either, or the read taken above would stay counted.
    lock.Release(YERWLock::Read | YSynchronizationObject::NoYieldFlag);
    EXPECT_EQ(0u, lock.ThreadCounts());
    EXPECT_EQ(0, lock.Readers());
}

TEST(YERWLock, ScopedSyncLockThrowsOnTimeout)
{
    YERWLock lock;
    ASSERT_EQ(0, lock.Acquire(YERWLock::Write, 0));
    std::thread([&] {
        try
        {
            // The constructor throws when the 10 ms pass, so the body after it is never entered
            // and there is no hold to undo.
            YScopedSyncLock hold(&lock, YERWLock::Read, 10);
            ADD_FAILURE() << "read granted while another thread writes";
        }
        catch (const YException& error)
        {
            const YString& message = error.Message();
            std::string text;
            for (int32_t i = 0; i < message.Length(); ++i)
                text += static_cast<char>(message.UnitAt(i));
            EXPECT_EQ("Could not acquire emulated synchronization object.", text);
            EXPECT_EQ(0u, error.Code());
        }
    }).join();
    lock.Release(YERWLock::Write);
    {
        YScopedSyncLock hold(&lock, YERWLock::Write, 0);
        EXPECT_TRUE(hold.IsHolding());
        EXPECT_EQ(1, lock.Writers());
    }
    EXPECT_EQ(0, lock.Writers());
    // A null lock is accepted and simply yields an object that holds nothing.
    YScopedSyncLock none(nullptr, YERWLock::Write, 0);
    EXPECT_FALSE(none.IsHolding());
}

TEST(YERWLock, WritersExcludeEachOtherAndReadersUnderLoad)
{
    YERWLock lock;
    int first = 0;
    int second = 0;
    std::atomic<int> mismatches{0};
    constexpr int Writers = 2;
    constexpr int Readers = 2;
    constexpr int Rounds = 300;
    std::vector<std::thread> threads;
    for (int w = 0; w < Writers; ++w)
        threads.emplace_back([&] {
            for (int i = 0; i < Rounds; ++i)
            {
                YScopedSyncLock hold(&lock, YERWLock::Write);
                // The two counters are raised in separate steps, so a reader let in between them
                // would see them differ.
                ++first;
                ++second;
            }
        });
    for (int r = 0; r < Readers; ++r)
        threads.emplace_back([&] {
            for (int i = 0; i < Rounds; ++i)
            {
                YScopedSyncLock hold(&lock, YERWLock::Read);
                // The nested read may come while a writer is waiting, and has to be granted
                // because this thread already reads.
                YScopedSyncLock again(&lock, YERWLock::Read);
                if (first != second)
                    ++mismatches;
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(0, mismatches.load());
    // 2 writers times 300 rounds make 600; a lost increment would leave less.
    EXPECT_EQ(Writers * Rounds, first);
    EXPECT_EQ(0, lock.Readers());
    EXPECT_EQ(0, lock.Writers());
}

TEST(YERWLock, CountsAreKeptPerLock)
{
    YERWLock a;
    YERWLock b;
    ASSERT_EQ(0, a.Acquire(YERWLock::Write, 0));
    EXPECT_EQ(0u, b.ThreadCounts());
    ASSERT_EQ(0, b.Acquire(YERWLock::Read, 0));
    // The same thread holds both locks, yet each reports only its own: one write for a, one read
    // for b.
    EXPECT_EQ(0x00010000u, a.ThreadCounts());
    EXPECT_EQ(0x00000001u, b.ThreadCounts());
    b.Release(YERWLock::Read);
    a.Release(YERWLock::Write);
}
