#pragma once

#include "framework/controls/YWindow.h"
#include "framework/core/YException.h"
#include "framework/dialogs/YMessageDialogWindow.h"
#include "framework/graphics/YWindows.h"
#include "framework/graphics/headless/YWindowSystemHeadless.h"
#include "tests/installer/YInstallerTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Runs scripted steps inside the window's modal loops: each step runs in a
// posted event; one that answers false is tried again a little later. A
// helper thread posts each run a few milliseconds after the last. A step
// runs only once the window system's queue is empty, so the input the step
// before injected has been handled when it looks: a posted event also runs
// between two queued messages, for instance between a click's button-down
// and button-up.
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
        steps.assign(std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()));
        next = 0;
        retries = 0;
        Attach(manager, headless);
        Later();
    }
    // Appends a step, also from inside a running one (a deque keeps the
    // running step where it is).
    void Add(YWindows& manager, YWindowSystemHeadless& headless, Step step)
    {
        steps.push_back(std::move(step));
        Attach(manager, headless);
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
        bool done = false;
        if (system->QueuedMessageCount() == 0) {
            try {
                done = steps[current]();
            } catch (const YException& error) {
                ADD_FAILURE() << "step " << current << ": " << Utf8(error.Message());
                done = true;
            }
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

    std::deque<Step> steps;
    size_t next = 0;

private:
    void Attach(YWindows& manager, YWindowSystemHeadless& headless)
    {
        windows = &manager;
        system = &headless;
        if (!helper.joinable()) {
            tick.Connect(this, &Script::Run);
            helper = std::thread([this] { Helper(); });
        }
    }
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

// The message window on top once it is placed and still waiting for its
// answer: one whose button was pressed stays on top until its loop ends.
inline YMessageDialogWindow* WaitingMessageWindow(const YWindows& windows)
{
    auto* dialog = dynamic_cast<YMessageDialogWindow*>(NewestWindow(windows));
    if (dialog == nullptr || !dialog->IsTreePlaced() || dialog->GetModalResult() != 0)
        return nullptr;
    return dialog;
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
