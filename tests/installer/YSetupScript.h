#pragma once

#include "framework/controls/YWindow.h"
#include "framework/core/YException.h"
#include "framework/graphics/YWindows.h"
#include "framework/graphics/headless/YWindowSystemHeadless.h"
#include "tests/installer/YInstallerTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Runs scripted steps inside the window's modal loops: each step runs in a
// posted event; one that answers false is tried again a little later. A
// helper thread posts each run a few milliseconds after the last, so the
// input a step injected is delivered before the next step looks.
class Script : public YEventTarget
{
public:
    using Step = std::function<bool()>;

    ~Script() override { Stop(); }
    // Ends the helper and drops a run still queued.
    void Stop()
    {
        {
            std::lock_guard<std::mutex> hold(mutex);
            stop = true;
        }
        wanted.notify_one();
        if (helper.joinable())
            helper.join();
        tick.CancelPending();
    }
    void Start(YWindows& manager, YWindowSystemHeadless& headless, std::vector<Step> list)
    {
        windows = &manager;
        system = &headless;
        steps = std::move(list);
        next = 0;
        retries = 0;
        if (!helper.joinable()) {
            tick.Connect(this, &Script::Run);
            helper = std::thread([this] { Helper(); });
        }
        Later();
    }
    void Later()
    {
        {
            std::lock_guard<std::mutex> hold(mutex);
            pending = true;
        }
        wanted.notify_one();
    }
    void Run(const YOnNotifyParams&)
    {
        if (next >= steps.size())
            return;
        const size_t current = next;
        bool done = true;
        try {
            done = steps[current]();
        } catch (const YException& error) {
            ADD_FAILURE() << "step " << current << ": " << Utf8(error.Message());
        }
        if (done) {
            ++next;
            retries = 0;
        } else if (++retries > 3000) {
            ADD_FAILURE() << "step " << current << " never came true";
            ++next;
            retries = 0;
        }
        if (next < steps.size())
            Later();
    }
    bool Done() const { return next >= steps.size(); }

    std::vector<Step> steps;
    size_t next = 0;

private:
    void Helper()
    {
        std::unique_lock<std::mutex> hold(mutex);
        for (;;) {
            wanted.wait(hold, [this] { return pending || stop; });
            if (stop)
                return;
            pending = false;
            hold.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
            tick.Post(windows, intptr_t{0});
            system->WakeUp();
            hold.lock();
        }
    }

    YWindows* windows = nullptr;
    YWindowSystemHeadless* system = nullptr;
    int32_t retries = 0;
    YNotifyEvent tick;
    std::thread helper;
    std::mutex mutex;
    std::condition_variable wanted;
    bool pending = false;
    bool stop = false;
};

// The newest top-level window (a message window while one is open).
inline YWindow* NewestWindow(const YWindows& windows)
{
    const auto& open = windows.Windows();
    return open.empty() ? nullptr : YWindow::FromNativeWindow(open.back());
}

// A left click in the middle of a control of a shown window.
inline void ClickControl(YWindowSystemHeadless& system, YControl& control)
{
    YWindowClient* native = static_cast<YWindow*>(control.GetRoot())->GetNativeWindow();
    const int32_t x = control.GetWindowX() + control.GetCurrentWidth() / 2;
    const int32_t y = control.GetWindowY() + control.GetCurrentHeight() / 2;
    system.InjectMouse(native, YWindowSystemHeadless::MsgMouseMove, x, y);
    system.InjectMouse(native, YWindowSystemHeadless::MsgLeftButtonDown, x, y);
    system.InjectMouse(native, YWindowSystemHeadless::MsgLeftButtonUp, x, y);
}
