// The frame around every plug-in's own panel: the editor window's caption
// (product and version, the preset bar, Bypass, channel mode, settings),
// the effect's panels with the parameter panel and the multiparameter bar,
// and the bottom bar (up-sampling, active presets A to H, A/B, morph, copy
// and paste). Built once per plug-in object at the first editor; its
// controls live in the editor's tree and the frame receives their events.
#pragma once

#include "framework/core/YEventTarget.h"
#include "framework/core/YString.h"
#include "framework/io/YValueNumber.h"
#include "framework/controls/YControl.h"
#include "framework/core/YEvent.h"
#include "framework/plugin/YMIDIController.h"
#include "framework/plugin/YSettingsBinding.h"

#include <cstdint>
#include <functional>
#include <memory>

class YActivePresetsPanel;
class YButton;
class YCaptionButton;
class YPluginEditorRoot;
class YPluginParameters;
class YLayoutSwitch;
class YMenu;
class YSelector;
class YTracker;
class YSettingsMenu;
class YSwitcher;
class YTarnwellAudioEffectPlugin;
class YWindow;


class YEditorFrame : public YEventTarget
{
public:
    // The caption's text after the product name.
    static constexpr char VersionText[] = " (5.05)";
    static constexpr int32_t ChannelModeButtonWidth = 36;
    static constexpr int32_t UpsamplingWidth = 60;
    static constexpr int32_t ABWidth = 40;
    static constexpr int32_t IconButtonWidth = 26;
    static constexpr int32_t PanelMargin = 6;
    // The tallest editor that opens whole on a screen of 768 lines beside a
    // host's title and task bars (at 100 %); taller parameters scroll.
    static constexpr int32_t MaximalOpeningHeight = 690;

    explicit YEditorFrame(YTarnwellAudioEffectPlugin& plugin);
    ~YEditorFrame() override;
    YEditorFrame(const YEditorFrame&) = delete;
    YEditorFrame& operator=(const YEditorFrame&) = delete;

    // Builds the frame into the root (which has the editor's size) and lays
    // it out.
    void Build(YPluginEditorRoot& root);

    // Handlers of the frame's controls.
    void OnUpsamplingChange(const YOnNotifyParams& params);
    void OnPresetSelected(const YOnNotifyParams& params);
    void OnAB(const YOnClickParams& params);
    void OnMorph(const YOnClickParams& params);
    void OnCopy(const YOnClickParams& params);
    void OnPaste(const YOnClickParams& params);
    void OnBypass(const YOnItemParams<YCaptionButton*>& params);
    void OnChannelModeButton(const YOnItemParams<YCaptionButton*>& params);
    void OnSettingsButton(const YOnItemParams<YCaptionButton*>& params);
    // Shift undoes the last randomisation, Ctrl randomises slightly.
    void OnRandomButton(const YOnItemParams<YCaptionButton*>& params);
    void OnMultiParameterButton(const YOnClickParams& params);
    void OnMultiParameterMenu(const YOnClickParams& params);
    void OnMultiParameterValue(const YOnNotifyParams& params);
    void OnMultiParameterSwitch(const YOnClickParams& params);

    // The smart-learn menu's entries (values SmartLearn, SmartClearAndLearn).
    static constexpr int32_t SmartLearn = 0;
    static constexpr int32_t SmartClearAndLearn = 1;
    static void FillSmartLearnMenu(YMenu& menu);
    // A learning multiparameter stops learning; otherwise the menu runs at
    // the control and its choice is performed.
    void ShowSmartLearnMenu(int32_t index, YControl& at);
    // Starts learning for a menu value (others do nothing).
    void PerformSmartLearn(int32_t index, int32_t value);

    // Copy and paste of the live settings through the clipboard format
    // named after the product. Paste loads only a document of that name that
    // reads as settings; anything else changes nothing (false).
    void CopySettings();
    bool PasteSettings();

    // The channel-mode button shows the current mode; lays the window out
    // again only when its text changed.
    void UpdateChannelModeButton();
    // The selector and the switcher show the plug-in's values again.
    void RefreshBottomBar();
    // The multiparameter buttons show "REC" while learning, else the name,
    // and their value tracker (mode Normal) or their switch button.
    void UpdateMultiParameterNames();
    // Re-reads every control of the parameter panel and repaints.
    void RefreshEditor();

    // The editor's tick: network work of the settings menu that ended.
    void Tick();
    YSettingsMenu& GetSettingsMenu() const { return *settingsMenu; }
    // Null for a product without active presets list.
    YActivePresetsPanel* GetActivePresetsPanel() const { return activePresets.get(); }

    YPluginEditorRoot* GetRoot() const { return root; }
    YControl* GetContentParent() const { return contentParent; }
    YControl* GetUserControls() const { return userControls; }
    YPluginParameters* GetParameterPanel() const { return parameterPanel; }
    YControl* GetBottomBar() const { return bottomBar; }
    YSwitcher* GetUpsamplingSwitcher() const { return upsamplingSwitcher; }
    YSelector* GetPresetSelector() const { return presetSelector; }
    YCaptionButton* GetChannelModeButton() const { return channelModeButton; }
    YCaptionButton* GetBypassButton() const { return bypassButton; }
    YCaptionButton* GetSettingsButton() const { return settingsButton; }
    YButton* GetMultiParameterButton(int32_t index) const;
    YTracker* GetMultiParameterTracker(int32_t index) const;
    YButton* GetMultiParameterSwitch(int32_t index) const;

private:
    void BuildCaption();
    void BuildPanels();
    void BuildMultiParameterBar(YControl& panel);
    // The value tracker and the switch button inside a multiparameter button.
    void BuildMultiParameterEditors(YButton& button, int32_t index);
    void BuildBottomBar();
    // Parameters taller than the screen's share scroll (the editor then
    // opens at that share or the height given, whichever is taller).
    void FitOpeningHeight(int32_t openingHeight);
    // The editor is at least as wide as its title whole beside its caption
    // buttons.
    void FitCaptionWidth();
    // The multiparameter index a control of the bar carries; -1 for none.
    static int32_t MultiParameterIndexOf(const YControl* control);

    YTarnwellAudioEffectPlugin& plugin;
    YPluginEditorRoot* root = nullptr;
    YControl* contentParent = nullptr;
    YControl* userControls = nullptr;
    YControl* parametersContainer = nullptr;
    YPluginParameters* parameterPanel = nullptr;
    YControl* multiParameterBar = nullptr;
    YButton* multiParameterButtons[YMultiParameterCount] = {};
    YTracker* multiParameterTrackers[YMultiParameterCount] = {};
    YButton* multiParameterSwitches[YMultiParameterCount] = {};
    YLayoutSwitch* multiParameterEditors[YMultiParameterCount] = {};
    std::unique_ptr<YValueDouble> multiParameterValues[YMultiParameterCount];
    YControl* bottomBar = nullptr;
    YSwitcher* upsamplingSwitcher = nullptr;
    std::unique_ptr<YValueInt> upsamplingValue;
    YSelector* presetSelector = nullptr;
    YCaptionButton* bypassButton = nullptr;
    YCaptionButton* channelModeButton = nullptr;
    YCaptionButton* settingsButton = nullptr;
    std::unique_ptr<YSettingsMenu> settingsMenu;
    std::unique_ptr<YActivePresetsPanel> activePresets;
    YSettingsBinding loadBinding;
};
