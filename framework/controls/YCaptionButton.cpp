/*
 * Sets up a caption button and keeps its switched state behind one pointer, aimed at either an
 * outside bool or the button's own.
 */
#include "framework/controls/YCaptionButton.h"

YCaptionButton::YCaptionButton(const YString& identifier, const YString& text, int32_t icon, bool switchable,
                               const YValueRef<bool>& switched)
    : text(text), icon(icon), identifier(identifier)
{
    Set(Switchable, switchable);
    // An outside bool is used in place, so it must outlive this button.
    if (!switched.IsSelfContained())
        switchedVariable = switched.target;
    else
        ownSwitched = switched.Number();
    switchedSet = switched.set;
}

void YCaptionButton::SetSwitchedContent(const YString& newText, int32_t newIcon)
{
    switchedText = newText;
    switchedIcon = newIcon;
    Set(UsesSwitchedContent, true);
}

void YCaptionButton::StoreSwitched(bool switched)
{
    switchedSet = true;
    if (*switchedVariable != switched)
        *switchedVariable = switched;
}
