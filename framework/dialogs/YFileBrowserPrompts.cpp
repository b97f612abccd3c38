#include "framework/dialogs/YFileBrowserPrompts.h"

#include "framework/core/YFormat.h"
#include "framework/core/YTranslate.h"
#include "framework/dialogs/YEditTextDialog.h"
#include "framework/dialogs/YMessageDialogWindow.h"

namespace
{
YFileBrowserPrompts stockPrompts;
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
    return YFormat(YTranslate(YString(pattern))).ArgString(name).GetString();
}
