// The progress window of a network job, run modally on the headless window
// system's manual clock (native builds only).
#ifndef _WIN32
#include "framework/core/YGlobalWindows.h"
#include "framework/graphics/YWindows.h"
#include "framework/graphics/headless/YWindowSystemHeadless.h"
#include "framework/shell/YNetworkJob.h"
#include "framework/widgets/YProgressWindow.h"
#include "tests/framework/shell/YEditorFrameTestSupport.h"
#include "tests/framework/widgets/YContentTestSupport.h"

#include <gtest/gtest.h>

#include <future>

namespace YNetworkJobWindowTesting {

// A job's end is seen within a poll period of the window, not at its
// statistics' once-a-second refresh.
TEST(YNetworkJobWindow, AFinishedJobEndsTheWindowWithinAPollPeriod)
{
    auto* system = new YWindowSystemHeadless();
    YWindows* windows = YWindows::Create(nullptr, new YContentTestStyle(), system);
    ASSERT_NE(windows, nullptr);
    system->SetManualClock(true);

    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    YNetworkJob job([released] { released.wait(); });
    // Inside the window's modal loop: the job is let go and waited for, so
    // that it has ended before the window's timer ticks again.
    YFrameTestStep stepTarget;
    YNotifyEvent step;
    step.Connect(&stepTarget, &YFrameTestStep::Run);
    uint32_t endedAt = 0;
    bool ended = false;
    int tries = 0;
    stepTarget.run = [&] {
        const bool shown = !windows->Windows().empty() &&
                           dynamic_cast<YProgressWindow*>(YWindow::FromNativeWindow(windows->Windows().back())) != nullptr;
        if (!shown && ++tries < 1000) {
            step.Post(windows, intptr_t{0});
            return;
        }
        release.set_value();
        EXPECT_TRUE(job.WaitFinished(10000));
        endedAt = system->Now();
        ended = true;
    };
    step.Post(windows, intptr_t{0});
    system->WakeUp();

    EXPECT_TRUE(YRunNetworkJob(job, nullptr, YString("Working"), 1, nullptr));
    EXPECT_LT(tries, 1000);
    EXPECT_TRUE(ended);
    EXPECT_LE(system->Now() - endedAt, 100u);
    step.CancelPending();
    YSetGlobalWindows(nullptr);
    delete windows;
}

} // namespace YNetworkJobWindowTesting
#endif
