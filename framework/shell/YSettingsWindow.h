// The plug-in's settings window (the settings menu's "Settings" entry) and
// the channel-mode menu of the frame's channel-mode button. Every option
// takes effect the moment its control changes; nothing is undone when the
// window closes.
#pragma once

#include "framework/controls/YWindow.h"
#include "framework/plugin/YSettingsBinding.h"
#include "framework/styles/YStyledControl.h"
#include "framework/widgets/YCheckBox.h"

#include <cstdint>
#include <functional>
#include <memory>

class YXmlItem;
class YTarnwellAudioEffectPlugin;
struct YOnClickParams;

// The STML caption of channel mode 0..7: "<p><b>" name "</b><p>" and the
// translated description; empty outside the range.
YString YChannelModeMenuText(int32_t mode);

class YSettingsWindow : public YWindow, public YStyledControl
{
public:
    // The automation protection levels: the longest processing sub-block
    // while parameters glide.
    static constexpr int32_t ProtectionLevelCount = 5;
    static constexpr int32_t ProtectionValues[ProtectionLevelCount] = {2048, 256, 32, 8, 1};

    explicit YSettingsWindow(YTarnwellAudioEffectPlugin& plugin);
    ~YSettingsWindow() override;

    void OnOnlineExchangeSwitch(const YOnNotifyParams& params);
    void OnExchangeNow(const YOnClickParams& params);
    void OnConfirmationsSwitch(const YOnNotifyParams& params);
    void OnHighQualitySwitch(const YOnNotifyParams& params);
    // A changed state goes into the high-quality flag and processing is
    // prepared anew.
    void OnSincSwitch(const YOnNotifyParams& params);
    void OnSurroundSwitch(const YOnNotifyParams& params);
    void OnChannelModeSwitch(const YOnNotifyParams& params);
    void OnAutomationProtectionSwitch(const YOnNotifyParams& params);
    // A settings load while the window is open: the high-quality box, the
    // channel mode and the protection level show the loaded ones.
    void ShowLoadedOptions();
    YString GetCaptionText() override { return GetCaption(); }

    YCheckBox* GetExchangeBox() const { return exchangeBox; }
    YCheckBox* GetConfirmationsBox() const { return confirmationsBox; }
    // Null where the plug-in object lacks the option.
    YCheckBox* GetHighQualityBox() const { return highQualityBox; }
    YCheckBox* GetSincBox() const { return sincBox; }
    YCheckBox* GetSurroundBox() const { return surroundBox; }
    const YRadioGroup& ChannelModes() const { return channelModes; }
    const YRadioGroup& ProtectionLevels() const { return protectionLevels; }
    bool IsExchanging() const { return exchanging; }
    // Asked before "Exchange now!" uploads anything (the stock question
    // unless a test puts its own answer in).
    std::function<bool(YControl& over, YXmlItem& sendDocument)> uploadQuestion;

private:
    static int32_t CheckedIndex(const YRadioGroup& group);

    YTarnwellAudioEffectPlugin& plugin;
    YCheckBox* confirmationsBox = nullptr;
    YCheckBox* exchangeBox = nullptr;
    YCheckBox* highQualityBox = nullptr;
    YCheckBox* sincBox = nullptr;
    YCheckBox* surroundBox = nullptr;
    YRadioGroup channelModes;
    YRadioGroup protectionLevels;
    bool exchanging = false;
    YSettingsBinding binding;
};

// The channel-mode menu at the pointer over the editor; a chosen mode is
// applied, a dismissed menu changes nothing. Returns the chosen mode or -1.
int32_t YShowChannelModeMenu(YTarnwellAudioEffectPlugin& plugin, YControl& over);
