/*
 * Checks three sides of a control's caption: when the help button's option bit survives placing,
 * which caption changes place the tree again, and who owns the buttons added to it. The trees are
 * built with new under a window on the stack, and the window's end deletes them. Placings and
 * deletions are observed through small subclasses that count.
 */
#include "framework/controls/YCaptionButton.h"
#include "tests/framework/controls/YControlTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Counts its placings. The tests compare with a count taken earlier instead of a fixed number, so
// it does not matter how often one change places the control.
class Placed : public YTestControl
{
public:
    using YTestControl::YTestControl;
    void OnPlaced() override
    {
        ++placings;
        YTestControl::OnPlaced();
    }
    int32_t placings = 0;
};

// One row sets up a panel with a single child. The rule flag can sit on either: on the child it
// keeps the panel's button even without help text, on the panel it makes the child's help
// irrelevant.
struct HelpCase
{
    const char* name;
    int32_t captionType;
    const char* help;
    const char* childHelp;
    bool childRule;
    bool ownRule;
    bool parentHelp;
    bool childVisible;
    bool keepsButton;
};

TEST(YControlCaption, TheHelpButtonStaysOnlyWhenThereIsHelp)
{
    // The last row has caption type 0: there the bit stays although nobody has help, so the button
    // is only dropped from a panel that has a caption.
    const HelpCase cases[] = {
        {"no help", 2, "", "", false, false, false, true, false},
        {"own help", 2, "Adjusts the gain.", "", false, false, false, true, true},
        {"a child's help", 2, "", "Child help.", false, false, false, true, true},
        {"a hidden child's help", 2, "", "Child help.", false, false, false, false, false},
        {"a child with the rule", 2, "", "", true, false, false, true, true},
        {"own rule ignores children", 2, "", "Child help.", false, true, false, true, false},
        {"help from the parent", 2, "", "", false, false, true, true, true},
        {"no caption", 0, "", "", false, false, false, true, true},
    };
    for (const HelpCase& k : cases) {
        SCOPED_TRACE(k.name);
        YTestWindow window;
        auto* panel = new YTestControl(&window, 50, 30);
        auto* child = new YTestControl(panel, 10, 10);
        panel->SetCaptionType(k.captionType);
        panel->SetHelp(k.help);
        child->SetHelp(k.childHelp);
        child->SetFlag(YControl::FlagHelpButtonRule, k.childRule);
        child->SetVisible(k.childVisible);
        panel->SetFlag(YControl::FlagHelpButtonRule, k.ownRule);
        panel->SetFlag(YControl::FlagUseParentHelp, k.parentHelp);
        // Texts, flags and visibility are all set before placing, because the options checked
        // below are the ones placing leaves behind.
        window.PlaceTree();
        EXPECT_EQ((panel->GetCaptionOptions() & YControl::CaptionHelpButton) != 0, k.keepsButton);
        // With the help bit masked out on both sides, the other bits of 15 must still be set,
        // whatever became of the button.
        EXPECT_EQ(panel->GetCaptionOptions() & ~YControl::CaptionHelpButton, 15 & ~YControl::CaptionHelpButton);
    }
}

TEST(YControlCaption, ACaptionChangeReplacesTheTreeOnlyWhenSomethingChanged)
{
    YTestWindow window;
    auto* panel = new Placed(&window, 50, 30);
    window.PlaceTree();
    const int32_t placed = panel->placings;
    panel->SetCaption("abc", 1);
    EXPECT_EQ(Text(panel->GetCaption()), "abc");
    EXPECT_EQ(panel->GetCaptionType(), 1);
    const int32_t afterFirst = panel->placings;
    EXPECT_GT(afterFirst, placed);
    // The same text and type again must cost no placing.
    panel->SetCaption("abc", 1);
    EXPECT_EQ(panel->placings, afterFirst);
    // Letter case counts: a recased name is shown.
    panel->SetCaption("Abc", 1);
    EXPECT_EQ(Text(panel->GetCaption()), "Abc");
    EXPECT_GT(panel->placings, afterFirst);
    panel->SetCaption("Abc", 2);
    EXPECT_EQ(panel->GetCaptionType(), 2);
    const int32_t beforeOptions = panel->placings;
    // Writing back the current options is no change either, whereas 2 differs from them and is
    // stored as given.
    panel->SetCaptionOptions(panel->GetCaptionOptions());
    EXPECT_EQ(panel->placings, beforeOptions);
    panel->SetCaptionOptions(2);
    EXPECT_EQ(panel->GetCaptionOptions(), 2);
    EXPECT_GT(panel->placings, beforeOptions);
}
} // namespace

namespace
{
// Tells when it is deleted.
class WatchedCaptionButton : public YCaptionButton
{
public:
    WatchedCaptionButton(const char* id, int& deleted) : YCaptionButton(YString(id), YString(id), -1, false), deleted(deleted) {}
    ~WatchedCaptionButton() override { ++deleted; }
    // Refers to the test's counter, which has to outlive the button; the test therefore declares
    // it outside the window's block.
    int& deleted;
};
} // namespace

TEST(YControlCaptionButtonsTest, TheControlKeepsItsCaptionButtonsInOrderAndDeletesThem)
{
    int deleted = 0;
    {
        YWindow window;
        auto* panel = new YControl(&window);
        auto* first = new WatchedCaptionButton("first", deleted);
        auto* second = new WatchedCaptionButton("second", deleted);
        panel->AddCaptionButton(first);
        panel->AddCaptionButton(second);
        // Fatal on failure, since the next lines index both entries.
        ASSERT_EQ(panel->GetCaptionButtons().size(), 2u);
        EXPECT_EQ(panel->GetCaptionButtons()[0].get(), first);
        EXPECT_EQ(panel->GetCaptionButtons()[1].get(), second);
        // Defaults: shown, unswitchable once switchable, enabled.
        EXPECT_TRUE(first->Has(YCaptionButton::Visible));
        EXPECT_TRUE(first->Has(YCaptionButton::Unswitchable));
        EXPECT_TRUE(first->Has(YCaptionButton::Enabled));
        EXPECT_FALSE(first->Has(YCaptionButton::Switchable));
        // Inserting puts a button at its position; past the end it goes last.
        auto* front = new WatchedCaptionButton("front", deleted);
        auto* last = new WatchedCaptionButton("last", deleted);
        panel->InsertCaptionButton(0, front);
        // Three buttons are present at this point, so 99 lies past the end and the button is
        // appended.
        panel->InsertCaptionButton(99, last);
        std::vector<std::string> order;
        for (const auto& button : panel->GetCaptionButtons())
            order.push_back(Text(button->identifier));
        EXPECT_EQ(order, (std::vector<std::string>{"front", "first", "second", "last"}));
        // Inserting moves the entries about but must not delete a button.
        EXPECT_EQ(deleted, 0);
    }
    // The end of the window deletes the panel and with it the four buttons, each exactly once.
    EXPECT_EQ(deleted, 4);
}
