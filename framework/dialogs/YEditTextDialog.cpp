/*
 * Builds a modal window around one edit field and hands the typed text back. The constructor lays
 * out either a single-line or a multi-line form; both fill the same members and share the button
 * row, so the getters serve both. AskText makes such a window on the stack, runs it and copies the
 * text out after OK, and AskValue goes through AskText once it has found a window system.
 */
#include "framework/dialogs/YEditTextDialog.h"

#include "framework/controls/YLayoutClient.h"
#include "framework/controls/YLayoutSide.h"
#include "framework/graphics/YWindowSystem.h"
#include "framework/graphics/YWindows.h"
#include "framework/io/YEnumNames.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YButtonBar.h"
#include "framework/widgets/YEdit.h"
#include "framework/widgets/YMultiLineEdit.h"
#include "framework/widgets/YStatic.h"
#include "framework/widgets/YWidgetSupport.h"

YEditTextDialog::YEditTextDialog(YControl* owner, const YContent& promptContent, const YString& text, bool withCancel,
                                 const YString& caption, const YCharFilter::Interface* filter, bool password,
                                 bool multiLine)
    : YDialogWindow(multiLine ? "EditDialogMultiLine" : "EditDialog")
{
    SetOwner(owner);
    SetCaption(caption, caption.IsEmpty() ? CaptionNone : CaptionNormal);
    // A quarter of the screen at 100 %, in style units so that it scales
    // with the style (also when restyled); the height follows the minimal
    // sizes.
    SetSizeX(1);
    SetSizeY(1);
    SetMinimalOuterSize(QuarterScreenWidth(), 0);
    SetFlag(FlagKeepSize, true);
    SetFlag(FlagSaveSubControlState, false);

    // The row is created before the field and the prompt but gets its buttons only at the end,
    // when both forms have been laid out.
    YLayoutBottom* buttons = YButtonBar::AddRow(*this);
    if (!multiLine) {
        if (!promptContent.IsEmpty()) {
            prompt = new YStatic(this, "Info", promptContent);
            prompt->SetLayoutBorder(5, 10);
            prompt->SetLayoutGapsInStyleUnits(true);
            SetClientControl(prompt);
        }
        editor = new YEdit(this, "Editor", text);
        editor->SetFilter(filter);
        editor->SetLayoutBorder(5, 5);
        editor->SetLayoutGapsInStyleUnits(true);
        YKeepStyleDefaultSize(*editor);
        editor->SetCursorPos(text.Length());
        // The text starts out selected with the cursor at its end: "Gain" gives cursor 4 and a
        // selection from 0 to 4. An empty text passes -1 as the end, as there is nothing to
        // select.
        editor->SetSelection(0, text.IsEmpty() ? -1 : text.Length());
        if (password)
            editor->SetShowChar(PasswordChar);
        (new YLayoutBottom(this))->AddControl(editor);
    } else {
        auto* column = new YLayoutVertical(this);
        if (!promptContent.IsEmpty()) {
            prompt = new YStatic(this, "Info", promptContent);
            prompt->SetLayoutBorder(5, 10);
            prompt->SetLayoutGapsInStyleUnits(true);
            // Keeps the horizontal ratio and sets the vertical one to 0, which leaves spare height
            // to the edit field.
            prompt->SetLayoutRatio(prompt->GetLayoutRatioX(), 0);
            column->AddControl(prompt);
        }
        editor = new YMultiLineEdit(this, "Editor", text);
        editor->SetFilter(filter);
        editor->SetLayoutBorder(5, 5);
        editor->SetLayoutGapsInStyleUnits(true);
        editor->SetMinimalClientSize(200, 200);
        if (password)
            editor->SetShowChar(PasswordChar);
        column->AddControl(editor);
    }
    ok = new YButton(this, "Ok", YString());
    ok->SetIcon(YParseStdIcon("ok"));
    // AskText compares the result of ShowModal with this value, so a changed value here would make
    // OK count as a refusal.
    ok->modalValue = YButton::ModalOk;
    SetDefaultButton(ok);
    YButtonBar::AddToRow(*buttons, *ok);
    if (withCancel) {
        cancel = new YButton(this, "Cancel", YString());
        cancel->SetIcon(YParseStdIcon("cancel"));
        cancel->modalValue = YButton::ModalCancel;
        YButtonBar::AddToRow(*buttons, *cancel);
    }
    editor->SetFocus();
}

bool YEditTextDialog::AskText(const YContent& prompt, YString& text, bool withCancel, YControl* owner,
                              const YString& caption, const YCharFilter::Interface* filter, bool password)
{
    // Declared before the window and so destroyed after it, which keeps the scope in force for the
    // window's whole life.
    YDialogCursorScope cursor(owner);
    YEditTextDialog window(owner, prompt, text, withCancel, caption, filter, password, false);
    if (window.ShowModal() != YButton::ModalOk)
        return false;
    // Copied while the window still exists, since the edit field belongs to it. Other results than
    // OK return earlier and leave text untouched.
    text = window.GetEditor().GetText();
    return true;
}

bool YEditTextDialog::AskValue(YControl& over, const YString& prompt, YString& text)
{
    YWindows* windows = YWindows::Get();
    if (windows == nullptr || windows->WindowSystem() == nullptr)
        return false;
    // The prompt serves twice, as the text shown with the field and as the caption.
    return AskText(YContent(prompt), text, true, &over, prompt);
}
