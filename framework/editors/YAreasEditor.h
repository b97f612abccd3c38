#pragma once

#include "framework/dialogs/YDialogWindow.h"
#include "framework/editors/YAreaSet.h"
#include "framework/io/YValueNumber.h"
#include "framework/io/YValueUnits.h"
#include "framework/plugin/YSettingsBinding.h"
#include "framework/widgets/YListBox.h"

class YCaptionButton;
class YCheckBox;
class YColorSelectButton;
class YEdit;
class YPanel;
class YTracker;
template <class T>
struct YOnItemParams;

// The modal window that edits an area set in place: the list of areas
// with check boxes (dragging reorders them), "Add" and "Delete" on its
// caption, the selected area's name, colour, frequencies, row and height,
// the set's row height, opacity and row arrangement, and the area-set
// presets under the window's identifier. Every change queues the window's
// notify event; there is no Cancel.
class YAreasEditor : public YDialogWindow
{
public:
    // With bindings (the owner's settings bindings) a load of the owner's
    // settings while the window is open binds it to the loaded areas.
    YAreasEditor(YControl* owner, const YString& identifier, YAreaSet& set, YSettingsBindings* bindings = nullptr);
    ~YAreasEditor() override;

    // Under the set's lock: the list follows the areas (keeping its
    // selection inside them) and the properties show the selected one.
    void Refresh();
    // A new area with the defaults, selected, its name ready for typing.
    void AddArea();
    // The selected area goes; nothing with an empty list.
    void DeleteArea();

    // The area set as a preset (under the window's identifier).
    bool StorePreset(YXmlItem& preset);
    bool LoadPreset(YXmlItem& preset);

    YStringListBox* List() const { return mList; }
    YPanel* Properties() const { return mProperties; }
    YEdit* NameEdit() const { return mName; }
    YTracker* Tracker(const char* identifier) const;
    YCheckBox* Box(const char* identifier) const;
    // The area the properties show, -1 for none.
    int32_t BoundArea() const { return mBound; }

private:
    void Bind(int32_t index);
    void FillList();
    // The set's areas and switches were replaced: every control shows them.
    void Reloaded();
    void OnSelection(const YOnNotifyParams&);
    void OnCheck(const YOnItemParams<YStringListBoxItem*>& params);
    void OnOrder(const YOnNotifyParams&);
    void OnName(const YOnNotifyParams&);
    void OnSwitch(const YOnNotifyParams&);
    void OnChange(const YOnNotifyParams&);
    void OnAdd(const YOnItemParams<YCaptionButton*>&);
    void OnDelete(const YOnItemParams<YCaptionButton*>&);

    YAreaSet& mSet;
    int32_t mBound = -1;
    int8_t mMaximizeRows = 0, mFromTop = 0, mInvertRows = 0;
    // Bound to the shown area's fields, or to these when none is shown.
    YArea mNone;
    YValueFrequencyLog mMinValue;
    YValueFrequencyLog mMaxValue;
    YValueInt mRowValue;
    YValueInt mHeightValue;
    YStringListBox* mList = nullptr;
    YPanel* mProperties = nullptr;
    YEdit* mName = nullptr;
    YColorSelectButton* mColor = nullptr;
    std::vector<YControl*> mControls;
    YSettingsBinding mBinding;
};
