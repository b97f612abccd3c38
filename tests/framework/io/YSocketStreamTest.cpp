#include "framework/core/YDeadline.h"
#include "framework/core/YException.h"
#include "framework/io/YSocketStream.h"
#include "tests/framework/io/YIOTestSupport.h"
#include "tests/framework/io/YNetworkTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// A resolver that answers only once the test lets it (or after a long
// while), like a system resolver waiting for a name server that is not
// there; "fast" answers at once.
std::atomic<bool> gLetAnswer{false};
std::atomic<int32_t> gLookupsEnded{0};
constexpr uint32_t AnsweredAddress = 0x0100007F;

bool SlowResolver(const std::string& name, uint32_t& address, std::string& official)
{
    if (name != "fast") {
        for (int i = 0; i < 1000 && !gLetAnswer.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    address = AnsweredAddress;
    official = name;
    gLookupsEnded.fetch_add(1);
    return name != "unknown";
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class YNameLookupTest : public YNetworkTest
{
protected:
    void SetUp() override
    {
        YNetworkTest::SetUp();
        gLetAnswer = false;
        gLookupsEnded = 0;
        previous = YSetNameResolver(&SlowResolver);
    }
    void TearDown() override
    {
        // Lets every abandoned look-up end before the resolver goes back.
        gLetAnswer = true;
        for (int i = 0; i < 500 && gLookupsEnded.load() < started; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(gLookupsEnded.load(), started);
        // The threads count themselves out just after their answer.
        for (int i = 0; i < 500 && YNameLookupsRunning() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(YNameLookupsRunning(), 0);
        YSetNameResolver(previous);
        YNetworkTest::TearDown();
    }

    // ResolveName under the deadline; the message it failed with, or "".
    std::string ResolveUnder(YDeadline& deadline, const char* name, YNetEntity& entity)
    {
        ++started;
        YDeadline::Scope scope(deadline);
        try {
            entity.ResolveName(YString::YStringCopy8Bit(name));
        } catch (const YException& e) {
            EXPECT_EQ(e.Code(), uint32_t(YException::NetworkError));
            return Utf8(e.Message());
        }
        return "";
    }

    YNameResolver previous = nullptr;
    int32_t started = 0;
};

} // namespace

// A look-up that hangs ends the wait by the job's deadline, or soon after its
// Cancel, with the failure as a failure; the look-up itself runs out alone.
TEST_F(YNameLookupTest, ASlowLookUpEndsByTheDeadlineOrTheCancel)
{
    {
        YDeadline deadline(300);
        YNetEntity entity;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(ResolveUnder(deadline, "slow.example", entity), "The operation took too long and has been stopped.");
        EXPECT_LT(SecondsSince(start), 1.0);
        EXPECT_EQ(entity.resolved, 0u);
    }
    {
        YDeadline deadline(60000);
        std::thread canceller([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            deadline.Cancel();
        });
        YNetEntity entity;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(ResolveUnder(deadline, "slow.example", entity), "The operation has been cancelled.");
        EXPECT_LT(SecondsSince(start), 1.0);
        canceller.join();
        EXPECT_EQ(entity.resolved, 0u);
    }
    {
        YDeadline deadline(0);
        YNetEntity entity;
        EXPECT_EQ(ResolveUnder(deadline, "fast", entity), "The operation took too long and has been stopped.");
        --started;  // refused before a look-up began
    }
}

// Under a deadline the answer of the look-up thread is the answer: the
// address and name of a name found, the resolve error for one that is not.
TEST_F(YNameLookupTest, TheAnswerOfALookUpUnderADeadlineReachesTheCaller)
{
    YDeadline deadline(5000);
    YNetEntity entity;
    EXPECT_EQ(ResolveUnder(deadline, "fast", entity), "");
    EXPECT_EQ(entity.resolved, 1u);
    EXPECT_EQ(entity.address, AnsweredAddress);
    EXPECT_EQ(Utf8(entity.name), "fast");

    gLetAnswer = true;
    YNetEntity unknown;
    EXPECT_EQ(ResolveUnder(deadline, "unknown", unknown), "Could not resolve network name \"unknown\".");
    EXPECT_EQ(unknown.resolved, 0u);
}

// Abandoned look-ups that still hang are bounded: past the bound a new one
// fails at once instead of adding a thread.
TEST_F(YNameLookupTest, HangingLookUpsAreBounded)
{
    ASSERT_EQ(YNameLookupsRunning(), 0);
    int32_t failedAtOnce = 0;
    for (int i = 0; i < YMaxNameLookupsRunning + 4; ++i) {
        YDeadline deadline(30);
        YNetEntity entity;
        const std::string message = ResolveUnder(deadline, "slow.example", entity);
        if (message == "Too many network name look-ups are still waiting for an answer.") {
            ++failedAtOnce;
            --started;
        } else {
            EXPECT_EQ(message, "The operation took too long and has been stopped.");
        }
    }
    EXPECT_EQ(failedAtOnce, 4);
    EXPECT_EQ(YNameLookupsRunning(), YMaxNameLookupsRunning);
}
