/*
 * Builds a modal window over one modulator and keeps its controls pointed at the live data, so an
 * edit needs no separate apply step. The constructor creates the controls once, the target
 * controls on placeholder variables; RefreshParameterSection then binds them to the target at
 * selectedTarget, and Refresh sets which page controls are enabled. Adding, deleting or
 * retargeting goes through ChangeTargets and is followed by RefreshParameterSection, because the
 * bindings are raw addresses inside a target. The refreshing flag stops the notifications of such
 * a rebind from starting another one. YOpenModulatorEditor registers the window's editors before
 * the modal loop and unregisters them before the window is destroyed.
 */
#include "framework/shell/YModulatorEditor.h"

#include "framework/controls/YCaptionButton.h"
#include "framework/controls/YLayoutClient.h"
#include "framework/controls/YLayoutGrid.h"
#include "framework/controls/YLayoutSide.h"
#include "framework/controls/YLayoutSwitch.h"
#include "framework/controls/YPanel.h"
#include "framework/core/YException.h"
#include "framework/core/YSynchronizer.h"
#include "framework/core/YTranslate.h"
#include "framework/dialogs/YMessageDialogWindow.h"
#include "framework/editors/YADSREditor.h"
#include "framework/editors/YEnvelopeEditorControl.h"
#include "framework/editors/YSignalGeneratorEditor.h"
#include "framework/io/YEnumNames.h"
#include "framework/io/YValueEnum.h"
#include "framework/plugin/YAudioEffectPluginToAudioPluginAdapter.h"
#include "framework/plugin/YModulator.h"
#include "framework/plugin/YParameterClasses.h"
#include "framework/shell/YParameterSelector.h"
#include "framework/shell/YParameterUnitsValue.h"
#include "framework/shell/YPreferredWidth.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YCheckBox.h"
#include "framework/widgets/YContent.h"
#include "framework/widgets/YListBox.h"
#include "framework/widgets/YStatic.h"
#include "framework/widgets/YSwitcher.h"
#include "framework/widgets/YTabSet.h"
#include "framework/widgets/YTracker.h"

#include <algorithm>

namespace
{
constexpr int32_t MinimalWindowWidth = 300;
constexpr int32_t TrackerWidth = 200;
constexpr int32_t ListWidth = 150;
constexpr int32_t ListRows = 8;
constexpr int32_t ModeColumnWidth = 80;


// The plug-in's processing lock, then the modulator lock.
class TargetLocks
{
public:
    // The locks are taken in the order the members are declared, not the order of this initializer
    // list, and released in reverse. Swapping the two declarations would silently swap the lock
    // order.
    explicit TargetLocks(YAudioEffectPluginToAudioPluginAdapter& plugin)
        : processing(&plugin.GetProcessingLock()), targets(&YModulatorLock())
    {
    }

private:
    YScopedLock processing;
    YScopedLock targets;
};

// Indexed by position in BuildTargets: 0 parameter, 1 value, 2 maximal value, 3 depth, 4 range
// mode. A text inserted in the middle shifts the help of the controls after it.
const char* const TargetHelps[] = {
    "<name>Parameter</name> defines target parameter being modulated. The set contains all automatable parameters.",
    "<name>Value</name> defines center value of the modulation.",
    "<name>Maximal value</name> defines limit when <reference>interval mode</reference> is being used.",
    "<name>Depth</name> defines modulation range, size of the interval from which the values are used. Higher depth "
    "causes higher modulation and more audible effect.",
    "<name>Range mode</name> defines from which range are the values taken. <p><value>Up and down</value> mode makes "
    "the values go above and below selected <reference>Value</reference>, which is considered the center. The "
    "interval is compressed if necessary. For example, when value is 10% and range 100%, possible outputs are going "
    "from 0% to 20%, thus maximal interval around 10%.<p><value>Full range mode</value> is similar, except the "
    "interval is never compressed, so the selected value may not be the center anymore. For example, when value is "
    "10% and range 50%, possible outputs are going from 0% to 50%. But if value is 50%, then the interval is from 25% "
    "to 75%.<p><value>Up/down only mode</value> goes from the selected value up/down only. For example, when value "
    "is 10% and range 50%, possible outputs are going from 10% to 60% in up only mode.<p><value>Interval "
    "mode</value> is the most simple and simply goes between specified value and maximal value.",
};

} // namespace

// The index must name an existing modulator, since the result of GetModulator is dereferenced at
// once; YOpenModulatorEditor checks it for null first. The index counts from 0 and is shown from
// 1, so index 0 is captioned "Modulator 1".
YModulatorEditor::YModulatorEditor(int32_t modulatorIndex, YAudioEffectPluginToAudioPluginAdapter& owner)
    : YDialogWindow("ModulatorEditor"), index(modulatorIndex), modulator(*owner.GetModulator(modulatorIndex)),
      plugin(owner)
{
    SetCaption(YTranslate("Modulator ") + YString::FromInt64(index + 1), CaptionNormal);
    SetMinimalClientSize(MinimalWindowWidth, GetMinimalClientHeight());
    SetFlag(FlagSaveSubControlState, false);
    SetFlag(FlagAutoSaveState, false);
    SetFlag(FlagEnableSaveState, false);

    copyButton = new YCaptionButton(YString("ModulatorCopy"), YString(), YParseStdIcon("clipboardcopy"), false);
    pasteButton = new YCaptionButton(YString("ModulatorPaste"), YString(), YParseStdIcon("clipboardpaste"), false);
    // Both buttons share one handler, which tells them apart by comparing pointers.
    for (YCaptionButton* button : {copyButton, pasteButton})
    {
        button->OnClick.Connect(this, &YModulatorEditor::OnCaptionButton);
        AddCaptionButton(button);
    }

    auto* columns = new YLayoutHorizontal(this);
    auto* right = new YContainer(this, "CRight");
    // Room beyond the pages for the envelope page's four-column slider grid.
    right->SetMinimalClientSize(ModeColumnWidth, 0);
    columns->AddControl(right);
    parametersPanel = new YPanel(this, "LFOParameters", true);
    parametersPanel->SetCaption(YTranslate("Parameters"), CaptionNormal);
    parametersPanel->SetLayoutRatio(parametersPanel->GetLayoutRatioX(), DefaultLayoutRatio);
    parametersPanel->SetHelp(YTranslate("<name>Parameters panel</name> configures how the modulator assignes values to the "
                                "target parameters."));
    columns->AddControl(parametersPanel);

    // Both build steps must come before the refreshes below, which use the page and target
    // controls without null checks. RefreshParameterSection also replaces the placeholder bindings
    // that BuildTargets leaves behind.
    BuildPages(*right);
    BuildTargets(*parametersPanel);
    modeTabs->SetSelected(modulator.mode, false);
    RefreshParameterSection();
    Refresh();
    // The change events of the modulator's own host parameters (posted on
    // the user-interface thread when the host changed one).
    const YString prefix = YString("LFO ") + YString::FromInt64(index + 1);
    // The modulator's own parameters are found by their prefix, "LFO 3" for index 2. Adapters that
    // are not a ParameterBaseCustom have no such prefix and are passed over by the cast.
    for (int32_t i = 0; i < plugin.GetAutomationAdapterCount(); ++i)
        if (auto* parameter = dynamic_cast<ParameterBaseCustom*>(plugin.GetAutomationAdapter(i)))
            if (YString::CompareRegionCase(parameter->prefix, 0, prefix, 0) == 0)
                parameter->changeEvent.Connect(this, &YModulatorEditor::OnHostChange);
    binding.Bind(&plugin.settingsBindings, [this] { OnSettingsLoaded(); });
}

// Members such as the values list are destroyed after this body but before the base class.
// Deleting the children here makes them go while those values still exist.
YModulatorEditor::~YModulatorEditor()
{
    // The controls use the editor's values while they go.
    DeleteChildren(0);
}

// Creates the target list with its add and delete buttons, the range settings and the shape graph,
// stacked in that order. Nothing here reads a target: the controls start on placeholders, and
// RefreshParameterSection binds them.
void YModulatorEditor::BuildTargets(YControl& panel)
{
    auto* stack = new YLayoutVertical(&panel);
    targetList = new YListBox(&panel, "List");
    targetList->itemChecks = true;
    targetList->minVisibleRows = ListRows;
    targetList->SetMinimalClientSize(ListWidth, targetList->GetMinimalClientHeight());
    targetList->SetLayoutRatio(targetList->GetLayoutRatioX(), 0);
    targetList->OnSelectionChange.Connect(this, &YModulatorEditor::OnTargetSelected);
    targetList->OnItemCheck.Connect(this, &YModulatorEditor::OnTargetChecked);
    targetList->OnLeftDoubleClick.Connect(this, &YModulatorEditor::ChangeTargetParameter);
    auto* buttons = new YLayoutTop(targetList);
    for (const char* id : {"add", "delete"})
    {
        auto* button = new YButton(targetList, YString(id), YString());
        button->SetIcon(YParseStdIcon(YString(id)));
        // The first letter of the id picks the handler: "add" adds, anything else in the loop's
        // list deletes. A further id starting with another letter would therefore delete too.
        button->OnButtonClick.Connect(this, id[0] == 'a' ? &YModulatorEditor::AddTarget : &YModulatorEditor::DeleteTarget);
        buttons->AddControl(button);
    }
    stack->AddControl(targetList);

    auto* settings = new YContainer(&panel, "ParameterSettings");
    settings->SetLayoutRatio(settings->GetLayoutRatioX(), 0);
    stack->AddControl(settings);
    auto* fields = new YContainer(settings, "Fields");
    (new YLayoutTop(settings))->AddControl(fields);
    new YLayoutGrid(fields, 2);
    parameterButton = new YButton(fields, "Parameter", YString());
    parameterButton->OnButtonClick.Connect(this, &YModulatorEditor::ChangeTargetParameter);
    YAddLabeledControl(*fields, YContent(YTranslate("Parameter")), *parameterButton);
    parameterButton->SetHelp(YTranslate(TargetHelps[0]));

    // The value objects need an address before a target is selected. These placeholders are static
    // so that the address stays valid for as long as a control is bound to it, which includes a
    // modulator whose target list is empty.
    static double unbound = 0;
    static const int32_t noParameter = 0;
    value = new YParameterUnitsValue(&unbound, plugin, &noParameter);
    value->defaultNumber = 0.5;
    valueTracker = new YPreferredWidth<YTracker>(TrackerWidth, fields, "Value", value, true);
    YAddLabeledControl(*fields, YContent(YTranslate("Value")), *valueTracker);
    valueTracker->SetHelp(YTranslate(TargetHelps[1]));
    maxValue = new YParameterUnitsValue(&unbound, plugin, &noParameter);
    maxValue->defaultNumber = 0.5;
    maxValueTracker = new YPreferredWidth<YTracker>(TrackerWidth, fields, "MaxValue", maxValue, true);
    YAddLabeledControl(*fields, YContent(YTranslate("Maximal value")), *maxValueTracker);
    maxValueTracker->SetHelp(YTranslate(TargetHelps[2]));
    depth = new YValuePercents(YValueRef<double>::At(&unbound), 0.0, 1.0);
    depth->defaultNumber = 1.0;
    depthTracker = new YPreferredWidth<YTracker>(TrackerWidth, fields, "Depth", depth, true);
    YAddLabeledControl(*fields, YContent(YTranslate("Depth")), *depthTracker);
    depthTracker->SetHelp(YTranslate(TargetHelps[3]));
    static int32_t unboundMode = 0;
    rangeMode = YValueEnums::RangeMode(YValueRef<int32_t>::At(&unboundMode));
    rangeModeSwitcher = new YSwitcher(fields, "RangeMode", rangeMode, true);
    // The chosen mode decides whether the maximal value or the depth can be edited, so a change
    // has to run the enable rules again.
    rangeModeSwitcher->OnNotify.Connect(this, &YModulatorEditor::OnRangeSettingChanged);
    YAddLabeledControl(*fields, YContent(YTranslate("Range mode")), *rangeModeSwitcher);
    rangeModeSwitcher->SetHelp(YTranslate(TargetHelps[4]));
    // Appended rather than assigned, because BuildPages has already run and the list is shared
    // with the page trackers.
    refreshList.insert(refreshList.end(), {valueTracker, maxValueTracker, depthTracker});

    auto* boxes = new YLayoutTop(settings);
    // No handler is needed here: the box is bound to the selected target's flag, and no enable
    // state depends on it.
    invertBox = new YCheckBox(settings, "Invert", YTranslate("Invert"));
    invertBox->SetHelp(YTranslate("<name>Invert</name> checkbox inverts the modulator shape, so minimum becomes maximum etc."));
    boxes->AddControl(invertBox);
    useFirstRangeBox = new YCheckBox(settings, "UseFirstRange", YTranslate("Use first parameter's range"));
    useFirstRangeBox->SetHelp(
        YTranslate("<name>Use first parameter's range</name> makes the parameter use the same range as the first parameter in "
           "the list. This is often useful if want to control the range somehow and apply the range to multiple "
           "parameters."));
    useFirstRangeBox->OnNotify.Connect(this, &YModulatorEditor::OnRangeSettingChanged);
    boxes->AddControl(useFirstRangeBox);

    // Starts without an envelope; RefreshParameterSection hands it the shape of the selected
    // target.
    shapeEditor = new YEnvelopeEditorControl(&panel, "Shape", nullptr);
    shapeEditor->SetCaption(YTranslate("Shape"), CaptionNormal);
    shapeEditor->SetControlType(YControlTypePanel);
    shapeEditor->SetHelp(
        YTranslate("<name>Shape graph</name> lets you tweak the shape of the curve used to control selected parameter. X axis "
           "shows the original values, Y axis defines the results. Note that this takes some CPU, therefore you have "
           "to enable it using the <img icon=enable> button in the caption."));
    // The graph gets the same lock that OnShapeChanged holds while it rebuilds the shape and
    // RefreshParameterSection holds while it switches the envelope.
    shapeEditor->Graph().lock = &YModulatorLock();
    shapeEditor->OnNotify.Connect(this, &YModulatorEditor::OnShapeChanged);
    // The button works on the editor's own copy of the state, not on the target's flag.
    // OnCaptionButton copies it to the target under the modulator lock, and
    // RefreshParameterSection copies it back when the selection changes.
    shapeEnabledButton = new YCaptionButton(YString("ShapeEnabled"), YString(), YParseStdIcon("enable"), true,
                                            YValueRef<bool>::At(&shapeEnabledState));
    shapeEnabledButton->OnClick.Connect(this, &YModulatorEditor::OnCaptionButton);
    shapeEditor->AddCaptionButton(shapeEnabledButton);
    stack->AddControl(shapeEditor);
}

// The list must not be empty and selectedTarget must lie inside it; neither is checked here. No
// lock is taken either, and the reference must not be kept past a change of the list or a modal
// dialog.
YModulatorTarget& YModulatorEditor::Selected() const
{
    return *modulator.targets[static_cast<size_t>(selectedTarget)];
}

// Safe to call after any change of the list, the selection or the range settings, as it rebuilds
// everything from the modulator. It takes the modulator lock itself, so callers release theirs
// first.
void YModulatorEditor::RefreshParameterSection()
{
    // Filling the list and setting the controls can raise the same events as a user's click. While
    // this is set, OnTargetSelected and OnRangeSettingChanged return at once instead of
    // re-entering this method.
    refreshing = true;
    {
        YScopedLock hold(&YModulatorLock());
        targetList->ClearItems();
        for (auto& t : modulator.targets)
        {
            // The name is looked up once and kept in the target; whoever changes the target's
            // parameter must also update the name, as ChangeTargetParameter does.
            if (t->targetName.IsEmpty())
                t->targetName = plugin.GetParameterID(t->target);
            auto* item = new YListBoxItem(t->targetName);
            // Only the check bits are replaced, so the item's other state bits survive.
            item->state = (item->state & ~YListItemState::CheckMask) | (t->enabled ? 1u : 0u);
            targetList->AddItem(item);
        }
        const int32_t count = static_cast<int32_t>(modulator.targets.size());
        // Keeps the selection valid after the list shrank: 4 with three targets becomes 2. The
        // inner maximum gives an empty list the range 0 to 0, since std::clamp requires an upper
        // bound not below the lower one.
        selectedTarget = std::clamp(selectedTarget, 0, std::max(count - 1, 0));
        targetList->SetSelectedIndex(selectedTarget, false);
        if (count > 0)
        {
            YModulatorTarget& t = Selected();
            // From here on the controls point into this target's own fields, so they must be bound
            // again before the target is edited through them after a replacement.
            value->Bind(&t.value.real.value, &t.target);
            maxValue->Bind(&t.maximum.real.value, &t.target);
            depth->value = YValueRef<double>::At(&t.range.real.value);
            rangeMode->value = YValueRef<int32_t>::At(&t.rangeMode);
            parameterButton->SetText(t.targetName);
            invertBox->SetCheck(YBoolBinding(t.invert));
            useFirstRangeBox->SetCheck(YBoolBinding(t.useFirstRange));

            // The first target has its own range even if its useFirstRange flag is set, as there
            // is no earlier one to borrow from. For target 2 with the flag set, value, range mode,
            // maximal value and depth are all disabled. With an own range, interval mode enables
            // the maximal value and the other modes enable the depth.
            const bool ownRange = !(selectedTarget > 0 && t.useFirstRange);
            const bool interval = t.rangeMode == YRangeMode::Interval;
            useFirstRangeBox->SetEnabled(selectedTarget > 0);
            valueTracker->SetEnabled(ownRange);
            rangeModeSwitcher->SetEnabled(ownRange);
            maxValueTracker->SetEnabled(ownRange && interval);
            depthTracker->SetEnabled(ownRange && !interval);

            shapeEditor->SetEnvelope(&t.shape);
            shapeEditor->SetFlag(FlagChildrenMayBeEnabled, t.shapeEnabled);
            shapeEnabledButton->StoreSwitched(t.shapeEnabled);
        }
    }
    // Refreshed after the rebinding and outside the lock, so that the trackers show the new
    // target's numbers. The refreshing flag stays set until these updates are done as well.
    for (YTracker* tracker : {valueTracker, maxValueTracker, depthTracker})
        tracker->Refresh();
    rangeModeSwitcher->Refresh();
    shapeEditor->UpdateLayout();
    parametersPanel->UpdateLayout();
    refreshing = false;
}

// Shows the current numbers and derives the enable states of the page controls from the
// modulator's settings. It does not rebind the target controls; after the targets were replaced,
// RefreshParameterSection has to run first.
void YModulatorEditor::Refresh()
{
    for (YTracker* tracker : refreshList)
        tracker->Refresh();
    // The page rules.
    const bool audioTrigger = modulator.envelope.trigger == YLFOEnvelopeMode::Audio;
    thresholdOnTracker->SetEnabled(audioTrigger);
    thresholdOffTracker->SetEnabled(audioTrigger);
    syncPanel->SetFlag(FlagChildrenMayBeEnabled, modulator.sync.IsEnabled());
    midiResetPanel->SetFlag(FlagChildrenMayBeEnabled, modulator.midiResetEnabled);
    // Same order as projectPanels: follower, envelope, random. The loop pairs the two arrays by
    // index.
    const bool projects[] = {modulator.follower.project, modulator.envelope.project, modulator.randomizer.project};
    for (int32_t i = 0; i < 3; ++i)
        projectPanels[i]->SetFlag(FlagChildrenMayBeEnabled, projects[i]);
    autoTunePanel->SetFlag(FlagChildrenMayBeEnabled, modulator.pitch.autoTune);
    // A synchronized modulator does not offer its free frequency or the high speed box.
    const bool free = !modulator.sync.IsEnabled();
    frequencyTracker->SetEnabled(free);
    highSpeedBox->SetEnabled(free);
    Invalidate();
}

void YModulatorEditor::OnModeTab(const YOnNotifyParams&)
{
    // The tab's position is stored as the mode number, so the tabs must stand in the order of
    // YModulatorMode. The clamp turns a selection of -1 into mode 0.
    modulator.mode = std::clamp(modeTabs->GetSelected(), 0, YModulatorMode::Count - 1);
}

// The graph edits the selected target's envelope directly; this handler then updates what the
// target derives from it. An empty list has no shape to rebuild.
void YModulatorEditor::OnShapeChanged(const YOnNotifyParams&)
{
    YScopedLock hold(&YModulatorLock());
    if (!modulator.targets.empty())
        Selected().RebuildShape();
}

// The checked row need not be the selected one, so it is searched by item pointer. Row and target
// share the same index, because the list is filled in target order.
void YModulatorEditor::OnTargetChecked(const YOnItemParams<YListBoxItem*>& params)
{
    YScopedLock hold(&YModulatorLock());
    for (int32_t i = 0; i < targetList->GetItemCount(); ++i)
        if (targetList->GetItem(i) == params.item && i < static_cast<int32_t>(modulator.targets.size()))
            modulator.targets[static_cast<size_t>(i)]->enabled = (params.item->state & YListItemState::CheckMask) != 0;
}

void YModulatorEditor::OnTargetSelected(const YOnNotifyParams&)
{
    if (refreshing)
        return;
    // A negative index means no row is selected. The previous target then stays current, and the
    // refresh below selects its row again.
    const int32_t selected = targetList->GetSelectedIndex();
    if (selected >= 0)
        selectedTarget = selected;
    RefreshParameterSection();
}

void YModulatorEditor::OnRangeSettingChanged(const YOnNotifyParams&)
{
    if (!refreshing)
        RefreshParameterSection();
}

// Runs the callback at once with both locks held and the modulator disabled, then restores the
// earlier enabled state, so a modulator that was off stays off. The callback must not open a
// dialog, as the locks would be held for as long as it is shown; callers ask the user beforehand.
template <class Change>
void YModulatorEditor::ChangeTargets(Change&& change)
{
    TargetLocks hold(plugin);
    const bool enabled = modulator.IsEnabled();
    modulator.SetEnabled(false);
    change();
    modulator.SetEnabled(enabled);
}

void YModulatorEditor::ChangeTargetParameter(const YOnClickParams&)
{
    if (modulator.targets.empty())
        return;
    // The user chooses before any lock is taken. A negative result means that nothing was chosen
    // and leaves the target as it was.
    const int32_t chosen = YSelectParameter(plugin, this, Selected().target);
    if (chosen < 0)
        return;
    ChangeTargets([&] {
        // The selector's modal loop may have run a settings load.
        if (modulator.targets.empty())
            return;
        // Fetched anew, because a target taken before the dialog may be gone. OnSettingsLoaded has
        // by then fitted the selection to the loaded list.
        YModulatorTarget& t = Selected();
        // The old parameter gets back the value it had before it was modulated; a negative backup
        // means there is none. With parameter 3 backed up at 0.4 and parameter 7 at 0.6 chosen, 3
        // returns to 0.4 and 0.6 becomes the new backup. Restoring comes first, so that choosing
        // the same parameter again does not back up a modulated value.
        if (t.valueBackup >= 0)
            plugin.SetParameter(t.target, t.valueBackup, false);
        t.target = chosen;
        t.targetName = plugin.GetParameterID(chosen);
        t.valueBackup = plugin.GetParameter(chosen);
    });
    valueTracker->Refresh();
    maxValueTracker->Refresh();
    RefreshParameterSection();
}

void YModulatorEditor::AddTarget(const YOnClickParams&)
{
    const int32_t chosen = YSelectParameter(plugin, this, 0);
    if (chosen < 0)
        return;
    ChangeTargets([&] {
        auto target = modulator.MakeTarget(chosen);
        // Remembers the parameter's present value, which ChangeTargetParameter and DeleteTarget
        // write back when the target lets go of it.
        target->valueBackup = plugin.GetParameter(chosen);
        // Inserts behind the selected target and selects the new one: with three targets and 1
        // selected, it goes to index 2. In an empty list the minimum yields 0, the only valid
        // position.
        selectedTarget = std::min(selectedTarget + 1, static_cast<int32_t>(modulator.targets.size()));
        modulator.targets.insert(modulator.targets.begin() + selectedTarget, std::move(target));
    });
    RefreshParameterSection();
}

void YModulatorEditor::DeleteTarget(const YOnClickParams&)
{
    // Refuses to remove the last target, which also guarantees that targets[1] exists when the
    // first one is deleted below.
    if (modulator.targets.size() <= 1)
    {
        YMessageDialogWindow::ShowInformation(YContent(YTranslate("There must be at least one parameter for each modulator.")),
                                              this);
        return;
    }
    ChangeTargets([&] {
        // The parameter is released with its backed-up value before the target's data is
        // overwritten or erased.
        YModulatorTarget& t = Selected();
        if (t.valueBackup >= 0)
            plugin.SetParameter(t.target, t.valueBackup, false);
        // The first target object stays at the front of the list, and it is the second object that
        // is erased. Other targets are erased directly.
        if (selectedTarget == 0)
        {
            modulator.CopyTargetInto(*modulator.targets[0], *modulator.targets[1]);
            modulator.targets.erase(modulator.targets.begin() + 1);
        }
        else
            modulator.targets.erase(modulator.targets.begin() + selectedTarget);
    });
    // Also corrects the selection when the last row was deleted: index 2 of three targets becomes
    // 1.
    RefreshParameterSection();
}

void YModulatorEditor::CopyModulator()
{
    modulator.CopyToClipboard();
}

void YModulatorEditor::PasteModulator()
{
    // The tabs keep the page they showed.
    modulator.PasteFromClipboard();
    RefreshParameterSection();
    Refresh();
    UpdateLayout();
}

void YModulatorEditor::OnSettingsLoaded()
{
    // Re-bound before the tab's layout refreshes the controls.
    RefreshParameterSection();
    // Unlike a paste, a settings load also moves the tabs to the loaded mode.
    modeTabs->SetSelected(modulator.mode, false);
    Refresh();
    UpdateLayout();
}

void YModulatorEditor::RefreshFromHost()
{
    ++hostRefreshes;
    for (YTracker* tracker : {valueTracker, maxValueTracker, depthTracker})
        tracker->Refresh();
    // Both editors belong to pages and start as null pointers, hence the checks.
    if (signalGenerator != nullptr)
        signalGenerator->Refresh();
    if (adsrEditor != nullptr)
        adsrEditor->Refresh();
    Refresh();
}

void YModulatorEditor::OnCaptionButton(const YOnItemParams<YCaptionButton*>& params)
{
    if (params.item == copyButton)
        CopyModulator();
    else if (params.item == pasteButton)
        PasteModulator();
    // Each enable button was stored with its page handler, so a new one needs an entry in
    // enableButtons but no further branch here.
    for (const auto& [button, handler] : enableButtons)
        if (button == params.item)
            (this->*handler)();
    if (params.item == shapeEnabledButton)
    {
        {
            // The inner block ends the lock before RefreshParameterSection, which takes it again.
            YScopedLock hold(&YModulatorLock());
            if (!modulator.targets.empty())
                Selected().shapeEnabled = shapeEnabledButton->IsSwitched();
        }
        RefreshParameterSection();
    }
}

void YOpenModulatorEditor(YAudioEffectPluginToAudioPluginAdapter& plugin, int32_t index, YControl* owner)
{
    YModulator* modulator = plugin.GetModulator(index);
    if (modulator == nullptr)
        return;
    if (modulator->learning)
    {
        modulator->StopLearning();
        plugin.UpdateModulatorCaptions();
        return;
    }
    auto editor = std::make_unique<YModulatorEditor>(index, plugin);
    // The plug-in and the modulator hold plain pointers into the window, so these must be reset
    // while the editor still exists. Leaving them set would let a later update reach a destroyed
    // window.
    const auto clear = [&] {
        plugin.openModulatorEditor = nullptr;
        modulator->generatorEditor = nullptr;
        modulator->envelope.editor = nullptr;
    };
    plugin.openModulatorEditor = editor.get();
    modulator->generatorEditor = editor->GetSignalGenerator();
    modulator->envelope.editor = editor->GetADSREditor();
    editor->SetOwner(owner);
    // No exception leaves this function, so clear runs however the modal loop ends. A YException
    // closes the window silently, while anything else is reported.
    try
    {
        editor->ShowModal();
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        YReportSystemException("LFOEditor");
    }
    clear();
}
