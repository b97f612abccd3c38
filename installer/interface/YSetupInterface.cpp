/*
 * Brings up what a windowed run needs, first the module object and then the window manager, and
 * records in two flags which of them it made. The destructor reads the same flags, so it takes
 * down only its own objects, the manager before the module.
 */
#include "installer/interface/YSetupInterface.h"

#include "framework/controls/YWindow.h"
#include "framework/core/YException.h"
#include "framework/core/YGlobalWindows.h"
#include "framework/graphics/YWindows.h"
#include "framework/module/YModuleInstance.h"

YSetupInterface::YSetupInterface(YWindowSystem* windowSystem, YObject* style)
{
    if (YGetModule() == nullptr) {
        YCreateModuleInstance();
        if (YGetModule() == nullptr)
            YThrow("The installer could not start its user interface.");
        mOwnsModule = true;
        YGetModule()->Initialize();
    }
    try {
        mWindows = YWindows::Create(dynamic_cast<YWindowsModule*>(YGetModule()), style, windowSystem, &mOwnsWindows);
    } catch (...) {
        // The destructor does not run for an object whose constructor threw, so a module made
        // above has to be destroyed here.
        if (mOwnsModule)
            YDestroyModuleInstance();
        throw;
    }
}

YSetupInterface::~YSetupInterface()
{
    if (mOwnsWindows) {
        // Cleared before the delete so that the global pointer does not outlive the manager.
        YSetGlobalWindows(nullptr);
        delete mWindows;
    }
    if (mOwnsModule)
        YDestroyModuleInstance();
}

int32_t YSetupInterface::RunModal(YWindow& window)
{
    return window.ShowModal();
}

void YSetupInterface::RepaintSoon()
{
    if (YWindows* windows = YWindows::Get())
        windows->SetPendingFlag();
}
