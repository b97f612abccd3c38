/*
 * Exercises the buttons that sit in a caption and act for the control owning that caption. The
 * fixture nests a caption panel in an owner panel, gets real buttons from the installed maker,
 * calls their OnClick directly and then lets the window system deliver the events. Standard
 * actions act on the owner, while a forwarded click goes through the caption button stored in the
 * real button's properties to that caption button's own listeners. The last test needs no relay:
 * it compares the markup of an info button with the document parsed from it.
 */
#include "framework/controls/YCaptionButton.h"
#include "framework/controls/YPanel.h"
#include "framework/styles/YCaptionButtonMaker.h"
#include "framework/styles/YSTML.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YButtonWithInfo.h"
#include "framework/widgets/YCaptionButtonRelay.h"
#include "tests/framework/widgets/YWidgetTestSupport.h"

#include <string>
#include <vector>

namespace
{
using Maker = YCaptionButtonMaker;

// The texts and standard icons of a rich-text item, in order.
void Collect(const YSTMLItem& item, std::vector<std::string>& out)
{
    if (auto* paragraph = dynamic_cast<const YSTMLParagraph*>(&item))
        for (const YSTMLRun& run : paragraph->runs)
        {
            // A run holding an image is listed by its icon key and its text is ignored; runs with
            // neither image nor text leave no entry.
            if (auto* image = dynamic_cast<const YSTMLImage*>(run.object.get()))
                out.push_back("icon " + std::to_string(image->key));
            else if (!run.text.IsEmpty())
                out.push_back(Text(run.text));
        }
    if (auto* container = dynamic_cast<const YSTMLContainer*>(&item))
        for (const auto& child : container->children)
            Collect(*child, out);
    if (auto* row = dynamic_cast<const YSTMLTableRow*>(&item))
        for (const auto& cell : row->cells)
        {
            // The bar is written before the cell is looked into, so an empty cell still shows up
            // as a lone "|" and the number of cells can be checked.
            out.push_back("|");
            Collect(*cell, out);
        }
}

// Records the clicks of caption buttons.
class CaptionClicks : public YEventTarget
{
public:
    void Watch(YCaptionButton& button) { button.OnClick.Connect(this, &CaptionClicks::Clicked); }
    void Clicked(const YOnItemParams<YCaptionButton*>& p)
    {
        // The event carries the caption's owner as untyped data. The cast is right only because
        // the sender put a YControl pointer there.
        owners.push_back(reinterpret_cast<YControl*>(p.data));
        items.push_back(p.item);
        // Sampled inside the callback: reading the state after delivery could not tell whether it
        // was stored before or after the listeners ran.
        statesAtClick.push_back(p.item->IsSwitched());
    }
    std::vector<YControl*> owners;
    std::vector<YCaptionButton*> items;
    std::vector<bool> statesAtClick;
};

class CaptionRelayTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        owner = new YPanel(&window, "owner");
        // The panel stands between the buttons and the owner, so an action has to look past the
        // button's direct parent to find its target.
        panel = new YPanel(owner, "CaptionPanel", false);
        Place(*owner, 0, 0, 200, 100);
    }
    YButton* Make(Maker::Action action, const char* id = "b")
    {
        auto* made = YGetCaptionButtonMaker()->Create(*panel, YString(id), YString(), 16, action, 12, 10);
        auto* button = dynamic_cast<YButton*>(made);
        EXPECT_NE(button, nullptr);
        return button;
    }
    void Click(YButton& button)
    {
        // Calling OnClick skips the mouse handling; ProcessEvents then delivers what was raised,
        // so its effects can be checked as soon as Click returns.
        button.OnClick(0, 0);
        windows->ProcessEvents();
    }

    YPanel* owner = nullptr;
    YPanel* panel = nullptr;
};

TEST_F(CaptionRelayTest, TheButtonLibraryInstallsTheMaker)
{
    ASSERT_EQ(YGetCaptionButtonMaker(), &YCaptionButtonRelay::Instance());
    YButton* button = Make(Maker::Help, "Help");
    EXPECT_EQ(button->GetParent(), panel);
    EXPECT_EQ(button->GetControlType(), YControlTypeCaptionButton);
    EXPECT_EQ(button->GetIcon(), 16);
    EXPECT_EQ(button->GetMinimalClientWidth(), 12);
    EXPECT_EQ(button->GetLayoutRatioX(), 0);
    EXPECT_FALSE(button->GetFlag(YControl::FlagTabStop));
    YCaptionButtonRelay::Instance().SetContent(*button, YString("x"), 20, 0, 0);
    EXPECT_EQ(button->GetIcon(), 20);
    EXPECT_EQ(Text(button->GetText()), "x");
}

TEST_F(CaptionRelayTest, StandardActionsWorkOnTheCaptionsOwner)
{
    YButton* collapse = Make(Maker::Collapse);
    Click(*collapse);
    EXPECT_TRUE(owner->IsCollapsed());
    Click(*collapse);
    EXPECT_FALSE(owner->IsCollapsed());

    YControl* asked = nullptr;
    // Starts at a value the check below does not accept, so the expected 1 can only come from the
    // callback.
    int32_t mode = -1;
    window.onHelpRequest = [&](YControl* control, int32_t kind) {
        asked = control;
        mode = kind;
    };
    YButton* help = Make(Maker::Help);
    Click(*help);
    EXPECT_EQ(asked, owner);
    // Asked for explicitly: answered even without help (the apology).
    EXPECT_EQ(mode, 1);
    // An installed Help handler takes the click instead.
    static YControl* handled = nullptr;
    YCaptionButtonRelay::SetHelpButtonHandler([](YControl& control) { handled = &control; });
    // Cleared so that the null check below proves the window was not asked a second time.
    asked = nullptr;
    Click(*help);
    // The handler is set through a static function and would outlive this test, so it is taken out
    // again before the next one runs.
    YCaptionButtonRelay::SetHelpButtonHandler(nullptr);
    EXPECT_EQ(handled, owner);
    EXPECT_EQ(asked, nullptr);

    // The maximize button turns switchable with the window's state.
    YButton* maximize = Make(Maker::Maximize);
    // One call sets both things: the button becomes switchable and shows the switched state,
    // without any click.
    YCaptionButtonRelay::Instance().SetSwitchable(*maximize, true);
    EXPECT_TRUE(maximize->switchable);
    EXPECT_TRUE(maximize->IsSwitched());
}

TEST_F(CaptionRelayTest, ForwardedClicksStoreTheSwitchedStateFirst)
{
    bool outside = false;
    // The switched state lives in the local variable, so a click on the real button has to travel
    // through the caption button to change it.
    auto* captionButton = new YCaptionButton(YString("pin"), YString("Pin"), -1, true,
                                             YValueRef<bool>::At(&outside, false));
    owner->AddCaptionButton(captionButton);
    captionButton->help = "Keeps the window on top";
    captionButton->SetSwitchedContent(YString("Pinned"), -1);
    CaptionClicks clicks;
    clicks.Watch(*captionButton);
    YButton* button = Make(Maker::Forward, "Button0");
    // The link is a raw pointer kept as an integer property. The caption button must stay alive
    // for as long as the property is set and clicks can arrive.
    button->Properties().Set(Maker::CaptionButtonTag(), reinterpret_cast<intptr_t>(captionButton));
    YCaptionButtonRelay::Instance().Apply(*button, *captionButton);
    EXPECT_TRUE(button->switchable);
    EXPECT_TRUE(button->unswitchable);
    EXPECT_EQ(Text(button->GetHelpText()), "Keeps the window on top");
    // Applying the caption button copies its options and help but does not switch it; the state is
    // still off before the first click.
    EXPECT_FALSE(captionButton->IsSwitchedStateSet());

    Click(*button);
    // The first click turns the variable from false to true and brings up the switched text
    // "Pinned"; the second turns it back to false.
    EXPECT_TRUE(outside);
    EXPECT_TRUE(captionButton->IsSwitchedStateSet());
    EXPECT_EQ(Text(button->GetContentText()), "Pinned");
    Click(*button);
    EXPECT_FALSE(outside);
    // The listener saw true and then false, the new state each time, so the state is written
    // before the event reaches it.
    EXPECT_EQ(clicks.statesAtClick, (std::vector<bool>{true, false}));
    EXPECT_EQ(clicks.owners, (std::vector<YControl*>{owner, owner}));
    EXPECT_EQ(clicks.items.back(), captionButton);

    // Options: hidden and disabled buttons, no switching without the option.
    captionButton->Set(YCaptionButton::Visible, false);
    captionButton->Set(YCaptionButton::Enabled, false);
    captionButton->Set(YCaptionButton::Switchable, false);
    // The changed options are carried to the real button by applying the caption button again.
    YCaptionButtonRelay::Instance().Apply(*button, *captionButton);
    EXPECT_FALSE(button->IsVisible());
    EXPECT_FALSE(button->IsEnabled());
    EXPECT_FALSE(button->switchable);
    // A real button without its caption button relays nothing.
    button->Properties().Remove(Maker::CaptionButtonTag());
    Click(*button);
    EXPECT_EQ(clicks.items.size(), 2u);
}

TEST_F(CaptionRelayTest, InfoButtonRowWithIconTitleAndEscapedTexts)
{
    struct Case
    {
        int32_t icon;
        const char* title;
        const char* info;
        const char* markup;
        std::vector<std::string> shown;
    } cases[] = {
        {29, "Save", "Writes the preset",
         "<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX padding=3>"
         "<img icon=ok align=center valign=center></td><td valign=center autosize=1><p><b>Save</b><p>"
         "Writes the preset</td></tr>",
         {"|", "icon 29", "|", "Save", "Writes the preset"}},
        {-1, "A <b> & B", "1 < 2",
         "<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX padding=3>"
         "</td><td valign=center autosize=1><p><b>A &lt;b&gt; &amp; B</b><p>1 &lt; 2</td></tr>",
         {"|", "|", "A <b> & B", "1 < 2"}},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.icon);
        // Icon 29 becomes the name "ok" in the markup, while -1 leaves the icon cell in place but
        // empty, so the text cell stays second.
        EXPECT_EQ(Text(YButtonWithInfo::Markup(YString(k.title), YString(k.info), k.icon)), k.markup);
        auto* button = new YButtonWithInfo(&window, "info", YString(k.title), YString(k.info), k.icon);
        EXPECT_EQ(button->GetControlType(), YControlTypeButton);
        std::vector<std::string> shown;
        // Parsing must undo the escaping: "A &lt;b&gt; &amp; B" comes back as the single text "A
        // <b> & B", with no bold run made from the title's own characters.
        Collect(button->GetDocument(), shown);
        EXPECT_EQ(shown, k.shown);
        delete button;
    }
}
} // namespace
