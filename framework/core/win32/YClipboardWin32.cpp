/*
 * Moves byte blocks between the program and the Windows clipboard under a numeric format. Put
 * fills a global memory block before it opens the clipboard, then hands the block over; Take
 * copies the bytes out while the clipboard is open. Failure paths keep the system's last error, so
 * LastErrorText has to be called straight after a failed call.
 */
#include "framework/core/YClipboard.h"

#include "framework/core/win32/YWin32Text.h"

#include <windows.h>

#include <cstring>

uint32_t YClipboardPlatform::RegisterFormat(const YString& name)
{
    return RegisterClipboardFormatW(YWin32Wide(name).c_str());
}

// size must not be negative, because the cast to SIZE_T would turn it into a huge request.
YClipboardPlatform::Result YClipboardPlatform::Put(uint32_t format, const uint8_t* bytes, int32_t size)
{
    // SetClipboardData takes a movable global block, not a plain pointer.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, static_cast<SIZE_T>(size));
    if (block == nullptr)
        return Result::NoMemory;
    void* target = GlobalLock(block);
    if (target == nullptr)
    {
        GlobalFree(block);
        return Result::NoMemory;
    }
    std::memcpy(target, bytes, static_cast<size_t>(size));
    GlobalUnlock(block);
    if (!OpenClipboard(nullptr))
    {
        // Saved first, since the cleanup call may overwrite the last error.
        const DWORD error = GetLastError();
        GlobalFree(block);
        SetLastError(error);
        return Result::CannotOpen;
    }
    // The clipboard is not emptied: data of other formats stays.
    if (SetClipboardData(format, block) == nullptr)
    {
        const DWORD error = GetLastError();
        // A refused block still belongs to this code.
        GlobalFree(block);
        CloseClipboard();
        SetLastError(error);
        return Result::CannotAccess;
    }
    // The system owns the block now.
    CloseClipboard();
    return Result::Done;
}

YClipboardPlatform::Result YClipboardPlatform::Take(uint32_t format, YByteData& data)
{
    if (!OpenClipboard(nullptr))
        return Result::CannotAccess;
    HANDLE block = GetClipboardData(format);
    if (block == nullptr)
    {
        CloseClipboard();
        return Result::NoData;
    }
    const SIZE_T size = GlobalSize(block);
    if (size > static_cast<SIZE_T>(YClipboardMaxBytes))
    {
        CloseClipboard();
        return Result::TooLarge;
    }
    const void* source = GlobalLock(block);
    if (source == nullptr)
    {
        const DWORD error = GetLastError();
        CloseClipboard();
        SetLastError(error);
        return Result::NoMemory;
    }
    // The block belongs to the clipboard and may vanish once it is closed, so the bytes are taken
    // out before that.
    data = YByteData::Copy(source, static_cast<int32_t>(size));
    GlobalUnlock(block);
    CloseClipboard();
    return Result::Done;
}

YString YClipboardPlatform::LastErrorText()
{
    return YWin32LastErrorText();
}
