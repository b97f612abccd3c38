#pragma once

#include <cstdint>

// The framework's two-operation lock interface. Acquire takes a timeout in
// milliseconds (YSynchronizer::Infinite waits without limit) and answers 0
// when the object is now held, non-zero when it is not.
class YSynchronizer
{
public:
    static constexpr int32_t Infinite = -1;

    virtual ~YSynchronizer() = default;
    virtual int32_t Acquire(int32_t timeout) = 0;
    virtual void Release() = 0;
};

// A system critical section: recursive for the thread that holds it.
// Timeout 0 tries to enter without waiting (1 when another thread holds it);
// every other timeout, positive ones included, waits without limit.
class YLock : public YSynchronizer
{
public:
    YLock();
    ~YLock() override;
    YLock(const YLock&) = delete;
    YLock& operator=(const YLock&) = delete;

    int32_t Acquire(int32_t timeout) override;
    void Release() override;

protected:
    // For a derived lock that counts its owner's re-entries itself and so
    // never enters the system lock twice from one thread: where the system
    // has a cheaper non-recursive lock, that one.
    struct OwnerCountsTag
    {
    };
    explicit YLock(OwnerCountsTag);

private:
    // Platform critical section, placed here so that a lock costs no heap
    // block; the platform source checks that it fits.
    static constexpr int StorageSize = 64;
    alignas(8) unsigned char mStorage[StorageSize];
};

// A counting system semaphore. Acquire waits for the timeout and answers 0
// when it took a count, 1 on time-out or failure; Release adds one count.
class YSemaphore : public YSynchronizer
{
public:
    YSemaphore(int32_t initialCount, int32_t maximumCount);
    ~YSemaphore() override;
    YSemaphore(const YSemaphore&) = delete;
    YSemaphore& operator=(const YSemaphore&) = delete;

    int32_t Acquire(int32_t timeout) override;
    void Release() override;
    // The system handle, null when the system refused to create one.
    void* Handle() const { return mHandle; }

private:
    void* mHandle = nullptr;
};

// An unnamed system mutex, not initially owned, recursive for its owner.
// Acquire answers 0 when the mutex was obtained, also when its previous owner
// ended while holding it (abandoned); 1 otherwise. Without a handle Acquire
// succeeds at once and Release does nothing.
class YMutex : public YSynchronizer
{
public:
    YMutex();
    ~YMutex() override;
    YMutex(const YMutex&) = delete;
    YMutex& operator=(const YMutex&) = delete;

    int32_t Acquire(int32_t timeout) override;
    void Release() override;
    void* Handle() const { return mHandle; }

private:
    void* mHandle = nullptr;
};

// Holds a synchronizer for its scope. Construction acquires with the timeout
// and throws "Could not acquire mutex." (code 0) when that fails. Inline: the
// audio thread takes one in every block.
class YScopedLock
{
public:
    explicit YScopedLock(YSynchronizer* synchronizer, int32_t timeout = YSynchronizer::Infinite)
    {
        if (synchronizer == nullptr || synchronizer->Acquire(timeout) != 0)
            ThrowNotAcquired();
        mSynchronizer = synchronizer;
    }
    ~YScopedLock() { Unlock(); }
    YScopedLock(const YScopedLock&) = delete;
    YScopedLock& operator=(const YScopedLock&) = delete;

    // The same, but a null synchronizer is accepted and nothing is held.
    static YScopedLock YScopedLockOptional(YSynchronizer* synchronizer, int32_t timeout = YSynchronizer::Infinite)
    {
        return YScopedLock(synchronizer, timeout, OptionalTag{});
    }

    // Releases the held synchronizer now, so that destruction releases nothing.
    void Unlock()
    {
        if (mSynchronizer != nullptr) {
            YSynchronizer* held = mSynchronizer;
            mSynchronizer = nullptr;
            held->Release();
        }
    }
    bool IsHolding() const { return mSynchronizer != nullptr; }

private:
    struct OptionalTag {};
    YScopedLock(YSynchronizer* synchronizer, int32_t timeout, OptionalTag)
    {
        if (synchronizer == nullptr)
            return;
        if (synchronizer->Acquire(timeout) != 0)
            ThrowNotAcquired();
        mSynchronizer = synchronizer;
    }
    [[noreturn]] static void ThrowNotAcquired();

    YSynchronizer* mSynchronizer = nullptr;
};

// The one framework-wide lock: it guards every event list, posted record and
// event target and the pending event queue. It starts as a static YLock (so the
// same thread may enter it recursively); YLibraryDLLInitialize replaces it with
// the loading host's lock.
class YGlobalLock
{
public:
    // Acquires the current global lock without limit (result ignored).
    static void Enter();
    static void Leave();
    static YSynchronizer* Get();
    // Null restores the library's own static lock.
    static void Set(YSynchronizer* synchronizer);
};

// Enters the global lock for a scope.
class YGlobalLockHolder
{
public:
    YGlobalLockHolder() : mLock(YGlobalLock::Get()) { mLock->Acquire(YSynchronizer::Infinite); }
    ~YGlobalLockHolder() { mLock->Release(); }
    YGlobalLockHolder(const YGlobalLockHolder&) = delete;
    YGlobalLockHolder& operator=(const YGlobalLockHolder&) = delete;

private:
    // The lock entered, released even if the global lock is replaced meanwhile.
    YSynchronizer* mLock;
};
