#include "framework/shell/YPluginParameters.h"

#include "framework/controls/YLayoutGrid.h"
#include "framework/controls/YLayoutSide.h"
#include "framework/editors/YParameterControl.h"
#include "framework/plugin/YPluginInfo.h"
#include "framework/shell/YShellLayout.h"
#include "framework/widgets/YControlValue.h"
#include "framework/widgets/YStatic.h"

#include <algorithm>

namespace {

constexpr int32_t SmallCaption = 1;

YControl* NewGroup(YControl& area, YParameterDescriptor& descriptor, int32_t index)
{
    auto* group = new YCaptionedPanel(&area, YString("Group") + YString::FromInt64(index), true);
    group->SetMinimalClientSize(YPluginParameters::GroupMinimalWidth, 0);
    group->SetCaption(descriptor.name, SmallCaption);
    if (!descriptor.help.IsEmpty())
        group->SetHelp(descriptor.help);
    group->Properties().Set(YPluginParameters::IndexTag, index);
    (new YLayoutTop(&area))->AddControl(group);
    new YLayoutGrid(group, YPluginParameters::Columns);
    YReserveCaptionBand(*group);
    return group;
}

} // namespace

YPluginParameters::YPluginParameters(YControl* parent, const YString& identifier, bool framed)
    : YPanel(parent, identifier, framed)
{
    SetFlag(FlagHelpButtonRule, true);
    container = new YContainer(this, "fillcontainer");
    container->SetFlag(FlagHelpButtonRule, true);
    SetClientControl(container);
}

YPluginParameters::~YPluginParameters()
{
    OnParameterChange.CancelPending();
}

void YPluginParameters::SetPlugin(YPluginInfo* table, std::function<void(int32_t)> onEdited)
{
    if (table == info)
        return;
    DetachPlugin();
    info = table;
    edited = std::move(onEdited);
    if (info != nullptr)
        Build();
    UpdateLayout();
}

bool YPluginParameters::DetachPlugin()
{
    controls.clear();
    if (info == nullptr)
        return false;
    info = nullptr;
    edited = nullptr;
    const bool focused = container->IsOnFocusPath();
    container->DeleteLayouts();
    container->DeleteChildren(0);
    return focused;
}

void YPluginParameters::Build()
{
    YControl* area = container;
    YControl* current = nullptr;
    const int32_t count = info->ParameterCount();
    for (int32_t index = 0; index < count; ++index) {
        YParameterDescriptor* descriptor = info->Parameter(index);
        if (descriptor == nullptr || descriptor->type == YParameterType::None)
            continue;
        if (descriptor->type == YParameterType::Group) {
            current = NewGroup(*area, *descriptor, index);
            continue;
        }
        YValue* value = nullptr;
        bool label = false;
        YControl* parent = current;
        if (parent == nullptr) {
            // Parameters before the first group share one untitled area.
            parent = new YContainer(area, "MainContainer");
            (new YLayoutTop(area))->AddControl(parent);
            new YLayoutGrid(parent, Columns);
            current = parent;
        }
        YControl* control = CreateParameterControl(*descriptor, parent, value, label);
        if (control == nullptr)
            continue;
        control->Properties().Set(IndexTag, index);
        control->OnNotify.Connect(this, &YPluginParameters::OnControlChange);
        if (label) {
            YAddLabeledControl(*parent, YContent(descriptor->name), *control);
        } else {
            auto* grid = dynamic_cast<YLayoutGrid*>(parent->GetLayouts().back());
            grid->AppendControl(control);
            grid->SetColumnSpan(control, Columns, false);
        }
        controls.emplace_back(index, control);
    }
    std::sort(controls.begin(), controls.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
}

YControl* YPluginParameters::FindControl(int32_t index) const
{
    auto found = std::lower_bound(controls.begin(), controls.end(), index,
                                  [](const auto& entry, int32_t key) { return entry.first < key; });
    return found != controls.end() && found->first == index ? found->second : nullptr;
}

void YPluginParameters::RefreshParameter(int32_t index)
{
    YControl* control = FindControl(index);
    if (control == nullptr)
        return;
    if (auto* valued = dynamic_cast<YControlValue*>(control))
        valued->Refresh();
    control->Invalidate();
}

void YPluginParameters::RefreshAll()
{
    for (const auto& [index, control] : controls)
        RefreshParameter(index);
}

void YPluginParameters::OnControlChange(const YOnNotifyParams& params)
{
    auto* control = reinterpret_cast<YControl*>(params.data);
    if (control == nullptr)
        return;
    const auto index = static_cast<int32_t>(control->Properties().Get(IndexTag, -1));
    if (index < 0)
        return;
    if (edited)
        edited(index);
    OnParameterChange.Post(params.windows, reinterpret_cast<intptr_t>(control), static_cast<intptr_t>(index));
}
