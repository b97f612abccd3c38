/*
 * Makes the real push buttons of caption panels and turns their clicks into actions on the control
 * that owns the caption. Create connects each button to one handler chosen by its action; the
 * handler finds the owner again from the clicked button, so the relay keeps no state per button
 * and one shared instance serves them all. Buttons added by a program take a longer way: Apply
 * copies the caption button's settings to the real button, and RelayClick carries the click and
 * the switched state back. YInstallCaptionButtonRelay has to run before the styles can use this
 * maker.
 */
#include "framework/widgets/YCaptionButtonRelay.h"

#include "framework/controls/YCaptionButton.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YWidgetSupport.h"
#include "framework/styles/YStyle.h"

namespace
{
// The control whose caption panel holds the button.
YControl* OwnerOf(const YOnClickParams& params)
{
    // Climbs two levels, from button to panel to owner. A null at either step gives null, which
    // the handlers check before acting.
    YControl* panel = params.sender != nullptr ? params.sender->GetParent() : nullptr;
    return panel != nullptr ? panel->GetParent() : nullptr;
}
} // namespace

YCaptionButtonRelay& YCaptionButtonRelay::Instance()
{
    // Never destroyed: buttons may disconnect from it until the very end,
    // after the locks that event targets use have gone.
    static auto* relay = new YCaptionButtonRelay();
    return *relay;
}

void YInstallCaptionButtonRelay()
{
    YSetCaptionButtonMaker(&YCaptionButtonRelay::Instance());
}

YControl* YCaptionButtonRelay::Create(YControl& panel, const YString& identifier, const YString& text, int32_t icon,
                                      Action action, int32_t width, int32_t height)
{
    auto* button = new YButton(&panel, identifier, text);
    button->SetIcon(icon);
    button->SetControlType(YControlTypeCaptionButton);
    Resize(*button, width, height);
    // A horizontal ratio of 0 keeps the button at its own width instead of stretching along the
    // caption; the vertical ratio stays as it was.
    button->SetLayoutRatio(0, button->GetLayoutRatioY());
    // Moving through the window with Tab passes over the caption buttons.
    button->SetFlag(YControl::FlagTabStop, false);
    using Handler = void (YCaptionButtonRelay::*)(const YOnClickParams&);
    // Indexed directly by the action's value, so the entries must stand in the order of the Action
    // enumeration; a new action needs its handler at the matching position.
    static constexpr Handler handlers[] = {&YCaptionButtonRelay::OnClose,    &YCaptionButtonRelay::OnMaximize,
                                           &YCaptionButtonRelay::OnMinimize, &YCaptionButtonRelay::OnCollapse,
                                           &YCaptionButtonRelay::OnHelp,     &YCaptionButtonRelay::RelayClick};
    // Guards the table index. For an action outside this range the button is still made, but no
    // handler is connected.
    if (action >= Close && action <= Forward)
        button->OnButtonClick.Connect(this, handlers[action]);
    return button;
}

void YCaptionButtonRelay::SetContent(YControl& control, const YString& text, int32_t icon, int32_t width,
                                     int32_t height)
{
    if (auto* button = dynamic_cast<YButton*>(&control))
    {
        button->SetText(text);
        button->SetIcon(icon);
        Resize(*button, width, height);
    }
}

void YCaptionButtonRelay::Resize(YControl& button, int32_t width, int32_t height)
{
    // The caption button's size is in pixels; minimal client sizes are in
    // style units.
    if (YStyle* style = YWidgetStyleOf(button))
        button.SetMinimalClientSize(YStyleUnits(*style, false, width), YStyleUnits(*style, true, height));
    else
        button.SetMinimalClientSize(width, height);
    // Its size follows the minimal size down as well as up.
    button.SetSizeX(0);
    button.SetSizeY(0);
    // Comes last because it works from the minimal client size and the zeroed sizes set above.
    button.ComputeMinimalSize();
}

void YCaptionButtonRelay::SetSwitchable(YControl& control, bool switched)
{
    if (auto* button = dynamic_cast<YButton*>(&control))
    {
        button->switchable = true;
        button->SetSwitched(switched);
    }
}

void YCaptionButtonRelay::Apply(YControl& control, YCaptionButton& captionButton)
{
    auto* button = dynamic_cast<YButton*>(&control);
    if (button == nullptr)
        return;
    button->SetHelp(captionButton.help);
    button->SetVisible(captionButton.Has(YCaptionButton::Visible));
    button->SetEnabled(captionButton.Has(YCaptionButton::Enabled));
    button->switchable = captionButton.Has(YCaptionButton::Switchable);
    // For a button that does not switch, the unswitchable flag, the switched content and the bound
    // variable are left as they were.
    if (!button->switchable)
        return;
    button->unswitchable = captionButton.Has(YCaptionButton::Unswitchable);
    if (captionButton.Has(YCaptionButton::UsesSwitchedContent))
        button->SetSwitchedContent(captionButton.switchedText);
    else
        button->ClearSwitchedContent();
    // Binds the real button to the caption button's own switched flag, so both share one state;
    // that flag must stay alive for as long as it is bound.
    button->SetSwitchedVariable(YValueRef<bool>::At(captionButton.SwitchedVariable()));
}

void YCaptionButtonRelay::RelayClick(const YOnClickParams& params)
{
    auto* button = dynamic_cast<YButton*>(params.sender);
    YControl* owner = OwnerOf(params);
    if (button == nullptr || owner == nullptr)
        return;
    // The property holds the caption button's address as an integer. A button without it has
    // nothing to relay to, and the click ends here.
    auto* captionButton = reinterpret_cast<YCaptionButton*>(button->Properties().Get(CaptionButtonTag()));
    if (captionButton == nullptr)
        return;
    // Stored before the event is raised, so that a handler asking the caption button already sees
    // the state after the click.
    captionButton->StoreSwitched(button->IsSwitched());
    captionButton->OnClick.Call(
        YOnItemParams<YCaptionButton*>{params.windows, reinterpret_cast<intptr_t>(owner), captionButton});
}

void YCaptionButtonRelay::OnClose(const YOnClickParams& params)
{
    // The owner may refuse: Close runs only when QueryClose answers true.
    if (YControl* owner = OwnerOf(params); owner != nullptr && owner->QueryClose())
        owner->Close();
}

void YCaptionButtonRelay::OnMaximize(const YOnClickParams& params)
{
    if (YControl* owner = OwnerOf(params))
        owner->ToggleMaximize();
}

void YCaptionButtonRelay::OnMinimize(const YOnClickParams& params)
{
    if (YControl* owner = OwnerOf(params))
        owner->Minimize();
}

void YCaptionButtonRelay::OnCollapse(const YOnClickParams& params)
{
    if (YControl* owner = OwnerOf(params))
        owner->SetCollapsed(!owner->IsCollapsed());
}

namespace
{
YCaptionButtonRelay::HelpButtonHandler& InstalledHelpHandler()
{
    // One slot shared by SetHelpButtonHandler and OnHelp; it starts as null, which selects the
    // owner's own help.
    static YCaptionButtonRelay::HelpButtonHandler handler = nullptr;
    return handler;
}
} // namespace

void YCaptionButtonRelay::SetHelpButtonHandler(HelpButtonHandler handler)
{
    InstalledHelpHandler() = handler;
}

void YCaptionButtonRelay::OnHelp(const YOnClickParams& params)
{
    YControl* owner = OwnerOf(params);
    if (owner == nullptr)
        return;
    // An installed handler takes the place of the help display and is not called in addition to
    // it.
    if (HelpButtonHandler handler = InstalledHelpHandler())
        handler(*owner);
    else
        owner->ShowHelp(1, owner); // asked for: a window without help apologises
}
