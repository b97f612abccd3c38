// The limiter's panel, built headless through the editor-opened operation:
// the transfer graph against the closed-form curves, and the input level
// marker fed by Process.
#include "framework/core/YValueText.h"
#include "framework/editors/YGraphEditor.h"
#include "plugins/gorveth/GorvethAudioEffectPlugin.h"
#include "plugins/gorveth/GorvethDeliverable.h"
#include "tests/plugins/YEffectEditorTestSupport.h"
#include "tests/plugins/YEffectTestSupport.h"
#include "tests/plugins/gorveth/GorvethReference.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Plugin = GorvethAudioEffectPlugin;
using Effect = YEffectTest::Effect<Plugin, &GorvethAudioEffectPluginInterface>;
using YEffectTest::EditorWindow;

constexpr uint32_t kGround = 0xFF000000u;

int32_t TopPainted(const YBitmap& b, const YRect& r, int32_t column)
{
    for (int32_t y = r.top; y <= r.bottom; ++y)
        if (b.GetPixel(column, y) != kGround)
            return y;
    return -1;
}

TEST(GorvethEditor, TheTransferGraphIsTheSaturationCurve)
{
    struct Case
    {
        int32_t mode;
        double threshold;
    } cases[] = {{0, 0.8}, {1, 0.5}, {3, 0.3}, {4, 0.8}, {6, 0.6}};
    for (const Case& c : cases) {
        Effect fx(44100, 2);
        EditorWindow w(420, 360);
        w.Open(fx);
        auto& editor = static_cast<YGraphEditor&>(w.Require("shapeeditor"));
        ASSERT_EQ(editor.Graphs().size(), 2u);
        EXPECT_EQ(editor.Graphs()[0], &fx.plugin->TransferGraph());
        EXPECT_EQ(editor.Graphs()[1], &fx.plugin->MarkerGraph());
        EXPECT_EQ(editor.GetMinimalClientWidth(), 180);
        EXPECT_NE(dynamic_cast<YAxisRendererVolumedBLinear*>(editor.Area().horizontal), nullptr);
        EXPECT_EQ(Text(editor.Area().valueToTextX(0.5)), Text(YVolumeToText(0.5)));

        fx.Set(Plugin::Threshold, c.threshold);
        fx.SetItem(Plugin::Mode, c.mode);
        const GorvethTest::ReferenceSaturator sat(c.mode, c.threshold * c.threshold);
        YGraphArea& area = editor.Area();
        const YRect& r = area.GraphRect();
        ASSERT_GT(r.right - r.left, 100);
        YBitmap b(editor.GetCurrentWidth(), editor.GetCurrentHeight());
        b.Fill(kGround);
        fx.plugin->TransferGraph().Paint(b, area, YColor(0xFFFFFFFFu));
        const auto row = [&](int32_t column) {
            return r.bottom - sat((column - r.left) / double(r.right - r.left)) * (r.bottom - r.top);
        };
        for (double u = 0.05; u < 1.0; u += 0.05) {
            const int32_t column = static_cast<int32_t>(std::lround(r.left + u * (r.right - r.left)));
            const int32_t top = TopPainted(b, r, column);
            EXPECT_GE(top, std::floor(row(column + 1)) - 1) << c.mode << " column " << column;
            EXPECT_LE(top, std::floor(row(column) + 0.5) + 1) << c.mode << " column " << column;
        }
    }
}

TEST(GorvethEditor, TheMarkerFollowsTheGainedInputLevel)
{
    Effect fx(48000, 2);
    // Clipping hard: the output's level is not the input's.
    fx.SetItem(Plugin::Mode, 6);
    fx.Set(Plugin::Threshold, 0.3);
    fx.Set(Plugin::Gain, 6.0);
    const double gIn = std::pow(10.0, 6.0 / 20.0);
    // Closed: the marker stays where it was.
    fx.Run(YEffectTest::Sine(2, 4096, 1000.0, 48000.0, 0.3), true, 256);
    EXPECT_EQ(fx.plugin->MarkerLevel(), 0.0);

    EditorWindow w(420, 360);
    w.Open(fx);
    // In place: the level read is the input's, before it is processed.
    fx.Run(YEffectTest::Sine(2, 8192, 1000.0, 48000.0, 0.3), true, 256);
    EXPECT_NEAR(fx.plugin->MarkerLevel(), 0.3 * gIn, 0.01);
    EXPECT_NEAR(fx.plugin->MarkerGraph().Value(0), fx.plugin->MarkerLevel(), 1e-12);

    // Painted as a line across the graph at that level.
    auto& editor = static_cast<YGraphEditor&>(w.Require("shapeeditor"));
    YBitmap b(editor.GetCurrentWidth(), editor.GetCurrentHeight());
    b.Fill(kGround);
    fx.plugin->MarkerGraph().Paint(b, editor.Area(), YColor(0xFFFFFFFFu));
    const YRect& r = editor.Area().GraphRect();
    const int32_t x = static_cast<int32_t>(std::floor(YVerticalLineGraph<1>::Column(editor.Area(), 0.3 * gIn)));
    int32_t lit = 0;
    for (int32_t dx = -1; dx <= 1; ++dx)
        lit += b.GetPixel(x + dx, (r.top + r.bottom) / 2) != kGround;
    EXPECT_GT(lit, 0);
    EXPECT_EQ(b.GetPixel(x - 5, (r.top + r.bottom) / 2), kGround);

    w.Close(fx);
    const double before = fx.plugin->MarkerLevel();
    fx.Run(YEffectTest::Sine(2, 1024, 1000.0, 48000.0, 0.05), true, 256);
    EXPECT_EQ(fx.plugin->MarkerLevel(), before);
}

// The transfer graph's area is a faint tint of the accent under a curve in
// the accent itself, two style units wide at every scale.
TEST(GorvethEditor, TheTransferFillIsFaintAndTheCurveInTheAccent)
{
    Effect fx(44100, 2);
    EditorWindow w(420, 360);
    w.Open(fx);
    auto& editor = static_cast<YGraphEditor&>(w.Require("shapeeditor"));
    YGraphArea& area = editor.Area();
    const uint32_t coral = 0xFFF2795Fu;
    const auto red = [](uint32_t p) { return static_cast<double>((p >> 16) & 0xFF); };
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        area.marginScale = scale;
        const YRect& r = area.GraphRect();
        YBitmap b(editor.GetCurrentWidth(), editor.GetCurrentHeight());
        b.Fill(kGround);
        fx.plugin->TransferGraph().Paint(b, area, YColor(coral));
        const int32_t column = (r.left + r.right) / 2;
        const int32_t top = TopPainted(b, r, column);
        ASSERT_GT(top, r.top);
        // The fill, well below the curve: at most a fifth of the accent.
        const uint32_t inside = b.GetPixel(column, (top + r.bottom) / 2);
        EXPECT_GT(red(inside), 0);
        EXPECT_LE(red(inside) / red(coral), 0.2);
        // The curve: rows in (nearly) the full accent, as many as its width.
        int32_t full = 0;
        for (int32_t y = top; y <= std::min(r.bottom, top + 8); ++y)
            full += red(b.GetPixel(column, y)) >= 0.8 * red(coral) ? 1 : 0;
        EXPECT_GE(full, static_cast<int32_t>(scale * 2) - 1);
    }
    area.marginScale = 1.0;
}

} // namespace
