#include "framework/controls/YCaptionButton.h"
#include "framework/core/YClipboard.h"
#include "framework/core/YException.h"
#include "framework/editors/YADSREditor.h"
#include "framework/editors/YEnvelopeEditorControl.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YXmlItem.h"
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

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace ShellWindowTest;

// The shell fixture's plug-in, built with the two modulators.
class ModulatorEditorTest : public Fixture
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        CreatePlugin(true);
        modulator().FirstTarget()->target = Gain;
        modulator().FirstTarget()->targetName = plugin->GetParameterID(Gain);
    }
    YModulator& modulator(int32_t index = 0) { return *plugin->GetModulator(index); }
    void AddTarget(int32_t parameter)
    {
        modulator().targets.push_back(modulator().MakeTarget(parameter));
    }
    std::vector<int32_t> Targets()
    {
        std::vector<int32_t> indices;
        for (auto& t : modulator().targets)
            indices.push_back(t->target);
        return indices;
    }
    static void Select(YModulatorEditor& editor, int32_t index)
    {
        editor.GetTargetList()->SetSelectedIndex(index, false);
        editor.OnTargetSelected(YOnNotifyParams{});
    }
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
        ADD_FAILURE() << "no parameter " << name;
        return 0;
    };
    const int32_t frequency = index("LFO 1 Frequency"), attack = index("LFO 1 Envelope attack"),
                  value = index("LFO 1 Value"), other = index("LFO 2 Frequency");
    YModulatorEditor editor(0, *plugin);
    plugin->openModulatorEditor = &editor;
    modulator().envelope.editor = editor.GetADSREditor();
    const auto deliver = [&] {
        plugin->ProcessEditorRefreshes();
        windows->ProcessEvents();
    };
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
        deliver();
        const int32_t before = editor.HostRefreshes();
        const YString text = c.shown != nullptr ? c.shown->GetText() : YString();
        plugin->SetParameter(c.parameter, plugin->GetParameter(c.parameter) > 0.5 ? 0.1 : 0.9, false);
        deliver();
        EXPECT_EQ(editor.HostRefreshes() > before, c.refreshes);
        if (c.shown != nullptr)
            EXPECT_NE(Text(c.shown->GetText()), Text(text));
    }
    modulator().envelope.editor = nullptr;
    plugin->openModulatorEditor = nullptr;
}

TEST_F(ModulatorEditorTest, TheWindowShowsTheTargetsAndTheModeOfTheModulator)
{
    AddTarget(Cutoff);
    modulator().targets[1]->enabled = false;
    modulator().mode = YModulatorMode::Random;
    YModulatorEditor editor(0, *plugin);
    EXPECT_EQ(Text(editor.GetCaption()), "Modulator 1");
    EXPECT_EQ(Text(editor.GetID()), "ModulatorEditor");
    YListBox& list = *editor.GetTargetList();
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(Text(list.GetItemText(1)), Text(plugin->GetParameterID(Cutoff)));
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
    EXPECT_EQ(&editor.GetADSREditor()->Edited(), &modulator().envelope.adsr);
    EXPECT_EQ(Text(editor.GetADSREditor()->GetID()), "Envelope.ADSR");
}

TEST_F(ModulatorEditorTest, EnableStatesFollowTheRangeModeAndTheFirstRange)
{
    AddTarget(Cutoff);
    YModulatorEditor editor(0, *plugin);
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
    for (const Case& c : cases)
    {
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
    modulator().targets[0]->valueBackup = 0.125;
    YModulatorTarget* first = modulator().FirstTarget();
    YModulatorEditor editor(0, *plugin);
    editor.DeleteTarget(YOnClickParams{});
    EXPECT_EQ(Targets(), (std::vector<int32_t>{Cutoff, Resonance}));
    // The first target object stays, and the deleted one's value came back.
    EXPECT_EQ(modulator().FirstTarget(), first);
    EXPECT_DOUBLE_EQ(plugin->GetParameter(Gain), 0.125);
    EXPECT_EQ(editor.GetTargetList()->GetItemCount(), 2);
    EXPECT_EQ(editor.GetSelectedTarget(), 0);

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
    modulator().envelope.trigger = YLFOEnvelopeMode::MIDI;
    modulator().follower.project = true;
    modulator().randomizer.project = false;
    modulator().midiResetEnabled = true;
    modulator().pitch.autoTune = false;
    YModulatorEditor editor(0, *plugin);
    EXPECT_FALSE(editor.GetThresholdOnTracker()->IsEnabled());
    EXPECT_FALSE(editor.GetThresholdOffTracker()->IsEnabled());
    EXPECT_TRUE(editor.GetProjectPanel(0)->GetFlag(YControl::FlagChildrenMayBeEnabled));
    EXPECT_FALSE(editor.GetProjectPanel(2)->GetFlag(YControl::FlagChildrenMayBeEnabled));
    EXPECT_TRUE(editor.GetMIDIResetPanel()->GetFlag(YControl::FlagChildrenMayBeEnabled));
    EXPECT_FALSE(editor.GetAutoTunePanel()->GetFlag(YControl::FlagChildrenMayBeEnabled));
    // One bus: no side-chain box.
    EXPECT_EQ(editor.GetSideChainBox(), nullptr);
    EXPECT_EQ(FindControl(editor, "SideChain"), nullptr);

    modulator().envelope.trigger = YLFOEnvelopeMode::Audio;
    editor.Refresh();
    EXPECT_TRUE(editor.GetThresholdOnTracker()->IsEnabled());
    EXPECT_TRUE(editor.GetThresholdOffTracker()->IsEnabled());

    // Host synchronisation switched on through its panel.
    EXPECT_TRUE(editor.GetFrequencyTracker()->IsEnabled());
    ClickCaption(*editor.GetSyncPanel(), "enabled");
    EXPECT_TRUE(modulator().sync.IsEnabled());
    EXPECT_FALSE(editor.GetFrequencyTracker()->IsEnabled());
    EXPECT_FALSE(editor.GetHighSpeedBox()->IsEnabled());
    EXPECT_TRUE(editor.GetSyncPanel()->GetFlag(YControl::FlagChildrenMayBeEnabled));

    // A project panel's button: the panel's children follow, the flag is set.
    ClickCaption(*editor.GetProjectPanel(2), "enabled");
    EXPECT_TRUE(modulator().randomizer.project);
    EXPECT_TRUE(editor.GetProjectPanel(2)->GetFlag(YControl::FlagChildrenMayBeEnabled));
    ClickCaption(*editor.GetMIDIResetPanel(), "enabled");
    EXPECT_FALSE(modulator().midiResetEnabled);
    EXPECT_FALSE(editor.GetMIDIResetPanel()->GetFlag(YControl::FlagChildrenMayBeEnabled));
}

TEST_F(ModulatorEditorTest, ResettingDetectorControlsRestoresTheParameterDefaults)
{
    YModulator& m = modulator();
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
    for (const Case& c : cases)
    {
        ASSERT_NE(c.parent, nullptr) << c.id;
        auto* tracker = dynamic_cast<YTracker*>(FindControl(*c.parent, c.id));
        ASSERT_NE(tracker, nullptr) << c.id;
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
    source.CopyModulator();

    YModulatorEditor target(1, *plugin);
    target.PasteModulator();
    YModulator& pasted = modulator(1);
    EXPECT_EQ(pasted.mode, YModulatorMode::Follower);
    EXPECT_DOUBLE_EQ(pasted.frequency.real.value, 0.5);
    ASSERT_EQ(pasted.targets.size(), 2u);
    EXPECT_EQ(pasted.targets[1]->target, Amount);
    EXPECT_EQ(target.GetTargetList()->GetItemCount(), 2);
    EXPECT_EQ(target.GetModeTabs()->GetSelected(), YModulatorMode::Follower);

    YXmlItem before("Modulator");
    pasted.Store(true, before);
    const char text[] = "no modulator here";
    YClipboardSetData(YRegisterClipboardFormat(YString(YModulator::ClipboardFormat)),
                      YByteData::Copy(text, static_cast<int32_t>(sizeof text - 1)), static_cast<int32_t>(sizeof text - 1));
    EXPECT_THROW(target.PasteModulator(), YException);
    YXmlItem after("Modulator");
    pasted.Store(true, after);
    EXPECT_EQ(Xml(after), Xml(before));
}

TEST_F(ModulatorEditorTest, OpeningALearningModulatorOnlyStopsLearning)
{
    modulator().StartLearning(false);
    plugin->SendAutomation(Cutoff, 0.2);
    plugin->SendAutomation(Cutoff, 0.7);
    int32_t captions = 0;
    plugin->modulatorCaptionsChanged = [&] { ++captions; };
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
    Script({{"Modulator 1", [&](YWindowClient*) {
                 auto& editor = Owned<YModulatorEditor>();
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
    modulator().FirstTarget()->valueBackup = 0.25;
    Script({{"Modulator 1", [&](YWindowClient*) {
                 ClickControl(*Owned<YModulatorEditor>().GetParameterButton());
             }},
            {"Select parameter", [&](YWindowClient*) { ChooseInSelector(Owned<YModulatorEditor>(), Amount); }},
            {"Modulator 1", [&](YWindowClient* w) {
                 if (Owned<YModulatorEditor>().GetOwnedWindows().empty())
                     Key(w, Escape);
             }}});
    YOpenModulatorEditor(*plugin, 0, &owner);
    EXPECT_EQ(Targets(), (std::vector<int32_t>{Amount}));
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
        YSetSmartLearnChooser(nullptr);
        // The panel goes before the plug-in whose hook it holds.
        container.DeleteChildren(0);
        container.Properties().Clear();
        EXPECT_FALSE(plugin->modulatorCaptionsChanged);
        ModulatorEditorTest::TearDown();
    }
    YButton* Button(int32_t index)
    {
        return dynamic_cast<YButton*>(FindControl(container, index == 0 ? "lfo0" : "lfo1"));
    }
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
    YSetSmartLearnChooser([&](YControl&) { return choice; });
    AddTarget(Cutoff);
    YShowSmartLearnMenu(*plugin, 0, *Button(0));
    EXPECT_TRUE(modulator().learning);
    EXPECT_EQ(Targets(), (std::vector<int32_t>{Gain})); // "Clear & Learn" keeps the first
    EXPECT_EQ(Text(Button(0)->GetText()), "REC");
    EXPECT_EQ(Button(0)->GetFont(), YStdFontBold);
    // The pencil of a learning modulator ends learning without a menu.
    choice = -1;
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
    modulator().panelEnabled = true;
    YEnableModulator(*plugin, 0);
    EXPECT_TRUE(modulator().IsEnabled());
    EXPECT_DOUBLE_EQ(modulator().targets[0]->valueBackup, 0.3);
    EXPECT_DOUBLE_EQ(modulator().targets[1]->valueBackup, 0.6);
    plugin->SetParameter(Gain, 0.9, true);
    plugin->SetParameter(Cutoff, 0.1, true);
    modulator().targets[1]->valueBackup = -1; // no backup: left where it is
    modulator().panelEnabled = false;
    YEnableModulator(*plugin, 0);
    EXPECT_FALSE(modulator().IsEnabled());
    EXPECT_DOUBLE_EQ(plugin->GetParameter(Gain), 0.3);
    EXPECT_DOUBLE_EQ(plugin->GetParameter(Cutoff), 0.1);
}
} // namespace
