/*
 * Shortcut creation and removal are run against real folders in a scratch directory, and the
 * resulting files are read back and compared. A test builds its definition as an XML tree and
 * hands the same tree to creation and then to removal, so that removal works from the definition
 * and not from a list of what was written. Links are looked for in a "menu" folder of the scratch
 * directory. The desktop link goes elsewhere, so the fixture keeps its path and deletes it after
 * each test.
 */
#include "framework/core/YFileSystem.h"
#include "installer/YFileLink.h"
#include "installer/YPathMacros.h"
#include "installer/YShortcuts.h"
#include "tests/installer/YInstallerTestSupport.h"

namespace {

YFileLinkInfo ReadLink(const YString& file)
{
    // A failed read does not end the test: it is recorded with the file name, and the caller goes
    // on with whatever the info holds.
    YFileLinkInfo info;
    EXPECT_TRUE(YReadFileLink(file, info)) << Utf8(file);
    return info;
}

// The text is taken by value, so the caller's string keeps its slashes: "a/b" comes back as "a\b".
std::string Backslashed(std::string text)
{
    for (char& c : text)
        if (c == '/')
            c = '\\';
    return text;
}

// Case-insensitive comparison of paths ("\" and "/" alike), for the
// system's long and short path forms.
bool SamePath(const std::string& a, const std::string& b)
{
    // Zero means equal. Both sides get the same slashes first, so "C:/main" and "C:\main" match.
    return YString::CompareRegion(FromUtf8(Backslashed(a)), 0, FromUtf8(Backslashed(b)), 0) == 0;
}

} // namespace

class YShortcutsFolder : public YSystemScratchFolder
{
protected:
    void SetUp() override
    {
        YSystemScratchFolder::SetUp();
        // The all-users desktop: under Wine the user's is the host's home folder,
        // shared by every prefix.
        desktopLink = Utf8(YJoinPath(YGetSystemPath(YCommonDesktop), "YInstallerTest Desktop"));
    }
    void TearDown() override
    {
        // This also runs after a test that made no desktop link; std::filesystem::remove returns
        // false for a file that is not there and does not throw.
        std::filesystem::remove(FromPath(desktopLink + ".lnk"));
        YSystemScratchFolder::TearDown();
    }
    // The strings are UTF-8. A path built directly from a std::string would be read in the
    // system's code page on Windows.
    static std::filesystem::path FromPath(const std::string& path) { return std::filesystem::u8path(path); }

    // Holds the path without its extension; each use appends ".lnk".
    std::string desktopLink;
};

TEST_F(YShortcutsFolder, CreatesTheTreeAndRemovesIt)
{
    Write("main/setup.exe", "MZ");
    Write("main/Documentation/guide.txt", "guide");
    Write("main/Tool.exe", "MZ");
    YXmlItem root("install");
    YXmlItem* top = root.AddSubItem("shortcut");
    top->SetAttribute("name", "Web site");
    top->SetAttribute("destination", "http://tarnwell.example/page");
    YXmlItem* folder = root.AddSubItem("shortcutdirectory");
    folder->SetAttribute("name", "Tarnwell");
    struct Entry
    {
        // An entry names its target through one attribute, either "preset" or "destination", so
        // the attribute's own name is part of the row.
        const char* name;
        const char* attribute;
        const char* value;
        const char* text;
    };
    // The rows "Nothing" (an unknown preset) and "Missing" (a file that does not exist) must
    // produce no link and no exception. The position of "Tool" matters, as it is looked up by
    // index below.
    const Entry entries[] = {
        {"Update", "preset", "Update", "Search for updates"},
        {"Uninstall", "preset", "uninstall", ""},
        {"Nothing", "preset", "repair", ""},
        {"Documentation", "destination", "{destination}/Documentation/", "The manual"},
        {"Missing", "destination", "{destination}/Missing.txt", ""},
        {"Tool", "destination", "{destination}/Tool.exe", ""},
    };
    for (const Entry& entry : entries) {
        YXmlItem* shortcut = folder->AddSubItem("shortcut");
        shortcut->SetAttribute("name", entry.name);
        shortcut->SetAttribute(entry.attribute, entry.value);
        shortcut->text = entry.text;
    }
    // Index 5 counts from zero and is "Tool". A row inserted before it in the table would give the
    // arguments to another shortcut.
    folder->GetSubItem(5)->SetAttribute("arguments", "--fast");
    // A folder without links is still created, and removed again later.
    YXmlItem* inner = folder->AddSubItem("shortcutdirectory");
    inner->SetAttribute("name", "Empty");
    YXmlItem* desktop = root.AddSubItem("shortcut");
    desktop->SetAttribute("name", "YInstallerTest Desktop");
    desktop->SetAttribute("destination", Path("main/Tool.exe"));
    desktop->SetAttribute("desktop", "1");

    YPathMacros macros;
    // With this macro "{destination}/Tool.exe" becomes the Tool.exe in the scratch folder "main".
    macros.Add("destination", Path("main"));
    YShortcuts::Context context;
    // The context holds a pointer, so the macros have to live until creation is done.
    context.macros = &macros;
    context.mainPath = Path("main");
    context.allUsers = true;
    std::filesystem::create_directories(Native("menu"));
    YShortcuts::Create(Path("menu"), root, context);

    // A web address gives a plain text file ending in ".url", not a shell link.
    EXPECT_EQ(Read("menu/Web site.url"), "[InternetShortcut]\nURL=http://tarnwell.example/page\n");
    const YFileLinkInfo update = ReadLink(Path("menu/Tarnwell/Update.lnk"));
    // A preset points at setup.exe in the main path and passes the preset's value as the argument.
    EXPECT_TRUE(SamePath(Utf8(update.target), Utf8(Path("main/setup.exe")))) << Utf8(update.target);
    EXPECT_EQ(Utf8(update.arguments), "Update");
    EXPECT_EQ(Utf8(update.description), "Search for updates");
    EXPECT_TRUE(SamePath(Utf8(update.workingDirectory), Utf8(Path("main"))));
    // An empty description becomes the target text.
    const YFileLinkInfo uninstall = ReadLink(Path("menu/Tarnwell/Uninstall.lnk"));
    EXPECT_EQ(Utf8(uninstall.arguments), "uninstall");
    EXPECT_TRUE(SamePath(Utf8(uninstall.description), Utf8(Path("main/setup.exe"))));
    EXPECT_TRUE(Exists("menu/Tarnwell/Documentation.lnk"));
    EXPECT_EQ(Utf8(ReadLink(Path("menu/Tarnwell/Tool.lnk")).arguments), "--fast");
    EXPECT_FALSE(Exists("menu/Tarnwell/Nothing.lnk"));
    EXPECT_FALSE(Exists("menu/Tarnwell/Missing.lnk"));
    EXPECT_TRUE(std::filesystem::is_directory(Native("menu/Tarnwell/Empty")));
    // The desktop link goes to the desktop only.
    EXPECT_TRUE(std::filesystem::exists(FromPath(desktopLink + ".lnk")));
    EXPECT_FALSE(Exists("menu/YInstallerTest Desktop.lnk"));

    // A file the user put into a link folder keeps that folder.
    Write("menu/Tarnwell/Notes.txt", "mine");
    // The web link was written as ".url", so this ".lnk" of the same name is not part of the
    // definition and has to survive the removal.
    Write("menu/Web site.lnk", "a shell link of the same name");
    YShortcuts::Remove(Path("menu"), root, true);
    EXPECT_FALSE(Exists("menu/Web site.url"));
    EXPECT_TRUE(Exists("menu/Web site.lnk"));
    EXPECT_FALSE(Exists("menu/Tarnwell/Update.lnk"));
    EXPECT_FALSE(Exists("menu/Tarnwell/Tool.lnk"));
    EXPECT_FALSE(Exists("menu/Tarnwell/Empty"));
    EXPECT_EQ(Read("menu/Tarnwell/Notes.txt"), "mine");
    EXPECT_FALSE(std::filesystem::exists(FromPath(desktopLink + ".lnk")));
}

TEST_F(YShortcutsFolder, FailuresOfTheTree)
{
    YPathMacros macros;
    YShortcuts::Context context;
    context.macros = &macros;
    YXmlItem root("install");
    root.AddSubItem("shortcutdirectory");
    // A definition without a required attribute throws, unlike a single link that fails to be
    // written.
    ExpectError(CatchYException([&] { YShortcuts::Create(Path("menu"), root, context); }),
                "Could not find required attribute (name).", 0);
    YXmlItem links("install");
    links.AddSubItem("shortcut")->SetAttribute("name", "x");
    ExpectError(CatchYException([&] { YShortcuts::Create(Path("menu"), links, context); }),
                "Could not find required attribute (destination).", 0);
    // A link that cannot be written is left out.
    Write("target.txt", "t");
    YXmlItem unwritable("install");
    YXmlItem* shortcut = unwritable.AddSubItem("shortcut");
    shortcut->SetAttribute("name", "x");
    shortcut->SetAttribute("destination", Path("target.txt"));
    // The missing parent folders are not created for the sake of the link, which the next check
    // confirms.
    EXPECT_NO_THROW(YShortcuts::Create(Path("no/such/folder"), unwritable, context));
    EXPECT_FALSE(Exists("no"));
    // Removal ignores every failure.
    EXPECT_NO_THROW(YShortcuts::Remove(Path("menu"), links, false));
}

TEST_F(YShortcutsFolder, LinkErrorsNameTheLinkAndTarget)
{
    // Called directly, the link function throws; it is YShortcuts::Create that carries on without
    // the link. The name is passed without an extension, and the message shows it with ".lnk".
    const YException e = CatchYException([&] { YCreateFileLink(Path("no/folder/link"), Path("missing"), "", ""); });
    const std::string expected =
        "Could not create file link at \"" + Utf8(Path("no/folder/link.lnk")) + "\" to \"" + Utf8(Path("missing")) + "\". ";
    // Only the beginning is fixed. The length check after it demands that some further text
    // follows, without saying which.
    EXPECT_EQ(Utf8(e.Message()).substr(0, expected.size()), expected);
    EXPECT_GT(e.Message().Length(), static_cast<int32_t>(expected.size()));
}

// Link and folder names stay inside the start-menu folder: the check
// refuses the definition, creation leaves such links out, and removal
// passes over them.
TEST_F(YShortcutsFolder, NamesStayInsideTheMenuFolder)
{
    Write("main/Tool.exe", "MZ");
    Write("menu/keep.txt", "kept");
    // Seen from "menu", the name "../escaped" leads exactly to this file, so a link written or
    // removed through that name would change it.
    Write("escaped.lnk", "not ours");
    struct Case
    {
        const char* element;
        const char* name;
    };
    // Both kinds of slash are tried, since either one can lead out of the folder on Windows.
    for (const Case& c : {Case{"shortcut", "../escaped"}, Case{"shortcutdirectory", "../../StartUp"},
                          Case{"shortcut", "..\\escaped"}}) {
        YXmlItem root("install");
        YXmlItem* item = root.AddSubItem(c.element);
        item->SetAttribute("name", c.name);
        if (std::string(c.element) == "shortcut")
            item->SetAttribute("destination", Path("main/Tool.exe"));
        EXPECT_THROW(YShortcuts::CheckNames(Path("menu"), root), YException) << c.name;
        YShortcuts::Context context;
        context.mainPath = Path("main");
        // The two elements differ here: a shortcut with such a name is skipped silently, while a
        // folder makes the creation throw.
        if (std::string(c.element) == "shortcut") {
            YShortcuts::Create(Path("menu"), root, context);
            YShortcuts::Remove(Path("menu"), root, true);
        } else {
            EXPECT_THROW(YShortcuts::Create(Path("menu"), root, context), YException) << c.name;
        }
    }
    // The unchanged text shows both that creation did not overwrite the file and that removal did
    // not delete it.
    EXPECT_EQ(Read("escaped.lnk"), "not ours");
    EXPECT_FALSE(Exists("escaped.url"));
    EXPECT_EQ(Tree(Native("menu")), (std::set<std::string>{"keep.txt"}));
    EXPECT_FALSE(Exists("StartUp"));
}
