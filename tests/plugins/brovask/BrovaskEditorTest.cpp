/*
 * Builds the analyser graph and meters panel in a test window, plays sine blocks through the
 * effect and checks what the controls show. The fixture's helpers share one effect, one window and
 * the current graph pointer. The usual path is Open, Play, then an explicit refresh such as
 * UpdateNormalisation, ProcessUpdate or Idle, because the checks read state that those calls bring
 * up to date. Close may come at any point in a test, and TearDown repeats it harmlessly.
 */
#include "plugins/brovask/BrovaskEditor.h"

#include "framework/editors/YPeakMeterAxis.h"
#include "framework/editors/YSpectralAnalyzerEditor.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YDrawerToYBitmap.h"
#include "framework/widgets/YButton.h"
#include "plugins/brovask/BrovaskAudioEffectPlugin.h"
#include "tests/plugins/YEditorTestSupport.h"
#include "tests/plugins/YPluginTextSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int32_t kRate = 44100;

class BrovaskEditorTest : public ::testing::Test
{
protected:
    // The format is set before any editor exists, so Open finds an effect that already has two
    // channels and a rate.
    void SetUp() override { effect->SetFormat(2, kRate); }
    void TearDown() override { Close(); }
    YSpectralAnalyzerGraphEditor& Open()
    {
        graph = &BrovaskBuildEditor(window, *effect);
        // Place runs after the build, so the widths and positions the tests compare belong to a
        // window that already holds its controls.
        screen.Place();
        return *graph;
    }
    void Close()
    {
        // TearDown calls Close even when a test has closed the editor itself; the null graph makes
        // that second call do nothing.
        if (graph == nullptr)
            return;
        // The effect lets go of its graph and meter pointers first. With the order reversed it
        // would hold pointers to deleted controls in between.
        effect->DestroyEditor(nullptr);
        window.DeleteChildren(0);
        graph = nullptr;
    }
    // n frames of a sine on both channels (the right at half the level).
    void Play(double hz, double amplitude, int32_t frames)
    {
        constexpr int32_t block = 512;
        std::vector<float> left(block), right(block), outLeft(block), outRight(block);
        float* ins[] = {left.data(), right.data()};
        float* outs[] = {outLeft.data(), outRight.data()};
        // Whole blocks are played, so the length rounds up: 44100 frames become 87 blocks, 44544
        // frames. The phase comes from position, which carries on across blocks and calls, so the
        // sine has no jump at a block edge that would spread its spectrum.
        for (int32_t done = 0; done < frames; done += block) {
            for (int32_t i = 0; i < block; ++i) {
                const double t = static_cast<double>(position + i) / kRate;
                left[i] = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hz * t));
                right[i] = 0.5f * left[i];
            }
            position += block;
            effect->Process(nullptr, ins, outs, block);
        }
    }

    // The effect outlives the editor's controls.
    std::unique_ptr<BrovaskAudioEffectPlugin> effect = std::make_unique<BrovaskAudioEffectPlugin>();
    // Members are destroyed in reverse order, so the window and its controls go before the effect
    // declared above. The reference below binds to a member of screen and has to follow it.
    YEditorTestWindow screen{900, 400};
    YWindow& window = screen.window;
    YSpectralAnalyzerGraphEditor* graph = nullptr;
    int64_t position = 0;
};

TEST_F(BrovaskEditorTest, ThePanelHoldsTheGraphAndTheMetersInOrder)
{
    YSpectralAnalyzerGraphEditor& g = Open();
    EXPECT_EQ(window.GetClientControl(), &g);
    EXPECT_EQ(effect->analyzer.graphEditor, &g);
    EXPECT_TRUE(effect->meters.IsAttached());
    auto* meters = dynamic_cast<BrovaskMetersPanel*>(window.Children().back());
    ASSERT_NE(meters, nullptr);
    EXPECT_EQ(YNarrowText(meters->GetID()), "Meters");
    std::vector<std::string> order;
    // The order of the children is the order being tested. The entries at 1, 2 and 4 are compared
    // by ID; the count is asserted first so that those indexes exist.
    for (YControl* c : meters->Children())
        order.push_back(YNarrowText(c->GetID()));
    ASSERT_EQ(order.size(), 5u);
    EXPECT_EQ(order[1], "Peak");
    EXPECT_EQ(order[2], "Spacer");
    EXPECT_EQ(order[4], "LU");
    EXPECT_EQ(effect->meters.item[0] != nullptr, true);
    // The loudness slot points at the feed inside the control, not at the control itself, so it is
    // valid no longer than the panel is.
    EXPECT_EQ(effect->meters.item[1], &meters->Loudness()->feed);
    // The loudness axis: -36 to 18 in steps of 6.
    std::vector<std::string> labels, expected;
    for (const auto& label : meters->LoudnessAxis()->Renderer().Labels())
        labels.push_back(YNarrowText(label->text));
    // Ten labels, both ends included: (18 + 36) / 6 + 1.
    for (int32_t v = -36; v <= 18; v += 6)
        expected.push_back(std::to_string(v));
    EXPECT_EQ(labels, expected);
    // The meters sit right of the graph.
    EXPECT_GE(meters->GetPositionInParentX(), g.GetPositionInParentX() + g.GetCurrentWidth());

    Close();
    EXPECT_EQ(effect->analyzer.graphEditor, nullptr);
    EXPECT_FALSE(effect->meters.IsAttached());
    EXPECT_EQ(effect->meters.item[0], nullptr);
    EXPECT_EQ(effect->meters.item[1], nullptr);
}

TEST_F(BrovaskEditorTest, AToneShowsItsPeakAtItsFrequencyAndReachesTheMeters)
{
    YSpectralAnalyzerSettings& s = effect->analyzer.settings;
    // The analyser is switched on before the editor opens and the tone plays; the override colour
    // gives the curve a pure red that the pixel test below can find.
    s.enabled = true;
    s.processors[0].overrideColor = true;
    s.processors[0].color = YColor(0xFFFF0000u);
    s.processors[0].fill = false;
    YSpectralAnalyzerGraphEditor& g = Open();
    Play(1000, 0.5, kRate);
    g.UpdateNormalisation();
    const float* values = g.Curve(0, 0).Linear();
    int32_t peak = 0;
    // Finds the highest of the 1024 curve points; the strict comparison keeps the first of equals.
    // The index then looks up the centre frequency in mainMap, which has to lie within 990 to 1010
    // Hz.
    for (int32_t i = 1; i < 1024; ++i)
        if (values[i] > values[peak])
            peak = i;
    EXPECT_NEAR(effect->analyzer.mainMap.centres[peak], 1000.0, 1000.0 * 0.01);

    // The painted curve, in its own red, reaches the top of the graph at
    // 1 kHz (normalised) and stays low at 60 Hz.
    YBitmap picture(g.GetCurrentWidth(), g.GetCurrentHeight());
    picture.Fill(0xFF000000u);
    YDrawerToYBitmap drawer(&picture);
    g.PaintContent(drawer);
    const YRect& r = g.Area().GraphRect();
    const auto column = [&](double hz) {
        // The axis is logarithmic over three decades, 20 Hz to 20 kHz. For 1000 Hz, log10(50) / 3
        // gives about 0.57 of the width; for 60 Hz, log10(3) / 3 gives about 0.16.
        return static_cast<int32_t>(std::lround(r.left + (std::log10(hz) - std::log10(20.0)) / 3 * (r.right - r.left)));
    };
    // The highest row whose pixel is mostly red.
    const auto top = [&](int32_t x) {
        for (int32_t y = r.top; y <= r.bottom; ++y) {
            const uint32_t p = picture.GetPixel(x, y);
            // The low green limit keeps white or grey pixels, such as bright lines or text, from
            // passing as the curve.
            if (((p >> 16) & 0xFF) > 0x80 && ((p >> 8) & 0xFF) < 0x40)
                return y;
        }
        // A column without red answers one row below the graph. The 1 kHz check therefore fails if
        // no curve is painted, while the 60 Hz check accepts a curve that is absent there.
        return r.bottom + 1;
    };
    EXPECT_LE(top(column(1000)), r.top + 3);
    EXPECT_GT(top(column(60)), (r.top + r.bottom) / 2);
    // Meters: the peak meter holds the left channel's peak, the loudness
    // meter shows a level.
    effect->ProcessUpdate();
    auto* meters = dynamic_cast<BrovaskMetersPanel*>(window.Children().back());
    ASSERT_NE(meters, nullptr);
    // The left channel peaks at 0.5 and the right at 0.25, so 0.5 shows that the louder channel is
    // the one held.
    EXPECT_NEAR(meters->Peak()->Maximum(), 0.5, 1e-3);
    EXPECT_GT(meters->Loudness()->BarPosition(), 0.0);
    EXPECT_GT(meters->Loudness()->feed.displayed[0], 0.0);
    // The handler is called directly so that the value text is refreshed now, without waiting for
    // a notification.
    meters->Invalidator().OnInvalidateHandler(YOnNotifyParams{nullptr, 0});
    const std::string text = YNarrowText(meters->Loudness()->ValueButton()->GetText());
    EXPECT_NE(text, "silence");
    EXPECT_NE(text, " ");
}

TEST_F(BrovaskEditorTest, ReopeningStartsAFreshAnalysisAndFreshMeters)
{
    effect->analyzer.settings.enabled = true;
    Open();
    Play(1000, 0.5, kRate / 2);
    Close();
    // While closed nothing is analysed or metered; audio still passes.
    Play(3000, 0.5, kRate / 4);
    YSpectralAnalyzerGraphEditor& g = Open();
    g.UpdateNormalisation();
    // The graph was reopened with no audio since, so a maximum near zero proves that neither the
    // first tone nor the one played while closed was carried over.
    EXPECT_LT(g.NormalisationMaximum(), 1e-6f);
    auto* meters = dynamic_cast<BrovaskMetersPanel*>(window.Children().back());
    ASSERT_NE(meters, nullptr);
    EXPECT_EQ(meters->Peak()->Maximum(), 0.0);
    EXPECT_EQ(meters->Loudness()->feed.integratedCount[0], 0);
}

TEST_F(BrovaskEditorTest, IdleLaysTheWindowOutAgainWhenTheMetersNeedMoreRoom)
{
    YSpectralAnalyzerGraphEditor& g = Open();
    auto* meters = dynamic_cast<BrovaskMetersPanel*>(window.Children().back());
    ASSERT_NE(meters, nullptr);
    const int32_t width = meters->GetCurrentWidth(), graphWidth = g.GetCurrentWidth();
    // Nothing changed: nothing moves.
    effect->Idle();
    EXPECT_EQ(meters->GetCurrentWidth(), width);
    // The loudness meter asks for more room (a wider value text, say).
    meters->Loudness()->SetMinimalClientSize(meters->Loudness()->GetMinimalClientWidth() + 60,
                                             meters->Loudness()->GetMinimalClientHeight());
    // Asking for more room does not resize the meter by itself. This check makes sure the growth
    // seen below comes from Idle.
    EXPECT_LT(meters->Loudness()->GetCurrentWidth(), meters->Loudness()->GetMinimalClientWidth());
    effect->Idle();
    EXPECT_GE(meters->Loudness()->GetCurrentWidth(), meters->Loudness()->GetMinimalWidth());
    // The panel has to widen along with the loudness meter inside it, and the next check demands
    // that the graph shrinks by exactly the same number of pixels.
    EXPECT_GT(meters->GetCurrentWidth(), width);
    // The graph gives up the room the meters take.
    EXPECT_EQ(graphWidth - g.GetCurrentWidth(), meters->GetCurrentWidth() - width);
    EXPECT_GE(meters->GetPositionInParentX(), g.GetPositionInParentX() + g.GetCurrentWidth());
    // Closed: idle touches nothing.
    Close();
    // Idle reaches the panel through this pointer, so it has to be null before Idle runs again
    // with the controls deleted.
    EXPECT_EQ(effect->metersPanel, nullptr);
    effect->Idle();
}

} // namespace

namespace {

TEST_F(BrovaskEditorTest, OpeningTheEditorBuildsItIntoTheUserArea)
{
    YControl* areas[2] = {&window, nullptr};  // user area, side area
    effect->CreateEditor(areas);
    auto* built = dynamic_cast<YSpectralAnalyzerGraphEditor*>(window.GetClientControl());
    ASSERT_NE(built, nullptr);
    // This test goes through CreateEditor instead of Open, so it stores the graph itself;
    // otherwise Close would return early in TearDown and leave the editor attached.
    graph = built;
    EXPECT_EQ(effect->analyzer.graphEditor, built);
    EXPECT_TRUE(effect->meters.IsAttached());
    effect->CreateEditor(nullptr);  // no areas: nothing more is built
    EXPECT_EQ(window.GetClientControl(), built);
}

} // namespace
