// The library's entry point: saves the library handle for the module and
// tears the module down at unload.
#include "framework/module/YModuleInstance.h"

#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    return YLibraryEntry(instance, static_cast<YLibraryEvent>(reason), nullptr) ? TRUE : FALSE;
}
