#pragma once

#include "framework/core/YString.h"

#include <cstdint>

class YCaptionButton;
class YControl;

// Makes the real buttons of caption panels. The styles place them; the
// button controls live in the widgets library, which installs its maker.
// Without one, caption panels stay empty.
class YCaptionButtonMaker
{
public:
    // What a click on the button does for the control that owns the caption
    // (the panel's parent).
    enum Action : int32_t
    {
        Close = 0,     // QueryClose, then Close
        Maximize = 1,  // Restore when maximised, else Maximize
        Minimize = 2,
        Collapse = 3,  // the opposite collapsed state
        Help = 4,      // help of the control
        Forward = 5,   // to the program-added caption button
    };
    // The property under which a real button keeps its caption button.
    static uint32_t CaptionButtonTag();

    virtual ~YCaptionButtonMaker() = default;
    // A button of type "captionbutton" on the panel with the content (a
    // text and a standard icon, -1 for none), the minimal client size, no
    // layout ratio across, no tab stop, its click connected to the action.
    virtual YControl* Create(YControl& panel, const YString& identifier, const YString& text, int32_t icon,
                             Action action, int32_t width, int32_t height) = 0;
    // A button made before gets the content again, and its minimal size
    // from the size for the current style (a restyled window's buttons
    // take the new style's sizes).
    virtual void SetContent(YControl& button, const YString& text, int32_t icon, int32_t width, int32_t height) = 0;
    // The maximize button: switchable, its state from the window.
    virtual void SetSwitchable(YControl& button, bool switched) = 0;
    // Help, visibility, enabled state, switching options, switched content
    // and switched variable from the caption button.
    virtual void Apply(YControl& button, YCaptionButton& captionButton) = 0;
};

void YSetCaptionButtonMaker(YCaptionButtonMaker* maker);
YCaptionButtonMaker* YGetCaptionButtonMaker();
