#include "framework/dialogs/YEditTextDialog.h"
#include "framework/dialogs/YMessageDialogWindow.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YEdit.h"
#include "tests/framework/dialogs/YDialogTestSupport.h"

#include <memory>
#include <vector>

namespace
{
class DialogWindowTest : public DialogTest
{
protected:
    // The style's default sizes of buttons and edits, as a skin at a size
    // factor gives them.
    void SetDefaultSizes(int32_t factor)
    {
        auto& style = static_cast<DialogTestStyle&>(*windows->Style());
        style.defaultSizes[YControlTypeButton] = {72 * factor, 22 * factor};
        style.defaultSizes[YControlTypeEdit] = {80 * factor, 22 * factor};
    }
};

struct Dialog
{
    std::unique_ptr<YWindow> window;
    std::vector<YButton*> buttons;
};

Dialog Question(YControl& owner)
{
    auto window = YMessageDialogWindow::Make(YMessageDialogWindow::Kind::Question,
                                             YContent(YString("Replace the preset?")), &owner, "");
    std::vector<YButton*> buttons{&window->GetButton(0), &window->GetButton(1)};
    return Dialog{std::move(window), buttons};
}

Dialog TextEntry(YControl& owner)
{
    auto window = std::make_unique<YEditTextDialog>(&owner, YContent(YString("Name:")), YString("Warm pad"), true,
                                                    YString("New preset"), nullptr, false, false);
    std::vector<YButton*> buttons{&window->GetOk(), window->GetCancel()};
    return Dialog{std::move(window), buttons};
}

TEST_F(DialogWindowTest, ButtonsKeepTheirSizeInARowAtTheRight)
{
    struct Case
    {
        const char* name;
        Dialog (*make)(YControl&);
        int32_t factor;
    };
    for (const Case& c : {Case{"question", Question, 1}, Case{"question", Question, 2},
                          Case{"text entry", TextEntry, 1}, Case{"text entry", TextEntry, 2}})
    {
        SCOPED_TRACE(testing::Message() << c.name << " at " << c.factor);
        SetDefaultSizes(c.factor);
        Dialog dialog = c.make(owner);
        YWindow& window = *dialog.window;
        window.InvalidateSizes();
        window.PlaceTree();
        const YButton& first = *dialog.buttons[0];
        const YButton& second = *dialog.buttons[1];
        for (const YButton* button : dialog.buttons)
        {
            // The default size, not a share of the window's width.
            EXPECT_EQ(button->GetCurrentWidth(), 72 * c.factor);
            EXPECT_EQ(button->GetCurrentHeight(), 22 * c.factor);
            EXPECT_EQ(button->GetPosY(), first.GetPosY());
            EXPECT_EQ(button->GetPosY() + button->GetCurrentHeight() + 6, window.GetCurrentHeight());
        }
        // In order, 8 px apart, the last 8 px from the right edge.
        EXPECT_EQ(first.GetPosX() + first.GetCurrentWidth() + 8, second.GetPosX());
        EXPECT_EQ(second.GetPosX() + second.GetCurrentWidth() + 8, window.GetCurrentWidth());
    }
}

TEST_F(DialogWindowTest, TextEntryFieldIsAsHighAsTheStyleMakesEdits)
{
    for (const int32_t factor : {1, 2})
    {
        SetDefaultSizes(factor);
        Dialog dialog = TextEntry(owner);
        dialog.window->InvalidateSizes();
        dialog.window->PlaceTree();
        const YEdit& editor = static_cast<YEditTextDialog&>(*dialog.window).GetEditor();
        EXPECT_EQ(editor.GetCurrentHeight(), 22 * factor);
        // Directly above the buttons, inside its 5 px border.
        EXPECT_EQ(editor.GetPosY() + editor.GetCurrentHeight() + 5 + 6, dialog.buttons[0]->GetPosY());
    }
}

TEST_F(DialogWindowTest, WithoutAStyleSizeButtonsFollowTheirContent)
{
    // No default size: the row still keeps the buttons at the right edge.
    Dialog dialog = Question(owner);
    dialog.window->InvalidateSizes();
    dialog.window->PlaceTree();
    const YButton& last = *dialog.buttons[1];
    EXPECT_LT(last.GetCurrentWidth(), dialog.window->GetCurrentWidth() / 2);
    EXPECT_EQ(last.GetPosX() + last.GetCurrentWidth() + 8, dialog.window->GetCurrentWidth());
}
} // namespace
