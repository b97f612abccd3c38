#pragma once

#include "framework/controls/YControl.h"
#include "framework/core/YEventTarget.h"
#include "framework/styles/YCaptionButtonMaker.h"

// The caption panels' real buttons: push buttons of type "captionbutton"
// whose clicks act on the control that owns the caption. Installed as the
// styles' caption button maker by the button library.
class YCaptionButtonRelay : public YEventTarget, public YCaptionButtonMaker
{
public:
    static YCaptionButtonRelay& Instance();

    YControl* Create(YControl& panel, const YString& identifier, const YString& text, int32_t icon, Action action,
                     int32_t width, int32_t height) override;
    void SetContent(YControl& button, const YString& text, int32_t icon, int32_t width, int32_t height) override;
    void SetSwitchable(YControl& button, bool switched) override;
    void Apply(YControl& button, YCaptionButton& captionButton) override;

    // A click on a program-added caption button's real button: the button's
    // switched state goes into the caption button (marked set), then the
    // caption button's click event is raised at once with the owning control.
    void RelayClick(const YOnClickParams& params);

    // What the Help button does for the control that owns the caption;
    // null (the default) shows the control's help.
    using HelpButtonHandler = void (*)(YControl& owner);
    static void SetHelpButtonHandler(HelpButtonHandler handler);

private:
    // The minimal client size for a size in pixels at the button's style,
    // then the minimal size computed and taken as the button's size.
    static void Resize(YControl& button, int32_t width, int32_t height);
    void OnClose(const YOnClickParams& params);
    void OnMaximize(const YOnClickParams& params);
    void OnMinimize(const YOnClickParams& params);
    void OnCollapse(const YOnClickParams& params);
    void OnHelp(const YOnClickParams& params);
};

// Makes the relay the styles' caption button maker.
void YInstallCaptionButtonRelay();
