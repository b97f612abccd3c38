// The equalizer's editor built into a window of the headless window system:
// the shape graph under injected mouse input (the bands move, the host
// hears the automation, the filters and the sound follow), the band panel,
// the band window, Reset and the band graph's own state.
#ifndef _WIN32
#include "framework/controls/YCaptionButton.h"
#include "framework/controls/YLayoutGrid.h"
#include "framework/controls/YPanel.h"
#include "framework/core/YRounding.h"
#include "framework/editors/YAreasEditor.h"
#include "framework/editors/YGraphArea.h"
#include "framework/graphics/YKeyCodes.h"
#include "framework/io/YXmlItem.h"
#include "framework/plugin/YAudioPlugin.h"
#include "framework/shell/YTarnwellAudioEffectPlugin.h"
#include "framework/styles/YTexturedStyle.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YCheckBox.h"
#include "framework/widgets/YEdit.h"
#include "framework/widgets/YSwitcher.h"
#include "framework/widgets/YTracker.h"
#include "plugins/quindle/QuindleAudioEffectPlugin.h"
#include "plugins/quindle/QuindleBandWindow.h"
#include "plugins/quindle/QuindleDeliverable.h"
#include "plugins/quindle/QuindleEditor.h"
#include "tests/framework/shell/YShellTestSupport.h"
#include "tests/framework/shell/YShellWindowTestSupport.h"
#include "tests/framework/widgets/YContentTestSupport.h"
#include "tests/framework/widgets/YModalScript.h"
#include "tests/framework/widgets/YWidgetTestSupport.h"
#include "tests/plugins/quindle/QuindleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using E = YSystemEvent;
using Headless = YWindowSystemHeadless;
using Band = QuindleAudioEffectPlugin::BandPoint;
constexpr int32_t kRate = 48000;
constexpr int32_t kFirstBandIndex = 3;  // host index of band 1's first parameter

using ShellWindowTest::RecordingHost;

// Preset files go to a scratch application-data folder.
class QuindleEditorTest : public YAppDataTest
{
protected:
    // The order matters: the window system must exist before the plug-in builds its editor, and
    // the tree must be placed before a test asks for window coordinates. The recorded host
    // messages are cleared last, so tests see just what they cause themselves.
    void SetUp() override
    {
        YAppDataTest::SetUp();
        system = new Headless();
        // NewStyle is virtual and is called here and not in a constructor, so a derived fixture's
        // style is the one used.
        windows = YWindows::Create(nullptr, NewStyle(), system);
        ASSERT_NE(windows, nullptr);
        // The clock is set to manual so that the tests, and not real time, decide how time passes.
        system->SetManualClock(true);
        system->SetWorkArea(YRect{0, 0, 1919, 999});
        owner.SetSizeX(450);
        owner.SetSizeY(520);

        effect = QuindleTest::CreatePlugin(plugin, host, kRate);
        ASSERT_NE(effect, nullptr);
        // CreateEditor takes the address of a control pointer, hence the local variable.
        YControl* area = &owner;
        effect->CreateEditor(&area);
        ASSERT_NE(effect->GetEditor(), nullptr);
        owner.PlaceTree();
        host.sent.clear();
    }
    // Takes things down in reverse: the timer that points to the script, the editor, the remaining
    // controls, the plug-in, and the windows last. The null checks cover tests without a script
    // and a SetUp that stopped at an assertion.
    void TearDown() override
    {
        if (script != nullptr)
            system->SetNativeTimer(script.get(), 0);
        if (effect != nullptr)
            effect->DestroyEditor(&owner);
        owner.DeleteChildren(0);
        plugin.reset();
        // The global pointer is cleared first, so it does not point to the deleted object.
        YSetGlobalWindows(nullptr);
        delete windows;
        YAppDataTest::TearDown();
    }

    // Hook for fixtures that need another style, such as the doubled one below.
    virtual YTexturedStyle* NewStyle() { return new YTexturedStyle(); }
    QuindleEditor& Editor() { return *effect->GetEditor(); }
    QuindleGraphEditor& Graph() { return Editor().GraphEditor(); }
    QuindleModel& Model() { return effect->GetEngine(); }
    const QuindleGraphMapping& Map() { return effect->GetBandGraph().Mapping(); }
    // Window coordinates of a band's point (or of a point beside it).
    int32_t PointX(int32_t band, int32_t dx = 0)
    {
        // The position is worked out from the band's present values, so after a drag the same call
        // follows the point. The offset dx is in pixels.
        return Graph().GetWindowX() + static_cast<int32_t>(std::lround(Map().Column(Model().bands[band].frequency))) + dx;
    }
    int32_t PointY(int32_t band, int32_t dy = 0)
    {
        return Graph().GetWindowY() + static_cast<int32_t>(std::lround(Map().Row(Model().bands[band].gain))) + dy;
    }
    intptr_t Mouse(uint32_t type, int32_t x, int32_t y, uint8_t state = 0)
    {
        // The result is the handler's answer; the tests take a value other than 0 to mean that the
        // event was used.
        return owner.DispatchEvent(WidgetMouse(type, x, y, state));
    }
    intptr_t Wheel(int32_t x, int32_t y, int32_t delta, uint8_t state = 0)
    {
        // The wheel helper makes an event without a position, so the pointer's place is filled in
        // here.
        YSystemEvent e = WidgetWheel(delta, state);
        e.x = x;
        e.y = y;
        return owner.DispatchEvent(e);
    }
    // The values sent to the host for a band parameter since the last clear.
    std::vector<double> Sent(int32_t band, int32_t parameter)
    {
        // The host numbers the bands' parameters in one run, band after band. With the seven per
        // band that the tests below write out, band 4 (number 3 here) starts at 3 + 3 * 7 = 24.
        std::vector<double> values;
        for (const auto& s : host.sent)
            if (s.index == kFirstBandIndex + band * QuindleModel::ParametersPerBand + parameter)
                values.push_back(s.value);
        return values;
    }
    // The measured gain (dB) of a sine of the frequency through the plug-in.
    double GainAt(double hertz)
    {
        // 48 blocks of 512 samples, of which the first 24 (12288 samples, about a quarter of a
        // second) only let the filters and glides settle.
        constexpr int32_t kBlock = 512, kBlocks = 48;
        // Every channel slot the plug-in may read (its groups of channels).
        constexpr int32_t kSlots = YAudioPlugin::MaxChannels;
        const int32_t inputs = kSlots, outputs = kSlots;
        std::vector<std::vector<float>> in(inputs, std::vector<float>(kBlock)), out(outputs, std::vector<float>(kBlock));
        std::vector<float*> ins, outs;
        for (auto& c : in)
            ins.push_back(c.data());
        for (auto& c : out)
            outs.push_back(c.data());
        double sumIn = 0, sumOut = 0;
        int64_t n = 0;
        for (int32_t block = 0; block < kBlocks; ++block) {
            // The counter n runs on across blocks, so the sine has no jump at a block border that
            // would add other frequencies.
            for (int32_t i = 0; i < kBlock; ++i, ++n)
                for (auto& c : in)
                    c[i] = static_cast<float>(0.25 * std::sin(2.0 * 3.141592653589793 * hertz * n / kRate));
            plugin->ProcessAudio(ins.data(), outs.data(), kBlock, true);
            // Sums the energy of the first channel over the second half; the other channels get
            // the same signal but are not measured.
            if (block >= kBlocks / 2)
                for (int32_t i = 0; i < kBlock; ++i) {
                    sumIn += in[0][i] * in[0][i];
                    sumOut += out[0][i] * out[0][i];
                }
        }
        // The ratio is one of energies, hence 10 and not 20: twice the amplitude is four times the
        // energy, or about 6 dB. The level of the test sine cancels out.
        return 10.0 * std::log10(sumOut / sumIn);
    }

    Headless* system = nullptr;
    YWindows* windows = nullptr;
    YTestWindow owner;
    RecordingHost host;
    std::unique_ptr<YTarnwellAudioEffectPlugin> plugin;
    // Points into what plugin holds and is not deleted here; it must not be used once plugin has
    // been reset.
    QuindleAudioEffectPlugin* effect = nullptr;
    std::unique_ptr<YModalScript> script;
};

TEST_F(QuindleEditorTest, BuildsTheGraphOverTheAnalyserAndTheBandPanel)
{
    QuindleGraphEditor& graph = Graph();
    EXPECT_EQ(Text(graph.GetID()), "Graph");
    // The analyser's graphs first, then band points, preview, curve, areas.
    const auto& graphs = graph.Graphs();
    ASSERT_GT(graphs.size(), 4u);
    // Counted from the end, because the number of graphs the analyser adds first is left open. The
    // order is also the order in which they are listed for painting, so the equalizer's four come
    // after the analyser's.
    const size_t own = graphs.size() - 4;
    EXPECT_EQ(graphs[0], &graph.Comparison());
    EXPECT_EQ(graphs[own - 1], &graph.Sonogram());
    EXPECT_EQ(graphs[own], &effect->GetBandGraph());
    EXPECT_EQ(graphs[own + 1], &effect->GetPreviewGraph());
    EXPECT_EQ(graphs[own + 2], &effect->GetResponseGraph());
    EXPECT_EQ(graphs[own + 3], &effect->GetAreasGraph());
    // The analyser's level axis at the right; its buttons in the bar.
    EXPECT_TRUE(graph.Area().flags & YGraphArea::RightAxis);
    EXPECT_EQ(graph.Area().rightMaximum, 0.0);
    for (const char* id : {"Analyzer", "Settings", "Pre"})
        EXPECT_NE(FindControl(Editor().GraphPanel(), id), nullptr) << id;
    // "Pre" switches the analyser's source, which the processing reads.
    auto* pre = static_cast<YButton*>(FindControl(Editor().GraphPanel(), "Pre"));
    ASSERT_NE(pre, nullptr);
    EXPECT_EQ(Text(pre->GetText()), "Pre");
    EXPECT_GT(pre->GetCurrentWidth(), 0);
    // Events are processed between the click and the check, as the button's change reaches the
    // analyser's settings through them. The auto-listen switch below is checked without that step.
    pre->OnClick(0, 0);
    windows->ProcessEvents();
    EXPECT_TRUE(effect->GetAnalyzer().settings.pre);
    pre->OnClick(0, 0);
    windows->ProcessEvents();
    EXPECT_FALSE(effect->GetAnalyzer().settings.pre);
    // The analyser's switch turns it on through the analyser's editor.
    auto* analyser = static_cast<YButton*>(FindControl(Editor().GraphPanel(), "Analyzer"));
    analyser->OnClick(0, 0);
    windows->ProcessEvents();
    EXPECT_TRUE(effect->GetAnalyzer().settings.enabled);
    // Checked beside the setting to show that the change was applied and not just stored.
    EXPECT_TRUE(effect->GetAnalyzer().enabledApplied);
    EXPECT_NEAR(graph.Area().xMinimum, std::log10(20.0), 1e-12);
    EXPECT_NEAR(graph.Area().xMaximum, std::log10(20000.0), 1e-12);
    EXPECT_EQ(graph.Area().yMinimum, -24.0);
    EXPECT_EQ(graph.Area().yMaximum, 24.0);
    EXPECT_EQ(Text(graph.Area().TextY(6.0)), "+6.00 dB");
    YPanel& top = Editor().GraphPanel();
    ASSERT_NE(FindControl(top, "Areas"), nullptr);
    ASSERT_NE(FindControl(top, "AutoListen"), nullptr);
    EXPECT_EQ(FindControl(top, "AutoListen"), Editor().AutoListenButton());
    // Auto-listen is a switch bound to the engine's.
    Editor().AutoListenButton()->OnClick(0, 0);
    EXPECT_TRUE(Model().autoListen);
    Editor().AutoListenButton()->OnClick(0, 0);
    EXPECT_FALSE(Model().autoListen);

    YPanel& panel = Editor().BandPanel();
    EXPECT_EQ(Text(panel.GetID()), "editors");
    EXPECT_EQ(Text(panel.GetCaption()), "Bands");
    // "Reset" is the panel's caption button; the grid's first row starts
    // with two empty cells above the enable and type buttons.
    ASSERT_NE(Editor().ResetButton(), nullptr);
    // A caption button belongs to the panel's caption and is no child control, which is why the
    // search by name further down must find nothing.
    ASSERT_EQ(panel.GetCaptionButtons().size(), 1u);
    EXPECT_EQ(panel.GetCaptionButtons()[0].get(), Editor().ResetButton());
    EXPECT_EQ(Text(Editor().ResetButton()->identifier), "Reset");
    EXPECT_EQ(Text(Editor().ResetButton()->text), "Reset");
    EXPECT_EQ(Text(Editor().ResetButton()->help),
              "<name>Reset button</name> restores the original equalizer settings.");
    EXPECT_EQ(FindControl(panel, "Reset"), nullptr);
    // The grid has no name to search for, so it is reached through the layout that owns one of its
    // cells. GetCell takes the column first and then the row.
    auto* grid = static_cast<YLayoutGrid*>(FindControl(panel, "headerfreq")->GetOwnerLayout());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetCell(0, 0), nullptr);
    EXPECT_EQ(grid->GetCell(1, 0), nullptr);
    EXPECT_EQ(grid->GetCell(2, 0), FindControl(panel, "headerfreq"));
    EXPECT_EQ(grid->GetCell(0, 1), FindControl(panel, "enable1"));
    for (const char* id : {"headerfreq", "headerq", "headergain", "headerharmonics", "enable1", "type1", "freq1",
                           "q1", "gain1", "harmonics1", "enable6", "harmonics6"})
        EXPECT_NE(FindControl(panel, id), nullptr) << id;
    EXPECT_GT(graph.GetCurrentHeight(), panel.GetCurrentHeight()) << "the graph takes the room the panel leaves";
    // Six band rows of at least 20 pixels each.
    EXPECT_GE(panel.GetCurrentHeight(), 6 * 20);

    // The reset state: only band 4 on; its strip usable, the others greyed
    // except their enable buttons.
    for (int32_t b = 0; b < QuindleModel::Bands; ++b) {
        const QuindleEditor::BandControls& c = Editor().Controls(b);
        EXPECT_EQ(c.frequency->IsEnabled(), b == 3) << b;
        EXPECT_EQ(c.type->IsEnabled(), b == 3) << b;
        EXPECT_TRUE(c.enable->IsEnabled()) << b;
        EXPECT_EQ(c.enable->IsSwitched(), b == 3) << b;
    }
}

// The editor under a style that doubles every style unit, as at 200 %.
class QuindleEditorDoubledTest : public QuindleEditorTest
{
protected:
    // With the test look's font, so that texts have a width.
    class DoubledStyle : public YContentTestStyle
    {
    public:
        // Scaling affects lengths given in style units; text sizes come from the style's own
        // measuring and are already in pixels.
        int32_t ScaleX(int32_t length) override { return 2 * length; }
        int32_t ScaleY(int32_t length) override { return 2 * length; }
    };
    YTexturedStyle* NewStyle() override { return new DoubledStyle(); }
};

// The bar's buttons take their text as the style measures it (already at
// the style's scale) plus the padding at that scale, so the bar keeps its
// proportions and leaves the frame's width alone.
TEST_F(QuindleEditorDoubledTest, BarButtonsAreTheirTextAndTheScaledPaddingWide)
{
    YControl* bar = FindControl(Editor().GraphPanel(), "buttons");
    ASSERT_NE(bar, nullptr);
    std::vector<std::string> ids;
    // Walks the children in their order, so the list of names compared at the end also fixes the
    // order of the buttons from left to right.
    for (YControl* button : bar->Children()) {
        ids.push_back(Text(button->GetID()));
        int32_t width = 0, height = 0;
        button->GetContentSize(width, height);
        ASSERT_GT(width, 0) << ids.back();
        // The minimal width is kept in whole style units, so it is doubled to get pixels.
        const int32_t pixels = 2 * button->GetMinimalClientWidth();
        constexpr int32_t padding = 2 * 16;
        EXPECT_GE(pixels, width + padding) << ids.back();
        // One pixel more is allowed because of rounding up to whole units: a text of 41 pixels
        // with 32 of padding needs 73, which takes 37 units, or 74 pixels.
        EXPECT_LE(pixels, width + padding + 1) << ids.back();
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"AutoListen", "Areas", "Analyzer", "Settings", "Pre"}));
}

TEST_F(QuindleEditorTest, DraggingABandMovesItTellsTheHostAndChangesTheSound)
{
    // A copy and not a reference, since the drag changes the band itself.
    const Band before = Model().bands[3];
    ASSERT_TRUE(before.enabled);
    const double gainBefore = GainAt(4000.0);
    const int32_t x = PointX(3), y = PointY(3);
    // The temporary pointer just gives GetCursor somewhere to write a cursor; the value checked is
    // the kind it returns.
    EXPECT_EQ(Graph().GetCursor(x, y, *std::make_unique<YCursor*>(nullptr)), QuindleBandGraph::CursorPoint);
    EXPECT_NE(Mouse(E::LeftButtonDown, x, y, E::LeftButtonBit), 0);
    EXPECT_EQ(Model().draggedBand, 3);
    // Right and up: towards 4 kHz and +12 dB.
    const int32_t toX = Graph().GetWindowX() + static_cast<int32_t>(std::lround(Map().Column(std::log10(4000.0))));
    // The target is a whole pixel, so 4 kHz and 12 dB are met only roughly. The exact checks below
    // ask the mapping for the values at this pixel instead.
    const int32_t toY = Graph().GetWindowY() + static_cast<int32_t>(std::lround(Map().Row(12.0)));
    // A stop halfway gives the host at least two values for each parameter, which the size checks
    // below rely on.
    Mouse(E::MouseMove, (x + toX) / 2, (y + toY) / 2, E::LeftButtonBit);
    Mouse(E::MouseMove, toX, toY, E::LeftButtonBit);
    Mouse(E::LeftButtonUp, toX, toY);
    EXPECT_EQ(Model().draggedBand, -1);
    const Band& after = Model().bands[3];
    EXPECT_NEAR(after.frequency, Map().FrequencyAt(toX - Graph().GetWindowX()), 1e-9);
    EXPECT_NEAR(after.gain, Map().GainAt(toY - Graph().GetWindowY()), 1e-9);
    EXPECT_NEAR(std::pow(10.0, after.frequency), 4000.0, 4000.0 * 0.02);
    EXPECT_NEAR(after.gain, 12.0, 0.3);

    // The host heard every step of frequency and gain, ending at the band's
    // normalised values; the other parameters did not move.
    const std::vector<double> frequencies = Sent(3, QuindleModel::AutomationAdapterType::Frequency);
    const std::vector<double> gains = Sent(3, QuindleModel::AutomationAdapterType::Gain);
    ASSERT_GE(frequencies.size(), 2u);
    ASSERT_GE(gains.size(), 2u);
    // The adapter counts from band 1's first parameter without the host's offset, so band 4's
    // frequency is number 3 * 7 + 1 = 22.
    EXPECT_NEAR(frequencies.back(), Model().adapter.GetValue(3 * 7 + 1), 1e-12);
    // The range of -24 to 24 dB is mapped to 0 to 1, so a gain of 12 dB is sent as 36 / 48 = 0.75.
    EXPECT_NEAR(gains.back(), (after.gain + 24.0) / 48.0, 1e-12);
    EXPECT_TRUE(Sent(3, QuindleModel::AutomationAdapterType::Q).empty());
    EXPECT_TRUE(Sent(2, QuindleModel::AutomationAdapterType::Gain).empty());

    // The filters follow: the curve and the sound show the boost.
    double curve = 0;
    // Response answers from the state the curve last took over, so a snapshot comes before reading
    // it.
    effect->GetResponseGraph().Snapshot();
    ASSERT_TRUE(effect->GetResponseGraph().Response(after.frequency, curve));
    EXPECT_NEAR(curve, after.gain, 0.05);
    // Measured at the band's own frequency, where a peak filter reaches its full gain.
    const double gainAfter = GainAt(std::pow(10.0, after.frequency));
    EXPECT_LT(std::fabs(gainBefore), 1.0);
    EXPECT_NEAR(gainAfter, after.gain, 0.3);
    // The panel's trackers show the new values.
    EXPECT_EQ(Text(Editor().Controls(3).gain->GetText()), Text(Editor().Controls(3).gain->GetValue()->FormatValue()));
}

TEST_F(QuindleEditorTest, ModifiersKeepAnAxisOrMoveFinely)
{
    struct Case
    {
        const char* name;
        uint8_t state;
        bool frequencyMoves, gainMoves;
        double frequencyStep, gainStep;  // per pixel with Ctrl, else 0
    };
    const Case cases[] = {
        {"shift keeps the frequency", E::ShiftBit, false, true, 0, 0},
        {"alt keeps the gain", E::AltBit, true, false, 0, 0},
        {"ctrl moves finely", E::ControlBit, true, true, 0.0005 * 3.0, 0.0005 * 48.0},
    };
    for (const Case& c : cases) {
        // Each case goes on from where the one before left the band, so changes are measured
        // against a new copy and the point's position is worked out again.
        const Band start = Model().bands[3];
        const int32_t x = PointX(3), y = PointY(3);
        ASSERT_NE(Mouse(E::LeftButtonDown, x, y, E::LeftButtonBit), 0) << c.name;
        // 30 pixels to the right and 20 up; rows count downwards, so a smaller y means more gain.
        Mouse(E::MouseMove, x + 30, y - 20, E::LeftButtonBit | c.state);
        Mouse(E::LeftButtonUp, x + 30, y - 20, c.state);
        const Band& b = Model().bands[3];
        EXPECT_EQ(b.frequency != start.frequency, c.frequencyMoves) << c.name;
        EXPECT_EQ(b.gain != start.gain, c.gainMoves) << c.name;
        // With Ctrl the movement is counted per pixel: 30 pixels add 0.045 decades and 20 pixels
        // add 0.48 dB, whatever the size of the graph.
        if (c.frequencyStep > 0) {
            EXPECT_NEAR(b.frequency - start.frequency, 30 * c.frequencyStep, 1e-9) << c.name;
            EXPECT_NEAR(b.gain - start.gain, 20 * c.gainStep, 1e-9) << c.name;
        }
    }
}

TEST_F(QuindleEditorTest, TheWidthHandleAndTheWheelChangeTheWidth)
{
    Band& b = Model().bands[3];
    const double start = b.width;
    // Right-hand handle, dragged to the right: wider (a smaller Q).
    const int32_t x = PointX(3, 5 + 20), y = PointY(3);
    EXPECT_EQ(Graph().GetCursor(x, y, *std::make_unique<YCursor*>(nullptr)), QuindleBandGraph::CursorWidth);
    ASSERT_NE(Mouse(E::LeftButtonDown, x, y, E::LeftButtonBit), 0);
    Mouse(E::MouseMove, x + 10, y, E::LeftButtonBit);
    Mouse(E::LeftButtonUp, x + 10, y);
    // Each pixel adds 0.005 to the width, so ten add 0.05.
    EXPECT_NEAR(b.width, start + 10 * 0.005, 1e-12);
    EXPECT_LT(QuindleBand::WidthToQ(b.width), QuindleBand::WidthToQ(start));
    ASSERT_FALSE(Sent(3, QuindleModel::AutomationAdapterType::Q).empty());

    struct Step
    {
        int32_t delta;
        uint8_t state;
        double change;
    };
    // One wheel notch of 120 changes the width by 0.025 and two notches back take off 0.05. Ctrl
    // makes the step fifty times smaller.
    for (const Step& s : {Step{120, 0, 0.025}, Step{-240, 0, -0.05}, Step{120, E::ControlBit, 0.0005}}) {
        const double w = b.width;
        EXPECT_NE(Wheel(PointX(3), PointY(3), s.delta, s.state), 0);
        EXPECT_NEAR(b.width, w + s.change, 1e-12) << s.delta;
    }
    // Double-click on the handle: the default width again.
    Mouse(E::LeftDoubleClick, x, y);
    // The handle resets the width; the same double click on the point itself switches the band on
    // or off.
    EXPECT_NEAR(b.width, QuindleBand::DefaultWidth, 1e-12);

    // A first-order pass band has no handle and leaves the wheel alone.
    b.type = YAudioFilters::LowPass6;
    const double w = b.width;
    EXPECT_NE(Graph().GetCursor(x, y, *std::make_unique<YCursor*>(nullptr)), QuindleBandGraph::CursorWidth);
    // The answer is ignored on purpose; what counts is that the width stays the same.
    Wheel(PointX(3), PointY(3), 120);
    EXPECT_EQ(b.width, w);
}

// The width handle's bars and end ticks are in style units: at twice the
// size factor the tick is about twice as tall.
TEST_F(QuindleEditorTest, TheWidthHandleScalesWithTheSizeFactor)
{
    QuindleBandGraph& graph = effect->GetBandGraph();
    int32_t tallest[2] = {0, 0};
    for (int32_t i = 0; i < 2; ++i) {
        const double scale = i + 1;
        YGraphArea area;
        // An area of its own with the editor's ranges, so both scales can be painted without
        // resizing the window.
        area.marginScale = scale;
        area.xMinimum = QuindleBand::MinimumFrequencyLog;
        area.xMaximum = QuindleBand::MaximumFrequencyLog;
        area.yMinimum = -QuindleBand::MaximumGain;
        area.yMaximum = QuindleBand::MaximumGain;
        area.Place(YRect{0, 0, static_cast<int32_t>(500 * scale), static_cast<int32_t>(300 * scale)});
        YBitmap bitmap(static_cast<int32_t>(501 * scale), static_cast<int32_t>(301 * scale));
        // An opaque black ground, so each pixel that differs counts as painted.
        bitmap.Fill(0xFF000000u);
        graph.PaintWidthBars(bitmap, area, YColor(0xFFFFFFFFu));
        graph.Paint(bitmap, area, YColor(0xFFFFFFFFu));
        // Read after painting, because the graph gets to know this local area just through the two
        // paint calls.
        const QuindleGraphMapping& map = graph.Mapping();
        const Band& b = Model().bands[3];
        ASSERT_TRUE(b.enabled && QuindleBand::HasQ(b.type));
        const int32_t cx = YRoundHalfUp(map.Column(b.frequency));
        const int32_t r = QuindlePointImages::Get().Radius();
        const int32_t cy = YRoundHalfUp(map.Row(b.gain));
        // The columns right of the point disc up to the handle's reach (the
        // neighbouring points lie further out): the bar, then the tick.
        const int32_t reach = cx + r + static_cast<int32_t>((10 + 40 * b.width + 2) * scale);
        for (int32_t x = cx + r + 2; x <= reach; ++x) {
            // Counts the painted pixels of one column. The bar gives a low count and the end tick
            // the highest, so the maximum is the height of the tick.
            int32_t painted = 0;
            for (int32_t y = cy - static_cast<int32_t>(12 * scale); y <= cy + 12 * scale; ++y)
                painted += bitmap.GetPixel(x, y) != 0xFF000000u ? 1 : 0;
            tallest[i] = std::max(tallest[i], painted);
        }
    }
    // The graph was last painted into a local area, so the editor's tree is placed again before
    // the test ends.
    owner.PlaceTree();
    EXPECT_GE(tallest[0], 7);
    // One pixel of rounding is allowed: 7 pixels at scale 1 ask for at least 13 at scale 2.
    EXPECT_GE(tallest[1], 2 * tallest[0] - 1) << tallest[0] << " px at 1, " << tallest[1] << " px at 2";
}

// The response curve runs over the width bars at 1.0 and 2.0: painted
// through the editor, the rows around the flat curve beside an enabled
// band's point show the accent, not the band's colour, and the bar shows
// beyond the curve's edge.
TEST_F(QuindleEditorTest, TheCurveStaysVisibleOverTheWidthBars)
{
    // Magenta has strong red and blue and no green, so it cannot be mistaken for the band's green
    // in the pixel checks.
    constexpr uint32_t accent = 0xFFFF00FFu;
    QuindleGraphEditor& editor = Graph();
    YGraphArea& area = editor.Area();
    // Kept to put the editor's own area back at the end, since the loop places it anew for each
    // scale.
    const YRect content = area.ContentRect();
    for (const double scale : {1.0, 2.0}) {
        area.marginScale = scale;
        area.Place(YRect{0, 0, static_cast<int32_t>(500 * scale), static_cast<int32_t>(300 * scale)});
        YBitmap picture(static_cast<int32_t>(501 * scale), static_cast<int32_t>(301 * scale));
        picture.Fill(0xFF000000u);
        editor.PaintTo(picture, YColor(0xFFC0C0C0u), nullptr, YColor(accent));
        const Band& b = Model().bands[3];
        ASSERT_TRUE(b.enabled && QuindleBand::HasQ(b.type));
        const QuindleGraphMapping& map = Map();
        const int32_t cx = YRoundHalfUp(map.Column(b.frequency)), cy = YRoundHalfUp(map.Row(b.gain));
        const int32_t r = QuindlePointImages::Get().Radius();
        // Ends two style units before the end of the bar, and the loop starts two pixels beyond
        // the disc, so neither the end tick nor the point is sampled.
        const int32_t barEnd = cx + r + static_cast<int32_t>((10 + 40 * b.width) * scale) - static_cast<int32_t>(2 * scale);
        ASSERT_GT(barEnd, cx + r + 4);
        int32_t hidden = 0, barless = 0;
        for (int32_t x = cx + r + 2; x <= barEnd; ++x) {
            bool curve = false;
            for (int32_t y = cy - static_cast<int32_t>(2 * scale); y <= cy + 2 * scale && !curve; ++y) {
                const YColor p(picture.GetPixel(x, y));
                // The limits leave room for the smoothed edges of the curve; one row in the band
                // around the centre is enough for the column to pass.
                curve = p.Red() > 200 && p.Blue() > 200 && p.Green() < 80;
            }
            // Failures are counted over all columns, so one message tells how much of the curve is
            // covered.
            hidden += curve ? 0 : 1;
            // The bar shows in the band's green beyond the curve's edge.
            const YColor below(picture.GetPixel(x, cy + static_cast<int32_t>(2 * scale)));
            // The bar is blended over a black ground, so the test asks for a clear lead of green
            // over red and not for an exact colour.
            barless += below.Green() >= 40 && below.Green() > below.Red() + 12 ? 0 : 1;
        }
        EXPECT_EQ(hidden, 0) << "columns without the curve at " << scale;
        EXPECT_EQ(barless, 0) << "columns without the bar beside the curve at " << scale;
    }
    area.marginScale = 1;
    area.Place(content);
}

TEST_F(QuindleEditorTest, PointsAreToggledPickedAndOpenTheirWindow)
{
    // Band 3 (off) under band 4 (on): a press takes the enabled one.
    Model().bands[2].frequency = Model().bands[3].frequency;
    // Both points now lie on the same spot, so position alone cannot decide between them.
    Model().bands[2].gain = Model().bands[3].gain;
    EXPECT_EQ(effect->GetBandGraph().PointAt(PointX(3) - Graph().GetWindowX(), PointY(3) - Graph().GetWindowY()), 3);
    // Double-click toggles band 4 off and tells the host.
    Mouse(E::LeftDoubleClick, PointX(3), PointY(3));
    // The double click also reaches the host and the panel: the value sent is 0 and the band's
    // frequency control turns grey.
    EXPECT_FALSE(Model().bands[3].enabled);
    ASSERT_FALSE(Sent(3, QuindleModel::AutomationAdapterType::Enable).empty());
    EXPECT_EQ(Sent(3, QuindleModel::AutomationAdapterType::Enable).back(), 0.0);
    EXPECT_FALSE(Editor().Controls(3).frequency->IsEnabled());
    // Now both are off: the last disabled one is picked.
    EXPECT_EQ(effect->GetBandGraph().PointAt(PointX(3) - Graph().GetWindowX(), PointY(3) - Graph().GetWindowY()), 3);

    // A right click opens band 4's window over the editor.
    owner.ShowWindow();
    script = std::make_unique<YModalScript>(*system, owner.GetNativeWindow());
    // Stays -1 if no band window opens, so the check below fails with a clear value.
    int32_t shownBand = -1;
    // The right click does not return while the window is open. The step therefore runs from the
    // timer inside that loop, looks at the window and closes it.
    script->Do([&](Headless&, YWindowClient*) {
        if (QuindleBandWindow* window = Editor().OpenBandWindow()) {
            shownBand = window->Band();
            window->EndModal(2);
        }
    });
    system->SetNativeTimer(script.get(), 10);
    Mouse(E::RightButtonDown, PointX(3), PointY(3), E::RightButtonBit);
    Mouse(E::RightButtonUp, PointX(3), PointY(3));
    // The timer refers to the script, so it is stopped before the script can be replaced or
    // destroyed.
    system->SetNativeTimer(script.get(), 0);
    EXPECT_EQ(shownBand, 3);
    EXPECT_EQ(Editor().OpenBandWindow(), nullptr);
}

// The Areas button offers the stored area sets first: one chosen is loaded
// at once without the window, "Edit" opens the window on the areas.
TEST_F(QuindleEditorTest, TheAreasButtonOpensTheAreaSetMenuBeforeTheWindow)
{
    YPresetManagerBase file;
    file.key = YString("QuindleAreasEditor");
    // One stored set named "Drums" with two areas, the second without values of its own, so an
    // item with just a name must load as well.
    WriteBytes(std::filesystem::path(Utf8(file.GetPresetFilePath())),
               "<?xml version=\"1.0\" encoding=\"utf-8\"?><QuindleAreasEditorpresets>"
               "<preset name=\"Drums\"><Item Name=\"Kick\"><Min value=\"1.7\"/><Max value=\"2\"/></Item>"
               "<Item Name=\"Snare\"/></preset></QuindleAreasEditorpresets>");
    owner.ShowWindow();
    YAreaSet& areas = effect->GetAreas();
    struct Case
    {
        const char* name;
        // The keys are sent one per step: 13 alone takes the stored set, while 40 followed by 13
        // gets to "Edit".
        std::vector<uint32_t> keys;
        bool windowOpens;
        size_t areaCount;
    } cases[] = {
        {"dismissed", {YKeys::Escape}, false, 0},
        {"the stored set", {13}, false, 2},
        {"edit", {40, 13}, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared only for the case that expects no areas. The third case still has the two areas
        // that the second one loaded, so the order of the cases matters.
        if (c.areaCount == 0)
            areas.areas.clear();
        script = std::make_unique<YModalScript>(*system, owner.GetNativeWindow());
        std::vector<std::string> seen;
        for (uint32_t key : c.keys)
            script->Do([&seen, key](Headless& s, YWindowClient* w) {
                seen.push_back(Text(w->GetCaption()));
                s.InjectKey(w, Headless::MsgKeyDown, key);
                s.InjectKey(w, Headless::MsgKeyUp, key);
            });
        bool windowShown = false;
        script->Do([&](Headless&, YWindowClient* w) {
            // After a dismissed menu or a chosen set there may be no window at all, so the pointer
            // is tested before its caption is read.
            windowShown = w != nullptr && Text(w->GetCaption()) == "Area settings";
            // Ends the window's modal loop, which would otherwise keep the test waiting.
            if (windowShown)
                w->SetModalResult(1);
        });
        system->SetNativeTimer(script.get(), 10);
        Editor().AreasButton()->OnClick(0, 0);
        windows->ProcessEvents();
        system->SetNativeTimer(script.get(), 0);
        // As many captions as keys shows that each key was delivered to an open window.
        EXPECT_EQ(seen.size(), c.keys.size());
        EXPECT_EQ(windowShown, c.windowOpens);
        ASSERT_EQ(areas.areas.size(), c.areaCount);
        if (c.areaCount > 0) {
            EXPECT_EQ(Text(areas.areas[0].name), "Kick");
            EXPECT_EQ(Text(areas.areas[1].name), "Snare");
        }
    }
}

// A host load while the areas window or a band window is open replaces
// the areas (here with fewer) and the bands: each window shows and edits
// the loaded ones.
TEST_F(QuindleEditorTest, TheAreasAndBandWindowsEditWhatAHostLoadBrought)
{
    YPresetManagerBase file;
    file.key = YString("QuindleAreasEditor");
    WriteBytes(std::filesystem::path(Utf8(file.GetPresetFilePath())),
               "<?xml version=\"1.0\" encoding=\"utf-8\"?><QuindleAreasEditorpresets>"
               "<preset name=\"Drums\"><Item Name=\"Kick\"/></preset></QuindleAreasEditorpresets>");
    YAreaSet& areas = effect->GetAreas();
    // A reference to the live band, so the checks at the end see what the load and the window
    // wrote into it.
    Band& band = Model().bands[3];
    // The state the host loads: one area, band 4 off at 200 Hz.
    areas.areas.assign(1, YArea{});
    areas.areas[0].name = "Loaded";
    band.enabled = false;
    // The base ten logarithm of 200 Hz; the live value set further down is that of 2 kHz.
    band.frequency = 2.30103;
    YXmlItem state;
    // The record's first field picks the direction: true stores into the item and false loads from
    // it.
    YStoreRecord store{true, &state};
    plugin->Store(store);
    // Live: three areas, band 4 on at 2 kHz.
    areas.areas.assign(3, YArea{});
    band.enabled = true;
    band.frequency = 3.30103;
    // Can be called again, as the stored state stays as it is; both windows below get the same
    // load while they are open.
    const auto hostLoad = [&] {
        YStoreRecord load{false, &state};
        plugin->Store(load);
    };
    owner.ShowWindow();

    script = std::make_unique<YModalScript>(*system, owner.GetNativeWindow());
    for (uint32_t key : {40u, 13u})
        script->Key(key);
    bool edited = false;
    script->Do([&](Headless&, YWindowClient* w) {
        ASSERT_EQ(Text(w->GetCaption()), "Area settings");
        auto& editor = *static_cast<YAreasEditor*>(owner.GetOwnedWindows().back());
        // Picks the last area, whose index 2 is beyond the end after the load. The window has to
        // fall back to an area that exists.
        editor.List()->SetSelectedIndex(2, false);
        editor.Refresh();
        ASSERT_EQ(editor.BoundArea(), 2);
        hostLoad();
        // Refreshing one tracker is enough for the window to notice the load: the bound area goes
        // from 2 to 0, and the list and the name follow.
        editor.Tracker("Min")->Refresh();
        EXPECT_EQ(editor.BoundArea(), 0);
        EXPECT_EQ(editor.List()->GetItemCount(), 1);
        EXPECT_EQ(Text(editor.NameEdit()->GetText()), "Loaded");
        editor.Tracker("Min")->SetPercents(0.5, false);
        // The size is tested first, so the area is read only if there is exactly one. A lower
        // limit above 2.5, about 316 Hz, shows that the edit went into the loaded area.
        edited = areas.areas.size() == 1 && areas.areas[0].lowerLogFrequency > 2.5;
        w->SetModalResult(1);
    });
    system->SetNativeTimer(script.get(), 10);
    Editor().AreasButton()->OnClick(0, 0);
    windows->ProcessEvents();
    system->SetNativeTimer(script.get(), 0);
    EXPECT_TRUE(edited);

    script = std::make_unique<YModalScript>(*system, owner.GetNativeWindow());
    double shown = 0;
    script->Do([&](Headless&, YWindowClient*) {
        QuindleBandWindow* window = Editor().OpenBandWindow();
        ASSERT_NE(window, nullptr);
        hostLoad();
        // The position is a share of the logarithmic range from 0 to 1, read after the load and
        // before the edit that follows.
        shown = window->FindTracker("freq")->GetValue()->GetPosition();
        window->FindTracker("freq")->SetPercents(0.5, false);
        window->EndModal(2);
    });
    system->SetNativeTimer(script.get(), 10);
    Mouse(E::RightButtonDown, PointX(3), PointY(3), E::RightButtonBit);
    Mouse(E::RightButtonUp, PointX(3), PointY(3));
    system->SetNativeTimer(script.get(), 0);
    // With limits of 20 Hz and 20 kHz the span is 3, so the loaded 200 Hz shows at one third, and
    // the edit to one half gives about 632 Hz.
    const double span = QuindleBand::MaximumFrequencyLog - QuindleBand::MinimumFrequencyLog;
    EXPECT_NEAR(shown, (2.30103 - QuindleBand::MinimumFrequencyLog) / span, 1e-6);
    EXPECT_NEAR(band.frequency, QuindleBand::MinimumFrequencyLog + span / 2, 1e-6);
    // The band was on before the load, so this shows that editing the frequency did not bring back
    // the old switch.
    EXPECT_FALSE(band.enabled);
}

TEST_F(QuindleEditorTest, APressOnEmptyAreaPreviewsABandPass)
{
    // Auto-listen is turned off so that the preview alone changes the sound.
    effect->GetEngine().autoListen = false;
    const YRect& g = Graph().Area().GraphRect();
    const int32_t x = Graph().GetWindowX() + g.left + (g.right - g.left) / 3;
    const int32_t y = Graph().GetWindowY() + g.bottom - 4;
    // The spot must be free of points, or the press would start a drag and no preview.
    ASSERT_LT(effect->GetBandGraph().PointAt(x - Graph().GetWindowX(), y - Graph().GetWindowY()), 0);
    EXPECT_NE(Mouse(E::LeftButtonDown, x, y, E::LeftButtonBit), 0);
    EXPECT_TRUE(Model().preview);
    // The division by three is done in whole pixels as for x above, so u is the share of the pixel
    // really pressed: 166 / 500 = 0.332 for a graph 500 wide, which gives about 198 Hz.
    const double u = double((g.right - g.left) / 3) / (g.right - g.left);
    EXPECT_NEAR(std::log10(Model().previewFrequency), std::log10(20.0) + 3.0 * u, 1e-9);
    // The width is the height above the bottom edge as a share of the graph: four pixels of 300
    // give about 0.013.
    EXPECT_NEAR(Model().previewWidth, 4.0 / (g.bottom - g.top), 1e-9) << "low on the graph: narrow";
    // The preview is heard: a band-pass around the preview frequency.
    EXPECT_LT(GainAt(Model().previewFrequency * 8.0), GainAt(Model().previewFrequency) - 6.0);
    Mouse(E::LeftButtonUp, x, y);
    EXPECT_FALSE(Model().preview);
    // The preview's frequency can still be read after the release, but eight times that frequency
    // passes again at its full level.
    EXPECT_NEAR(GainAt(Model().previewFrequency * 8.0), 0.0, 0.5);
}

TEST_F(QuindleEditorTest, TheCurveIsFlatWithoutBandsAndTheProductOfTheBands)
{
    QuindleTest::Effect reference(kRate);
    for (Band& b : Model().bands)
        b.enabled = false;
    // The bands were written directly, so the filters are updated first and the curve takes its
    // snapshot after that.
    effect->Update();
    QuindleResponseGraph& curve = effect->GetResponseGraph();
    curve.Snapshot();
    for (double f : {2.0, 3.0, 4.0}) {
        // Starts at 1 so that the 0 below must have been written by the call. The frequencies in
        // this loop are logarithms: 100 Hz, 1 kHz and 10 kHz.
        double db = 1;
        ASSERT_TRUE(curve.Response(f, db));
        EXPECT_EQ(db, 0.0);
    }
    const std::vector<Band> bands = {QuindleTest::MakeBand(0, 1000, 9, 2), QuindleTest::MakeBand(1, 100, -6, 0.7071),
                                     QuindleTest::MakeBand(4, 40, 0, 0.7071, 1)};
    // The first three bands are replaced; the others stay off from the loop above and add nothing
    // to the curve.
    for (size_t i = 0; i < bands.size(); ++i)
        Model().bands[i] = bands[i];
    effect->Update();
    curve.Snapshot();
    const std::vector<QuindleTest::Section> design = QuindleTest::DesignOf({"curve", bands}, kRate);
    for (double f : {30.0, 100.0, 700.0, 1000.0, 5000.0}) {
        double db = 0;
        ASSERT_TRUE(curve.Response(std::log10(f), db));
        EXPECT_NEAR(db, QuindleTest::ResponseDb(design, kRate, f), 0.01) << f;
    }
}

TEST_F(QuindleEditorTest, LoadingTheBandGraphAlwaysLeavesSixBands)
{
    QuindleBandGraph& graph = effect->GetBandGraph();
    // No point at all, fewer than six, exactly six, and more than six.
    for (int32_t points : {0, 3, 6, 9}) {
        YXmlItem item("graph0");
        for (int32_t i = 0; i < points; ++i) {
            // Each point has values of its own, so a band in the wrong place shows: the third is
            // at 300 Hz with 3 dB.
            Band b = QuindleTest::MakeBand(0, 100.0 * (i + 1), 1.0 + i, 1.0);
            QuindleBand::StorePoint(b, *item.AddSubItem("point"));
        }
        host.sent.clear();
        graph.Load(item);
        for (int32_t b = 0; b < QuindleModel::Bands; ++b) {
            const Band& band = Model().bands[b];
            // Bands without a stored point are switched off, and with nine points the last three
            // are dropped.
            EXPECT_EQ(band.enabled, b < points) << points << " " << b;
            if (b < points) {
                EXPECT_NEAR(band.gain, 1.0 + b, 1e-9);
                EXPECT_NEAR(band.frequency, std::log10(100.0 * (b + 1)), 1e-9);
            }
        }
        // With points there must be at least one filter; with none a count of zero is enough.
        EXPECT_GT(effect->GetEngine().FilterCount(), points > 0 ? 0 : -1);
    }
    // Stored again, six points.
    YXmlItem stored("graph0");
    ASSERT_TRUE(graph.Store(stored));
    EXPECT_EQ(stored.GetSubItemCount(), QuindleModel::Bands);
}

TEST_F(QuindleEditorTest, ThePanelFollowsTheBandAndEditsReachTheHost)
{
    QuindleEditor& editor = Editor();
    Band& b = Model().bands[0];
    b.enabled = true;
    b.type = YAudioFilters::HighPass;
    // The band was changed behind the panel's back, so the panel has to be told to read it again.
    editor.RefreshBand(0);
    EXPECT_TRUE(editor.Controls(0).frequency->IsEnabled());
    EXPECT_TRUE(editor.Controls(0).q->IsEnabled());
    EXPECT_FALSE(editor.Controls(0).gain->IsEnabled()) << "pass types have no gain";
    b.type = YAudioFilters::HighPass6;
    editor.RefreshBand(0);
    EXPECT_FALSE(editor.Controls(0).q->IsEnabled()) << "first-order types have no Q";

    // A tracker edit: the band's value moves, the host hears that parameter.
    YTracker& gain = *editor.Controls(3).gain;
    gain.GetValue()->SetText(YString("+5"));
    // Setting the text changes the value without telling anyone. The notification is queued and
    // carries the edit to the band and the host once events are processed.
    gain.PostNotify();
    windows->ProcessEvents();
    EXPECT_NEAR(Model().bands[3].gain, 5.0, 1e-9);
    const std::vector<double> sent = Sent(3, QuindleModel::AutomationAdapterType::Gain);
    // One edit sends one message, so a value echoed back by the panel would fail here.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NEAR(sent[0], (5.0 + 24.0) / 48.0, 1e-12);
    EXPECT_NEAR(GainAt(std::pow(10.0, Model().bands[3].frequency)), 5.0, 0.2);

    // Host automation refreshes the panel.
    plugin->SetParameter(kFirstBandIndex + 3 * 7 + QuindleModel::AutomationAdapterType::Gain, (24.0 - 6.0) / 48.0, true);
    // The host's change is shown by this call and not at once by SetParameter. The value 18 / 48 =
    // 0.375 stands for -6 dB.
    Model().adapter.UpdateEditor();
    EXPECT_EQ(Text(gain.GetText()), "-6.00 dB");

    // Reset: the default bands, nothing sent.
    host.sent.clear();
    // A caption button has no window position to click here, so its callback is called directly
    // with the parameters a click would bring.
    editor.ResetButton()->OnClick.Call(YOnItemParams<YCaptionButton*>{nullptr, 0, editor.ResetButton()});
    Band defaults[QuindleModel::Bands];
    QuindleModel::DefaultBands(defaults);
    for (int32_t i = 0; i < QuindleModel::Bands; ++i) {
        EXPECT_EQ(Model().bands[i].enabled, i == 3) << i;
        EXPECT_EQ(Model().bands[i].frequency, defaults[i].frequency) << i;
        EXPECT_EQ(Model().bands[i].gain, defaults[i].gain) << i;
    }
    // Reset changes the bands without automation, unlike the edits above.
    EXPECT_TRUE(host.sent.empty());
    EXPECT_EQ(Text(gain.GetText()), Text(gain.GetValue()->FormatValue()));
}

TEST_F(QuindleEditorTest, TheBandWindowEditsOneBand)
{
    QuindleEditor& editor = Editor();
    Band& b = Model().bands[3];
    // Set before the window is built, so the checks below test how it first reads the band.
    b.type = YAudioFilters::LowPass;
    QuindleBandWindow window(editor, *effect, 3);
    EXPECT_EQ(Text(window.GetID()), "EqBandSettings");
    EXPECT_EQ(Text(window.GetCaption()), "Band 4 settings");
    // The window closes by its caption or a double click; it has no OK.
    EXPECT_EQ(FindControl(window, "okbutton"), nullptr);
    EXPECT_EQ(Text(window.TypeButton(YAudioFilters::LowPass)->GetText()), "Low-pass (12 dB/oct)");
    EXPECT_TRUE(window.TypeButton(YAudioFilters::LowPass)->IsSwitched());
    EXPECT_TRUE(window.OrderSwitcher()->IsEnabled());
    EXPECT_FALSE(window.GainTracker()->IsEnabled());

    // Order 24 dB/oct: the slopes in the captions follow.
    b.order = 1;
    // The order was written into the band directly; the notification makes the window read it
    // again. One step of order doubles the slopes, from 12 to 24 and from 6 to 12 dB per octave.
    window.OrderSwitcher()->PostNotify();
    windows->ProcessEvents();
    EXPECT_EQ(Text(window.TypeButton(YAudioFilters::LowPass)->GetText()), "Low-pass (24 dB/oct)");
    EXPECT_EQ(Text(window.TypeButton(YAudioFilters::LowPass6)->GetText()), "Low-pass (12 dB/oct)");
    EXPECT_EQ(Text(window.TypeButton(YAudioFilters::Peak)->GetText()), "Peak");

    // A type button: the band's type, the panel and the host follow.
    host.sent.clear();
    window.SelectType(YAudioFilters::Peak);
    EXPECT_EQ(b.type, YAudioFilters::Peak);
    // Peak has a gain but no choice of order, so the two controls swap their states, and the main
    // panel's gain control follows.
    EXPECT_TRUE(window.GainTracker()->IsEnabled());
    EXPECT_FALSE(window.OrderSwitcher()->IsEnabled());
    EXPECT_TRUE(editor.Controls(3).gain->IsEnabled());
    ASSERT_FALSE(Sent(3, QuindleModel::AutomationAdapterType::FilterType).empty());
    EXPECT_EQ(Sent(3, QuindleModel::AutomationAdapterType::FilterType).back(), 0.0);

    // Invert gain: -g, zero stays +0, nothing sent.
    for (double g : {6.5, -3.0, 0.0}) {
        b.gain = g;
        host.sent.clear();
        window.InvertGain();
        EXPECT_EQ(b.gain, g == 0.0 ? 0.0 : -g);
        // An equality check treats -0 and +0 as the same, so the sign bit is tested separately.
        EXPECT_FALSE(std::signbit(b.gain) && g == 0.0);
        EXPECT_TRUE(host.sent.empty());
    }

    // A harmonic switch writes the band's flag.
    YCheckBox& box = *window.HarmonicBox(2);
    // The box takes its state as an int8_t; setting it does not notify, so that is done next.
    box.SetCheck(int8_t{0});
    box.PostNotify();
    windows->ProcessEvents();
    EXPECT_FALSE(b.harmonics[2]);
}

TEST_F(QuindleEditorTest, ProcessUpdateRepaintsOnNewSpectraAndDestroyForgetsTheEditor)
{
    effect->GetAnalyzer().settings.enabled = true;
    effect->GetAnalyzer().settings.processors[0].enabled = true;
    // Applied by hand, as the settings were changed without the analyser's editor.
    effect->GetAnalyzer().ApplySettings(kRate, true);
    owner.ShowWindow();
    // Works off the messages from showing the window, with a limit of 20 rounds so that a window
    // which keeps posting cannot hang the test.
    for (int i = 0; i < 20 && system->ProcessMessages(nullptr) > 0; ++i) {
    }
    // Invalidate returning true is needed first; a graph that is not shown would never turn dirty
    // and the checks would say nothing.
    ASSERT_TRUE(Graph().Invalidate()) << "the graph shows";
    effect->ProcessUpdate();
    // Clears both the flag and the rectangle, which is empty when its right edge lies left of its
    // left one.
    const auto clean = [&] {
        Graph().SetDirty(false);
        Graph().SetDirtyRect(YRect{0, 0, -1, -1});
    };
    clean();
    effect->ProcessUpdate();
    EXPECT_FALSE(Graph().IsDirty()) << "nothing new yet";
    // Four runs push 98304 samples, about two seconds, through the analyser, which is enough for
    // new spectra.
    for (int32_t i = 0; i < 4; ++i)
        GainAt(1000.0);
    clean();
    effect->ProcessUpdate();
    EXPECT_TRUE(Graph().IsDirty());

    // TearDown calls this a second time, so destroying an editor that is already gone has to do no
    // harm.
    effect->DestroyEditor(&owner);
    EXPECT_EQ(effect->GetEditor(), nullptr);
    // Host changes reach nothing of the editor any more.
    plugin->SetParameter(kFirstBandIndex + 3 * 7 + 2, 0.75, false);
    // The calls below the destroy have no check of their own; they pass if nothing reaches for the
    // deleted editor.
    effect->GetEngine().adapter.UpdateEditor();
    effect->ProcessUpdate();
}

}  // namespace
#endif
