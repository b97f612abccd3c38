// 200 % is twice 100 %: every editor opened as a host opens it at both
// sizes has the same controls, and each value box (tracker, edit,
// switcher) and keyboard is about twice as tall at 200 % (at least 1.8 times: the
// fonts' line heights do not grow by exactly two), with its text's line
// inside it. The frame's bottom bar is left out: its row takes the height
// of its label, whose text is not yet sized in style units.
#include "framework/controls/YControl.h"
#include "framework/graphics/YDrawer.h"
#include "framework/graphics/YFont.h"
#include "framework/shell/YEditorFrame.h"
#include "framework/shell/YPluginEditorRoot.h"
#include "framework/shell/YTarnwellAudioEffectPlugin.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YPiano.h"
#include "framework/widgets/YTracker.h"
#include "framework/widgets/YWidgetSupport.h"
#include "tests/tools/frameshot/YFrameshotTestSupport.h"
#include "tools/frameshot/FrameshotHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct Box
{
    std::string path;
    int32_t type = 0;
    int32_t height = 0;
    int32_t textBox = 0;   // the height the text has: the value box of a tracker, else the box
    int32_t lineHeight = 0;
};

bool IsBox(int32_t type)
{
    return type == YControlTypeTracker || type == YControlTypeEdit || type == YControlTypeSwitcher;
}

void Collect(YControl& control, const std::string& path, std::vector<Box>& boxes, const YControl* skipped)
{
    if (!control.IsVisible() || &control == skipped)
        return;
    // The parameters' own rows, whether they scroll (in the scroller's
    // container) or not (in the plain container).
    std::string here = path + "/" + Utf8(control.GetID());
    for (const char* scrolled : {"/MainPluginParameters/container/container", "/MainPluginParameters/fillcontainer"})
        if (here.size() >= std::strlen(scrolled) && here.compare(here.size() - std::strlen(scrolled), std::string::npos, scrolled) == 0)
            here = here.substr(0, here.size() - std::strlen(scrolled)) + "/MainPluginParameters/rows";
    const bool keys = dynamic_cast<YPiano*>(&control) != nullptr;
    if ((IsBox(control.GetControlType()) || keys) && control.GetCurrentHeight() > 0) {
        Box box{here, control.GetControlType(), control.GetCurrentHeight(), control.GetCurrentHeight(), 0};
        if (auto* tracker = dynamic_cast<YTracker*>(&control)) {
            const YRect value = tracker->GetValueBox();
            if (!value.IsEmpty())
                box.textBox = value.bottom - value.top + 1;
        }
        std::unique_ptr<YDrawer> drawer = YMeasuringDrawer(control);
        YFont* font = keys ? nullptr : drawer->GetStdFont(-1);
        if (font != nullptr)
            box.lineHeight = font->LineHeight();
        boxes.push_back(box);
    }
    for (YControl* child : control.Children())
        Collect(*child, here, boxes, skipped);
}

class TwiceTheSize : public YFrameshotTest::HostTest, public ::testing::WithParamInterface<const char*>
{
protected:
    std::vector<Box> Boxes(double scale)
    {
        const FrameshotProduct* product = FindFrameshotProduct(GetParam());
        EXPECT_NE(product, nullptr);
        std::vector<Box> boxes;
        if (product == nullptr)
            return boxes;
        FrameshotInstallStyle(*product, Y_STYLE_DIR "/Default.yrf", scale);
        {
            FrameshotHost host(*product);
            host.OpenEditor();
            YEditorFrame& frame = *host.Plugin().GetEditorFrame();
            Collect(*frame.GetRoot(), std::string(), boxes, frame.GetBottomBar());
        }
        // The next size starts from a module and window manager of its own.
        TearDown();
        SetUp();
        return boxes;
    }
};

TEST_P(TwiceTheSize, BoxesScaleAndHoldTheirText)
{
    const std::vector<Box> small = Boxes(1.0);
    const std::vector<Box> large = Boxes(2.0);
    ASSERT_FALSE(small.empty());
    ASSERT_EQ(small.size(), large.size());
    for (size_t i = 0; i < small.size(); ++i) {
        ASSERT_EQ(small[i].path, large[i].path);
        EXPECT_GE(large[i].height * 5, small[i].height * 9)
            << large[i].path << ": " << small[i].height << " px at 100 %, " << large[i].height << " px at 200 %";
        EXPECT_GE(large[i].textBox, large[i].lineHeight) << large[i].path << ": its text is cut at 200 %";
        EXPECT_GE(small[i].textBox, small[i].lineHeight) << small[i].path << ": its text is cut at 100 %";
    }
}

INSTANTIATE_TEST_SUITE_P(Deliverables, TwiceTheSize, ::testing::ValuesIn(YFrameshotTest::Products()),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
