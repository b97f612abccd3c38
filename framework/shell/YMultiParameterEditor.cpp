/*
 * Shows one multiparameter in a modal window and edits the plug-in's own record while the window
 * is open. The two Build methods create the controls, then ShowTarget points the target controls
 * at the fields of the current target; it has to run again whenever the target list or the
 * selection changes. Changes to the list itself go through ChangeTargets, which holds the
 * multiparameter lock and switches the record off meanwhile. YOpenMultiParameterEditor runs the
 * window and, unless it ends with OK, copies back the backup that the constructor made.
 */
#include "framework/shell/YMultiParameterEditor.h"

#include "framework/controls/YCaptionButton.h"
#include "framework/controls/YLayoutClient.h"
#include "framework/controls/YLayoutGrid.h"
#include "framework/controls/YLayoutSide.h"
#include "framework/controls/YPanel.h"
#include "framework/core/YClipboard.h"
#include "framework/core/YException.h"
#include "framework/core/YSynchronizer.h"
#include "framework/core/YTranslate.h"
#include "framework/dialogs/YMessageDialogWindow.h"
#include "framework/editors/YEnvelopeGraph.h"
#include "framework/editors/YGraphEditor.h"
#include "framework/graphics/YDrawer.h"
#include "framework/graphics/YFont.h"
#include "framework/io/YEnumNames.h"
#include "framework/io/YValueEnum.h"
#include "framework/io/YValueUnits.h"
#include "framework/io/YXmlItem.h"
#include "framework/plugin/YAudioEffectPluginToAudioPluginAdapter.h"
#include "framework/shell/YParameterSelector.h"
#include "framework/shell/YParameterUnitsValue.h"
#include "framework/shell/YPreferredWidth.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YCheckBox.h"
#include "framework/widgets/YContent.h"
#include "framework/widgets/YEdit.h"
#include "framework/widgets/YListBox.h"
#include "framework/widgets/YStatic.h"
#include "framework/widgets/YSwitcher.h"
#include "framework/widgets/YTracker.h"
#include "framework/widgets/YWidgetSupport.h"

#include <algorithm>
#include <memory>

// OnCopy and OnPaste both register the format by this string, so changing it cuts off content
// copied under the old one.
const char* const YMultiParameterClipboardFormat = "TarnwellMultiParameter";

namespace
{
// Both texts are translated here, so callers pass the untranslated English literals.
void Label(YControl& parent, const char* label, YControl& control, const char* help)
{
    YAddLabeledControl(parent, YContent(YTranslate(YString(label))), control);
    control.SetHelp(YTranslate(YString(help)));
}

// The target list: wide enough for the longest parameter name of the
// plug-in (and of any target's stored name) in the style's font, up to a
// width in style units that keeps the window on a small screen.
class TargetList : public YListBox
{
public:
    static constexpr int32_t MaxNameWidth = 400;

    TargetList(YControl* parent, YAudioEffectPluginToAudioPluginAdapter& plugin)
        : YListBox(parent, "List"), plugin(plugin)
    {
    }

    void GetContentSize(int32_t& width, int32_t& height) override
    {
        // The base class supplies the height and a lower limit for the width; the rest of the
        // method can only widen the list.
        YListBox::GetContentSize(width, height);
        YStyle* style = Style();
        std::unique_ptr<YDrawer> drawer = YMeasuringDrawer(*this);
        YFont* font = drawer->GetStdFont(-1);
        // Without a style or font no text can be measured, and the size from the base class
        // stands.
        if (style == nullptr || font == nullptr)
            return;
        int32_t widest = 0;
        const int32_t count = plugin.GetNumberOfParameters();
        for (int32_t i = 0; i < count; ++i)
            widest = std::max(widest, font->GetTextWidth(plugin.GetParameterID(i)));
        for (int32_t i = 0; i < GetItemCount(); ++i)
            widest = std::max(widest, font->GetTextWidth(GetItem(i)->GetText()));
        // A row: the check box between two paddings, the text 2 pixels in
        // from either end (as the rows draw it). The gap before the scroll
        // bar comes off the rows, but the list's minimal size leaves it out
        // (it has no client control).
        widest = std::min(widest, style->ScaleX(MaxNameWidth));
        int32_t gaps = 0;
        for (const YLayout* layout : GetLayouts())
            gaps += layout->GetSpacing();
        // With a check box of 16, a padding of 3, a widest name of 200 and gaps of 5, the rows
        // need 16 + 6 + 4 + 200 + 5 = 231 pixels. A base width of 150 grows to 231, while one of
        // 260 stays.
        width = std::max(width, GetCheckBoxSize() + 2 * itemPadding + 4 + widest + gaps);
    }

private:
    YAudioEffectPluginToAudioPluginAdapter& plugin;
};

// The multiparameter lock around a change of the target list.
class TargetsLock
{
public:
    // The lock is taken here and released when the object leaves its scope, so the extent of the
    // enclosing block decides how long it is held.
    TargetsLock() : hold(&YMultiParameterLock()) {}

private:
    YScopedLock hold;
};
} // namespace

// The record is a reference into the adapter's array, not a copy, so the adapter must outlive the
// window. The backup is a full object of its own and is filled before any control exists that
// could change the record.
YMultiParameterEditor::YMultiParameterEditor(int32_t index, YAudioEffectPluginToAudioPluginAdapter& owner)
    : YDialogWindow("MultiParameterEditor"), number(index), backup(index), record(owner.multiParameters[index]),
      plugin(owner)
{
    SetCaption(YTranslate("Multiparameter ") + YString::FromInt64(index + 1), CaptionNormal);
    SetFlag(FlagAutoSaveState, false);
    SetFlag(FlagEnableSaveState, false);
    backup.owner = record.owner;
    backup.CopyFrom(record);

    auto* copy = new YCaptionButton("Copy", YString(), YParseStdIcon("clipboardcopy"), false);
    copy->OnClick.Connect(this, &YMultiParameterEditor::OnCopyClicked);
    AddCaptionButton(copy);
    auto* paste = new YCaptionButton("Paste", YString(), YParseStdIcon("clipboardpaste"), false);
    paste->OnClick.Connect(this, &YMultiParameterEditor::OnPasteClicked);
    AddCaptionButton(paste);

    BuildGlobal();
    BuildTargets();
    AddOkCancelButtons(true);
    // Needs both Build methods done: it fills the target controls and, through Refresh, also the
    // switch time tracker from the global part.
    ShowTarget();
    // Bound last, because OnSettingsLoaded touches controls from both parts of the window.
    binding.Bind(&plugin.settingsBindings, [this] { OnSettingsLoaded(); });
}

YMultiParameterEditor::~YMultiParameterEditor()
{
    // The editor and the graph are created together in BuildTargets, so one test covers both. The
    // graph is still alive here; ownedGraph releases it only after this body has run.
    if (shapeEditor != nullptr)
        shapeGraph->lock = nullptr;
}

// The three text fields start with copies of the record's strings, which OnTextChanged writes
// back. The switchers and the switch time tracker are bound to the record's fields by address
// instead, so they edit the record without a handler of their own.
void YMultiParameterEditor::BuildGlobal()
{
    auto* global = new YContainer(this, "global");
    (new YLayoutTop(this))->AddControl(global);
    auto* grid = new YLayoutGrid(global, 4);
    nameEdit = new YPreferredWidth<YEdit>(120, global, "Name", record.name);
    Label(*global, "Name", *nameEdit,
          "<name>Name</name> specifies name of the parameter, which is shown on the multiparameter button. A named "
          "multiparameter also serves as a parameter of the active preset; a name beginning with * hides it there.");
    groupEdit = new YPreferredWidth<YEdit>(120, global, "Group", record.group);
    Label(*global, "Group", *groupEdit,
          "<name>Group</name> can be used to put some multiparameters into the same group, which results in placing "
          "them in the same panel on the active preset editor.");
    infoEdit = new YEdit(global, "Info", record.info);
    infoEdit->SetMultiLine(true);
    infoEdit->SetMinimalClientSize(0, 80);
    Label(*global, "Information", *infoEdit,
          "<name>Info</name> may contain additional information about the multiparameter.");
    modeSwitcher = new YSwitcher(global, "Mode", YValueEnums::MultiParameterMode(YValueRef<int32_t>::At(&record.mode)),
                                 true);
    Label(*global, "Mode", *modeSwitcher,
          "<name>Mode</name> controls the behaviour of the multiparameter: <value>normal</value> works like a "
          "slider, <value>switch</value> glides between its ends, <value>trigger</value> glides up and back.");
    valueModeSwitcher = new YSwitcher(
        global, "ValueMode", YValueEnums::MultiParameterValueMode(YValueRef<int32_t>::At(&record.valueMode)), true);
    Label(*global, "Value mode", *valueModeSwitcher,
          "<name>Value mode</name> controls units displayed on the multiparameter: percents, or the units of the "
          "first parameter.");
    auto* seconds = new YValueTimeMS(YValueRef<double>::At(&record.switchTime.real.value), 0.0, 60.0);
    switchTimeTracker = new YPreferredWidth<YTracker>(150, global, "SwitchTime", new YValueScaleSqr(seconds, 1), true);
    Label(*global, "Switch time", *switchTimeTracker,
          "<name>Switch time</name> defines time needed to switch from the minimum value to the maximum one, or "
          "conversely. It is used only in <value>switch</value> and <value>trigger</value> modes.");
    auto* setDefault = new YButton(global, "SetDefault", YTranslate("Set current value as defaut"));
    setDefault->SetHelp(YTranslate(
        "<name>Set current value as defaut</name> stores current value as default one for the multiparameter."));
    grid->AppendControl(setDefault);
    grid->SetColumnSpan(setDefault, 2, true);
    setDefault->OnButtonClick.Connect(this, &YMultiParameterEditor::OnSetDefault);
    // The switchers share the text handler so that a change of mode also ends in
    // UpdateMultiParameterNames. The casts give the list one element type.
    for (YControl* edit : {static_cast<YControl*>(nameEdit), static_cast<YControl*>(groupEdit),
                           static_cast<YControl*>(infoEdit), static_cast<YControl*>(modeSwitcher),
                           static_cast<YControl*>(valueModeSwitcher)})
        edit->OnNotify.Connect(this, &YMultiParameterEditor::OnTextChanged);
}

// The target controls are created before any target is chosen, so they start on placeholder
// variables. ShowTarget, called at the end of the constructor, moves them to real fields.
void YMultiParameterEditor::BuildTargets()
{
    auto* panel = new YPanel(this, "MultiParamParameters");
    panel->SetCaption(YTranslate("Parameters"), CaptionNormal);
    SetClientControl(panel);

    auto* side = new YContainer(panel, "targets");
    (new YLayoutLeft(panel))->AddControl(side);
    auto* buttons = new YLayoutTop(side);
    addButton = new YButton(side, "add", YString());
    addButton->SetIcon(YParseStdIcon("add"));
    addButton->OnButtonClick.Connect(this, &YMultiParameterEditor::OnAddTarget);
    buttons->AddControl(addButton);
    deleteButton = new YButton(side, "delete", YString());
    deleteButton->SetIcon(YParseStdIcon("delete"));
    deleteButton->OnButtonClick.Connect(this, &YMultiParameterEditor::OnDeleteTarget);
    buttons->AddControl(deleteButton);
    targetList = new TargetList(side, plugin);
    targetList->itemChecks = true;
    targetList->SetMinimalClientSize(150, 120);
    side->SetClientControl(targetList);
    targetList->OnSelectionChange.Connect(this, &YMultiParameterEditor::OnTargetSelected);
    targetList->OnItemCheck.Connect(this, &YMultiParameterEditor::OnTargetChecked);
    targetList->OnLeftDoubleClick.Connect(this, &YMultiParameterEditor::OnChooseParameter);

    auto* boxes = new YLayoutTop(panel);
    invertBox = new YCheckBox(panel, "Invert", YTranslate("Invert"));
    invertBox->SetHelp(YTranslate(
        "<name>Invert</name> checkbox inverts the modulator shape, so minimum becomes maximum etc."));
    boxes->AddControl(invertBox);
    useFirstRangeBox = new YCheckBox(panel, "UseFirstRange", YTranslate("Use first parameter's range"));
    useFirstRangeBox->SetHelp(YTranslate("<name>Use first parameter's range</name> makes the parameter use the same "
                                         "range as the first parameter in the list."));
    useFirstRangeBox->OnNotify.Connect(this, &YMultiParameterEditor::OnRangeChanged);
    boxes->AddControl(useFirstRangeBox);
    shapeEnabledBox = new YCheckBox(panel, "ShapeEnabled", YTranslate("Shape"));
    shapeEnabledBox->SetHelp(YTranslate("<name>Shape graph</name> lets you tweak the shape of the curve used to control "
                                        "selected parameter. The curve costs processing time, so switch it on here."));
    // Takes the same handler as the list selection: the selected index is unchanged then, but
    // ShowTarget runs again and enables or disables the graph editor to match the box.
    shapeEnabledBox->OnNotify.Connect(this, &YMultiParameterEditor::OnTargetSelected);
    boxes->AddControl(shapeEnabledBox);

    auto* fields = new YContainer(panel, "fields");
    (new YLayoutTop(panel))->AddControl(fields);
    new YLayoutGrid(fields, 2);
    parameterButton = new YButton(fields, "Parameter", YString());
    parameterButton->OnButtonClick.Connect(this, &YMultiParameterEditor::OnChooseParameter);
    Label(*fields, "Parameter", *parameterButton,
          "<name>Parameter</name> defines target parameter being controlled. The set contains all automatable "
          "parameters.");
    static double unbound = 0;
    static const int32_t noParameter = 0;
    value = new YParameterUnitsValue(&unbound, plugin, &noParameter);
    valueTracker = new YPreferredWidth<YTracker>(200, fields, "Value", value, true);
    Label(*fields, "Value", *valueTracker, "<name>Value</name> defines center value of the modulation.");
    maxValue = new YParameterUnitsValue(&unbound, plugin, &noParameter);
    maxValueTracker = new YPreferredWidth<YTracker>(200, fields, "MaxValue", maxValue, true);
    Label(*fields, "Maximal value", *maxValueTracker,
          "<name>Maximal value</name> defines limit when <reference>interval mode</reference> is being used.");
    depth = new YValuePercents(YValueRef<double>::At(&unbound), 0.0, 1.0);
    depthTracker = new YPreferredWidth<YTracker>(200, fields, "Depth", depth, true);
    Label(*fields, "Depth", *depthTracker,
          "<name>Depth</name> defines modulation range, i.e. how far the parameter moves from the value.");
    static int32_t unboundMode = 0;
    rangeMode = YValueEnums::RangeMode(YValueRef<int32_t>::At(&unboundMode));
    rangeModeSwitcher = new YSwitcher(fields, "RangeMode", rangeMode, true);
    // A new range mode decides whether the maximal value or the depth can be edited, so the
    // handler goes through ShowTarget again.
    rangeModeSwitcher->OnNotify.Connect(this, &YMultiParameterEditor::OnRangeChanged);
    Label(*fields, "Range mode", *rangeModeSwitcher,
          "<name>Range mode</name> defines from which range are the values taken. <value>Up and down</value> moves "
          "the parameter below and above the value, <value>Full range</value> keeps the whole depth and moves the "
          "centre inwards, <value>Up only</value> and <value>Down only</value> go from the value in one direction, "
          "<value>Interval</value> goes from the value to the maximal value.");

    shapeEditor = new YGraphEditor(panel, "Shape");
    shapeEditor->SetMinimalClientSize(200, 120);
    shapeGraph = new YEnvelopeGraph();
    // The window owns the graph through this pointer; the shape editor and shapeGraph use the same
    // object.
    ownedGraph.reset(shapeGraph);
    // The graph edits points that belong to a target's shape, so it gets the same lock that guards
    // the target list.
    shapeGraph->lock = &YMultiParameterLock();
    shapeGraph->onChange = [this] { OnShapeChanged(); };
    shapeEditor->AddGraph(shapeGraph);
    panel->SetClientControl(shapeEditor);
}

// Does no range check: the list must hold at least one target and currentTarget must lie inside
// it. OnDeleteTarget refuses to remove the last target, and ShowTarget clamps the index before it
// calls this.
YMultiParameterTarget& YMultiParameterEditor::Current() const
{
    return *record.targets[static_cast<size_t>(currentTarget)];
}

void YMultiParameterEditor::ShowTarget()
{
    // Refilling the list and setting the boxes may send notifications. OnTargetSelected and
    // OnRangeChanged do nothing while this is set; without it they could call ShowTarget from
    // within itself.
    showing = true;
    {
        TargetsLock hold;
        targetList->ClearItems();
        for (auto& t : record.targets) {
            // A target without a stored name takes the parameter's name, and keeps it in the
            // record, so this display step also writes to the target.
            if (t->targetName.IsEmpty())
                t->targetName = plugin.GetParameterID(t->target);
            auto* item = new YListBoxItem(t->targetName);
            // Replaces just the check bits and leaves the item's other state bits as they were.
            item->state = (item->state & ~YListItemState::CheckMask) | (t->enabled ? 1u : 0u);
            targetList->AddItem(item);
        }
        const int32_t count = static_cast<int32_t>(record.targets.size());
        // After the last of three targets is deleted, currentTarget is 2 and count is 2, so the
        // clamp gives 1. The max keeps the upper limit from dropping below 0, which std::clamp
        // does not allow.
        currentTarget = std::clamp(currentTarget, 0, std::max(count - 1, 0));
        targetList->SetSelectedIndex(currentTarget, false);

        YMultiParameterTarget& t = Current();
        // From here on the controls hold addresses inside this target object. Adding or removing
        // neighbours does not move it, since the list stores pointers, but once the object itself
        // is deleted the controls must be bound anew.
        value->Bind(&t.value.real.value, &t.target);
        maxValue->Bind(&t.maximum.real.value, &t.target);
        depth->value = YValueRef<double>::At(&t.range.real.value);
        rangeMode->value = YValueRef<int32_t>::At(&t.rangeMode);
        invertBox->SetCheck(YBoolBinding(t.invert));
        useFirstRangeBox->SetCheck(YBoolBinding(t.useFirstRange));
        shapeEnabledBox->SetCheck(YBoolBinding(t.shapeEnabled));
        parameterButton->SetText(t.targetName);
        shapeGraph->SetPoints(&t.shape, false);
        shapeEditor->SetEnabled(t.shapeEnabled);

        // The first target never borrows a range, even with the flag set, as it is the one
        // borrowed from. A later target with the flag has value, range mode, maximum and depth all
        // disabled. Otherwise Interval enables the maximum and disables the depth, and the other
        // modes do the reverse.
        const bool borrowed = currentTarget > 0 && t.useFirstRange;
        const bool interval = t.rangeMode == YRangeMode::Interval;
        useFirstRangeBox->SetEnabled(currentTarget > 0);
        valueTracker->SetEnabled(!borrowed);
        rangeModeSwitcher->SetEnabled(!borrowed);
        maxValueTracker->SetEnabled(!borrowed && interval);
        depthTracker->SetEnabled(!borrowed && !interval);
    }
    Refresh();
    // Separate call, because Refresh covers the trackers alone.
    rangeModeSwitcher->Refresh();
    UpdateLayout();
    Invalidate();
    showing = false;
}

void YMultiParameterEditor::Refresh()
{
    for (YTracker* t : {valueTracker, maxValueTracker, depthTracker, switchTimeTracker})
        t->Refresh();
}

template <class Change>
void YMultiParameterEditor::ChangeTargets(Change&& change)
{
    TargetsLock hold;
    // Saves the actual state instead of assuming it was on, so a record that was off stays off.
    // The saved state also wins over anything the change itself writes to the switch, as a paste
    // might.
    const uint8_t enabled = record.enableSwitch.boolean.value;
    record.enableSwitch.boolean.value = 0;
    change();
    record.enableSwitch.boolean.value = enabled;
}

void YMultiParameterEditor::OnTextChanged(const YOnNotifyParams&)
{
    {
        // The strings are replaced under the lock, and the inner block releases it before the
        // adapter is told to update the names. All three are copied, whichever control sent the
        // notification.
        TargetsLock hold;
        record.name = nameEdit->GetText();
        record.group = groupEdit->GetText();
        record.info = infoEdit->GetText();
    }
    plugin.UpdateMultiParameterNames();
}

void YMultiParameterEditor::OnSetDefault(const YOnClickParams&)
{
    record.value.real.defaultValue = record.value.real.value;
    plugin.UpdateMultiParameterNames();
}

void YMultiParameterEditor::OnTargetSelected(const YOnNotifyParams&)
{
    if (showing)
        return;
    // A negative index means that nothing is selected; the previous target then stays current.
    const int32_t selected = targetList->GetSelectedIndex();
    if (selected >= 0)
        currentTarget = selected;
    ShowTarget();
}

void YMultiParameterEditor::OnTargetChecked(const YOnItemParams<YListBoxItem*>& params)
{
    // The event names the item, not its position, so the index is searched by pointer. Items and
    // targets run in the same order because ShowTarget adds one item per target; the size test
    // guards against a list that is longer than the record.
    for (int32_t i = 0; i < targetList->GetItemCount(); ++i)
        if (targetList->GetItem(i) == params.item && i < static_cast<int32_t>(record.targets.size()))
            record.targets[static_cast<size_t>(i)]->enabled = (params.item->state & YListItemState::CheckMask) != 0;
}

void YMultiParameterEditor::OnChooseParameter(const YOnClickParams&)
{
    // A negative answer means no parameter was chosen, and the record stays untouched. The
    // selector runs before ChangeTargets, so neither the lock nor the switched-off state lasts
    // while the user decides.
    const int32_t chosen = YSelectParameter(plugin, this, Current().target);
    if (chosen < 0)
        return;
    ChangeTargets([&] {
        Current().target = chosen;
        // The name has to change along with the index: ShowTarget fills in a name only where it is
        // empty and would otherwise go on showing the old one.
        Current().targetName = plugin.GetParameterID(chosen);
    });
    ShowTarget();
}

void YMultiParameterEditor::OnAddTarget(const YOnClickParams&)
{
    const int32_t chosen = YSelectParameter(plugin, this, 0);
    if (chosen < 0)
        return;
    ChangeTargets([&] {
        auto target = std::make_unique<YMultiParameterTarget>();
        target->target = chosen;
        target->targetName = plugin.GetParameterID(chosen);
        // The new target goes right behind the current one and becomes current. With A, B, C and A
        // selected, the list becomes A, new, B, C and currentTarget goes from 0 to 1. The first
        // target thus keeps its place.
        ++currentTarget;
        record.targets.insert(record.targets.begin() + currentTarget, std::move(target));
    });
    ShowTarget();
}

void YMultiParameterEditor::OnDeleteTarget(const YOnClickParams&)
{
    // Keeps the rule that Current depends on: the list is never emptied here.
    if (record.targets.size() <= 1) {
        YMessageDialogWindow::ShowInformation(
            YContent(YTranslate("There must be at least one parameter for each modulator.")), this);
        return;
    }
    ChangeTargets([&] {
        // Deleting A from A, B, C copies B's contents into A's object and then erases the second
        // entry, which leaves B, C with the first object still at its old address.
        if (currentTarget == 0) {
            // The first target object stays: its parts may back host parameters.
            *record.targets[0] = *record.targets[1];
            record.targets.erase(record.targets.begin() + 1);
        } else {
            // currentTarget now denotes the target that followed the deleted one; if there was
            // none, the clamp in ShowTarget moves it back to the new last entry.
            record.targets.erase(record.targets.begin() + currentTarget);
        }
    });
    ShowTarget();
}

// The range controls are bound to the target and write their fields themselves, so what remains is
// to bring the enable states in line.
void YMultiParameterEditor::OnRangeChanged(const YOnNotifyParams&)
{
    if (!showing)
        ShowTarget();
}

void YMultiParameterEditor::OnShapeChanged()
{
    TargetsLock hold;
    // Derives the target's shape data anew after the graph has edited its points; the lock keeps
    // other holders of it out until the rebuild is complete.
    Current().RebuildShape();
}

// Does not rebind or refresh any control, so it suits a window whose modal run has ended. A call
// while it stays open would also need ShowTarget.
void YMultiParameterEditor::RestoreBackup()
{
    record.CopyFrom(backup);
    plugin.UpdateMultiParameterNames();
}

void YMultiParameterEditor::OnSettingsLoaded()
{
    backup.CopyFrom(record);
    // These fields hold copies of the strings and need the new text set; the switchers are bound
    // to the record and only have to read it again.
    nameEdit->SetText(record.name);
    groupEdit->SetText(record.group);
    infoEdit->SetText(record.info);
    modeSwitcher->Refresh();
    valueModeSwitcher->Refresh();
    ShowTarget();
}

void YMultiParameterEditor::OnCopy()
{
    YXmlItem document("MultiParameter");
    {
        // The record is written to the document under the lock, while the clipboard is accessed
        // after its release.
        TargetsLock hold;
        plugin.StoreMultiParameter(record, document, true);
    }
    YXmlItem::CopyToClipboard(YRegisterClipboardFormat(YString(YMultiParameterClipboardFormat)), document);
}

void YMultiParameterEditor::OnPaste()
{
    YXmlItem document;
    YXmlItem::PasteFromClipboard(YRegisterClipboardFormat(YString(YMultiParameterClipboardFormat)), document);
    // Content of another process: more targets than parameters is no copy
    // of ours.
    int32_t targets = 0;
    for (int32_t i = 0; i < document.GetSubItemCount(); ++i)
        ++targets;
    // Counts all direct sub-items as targets. A plug-in with 40 parameters accepts up to 40 and
    // rejects 41; the max lets one through even when there are no parameters. The exception leaves
    // before ChangeTargets, so the record is unchanged.
    if (targets > std::max(plugin.GetNumberOfParameters(), 1))
        YThrow("The clipboard does not hold a multiparameter.");
    // The same method that OnCopy uses for writing; false makes it read the document into the
    // record.
    ChangeTargets([&] { plugin.StoreMultiParameter(record, document, false); });
    // The pasted list may be shorter than the old one, so the selection starts again at the first
    // target.
    currentTarget = 0;
    nameEdit->SetText(record.name);
    groupEdit->SetText(record.group);
    infoEdit->SetText(record.info);
    ShowTarget();
    plugin.UpdateMultiParameterNames();
}

void YMultiParameterEditor::OnCopyClicked(const YOnItemParams<YCaptionButton*>&)
{
    OnCopy();
}

void YMultiParameterEditor::OnPasteClicked(const YOnItemParams<YCaptionButton*>&)
{
    OnPaste();
}

int32_t YOpenMultiParameterEditor(YAudioEffectPluginToAudioPluginAdapter& plugin, int32_t number, YControl* owner)
{
    if (number < 0 || number >= YMultiParameterCount)
        return 0;
    // While the multiparameter learns, the click just ends the learning and no window opens. The 0
    // returned is also the answer for a number out of range.
    if (plugin.multiParameters[number].learning) {
        plugin.FinishMultiParameterLearn(number);
        plugin.UpdateMultiParameterNames();
        return 0;
    }
    YMultiParameterEditor editor(number, plugin);
    editor.SetOwner(owner);
    const int32_t result = editor.ShowModal();
    // Any result other than 1 undoes the edits. This has to happen while the editor still exists,
    // since the backup is one of its members.
    if (result != 1)
        editor.RestoreBackup();
    return result;
}
