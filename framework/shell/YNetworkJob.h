// One piece of network work (an exchange, an update check, a note) run on a
// thread of its own, so that the host's user-interface thread never waits
// for a server. The work runs under one overall deadline (YDeadline): its
// network waits end by then, and Cancel ends them within a slice. The
// caller starts it and learns the end by polling IsFinished, which is set
// on every way out of the work, whatever it throws.
//
// The work must own what it touches (capture shared state, never its
// owner), because an owner that goes away hands an unfinished job to
// Release, which lets it run out on its own.
#pragma once

#include "framework/core/YDeadline.h"
#include "framework/core/YString.h"
#include "framework/core/YThread.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class YControl;

class YNetworkJob : public YThread
{
public:
    // The overall deadline of a job unless its owner gives another.
    static constexpr int32_t DefaultDeadline = 60000;
    // How long an owner that goes away waits for a cancelled job.
    static constexpr int32_t CloseWait = 1000;
    // How often WaitFinished looks.
    static constexpr int32_t FinishPoll = 5;

    explicit YNetworkJob(std::function<void()> work, int32_t deadlineMs = DefaultDeadline);
    // Cancels and waits for the work to end (it ends within a slice of its
    // network waits, or by its deadline).
    ~YNetworkJob() override;

    int32_t Thread() override;

    // Ends the work early: its next network wait throws.
    void Cancel() { deadline.Cancel(); }
    bool IsFinished() const { return finished.load(std::memory_order_acquire); }
    // Waits at most the time for the end; whether the job has ended.
    bool WaitFinished(int32_t milliseconds) const;
    // After the end: whether the work failed, and the message to show.
    bool Failed() const { return failed; }
    const YString& GetError() const { return error; }
    const YDeadline& GetDeadline() const { return deadline; }

    // For an owner going away: cancels the job and waits at most CloseWait
    // for it; a job still running then is kept aside and deleted once it
    // has ended (checked whenever a job is released or started).
    static void Release(std::unique_ptr<YNetworkJob> job);
    // Released jobs that still run.
    static int32_t PendingReleased();

private:
    std::function<void()> work;
    YDeadline deadline;
    std::atomic<bool> finished{false};
    bool failed = false;
    YString error;
};

// What a job's work reports for its progress window, and the questions it
// waits for the user to answer there.
struct YJobProgress
{
    std::atomic<int32_t> stage{0};

    // Work side: has the progress window ask (over itself, on the
    // user-interface thread) and waits for the answer; false when the job's
    // deadline ends or it is cancelled first.
    bool Ask(std::function<bool(YControl& over)> question);
    // Window side: asks a pending question, if any.
    void AnswerPending(YControl& over);

private:
    std::mutex lock;
    std::condition_variable changed;
    std::function<bool(YControl&)> pending;
    bool asked = false;
    bool answered = false;
    bool answer = false;
};

// Starts the job and runs a progress window over `over` until the job has
// ended: the message, a bar of `stages` steps following progress (none
// when null) and Cancel, which cancels the job. The host's window system
// goes on meanwhile. True when the job ended; false when it was cancelled
// and had not ended CloseWait later (the caller then hands it to Release).
bool YRunNetworkJob(YNetworkJob& job, YControl* over, const YString& message, int32_t stages,
                    const std::shared_ptr<YJobProgress>& progress);
