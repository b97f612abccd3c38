/*
 * Checks that an echo mark belongs to the thread and the YAutomationEcho object it was made on. A
 * Scope marks an id for its lifetime, and IsEcho is true for the innermost live id of the calling
 * thread. One test nests scopes; the other runs several threads against one shared object and
 * counts wrong answers and leftover marks.
 */
#include "framework/plugin/YAutomationEcho.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST(YAutomationEchoTest, OnlyTheReportingThreadsInnermostIdIsAnEcho)
{
    YAutomationEcho echo;
    YAutomationEcho other;
    EXPECT_FALSE(echo.IsEcho(5));
    {
        YAutomationEcho::Scope outer(echo, 5);
        EXPECT_TRUE(echo.IsEcho(5));
        EXPECT_FALSE(echo.IsEcho(6));
        EXPECT_FALSE(other.IsEcho(5));
        bool elsewhere = true;
        // The join comes before elsewhere is read, so there is no race; starting it at true makes
        // the check fail unless the thread answers false.
        std::thread([&] { elsewhere = echo.IsEcho(5); }).join();
        EXPECT_FALSE(elsewhere);
        {
            YAutomationEcho::Scope inner(echo, 7);
            YAutomationEcho::Scope unrelated(other, 9);
            EXPECT_TRUE(echo.IsEcho(7));
            EXPECT_FALSE(echo.IsEcho(5));
            EXPECT_TRUE(other.IsEcho(9));
        }
        EXPECT_TRUE(echo.IsEcho(5));
        EXPECT_FALSE(other.IsEcho(9));
    }
    EXPECT_FALSE(echo.IsEcho(5));
}

TEST(YAutomationEchoTest, ThreadsReportingAtOnceLeaveNothingBehind)
{
    YAutomationEcho echo;
    constexpr int32_t Threads = 4;
    constexpr int32_t Rounds = 20000;
    std::atomic<int32_t> wrong{0};
    std::atomic<int32_t> leftOver{0};
    std::atomic<int32_t> ready{0};
    std::vector<std::thread> senders;
    for (int32_t t = 0; t < Threads; ++t)
        senders.emplace_back([&, t] {
            // Each thread spins until all four have arrived, so that their loops overlap.
            ready.fetch_add(1);
            while (ready.load() < Threads)
                std::this_thread::yield();
            for (int32_t i = 0; i < Rounds; ++i) {
                YAutomationEcho::Scope sending(echo, t);
                // The second id is a neighbour's: thread 3 asks about (3 + 1) % 4 = 0.
                if (!echo.IsEcho(t) || echo.IsEcho((t + 1) % Threads))
                    wrong.fetch_add(1);
            }
            // A host writing this parameter now is not answering a report.
            for (int32_t id = 0; id < Threads; ++id)
                if (echo.IsEcho(id))
                    leftOver.fetch_add(1);
        });
    for (std::thread& s : senders)
        s.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(leftOver.load(), 0);
    for (int32_t id = 0; id < Threads; ++id)
        EXPECT_FALSE(echo.IsEcho(id));
}
