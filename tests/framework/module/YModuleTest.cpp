#include "framework/core/YEncoding.h"
#include "framework/core/YEventTarget.h"
#include "framework/core/YException.h"
#include "framework/core/YGlobalWindows.h"
#include "framework/core/YStringUtilities.h"
#include "framework/core/YSynchronizer.h"
#include "framework/core/YTextDictionary.h"
#include "framework/core/YThread.h"
#include "framework/module/YModule.h"
#include "framework/module/YModuleInstance.h"
#include "framework/module/YStaticObjects.h"
#include "tests/framework/module/YModuleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

using namespace YModuleTesting;

namespace
{
int32_t CountingService(YModule*, YServiceArguments& arguments)
{
    return static_cast<int32_t>(arguments.pairs[0].value) + 1;
}

// A window manager whose destruction is observed.
class ObservedWindows : public YEventProcessor
{
public:
    explicit ObservedWindows(bool* destroyed) : destroyed(destroyed) {}
    ~ObservedWindows() override { *destroyed = true; }
    bool* destroyed;
};

int32_t AllocatorCalls = 0;
void* CountingAllocate(size_t size)
{
    ++AllocatorCalls;
    return YDefaultAllocate(size);
}

// A lock of a loading host: recursive like the library's own.
class HostLock : public YSynchronizer
{
public:
    int32_t Acquire(int32_t timeout) override { return lock.Acquire(timeout); }
    void Release() override { lock.Release(); }
    YLock lock;
};

std::string ReportedText;
void Reporter(const YString& report)
{
    ReportedText = Text(report);
}
}

class YModuleTest : public ModuleFixture
{
};

TEST_F(YModuleTest, CreationGivesOneModuleWithTheProgramsFile)
{
    EXPECT_EQ(YGetModule(), nullptr);
    YCreateModuleInstance();
    YModule* module = YGetModule();
    ASSERT_NE(module, nullptr);
    EXPECT_NE(dynamic_cast<Module*>(module), nullptr);
    EXPECT_NE(module->instance, nullptr);
    EXPECT_EQ(module->serviceCount, 0);

    // A second creation keeps the module in use.
    YCreateModuleInstance();
    EXPECT_EQ(YGetModule(), module);

    module->Initialize();
    EXPECT_FALSE(module->path.IsEmpty());
    EXPECT_EQ(module->path.Find(u'\\'), -1) << Text(module->path);
    // The test program's file name without folder and extension.
    EXPECT_EQ(Text(module->name), "YModuleTests");
    EXPECT_EQ(module->serviceCount, 3);
    // This code is linked into the program, so its own handle names that file.
    EXPECT_EQ(Text(YMakeAbsolutePath(YModulePlatform::ModuleFileName(YModulePlatform::OwnInstance()))),
              Text(module->path));

    YDestroyModuleInstance();
    EXPECT_EQ(YGetModule(), nullptr);
    // Destroying without a module is harmless.
    YDestroyModuleInstance();
}

TEST_F(YModuleTest, EnsureBuildsOnceAndAgainAfterDestruction)
{
    YEnsureModuleInstance();
    YModule* first = YGetModule();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Text(first->name), "YModuleTests");
    YEnsureModuleInstance();
    EXPECT_EQ(YGetModule(), first);

    YDestroyModuleInstance();
    YEnsureModuleInstance();
    ASSERT_NE(YGetModule(), nullptr);
    EXPECT_EQ(Text(YGetModule()->name), "YModuleTests");
    // The emptied codec name table is built again.
    EXPECT_EQ(Text(YEncoding::GetCodec("koi8-r")->GetName()), Text(YEncoding::GetCodec("KOI8-R")->GetName()));
}

TEST_F(YModuleTest, ServicesAreFoundByNameIgnoringCase)
{
    YEnsureModuleInstance();
    YModule* module = YGetModule();
    ASSERT_TRUE(module->RegisterService("YCountingService", CountingService));
    YServiceArguments arguments;
    arguments.pairs[0].value = 41;
    EXPECT_EQ(module->ServiceAccess("YCountingService", arguments), 42);
    EXPECT_EQ(module->ServiceAccess("ycountingSERVICE", arguments), 42);
    EXPECT_EQ(module->ServiceAccess("YCountingServic", arguments), -1);
    EXPECT_EQ(module->ServiceAccess("YCountingServiceX", arguments), -1);
    EXPECT_EQ(module->ServiceAccess("Unknown", arguments), -1);
    EXPECT_EQ(module->ServiceAccess(nullptr, arguments), -1);
    // Answered by the module itself (an empty hook here).
    arguments.pairs[0].value = reinterpret_cast<intptr_t>("some text");
    EXPECT_EQ(module->ServiceAccess("YREGISTERALLPLUGINS", arguments), 0);
    // The window services of the Windows module.
    EXPECT_EQ(module->ServiceAccess("YWindowsCreateStyle", arguments), 0);
    EXPECT_EQ(module->ServiceAccess("YWindowsRegisterStyle", arguments), 0);
}

TEST_F(YModuleTest, ServiceTableRefusesEntriesBeyondItsSize)
{
    YCreateModuleInstance();
    YModule* module = YGetModule();
    for (int32_t i = 0; i < YModule::MaxServices; ++i)
        ASSERT_TRUE(module->RegisterService("Service", CountingService)) << i;
    EXPECT_FALSE(module->RegisterService("OneTooMany", CountingService));
    EXPECT_EQ(module->serviceCount, YModule::MaxServices);
    YServiceArguments arguments;
    EXPECT_EQ(module->ServiceAccess("OneTooMany", arguments), -1);
}

TEST_F(YModuleTest, LibraryInitialisationReplacesTableAndLockOnEveryCall)
{
    const YModuleAllocatorTable original = YModuleAllocator;
    HostLock hostLock;
    YModuleAllocatorTable hostTable = YDefaultAllocatorTable();
    hostTable.Allocate = CountingAllocate;

    YLibraryInitRecord record;
    record.allocator = &hostTable;
    record.globalLock = &hostLock;
    record.name = "C:/Hosts/Given.dll";
    YModule* module = YLibraryDLLInitialize(&record);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module, YGetModule());
    EXPECT_EQ(YGlobalLock::Get(), &hostLock);
    AllocatorCalls = 0;
    YModuleAllocator.Free(YModuleAllocator.Allocate(8));
    EXPECT_EQ(AllocatorCalls, 1);
    // Initialize read the real file over the given name.
    EXPECT_EQ(Text(module->name), "YModuleTests");
    const int32_t services = module->serviceCount;

    // A second call replaces both again and returns the same module
    // without initialising it again.
    YGlobalLock::Set(nullptr);
    YModuleAllocator = original;
    EXPECT_EQ(YLibraryDLLInitialize(&record), module);
    EXPECT_EQ(YGlobalLock::Get(), &hostLock);
    EXPECT_EQ(YModuleAllocator.Allocate, &CountingAllocate);
    EXPECT_EQ(module->serviceCount, services);

    // A table with a missing entry is not taken.
    YGlobalLock::Set(nullptr);
    YModuleAllocator = original;
    hostTable.Free = nullptr;
    EXPECT_EQ(YLibraryDLLInitialize(&record), module);
    EXPECT_EQ(YModuleAllocator.Allocate, original.Allocate);
    EXPECT_EQ(YModuleAllocator.Free, original.Free);

    YGlobalLock::Set(nullptr);
    YModuleAllocator = original;
    EXPECT_EQ(YLibraryDLLInitialize(nullptr), nullptr);
}

TEST_F(YModuleTest, GivenWindowManagerIsLeftAloneOwnedOneIsDeleted)
{
    bool destroyed = false;
    auto* given = new ObservedWindows(&destroyed);
    YEnsureModuleInstance();
    YServiceArguments arguments;
    arguments.pairs[0].value = reinterpret_cast<intptr_t>(given);
    EXPECT_EQ(YGetModule()->ServiceAccess("YWindowsConfiguration", arguments), 0);
    EXPECT_EQ(YGetGlobalWindows(), given);
    YDestroyModuleInstance();
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(YGetGlobalWindows(), given);

    // A module that created its window manager deletes it.
    YEnsureModuleInstance();
    static_cast<YWindowsModule*>(YGetModule())->ownsWindows = 1;
    YDestroyModuleInstance();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(YGetGlobalWindows(), nullptr);
}

TEST_F(YModuleTest, DestructionDeletesTheInstalledTextDictionary)
{
    YEnsureModuleInstance();
    auto* dictionary = new YTextDictionary();
    dictionary->Add("Yes", "", "Ja");
    YInstallTextDictionary(dictionary);
    YDestroyModuleInstance();
    // Deleted (the address sanitizer reports a leak otherwise) and removed.
    EXPECT_EQ(YInstalledTextDictionary(), nullptr);
}

TEST_F(YModuleTest, LibraryEntryAttachesDetachesAndReportsFailure)
{
    int marker = 0;
    EXPECT_TRUE(YLibraryEntry(&marker, YLibraryEvent::ProcessAttach, nullptr));
    EXPECT_EQ(YSavedLibraryInstance(), &marker);
    EXPECT_TRUE(YLibraryEntry(&marker, YLibraryEvent::ThreadAttach, nullptr));
    EXPECT_TRUE(YLibraryEntry(&marker, YLibraryEvent::ThreadDetach, nullptr));

#if !defined(_WIN32)
    // A failing attach step answers false and tells the user (on Windows
    // through a message box, which would wait for a click here).
    EXPECT_FALSE(YLibraryEntry(&marker, YLibraryEvent::ProcessAttach, [] { throw std::runtime_error("probe"); }));
#endif

    // Module creation takes the saved handle.
    YCreateModuleInstance();
    EXPECT_EQ(YGetModule()->instance, &marker);
    EXPECT_TRUE(YLibraryEntry(&marker, YLibraryEvent::ProcessDetach, nullptr));
    EXPECT_EQ(YGetModule(), nullptr);
    EXPECT_TRUE(YThread::IsLibraryUnloading());

    YThread::SetLibraryUnloading(false);
    YLibraryProcessAttach(nullptr);
}

TEST_F(YModuleTest, LoadedPlainLibraryHasNoServices)
{
    YEnsureModuleInstance();
    YLoadedLibrary library;
#if defined(_WIN32)
    library.Load("kernel32.dll");
#else
    library.Load("libc.so.6");
#endif
    // Both hooks complete quietly and leave the module null.
    YGetModule()->DLLLoaded(library);
    EXPECT_EQ(library.module, nullptr);
    YServiceArguments arguments;
    try
    {
        library.ServiceAccess("YWindowsConfiguration", arguments);
        FAIL() << "no exception";
    }
    catch (const YException& e)
    {
        EXPECT_EQ(Text(e.Message()), "The library does not support Tarnwell service access.");
    }

    // An empty record: the hook drops the error, a direct call raises it.
    YLoadedLibrary empty;
    YGetModule()->DLLLoaded(empty);
    EXPECT_EQ(empty.module, nullptr);
    try
    {
        empty.ServiceAccess("YWindowsConfiguration", arguments);
        FAIL() << "no exception";
    }
    catch (const YException& e)
    {
        EXPECT_EQ(Text(e.Message()), "Dynamic link library has not been loaded.");
    }
}

TEST_F(YModuleTest, LoadedFrameworkLibraryIsInitialisedAndShared)
{
    YEnsureModuleInstance();
    YModule* module = YGetModule();
    // The program's own file stands for a framework library: it exports the
    // initialisation, which returns the existing module.
    // Systems that cannot load a program as a library skip the test.
    YLoadedLibrary library;
    try
    {
        library.Load(YModulePlatform::ModuleFileName(YModulePlatform::ProgramInstance()));
    }
    catch (const YException& e)
    {
        GTEST_SKIP() << "the program cannot be loaded as a library here: " << Text(e.Message());
    }
    if (library.FindExport(YLibraryInitializeExportName) == nullptr)
        GTEST_SKIP() << "this system does not export symbols of a program";
    bool destroyed = false;
    auto* windows = new ObservedWindows(&destroyed);
    YSetGlobalWindows(windows);
    module->DLLLoaded(library);
    EXPECT_EQ(library.module, module);
    YServiceArguments arguments;
    arguments.pairs[0].value = reinterpret_cast<intptr_t>("plug-ins");
    EXPECT_EQ(library.ServiceAccess("YRegisterAllPlugins", arguments), 0);
    EXPECT_EQ(library.ServiceAccess("YNoSuchService", arguments), -1);
    EXPECT_EQ(YGetGlobalWindows(), windows);
    YSetGlobalWindows(nullptr);
    delete windows;
}

TEST_F(YModuleTest, EntryGuardsReportForeignExceptions)
{
    const YExceptionReporter previous = YSetExceptionReporter(Reporter);
    ReportedText.clear();
    YEnsureModuleInstance();
    ASSERT_TRUE(YGetModule()->RegisterService("YThrowing", [](YModule*, YServiceArguments&) -> int32_t {
        throw std::runtime_error("not ours");
    }));
    // A handler's exception reaches the caller of ServiceAccess...
    YServiceArguments arguments;
    EXPECT_THROW(YGetModule()->ServiceAccess("YThrowing", arguments), std::runtime_error);
    // ...while the library entries never let one out.
    YLibraryInitRecord record;
    record.name = "x";
    YModule* module = YGetModule();
    EXPECT_EQ(YLibraryDLLInitialize(&record), module);
    EXPECT_TRUE(ReportedText.empty()) << ReportedText;
    YSetExceptionReporter(previous);
    YGlobalLock::Set(nullptr);
}

TEST(YStaticObjectsTest, HoldTheirValuesAcrossModules)
{
    EXPECT_DOUBLE_EQ(YAudibleLogMinimum(), std::log10(20.0));
    EXPECT_DOUBLE_EQ(YAudibleLogMaximum(), std::log10(20000.0));
    for (int32_t i = 0; i < YStandardColorCount; ++i)
        EXPECT_EQ(YStandardColor(i).Alpha(), 0xFFu) << i;
    // The table repeats its first two colours at its end.
    EXPECT_EQ(YStandardColor(8).value, YStandardColor(0).value);
    EXPECT_EQ(YStandardColor(9).value, YStandardColor(1).value);
    EXPECT_NE(YStandardColor(0).value, YStandardColor(1).value);
    YColor expected(0, 0, 0, 0xFF);
    expected.SetHSV(95, 100, 60);
    EXPECT_EQ(YStandardColor(3).value, expected.value);
    EXPECT_THROW(YStandardColor(10), YException);

    const uint32_t seed = YRandomSeed();
    YLock& parameterLock = YParameterLock();
    YEnsureModuleInstance();
    YDestroyModuleInstance();
    EXPECT_EQ(YRandomSeed(), seed);
    EXPECT_EQ(&YParameterLock(), &parameterLock);
    EXPECT_EQ(parameterLock.Acquire(0), 0);
    parameterLock.Release();
}
