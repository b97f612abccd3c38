// Every editor and every window of the shell opens at 100 % within a
// screen of 1366 x 768 beside a host's title and task bars: at most 690
// lines tall, with the editor's bottom bar (and each window's bottom row)
// inside the window. The editors are opened as a host opens them.
#include "framework/controls/YWindow.h"
#include "framework/core/YGlobalWindows.h"
#include "framework/graphics/YWindows.h"
#include "framework/module/YModuleInstance.h"
#include "framework/shell/YEditorFrame.h"
#include "framework/shell/YPluginEditorRoot.h"
#include "framework/shell/YPluginParameters.h"
#include "framework/shell/YPresetWindow.h"
#include "framework/shell/YTarnwellAudioEffectPlugin.h"
#include "framework/styles/YTexturedStyle.h"
#include "framework/widgets/YStringListBoxWithTree.h"
#include "framework/widgets/YWidgetSupport.h"
#include "tests/tools/frameshot/YFrameshotTestSupport.h"
#include "tools/frameshot/FrameshotHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Two parameterised suites measure opened windows against the same two limits and share one bounds
// check. Each test installs the default style at scale 1.0, creates a host and opens the editor.
// One suite then measures the host's window and two parts of the editor frame. The other builds a
// further window over the open plug-in, lays it out itself and measures its lowest direct child.
constexpr int32_t ScreenWidth = 1366;
// Leaves 768 - 690 = 78 lines of the screen for the host's bars.
constexpr int32_t OpeningHeight = 690;

class ScreenFit : public YFrameshotTest::HostTest
{
protected:
    // The control's rectangle lies inside the window.
    static void ExpectInside(const YControl& control, int32_t width, int32_t height, const std::string& what)
    {
        // Visibility and a height above zero are required too, since a hidden or collapsed control
        // could meet the edge limits without showing anything. These are EXPECTs, so one run
        // reports every edge that fails.
        EXPECT_TRUE(control.IsVisible()) << what;
        EXPECT_GE(control.GetWindowX(), 0) << what;
        EXPECT_GE(control.GetWindowY(), 0) << what;
        EXPECT_GT(control.GetCurrentHeight(), 0) << what;
        EXPECT_LE(control.GetWindowX() + control.GetCurrentWidth(), width) << what;
        // The far edge is exclusive: in a window 690 high, a control at y 660 may be 30 high but
        // not 31.
        EXPECT_LE(control.GetWindowY() + control.GetCurrentHeight(), height) << what;
    }
};

class EditorFit : public ScreenFit, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(EditorFit, OpensWithinTheScreenWithItsBottomBar)
{
    const FrameshotProduct* product = FindFrameshotProduct(GetParam());
    ASSERT_NE(product, nullptr);
    FrameshotInstallStyle(*product, Y_STYLE_DIR "/Default.yrf", 1.0);
    FrameshotHost host(*product);
    host.OpenEditor();
    EXPECT_LE(host.EditorWidth(), ScreenWidth);
    EXPECT_LE(host.EditorHeight(), OpeningHeight);
    YEditorFrame* frame = host.Plugin().GetEditorFrame();
    ASSERT_NE(frame, nullptr);
    ExpectInside(*frame->GetBottomBar(), host.EditorWidth(), host.EditorHeight(), "bottom bar");
    ExpectInside(*frame->GetParameterPanel(), host.EditorWidth(), host.EditorHeight(), "parameter panel");
}

// The product's name becomes the test's suffix, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Deliverables, EditorFit, ::testing::ValuesIn(YFrameshotTest::Products()),
                         [](const auto& info) { return std::string(info.param); });

// The shell's windows over the oscillator (which has modulators).
class ShellWindowFit : public ScreenFit, public ::testing::WithParamInterface<YFrameshotTest::ShellWindow>
{
};

TEST_P(ShellWindowFit, OpensWithinTheScreenWithItsBottomRow)
{
    const FrameshotProduct* product = FindFrameshotProduct("Tessari");
    ASSERT_NE(product, nullptr);
    FrameshotInstallStyle(*product, Y_STYLE_DIR "/Default.yrf", 1.0);
    FrameshotHost host(*product);
    host.OpenEditor();
    auto* style = dynamic_cast<YTexturedStyle*>(YWindows::Get()->Style());
    ASSERT_NE(style, nullptr);
    // Declared after the host, so it is destroyed first, while the host it was made over still
    // exists.
    std::unique_ptr<YWindow> window = GetParam().make(host.Plugin());
    ASSERT_NE(window, nullptr);
    // The host does not open this window, so the test styles it and places its tree before reading
    // any size.
    YSetWidgetStyle(*window, style);
    window->InvalidateSizes();
    window->PlaceTree();
    const int32_t width = window->GetCurrentWidth(), height = window->GetCurrentHeight();
    EXPECT_LE(width, ScreenWidth);
    EXPECT_LE(height, OpeningHeight);
    // The lowest of the window's own rows is inside.
    const YControl* lowest = nullptr;
    // Compares bottom edges, not tops: a child at y 600, 40 high, ends at 640 and beats one at y
    // 620, 10 high. On a tie the earlier child stays.
    for (const YControl* child : window->Children())
        if (child->IsVisible() && child->GetCurrentHeight() > 0 &&
            (lowest == nullptr || child->GetWindowY() + child->GetCurrentHeight() >
                                      lowest->GetWindowY() + lowest->GetCurrentHeight()))
            lowest = child;
    ASSERT_NE(lowest, nullptr);
    ExpectInside(*lowest, width, height, Utf8(lowest->GetID()));
}

INSTANTIATE_TEST_SUITE_P(Windows, ShellWindowFit, ::testing::ValuesIn(YFrameshotTest::ShellWindows()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
