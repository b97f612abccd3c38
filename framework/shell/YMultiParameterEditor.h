// The editor of one multiparameter: name, group, information, modes and
// switch time of the record, and its target list with each target's
// parameter, range and shape. It works on the live record (every change is
// heard at once) and keeps a copy from its opening; OK keeps the changes,
// any other end copies the backup back.
#pragma once

#include "framework/dialogs/YDialogWindow.h"
#include "framework/io/YValueNumber.h"
#include "framework/plugin/YMultiParameter.h"
#include "framework/plugin/YSettingsBinding.h"

#include <cstdint>
#include <memory>

class YAudioEffectPluginToAudioPluginAdapter;
class YButton;
class YCaptionButton;
class YCheckBox;
class YEdit;
class YEnvelopeGraph;
class YGraphEditor;
class YListBox;
class YListBoxItem;
class YParameterUnitsValue;
class YSwitcher;
class YTracker;

class YValueEnum;

// The clipboard format of a copied multiparameter.
extern const char* const YMultiParameterClipboardFormat;

class YMultiParameterEditor : public YDialogWindow
{
public:
    YMultiParameterEditor(int32_t number, YAudioEffectPluginToAudioPluginAdapter& plugin);
    ~YMultiParameterEditor() override;

    // Refills the target list and binds the target controls to the current
    // target; the enable states follow its range settings.
    void ShowTarget();
    // The four trackers show their values again.
    void Refresh();

    void OnTextChanged(const YOnNotifyParams& params);
    void OnSetDefault(const YOnClickParams& params);
    void OnTargetSelected(const YOnNotifyParams& params);
    void OnTargetChecked(const YOnItemParams<YListBoxItem*>& params);
    void OnChooseParameter(const YOnClickParams& params);
    void OnAddTarget(const YOnClickParams& params);
    void OnDeleteTarget(const YOnClickParams& params);
    void OnRangeChanged(const YOnNotifyParams& params);
    void OnShapeChanged();
    // The copy of the record from before the window becomes live again.
    void RestoreBackup();
    // A settings load replaced the record's targets: the loaded record is
    // the new starting point (Cancel returns to it) and every control is
    // bound to it again.
    void OnSettingsLoaded();
    // The record as a "MultiParameter" element on the clipboard, and back.
    // A paste without such an element throws before the record changes.
    void OnCopy();
    void OnPaste();

    YMultiParameter& GetRecord() const { return record; }
    int32_t GetCurrentTarget() const { return currentTarget; }
    YListBox* GetTargetList() const { return targetList; }
    YEdit* GetNameEdit() const { return nameEdit; }
    YEdit* GetGroupEdit() const { return groupEdit; }
    YEdit* GetInfoEdit() const { return infoEdit; }
    YButton* GetParameterButton() const { return parameterButton; }
    YButton* GetAddButton() const { return addButton; }
    YButton* GetDeleteButton() const { return deleteButton; }
    YTracker* GetValueTracker() const { return valueTracker; }
    YTracker* GetMaxValueTracker() const { return maxValueTracker; }
    YTracker* GetDepthTracker() const { return depthTracker; }
    YSwitcher* GetRangeModeSwitcher() const { return rangeModeSwitcher; }
    YCheckBox* GetInvertBox() const { return invertBox; }
    YCheckBox* GetUseFirstRangeBox() const { return useFirstRangeBox; }
    YCheckBox* GetShapeEnabledBox() const { return shapeEnabledBox; }

private:
    void BuildGlobal();
    void BuildTargets();
    // Runs a change of the target list with the record switched off.
    template <class Change>
    void ChangeTargets(Change&& change);
    YMultiParameterTarget& Current() const;
    void OnCopyClicked(const YOnItemParams<YCaptionButton*>& params);
    void OnPasteClicked(const YOnItemParams<YCaptionButton*>& params);

    int32_t number;
    YMultiParameter backup;
    YMultiParameter& record;
    YAudioEffectPluginToAudioPluginAdapter& plugin;
    int32_t currentTarget = 0;
    bool showing = false;

    YEdit* nameEdit = nullptr;
    YEdit* groupEdit = nullptr;
    YEdit* infoEdit = nullptr;
    YSwitcher* modeSwitcher = nullptr;
    YSwitcher* valueModeSwitcher = nullptr;
    YTracker* switchTimeTracker = nullptr;
    YListBox* targetList = nullptr;
    YButton* addButton = nullptr;
    YButton* deleteButton = nullptr;
    YButton* parameterButton = nullptr;
    YTracker* valueTracker = nullptr;
    YTracker* maxValueTracker = nullptr;
    YTracker* depthTracker = nullptr;
    YSwitcher* rangeModeSwitcher = nullptr;
    YCheckBox* invertBox = nullptr;
    YCheckBox* useFirstRangeBox = nullptr;
    YCheckBox* shapeEnabledBox = nullptr;
    YGraphEditor* shapeEditor = nullptr;
    YEnvelopeGraph* shapeGraph = nullptr;
    std::unique_ptr<YEnvelopeGraph> ownedGraph;
    YParameterUnitsValue* value = nullptr;
    YParameterUnitsValue* maxValue = nullptr;
    YValueDouble* depth = nullptr;
    YValueEnum* rangeMode = nullptr;
    YSettingsBinding binding;
};

// The frame's multiparameter button: a learning multiparameter only stops
// learning; otherwise the editor runs modally over the owner. Answers the
// modal result (0 when only learning stopped).
int32_t YOpenMultiParameterEditor(YAudioEffectPluginToAudioPluginAdapter& plugin, int32_t number, YControl* owner);
