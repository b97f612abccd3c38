// The pitch corrector's tuning indicator as the host opens the editor and
// plays a tone 30 cents sharp at the least correction, in a dark and a light
// style at 100 % and 200 %: both bars' outlines and fills stand out from the
// ground (3:1), the note and the cents labels read on it (4.5:1). The
// tuner's and the corrector's displays span their window's width.
#include "framework/core/YColor.h"
#include "framework/controls/YWindow.h"
#include "framework/graphics/YBitmap.h"
#include "plugins/wibbock/WibbockEditor.h"
#include "tests/framework/controls/YControlTestSupport.h"
#include "tests/tools/frameshot/YFrameshotTestSupport.h"
#include "tools/frameshot/FrameshotHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace tuningbarscontrast {

struct Look
{
    const char* style;
    double factor;
};

void PrintTo(const Look& look, std::ostream* out) { *out << look.style << " at " << look.factor; }

class TuningBarsContrast : public YFrameshotTest::HostTest, public ::testing::WithParamInterface<Look>
{
};

// The value attributes of the shown markup, in order.
std::vector<int32_t> ShownValues(const std::string& markup)
{
    std::vector<int32_t> values;
    for (size_t at = markup.find("value="); at != std::string::npos; at = markup.find("value=", at + 6))
        values.push_back(std::stoi(markup.substr(at + 6)));
    return values;
}

// The highest contrast on the ground among the pixels of a window rectangle.
double MostContrast(const YBitmap& picture, const YRect& r, uint32_t ground)
{
    double most = 1.0;
    for (int32_t y = r.top; y <= r.bottom; ++y)
        for (int32_t x = r.left; x <= r.right; ++x)
            most = std::max(most, YContrastRatio(picture.GetPixel(x, y) | 0xFF000000u, ground));
    return most;
}

TEST_P(TuningBarsContrast, BarsAndTextsReadOnTheGround)
{
    const Look look = GetParam();
    const FrameshotProduct* product = FindFrameshotProduct("Wibbock");
    ASSERT_NE(product, nullptr);
    FrameshotInstallStyle(*product, (std::string(Y_STYLE_DIR "/") + look.style + ".yrf").c_str(), look.factor);
    FrameshotHost host(*product);
    const int32_t depth = host.Plugin().FindParameterName("Depth (Auto-tune)");
    ASSERT_GE(depth, 0);
    host.Plugin().SetParameter(depth, 0.0, false);
    // A tone with a few harmonics, 30 cents above the A at 220 Hz.
    const double hertz = 220.0 * std::exp2(30.0 / 1200.0);
    host.ProcessSignal(1, nullptr);
    host.OpenEditor();
    host.ProcessSignal(static_cast<int32_t>(FrameshotHost::SampleRate) / FrameshotHost::BlockSize, [&](int32_t, int64_t frame) {
        const double phase = 2 * std::numbers::pi * hertz * static_cast<double>(frame) / FrameshotHost::SampleRate;
        return static_cast<float>(0.4 * std::sin(phase) + 0.2 * std::sin(2 * phase) + 0.1 * std::sin(3 * phase));
    });
    host.Idle();
    YWindow* window = YWindow::FromNativeWindow(host.EditorWindow());
    ASSERT_NE(window, nullptr);
    auto* indicator = dynamic_cast<WibbockTuningIndicator*>(FindControl(*window, "Log"));
    ASSERT_NE(indicator, nullptr);
    indicator->Invalidate();
    host.Idle();
    const YBitmap picture = host.Capture();
    const std::string shown = Utf8(indicator->Shown());
    const std::vector<int32_t> values = ShownValues(shown);
    ASSERT_EQ(values.size(), 2u) << shown;
    ASSERT_EQ(indicator->Bars().size(), 2u);
    const int32_t ox = indicator->GetWindowX(), oy = indicator->GetWindowY();
    // The ground: the indicator's commonest colour.
    std::map<uint32_t, int32_t> counts;
    for (int32_t y = oy; y < oy + indicator->GetCurrentHeight(); ++y)
        for (int32_t x = ox; x < ox + indicator->GetCurrentWidth(); ++x)
            ++counts[picture.GetPixel(x, y) | 0xFF000000u];
    const uint32_t ground =
        std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "input" : "output");
        // Both bars off centre: the input by the tone's deviation, the
        // output by what the least depth leaves of it.
        ASSERT_GE(values[i], i == 0 ? 25 : 8) << shown;
        const YRect& bar = indicator->Bars()[i];
        const int32_t left = ox + bar.left, right = ox + bar.right, top = oy + bar.top, bottom = oy + bar.bottom;
        const int32_t mid = (top + bottom) / 2;
        // The outline, left and right, and along the top.
        EXPECT_GE(YContrastRatio(picture.GetPixel(left + 1, mid) | 0xFF000000u, ground), 3.0);
        EXPECT_GE(YContrastRatio(picture.GetPixel(right - 1, mid) | 0xFF000000u, ground), 3.0);
        EXPECT_GE(YContrastRatio(picture.GetPixel((left + right) / 4, top + 1) | 0xFF000000u, ground), 3.0);
        // Every pixel of the fill, from beside the centre marker to before
        // the value's end (the bars span -100 ... +100 cents).
        const auto at = [&](double cents) { return left + static_cast<int32_t>((right - left) * (cents + 100) / 200.0); };
        double least = 100.0;
        for (int32_t y = top + 2; y <= bottom - 2; ++y)
            for (int32_t x = at(0) + 3; x < at(values[i]) - 1; ++x)
                least = std::min(least, YContrastRatio(picture.GetPixel(x, y) | 0xFF000000u, ground));
        EXPECT_GE(least, 3.0);
    }
    // The note, left of the bars, and the cents labels under them.
    const YRect& first = indicator->Bars().front();
    const YRect& last = indicator->Bars().back();
    EXPECT_GE(MostContrast(picture, YRect{ox, oy + first.top, ox + first.left - 1, oy + last.bottom}, ground), 4.5);
    EXPECT_GE(MostContrast(picture, YRect{ox + last.left, oy + last.bottom + indicator->ScaleY(5), ox + last.right,
                                          oy + indicator->GetCurrentHeight() - 1},
                           ground),
              4.5);
}

INSTANTIATE_TEST_SUITE_P(Styles, TuningBarsContrast,
                         ::testing::Values(Look{"Default", 1.0}, Look{"Default", 2.0},
                                           Look{"Silver (standard sliders)", 1.0},
                                           Look{"Silver (standard sliders)", 2.0}),
                         [](const auto& info) {
                             return std::string(info.param.style[0] == 'D' ? "Default" : "Silver") +
                                    (info.param.factor == 1.0 ? "At100" : "At200");
                         });

struct Display
{
    const char* product;
    const char* style;
    double factor;
};

void PrintTo(const Display& d, std::ostream* out) { *out << d.product << " at " << d.factor; }

class TuningDisplayWidth : public YFrameshotTest::HostTest, public ::testing::WithParamInterface<Display>
{
};

TEST_P(TuningDisplayWidth, TheBarsSpanTheWindow)
{
    const Display d = GetParam();
    const FrameshotProduct* product = FindFrameshotProduct(d.product);
    ASSERT_NE(product, nullptr);
    FrameshotInstallStyle(*product, (std::string(Y_STYLE_DIR "/") + d.style + ".yrf").c_str(), d.factor);
    FrameshotHost host(*product);
    host.OpenEditor();
    const YBitmap picture = host.Capture();
    YWindow* window = YWindow::FromNativeWindow(host.EditorWindow());
    ASSERT_NE(window, nullptr);
    YControl* display = FindControl(*window, "Log");
    ASSERT_NE(display, nullptr);
    ASSERT_NE(display->GetParent(), nullptr);
    // As wide as the room its parent gives it.
    const YRect& room = display->GetParent()->GetClientRect();
    EXPECT_EQ(display->GetCurrentWidth(), room.right - room.left + 1);
    // The longest line drawn across it (a bar's outline) in the picture.
    const int32_t ox = display->GetWindowX(), oy = display->GetWindowY();
    const uint32_t ground = picture.GetPixel(ox + 1, oy + 1) | 0xFF000000u;
    int32_t longest = 0;
    for (int32_t y = oy; y < oy + display->GetCurrentHeight(); ++y) {
        int32_t run = 0;
        for (int32_t x = ox; x < ox + display->GetCurrentWidth(); ++x) {
            run = YContrastRatio(picture.GetPixel(x, y) | 0xFF000000u, ground) >= 3.0 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    EXPECT_GE(longest, host.EditorWidth() * 8 / 10);
}

INSTANTIATE_TEST_SUITE_P(Products, TuningDisplayWidth,
                         ::testing::Values(Display{"Istrevo", "Silver", 1.0}, Display{"Istrevo", "Silver", 2.0},
                                           Display{"Wibbock", "Silver (standard sliders)", 1.0},
                                           Display{"Wibbock", "Default", 2.0}),
                         [](const auto& info) {
                             return std::string(info.param.product) + (info.param.factor == 1.0 ? "At100" : "At200");
                         });

}  // namespace tuningbarscontrast
