// Helpers of the host-path tests: the deliverables' names, and a fixture
// with a data folder of its own and the module made as the entry makes it.
#pragma once

#include "framework/controls/YWindow.h"
#include "framework/core/YGlobalWindows.h"
#include "framework/graphics/YWindows.h"
#include "framework/module/YModuleInstance.h"
#include "framework/shell/YABCDEditor.h"
#include "framework/shell/YControllerEditor.h"
#include "framework/shell/YModulatorEditor.h"
#include "framework/shell/YMultiParameterEditor.h"
#include "framework/shell/YParameterSelector.h"
#include "framework/shell/YSettingsWindow.h"
#include "framework/shell/YTarnwellAudioEffectPlugin.h"
#include "framework/widgets/YStringListBoxWithTree.h"
#include "tests/framework/shell/YShellTestSupport.h"
#include "tools/frameshot/FrameshotProducts.h"

#include <functional>
#include <memory>
#include <vector>

namespace YFrameshotTest {

inline std::vector<const char*> Products()
{
    std::vector<const char*> names;
    for (const FrameshotProduct* p = FrameshotProducts; p->name != nullptr; ++p)
        names.push_back(p->name);
    return names;
}

// The shell's windows, each made over a plug-in whose editor is open.
struct ShellWindow
{
    const char* name;
    std::function<std::unique_ptr<YWindow>(YTarnwellAudioEffectPlugin&)> make;
};

inline std::vector<ShellWindow> ShellWindows()
{
    return {
        {"Modulator", [](YTarnwellAudioEffectPlugin& p) -> std::unique_ptr<YWindow> {
             return std::make_unique<YModulatorEditor>(0, p);
         }},
        {"Controllers", [](YTarnwellAudioEffectPlugin& p) -> std::unique_ptr<YWindow> {
             return std::make_unique<YControllerEditor>(p);
         }},
        {"Multiparameter", [](YTarnwellAudioEffectPlugin& p) -> std::unique_ptr<YWindow> {
             return std::make_unique<YMultiParameterEditor>(0, p);
         }},
        {"Morph", [](YTarnwellAudioEffectPlugin& p) -> std::unique_ptr<YWindow> {
             return std::make_unique<YABCDEditor>(nullptr, p);
         }},
        {"Settings", [](YTarnwellAudioEffectPlugin& p) -> std::unique_ptr<YWindow> {
             return std::make_unique<YSettingsWindow>(p);
         }},
        {"Selector", [](YTarnwellAudioEffectPlugin& p) -> std::unique_ptr<YWindow> {
             return YMakeParameterSelector(p, 3);
         }},
    };
}

class HostTest : public YAppDataTest
{
protected:
    void SetUp() override
    {
        YAppDataTest::SetUp();
        YEnsureModuleInstance();
    }
    // The window manager the plug-in made goes with the module.
    void TearDown() override
    {
        std::unique_ptr<YWindows> windows(YWindows::Get());
        YSetGlobalWindows(nullptr);
        windows.reset();
        YDestroyModuleInstance();
        YAppDataTest::TearDown();
    }
};

}  // namespace YFrameshotTest
