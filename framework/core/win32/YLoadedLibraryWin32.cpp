/*
 * Loads a DLL, looks up its exports by name and frees it, with the module handle passed around as
 * a void pointer that is null when loading fails.
 */
#include "framework/core/YLoadedLibrary.h"

#include "framework/core/win32/YWin32Text.h"

#include <windows.h>

void* YLibraryPlatform::Open(const YString& path)
{
    return reinterpret_cast<void*>(LoadLibraryW(YWin32Path(path).c_str()));
}

void* YLibraryPlatform::Find(void* handle, const char* exportName)
{
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), exportName));
}

void YLibraryPlatform::Close(void* handle)
{
    FreeLibrary(static_cast<HMODULE>(handle));
}

YString YLibraryPlatform::LastErrorText()
{
    return YWin32LastErrorText();
}
