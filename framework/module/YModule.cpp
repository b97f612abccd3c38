/*
 * Gives a module its working life: thread services and text rendering at construction, its own
 * path and resources in Initialize, and a table of named services that other libraries call into.
 * A host runs DLLLoaded on its own module; that calls the loaded library's export and stores the
 * returned module in the library record, and later calls through the record end in that module's
 * ServiceAccess. The window module adds the handover of the window manager between host and
 * library. Its services exist once Initialize has filled the table, as the constructor registers
 * nothing. Text rendering hooks and flag are shared state of this file, not of one module.
 */
#include "framework/module/YModule.h"

#include "framework/core/YEncoding.h"
#include "framework/core/YEventTarget.h"
#include "framework/core/YException.h"
#include "framework/core/YFileSystem.h"
#include "framework/core/YFormat.h"
#include "framework/core/YGlobalWindows.h"
#include "framework/core/YStringUtilities.h"
#include "framework/core/YSynchronizer.h"
#include "framework/core/YTextDictionary.h"
#include "framework/core/YTranslate.h"
#include "framework/module/YModuleInstance.h"

namespace
{
YTextRenderingStart TextRenderingStart = nullptr;
YTextRenderingStop TextRenderingStop = nullptr;
// Set when the start hook answers true and cleared at tear-down, so the stop hook runs only after
// a successful start.
bool TextRenderingFlag = false;

constexpr const char* RegisterAllPluginsService = "YRegisterAllPlugins";
constexpr const char* WindowsConfigurationService = "YWindowsConfiguration";
constexpr const char* WindowsCreateStyleService = "YWindowsCreateStyle";
constexpr const char* WindowsRegisterStyleService = "YWindowsRegisterStyle";

// Service names are 8-bit texts compared with ASCII case ignored.
bool SameServiceName(const YString& registered, const char* wanted)
{
    // Walks wanted to its terminating zero. Registered "ABC" against wanted "abcd" fails at i = 3,
    // where registered runs out; registered "ABCD" against wanted "abc" passes the loop and fails
    // on the final length test.
    int32_t i = 0;
    for (; wanted[i] != 0; ++i)
    {
        if (i >= registered.Length())
            return false;
        if (YStringUtil::YAsciiLower(registered.UnitAt(i)) != YStringUtil::YAsciiLower(YString::Widen(wanted[i])))
            return false;
    }
    return i == registered.Length();
}

// The first value of a record read as 8-bit text (empty when null).
YString TextOfFirstValue(const YServiceArguments& arguments)
{
    // The integer slot carries an address, so the caller must keep the text alive for the length
    // of the call.
    const char* text = reinterpret_cast<const char*>(arguments.pairs[0].value);
    return text != nullptr ? YString::YStringCopy8Bit(text) : YString();
}

int32_t WindowsConfiguration(YModule*, YServiceArguments& arguments)
{
    // Receiving end of YWindowsModule::DLLLoaded, which puts the host's window manager address in
    // this slot. ownsWindows stays untouched, so a manager received this way is not marked as this
    // module's to delete.
    YSetGlobalWindows(reinterpret_cast<YEventProcessor*>(arguments.pairs[0].value));
    return 0;
}

int32_t WindowsCreateStyle(YModule* module, YServiceArguments& arguments)
{
    // The cast holds because this handler is registered by YWindowsModule::Initialize, and
    // ServiceAccess passes its own module along.
    return static_cast<YWindowsModule*>(module)->CreateStyle(TextOfFirstValue(arguments));
}

int32_t WindowsRegisterStyle(YModule* module, YServiceArguments& arguments)
{
    static_cast<YWindowsModule*>(module)->RegisterStyle(arguments.pairs[0].value != 0);
    return 0;
}
}

void YSetTextRenderingHooks(YTextRenderingStart start, YTextRenderingStop stop)
{
    TextRenderingStart = start;
    TextRenderingStop = stop;
}

bool YTextRenderingStarted()
{
    return TextRenderingFlag;
}

YModule::YModule()
{
    comStarted = YModulePlatform::StartThreadServices();
    if (TextRenderingStart != nullptr && TextRenderingStart())
        TextRenderingFlag = true;
}

YModule::~YModule()
{
    YEntryGuard("YModule::YModule", [this] {
        if (TextRenderingFlag)
        {
            // Cleared ahead of the hook, so the flag already reads false while the library stops.
            TextRenderingFlag = false;
            if (TextRenderingStop != nullptr)
                TextRenderingStop();
        }
        // Rebuilt on their next use.
        YEncoding::ResetTables();
        // The module owns the installed dictionary.
        delete YInstallTextDictionary(nullptr);
        // Thread services were started first and so stop last, and only when the start succeeded,
        // which keeps the two calls paired.
        if (comStarted)
        {
            comStarted = false;
            YModulePlatform::StopThreadServices();
        }
    });
}

void YModule::DLLLoaded(YLoadedLibrary& library)
{
    YEntryGuard("YModule::DLLLoaded", [&library] {
        // The record lives on this stack frame. The library has to take what it keeps during the
        // call, as YLibraryDLLInitialize does with the allocator table and the name.
        YLibraryInitRecord record;
        record.allocator = &YModuleAllocator;
        record.globalLock = YGlobalLock::Get();
        record.name = library.name;
        void* found = library.FindExport(YLibraryInitializeExportName);
        // A missing export is no error here: the library simply gets no module, and
        // YLoadedLibrary::ServiceAccess raises when someone asks it for a service.
        if (found == nullptr)
            return;
        // The compiler cannot check this signature against the export; it must be changed together
        // with YLibraryDLLInitialize.
        auto initialize = reinterpret_cast<YModule* (*)(YLibraryInitRecord*)>(found);
        library.module = initialize(&record);
    });
}

void YModule::Initialize()
{
    YEntryGuard("YModule::Initialize", [this] {
        // instance must be set by now, as YCreateModuleInstance does before it publishes the
        // module.
        path = YMakeAbsolutePath(YModulePlatform::ModuleFileName(instance));
        // This fills the resources of the module YGetModule returns, so the module has to be
        // published before it is initialised.
        YLoadGlobalResources();
        if (name.IsEmpty())
            name = YRemoveExtension(path);
        // A built-in package wins; the file is looked for only when none was loaded. Echo.dll
        // leads to Echo.yrf in the same folder.
        if (resources.IsIndexEmpty())
        {
            const YString packagePath = YChangeExtension(path, "yrf");
            if (YFileExists(packagePath))
                resources.ReadFromFile(packagePath);
        }
    });
}

void YModule::RegisterAllPlugins(const YString&) {}

bool YModule::RegisterService(const YString& serviceName, YServiceHandler handler)
{
    if (serviceCount >= MaxServices)
        return false;
    // Duplicate names are accepted, but ServiceAccess takes the first match that has a handler, so
    // a later one does not replace it.
    services[serviceCount].name = serviceName;
    services[serviceCount].handler = handler;
    ++serviceCount;
    return true;
}

int32_t YModule::ServiceAccess(const char* serviceName, YServiceArguments& arguments)
{
    if (serviceName == nullptr)
        return -1;
    // Tested ahead of the table, so a registered service of this name is not reached.
    if (SameServiceName(RegisterAllPluginsService, serviceName))
    {
        RegisterAllPlugins(TextOfFirstValue(arguments));
        return 0;
    }
    for (int32_t i = 0; i < serviceCount; ++i)
        if (services[i].handler != nullptr && SameServiceName(services[i].name, serviceName))
            return services[i].handler(this, arguments);
    // A handler may return -1 as well, so callers cannot tell that answer from an unknown name.
    return -1;
}

YResourceEntry* YModule::FindResource(const YString& id)
{
    YResourceEntry* entry = resources.Find(id);
    if (entry == nullptr)
        throw YException(YString(), YFormat(YTranslate("Cannot find requested resource ({0}).")).ArgString(id).GetString(),
                         YException::General);
    return entry;
}

int32_t YLoadedLibrary::ServiceAccess(const char* serviceName, YServiceArguments& arguments)
{
    CheckLoaded();
    // Null when the library has no initialisation export or when its initialiser returned null.
    if (module == nullptr)
        YThrow("The library does not support Tarnwell service access.");
    return module->ServiceAccess(serviceName, arguments);
}

YWindowsModule::~YWindowsModule()
{
    // This body runs before ~YModule, so the window manager goes while text rendering and the
    // thread services are still up. The global pointer is cleared before the delete, so code run
    // by that destructor finds no window manager.
    if (ownsWindows != 0 && YGetGlobalWindows() != nullptr)
    {
        ownsWindows = 0;
        YEventProcessor* windows = YGetGlobalWindows();
        YSetGlobalWindows(nullptr);
        delete windows;
    }
}

void YWindowsModule::DLLLoaded(YLoadedLibrary& library)
{
    YEntryGuard("YWindowsModule::DLLLoaded", [this, &library] {
        // Must come first: it sets library.module, which ServiceAccess below needs.
        YModule::DLLLoaded(library);
        if (YEventProcessor* windows = YGetGlobalWindows())
        {
            YServiceArguments arguments;
            arguments.pairs[0].value = reinterpret_cast<intptr_t>(windows);
            // The result is ignored, since a library without the window service just answers -1.
            library.ServiceAccess(WindowsConfigurationService, arguments);
        }
    });
}

void YWindowsModule::Initialize()
{
    // Meant to run once per module, because each call appends the three services again.
    YModule::Initialize();
    RegisterService(WindowsConfigurationService, WindowsConfiguration);
    RegisterService(WindowsCreateStyleService, WindowsCreateStyle);
    RegisterService(WindowsRegisterStyleService, WindowsRegisterStyle);
}

int32_t YWindowsModule::CreateStyle(const YString&)
{
    return 0;
}

void YWindowsModule::RegisterStyle(bool) {}

void Module::Initialize()
{
    YWindowsModule::Initialize();
}
