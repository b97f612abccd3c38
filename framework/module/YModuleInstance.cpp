/*
 * Keeps the library's module pointer and saved system handle, and creates, publishes and deletes
 * the module as the library is attached, used and detached. Attach has to save the handle before
 * the module is created, because creation copies it into the module, which later finds its own
 * file through it. Creation only constructs and publishes; the lazy path and the host's export
 * each follow it with Initialize.
 */
#include "framework/module/YModuleInstance.h"

#include "framework/core/YException.h"
#include "framework/core/YSynchronizer.h"
#include "framework/core/YThread.h"
#include "framework/module/YResourcePackage.h"

#include <atomic>

namespace
{
// The release store pairs with the acquire loads, so a thread that sees the pointer also sees the
// constructed object and its instance. Non-null does not mean that Initialize has run.
std::atomic<YModule*> GlobalModule{nullptr};
void* SavedInstance = nullptr;
}

YModule* YGetModule()
{
    return GlobalModule.load(std::memory_order_acquire);
}

void* YSavedLibraryInstance()
{
    return SavedInstance;
}

void YCreateModuleInstance()
{
    YEntryGuard("YCreateModuleInstance", [] {
        // An existing module is kept: replacing it would lose it while in use.
        if (GlobalModule.load(std::memory_order_acquire) != nullptr)
            return;
        Module* created = new Module();
        created->instance = SavedInstance != nullptr ? SavedInstance : YModulePlatform::ProgramInstance();
        GlobalModule.store(created, std::memory_order_release);
    });
}

void YDestroyModuleInstance()
{
    YEntryGuard("YCreateModuleInstance", [] {
        YModule* module = GlobalModule.load(std::memory_order_acquire);
        if (module == nullptr)
            return;
        delete module;
        GlobalModule.store(nullptr, std::memory_order_release);
    });
}

void YEnsureModuleInstance()
{
    static YLock creationLock;
    // Held through Initialize as well, so a second caller waits here and then finds a module that
    // has been through it.
    YScopedLock hold(&creationLock);
    if (YGetModule() != nullptr)
        return;
    YCreateModuleInstance();
    YLoadGlobalResources();
    // Creation runs inside an entry guard and can leave the pointer null, hence the test.
    if (YModule* module = YGetModule())
        module->Initialize();
}

void YLibraryProcessAttach(void* instance)
{
    SavedInstance = instance;
}

void YLibraryProcessDetach()
{
    // Set before the delete, so code run by the module's destructor can already see the unloading
    // state.
    YThread::SetLibraryUnloading(true);
    YDestroyModuleInstance();
}

bool YLibraryEntry(void* instance, YLibraryEvent event, void (*attachSteps)())
{
    try
    {
        switch (event)
        {
        case YLibraryEvent::ProcessAttach:
            // Runs before the handle is saved; if it throws, no handle is stored and the entry
            // point answers false.
            if (attachSteps != nullptr)
                attachSteps();
            YLibraryProcessAttach(instance);
            break;
        case YLibraryEvent::ProcessDetach:
            YLibraryProcessDetach();
            break;
        default:
            break;
        }
        return true;
    }
    catch (...)
    {
        YModulePlatform::ShowFatalMessage("Fatal exception occured. Please contact the developer.");
        return false;
    }
}

extern "C" YModule* YLibraryDLLInitialize(YLibraryInitRecord* record)
{
    return YEntryGuard("YLibraryDLLInitialize", static_cast<YModule*>(nullptr), [record]() -> YModule* {
        if (record == nullptr)
            return nullptr;
        // A table with a missing entry would fail at its first use: refused.
        const YModuleAllocatorTable* table = record->allocator;
        if (table != nullptr && table->Allocate != nullptr && table->Free != nullptr &&
            table->Reallocate != nullptr && table->FirstHook != nullptr && table->SecondHook != nullptr)
            YModuleAllocator = *table;
        // Taken on each call and before any creation, so construction and Initialize below already
        // run under the host's lock.
        YGlobalLock::Set(record->globalLock);
        if (YGetModule() == nullptr)
        {
            YCreateModuleInstance();
            YModule* module = YGetModule();
            if (module == nullptr)
                return nullptr;
            // A provisional value: Initialize replaces it with the absolute path of the module's
            // file.
            module->path = record->name;
            module->Initialize();
        }
        return YGetModule();
    });
}
