/*
 * Exercises the file list box against real files and folders on disk, from filtering and sorting
 * through selection to renaming and deleting. Most tests follow one path: create files, point a
 * list at the folder with SetDirectory, then compare its rows, current entry or the disk with what
 * is expected. Files written after SetDirectory do not show until it is called again. Rename and
 * delete tests queue their replies in a ScriptedPrompts object before the call, then read back
 * which prompts were asked. The last test needs no disk and checks the ordering function directly.
 */
#include "framework/core/YException.h"
#include "framework/dialogs/YFileListBox.h"
#include "framework/dialogs/YShellIcon.h"
#include "framework/io/YXmlItem.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YButton.h"
#include "tests/framework/dialogs/YFileBrowserTestSupport.h"

namespace
{
class FileListBoxTest : public FileBrowserTest
{
protected:
    // The shown names in list order, folders marked with a trailing "/".
    static std::vector<std::u16string> Rows(const YFileListBox& list)
    {
        std::vector<std::u16string> rows;
        // Reads the shown name, so a hidden extension is missing here too; tests that need the
        // name on disk read fileName instead.
        for (const YFileListBoxItem* item : *list.GetList())
            rows.push_back(Units(item->shownName) + (item->isFolder ? u"/" : u""));
        return rows;
    }
};

TEST_F(FileListBoxTest, FiltersDecideWhichFilesShowAndWhetherExtensionsHide)
{
    // The upper-case "HTM" has to match the pattern "htm", and "plain" covers a name with no
    // extension at all.
    for (const char16_t* name : {u"Page.HTM", u"notes.txt", u"plain", u"song.mid"})
        Write(name);
    // The lists below are built with folders off, so "sub" must not turn up in an expected row.
    Folder(u"sub");
    struct Case
    {
        const char* name;
        // Each pair is a caption and its patterns, separated by semicolons. Extensions are hidden
        // when the patterns of all filters together number exactly one: "htm" plus an empty filter
        // gives one and hides them, "htm" plus "txt" gives two and shows them.
        std::vector<std::pair<const char*, const char*>> filters;
        std::vector<std::u16string> rows;
    } cases[] = {
        {"no filters", {}, {u"notes.txt", u"Page.HTM", u"plain", u"song.mid"}},
        {"one pattern hides it", {{"HTM files", "htm"}}, {u"Page"}},
        {"two patterns in one filter", {{"Pages", "htm;txt"}}, {u"notes.txt", u"Page.HTM"}},
        {"two filters", {{"HTM", "htm"}, {"Text", "txt"}}, {u"notes.txt", u"Page.HTM"}},
        // One pattern in total still hides every extension.
        {"a filter without patterns admits all", {{"HTM", "htm"}, {"All", ""}},
         {u"notes", u"Page", u"plain", u"song"}},
        {"unsorted patterns still match", {{"Mixed", "txt;mid;htm"}}, {u"notes.txt", u"Page.HTM", u"song.mid"}},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        YFileFilters filters;
        for (const auto& [caption, patterns] : k.filters)
            AddFilter(filters, caption, patterns, false);
        YFileListBox list(&owner, "FileList", false, false);
        // The case without filters passes a null pointer, not an empty filter set; null shows all
        // files with their extensions.
        list.SetDirectory(Path(), k.filters.empty() ? nullptr : &filters);
        EXPECT_EQ(Rows(list), k.rows);
    }
}

TEST_F(FileListBoxTest, FilesComeBeforeFoldersAndAccentsFoldIntoTheirLetter)
{
    // Written out of order on purpose, so that the expected order can't come from the order of
    // creation.
    for (const char16_t* name : {u"b.txt", u"\u00e1rbol.txt", u"Alpha.txt", u".dirsettings", u"zeta"})
        Write(name);
    Folder(u"aa folder");
    Folder(u"Beta");
    YFileListBox list(&owner, "FileList", true, false);
    list.SetDirectory(Path(), nullptr);
    const std::vector<std::u16string> rows = Rows(list);
    // Stops the test here on a wrong count, since the checks below index up to rows[6].
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0], u".dirsettings");
    // "Alpha" and "árbol" share the letter a, in either order, before b.
    EXPECT_TRUE((rows[1] == u"Alpha.txt" && rows[2] == u"\u00e1rbol.txt") ||
                (rows[1] == u"\u00e1rbol.txt" && rows[2] == u"Alpha.txt"));
    EXPECT_EQ(rows[3], u"b.txt");
    EXPECT_EQ(rows[4], u"zeta");
    // By name alone "aa folder" would come before "Alpha.txt"; standing after "zeta" shows that
    // the kind of entry is compared before the name.
    EXPECT_EQ(rows[5], u"aa folder/");
    EXPECT_EQ(rows[6], u"Beta/");
}

TEST_F(FileListBoxTest, AccessorsFollowTheCurrentEntry)
{
    Write(u"Preset One.xml");
    Folder(u"Drums");
    YFileFilters filters;
    AddFilter(filters, "Presets", "xml");
    YFileListBox list(&owner, "FileList", true, false);
    list.SetDirectory(Path(), &filters);
    EXPECT_EQ(Units(list.GetDirectory()), Units(Path()));

    // Files sort before folders, so index 0 is the preset and index 1 is "Drums", although D comes
    // before P.
    list.SetSelectedIndex(0, false);
    ASSERT_NE(list.GetCurrentItem(), nullptr);
    EXPECT_EQ(Units(list.GetSelectedFileName()), u"Preset One.xml");
    EXPECT_EQ(Units(list.GetSelectedShownName()), u"Preset One");
    EXPECT_EQ(Units(list.GetCurrentPath()), Units(Path(u"Preset One.xml")));

    list.SetSelectedIndex(1, false);
    EXPECT_TRUE(list.GetCurrentItem()->isFolder);
    // A folder entry reports an empty file name, which lets a caller tell it from a file, while
    // its shown name and full path stay available.
    EXPECT_EQ(Units(list.GetSelectedFileName()), u"");
    EXPECT_EQ(Units(list.GetSelectedShownName()), u"Drums");
    EXPECT_EQ(Units(list.GetCurrentPath()), Units(Path(u"Drums")));

    // The dialog side's names: a folder entry has no file path.
    EXPECT_EQ(Units(list.GetCurrentFileName()), u"");
    EXPECT_EQ(Units(list.GetCurrentFilePath()), u"");
    EXPECT_EQ(Units(list.GetCurrentItemText()), u"Drums");
    EXPECT_EQ(Units(list.GetFolder()), Units(Path()));
    list.SetSelectedIndex(0, false);
    EXPECT_EQ(Units(list.GetCurrentFilePath()), Units(Path(u"Preset One.xml")));
    EXPECT_EQ(Units(list.GetCurrentFileName()), u"Preset One.xml");
    EXPECT_EQ(list.IndexOf("preset one.xml"), 0);
    EXPECT_EQ(Units(list.GetDisplayName(*list.GetList()->Get(0))), u"Preset One");

    // FindFile ignores case and finds folders as well as files, but it compares the full name:
    // "Preset One" without its extension gives -1 even though that is the text on the row.
    EXPECT_EQ(list.FindFile("PRESET ONE.XML"), 0);
    EXPECT_EQ(list.FindFile("drums"), 1);
    EXPECT_EQ(list.FindFile("Preset One"), -1);
    EXPECT_EQ(Units(list.MakeShownName(*list.GetList()->Get(0))), u"Preset One");
    EXPECT_EQ(Units(list.MakeShownName(*list.GetList()->Get(1))), u"Drums");
}

TEST_F(FileListBoxTest, AnEmptyOrUnreadableFolderLeavesNothingCurrent)
{
    // Nothing is current in an empty list, so GetCurrentItem gives null and the name and path
    // getters give empty strings instead of failing.
    YFileListBox list(&owner, "FileList", true, true);
    list.SetDirectory(Path(), nullptr);
    EXPECT_EQ(list.GetCurrentItem(), nullptr);
    EXPECT_EQ(Units(list.GetSelectedFileName()), u"");
    EXPECT_EQ(Units(list.GetSelectedShownName()), u"");
    EXPECT_EQ(Units(list.GetCurrentPath()), u"");

    Write(u"a.txt");
    list.SetDirectory(Path(), nullptr);
    EXPECT_EQ(list.GetItemCount(), 1);
    try
    {
        // The list holds a.txt at this point, which is what makes the count after the exception
        // meaningful.
        list.SetDirectory(Path(u"missing"), nullptr);
        ADD_FAILURE() << "a missing folder lists";
    }
    catch (const YException& e)
    {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; whatever follows the quoted path in the message is left open.
        EXPECT_EQ(Units(e.Message()).rfind(u"Could not access path \"" + Units(Path(u"missing")) + u"\"", 0), 0u);
    }
    // The failed call has dropped the old row too, so the list doesn't go on showing files of the
    // previous folder.
    EXPECT_EQ(list.GetItemCount(), 0);
}

TEST_F(FileListBoxTest, IconsRaiseTheRowsAndFoldersShowTheirPicture)
{
    Folder(u"kit");
    Write(u"kit.txt");
    YFileListBox plain(&owner, "Plain", true, false);
    YFileListBox withIcons(&owner, "Icons", true, true);
    // The row height is already raised by the constructor, before any folder is listed.
    EXPECT_EQ(withIcons.itemHeight, YFileListBox::IconRowHeight);
    withIcons.SetDirectory(Path(), nullptr);
    ASSERT_EQ(withIcons.GetItemCount(), 2);
    // A folder always shows a picture: the shell's or the standard folder icon.
    const YContent folder = withIcons.GetList()->Get(1)->GetContent();
    EXPECT_EQ(Units(folder.GetText()), u"kit");
    EXPECT_NE(folder->flags & YContentData::HasImage, 0);
    // A file shows the shell's icon where the system has one, else its name alone.
    YBitmap shell;
    // Whether a .txt file has an icon depends on the system, so the test asks the shell itself and
    // expects the list to agree. With no icon, the untouched bitmap's width is what the row's icon
    // must match.
    const bool hasShellIcon = YLoadShellIcon(Path(u"kit.txt"), false, shell, 16);
    RecordProperty("shell_icon_width", shell.Width());
    const YContent file = withIcons.GetList()->Get(0)->GetContent();
    EXPECT_EQ((file->flags & YContentData::HasImage) != 0, hasShellIcon);
    EXPECT_EQ(withIcons.GetList()->Get(0)->icon.Width(), shell.Width());
    // Without icons no picture is looked up.
    plain.SetDirectory(Path(), nullptr);
    EXPECT_EQ(plain.GetList()->Get(0)->icon.Width(), 0);
}

TEST_F(FileListBoxTest, SavedSelectionFindsItsFileAfterARefill)
{
    for (const char16_t* name : {u"a.xml", u"b.xml", u"c.xml"})
        Write(name);
    YFileListBox list(&owner, "FileList", false, false);
    list.SetDirectory(Path(), nullptr);
    // Files sort by name, so index 1 is b.xml.
    list.SetSelectedIndex(1, false);
    YXmlItem state("FileList");
    list.SaveState(state);
    EXPECT_EQ(Units(state.GetAttribute("selected")), u"b.xml");

    // A new first file moves b.xml down one row.
    Write(u"0.xml");
    list.SetDirectory(Path(), nullptr);
    // Moves the selection off b.xml, so that LoadState has to find it again. The state holds the
    // name and not the index: index 1 is a.xml by now, and b.xml sits at 2.
    list.SetSelectedIndex(0, false);
    list.LoadState(state);
    EXPECT_EQ(Units(list.GetSelectedFileName()), u"b.xml");
}

TEST_F(FileListBoxTest, RenameKeepsTheFilterExtensionOnceAndTheEntryCurrent)
{
    struct Case
    {
        const char* name;
        // No value stands for a cancelled prompt, which differs from a text of blanks; both must
        // leave the file as it was.
        std::optional<std::u16string> typed;
        // Expected names on disk in list order. "Aardvark.XML" keeps its typed extension without
        // gaining a second one, and it moves ahead of alpha.xml, so the current entry has to be
        // followed by name and not by index.
        std::vector<std::u16string> files;
        std::u16string current;
    } cases[] = {
        {"typed without extension", u"zz top", {u"alpha.xml", u"zz top.xml"}, u"zz top.xml"},
        {"typed with the extension", u"Aardvark.XML", {u"Aardvark.XML", u"alpha.xml"}, u"Aardvark.XML"},
        {"blanks trimmed", u"  \tcentre  ", {u"alpha.xml", u"centre.xml"}, u"centre.xml"},
        {"unicode name", u"\u00c9t\u00e9 \u266b", {u"alpha.xml", u"\u00c9t\u00e9 \u266b.xml"},
         u"\u00c9t\u00e9 \u266b.xml"},
        {"cancel", std::nullopt, {u"alpha.xml", u"mid.xml"}, u"mid.xml"},
        {"only blanks", u"   ", {u"alpha.xml", u"mid.xml"}, u"mid.xml"},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        // The cases share one folder, so files left by the previous case must go first.
        Clean();
        Write(u"alpha.xml");
        // The content marks this file, so reading "keep" under the new name at the end proves that
        // it was moved and not created afresh.
        Write(u"mid.xml", "keep");
        YFileFilters filters;
        AddFilter(filters, "Presets", "xml");
        YFileListBox list(&owner, "FileList", false, false);
        list.SetDirectory(Path(), &filters);
        list.SetSelectedIndex(list.FindFile("mid.xml"), false);
        ScriptedPrompts prompts;
        prompts.texts.push_back(k.typed);
        list.OnRenameFile();
        // One prompt in total means that blanks and a cancel end quietly, with no error shown
        // after the text prompt.
        ASSERT_EQ(prompts.asked.size(), 1u);
        // The single "xml" pattern hides the extension, so the prompt offers "mid" and not
        // "mid.xml".
        EXPECT_EQ(prompts.asked[0], u"text: Rename file \"mid\" to [mid]");
        std::vector<std::u16string> names;
        for (const YFileListBoxItem* item : *list.GetList())
            names.push_back(Units(item->fileName));
        EXPECT_EQ(names, k.files);
        EXPECT_EQ(Units(list.GetSelectedFileName()), k.current);
        EXPECT_EQ(Read(k.current), "keep");
    }
}

TEST_F(FileListBoxTest, AFailedRenameShowsTheErrorAndChangesNothing)
{
    struct Case
    {
        const char* name;
        // "other" gains the extension and collides with other.xml; "../escaped" would land outside
        // the folder if the separator were accepted.
        std::u16string typed;
        std::u16string reason;
    } cases[] = {
        {"target exists", u"other", u"Could not rename file \""},
        {"separator in the name", u"../escaped", u"Could not rename file \""},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        Clean();
        Write(u"one.xml", "first");
        Write(u"other.xml", "second");
        YFileFilters filters;
        AddFilter(filters, "Presets", "xml");
        YFileListBox list(&owner, "FileList", false, false);
        list.SetDirectory(Path(), &filters);
        list.SetSelectedIndex(0, false);
        ScriptedPrompts prompts;
        prompts.texts.push_back(k.typed);
        list.OnRenameFile();
        // The text prompt comes first and the error second; the check below reads index 1, so a
        // missing error has to stop the test here.
        ASSERT_EQ(prompts.asked.size(), 2u);
        EXPECT_EQ(prompts.asked[1].rfind(u"error: " + k.reason, 0), 0u) << std::string(prompts.asked[1].begin(), prompts.asked[1].end());
        EXPECT_EQ(Read(u"one.xml"), "first");
        // The differing contents show that the existing target was not overwritten.
        EXPECT_EQ(Read(u"other.xml"), "second");
        EXPECT_FALSE(Exists(u"../escaped.xml"));
        EXPECT_EQ(Units(list.GetSelectedFileName()), u"one.xml");
        EXPECT_EQ(list.GetItemCount(), 2);
    }
}

TEST_F(FileListBoxTest, RenamingAFolderEntryAsksForADirectory)
{
    Folder(u"Old kit");
    // The file inside shows that the folder moves with its contents.
    Write(u"Old kit/snare.wav");
    YFileListBox list(&owner, "FileList", true, false);
    list.SetDirectory(Path(), nullptr);
    list.SetSelectedIndex(0, false);
    ScriptedPrompts prompts;
    prompts.texts.push_back(u"New kit");
    list.OnRenameFile();
    // A folder has no extension to hide, so its whole name is both quoted and offered as the
    // starting text.
    EXPECT_EQ(prompts.asked.at(0), u"text: Rename directory \"Old kit\" to [Old kit]");
    EXPECT_TRUE(Exists(u"New kit/snare.wav"));
    EXPECT_EQ(Units(list.GetSelectedShownName()), u"New kit");
}

TEST_F(FileListBoxTest, DeleteAsksRemovesTheEntryAndKeepsWhatLinksPointTo)
{
    Write(u"locked.txt", "ro");
    ReadOnly(u"locked.txt");
    Folder(u"tree/inner");
    Write(u"tree/inner/a.txt");
    // Lies outside "tree" and is reachable from it through the link alone, so a delete that
    // followed links would remove it.
    Write(u"outside/precious.txt", "keep");
    // Creating a link can fail on some systems; the result decides whether the last check applies.
    const bool linked = Link(u"outside", u"tree/link");

    YFileListBox list(&owner, "FileList", true, false);
    list.SetDirectory(Path(), nullptr);
    ScriptedPrompts prompts;

    // "No" keeps the file.
    list.SetSelectedIndex(list.FindFile("locked.txt"), false);
    // Answers are used up in order: the first delete gets "no", the second "yes".
    prompts.answers = {false, true};
    list.OnDeleteFile();
    EXPECT_TRUE(Exists(u"locked.txt"));
    // "Yes" deletes it although it is read-only.
    list.OnDeleteFile();
    EXPECT_FALSE(Exists(u"locked.txt"));
    EXPECT_EQ(list.FindFile("locked.txt"), -1);
    EXPECT_EQ(prompts.asked, (std::vector<std::u16string>{u"question: Are you sure you want to delete file \"locked.txt\"?",
                                                        u"question: Are you sure you want to delete file \"locked.txt\"?"}));

    // Emptied so that at(0) below is the folder's question and not one of the two about
    // locked.txt.
    prompts.asked.clear();
    // Looked up by name, because the folder "outside" is listed as well and rows have shifted
    // since the delete.
    list.SetSelectedIndex(list.FindFile("tree"), false);
    prompts.answers = {true};
    list.OnDeleteFile();
    EXPECT_EQ(prompts.asked.at(0),
              u"question: Are you sure you want to delete directory \"tree\" and all subdirectories?");
    EXPECT_FALSE(Exists(u"tree"));
    EXPECT_EQ(list.FindFile("tree"), -1);
    if (linked)
    {
        EXPECT_EQ(Read(u"outside/precious.txt"), "keep");
    }
}

TEST_F(FileListBoxTest, AFailedDeleteShowsTheErrorAndKeepsTheEntry)
{
    Write(u"gone.txt");
    Write(u"stays.txt");
    YFileListBox list(&owner, "FileList", false, false);
    list.SetDirectory(Path(), nullptr);
    // Index 0 is gone.txt, which sorts before stays.txt.
    list.SetSelectedIndex(0, false);
    // Another program removed it meanwhile.
    std::filesystem::remove(At(u"gone.txt"));
    ScriptedPrompts prompts;
    prompts.answers = {true};
    list.OnDeleteFile();
    // The confirmation comes first, then the error.
    ASSERT_EQ(prompts.asked.size(), 2u);
    EXPECT_EQ(prompts.asked[1].rfind(u"error: Could not delete file \"" + Units(Path(u"gone.txt")) + u"\".", 0), 0u);
    // The list isn't refilled after a failed delete, so the row stays and remains current although
    // its file no longer exists.
    EXPECT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(Units(list.GetSelectedFileName()), u"gone.txt");
}

TEST_F(FileListBoxTest, FileButtonsSitOutOfTheTabOrder)
{
    YFileListBox list(&owner, "FileList", false, false);
    list.AddFileButtons(nullptr, true);
    std::vector<std::string> ids;
    // The buttons are children of the list itself, among possible others, so the cast picks them
    // out. Their order is checked too: rename, then delete.
    for (YControl* child : list.Children())
        if (auto* button = dynamic_cast<YButton*>(child))
        {
            ids.push_back(Text(button->GetID()));
            EXPECT_FALSE(button->GetFlag(YControl::FlagTabStop));
            EXPECT_EQ(button->GetControlType(), YControlTypeNoBackground);
        }
    EXPECT_EQ(ids, (std::vector<std::string>{"rename", "delete"}));
}
} // namespace

namespace
{
int Sign(int32_t value)
{
    // Reduces a comparison result to -1, 0 or 1, so that two functions can agree on order while
    // returning different magnitudes: 5 and 2 both become 1.
    return (value > 0) - (value < 0);
}

TEST(FileListBoxOrder, SortKeysOrderAsTheNameComparison)
{
    // Mixes case, accents, digits, punctuation, a symbol, prefixes such as "ab" and "abc", and the
    // empty name, where a sort key could most easily part from the direct comparison.
    const char16_t* names[] = {u"abc",   u"ABD",      u"\u00e1bc",    u"ab",     u"Ab",         u"b",
                               u"\u00c9t\u00e9", u"ete2", u"Zeta",    u"_x",     u"\u266b song", u"a b",
                               u"\u0161", u"s",      u"\u00df",      u"10",     u"9",          u""};
    for (const char16_t* a : names)
        for (const char16_t* b : names)
        {
            // The 18 names make 324 ordered pairs, so each pair is compared in both directions and
            // each name with itself, which must give 0.
            const YFileListBoxItem x(U(a), U(a), false), y(U(b), U(b), false);
            EXPECT_EQ(Sign(YFileListBox::CompareItems(x, y)), Sign(YString::CompareRegion(U(a), 0, U(b), 0)));
        }
    // The names are chosen against the result: "a" sorts before "z", yet the file must still come
    // before the folder.
    const YFileListBoxItem file(YString("z"), YString("z"), false), folder(YString("a"), YString("a"), true);
    EXPECT_LT(YFileListBox::CompareItems(file, folder), 0);
}
} // namespace
