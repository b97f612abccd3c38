/*
 * Implements a lock, a semaphore and a mutex on Windows objects. Acquire returns 0 when the object
 * was obtained and 1 when it was not, and a successful Acquire needs a matching Release. YLock
 * keeps its critical section inside its own storage, while the other two own a kernel handle.
 */
#include "framework/core/YSynchronizer.h"

#include <windows.h>

#include <new>

namespace
{
CRITICAL_SECTION* Section(unsigned char* storage)
{
    return reinterpret_cast<CRITICAL_SECTION*>(storage);
}

// A negative timeout waits without limit, 0 just tests, and 250 waits up to 250 milliseconds.
DWORD WaitTime(int32_t timeout)
{
    return timeout < 0 ? INFINITE : static_cast<DWORD>(timeout);
}
}

YLock::YLock()
{
    static_assert(sizeof(CRITICAL_SECTION) <= StorageSize, "critical section does not fit the lock");
    static_assert(alignof(CRITICAL_SECTION) <= 8, "critical section alignment");
    // Built in place inside mStorage, which is why the size and alignment checks above must hold.
    InitializeCriticalSection(new (mStorage) CRITICAL_SECTION);
}

// A critical section is cheap either way.
YLock::YLock(OwnerCountsTag) : YLock() {}

YLock::~YLock()
{
    // No thread may still hold or wait for the lock at this point.
    DeleteCriticalSection(Section(mStorage));
}

int32_t YLock::Acquire(int32_t timeout)
{
    if (timeout == 0)
        return TryEnterCriticalSection(Section(mStorage)) ? 0 : 1;
    EnterCriticalSection(Section(mStorage));
    return 0;
}

void YLock::Release()
{
    LeaveCriticalSection(Section(mStorage));
}

YSemaphore::YSemaphore(int32_t initialCount, int32_t maximumCount)
    : mHandle(CreateSemaphoreW(nullptr, initialCount, maximumCount, nullptr))
{
}

YSemaphore::~YSemaphore()
{
    if (mHandle != nullptr)
    {
        CloseHandle(mHandle);
        mHandle = nullptr;
    }
}

int32_t YSemaphore::Acquire(int32_t timeout)
{
    // The handle is null if creation failed, for example with an initial count above the maximum.
    if (mHandle == nullptr)
        return 1;
    return WaitForSingleObject(mHandle, WaitTime(timeout)) == WAIT_OBJECT_0 ? 0 : 1;
}

void YSemaphore::Release()
{
    if (mHandle != nullptr)
        ReleaseSemaphore(mHandle, 1, nullptr);
}

YMutex::YMutex() : mHandle(CreateMutexW(nullptr, FALSE, nullptr))
{
}

YMutex::~YMutex()
{
    if (mHandle != nullptr)
    {
        CloseHandle(mHandle);
        mHandle = nullptr;
    }
}

int32_t YMutex::Acquire(int32_t timeout)
{
    if (mHandle == nullptr)
        return 0;
    const DWORD result = WaitForSingleObject(mHandle, WaitTime(timeout));
    // An abandoned mutex means its last owner ended without releasing it. This thread owns it now,
    // so it must still call Release.
    return (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED) ? 0 : 1;
}

void YMutex::Release()
{
    if (mHandle != nullptr)
        ReleaseMutex(mHandle);
}
