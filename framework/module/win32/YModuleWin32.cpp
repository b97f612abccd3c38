/*
 * Backs the YModulePlatform calls with Win32, where a module handle is an HMODULE and text crosses
 * between wide strings and YString. COM is started and stopped per thread: a StartThreadServices
 * that returned true needs one StopThreadServices on that same thread, and one that returned false
 * needs none.
 */
#include "framework/module/YModule.h"

#include "framework/core/win32/YWin32Text.h"

#include <windows.h>
#include <objbase.h>

namespace
{
// Length of the file name buffer of a module handle, in wide characters.
constexpr DWORD ModuleFileNameLength = 520;
}

YString YModulePlatform::ModuleFileName(void* instance)
{
    wchar_t buffer[ModuleFileNameLength];
    const DWORD length = GetModuleFileNameW(static_cast<HMODULE>(instance), buffer, ModuleFileNameLength);
    // A name that does not fit makes GetModuleFileNameW return the buffer size, so 520 gives an
    // empty string instead of a cut path.
    if (length == 0 || length >= ModuleFileNameLength)
        return YString();
    buffer[length] = 0;
    return YWin32FromPath(buffer);
}

void* YModulePlatform::ProgramInstance()
{
    return GetModuleHandleW(nullptr);
}

void* YModulePlatform::OwnInstance()
{
    HMODULE own = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&YModulePlatform::OwnInstance), &own);
    return own;
}

bool YModulePlatform::StartThreadServices()
{
    // S_FALSE (already started on this thread) also needs its matching stop.
    const HRESULT result = CoInitialize(nullptr);
    return SUCCEEDED(result);
}

void YModulePlatform::StopThreadServices()
{
    CoUninitialize();
}

void YModulePlatform::ShowFatalMessage(const char* text)
{
    MessageBoxW(nullptr, YWin32Wide(YString::YStringCopy8Bit(text)).c_str(), nullptr, MB_OK | MB_ICONWARNING);
}
