/*
 * Checks the text entry dialog in three ways: by building it and reading its parts, by running it
 * modally with injected keys, and through the value prompt that a tracker opens. Modal calls
 * block, so those tests first hand WhileModal a callback that types into the dialog, then make the
 * call and look at the result. The last test uses no fixture, because it needs the state in which
 * no window manager exists.
 */
#include "framework/dialogs/YEditTextDialog.h"
#include "framework/io/YEnumNames.h"
#include "framework/io/YValueNumber.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YControlValue.h"
#include "framework/widgets/YEdit.h"
#include "framework/widgets/YStatic.h"
#include "framework/widgets/YTracker.h"
#include "tests/framework/dialogs/YDialogTestSupport.h"

namespace
{
// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class EditTextDialogTest : public DialogTest
{
};

TEST_F(EditTextDialogTest, SingleLineFormSelectsTheTextAndNamesItsParts)
{
    // The last two flags choose the password form and the multi-line form; both are off here.
    YEditTextDialog window(&owner, YContent(YString("Name:")), "Preset 1", true, "Rename", nullptr, false, false);
    EXPECT_EQ(Text(window.GetID()), "EditDialog");
    EXPECT_EQ(Text(window.GetCaption()), "Rename");
    EXPECT_NE(window.GetCaptionType(), 0);
    YEdit& editor = window.GetEditor();
    EXPECT_EQ(Text(editor.GetID()), "Editor");
    EXPECT_FALSE(editor.IsMultiLine());
    EXPECT_EQ(Text(editor.GetText()), "Preset 1");
    EXPECT_EQ(editor.GetSelectionAnchor(), 0);
    // "Preset 1" has eight characters, so a selection from 0 to 8 covers the whole text and the
    // first key typed replaces it.
    EXPECT_EQ(editor.GetSelectionEnd(), 8);
    EXPECT_TRUE(editor.HasFocus());
    ASSERT_NE(window.GetPrompt(), nullptr);
    EXPECT_EQ(Text(window.GetPrompt()->GetID()), "Info");
    EXPECT_EQ(Text(window.GetOk().GetID()), "Ok");
    EXPECT_EQ(window.GetOk().GetIcon(), YParseStdIcon("ok"));
    EXPECT_EQ(window.GetOk().modalValue, YButton::ModalOk);
    EXPECT_EQ(window.GetDefaultButton(), &window.GetOk());
    ASSERT_NE(window.GetCancel(), nullptr);
    EXPECT_EQ(window.GetCancel()->GetIcon(), YParseStdIcon("cancel"));
    EXPECT_EQ(window.GetCancel()->modalValue, YButton::ModalCancel);
}

TEST_F(EditTextDialogTest, PromptCaptionAndCancelFollowTheArguments)
{
    // The expected values are kept apart from the arguments because they do not map one to one: an
    // icon without text still makes a prompt, while both a default content and one holding an
    // empty string make none. An empty caption leaves out the caption bar.
    struct Case
    {
        const char* name;
        YContent prompt;
        const char* caption;
        bool withCancel;
        bool hasPrompt;
        bool hasCaptionBar;
    } cases[] = {
        {"text prompt", YContent(YString("Value")), "Edit", true, true, true},
        {"empty prompt, no caption", YContent(), "", false, false, false},
        {"icon only", YContent::Icon(YParseStdIcon("pencil"), 0), "Edit", true, true, true},
        {"empty text", YContent(YString()), "x", true, false, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        YEditTextDialog window(&owner, k.prompt, "t", k.withCancel, k.caption, nullptr, false, false);
        EXPECT_EQ(window.GetPrompt() != nullptr, k.hasPrompt);
        EXPECT_EQ(window.GetCancel() != nullptr, k.withCancel);
        EXPECT_EQ(window.GetCaptionType() != 0, k.hasCaptionBar);
    }
}

TEST_F(EditTextDialogTest, MultiLineFormKeepsTheTextUnselected)
{
    YEditTextDialog window(&owner, YContent(YString("Notes")), "a\nb", false, "c", nullptr, false, true);
    EXPECT_EQ(Text(window.GetID()), "EditDialogMultiLine");
    EXPECT_TRUE(window.GetEditor().IsMultiLine());
    // Unlike the single-line form, typing here must not wipe out the existing text, so nothing may
    // be selected at the start.
    EXPECT_FALSE(window.GetEditor().HasSelection());
    EXPECT_EQ(window.GetEditor().GetMinimalClientWidth(), 200);
    EXPECT_EQ(window.GetEditor().GetMinimalClientHeight(), 200);
    ASSERT_NE(window.GetPrompt(), nullptr);
    EXPECT_EQ(window.GetPrompt()->GetLayoutRatioY(), 0);
}

#ifndef _WIN32
TEST_F(EditTextDialogTest, AskTextTakesTheTypedTextOnlyOnOk)
{
    // The text passed in is both the starting value and the result. "Bass" starts out selected, so
    // typing "Lead" replaces it instead of giving "BassLead"; Enter alone confirms "Bass"
    // unchanged, and Escape drops the typed "Pad" and returns false.
    struct Case
    {
        const char* name;
        std::u16string typed;
        uint32_t key;
        bool ok;
        const char16_t* text;
    } cases[] = {
        {"typed over the selected text", u"Lead", Enter, true, u"Lead"},
        {"enter alone keeps the text", u"", Enter, true, u"Bass"},
        {"escape after typing", u"Pad", Escape, false, u"Bass"},
        {"unicode name", u"\u00c9t\u00e9 \u266b", Enter, true, u"\u00c9t\u00e9 \u266b"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Must be set up before AskText, which does not return until a key has closed the dialog.
        WhileModal({[&](YWindowClient* dialog) {
            Type(dialog, k.typed);
            Key(dialog, k.key);
        }});
        YString text("Bass");
        EXPECT_EQ(YEditTextDialog::AskText(YContent(YString("Name")), text, true, &owner), k.ok);
        EXPECT_EQ(Units(text), k.text);
    }
}

TEST_F(EditTextDialogTest, PasswordShowsOneCircleACharacterTyped)
{
    YEditTextDialog window(&owner, YContent(), "", true, "Password", nullptr, true, false);
    window.ShowWindow();
    // The window is shown without a modal loop, so the test itself has to activate it and process
    // the messages that carry the typed characters.
    System().ActivateNativeWindow(window.GetNativeWindow());
    Type(window.GetNativeWindow(), u"abc");
    System().ProcessMessages(window.GetNativeWindow());
    EXPECT_EQ(Text(window.GetEditor().GetText()), "abc");
    // The circles exist in the display text alone; the editor's real text stays "abc", with one
    // circle for each of its three characters.
    EXPECT_EQ(Units(window.GetEditor().GetDisplayText()), u"\u25cf\u25cf\u25cf");
    window.HideWindow();
}

TEST_F(EditTextDialogTest, ValueControlsTypedEntryRunsTheDialog)
{
    // Connects the tracker's typed entry to the real dialog. The connection is static and outlasts
    // the test, so it is undone below.
    YDialogWindow::InstallStockDialogs();
    double number = 10;
    YValueDouble value(YValueRef<double>(number), 0.0, 100.0);
    auto* tracker = new YTracker(&owner, "t", &value, false);
    tracker->SetSizeX(100);
    tracker->SetSizeY(20);
    owner.PlaceTree();
    std::string caption;
    WhileModal({[&](YWindowClient* dialog) {
        // The caption is read while the dialog is open, since it is gone by the time
        // EditValueAsText returns.
        caption = Text(System().GetNativeCaption(dialog));
        Type(dialog, u"42");
        Key(dialog, Enter);
    }});
    tracker->EditValueAsText(false);
    // Clears the static hooks before the checks, so that later tests start without the stock
    // dialogs.
    YControlValue::SetTextPrompt(nullptr);
    YWindow::SetCloseQuestion(nullptr);
    EXPECT_EQ(caption, "Enter new value");
    // The value started at 10 and lies between 0 and 100, so 42 is accepted unclamped.
    EXPECT_DOUBLE_EQ(value.Number(), 42);
}
#endif

TEST(EditTextDialogWithoutWindows, AskValueCancelsAndKeepsTheText)
{
    // The precondition of this test: a manager left behind by an earlier test would let the dialog
    // open and wait for input.
    ASSERT_EQ(YWindows::Get(), nullptr);
    YTestWindow over;
    YString text("7");
    // With nothing to show a dialog on, the call has to report a cancel and leave the text alone.
    EXPECT_FALSE(YEditTextDialog::AskValue(over, "Enter new value", text));
    EXPECT_EQ(Text(text), "7");
}
} // namespace
