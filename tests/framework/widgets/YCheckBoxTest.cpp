/*
 * Drives check boxes with mouse, keys, radio groups, saved state and bound variables, and compares
 * the resulting states and notifications. Boxes are children of the fixture's window, and most
 * input goes through that window, so a box must be placed before it can be hit. A state is 0, 1 or
 * 2 and lives in the box itself or in a variable it is bound to. Reading the notification count
 * also resets it, which is why some tests read it just to start afresh. The last tests look at the
 * content size and at the paragraphs of a box with an info text.
 */
#include "framework/core/YException.h"
#include "framework/io/YXmlItem.h"
#include "framework/widgets/YCheckBox.h"
#include "framework/widgets/YWidgetSupport.h"
#include "tests/framework/widgets/YWidgetTestSupport.h"

#include <memory>
#include <vector>

namespace
{
using E = YSystemEvent;

class CheckBoxTest : public WidgetTest
{
protected:
    YCheckBox* Make(const char* id, int32_t y = 10, int8_t state = 0)
    {
        // The state is passed as a value, not as the address of a variable, so the box keeps its
        // own copy.
        auto* box = new YCheckBox(&window, id, YString(id), YValueRef<int8_t>(state));
        Place(*box, 10, y, 80, 20);
        return box;
    }
    std::vector<int32_t> States(const std::vector<YCheckBox*>& boxes)
    {
        std::vector<int32_t> states;
        for (YCheckBox* box : boxes)
            states.push_back(box->GetCheck());
        return states;
    }
};

TEST_F(CheckBoxTest, ClicksCycleThroughTheStates)
{
    struct Case
    {
        bool threeState;
        int8_t start;
        // A three-state box goes 0, 1, 2, 0. A two-state box that starts at 2 goes to 0 first and
        // then alternates between 1 and 0.
        std::vector<int32_t> after;
    } cases[] = {{true, 0, {1, 2, 0, 1}}, {false, 2, {0, 1, 0}}, {false, 0, {1, 0}}};
    for (const Case& k : cases)
    {
        YCheckBox* box = Make("b", 10, k.start);
        box->threeState = k.threeState;
        std::vector<int32_t> seen;
        for (size_t i = 0; i < k.after.size(); ++i)
        {
            // The point (20, 15) lies inside the box placed at (10, 10) with size 80 by 20.
            window.DispatchEvent(WidgetMouse(E::LeftButtonDown, 20, 15));
            window.DispatchEvent(WidgetMouse(E::LeftButtonUp, 20, 15));
            seen.push_back(box->GetCheck());
        }
        EXPECT_EQ(seen, k.after);
        EXPECT_EQ(Notified(), static_cast<int32_t>(k.after.size()));
        // The next case puts its box in the same place, so the old one must go or it could take
        // the clicks.
        window.DeleteChildren(0);
    }
}

TEST_F(CheckBoxTest, ThePressTogglesAndEnterTogglesOnEveryKeyDown)
{
    YCheckBox* box = Make("b");
    window.DispatchEvent(WidgetMouse(E::LeftButtonDown, 20, 15));
    EXPECT_EQ(box->GetCheck(), 1);
    // Released far outside the box: the state was already changed by the press, and the release
    // neither undoes nor repeats it.
    window.DispatchEvent(WidgetMouse(E::LeftButtonUp, 250, 150));
    EXPECT_EQ(box->GetCheck(), 1);
    box->SetFocus();
    // Three key downs without a key up between them each toggle: from 1 to 0, 1 and 0. The key up
    // is handled, returning 1, but changes nothing.
    for (int32_t i = 0; i < 3; ++i)
        window.DispatchEvent(WidgetKey(E::KeyDown, 13));
    EXPECT_EQ(box->OnEvent(WidgetKey(E::KeyUp, 13)), 1);
    EXPECT_EQ(box->GetCheck(), 0);
}

TEST_F(CheckBoxTest, GroupKeepsExactlyTheLastChosenBoxOn)
{
    YCheckBox* a = Make("a", 10);
    YCheckBox* b = Make("b", 40, 1);
    YCheckBox* c = Make("c", 70, 1);
    YRadioGroup group;
    for (YCheckBox* box : {a, b, c})
        group.Add(box);
    // Added while b was selected: c is turned off.
    EXPECT_EQ(States({a, b, c}), (std::vector<int32_t>{0, 1, 0}));
    EXPECT_EQ(group.GetSelected(), b);
    EXPECT_TRUE(c->IsInRadioGroup());
    // Drops whatever was counted while the group was filled, so that the count below covers the
    // two toggles alone.
    Notified();
    c->Toggle();
    EXPECT_EQ(States({a, b, c}), (std::vector<int32_t>{0, 0, 1}));
    // Toggling the selected box leaves it on; the group does not let a toggle empty the selection.
    // Select(nullptr) below does empty it.
    c->Toggle();
    EXPECT_EQ(States({a, b, c}), (std::vector<int32_t>{0, 0, 1}));
    EXPECT_EQ(Notified(), 2);
    group.Select(nullptr);
    EXPECT_EQ(States({a, b, c}), (std::vector<int32_t>{0, 0, 0}));
}

TEST_F(CheckBoxTest, DestroyedBoxesLeaveTheirGroup)
{
    YCheckBox* a = Make("a", 10, 1);
    YCheckBox* b = Make("b", 40);
    auto group = std::make_unique<YRadioGroup>();
    group->Add(a);
    group->Add(b);
    delete a;
    EXPECT_EQ(group->Boxes(), (std::vector<YCheckBox*>{b}));
    // The deleted box was the selected one, so the group must forget it as selection as well as
    // member, or it would hold a dangling pointer.
    EXPECT_EQ(group->GetSelected(), nullptr);
    b->Toggle();
    EXPECT_EQ(group->GetSelected(), b);
    // The group going first detaches the boxes that remain.
    group.reset();
    EXPECT_FALSE(b->IsInRadioGroup());
    // The box was on, and it can be toggled off now that no group holds it.
    b->Toggle();
    EXPECT_EQ(b->GetCheck(), 0);
}

TEST_F(CheckBoxTest, PropertiesAndStateFollowTheirOwnRules)
{
    YCheckBox* box = Make("b");
    YXmlItem element("checkbox");
    element.SetAttribute("check", "2");
    element.SetAttribute("default", "1");
    box->LoadProperties(element);
    // With both attributes given, the default of 1 wins over the check value of 2.
    EXPECT_EQ(box->GetCheck(), 1);
    EXPECT_EQ(box->GetDefaultState(), 1);
    struct Case
    {
        const char* saved;
        // Saved numbers are held to 0..2, so 7 gives 2 and -1 gives 0. Without a saved value the
        // box returns to its default state, 1 from the properties above.
        int32_t restored;
    } cases[] = {{"2", 2}, {"7", 2}, {"-1", 0}, {"0", 0}, {nullptr, 1}};
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.saved != nullptr ? k.saved : "none");
        YXmlItem state("b");
        if (k.saved != nullptr)
            state.SetAttribute("check", k.saved);
        box->LoadState(state);
        EXPECT_EQ(box->GetCheck(), k.restored);
        YXmlItem saved("b");
        EXPECT_TRUE(box->SaveState(saved));
        EXPECT_EQ(Text(saved.GetAttribute("check")), std::to_string(k.restored));
    }
    // Neither loading properties nor restoring state counts as a user's change.
    EXPECT_EQ(Notified(), 0);
}

TEST_F(CheckBoxTest, BoundVariablesAndStateImages)
{
    int8_t outside = 9;
    auto* box = new YCheckBox(&window, "b", "b", YValueRef<int8_t>::At(&outside));
    Place(*box, 10, 10, 80, 20);
    // Forced into 0..2 on binding; drawn as the nearest state when it is
    // later set outside by its owner.
    EXPECT_EQ(outside, 2);
    outside = 5;
    EXPECT_EQ(box->GetCheckState(), 2);
    EXPECT_EQ(box->GetCheckIcon(5), nullptr);
    uint8_t opacity = 0;
    // States run from 0 to 2, so 3 is refused with an exception. A valid state without an image
    // gives null and still sets the opacity, here from 0 to 255.
    EXPECT_THROW(box->GetStateImage(3, opacity), YException);
    EXPECT_EQ(box->GetStateImage(1, opacity), nullptr);
    EXPECT_EQ(opacity, 255);
    // Unbound: the own state (0) again.
    box->SetCheck(YValueRef<int8_t>());
    EXPECT_EQ(box->GetCheck(), 0);
    // After unbinding, the toggle changes the box's own state and the former variable keeps its 5.
    box->Toggle();
    EXPECT_EQ(outside, 5);
}
} // namespace

#include "framework/styles/YSTML.h"

namespace
{
// The texts of the document's paragraphs, each paragraph's runs joined.
std::vector<std::string> ParagraphTexts(const YSTMLContainer& document)
{
    std::vector<std::string> texts;
    // Looks at direct children only; paragraphs nested in other containers are not collected.
    for (const auto& child : document.children)
        if (const auto* paragraph = dynamic_cast<const YSTMLParagraph*>(child.get()))
        {
            std::string text;
            for (const YSTMLRun& run : paragraph->runs)
                text += Text(run.text);
            texts.push_back(text);
        }
    return texts;
}

TEST_F(CheckBoxTest, TheContentHoldsTheMarkTheGapAndTheWholeText)
{
    YCheckBox* box = Make("Saturation");
    int32_t width = 0, height = 0;
    box->GetContentSize(width, height);
    YRect active{0, 0, 99, 19}, client = active;
    box->AdjustClientRects(active, client);
    // Both rectangles start equal at left 0, so the client's new left edge is exactly the room the
    // box took for its mark.
    const int32_t mark = client.left;
    EXPECT_EQ(width, mark + YCheckBox::TextGap + YMeasureWidgetText(*box, YString("Saturation")).x);
}

TEST_F(CheckBoxTest, InfoBoxesShowTheirTextsLiterally)
{
    auto* box = new YCheckBoxWithInfo(&window, "i", "<i>Bass & drums</i>", "Keeps the \"low\" <b>end</b>");
    Place(*box, 10, 10, 200, 40);
    ASSERT_NE(box->GetDocument(), nullptr);
    const std::vector<std::string> texts = ParagraphTexts(*box->GetDocument());
    // The bar between paragraphs keeps a search from matching text that runs across two of them.
    std::string all;
    for (const std::string& text : texts)
        all += text + "|";
    EXPECT_NE(all.find("<i>Bass & drums</i>"), std::string::npos) << all;
    EXPECT_NE(all.find("Keeps the \"low\" <b>end</b>"), std::string::npos) << all;
    box->Toggle();
    EXPECT_EQ(box->GetCheck(), 1);
}
} // namespace
