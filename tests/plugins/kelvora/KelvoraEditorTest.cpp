// The compressor's panel, built headless through the editor-opened
// operation: its controls, the computed curve's graph against the reference
// curve, the gain-reduction meter and level graph fed by Process, the custom
// shape's editing reaching the sound, and closing.
#include "framework/controls/YCaptionButton.h"
#include "framework/core/YValueText.h"
#include "framework/editors/YGraphEditor.h"
#include "plugins/kelvora/KelvoraAudioEffectPlugin.h"
#include "plugins/kelvora/KelvoraDeliverable.h"
#include "tests/plugins/YEffectEditorTestSupport.h"
#include "tests/plugins/YEffectTestSupport.h"
#include "tests/plugins/kelvora/KelvoraReference.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Plugin = KelvoraAudioEffectPlugin;
using Effect = YEffectTest::Effect<Plugin, &KelvoraAudioEffectPluginInterface>;
using YEffectTest::EditorWindow;
using YEffectTest::Signal;

constexpr uint32_t kGround = 0xFF000000u;

Signal Constant(int32_t channels, int32_t frames, float value)
{
    return Signal(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(frames), value));
}

// The first painted row of a column from the top of the rectangle; -1 for
// none.
int32_t TopPainted(const YBitmap& b, const YRect& r, int32_t column)
{
    for (int32_t y = r.top; y <= r.bottom; ++y)
        if (b.GetPixel(column, y) != kGround)
            return y;
    return -1;
}

int32_t Brightness(uint32_t pixel)
{
    return static_cast<int32_t>((pixel & 0xFF) + ((pixel >> 8) & 0xFF) + ((pixel >> 16) & 0xFF));
}

TEST(KelvoraEditor, BuildsThePanelIntoTheUserArea)
{
    Effect fx(48000, 2);
    EditorWindow w(420, 500);
    w.Open(fx);
    for (const char* id : {"sidechain", "highpass", "lowpass", "shapeeditor", "dBaxis", "output", "gainreduction"})
        EXPECT_NE(FindControl(w.window, id), nullptr) << id;
    // The side chain is off: its panel starts collapsed, with its two
    // switches in the caption.
    YControl& sideChain = w.Require("sidechain");
    EXPECT_TRUE(sideChain.IsCollapsed());
    ASSERT_EQ(sideChain.GetCaptionButtons().size(), 2u);
    EXPECT_EQ(Text(sideChain.GetCaptionButtons()[0]->identifier), "enabled");
    EXPECT_EQ(Text(sideChain.GetCaptionButtons()[1]->identifier), "SideChainPlay");

    auto& editor = static_cast<YGraphEditor&>(w.Require("shapeeditor"));
    ASSERT_EQ(editor.Graphs().size(), 3u);
    EXPECT_EQ(editor.Graphs()[0], &fx.plugin->FunctionGraph());
    EXPECT_EQ(editor.Graphs()[1], &fx.plugin->ShapeGraph());
    EXPECT_EQ(editor.Graphs()[2], &fx.plugin->LevelGraph());
    EXPECT_EQ(fx.plugin->GetGraphEditor(), &editor);
    EXPECT_GT(editor.GetCurrentHeight(), 200);
    // The axis texts are the decibels of the squared values.
    EXPECT_EQ(Text(editor.Area().valueToTextX(0.5)), Text(YVolumeToText(0.25)));

    // Switching the side chain on from the caption reaches the effect.
    sideChain.GetCaptionButtons()[0]->StoreSwitched(true);
    fx.plugin->sideChainMaxFrequency = 5000;
    fx.plugin->OnEditorChange();
    EXPECT_TRUE(fx.plugin->LowPassActive());

    w.Close(fx);
    EXPECT_EQ(fx.plugin->GetGraphEditor(), nullptr);
}

// The dB axis and the two bars below the graph span exactly the graph's
// columns, so the scale's labels stand on the graph's grid lines.
TEST(KelvoraEditor, TheScaleAndBarsBelowTheGraphShareItsColumns)
{
    Effect fx(48000, 2);
    EditorWindow w(420, 500);
    w.Open(fx);
    auto& editor = static_cast<YGraphEditor&>(w.Require("shapeeditor"));
    const YRect& g = editor.Area().GraphRect();
    ASSERT_GT(g.right - g.left, 100);
    for (const char* id : {"dBaxis", "output", "gainreduction"}) {
        YControl& c = w.Require(id);
        const YRect r = c.GetClientRect();
        EXPECT_EQ(c.GetWindowX() + r.left, editor.GetWindowX() + g.left) << id;
        EXPECT_EQ(c.GetWindowX() + r.right, editor.GetWindowX() + g.right) << id;
    }
    w.Close(fx);
}

TEST(KelvoraEditor, TheCurveGraphFollowsTheTransferFunction)
{
    struct Case
    {
        const char* name;
        double threshold, ratio;
        int32_t knee;
        double kneeSize;
    } cases[] = {
        {"hard", 0.5, 4.0, 0, 0.25},
        {"chord", 0.6, 8.0, 1, 0.8},
        {"circle", 0.4, 3.0, 2, 1.0},
        {"identity", 1.0, 1.0, 0, 0.0},
    };
    for (const Case& c : cases) {
        Effect fx(44100, 2);
        EditorWindow w(420, 500);
        w.Open(fx);
        fx.Set(Plugin::Threshold, c.threshold);
        fx.Set(Plugin::Ratio, c.ratio);
        fx.Set(Plugin::KneeSize, c.kneeSize);
        fx.SetItem(Plugin::KneeModeParameter, c.knee);
        const KelvoraTest::ReferenceCurve curve(c.threshold, c.ratio, c.knee, c.kneeSize);

        auto& editor = static_cast<YGraphEditor&>(w.Require("shapeeditor"));
        YGraphArea& area = editor.Area();
        const YRect& r = area.GraphRect();
        ASSERT_GT(r.right - r.left, 100);
        YBitmap b(editor.GetCurrentWidth(), editor.GetCurrentHeight());
        b.Fill(kGround);
        ASSERT_TRUE(fx.plugin->FunctionGraph().flags & YGraph::Visible);
        fx.plugin->FunctionGraph().Paint(b, area, YColor(0xFFFFFFFFu));
        // The row of the curve at a column; the sub-pixel line towards the
        // next column reaches that column's row.
        const auto row = [&](int32_t column) {
            const double at = (column - r.left) / double(r.right - r.left);
            return r.bottom - std::sqrt(curve.Out(at * at)) * (r.bottom - r.top);
        };
        for (double u = 0.05; u < 1.0; u += 0.05) {
            const int32_t column = static_cast<int32_t>(std::lround(r.left + u * (r.right - r.left)));
            const int32_t top = TopPainted(b, r, column);
            EXPECT_GE(top, std::floor(row(column + 1)) - 1) << c.name << " column " << column;
            EXPECT_LE(top, std::floor(row(column) + 0.5) + 1) << c.name << " column " << column;
        }
    }
}

TEST(KelvoraEditor, TheGainReductionMeterShowsTheReductionOfAKnownSignal)
{
    Effect fx(48000, 2);
    EditorWindow w(420, 500);
    w.Open(fx);
    // Instant detection of a constant 0.8: the envelope is 0.8.
    fx.Set(Plugin::Attack, 0.0);
    fx.Set(Plugin::Release, 0.0);
    fx.Set(Plugin::RMSLength, 0.0);
    fx.Set(Plugin::Threshold, 0.5);
    fx.Set(Plugin::Ratio, 4.0);
    fx.Run(Constant(2, 1024, 0.8f));
    fx.Call(YPluginOperation::ProcessUpdate);
    const KelvoraTest::ReferenceCurve curve(0.5, 4.0, 0, 0.0);
    const double g = curve.GainFactor(0.8);
    ASSERT_LT(g, 0.9);
    EXPECT_NEAR(fx.plugin->GetMeters().reductionStart.load(), std::sqrt(g), 1e-7);
    // The level graph shows one line (linked) at the envelope's root.
    EXPECT_EQ(fx.plugin->LevelGraph().Count(), 1);
    EXPECT_NEAR(fx.plugin->LevelGraph().Value(0), std::sqrt(0.8), 1e-6);

    // Painted: the bar hangs from the right end down to sqrt(g).
    YControl& meter = w.Require("gainreduction");
    const YBitmap picture = w.Paint();
    const int32_t left = meter.GetWindowX(), right = left + meter.GetCurrentWidth() - 1;
    const int32_t y = meter.GetWindowY() + meter.GetCurrentHeight() / 2;
    ASSERT_GT(right - left, 100);
    int32_t firstLit = -1;
    const int32_t faint = Brightness(picture.GetPixel(left, y));
    for (int32_t x = left; x <= right; ++x)
        if (Brightness(picture.GetPixel(x, y)) > faint + 30) {
            firstLit = x;
            break;
        }
    ASSERT_GE(firstLit, 0);
    EXPECT_NEAR((firstLit - left) / double(right - left), std::sqrt(g), 0.03);
    EXPECT_GT(Brightness(picture.GetPixel(right - 1, y)) + Brightness(picture.GetPixel(right, y)), 2 * faint + 30);

    // Below the threshold no reduction shows: the bar is empty.
    fx.Run(Constant(2, 1024, 0.1f));
    fx.Call(YPluginOperation::ProcessUpdate);
    EXPECT_EQ(fx.plugin->GetMeters().reductionStart.load(), 1.000000001);
    const YBitmap quiet = w.Paint();
    for (int32_t x = left; x <= right; x += 7)
        EXPECT_LE(Brightness(quiet.GetPixel(x, y)), faint + 15) << x;
}

TEST(KelvoraEditor, ADragOnTheCustomShapeChangesTheSound)
{
    Effect fx(48000, 1);
    EditorWindow w(420, 500);
    w.Open(fx);
    fx.Set(Plugin::Attack, 0.0);
    fx.Set(Plugin::Release, 0.0);
    fx.Set(Plugin::RMSLength, 0.0);
    fx.SetSwitch(Plugin::CustomShape, true);
    // Switched on, the shape starts from the curve and is the one shown.
    Plugin& p = *fx.plugin;
    EXPECT_TRUE(p.ShapeGraph().flags & YGraph::Visible);
    EXPECT_TRUE(p.ShapeGraph().flags & YGraph::Enabled);
    EXPECT_FALSE(p.FunctionGraph().flags & YGraph::Visible);
    ASSERT_EQ(p.Shape().PointCount(), 3);
    const double before = fx.Run(Constant(1, 256, 0.5f))[0][255];

    // Drag the middle point (threshold 0.5, sqrt(T) = 0.5) down by a fifth.
    auto& editor = static_cast<YGraphEditor&>(w.Require("shapeeditor"));
    const YRect& r = editor.Area().GraphRect();
    const YEnvelopePoint middle = p.Shape().points[1];
    const int32_t x = static_cast<int32_t>(std::lround(r.left + middle.x * (r.right - r.left)));
    const int32_t y = static_cast<int32_t>(std::lround(r.bottom - middle.y * (r.bottom - r.top)));
    const int32_t ox = editor.GetWindowX(), oy = editor.GetWindowY();
    auto mouse = [&](uint32_t type, int32_t px, int32_t py, uint8_t state) {
        YSystemEvent e;
        e.type = type;
        e.x = px + ox;
        e.y = py + oy;
        e.inputState = state;
        w.window.DispatchEvent(e);
    };
    mouse(YSystemEvent::LeftButtonDown, x, y, YSystemEvent::LeftButtonBit);
    mouse(YSystemEvent::MouseMove, x, y + (r.bottom - r.top) / 5, YSystemEvent::LeftButtonBit);
    mouse(YSystemEvent::LeftButtonUp, x, y + (r.bottom - r.top) / 5, 0);
    w.windows->ProcessEvents();
    ASSERT_LT(p.Shape().points[1].y, middle.y - 0.1);

    // The new curve is in force: at the point's input the output is the
    // point's output.
    const double u = p.Shape().points[1].x, v = p.Shape().points[1].y;
    const float level = static_cast<float>(u * u);
    const double after = fx.Run(Constant(1, 256, level))[0][255];
    EXPECT_NEAR(after, v * v, 1e-4);
    const double again = fx.Run(Constant(1, 256, 0.5f))[0][255];
    EXPECT_LT(again, before - 0.01);
}

} // namespace

namespace {

// The parameter panel enables a control by the descriptor's options: "Knee
// size" is off exactly while the knee is hard.
TEST(KelvoraEditor, TheKneeSizeIsDisabledForTheParameterPanelWhileTheKneeIsHard)
{
    Effect fx(48000, 2);
    const YParameterDescriptor& kneeSize = *fx.plugin->GetInfo().Parameter(Plugin::KneeSize);
    for (const auto& [knee, enabled] : {std::pair{1, true}, std::pair{0, false}, std::pair{2, true}}) {
        SCOPED_TRACE(knee);
        fx.SetItem(Plugin::KneeModeParameter, knee);
        EXPECT_EQ((kneeSize.options & YParameterOption::Enabled) != 0, enabled);
    }
}

} // namespace
