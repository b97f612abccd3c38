/*
 * Offers a plug-in's parameters as a tree grouped by section and gives back the chosen index.
 * YSelectParameter builds the window through YMakeParameterSelector, which fills it with
 * YAddParameterEntries; the parameter index travels as each entry's value, so the selection needs
 * no translation back.
 */
#include "framework/shell/YParameterSelector.h"

#include "framework/core/YTranslate.h"
#include "framework/plugin/YAudioPlugin.h"
#include "framework/widgets/YStringListBoxWithTree.h"

const char* const YParameterSectionSeparator = " - ";

void YAddParameterEntries(YStringListBoxWithTree& chooser, YAudioPlugin& plugin)
{
    chooser.SetGroupsIgnoreCase(true);
    const YString separator(YParameterSectionSeparator);
    const int32_t count = plugin.GetNumberOfParameters();
    for (int32_t i = 0; i < count; ++i)
        chooser.AddString(plugin.GetParameterSection(i), separator, plugin.GetParameterNameWithoutSection(i), i);
}

std::unique_ptr<YStringListBoxWithTreeWindow> YMakeParameterSelector(YAudioPlugin& plugin, int32_t current)
{
    auto window = std::make_unique<YStringListBoxWithTreeWindow>("ParameterSelector", YTranslate("Select parameter"),
                                                                 YTranslate("Global"));
    YStringListBoxWithTree& chooser = *window->GetChooser();
    YAddParameterEntries(chooser, plugin);
    const int32_t count = plugin.GetNumberOfParameters();
    // With 10 parameters, a current of 12 or -1 opens on entry 0; with none, nothing is selected.
    if (count > 0)
        chooser.SelectValue(current >= 0 && current < count ? current : 0);
    return window;
}

int32_t YSelectParameter(YAudioPlugin& plugin, YControl* owner, int32_t current)
{
    if (plugin.GetNumberOfParameters() <= 0)
        return -1;
    std::unique_ptr<YStringListBoxWithTreeWindow> window = YMakeParameterSelector(plugin, current);
    window->SetOwner(owner);
    // Only a result of 1 is a choice; any other end of the window counts as cancelled.
    if (window->ShowModal() != 1)
        return -1;
    return window->GetChooser()->GetSelectedValue();
}
