/*
 * Runs the directory tree against real folders that each test makes below the fixture's path. It
 * covers when folders are read, how paths and nodes map to each other, icons and settings kept
 * inside folders, saved state, and the commands that create, rename and delete folders. A node
 * lists its folder when its children are first looked at and keeps that list until it is
 * collapsed. The tests therefore ask ChildrenRead before they touch the children, and the order of
 * disk changes and tree calls matters. Commands that would open a dialog get their answers from
 * ScriptedPrompts, which also records what was asked.
 */
#include "framework/dialogs/YDirectoryTreeControl.h"
#include "framework/dialogs/YFolderDecoration.h"
#include "framework/dialogs/YShellIcon.h"
#include "framework/graphics/YBitmap.h"
#include "framework/io/YEnumNames.h"
#include "framework/io/YXmlItem.h"
#include "tests/framework/dialogs/YFileBrowserTestSupport.h"

namespace
{
class DirectoryTreeTest : public FileBrowserTest
{
protected:
    // A one-colour picture of a side as a ".directoryicon".
    void Icon(const std::u16string& folder, uint32_t colour, int32_t side = 16) const
    {
        // Makes the folder if need be, as the picture is saved into it.
        Folder(folder);
        YBitmap picture(side, side);
        std::fill(picture.Pixels(), picture.Pixels() + side * side, colour);
        picture.SavePNGToFile(Path(folder + u"/.directoryicon"));
    }
    // Going through the children reads a folder that was not read yet, so a call here changes the
    // node's state. Check ChildrenRead first where that matters.
    static std::vector<std::u16string> Names(YDirectoryTreeDynamic* node)
    {
        std::vector<std::u16string> names;
        for (YDirectoryTreeDynamic* child : node->children)
            names.push_back(Units(child->name));
        return names;
    }
    // Gives 0 for a node without an icon. The colours used by the tests are opaque and so never 0,
    // which keeps "no icon" apart from every picture.
    static uint32_t IconColour(const YDirectoryTreeDynamic* node)
    {
        return node->icon.Width() > 0 ? node->icon.GetPixel(0, 0) : 0;
    }
};

TEST_F(DirectoryTreeTest, FoldersAreReadOnlyWhenNeededAndAgainAfterCollapsing)
{
    Folder(u"Bass");
    Folder(u"drums/kicks");
    Write(u"drums/loop.wav");
    Write(u"top.txt");
    YDirectoryTreeControl tree(&owner, "DirectoryTree", Path(), false, false);
    YDirectoryTreeDynamic* root = tree.GetRoot();
    ASSERT_NE(root, nullptr);
    // The root is not read by the constructor. The names on the next line are what makes it list
    // its folder, and top.txt is missing from them because this tree shows folders only.
    EXPECT_FALSE(root->ChildrenRead());
    EXPECT_EQ(Names(root), (std::vector<std::u16string>{u"Bass", u"drums"}));

    YDirectoryTreeDynamic* drums = tree.FindPath("drums", false);
    ASSERT_NE(drums, nullptr);
    // Walking past a collapsed folder does not list it.
    YDirectoryTreeDynamic* bass = root->children[0];
    EXPECT_EQ(tree.GetNextItem(bass), drums);
    EXPECT_FALSE(bass->ChildrenRead());

    // Opens the folder, and the list read now is kept: the folder made on disk right after does
    // not appear while the node stays open.
    tree.ToggleNode(drums);
    EXPECT_EQ(Names(drums), (std::vector<std::u16string>{u"kicks"}));
    Folder(u"drums/snares");
    EXPECT_EQ(Names(drums), (std::vector<std::u16string>{u"kicks"}));
    // Collapsing throws the list away, so the next opening reads the disk again and finds "snares"
    // too.
    tree.ToggleNode(drums);
    EXPECT_FALSE(drums->ChildrenRead());
    tree.ToggleNode(drums);
    EXPECT_EQ(Names(drums), (std::vector<std::u16string>{u"kicks", u"snares"}));
}

TEST_F(DirectoryTreeTest, OnlySubFoldersGiveAnExpander)
{
    Folder(u"files only");
    Write(u"files only/a.txt");
    Folder(u"nested/inner");
    Folder(u"empty");
    // The expander must not depend on whether files are shown: a folder holding nothing but files
    // stays a leaf even when its file is listed as a child.
    for (bool showFiles : {false, true})
    {
        SCOPED_TRACE(showFiles ? "files shown" : "folders only");
        YDirectoryTreeControl tree(&owner, "DirectoryTree", Path(), showFiles, false);
        // The probe answers for folders not read yet.
        const auto child = [&](const char* name) {
            return tree.GetRoot()->children[static_cast<size_t>(tree.FindChildById(tree.GetRoot(), name))];
        };
        EXPECT_TRUE(child("files only")->IsLeaf());
        EXPECT_TRUE(child("empty")->IsLeaf());
        EXPECT_FALSE(child("nested")->IsLeaf());
        // Asked after IsLeaf on purpose: finding out whether there are sub-folders must not list
        // the folder itself.
        EXPECT_FALSE(child("files only")->ChildrenRead());
        EXPECT_FALSE(child("nested")->ChildrenRead());
        if (showFiles)
        {
            // Looking at the children reads the folder now, and the one file in it becomes a node
            // that is a leaf as well.
            YDirectoryTreeDynamic* folder = tree.FindPath("files only", false);
            ASSERT_EQ(folder->children.size(), 1u);
            EXPECT_TRUE(folder->children[0]->isFile);
            EXPECT_TRUE(folder->children[0]->IsLeaf());
        }
    }
}

TEST_F(DirectoryTreeTest, PathsOfNodesAndFindingThem)
{
    Folder(u"Kit/Snare \u00e9t\u00e9");
    YDirectoryTreeControl tree(&owner, "DirectoryTree", Path(), false, false);
    YDirectoryTreeDynamic* root = tree.GetRoot();
    EXPECT_EQ(Units(tree.GetItemPath(root)), Units(Path()));
    EXPECT_EQ(Units(tree.GetRelativeItemPath(root)), u"");
    // A null node stands for the root in both path functions.
    EXPECT_EQ(Units(tree.GetPathOf(nullptr)), Units(Path()));
    EXPECT_EQ(Units(tree.GetRelativePathOf(nullptr)), u"");

    // Names match without regard to case or accents, while the paths returned below keep the
    // spelling on disk.
    YDirectoryTreeDynamic* snare = tree.FindPath("kit/SNARE ETE", false);
    ASSERT_NE(snare, nullptr);
    EXPECT_EQ(Units(tree.GetItemPath(snare)), Units(Path(u"Kit/Snare \u00e9t\u00e9")));
    EXPECT_EQ(Units(tree.GetRelativeItemPath(snare)), u"Kit/Snare \u00e9t\u00e9");
    EXPECT_EQ(tree.FindPath("", false), root);
    EXPECT_EQ(root->FindChild("KIT"), 0);
    // FindChild looks at direct children only, and Snare lies one level further down, inside Kit.
    // The result is an index, with -1 for no match.
    EXPECT_EQ(root->FindChild("Snare"), -1);
    // Empty parts between slashes are skipped, so leading, doubled and trailing slashes change
    // nothing.
    EXPECT_EQ(tree.FindPath("/Kit//", false), snare->parent);
    EXPECT_EQ(tree.FindPath("Kit/missing", false), nullptr);
    // With true as the second argument the search returns the deepest folder that exists, here
    // Kit, instead of null.
    EXPECT_EQ(tree.FindPath("Kit/missing/deeper", true), snare->parent);

    // A path that exists only partly selects its deepest folder.
    tree.SelectPath("Kit/missing", false);
    EXPECT_EQ(tree.GetCurrentItem(), snare->parent);
    EXPECT_EQ(Units(tree.GetSelectedRelativePath()), u"Kit");
    EXPECT_EQ(Units(tree.GetSelectedPath()), Units(Path(u"Kit")));
    tree.SelectAbsolutePath(Path(u"Kit/Snare \u00e9t\u00e9"), false);
    EXPECT_EQ(tree.GetCurrentItem(), snare);
    // Selecting a folder opens the ones above it, as the row would otherwise be hidden.
    EXPECT_NE(tree.FindPath("Kit", false)->flags & YTreeItemFlags::Open, 0);
}

TEST_F(DirectoryTreeTest, TheNearestDirectoryIconServesTheFoldersBelowIt)
{
    const uint32_t red = 0xFFFF0000, blue = 0xFF0000FF;
    Icon(u"Lib", red);
    Folder(u"Lib/Sub/Deeper");
    Icon(u"Lib/Own", blue);
    Folder(u"Lib/Own/Below");
    Folder(u"Plain");
    // The last argument turns on reading what folders say about themselves, their icon and
    // settings files.
    YDirectoryTreeControl tree(&owner, "DirectoryTree", Path(), false, true);
    const struct
    {
        const char* path;
        uint32_t colour;
    } cases[] = {{"Lib", red},           {"Lib/Sub", red},   {"Lib/Sub/Deeper", red},
                 {"Lib/Own", blue},      {"Lib/Own/Below", blue}};
    // Lib/Own/Below tells nearest from topmost: both Lib and Lib/Own have a picture above it, and
    // the closer blue one wins.
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.path);
        YDirectoryTreeDynamic* node = tree.FindPath(k.path, false);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(IconColour(node), k.colour);
    }
    // No picture above it: the shell's folder icon where the system has one.
    YBitmap shell;
    // Asks the same loader directly what this system offers, so the test holds with and without
    // shell icons.
    const bool hasShellIcon = YLoadShellIcon(Path(u"Plain"), true, shell, 16);
    YDirectoryTreeDynamic* plain = tree.FindPath("Plain", false);
    EXPECT_EQ(plain->icon.Width() > 0, hasShellIcon);
    // Plain lies beside Lib, not below it, so no picture from that branch may reach it.
    EXPECT_NE(IconColour(plain), red);
    EXPECT_NE(IconColour(plain), blue);
    EXPECT_EQ(tree.itemHeight, YDirectoryTreeControl::IconRowHeight);
}

TEST_F(DirectoryTreeTest, UntrustedDirectoryIconsAreBoundedAndEndTheSearch)
{
    const uint32_t red = 0xFFFF0000;
    Icon(u"Lib", red);
    // The makers are std::function objects because their lambdas call methods of the fixture,
    // which a plain function pointer could not carry.
    struct Case
    {
        const char* name;
        std::function<void(const std::u16string&)> make;
    } cases[] = {
        {"not a picture", [&](const std::u16string& f) { Write(f + u"/.directoryicon", "GIF89a garbage"); }},
        {"empty file", [&](const std::u16string& f) { Write(f + u"/.directoryicon", ""); }},
        {"picture too large", [&](const std::u16string& f) { Icon(f, red, YFolderDecoration::MaxIconSide + 1); }},
        {"header claims a huge picture",
         [&](const std::u16string& f) {
             // Signature, then a header of 65,536 by 65,536 pixels.
             const unsigned char bytes[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D',
                                            'R', 0, 1, 0, 0, 0, 1, 0, 0, 8, 6, 0, 0, 0, 0, 0, 0, 0};
             // The length is passed explicitly, as the bytes contain zeros that would end a C
             // string early.
             Write(f + u"/.directoryicon", std::string(reinterpret_cast<const char*>(bytes), sizeof bytes));
         }},
        {"file too large",
         [&](const std::u16string& f) {
             // One byte over the limit, the smallest size that has to be refused.
             Write(f + u"/.directoryicon", std::string(YFolderDecoration::MaxIconFileBytes + 1, 'x'));
         }},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        // Clears what the previous case left, so each folder holds just its own picture file. Lib
        // keeps its good red one throughout.
        std::filesystem::remove_all(At(u"Lib/Bad"));
        Folder(u"Lib/Bad/Below");
        k.make(u"Lib/Bad");
        YDirectoryTreeControl tree(&owner, "DirectoryTree", Path(), false, true);
        // The broken picture ends the search: no icon, not the one above.
        EXPECT_EQ(IconColour(tree.FindPath("Lib/Bad", false)), 0u);
        // Below has no picture file of its own. Its search goes up, meets the unusable one in Bad
        // and stops there, without reaching the red one in Lib.
        EXPECT_EQ(IconColour(tree.FindPath("Lib/Bad/Below", false)), 0u);
        // Shows that pictures still load in this tree, so the zeros above come from the bad file
        // and not from icons being off.
        EXPECT_EQ(IconColour(tree.FindPath("Lib", false)), red);
    }
}

TEST_F(DirectoryTreeTest, DirectorySettingsChooseTheFontOfTheirFolderOnly)
{
    const int32_t bold = YStdFontTable().Find(YString("bold"));
    // The expected font has three kinds of value: the index of a known name, 0 when a font
    // attribute is present but names nothing known, and -1 when the folder sets no font or its
    // file cannot be used.
    struct Case
    {
        const char* name;
        std::string document;
        int32_t font;
    } cases[] = {
        {"bold in mixed case", "<settings font=\"BoLd\"/>", bold},
        {"unknown name", "<anything font=\"gothic\" colour=\"red\"><x/></anything>", 0},
        {"empty name", "<s font=\"\"/>", 0},
        {"no font", "<settings size=\"9\"/>", -1},
        {"broken document", "<settings font=\"bold\"", -1},
        {"not markup", "\x01\x02\x03", -1},
        {"too large", "<s font=\"bold\" pad=\"" + std::string(YFolderDecoration::MaxSettingsFileBytes, 'x') + "\"/>",
         -1},
    };
    // The "too large" document is well formed and names a known font. Its padding alone fills the
    // size limit, so the markup around it goes over, and -1 can only come from the size.
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        Clean();
        Folder(u"Styled/Child");
        Write(u"Styled/.dirsettings", k.document);
        YDirectoryTreeControl tree(&owner, "DirectoryTree", Path(), false, true);
        YDirectoryTreeDynamic* styled = tree.FindPath("Styled", false);
        ASSERT_NE(styled, nullptr);
        EXPECT_EQ(styled->font, k.font);
        // The row's content carries the same index, -1 included, so drawing and node agree.
        EXPECT_EQ(styled->GetContent()->fontIndex, k.font);
        // Unlike an icon, a font is not handed down to sub-folders.
        EXPECT_EQ(tree.FindPath("Styled/Child", false)->font, -1);
    }
    // Without folder settings nothing is read.
    Clean();
    Folder(u"Styled");
    Write(u"Styled/.dirsettings", "<s font=\"bold\"/>");
    YDirectoryTreeControl plain(&owner, "DirectoryTree", Path(), false, false);
    EXPECT_EQ(plain.FindPath("Styled", false)->font, -1);
}

TEST_F(DirectoryTreeTest, TheRootRowReadsRootInItalics)
{
    YDirectoryTreeControl tree(&owner, "DirectoryTree", YString(), false, false);
    EXPECT_EQ(Text(tree.GetRootContent().GetText()), "Root");
    EXPECT_EQ(tree.GetRootContent()->fontIndex, YStdFontTable().Find(YString("italic")));
    // An empty root path lists the drives, each a letter and a colon.
    for (YDirectoryTreeDynamic* drive : tree.GetRoot()->children)
    {
        ASSERT_EQ(drive->name.Length(), 2);
        EXPECT_EQ(drive->name.UnitAt(1), u':');
        // The path of a drive is its bare name: neither the word "Root" nor a separator gets into
        // it.
        EXPECT_EQ(Units(tree.GetItemPath(drive)), Units(drive->name));
    }
#ifdef _WIN32
    EXPECT_FALSE(tree.GetRoot()->children.empty());
#endif
}

TEST_F(DirectoryTreeTest, StateKeepsTheSelectedChainAndTheOpenFolders)
{
    Folder(u"Kit/Snare");
    Folder(u"Kit/Toms");
    Folder(u"Pads");
    YXmlItem state("DirectoryTree");
    {
        // The first tree is gone before the second is made, so the XML item is all that passes
        // between them.
        YDirectoryTreeControl tree(&owner, "DirectoryTree", Path(), false, false);
        tree.SelectPath("Kit/Snare", false);
        tree.SaveState(state);
    }
    // The selection is stored as one sub-item per level from the top down, so "Kit/Snare" gives
    // two entries.
    YXmlItem* selected = state.GetOrAddSubItem("selected");
    ASSERT_EQ(selected->GetSubItemCount(), 2);
    EXPECT_EQ(Text(selected->GetSubItem(0)->GetAttribute("id")), "Kit");
    EXPECT_EQ(Text(selected->GetSubItem(1)->GetAttribute("id")), "Snare");
    YXmlItem* kit = nullptr;
    // The open folders sit beside the "selected" element as "item" elements, so they are told
    // apart by name.
    for (int32_t i = 0; i < state.GetSubItemCount(); ++i)
        if (Text(state.GetSubItem(i)->GetName()) == "item")
            kit = state.GetSubItem(i);
    ASSERT_NE(kit, nullptr);
    EXPECT_EQ(Text(kit->GetAttribute("id")), "Kit");
    EXPECT_EQ(Text(kit->GetAttribute("open")), "1");

    // A new folder on disk meanwhile shows after loading.
    Folder(u"Kit/Bells");
    YDirectoryTreeControl restored(&owner, "DirectoryTree", Path(), false, false);
    restored.LoadState(state);
    EXPECT_EQ(Units(restored.GetSelectedRelativePath()), u"Kit/Snare");
    YDirectoryTreeDynamic* kitNode = restored.FindPath("Kit", false);
    EXPECT_NE(kitNode->flags & YTreeItemFlags::Open, 0);
    // The state holds names, not positions: Bells moves Snare from the first place to the second,
    // and the selection still finds it.
    EXPECT_EQ(Names(kitNode), (std::vector<std::u16string>{u"Bells", u"Snare", u"Toms"}));
    EXPECT_FALSE(restored.FindPath("Pads", false)->flags & YTreeItemFlags::Open);
}

// With check boxes, saving walks the folders the tree has read (the open
// ones and those looked up), never the disk below a collapsed folder, so
// links back to a folder above cannot make it endless.
TEST_F(DirectoryTreeTest, SavingWithCheckBoxesReadsNoCollapsedFolderAndEndsOverLinkLoops)
{
    Folder(u"Kit/Snare/Deep");
    Folder(u"Pads");
    // Looks only among the direct children of a node. That reads the node but not the child it
    // returns, so the ChildrenRead checks below stay meaningful.
    auto child = [](YDirectoryTreeDynamic* node, const char16_t* name) -> YDirectoryTreeDynamic* {
        for (YDirectoryTreeDynamic* c : node->children)
            if (Units(c->name) == name)
                return c;
        return nullptr;
    };
    YXmlItem state("DirectoryTree");
    {
        YDirectoryTreeControl tree(&owner, "DirectoryTree", Path(), false, false);
        tree.itemChecks = true;
        YDirectoryTreeDynamic* pads = child(tree.GetRoot(), u"Pads");
        ASSERT_NE(pads, nullptr);
        // A check can be set on a folder that was never read, and setting it does not read it
        // either.
        tree.ToggleCheck(pads);
        tree.SaveState(state);
        EXPECT_FALSE(child(tree.GetRoot(), u"Kit")->ChildrenRead());
        EXPECT_FALSE(pads->ChildrenRead());
    }
    YDirectoryTreeControl restored(&owner, "DirectoryTree", Path(), false, false);
    restored.itemChecks = true;
    restored.LoadState(state);
    EXPECT_NE(child(restored.GetRoot(), u"Pads")->flags & YTreeItemFlags::CheckMask, 0);
    // A folder that was not checked must come back unchecked, which shows that the load does not
    // simply mark everything.
    EXPECT_EQ(child(restored.GetRoot(), u"Kit")->flags & YTreeItemFlags::CheckMask, 0);

    // Two links to the root: each one is a folder that holds both again.
    if (!Link(u"", u"LoopA") || !Link(u"", u"LoopB"))
        GTEST_SKIP() << "no symbolic links here";
    // The checks above have already run when links are not available; only the part from here on
    // is skipped.
    YDirectoryTreeControl looped(&owner, "DirectoryTree", Path(), false, false);
    looped.itemChecks = true;
    // The path goes through both links, so each step leads back to the root's content and Pads is
    // reached two levels deeper than its real place. Only folders along this path are read.
    looped.SelectPath("LoopA/LoopB/Pads", false);
    looped.ToggleCheck(looped.GetCurrentItem());
    YXmlItem loopState("DirectoryTree");
    looped.SaveState(loopState);
    YDirectoryTreeControl loopRestored(&owner, "DirectoryTree", Path(), false, false);
    loopRestored.itemChecks = true;
    loopRestored.LoadState(loopState);
    EXPECT_EQ(Units(loopRestored.GetSelectedRelativePath()), u"LoopA/LoopB/Pads");
    EXPECT_NE(loopRestored.GetCurrentItem()->flags & YTreeItemFlags::CheckMask, 0);
    // LoopB directly below the root was never on the path. Only the LoopB inside LoopA was, so
    // this one has to be still unread after loading.
    EXPECT_FALSE(child(loopRestored.GetRoot(), u"LoopB")->ChildrenRead());
}

TEST_F(DirectoryTreeTest, CreatingFoldersTrimsTheNameAndSelectsTheNewFolder)
{
    Folder(u"Base");
    Write(u"Base/blocker.txt");
    // What is typed, the folder expected on disk (empty for none), the selection afterwards and
    // whether an error is shown. The disk is not cleared between the cases, so folders made by
    // earlier ones are still there for the later ones.
    struct Case
    {
        const char* name;
        std::u16string typed;
        std::u16string created;
        std::u16string selected;
        bool error;
    } cases[] = {
        {"blanks trimmed", u"  Leads \t", u"Base/Leads", u"Base/Leads", false},
        {"two levels", u"Keys/Rhodes", u"Base/Keys/Rhodes", u"Base/Keys/Rhodes", false},
        {"only blanks", u"   ", u"", u"Base", false},
        // The level that cannot be made is named.
        {"refused by the file system", u"blocker.txt/sub", u"", u"Base", true},
        // A name that would leave the selected folder is refused.
        {"parent", u"../Outside", u"", u"Base", true},
        {"parent inside", u"Keys/../../Outside", u"", u"Base", true},
        {"absolute", u"/Outside", u"", u"Base", true},
    };
    // "Keys/../../Outside" starts in Base, goes into Keys and then up twice, which would land
    // beside Base. A check of the first part alone would not notice that.
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        YDirectoryTreeControl tree(&owner, "DirectoryTree", Path(), false, false);
        tree.SelectPath("Base", false);
        ScriptedPrompts prompts;
        prompts.texts.push_back(k.typed);
        tree.OnCreateDirectory();
        // The brackets hold the text the prompt starts with, which is empty for a new folder.
        EXPECT_EQ(prompts.asked.at(0), u"text: Enter new directory name []");
        if (!k.created.empty())
        {
            EXPECT_TRUE(std::filesystem::is_directory(At(k.created)));
        }
        EXPECT_EQ(Units(tree.GetSelectedRelativePath()), k.selected);
        // An error adds a second prompt after the one for the name. A name of blanks only ends
        // quietly: one prompt, no folder and the selection unchanged.
        ASSERT_EQ(prompts.asked.size(), k.error ? 2u : 1u);
        if (k.error)
        {
            // Finding the text at position 0 means the message starts with it. What follows the
            // base path is left open, as it differs from case to case.
            EXPECT_EQ(prompts.asked[1].rfind(u"error: Could not create path \"" + Units(Path(u"Base")), 0), 0u);
        }
        EXPECT_FALSE(Exists(u"Outside"));
    }
}

TEST_F(DirectoryTreeTest, RenamingAFolderKeepsItsChildrenAndFailuresChangeNothing)
{
    Folder(u"Old/inner");
    Folder(u"Taken");
    YDirectoryTreeControl tree(&owner, "DirectoryTree", Path(), false, false);
    tree.SelectPath("Old", false);
    ScriptedPrompts prompts;
    // Used up in order: the first name belongs to an existing folder and is refused, the second
    // has blanks around it that must be trimmed.
    prompts.texts = {u"Taken", u" New "};
    tree.OnRenameDirectory();
    // Here the prompt starts with the present name, unlike the one for creating a folder.
    EXPECT_EQ(prompts.asked.at(0), u"text: Rename directory \"Old\" to [Old]");
    EXPECT_EQ(prompts.asked.at(1).rfind(u"error: Could not rename file \"", 0), 0u);
    EXPECT_TRUE(Exists(u"Old/inner"));
    EXPECT_EQ(Units(tree.GetSelectedRelativePath()), u"Old");

    // The selection has stayed on the folder after the failure, so the command can be repeated
    // without selecting again.
    tree.OnRenameDirectory();
    EXPECT_TRUE(Exists(u"New/inner"));
    EXPECT_FALSE(Exists(u"Old"));
    EXPECT_EQ(Units(tree.GetSelectedRelativePath()), u"New");
    EXPECT_EQ(Names(tree.GetCurrentItem()), (std::vector<std::u16string>{u"inner"}));
}

TEST_F(DirectoryTreeTest, DeletingAFolderSelectsThePrecedingOneAndSparesLinkTargets)
{
    Folder(u"A");
    Folder(u"B/inner");
    Folder(u"C");
    Write(u"outside/keep.txt", "keep");
    // The result is not checked: where links cannot be made, the test still runs with C as an
    // ordinary folder.
    Link(u"outside", u"C/link");
    YDirectoryTreeControl tree(&owner, "DirectoryTree", Path(), false, false);
    ScriptedPrompts prompts;

    tree.SelectPath("C", false);
    // The first answer declines and must leave the folder alone, the second confirms.
    prompts.answers = {false, true};
    tree.OnDeleteDirectory();
    EXPECT_TRUE(Exists(u"C"));
    EXPECT_EQ(prompts.asked.at(0),
              u"question: Are you sure you want to delete directory \"C\" and all subdirectories?");
    tree.OnDeleteDirectory();
    EXPECT_FALSE(Exists(u"C"));
    // Deleting C removes the link inside it but must not follow it, so the file in the target
    // folder survives.
    EXPECT_EQ(Read(u"outside/keep.txt"), "keep");
    EXPECT_EQ(Units(tree.GetSelectedRelativePath()), u"B");

    // The first sub-folder gives the selection to its parent.
    tree.SelectPath("B/inner", false);
    // "inner" has no folder before it on its level, so the selection goes up to B instead of to a
    // neighbour.
    prompts.answers = {true};
    tree.OnDeleteDirectory();
    EXPECT_FALSE(Exists(u"B/inner"));
    EXPECT_EQ(Units(tree.GetSelectedRelativePath()), u"B");
}
} // namespace
