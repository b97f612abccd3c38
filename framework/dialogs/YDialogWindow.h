#pragma once

#include "framework/controls/YWindow.h"

class YButton;
class YControl;
class YException;
class YProgressWindow;

// A top-level window with a default button: Enter that no control takes
// clicks it. Base of the stock dialogs.
class YDialogWindow : public YWindow
{
public:
    // YCaptionType values the dialogs use.
    static constexpr int32_t CaptionNone = 0;
    static constexpr int32_t CaptionNormal = 2;

    explicit YDialogWindow(const YString& identifier = YString());

    // The button shown bold that Enter clicks (null: none).
    void SetDefaultButton(YButton* button);
    YButton* GetDefaultButton() const { return defaultButton; }

    // A bottom row (at the right) with the standard OK button "okbutton" (modal value 1,
    // the default) and, when asked, the Cancel button "cancelbutton"
    // (modal value 2). Returns the OK button.
    YButton* AddOkCancelButtons(bool withCancel);

    intptr_t OnFrameEvent(const YSystemEvent& event) override;

    // Makes the stock dialogs the framework's: the text-entry dialog is the
    // value controls' typed-value prompt, the yes/no question asks before
    // a window with the confirm-close flag closes and before a progress
    // window counts as cancelled, the styles show their configuration
    // window, the Help caption buttons write the manual with Ctrl, Alt
    // and Shift held and the edits show their clipboard failures. The
    // application calls it once when its user interface starts.
    static void InstallStockDialogs();
    // An edit's clipboard failure: the exception's message in the error
    // window over the control, with its default caption.
    static void ShowClipboardError(YControl& over, const YException& error);
    // The close question: "Are you sure you want to close the application?"
    // over the window, "Yes" the default.
    static bool AskBeforeClosing(YWindow& window);
    // The cancel question: "Are you sure you want to cancel the operation?"
    // over the progress window, "No" the default.
    static bool AskBeforeCancelling(YProgressWindow& window);

    // A quarter of the width of the work area the window system reports
    // (300 without a window system).
    static int32_t QuarterScreenWidth();

private:
    YButton* defaultButton = nullptr;
};

// The frame around every stock dialog run: the window manager's forced
// cursor is switched off for the dialog's time (the pointer shows normal
// cursors) and restored on leaving, also when building or running fails;
// the hover state of the owner's window is refreshed both times.
class YDialogCursorScope
{
public:
    explicit YDialogCursorScope(YControl* owner);
    ~YDialogCursorScope();
    YDialogCursorScope(const YDialogCursorScope&) = delete;
    YDialogCursorScope& operator=(const YDialogCursorScope&) = delete;

private:
    void RefreshHover();

    YControl* owner;
    int32_t saved = -1;
};
