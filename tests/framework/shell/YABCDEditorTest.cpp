/*
 * Checks the window that blends the settings of slots A to D over a square pad. The fixture fills
 * those slots with known corners and gives the plug-in live settings of its own, so a corner that
 * leaks out while being read can be told apart. The tests set morphX and morphY and call
 * ApplyMorph, inject mouse presses into the pad, or script the modal dialog that OnPresetMorph
 * opens. Results are read back from the plug-in's parameters and from host.sent, which holds what
 * the host was told. The pad and dialog tests are left out on Windows.
 */
#include "framework/core/YSynchronizer.h"
#include "framework/shell/YABCDEditor.h"
#include "tests/framework/shell/YShellWindowTestSupport.h"

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace {

using namespace ShellWindowTest;

// Gain, Cutoff, Resonance, Amount in the slots A to D (Amount equal in all).
const std::vector<double> Corners[4] = {
    {0.0, 0.2, 0.0, 0.75},
    {1.0, 0.4, 0.0, 0.75},
    {0.0, 0.6, 1.0, 0.75},
    {1.0, 0.8, 1.0, 0.75},
};

// Corners has four values a slot, so the loops over EffectParameters in these tests rely on that
// constant not exceeding four.
class ABCDEditorTest : public Fixture
{
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        // The slots are filled before the live settings are written, so the live values set below
        // are the ones each test starts from.
        for (int32_t s = 0; s < 4; ++s)
            FillSlot(s, Corners[s]);
        // The live settings differ from every corner.
        for (int32_t i = 0; i < EffectParameters; ++i)
            plugin->SetParameter(i, i == Amount ? 0.75 : 0.5, true);
        plugin->editor = &owner;
    }
    void TearDown() override
    {
        // Cleared before the base teardown, so the plug-in no longer points to owner while the
        // base fixture is taken down.
        plugin->editor = nullptr;
        Fixture::TearDown();
    }
    // The expected bilinear blend: x leads from A to B and from C to D, y from the A/B edge to the
    // C/D edge. Cutoff at (0.25, 0.75): the left edge gives 0.25 x 0.2 + 0.75 x 0.6 = 0.5, the
    // right edge 0.25 x 0.4 + 0.75 x 0.8 = 0.7, together 0.75 x 0.5 + 0.25 x 0.7 = 0.55.
    static double Blend(int32_t i, double x, double y)
    {
        const double a = Corners[0][i], b = Corners[1][i], c = Corners[2][i], d = Corners[3][i];
        return ((1 - y) * a + y * c) * (1 - x) + x * ((1 - y) * b + y * d);
    }
};

TEST_F(ABCDEditorTest, ReadsTheFourCornersAndLeavesTheLiveSettings)
{
    const std::vector<double> live = Values();
    YABCDEditor editor(&owner, *plugin);
    EXPECT_EQ(Values(), live);
    // One row for each parameter of the plug-in, not just the effect's own. The rows are indexed
    // by parameter, then slot, the reverse of Corners.
    ASSERT_EQ(static_cast<int32_t>(editor.GetCornerValues().size()), plugin->GetNumberOfParameters());
    for (int32_t i = 0; i < EffectParameters; ++i)
        for (int32_t s = 0; s < 4; ++s)
            EXPECT_NEAR(editor.GetCornerValues()[i][s], Corners[s][i], 1e-12) << i << " " << s;
    // Reading the slots must stay silent: a value sent here would reach the host as a change the
    // user never made.
    EXPECT_TRUE(host.sent.empty());
}

TEST_F(ABCDEditorTest, NoBlockHearsTheCornersWhileTheyAreRead)
{
    // A block holds the processing lock while it runs; the four slots are
    // loaded live to read them, which no block may see.
    std::atomic<bool> done{false};
    // The live Gain is 0.5 and the corners hold 0 or 1, so a block that sees another value has
    // caught a slot being read.
    std::atomic<int32_t> foreign{0}, blocks{0};
    std::thread audio([&] {
        while (!done.load()) {
            YScopedLock block(&plugin->GetProcessingLock());
            if (plugin->GetParameter(Gain) != 0.5)
                foreign.fetch_add(1);
            blocks.fetch_add(1);
        }
    });
    // Each pass builds and destroys an editor, so the four slots are read a hundred times against
    // the running thread.
    for (int i = 0; i < 100; ++i)
        YABCDEditor editor(nullptr, *plugin);
    // Must be set before the join, as the thread loops until it sees the flag.
    done = true;
    audio.join();
    // Without at least one block the zero count of foreign values would prove nothing.
    EXPECT_GT(blocks.load(), 0);
    EXPECT_EQ(foreign.load(), 0);
}

// Counts the preparations of processing (each resets the running state).
class InitCountingPlugin : public YTarnwellAudioEffectPlugin
{
public:
    void InitProcessing() override
    {
        // Counts, then forwards, so the plug-in still prepares its processing as usual.
        ++inits;
        YTarnwellAudioEffectPlugin::InitProcessing();
    }
    int32_t inits = 0;
};

TEST_F(ABCDEditorTest, ReadingTheCornersKeepsTheRunningProcessing)
{
    auto counting = std::make_unique<InitCountingPlugin>();
    counting->Initialize("ShellTest", "Tarnwell", &SectionedEntry, 400, 300);
    counting->SetHostAdapter(&host);
    // Taken before the move: the pointer changes hands but the object stays where it is, so the
    // reference still reaches the counter afterwards.
    InitCountingPlugin& p = *counting;
    plugin = std::move(counting);
    // SetUp filled the slots of the plug-in just replaced, so the new one needs its own.
    for (int32_t s = 0; s < 4; ++s)
        FillSlot(s, Corners[s]);
    for (int32_t i = 0; i < EffectParameters; ++i)
        plugin->SetParameter(i, 0.5, true);
    const std::vector<double> live = Values();
    // Preparations caused by the set-up above do not count, only those from building the editor.
    p.inits = 0;
    YABCDEditor editor(&owner, *plugin);
    EXPECT_EQ(p.inits, 0);
    EXPECT_EQ(Values(), live);
    for (int32_t s = 0; s < 4; ++s)
        EXPECT_NEAR(editor.GetCornerValues()[Cutoff][s], Corners[s][Cutoff], 1e-12) << s;
}

// A host load while the window is open: the pad blends the loaded slots
// and Cancel returns to the loaded live settings.
TEST_F(ABCDEditorTest, AHostLoadWhileOpenBringsItsSlotsAndSettings)
{
    const std::vector<double> other = {0.3, 0.3, 0.3, 0.3};
    FillSlot(1, other);
    for (int32_t i = 0; i < EffectParameters; ++i)
        plugin->SetParameter(i, 0.25, true);
    // The state is saved with slot B at 0.3 and the live settings at 0.25. Both are then put back
    // to the fixture's values, so that the later load really changes something under the open
    // editor.
    YXmlItem state;
    YStoreRecord store{true, &state};
    plugin->Store(store);
    FillSlot(1, Corners[1]);
    for (int32_t i = 0; i < EffectParameters; ++i)
        plugin->SetParameter(i, i == Amount ? 0.75 : 0.5, true);
    YABCDEditor editor(&owner, *plugin);
    ASSERT_NEAR(editor.GetCornerValues()[Gain][1], Corners[1][Gain], 1e-12);
    YStoreRecord load{false, &state};
    plugin->Store(load);
    for (int32_t i = 0; i < EffectParameters; ++i)
        EXPECT_NEAR(editor.GetCornerValues()[i][1], other[i], 1e-12) << i;
    // The corner of slot B alone: the other three slots have weight 0, so Gain must become the
    // loaded 0.3 and not the 1.0 read at opening.
    editor.morphX = 1;
    editor.morphY = 0;
    editor.ApplyMorph();
    EXPECT_NEAR(plugin->GetParameter(Gain), 0.3, 1e-9);
    // The backup must be the loaded 0.25, not the 0.5 that was live when the editor was built.
    editor.RestoreBackup();
    for (int32_t i = 0; i < EffectParameters; ++i)
        EXPECT_NEAR(plugin->GetParameter(i), 0.25, 1e-9) << i;
}

TEST_F(ABCDEditorTest, TheHandleStartsOnTheCurrentSlotsCorner)
{
    // For the first four slots x is the low bit of the index and y the next one: slot 2 gives (0,
    // 1). Slot 5 has no corner, so the handle starts in the centre.
    struct Case {
        int32_t slot;
        double x, y;
    } cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {3, 1, 1}, {5, 0.5, 0.5}};
    for (const Case& c : cases) {
        plugin->AdoptActivePreset(c.slot);
        YABCDEditor editor(&owner, *plugin);
        EXPECT_EQ(editor.morphX, c.x) << c.slot;
        EXPECT_EQ(editor.morphY, c.y) << c.slot;
    }
}

TEST_F(ABCDEditorTest, ApplyBlendsBilinearlyAndReportsOnlyWhatMoved)
{
    YABCDEditor editor(&owner, *plugin);
    editor.morphX = 0.25;
    editor.morphY = 0.75;
    // Cleared first, so the check below shows that ApplyMorph itself sets it.
    plugin->interpolationFresh = false;
    editor.ApplyMorph();
    for (int32_t i = 0; i < EffectParameters; ++i)
        EXPECT_NEAR(plugin->GetParameter(i), Blend(i, 0.25, 0.75), 1e-9) << i;
    EXPECT_TRUE(plugin->interpolationFresh);
    // Every moved parameter reaches the host with its stored value; Amount,
    // equal in all four slots, never does.
    for (const RecordingHost::Sent& s : host.sent)
        EXPECT_DOUBLE_EQ(s.value, plugin->GetParameter(s.index));
    EXPECT_TRUE(host.SentIndex(Gain));
    EXPECT_TRUE(host.SentIndex(Cutoff));
    EXPECT_TRUE(host.SentIndex(Resonance));
    EXPECT_FALSE(host.SentIndex(Amount));
    // A second apply at the same place changes and reports nothing.
    host.sent.clear();
    editor.ApplyMorph();
    EXPECT_TRUE(host.sent.empty());
    // A move below the threshold is not a change either.
    editor.morphX = 0.25 + 1e-6;
    // At this y Gain blends to x itself, so it would move by 1e-6, the most of the four
    // parameters, and even that must not be reported.
    editor.ApplyMorph();
    EXPECT_TRUE(host.sent.empty());
}

#ifndef _WIN32
class ABCDPadTest : public ABCDEditorTest
{
protected:
    // Must run before Mouse, X or Y. The pad and window belong to the editor, so the pointers hold
    // only while it lives.
    void Show(YABCDEditor& editor)
    {
        editor.ShowWindow();
        Pump();
        pad = editor.GetPad();
        window = editor.GetNativeWindow();
    }
    // Window coordinates of a pad point.
    int32_t X(int32_t x) const { return pad->GetWindowX() + x; }
    int32_t Y(int32_t y) const { return pad->GetWindowY() + y; }
    // Takes pad coordinates and pumps the messages, so the effect of the event can be checked on
    // return.
    void Mouse(uint32_t message, int32_t x, int32_t y)
    {
        System().InjectMouse(window, message, X(x), Y(y));
        Pump();
    }
    YABCDPad* pad = nullptr;
    YWindowClient* window = nullptr;
};

TEST_F(ABCDPadTest, APressBesideTheHandleJumpsThereAndMorphs)
{
    YABCDEditor editor(&owner, *plugin);
    Show(editor);
    const YRect c = pad->GetClientRect();
    // The handle travels over the client area less 8 pixels on each side. A pad 200 wide gives w =
    // 192 - 8 + 1 = 185; the press lands at 46 (46.25 cut off), so morphX is 46/185, about 0.249.
    // The expected values are therefore computed from px and py, not taken as 0.25 and 0.75.
    const double w = (c.right - 8) - (c.left + 8) + 1, h = (c.bottom - 8) - (c.top + 8) + 1;
    const int32_t px = c.left + 8 + static_cast<int32_t>(w / 4), py = c.top + 8 + static_cast<int32_t>(h * 3 / 4);
    Mouse(Headless::MsgLeftButtonDown, px, py);
    EXPECT_DOUBLE_EQ(editor.morphX, (px - (c.left + 8)) / w);
    EXPECT_DOUBLE_EQ(editor.morphY, (py - (c.top + 8)) / h);
    EXPECT_TRUE(pad->IsDragging());
    for (int32_t i = 0; i < EffectParameters; ++i)
        EXPECT_NEAR(plugin->GetParameter(i), Blend(i, editor.morphX, editor.morphY), 1e-9) << i;
    Mouse(Headless::MsgLeftButtonUp, px, py);
    EXPECT_FALSE(pad->IsDragging());
    // Beyond the pad's inner area the position stays at the edge.
    Mouse(Headless::MsgLeftButtonDown, c.right, c.top + 3);
    // The press lies right of and above the inner area, where the plain quotients would be above 1
    // and below 0.
    EXPECT_EQ(editor.morphX, 1.0);
    EXPECT_EQ(editor.morphY, 0.0);
    Mouse(Headless::MsgLeftButtonUp, c.right, c.top + 3);
}

TEST_F(ABCDPadTest, DraggingAnOffCentreGrabKeepsThePointUnderThePointer)
{
    plugin->AdoptActivePreset(5);
    YABCDEditor editor(&owner, *plugin);
    Show(editor);
    const YPoint start = pad->HandleCentre();
    YCursor* custom = nullptr;
    EXPECT_EQ(pad->GetCursor(start.x + 5, start.y, custom), YStdCursorMove);
    // Grab 5 px right of and 3 px below the centre: no jump.
    Mouse(Headless::MsgLeftButtonDown, start.x + 5, start.y + 3);
    EXPECT_EQ(editor.morphX, 0.5);
    EXPECT_EQ(editor.morphY, 0.5);
    EXPECT_TRUE(host.sent.empty());
    // While dragging, the hollow cursor holds even far away from the handle.
    EXPECT_EQ(pad->GetCursor(0, 0, custom), YStdCursorHollow);
    Mouse(Headless::MsgMouseMove, start.x + 5 - 40, start.y + 3 + 20);
    const YPoint moved = pad->HandleCentre();
    // The handle follows by the pointer's travel, give or take a pixel of rounding. Had the grab
    // offset been lost, it would be 5 px off in x and 3 in y.
    EXPECT_NEAR(moved.x, start.x - 40, 1);
    EXPECT_NEAR(moved.y, start.y + 20, 1);
    EXPECT_FALSE(host.sent.empty());
    Mouse(Headless::MsgLeftButtonUp, start.x + 5 - 40, start.y + 3 + 20);
    // Moves without a press do nothing.
    const double x = editor.morphX;
    Mouse(Headless::MsgMouseMove, 10, 10);
    EXPECT_EQ(editor.morphX, x);
    EXPECT_NE(pad->GetCursor(2, 2, custom), YStdCursorHollow);
}


TEST_F(ABCDPadTest, CancelRestoresEveryParameterAndTellsTheHost)
{
    const std::vector<double> before = Values();
    // The script has to be in place before OnPresetMorph, whose modal loop returns only after the
    // window is closed.
    Script({{"ABCD morphing", [&](YWindowClient* w) {
                 auto& editor = Owned<YABCDEditor>();
                 YABCDPad& p = *editor.GetPad();
                 const YRect c = p.GetClientRect();
                 // Near the corner of slot D but inside the inner area; the press alone morphs,
                 // without a move.
                 System().InjectMouse(w, Headless::MsgLeftButtonDown, p.GetWindowX() + c.right - 20,
                                      p.GetWindowY() + c.bottom - 20);
                 System().InjectMouse(w, Headless::MsgLeftButtonUp, p.GetWindowX() + c.right - 20,
                                      p.GetWindowY() + c.bottom - 20);
                 ClickControl(*FindControl(editor, "cancelbutton"));
             }}});
    plugin->OnPresetMorph();
    EXPECT_EQ(Values(), before);
    EXPECT_EQ(plugin->GetCurrentActivePreset(), 0);
    // The host heard the morphed values; the last value of every parameter
    // it was sent is the restored one.
    ASSERT_TRUE(host.SentIndex(Gain));
    for (int32_t i = 0; i < plugin->GetNumberOfParameters(); ++i) {
        // A parameter the host was never sent stays at -1 and fails the comparison, so Cancel has
        // to report each one, even those the morph left alone.
        double last = -1;
        for (const RecordingHost::Sent& s : host.sent)
            if (s.index == i)
                last = s.value;
        EXPECT_DOUBLE_EQ(last, plugin->GetParameter(i)) << i;
    }
}

// A program change reaches the plug-in during the morph (the editor's tick
// runs inside the modal loop): the slot it leaves keeps its settings from
// before the morph, and Cancel returns to the new slot's settings.
TEST_F(ABCDPadTest, AProgramChangeDuringTheMorphThenCancelKeepsBothSlots)
{
    const std::vector<double> before = Values();
    plugin->SetEditorShown(true);
    Script({{"ABCD morphing", [&](YWindowClient*) {
                 auto& editor = Owned<YABCDEditor>();
                 editor.morphX = 1;
                 editor.morphY = 1;
                 editor.ApplyMorph();
                 // This only leaves a change to slot C pending; the next call carries it out, in
                 // place of the editor's tick.
                 plugin->ProcessProgramChange(0, 0.0, 0, 2);
                 ASSERT_TRUE(plugin->ApplyPendingProgramChange());
                 ClickControl(*FindControl(editor, "cancelbutton"));
             }}});
    plugin->OnPresetMorph();
    EXPECT_EQ(plugin->GetCurrentActivePreset(), 2);
    for (int32_t i = 0; i < EffectParameters; ++i)
        EXPECT_NEAR(plugin->GetParameter(i), Corners[2][i], 1e-9) << i;
    // Slot A must come back with the live settings from before the morph, neither its stored
    // corner nor the values of slot D that were live when it was left.
    plugin->SelectActivePreset(0);
    EXPECT_EQ(Values(), before);
    plugin->SelectActivePreset(2);
    for (int32_t i = 0; i < EffectParameters; ++i)
        EXPECT_NEAR(plugin->GetParameter(i), Corners[2][i], 1e-9) << i;
}

TEST_F(ABCDPadTest, OkFromSlotAOffersSlotE)
{
    struct Case {
        bool yes;
        int32_t slot;
    } cases[] = {{true, 4}, {false, 0}};
    // The first round ends in slot E, so each round makes slot A current again and refills it.
    for (const Case& c : cases) {
        plugin->AdoptActivePreset(0);
        FillSlot(0, Corners[0]);
        std::vector<double> morphed;
        Script({{"ABCD morphing",
                 [&](YWindowClient*) {
                     auto& editor = Owned<YABCDEditor>();
                     editor.morphX = 1;
                     editor.morphY = 1;
                     editor.ApplyMorph();
                     morphed = Values();
                     ClickControl(*FindControl(editor, "okbutton"));
                 }},
                {"Question", [&](YWindowClient*) {
                     // Button0 accepts and moves on to slot E (index 4); Button1 declines and
                     // stays in slot A.
                     ClickControl(*FindControl(Owned<YWindow>(), c.yes ? "Button0" : "Button1"));
                 }}});
        plugin->OnPresetMorph();
        EXPECT_EQ(plugin->GetCurrentActivePreset(), c.slot) << c.yes;
        EXPECT_EQ(plugin->GetSelectedActivePreset(), c.slot) << c.yes;
        // The morphed settings stay live either way.
        EXPECT_EQ(Values(), morphed) << c.yes;
        for (int32_t i = 0; i < EffectParameters; ++i)
            EXPECT_NEAR(morphed[i], Corners[3][i], 1e-9);
    }
}

TEST_F(ABCDPadTest, OkFromSlotFKeepsTheSettingsWithoutAQuestion)
{
    // Slot F is not one of the four corners, so the handle starts in the centre and OK has nothing
    // to ask.
    plugin->AdoptActivePreset(5);
    bool asked = false;
    Script({{"ABCD morphing",
             [&](YWindowClient* w) {
                 auto& editor = Owned<YABCDEditor>();
                 EXPECT_EQ(editor.morphX, 0.5);
                 editor.morphX = 0;
                 editor.morphY = 0;
                 editor.ApplyMorph();
                 Key(w, Enter);
             }},
            {"Question", [&](YWindowClient*) {
                 // This step should stay unused. If the question did appear, it would be noted and
                 // answered, so the test fails instead of waiting in a modal window.
                 asked = true;
                 ClickControl(*FindControl(Owned<YWindow>(), "Button1"));
             }}});
    plugin->OnPresetMorph();
    EXPECT_FALSE(asked);
    EXPECT_EQ(plugin->GetCurrentActivePreset(), 5);
    for (int32_t i = 0; i < EffectParameters; ++i)
        EXPECT_NEAR(plugin->GetParameter(i), Corners[0][i], 1e-9);
}
#endif

} // namespace
