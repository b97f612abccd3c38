/*
 * Polls one plug-in's refresh marks on a lowest-priority thread and hands the work to the
 * user-interface thread by posting an event. The shared owner pointer is set before the thread
 * starts and cleared once it has ended. The loop only posts; the handler reads owner again and
 * does the refreshing.
 */
#include "framework/plugin/YAutomationUpdateRequestThread.h"

#include "framework/core/YException.h"
#include "framework/graphics/YWindows.h"

YAudioPlugin::AutomationUpdateRequestThread::AutomationUpdateRequestThread()
{
    refreshEvent.Connect(this, &AutomationUpdateRequestThread::OnUpdateRequest);
}

YAudioPlugin::AutomationUpdateRequestThread::~AutomationUpdateRequestThread()
{
    // The loop must have ended before the withdrawal below, or it could post once more after it.
    Stop();
    refreshEvent.CancelPending();
}

void YAudioPlugin::AutomationUpdateRequestThread::StartFor(YAudioPlugin* plugin)
{
    if (plugin == nullptr || IsRunning())
        return;
    owner.store(plugin, std::memory_order_release);
    try {
        SetPriority(YThread::Lowest);
        Start();
    } catch (...) {
        // IsRunning tests owner, so a pointer left here would make later StartFor calls return
        // without starting.
        owner.store(nullptr, std::memory_order_release);
        throw;
    }
}

void YAudioPlugin::AutomationUpdateRequestThread::Stop()
{
    if (!HasSystemThread())
        return;
    RequestStop();
    WaitFor(YSynchronizer::Infinite);
    // Cleared after the wait, so a refresh delivered later finds null and does nothing.
    owner.store(nullptr, std::memory_order_release);
}

int32_t YAudioPlugin::AutomationUpdateRequestThread::Thread()
{
    if (IsStopRequested())
        return 0;
    for (;;) {
        YAudioPlugin* plugin = owner.load(std::memory_order_acquire);
        YWindows* windows = YWindows::Get();
        // One request waits at most: while the user-interface thread has not
        // run the last one, the marks it will clear are still set, so posting
        // again would only pile up records.
        if (plugin != nullptr && windows != nullptr && plugin->HasEditorRefreshes() &&
            refreshEvent.PostedCount() == 0) {
            if (refreshEvent.Post(windows, YOnNotifyParams{windows, 0}))
                windows->SetPendingFlag();
        }
        if (WaitForWakeup(Period))
            return 0;
    }
}

void YAudioPlugin::AutomationUpdateRequestThread::OnUpdateRequest(const YOnNotifyParams&)
{
    if (YAudioPlugin* plugin = owner.load(std::memory_order_acquire))
        plugin->ProcessEditorRefreshes();
}
