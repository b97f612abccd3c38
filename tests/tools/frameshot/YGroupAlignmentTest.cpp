// Groups that share a row of the parameter panel (the ring modulator's two
// oscillators) start on the same line, and so do their rows, at 100 % and
// 200 %, as the host opens the editor: both in the tree and in the picture
// (each group's frame starts on the same pixel row).
#include "framework/controls/YControl.h"
#include "framework/graphics/YBitmap.h"
#include "framework/plugin/YPluginInfo.h"
#include "framework/shell/YTarnwellAudioEffectPlugin.h"
#include "tests/tools/frameshot/YFrameshotTestSupport.h"
#include "tools/frameshot/FrameshotHost.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class GroupAlignment : public YFrameshotTest::HostTest, public ::testing::WithParamInterface<double>
{
};

// The first pixel row, from the top, at which the column differs from the
// pixel above the control.
int32_t FirstDrawnRow(const YBitmap& picture, int32_t x, int32_t top, int32_t bottom)
{
    const uint32_t ground = picture.GetPixel(x, top - 1) & 0xFFFFFFu;
    for (int32_t y = top; y < bottom; ++y)
        if ((picture.GetPixel(x, y) & 0xFFFFFFu) != ground)
            return y;
    return bottom;
}

TEST_P(GroupAlignment, GroupsOfARowStartOnOneLine)
{
    const FrameshotProduct* product = FindFrameshotProduct("Pennick");
    ASSERT_NE(product, nullptr);
    FrameshotInstallStyle(*product, Y_STYLE_DIR "/Default.yrf", GetParam());
    FrameshotHost host(*product);
    host.OpenEditor();
    std::vector<YControl*> groups;
    ASSERT_NE(host.Plugin().GetEffectInfo(), nullptr);
    YPluginInfo& info = *host.Plugin().GetEffectInfo();
    for (int32_t i = 0; i < info.ParameterCount(); ++i)
        if (const YParameterDescriptor* d = info.Parameter(i); d != nullptr && d->type == YParameterType::Group)
            groups.push_back(static_cast<YControl*>(d->groupControl));
    ASSERT_EQ(groups.size(), 2u);
    ASSERT_NE(groups[0], nullptr);
    ASSERT_NE(groups[1], nullptr);
    EXPECT_EQ(groups[0]->GetWindowY(), groups[1]->GetWindowY());
    EXPECT_EQ(groups[0]->GetCurrentHeight(), groups[1]->GetCurrentHeight());
    // Their rows, in order.
    const auto& first = groups[0]->Children();
    const auto& second = groups[1]->Children();
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(first[i]->GetPosY(), second[i]->GetPosY()) << Utf8(first[i]->GetID());
    // The frames as drawn, a quarter of the way into each group.
    const YBitmap picture = host.Capture();
    const int32_t top = groups[0]->GetWindowY();
    ASSERT_GT(top, 0);
    const int32_t bottom = top + groups[0]->GetCurrentHeight();
    const int32_t x0 = groups[0]->GetWindowX() + groups[0]->GetCurrentWidth() / 4;
    const int32_t x1 = groups[1]->GetWindowX() + groups[1]->GetCurrentWidth() / 4;
    EXPECT_EQ(FirstDrawnRow(picture, x0, top, bottom), FirstDrawnRow(picture, x1, top, bottom));
}

INSTANTIATE_TEST_SUITE_P(Scales, GroupAlignment, ::testing::Values(1.0, 2.0),
                         [](const auto& info) { return info.param == 1.0 ? std::string("At100") : std::string("At200"); });

}  // namespace
