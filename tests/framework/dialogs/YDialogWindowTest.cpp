#include "framework/dialogs/YEditTextDialog.h"
#include "framework/dialogs/YMessageDialogWindow.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YEdit.h"
#include "tests/framework/dialogs/YDialogTestSupport.h"
#ifndef _WIN32
#include "tests/framework/styles/YPackageStyleTestSupport.h"
#endif

#include <memory>
#include <string>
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

#ifndef _WIN32
// Every shown control of the tree with its place and size, in tree order
// (the window by its size: it was centred on the screen at its first size).
std::vector<std::string> Rectangles(const YControl& control)
{
    if (!control.IsVisible())
        return {};
    const std::string size = std::to_string(control.GetCurrentWidth()) + "x" + std::to_string(control.GetCurrentHeight());
    std::vector<std::string> rows{control.GetParent() == nullptr
                                      ? "window " + size
                                      : Text(control.GetID()) + " " + std::to_string(control.GetPosX()) + "," +
                                            std::to_string(control.GetPosY()) + " " + size};
    for (const YControl* child : control.Children())
        for (std::string& row : Rectangles(*child))
            rows.push_back("  " + row);
    return rows;
}

// A dialog built at 200 % and restyled to 100 % is laid out exactly as the
// same dialog built at 100 % (the real skin, whose frames do not double).
TEST(DialogRestyle, ADialogRestyledToASmallerFactorIsLaidOutAsOneBuiltThere)
{
    YTexturedStyle* style = YDefaultPackageStyle("1.0").release();
    YWindows* windows = YWindows::Create(nullptr, style, nullptr);
    ASSERT_NE(windows, nullptr);
    {
        YTestWindow owner;
        owner.SetSizeX(400);
        owner.SetSizeY(300);
        struct Case
        {
            const char* name;
            Dialog (*make)(YControl&);
        };
        for (const Case& c : {Case{"question", Question}, Case{"text entry", TextEntry}})
        {
            SCOPED_TRACE(c.name);
            YConfigureTestStyle(*style, "1.0");
            Dialog normal = c.make(owner);
            normal.window->PlaceTree();
            const std::vector<std::string> expected = Rectangles(*normal.window);

            YConfigureTestStyle(*style, "2.0");
            Dialog large = c.make(owner);
            const YPoint built{large.window->GetSizeX(), large.window->GetSizeY()};
            large.window->PlaceTree();
            ASSERT_GT(large.buttons[0]->GetCurrentHeight(), normal.buttons[0]->GetCurrentHeight());
            YConfigureTestStyle(*style, "1.0");
            // A window keeps the size it has in the directions it stretches
            // (the user's); given back the builder's, it takes the style's.
            large.window->SetSizeX(built.x);
            large.window->SetSizeY(built.y);
            large.window->InvalidateSizes();
            large.window->PlaceTree();
            EXPECT_EQ(Rectangles(*large.window), expected);
        }
    }
    YSetGlobalWindows(nullptr);
    delete windows;
}

// The other way: built at 100 % and restyled to 200 %, a dialog is laid out
// as one built at 200 %, which is twice as wide as at 100 %.
TEST(DialogRestyle, ADialogRestyledToALargerFactorIsLaidOutAsOneBuiltThereTwiceAsWide)
{
    YTexturedStyle* style = YDefaultPackageStyle("1.0").release();
    YWindows* windows = YWindows::Create(nullptr, style, nullptr);
    ASSERT_NE(windows, nullptr);
    {
        YTestWindow owner;
        owner.SetSizeX(400);
        owner.SetSizeY(300);
        struct Case
        {
            const char* name;
            Dialog (*make)(YControl&);
        };
        for (const Case& c : {Case{"question", Question}, Case{"text entry", TextEntry}})
        {
            SCOPED_TRACE(c.name);
            YConfigureTestStyle(*style, "1.0");
            Dialog normal = c.make(owner);
            const YPoint built{normal.window->GetSizeX(), normal.window->GetSizeY()};
            normal.window->PlaceTree();
            const int32_t normalWidth = normal.window->GetCurrentWidth();

            YConfigureTestStyle(*style, "2.0");
            Dialog large = c.make(owner);
            large.window->PlaceTree();
            const std::vector<std::string> expected = Rectangles(*large.window);
            EXPECT_EQ(large.window->GetCurrentWidth(), 2 * normalWidth);

            normal.window->SetSizeX(built.x);
            normal.window->SetSizeY(built.y);
            normal.window->InvalidateSizes();
            normal.window->PlaceTree();
            EXPECT_EQ(Rectangles(*normal.window), expected);
        }
    }
    YSetGlobalWindows(nullptr);
    delete windows;
}
#endif
} // namespace
