#pragma once

#include "framework/module/YModule.h"

// The module's life between load and unload of its library.
//
// Load: static set-up (YStaticObjects), then the library entry point
// (YLibraryProcessAttach) saves the library's handle. The first host call
// builds the module (YEnsureModuleInstance, or YLibraryDLLInitialize for a
// loading host). When the last plug-in instance goes, YDestroyModuleInstance
// deletes it; a later instance builds a new one. Detach (YLibraryProcessDetach)
// sets the unloading flag and deletes the module; static tear-down follows.

// The module of this library, null while none exists.
YModule* YGetModule();

// Constructs a Module (nothing when one exists), makes it the library's
// module and gives it the saved library handle (or the main program's). A
// YException leaves the pointer as it was. Entry guard "YCreateModuleInstance".
void YCreateModuleInstance();
// Deletes the module when there is one and clears the pointer. Entry guard
// "YCreateModuleInstance".
void YDestroyModuleInstance();
// The lazy creator of the plug-in entry paths: under a static lock, when no
// module exists, YCreateModuleInstance, YLoadGlobalResources and Initialize.
void YEnsureModuleInstance();

// Process attach: saves the library's system handle for the module.
void YLibraryProcessAttach(void* instance);
// Process detach: sets the unloading flag and deletes the module.
void YLibraryProcessDetach();
// Notifications of a library entry point; the numbers are those of the
// system's DllMain reasons, so a DllMain passes its reason through.
enum class YLibraryEvent : uint32_t
{
    ProcessDetach = 0,
    ProcessAttach = 1,
    ThreadAttach = 2,
    ThreadDetach = 3,
};
// The body of a library entry point. Attach runs attachSteps (the processor
// probe and the processing library's set-up, when given), then
// YLibraryProcessAttach; detach runs YLibraryProcessDetach; thread events do
// nothing. Any exception shows "Fatal exception occured. Please contact the
// developer." and answers false.
bool YLibraryEntry(void* instance, YLibraryEvent event, void (*attachSteps)());

// The handle saved on attach (null when none was).
void* YSavedLibraryInstance();

// The library initialisation export. On every call it takes the record's
// allocator table (unless an entry is missing) and global lock (null: the
// library's own); when no module exists it creates one, sets its path to
// the record's name and initialises it. Returns the module; null on failure
// or without a record.
#if defined(_WIN32)
#define Y_LIBRARY_EXPORT __attribute__((dllexport))
#else
#define Y_LIBRARY_EXPORT __attribute__((visibility("default")))
#endif
extern "C" Y_LIBRARY_EXPORT YModule* YLibraryDLLInitialize(YLibraryInitRecord* record);

// The name of the export, as loaders look it up.
constexpr const char* YLibraryInitializeExportName = "YLibraryDLLInitialize";
