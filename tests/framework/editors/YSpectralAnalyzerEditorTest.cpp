/*
 * Checks the spectrum analyser's graph editor, its settings window and its colour map through the
 * state they leave in the analyser. The colour map tests work on plain values. The others share a
 * fixture that owns a lock, an analyser and at most one editor inside a test window. A typical
 * test builds the editor, feeds a sine under the lock or operates a control, calls Notified() and
 * then reads the analyser's settings, its applied values and the editor's curves. The editor
 * registers itself with the analyser, so it has to be deleted before the analyser goes.
 */
#include "framework/editors/YSpectralAnalyzerEditor.h"

#include "framework/controls/YLayoutSide.h"
#include "framework/editors/YColorMapEditor.h"
#include "framework/editors/YEnvelopeEditorControl.h"
#include "framework/editors/YSpectralAnalyzerSettingsWindow.h"
#include "framework/graphics/YDrawerToYBitmap.h"
#include "framework/io/YXmlItem.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YCheckBox.h"
#include "framework/widgets/YColorSelectButton.h"
#include "framework/widgets/YSwitcher.h"
#include "framework/widgets/YTracker.h"
#include "tests/framework/editors/YEditorsTestSupport.h"
#include "tests/framework/widgets/YWidgetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Used both for setting up the analyser and for generating the sines. The two must agree, or a
// 1000 Hz tone would peak at another display frequency.
constexpr double kRate = 44100;

// Picks one channel out of a packed colour: shift 0 is blue, 8 green, 16 red and 24 alpha.
uint32_t Byte(uint32_t colour, int32_t shift)
{
    return (colour >> shift) & 0xFF;
}

TEST(YColorMap, ColoursForValuesBlendNeighboursWithEightBitWeights)
{
    const YValueToColor<5> map = YAdvancedSpectrumColorMap();
    struct Case
    {
        double value;
        int32_t low, high;  // colours mixed
        uint32_t weight;    // of the higher one, out of 255
    } cases[] = {
        {0.0, 0, 1, 0}, {0.1, 0, 1, 127}, {0.5, 2, 3, 127}, {0.9, 3, 4, 255}, {1.0, 3, 4, 255}, {-3.0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        const uint32_t got = YColorMapAt(map, c.value).value;
        for (int32_t shift = 0; shift < 32; shift += 8) {
            const uint32_t lo = Byte(map.colors[c.low].value, shift), hi = Byte(map.colors[c.high].value, shift);
            // The weights add up to 255 but the sum is divided by 256, so results come out
            // slightly low. With a high byte of 255, a low byte of 0 and weight 127, 32385 >> 8
            // gives 126.
            EXPECT_EQ(Byte(got, shift), (hi * c.weight + lo * (255 - c.weight)) >> 8) << c.value << " " << shift;
        }
    }
    // A full byte comes out as 254, and below 0.2 the map fades from
    // transparent towards half-transparent black.
    EXPECT_EQ(YColorMapAt(map, 1.0).value, 0xFEFE0000u);
    // Colours 0 and 1 differ in alpha while both are black, so between them the alpha rises and
    // the colour bytes stay 0.
    EXPECT_EQ(Byte(YColorMapAt(map, 0.0).value, 24), 0u);
    EXPECT_GT(Byte(YColorMapAt(map, 0.15).value, 24), Byte(YColorMapAt(map, 0.05).value, 24));
    EXPECT_EQ(YColorMapAt(map, 0.15).value & 0x00FFFFFFu, 0u);
}

// The text form puts alpha last (RRGGBBAA) while the packed value puts it first: "11223344" loads
// as 0x44112233, and the opaque blue 0xFF0000FF is stored as "0000FFFF".
TEST(YColorMap, StoresFiveColoursAndLoadsOnlyThoseItFinds)
{
    YValueToColor<5> map = YAdvancedSpectrumColorMap();
    YXmlItem stored("Colors");
    YSerializeColorMap(map, stored, true);
    EXPECT_EQ(Text(stored.GetAttribute(YString("Color2"), YString())), "0000FFFF");

    // Filled with a colour that the stored map does not use, so an entry the load skipped would
    // show up in the comparison.
    YValueToColor<5> loaded;
    for (YColor& c : loaded.colors)
        c = YColor(0xFF123456u);
    YSerializeColorMap(loaded, stored, false);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(loaded.colors[i].value, map.colors[i].value) << i;

    // Loads over a map that is already filled. The four colours without an attribute must keep
    // their values rather than fall back to a default.
    auto only = ParseXml("<Colors Color2=\"11223344\"/>");
    YSerializeColorMap(loaded, *only, false);
    EXPECT_EQ(loaded.colors[2].value, 0x44112233u);
    for (int32_t i : {0, 1, 3, 4})
        EXPECT_EQ(loaded.colors[i].value, map.colors[i].value) << i;
}

// Fixture for the tests that need a live analyser. The lock is declared before the analyser, so it
// is destroyed after it, and the analyser's pointer to it holds for the analyser's whole life.
class AnalyzerEditorTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        window.SetSizeX(600);
        window.SetSizeY(400);
        // The lock and the enabled switch are set before the settings are applied, so each test
        // starts with a running analyser.
        analyzer.lock = &lock;
        analyzer.settings.enabled = true;
        analyzer.ApplySettings(kRate, true);
    }
    void TearDown() override
    {
        // Tests that delete the editor themselves set the pointer to null, which makes this delete
        // do nothing.
        delete editor;  // before the analyser it shows
        WidgetTest::TearDown();
    }
    // Overwrites the editor pointer without deleting the previous editor, so a second call in one
    // test must come after deleting the first and clearing the pointer.
    YSpectralAnalyzerGraphEditor& Make()
    {
        editor = new YSpectralAnalyzerGraphEditor(&window, analyzer);
        editor->ComputeMinimalSizes();
        Place(*editor, 0, 0, 600, 400);
        return *editor;
    }
    // Feeds n samples of a sine, continuing where the last call stopped so that consecutive blocks
    // join without a jump. The second channel carries the same sine at half the amplitude and is
    // passed on when channels is 2. The samples are computed first, and the lock is held just for
    // handing them to the analyser.
    void Sine(double hz, double amplitude, int32_t n, int32_t channels = 1)
    {
        std::vector<float> x(static_cast<size_t>(n)), y(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) {
            x[i] = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hz * (phase + i) / kRate));
            y[i] = 0.5f * x[i];
        }
        phase += n;
        const float* data[] = {x.data(), y.data()};
        YScopedLock hold(&lock);
        analyzer.Input(data, n, channels);
    }
    template <class Control>
    Control& Get(YSpectralAnalyzerSettingsWindow& w, const char* identifier)
    {
        // The result is null both when no control has the identifier and when the one found is of
        // another type, so this checks the kind of control as well.
        auto* control = dynamic_cast<Control*>(w.Find(identifier));
        EXPECT_NE(control, nullptr) << identifier;
        return *control;
    }

    YLock lock;
    YSpectralAnalyzerAdvanced analyzer;
    YSpectralAnalyzerGraphEditor* editor = nullptr;
    // Position of the next sample, counted in samples and not in radians.
    double phase = 0;
};

// The editor's lifetime switches the analysis on and off: input before it exists leaves the level
// empty, and deleting it clears the analyser's back pointer and its listener.
TEST_F(AnalyzerEditorTest, TheEditorLetsTheAnalyserTakeInputUntilItGoes)
{
    Sine(1000, 0.5, 8192);
    EXPECT_EQ(analyzer.channel1.levels[0].filled, 0);  // no editor: nothing taken
    YSpectralAnalyzerGraphEditor& e = Make();
    EXPECT_EQ(analyzer.graphEditor, &e);
    EXPECT_EQ(Text(e.GetID()), "Graph");
    Sine(1000, 0.5, 44100);
    // Brings the normalisation maximum up to date with the curve. The tests call it after new
    // input or a reset, before they read the maximum.
    e.UpdateNormalisation();
    const float* display = e.Curve(0, 0).Linear();
    int32_t peak = 0;
    for (int32_t i = 1; i < kYDisplayPoints; ++i)
        if (display[i] > display[peak])
            peak = i;
    // The peak may fall between two display points, so 1 percent, here 990 to 1010 Hz, is allowed.
    EXPECT_NEAR(analyzer.mainMap.centres[peak], 1000.0, 1000.0 * 0.01);
    EXPECT_FLOAT_EQ(e.NormalisationMaximum(), display[peak]);
    delete editor;
    editor = nullptr;
    EXPECT_EQ(analyzer.graphEditor, nullptr);
    EXPECT_EQ(analyzer.channel1.listeners.Count(), 0);
}

// Strip numbers are counted over the shown curves that have a strip, kind by kind and channel by
// channel within a kind. Kind 2 is shown without a strip.
TEST_F(AnalyzerEditorTest, AppearanceNumbersTheStripsAndLightensTheSecondChannel)
{
    YSpectralAnalyzerSettings& s = analyzer.settings;
    s.channelMode = YSpectralAnalyzerChannelLeftAndRight;
    s.processors[0].showColorValues = true;
    s.processors[1].enabled = true;
    s.processors[1].showColorValues = true;
    s.processors[1].overrideColor = false;
    s.processors[2].enabled = true;
    s.processors[2].showColorValues = false;
    s.processors[0].overrideColor = true;
    s.processors[0].color = YColor(0xFF0000ACu);
    s.alpha = 0.5;
    // Applied before the editor is built, so the checks below see what construction alone makes of
    // the settings.
    analyzer.ApplySettings(kRate, true);
    YSpectralAnalyzerGraphEditor& e = Make();
    // Kinds 0 and 1 on both channels: strips 0, 1 (kind 0) and 2, 3 (kind 1).
    EXPECT_EQ(e.Curve(0, 0).colorStripIndex, 0);
    EXPECT_EQ(e.Curve(0, 1).colorStripIndex, 1);
    EXPECT_EQ(e.Curve(1, 0).colorStripIndex, 2);
    EXPECT_EQ(e.Curve(1, 1).colorStripIndex, 3);
    EXPECT_FALSE(e.CurveShown(3, 0));
    EXPECT_TRUE(e.CurveShown(2, 1));
    EXPECT_FALSE(e.Curve(2, 0).showColorStrip);
    EXPECT_EQ(e.Curve(0, 0).ownColour.value, 0xFF0000ACu);
    // Value 0xAC is at least 128: lowered by 64; 0x40 is raised by 64. The
    // hue stays blue (the integer HSV round trip may leave a little green).
    const auto blueOnly = [](YColor c, uint32_t blue) {
        EXPECT_EQ(c.Alpha(), 255u);
        EXPECT_EQ(Byte(c.value, 0), blue);
        EXPECT_LE(Byte(c.value, 8), 2u);
        EXPECT_EQ(Byte(c.value, 16), 0u);
    };
    blueOnly(e.Curve(0, 1).ownColour, 0x6C);
    // 0x40 is 64 and rises to 128 (0x80); 0xF0 is 240 and drops to 176 (0xB0).
    blueOnly(YSecondChannelColour(YColor(0xFF000040u)), 0x80);
    blueOnly(YSecondChannelColour(YColor(0xFF0000F0u)), 0xB0);
    EXPECT_EQ(e.Curve(1, 0).ownColour.Alpha(), 0u);  // the style's colour
    EXPECT_DOUBLE_EQ(e.Curve(1, 0).opacity, 0.5);
    EXPECT_DOUBLE_EQ(e.Sonogram().opacity, 0.5);  // sonogram alpha 1 x opacity 0.5
    // In a one-channel mode the second channel's curves do not show.
    s.channelMode = YSpectralAnalyzerChannelMix;
    // Changing the setting alone is not enough: this reaction applies it and restyles the curves.
    // With the second channel gone, kind 1 moves from strip 2 up to strip 1.
    e.React(YSpectralAnalyzerGraphEditor::Reaction::ApplyResetup);
    EXPECT_FALSE(e.CurveShown(0, 1));
    EXPECT_EQ(e.Curve(1, 0).colorStripIndex, 1);
}

// The buttons are found by their position among the editor's children, so the order of the
// captions checked first is what the indices further down rely on.
TEST_F(AnalyzerEditorTest, TheButtonBarSwitchesAndAppliesItsSettings)
{
    YSpectralAnalyzerGraphEditor& e = Make();
    auto* bar = new YLayoutTop(&e);
    YSpectralAnalyzerButtonOptions options;
    options.pre = true;
    e.CreateButtons(e, *bar, options);
    std::vector<std::string> captions;
    for (YControl* c : e.Children())
        if (auto* b = dynamic_cast<YButton*>(c))
            captions.push_back(Text(b->GetText()));
    EXPECT_EQ(captions, (std::vector<std::string>{"Analyzer", "Sonogram", "Settings", "Pre", "Pause", "Normalize",
                                                  "Reset", "Copy", "Paste"}));
    // As a style sizes them.
    for (YControl* c : e.Children())
        c->SetMinimalClientSize(40, 20);
    // Minimal sizes have to be recomputed after the children were given theirs, and before the
    // tree is placed, or the bar would be laid out from outdated sizes.
    e.ComputeMinimalSizes();
    window.PlaceTree();
    // The buttons take the top; the graph starts below them.
    std::vector<YButton*> buttons;
    for (YControl* c : e.Children())
        if (auto* b = dynamic_cast<YButton*>(c))
            buttons.push_back(b);
    ASSERT_EQ(buttons.size(), 9u);
    YButton* analyzerButton = buttons[0];
    EXPECT_GT(analyzerButton->GetCurrentHeight(), 0);
    EXPECT_GT(e.Area().GraphRect().top, analyzerButton->GetPositionInParentY() + analyzerButton->GetCurrentHeight());

    // The fixture starts with the analyser enabled, so this click switches it off. Both the
    // setting and the applied copy are checked, after Notified() has run.
    analyzerButton->OnClick(1, 1);
    Notified();
    EXPECT_FALSE(analyzer.settings.enabled);
    EXPECT_FALSE(analyzer.enabledApplied);
    EXPECT_FALSE(e.CurveShown(0, 0));
    // The analyser is still switched off here, so the processor of kind 0 exists for the
    // sonogram's sake alone.
    YButton* sonogram = buttons[1];
    sonogram->OnClick(1, 1);
    Notified();
    EXPECT_TRUE(analyzer.sonogramApplied);
    EXPECT_NE(analyzer.channel1.processors[0][0], nullptr);  // the sonogram needs kind 0
    EXPECT_TRUE(e.Sonogram().flags & YGraph::Visible);
    // Index 3 is "Pre" because the side-chain button was not offered; with both offered it would
    // be index 4.
    YButton* pre = buttons[3];
    pre->OnClick(1, 1);
    Notified();
    EXPECT_TRUE(analyzer.settings.pre);
}

// "Side-chain" and "Pre" show only where the owner offers them, in their
// place of the bar, and each click switches the setting it is bound to.
TEST_F(AnalyzerEditorTest, OfferedSourceTogglesShowAndDriveTheirSettings)
{
    struct Case
    {
        bool sideChain, pre;
        std::vector<std::string> sources;
    } cases[] = {
        {false, false, {}},
        {true, false, {"Side-chain"}},
        {false, true, {"Pre"}},
        {true, true, {"Side-chain", "Pre"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("side chain ") + (c.sideChain ? "offered" : "not offered") + ", pre " +
                     (c.pre ? "offered" : "not offered"));
        // Both start off in each case, so the first click below must switch a setting on and the
        // second must switch it off again.
        analyzer.settings.useSideChain = analyzer.settings.pre = false;
        YSpectralAnalyzerGraphEditor& e = Make();
        auto* bar = new YLayoutTop(&e);
        e.CreateButtons(e, *bar, YSpectralAnalyzerButtonOptions{false, c.sideChain, c.pre});
        std::vector<YButton*> buttons;
        std::vector<std::string> captions;
        for (YControl* child : e.Children())
            if (auto* b = dynamic_cast<YButton*>(child)) {
                buttons.push_back(b);
                captions.push_back(Text(b->GetText()));
            }
        std::vector<std::string> expected{"Analyzer", "Sonogram", "Settings"};
        expected.insert(expected.end(), c.sources.begin(), c.sources.end());
        for (const char* rest : {"Pause", "Normalize", "Reset", "Copy", "Paste"})
            expected.push_back(rest);
        EXPECT_EQ(captions, expected);
        for (size_t i = 0; i < c.sources.size(); ++i) {
            // The offered sources follow the three fixed buttons Analyzer, Sonogram and Settings,
            // hence the offset of 3.
            YButton* toggle = buttons[3 + i];
            bool& setting = c.sources[i] == "Pre" ? analyzer.settings.pre : analyzer.settings.useSideChain;
            EXPECT_TRUE(toggle->switchable);
            toggle->OnClick(1, 1);
            Notified();
            EXPECT_TRUE(setting) << c.sources[i];
            toggle->OnClick(1, 1);
            Notified();
            EXPECT_FALSE(setting) << c.sources[i];
        }
        // Removed here because the next round's Make() overwrites the pointer; null also keeps
        // TearDown() from deleting it twice.
        delete editor;
        editor = nullptr;
    }
    EXPECT_FALSE(analyzer.settings.pre);
    EXPECT_FALSE(analyzer.settings.useSideChain);
}

TEST_F(AnalyzerEditorTest, ResetDiscardsWhatWasMeasured)
{
    YSpectralAnalyzerGraphEditor& e = Make();
    analyzer.settings.processors[3].enabled = true;
    analyzer.ApplySettings(kRate, true);
    Sine(1000, 0.5, 44100);
    e.UpdateNormalisation();
    ASSERT_GT(e.NormalisationMaximum(), 0);
    // The reset empties the measured data; the maximum follows at the next UpdateNormalisation(),
    // so that call is repeated before the check.
    e.OnReset(YOnClickParams{});
    e.UpdateNormalisation();
    EXPECT_LT(e.NormalisationMaximum(), 1e-6f);
}

// One window is used throughout and each step builds on the state left by the one before, so the
// steps cannot be reordered freely: super-resolution, for example, has to bring the size down from
// the 8192 chosen first.
TEST_F(AnalyzerEditorTest, SettingsWindowChangesReachTheAnalyser)
{
    YSpectralAnalyzerGraphEditor& e = Make();
    YSpectralAnalyzerSettingsWindow w(e, true);
    w.PlaceTree();
    ASSERT_EQ(analyzer.FFTSize(), 4096);

    // FFT size: resetup at the new size.
    auto& fft = Get<YSwitcher>(w, "FFTSize");
    // One step takes the setting to 3 and doubles the size from 4096 to 8192. The sample buffer of
    // the first level must grow with it.
    fft.StepValue(1, false);
    Notified();
    EXPECT_EQ(analyzer.settings.fftSize, 3);
    EXPECT_EQ(analyzer.FFTSize(), 8192);
    EXPECT_EQ(analyzer.channel1.levels[0].samples.Count(), 8192);

    // The window type is applied without discarding the measured curve.
    Sine(1000, 0.5, 44100);
    e.UpdateNormalisation();
    const float before = e.NormalisationMaximum();
    ASSERT_GT(before, 0);
    Get<YSwitcher>(w, "WindowType").StepValue(1, false);
    Notified();
    EXPECT_EQ(analyzer.settings.windowType, 3);
    // The maximum is recomputed with no new input in between. An equal value therefore means the
    // curve survived the change, whereas a reset would have brought it close to zero.
    e.UpdateNormalisation();
    EXPECT_FLOAT_EQ(e.NormalisationMaximum(), before);

    // Super-resolution fixes the size at 2048.
    Get<YCheckBox>(w, "SuperResolution").Toggle();
    Notified();
    EXPECT_TRUE(analyzer.settings.superResolution);
    EXPECT_EQ(analyzer.FFTSize(), 2048);

    // Resolution: the display floor and the editor's range.
    auto& resolution = Get<YTracker>(w, "Resolution");
    resolution.StepValue(-1, false);
    Notified();
    EXPECT_EQ(analyzer.settings.resolutionDb, -61);
    EXPECT_EQ(analyzer.displayFloor, -61);
    EXPECT_EQ(e.Area().yMinimum, -61);

    // Channel mode: the second channel is analysed.
    auto& mode = Get<YSwitcher>(w, "ChannelMode");
    mode.StepValue(1, false);
    Notified();
    EXPECT_EQ(analyzer.channelModeApplied, YSpectralAnalyzerChannelLeftAndRight);
    EXPECT_TRUE(e.CurveShown(0, 1));

    // Smoothness reaches the analyser's kernel width.
    const int32_t width = analyzer.smoothingWidth;
    Get<YTracker>(w, "Smoothness").StepValue(5, false);
    Notified();
    EXPECT_GT(analyzer.settings.smoothness, 0.01);
    EXPECT_NE(analyzer.smoothingWidth, width);
}

// Both windows are open on the same editor at once. The five identifiers in the first loop belong
// to the full window alone, while those in the second must be present in the reduced one too.
TEST_F(AnalyzerEditorTest, TheReducedWindowLeavesOutTheFullControls)
{
    YSpectralAnalyzerGraphEditor& e = Make();
    YSpectralAnalyzerSettingsWindow reduced(e, false);
    YSpectralAnalyzerSettingsWindow full(e, true);
    for (const char* id : {"enabled", "freeze", "normalize", "Averaging", "Smoothness"}) {
        EXPECT_EQ(reduced.Find(id), nullptr) << id;
        EXPECT_NE(full.Find(id), nullptr) << id;
    }
    for (const char* id : {"Opacity", "Header", "SuperResolution", "MaximizedSmoothing", "ChannelMode", "Colors",
                           "Prefiltering", "comparecopy", "comparepaste"})
        EXPECT_NE(reduced.Find(id), nullptr) << id;
    EXPECT_EQ(Text(reduced.GetCaption()), "Analyzer settings");
    EXPECT_EQ(Text(reduced.GetID()), "AnalyzerSettings");
}

TEST_F(AnalyzerEditorTest, GroupsAreActiveWhileTheirKindIsEnabled)
{
    YSpectralAnalyzerGraphEditor& e = Make();
    YSpectralAnalyzerSettingsWindow w(e, false);
    w.PlaceTree();
    auto* average = w.Find("AveragePanel");
    auto* maximum = w.Find("MaximumPanel");
    auto* comparison = w.Find("ComparisonPanel");
    ASSERT_NE(average, nullptr);
    ASSERT_NE(maximum, nullptr);
    ASSERT_NE(comparison, nullptr);
    // With the default settings the average is the one group of these three that is enabled.
    EXPECT_TRUE(average->IsEnabled());
    EXPECT_FALSE(maximum->IsEnabled());
    EXPECT_FALSE(comparison->IsEnabled());
    // The Enable toggle of "Maximum" (the group's first child).
    auto* toggle = dynamic_cast<YButton*>(w.Find("Maximum")->Children()[0]);
    ASSERT_NE(toggle, nullptr);
    toggle->OnClick(1, 1);
    Notified();
    // Kind 2 is the maximum. Enabling it through the window has to create its processor in the
    // analyser, activate the panel and show the curve.
    EXPECT_TRUE(analyzer.settings.processors[2].enabled);
    EXPECT_NE(analyzer.channel1.processors[0][2], nullptr);
    EXPECT_TRUE(maximum->IsEnabled());
    EXPECT_TRUE(e.CurveShown(2, 0));

    // A check box of the group restyles its curve.
    YCheckBox* fill = nullptr;
    for (YControl* c : maximum->Children())
        if (Text(c->GetID()) == "FillInterior")
            fill = dynamic_cast<YCheckBox*>(c);
    ASSERT_NE(fill, nullptr);
    fill->Toggle();
    Notified();
    EXPECT_TRUE(analyzer.settings.processors[2].fill);
    EXPECT_TRUE(e.Curve(2, 0).style.fill);
}

TEST_F(AnalyzerEditorTest, SonogramColoursAndPrefilterEditsReachTheAnalyser)
{
    YSpectralAnalyzerGraphEditor& e = Make();
    YSpectralAnalyzerSettingsWindow w(e, false);
    w.PlaceTree();
    YColorMapEditor& colours = *w.ColourMap();
    // Setting the colour does not by itself stand for a user's edit; the PostNotify() after it
    // announces the change, and Notified() follows before the analyser's map is read.
    colours.Button(4)->SetColor(YValueRef<YColor>(YColor(0xFF00FFFFu)));
    colours.Button(4)->PostNotify();
    Notified();
    EXPECT_EQ(analyzer.sonogramColourMap.colors[4].value, 0xFF00FFFFu);

    // A raised prefilter curve lowers the display by the compensation.
    ASSERT_FALSE(analyzer.compensationActive);
    // This is the settings' own curve, changed directly and not through its control, so the
    // control has to post the notification itself.
    YEnvelope& curve = analyzer.settings.prefiltering;
    for (YEnvelopePoint& p : curve.points)
        p.y = 10;  // dB
    w.Prefilter()->PostNotify();
    Notified();
    EXPECT_TRUE(analyzer.compensationActive);
    // With every point at 10 dB the curve is flat, and the factor is 10 to the power of -0.5,
    // about 0.316.
    EXPECT_NEAR(analyzer.compensation[500], std::pow(10.0, -10 / 20.0), 1e-3);
}

TEST_F(AnalyzerEditorTest, TheColourMapEditorPaintsItsGradientOverADottedGround)
{
    YValueToColor<5> map;
    // Transparent below 0.2 (the ground shows), opaque red from 0.4.
    map.colors[0] = map.colors[1] = YColor(0x00000000u);
    for (int32_t i = 2; i < 5; ++i)
        map.colors[i] = YColor(0xFFFF0000u);
    // The editor works on the map through this pointer, so the preset loaded at the end arrives in
    // the local map.
    auto* e = new YColorMapEditor(&window, "Colors", &map);
    e->ComputeMinimalSizes();
    Place(*e, 0, 0, 300, 80);
    const YRect r = e->GradientRect();
    ASSERT_FALSE(r.IsEmpty());
    EXPECT_EQ(r.left, YColorMapEditor::Inset);
    EXPECT_GT(e->Button(0)->GetCurrentHeight(), 0);
    EXPECT_LT(r.bottom, e->Button(0)->GetPositionInParentY());
    YBitmap picture(e->GetCurrentWidth(), e->GetCurrentHeight());
    // Mid-grey differs from the white, black and red that get painted, so pixels left untouched
    // can be told apart.
    picture.Fill(0xFF808080u);
    YDrawerToYBitmap drawer(&picture);
    e->PaintContent(drawer);
    // At the left the first colour is transparent: white dots on black.
    const int32_t y = r.top | 1;
    // (blending rounds a byte by at most 2).
    for (int32_t shift : {0, 8, 16}) {
        // Dots lie where x and y are both odd. Setting the lowest bit gives the first odd
        // coordinate inside the gradient, and the pixel to its right, with an even x, shows the
        // black ground.
        EXPECT_GE(Byte(picture.GetPixel(r.left | 1, y), shift), 0xFDu);
        EXPECT_LE(Byte(picture.GetPixel((r.left | 1) + 1, y), shift), 2u);
    }
    // At the right, red (alpha 254) covers dots and ground alike.
    for (int32_t x : {r.right - 1, r.right - 2}) {
        // The two columns are neighbours, so one of them has a dot beneath it and the other plain
        // ground.
        const uint32_t p = picture.GetPixel(x, y);
        EXPECT_GE(Byte(p, 16), 0xFBu) << x;
        EXPECT_LE(Byte(p, 8), 2u) << x;
        EXPECT_LE(Byte(p, 0), 2u) << x;
    }
    // Outside the inset nothing is painted.
    EXPECT_EQ(picture.GetPixel(1, 1), 0xFF808080u);

    // A preset stores and restores all five colours.
    YXmlItem preset("Preset");
    ASSERT_TRUE(e->StorePreset(preset));
    // Copied before the map is overwritten with black, because the editor restores into that same
    // map.
    const YValueToColor<5> saved = map;
    for (YColor& c : map.colors)
        c = YColor(0xFF000000u);
    ASSERT_TRUE(e->LoadPreset(preset));
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(map.colors[i].value, saved.colors[i].value);
}

TEST_F(AnalyzerEditorTest, CopyAndPasteShowTheMeasuredCurveAsTheComparison)
{
    YSpectralAnalyzerGraphEditor& e = Make();
    Sine(1000, 0.5, 44100);
    e.UpdateNormalisation();
    // Copied out because the pointer leads to the live curve, which the reset below clears.
    std::vector<float> measured(e.Curve(0, 0).Linear(), e.Curve(0, 0).Linear() + kYDisplayPoints);
    e.OnCompareCopy(YOnClickParams{});
    EXPECT_FALSE(e.Comparison().flags & YGraph::Visible);
    analyzer.ResetAll();
    // Pasting also switches the comparison on in the settings; copying alone leaves it hidden.
    e.OnComparePaste(YOnClickParams{});
    EXPECT_TRUE(analyzer.settings.comparisonEnable);
    EXPECT_TRUE(e.Comparison().flags & YGraph::Visible);
    e.UpdateNormalisation();
    // The live curve was reset; the comparison keeps the copied one.
    const float* shown = e.Comparison().Linear();
    // Samples every 97th point. The tolerance has a fixed part for values near zero and a relative
    // part of 1e-4 for larger ones.
    for (int32_t i = 0; i < kYDisplayPoints; i += 97)
        EXPECT_NEAR(shown[i], measured[i], 1e-6f + 1e-4f * measured[i]) << i;
    // With the live curve reset, the maximum has to come from the comparison, so the normalisation
    // takes that curve into account too.
    EXPECT_FLOAT_EQ(e.NormalisationMaximum(), *std::max_element(measured.begin(), measured.end()));
}

} // namespace
