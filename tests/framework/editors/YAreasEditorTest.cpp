/*
 * Drives the areas editor through its list, name field, trackers and switch boxes, and checks that
 * they stay in step with the one YAreaSet it edits. Edits go straight into that set. The selected
 * area is bound to the properties panel, which is disabled while there is no area. Notified() is
 * often called between an action and its check, with its count unused.
 */
#include "framework/editors/YAreasEditor.h"

#include "framework/controls/YPanel.h"
#include "framework/io/YXmlItem.h"
#include "framework/widgets/YCheckBox.h"
#include "framework/widgets/YEdit.h"
#include "framework/widgets/YTracker.h"
#include "tests/framework/editors/YEditorsTestSupport.h"
#include "tests/framework/widgets/YWidgetTestSupport.h"

#include <gtest/gtest.h>

namespace {

class AreasEditorTest : public WidgetTest
{
protected:
    // The editor works on the fixture's set, which outlives it because the returned pointer is
    // local to each test. Watching starts before the tree is placed, so anything that placing
    // raises is counted too.
    std::unique_ptr<YAreasEditor> Make()
    {
        auto editor = std::make_unique<YAreasEditor>(&window, "QuindleAreasEditor", set);
        editor->SetFlag(YControl::FlagAutoMinimalSize, false);
        editor->SetSizeX(600);
        editor->SetSizeY(400);
        notified.Watch(*editor);
        editor->PlaceTree();
        return editor;
    }
    YAreaSet set;
};

TEST_F(AreasEditorTest, AddCreatesADefaultAreaReadyToBeNamed)
{
    auto editor = Make();
    EXPECT_FALSE(editor->Properties()->GetFlag(YControl::FlagEnabled));  // nothing to show
    editor->AddArea();
    ASSERT_EQ(set.areas.size(), 1u);
    const YArea& a = set.areas[0];
    EXPECT_EQ(Text(a.name), "Undefined");
    EXPECT_DOUBLE_EQ(a.lowerLogFrequency, 2);
    EXPECT_DOUBLE_EQ(a.upperLogFrequency, 2);
    EXPECT_EQ(a.color, YColor(255, 0, 0, 100));
    EXPECT_EQ(a.row, 0);
    EXPECT_EQ(a.height, 1);
    EXPECT_TRUE(a.Enabled());
    EXPECT_EQ(editor->List()->GetSelectedIndex(), 0);
    EXPECT_EQ(editor->List()->GetItemState(0) & YListItemState::CheckMask, 3u);
    EXPECT_EQ(editor->BoundArea(), 0);
    EXPECT_TRUE(editor->Properties()->GetFlag(YControl::FlagEnabled));
    EXPECT_TRUE(editor->NameEdit()->HasFocus());
    EXPECT_EQ(Text(editor->NameEdit()->GetText()), "Undefined");
    EXPECT_GE(Notified(), 1);

    // Typing names the area and its list entry at once.
    editor->NameEdit()->SetText("Kick");
    editor->NameEdit()->PostNotify();
    Notified();
    EXPECT_EQ(Text(set.areas[0].name), "Kick");
    EXPECT_EQ(Text(editor->List()->GetItemText(0)), "Kick");

    // The row and height trackers edit the selected area.
    editor->Tracker("Height")->GetValue()->SetDisplayText("3");
    EXPECT_EQ(set.areas[0].height, 3);
    editor->Tracker("Row")->GetValue()->SetDisplayText("40");
    EXPECT_EQ(set.areas[0].row, 16);  // held inside 0 ... 16
}

TEST_F(AreasEditorTest, ChecksAndDeletionReachTheSet)
{
    auto editor = Make();
    editor->AddArea();
    editor->AddArea();
    // A new area starts with check bits 3. The first toggle clears them and the second sets 1, not
    // 3, so a checked area can hold either value.
    editor->List()->ToggleItemCheck(0, true);
    Notified();
    EXPECT_FALSE(set.areas[0].Enabled());
    YXmlItem stored;
    set.areas[0].Serialize(stored, true);
    EXPECT_EQ(Text(stored.GetAttribute("Enabled")), "0");
    editor->List()->ToggleItemCheck(0, true);
    Notified();
    EXPECT_EQ(set.areas[0].flags & 3, 1);

    editor->List()->SetSelectedIndex(1, false);
    // Brings the editor in line with the selection made in code before DeleteArea acts on it. The
    // second deletion follows without a new selection, so the first must leave the remaining area
    // as the current one.
    editor->Refresh();
    editor->DeleteArea();
    ASSERT_EQ(set.areas.size(), 1u);
    editor->DeleteArea();
    EXPECT_TRUE(set.areas.empty());
    EXPECT_FALSE(editor->Properties()->GetFlag(YControl::FlagEnabled));
    EXPECT_EQ(Text(editor->NameEdit()->GetText()), "");
    editor->DeleteArea();  // an empty list: nothing
    EXPECT_EQ(editor->BoundArea(), -1);
}

TEST_F(AreasEditorTest, PresetsStoreTheSetAndLoadingReplacesEveryArea)
{
    auto editor = Make();
    editor->AddArea();
    YXmlItem preset;
    ASSERT_TRUE(editor->StorePreset(preset));
    // Default settings: no set attributes, only the item.
    EXPECT_EQ(preset.GetAttributeCount(), 0);
    ASSERT_EQ(preset.GetSubItemCount(), 1);
    EXPECT_EQ(Text(preset.GetSubItem(0)->GetAttribute("Color")), "FF000064");

    Notified();
    // The root is called p here and Areas elsewhere: loading does not depend on that name.
    auto other = ParseXml("<p RowHeight=\"30\" FromTop=\"1\"><Item Name=\"Bass\"/><Item Name=\"Lead\" Row=\"2\"/></p>");
    ASSERT_TRUE(editor->LoadPreset(*other));
    ASSERT_EQ(set.areas.size(), 2u);
    EXPECT_EQ(Text(set.areas[1].name), "Lead");
    EXPECT_EQ(set.rowHeight, 30);
    EXPECT_TRUE(set.fromTop);
    EXPECT_EQ(editor->Box("FromTop")->GetCheck(), 1);
    EXPECT_EQ(editor->List()->GetItemCount(), 2);
    // One load raises one notification, although it replaces the areas and two settings. The
    // Notified() call before it used up what AddArea had raised.
    EXPECT_EQ(Notified(), 1);

    // A switch box writes the set.
    editor->Box("InvertRows")->Toggle();
    Notified();
    EXPECT_TRUE(set.invertRows);
}

} // namespace
