#pragma once

#include "framework/controls/YWindow.h"

class YButton;
class YEdit;

// A small modal window that asks for one line of text: the prompt above an
// edit holding the text (all of it selected), with OK and Cancel. Enter
// takes the text, Escape and Cancel leave it. The process's typed-value
// prompt of the value controls until the stock text-entry dialog exists.
class YTextPromptWindow : public YWindow
{
public:
    YTextPromptWindow(const YString& prompt, const YString& text);

    YEdit& GetEdit() const { return *edit; }
    YString GetPrompt() const { return prompt; }
    // Runs modally, owned by the window of the control (null: none); true
    // after OK, with the edited text in text. Raises what ShowModal raises.
    bool Run(YControl* over, YString& text);

    void PaintContent(YDrawer& drawer) override;
    // Enter that the edit leaves goes to the OK button.
    intptr_t OnFrameEvent(const YSystemEvent& event) override;

    // The prompt as YControlValue::SetTextPrompt takes it: false (nothing
    // changed) when no window system can run the modal loop.
    static bool Ask(YControl& over, const YString& prompt, YString& text);

private:
    YString prompt;
    YEdit* edit;
    YButton* ok;
};
