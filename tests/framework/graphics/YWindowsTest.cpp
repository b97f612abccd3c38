// The manager runs on the headless back end, built for targets without Win32.
#ifndef _WIN32

#include "framework/core/YEvent.h"
#include "framework/core/YGlobalWindows.h"
#include "framework/graphics/YControlInvalidator.h"
#include "framework/graphics/YWindows.h"
#include "framework/graphics/headless/YWindowSystemHeadless.h"
#include "tests/framework/graphics/YWindowTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using YWindowTest::RecordingWindow;
using YWindowTest::RepaintTarget;
using Headless = YWindowSystemHeadless;

namespace {

// Records payloads in the order the handlers ran. OnNotifyAndRepost also posts 2 when it sees 1; 2
// posts nothing more, so the chain ends. `event` must be set before that handler is connected and
// run.
class Recorder : public YEventTarget
{
public:
    void OnNotify(const YOnNotifyParams& params) { seen.push_back(params.data); }
    void OnNotifyAndRepost(const YOnNotifyParams& params)
    {
        seen.push_back(params.data);
        if (params.data == 1)
            event->Post(params.windows, YOnNotifyParams{params.windows, 2});
    }
    std::vector<intptr_t> seen;
    YEvent<YOnNotifyParams>* event = nullptr;
};

// Counts the wake-up messages still queued for the user-interface thread.
int32_t CountQueuedWakeUps(Headless& system)
{
    // The pump is bounded by runs of wake-ups; drain step by step.
    int32_t total = 0;
    for (;;)
    {
        const int32_t queued = system.QueuedMessageCount();
        if (queued == 0)
            return total;
        total += queued;
        system.ProcessMessages(nullptr);
    }
}

// Runs each test with its own manager on a headless back end.
class WindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        system = new Headless();
        windows = YWindows::Create(nullptr, nullptr, system);
        ASSERT_EQ(YWindows::Get(), windows);
    }
    void TearDown() override
    {
        // The global is cleared before the manager is deleted. Create returns a manager that is
        // already there, so a leftover pointer would hand the next test a dead one.
        YSetGlobalWindows(nullptr);
        delete windows;
    }

    Headless* system = nullptr;
    YWindows* windows = nullptr;
};

TEST_F(WindowsTest, SecondCreateKeepsTheFirstManager)
{
    // May be a local because Create ignores it when a manager already exists: the first one keeps
    // its back end.
    Headless other;
    EXPECT_EQ(YWindows::Create(nullptr, nullptr, &other), windows);
    EXPECT_EQ(windows->WindowSystem(), system);
    EXPECT_EQ(system->Manager(), windows);
}

TEST_F(WindowsTest, PostsFromAWorkerCauseOneWakeUpAndRunInOrder)
{
    Recorder recorder;
    YEvent<YOnNotifyParams> event;
    event.Connect(&recorder, &Recorder::OnNotify);
    std::thread worker([&] {
        for (intptr_t i = 0; i < 100; ++i)
        {
            event.Post(windows, YOnNotifyParams{windows, i});
            windows->SetPendingFlag();
        }
    });
    worker.join();
    // Leaves time for the wake-up to be sent, and for a second one to show up if there is one.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    const int32_t wakeUps = system->QueuedMessageCount();
    // One wake-up; a second one only when the posts straddled a period.
    EXPECT_GE(wakeUps, 1);
    EXPECT_LE(wakeUps, 2);
    // A single call runs all hundred events, however few wake-ups announced them.
    system->ProcessMessages(nullptr);
    ASSERT_EQ(recorder.seen.size(), 100u);
    for (intptr_t i = 0; i < 100; ++i)
        EXPECT_EQ(recorder.seen[static_cast<size_t>(i)], i);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(system->QueuedMessageCount(), 0); // no posts, no wake-ups
}

// A request that comes while the wake-up of an earlier one is being sent
// is not lost: it gets a wake-up of its own.
TEST(WindowsWakeUpTest, ARequestDuringAWakeUpGetsItsOwn)
{
    class RequestingSystem : public Headless
    {
    public:
        void WakeUp() override
        {
            Headless::WakeUp();
            // fetch_add returns the old value, so only the first wake-up makes a new request. The
            // second makes none, and the count settles at 2 instead of growing for ever.
            if (calls.fetch_add(1) == 0)
                Manager()->SetPendingFlag();
        }
        // Atomic because wake-ups are sent from another thread while this one polls the count.
        std::atomic<int32_t> calls{0};
    };
    auto* system = new RequestingSystem();
    YWindows* windows = YWindows::Create(nullptr, nullptr, system);
    windows->SetPendingFlag();
    // Polls for up to about a second and stops as soon as the second wake-up is seen.
    for (int32_t i = 0; i < 100 && system->calls.load() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(system->calls.load(), 2);
    YSetGlobalWindows(nullptr);
    delete windows;
}

TEST_F(WindowsTest, EventPostedByAHandlerRunsInTheSameCall)
{
    Recorder recorder;
    YEvent<YOnNotifyParams> event;
    recorder.event = &event;
    event.Connect(&recorder, &Recorder::OnNotifyAndRepost);
    event.Post(windows, YOnNotifyParams{windows, 1});
    // Event 2 is posted while event 1 is being handled. ProcessEvents must look at the queue again
    // before it returns, or only 1 would be recorded.
    windows->ProcessEvents();
    EXPECT_EQ(recorder.seen, (std::vector<intptr_t>{1, 2}));
}

TEST_F(WindowsTest, WindowProcedureRunsPendingEventsAfterMessages)
{
    RecordingWindow window(30, 30);
    system->CreateNativeWindow(&window, "W", false, 0, 0, 30, 30, 0);
    EXPECT_TRUE(windows->IsWindow(&window));
    Recorder recorder;
    YEvent<YOnNotifyParams> event;
    event.Connect(&recorder, &Recorder::OnNotify);
    // Posted without SetPendingFlag, so no wake-up is requested and the injected message alone has
    // to bring the event to its handler.
    event.Post(windows, YOnNotifyParams{windows, 5});
    // A message sent outside any loop: the window procedure runs the events.
    system->InjectFocus(&window);
    EXPECT_EQ(recorder.seen, (std::vector<intptr_t>{5}));
    // The native window has to go while its client, a local, still exists. The manager then no
    // longer knows it.
    system->DestroyNativeWindow(&window);
    EXPECT_FALSE(windows->IsWindow(&window));
}

TEST_F(WindowsTest, InvalidatorCoalescesMarksIntoOneRepaint)
{
    RepaintTarget target;
    YControlInvalidator invalidator(&target);
    for (int i = 0; i < 1000; ++i)
        invalidator.InvalidateAll();
    // The repaint comes from the invalidator's own thread, which needs time to notice the marks
    // and post its event.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    system->ProcessMessages(nullptr);
    ASSERT_EQ(target.rects.size(), 1u);
    // The target is 40 by 30 and the edges are inclusive, hence 39 and 29.
    EXPECT_EQ(target.rects[0], (YRect{0, 0, 39, 29}));
    EXPECT_TRUE(invalidator.DirtyRect().IsEmpty());
    // A second wait shows that the dirty area was used up: without new marks no further repaint
    // follows.
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    system->ProcessMessages(nullptr);
    EXPECT_EQ(target.rects.size(), 1u);
}

TEST_F(WindowsTest, DetachedInvalidatorPostsNothing)
{
    YControlInvalidator invalidator(nullptr);
    // Without a control there is no size to mark, so nothing becomes dirty and nothing is posted.
    invalidator.InvalidateAll();
    EXPECT_TRUE(invalidator.DirtyRect().IsEmpty());
    EXPECT_EQ(invalidator.invalidateEvent.PostedCount(), 0);
    RepaintTarget target;
    invalidator.SetControl(&target);
    invalidator.InvalidateAll();
    // Runs the polling step on this thread instead of waiting for the background one. That thread
    // may have been quicker, so only a lower bound on the posts is checked.
    YControlInvalidatorThread::Instance().ProcessAll();
    EXPECT_GE(invalidator.invalidateEvent.PostedCount(), 1);
    // Detached while the event is still in the queue: when it runs, it must not touch the former
    // control.
    invalidator.SetControl(nullptr);
    windows->ProcessEvents();
    EXPECT_TRUE(target.rects.empty());
}

TEST(WindowsLifetimeTest, InvalidatorIdlesWithoutManagerAndPollsAgainWithANewOne)
{
    ASSERT_EQ(YGetGlobalWindows(), nullptr);
    RepaintTarget target;
    YControlInvalidator invalidator(&target);
    // With no manager there is nowhere to post to, so the mark is dropped and does not turn up as
    // a repaint in the first round.
    invalidator.InvalidateAll();
    EXPECT_TRUE(invalidator.DirtyRect().IsEmpty());
    // Two rounds with the same invalidator show that polling starts again with a new manager. The
    // rectangles add up: one after the first round, two after the second.
    for (int round = 0; round < 2; ++round)
    {
        auto* system = new Headless();
        YWindows* windows = YWindows::Create(nullptr, nullptr, system);
        EXPECT_TRUE(YControlInvalidatorThread::Instance().HasSystemThread());
        invalidator.InvalidateAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        system->ProcessMessages(nullptr);
        EXPECT_EQ(target.rects.size(), static_cast<size_t>(round + 1));
        YSetGlobalWindows(nullptr);
        delete windows;
        // Deleting the manager must also end the polling thread and clear its pointer, since the
        // thread would otherwise go on using a dead manager.
        EXPECT_FALSE(YControlInvalidatorThread::Instance().HasSystemThread());
        EXPECT_EQ(YControlInvalidatorThread::Instance().Manager(), nullptr);
    }
}

} // namespace

#endif
