/*
 * Runs work on a thread of its own under a deadline while the user-interface thread follows by
 * polling. YRunNetworkJob starts the job and shows a modal window whose timer looks for the end,
 * passes on a cancel, moves the bar and puts the work's questions to the user. The work waits in
 * YJobProgress::Ask until AnswerPending stores the reply. Jobs that outlive their owner stay in
 * one locked list, which Sweep thins out.
 */
#include "framework/shell/YNetworkJob.h"

#include "framework/core/YException.h"
#include "framework/core/YSynchronizer.h"
#include "framework/core/YTranslate.h"
#include "framework/widgets/YContent.h"
#include "framework/widgets/YProgressWindow.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

struct Released
{
    std::mutex lock;
    std::vector<std::unique_ptr<YNetworkJob>> jobs;
};

Released& ReleasedJobs()
{
    static Released released;
    return released;
}

// Deletes the released jobs that have ended.
void Sweep()
{
    Released& released = ReleasedJobs();
    // Declared outside the locked block, so the ended jobs are deleted after the lock is let go:
    // their destructor waits for the thread, which may still be on its way out after setting the
    // flag.
    std::vector<std::unique_ptr<YNetworkJob>> ended;
    {
        std::lock_guard<std::mutex> hold(released.lock);
        auto& jobs = released.jobs;
        for (auto it = jobs.begin(); it != jobs.end();) {
            if ((*it)->IsFinished()) {
                ended.push_back(std::move(*it));
                it = jobs.erase(it);
            } else {
                ++it;
            }
        }
    }
}

} // namespace

YNetworkJob::YNetworkJob(std::function<void()> work, int32_t deadlineMs)
    : work(std::move(work)), deadline(deadlineMs)
{
    Sweep();
}

YNetworkJob::~YNetworkJob()
{
    // Cancelled first, or the wait could last until the deadline. The wait has to end before the
    // members go, because the thread still uses them.
    deadline.Cancel();
    WaitFor(YSynchronizer::Infinite);
}

int32_t YNetworkJob::Thread()
{
    // Set on every way out, so that no waiter polls for ever.
    struct Finish
    {
        // The release store pairs with the acquire in IsFinished: whoever sees true also sees
        // failed and error, which are written before it.
        std::atomic<bool>& flag;
        ~Finish() { flag.store(true, std::memory_order_release); }
    } finish{finished};
    YDeadline::Scope scope(deadline);
    try {
        work();
    } catch (const YException& e) {
        failed = true;
        error = e.Message();
    } catch (...) {
        failed = true;
        error = YTranslate(YString("The operation failed unexpectedly."));
    }
    return failed ? 1 : 0;
}

bool YNetworkJob::WaitFinished(int32_t milliseconds) const
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!IsFinished() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(FinishPoll));
    // Asked again, since the job may have ended during the last sleep.
    return IsFinished();
}

void YNetworkJob::Release(std::unique_ptr<YNetworkJob> job)
{
    Sweep();
    if (!job || !job->HasSystemThread())
        return;
    job->Cancel();
    if (job->WaitFinished(CloseWait))
        return;
    Released& released = ReleasedJobs();
    std::lock_guard<std::mutex> hold(released.lock);
    released.jobs.push_back(std::move(job));
}

int32_t YNetworkJob::PendingReleased()
{
    Sweep();
    Released& released = ReleasedJobs();
    std::lock_guard<std::mutex> hold(released.lock);
    return static_cast<int32_t>(released.jobs.size());
}

namespace {

// Follows a running job: the bar shows its stage, Cancel cancels it, and the
// modal run ends once it has ended (or CloseWait after a cancel).
class YJobProgressWindow : public YProgressWindow
{
public:
    static constexpr int32_t PollPeriod = 50;

    YJobProgressWindow(YNetworkJob& job, YControl* over, const YString& message, int32_t stages,
                       std::shared_ptr<YJobProgress> progress)
        : YProgressWindow(YContent(message), over, 0, stages > 0 ? stages : 1, 0, true, 1),
          job(job), progress(std::move(progress))
    {
    }

    // The timer needs the native window: shown first, then run modally.
    int32_t ShowModal() override
    {
        ShowWindow();
        SetTimer(PollPeriod);
        Poll();
        return YProgressWindow::ShowModal();
    }
    // Placing the window starts the statistics' one-second timer: the poll
    // keeps its own period, and every second's tick still goes to the base.
    void OnPlaced() override
    {
        YProgressWindow::OnPlaced();
        SetTimer(PollPeriod);
    }
    void OnTimer() override
    {
        // With an interval of 1000 ms and a period of 50 ms, each 20th tick reaches the base.
        if (++ticks % (StatisticsInterval / PollPeriod) == 0)
            YProgressWindow::OnTimer();
        Poll();
    }
    void Poll()
    {
        // Looked at before the cancel, so a job that has ended gives 1 even after Cancel was
        // pressed.
        if (job.IsFinished()) {
            EndModal(1);
            return;
        }
        // Taken once: CloseWait runs from the first poll that sees the cancel, and later polls
        // don't restart it.
        if (IsCancelled() && !cancelledAt) {
            job.Cancel();
            cancelledAt = std::chrono::steady_clock::now();
        }
        if (cancelledAt && std::chrono::steady_clock::now() - *cancelledAt >
                               std::chrono::milliseconds(YNetworkJob::CloseWait)) {
            EndModal(0);
            return;
        }
        if (progress) {
            SetProgress(progress->stage.load(std::memory_order_relaxed), 0);
            // Its modal run polls again meanwhile.
            if (!asking) {
                asking = true;
                progress->AnswerPending(*this);
                asking = false;
            }
        }
    }

private:
    YNetworkJob& job;
    std::shared_ptr<YJobProgress> progress;
    std::optional<std::chrono::steady_clock::time_point> cancelledAt;
    bool asking = false;
    int32_t ticks = 0;
};

} // namespace

bool YJobProgress::Ask(std::function<bool(YControl& over)> question)
{
    std::unique_lock<std::mutex> hold(lock);
    pending = std::move(question);
    asked = true;
    answered = false;
    const YDeadline* deadline = YDeadline::Current();
    while (!answered) {
        if (deadline != nullptr && deadline->Expired()) {
            // Withdrawn, so the window doesn't put a question nobody waits for any more.
            pending = nullptr;
            asked = false;
            return false;
        }
        // Lets go of the lock while waiting, so AnswerPending can take it, and wakes each slice
        // because a cancel or the deadline doesn't notify this condition.
        changed.wait_for(hold, std::chrono::milliseconds(YDeadline::SliceMs));
    }
    return answer;
}

void YJobProgress::AnswerPending(YControl& over)
{
    // Moved out and run without the lock: an answer may take long, and Ask needs the lock to
    // notice its deadline meanwhile.
    std::function<bool(YControl&)> question;
    {
        std::lock_guard<std::mutex> hold(lock);
        if (!asked)
            return;
        asked = false;
        question = std::move(pending);
        pending = nullptr;
    }
    bool result = false;
    try {
        // An empty question or a YException counts as no, so the waiting work is still released.
        result = question && question(over);
    } catch (const YException&) {
    }
    {
        std::lock_guard<std::mutex> hold(lock);
        answer = result;
        answered = true;
    }
    changed.notify_all();
}

bool YRunNetworkJob(YNetworkJob& job, YControl* over, const YString& message, int32_t stages,
                    const std::shared_ptr<YJobProgress>& progress)
{
    job.Start();
    {
        YJobProgressWindow window(job, over, message, stages, progress);
        window.ShowModal();
        // A window closed by other means than Cancel counts as one.
        if (!job.IsFinished())
            job.Cancel();
    }
    // True says only that the work ended; whether it succeeded is for Failed to tell.
    return job.WaitFinished(YNetworkJob::CloseWait);
}
