/*
 * Forwards the file browser's questions to the stock dialogs through virtual methods that a
 * replacement object can override. Get hands out the installed object, or the built-in one while
 * none is installed, so callers need no null check.
 */
#include "framework/dialogs/YFileBrowserPrompts.h"

#include "framework/core/YFormat.h"
#include "framework/core/YTranslate.h"
#include "framework/dialogs/YEditTextDialog.h"
#include "framework/dialogs/YMessageDialogWindow.h"
#include "framework/widgets/YMenu.h"

namespace
{
YFileBrowserPrompts stockPrompts;
// Not deleted here: whoever installs an object has to keep it alive until Set is called with
// another one or null.
YFileBrowserPrompts* installed = nullptr;
} // namespace

bool YFileBrowserPrompts::AskText(const YString& prompt, YString& text, YControl* owner)
{
    return YEditTextDialog::AskText(YContent(prompt), text, true, owner);
}

bool YFileBrowserPrompts::AskQuestion(const YString& message, YControl* owner)
{
    return YMessageDialogWindow::AskQuestion(YContent(message), owner, false);
}

void YFileBrowserPrompts::ShowError(const YString& message, YControl* owner)
{
    YMessageDialogWindow::ShowError(YContent(message), owner);
}

void YFileBrowserPrompts::ShowInformation(const YString& message, YControl* owner)
{
    YMessageDialogWindow::ShowInformation(YContent(message), owner);
}

int32_t YFileBrowserPrompts::ChooseItem(const YStringList& texts, YControl* owner)
{
    YMenu menu(owner, YString());
    for (int32_t i = 0; i < texts.Count(); ++i)
        menu.AddItem(new YMenuItem(texts[i], -1, i));
    const int32_t chosen = menu.ShowAndGetValue(owner);
    // The items carry their index as value, so three texts give 0 to 2; a result outside that
    // range becomes -1.
    return chosen >= 0 && chosen < texts.Count() ? chosen : -1;
}

YFileBrowserPrompts& YFileBrowserPrompts::Get()
{
    return installed != nullptr ? *installed : stockPrompts;
}

void YFileBrowserPrompts::Set(YFileBrowserPrompts* prompts)
{
    installed = prompts;
}

YString YFormatPrompt(const char* pattern, const YString& name)
{
    // Translated before the name is filled in, so the pattern with its "{0}" is what gets looked
    // up and the name itself stays untranslated.
    return YFormat(YTranslate(YString(pattern))).ArgString(name).GetString();
}
