/*
 * Provides a lock between programs, and between holders in one process, by locking one byte of a
 * ".lock" file beside the protected one. The constructor returns only with the lock held and
 * throws otherwise; the destructor releases it. The lock file itself is left on disk.
 */
#include "framework/io/YFileLock.h"

#include "framework/core/YException.h"
#include "framework/core/win32/YWin32Text.h"
#include "framework/io/YIOSupport.h"
#include "framework/io/YStdFileStream.h"

#include <string>
#include <windows.h>

YFileLock::YFileLock(const YString& path, int32_t timeoutMs)
{
    const YString lockPath = YFileStreamPlatform::ReplacedFile(path) + YString(".lock");
    const std::wstring name = YWin32Path(lockPath);
    // One deadline covers both loops. Each loop tries at least once, so a timeout of 0 still
    // succeeds when the lock is free.
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
    HANDLE file;
    // Another program may hold the lock file itself for a moment (a scanner).
    while ((file = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr)) == INVALID_HANDLE_VALUE) {
        if (GetLastError() != ERROR_SHARING_VIOLATION || GetTickCount64() >= deadline)
            YIOSupport::ThrowFormatted("File \"{0}\" could not be created.", lockPath, YException::OpenError);
        Sleep(2);
    }
    // The lock belongs to the handle, so two holders in one process exclude
    // each other as well.
    for (;;) {
        // The zeroed OVERLAPPED selects offset 0. Windows allows locking bytes past the end, so
        // the file may stay empty.
        OVERLAPPED at{};
        if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0)
            break;
        if (GetTickCount64() >= deadline) {
            // The destructor does not run when a constructor throws, so the handle is closed here.
            CloseHandle(file);
            YIOSupport::ThrowFormatted("File \"{0}\" is in use by another program. Please try again.", path,
                                       YException::OpenError);
        }
        Sleep(2);
    }
    mHandle = reinterpret_cast<intptr_t>(file);
}

YFileLock::~YFileLock()
{
    // Closing the handle also gives up its lock; -1 stands for no handle.
    if (mHandle != -1)
        CloseHandle(reinterpret_cast<HANDLE>(mHandle));
}
