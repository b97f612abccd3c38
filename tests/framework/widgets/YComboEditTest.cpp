// The combo edit's proposals, with the menu answered by the test.
#include "framework/core/YException.h"
#include "framework/graphics/YKeyCodes.h"
#include "framework/io/YXmlItem.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YComboEdit.h"
#include "tests/framework/widgets/YEditTestSupport.h"

namespace
{
using E = YSystemEvent;
using YKeys::Up;
using YKeys::Down;

// Replaces the menu with a prepared answer: the index of the chosen proposal, or -1 for a
// cancelled menu. It also counts the calls, so a test can tell an unopened menu from a cancelled
// one.
class AnsweredCombo : public YComboEdit
{
public:
    using YComboEdit::YComboEdit;
    int32_t ChooseItem() override
    {
        ++opened;
        return answer;
    }
    int32_t answer = -1;
    int32_t opened = 0;
};

using ComboEditTest = EditTest;

TEST_F(ComboEditTest, ProposalsComeFromCodeAndXml)
{
    auto* combo = new AnsweredCombo(&window, "combo", YString("default"));
    Place(*combo, 10, 10, 120, 20);
    EXPECT_EQ(Text(combo->GetMenuButton()->GetID()), "Menu");
    EXPECT_EQ(combo->GetMenuButton()->GetIcon(), YComboEdit::IconDown);
    YStringList texts;
    for (const char* text : {"Default", "Bright", "Dark"})
        texts.Append(YString(text));
    EXPECT_EQ(combo->SetItems(texts), 3);

    YXmlItem element("comboedit");
    element.SetAttribute("text", "Warm");
    YXmlItem* items = element.AddSubItem("items");
    for (const char* text : {"Warm", "Cold"})
        items->AddSubItem("item")->SetAttribute("text", text);
    combo->LoadProperties(element);
    EXPECT_EQ(Text(combo->GetText()), "Warm");
    // The two described items replace the three set by code; they are not added to them.
    ASSERT_EQ(combo->GetItems().Count(), 2);
    EXPECT_EQ(Text(combo->GetItems()[1]), "Cold");

    // An item without text fails and keeps the proposals.
    items->AddSubItem("item");
    // The third item has no text. The count stays 2, so the new list may take the place of the old
    // one only after every item has been read.
    EXPECT_THROW(combo->LoadProperties(element), YException);
    EXPECT_EQ(combo->GetItems().Count(), 2);
    // A description without items empties the list.
    YXmlItem bare("comboedit");
    combo->LoadProperties(bare);
    EXPECT_EQ(combo->GetItems().Count(), 0);
}

TEST_F(ComboEditTest, ChoicesSetTheTextWithoutNotifying)
{
    auto* combo = new AnsweredCombo(&window, "combo", YString("default"));
    Place(*combo, 10, 10, 120, 20);
    combo->SetFocus();
    YStringList texts;
    for (const char* text : {"Default", "Bright"})
        texts.Append(YString(text));
    combo->SetItems(texts);
    combo->SetCursorPos(3);
    // The selection makes a cancel visible: it has to survive the first two rows, while a real
    // choice drops it. The cancelled rows therefore come first.
    combo->SetSelection(0, 3);
    Notified();
    struct Case
    {
        const char* name;
        uint32_t key;
        // Two proposals exist, so 7 lies outside the list and has to be treated like -1.
        int32_t answer;
        const char* text;
        bool selection;
    } cases[] = {
        // Up and Down open the menu; a cancel changes nothing.
        {"cancelled by up", Up, -1, "default", true},
        {"index out of the list", Down, 7, "default", true},
        // The text recased by the choice is taken (an exact comparison).
        {"recased", Down, 0, "Default", false},
        {"other", Up, 1, "Bright", false},
    };
    int32_t opened = 0;
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        combo->answer = k.answer;
        EXPECT_NE(Key(k.key), 0);
        // The release of the key is taken as well but must not open the menu a second time, which
        // the count below shows.
        EXPECT_NE(combo->OnEvent(WidgetKey(E::KeyUp, k.key)), 0);
        EXPECT_EQ(combo->opened, ++opened);
        EXPECT_EQ(Text(combo->GetText()), k.text);
        EXPECT_EQ(combo->HasSelection(), k.selection);
    }
    // The button opens it too.
    combo->answer = 0;
    combo->GetMenuButton()->OnClick(0, 0);
    // The button's click reaches the combo through the event queue, so the queue has to run before
    // the count is read.
    windows->ProcessEvents();
    EXPECT_EQ(combo->opened, ++opened);
    EXPECT_EQ(Text(combo->GetText()), "Default");
    EXPECT_EQ(Notified(), 0);
    // Up opens the menu also in multi-line mode.
    combo->SetMultiLine(true);
    // The answer is still 0 here; what counts is that the menu opens although the text may now
    // have several lines.
    Key(Up);
    EXPECT_EQ(combo->opened, ++opened);
}
} // namespace
