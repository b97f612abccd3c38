#pragma once

#include "framework/core/YEvent.h"
#include "framework/core/YEventTarget.h"
#include "framework/core/YThread.h"
#include "framework/plugin/YAudioPlugin.h"

#include <atomic>
#include <cstdint>

// The editor update thread of one plug-in object. Parameters change on any
// thread, but controls may only be touched on the user-interface thread: the
// thread looks at the plug-in's refresh marks every 100 ms and, when any is
// set, posts its refresh event to the window manager; the manager runs
// OnUpdateRequest on the user-interface thread, which refreshes every marked
// adapter once. However often a parameter changes within a cycle, its
// controls are refreshed at most once.
class YAudioPlugin::AutomationUpdateRequestThread : public YEventTarget, public YThread
{
public:
    static constexpr int32_t Period = 100;

    AutomationUpdateRequestThread();
    // Stops the thread (waiting for its body); the refresh event is
    // destroyed first, which withdraws posts not yet delivered.
    ~AutomationUpdateRequestThread() override;

    // Gives the thread its plug-in, sets priority index 1 and starts it.
    // Does nothing while it runs. User-interface thread.
    void StartFor(YAudioPlugin* plugin);
    // Requests the stop and waits without limit (the running refresh and at
    // most one wait period).
    void Stop();
    bool IsRunning() const { return owner.load(std::memory_order_acquire) != nullptr; }

    int32_t Thread() override;
    // Handler of the refresh event; user-interface thread.
    void OnUpdateRequest(const YOnNotifyParams& params);
    // Withdraws a posted refresh that has not been delivered.
    void CancelPendingRequests() { refreshEvent.CancelPending(); }
    int32_t PostedRequests() const { return refreshEvent.PostedCount(); }

private:
    std::atomic<YAudioPlugin*> owner{nullptr};
    YEvent<YOnNotifyParams, YHandlerNoAdditionals> refreshEvent;
};
