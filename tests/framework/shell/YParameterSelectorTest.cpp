/*
 * Checks the chooser of a plug-in's parameters at two levels: first the tree-with-list control by
 * itself, then the modal YSelectParameter call that shows it in a window and answers the chosen
 * index. In the control tests SelectValue drives both halves, moving the tree to the group that
 * holds the value and the list to its row. The modal tests queue a Script step before the call,
 * since the step has to act on the window while the call is still running.
 */
#include "framework/shell/YParameterSelector.h"
#include "framework/widgets/YStringListBoxWithTree.h"
#include "framework/widgets/YTreeControl.h"
#include "tests/framework/shell/YShellWindowTestSupport.h"

#include <string>
#include <vector>

namespace {

using namespace ShellWindowTest;

// Direct children only, in tree order; a nested group is read by passing its parent item.
std::vector<std::string> ChildTexts(YTreeControlItem* item)
{
    std::vector<std::string> texts;
    for (YTreeControlItem* child : item->children)
        texts.push_back(Text(child->GetText()));
    return texts;
}

class ParameterSelectorTest : public Fixture
{
};

TEST_F(ParameterSelectorTest, EntriesAreGroupedBySectionUnderTheRoot)
{
    YStringListBoxWithTree chooser(nullptr, "chooser", "Global");
    YAddParameterEntries(chooser, *plugin);
    YTreeControlItem* root = chooser.GetTree()->GetRoot();
    const std::vector<std::string> groups = ChildTexts(root);
    // Asserted rather than expected, because the next lines index the first two groups.
    ASSERT_GE(groups.size(), 2u);
    EXPECT_EQ(groups[0], "Filter");
    EXPECT_EQ(groups[1], "Drive");
    chooser.SelectValue(Resonance);
    EXPECT_EQ(chooser.GetTree()->GetCurrentItem(), root->children[0]);
    YStringListBox& list = *chooser.GetList();
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(Text(list.GetItemText(0)), "Cutoff");
    EXPECT_EQ(Text(list.GetItemText(1)), "Resonance");
    EXPECT_EQ(list.GetSelectedIndex(), 1);
    chooser.SelectValue(Gain);
    // Gain belongs to no section, so its entry hangs on the root itself.
    EXPECT_EQ(chooser.GetTree()->GetCurrentItem(), root);
}

TEST(ParameterSelectorGroups, PathsSplitAtTheDashAndIgnoreLetterCase)
{
    YStringListBoxWithTree chooser(nullptr, "chooser", "Global");
    chooser.SetGroupsIgnoreCase(true);
    const YString separator(YParameterSectionSeparator);
    chooser.AddString("A - B", separator, "one", 1);
    chooser.AddString("A - C", separator, "two", 2);
    chooser.AddString("A - B", separator, "three", 3);
    chooser.AddString("a - b", separator, "four", 4);
    chooser.AddString("Band-pass", separator, "five", 5);
    YTreeControlItem* root = chooser.GetTree()->GetRoot();
    // A hyphen without the spaces around it separates nothing.
    EXPECT_EQ(ChildTexts(root), (std::vector<std::string>{"A", "Band-pass"}));
    EXPECT_EQ(ChildTexts(root->children[0]), (std::vector<std::string>{"B", "C"}));
    chooser.SelectValue(4);
    EXPECT_EQ(chooser.GetTree()->GetCurrentItem(), root->children[0]->children[0]);
    // "one", "three" and "four" share the branch A, B; "two" sits under C.
    EXPECT_EQ(chooser.GetList()->GetItemCount(), 3);
}

#ifndef _WIN32
TEST_F(ParameterSelectorTest, DoubleClickChoosesTheEntryCancelAnswersMinusOne)
{
    std::string root;
    Script({{"Select parameter", [&](YWindowClient* w) {
                 auto& window = Owned<YStringListBoxWithTreeWindow>();
                 YStringListBoxWithTree& chooser = *window.GetChooser();
                 root = Text(chooser.GetTree()->GetRoot()->GetText());
                 // Opened on Cutoff, in the Filter group: Resonance is the row below.
                 YStringListBox& list = *chooser.GetList();
                 ASSERT_EQ(list.GetSelectedIndex(), 0);
                 // The row's rectangle is relative to the list, so the list's window position is
                 // added to reach window coordinates.
                 const YRect row = list.GetItemRect(1);
                 const int32_t x = list.GetWindowX() + (row.left + row.right) / 2;
                 const int32_t y = list.GetWindowY() + (row.top + row.bottom) / 2;
                 System().InjectMouse(w, Headless::MsgLeftButtonDown, x, y);
                 System().InjectMouse(w, Headless::MsgLeftButtonUp, x, y);
                 System().InjectMouse(w, Headless::MsgLeftButtonDoubleClick, x, y);
                 System().InjectMouse(w, Headless::MsgLeftButtonUp, x, y);
             }}});
    EXPECT_EQ(YSelectParameter(*plugin, &owner, Cutoff), Resonance);
    EXPECT_EQ(root, "Global");

    Script({{"Select parameter", [&](YWindowClient* w) { Key(w, Escape); }}});
    // Gain was preselected, yet Escape answers -1, which cannot be mistaken for an index.
    EXPECT_EQ(YSelectParameter(*plugin, &owner, Gain), -1);
}

TEST_F(ParameterSelectorTest, AnIndexWithoutEntryOpensOnTheFirstParameter)
{
    // Neither an index nor the cancel answer -1, so a step that never ran fails the last check.
    int32_t shown = -2;
    Script({{"Select parameter", [&](YWindowClient* w) {
                 shown = Owned<YStringListBoxWithTreeWindow>().GetChooser()->GetSelectedValue();
                 ClickControl(*FindControl(Owned<YStringListBoxWithTreeWindow>(), "ok"));
                 (void)w;
             }}});
    EXPECT_EQ(YSelectParameter(*plugin, &owner, 1000), Gain);
    EXPECT_EQ(shown, Gain);
}
#endif

} // namespace
