// The tuning displays as the host opens the editor, at 100 % and 200 %: the
// pitch corrector's indicator, and the tuner's idle and while a note
// shows. Under the lowest bar a scale marks -50, 0 and +50 cents, each tick
// at that value's place on the bar and its label centred under it; the
// scale's room holds nothing else, and nothing below cuts the display.
#include "framework/controls/YWindow.h"
#include "framework/graphics/YBitmap.h"
#include "framework/widgets/YCentsScaleDisplay.h"
#include "tests/framework/controls/YControlTestSupport.h"
#include "tests/tools/frameshot/YFrameshotTestSupport.h"
#include "tools/frameshot/FrameshotHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <ostream>
#include <string>

namespace tuningscaletest {

struct ScaleCase
{
    const char* product;
    const char* style;
    double factor;
    // Cents off the A at 220 Hz of a tone played before the picture; none
    // when NaN.
    double toneCents;
};

void PrintTo(const ScaleCase& c, std::ostream* out)
{
    *out << c.product << " at " << c.factor << (std::isnan(c.toneCents) ? " idle" : " with a note");
}

class TuningScale : public YFrameshotTest::HostTest, public ::testing::WithParamInterface<ScaleCase>
{
};

TEST_P(TuningScale, TicksAndLabelsStandAtTheirCentsUnderTheBars)
{
    const ScaleCase c = GetParam();
    const double factor = c.factor;
    const FrameshotProduct* product = FindFrameshotProduct(c.product);
    ASSERT_NE(product, nullptr);
    FrameshotInstallStyle(*product, (std::string(Y_STYLE_DIR "/") + c.style + ".yrf").c_str(), factor);
    FrameshotHost host(*product);
    host.ProcessSignal(1, nullptr);
    host.OpenEditor();
    if (!std::isnan(c.toneCents)) {
        const double hertz = 220.0 * std::exp2(c.toneCents / 1200.0);
        host.ProcessSignal(static_cast<int32_t>(FrameshotHost::SampleRate) / FrameshotHost::BlockSize,
                           [&](int32_t, int64_t frame) {
                               const double phase =
                                   2 * std::numbers::pi * hertz * static_cast<double>(frame) / FrameshotHost::SampleRate;
                               return static_cast<float>(0.4 * std::sin(phase) + 0.2 * std::sin(2 * phase));
                           });
        host.Idle();
    }
    YWindow* window = YWindow::FromNativeWindow(host.EditorWindow());
    ASSERT_NE(window, nullptr);
    auto* display = dynamic_cast<YCentsScaleDisplay*>(FindControl(*window, "Log"));
    ASSERT_NE(display, nullptr);
    display->Invalidate();
    host.Idle();
    const YBitmap picture = host.Capture();
    const std::string shown = Utf8(display->Shown());
    if (std::string(c.product) == "Istrevo")
        EXPECT_EQ(shown.find("Play a note") == std::string::npos, !std::isnan(c.toneCents)) << shown;
    // Wholly shown: nothing below cuts it.
    const YRect& visible = display->GetVisibleRect();
    EXPECT_EQ(visible.top, 0);
    EXPECT_EQ(visible.bottom, display->GetCurrentHeight() - 1);
    ASSERT_FALSE(display->Bars().empty());
    const int32_t ox = display->GetWindowX(), oy = display->GetWindowY();
    const YRect bar = display->Bars().back();
    const int32_t left = ox + bar.left, right = ox + bar.right, bottom = oy + bar.bottom;
    const int32_t room = bottom + display->ScaleY(YCentsScaleDisplay::ScaleHeight);
    ASSERT_LT(room, oy + display->GetCurrentHeight());
    const uint32_t under = picture.GetPixel(left + 3, bottom + 2) & 0xFFFFFFu;
    const auto inked = [&](int32_t x, int32_t y) { return (picture.GetPixel(x, y) & 0xFFFFFFu) != under; };
    // The bar's centre marker, found in the picture (three pixels wide; the
    // tones are sharp, so their fill starts right of it).
    const int32_t mid = oy + (bar.top + bar.bottom) / 2;
    const uint32_t inside = picture.GetPixel(left + 3, mid) & 0xFFFFFFu;
    int32_t marker = -1;
    for (int32_t x = left + 3; x < right - 3 && marker < 0; ++x)
        if ((picture.GetPixel(x, mid) & 0xFFFFFFu) != inside)
            marker = x + 1;
    ASSERT_GT(marker, left);
    const int32_t tick = display->ScaleY(YCentsScaleDisplay::ScaleTick), reach = display->ScaleX(20);
    std::vector<int32_t> places;
    for (const int32_t cents : YCentsScaleDisplay::ScaleCents) {
        SCOPED_TRACE(cents);
        // The bars span -100 ... +100 cents.
        const int32_t x = cents == 0 ? marker : left + static_cast<int32_t>((right - left) * (cents + 100) / 200.0);
        places.push_back(x);
        int32_t ticked = 0;
        for (int32_t dx = -1; dx <= 1; ++dx)
            ticked += inked(x + dx, bottom + tick / 2 + 1) ? 1 : 0;
        EXPECT_GE(ticked, 1);
        int32_t inkLeft = 1 << 30, inkRight = -1;
        for (int32_t y = bottom + tick + 1; y <= room; ++y)
            for (int32_t px = x - reach; px <= x + reach; ++px)
                if (inked(px, y)) {
                    inkLeft = std::min(inkLeft, px);
                    inkRight = std::max(inkRight, px);
                }
        ASSERT_GE(inkRight, inkLeft);
        EXPECT_NEAR((inkLeft + inkRight) / 2.0, x, 2.0 * factor);
        // The label alone: no wider text runs through its place.
        EXPECT_GT(inkLeft, x - reach);
        EXPECT_LT(inkRight, x + reach);
    }
    // Nothing but the ticks and labels in the scale's room.
    int32_t stray = 0;
    for (int32_t y = bottom + 1; y <= room; ++y)
        for (int32_t x = left; x <= right; ++x)
            if (inked(x, y) && std::none_of(places.begin(), places.end(), [&](int32_t p) { return std::abs(x - p) <= reach; }))
                ++stray;
    EXPECT_EQ(stray, 0);
}

constexpr double kIdle = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(Displays, TuningScale,
                         ::testing::Values(ScaleCase{"Wibbock", "Silver (standard sliders)", 1.0, kIdle},
                                           ScaleCase{"Wibbock", "Silver (standard sliders)", 2.0, kIdle},
                                           ScaleCase{"Istrevo", "Silver", 1.0, kIdle},
                                           ScaleCase{"Istrevo", "Silver", 2.0, kIdle},
                                           ScaleCase{"Istrevo", "Silver", 1.0, 20.0},
                                           ScaleCase{"Istrevo", "Silver", 2.0, 20.0}),
                         [](const auto& info) {
                             return std::string(info.param.product) + (info.param.factor == 1.0 ? "At100" : "At200") +
                                    (std::isnan(info.param.toneCents) ? "Idle" : "WithANote");
                         });

}  // namespace tuningscaletest
