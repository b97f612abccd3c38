#include "installer/YSystemInfo.h"

#include <windows.h>

bool YIs64BitSystem()
{
#if defined(_WIN64)
    return true;
#else
    // The native machine where the system tells it (IsWow64Process2), else
    // whether this 32-bit process runs under the 64-bit system's emulation.
    using NativeMachineQuery = BOOL(WINAPI*)(HANDLE, USHORT*, USHORT*);
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    auto query = kernel != nullptr
                     ? reinterpret_cast<NativeMachineQuery>(
                           reinterpret_cast<void*>(GetProcAddress(kernel, "IsWow64Process2")))
                     : nullptr;
    USHORT process = 0;
    USHORT native = 0;
    if (query != nullptr && query(GetCurrentProcess(), &process, &native))
        return native == IMAGE_FILE_MACHINE_AMD64 || native == IMAGE_FILE_MACHINE_ARM64 ||
               native == IMAGE_FILE_MACHINE_IA64;
    BOOL emulated = FALSE;
    return IsWow64Process(GetCurrentProcess(), &emulated) && emulated;
#endif
}
