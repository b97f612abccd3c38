#pragma once

#include "framework/dialogs/YDialogWindow.h"
#include "framework/widgets/YContent.h"

class YButton;
class YEdit;
class YStatic;

namespace YCharFilter {
class Interface;
}

// The stock text-entry window: an optional prompt, the edit field "Editor"
// (single- or multi-line) and the buttons "Ok" (default) and, when asked
// for, "Cancel".
class YEditTextDialog : public YDialogWindow
{
public:
    // The password character.
    static constexpr char16_t PasswordChar = u'\u25CF';

    YEditTextDialog(YControl* owner, const YContent& prompt, const YString& text, bool withCancel,
                    const YString& caption, const YCharFilter::Interface* filter, bool password, bool multiLine);

    // The single-line form or the multi-line edit (both YEdit).
    YEdit& GetEditor() const { return *editor; }
    // Null when the prompt content is empty.
    YStatic* GetPrompt() const { return prompt; }
    YButton& GetOk() const { return *ok; }
    // Null without Cancel.
    YButton* GetCancel() const { return cancel; }

    // Runs a single-line window: true after OK, with the edited text in
    // text; otherwise text stays as it was.
    static bool AskText(const YContent& prompt, YString& text, bool withCancel, YControl* owner,
                        const YString& caption = YString(), const YCharFilter::Interface* filter = nullptr,
                        bool password = false);

    // The value controls' typed-value prompt, as YControlValue::SetTextPrompt
    // takes it: false (nothing changed) without a window system.
    static bool AskValue(YControl& over, const YString& prompt, YString& text);

private:
    YStatic* prompt = nullptr;
    YEdit* editor = nullptr;
    YButton* ok = nullptr;
    YButton* cancel = nullptr;
};
