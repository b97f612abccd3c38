// The window that configures one parameter modulator in place: the LFO
// shape, the working mode with that mode's page of settings, and the list
// of target parameters with the range through which each is driven. Every
// control writes straight into the modulator (there is no OK or Cancel);
// changes of the target list take the plug-in's processing lock and then
// the modulator lock. User-interface thread only.
#pragma once

#include "framework/dialogs/YDialogWindow.h"
#include "framework/io/YValueUnits.h"
#include "framework/plugin/YSettingsBinding.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class YAudioEffectPluginToAudioPluginAdapter;
class YADSREditor;
class YButton;
class YCaptionButton;
class YCheckBox;
class YEnvelopeEditorControl;
class YListBox;
class YListBoxItem;
class YModulator;
class YModulatorTarget;
class YPanel;
class YParameterUnitsValue;
class YSignalGeneratorEditor;
class YSwitcher;
class YTabSet;
class YTracker;
class YValueEnum;

class YModulatorEditor : public YDialogWindow
{
public:
    YModulatorEditor(int32_t index, YAudioEffectPluginToAudioPluginAdapter& plugin);
    ~YModulatorEditor() override;

    // Every tracker shows its setting again; the page rules follow.
    void Refresh();
    // Refills the target list and binds the target controls to the
    // selected target; the enable states follow its range settings.
    void RefreshParameterSection();

    void OnModeTab(const YOnNotifyParams& params);
    void OnShapeChanged(const YOnNotifyParams& params);
    void OnTargetChecked(const YOnItemParams<YListBoxItem*>& params);
    void OnTargetSelected(const YOnNotifyParams& params);
    void OnRangeSettingChanged(const YOnNotifyParams& params);
    void ChangeTargetParameter(const YOnClickParams& params);
    void AddTarget(const YOnClickParams& params);
    void DeleteTarget(const YOnClickParams& params);
    void CopyModulator();
    void PasteModulator();
    // Page handlers.
    void OnMIDIResetEnable();
    void OnProjectEnable();
    void OnFollowerTimeChanged(const YOnNotifyParams& params);
    void OnRefreshEvent(const YOnNotifyParams&) { Refresh(); }
    // A settings load may have replaced the targets: every control is bound
    // to the loaded modulator again (the selection kept inside the list).
    void OnSettingsLoaded();
    // A host parameter of the modulator changed (user-interface thread,
    // after the plug-in's editor refresh): every control shows the values.
    void RefreshFromHost();
    void OnHostChange(const YOnNotifyParams&) { RefreshFromHost(); }
    // Counts the refreshes RefreshFromHost made (for tests).
    int32_t HostRefreshes() const { return hostRefreshes; }

    YModulator& Modulator() const { return modulator; }
    int32_t GetSelectedTarget() const { return selectedTarget; }
    YTabSet* GetModeTabs() const { return modeTabs; }
    YListBox* GetTargetList() const { return targetList; }
    YButton* GetParameterButton() const { return parameterButton; }
    YTracker* GetValueTracker() const { return valueTracker; }
    YTracker* GetMaxValueTracker() const { return maxValueTracker; }
    YTracker* GetDepthTracker() const { return depthTracker; }
    YSwitcher* GetRangeModeSwitcher() const { return rangeModeSwitcher; }
    YCheckBox* GetInvertBox() const { return invertBox; }
    YCheckBox* GetUseFirstRangeBox() const { return useFirstRangeBox; }
    YEnvelopeEditorControl* GetShapeEditor() const { return shapeEditor; }
    YSignalGeneratorEditor* GetSignalGenerator() const { return signalGenerator; }
    YADSREditor* GetADSREditor() const { return adsrEditor; }
    // The page controls the page rules touch.
    YTracker* GetFrequencyTracker() const { return frequencyTracker; }
    YCheckBox* GetHighSpeedBox() const { return highSpeedBox; }
    YTracker* GetThresholdOnTracker() const { return thresholdOnTracker; }
    YTracker* GetThresholdOffTracker() const { return thresholdOffTracker; }
    YCheckBox* GetSideChainBox() const { return sideChainBox; }
    YPanel* GetSyncPanel() const { return syncPanel; }
    YPanel* GetMIDIResetPanel() const { return midiResetPanel; }
    // Follower, envelope, random.
    YPanel* GetProjectPanel(int32_t index) const { return projectPanels[index]; }
    YPanel* GetAutoTunePanel() const { return autoTunePanel; }
    const std::vector<YTracker*>& RefreshList() const { return refreshList; }

private:
    void BuildTargets(YControl& parent);
    void BuildPages(YControl& parent);
    void BuildNormalPage(YControl& page);
    void BuildFollowerPage(YControl& page);
    void BuildEnvelopePage(YControl& page);
    void BuildRandomPage(YControl& page);
    void BuildPitchPage(YControl& page);
    // A framed sub-panel in its own top layout of the page, after a gap.
    YPanel* SubPanel(YControl& page, const char* id, const YString& caption);
    // A tracker with its label and help over a value the editor keeps.
    YTracker* Row(YControl& parent, const char* id, const char* label, YValue* value, const char* help,
                  bool refreshed = true);
    // The "enabled" caption button of a sub-panel on a flag.
    YCaptionButton* EnableButton(YPanel& panel, bool& flag, const char* help, void (YModulatorEditor::*handler)());
    YPanel* ProjectPanel(YControl& page, bool& project, double& phase, double& interval, const char* help);
    // Runs a change of the target list under both locks with "Enabled" off.
    template <class Change>
    void ChangeTargets(Change&& change);
    YModulatorTarget& Selected() const;
    void OnCaptionButton(const YOnItemParams<YCaptionButton*>& params);

    int32_t index;
    YModulator& modulator;
    YAudioEffectPluginToAudioPluginAdapter& plugin;
    int32_t selectedTarget = 0;
    bool refreshing = false;
    int32_t hostRefreshes = 0;
    // The ShapeEnabled button's state, copied to and from the selected target.
    bool shapeEnabledState = false;
    // Values the controls borrow; the editor owns them.
    std::vector<std::unique_ptr<YValue>> values;
    std::vector<YTracker*> refreshList;
    std::vector<std::pair<YCaptionButton*, void (YModulatorEditor::*)()>> enableButtons;

    YTabSet* modeTabs = nullptr;
    YListBox* targetList = nullptr;
    YButton* parameterButton = nullptr;
    YParameterUnitsValue* value = nullptr;
    YParameterUnitsValue* maxValue = nullptr;
    YValuePercents* depth = nullptr;
    YValueEnum* rangeMode = nullptr;
    YTracker* valueTracker = nullptr;
    YTracker* maxValueTracker = nullptr;
    YTracker* depthTracker = nullptr;
    YSwitcher* rangeModeSwitcher = nullptr;
    YCheckBox* invertBox = nullptr;
    YCheckBox* useFirstRangeBox = nullptr;
    YEnvelopeEditorControl* shapeEditor = nullptr;
    YCaptionButton* shapeEnabledButton = nullptr;
    YCaptionButton* copyButton = nullptr;
    YCaptionButton* pasteButton = nullptr;
    YPanel* parametersPanel = nullptr;
    YSignalGeneratorEditor* signalGenerator = nullptr;
    YADSREditor* adsrEditor = nullptr;
    YTracker* frequencyTracker = nullptr;
    YCheckBox* highSpeedBox = nullptr;
    YTracker* thresholdOnTracker = nullptr;
    YTracker* thresholdOffTracker = nullptr;
    YCheckBox* sideChainBox = nullptr;
    YPanel* syncPanel = nullptr;
    YPanel* midiResetPanel = nullptr;
    YPanel* projectPanels[3] = {};
    YPanel* autoTunePanel = nullptr;
    YSettingsBinding binding;
};

// The modulator button's click: a learning modulator only stops learning
// (the captions follow); otherwise the editor runs modally over the owner,
// registered with the plug-in and the modulator while it is shown.
void YOpenModulatorEditor(YAudioEffectPluginToAudioPluginAdapter& plugin, int32_t index, YControl* owner);
