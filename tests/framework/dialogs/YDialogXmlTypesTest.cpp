/*
 * Loads a window description holding a directory tree, a file list and a file selector, and checks
 * that each element becomes its control with the written attributes applied.
 */
#include "framework/controls/YLayout.h"
#include "framework/dialogs/YDialogXmlTypes.h"
#include "framework/dialogs/YDirectoryTreeControl.h"
#include "framework/dialogs/YFileListBox.h"
#include "framework/dialogs/YFileSelector.h"
#include "tests/framework/controls/YDescriptionTestSupport.h"
#include "tests/framework/dialogs/YDialogTestSupport.h"

namespace
{
using DialogDescriptionTest = DialogTest;

TEST_F(DialogDescriptionTest, BrowserControlsComeFromTheirElements)
{
    // Done before the description is loaded, since loading is what creates the controls from their
    // elements.
    YDialogXmlTypes::Install();
    auto element = ParseDescription("<w><vertical>"
                                    "<directorytree id='tree' showroot='0' itemchecks='1' minvisiblerows='7'/>"
                                    "<FileListBox id='files' multiselect='1' minvisiblerows='5'/>"
                                    "<fileselector id='selector'/>"
                                    "</vertical></w>");
    owner.LoadProperties(*element);
    // The dynamic cast gives null both for a missing id and for a control of another type, so one
    // check covers both.
    auto* tree = dynamic_cast<YDirectoryTreeControl*>(ChildById(owner, "tree"));
    auto* files = dynamic_cast<YFileListBox*>(ChildById(owner, "files"));
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(files, nullptr);
    EXPECT_TRUE(tree->GetRootPath().IsEmpty()); // the drives
    EXPECT_FALSE(tree->showRoot);
    EXPECT_TRUE(tree->itemChecks);
    EXPECT_EQ(tree->minimalVisibleRows, 7);
    EXPECT_TRUE(files->multiSelect);
    EXPECT_NE(dynamic_cast<YFileSelector*>(ChildById(owner, "selector")), nullptr);
    // The vertical element becomes the window's first layout, and all three controls are in it.
    EXPECT_EQ(owner.GetLayouts().at(0)->GetControlCount(), 3);
}
} // namespace
