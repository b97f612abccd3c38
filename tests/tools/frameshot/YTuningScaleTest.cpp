// The pitch corrector's tuning indicator as the host opens the editor, at
// 100 % and 200 %: under its bars a scale marks -50, 0 and +50 cents, each
// tick at that value's place on the bars and its label centred under it,
// all inside the indicator, which the panel below does not cut.
#include "framework/controls/YWindow.h"
#include "framework/graphics/YBitmap.h"
#include "plugins/wibbock/WibbockEditor.h"
#include "tests/framework/controls/YControlTestSupport.h"
#include "tests/tools/frameshot/YFrameshotTestSupport.h"
#include "tools/frameshot/FrameshotHost.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class TuningScale : public YFrameshotTest::HostTest, public ::testing::WithParamInterface<double>
{
};

TEST_P(TuningScale, TicksAndLabelsStandAtTheirCentsUnderTheBars)
{
    const double factor = GetParam();
    const FrameshotProduct* product = FindFrameshotProduct("Wibbock");
    ASSERT_NE(product, nullptr);
    FrameshotInstallStyle(*product, Y_STYLE_DIR "/Silver (standard sliders).yrf", factor);
    FrameshotHost host(*product);
    host.OpenEditor();
    const YBitmap picture = host.Capture();
    YWindow* window = YWindow::FromNativeWindow(host.EditorWindow());
    ASSERT_NE(window, nullptr);
    auto* indicator = dynamic_cast<WibbockTuningIndicator*>(FindControl(*window, "Log"));
    ASSERT_NE(indicator, nullptr);
    // Wholly shown: nothing below cuts it.
    const YRect& shown = indicator->GetVisibleRect();
    EXPECT_EQ(shown.top, 0);
    EXPECT_EQ(shown.bottom, indicator->GetCurrentHeight() - 1);
    ASSERT_EQ(indicator->Bars().size(), 2u);
    const int32_t ox = indicator->GetWindowX(), oy = indicator->GetWindowY();
    const YRect bar = indicator->Bars().back();
    const int32_t left = ox + bar.left, right = ox + bar.right, bottom = oy + bar.bottom;
    const int32_t end = oy + indicator->GetCurrentHeight() - 1;
    const uint32_t under = picture.GetPixel(left + 3, bottom + 2) & 0xFFFFFFu;
    const auto inked = [&](int32_t x, int32_t y) { return (picture.GetPixel(x, y) & 0xFFFFFFu) != under; };
    // The bar's centre marker, found in the picture (three pixels wide).
    const int32_t mid = oy + (bar.top + bar.bottom) / 2;
    const uint32_t inside = picture.GetPixel(left + 3, mid) & 0xFFFFFFu;
    int32_t marker = -1;
    for (int32_t x = left + 3; x < right - 3 && marker < 0; ++x)
        if ((picture.GetPixel(x, mid) & 0xFFFFFFu) != inside)
            marker = x + 1;
    ASSERT_GT(marker, left);
    const int32_t tick = indicator->ScaleY(4), reach = indicator->ScaleX(20);
    for (const int32_t cents : WibbockTuningIndicator::ScaleCents) {
        SCOPED_TRACE(cents);
        // The bars span -100 ... +100 cents.
        const int32_t x = cents == 0 ? marker : left + static_cast<int32_t>((right - left) * (cents + 100) / 200.0);
        int32_t ticked = 0;
        for (int32_t dx = -1; dx <= 1; ++dx)
            ticked += inked(x + dx, bottom + tick / 2 + 1) ? 1 : 0;
        EXPECT_GE(ticked, 1);
        int32_t inkLeft = 1 << 30, inkRight = -1, inkBottom = -1;
        for (int32_t y = bottom + tick + 1; y <= end; ++y)
            for (int32_t px = x - reach; px <= x + reach; ++px)
                if (inked(px, y)) {
                    inkLeft = std::min(inkLeft, px);
                    inkRight = std::max(inkRight, px);
                    inkBottom = std::max(inkBottom, y);
                }
        ASSERT_GE(inkRight, inkLeft);
        EXPECT_NEAR((inkLeft + inkRight) / 2.0, x, 2.0 * factor);
        EXPECT_LT(inkBottom, end);
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, TuningScale, ::testing::Values(1.0, 2.0),
                         [](const auto& info) { return info.param == 1.0 ? std::string("At100") : std::string("At200"); });

}  // namespace
