/*
 * Checks the button bars that can be added to a window: the look and modal values of their
 * buttons, their place at the bottom, and which button an otherwise unhandled Enter clicks. The
 * fixture sends an Enter press and release to its window, processes pending events, then returns
 * the IDs recorded through the click signal. In the first two tests sizes are set by hand and the
 * tree is placed before keys are sent. The last test feeds key messages to the headless window
 * system and runs a real modal loop.
 */
#include "framework/controls/YLayoutSide.h"
#include "framework/graphics/YKeyCodes.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YButtonBar.h"
#include "tests/framework/widgets/YWidgetTestSupport.h"

#ifndef _WIN32
#include "framework/graphics/headless/YWindowSystemHeadless.h"
#endif

#include <string>
#include <vector>

namespace
{
using E = YSystemEvent;
using YKeys::Enter;

class Clicks : public YEventTarget
{
public:
    void Watch(YButton& button) { button.OnButtonClick.Connect(this, &Clicks::Count); }
    // Stores the ID text and not the sender pointer, so the record stays readable after a button
    // is deleted.
    void Count(const YOnClickParams& p) { ids.push_back(Text(p.sender->GetID())); }
    std::vector<std::string> ids;
};

// Buttons have no size of their own without a style package.
void Size(YControl& control)
{
    control.SetSizeX(60);
    control.SetSizeY(20);
}

class ButtonBarTest : public WidgetTest
{
protected:
    // Enter pressed and released at the window; the buttons clicked.
    std::vector<std::string> PressEnter()
    {
        // Both halves are needed: a default button clicks on the release, and only if it saw the
        // press.
        window.DispatchEvent(WidgetKey(E::KeyDown, Enter));
        window.DispatchEvent(WidgetKey(E::KeyUp, Enter));
        windows->ProcessEvents();
        std::vector<std::string> out;
        // The swap leaves clicks.ids empty, so each call returns just the clicks of its own Enter.
        out.swap(clicks.ids);
        return out;
    }
    Clicks clicks;
};

using Strings = std::vector<std::string>;
} // namespace

TEST_F(ButtonBarTest, CloseBarClicksItsDefaultButtonOnAnyUnhandledEnter)
{
    YButtonBar bar = YButtonBar::AddCloseButton(window);
    ASSERT_NE(bar.button, nullptr);
    EXPECT_EQ(Text(bar.button->GetID()), "closebutton");
    EXPECT_EQ(Text(bar.button->GetText()), "Close");
    EXPECT_EQ(bar.button->GetIcon(), 28);
    EXPECT_EQ(bar.button->modalValue, YButton::ModalCancel);
    EXPECT_TRUE(bar.button->IsDefault());
    EXPECT_EQ(bar.button->GetFont(), YStdFontBold);
    EXPECT_EQ(bar.button->GetOwnerLayout(), bar.layout);
    clicks.Watch(*bar.button);
    Size(*bar.button);
    auto* other = new YButton(&window, "other", YString("Other"));
    other->SetPosition(10, 10);
    Size(*other);
    clicks.Watch(*other);
    window.PlaceTree();

    // The other button is watched too, so an Enter that reached the wrong one would show up in the
    // list.
    EXPECT_EQ(PressEnter(), Strings{"closebutton"});
    // Disabled or hidden, the default button is not offered the key.
    bar.button->SetEnabled(false);
    EXPECT_EQ(PressEnter(), Strings{});
    bar.button->SetEnabled(true);
    bar.button->SetVisible(false);
    EXPECT_EQ(PressEnter(), Strings{});
    bar.button->SetVisible(true);
    EXPECT_EQ(PressEnter(), Strings{"closebutton"});
    // A deleted default button is forgotten.
    delete bar.button;
    EXPECT_EQ(PressEnter(), Strings{});
    // A focused button takes its own Enter.
    other->SetFocus();
    EXPECT_EQ(PressEnter(), Strings{"other"});
}

TEST_F(ButtonBarTest, OkCancelIconsSpanTheWholeBottomAndOkIsOfferedEnterFirst)
{
    struct Case
    {
        bool noDefault;
        Strings clicked;
    } cases[] = {{false, {"buttonok"}}, {true, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.noDefault);
        YTestWindow dialog;
        dialog.SetFlag(YControl::FlagAutoMinimalSize, false);
        dialog.SetSizeX(300);
        dialog.SetSizeY(200);
        auto* column = new YLayoutLeft(&dialog);
        auto* side = new YTestControl(&dialog, 40, 20);
        side->SetLayoutRatio(0, 100);
        column->AppendControl(side);
        YButtonBar bar = YButtonBar::AddOkCancelIcons(dialog, c.noDefault);
        ASSERT_EQ(dialog.GetLayouts().size(), 2u);
        // The column was created first, yet the bar's layout must stand at index 0 to get its
        // space before the column.
        EXPECT_EQ(dialog.GetLayouts()[0], bar.layout);
        EXPECT_EQ(dialog.GetLayouts()[1], column);
        YButton* ok = bar.button;
        // The bar hands back just the OK button, so cancel is fetched by index: side was added
        // first, then ok, then cancel.
        auto* cancel = dynamic_cast<YButton*>(dialog.GetItem(2));
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(Text(ok->GetID()), "buttonok");
        EXPECT_EQ(Text(cancel->GetID()), "buttoncancel");
        EXPECT_EQ(ok->GetIcon(), 29);
        EXPECT_EQ(cancel->GetIcon(), 28);
        EXPECT_TRUE(ok->GetText().IsEmpty());
        EXPECT_EQ(ok->modalValue, YButton::ModalOk);
        EXPECT_EQ(cancel->modalValue, YButton::ModalCancel);
        EXPECT_EQ(ok->IsDefault(), !c.noDefault);
        // With noDefault false both buttons are default at once; the single buttonok click
        // expected below shows that ok gets the Enter before cancel.
        EXPECT_EQ(cancel->IsDefault(), !c.noDefault);
        EXPECT_EQ(ok->GetFont(), c.noDefault ? YStdFontNormal : YStdFontBold);

        Size(*ok);
        Size(*cancel);
        dialog.PlaceTree();
        // The bar took its strip before the left column: the column ends
        // above both buttons, and the bar starts at the left edge.
        const int32_t barTop = std::min(ok->GetPosY(), cancel->GetPosY());
        // The last row of side is compared: at position 0 with height 180 it ends at 179, which
        // passes for a barTop of 180.
        EXPECT_LT(side->GetPosY() + side->GetCurrentHeight() - 1, barTop);
        EXPECT_EQ(std::min(ok->GetPosX(), cancel->GetPosX()), 0);

        clicks.Watch(*ok);
        clicks.Watch(*cancel);
        // PressEnter sends to the fixture's window, so the keys for this dialog are dispatched by
        // hand.
        dialog.DispatchEvent(WidgetKey(E::KeyDown, Enter));
        dialog.DispatchEvent(WidgetKey(E::KeyUp, Enter));
        windows->ProcessEvents();
        EXPECT_EQ(clicks.ids, c.clicked);
        // The record belongs to the fixture and outlives the dialog; without the clear, the first
        // case's buttonok would still be there when the second expects an empty list.
        clicks.ids.clear();
    }
}

#ifndef _WIN32
namespace
{
// Ends its window's modal loop with 99 at its first tick: a loop that Enter
// failed to end fails the test instead of waiting for ever.
class Deadline : public YControl
{
public:
    using YControl::YControl;
    void OnTimer() override { GetRoot()->EndModal(99); }
};
} // namespace

TEST_F(ButtonBarTest, EnterEndsTheModalLoopOfACloseBarWithCancel)
{
    using Headless = YWindowSystemHeadless;
    auto& system = *static_cast<Headless*>(windows->WindowSystem());
    Size(*YButtonBar::AddCloseButton(window).button);
    auto* deadline = new Deadline(&window, "deadline");
    window.ShowWindow();
    deadline->SetTimer(5000);
    YWindowClient* native = window.GetNativeWindow();
    ASSERT_NE(native, nullptr);
    // ShowModal does not return until the loop ends, so both key messages must be injected before
    // it is called.
    system.InjectKey(native, Headless::MsgKeyDown, Enter);
    system.InjectKey(native, Headless::MsgKeyUp, Enter);
    // The expected result is the close button's modalValue; a 99 means the deadline ended the
    // loop.
    EXPECT_EQ(window.ShowModal(), YButton::ModalCancel);
}
#endif
