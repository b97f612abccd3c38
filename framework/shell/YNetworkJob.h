// One piece of network work (an exchange, an update check, a note) run on a
// thread of its own, so that the host's user-interface thread never waits
// for a server. The caller starts it and learns the end either by polling
// IsFinished or, with notifyWindows set, through onFinished posted on the
// user-interface thread.
#pragma once

#include "framework/core/YString.h"
#include "framework/core/YThread.h"

#include <atomic>
#include <functional>

class YNetworkJob : public YThread
{
public:
    explicit YNetworkJob(std::function<void()> work);
    // Waits for the work to end.
    ~YNetworkJob() override;

    int32_t Thread() override;

    bool IsFinished() const { return finished.load(std::memory_order_acquire); }
    // After the end: whether the work threw a YException, and its message.
    bool Failed() const { return failed; }
    const YString& GetError() const { return error; }

private:
    std::function<void()> work;
    std::atomic<bool> finished{false};
    bool failed = false;
    YString error;
};
