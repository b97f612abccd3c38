/*
 * Exercises the modulator window and the panel of modulator buttons against a real plug-in with
 * two modulators. Most tests set the modulator's fields directly, build a YModulatorEditor over
 * it, call its handlers by hand and then read both the controls and the modulator. Fields changed
 * behind an open window show up after a refresh or a new selection. Tests that open the window
 * through YOpenModulatorEditor drive its modal loop with a script of captions and actions.
 * Settings are compared through their stored XML and through the evaluated shapes, and the last
 * test edits a modulator while a second thread processes audio.
 */
#include "framework/controls/YCaptionButton.h"
#include "framework/core/YClipboard.h"
#include "framework/core/YException.h"
#include "framework/editors/YADSREditor.h"
#include "framework/editors/YEnvelopeEditorControl.h"
#include "framework/editors/YSharedEnvelope.h"
#include "framework/editors/YSignalGeneratorEditor.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YXmlItem.h"
#include "framework/plugin/YHostStateDocument.h"
#include "framework/plugin/YModulator.h"
#include "framework/shell/YModulatorEditor.h"
#include "framework/shell/YModulatorPanel.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YCheckBox.h"
#include "framework/widgets/YListBox.h"
#include "framework/widgets/YSwitcher.h"
#include "framework/widgets/YTabSet.h"
#include "framework/widgets/YTracker.h"
#include "tests/framework/io/YIOTestSupport.h"
#include "tests/framework/shell/YShellWindowTestSupport.h"

#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace ShellWindowTest;

// Every stored setting of a modulator away from its defaults, drawn shapes
// on every target; variant 1 draws its envelope.
void Customise(YModulator& m, YAudioPlugin& plugin, int32_t variant)
{
    // The values below are mostly different from one another, so a setting that is lost or stored
    // under another's name shows up in the comparison of the stored text.
    m.SetEnabled(true);
    m.frequency.real.value = 0.375;
    m.highSpeed = true;
    m.mode = variant == 0 ? YModulatorMode::Pitch : YModulatorMode::Envelope;
    m.sideChain = true;
    {
        // The target list is replaced under the modulator lock and the block ends before the
        // remaining settings, so the lock is held for the list alone.
        YScopedLock hold(&YModulatorLock());
        // Cutting to one keeps the first target object. With Cutoff and Amount added there are
        // three targets, whatever the list held before.
        m.targets.resize(1);
        for (int32_t parameter : {Cutoff, Amount})
            m.targets.push_back(m.MakeTarget(parameter));
        for (size_t i = 0; i < m.targets.size(); ++i)
        {
            YModulatorTarget& t = *m.targets[i];
            // k runs 1, 2, 3, which gives values 0.125, 0.25, 0.375 below maxima 0.8125, 0.75,
            // 0.6875, so an interval from value to maximum stays in order for each target.
            const double k = double(i + 1);
            t.target = i == 0 ? Gain : t.target;
            // The name is the parameter's identifier and has to be set along with the index, or
            // the two would point at different parameters.
            t.targetName = plugin.GetParameterID(t.target);
            t.value.real.value = 0.125 * k;
            t.maximum.real.value = 0.875 - 0.0625 * k;
            t.range.real.value = 0.25 * k;
            t.rangeMode = static_cast<int32_t>(i + 1);
            t.invert = i != 1;
            t.useFirstRange = i == 2;
            t.enabled = i != 1;
            t.shapeEnabled = true;
            // Inserting behind the first point keeps the start of the shape in place. The new
            // points lie at x 0.25 and 0.625; for k = 1 their heights are 0.125 and 0.75.
            t.shape.points.insert(t.shape.points.begin() + 1,
                                  {YEnvelopePoint(0.25, 0.125 * k, YEnvelopePointMode3, 0),
                                   YEnvelopePoint(0.625, 0.875 - 0.125 * k, YEnvelopePointMode2, 0)});
            t.shape.points[1].c = 0.5;
            // The points were changed directly, so the form that EvaluateShape reads has to be
            // rebuilt from them.
            t.RebuildShape();
            t.valueBackup = 0.0625 * k;
        }
    }
    m.midiResetEnabled = true;
    m.midiResetMinVelocity = 0.25;
    m.midiResetMaxVelocity = 0.75;
    m.midiResetPhase = 0.5;
    m.midiResetChannel = 3;
    YModulator::FollowerSettings& f = m.follower;
    f.lfoModulation.real.value = 0.25;
    f.attack.real.value = 0.02;
    f.release.real.value = 0.2;
    f.project = false;
    f.phase.real.value = 0.5;
    f.interval.real.value = 0.25;
    f.maximize = true;
    f.mode = YLFOFollowerMode::Squared;
    f.levelMin.real.value = -40;
    f.levelMax.real.value = -6;
    f.threshold.real.value = 0.05;
    f.bandMin.real.value = 2;
    f.bandMax.real.value = 3.5;
    f.bandQ.real.value = 2;
    YModulator::EnvelopeSettings& e = m.envelope;
    YADSR& a = e.adsr;
    a.Delay = 0.001;
    a.Attack = 0.02;
    a.Hold = 0.003;
    a.Decay = 0.04;
    a.Release = 0.5;
    a.Sustain = 0.25;
    a.Smoothing = 0.125;
    a.AttackShape = 0.5;
    a.DecayShape = -0.25;
    a.ReleaseShape = 0.75;
    // Variant 0 leaves the envelope to its times and shape values, so between them the two
    // variants cover both kinds. The drawn attack rises from 0 to 1 and the drawn release falls
    // from 1 to 0.
    if (variant == 1)
    {
        a.CustomShape = true;
        a.EnvelopeAttack.points = {YEnvelopePoint(0, 0), YEnvelopePoint(0.5, 0.75), YEnvelopePoint(1, 1)};
        a.EnvelopeRelease.points = {YEnvelopePoint(0, 1), YEnvelopePoint(0.25, 0.375), YEnvelopePoint(1, 0)};
    }
    // The fields above were written directly; Update brings what the envelope derives from them in
    // line.
    a.Update();
    e.lfoModulation.real.value = 0.125;
    e.trigger = YLFOEnvelopeMode::Audio;
    e.thresholdOn.real.value = 0.4;
    e.thresholdOff.real.value = 0.2;
    e.rmsLength.real.value = 0.05;
    e.project = false;
    e.phase.real.value = 0.5;
    e.interval.real.value = 0.25;
    YModulator::RandomizerSettings& r = m.randomizer;
    r.lfoModulation.real.value = 0.375;
    r.speed.real.value = 2;
    r.smoothness.real.value = 0.5;
    r.project = false;
    r.phase.real.value = 0.25;
    r.interval.real.value = 0.75;
    YModulator::PitchSettings& p = m.pitch;
    p.lfoModulation.real.value = 0.625;
    p.octaves.integer.value = -2;
    p.semitones.integer.value = 5;
    p.cents.real.value = 12.5;
    p.minFrequency.real.value = 2;
    p.maxFrequency.real.value = 4;
    p.minRecognized.real.value = 1.5;
    p.maxRecognized.real.value = 3.5;
    p.stabilization.real.value = 0.25;
    p.threshold.real.value = 0.125;
    p.accuracy.real.value = 0.5;
    p.autoTune = true;
    p.autoTuneSpeed.real.value = 0.25;
    p.autoTuneDepth.real.value = 0.75;
    YSignalGenerator& g = m.generator;
    g.shape = 3.5;
    g.envelopeDepth = 0.5;
    // Needs at least two points in the generator's envelope, because the new one goes in at the
    // third place.
    g.envelope.points.insert(g.envelope.points.begin() + 2, YEnvelopePoint(0.375, 0.625));
    g.stepDepth = 0.25;
    g.steps[2] = 0.5f;
    g.smoothness = 0.125;
    g.Render();
    m.sync.SetEnabled(true);
}

// The stored form of both modulators and the multiparameter targets.
std::string Stored(YTarnwellAudioEffectPlugin& plugin)
{
    // The record is set to storing and writes into the item. Just two parts of the whole are kept,
    // so other settings of the plug-in cannot make two texts differ.
    YXmlItem item("settings");
    YStoreRecord store{true, &item};
    plugin.StoreSettings(store);
    std::string text;
    for (const char* part : {"LFOs", "MultiParameters"})
    {
        YXmlItem* found = item.FindSubItem(YString(part));
        // A missing part gives a marker text instead of a failure. Two plug-ins lacking the same
        // part would then compare equal, so a caller should first check that its text holds what
        // it expects.
        if (found == nullptr)
            return std::string("(no ") + part + ")";
        YMemoryStream stream;
        found->Save(stream, true, YString("utf-8"));
        text += Contents(stream);
    }
    return text;
}

// Compares exactly, without a tolerance: coordinates have to come through the stored text
// unchanged. The size check comes first and leaves the function on a mismatch, so the loop cannot
// index past the shorter list.
void ExpectSameShapes(const YMultiParameterTarget& a, const YMultiParameterTarget& b)
{
    EXPECT_EQ(a.shapeEnabled, b.shapeEnabled);
    ASSERT_EQ(a.shape.points.size(), b.shape.points.size());
    for (size_t i = 0; i < a.shape.points.size(); ++i)
    {
        const YEnvelopePoint& p = a.shape.points[i];
        const YEnvelopePoint& q = b.shape.points[i];
        EXPECT_EQ(p.x, q.x);
        EXPECT_EQ(p.y, q.y);
        EXPECT_EQ(p.c, q.c);
        EXPECT_EQ(p.type, q.type);
        EXPECT_EQ(p.flags, q.flags);
    }
    // The evaluator follows the loaded shape.
    auto& evaluated = const_cast<YMultiParameterTarget&>(b);
    // Equal points alone would not show that the loaded target rebuilt its evaluated form, so both
    // are evaluated at one position. The casts are there because EvaluateShape is called on a
    // target that is not const.
    EXPECT_EQ(evaluated.EvaluateShape(0.625), const_cast<YMultiParameterTarget&>(a).EvaluateShape(0.625));
}

// The shell fixture's plug-in, built with the two modulators.
class ModulatorEditorTest : public Fixture
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        CreatePlugin(true);
        // The first target is set to a known parameter here; the expected lists of the tests, such
        // as {Gain, Cutoff}, start from it.
        modulator().FirstTarget()->target = Gain;
        modulator().FirstTarget()->targetName = plugin->GetParameterID(Gain);
    }
    // Returns a reference into the plug-in, valid only as long as that plug-in lives. Without an
    // index it is the first modulator.
    YModulator& modulator(int32_t index = 0) { return *plugin->GetModulator(index); }
    // Appends to the first modulator without taking a lock, so it is for use while no other thread
    // is processing. An open window does not learn of the new target by itself.
    void AddTarget(int32_t parameter)
    {
        modulator().targets.push_back(modulator().MakeTarget(parameter));
    }
    // The parameter indices of the first modulator's targets in list order, so one comparison
    // checks both which targets exist and where they stand.
    std::vector<int32_t> Targets()
    {
        std::vector<int32_t> indices;
        for (auto& t : modulator().targets)
            indices.push_back(t->target);
        return indices;
    }
    // Sets the list's selection and then calls the handler directly, so the controls are bound to
    // the new target on return and no event has to be delivered.
    static void Select(YModulatorEditor& editor, int32_t index)
    {
        editor.GetTargetList()->SetSelectedIndex(index, false);
        editor.OnTargetSelected(YOnNotifyParams{});
    }
    // Presses a caption button without the mouse. A switchable button changes its state before the
    // handler runs, as the handler reads the new state. An unknown identifier fails the test
    // instead of passing silently.
    static void ClickCaption(YControl& owner, const char* id)
    {
        for (auto& button : owner.GetCaptionButtons())
            if (Text(button->identifier) == id)
            {
                if (button->Has(YCaptionButton::Switchable))
                    button->StoreSwitched(!button->IsSwitched());
                button->OnClick.Call(YOnItemParams<YCaptionButton*>{nullptr, 0, button.get()});
                return;
            }
        ADD_FAILURE() << "no caption button " << id;
    }
    // Turns an item into text so that two stored modulators can be compared as a whole.
    static std::string Xml(YXmlItem& item)
    {
        YMemoryStream stream;
        item.Save(stream, true, YString("utf-8"));
        return Contents(stream);
    }
};

// The host sets parameters of the modulator while its window is open: after
// the plug-in's editor refresh (user-interface thread) the window shows
// them, for plain values and for the envelope group alike.
TEST_F(ModulatorEditorTest, HostChangesReachTheOpenWindow)
{
    // The frame installs the parameter refresh of the editor.
    ASSERT_NE(plugin->EmbedEditor(nullptr), nullptr);
    const auto index = [&](const char* name) {
        for (int32_t i = 0; i < plugin->GetNumberOfParameters(); ++i)
            if (Text(plugin->GetParameterName(i)) == name)
                return i;
        // Records the failure and goes on with index 0, so one wrong name is reported without
        // ending the lookup of the others.
        ADD_FAILURE() << "no parameter " << name;
        return 0;
    };
    const int32_t frequency = index("LFO 1 Frequency"), attack = index("LFO 1 Envelope attack"),
                  value = index("LFO 1 Value"), other = index("LFO 2 Frequency");
    YModulatorEditor editor(0, *plugin);
    // The window is constructed directly here, so the links that YOpenModulatorEditor sets up are
    // made by hand. Through them the plug-in's refresh finds the window and its envelope editor.
    plugin->openModulatorEditor = &editor;
    modulator().envelope.editor = editor.GetADSREditor();
    // The order matters: the plug-in's pending refreshes run first, and then the events posted up
    // to that point are delivered.
    const auto deliver = [&] {
        plugin->ProcessEditorRefreshes();
        windows->ProcessEvents();
    };
    // A null control means that only the refresh count is checked. The last case changes modulator
    // 2 and must leave the window of modulator 1 alone.
    struct Case
    {
        const char* name;
        int32_t parameter;
        YControlValue* shown;
        bool refreshes;
    } cases[] = {
        {"frequency", frequency, editor.GetFrequencyTracker(), true},
        {"first target value", value, editor.GetValueTracker(), true},
        {"envelope attack", attack, nullptr, true},
        {"the other modulator", other, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what an earlier case left pending, so that the count taken next can rise only
        // through this case's change.
        deliver();
        const int32_t before = editor.HostRefreshes();
        const YString text = c.shown != nullptr ? c.shown->GetText() : YString();
        // Jumps to the far side of the range, 0.1 from above one half and 0.9 otherwise, so the
        // new value is at least 0.4 away and the shown text has to change.
        plugin->SetParameter(c.parameter, plugin->GetParameter(c.parameter) > 0.5 ? 0.1 : 0.9, false);
        deliver();
        EXPECT_EQ(editor.HostRefreshes() > before, c.refreshes);
        if (c.shown != nullptr)
            EXPECT_NE(Text(c.shown->GetText()), Text(text));
    }
    // Both pointers lead to the local window, so they have to be cleared before it goes out of
    // scope.
    modulator().envelope.editor = nullptr;
    plugin->openModulatorEditor = nullptr;
}

TEST_F(ModulatorEditorTest, TheWindowShowsTheTargetsAndTheModeOfTheModulator)
{
    AddTarget(Cutoff);
    // Targets and mode are set before the window exists, so the checks below show what its
    // constructor takes over.
    modulator().targets[1]->enabled = false;
    modulator().mode = YModulatorMode::Random;
    YModulatorEditor editor(0, *plugin);
    EXPECT_EQ(Text(editor.GetCaption()), "Modulator 1");
    EXPECT_EQ(Text(editor.GetID()), "ModulatorEditor");
    YListBox& list = *editor.GetTargetList();
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(Text(list.GetItemText(1)), Text(plugin->GetParameterID(Cutoff)));
    // The check mark of a row stands for the target's enabled switch: the first target is on and
    // the second was switched off.
    EXPECT_EQ(list.GetItem(0)->state & YListItemState::CheckMask, 1u);
    EXPECT_EQ(list.GetItem(1)->state & YListItemState::CheckMask, 0u);
    EXPECT_EQ(Text(editor.GetParameterButton()->GetText()), Text(plugin->GetParameterID(Gain)));
    EXPECT_EQ(editor.GetModeTabs()->GetSelected(), YModulatorMode::Random);
    ASSERT_EQ(editor.GetModeTabs()->GetTabCount(), 5);
    for (const char* page : {"Normal", "Follower", "Envelope", "Random", "Pitch"})
        EXPECT_NE(FindControl(editor, page), nullptr) << page;
    // Picking a tab sets the mode.
    editor.GetModeTabs()->SetSelected(YModulatorMode::Pitch, false);
    editor.OnModeTab(YOnNotifyParams{});
    EXPECT_EQ(modulator().mode, YModulatorMode::Pitch);
    // The envelope page edits the modulator's own ADSR.
    ASSERT_NE(editor.GetADSREditor(), nullptr);
    // Compares addresses and not values: the page works on the modulator's envelope itself, so
    // there is no copy to write back.
    EXPECT_EQ(&editor.GetADSREditor()->Edited(), &modulator().envelope.adsr);
    EXPECT_EQ(Text(editor.GetADSREditor()->GetID()), "Envelope.ADSR");
}

TEST_F(ModulatorEditorTest, EnableStatesFollowTheRangeModeAndTheFirstRange)
{
    AddTarget(Cutoff);
    YModulatorEditor editor(0, *plugin);
    // The first target is selected at the start, and it has no earlier range to borrow, so the box
    // is off.
    EXPECT_FALSE(editor.GetUseFirstRangeBox()->IsEnabled());
    struct Case
    {
        int32_t target;
        int32_t mode;
        bool useFirst;
        bool value, maxValue, depth, rangeMode;
    } cases[] = {
        {0, YRangeMode::UpAndDown, false, true, false, true, true},
        {0, YRangeMode::Interval, false, true, true, false, true},
        {1, YRangeMode::Interval, false, true, true, false, true},
        {1, YRangeMode::UpOnly, true, false, false, false, false},
        {0, YRangeMode::UpAndDown, true, true, false, true, true}, // the first has its own range
    };
    // Value is used by both tested kinds of range; up-and-down adds the depth and interval adds
    // the maximum. A later target that uses the first range has all four controls off. The same
    // flag on target 0 has no effect, which the last case checks.
    for (const Case& c : cases)
    {
        // The fields change behind the window's back, and selecting the target is what makes it
        // work out the enable states again.
        modulator().targets[c.target]->rangeMode = c.mode;
        modulator().targets[c.target]->useFirstRange = c.useFirst;
        Select(editor, c.target);
        EXPECT_EQ(editor.GetValueTracker()->IsEnabled(), c.value) << c.target << " " << c.mode;
        EXPECT_EQ(editor.GetMaxValueTracker()->IsEnabled(), c.maxValue) << c.target << " " << c.mode;
        EXPECT_EQ(editor.GetDepthTracker()->IsEnabled(), c.depth) << c.target << " " << c.mode;
        EXPECT_EQ(editor.GetRangeModeSwitcher()->IsEnabled(), c.rangeMode) << c.target << " " << c.mode;
        EXPECT_EQ(editor.GetUseFirstRangeBox()->IsEnabled(), c.target > 0);
    }
    // The trackers are bound to the selected target.
    editor.GetDepthTracker()->GetValue()->SetPosition(0.25);
    EXPECT_DOUBLE_EQ(modulator().targets[0]->range.real.value, 0.25);
}

TEST_F(ModulatorEditorTest, DeletingKeepsTheFirstPlaceAndClampsTheSelection)
{
    AddTarget(Cutoff);
    AddTarget(Resonance);
    // The value that Gain had before modulation; deleting the target has to put it back into the
    // parameter.
    modulator().targets[0]->valueBackup = 0.125;
    // Remembered to show that deleting the first entry keeps this object in front and gives it the
    // settings of the next target, so pointers to the first target stay valid.
    YModulatorTarget* first = modulator().FirstTarget();
    YModulatorEditor editor(0, *plugin);
    editor.DeleteTarget(YOnClickParams{});
    EXPECT_EQ(Targets(), (std::vector<int32_t>{Cutoff, Resonance}));
    // The first target object stays, and the deleted one's value came back.
    EXPECT_EQ(modulator().FirstTarget(), first);
    EXPECT_DOUBLE_EQ(plugin->GetParameter(Gain), 0.125);
    EXPECT_EQ(editor.GetTargetList()->GetItemCount(), 2);
    EXPECT_EQ(editor.GetSelectedTarget(), 0);

    // Deletes the last of two targets while it is selected. Index 1 no longer exists afterwards,
    // so the selection has to fall back to 0 in the window and in the list alike.
    Select(editor, 1);
    editor.DeleteTarget(YOnClickParams{});
    EXPECT_EQ(Targets(), (std::vector<int32_t>{Cutoff}));
    EXPECT_EQ(editor.GetSelectedTarget(), 0);
    EXPECT_EQ(editor.GetTargetList()->GetSelectedIndex(), 0);
    // The modulator's switch is as before.
    EXPECT_FALSE(modulator().IsEnabled());
}

TEST_F(ModulatorEditorTest, PageRulesFollowTheSettings)
{
    // Set before the window is built, so its first state already has to follow these rules. With a
    // MIDI trigger no audio level is compared, hence both thresholds are off.
    modulator().envelope.trigger = YLFOEnvelopeMode::MIDI;
    modulator().follower.project = true;
    modulator().randomizer.project = false;
    modulator().midiResetEnabled = true;
    modulator().pitch.autoTune = false;
    YModulatorEditor editor(0, *plugin);
    EXPECT_FALSE(editor.GetThresholdOnTracker()->IsEnabled());
    EXPECT_FALSE(editor.GetThresholdOffTracker()->IsEnabled());
    // A panel's own switch decides whether its children may be enabled. Index 0 follows the
    // follower's project setting and index 2 the randomizer's.
    EXPECT_TRUE(editor.GetProjectPanel(0)->GetFlag(YControl::FlagChildrenMayBeEnabled));
    EXPECT_FALSE(editor.GetProjectPanel(2)->GetFlag(YControl::FlagChildrenMayBeEnabled));
    EXPECT_TRUE(editor.GetMIDIResetPanel()->GetFlag(YControl::FlagChildrenMayBeEnabled));
    EXPECT_FALSE(editor.GetAutoTunePanel()->GetFlag(YControl::FlagChildrenMayBeEnabled));
    // One bus: no side-chain box.
    EXPECT_EQ(editor.GetSideChainBox(), nullptr);
    EXPECT_EQ(FindControl(editor, "SideChain"), nullptr);

    // A direct change of the trigger is not noticed by the window until Refresh runs.
    modulator().envelope.trigger = YLFOEnvelopeMode::Audio;
    editor.Refresh();
    EXPECT_TRUE(editor.GetThresholdOnTracker()->IsEnabled());
    EXPECT_TRUE(editor.GetThresholdOffTracker()->IsEnabled());

    // Host synchronisation switched on through its panel.
    EXPECT_TRUE(editor.GetFrequencyTracker()->IsEnabled());
    // With host synchronisation on, the frequency and the high-speed switch no longer apply and
    // are disabled, while the children of the synchronisation panel become usable.
    ClickCaption(*editor.GetSyncPanel(), "enabled");
    EXPECT_TRUE(modulator().sync.IsEnabled());
    EXPECT_FALSE(editor.GetFrequencyTracker()->IsEnabled());
    EXPECT_FALSE(editor.GetHighSpeedBox()->IsEnabled());
    EXPECT_TRUE(editor.GetSyncPanel()->GetFlag(YControl::FlagChildrenMayBeEnabled));

    // A project panel's button: the panel's children follow, the flag is set.
    ClickCaption(*editor.GetProjectPanel(2), "enabled");
    EXPECT_TRUE(modulator().randomizer.project);
    EXPECT_TRUE(editor.GetProjectPanel(2)->GetFlag(YControl::FlagChildrenMayBeEnabled));
    // This setting started switched on, so the click covers the other direction: the flag goes off
    // and the panel's children follow.
    ClickCaption(*editor.GetMIDIResetPanel(), "enabled");
    EXPECT_FALSE(modulator().midiResetEnabled);
    EXPECT_FALSE(editor.GetMIDIResetPanel()->GetFlag(YControl::FlagChildrenMayBeEnabled));
}

TEST_F(ModulatorEditorTest, ResettingDetectorControlsRestoresTheParameterDefaults)
{
    YModulator& m = modulator();
    // Changed before the window exists, so the trackers start from these values and the reset has
    // something to undo.
    m.pitch.accuracy.real.value = 0.1;
    m.pitch.threshold.real.value = 0.9;
    m.follower.threshold.real.value = 0.9;
    YModulatorEditor editor(0, *plugin);
    struct Case
    {
        YControl* parent;
        const char* id;
        YParameterDescriptor* descriptor;
    } cases[] = {
        {FindControl(editor, "Detector"), "Accuracy", &m.pitch.accuracy},
        {FindControl(editor, "Detector"), "Threshold", &m.pitch.threshold},
        {FindControl(*FindControl(editor, "Follower"), "Advanced"), "Threshold", &m.follower.threshold},
    };
    // Threshold occurs in the detector as well as among the follower's advanced settings. The
    // search therefore starts at the parent, or both cases could end up at the same control.
    for (const Case& c : cases)
    {
        ASSERT_NE(c.parent, nullptr) << c.id;
        auto* tracker = dynamic_cast<YTracker*>(FindControl(*c.parent, c.id));
        ASSERT_NE(tracker, nullptr) << c.id;
        // Resetting the tracker has to write the parameter's own default into the descriptor, not
        // merely move the control.
        tracker->GetValue()->SetDefault();
        EXPECT_DOUBLE_EQ(c.descriptor->real.value, c.descriptor->real.defaultValue) << c.id;
    }
}

TEST_F(ModulatorEditorTest, CopyAndPasteCarryEverySettingAndAnEmptyClipboardChangesNothing)
{
    AddTarget(Amount);
    modulator().mode = YModulatorMode::Follower;
    modulator().frequency.real.value = 0.5;
    YModulatorEditor source(0, *plugin);
    // The copy goes through the clipboard, so the second window needs no link to this one and can
    // paste into a different modulator.
    source.CopyModulator();

    YModulatorEditor target(1, *plugin);
    target.PasteModulator();
    YModulator& pasted = modulator(1);
    EXPECT_EQ(pasted.mode, YModulatorMode::Follower);
    EXPECT_DOUBLE_EQ(pasted.frequency.real.value, 0.5);
    ASSERT_EQ(pasted.targets.size(), 2u);
    EXPECT_EQ(pasted.targets[1]->target, Amount);
    EXPECT_EQ(target.GetTargetList()->GetItemCount(), 2);
    // The window keeps the tab it showed.
    EXPECT_EQ(target.GetModeTabs()->GetSelected(), YModulatorMode::Normal);

    // Taken after the good paste, as the state that the failing one has to leave untouched.
    YXmlItem before("Modulator");
    pasted.Store(true, before);
    const char text[] = "no modulator here";
    // The bytes are offered under the modulator's own format, so the paste finds data and fails in
    // reading it. The size leaves out the closing zero of the text.
    YClipboardSetData(YRegisterClipboardFormat(YString(YModulator::ClipboardFormat)),
                      YByteData::Copy(text, static_cast<int32_t>(sizeof text - 1)), static_cast<int32_t>(sizeof text - 1));
    EXPECT_THROW(target.PasteModulator(), YException);
    YXmlItem after("Modulator");
    // Comparing the whole stored form shows that a failed paste does not leave the modulator half
    // changed.
    pasted.Store(true, after);
    EXPECT_EQ(Xml(after), Xml(before));
}

TEST_F(ModulatorEditorTest, EverySettingAndDrawnShapeSurvivesHostStatePresetsAndTheClipboard)
{
    // The two variants differ in mode and in the drawn envelope, so one pass covers both forms.
    Customise(modulator(0), *plugin, 0);
    Customise(modulator(1), *plugin, 1);
    YMultiParameter& mp = plugin->multiParameters[0];
    mp.FirstTarget()->target = Cutoff;
    mp.FirstTarget()->targetName = plugin->GetParameterID(Cutoff);
    mp.FirstTarget()->shapeEnabled = true;
    mp.FirstTarget()->shape.points.insert(mp.FirstTarget()->shape.points.begin() + 1, YEnvelopePoint(0.5, 0.125));
    mp.FirstTarget()->RebuildShape();
    const std::string original = Stored(*plugin);
    // Makes sure that the drawn shapes are in the reference text at all; without them the later
    // comparisons could succeed with the shapes missing on both sides.
    ASSERT_NE(original.find("<Shape"), std::string::npos);

    // A plug-in of the same kind with default settings, so whatever matches later must have come
    // through the path under test. EnableModulators is called ahead of Initialize.
    auto fresh = [&] {
        auto other = std::make_unique<YTarnwellAudioEffectPlugin>();
        other->EnableModulators();
        other->Initialize("ShellTest", "Tarnwell", &SectionedEntry, 400, 300);
        other->SetHostAdapter(&host);
        return other;
    };
    // Checks the stored text first and then the live objects, because matching text does not prove
    // that the evaluated shapes were rebuilt on loading.
    auto expectSame = [&](YTarnwellAudioEffectPlugin& other, const char* path) {
        EXPECT_EQ(Stored(other), original) << path;
        for (int32_t n = 0; n < 2; ++n)
        {
            YModulator& a = *plugin->GetModulator(n);
            YModulator& b = *other.GetModulator(n);
            ASSERT_EQ(a.targets.size(), b.targets.size()) << path;
            for (size_t i = 0; i < a.targets.size(); ++i)
                ExpectSameShapes(*a.targets[i], *b.targets[i]);
            EXPECT_EQ(b.envelope.adsr.EnvelopeRelease.points.size(), a.envelope.adsr.EnvelopeRelease.points.size());
        }
        ExpectSameShapes(*mp.FirstTarget(), *other.multiParameters[0].FirstTarget());
    };

    // The host's state document.
    {
        YMemoryStream stream;
        YString error;
        ASSERT_TRUE(YHostStateDocument::Produce(*plugin, stream, error));
        auto other = fresh();
        ASSERT_TRUE(YHostStateDocument::Consume(*other, stream.Data(), stream.Size(), error)) << Text(error);
        expectSame(*other, "host state");
    }
    // A preset, written out as text and read back.
    {
        YXmlItem preset("Preset");
        ASSERT_TRUE(plugin->StorePresetSettings(preset));
        YMemoryStream stream;
        preset.Save(stream, true, YString("utf-8"));
        YXmlItem read;
        // Writing left the stream at its end, so it has to go back to the start before the text
        // can be read.
        stream.Seek(0, YStream::FromStart);
        ASSERT_TRUE(read.LoadComplete(stream));
        auto other = fresh();
        ASSERT_TRUE(other->LoadPresetSettings(read));
        expectSame(*other, "preset");
    }
    // The modulator window's copy and paste, into the other modulator of another plug-in.
    {
        auto other = fresh();
        // Crosses the modulators, 0 into 1 and 1 into 0, to show that a copy is not tied to its
        // place. Each copy is pasted before the next is made, since both use the same clipboard
        // format.
        for (int32_t n = 0; n < 2; ++n)
        {
            YModulatorEditor source(n, *plugin);
            source.CopyModulator();
            YModulatorEditor target(1 - n, *other);
            target.PasteModulator();
        }
        for (int32_t n = 0; n < 2; ++n)
        {
            // The places are swapped, so the text of the whole plug-in would not match; each
            // modulator is compared with its counterpart instead.
            YXmlItem stored("Modulator"), pasted("Modulator");
            plugin->GetModulator(n)->Store(true, stored);
            other->GetModulator(1 - n)->Store(true, pasted);
            EXPECT_EQ(Xml(pasted), Xml(stored)) << "clipboard " << n;
            ASSERT_EQ(other->GetModulator(1 - n)->targets.size(), plugin->GetModulator(n)->targets.size());
            for (size_t i = 0; i < plugin->GetModulator(n)->targets.size(); ++i)
                ExpectSameShapes(*plugin->GetModulator(n)->targets[i], *other->GetModulator(1 - n)->targets[i]);
        }
    }
}

TEST_F(ModulatorEditorTest, AutomatingOneFollowerKeepsTheOtherModulatorRunning)
{
    plugin->InitProcessing();
    YModulator& first = modulator(0);
    YModulator& second = modulator(1);
    first.mode = YModulatorMode::Follower;
    second.mode = YModulatorMode::Envelope;
    first.SetEnabled(true);
    second.SetEnabled(true);
    // The second's envelope holds a note in its sustain; the first's follower has a level.
    second.OnNote(1, 60, 1.0, true);
    constexpr int32_t Frames = 64;
    std::vector<float> left(Frames, 0.5f), right(Frames, 0.5f), outLeft(Frames), outRight(Frames);
    // The arrays have the full channel count the plug-in may read. Entries beyond the stereo pair
    // are null.
    float* inputs[YAudioPlugin::MaxChannels] = {left.data(), right.data()};
    float* outputs[YAudioPlugin::MaxChannels] = {outLeft.data(), outRight.data()};
    for (int32_t block = 0; block < 200; ++block)
        plugin->ProcessAudio(inputs, outputs, Frames, true);
    // Copies of the running state, taken before the parameter changes, to compare with afterwards.
    const YADSR::Voice voice = second.envelope.voice;
    const double envelopeLevel = second.envelopeLevel;
    const double followerLevel = first.follower.level;
    // Makes sure that both are really running. With levels at zero, a restart would go unnoticed
    // in the checks that follow.
    ASSERT_EQ(second.envelope.gate, 1);
    ASSERT_GT(envelopeLevel, 0.4);
    ASSERT_GT(followerLevel, 0.1);

    int32_t attack = -1;
    for (int32_t i = 0; i < plugin->GetNumberOfParameters(); ++i)
        if (Text(plugin->GetParameterName(i)) == "LFO 1 Follower attack")
            attack = i;
    ASSERT_GE(attack, 0);
    const double before = first.follower.attackCoefficient;
    // Automation of the attack may recompute just the coefficient exp(-1 / (attack * sample
    // rate)). An attack of 0.02 at a rate of 48000, for example, gives exp(-1/960), about 0.99896.
    plugin->SetParameter(attack, 0.5, false);
    EXPECT_NE(first.follower.attackCoefficient, before);
    EXPECT_DOUBLE_EQ(first.follower.attackCoefficient,
                     std::exp(-1.0 / (first.follower.attack.real.value * first.sampleRate)));
    // Nothing that runs starts again: not the first's follower, not the second's note.
    EXPECT_DOUBLE_EQ(first.follower.level, followerLevel);
    EXPECT_EQ(second.envelope.gate, 1);
    EXPECT_EQ(second.envelope.voice.position, voice.position);
    EXPECT_EQ(second.envelope.voice.release, voice.release);
    // One more block shows that the note still sits in its sustain. A restarted envelope would
    // begin its course again and leave this level.
    plugin->ProcessAudio(inputs, outputs, Frames, true);
    EXPECT_NEAR(second.envelopeLevel, envelopeLevel, 1e-9);
}

TEST_F(ModulatorEditorTest, OpeningALearningModulatorOnlyStopsLearning)
{
    // While learning, the two automated values of Cutoff become one target: the smaller is its
    // value, 0.2, and the greater its maximum, 0.7, in interval mode.
    modulator().StartLearning(false);
    plugin->SendAutomation(Cutoff, 0.2);
    plugin->SendAutomation(Cutoff, 0.7);
    int32_t captions = 0;
    plugin->modulatorCaptionsChanged = [&] { ++captions; };
    // The call comes back at once because a learning modulator opens no window, so this test needs
    // no script to end a modal loop.
    YOpenModulatorEditor(*plugin, 0, &owner);
    EXPECT_FALSE(modulator().learning);
    EXPECT_EQ(captions, 1);
    EXPECT_TRUE(owner.GetOwnedWindows().empty());
    EXPECT_EQ(Targets(), (std::vector<int32_t>{Gain, Cutoff}));
    EXPECT_EQ(modulator().targets[1]->rangeMode, YRangeMode::Interval);
    EXPECT_DOUBLE_EQ(modulator().targets[1]->value.real.value, 0.2);
    EXPECT_DOUBLE_EQ(modulator().targets[1]->maximum.real.value, 0.7);
}

#ifndef _WIN32
TEST_F(ModulatorEditorTest, DeletingTheOnlyTargetExplainsAndKeepsIt)
{
    bool registered = false;
    // Each step waits for a window with its caption. Delete on the only target brings up a
    // message, Enter closes it, and the modulator window is then in front a second time, to be
    // closed with Escape.
    Script({{"Modulator 1", [&](YWindowClient*) {
                 auto& editor = Owned<YModulatorEditor>();
                 // Noted while the window is open, since the links exist only for that time; the
                 // checks after the call expect them to be null again.
                 registered = plugin->openModulatorEditor == &editor &&
                              modulator().generatorEditor == editor.GetSignalGenerator() &&
                              modulator().envelope.editor == editor.GetADSREditor();
                 ClickControl(*FindControl(editor, "delete"));
             }},
            {"Information", [&](YWindowClient* w) { Key(w, Enter); }},
            {"Modulator 1", [&](YWindowClient* w) { Key(w, Escape); }}});
    YOpenModulatorEditor(*plugin, 0, &owner);
    EXPECT_TRUE(registered);
    EXPECT_EQ(Targets(), (std::vector<int32_t>{Gain}));
    EXPECT_EQ(plugin->openModulatorEditor, nullptr);
    EXPECT_EQ(modulator().generatorEditor, nullptr);
    EXPECT_EQ(modulator().envelope.editor, nullptr);
}

TEST_F(ModulatorEditorTest, ChoosingAParameterRestoresTheOldAndBacksUpTheNew)
{
    plugin->SetParameter(Gain, 0.9, true);
    plugin->SetParameter(Amount, 0.375, true);
    // Differs from Gain's current 0.9, so the later check can tell a restored backup from a value
    // that was simply left alone.
    modulator().FirstTarget()->valueBackup = 0.25;
    Script({{"Modulator 1", [&](YWindowClient*) {
                 ClickControl(*Owned<YModulatorEditor>().GetParameterButton());
             }},
            {"Select parameter", [&](YWindowClient*) { ChooseInSelector(Owned<YModulatorEditor>(), Amount); }},
            {"Modulator 1", [&](YWindowClient* w) {
                 // Escape is sent only once the parameter selector no longer belongs to the
                 // window, so that it closes the editor itself.
                 if (Owned<YModulatorEditor>().GetOwnedWindows().empty())
                     Key(w, Escape);
             }}});
    YOpenModulatorEditor(*plugin, 0, &owner);
    EXPECT_EQ(Targets(), (std::vector<int32_t>{Amount}));
    // The parameter given up gets its backup of 0.25, and the new target's backup is the value
    // that Amount had when it was chosen, 0.375.
    EXPECT_DOUBLE_EQ(plugin->GetParameter(Gain), 0.25);
    EXPECT_DOUBLE_EQ(modulator().FirstTarget()->valueBackup, 0.375);
    EXPECT_EQ(Text(modulator().FirstTarget()->targetName), Text(plugin->GetParameterID(Amount)));
}
#endif

class ModulatorPanelTest : public ModulatorEditorTest
{
protected:
    void TearDown() override
    {
        // The chooser is set for the whole program and may refer to locals of the finished test,
        // so it is removed first.
        YSetSmartLearnChooser(nullptr);
        // The panel goes before the plug-in whose hook it holds.
        container.DeleteChildren(0);
        container.Properties().Clear();
        // Shows that removing the panel released its hook; left in place, the plug-in could call
        // into a panel that is gone.
        EXPECT_FALSE(plugin->modulatorCaptionsChanged);
        ModulatorEditorTest::TearDown();
    }
    YButton* Button(int32_t index)
    {
        // Index 0 is the first button and any other index the second. The result is null if the
        // control is missing or is not a button.
        return dynamic_cast<YButton*>(FindControl(container, index == 0 ? "lfo0" : "lfo1"));
    }
    // As a member it lives beyond the base class's TearDown, so it is emptied by hand there and
    // not left to its destructor.
    YTestWindow container;
};

TEST_F(ModulatorPanelTest, ButtonsShowTheNumberOrRECWhileLearning)
{
    YCreateModulatorPanel(*plugin, container);
    ASSERT_NE(Button(0), nullptr);
    ASSERT_NE(Button(1), nullptr);
    EXPECT_EQ(Text(Button(0)->GetText()), "Modulator 1");
    EXPECT_EQ(Text(Button(1)->GetText()), "Modulator 2");
    EXPECT_NE(FindControl(*Button(0), "Menu"), nullptr);
    EXPECT_NE(FindControl(*Button(1), "enable1"), nullptr);
    // Only the first button's help goes into the documentation.
    EXPECT_TRUE(Button(0)->GetFlag(YControl::FlagIncludeChildHelp));
    EXPECT_FALSE(Button(1)->GetFlag(YControl::FlagIncludeChildHelp));

    int32_t choice = 1;
    // Takes the place of the menu and captures choice by reference, so later assignments change
    // the answer: 1 picks "Clear & Learn" and -1 stands for a dismissed menu.
    YSetSmartLearnChooser([&](YControl&) { return choice; });
    AddTarget(Cutoff);
    YShowSmartLearnMenu(*plugin, 0, *Button(0));
    EXPECT_TRUE(modulator().learning);
    EXPECT_EQ(Targets(), (std::vector<int32_t>{Gain})); // "Clear & Learn" keeps the first
    EXPECT_EQ(Text(Button(0)->GetText()), "REC");
    EXPECT_EQ(Button(0)->GetFont(), YStdFontBold);
    // The pencil of a learning modulator ends learning without a menu.
    choice = -1;
    // The same call as before now ends learning, because its effect depends on whether the
    // modulator is learning at that moment.
    YShowSmartLearnMenu(*plugin, 0, *Button(0));
    EXPECT_FALSE(modulator().learning);
    EXPECT_EQ(Text(Button(0)->GetText()), "Modulator 1");
    // A dismissed menu changes nothing.
    YShowSmartLearnMenu(*plugin, 0, *Button(0));
    EXPECT_FALSE(modulator().learning);
    // "Clear & Learn" with nothing touched: the first target stays, switched off.
    EXPECT_FALSE(modulator().FirstTarget()->enabled);
}

TEST_F(ModulatorPanelTest, SwitchingOffGivesEachTargetItsValueFromSwitchingOn)
{
    AddTarget(Cutoff);
    plugin->SetParameter(Gain, 0.3, true);
    plugin->SetParameter(Cutoff, 0.6, true);
    // The panel's switch is set first, and YEnableModulator then carries it over to the modulator.
    // On switching on it also stores each target's current value as its backup.
    modulator().panelEnabled = true;
    YEnableModulator(*plugin, 0);
    EXPECT_TRUE(modulator().IsEnabled());
    EXPECT_DOUBLE_EQ(modulator().targets[0]->valueBackup, 0.3);
    EXPECT_DOUBLE_EQ(modulator().targets[1]->valueBackup, 0.6);
    // Moves both parameters away from their backups, as running modulation would, so that a
    // restored value can be told from an untouched one.
    plugin->SetParameter(Gain, 0.9, true);
    plugin->SetParameter(Cutoff, 0.1, true);
    modulator().targets[1]->valueBackup = -1; // no backup: left where it is
    modulator().panelEnabled = false;
    YEnableModulator(*plugin, 0);
    EXPECT_FALSE(modulator().IsEnabled());
    EXPECT_DOUBLE_EQ(plugin->GetParameter(Gain), 0.3);
    // Gain returns from 0.9 to 0.3, but Cutoff stays at 0.1 because its backup was negative.
    EXPECT_DOUBLE_EQ(plugin->GetParameter(Cutoff), 0.1);
}
// Run under ThreadSanitizer by scripts/test.sh (and under AddressSanitizer
// with the other tests): the window edits the envelope, the shape and the
// targets of a running modulator while another thread processes blocks.
class YModulatorEditorThreads : public ModulatorEditorTest
{
};

TEST_F(YModulatorEditorThreads, EditsWaitForTheBlockInEveryMode)
{
    plugin->InitProcessing();
    for (YModulator* m : {&modulator(0), &modulator(1)})
    {
        // Compared by address: the envelope and the generator have to use the plug-in's own
        // processing lock. Equal but separate locks would let an edit run in the middle of a
        // block.
        EXPECT_EQ(&m->envelope.adsr.Lock(), &plugin->GetProcessingLock());
        EXPECT_EQ(&m->generator.Lock(), &plugin->GetProcessingLock());
        m->envelope.trigger = YLFOEnvelopeMode::Audio;
        m->follower.project = true;
        m->envelope.project = true;
        m->randomizer.project = true;
    }
    AddTarget(Cutoff);
    AddTarget(Amount);
    for (auto& t : modulator().targets)
        t->shapeEnabled = true;

    constexpr int32_t Frames = 64;
    std::vector<float> left(Frames), right(Frames), outLeft(Frames), outRight(Frames);
    // The other modulator runs one mode ahead and wraps from the last mode to 0, so each mode is
    // processed in both modulators.
    for (int32_t mode = 0; mode < YModulatorMode::Count; ++mode)
    {
        // Modulator 1 in this mode and modulator 2 in the next, both running.
        modulator(0).mode = mode;
        modulator(1).mode = (mode + 1) % YModulatorMode::Count;
        modulator(0).SetEnabled(true);
        modulator(1).SetEnabled(true);
        YModulatorEditor editor(0, *plugin);
        // Copied before the audio thread starts. The pastes below bring back this mode and the
        // full target list, which is why the mode still matches at the end.
        editor.CopyModulator();

        std::atomic<bool> done{false};
        std::atomic<int32_t> blocks{0};
        std::thread audio([&] {
            int32_t n = 0;
            // The flag is read once per block, so a block that has begun is finished before the
            // thread ends.
            while (!done.load())
            {
                // Loud and quiet blocks by turns open and close the audio-triggered envelope.
                const float level = (n / 4) % 2 == 0 ? 0.9f : 0.0f;
                for (int32_t i = 0; i < Frames; ++i)
                    left[i] = right[i] = level * static_cast<float>(std::sin(0.3 * (n * Frames + i)));
                float* inputs[YAudioPlugin::MaxChannels] = {left.data(), right.data()};
                float* outputs[YAudioPlugin::MaxChannels] = {outLeft.data(), outRight.data()};
                plugin->ProcessAudio(inputs, outputs, Frames, true);
                // Only this thread counts; the editing loop reads the number to see how far the
                // audio has come.
                blocks.store(++n);
                std::this_thread::yield();
            }
        });

        YADSREditor& adsr = *editor.GetADSREditor();
        int32_t round = 0;
        // At least 24 rounds, and on until the blocks have run a while, at most 3000.
        for (; round < 3000 && (round < 24 || blocks.load() < 40); ++round)
        {
            // The target list: a paste replaces it, a delete shortens it.
            if (round % 4 == 1)
                editor.PasteModulator();
            else if (round % 4 == 3 && modulator().targets.size() > 1)
                editor.DeleteTarget(YOnClickParams{});
            // The envelope: a slider and the pencil.
            modulator().envelope.adsr.Attack = 0.001 * (round % 7 + 1);
            modulator().envelope.adsr.Sustain = (round % 10) / 10.0;
            adsr.OnValueChanged(YOnNotifyParams{});
            if (round % 5 == 4)
            {
                // The switch is turned first and the handler then reads it, so drawn and
                // calculated envelopes alternate every fifth round.
                adsr.PencilButton()->StoreSwitched(!adsr.PencilButton()->IsSwitched());
                adsr.OnCustomShapeChanged();
            }
            // The signal shape.
            editor.GetSignalGenerator()->ChooseWaveform(round % YSignalGeneratorShapeCount);
            // The selected target's shape and switches.
            const int32_t count = static_cast<int32_t>(modulator().targets.size());
            Select(editor, round % count);
            YEnvelopeEditorControl& shape = *editor.GetShapeEditor();
            // The point goes in through the shared envelope with the graph's lock, as the audio
            // thread may be reading the shape. In round 3, for example, x is 0.1 + 0.8 * 0.1 =
            // 0.18 and y is 0.75.
            YSharedEnvelope(shape.Graph().GetEnvelope(), shape.Graph().lock)
                .InsertPoint(YEnvelopePoint(0.1 + 0.8 * ((round * 7) % 10) / 10.0, (round % 4) / 4.0));
            editor.OnShapeChanged(YOnNotifyParams{});
            ClickCaption(*editor.GetShapeEditor(), "ShapeEnabled");
            YListBoxItem* item = editor.GetTargetList()->GetItem(editor.GetSelectedTarget());
            // Flips the row's check mark as a click would, and the handler carries it over to the
            // target's enabled switch.
            item->state ^= 1u;
            editor.OnTargetChecked(YOnItemParams<YListBoxItem*>{nullptr, 0, item});
        }
        done.store(true);
        // The thread uses the local buffers, flags and plug-in, so it has to end before the
        // results are read and before this pass's window is destroyed.
        audio.join();
        EXPECT_GE(blocks.load(), 40) << "mode " << mode;
        EXPECT_EQ(modulator().mode, mode);
        // The last edits reached the modulator.
        EXPECT_DOUBLE_EQ(modulator().envelope.adsr.Attack, 0.001 * ((round - 1) % 7 + 1));
        EXPECT_EQ(modulator().generator.shape, (round - 1) % YSignalGeneratorShapeCount);
        EXPECT_GE(modulator().targets.size(), 1u);
    }
}
} // namespace
