/*
 * Implements a polling lock whose rules come from virtual hooks, a recursive reader/writer policy
 * for it, and a scope guard. Acquire registers the wait, then retries CanAcquire under the inner
 * lock, yielding between attempts. The policy combines shared totals with per-thread counts, so
 * the thread that acquired must also release.
 */
#include "framework/core/YSynchronizationObject.h"

#include "framework/core/YException.h"
#include "framework/core/YSystemClock.h"

int32_t YSynchronizationObject::Acquire(uint32_t modeWord, int32_t timeout)
{
    const uint32_t mode = modeWord & ModeMask;
    lock.Acquire(YSynchronizer::Infinite);
    if (const char* refusal = Refusal(mode))
    {
        // Released before throwing, or the inner lock would stay held; BeginWait has not run, so
        // nothing else needs undoing.
        lock.Release();
        throw YException(YString(), refusal, 0);
    }
    BeginWait(mode);
    lock.Release();

    if (timeout == YSynchronizer::Infinite)
    {
        for (;;)
        {
            lock.Acquire(YSynchronizer::Infinite);
            if (CanAcquire(mode))
                break;
            lock.Release();
            YYieldProcessor();
        }
        Acquired(mode);
        EndWait(true, mode);
        lock.Release();
        return 0;
    }

    const uint32_t start = YGetMillisecondClock();
    for (;;)
    {
        lock.Acquire(YSynchronizer::Infinite);
        if (CanAcquire(mode))
            break;
        lock.Release();
        YYieldProcessor();
        // Unsigned subtraction survives clock wrap-around: from 0xFFFFFFF0 to 0x10 is 32 ms.
        const uint32_t elapsed = YGetMillisecondClock() - start;
        if (timeout < 0 || elapsed >= static_cast<uint32_t>(timeout))
        {
            lock.Acquire(YSynchronizer::Infinite);
            EndWait(false, mode);
            lock.Release();
            return 1;
        }
    }
    // The unlimited path calls these two hooks in the opposite order, so a policy must work with
    // both.
    EndWait(true, mode);
    Acquired(mode);
    lock.Release();
    return 0;
}

void YSynchronizationObject::Release(uint32_t modeWord)
{
    lock.Acquire(YSynchronizer::Infinite);
    const bool free = Released(modeWord & ModeMask);
    lock.Release();
    // Yielding after the inner lock is released lets a waiter take it.
    if (free && (modeWord & NoYieldFlag) == 0)
        YYieldProcessor();
}

namespace
{
constexpr uintptr_t ReadUnit = 1;
constexpr uintptr_t WriteUnit = uintptr_t(1) << 16;
constexpr uint32_t HalfMask = 0xFFFFu;

int32_t OwnReads(uintptr_t counts)
{
    return static_cast<int32_t>(counts & HalfMask);
}
}

void YERWLock::BeginWait(uint32_t mode)
{
    if (mode == Read)
        return;
    ++waitingWriters;
    waitingWriterReads += ::OwnReads(slot.Get());
}

bool YERWLock::CanAcquire(uint32_t mode)
{
    const uintptr_t counts = slot.Get();
    // A thread already writing may enter again. Otherwise, if this thread holds 2 of 3 reads, 3
    // against 2 waits until the other read is released or its thread also waits to write.
    if (mode != Read)
        return counts > HalfMask || (writers <= 0 && readers == waitingWriterReads);
    // Refusing a thread that already reads would deadlock: the waiting writer needs that read
    // released.
    if (counts == 0 && (writers != 0 || waitingWriters != 0))
        return false;
    return true;
}

void YERWLock::Acquired(uint32_t mode)
{
    if (mode != Read)
    {
        ++writers;
        slot.Set(slot.Get() + WriteUnit);
    }
    else
    {
        ++readers;
        slot.Set(slot.Get() + ReadUnit);
    }
}

void YERWLock::EndWait(bool acquired, uint32_t mode)
{
    if (mode == Read)
        return;
    --waitingWriters;
    // Balances BeginWait, because a waiting thread cannot change its own reads.
    waitingWriterReads -= ::OwnReads(slot.Get());
}

bool YERWLock::Released(uint32_t mode)
{
    if (mode != Read)
    {
        --writers;
        slot.Set(slot.Get() - WriteUnit);
    }
    else
    {
        --readers;
        slot.Set(slot.Get() - ReadUnit);
    }
    return readers == 0 && writers == 0;
}

int32_t YERWLock::OwnReads() const
{
    return ::OwnReads(slot.Get());
}

int32_t YERWLock::OwnWrites() const
{
    return static_cast<int32_t>(slot.Get() >> 16);
}

int32_t YERWLock::Readers()
{
    YScopedLock hold(&lock);
    return readers;
}

int32_t YERWLock::Writers()
{
    YScopedLock hold(&lock);
    return writers;
}

int32_t YERWLock::WaitingWriters()
{
    YScopedLock hold(&lock);
    return waitingWriters;
}

YScopedSyncLock::YScopedSyncLock(YSynchronizationObject* object, uint32_t modeWord, int32_t timeout)
    : mObject(nullptr), mModeWord(modeWord)
{
    if (object == nullptr)
        return;
    if (object->Acquire(modeWord, timeout) != 0)
        throw YException(YString(), "Could not acquire emulated synchronization object.", 0);
    // Set only after success, so the destructor releases only what was acquired.
    mObject = object;
}

YScopedSyncLock::~YScopedSyncLock()
{
    if (mObject != nullptr)
        mObject->Release(mModeWord);
}
