/*
 * Runs one index download on a detached thread and lets the owner watch its outcome under a lock.
 * The thread and the loader share one heap block, and the state in it leaves Loading only once:
 * the thread's result, a cancel or an overdue check decides, whichever takes the lock first, and
 * what comes later changes nothing. Poll or Wait has to return Loaded before TakeIndex has an
 * index to hand over.
 */
#include "installer/YUpdateIndexLoader.h"

#include "framework/core/YException.h"
#include "framework/core/YTranslate.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

struct YUpdateIndexLoader::Shared
{
    explicit Shared(const YUpdateServerAddress& address) : client(address) {}

    YUpdateClient client;
    std::mutex lock;
    std::condition_variable ended;
    State state = State::Loading;
    YXmlItem index;
    YString error;
    std::chrono::steady_clock::time_point deadline;
};

YUpdateIndexLoader::YUpdateIndexLoader(const YUpdateServerAddress& address, int32_t deadlineMilliseconds)
    : mShared(std::make_shared<Shared>(address))
{
    mShared->deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMilliseconds);
    // The thread keeps the shared state alive when the loader is gone first.
    std::thread([shared = mShared] {
        // Loaded into locals without holding the lock, so that Poll and Cancel do not block while
        // the network is slow.
        YXmlItem index;
        YString error;
        bool loaded = false;
        try {
            shared->client.LoadIndex(index);
            loaded = true;
        } catch (const YException& failure) {
            error = failure.Message();
        } catch (...) {
            // An exception that left the thread function would end the whole program through
            // std::terminate.
            error = YTranslate("Unexpected error.");
        }
        std::lock_guard hold(shared->lock);
        if (shared->state == State::Loading) {
            shared->state = loaded ? State::Loaded : State::Failed;
            shared->error = error;
            if (loaded)
                shared->index.Assign(index);
        }
        shared->ended.notify_all();
    }).detach();
}

YUpdateIndexLoader::~YUpdateIndexLoader()
{
    Cancel();
}

YUpdateIndexLoader::State YUpdateIndexLoader::Poll()
{
    std::lock_guard hold(mShared->lock);
    if (mShared->state == State::Loading && std::chrono::steady_clock::now() >= mShared->deadline)
        mShared->state = State::TimedOut;
    return mShared->state;
}

YUpdateIndexLoader::State YUpdateIndexLoader::Wait()
{
    std::unique_lock hold(mShared->lock);
    // The condition is tested before sleeping too, so a load that has already ended returns at
    // once, and a spurious wake-up does not end the wait.
    mShared->ended.wait_until(hold, mShared->deadline, [this] { return mShared->state != State::Loading; });
    if (mShared->state == State::Loading)
        mShared->state = State::TimedOut;
    return mShared->state;
}

void YUpdateIndexLoader::Cancel()
{
    std::lock_guard hold(mShared->lock);
    if (mShared->state == State::Loading)
        mShared->state = State::Cancelled;
}

void YUpdateIndexLoader::TakeIndex(YXmlItem& index)
{
    std::lock_guard hold(mShared->lock);
    index.Assign(mShared->index);
    mShared->index.ClearChildren();
}

YString YUpdateIndexLoader::GetError()
{
    std::lock_guard hold(mShared->lock);
    return mShared->error;
}
