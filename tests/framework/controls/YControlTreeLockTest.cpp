#include "framework/controls/YControlTreeLock.h"
#include "tests/framework/controls/YControlTestSupport.h"
#include "framework/controls/YWindow.h"
#include "framework/core/YException.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace
{
template <class Predicate>
bool WaitUntil(Predicate predicate, int milliseconds = 10000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::string Message(const YException& e)
{
    return Text(e.Message());
}
} // namespace

TEST(YControlTreeLock, AWindowGuardsItsTreeWithIt)
{
    YWindow window;
    EXPECT_NE(dynamic_cast<YControlTreeLock*>(window.GetTreeLock()), nullptr);
    YControl child(&window);
    EXPECT_EQ(child.GetTreeLock(), window.GetTreeLock());
}

// Two threads hold the lock shared and both ask for it exclusively: the
// second is refused at once instead of waiting for the first (which waits
// for it), and the first writes only after the second's read has ended.
TEST(YControlTreeLock, SecondUpgradeIsRefusedAndTheFirstWritesAlone)
{
    YControlTreeLock lock;
    int shared = 0; // plain data: a writer beside a reader is a race the sanitizer reports
    std::atomic<bool> secondHolds{false}, secondReleased{false}, firstWrote{false};
    int readersWhileWriting = -1;
    bool releasedBeforeWrite = false;
    std::string refusal;

    std::thread first([&] {
        YScopedSyncLock read(&lock, YERWLock::Read);
        WaitUntil([&] { return secondHolds.load(); });
        YScopedSyncLock write(&lock, YERWLock::Write);
        releasedBeforeWrite = secondReleased.load();
        readersWhileWriting = lock.Readers();
        shared = 1;
        firstWrote = true;
    });
    std::thread second([&] {
        try {
            YScopedSyncLock read(&lock, YERWLock::Read);
            secondHolds = true;
            ASSERT_TRUE(WaitUntil([&] { return lock.WaitingWriters() == 1; }));
            const int seen = shared;
            EXPECT_EQ(seen, 0);
            struct MarkReleased
            {
                std::atomic<bool>& flag;
                ~MarkReleased() { flag = true; }
            } mark{secondReleased};
            YScopedSyncLock write(&lock, YERWLock::Write);
            shared = 2;
        } catch (const YException& e) {
            refusal = Message(e);
        }
    });
    first.join();
    second.join();

    EXPECT_EQ(refusal, YControlTreeLock::UpgradeRefused);
    EXPECT_TRUE(firstWrote.load());
    EXPECT_TRUE(releasedBeforeWrite);
    EXPECT_EQ(readersWhileWriting, 1); // only the writer's own read
    EXPECT_EQ(shared, 1);
    EXPECT_EQ(lock.Readers(), 0);
    EXPECT_EQ(lock.Writers(), 0);
    EXPECT_EQ(lock.WaitingWriters(), 0);
}

// An upgrade waits for a plain reader to leave; meanwhile a thread that holds
// nothing gets no read, and one that reads already may read again.
TEST(YControlTreeLock, UpgradeWaitsForOtherReaders)
{
    YControlTreeLock lock;
    std::atomic<bool> readerHolds{false}, letReaderGo{false}, readerLeft{false};
    std::atomic<int> recursiveRead{-1};
    std::thread reader([&] {
        ASSERT_EQ(lock.Acquire(YERWLock::Read, -1), 0);
        readerHolds = true;
        WaitUntil([&] { return letReaderGo.load(); });
        recursiveRead = lock.Acquire(YERWLock::Read, 0);
        if (recursiveRead == 0)
            lock.Release(YERWLock::Read);
        readerLeft = true;
        lock.Release(YERWLock::Read);
    });
    ASSERT_TRUE(WaitUntil([&] { return readerHolds.load(); }));

    bool readerGoneWhenWriting = false;
    std::thread upgrader([&] {
        YScopedSyncLock read(&lock, YERWLock::Read);
        YScopedSyncLock write(&lock, YERWLock::Write);
        readerGoneWhenWriting = readerLeft.load();
    });
    ASSERT_TRUE(WaitUntil([&] { return lock.WaitingWriters() == 1; }));
    int newReader = -1;
    std::thread([&] { newReader = lock.Acquire(YERWLock::Read, 0); }).join();
    EXPECT_EQ(newReader, 1);
    letReaderGo = true;
    reader.join();
    upgrader.join();
    EXPECT_EQ(recursiveRead.load(), 0);
    EXPECT_TRUE(readerGoneWhenWriting);
}

// A thread that writes while it reads, and one that takes the write without
// reading, are never refused.
TEST(YControlTreeLock, PlainWritersAndRecursiveWritesAreNotRefused)
{
    YControlTreeLock lock;
    {
        YScopedSyncLock write(&lock, YERWLock::Write);
        YScopedSyncLock read(&lock, YERWLock::Read);
        YScopedSyncLock again(&lock, YERWLock::Write);
        EXPECT_EQ(lock.Writers(), 2);
    }
    std::atomic<bool> upgraderWaits{false};
    std::thread holder([&] {
        YScopedSyncLock read(&lock, YERWLock::Read);
        WaitUntil([&] { return upgraderWaits.load(); });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    });
    std::thread upgrader([&] {
        WaitUntil([&] { return lock.Readers() == 1; });
        YScopedSyncLock read(&lock, YERWLock::Read);
        upgraderWaits = true;
        YScopedSyncLock write(&lock, YERWLock::Write);
    });
    bool plainWriterRefused = false;
    std::thread plainWriter([&] {
        WaitUntil([&] { return upgraderWaits.load(); });
        try {
            YScopedSyncLock write(&lock, YERWLock::Write);
        } catch (const YException&) {
            plainWriterRefused = true;
        }
    });
    holder.join();
    upgrader.join();
    plainWriter.join();
    EXPECT_FALSE(plainWriterRefused);
    EXPECT_EQ(lock.Readers() + lock.Writers() + lock.WaitingWriters(), 0);
}

// Many threads read a pair of plain fields and now and then upgrade to change
// both: every read sees them equal, every granted write counts, refused
// upgrades change nothing, and the run ends (no deadlock).
TEST(YControlTreeLock, ReadersUpgradingAtRandomKeepTheTreeConsistent)
{
    YControlTreeLock lock;
    int first = 0, second = 0;
    std::atomic<int> granted{0}, refused{0}, torn{0};
    constexpr int Threads = 4, Rounds = 400;
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < Rounds; ++i) {
                if ((i + t) % 5 == 0) {
                    // A writer from outside the tree takes the lock directly.
                    YScopedSyncLock write(&lock, YERWLock::Write);
                    ++first;
                    ++second;
                    granted++;
                    continue;
                }
                try {
                    YScopedSyncLock read(&lock, YERWLock::Read);
                    if (first != second)
                        torn++;
                    if ((i + t) % 2 == 0) {
                        YScopedSyncLock write(&lock, YERWLock::Write);
                        ++first;
                        std::this_thread::yield();
                        ++second;
                        granted++;
                    }
                } catch (const YException& e) {
                    EXPECT_EQ(Message(e), YControlTreeLock::UpgradeRefused);
                    refused++;
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(first, granted.load());
    EXPECT_EQ(second, granted.load());
    EXPECT_GT(granted.load(), 0);
    EXPECT_EQ(lock.Readers() + lock.Writers() + lock.WaitingWriters(), 0);
}
