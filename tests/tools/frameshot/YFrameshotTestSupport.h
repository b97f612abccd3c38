// Helpers of the host-path tests: the deliverables' names, and a fixture
// with a data folder of its own and the module made as the entry makes it.
#pragma once

#include "framework/core/YGlobalWindows.h"
#include "framework/graphics/YWindows.h"
#include "framework/module/YModuleInstance.h"
#include "tests/framework/shell/YShellTestSupport.h"
#include "tools/frameshot/FrameshotProducts.h"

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
