/*
 * Gives dialogs their common start: centred, sized to their layouts, with a default button that
 * sees frame events before the window does. AddOkCancelButtons passes its OK button to
 * SetDefaultButton, and OnFrameEvent later uses that stored pointer. InstallStockDialogs registers
 * static functions of this class and other dialogs as hooks, so a closing window, a progress
 * window or an edit reaches the message dialogs through them. YDialogCursorScope stands apart and
 * shares only the window manager's cursor override.
 */
#include "framework/dialogs/YDialogWindow.h"

#include "framework/controls/YLayoutSide.h"
#include "framework/graphics/YWindowSystem.h"
#include "framework/graphics/YWindows.h"
#include "framework/core/YTranslate.h"
#include "framework/dialogs/YBaseStyleConfiguration.h"
#include "framework/dialogs/YDocumentationExport.h"
#include "framework/dialogs/YEditTextDialog.h"
#include "framework/dialogs/YFileDialog.h"
#include "framework/dialogs/YMessageDialogWindow.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YControlValue.h"
#include "framework/widgets/YEdit.h"
#include "framework/widgets/YButtonBar.h"
#include "framework/widgets/YProgressWindow.h"

#include <algorithm>

YDialogWindow::YDialogWindow(const YString& identifier) : YWindow(identifier)
{
    SetFlag(FlagMoveToScreenCenter, true);
    // The window grows to the minimal size of its layouts when placed.
    SetFlag(FlagAutoSize, true);
}

// Only the raw pointer is kept and OnFrameEvent dereferences it, so a button deleted before the
// window needs a call with null first.
void YDialogWindow::SetDefaultButton(YButton* button)
{
    defaultButton = button;
    if (button != nullptr)
        button->SetDefault();
}

YButton* YDialogWindow::AddOkCancelButtons(bool withCancel)
{
    YLayoutBottom* row = YButtonBar::AddRow(*this);
    auto* ok = new YButton(this, "okbutton", YButton::KindOk);
    SetDefaultButton(ok);
    YButtonBar::AddToRow(*row, *ok);
    if (withCancel)
        YButtonBar::AddToRow(*row, *new YButton(this, "cancelbutton", YButton::KindCancel));
    return ok;
}

intptr_t YDialogWindow::OnFrameEvent(const YSystemEvent& event)
{
    // A hidden or disabled default button must not react, so the event then goes straight to the
    // window. A nonzero result means the button took the event, and the window does not see it.
    if (defaultButton != nullptr && defaultButton->GetFlag(FlagVisible) && defaultButton->GetFlag(FlagEnabled))
        if (intptr_t taken = defaultButton->OnFrameEvent(event))
            return taken;
    return YWindow::OnFrameEvent(event);
}

void YDialogWindow::InstallStockDialogs()
{
    YControlValue::SetTextPrompt(&YEditTextDialog::AskValue);
    YWindow::SetCloseQuestion(&YDialogWindow::AskBeforeClosing);
    YBaseStyleConfiguration::Install();
    YInstallDocumentationExport();
    YFileDialog::Install();
    YProgressWindow::SetCancelQuestion(&YDialogWindow::AskBeforeCancelling);
    YEdit::SetErrorDisplay(&YDialogWindow::ShowClipboardError);
}

void YDialogWindow::ShowClipboardError(YControl& over, const YException& error)
{
    YMessageDialogWindow::ShowError(YContent(error.Message()), &over);
}

bool YDialogWindow::AskBeforeCancelling(YProgressWindow& window)
{
    // The last argument picks the default answer: with false a stray Enter leaves the operation
    // running.
    return YMessageDialogWindow::AskQuestion(
        YContent(YTranslate(YString("Are you sure you want to cancel the operation?"))), &window, false);
}

bool YDialogWindow::AskBeforeClosing(YWindow& window)
{
    return YMessageDialogWindow::AskQuestion(
        YContent(YTranslate(YString("Are you sure you want to close the application?"))), &window, true);
}

int32_t YDialogWindow::QuarterScreenWidth()
{
    YWindows* windows = YWindows::Get();
    if (windows == nullptr || windows->WindowSystem() == nullptr)
        return 300;
    YRect area{};
    windows->WindowSystem()->GetWorkArea(area, nullptr);
    // The edges count as inclusive: left 0 and right 1919 give 1920 / 4 = 480. The lower bound
    // keeps the result at 1 or more for a tiny or empty area.
    return std::max<int32_t>((area.right - area.left + 1) / 4, 1);
}

YDialogCursorScope::YDialogCursorScope(YControl* owner) : owner(owner)
{
    // Scopes may nest: with an override of 5 the outer one saves 5 and sets -1, the inner one
    // saves and restores -1, and the outer one puts 5 back.
    if (YWindows* windows = YWindows::Get()) {
        saved = windows->cursorOverride;
        windows->cursorOverride = -1;
    }
    RefreshHover();
}

YDialogCursorScope::~YDialogCursorScope()
{
    if (YWindows* windows = YWindows::Get())
        windows->cursorOverride = saved;
    // The hover update follows the restored override so that it works with the new value. The
    // owner is used again here and must outlive the scope.
    RefreshHover();
}

void YDialogCursorScope::RefreshHover()
{
    if (owner != nullptr && owner->GetRoot() != nullptr)
        owner->GetRoot()->UpdateHover();
}
