/*
 * Builds the settings window from the plug-in's current state and writes changed options back
 * through a handler per option. The constructor lays out three panels, checks the boxes from the
 * stored values and then connects the handlers. Both radio groups keep their boxes in table order,
 * so a box's index stands for its channel mode or protection level. A settings load reaches the
 * open window through the binding, which calls ShowLoadedOptions. A separate menu function offers
 * the same channel modes over the editor.
 */
#include "framework/shell/YSettingsWindow.h"

#include "framework/controls/YLayoutGrid.h"
#include "framework/controls/YLayoutSide.h"
#include "framework/controls/YPanel.h"
#include "framework/core/YException.h"
#include "framework/core/YTranslate.h"
#include "framework/dialogs/YMessageDialogWindow.h"
#include "framework/module/YConfiguration.h"
#include "framework/shell/YPresetExchange.h"
#include "framework/shell/YTarnwellAudioEffectPlugin.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YContent.h"
#include "framework/widgets/YMenu.h"

namespace {

struct ChannelModeText
{
    const char* name;
    const char* description;
};
// The row index is the channel mode number passed to SetChannelMode, so rows must stay in the
// order of the YChannelMode values. The window and the channel-mode menu both read this table.
const ChannelModeText kChannelModes[YChannelMode::Count] = {
    {"Left + Right", "Default setting for stereo (or mono) processing."},
    {"Left", "Processes the left channel only."},
    {"Right", "Processes the right channel only."},
    {"Mid", "Processes mono content."},
    {"Side", "Processes stereo content."},
    {"Mid + Side", "Processes mono & stereo contents separately."},
    {"Left + Right (neg)", "Processes both channels, but inverts the right one."},
    {"Surround", "Surround processing of up to 8 channels."},
};

// Row i describes ProtectionValues[i]: row 0 goes with 2048 and row 4 with 1. Reordering one table
// without the other would put a text beside the wrong block size.
const ChannelModeText kProtectionLevels[YSettingsWindow::ProtectionLevelCount] = {
    {"Minimal protection", "Minimal quality, minimal CPU hit."},
    {"Normal protection", "Normal quality, average CPU hit, usually good enough."},
    {"High protection", "High quality, higher CPU hit."},
    {"Very high protection", "Very high quality, very high CPU hit, artifacts very rare."},
    {"Extreme protection", "Maximum quality, extreme CPU hit, artifacts caused only by digital audio limitations."},
};


// An option whose configuration save fails says so over the window.
template <class Body>
void Reporting(YControl& window, const char* entry, Body&& body)
{
    // Only YException becomes a message here; other exception types pass on to the caller.
    try {
        body();
    } catch (const YException& error) {
        YEntryGuard(entry, [&] { YMessageDialogWindow::ShowError(YContent(error.Message()), &window); });
    }
}

// Adds a framed panel to the window's grid. The window's first layout must already be a
// YLayoutGrid, because the cast is unchecked; the constructor creates it before the first call.
// The span counts grid columns: 2 fills a whole row, while two panels of span 1 share one.
YControl* NewPanel(YControl& window, const char* identifier, const char* caption, int32_t span)
{
    auto* panel = new YPanel(&window, identifier, true);
    panel->SetCaption(YTranslate(caption), YCaptionNormal);
    panel->SetFlag(YControl::FlagAutoMinimalSize, true);
    auto* grid = static_cast<YLayoutGrid*>(window.GetLayouts().front());
    grid->AppendControl(panel);
    grid->SetColumnSpan(panel, span, true);
    // This one-column grid is what NewBox and the constructor later fetch with GetLayouts().back()
    // to append controls.
    new YLayoutGrid(panel, 1);
    return panel;
}

// Creates a box with its initial state already set. Callers connect OnNotify only afterwards, so
// setting that state cannot run the option's handler.
YCheckBox* NewBox(YControl& panel, const char* identifier, const char* title, const char* info, bool checked)
{
    auto* box = new YCheckBoxWithInfo(&panel, identifier, YTranslate(title), YTranslate(info));
    box->SetCheck(static_cast<int8_t>(checked ? YCheckBox::On : YCheckBox::Off));
    panel.GetLayouts().back()->AppendControl(box);
    return box;
}

} // namespace

YString YChannelModeMenuText(int32_t mode)
{
    // The range check comes before the table access, so a mode outside the table gives an empty
    // text. Mode 3 gives "<p><b>Mid</b><p>" followed by the translated description; the name
    // itself is not translated.
    if (mode < 0 || mode >= YChannelMode::Count)
        return YString();
    return YString("<p><b>") + YString(kChannelModes[mode].name) + YString("</b><p>") +
           YTranslate(kChannelModes[mode].description);
}

YSettingsWindow::YSettingsWindow(YTarnwellAudioEffectPlugin& plugin) : YWindow("Settings"), plugin(plugin)
{
    // OnExchangeNow hands this question to RunForUser. It is a replaceable member, so a caller can
    // set another answer after construction.
    uploadQuestion = &YPresetExchange::AskUploadConsent;
    SetCaption(YTranslate("Settings"), YCaptionNormal);
    SetFlag(FlagSaveWindowPosSize, false);
    SetFlag(FlagCloseOnEscape, true);
    SetFlag(FlagMoveToScreenCenter, true);
    // The window grows to the minimal size of its panels when placed.
    SetFlag(FlagAutoSize, true);
    // The general settings over the channel modes and the protection
    // levels side by side.
    new YLayoutGrid(this, 2);

    YControl* general = NewPanel(*this, "general", "General settings", 2);
    // A non-empty exchange address is what counts as "enabled" here; there is no separate flag to
    // read.
    exchangeBox = NewBox(*general, "enableonlinepresetexchange", "Enable online preset exchange",
                         "This feature shares your presets and receives presets from other users.",
                         !plugin.GetPresetManager().exchangeAddress.IsEmpty());
    exchangeBox->OnNotify.Connect(this, &YSettingsWindow::OnOnlineExchangeSwitch);
    auto* now = new YButton(general, "onlinepresetexchangenow", YString("Exchange now!"));
    now->SetLayoutRatio(0, 100);
    now->OnButtonClick.Connect(this, &YSettingsWindow::OnExchangeNow);
    general->GetLayouts().back()->AppendControl(now);
    confirmationsBox = NewBox(*general, "showconfirmations", "Show confirmations for destructive actions",
                              "Should a confirmation window be shown when reseting settings etc.?",
                              YGetConfirmationEnabled() != 0);
    confirmationsBox->OnNotify.Connect(this, &YSettingsWindow::OnConfirmationsSwitch);
    // Only where the plug-in object has the option: up-sampling, the sinc
    // interpolation of the delay effects, the surround switch.
    if (plugin.offersUpsampling) {
        highQualityBox = NewBox(*general, "hqupsampling", "High-quality upsampling",
                                "Provides maximum quality when upsampling, but requires more CPU and induces latency.",
                                plugin.highQualityOversampling);
        highQualityBox->OnNotify.Connect(this, &YSettingsWindow::OnHighQualitySwitch);
    }
    if (plugin.offersSinc) {
        sincBox = NewBox(*general, "Sinc", "High-quality sinc interpolation",
                         "<p><b>High-quality sinc interpolation</b><p>Provides maximum audio quality, but requires more "
                         "CPU and induces a little latency.",
                         plugin.highQualitySinc != 0);
        sincBox->OnNotify.Connect(this, &YSettingsWindow::OnSincSwitch);
    }
    if (plugin.offersSurroundSetting) {
        surroundBox = NewBox(*general, "SurroundActivated", "Activate surround",
                             "You may disable surround for some older hosts, which do not support surround compliant "
                             "plugins.",
                             YGetSurroundSetting() != 0);
        surroundBox->OnNotify.Connect(this, &YSettingsWindow::OnSurroundSwitch);
    }

    YControl* channel = NewPanel(*this, "Channel", "Channel mode", 1);
    // Boxes join the group in ascending mode order, with none left out. CheckedIndex can therefore
    // return a box index as the mode, and the mode can index Boxes() directly.
    for (int32_t mode = 0; mode < YChannelMode::Count; ++mode) {
        // The names are the same in every language.
        auto* box = new YCheckBoxWithInfo(channel, YString(), YString(kChannelModes[mode].name),
                                          YTranslate(kChannelModes[mode].description));
        channel->GetLayouts().back()->AppendControl(box);
        channelModes.Add(box);
        // The stored mode is selected before this box's handler is connected, so opening the
        // window does not apply the mode again.
        if (mode == plugin.GetChannelMode())
            channelModes.Select(box);
        box->OnNotify.Connect(this, &YSettingsWindow::OnChannelModeSwitch);
    }

    YControl* protection = NewPanel(*this, "Modulator", "Automation protection", 1);
    for (int32_t level = 0; level < ProtectionLevelCount; ++level) {
        auto* box = new YCheckBoxWithInfo(protection, YString(), YString(kProtectionLevels[level].name),
                                          YString(kProtectionLevels[level].description));
        protection->GetLayouts().back()->AppendControl(box);
        protectionLevels.Add(box);
        // The stored block size must equal a table value exactly. 32 selects box 2, "High
        // protection"; a size such as 64 matches no row and leaves the group without a selection.
        if (ProtectionValues[level] == plugin.maxLFOBlockSize)
            protectionLevels.Select(box);
        box->OnNotify.Connect(this, &YSettingsWindow::OnAutomationProtectionSwitch);
    }
    // Bound last, once both radio groups are filled, since ShowLoadedOptions indexes their boxes.
    binding.Bind(&plugin.settingsBindings, [this] { ShowLoadedOptions(); });
}

void YSettingsWindow::ShowLoadedOptions()
{
    highQualityBox->SetCheck(static_cast<int8_t>(plugin.highQualityOversampling ? 1 : 0));
    const std::vector<YCheckBox*>& modes = channelModes.Boxes();
    const int32_t mode = plugin.GetChannelMode();
    // A loaded mode without a box clears the selection instead of reading past the end of the
    // list.
    channelModes.Select(mode >= 0 && mode < static_cast<int32_t>(modes.size()) ? modes[static_cast<size_t>(mode)]
                                                                             : nullptr);
    // Stays null when the loaded block size is not in ProtectionValues, which clears the group
    // rather than leaving the previous level shown.
    YCheckBox* level = nullptr;
    for (int32_t i = 0; i < ProtectionLevelCount; ++i)
        if (ProtectionValues[i] == plugin.maxLFOBlockSize)
            level = protectionLevels.Boxes()[static_cast<size_t>(i)];
    protectionLevels.Select(level);
}

YSettingsWindow::~YSettingsWindow() = default;

// Returns the index of the box that is both the group's selection and checked, or -1 if there is
// none. Callers must test for -1 before using the result as a mode or table index.
int32_t YSettingsWindow::CheckedIndex(const YRadioGroup& group)
{
    const std::vector<YCheckBox*>& boxes = group.Boxes();
    for (size_t i = 0; i < boxes.size(); ++i)
        if (boxes[i] == group.GetSelected() && boxes[i]->GetCheck() == YCheckBox::On)
            return static_cast<int32_t>(i);
    return -1;
}

void YSettingsWindow::OnOnlineExchangeSwitch(const YOnNotifyParams&)
{
    Reporting(*this, "YTarnwellAudioEffectPlugin::SettingsWindow::OnOnlineExchangeSwitch", [&] {
        YPresetExchange::SetEnabled(plugin.GetPresetManager(), exchangeBox->GetCheck() == YCheckBox::On);
    });
}

void YSettingsWindow::OnExchangeNow(const YOnClickParams&)
{
    // RunForUser shows windows while it works, so a second click could arrive before it returns.
    // The flag makes that click do nothing.
    if (exchanging)
        return;
    // "Exchange now!" works with the automatic exchange switched off too.
    // The exchange runs on a network job under its deadline, with a progress
    // window whose Cancel ends it; the user is asked before anything of
    // theirs is uploaded.
    YString address = plugin.GetPresetManager().exchangeAddress;
    // Only the local variable takes the default address. The stored one stays empty, so using this
    // button does not turn on the option shown by exchangeBox.
    if (address.IsEmpty())
        address = YPresetExchange::DefaultAddress();
    exchanging = true;
    YString error;
    YExchangeOutcome outcome;
    // A failure can arrive through the error argument or as a YException. Both end up in the same
    // string, so one test below decides which message is shown.
    try {
        outcome = YPresetExchange::RunForUser(plugin.GetPresetManager().key, address, this, uploadQuestion, error);
    } catch (const YException& e) {
        error = e.Message();
    }
    // Cleared after success and after a caught YException alike, before the result dialog opens.
    // Leaving it set would make later clicks on the button do nothing.
    exchanging = false;
    // A non-empty error takes precedence; the outcome is then not shown, as it may still hold its
    // initial values.
    YEntryGuard("YTarnwellAudioEffectPlugin::SettingsWindow::OnExchangeNow", [&] {
        if (!error.IsEmpty())
            YMessageDialogWindow::ShowError(YContent(error), this);
        else
            YMessageDialogWindow::ShowInformation(YContent(YPresetExchange::ResultMessage(outcome)), this);
    });
}

void YSettingsWindow::OnConfirmationsSwitch(const YOnNotifyParams&)
{
    Reporting(*this, "YTarnwellAudioEffectPlugin::SettingsWindow::OnConfirmationsSwitch", [&] {
        YSetConfirmationEnabled(confirmationsBox->GetCheck() == YCheckBox::On ? 1 : 0);
    });
}

void YSettingsWindow::OnHighQualitySwitch(const YOnNotifyParams&)
{
    plugin.highQualityOversampling = highQualityBox->GetCheck() == YCheckBox::On;
}

void YSettingsWindow::OnSincSwitch(const YOnNotifyParams&)
{
    YEntryGuard("YTarnwellAudioEffectPlugin::SettingsWindow::OnSincSwitch", [&] {
        const uint8_t on = sincBox->GetCheck() == YCheckBox::On ? 1 : 0;
        // A notification that leaves the state unchanged stops here, which avoids preparing
        // processing again for nothing.
        if (on == plugin.highQualitySinc)
            return;
        // The flag is stored first so that InitProcessing sees the new value.
        plugin.highQualitySinc = on;
        plugin.InitProcessing();
    });
}

void YSettingsWindow::OnSurroundSwitch(const YOnNotifyParams&)
{
    Reporting(*this, "YTarnwellAudioEffectPlugin::SettingsWindow::OnSurroundSwitch", [&] {
        // The setting is saved before the restart notice. If saving throws, the notice is skipped
        // and Reporting shows the error instead.
        YSetSurroundSetting(surroundBox->GetCheck() == YCheckBox::On ? 1 : 0);
        YMessageDialogWindow::ShowInformation(YContent(YTranslate("Please restart your host for the settings to take "
                                                         "effect. You may also need to make your host rescan the "
                                                         "plugins.")),
                                              nullptr);
    });
}

void YSettingsWindow::OnChannelModeSwitch(const YOnNotifyParams&)
{
    // No box checked (a stored mode no box stands for): nothing to apply.
    const int32_t mode = CheckedIndex(channelModes);
    if (mode < 0)
        return;
    plugin.SetChannelMode(mode);
    // "Surround" without surround pins runs as the stereo mode: the boxes
    // show the mode taken.
    const std::vector<YCheckBox*>& modes = channelModes.Boxes();
    // Reads back what the plug-in accepted, since it may differ from the request. If mode 7 was
    // asked for and GetChannelMode then returns 0, box 0 is selected in place of box 7. An
    // accepted mode outside the list leaves the boxes alone.
    const int32_t taken = plugin.GetChannelMode();
    if (taken != mode && taken >= 0 && taken < static_cast<int32_t>(modes.size()))
        channelModes.Select(modes[static_cast<size_t>(taken)]);
}

void YSettingsWindow::OnAutomationProtectionSwitch(const YOnNotifyParams&)
{
    // The box index is translated through ProtectionValues: "Very high protection" is index 3 and
    // stores a block size of 8. With no checked box the current size is kept.
    const int32_t level = CheckedIndex(protectionLevels);
    if (level >= 0)
        plugin.maxLFOBlockSize = ProtectionValues[level];
}

int32_t YShowChannelModeMenu(YTarnwellAudioEffectPlugin& plugin, YControl& over)
{
    YMenu menu(&over, "ChannelModeMenu");
    // Each item carries its mode as its value, so the menu's result needs no translation from
    // position to mode.
    for (int32_t mode = 0; mode < YChannelMode::Count; ++mode)
        menu.AddItem(new YMenuItem(YString(kChannelModes[mode].name), YTranslate(kChannelModes[mode].description), -1, mode));
    const int32_t chosen = menu.ShowAndGetValue(&over);
    if (chosen >= 0 && chosen < YChannelMode::Count)
        plugin.SetChannelMode(chosen);
    // Reports the mode that was chosen, not the one the plug-in ended up with; a caller that needs
    // the latter must ask GetChannelMode. Any value outside the table is returned as -1.
    return chosen >= 0 && chosen < YChannelMode::Count ? chosen : -1;
}
