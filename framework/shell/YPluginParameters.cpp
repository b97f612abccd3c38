/*
 * Builds a panel of controls from a plug-in's parameter descriptors and keeps both in step.
 * SetPlugin detaches the former host, builds the controls and registers the panel with the new
 * host. A user's edit goes from the control through OnControlChange or OnEnableSwitch to the
 * plug-in and then to listeners; a host's change may come on any thread, is posted, and refreshes
 * the controls on the user-interface thread. Buckets map a parameter index to its control. The
 * host is held as a plain pointer, so a detach must come before it goes away.
 */
#include "framework/shell/YPluginParameters.h"

#include "framework/controls/YCaptionButton.h"
#include "framework/controls/YLayoutClient.h"
#include "framework/controls/YLayoutGrid.h"
#include "framework/controls/YLayoutOccupyBorder.h"
#include "framework/controls/YLayoutSide.h"
#include "framework/controls/YLayoutSwitch.h"
#include "framework/core/YException.h"
#include "framework/core/YSynchronizationObject.h"
#include "framework/editors/YParameterControl.h"
#include "framework/graphics/YWindows.h"
#include "framework/plugin/YPluginCallRecord.h"
#include "framework/plugin/YPluginHost.h"
#include "framework/plugin/YPluginInfo.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YControlValue.h"
#include "framework/widgets/YEdit.h"
#include "framework/widgets/YScroller.h"
#include "framework/widgets/YStatic.h"
#include "framework/widgets/YWidgetSupport.h"
#include "framework/styles/YStyle.h"

#include <algorithm>

namespace {

constexpr int32_t SmallCaption = 1;
constexpr int32_t LabelBorder = 2;
// Caption options of a group without help of its own: no help mark.
constexpr uint8_t GroupCaptionOptions = 7;

bool Enabled(const YParameterDescriptor& descriptor)
{
    // Read relaxed, as another thread may change the options: only this one flag matters, not its
    // order with other data.
    return (YLoadRelaxed(descriptor.options) & YParameterOption::Enabled) != 0;
}

// Posts from any thread and wakes the user-interface thread. A change of
// the same subject still waiting is not queued again: its handler reads the
// current value, so the last one wins, and an audio thread that changes
// values faster than the user-interface thread runs the queue cannot grow it.
void PostToWindows(YEvent<YOnNotifyParams, YHandlerNoAdditionals>& event, intptr_t data)
{
    YWindows* windows = YWindows::Get();
    // A hundred changes of parameter 5 before the queue runs leave one event; changes of 5 and 6
    // leave two. The pending flag is set only when an event was added.
    if (windows != nullptr && event.PostUnlessWaiting(windows, YOnNotifyParams{windows, data},
                                                      [data](const YOnNotifyParams& waiting) {
                                                          return waiting.data == data;
                                                      }))
        windows->SetPendingFlag();
}

} // namespace

YPluginParameters::YPluginParameters(YControl* parent, const YString& identifier, bool framed, bool scrolled)
    : YPanel(parent, identifier, framed), withScroller(scrolled)
{
    SetFlag(FlagHelpButtonRule, true);
    if (withScroller) {
        scroller = new YScroller(this, "container", YScroller::VerticalBar, TypeEmpty);
        scroller->SetFlag(FlagUseParentHelp, true);
        scroller->SetFlag(FlagHelpButtonRule, true);
        // The scroller takes the panel's height, whatever it was given before.
        scroller->SetLayoutRatio(1, 1);
    }
    // Home of the controls while the panel doesn't scroll. It exists even beside a scroller, as
    // the rule can change later.
    container = new YContainer(this, "fillcontainer");
    container->SetFlag(FlagHelpButtonRule, true);
    switchLayout = new YLayoutSwitch(this);
    if (scroller != nullptr)
        switchLayout->AddControl(scroller);
    switchLayout->AddControl(container);
    switchLayout->Show(container, false);
    OnHostValue.Connect(this, &YPluginParameters::OnHostValueChange);
    OnHostStates.Connect(this, &YPluginParameters::OnHostStatesChange);
}

YPluginParameters::~YPluginParameters()
{
    // Detached while the members and child controls still exist, since the plug-in is told to take
    // its editor down and may use its areas.
    YEntryGuard("YPluginParameters::~YPluginParameters", [this] { DetachPlugin(); });
    // Queued events refer to this panel, so none may outlive it. DetachPlugin returns early
    // without a host and doesn't touch OnParameterChange, hence all three here.
    OnParameterChange.CancelPending();
    OnHostStates.CancelPending();
    OnHostValue.CancelPending();
}

bool YPluginParameters::Scrolls() const
{
    const YPluginInfo* info = host != nullptr ? host->GetDescription() : nullptr;
    if (scroller == nullptr || scrolling == Scrolling::Never)
        return false;
    // Without a host there are no flags to ask, so a panel with a scroller scrolls unless the rule
    // is Never.
    return scrolling == Scrolling::Always || info == nullptr || !info->HasFlags(YPluginInfoFlag::NoScrolling);
}

void YPluginParameters::SetScrolling(Scrolling rule)
{
    if (rule == scrolling)
        return;
    const bool before = Scrolls();
    YPluginHost* attached = host;
    // The controls leave the area they were built in before it changes.
    const auto scrolls = [this, rule] {
        // Tries the new rule and puts the old one back: the answer is needed while the controls
        // still sit in the area that the old rule names.
        const Scrolling kept = scrolling;
        scrolling = rule;
        const bool result = Scrolls();
        scrolling = kept;
        return result;
    };
    if (attached != nullptr && before != scrolls())
        SetPlugin(nullptr);
    scrolling = rule;
    // A scroller placed before at the panel's height asks for no more than
    // its own minimum now.
    if (scroller != nullptr && Scrolls())
        for (YControl* part : {static_cast<YControl*>(scroller), static_cast<YControl*>(scroller->GetContainer())}) {
            part->SetSizeY(0);
            part->SetMinimalHeight(0);
        }
    // Rebuilds after the detach above; when the area stays the same, the host is still attached
    // and this does nothing.
    SetPlugin(attached);
}

YControl* YPluginParameters::ShownArea() const
{
    return Scrolls() ? static_cast<YControl*>(scroller->GetContainer()) : container;
}

YParameterDescriptor* YPluginParameters::Descriptor(int32_t index) const
{
    YPluginInfo* info = host != nullptr ? host->GetDescription() : nullptr;
    // An index of -1, as a control without a tag yields, or one past the end gives null, which
    // callers treat as nothing to do.
    return info != nullptr && index >= 0 && index < info->ParameterCount() ? info->Parameter(index) : nullptr;
}

void YPluginParameters::SendToEffect(int32_t operation, intptr_t value)
{
    if (host == nullptr || host->GetEntry() == nullptr)
        return;
    YPluginCallRecord record(YPluginCallRecord::Plain, value, YPluginCallRecord::Plain, 0, YPluginCallRecord::Plain,
                             0, YPluginCallRecord::Plain, 0);
    host->CallEntry(operation, &record);
}

void YPluginParameters::SetPlugin(YPluginHost* newHost)
{
    if (newHost == host)
        return;
    // Held over the whole exchange, so no reader of the tree meets it half built. DetachPlugin
    // takes the same lock again within it.
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    const bool focused = DetachPlugin();
    YControl* root = GetRoot();
    const bool placed = root->GetFlag(FlagTreePlaced);
    // The tree counts as not placed while controls come and go; the flag is restored below and one
    // layout run then covers all of them.
    root->SetFlag(FlagTreePlaced, false);
    host = newHost;
    if (host != nullptr) {
        Build();
        host->AttachEditor(HostKey, reinterpret_cast<intptr_t>(this), &HostStatesChanged, &HostValueChanged);
        // Sent after Build, which fills in the areas that the plug-in is handed here.
        SendToEffect(YPluginOperation::CreateEditor, reinterpret_cast<intptr_t>(&areas));
    }
    YControl* shown = ShownArea();
    switchLayout->Show(Scrolls() ? static_cast<YControl*>(scroller) : container, false);
    // The container that is not shown is empty: it keeps no room of an
    // earlier build in the switch.
    if (Scrolls()) {
        container->SetMinimalWidth(0);
        container->SetMinimalHeight(0);
        container->ResizeTo(0, 0);
    }
    // Focus returns to the area only if the old controls had it, so a change of plug-in doesn't
    // take it from elsewhere.
    if (host != nullptr && focused)
        shown->FocusPrevious();
    root->SetFlag(FlagTreePlaced, placed);
    if (Scrolls())
        scroller->Refresh();
    if (placed)
        UpdateLayout();
}

bool YPluginParameters::DetachPlugin()
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    // Emptied before the controls are deleted: the entries and switches point at controls and into
    // the plug-in's descriptors and own neither.
    for (auto& bucket : buckets)
        bucket.clear();
    controlCount = 0;
    enableSwitches.clear();
    if (host == nullptr)
        return false;
    // No callback runs into the controls from here on.
    host->DetachEditor(HostKey);
    // Changes posted before the detach would otherwise be applied to the next plug-in's parameters
    // under the same index.
    OnHostValue.CancelPending();
    OnHostStates.CancelPending();
    // The plug-in takes its editor down while the areas still exist, and host must still be set
    // for the call to reach it.
    SendToEffect(YPluginOperation::DestroyEditor, reinterpret_cast<intptr_t>(&areas));
    // Found before host is cleared, because Scrolls asks the host's description which area is in
    // use.
    YControl* shown = ShownArea();
    const bool focused = shown->IsOnFocusPath();
    shown->DeleteLayouts();
    shown->DeleteChildren(0);
    host = nullptr;
    areas = YEditorAreas();
    groupArea = nullptr;
    return focused;
}

YControl* YPluginParameters::ChooseAreas(YControl& target)
{
    areas = YEditorAreas();
    // areas keeps its default contents here, so the plug-in gets no container of this panel for
    // its own controls.
    if (singleArea) {
        auto* standard = new YContainer(&target, "standard");
        (new YLayoutLeft(&target))->AddControl(standard);
        return standard;
    }
    const YPluginInfo& info = *host->GetDescription();
    // Without an area of its own the plug-in shares the target with the parameters.
    if (!info.HasFlags(YPluginInfoFlag::UserArea)) {
        areas.userArea = &target;
        return &target;
    }
    const bool side = info.HasFlags(YPluginInfoFlag::SideArea);
    YContainer* standard;
    YContainer* user;
    YContainer* right;
    if (info.HasFlags(YPluginInfoFlag::AreasSideBySide)) {
        auto* columns = new YLayoutHorizontal(&target);
        auto* left = new YContainer(&target, "left");
        right = new YContainer(&target, "right");
        columns->AddControl(left);
        columns->AddControl(right);
        if (side) {
            // A ratio of 0 across leaves the side column at its own width, and the left column
            // gets the rest.
            right->SetLayoutRatio(0, right->GetLayoutRatioY());
        } else {
            left->SetFlag(FlagMinimalSizeToRatios, true);
            right->SetFlag(FlagMinimalSizeToRatios, true);
        }
        standard = new YContainer(left, "standard");
        user = new YContainer(left, "user");
        auto* stack = new YLayoutVertical(left);
        stack->AddControl(standard);
        stack->AddControl(user);
        // The parameters keep their own height; the user area takes the rest
        // instead of an equal share (which doubled the column's height).
        standard->SetLayoutRatio(standard->GetLayoutRatioX(), 0);
    } else {
        standard = new YContainer(&target, "standard");
        user = new YContainer(&target, "user");
        right = new YContainer(&target, "right");
        if (side) {
            (new YLayoutRight(&target))->AddControl(right);
            auto* stack = new YLayoutVertical(&target);
            stack->AddControl(standard);
            stack->AddControl(user);
            standard->SetLayoutRatio(standard->GetLayoutRatioX(), 0);
        } else {
            auto* row = new YLayoutLeft(&target);
            row->AddControl(standard);
            row->AddControl(user);
            target.SetClientControl(right);
        }
    }
    areas.userArea = user;
    // Set with or without the SideArea flag, which decides only how the container is laid out.
    areas.sideArea = right;
    return standard;
}

void YPluginParameters::AddEntry(int32_t index, YControl* control)
{
    // The mask works as a remainder only while IndexBuckets is a power of two: with 64 buckets,
    // index 70 would land in bucket 6.
    auto& bucket = buckets[index & (IndexBuckets - 1)];
    // Entries stay sorted by index, which the binary search in FindControl relies on.
    auto at = std::lower_bound(bucket.begin(), bucket.end(), index,
                               [](const auto& entry, int32_t key) { return entry.first < key; });
    // A second control for one index replaces the first and isn't counted again.
    if (at != bucket.end() && at->first == index) {
        at->second = control;
        return;
    }
    bucket.insert(at, {index, control});
    ++controlCount;
}

YControl* YPluginParameters::AddGroup(YParameterDescriptor& d, int32_t index, YControl* previous)
{
    const bool framed = (d.options & YParameterOption::Framed) != 0;
    auto* group = new YPanel(groupArea, YString("Group") + YString::FromInt64(index), framed);
    group->SetMinimalClientSize(GroupMinimalWidth, 0);
    d.groupControl = group;
    group->SetCaption(d.name, SmallCaption);
    group->SetFlag(FlagCollapsable, collapsibleGroups || (d.options & YParameterOption::Collapsible) != 0);
    if ((YLoadRelaxed(d.flags) & YParameterFlag::JoinsGroups) != 0 && previous != nullptr) {
        // The group before leads: its caption collapses both.
        previous->SetFlag(FlagCollapsable, false);
        group->JoinCollapseGroup(previous);
        if (!framed)
            new YLayoutOccupyBorder(group, JoinedGroupIndent, 0, 0, 0);
    }
    if (d.icon != nullptr) {
        auto* icon = new YStatic(group, "icon", YContent(YString(), d.icon, YContentData::ImageRight), false);
        (new YLayoutRight(group))->AddControl(icon);
    }
    // Must be the last layout added: Build takes the group's grid from the end of its layout list.
    // A columns value of 0 counts as 1; 3 gives three times Columns.
    new YLayoutGrid(group, Columns * std::max(1, d.columns));
    if (d.group.enable != nullptr) {
        auto* button = new YCaptionButton(YString("enable"), YString(), YStdIconOk, true);
        // OnEnableSwitch has only the button to go by, so index and group travel on it.
        button->properties.Set(IndexTag, index);
        button->properties.Set(GroupTag, reinterpret_cast<intptr_t>(group));
        button->OnClick.Connect(this, &YPluginParameters::OnEnableSwitch);
        group->AddCaptionButton(button);
        const bool on = YLoadRelaxed(*d.group.enable) != 0;
        button->StoreSwitched(on);
        // Only the children follow the switch; the group's own enabled state comes from the
        // descriptor's options below.
        group->SetFlag(FlagChildrenMayBeEnabled, on);
        enableSwitches.push_back(EnableSwitch{group, d.group.enable, button});
    }
    if (!d.help.IsEmpty()) {
        group->SetHelp(d.help);
    } else {
        group->SetFlag(FlagHelpButtonRule, true);
        group->SetCaptionOptions(GroupCaptionOptions);
    }
    group->Properties().Set(IndexTag, index);
    group->SetEnabled(Enabled(d));
    AddEntry(index, group);
    return group;
}

void YPluginParameters::Build()
{
    YPluginInfo& info = *host->GetDescription();
    YControl* target = ShownArea();
    groupArea = ChooseAreas(*target);
    const int32_t count = info.ParameterCount();

    // Parameters before the first visible group go straight into the area, unless that group joins
    // its predecessor: then they get a container in a row which the group can share. Later groups
    // have no say in this.
    YControl* current = groupArea;
    YLayoutSide* row = nullptr;
    for (int32_t index = 0; index < count; ++index) {
        YParameterDescriptor* d = info.Parameter(index);
        if (d == nullptr || d->type != YParameterType::Group ||
            (YLoadRelaxed(d->flags) & YParameterFlag::Hidden) != 0)
            continue;
        if ((YLoadRelaxed(d->flags) & YParameterFlag::JoinsGroups) != 0) {
            current = new YContainer(groupArea, "MainContainer");
            row = new YLayoutTop(groupArea);
            row->AddControl(current);
        }
        break;
    }
    auto* grid = new YLayoutGrid(current, Columns);
    YControl* openGroup = nullptr;

    for (int32_t index = 0; index < count; ++index) {
        YParameterDescriptor* d = info.Parameter(index);
        if (d == nullptr || d->type == YParameterType::None ||
            (YLoadRelaxed(d->flags) & YParameterFlag::Hidden) != 0)
            continue;
        if (d->type == YParameterType::Group) {
            // A group's parameters are complete when the next group starts, so its minimal size
            // can be computed now.
            if (openGroup != nullptr)
                openGroup->ComputeMinimalSizes();
            const bool joins = (YLoadRelaxed(d->flags) & YParameterFlag::JoinsGroups) != 0;
            // A joining group goes into the row of the one before. With A, B joining and C not, A
            // and B share a row and C starts another.
            if (!joins || row == nullptr)
                row = new YLayoutTop(groupArea);
            YControl* group = AddGroup(*d, index, joins && current != groupArea ? current : nullptr);
            row->AddControl(group);
            current = openGroup = group;
            // The grid is the layout AddGroup created last; the parameters that follow go into it.
            grid = static_cast<YLayoutGrid*>(group->GetLayouts().back());
            continue;
        }
        YControl* control = nullptr;
        if (d->type == YParameterType::Button) {
            auto* button = new YButton(current, YString("Button") + YString::FromInt64(index), d->name);
            button->OnButtonClick.Connect(this, &YPluginParameters::OnButton);
            if (!d->help.IsEmpty())
                button->SetHelp(d->help);
            grid->AppendControl(button);
            // The span is one parameter's width, not the whole grid, in a group of several
            // columns.
            grid->SetColumnSpan(button, Columns, true);
            control = button;
        } else {
            YValue* value = nullptr;
            bool label = false;
            // A parameter that yields no control gets no entry, so later lookups of its index find
            // null and do nothing.
            control = CreateParameterControl(*d, current, value, label);
            if (control == nullptr)
                continue;
            if (label) {
                auto* text = new YStatic(current, d->name + YString("Label"), YContent(d->name), false);
                text->SetLayoutRatio(0, text->GetLayoutRatioY());
                text->SetLayoutBorder(current->ScaleX(LabelBorder), text->GetLayoutBorderY());
                if ((YLoadRelaxed(d->flags) & YParameterFlag::BoldLabel) != 0)
                    text->SetFont(YStdFontBold);
                control->SetEnabledPartner(text);
                grid->AppendControl(text);
                grid->AppendControl(control);
            } else {
                // A check box's mark starts where the labels' texts do: past
                // the label's border and its content border across.
                int32_t indent = current->ScaleX(LabelBorder);
                if (YStyle* style = YWidgetStyleOf(*current))
                    indent += style->GetMetric(YMetricXBorderInMContent);
                control->SetLayoutBorder(indent, control->GetLayoutBorderY());
                grid->AppendControl(control);
                grid->SetColumnSpan(control, Columns, true);
            }
        }
        AddEntry(index, control);
        // Tagged before OnNotify is connected: the handler ignores a control without an index.
        control->Properties().Set(IndexTag, index);
        control->OnNotify.Connect(this, &YPluginParameters::OnControlChange);
        control->SetEnabled(Enabled(*d));
    }
}

YControl* YPluginParameters::FindControl(int32_t index) const
{
    const auto& bucket = buckets[index & (IndexBuckets - 1)];
    auto found = std::lower_bound(bucket.begin(), bucket.end(), index,
                                  [](const auto& entry, int32_t key) { return entry.first < key; });
    return found != bucket.end() && found->first == index ? found->second : nullptr;
}

void YPluginParameters::RefreshParameter(int32_t index)
{
    YControl* control = FindControl(index);
    if (control == nullptr)
        return;
    // A control that holds no value is only repainted.
    if (auto* valued = dynamic_cast<YControlValue*>(control))
        valued->Refresh();
    control->Invalidate();
}

void YPluginParameters::RefreshAll()
{
    for (const auto& bucket : buckets)
        for (const auto& [index, control] : bucket)
            RefreshParameter(index);
    // A load brings group switches and enabled flags with the values.
    RefreshStates();
}

void YPluginParameters::ApplyEnableSwitches()
{
    for (const EnableSwitch& entry : enableSwitches) {
        const bool on = YLoadRelaxed(*entry.flag) != 0;
        entry.button->StoreSwitched(on);
        // Repainted only on a real change, since this runs for each value change the host reports.
        if (entry.group->GetFlag(FlagChildrenMayBeEnabled) != on) {
            entry.group->SetFlag(FlagChildrenMayBeEnabled, on);
            entry.group->Invalidate();
        }
    }
}

void YPluginParameters::RefreshStates()
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    if (host != nullptr && Scrolls())
        scroller->Refresh();
    ApplyEnableSwitches();
    for (const auto& bucket : buckets)
        for (const auto& [index, control] : bucket)
            if (YParameterDescriptor* d = Descriptor(index))
                control->SetEnabled(Enabled(*d));
}

void YPluginParameters::OnPlaced()
{
    YPanel::OnPlaced();
    // The flags may have changed since Build read them, so they are read again once the panel is
    // placed.
    ApplyEnableSwitches();
}

void YPluginParameters::OnControlChange(const YOnNotifyParams& params)
{
    auto* control = reinterpret_cast<YControl*>(params.data);
    if (control == nullptr)
        return;
    const auto index = static_cast<int32_t>(control->Properties().Get(IndexTag, -1));
    if (index < 0)
        return;
    if (host != nullptr) {
        YParameterDescriptor* d = Descriptor(index);
        // The text goes into the descriptor before the plug-in is told, so that it finds the new
        // one when it handles the change.
        if (d != nullptr && d->type == YParameterType::Text)
            if (auto* edit = dynamic_cast<YEdit*>(control))
                d->text = edit->GetText();
        SendToEffect(YPluginOperation::ParameterChanged, index);
        // ParameterEdited follows user edits only; ParameterChanged also runs for changes from the
        // host, in OnHostValueChange.
        ParameterEdited(index);
    }
    ParameterChanged(index);
    // Posted rather than called, so listeners run from the queue and not inside this handler.
    OnParameterChange.Post(params.windows, reinterpret_cast<intptr_t>(this), reinterpret_cast<intptr_t>(control),
                           static_cast<intptr_t>(index));
}

void YPluginParameters::OnEnableSwitch(const YOnItemParams<YCaptionButton*>& params)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    YCaptionButton* button = params.item;
    if (host == nullptr || button == nullptr)
        return;
    const auto index = static_cast<int32_t>(button->properties.Get(IndexTag, -1));
    auto* group = reinterpret_cast<YControl*>(button->properties.Get(GroupTag, 0));
    YParameterDescriptor* d = Descriptor(index);
    if (group == nullptr || d == nullptr || d->group.enable == nullptr)
        return;
    // Stored before SendToEffect, so the plug-in finds the new state when told.
    YStoreRelaxed(*d->group.enable, static_cast<uint8_t>(button->IsSwitched() ? 1 : 0));
    group->SetFlag(FlagChildrenMayBeEnabled, button->IsSwitched());
    group->Invalidate();
    group->UpdateLayout();
    SendToEffect(YPluginOperation::ParameterChanged, index);
    ParameterEdited(index);
    ParameterChanged(index);
    OnParameterChange.Post(params.windows, reinterpret_cast<intptr_t>(this), params.data, static_cast<intptr_t>(index));
}

void YPluginParameters::OnButton(const YOnClickParams& params)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    if (host == nullptr || params.sender == nullptr)
        return;
    const auto index = static_cast<int32_t>(params.sender->Properties().Get(IndexTag, -1));
    // A sender without a tag gives -1, which Descriptor turns into null.
    YParameterDescriptor* d = Descriptor(index);
    if (d != nullptr && d->action)
        d->action(index);
}

void YPluginParameters::OnHostValueChange(const YOnNotifyParams& params)
{
    const auto index = static_cast<int32_t>(params.data);
    {
        // A group's switch may be among the values: its rows follow it.
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        ApplyEnableSwitches();
    }
    // A negative index names no single parameter, so only the switches and the layout are brought
    // up to date.
    if (index < 0) {
        if (groupArea != nullptr)
            groupArea->UpdateLayout();
        return;
    }
    RefreshParameter(index);
    ParameterChanged(index);
}

void YPluginParameters::OnHostStatesChange(const YOnNotifyParams&)
{
    RefreshStates();
}

void YPluginParameters::HostStatesChanged(YPluginHost* host)
{
    // A posted 0 is the same subject each time, so at most one refresh of the states waits. After
    // a detach the lookup finds no panel.
    if (auto* panel = reinterpret_cast<YPluginParameters*>(host->FindAttachment(HostKey)))
        PostToWindows(panel->OnHostStates, 0);
}

void YPluginParameters::HostValueChanged(YPluginHost* host, int32_t index)
{
    // The index is the subject, so each parameter has at most one event waiting.
    if (auto* panel = reinterpret_cast<YPluginParameters*>(host->FindAttachment(HostKey)))
        PostToWindows(panel->OnHostValue, index);
}
