/*
 * Keeps a file open so that its sharing mode protects it for as long as mHandle is held. Acquire
 * first gives up an earlier lock, so after a failure nothing is held. Release may be called
 * repeatedly.
 */
#include "installer/YFileReadLock.h"

#include "framework/core/win32/YWin32Text.h"

#include <windows.h>

bool YFileReadLock::Acquire(const YString& path)
{
    Release();
    // Others may read (and start the program), never write, rename or delete.
    HANDLE handle = CreateFileW(YWin32Path(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    // CreateFileW reports failure with this value, not with null.
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    mHandle = reinterpret_cast<intptr_t>(handle);
    return true;
}

void YFileReadLock::Release()
{
    if (mHandle != InvalidHandle)
        CloseHandle(reinterpret_cast<HANDLE>(mHandle));
    mHandle = InvalidHandle;
}
