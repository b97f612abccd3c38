/*
 * Builds its whole form in the constructor: an optional information text on top, a labelled mail
 * field, and a multi-line edit that takes the client area above OK and Cancel.
 */
#include "framework/dialogs/YNoteWindow.h"

#include "framework/controls/YLayoutGrid.h"
#include "framework/controls/YLayoutSide.h"
#include "framework/core/YTranslate.h"
#include "framework/widgets/YEdit.h"
#include "framework/widgets/YMultiLineEdit.h"
#include "framework/widgets/YStatic.h"

YNoteWindow::YNoteWindow(YControl* owner, const YString& name, const YString& caption, const YContent& content)
    : YDialogWindow(name)
{
    SetOwner(owner);
    SetCaption(caption.IsEmpty() ? YTranslate(YString("Enter your note")) : caption, CaptionNormal);
    if (!content.IsEmpty()) {
        // Created only for a non-empty content, so GetInformation returns null otherwise and
        // callers must test it.
        information = new YStaticMultiLine(this, "info", content.GetText());
        information->SetContent(content);
        information->SetLayoutRatio(100, 100);
        (new YLayoutTop(this))->AddControl(information);
    }
    new YLayoutGrid(this, 2, 0);
    mail = new YEdit(this, "email");
    YAddLabeledControl(*this, YContent(YTranslate(YString("E-mail"))), *mail);
    note = new YMultiLineEdit(this, "text");
    note->SetMinimalClientSize(300, 300);
    // Keeps the typed note out of the saved window state.
    note->SetFlag(FlagEnableSaveState, false);
    SetClientControl(note);
    AddOkCancelButtons(true);
}
