// The editor update thread: parameter changes on other threads reach the
// controls once per cycle on the user-interface thread, a withdrawn refresh
// is not delivered, and the thread ends with its plug-in.
// With the headless back end, which is built for targets without Win32 only.
#ifndef _WIN32

#include "framework/core/YGlobalWindows.h"
#include "framework/graphics/YWindows.h"
#include "framework/graphics/headless/YWindowSystemHeadless.h"
#include "framework/plugin/YAutomationUpdateRequestThread.h"
#include "tests/framework/plugin/YPluginTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
// Far beyond the thread's period, so a loaded machine still passes.
constexpr auto Patience = std::chrono::seconds(5);

class CountingAdapter : public YTestAdapter
{
public:
    CountingAdapter() : YTestAdapter(1) { owned = false; }
    void UpdateEditor() override { ++refreshes; }
    std::atomic<int32_t> refreshes{0};
};

class UpdateThreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        system = new YWindowSystemHeadless();
        windows = YWindows::Create(nullptr, nullptr, system);
        ASSERT_EQ(windows->WindowSystem(), system);
        plugin = std::make_unique<YTestAudioPlugin>();
        plugin->AddAutomationAdapter(&adapter);
        plugin->BuildParameterIndex();
    }
    void TearDown() override
    {
        plugin.reset();
        YSetGlobalWindows(nullptr);
        delete windows;
    }
    // Runs the pump until the predicate holds or patience runs out.
    template <class Predicate>
    bool PumpUntil(Predicate done)
    {
        const auto end = Clock::now() + Patience;
        while (!done()) {
            if (Clock::now() > end)
                return false;
            system->ProcessMessages(nullptr);
            windows->ProcessEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    YWindowSystemHeadless* system = nullptr;
    YWindows* windows = nullptr;
    CountingAdapter adapter;
    std::unique_ptr<YTestAudioPlugin> plugin;
};

TEST_F(UpdateThreadTest, StartsWithTheFirstEditorOnly)
{
    EXPECT_EQ(plugin->GetUpdateThread(), nullptr);
    EXPECT_FALSE(plugin->CreateEditor());  // the base has no editor
    YAudioPlugin::AutomationUpdateRequestThread* thread = plugin->GetUpdateThread();
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(thread->IsRunning());
    plugin->CreateEditor();
    EXPECT_EQ(plugin->GetUpdateThread(), thread);
}

TEST_F(UpdateThreadTest, ManyChangesOnAnotherThreadRefreshOnce)
{
    plugin->CreateEditor();
    std::thread audio([&] {
        for (int i = 0; i < 1000; ++i)
            plugin->NeedUpdateEditor(&adapter);
    });
    audio.join();
    ASSERT_TRUE(PumpUntil([&] { return adapter.refreshes.load() > 0; }));
    EXPECT_EQ(adapter.refreshes.load(), 1);
    // Nothing marked: further cycles refresh nothing and post nothing.
    const auto settle = Clock::now() + std::chrono::milliseconds(3 * YAudioPlugin::AutomationUpdateRequestThread::Period);
    PumpUntil([&] { return Clock::now() > settle; });
    EXPECT_EQ(adapter.refreshes.load(), 1);
    EXPECT_EQ(plugin->GetUpdateThread()->PostedRequests(), 0);

    plugin->NeedUpdateEditor(&adapter);
    ASSERT_TRUE(PumpUntil([&] { return adapter.refreshes.load() > 1; }));
    EXPECT_EQ(adapter.refreshes.load(), 2);
}

TEST_F(UpdateThreadTest, UndeliveredRequestsPileUpNoFurtherAndCanBeWithdrawn)
{
    plugin->CreateEditor();
    plugin->NeedUpdateEditor(&adapter);
    YAudioPlugin::AutomationUpdateRequestThread* thread = plugin->GetUpdateThread();
    const auto end = Clock::now() + Patience;
    while (thread->PostedRequests() == 0 && Clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(thread->PostedRequests(), 1);
    // Several periods without the user-interface thread: still one request.
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * YAudioPlugin::AutomationUpdateRequestThread::Period));
    EXPECT_EQ(thread->PostedRequests(), 1);

    plugin->DestroyTemporaryAutomationAdapters();
    EXPECT_EQ(thread->PostedRequests(), 0);
    windows->ProcessEvents();
    EXPECT_EQ(adapter.refreshes.load(), 0);
    EXPECT_EQ(plugin->ProcessEditorRefreshes(), 0);
}

TEST_F(UpdateThreadTest, EndsWithItsPlugin)
{
    plugin->CreateEditor();
    plugin->NeedUpdateEditor(&adapter);
    plugin.reset();
    // The plug-in waited for its thread; what it posted went with it.
    windows->ProcessEvents();
    EXPECT_EQ(adapter.refreshes.load(), 0);
}

} // namespace

#endif
