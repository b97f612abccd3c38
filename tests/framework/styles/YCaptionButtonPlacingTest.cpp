/*
 * Checks which caption buttons a YTexturedStyle places on a control and in what order.
 * PrepareControl asks the globally registered YCaptionButtonMaker for the real buttons and
 * arranges them in the caption panel. RecordingMaker stands in for that maker, returning plain
 * controls and noting the requests, while Placed reads the order back from the panel's layouts.
 * Comparing the recorded requests over repeated PrepareControl calls shows whether buttons are
 * reused or made again.
 */
#include "framework/controls/YCaptionButton.h"
#include "framework/controls/YLayoutOccupyBorder.h"
#include "framework/controls/YLayoutSide.h"
#include "framework/io/YEnumNames.h"
#include "framework/io/YXmlItem.h"
#include "framework/styles/YCaptionButtonMaker.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/styles/YTexturedStyle.h"
#include "tests/framework/styles/YStyleDocumentSupport.h"
#include "tests/framework/styles/YStyleTestSupport.h"

#include <string>
#include <vector>

namespace
{
using Names = std::vector<std::string>;

// Makes plain controls and records what it is asked.
class RecordingMaker : public YCaptionButtonMaker
{
public:
    struct Made
    {
        std::string identifier;
        int32_t icon;
        Action action;
        int32_t width, height;
    };
    YControl* Create(YControl& panel, const YString& identifier, const YString&, int32_t icon, Action action,
                     int32_t width, int32_t height) override
    {
        made.push_back(Made{YAscii(identifier), icon, action, width, height});
        // The identifier becomes the control's ID, which Placed later reads back; the panel is its
        // parent, so it turns up among Panel(...).Children().
        auto* button = new YControl(&panel, identifier);
        button->SetControlType(YControlTypeCaptionButton);
        return button;
    }
    void SetContent(YControl&, const YString&, int32_t, int32_t, int32_t) override { ++contentUpdates; }
    void SetSwitchable(YControl&, bool switched) override { maximizeSwitched.push_back(switched); }
    void Apply(YControl& button, YCaptionButton& captionButton) override
    {
        // Notes the caption button's own identifier, such as "third", whereas the real button
        // carries a name made from its place in the list, such as "Button2".
        applied.push_back(YAscii(captionButton.identifier));
        button.SetVisible(captionButton.Has(YCaptionButton::Visible));
    }

    std::vector<Made> made;
    Names applied;
    std::vector<bool> maximizeSwitched;
    int32_t contentUpdates = 0;
};

class CaptionButtonPlacingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The style needs its definition before a control is prepared, and the maker must be
        // registered before the first PrepareControl, or the panel stays empty.
        document.Load(style);
        YSetCaptionButtonMaker(&maker);
        window.SetCaptionType(YCaptionNormal);
        window.SetFlag(YControl::FlagResizableX, true);
        window.SetFlag(YControl::FlagResizableY, true);
    }
    void TearDown() override
    {
        // The window is released while the style and the maker still exist.
        style.ReleaseControl(window);
        // The registration is global and holds a pointer to a member of this fixture, so it must
        // be cleared before the fixture goes away.
        YSetCaptionButtonMaker(nullptr);
    }
    // Call it after PrepareControl: the caption instance and its panel are dereferenced directly.
    YControl& Panel(YControl& control) { return *YTexturedStyle::GetCaptionInstance(control)->panel; }
    // The identifiers of the panel's shown buttons, in layout order (rightmost first).
    Names Placed(YControl& control)
    {
        Names names;
        for (YLayout* layout : Panel(control).GetLayouts())
        {
            // A gap is a layout of its own between the buttons' side layouts. Layouts of other
            // kinds are left out of the result.
            if (dynamic_cast<YLayoutOccupyBorder*>(layout) != nullptr)
                names.push_back("gap");
            else if (auto* side = dynamic_cast<YLayoutSide*>(layout))
            {
                EXPECT_EQ(side->GetDirection(), YLayoutSide::Right);
                for (YControl* button : side->GetControls())
                    names.push_back(YAscii(button->GetID()));
            }
        }
        return names;
    }

    YStyleDocumentBuilder document;
    YTexturedStyle style;
    RecordingMaker maker;
    // Declared last and so destroyed first, before the style and maker that worked on it.
    YStyledTestControl window{nullptr, YControlTypeWindow, 200, 100};
};

TEST_F(CaptionButtonPlacingTest, StandardButtonsFollowTheControlsOptions)
{
    // The options are bits: 1 asks for Close alone, 15 for the full set. Other conditions then
    // take buttons away: Maximize also needs a resizable control that is not collapsed, Collapse
    // needs FlagCollapsable, and Help goes when the control uses its parent's help. The remaining
    // buttons keep their order.
    struct Case
    {
        const char* name;
        uint8_t options;
        bool collapsable, collapsed, parentHelp, resizable;
        Names placed;
    } cases[] = {
        {"all", 15, true, false, false, true, {"Close", "Maximize", "Minimize", "Collapse", "Help"}},
        {"parent help", 15, false, false, true, true, {"Close", "Maximize", "Minimize"}},
        {"collapsed: no maximize", 15, true, true, false, true, {"Close", "Minimize", "Collapse", "Help"}},
        {"fixed size: no maximize", 15, false, false, false, false, {"Close", "Minimize", "Help"}},
        {"close only", 1, false, false, false, true, {"Close"}},
        {"none", 0, false, false, false, true, {}},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        // One window serves all cases, so each case sets every option and flag again; otherwise it
        // would inherit them from the case before.
        window.SetCaptionOptions(k.options);
        window.SetFlag(YControl::FlagCollapsable, k.collapsable);
        window.SetFlag(YControl::FlagCollapsed, k.collapsed);
        window.SetFlag(YControl::FlagUseParentHelp, k.parentHelp);
        // FlagResizableY stays set from SetUp, so losing one direction is enough to drop Maximize.
        window.SetFlag(YControl::FlagResizableX, k.resizable);
        // Twice: the second pass makes nothing new and leaves one layout per shown button.
        style.PrepareControl(window);
        style.PrepareControl(window);
        EXPECT_EQ(Placed(window), k.placed);
        EXPECT_EQ(YTexturedStyle::GetCaptionInstance(window)->placedButtons, static_cast<int32_t>(k.placed.size()));
        // Buttons made for earlier cases remain children of the panel and are merely hidden, so
        // count the visible ones and not the children.
        int32_t shown = 0;
        for (YControl* button : Panel(window).Children())
            shown += button->IsVisible();
        EXPECT_EQ(shown, static_cast<int32_t>(k.placed.size()));
    }
    // Each standard button was made once, with its icon and action.
    ASSERT_EQ(maker.made.size(), 5u);
    // The first case shows all five buttons, so they were made in this order, which is also the
    // order of the Action values 0 to 4.
    const char* icons[] = {"close", "maximize", "minimize", "collapse", "help"};
    for (int32_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(YAscii(YString(YStdIconToName(maker.made[i].icon))), icons[i]);
        EXPECT_EQ(maker.made[i].action, static_cast<YCaptionButtonMaker::Action>(i));
    }
    EXPECT_FALSE(maker.maximizeSwitched.empty());
}

TEST_F(CaptionButtonPlacingTest, ChildPanelsGetOnlyTheCollapseButton)
{
    YStyledTestControl panel(&window, YControlTypePanel, 100, 60);
    panel.SetCaptionType(YCaptionNormal);
    panel.SetFlag(YControl::FlagCollapsable, true);
    style.PrepareControl(panel);
    // Close, Maximize and Minimize are absent on the child panel. Help still appears beside
    // Collapse until the panel is told to use its parent's help.
    EXPECT_EQ(Placed(panel), (Names{"Collapse", "Help"}));
    panel.SetFlag(YControl::FlagUseParentHelp, true);
    style.PrepareControl(panel);
    EXPECT_EQ(Placed(panel), (Names{"Collapse"}));
    // TearDown releases only the window, and this local panel is gone by then.
    style.ReleaseControl(panel);
}

TEST_F(CaptionButtonPlacingTest, ProgramAddedButtonsStandLeftOfTheStandardOnes)
{
    window.SetCaptionOptions(1);
    bool outside = false;
    for (const char* name : {"first", "second", "third"})
        window.AddCaptionButton(new YCaptionButton(YString(name), YString(name), -1, true,
                                                   YValueRef<bool>::At(&outside)));
    // The list's last button is placed first after Close, so its width shows up in made[1].
    window.GetCaptionButtons()[2]->width = 30;
    style.PrepareControl(window);
    // Right to left: Close, then the list from its last button to its first.
    EXPECT_EQ(Placed(window), (Names{"Close", "Button2", "Button1", "Button0"}));
    EXPECT_EQ(maker.applied, (Names{"third", "second", "first"}));
    ASSERT_EQ(maker.made.size(), 4u);
    EXPECT_EQ(maker.made[1].width, 30);
    EXPECT_EQ(maker.made[1].action, YCaptionButtonMaker::Forward);
    // Each real button knows its caption button.
    for (YControl* button : Panel(window).Children())
        if (YAscii(button->GetID()) == "Button0")
            EXPECT_EQ(button->Properties().Get(YCaptionButtonMaker::CaptionButtonTag()),
                      reinterpret_cast<intptr_t>(window.GetCaptionButtons()[0].get()));

    // A gap is asked for only after some button was placed.
    window.GetCaptionButtons()[1]->Set(YCaptionButton::GapBefore, true);
    // With options 0 Close is gone and Button2 becomes the first button placed, so its GapBefore
    // has no effect; Button1 follows a placed button and gets its gap.
    window.SetCaptionOptions(0);
    window.GetCaptionButtons()[2]->Set(YCaptionButton::GapBefore, true);
    style.PrepareControl(window);
    EXPECT_EQ(Placed(window), (Names{"Button2", "gap", "Button1", "Button0"}));
    EXPECT_EQ(maker.made.size(), 4u);

    // Without a caption the panel hides and keeps its buttons; back, the same ones show.
    window.SetCaptionType(YCaptionNone);
    style.PrepareControl(window);
    EXPECT_FALSE(Panel(window).IsVisible());
    window.SetCaptionType(YCaptionNormal);
    style.PrepareControl(window);
    EXPECT_TRUE(Panel(window).IsVisible());
    EXPECT_EQ(Placed(window), (Names{"Button2", "gap", "Button1", "Button0"}));
    EXPECT_EQ(maker.made.size(), 4u);

    // Released, the caption buttons forget the real buttons; the next
    // placing makes new ones.
    style.ReleaseControl(window);
    style.PrepareControl(window);
    // Four made before plus the three from the list; Close is not made again because the options
    // are still 0.
    EXPECT_EQ(maker.made.size(), 7u);
}

TEST_F(CaptionButtonPlacingTest, WithoutAMakerThePanelStaysEmpty)
{
    YSetCaptionButtonMaker(nullptr);
    window.AddCaptionButton(new YCaptionButton(YString("a"), YString("a"), -1, false));
    style.PrepareControl(window);
    // The panel itself is still created and shown; it just has no items.
    EXPECT_EQ(Panel(window).GetItemCount(), 0);
    EXPECT_TRUE(Placed(window).empty());
    EXPECT_TRUE(Panel(window).IsVisible());
}
} // namespace
