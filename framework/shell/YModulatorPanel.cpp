/*
 * Builds the rows of modulator buttons in the plug-in editor and carries out what they trigger.
 * YCreateModulatorPanel makes one handler object for the container and connects the buttons,
 * pencils and check boxes to it; a tag on the control tells the handler which modulator is meant.
 * The handler then opens the modulator's editor or calls YEnableModulator or YShowSmartLearnMenu.
 * Captions travel the other way: a hook installed in the adapter rewrites them from the learning
 * flags. That hook points at the handler object, so it has to be cleared when the object goes.
 */
#include "framework/shell/YModulatorPanel.h"

#include "framework/controls/YLayoutSide.h"
#include "framework/core/YSynchronizer.h"
#include "framework/core/YTranslate.h"
#include "framework/graphics/YWindows.h"
#include "framework/io/YEnumNames.h"
#include "framework/plugin/YAudioEffectPluginToAudioPluginAdapter.h"
#include "framework/plugin/YModulator.h"
#include "framework/plugin/YParameterClasses.h"
#include "framework/shell/YModulatorEditor.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YCheckBox.h"
#include "framework/widgets/YMenu.h"
#include "framework/widgets/YMenuItem.h"
#include "framework/widgets/YWidgetSupport.h"

#include <vector>

namespace
{
// Set on the button, its pencil and its check box alike, so that IndexOf finds the modulator
// whichever of them sent the event.
constexpr uint32_t IndexTag = YPropertyTag("lfoi");
constexpr uint32_t HandlersTag = YPropertyTag("lfoh");
constexpr int32_t ButtonsPerRow = 8;
constexpr int32_t ChoiceLearn = 0;
constexpr int32_t ChoiceClearAndLearn = 1;

// The function-local static is built on first use, and the reference lets YSetSmartLearnChooser
// replace the function in place.
std::function<int32_t(YControl&)>& Chooser()
{
    static std::function<int32_t(YControl&)> chooser;
    return chooser;
}

int32_t ShowMenu(YControl& owner)
{
    if (Chooser())
        return Chooser()(owner);
    // Without a window system -1 stands for a dismissed menu: it matches neither choice, so no
    // learning starts. A chooser is asked before this test and works without windows.
    if (YWindows::Get() == nullptr || YWindows::Get()->WindowSystem() == nullptr)
        return -1;
    YMenu menu(&owner, YString());
    const int32_t pencil = YParseStdIcon("pencil");
    menu.AddItem(new YMenuItem(YTranslate("Learn"), YTranslate("Records any parameters including ranges."), pencil, ChoiceLearn));
    menu.AddItem(new YMenuItem(YTranslate("Clear & Learn"), YTranslate("Clears current parameters and then records parameters."),
                               pencil, ChoiceClearAndLearn));
    return menu.ShowAndGetValue(&owner);
}

const char* const ButtonHelp =
    "<name>Modulator button</name> displays settings of the modulator. It also contains checkbox which you can use to "
    "enable or disable the modulator.";
const char* const PencilHelp =
    "<name><img icon=Pencil> button</name> shows <reference>smart learn</reference> menu. You can also use right "
    "mouse button. In smart learn mode the modulator/multiparameter does not work and rather records your actions. "
    "You can use every automatable parameter and use it normally. When you change a parameter, the plugin adds it to "
    "the modulator/multiparameter and also notices the interval of values you set.<p><example>For example, to record "
    "a frequency slider and make a modulator control it from 1Hz to 10Hz, just enable the smart learn mode, click the "
    "slider the move it from 1Hz to 10Hz. Then disable the learning mode by clicking on the button.</example>";

int32_t IndexOf(const YControl* control)
{
    return control != nullptr ? static_cast<int32_t>(control->Properties().Get(IndexTag, -1)) : -1;
}

// The buttons' handlers, owned by the container.
class ModulatorPanelHandlers : public YEventTarget
{
public:
    explicit ModulatorPanelHandlers(YAudioEffectPluginToAudioPluginAdapter& plugin) : plugin(plugin) {}

    void OnOpen(const YOnClickParams& params)
    {
        const int32_t index = IndexOf(params.sender);
        if (index >= 0)
            YEntryGuard("YAudioEffectPluginToAudioPluginAdapter::OpenModulatorEditor",
                        [&] { YOpenModulatorEditor(plugin, index, params.sender->GetRoot()); });
    }
    // Serves the right click on the modulator button and both clicks on the pencil; the clicked
    // control becomes the owner of the menu.
    void OnMenu(const YOnClickParams& params)
    {
        const int32_t index = IndexOf(params.sender);
        if (index >= 0)
            YEntryGuard("YAudioEffectPluginToAudioPluginAdapter::Modulator::ShowSmartLearnMenu",
                        [&] { YShowSmartLearnMenu(plugin, index, *params.sender); });
    }
    void OnEnable(const YOnNotifyParams& params)
    {
        // The check box arrives as the notification's data, hence the cast.
        const int32_t index = IndexOf(reinterpret_cast<YControl*>(params.data));
        if (index >= 0)
            YEntryGuard("YAudioEffectPluginToAudioPluginAdapter::EnableModulator",
                        [&] { YEnableModulator(plugin, index); });
    }
    // The host switched a modulator (its "Enabled" parameter's change
    // event, on the user-interface thread): the check boxes show it.
    void OnHostEnabled(const YOnNotifyParams&)
    {
        for (YCheckBox* box : boxes)
            box->Invalidate();
    }
    void UpdateCaptions()
    {
        // A position in buttons is also the modulator's index, because the panel adds one button
        // per modulator without gaps. Index 0 reads "Modulator 1", or "REC" in bold while it
        // learns.
        for (int32_t i = 0; i < static_cast<int32_t>(buttons.size()); ++i)
        {
            const YModulator* modulator = plugin.GetModulator(i);
            const bool learning = modulator != nullptr && modulator->learning;
            buttons[i]->SetText(learning ? YString("REC") : YTranslate("Modulator ") + YString::FromInt64(i + 1));
            buttons[i]->SetFont(learning ? YStdFontBold : YStdFontNormal);
            buttons[i]->Invalidate();
        }
    }

    // The hook holds a bare pointer to this object; left in place, the next caption update would
    // use freed memory. The adapter therefore has to outlive the container.
    ~ModulatorPanelHandlers() override { plugin.modulatorCaptionsChanged = nullptr; }

    YAudioEffectPluginToAudioPluginAdapter& plugin;
    std::vector<YButton*> buttons;
    std::vector<YCheckBox*> boxes;
};
} // namespace

void YSetSmartLearnChooser(std::function<int32_t(YControl& owner)> chooser)
{
    Chooser() = std::move(chooser);
}

void YCreateModulatorPanel(YAudioEffectPluginToAudioPluginAdapter& plugin, YControl& container)
{
    auto* handlers = new ModulatorPanelHandlers(plugin);
    container.Properties().SetOwned(HandlersTag, handlers);
    YLayoutTop* row = nullptr;
    for (int32_t i = 0; i < YAudioEffectPluginToAudioPluginAdapter::ModulatorCount; ++i)
    {
        YModulator* modulator = plugin.GetModulator(i);
        if (modulator == nullptr)
            break;
        // A new row starts at 0, 8, 16 and so on; as 0 is among them, row is set before its first
        // use.
        if (i % ButtonsPerRow == 0)
            row = new YLayoutTop(&container);
        auto* button = new YButton(&container, YString("lfo") + YString::FromInt64(i), YString());
        button->SetHelp(YTranslate(ButtonHelp));
        button->SetFlag(YControl::FlagIncludeChildHelp, i == 0);
        button->Properties().Set(IndexTag, i);
        button->OnButtonClick.Connect(handlers, &ModulatorPanelHandlers::OnOpen);
        button->OnRightClick.Connect(handlers, &ModulatorPanelHandlers::OnMenu);
        row->AddControl(button);

        auto* menu = new YButton(button, "Menu", YString());
        menu->SetIcon(YParseStdIcon("pencil"));
        menu->SetControlType(YControlTypeNoBackground);
        menu->SetHelp(YTranslate(PencilHelp));
        menu->SetFlag(YControl::FlagIncludeChildHelp, i == 0);
        menu->SetLayoutRatio(0, 0);
        menu->Properties().Set(IndexTag, i);
        menu->OnButtonClick.Connect(handlers, &ModulatorPanelHandlers::OnMenu);
        menu->OnRightClick.Connect(handlers, &ModulatorPanelHandlers::OnMenu);
        (new YLayoutRight(button))->AddControl(menu);

        // The box is bound to panelEnabled itself. OnEnable therefore passes on just the index,
        // and YEnableModulator reads the new state from that field.
        auto* box = new YCheckBox(button, YString("enable") + YString::FromInt64(i), YString(),
                                  YBoolBinding(modulator->panelEnabled));
        box->SetLayoutRatio(0, YControl::DefaultLayoutRatio);
        box->Properties().Set(IndexTag, i);
        box->OnNotify.Connect(handlers, &ModulatorPanelHandlers::OnEnable);
        (new YLayoutLeft(button))->AddControl(box);
        // The check box and the pencil inside give the button no height of
        // its own: it keeps the style's button size.
        YKeepStyleDefaultSize(*button);
        handlers->buttons.push_back(button);
        handlers->boxes.push_back(box);
        // Finds the host parameter of this modulator by the address of its descriptor; adapters of
        // another type give null in the cast and are skipped.
        for (int32_t a = 0; a < plugin.GetAutomationAdapterCount(); ++a)
            if (auto* parameter = dynamic_cast<ParameterBaseCustom*>(plugin.GetAutomationAdapter(a)))
                if (parameter->descriptor == &modulator->enabled)
                    parameter->changeEvent.Connect(handlers, &ModulatorPanelHandlers::OnHostEnabled);
    }
    // The buttons were created with empty text, so the update that follows the hook gives them
    // their first captions.
    plugin.modulatorCaptionsChanged = [handlers] { handlers->UpdateCaptions(); };
    plugin.UpdateModulatorCaptions();
}

void YEnableModulator(YAudioEffectPluginToAudioPluginAdapter& plugin, int32_t index)
{
    YModulator* modulator = plugin.GetModulator(index);
    if (modulator == nullptr)
        return;
    // Keep this order wherever both locks are taken: the opposite order in another thread could
    // deadlock.
    YScopedLock processing(&plugin.GetProcessingLock());
    YScopedLock targets(&YModulatorLock());
    const bool on = YLoadRelaxed(modulator->panelEnabled);
    // Switching off comes before the values are given back, and switching on comes after they are
    // saved, so a backup holds the value from before the modulator took over.
    if (!on)
        modulator->SetEnabled(false);
    for (auto& t : modulator->targets)
    {
        // A negative valueBackup means there is nothing to give back: 0.3 is written to the
        // parameter, -1 leaves it alone.
        if (on)
            t->valueBackup = plugin.GetParameter(t->target);
        else if (t->valueBackup >= 0)
            plugin.SetParameter(t->target, t->valueBackup, false);
    }
    if (on)
        modulator->SetEnabled(true);
}

void YShowSmartLearnMenu(YAudioEffectPluginToAudioPluginAdapter& plugin, int32_t index, YControl& owner)
{
    YModulator* modulator = plugin.GetModulator(index);
    if (modulator == nullptr)
        return;
    if (modulator->learning)
        modulator->StopLearning();
    else
    {
        // Choice 0 calls StartLearning(false), 1 calls StartLearning(true), and any other answer
        // changes nothing.
        const int32_t choice = ShowMenu(owner);
        if (choice == ChoiceLearn || choice == ChoiceClearAndLearn)
            modulator->StartLearning(choice == ChoiceClearAndLearn);
    }
    plugin.UpdateModulatorCaptions();
}
