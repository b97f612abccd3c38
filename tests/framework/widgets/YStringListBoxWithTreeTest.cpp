/*
 * Covers a chooser that offers named values either in one plain list or, once entries carry a
 * group path, in a tree beside a list. Entries are added first and the chooser is then placed,
 * after which the tests check which of the two forms is visible. Selecting a value makes its group
 * current and fills the list from that group, and choosing a group in the tree does the same from
 * the other side. The last test runs a real modal window on the headless window system and
 * confirms it with a double click.
 */
#include "framework/core/YException.h"
#include "framework/widgets/YSplitter.h"
#include "framework/widgets/YStringListBoxWithTree.h"
#include "framework/widgets/YTreeControl.h"
#include "tests/framework/widgets/YWidgetTestSupport.h"

#include <string>
#include <vector>

namespace
{
class ChooserTest : public WidgetTest
{
protected:
    YStringListBoxWithTree& Make()
    {
        chooser = new YStringListBoxWithTree(&window, "chooser", "All");
        return *chooser;
    }
    // Kept apart from Make, so that a test can add its entries before the chooser is placed.
    void Show() { Place(*chooser, 0, 0, 300, 200); }
    // Copies the rows in display order, so one comparison checks content, order and count.
    static std::vector<std::string> Texts(YStringListBox& list)
    {
        std::vector<std::string> texts;
        for (int32_t i = 0; i < list.GetItemCount(); ++i)
            texts.push_back(Text(list.GetItemText(i)));
        return texts;
    }
    YStringListBoxWithTree* chooser = nullptr;
};

TEST_F(ChooserTest, WithoutGroupsOneListShowsEveryEntryOnceAValueIsSelected)
{
    auto& c = Make();
    int32_t value = 0;
    // The values are 0, 10 and 20 for the three texts, so a value cannot be mistaken for a row
    // index.
    for (const char* text : {"Alpha", "Beta", "Gamma"})
    {
        c.AddString(YString(), u'/', text, value);
        value += 10;
    }
    Show();
    EXPECT_TRUE(c.GetSingleList()->IsShowing());
    EXPECT_FALSE(c.GetSplitter()->IsVisible());
    EXPECT_EQ(c.GetShownList(), c.GetSingleList());
    // No current group yet: nothing listed, no value.
    EXPECT_EQ(c.GetSingleList()->GetItemCount(), 0);
    // 0 is also the value of "Alpha", so this result alone does not prove that nothing is
    // selected. The empty list checked above does.
    EXPECT_EQ(c.GetSelectedValue(), 0);
    c.SelectValue(20);
    EXPECT_EQ(Texts(*c.GetSingleList()), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(c.GetSingleList()->GetSelectedIndex(), 2);
    EXPECT_EQ(c.GetSelectedValue(), 20);
    // Caught by hand because the message is checked too, not just the exception type. ADD_FAILURE
    // reports the case where nothing is thrown.
    try
    {
        c.SelectValue(99);
        ADD_FAILURE() << "no error";
    }
    catch (const YException& error)
    {
        EXPECT_EQ(Text(error.Message()), "Unknown item to set.");
    }
    // The failed call leaves the earlier selection in place.
    EXPECT_EQ(c.GetSelectedValue(), 20);
}

TEST_F(ChooserTest, GroupsFormATreeAndTheListShowsTheCurrentGroup)
{
    auto& c = Make();
    // The path is split at the given separator and missing groups are created on the way.
    // "Filters/Low" is used twice but must give one node, and "Filters" itself can hold entries
    // beside its subgroups.
    c.AddString("Filters/Low", u'/', "LP 12", 10);
    c.AddString("Filters/High", u'/', "HP 12", 11);
    c.AddString("Filters/Low", u'/', "LP 24", 13);
    c.AddString(YString(), u'/', "Bypass", 0);
    c.AddString("Filters", u'/', "All-pass", 12);
    Show();
    EXPECT_TRUE(c.GetSplitter()->IsVisible());
    EXPECT_FALSE(c.GetSingleList()->IsVisible());
    EXPECT_EQ(c.GetShownList(), c.GetList());
    YTreeControlItem* root = c.GetTree()->GetRoot();
    // "Bypass" has no path and belongs to the root, so it adds no tree node.
    ASSERT_EQ(root->children.size(), 1u);
    YTreeControlItem* filters = root->children[0];
    EXPECT_EQ(Text(filters->GetText()), "Filters");
    ASSERT_EQ(filters->children.size(), 2u);
    // Groups keep the order in which they were first used, not alphabetical order.
    EXPECT_EQ(Text(filters->children[0]->GetText()), "Low");
    EXPECT_EQ(Text(filters->children[1]->GetText()), "High");

    c.SelectValue(13);
    EXPECT_EQ(c.GetTree()->GetCurrentItem(), filters->children[0]);
    // The entries appear in the order they were added, although "HP 12" came between them. A group
    // lists its own entries and not those of its neighbours.
    EXPECT_EQ(Texts(*c.GetList()), (std::vector<std::string>{"LP 12", "LP 24"}));
    EXPECT_EQ(c.GetSelectedValue(), 13);
    // Entries without a path show only while the root is current.
    c.SelectValue(0);
    EXPECT_EQ(Texts(*c.GetList()), (std::vector<std::string>{"Bypass"}));
    // Choosing a group in the tree rebuilds the list.
    c.GetTree()->SetCurrentItem(filters, true);
    Notified();
    EXPECT_EQ(Texts(*c.GetList()), (std::vector<std::string>{"All-pass"}));
    // No value was selected by hand after the group change, so the rebuilt list has selected its
    // entry by itself.
    EXPECT_EQ(c.GetSelectedValue(), 12);
}
} // namespace

#ifndef _WIN32
#include "framework/graphics/headless/YWindowSystemHeadless.h"

namespace
{
// A double click on an item of the showing list confirms the window.
TEST(ChooserWindowTest, ADoubleClickOnAnItemConfirms)
{
    auto* system = new YWindowSystemHeadless();
    YWindows* windows = YWindows::Create(nullptr, new YTexturedStyle(), system);
    ASSERT_NE(windows, nullptr);
    system->SetManualClock(true);
    {
        // The inner block destroys the chooser window before the window manager is deleted at the
        // end.
        YStringListBoxWithTreeWindow window("chooser", "Choose", "All");
        window.SetFlag(YControl::FlagAutoMinimalSize, false);
        window.SetSizeX(320);
        window.SetSizeY(240);
        YStringListBoxWithTree& c = *window.GetChooser();
        c.AddString(YString(), u'/', "One", 1);
        c.AddString(YString(), u'/', "Two", 2);
        window.ShowWindow();
        // Without a current group the list would be empty and row 1 would not exist, so a value is
        // selected before the row's rectangle is read.
        c.SelectValue(2);
        YStringListBox& list = *c.GetSingleList();
        ASSERT_TRUE(list.IsShowing());
        const YRect row = list.GetItemRect(1);
        ASSERT_FALSE(row.IsEmpty());
        // The row rectangle is relative to the list, while injected input uses window coordinates,
        // so the list's position is added. The 5 and 2 move the point inside the row.
        const int32_t x = list.GetWindowX() + row.left + 5, y = list.GetWindowY() + row.top + 2;
        // Input queued before the loop runs it.
        system->InjectMouse(window.GetNativeWindow(), YWindowSystemHeadless::MsgLeftButtonDown, x, y);
        system->InjectMouse(window.GetNativeWindow(), YWindowSystemHeadless::MsgLeftButtonUp, x, y);
        // The second press of a double click arrives as its own message in place of another button
        // down, followed by a normal release. All four are queued in advance because ShowModal
        // does not return until the window is confirmed.
        system->InjectMouse(window.GetNativeWindow(), YWindowSystemHeadless::MsgLeftButtonDoubleClick, x, y);
        system->InjectMouse(window.GetNativeWindow(), YWindowSystemHeadless::MsgLeftButtonUp, x, y);
        EXPECT_EQ(window.ShowModal(), 1);
        EXPECT_EQ(c.GetSelectedValue(), 2);
    }
    // The global pointer is cleared first, so that it does not refer to the manager once that is
    // deleted.
    YSetGlobalWindows(nullptr);
    delete windows;
}
} // namespace
#endif
