#pragma once

#include "framework/core/YLoadedLibrary.h"
#include "framework/core/YObject.h"
#include "framework/core/YString.h"
#include "framework/module/YResourcePackage.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YStdFileStream.h"

#include <cstdint>

class YModule;
class YSynchronizer;
struct YModuleAllocatorTable;

// What a loading host hands to a library's initialisation export: its
// memory functions, its global lock and the name it knows the library by.
// The layout is shared by both sides of the export.
struct YLibraryInitRecord
{
    YModuleAllocatorTable* allocator = nullptr;
    YSynchronizer* globalLock = nullptr;
    YString name;
};

// A named module service: called with the module and the argument record.
using YServiceHandler = int32_t (*)(YModule* module, YServiceArguments& arguments);

// The one module object of a loaded library (or program): its file, the
// resource package it carries or finds beside itself, its data folder name
// and a table of named services. Reached through YGetModule; created by
// YCreateModuleInstance or YEnsureModuleInstance.
class YModule : public YObject
{
public:
    static constexpr int32_t MaxServices = 64;

    struct Service
    {
        YString name;
        YServiceHandler handler = nullptr;
    };

    // Starts the thread's COM services and the text rendering library.
    YModule();
    // Stops the text rendering library, empties the codec caches, deletes
    // the installed text dictionary and stops the thread's COM services,
    // inside the entry guard "YModule::YModule"; then the members go.
    ~YModule() override;
    YModule(const YModule&) = delete;
    YModule& operator=(const YModule&) = delete;

    // Initialises a library loaded into record: hands it this module's
    // memory functions, the current global lock and the record's name, and
    // keeps the module that comes back. Failures are dropped.
    virtual void DLLLoaded(YLoadedLibrary& library);
    // Reads path, the built-in resources, name and, without a built-in
    // index, the package file beside the library.
    virtual void Initialize();
    // Called by the "YRegisterAllPlugins" service; no effect here.
    virtual void RegisterAllPlugins(const YString& text);

    // Appends a service; false once the table holds MaxServices entries.
    bool RegisterService(const YString& serviceName, YServiceHandler handler);
    // Dispatches a service by name (ASCII case ignored): "YRegisterAllPlugins"
    // calls RegisterAllPlugins with the first value read as 8-bit text and
    // answers 0; other names go to the service table; an unknown name gives -1.
    int32_t ServiceAccess(const char* serviceName, YServiceArguments& arguments);
    int32_t ServiceCount() const { return serviceCount; }

    // The entry whose id equals id (accents and ASCII case ignored), rewound;
    // raises "Cannot find requested resource ({0})." without one.
    YResourceEntry* FindResource(const YString& id);

    // The data folder of a folder name under the user's application data,
    // prepared (moved from its older place when it is recognised there, and
    // created). Never raises: the path is returned even when a step failed.
    YString GetDataPath(const YString& folderName);
    // GetDataPath with the module's name; prepared again on every call.
    YString DataPath();

    YString path;
    YString name;
    YResourcePackage resources;
    YMemoryStream resourceData;
    YConsoleStream console;
    Service services[MaxServices];
    int32_t serviceCount = 0;
    // The system module handle of the library file.
    void* instance = nullptr;

private:
    bool comStarted = false;
};

// The module of the window-system libraries: it registers the window
// services and owns the window manager when its library created it.
class YWindowsModule : public YModule
{
public:
    YWindowsModule() = default;
    // Deletes the window manager when this module owns it.
    ~YWindowsModule() override;

    // YModule::DLLLoaded, then hands the loaded library this process's window
    // manager through its "YWindowsConfiguration" service (when one exists).
    void DLLLoaded(YLoadedLibrary& library) override;
    // YModule::Initialize, then registers "YWindowsConfiguration",
    // "YWindowsCreateStyle" and "YWindowsRegisterStyle".
    void Initialize() override;
    // Style hooks behind the two style services; empty here (0 / nothing).
    virtual int32_t CreateStyle(const YString& styleName);
    virtual void RegisterStyle(bool flag);

    // Set when this module created the global window manager.
    uint8_t ownsWindows = 0;
};

// The concrete module class of a deliverable.
class Module : public YWindowsModule
{
public:
    Module() = default;
    void Initialize() override;
};

// The text rendering library is started with each module and stopped with
// it; the window system installs these hooks (at static set-up). start
// answers whether the library runs; stop also empties the known font list.
using YTextRenderingStart = bool (*)();
using YTextRenderingStop = void (*)();
void YSetTextRenderingHooks(YTextRenderingStart start, YTextRenderingStop stop);
// Whether the current module started the text rendering library.
bool YTextRenderingStarted();

// The system side of the module.
namespace YModulePlatform {
// Full path of the module file of a system module handle, in the
// framework's form; empty when the system does not know it.
YString ModuleFileName(void* instance);
// The handle of the process's main program.
void* ProgramInstance();
// The handle of the library (or program) holding this code.
void* OwnInstance();
// COM for the calling thread (nothing where there is none); false when
// it could not be started.
bool StartThreadServices();
void StopThreadServices();
// Tells the user of a failed library entry (a message box with the warning
// icon and no caption where there is a desktop).
void ShowFatalMessage(const char* text);
} // namespace YModulePlatform
