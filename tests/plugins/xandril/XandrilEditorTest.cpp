// The wave shaper's panel, built headless through the editor-opened
// operation: a drag on the drawn curve reaches the rendered output in each
// of the four coordinate modes.
#include "framework/core/YValueText.h"
#include "framework/editors/YGraphEditor.h"
#include "plugins/xandril/XandrilAudioEffectPlugin.h"
#include "plugins/xandril/XandrilDeliverable.h"
#include "tests/plugins/YEffectEditorTestSupport.h"
#include "tests/plugins/YEffectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Plugin = XandrilAudioEffectPlugin;
using Effect = YEffectTest::Effect<Plugin, &XandrilAudioEffectPluginInterface>;
using YEffectTest::EditorWindow;
using YEffectTest::Signal;

// The straight segments (0, 0), (px, py), (1, 1) at x.
double Segments(double x, double px, double py)
{
    // px must lie strictly between 0 and 1, or one of the divisions fails. With (0.5, 0.75), x =
    // 0.25 gives 0.375 and x = 0.75 gives 0.875.
    return x <= px ? py * x / px : py + (1.0 - py) * (x - px) / (1.0 - px);
}

// Each mode maps the magnitude to the curve's coordinate, applies the curve and maps back, so a
// straight diagonal cancels out. In mode 1 with the point (0.5, 0.75), m = 0.25 becomes 0.5, then
// 0.75, then 0.5625.
double ShapedMagnitude(int mode, double m, double px, double py)
{
    switch (mode) {
    case 0: return Segments(m, px, py);
    case 1: return std::pow(Segments(std::sqrt(m), px, py), 2);
    case 2: return std::pow(Segments(std::cbrt(m), px, py), 3);
    default: return std::log2(1.0 + Segments(std::exp2(m) - 1.0, px, py));
    }
}

TEST(XandrilEditor, OpensWithTheShapeEditor)
{
    Effect fx(44100, 2);
    EditorWindow w(420, 420);
    w.Open(fx);
    auto& editor = static_cast<YGraphEditor&>(w.Require("shapeeditor"));
    ASSERT_EQ(editor.Graphs().size(), 1u);
    // Addresses are compared, not contents: the editor must work on the effect's own graph and
    // envelope, or a drag would never reach the sound.
    EXPECT_EQ(editor.Graphs()[0], &fx.plugin->ShapeGraph());
    EXPECT_EQ(fx.plugin->GetGraphEditor(), &editor);
    EXPECT_EQ(&fx.plugin->ShapeGraph().GetEnvelope(), &fx.plugin->Shape());
    // The axis shows levels, not raw coordinates: a height of 0.5 squared is 0.25.
    EXPECT_EQ(Text(editor.Area().valueToTextY(0.5)), Text(YVolumeToText(0.25)));
    EXPECT_EQ(Text(fx.plugin->ShapeGraph().pointText(YEnvelopePoint(0.5, 1.0))),
              "In : " + Text(YVolumeToText(0.25)) + "\nOut : " + Text(YVolumeToText(1.0)));
    // Closing must also clear the effect's pointer to the editor, which would otherwise outlive
    // the control.
    w.Close(fx);
    EXPECT_EQ(fx.plugin->GetGraphEditor(), nullptr);
}

TEST(XandrilEditor, ADragOnTheCurveChangesTheRenderedOutputInEveryMode)
{
    for (int mode = 0; mode < 4; ++mode) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        Effect fx(48000, 2);
        fx.SetItem(Plugin::ShapingMode, mode);
        fx.Set(Plugin::DryWet, 1.0);
        fx.plugin->SnapParameters();
        Plugin& p = *fx.plugin;
        // Lies on the diagonal, so the curve stays the identity while the mouse gets a point to
        // grab. Index 1 keeps the points in order of x.
        p.Shape().points.insert(p.Shape().points.begin() + 1, YEnvelopePoint(0.5, 0.5));
        p.Update();
        EditorWindow w(420, 420);
        w.Open(fx);
        const Signal in = YEffectTest::LevelSweep(2, 2000, -40.0, 0.0);
        const Signal identity = fx.Run(in);
        for (int32_t i = 0; i < 2000; i += 97)
            ASSERT_NEAR(identity[0][i], in[0][i], 1e-6) << i;

        // Drag the middle point up by a quarter of the graph's height.
        auto& editor = static_cast<YGraphEditor&>(w.Require("shapeeditor"));
        const YRect& r = editor.Area().GraphRect();
        const int32_t x = static_cast<int32_t>(std::lround(r.left + 0.5 * (r.right - r.left)));
        // Pixel rows count downwards and curve values upwards, hence the subtraction from the
        // bottom.
        const int32_t y = static_cast<int32_t>(std::lround(r.bottom - 0.5 * (r.bottom - r.top)));
        const int32_t lift = (r.bottom - r.top) / 4;
        // Takes positions relative to the editor and adds its place in the window, since the event
        // is dispatched through the window.
        auto mouse = [&](uint32_t type, int32_t px, int32_t py, uint8_t state) {
            YSystemEvent e;
            e.type = type;
            e.x = px + editor.GetWindowX();
            e.y = py + editor.GetWindowY();
            e.inputState = state;
            w.window.DispatchEvent(e);
        };
        mouse(YSystemEvent::LeftButtonDown, x, y, YSystemEvent::LeftButtonBit);
        mouse(YSystemEvent::MouseMove, x, y - lift, YSystemEvent::LeftButtonBit);
        mouse(YSystemEvent::LeftButtonUp, x, y - lift, 0);
        w.windows->ProcessEvents();
        // Still three points: the drag moved the existing one and did not add another.
        ASSERT_EQ(p.Shape().PointCount(), 3);
        // Whole pixels put the point near (0.5, 0.75), not exactly on it, so the expected curve is
        // built from where it really landed.
        const double px = p.Shape().points[1].x, py = p.Shape().points[1].y;
        ASSERT_GT(py, 0.7);

        const Signal out = fx.Run(in);
        double moved = 0;
        for (int32_t c = 0; c < 2; ++c)
            for (int32_t i = 0; i < 2000; ++i) {
                const double e = in[c][i];
                // The curve works on the magnitude, and the sample's sign is put back afterwards.
                const double expected = std::copysign(ShapedMagnitude(mode, std::fabs(e), px, py), e);
                ASSERT_NEAR(out[c][i], expected, 1e-6) << c << " " << i;
                moved = std::max(moved, std::fabs(double(out[c][i]) - identity[c][i]));
            }
        // Makes sure the drag changed the sound audibly far beyond the 1e-6 tolerance.
        EXPECT_GT(moved, 0.05);
    }
}

} // namespace
