#pragma once

#include "framework/core/YString.h"
#include "framework/core/YStringList.h"

class YControl;

// The questions the file browser asks the user: by default the stock
// dialogs, each over the given owner with an empty caption. Replaceable as a
// whole (null restores the stock dialogs), so that the browser's decisions
// run without a window system.
class YFileBrowserPrompts
{
public:
    virtual ~YFileBrowserPrompts() = default;
    // A text with OK and Cancel; true after OK, with the text in text.
    virtual bool AskText(const YString& prompt, YString& text, YControl* owner);
    // "Yes" and "No", "No" the default; true only for "Yes".
    virtual bool AskQuestion(const YString& message, YControl* owner);
    virtual void ShowError(const YString& message, YControl* owner);
    virtual void ShowInformation(const YString& message, YControl* owner);
    // A popup menu of the texts at the pointer: the chosen index, -1 for none.
    virtual int32_t ChooseItem(const YStringList& texts, YControl* owner);

    static YFileBrowserPrompts& Get();
    // Not owned; null for the stock dialogs.
    static void Set(YFileBrowserPrompts* prompts);
};

// A translated prompt with "{0}" filled with the name.
YString YFormatPrompt(const char* pattern, const YString& name);
