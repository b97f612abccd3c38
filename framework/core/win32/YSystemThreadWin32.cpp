/*
 * Wraps the Win32 calls that start, wait for and end a thread, with its handle held as a void
 * pointer. Create makes the thread suspended, so YThreadProc does not run until Resume; the handle
 * finally goes to Close.
 */
#include "framework/core/YSystemThread.h"

#include "framework/core/YThread.h"

#include <windows.h>

namespace
{
constexpr DWORD KilledExitCode = 0xFFFFFFFFu;

DWORD WINAPI ThreadStart(LPVOID parameter)
{
    return YThreadProc(static_cast<YThread*>(parameter));
}
}

void* YSystemThread::Create(YThread* owner)
{
    return CreateThread(nullptr, 0, ThreadStart, owner, CREATE_SUSPENDED, nullptr);
}

int32_t YSystemThread::Resume(void* handle)
{
    // Gives the previous suspend count, 1 for a thread fresh from Create, or -1 on failure.
    return static_cast<int32_t>(ResumeThread(handle));
}

bool YSystemThread::SetPriority(void* handle, int32_t systemPriority)
{
    return SetThreadPriority(handle, systemPriority) != 0;
}

bool YSystemThread::Wait(void* handle, int32_t milliseconds)
{
    const DWORD time = milliseconds < 0 ? INFINITE : static_cast<DWORD>(milliseconds);
    return WaitForSingleObject(handle, time) == WAIT_OBJECT_0;
}

void YSystemThread::Close(void* handle)
{
    CloseHandle(handle);
}

void YSystemThread::Terminate(void* handle, void (*requestStop)(void* context), void* context)
{
    TerminateThread(handle, KilledExitCode);
    // TerminateThread returns without waiting for the thread to end, so this wait makes sure it is
    // gone before the callback runs.
    WaitForSingleObject(handle, INFINITE);
    requestStop(context);
}

bool YSystemThread::IsCurrent(void* handle)
{
    return GetThreadId(handle) == GetCurrentThreadId();
}
