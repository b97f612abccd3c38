/*
 * Exercises the file selector, which joins a directory tree and a file list so that the folder
 * chosen in the tree decides what the list shows. Paths given to it are relative to its root
 * folder, and file names are matched without regard to case. The tests change the disk, the tree
 * or the filters, then check the list's rows, its selection and the events sent out. Tests that
 * count events call Deliver before reading a counter.
 */
#include "framework/dialogs/YDirectoryTreeControl.h"
#include "framework/dialogs/YFileListBox.h"
#include "framework/dialogs/YFileSelector.h"
#include "framework/io/YXmlItem.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YSplitter.h"
#include "tests/framework/dialogs/YFileBrowserTestSupport.h"

namespace
{
std::vector<std::string> ButtonIds(const YControl& control)
{
    std::vector<std::string> ids;
    // Looks at direct children only and keeps their order, so the expected ids must be listed in
    // the order the buttons were added; a control without buttons gives an empty vector.
    for (YControl* child : control.Children())
        if (dynamic_cast<YButton*>(child) != nullptr)
            ids.push_back(Text(child->GetID()));
    return ids;
}

// Counts the deliveries of an event.
class Counter : public YEventTarget
{
public:
    void Notify(const YOnNotifyParams&) { ++count; }
    void Click(const YOnClickParams&) { ++count; }
    int count = 0;
};

class FileSelectorTest : public FileBrowserTest
{
protected:
    // Runs the window system's pending events, so that notifications still waiting in the queue
    // reach their targets before a test reads its counters.
    void Deliver() { windows->ProcessEvents(); }
};

TEST_F(FileSelectorTest, FlagsChooseButtonsIconsCaptionsAndTheSplitter)
{
    // The sets differ in the number of patterns, one against two, because that number affects
    // whether the list shows icons.
    YFileFilters one, two;
    AddFilter(one, "Presets", "xml");
    AddFilter(two, "Presets", "xml;fxp");
    struct Case
    {
        const char* name;
        uint8_t flags;
        const YFileFilters* filters;
        std::vector<std::string> treeButtons, listButtons;
        // With the default flags, icons are off for one pattern and on for two; the third case
        // shows a flag value that keeps them on for one.
        bool folderSettings, icons, splitter, captions;
    } cases[] = {
        {"default flags, one pattern", YFileSelector::DefaultFlags, &one, {"create", "rename", "delete"},
         {"rename", "delete"}, true, false, true, false},
        {"default flags, two patterns", YFileSelector::DefaultFlags, &two, {"create", "rename", "delete"},
         {"rename", "delete"}, true, true, true, false},
        {"icons kept for one pattern", 0x20, &one, {}, {}, false, true, true, false},
        {"list only with captions", 0x81, nullptr, {}, {}, false, false, false, true},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        YFileSelector selector(&owner, "fileselector", Path(), k.filters, k.flags);
        EXPECT_EQ(Text(selector.GetTree().GetID()), "DirectoryTree");
        EXPECT_EQ(Text(selector.GetList().GetID()), "FileList");
        EXPECT_EQ(ButtonIds(selector.GetTree()), k.treeButtons);
        EXPECT_EQ(ButtonIds(selector.GetList()), k.listButtons);
        // The tree's row height serves as the visible sign of folder settings: it equals the icon
        // height just when they are expected.
        EXPECT_EQ(selector.GetTree().itemHeight == YDirectoryTreeControl::IconRowHeight, k.folderSettings);
        EXPECT_EQ(selector.GetList().ShowsIcons(), k.icons);
        EXPECT_EQ(selector.GetSplitter() != nullptr, k.splitter);
        // Without a splitter the tree still exists and can be asked for, but it is hidden.
        EXPECT_EQ(selector.GetTree().GetFlag(YControl::FlagVisible), k.splitter);
        EXPECT_EQ(Text(selector.GetTree().GetCaption()), k.captions ? "Directory tree" : "");
        EXPECT_EQ(Text(selector.GetList().GetCaption()), k.captions ? "Available files" : "");
        EXPECT_EQ(selector.GetTree().minimalVisibleRows, 4);
        EXPECT_EQ(selector.GetList().minVisibleRows, 4);
        // The list-only case has a null splitter, so its cells can't be read there.
        if (k.splitter)
        {
            EXPECT_EQ(selector.GetSplitter()->CellAt(0, 0).control, &selector.GetTree());
            EXPECT_EQ(selector.GetSplitter()->CellAt(1, 0).control, &selector.GetList());
        }
    }
}

TEST_F(FileSelectorTest, TheRootIsCreatedAndTheListFollowsTheTree)
{
    // Neither "Presets" nor "User" is made by the test beforehand; the constructor has to create
    // the whole chain.
    YFileSelector selector(&owner, "fileselector", Path(u"Presets/User"), nullptr, 0);
    EXPECT_TRUE(std::filesystem::is_directory(At(u"Presets/User")));
    EXPECT_EQ(selector.GetList().GetItemCount(), 0);

    Write(u"Presets/User/a.xml");
    Write(u"Presets/User/Bank/b.xml");
    // The file was written after the selector was built, so it takes this refill to show it. The
    // argument names the file to select, here in a different case from the one on disk.
    selector.UpdateFileList("A.XML");
    EXPECT_TRUE(selector.GetList().GetFlag(YControl::FlagEnabled));
    EXPECT_EQ(Units(selector.GetSelectedFileName()), u"a.xml");

    // "Bank" is relative to the root, and the file is selected after the list has been filled from
    // that folder.
    selector.SetPath("Bank", "b.xml");
    EXPECT_EQ(Units(selector.GetPath()), u"Bank");
    EXPECT_EQ(Units(selector.GetAbsolutePath()), Units(Path(u"Presets/User/Bank")));
    EXPECT_EQ(Units(selector.GetRootPath()), Units(Path(u"Presets/User")));
    EXPECT_EQ(Units(selector.GetSelectedFileName()), u"b.xml");

    // The folder vanished: the list is emptied and disabled, and comes back with it.
    std::filesystem::remove_all(At(u"Presets/User/Bank"));
    // An empty name asks for no particular file; the call must cope with the missing folder
    // without throwing.
    selector.UpdateFileList(YString());
    EXPECT_FALSE(selector.GetList().GetFlag(YControl::FlagEnabled));
    EXPECT_EQ(selector.GetList().GetItemCount(), 0);
    Write(u"Presets/User/Bank/c.xml");
    selector.UpdateFileList(YString());
    EXPECT_TRUE(selector.GetList().GetFlag(YControl::FlagEnabled));
    // One row, because b.xml went with the removed folder and c.xml alone was written since.
    EXPECT_EQ(selector.GetList().GetItemCount(), 1);
}

TEST_F(FileSelectorTest, ItsHelpDescribesTheKindNotTheInstance)
{
    YFileSelector selector(&owner, "fileselector", Path(), nullptr, 0);
    // The kind's description, so that the control reference lists it; the
    // help text stays the window author's.
    EXPECT_TRUE(selector.GetHelpText().IsEmpty());
    EXPECT_TRUE(selector.HasItemHelp());
    YXmlItem document("help");
    selector.GetHelp(document);
    EXPECT_EQ(Text(document.GetAttribute("controlname")), "File selector");
    EXPECT_FALSE(document.GetAttribute("control").IsEmpty());
    // The attribute is absent, not merely empty, as long as no help text has been set.
    EXPECT_FALSE(document.HasAttribute(YString("info")));
    selector.SetHelp("Pick a preset.");
    // A fresh item, so that the attributes checked below come from this call and not from the
    // earlier one.
    YXmlItem own("help");
    selector.GetHelp(own);
    EXPECT_EQ(Text(own.GetAttribute("info")), "Pick a preset.");
    EXPECT_EQ(Text(own.GetAttribute("controlname")), "File selector");
}

TEST_F(FileSelectorTest, TreeSelectionRefillsTheListAndTellsTheOwner)
{
    Write(u"Kit/snare.wav");
    Write(u"top.wav");
    YFileSelector selector(&owner, "fileselector", Path(), nullptr, 0);
    Counter changed, general;
    selector.OnDirectoryChange.Connect(&changed, &Counter::Notify);
    selector.OnNotify.Connect(&general, &Counter::Notify);
    selector.GetTree().SelectPath("Kit", true);
    Deliver();
    // A single selection must tell of the folder change exactly once, whereas the general
    // notification may also be raised for other reasons and is only required to arrive.
    EXPECT_EQ(changed.count, 1);
    EXPECT_GE(general.count, 1);
    ASSERT_EQ(selector.GetList().GetItemCount(), 1);
    EXPECT_EQ(Units(selector.GetList().GetList()->Get(0)->fileName), u"snare.wav");
}

TEST_F(FileSelectorTest, ChoosingAFilePostsOnceAndKeepsTheSelection)
{
    // Gives "Bank" a subfolder, so that a selector which wrongly moved on into it would show up in
    // the path check below.
    Write(u"Bank/inner/deep.xml");
    Write(u"Bank/one.xml");
    YFileSelector selector(&owner, "fileselector", Path(), nullptr, 0);
    Counter chosen;
    selector.OnFileChosen.Connect(&chosen, &Counter::Notify);
    selector.SetPath("Bank", YString());
    selector.GetList().SetSelectedIndex(0, false);
    // Called directly in place of a mouse event; it acts on the entry made current on the line
    // before.
    selector.OnFileDoubleClick();
    Deliver();
    EXPECT_EQ(chosen.count, 1);
    EXPECT_EQ(Units(selector.GetPath()), u"Bank");
    EXPECT_EQ(Units(selector.GetSelectedFileName()), u"one.xml");
}

TEST_F(FileSelectorTest, FiltersRefillKeepingTheCurrentFile)
{
    for (const char16_t* name : {u"a.xml", u"b.fxp", u"c.xml"})
        Write(name);
    YFileFilters xml, all;
    AddFilter(xml, "Presets", "xml");
    AddFilter(all, "All", "");
    YFileSelector selector(&owner, "fileselector", Path(), &all, 0);
    selector.UpdateFileList("c.xml");
    EXPECT_EQ(selector.GetList().GetItemCount(), 3);
    // Dropping b.fxp moves c.xml from index 2 to 1, so the selection has to be kept by name. The
    // single pattern also hides extensions, which is why the shown name becomes "c".
    selector.SetFilters(&xml);
    EXPECT_EQ(selector.GetList().GetItemCount(), 2);
    EXPECT_EQ(Units(selector.GetSelectedFileName()), u"c.xml");
    EXPECT_EQ(Units(selector.GetList().GetSelectedShownName()), u"c");
}

TEST_F(FileSelectorTest, StateRestoresTheFolderThenTheFileInIt)
{
    Write(u"Bank/a.xml");
    Write(u"Bank/b.xml");
    Write(u"Other/z.xml");
    // Declared outside the block so that it outlives the first selector, which is destroyed before
    // the second one loads the state.
    YXmlItem state("fileselector");
    {
        YFileSelector selector(&owner, "fileselector", Path(), nullptr, 0);
        selector.SetPath("Bank", "b.xml");
        selector.SaveState(state);
    }
    YFileSelector restored(&owner, "fileselector", Path(), nullptr, 0);
    // Starts from another folder, so that LoadState has real work to do. Because b.xml exists only
    // in "Bank", the folder must be restored and listed before the file can be selected.
    restored.SetPath("Other", YString());
    restored.LoadState(state);
    EXPECT_EQ(Units(restored.GetPath()), u"Bank");
    EXPECT_EQ(Units(restored.GetSelectedFileName()), u"b.xml");
}

TEST_F(FileSelectorTest, MultiSelectionLeavesOnlyTheSelectedFile)
{
    for (const char16_t* name : {u"a.xml", u"b.xml", u"c.xml"})
        Write(name);
    YFileSelector selector(&owner, "fileselector", Path(), nullptr, 0);
    selector.GetList().multiSelect = true;
    selector.UpdateFileList(YString());
    // Starts with all three rows selected, so that SelectFile has to clear the others and not just
    // add its own.
    selector.GetList().SelectAll(true, false);
    selector.SelectFile("B.xml");
    EXPECT_EQ(selector.GetList().GetSelectedIndex(), 1);
    // Each row's own flag is checked as well, since the selected index alone would not reveal
    // a.xml or c.xml staying selected.
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ((selector.GetList().GetItemState(i) & YListItemState::Selected) != 0, i == 1) << i;
}
} // namespace
