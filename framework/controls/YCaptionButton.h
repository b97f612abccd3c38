#pragma once

#include "framework/controls/YControl.h"
#include "framework/core/YEvent.h"
#include "framework/core/YEventTarget.h"
#include "framework/core/YString.h"
#include "framework/io/YValue.h"

#include <cstdint>

// One extra button that a program adds to a control's caption
// (YControl::AddCaptionButton; the control owns it). Not a control: the
// style shows a real button for it on the caption panel and relays that
// button's clicks to the click event here.
class YCaptionButton : public YEventTarget
{
public:
    // Option bits.
    static constexpr uint16_t Visible = 1;
    static constexpr uint16_t Switchable = 2;
    static constexpr uint16_t Unswitchable = 4;
    static constexpr uint16_t UsesSwitchedContent = 8;
    static constexpr uint16_t GapBefore = 16;
    static constexpr uint16_t Enabled = 32;
    // Its switched state is kept in the window state file, under its
    // identifier.
    static constexpr uint16_t SavesState = 64;

    // The content is a text and a standard icon (-1 for none). An outside
    // bool in the binding holds the switched state; a set self-contained
    // one gives its starting value.
    YCaptionButton(const YString& identifier, const YString& text, int32_t icon, bool switchable,
                   const YValueRef<bool>& switched = YValueRef<bool>());
    YCaptionButton(const YCaptionButton&) = delete;
    YCaptionButton& operator=(const YCaptionButton&) = delete;

    bool Has(uint16_t option) const { return (options & option) != 0; }
    void Set(uint16_t option, bool on) { options = static_cast<uint16_t>(on ? options | option : options & ~option); }
    // Shown while switched when UsesSwitchedContent is set.
    void SetSwitchedContent(const YString& text, int32_t icon);

    bool IsSwitched() const { return *switchedVariable; }
    bool* SwitchedVariable() const { return switchedVariable; }
    bool IsSwitchedStateSet() const { return switchedSet; }
    // Stores a switched state (marking it set).
    void StoreSwitched(bool switched);

    uint16_t options = Visible | Unswitchable | Enabled;
    YString text;
    int32_t icon = -1;
    YString switchedText;
    int32_t switchedIcon = -1;
    YString identifier;
    YString help;
    // Minimal client size of the real button (style units); 0 for its own.
    int32_t width = 0;
    int32_t height = 0;
    // Tagged data that the style and owners attach.
    YControlPropertyTable properties;
    // Raised when the caption's button is clicked: data is the owning
    // control, item this caption button.
    YEvent<YOnItemParams<YCaptionButton*>, YHandlerNoAdditionals> OnClick;

private:
    bool ownSwitched = false;
    bool* switchedVariable = &ownSwitched;
    bool switchedSet = false;
};
