#include "framework/core/YSynchronizer.h"

#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <memory>
#include <new>
#include <thread>
#include <vector>

namespace
{
pthread_mutex_t* Section(unsigned char* storage)
{
    return reinterpret_cast<pthread_mutex_t*>(storage);
}

// A counting semaphore with a maximum, as the system semaphore of Windows.
struct CountingSemaphore
{
    std::mutex mutex;
    std::condition_variable available;
    int32_t count;
    int32_t maximum;
};

// A recursive mutex that knows its owner thread. Every thread keeps the list
// of mutexes it holds; when a thread ends holding one, the mutex becomes free
// and counts as abandoned, which its next Acquire reports as success.
struct OwnedMutex
{
    std::mutex mutex;
    std::condition_variable released;
    std::thread::id owner;
    int32_t depth = 0;
};

class HeldMutexes
{
public:
    ~HeldMutexes()
    {
        for (const std::shared_ptr<OwnedMutex>& held : mutexes)
        {
            {
                std::lock_guard<std::mutex> hold(held->mutex);
                held->owner = std::thread::id();
                held->depth = 0;
            }
            held->released.notify_one();
        }
    }
    void Add(const std::shared_ptr<OwnedMutex>& mutex) { mutexes.push_back(mutex); }
    void Remove(const OwnedMutex* mutex)
    {
        std::erase_if(mutexes, [mutex](const std::shared_ptr<OwnedMutex>& held) { return held.get() == mutex; });
    }

private:
    std::vector<std::shared_ptr<OwnedMutex>> mutexes;
};

thread_local HeldMutexes tHeldMutexes;

}

YLock::YLock()
{
    static_assert(sizeof(pthread_mutex_t) <= StorageSize, "mutex does not fit the lock");
    static_assert(alignof(pthread_mutex_t) <= 8, "mutex alignment");
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(new (mStorage) pthread_mutex_t, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

YLock::YLock(OwnerCountsTag)
{
    pthread_mutex_init(new (mStorage) pthread_mutex_t, nullptr);
}

YLock::~YLock()
{
    pthread_mutex_destroy(Section(mStorage));
}

int32_t YLock::Acquire(int32_t timeout)
{
    if (timeout == 0)
        return pthread_mutex_trylock(Section(mStorage)) == 0 ? 0 : 1;
    pthread_mutex_lock(Section(mStorage));
    return 0;
}

void YLock::Release()
{
    pthread_mutex_unlock(Section(mStorage));
}

YSemaphore::YSemaphore(int32_t initialCount, int32_t maximumCount)
{
    if (initialCount < 0 || maximumCount <= 0 || initialCount > maximumCount)
        return; // the system refuses such counts; the handle stays null
    mHandle = new (std::nothrow) CountingSemaphore{{}, {}, initialCount, maximumCount};
}

YSemaphore::~YSemaphore()
{
    delete static_cast<CountingSemaphore*>(mHandle);
    mHandle = nullptr;
}

int32_t YSemaphore::Acquire(int32_t timeout)
{
    auto* semaphore = static_cast<CountingSemaphore*>(mHandle);
    if (semaphore == nullptr)
        return 1;
    std::unique_lock<std::mutex> hold(semaphore->mutex);
    auto available = [semaphore] { return semaphore->count > 0; };
    if (timeout < 0)
        semaphore->available.wait(hold, available);
    else if (!semaphore->available.wait_for(hold, std::chrono::milliseconds(timeout), available))
        return 1;
    --semaphore->count;
    return 0;
}

void YSemaphore::Release()
{
    auto* semaphore = static_cast<CountingSemaphore*>(mHandle);
    if (semaphore == nullptr)
        return;
    // Notified under the mutex: a waiter that wakes may destroy the semaphore.
    std::lock_guard<std::mutex> hold(semaphore->mutex);
    if (semaphore->count >= semaphore->maximum)
        return;
    ++semaphore->count;
    semaphore->available.notify_one();
}

YMutex::YMutex()
{
    mHandle = new (std::nothrow) std::shared_ptr<OwnedMutex>(std::make_shared<OwnedMutex>());
}

YMutex::~YMutex()
{
    delete static_cast<std::shared_ptr<OwnedMutex>*>(mHandle);
    mHandle = nullptr;
}

int32_t YMutex::Acquire(int32_t timeout)
{
    auto* shared = static_cast<std::shared_ptr<OwnedMutex>*>(mHandle);
    if (shared == nullptr)
        return 0;
    OwnedMutex& owned = **shared;
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock<std::mutex> hold(owned.mutex);
    if (owned.depth > 0 && owned.owner == self)
    {
        ++owned.depth;
        return 0;
    }
    auto isFree = [&owned] { return owned.depth == 0; };
    if (timeout < 0)
        owned.released.wait(hold, isFree);
    else if (!owned.released.wait_for(hold, std::chrono::milliseconds(timeout), isFree))
        return 1;
    owned.owner = self;
    owned.depth = 1;
    tHeldMutexes.Add(*shared);
    return 0;
}

void YMutex::Release()
{
    auto* shared = static_cast<std::shared_ptr<OwnedMutex>*>(mHandle);
    if (shared == nullptr)
        return;
    OwnedMutex& owned = **shared;
    {
        // Notified under the mutex: the next owner may destroy the mutex at
        // once (this thread's list still keeps the state alive).
        std::lock_guard<std::mutex> hold(owned.mutex);
        if (owned.depth == 0 || owned.owner != std::this_thread::get_id())
            return; // not the owner: the system refuses
        if (--owned.depth > 0)
            return;
        owned.owner = std::thread::id();
        owned.released.notify_one();
    }
    tHeldMutexes.Remove(&owned);
}
