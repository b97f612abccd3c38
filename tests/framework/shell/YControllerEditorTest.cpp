/*
 * Checks the controller editor against a plug-in's live assignment rows: how numbers become
 * display text, how MIDI input reaches a parameter or a learning row, and what the dialog's
 * buttons keep or restore. The tests that use a plug-in write into its controllers and
 * noteControllers arrays or send it MIDI, then compare the arrays, the parameters or the editor's
 * widgets. MIDI calls count channels from 0, while the assignments count from 1 and use 0 for all
 * channels. The tests that click through windows are left out on Windows.
 */
#include "framework/io/YXmlItem.h"
#include "framework/shell/YControllerEditor.h"
#include "framework/shell/YPresetManagerT.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YStringListBoxWithTree.h"
#include "framework/widgets/YSwitcher.h"
#include "tests/framework/shell/YShellWindowTestSupport.h"

#include <string>

namespace {

using namespace ShellWindowTest;

// A number without a name shows bare, as 3 and 120 do. MIDI controller numbers end at 127, so 128
// and 129 are free to stand for aftertouch and pitch bend, which show no number. Channel 0 is the
// "All" entry.
TEST(ControllerNames, NumbersWithTheirNamesThenAftertouchAndPitchBend)
{
    struct Case {
        int32_t number;
        const char* text;
    } cases[] = {
        {0, "0 - Bank select"}, {1, "1 - Modulation wheel"}, {3, "3"}, {7, "7 - Main volume"},
        {71, "71 - Timbre/harmonic content"}, {74, "74 - Brightness"}, {120, "120"}, {127, "127 - Poly on"},
        {128, "Aftertouch"}, {129, "Pitch-bend"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(YControllerEditor::ControllerName(c.number)), c.text);
    EXPECT_EQ(Text(YControllerEditor::ChannelName(0)), "All");
    EXPECT_EQ(Text(YControllerEditor::ChannelName(3)), "3");
    EXPECT_EQ(Text(YControllerEditor::ChannelName(16)), "16");
}

class ControllerEditorTest : public Fixture
{
};

TEST_F(ControllerEditorTest, RowsShowTheLiveAssignmentsAndFillEmptyNames)
{
    plugin->controllers[2].target = Resonance;
    // The name is emptied so that the text on the button can come only from the target index.
    plugin->controllers[2].targetName = YString();
    plugin->controllers[2].channel = 5;
    plugin->controllers[2].controller = 74;
    plugin->noteControllers[1].target = Cutoff;
    plugin->noteControllers[1].targetName = YString();
    YControllerEditor editor(*plugin);
    EXPECT_EQ(Text(editor.GetParameterButton(2)->GetText()), Text(plugin->GetParameterID(Resonance)));
    // Building the editor also writes the missing name back into the plug-in's own row, not just
    // onto the button.
    EXPECT_EQ(Text(plugin->controllers[2].targetName), Text(plugin->GetParameterID(Resonance)));
    EXPECT_EQ(Text(editor.GetChannelSwitcher(2)->GetValue()->GetDisplayText()), "5");
    EXPECT_EQ(Text(editor.GetControllerSwitcher(2)->GetValue()->GetDisplayText()), "74 - Brightness");
    EXPECT_EQ(Text(editor.GetNoteParameterButton(1)->GetText()), Text(plugin->GetParameterID(Cutoff)));
    for (bool flag : editor.learn)
        EXPECT_FALSE(flag);
}

TEST_F(ControllerEditorTest, ChannelAllReactsOnEveryChannel)
{
    YMIDIController& c = plugin->controllers[0];
    c.enabled = true;
    c.target = Gain;
    c.channel = 0;
    c.controller = 7;
    c.rangeMode = YRangeMode::UpOnly;
    // With a base value of 0 and full upward depth, a message of 0.5 must put Gain at 0.5.
    c.value = 0.0;
    c.depth = 1.0;
    for (int32_t channel : {0, 9, 15}) {
        // Gain goes back to 0 before each message, so a result of 0.5 can't be left over from the
        // channel before.
        plugin->SetParameter(Gain, 0.0, true);
        plugin->ProcessMIDIController(0, 0, channel, 7, 0.5);
        EXPECT_NEAR(plugin->GetParameter(Gain), 0.5, 1e-9) << channel;
    }
    c.channel = 4;  // channel 4 only (index 3)
    plugin->SetParameter(Gain, 0.0, true);
    // Index 9 is channel 10, which doesn't match the row's channel 4, so Gain has to stay at 0.
    // Index 3 below does match.
    plugin->ProcessMIDIController(0, 0, 9, 7, 0.5);
    EXPECT_EQ(plugin->GetParameter(Gain), 0.0);
    plugin->ProcessMIDIController(0, 0, 3, 7, 0.5);
    EXPECT_NEAR(plugin->GetParameter(Gain), 0.5, 1e-9);
}

TEST_F(ControllerEditorTest, LearnWaitsForAListenerAndKeepsTheLastControllerMoved)
{
    int32_t channel = -1, controller = -1;
    // Nobody listens: nothing is noted or posted.
    plugin->ProcessMIDIController(0, 0, 2, 74, 0.5);
    EXPECT_FALSE(plugin->TakeMIDILearn(channel, controller));
    // The editor's existence is enough to make it a listener; no row has learning switched on
    // here.
    YControllerEditor editor(*plugin);
    plugin->ProcessMIDIController(0, 0, 2, 74, 0.5);
    plugin->ProcessPitchBend(0, 0, 5, 0.25);
    plugin->ProcessAftertouch(0, 0, 0, -1, 0.5);
    // One record waits for the three messages; the last one is taken.
    EXPECT_EQ(plugin->OnMIDILearn.PostedCount(), 1);
    ASSERT_TRUE(plugin->TakeMIDILearn(channel, controller));
    // The aftertouch came last, on index 0, so the record holds channel 1 and entry 128 instead of
    // the earlier controller 74 or the pitch bend.
    EXPECT_EQ(channel, 1);
    EXPECT_EQ(controller, 128);
    // Taking the record empties it, so one movement can't be learned twice.
    EXPECT_FALSE(plugin->TakeMIDILearn(channel, controller));
    // The record was taken by hand, so the posted notification is still waiting and is withdrawn
    // before the test ends.
    plugin->OnMIDILearn.CancelPending();
}

#ifndef _WIN32
TEST_F(ControllerEditorTest, LearningRowsFollowTheControllerMoved)
{
    YControllerEditor editor(*plugin);
    editor.SetOwner(&owner);
    editor.ShowWindow();
    Pump();
    // The Learn buttons of rows 0 and 3 switch learning on.
    ClickControl(*editor.GetLearnButton(0));
    ClickControl(*editor.GetLearnButton(3));
    Pump();
    ASSERT_TRUE(editor.learn[0]);
    ASSERT_TRUE(editor.learn[3]);
    EXPECT_FALSE(editor.learn[1]);
    // Row 1 isn't learning. Its values differ from those sent below, so a write to the wrong row
    // would show.
    plugin->controllers[1].channel = 9;
    plugin->controllers[1].controller = 10;
    // Controller 74 on MIDI channel 3 (index 2).
    plugin->ProcessMIDIController(0, 0, 2, 74, 0.5);
    Pump();
    for (int32_t row : {0, 3}) {
        EXPECT_EQ(plugin->controllers[row].channel, 3) << row;
        EXPECT_EQ(plugin->controllers[row].controller, 74) << row;
        EXPECT_EQ(Text(editor.GetControllerSwitcher(row)->GetValue()->GetDisplayText()), "74 - Brightness");
        EXPECT_EQ(Text(editor.GetChannelSwitcher(row)->GetValue()->GetDisplayText()), "3");
    }
    EXPECT_EQ(plugin->controllers[1].channel, 9);
    EXPECT_EQ(plugin->controllers[1].controller, 10);
    // The pitch bend afterwards: entry 129.
    plugin->ProcessPitchBend(0, 0, 2, 0.5);
    Pump();
    EXPECT_EQ(plugin->controllers[0].controller, YMIDIController::PitchBend);
    EXPECT_EQ(Text(editor.GetControllerSwitcher(0)->GetValue()->GetDisplayText()), "Pitch-bend");
    // Learn off again: the row keeps what it learned.
    ClickControl(*editor.GetLearnButton(0));
    Pump();
    EXPECT_FALSE(editor.learn[0]);
    // Controller 1 on index 0 reaches only row 3, which still learns and becomes controller 1 on
    // channel 1. Row 0 keeps the pitch bend.
    plugin->ProcessMIDIController(0, 0, 0, 1, 0.5);
    Pump();
    EXPECT_EQ(plugin->controllers[0].controller, YMIDIController::PitchBend);
    EXPECT_EQ(plugin->controllers[3].controller, 1);
    EXPECT_EQ(plugin->controllers[3].channel, 1);
}

TEST_F(ControllerEditorTest, TheParameterButtonChoosesThroughTheSelector)
{
    // Kept to prove further down that the row didn't already point at Amount, which would make the
    // final check meaningless.
    const int32_t before = plugin->controllers[4].target;
    // The steps are matched to windows by caption and follow the order in which the windows come
    // up: editor, selector cancelled, editor, selector with a choice, editor closed.
    Script({{"Controllers", [&](YWindowClient*) {
                 ClickControl(*Owned<YControllerEditor>().GetParameterButton(4));
             }},
            {"Select parameter", [&](YWindowClient* w) { Key(w, Escape); }},
            {"Controllers", [&](YWindowClient*) {
                 ClickControl(*Owned<YControllerEditor>().GetParameterButton(4));
             }},
            {"Select parameter", [&](YWindowClient*) {
                 ChooseInSelector(Owned<YControllerEditor>(), Amount);
             }},
            {"Controllers", [&](YWindowClient*) {
                 auto& editor = Owned<YControllerEditor>();
                 // OK is pressed only when the editor owns no window any more, that is, once the
                 // selector has gone.
                 if (editor.GetOwnedWindows().empty())
                     ClickControl(*FindControl(editor, "okbutton"));
             }}});
    // The first choice is cancelled: the row keeps its parameter.
    EXPECT_EQ(YShowControllerEditor(*plugin, &owner), 1);
    EXPECT_NE(before, Amount);
    EXPECT_EQ(plugin->controllers[4].target, Amount);
    EXPECT_EQ(Text(plugin->controllers[4].targetName), Text(plugin->GetParameterID(Amount)));
}

TEST_F(ControllerEditorTest, CancelAfterAPresetLoadRestoresTheAssignments)
{
    plugin->controllers[0].enabled = true;
    plugin->controllers[0].controller = 11;
    plugin->noteControllers[2].logarithmic = false;
    auto& presets = plugin->GetControllerPresetManager();
    YXmlItem before("before");
    // This snapshot holds controller 11. It is loaded again below to undo the edits made while
    // building the preset.
    presets.GetOwner()->StorePresetSettings(before);
    // A preset with other assignments.
    YXmlItem preset("preset");
    // These edits to the live rows serve only to fill the preset, since settings are stored from
    // the live state.
    plugin->controllers[0].controller = 21;
    plugin->controllers[5].enabled = true;
    plugin->noteControllers[2].logarithmic = true;
    presets.GetOwner()->StorePresetSettings(preset);
    presets.GetOwner()->LoadPresetSettings(before);
    ASSERT_EQ(plugin->controllers[0].controller, 11);

    // Cancel has to run first: it leaves controller 11 in place for the second round. After OK the
    // rows would hold 21, and a later Cancel would go back to 21, not 11.
    for (const char* button : {"cancelbutton", "okbutton"}) {
        Script({{"Controllers", [&](YWindowClient*) {
                     auto& editor = Owned<YControllerEditor>();
                     ASSERT_TRUE(editor.GetPresetManager().ApplyPreset(preset));
                     // The preset takes effect on the live rows while the dialog is still open, so
                     // Cancel has something to take back.
                     EXPECT_EQ(plugin->controllers[0].controller, 21);
                     ClickControl(*FindControl(editor, button));
                 }}});
        YShowControllerEditor(*plugin, &owner);
        const bool kept = std::string(button) == "okbutton";
        EXPECT_EQ(plugin->controllers[0].controller, kept ? 21 : 11) << button;
        EXPECT_EQ(plugin->controllers[5].enabled, kept) << button;
        EXPECT_EQ(plugin->noteControllers[2].logarithmic, kept) << button;
    }
}
#endif

} // namespace
