// The analyser with both channels shown, as the host opens it at 100 % in
// each style: the left spectrum in the product's accent, the right one in a
// colour of a clearly other hue, both readable on the graph's well.
#include "framework/core/YColor.h"
#include "framework/editors/YSpectralAnalyzerEditor.h"
#include "framework/graphics/YBitmap.h"
#include "framework/shell/YTarnwellAudioEffectPlugin.h"
#include "framework/styles/YTexturedStyle.h"
#include "framework/widgets/YWidgetSupport.h"
#include "plugins/brovask/BrovaskAudioEffectPlugin.h"
#include "tests/tools/frameshot/YFrameshotTestSupport.h"
#include "tools/frameshot/FrameshotHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace spectrumchannelcolours {

class SpectrumChannelColours : public YFrameshotTest::HostTest, public ::testing::WithParamInterface<const char*>
{
};

// Hue distance on the 0..255 circle of YColor::GetHSV.
uint32_t HueApart(YColor a, YColor b)
{
    uint32_t ha = 0, hb = 0, s = 0, v = 0;
    a.GetHSV(ha, s, v);
    b.GetHSV(hb, s, v);
    const uint32_t d = ha > hb ? ha - hb : hb - ha;
    return std::min(d, 256 - d);
}

TEST_P(SpectrumChannelColours, TheTwoChannelsHaveHuesApartAndReadOnTheWell)
{
    const FrameshotProduct* product = FindFrameshotProduct("Brovask");
    ASSERT_NE(product, nullptr);
    FrameshotInstallStyle(*product, (std::string(Y_STYLE_DIR "/") + GetParam()).c_str(), 1.0);
    FrameshotHost host(*product);
    auto* effect = dynamic_cast<BrovaskAudioEffectPlugin*>(host.Plugin().GetEffect());
    ASSERT_NE(effect, nullptr);
    YSpectralAnalyzerSettings& s = effect->analyzer.settings;
    s.enabled = true;
    s.channelMode = YSpectralAnalyzerChannelLeftAndRight;
    s.processors[0].fill = false;
    effect->ApplySettings(true);
    host.OpenEditor();
    auto* graph = dynamic_cast<YSpectralAnalyzerGraphEditor*>(effect->analyzer.graphEditor);
    ASSERT_NE(graph, nullptr);
    ASSERT_TRUE(graph->CurveShown(0, 1));
    // A tone at 1 kHz on the left and at 5 kHz on the right, a second long.
    constexpr double Rate = FrameshotHost::SampleRate;
    host.ProcessSignal(static_cast<int32_t>(Rate) / FrameshotHost::BlockSize, [](int32_t channel, int64_t frame) {
        const double hz = channel == 0 ? 1000.0 : 5000.0;
        return static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * hz * static_cast<double>(frame) / Rate));
    });
    graph->UpdateNormalisation();
    graph->Invalidate();
    host.Idle();
    const YBitmap picture = host.Capture();

    const YRect r = graph->Area().GraphRect();
    const int32_t x0 = graph->GetWindowX(), y0 = graph->GetWindowY();
    const uint32_t well = picture.GetPixel(x0 + r.left + 2, y0 + r.bottom - 2) | 0xFF000000u;
    // The first pixel from the top of the column that stands out from the
    // well: the curve's peak there.
    const auto peakColour = [&](double hz) {
        const auto x = static_cast<int32_t>(
            std::lround(r.left + (std::log10(hz) - std::log10(20.0)) / 3 * (r.right - r.left)));
        YColor best(0u);
        double contrast = 0;
        for (int32_t dx = -2; dx <= 2; ++dx)
            for (int32_t y = r.top; y <= r.top + (r.bottom - r.top) / 4; ++y) {
                const uint32_t p = picture.GetPixel(x0 + x + dx, y0 + y) | 0xFF000000u;
                if (const double c = YContrastRatio(p, well); c > contrast) {
                    contrast = c;
                    best = YColor(p);
                }
            }
        return best;
    };
    const YColor left = peakColour(1000), right = peakColour(5000);
    EXPECT_GE(YContrastRatio(left.value, well), 3.0) << std::hex << left.value << " on " << well;
    EXPECT_GE(YContrastRatio(right.value, well), 3.0) << std::hex << right.value << " on " << well;
    // A sixth of the circle apart at least (60 degrees).
    EXPECT_GE(HueApart(left, right), 43u) << std::hex << left.value << " and " << right.value;
    // The left one is the accent's hue.
    const YColor accent = YTexturedStyle::AccentOnGround(YWidgetStyleOf(*graph), well);
    ASSERT_NE(accent.Alpha(), 0u);
    EXPECT_LE(HueApart(left, accent), 8u) << std::hex << left.value << " against the accent " << accent.value;
}

INSTANTIATE_TEST_SUITE_P(Styles, SpectrumChannelColours,
                         ::testing::Values("Default.yrf", "Silver.yrf", "Silver (standard sliders).yrf"),
                         [](const auto& info) { return std::string(info.index == 0 ? "Default" : info.index == 1 ? "Silver" : "SilverStandardSliders"); });

}  // namespace spectrumchannelcolours
