// The analyser's full settings window laid out with the rendered "Default"
// package: at 100 % it fits a 1920x1080 screen on either tab, and no control
// reaches past the control that holds it. The package is rendered natively.
#ifndef _WIN32
#include "framework/controls/YWindow.h"
#include "framework/core/YGlobalWindows.h"
#include "framework/core/YSynchronizer.h"
#include "framework/editors/YSpectralAnalyzerEditor.h"
#include "framework/editors/YSpectralAnalyzerSettingsWindow.h"
#include "framework/graphics/YWindows.h"
#include "framework/widgets/YTabSet.h"
#include "tests/framework/styles/YPackageStyleTestSupport.h"
#include "tests/framework/widgets/YWidgetTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Positions are compared with 0 and with the parent's own width and height, so they count from the
// parent's corner. The recursion holds each control to its direct parent, not to the window.
void ExpectInside(YControl& parent)
{
    for (YControl* child : parent.Children()) {
        // A skipped child is not descended into either, so whatever sits below a hidden control
        // goes unmeasured.
        if (!child->IsVisible() || !child->IsInLayout())
            continue;
        const std::string name = Text(parent.GetID()) + "/" + Text(child->GetID());
        EXPECT_GE(child->GetPosX(), 0) << name;
        EXPECT_GE(child->GetPosY(), 0) << name;
        EXPECT_LE(child->GetPosX() + child->GetCurrentWidth(), parent.GetCurrentWidth()) << name;
        EXPECT_LE(child->GetPosY() + child->GetCurrentHeight(), parent.GetCurrentHeight()) << name;
        ExpectInside(*child);
    }
}

TEST(AnalyzerSettingsLayout, FitsTheScreenAndHoldsEveryControl)
{
    YWindows* windows = YWindows::Create(nullptr, YDefaultPackageStyle("1.0").release(), nullptr);
    ASSERT_NE(windows, nullptr);
    {
        // The inner block ends the lives of the analyser, the owner window and the editor before
        // the windows object is deleted.
        YLock lock;
        YSpectralAnalyzerAdvanced analyzer;
        analyzer.lock = &lock;
        analyzer.ApplySettings(44100, true);
        YWindow owner("owner");
        auto* editor = new YSpectralAnalyzerGraphEditor(&owner, analyzer);
        for (int32_t tab : {0, 1}) {
            YSpectralAnalyzerSettingsWindow window(*editor, true);
            window.Tabs()->SetSelected(tab, false);
            // The tab is selected first, because the sizes read below come from this layout.
            window.PlaceTree();
            EXPECT_LE(window.GetCurrentWidth(), 1920) << "tab " << tab;
            // The limit leaves 80 of the screen's 1080 rows free.
            EXPECT_LE(window.GetCurrentHeight(), 1000) << "tab " << tab;
            ExpectInside(window);
        }
        // Each settings window built on the editor is already gone here, while the analyser is
        // still alive.
        delete editor;
    }
    // Cleared before the delete, so the global does not keep a dangling pointer.
    YSetGlobalWindows(nullptr);
    delete windows;
}

} // namespace
#endif
