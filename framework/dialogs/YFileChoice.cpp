/*
 * Routes a request for a file path to one replaceable callback kept for the life of the process,
 * and falls back to a text prompt while none is set.
 */
#include "framework/dialogs/YFileChoice.h"

#include "framework/core/YFormat.h"
#include "framework/core/YTranslate.h"
#include "framework/dialogs/YEditTextDialog.h"
#include "framework/widgets/YContent.h"

#include <utility>

namespace
{
YFileChooser& Chooser()
{
    static YFileChooser chooser;
    return chooser;
}
} // namespace

void YSetFileChooser(YFileChooser chooser)
{
    Chooser() = std::move(chooser);
}

bool YChooseFile(YControl* over, const YFileRequest& request, YString& path)
{
    if (Chooser())
        return Chooser()(over, request, path);
    // Edited in a copy, so a cancelled or empty answer leaves the caller's path untouched.
    YString typed = path;
    const YString prompt =
        YFormat(YTranslate(YString("{0} (*.{1}):"))).ArgString(request.filterName).ArgString(request.extension).GetString();
    if (!YEditTextDialog::AskText(YContent(prompt), typed, true, over, request.caption) || typed.IsEmpty())
        return false;
    path = typed;
    return true;
}
