#pragma once

#include "framework/core/YObject.h"
#include "framework/core/YSynchronizer.h"
#include "framework/core/YThreadLocalSlot.h"

#include <cstdint>

// An emulated synchronisation object whose acquisition policy lives in five
// hooks. Waiting is polling: every refused attempt yields the processor and
// tries again; there is no wake-up signal. Every hook runs with the inner
// lock held.
//
// The mode word of Acquire and Release: its low 28 bits are the mode passed to
// the hooks; on Release, NoYieldFlag keeps the releasing thread from yielding
// when the object becomes wholly free.
class YSynchronizationObject : public YObject
{
public:
    static constexpr uint32_t ModeMask = 0x0FFFFFFFu;
    static constexpr uint32_t NoYieldFlag = 0x40000000u;

    YSynchronizationObject() = default;
    ~YSynchronizationObject() override = default;

    // 0 when acquired, 1 on time-out. Timeout -1 waits without limit; 0 makes
    // exactly one attempt, as does any other negative timeout. A request the
    // policy refuses (Refusal) throws at once.
    int32_t Acquire(uint32_t modeWord, int32_t timeout);
    void Release(uint32_t modeWord);

protected:
    // Asked once per Acquire, before any wait: a non-null text refuses the
    // request, and Acquire throws it as a YException (code 0) without waiting.
    virtual const char* Refusal(uint32_t mode) { return nullptr; }
    virtual void BeginWait(uint32_t mode) {}
    virtual bool CanAcquire(uint32_t mode) = 0;
    virtual void Acquired(uint32_t mode) {}
    virtual void EndWait(bool acquired, uint32_t mode) {}
    // Whether the object is now wholly free.
    virtual bool Released(uint32_t mode) { return false; }

    // Guards the policy's counters and every hook call.
    YLock lock;
};

// The recursive reader/writer lock: mode 0 reads, any other mode writes.
// Each thread's own counts live in a thread-local slot: reads in the low 16
// bits, writes in the high 16 bits, so one thread holds at most 32 767 reads
// and 32 767 writes of one lock. A thread may read while it writes, and a
// reader may upgrade to writer once every read still held belongs to threads
// that are themselves waiting to write. A thread that holds nothing is refused
// a read while a writer holds or waits for the lock.
class YERWLock : public YSynchronizationObject
{
public:
    static constexpr uint32_t Read = 0;
    static constexpr uint32_t Write = 1;

    YERWLock() = default;

    // Observers for diagnostics and tests (taken under the inner lock).
    int32_t Readers();
    int32_t Writers();
    int32_t WaitingWriters();
    // The calling thread's slot value (writes << 16 | reads).
    uint32_t ThreadCounts() const { return static_cast<uint32_t>(slot.Get()); }

protected:
    void BeginWait(uint32_t mode) override;
    bool CanAcquire(uint32_t mode) override;
    void Acquired(uint32_t mode) override;
    void EndWait(bool acquired, uint32_t mode) override;
    bool Released(uint32_t mode) override;

    // The calling thread's own reads and writes (inner lock held).
    int32_t OwnReads() const;
    int32_t OwnWrites() const;

    int32_t readers = 0;
    int32_t writers = 0;
    int32_t waitingWriters = 0;
    int32_t waitingWriterReads = 0;
    YThreadLocalSlot slot;
};

// Holds an emulated synchronisation object in a mode for its scope. A null
// object holds nothing; a time-out throws "Could not acquire emulated
// synchronization object." (code 0).
class YScopedSyncLock
{
public:
    YScopedSyncLock(YSynchronizationObject* object, uint32_t modeWord, int32_t timeout = YSynchronizer::Infinite);
    ~YScopedSyncLock();
    YScopedSyncLock(const YScopedSyncLock&) = delete;
    YScopedSyncLock& operator=(const YScopedSyncLock&) = delete;

    bool IsHolding() const { return mObject != nullptr; }

private:
    YSynchronizationObject* mObject;
    uint32_t mModeWord;
};
