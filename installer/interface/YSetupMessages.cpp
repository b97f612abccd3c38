/*
 * Passes messages and questions on to the framework's message dialogs, wrapping plain strings as
 * content on the way. One shared default object serves callers that need no replacement, and a
 * helper turns markup into content.
 */
#include "installer/interface/YSetupMessages.h"

#include "framework/dialogs/YMessageDialogWindow.h"

void YSetupMessages::ShowInformation(YControl* owner, const YContent& message)
{
    YMessageDialogWindow::ShowInformation(message, owner);
}

void YSetupMessages::ShowError(YControl* owner, const YString& message)
{
    YMessageDialogWindow::ShowError(YContent(message), owner);
}

bool YSetupMessages::AskYesNo(YControl* owner, const YString& question)
{
    return YMessageDialogWindow::AskQuestion(YContent(question), owner, true);
}

YSetupMessages& YSetupMessages::Stock()
{
    // Built on the first call; later calls get the same object.
    static YSetupMessages stock;
    return stock;
}

YContent YSetupMessages::RichText(const YString& markup)
{
    YContent content;
    YContentData& data = content.Private();
    data.SetSTMLText(markup);
    // The markup stays readable as the content's text.
    data.text = markup;
    return content;
}
