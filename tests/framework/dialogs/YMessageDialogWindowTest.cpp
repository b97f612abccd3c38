/*
 * Checks the framework's message dialogs in two ways: by building windows and reading their
 * properties without running them, and by running the blocking calls while a callback plays the
 * user. Most tests walk a table of cases, each labelled by a trace so that a failure names its
 * row. For the modal runs the callback is handed to WhileModal first and the blocking call
 * follows, because nothing after that call runs until the dialog has closed. Tests that install
 * the process-wide close question and text prompt must clear them again, or later tests would meet
 * them.
 */
#include "framework/dialogs/YMessageDialogWindow.h"
#include "framework/io/YEnumNames.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YControlValue.h"
#include "framework/widgets/YStatic.h"
#include "tests/framework/dialogs/YDialogTestSupport.h"

namespace
{
using Kind = YMessageDialogWindow::Kind;

class MessageDialogTest : public DialogTest
{
};

TEST_F(MessageDialogTest, EachKindHasItsCaptionImageAndButtons)
{
    // One expected button. The icon is a name that YParseStdIcon resolves, and modal is the value
    // the button ends the dialog with: 3 for Yes and 4 for No, but 1 for a lone OK or Close.
    struct Button
    {
        const char* text;
        const char* icon;
        int32_t modal;
    };
    struct Case
    {
        Kind kind;
        const char* caption;
        // Matters in the Question rows, where false moves the default from index 0 (Yes) to index
        // 1 (No). The other kinds have one button, so their default stays at 0.
        bool yesDefault;
        // Differs from caption when that is empty: the window then shows the name of its kind,
        // such as "Error".
        const char* shownCaption;
        const char* bitmap;
        std::vector<Button> buttons;
        int32_t defaultIndex;
        // False for questions: Escape picks neither Yes nor No, so it must not end the dialog.
        bool closesOnEscape;
    } cases[] = {
        {Kind::Information, "", true, "Information", "notice", {{"", "ok", 1}}, 0, true},
        {Kind::Information, "Saved", true, "Saved", "notice", {{"", "ok", 1}}, 0, true},
        {Kind::Error, "", true, "Error", "exclamation", {{"Close", "close", 1}}, 0, true},
        {Kind::Question, "", true, "Question", "question", {{"Yes", "ok", 3}, {"No", "close", 4}}, 0, false},
        {Kind::Question, "Replace?", false, "Replace?", "question", {{"Yes", "ok", 3}, {"No", "close", 4}}, 1, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.shownCaption);
        auto window = YMessageDialogWindow::Make(k.kind, YContent(YString("The message")), &owner, k.caption,
                                                 k.yesDefault);
        EXPECT_EQ(Text(window->GetCaption()), k.shownCaption);
        EXPECT_EQ(window->GetOwner(), &owner);
        EXPECT_EQ(window->GetImage().GetContentRef()->image, YParseStdBitmap(k.bitmap));
        EXPECT_EQ(Text(window->GetMessage().GetContentRef().GetText()), "The message");
        EXPECT_EQ(window->GetMessage().GetContentRef()->alignment, YControl::AlignLeftCenter) << "left, centred vertically";
        // Asserted rather than expected, since the loop below asks the window for a button at
        // every index of the table row.
        ASSERT_EQ(window->GetButtonCount(), static_cast<int32_t>(k.buttons.size()));
        for (size_t i = 0; i < k.buttons.size(); ++i) {
            YButton& button = window->GetButton(static_cast<int32_t>(i));
            EXPECT_EQ(Text(button.GetText()), k.buttons[i].text);
            EXPECT_EQ(button.GetIcon(), YParseStdIcon(k.buttons[i].icon));
            EXPECT_EQ(button.modalValue, k.buttons[i].modal);
        }
        YButton& defaultButton = window->GetButton(k.defaultIndex);
        // The default button is checked from three sides: the window's pointer, the button's own
        // flag and the focus. Enter in the modal tests below relies on them agreeing.
        EXPECT_EQ(window->GetDefaultButton(), &defaultButton);
        EXPECT_TRUE(defaultButton.IsDefault());
        EXPECT_TRUE(defaultButton.HasFocus());
        EXPECT_EQ(window->GetFlag(YControl::FlagCloseOnEscape), k.closesOnEscape);
        EXPECT_FALSE(window->GetFlag(YControl::FlagAutoSaveState));
    }
}

// An index outside the buttons that were really made leaves the window without a default button
// instead of choosing a neighbour: 2 buttons with index 2 give none, and so does index -1 with 3
// buttons.
TEST_F(MessageDialogTest, DefaultIndexMustNameAButton)
{
    struct Case
    {
        int32_t count, index;
        int32_t expected; // -1: no default button
    } cases[] = {{2, 0, 0}, {2, 1, 1}, {2, 2, -1}, {1, 1, -1}, {3, -1, -1}, {8, 7, 7}, {12, 9, -1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.count << " buttons, index " << k.index);
        YMessageDialogWindow window(&owner, "Caption", YContent(YString("m")), YContent(), k.count, k.index);
        // The window makes at most MaxButtons buttons however many are asked for, and the index is
        // judged against that reduced count. The row with 8 buttons and index 7 needs a limit of
        // at least 8, and the row with 12 and index 9 expects no default because the tenth button
        // is not made.
        const int32_t count = std::min(k.count, YMessageDialogWindow::MaxButtons);
        ASSERT_EQ(window.GetButtonCount(), count);
        if (k.expected < 0) {
            EXPECT_EQ(window.GetDefaultButton(), nullptr);
        } else {
            EXPECT_EQ(window.GetDefaultButton(), &window.GetButton(k.expected));
        }
        // Goes over every button so that a second one marked as default by mistake would show up
        // too.
        for (int32_t i = 0; i < count; ++i)
            EXPECT_EQ(window.GetButton(i).IsDefault(), i == k.expected);
    }
}

TEST_F(MessageDialogTest, WidthIsAQuarterOfTheWorkArea)
{
    YRect area{};
    windows->WindowSystem()->GetWorkArea(area, nullptr);
    YMessageDialogWindow window(nullptr, "c", YContent(YString("m")), YContent(), 1, 0);
    window.PlaceTree();
    // The area's right edge is inclusive, hence the + 1: an area from 0 to 1919 is 1920 wide and
    // gives a window of 480. The lower bound of 1 keeps the expectation positive for an area
    // narrower than 4.
    EXPECT_EQ(window.GetCurrentWidth(), std::max((area.right - area.left + 1) / 4, 1));
}

#ifndef _WIN32
TEST_F(MessageDialogTest, QuestionAnswersByKeysAndIgnoresEscape)
{
    struct Case
    {
        const char* name;
        bool yesDefault;
        // Played in order within one dialog. The Escape row continues with Enter, which proves
        // that the question was still open after Escape, and the answer then comes from the
        // default button.
        std::vector<uint32_t> keys; // 0: the user closes the window
        bool answer;
    } cases[] = {
        {"enter on yes", true, {Enter}, true},
        {"enter on no", false, {Enter}, false},
        {"escape does nothing, then enter", true, {Escape, Enter}, true},
        {"closing the window", true, {0}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Filled inside the callback, because the native window is gone once AskQuestion returns.
        std::string caption;
        WhileModal({[&](YWindowClient* dialog) {
            // A failed assertion leaves just this callback, not the test, but it keeps the lines
            // below from using a null window.
            ASSERT_NE(dialog, nullptr);
            caption = Text(System().GetNativeCaption(dialog));
            for (uint32_t key : k.keys) {
                if (key == 0)
                    System().InjectClose(dialog);
                else
                    Key(dialog, key);
            }
        }});
        // Closing the window counts as No even when Yes is the default, as the last row shows.
        EXPECT_EQ(YMessageDialogWindow::AskQuestion(YContent(YString("Go on?")), &owner, k.yesDefault), k.answer);
        EXPECT_EQ(caption, "Question");
    }
}

TEST_F(MessageDialogTest, InformationAndErrorReturnOnEnterAndEscape)
{
    for (uint32_t key : {Enter, Escape}) {
        // Counts the callbacks that ran. The expectations inside them would pass unnoticed if no
        // dialog had opened, so the final count of 2 is what proves that both did.
        int32_t ran = 0;
        WhileModal({[&](YWindowClient* dialog) {
            ++ran;
            EXPECT_EQ(Text(System().GetNativeCaption(dialog)), "Information");
            Key(dialog, key);
        }});
        YMessageDialogWindow::ShowInformation(YContent(YString("Done.")), &owner);
        WhileModal({[&](YWindowClient* dialog) {
            ++ran;
            EXPECT_EQ(Text(System().GetNativeCaption(dialog)), "Bad file");
            Key(dialog, key);
        }});
        // The caption passed here replaces the default "Error", while ShowInformation above is
        // given none and falls back to "Information".
        YMessageDialogWindow::ShowError(YContent(YString("Broken.")), &owner, "Bad file");
        EXPECT_EQ(ran, 2);
    }
}

// The stock dialogs show an edit's clipboard failure as an error over it.
TEST_F(MessageDialogTest, ClipboardFailuresAreShownAsErrors)
{
    int32_t ran = 0;
    std::string caption;
    WhileModal({[&](YWindowClient* dialog) {
        ++ran;
        caption = Text(System().GetNativeCaption(dialog));
        Key(dialog, Enter);
    }});
    // The call returns after the callback has pressed Enter, so the count and the caption can be
    // read straight afterwards.
    YDialogWindow::ShowClipboardError(owner, YException(YString("YClipboardGetData"), YString("Busy."), 5));
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(caption, "Error");
}

TEST_F(MessageDialogTest, ForcedCursorIsOffDuringTheDialogAndComesBack)
{
    // A forced wait cursor would otherwise also cover the dialog the user has to answer. The
    // dialog sets the override to -1 while it runs and must put the earlier value back, not merely
    // leave it cleared.
    windows->cursorOverride = YStdCursorWait;
    int32_t during = 0;
    WhileModal({[&](YWindowClient* dialog) {
        during = windows->cursorOverride;
        Key(dialog, Enter);
    }});
    YMessageDialogWindow::ShowInformation(YContent(YString("m")), &owner);
    EXPECT_EQ(during, -1);
    EXPECT_EQ(windows->cursorOverride, YStdCursorWait);
}
TEST_F(MessageDialogTest, ConfirmCloseAsksOnlyWithTheFlag)
{
    // Sets the process-wide close question and text prompt. They are shared by all windows, so
    // they are reset at the end of the test.
    YDialogWindow::InstallStockDialogs();
    struct Case
    {
        const char* name;
        bool confirm;
        // Right moves the focus from the default Yes to No, so Right and Enter together refuse the
        // close.
        std::vector<uint32_t> keys; // empty: nothing is asked
        bool closes;
        const char* message;
    } cases[] = {
        {"flag clear", false, {}, true, ""},
        {"yes (the default)", true, {Enter}, true, "Are you sure you want to close the application?"},
        {"no", true, {Right, Enter}, false, "Are you sure you want to close the application?"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        owner.SetFlag(YControl::FlagQueryClose, k.confirm);
        std::string caption;
        // Without the flag no dialog opens, so no callback is set up for one. The caption then
        // stays empty, which is how the check below sees that nothing was asked.
        if (!k.keys.empty())
            WhileModal({[&](YWindowClient* question) {
                caption = Text(System().GetNativeCaption(question));
                for (uint32_t key : k.keys)
                    Key(question, key);
            }});
        EXPECT_EQ(owner.QueryClose(), k.closes);
        EXPECT_EQ(caption, k.keys.empty() ? "" : "Question");
    }
    YWindow::SetCloseQuestion(nullptr);
    YControlValue::SetTextPrompt(nullptr);
    owner.SetFlag(YControl::FlagQueryClose, true);
    // The flag alone does not hold a window open: with no question installed, QueryClose agrees at
    // once.
    EXPECT_TRUE(owner.QueryClose()) << "nothing installed: nothing asked";
}

TEST_F(MessageDialogTest, ImageLeftButtonsInARowAtTheBottom)
{
    auto window = YMessageDialogWindow::Make(Kind::Question, YContent(YString("Overwrite the file?")), &owner, "");
    window->ShowWindow();
    YButton& yes = window->GetButton(0);
    YButton& no = window->GetButton(1);
    EXPECT_TRUE(yes.IsShowing() && no.IsShowing());
    EXPECT_EQ(yes.GetPosY(), no.GetPosY());
    EXPECT_LT(yes.GetPosX(), no.GetPosX());
    // Ties the row to the bottom edge exactly: with a button at y 100 that is 24 high, the window
    // must be 130 high.
    EXPECT_EQ(yes.GetPosY() + yes.GetSizeY() + 6, window->GetSizeY()) << "the style draws no frame; the row keeps 6 px";
    EXPECT_LT(window->GetImage().GetPosX(), window->GetMessage().GetPosX());
    // The + 1 allows the message to end exactly where the buttons begin: a bottom of 40 passes
    // against a row at 40, and 41 fails as an overlap.
    EXPECT_LT(window->GetMessage().GetPosY() + window->GetMessage().GetSizeY(), yes.GetPosY() + 1);
    window->HideWindow();
}
#endif

} // namespace
