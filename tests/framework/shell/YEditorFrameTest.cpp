// The editor frame of the maker-level plug-in driven through its controls:
// what the first editor builds, the bottom bar's slots, A/B, copy and paste
// through the clipboard, the up-sampling choice, Bypass, program changes and
// the parameter panel's edits.
#include "framework/core/YClipboard.h"
#include "framework/graphics/YKeyCodes.h"
#include "framework/io/YXmlItem.h"
#include "framework/module/YConfiguration.h"
#include "framework/shell/YPluginParameters.h"
#include "framework/shell/YSettingsMenu.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YMenu.h"
#include "framework/widgets/YMenuItem.h"
#include "framework/widgets/YSelector.h"
#include "framework/widgets/YSwitcher.h"
#include "framework/widgets/YTracker.h"
#include "tests/framework/shell/YEditorFrameTestSupport.h"

namespace {

using YSE = YSystemEvent;

// Opening builds the window, the caption buttons, the bottom bar and the parameter panel in one
// go. The checks cover both the order of the controls and their places relative to each other.
TEST_F(YEditorFrameTest, TheFirstEditorBuildsTheFrameOnceAtTheDefaultSize)
{
    Open();
    // The editor already exists after Open, so a second request reports false and builds nothing
    // new.
    EXPECT_FALSE(plugin->CreateEditor());
    EXPECT_EQ(Text(Root().GetCaption()), "Framed (5.05)");
    EXPECT_EQ(CaptionButtonIds(), (std::vector<std::string>{"presetbutton", "presetprevious", "presetnext", "Bypass",
                                                             "ChannelMode", "settings"}));
    EXPECT_EQ(plugin->GetPresetManager().refreshControl, &Root());
    EXPECT_EQ(Root().GetSizeX(), Width);
    EXPECT_EQ(Root().GetSizeY(), Height);
    ASSERT_NE(plugin->GetEditorWindow(), nullptr);
    EXPECT_EQ(plugin->GetEditorWindow()->GetSize(), (YPoint{Width, Height}));

    // The bottom bar along the bottom edge, holding its controls in order.
    YControl* bar = Frame().GetBottomBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_GT(bar->GetCurrentHeight(), 0);
    // The bar's top must lie less than two bar heights above the lower edge of the window, which
    // allows a margin but not a bar placed higher up.
    EXPECT_GT(bar->GetPosY(), Root().GetSizeY() - 2 * bar->GetCurrentHeight());
    EXPECT_LE(bar->GetPosY() + bar->GetCurrentHeight(), Root().GetSizeY());
    std::vector<std::string> ids;
    for (YControl* control : bar->Children())
        ids.push_back(Text(control->GetID()));
    // This is the order of the children, where the switcher comes before its label. On screen the
    // label stands to the left, so the loop below uses a different order.
    EXPECT_EQ(ids, (std::vector<std::string>{"upsampling", "upsamplingLabel", "presets", "AH", "Morph", "copy", "paste"}));
    // Starting at -1 lets the first control sit at position 0 and still count as further right.
    int32_t left = -1;
    for (const char* id : {"upsamplingLabel", "upsampling", "presets", "AH", "Morph", "copy", "paste"}) {
        YControl* control = Find(id, bar);
        ASSERT_NE(control, nullptr) << id;
        EXPECT_GT(control->GetCurrentWidth(), 0) << id;
        EXPECT_GT(control->GetPosX(), left) << id;
        left = control->GetPosX();
    }
    // Eight slots, lettered A to H, so index 7 is the last one.
    EXPECT_EQ(Frame().GetPresetSelector()->GetItemCount(), 8);
    EXPECT_EQ(Text(Frame().GetPresetSelector()->GetItemText(7)), "H");

    // The parameter panel above the multiparameter bar: the group and a
    // control for each of its parameters.
    YPluginParameters* panel = Frame().GetParameterPanel();
    ASSERT_NE(panel, nullptr);
    // The group, the real, the list and the switch.
    EXPECT_EQ(panel->GetControlCount(), 4);
    // Controls are found by the effect's parameter index, and index 0 is the group itself. The
    // real parameter is therefore 1 and the list 2.
    EXPECT_EQ(panel->FindControl(0), Find("Group0"));
    EXPECT_EQ(panel->GetPlugin(), plugin->GetEffectHost());
    EXPECT_NE(dynamic_cast<YTracker*>(panel->FindControl(1)), nullptr);
    EXPECT_NE(dynamic_cast<YSwitcher*>(panel->FindControl(2)), nullptr);
    EXPECT_NE(Find("Group0"), nullptr);
    EXPECT_NE(Find("CutoffLabel"), nullptr);
    EXPECT_GT(panel->GetCurrentHeight(), 0);
    for (int32_t i = 0; i < 4; ++i) {
        YButton* button = Frame().GetMultiParameterButton(i);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(Text(button->GetText()), "Multiparameter " + std::to_string(i + 1));
        // Window coordinates put the button, the panel and the bar on one scale: each button
        // starts at or below the panel's lower edge and above the bar.
        EXPECT_GE(button->GetWindowY(), panel->GetWindowY() + panel->GetCurrentHeight());
        EXPECT_LT(button->GetWindowY(), bar->GetWindowY());
    }
}

TEST_F(YEditorFrameTest, AStoredDefaultSizeWins)
{
    // The size has to be stored before Open, because the window takes its size when the editor is
    // built.
    plugin->WriteDefaultSize(YEditorSize{600, 640});
    Open();
    EXPECT_EQ(Root().GetSizeX(), 600);
    EXPECT_EQ(Root().GetSizeY(), 640);
}

TEST_F(YEditorFrameTest, SlotsAndABSwitchTheLiveSettings)
{
    Open();
    // The effect's entry 0 is the group, so the plug-in's parameter 0 is entry 1 here. The
    // plug-in's calls take the first numbering, Effect().parameters the second.
    YParameterDescriptor& cutoff = Effect().parameters[1];
    YSelector& selector = *Frame().GetPresetSelector();
    plugin->SetParameter(0, 0.25, false);
    const double inA = cutoff.real.value;

    // Selecting the current slot changes nothing.
    Click(selector, selector.GetItemRect(0).left + 2);
    EXPECT_EQ(plugin->GetCurrentActivePreset(), 0);
    // -1 means that no other slot has been active yet; clicking the current slot must not record
    // it as the previous one.
    EXPECT_EQ(plugin->GetPreviousActivePreset(), -1);

    // Slot C: A's settings are kept in A, C starts from the initial ones.
    Click(selector, selector.GetItemRect(2).left + 2);
    EXPECT_EQ(plugin->GetCurrentActivePreset(), 2);
    EXPECT_EQ(plugin->GetPreviousActivePreset(), 0);
    EXPECT_NE(cutoff.real.value, inA);
    // C gets a value of its own, so that coming back to it later can be told apart from A and from
    // the initial settings.
    plugin->SetParameter(0, 0.75, false);
    const double inC = cutoff.real.value;

    // The button swaps the current slot with the previously active one. Here that is C and A, not
    // A and B: from 2 it goes to 0, and the next click returns to 2.
    YControl& ab = *Find("AH");
    Click(ab);
    EXPECT_EQ(plugin->GetCurrentActivePreset(), 0);
    EXPECT_EQ(selector.GetSelectedIndex(), 0);
    EXPECT_DOUBLE_EQ(cutoff.real.value, inA);
    Click(ab);
    EXPECT_EQ(plugin->GetCurrentActivePreset(), 2);
    EXPECT_DOUBLE_EQ(cutoff.real.value, inC);
}

// With no previously active slot to return to, the first click picks slot 1. From then on slot 0
// is the previous one, so the second click leads back.
TEST_F(YEditorFrameTest, ABInAFreshPluginGoesToBAndBack)
{
    Open();
    YControl& ab = *Find("AH");
    Click(ab);
    EXPECT_EQ(plugin->GetCurrentActivePreset(), 1);
    Click(ab);
    EXPECT_EQ(plugin->GetCurrentActivePreset(), 0);
}

TEST_F(YEditorFrameTest, CopyAndPasteCarryTheSettingsThroughTheClipboard)
{
    Open();
    YParameterDescriptor& cutoff = Effect().parameters[1];
    plugin->SetParameter(0, 0.3, false);
    const double copied = cutoff.real.value;
    Click(*Find("copy"));
    // The live value moves away after the copy, and the check below makes sure it really differs,
    // so that the paste has something to bring back.
    plugin->SetParameter(0, 0.9, false);
    ASSERT_NE(cutoff.real.value, copied);
    Click(*Find("paste"));
    EXPECT_DOUBLE_EQ(cutoff.real.value, copied);

    // A document of another name under the format, or nothing at all under
    // it, changes nothing.
    plugin->SetParameter(0, 0.9, false);
    // Both refused pastes are measured against this value, which differs from the copied one, so
    // an old copy slipping through would show too.
    const double kept = cutoff.real.value;
    YXmlItem foreign(YString("Other"));
    foreign.SetAttribute(YString("cutoff"), YString("20"));
    // The clipboard format carries the plug-in's name, so this document is found by the paste and
    // has to be turned down for its own name, "Other".
    YXmlItem::CopyToClipboard(YRegisterClipboardFormat(YString("Framed")), foreign);
    EXPECT_FALSE(Frame().PasteSettings());
    EXPECT_DOUBLE_EQ(cutoff.real.value, kept);
    // An entry of zero length under the right format: there is data to find but no document to
    // read.
    YClipboardSetData(YRegisterClipboardFormat(YString("Framed")), YByteData(), 0);
    EXPECT_FALSE(Frame().PasteSettings());
    EXPECT_DOUBLE_EQ(cutoff.real.value, kept);
}

TEST_F(YEditorFrameTest, TheUpsamplingChoiceReachesTheProcessing)
{
    Open();
    YSwitcher& switcher = *Frame().GetUpsamplingSwitcher();
    EXPECT_EQ(Text(switcher.GetValue()->GetDisplayText()), "1x");
    // One step up from 1x gives 2x. The factor must arrive in the stored choice, in the
    // processing's oversampling and in the switcher's text alike.
    Click(*switcher.GetUpButton());
    EXPECT_EQ(plugin->GetUpsampling(), 2);
    EXPECT_EQ(plugin->oversampling, 2);
    EXPECT_EQ(Text(switcher.GetValue()->GetDisplayText()), "2x");
    // A stored factor shows on the switcher; the top is 16.
    plugin->SetUpsampling(16);
    // The switcher already stands at its top factor, so another step up leaves 16 and doesn't wrap
    // round to 1x.
    Click(*switcher.GetUpButton());
    EXPECT_EQ(plugin->GetUpsampling(), 16);
    EXPECT_EQ(plugin->oversampling, 16);
}

TEST_F(YEditorFrameTest, BypassAndChannelModeButtons)
{
    Remake(true);
    Open();
    ClickCaptionButton("Bypass");
    EXPECT_TRUE(plugin->bypass);
    ClickCaptionButton("Bypass");
    EXPECT_FALSE(plugin->bypass);
    // The host hears of each click once, in order: on, then off.
    EXPECT_EQ(host.bypasses, (std::vector<bool>{true, false}));

    YCaptionButton& mode = *Frame().GetChannelModeButton();
    EXPECT_EQ(Text(mode.text), "L+R");
    // The rows run in order and each starts from the mode set before it. The last two, 8 and -1,
    // are not accepted, so the caption stays at the "M" of the third row.
    const struct {
        int32_t mode;
        const char* caption;
    } rows[] = {{YChannelMode::Surround, "7.1"}, {YChannelMode::MidSide, "M+S"}, {YChannelMode::Mid, "M"},
                {8, "M"}, {-1, "M"}};
    for (const auto& row : rows) {
        plugin->SetChannelMode(row.mode);
        EXPECT_EQ(Text(mode.text), row.caption) << row.mode;
    }
    // The refused values left the stored mode alone as well, not just the caption.
    EXPECT_EQ(plugin->GetChannelMode(), YChannelMode::Mid);
}

TEST_F(YEditorFrameTest, AProgramChangeSwitchesOnTheEditorsTickOnly)
{
    Open();
    // Program numbers wrap round the eight slots: 9 - 8 = 1, so this asks for slot 1.
    plugin->ProcessProgramChange(0, 0.0, 0, 9);
    // The audio thread only noted it.
    EXPECT_EQ(plugin->GetCurrentActivePreset(), 0);
    EXPECT_EQ(Frame().GetPresetSelector()->GetSelectedIndex(), 0);
    // The tick is what applies the noted change, moving the live settings and the selector
    // together.
    Root().OnTimer();
    EXPECT_EQ(plugin->GetCurrentActivePreset(), 1);
    EXPECT_EQ(Frame().GetPresetSelector()->GetSelectedIndex(), 1);
    EXPECT_EQ(Root().RefreshTicks(), 1);
    // While the host does not show the editor a program change has no
    // effect, neither then nor when the editor shows again.
    plugin->SetEditorShown(false);
    // Noted while the editor is hidden, so it must be lost and not merely put off: the ticks
    // before and after showing the editor both leave slot 1.
    plugin->ProcessProgramChange(0, 0.0, 0, -3);
    Root().OnTimer();
    EXPECT_EQ(plugin->GetCurrentActivePreset(), 1);
    plugin->SetEditorShown(true);
    Root().OnTimer();
    EXPECT_EQ(plugin->GetCurrentActivePreset(), 1);
    // One noted while shown but not applied before the host closed the
    // editor is dropped when the host opens it again.
    plugin->ProcessProgramChange(0, 0.0, 0, 2);
    plugin->DetachEditor();
    // Embedding again clears the change to slot 2 noted before the editor was detached, so the
    // tick that follows still finds slot 1.
    ASSERT_NE(plugin->EmbedEditor(nullptr), nullptr);
    Root().OnTimer();
    EXPECT_EQ(plugin->GetCurrentActivePreset(), 1);
    // The same program sent again after reopening does work, so only the old request was dropped.
    plugin->ProcessProgramChange(0, 0.0, 0, 2);
    Root().OnTimer();
    EXPECT_EQ(plugin->GetCurrentActivePreset(), 2);
}

TEST_F(YEditorFrameTest, AProgramChangeBeforeTheEditorFirstOpensNeverApplies)
{
    // The parameter of slot 1 differs from the live one.
    plugin->SetParameter(0, 0.2, true);
    YXmlItem& slot = plugin->GetActivePreset(1);
    // The slot is emptied first, so that it holds nothing but the settings stored into it below.
    slot.ClearChildren();
    slot.ClearAttributes();
    // The live value serves as the source for the slot: 0.8 is set, stored into slot 1, and then
    // replaced by 0.2. If the early program change were applied, the parameter would read 0.8 at
    // the end.
    plugin->SetParameter(0, 0.8, true);
    YStoreRecord store{true, &slot};
    plugin->StoreSettings(store);
    plugin->SetParameter(0, 0.2, true);
    // Sent before any editor exists. Opening one and letting it tick must not bring the request
    // back.
    plugin->ProcessProgramChange(0, 0.0, 0, 1);
    Open();
    Root().OnTimer();
    EXPECT_EQ(plugin->GetCurrentActivePreset(), 0);
    EXPECT_DOUBLE_EQ(plugin->GetParameter(0), 0.2);
}

TEST_F(YEditorFrameTest, AnEditInThePanelTellsTheEffectAndTheHost)
{
    Open();
    auto* tracker = dynamic_cast<YTracker*>(Frame().GetParameterPanel()->FindControl(1));
    ASSERT_NE(tracker, nullptr);
    // Clears whatever opening the editor sent, so that the entries checked below come from the key
    // press.
    host.sent.clear();
    YSystemEvent key;
    key.type = YSE::KeyDown;
    key.keyCode = YKeys::Right;
    tracker->SetFocus();
    Root().DispatchEvent(key);
    // The edit's notification is delivered here; the effect and the host are checked only
    // afterwards.
    Deliver();
    EXPECT_GT(Effect().parameters[1].real.value, 1000.0);
    // The effect hears of its own entry 1 exactly once, while the host below gets the plug-in's
    // index 0 for the same parameter.
    EXPECT_EQ(Effect().changed, (std::vector<int32_t>{1}));
    ASSERT_FALSE(host.sent.empty());
    EXPECT_EQ(host.sent.back().index, 0);
    // The host receives the value on the scale of GetParameter, not the real value that the effect
    // holds.
    EXPECT_DOUBLE_EQ(host.sent.back().value, plugin->GetParameter(0));

    // A host change shows on the control after the refresh.
    plugin->SetParameter(0, 1.0, false);
    plugin->InvalidateEditor();
    EXPECT_DOUBLE_EQ(Effect().parameters[1].real.value, 20000.0);

    // Automation reaches the control through the effect host's value
    // callback, once the editor refreshes run.
    plugin->SetParameter(0, 0.0, false);
    // Taken after the parameter has changed but before the refresh, so this is still the old text.
    const std::string shown = Text(tracker->GetText());
    // Running the refreshes only hands the change on, so the text stays as it was. The control
    // shows the new value after Deliver.
    EXPECT_GE(plugin->ProcessEditorRefreshes(), 1);
    EXPECT_EQ(Text(tracker->GetText()), shown);
    Deliver();
    EXPECT_NE(Text(tracker->GetText()), shown);
    EXPECT_EQ(Text(tracker->GetText()), Text(tracker->GetValue()->GetDisplayText()));
}

TEST_F(YEditorFrameTest, DefaultSizeTextsReadWithEitherSeparator)
{
    const struct {
        const char* text;
        int32_t width, height;
    } rows[] = {{"640,480", 640, 480},          {"640;480", 640, 480}, {"640.000000,480.000000", 640, 480},
                {"garbage", 0, 0},              {"-5,10", 0, 0},       {"99999999,5", 0, 0}};
    // A size is taken whole or not at all: "-5,10" gives 0 by 0 although its height alone would
    // do, and so does a width of 99999999. 0 by 0 stands for no usable size.
    for (const auto& row : rows) {
        YXmlItem configuration;
        // The configuration is loaded before one attribute is replaced and the whole is saved, so
        // the other settings in it survive.
        YLoadGlobalConfiguration(configuration);
        configuration.SetAttribute(plugin->DefaultSizeKey(), YString(row.text));
        YSaveGlobalConfiguration(configuration);
        const YEditorSize size = plugin->ReadDefaultSize();
        EXPECT_EQ(size.width, row.width) << row.text;
        EXPECT_EQ(size.height, row.height) << row.text;
    }
}

TEST_F(YEditorFrameTest, DefaultSettingsComeBackIntoAFreshPlugin)
{
    // Nothing has been stored yet, so the call reports false.
    EXPECT_FALSE(plugin->LoadDefaultSettings());
    plugin->SetParameter(0, 0.4, false);
    const double stored = Effect().parameters[1].real.value;
    plugin->SetDefaultSettingsToCurrent();
    // Moves the live value off the stored one, so the load has to change it back.
    plugin->SetParameter(0, 0.8, false);
    EXPECT_TRUE(plugin->LoadDefaultSettings());
    EXPECT_DOUBLE_EQ(Effect().parameters[1].real.value, stored);
}

} // namespace

namespace {

TEST_F(YEditorFrameTest, EachMultiParameterButtonShowsItsValueOrItsSwitch)
{
    Open();
    YMultiParameter& multi = plugin->multiParameters[0];
    // Only the first multiparameter gets a target; the loop below still expects a tracker and a
    // switch on all four buttons.
    multi.targets.front()->target = 0;  // Cutoff
    multi.targets.front()->enabled = true;
    for (int32_t i = 0; i < 4; ++i) {
        YTracker* tracker = Frame().GetMultiParameterTracker(i);
        YButton* toggle = Frame().GetMultiParameterSwitch(i);
        ASSERT_NE(tracker, nullptr);
        ASSERT_NE(toggle, nullptr);
        // The tracker lives inside the button's own "Editors" child, so it belongs to that one
        // multiparameter.
        EXPECT_EQ(tracker->GetParent(), Find("Editors", Frame().GetMultiParameterButton(i)));
        EXPECT_EQ(Text(tracker->GetID()), "value");
        EXPECT_EQ(Text(toggle->GetID()), "switch");
        // Mode Normal: the value shows.
        EXPECT_TRUE(tracker->IsVisible());
        EXPECT_FALSE(toggle->IsVisible());
    }

    // Moving the tracker drives the target and reports the value to the host.
    YTracker* tracker = Frame().GetMultiParameterTracker(0);
    host.sent.clear();
    tracker->GetValue()->SetPosition(1.0);
    // The position was set from code, so the tracker's notification is called by hand to start
    // what follows a user's move: the value is taken over, the target driven and the host told.
    tracker->OnNotify.Call(YOnNotifyParams{windows, reinterpret_cast<intptr_t>(tracker)});
    EXPECT_DOUBLE_EQ(multi.value.real.value, 1.0);
    EXPECT_NE(Effect().parameters[1].real.value, 1000.0);
    // The multiparameter is itself a plug-in parameter with its own index, looked up by name
    // because it comes in addition to the effect's parameters.
    const int32_t multiIndex = plugin->TranslateParameterName(YString("MultiParameter 1"));
    EXPECT_EQ(Text(plugin->GetParameterID(multiIndex)), "MultiParameter 1");
    bool reported = false;
    // The whole list is searched, since the driven target may have been reported to the host as
    // well and the order is not part of the check.
    for (const auto& sent : host.sent)
        reported = reported || sent.index == multiIndex;
    EXPECT_TRUE(reported);
    tracker->Refresh();
    EXPECT_EQ(Text(tracker->GetText()), Text(multi.ValueText()));

    // A switching multiparameter shows its switch; a press starts it.
    multi.mode = YMultiParameterMode::Switch;
    // Changing the mode alone doesn't touch the controls; this call swaps the tracker for the
    // switch. The second multiparameter is still in its normal mode and keeps its tracker.
    Frame().UpdateMultiParameterNames();
    YButton* toggle = Frame().GetMultiParameterSwitch(0);
    EXPECT_TRUE(toggle->IsVisible());
    EXPECT_FALSE(tracker->IsVisible());
    EXPECT_TRUE(Frame().GetMultiParameterTracker(1)->IsVisible());
    // The state before the press is kept because the check is that the press flips it, whichever
    // way it stood.
    const bool wasOn = multi.IsSwitchOn();
    toggle->OnButtonClick.Call(YOnClickParams{windows, 0, toggle, 0, 0});
    EXPECT_TRUE(multi.switching);
    EXPECT_NE(multi.IsSwitchOn(), wasOn);
    EXPECT_EQ(toggle->IsSwitched(), multi.IsSwitchOn());
}

TEST_F(YEditorFrameTest, SmartLearnStartsFromTheMenuAndTheButtonEndsIt)
{
    Open();
    YMenu menu(&Root(), "SmartLearnMenu");
    YEditorFrame::FillSmartLearnMenu(menu);
    ASSERT_EQ(menu.GetMenuItemCount(), 2);
    EXPECT_EQ(Text(menu.MenuItemAt(0).GetText()), "Learn");
    EXPECT_EQ(Text(menu.MenuItemAt(1).GetText()), "Clear & Learn");

    // The menu has two entries, 0 and 1, so -1 and 2 lie just outside on either side and must
    // start nothing.
    for (int32_t value : {-1, 2})
        Frame().PerformSmartLearn(1, value);
    EXPECT_FALSE(plugin->multiParameters[1].learning);

    Frame().PerformSmartLearn(1, YEditorFrame::SmartClearAndLearn);
    EXPECT_TRUE(plugin->multiParameters[1].learning);
    // The two entries differ only in this flag: the plain Learn further down starts with it off.
    EXPECT_TRUE(plugin->multiParameters[1].clearOnLearn);
    YButton* button = Frame().GetMultiParameterButton(1);
    EXPECT_EQ(Text(button->GetText()), "REC");
    // While learning, the button (or the menu) only ends the learning.
    button->OnButtonClick.Call(YOnClickParams{windows, 0, button, 0, 0});
    EXPECT_FALSE(plugin->multiParameters[1].learning);
    EXPECT_EQ(Text(button->GetText()), "Multiparameter 2");

    Frame().PerformSmartLearn(1, YEditorFrame::SmartLearn);
    EXPECT_TRUE(plugin->multiParameters[1].learning);
    EXPECT_FALSE(plugin->multiParameters[1].clearOnLearn);
    // Asking for the menu while learning ends the learning, just as a press of the button does.
    Frame().ShowSmartLearnMenu(1, *button);
    EXPECT_FALSE(plugin->multiParameters[1].learning);
}

TEST_F(YEditorFrameTest, TheButtonsAndMIDISettingsOpenTheirWindows)
{
    Open();
    YButton* button = Frame().GetMultiParameterButton(2);
    // The answer for the coming modal window is arranged first, because the click doesn't return
    // until that window has been closed.
    EndNextModal(2);
    button->OnButtonClick.Call(YOnClickParams{windows, 0, button, 0, 0});
    EndNextModal(2);
    Frame().GetSettingsMenu().Perform(YSettingsMenuEntry::MIDISettings, Root());
    // The captions are collected in opening order. Button index 2 opens "Multiparameter 3", as the
    // captions count from 1.
    EXPECT_EQ(modalCaptions, (std::vector<std::string>{"Multiparameter 3", "Controllers"}));
}

} // namespace
