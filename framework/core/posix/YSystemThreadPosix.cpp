/*
 * Runs a YThread on a POSIX thread that can be created suspended, resumed, waited for and closed.
 * Create starts the thread at once, but ThreadStart blocks until Resume opens the gate, then runs
 * YThreadProc and marks the state finished. Wait watches that mark, while Close and Terminate join
 * the thread itself. Each handle needs one Close at the end, also after Terminate.
 */
#include "framework/core/YSystemThread.h"

#include "framework/core/YThread.h"

#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>

// A POSIX thread has no suspended state and no forced end: the thread waits
// at a start gate until resumed, and "terminate" waits for it to end.
// Priorities are best effort: the system's scheduling classes need rights a
// plug-in does not have, so they are accepted and not applied.
namespace
{
// Held by both the handle and the running thread, so it lives until the last of them lets go. A
// thread that closes its own handle can still set finished afterwards.
struct SharedState
{
    std::mutex mutex;
    std::condition_variable changed;
    bool resumed = false;
    bool finished = false;
    YThread* owner = nullptr;
};

struct Handle
{
    pthread_t id{};
    std::shared_ptr<SharedState> state;
    // Set by Terminate so that Close does not join a second time, which is undefined.
    bool joined = false;
};

void* ThreadStart(void* parameter)
{
    // pthread_create passes a single pointer, so the shared pointer travels in a heap object that
    // the new thread takes over and deletes.
    std::shared_ptr<SharedState> state = std::move(*static_cast<std::shared_ptr<SharedState>*>(parameter));
    delete static_cast<std::shared_ptr<SharedState>*>(parameter);
    YThread* owner;
    {
        std::unique_lock<std::mutex> hold(state->mutex);
        // The condition also covers a Resume that came before this wait, and false wake-ups.
        state->changed.wait(hold, [&] { return state->resumed; });
        owner = state->owner;
    }
    // Runs without the lock, so that Resume and Wait can use the state meanwhile.
    YThreadProc(owner);
    {
        std::lock_guard<std::mutex> hold(state->mutex);
        state->finished = true;
    }
    state->changed.notify_all();
    return nullptr;
}
}

void* YSystemThread::Create(YThread* owner)
{
    auto* handle = new (std::nothrow) Handle;
    if (handle == nullptr)
        return nullptr;
    handle->state = std::make_shared<SharedState>();
    handle->state->owner = owner;
    auto* parameter = new std::shared_ptr<SharedState>(handle->state);
    if (pthread_create(&handle->id, nullptr, ThreadStart, parameter) != 0)
    {
        // No thread was started, so the parameter still belongs to this function.
        delete parameter;
        delete handle;
        return nullptr;
    }
    return handle;
}

int32_t YSystemThread::Resume(void* handle)
{
    SharedState& state = *static_cast<Handle*>(handle)->state;
    bool wasSuspended;
    {
        std::lock_guard<std::mutex> hold(state.mutex);
        wasSuspended = !state.resumed;
        state.resumed = true;
    }
    state.changed.notify_all();
    // Gives 1 for the call that opens the gate and 0 for later ones.
    return wasSuspended ? 1 : 0;
}

bool YSystemThread::SetPriority(void* handle, int32_t systemPriority)
{
    return handle != nullptr;
}

bool YSystemThread::Wait(void* handle, int32_t milliseconds)
{
    SharedState& state = *static_cast<Handle*>(handle)->state;
    std::unique_lock<std::mutex> hold(state.mutex);
    auto ended = [&] { return state.finished; };
    if (milliseconds < 0)
    {
        // Does not open the gate: for a thread that is never resumed this wait does not end.
        state.changed.wait(hold, ended);
        return true;
    }
    return state.changed.wait_for(hold, std::chrono::milliseconds(milliseconds), ended);
}

void YSystemThread::Close(void* handle)
{
    auto* thread = static_cast<Handle*>(handle);
    // A thread cannot join itself, so it is detached and the system frees it when it ends.
    if (pthread_equal(thread->id, pthread_self()))
        pthread_detach(thread->id);
    else if (!thread->joined)
    {
        // A suspended thread that never ran is let through its gate first.
        Resume(handle);
        // Blocks until the thread has ended, however long that takes.
        pthread_join(thread->id, nullptr);
    }
    delete thread;
}

void YSystemThread::Terminate(void* handle, void (*requestStop)(void* context), void* context)
{
    auto* thread = static_cast<Handle*>(handle);
    // Asked before Resume, so that a thread still at its gate starts with the request already
    // made.
    requestStop(context);
    // The calling thread cannot wait for itself; it gets the request and goes on.
    if (pthread_equal(thread->id, pthread_self()))
        return;
    Resume(handle);
    pthread_join(thread->id, nullptr);
    thread->joined = true;
}

bool YSystemThread::IsCurrent(void* handle)
{
    return pthread_equal(static_cast<Handle*>(handle)->id, pthread_self()) != 0;
}
