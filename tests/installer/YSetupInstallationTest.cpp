/*
 * Installs a small test bundle into a scratch folder, changes it with newer versions, signed
 * updates or damaged data, and uninstalls it again. Definition supplies the install document, with
 * its second argument adding elements to the Dynamics plugin folder, and Install or Pack turns it
 * into setup.dat. After each stage the tests compare files on disk, the setup.state document, and
 * in places the registry entry and menu links. The state document links the stages: a later run,
 * an update session and the uninstallation all work on the folder where the first run left it.
 * Uninstall answers with the number of folders it had to leave, so the expected counts follow from
 * the files each test puts there.
 */
#include "framework/core/YFileSystem.h"
#include "framework/io/YStdFileStream.h"
#include "installer/YFileLink.h"
#include "installer/YLargeResourceLibrary.h"
#include "installer/YPathMacros.h"
#include "installer/YRegistryKey.h"
#include "installer/YSetupInstallation.h"
#include "installer/YUninstallEntry.h"
#include "installer/YUpdateSession.h"
#include "tests/installer/YInstallationFolder.h"
#include "tests/installer/YInstallerTestSupport.h"
#include "tests/installer/YUpdateTestSupport.h"
#include "tools/setuppack/YSetupPack.h"

#include <set>

// Follows one installation through its whole life: first run, two newer versions, removal. The
// order matters, since each stage checks what the one before left on disk.
TEST_F(YInstallationFolder, InstallUpdateAndUninstall)
{
    // A stranger's file beside the bundle's own plugin folder. It must survive to the end, and it
    // also keeps VstPlugins itself from becoming empty.
    Write("VstPlugins/Other Maker/Their.dll", "theirs");
    const YString setupProgram = Install(Definition("5", ""));
    EXPECT_EQ(Utf8(setupProgram), Utf8(Path("Program Files/Tarnwell/Bundle/setup.exe")));

    // Comparing the complete set makes an unexpected extra file fail the test just as a missing
    // one does.
    EXPECT_EQ(Tree(Native("Program Files/Tarnwell/Bundle")),
              (std::set<std::string>{"Documentation/", "Documentation/guide.txt", "Presets/", "Presets/Default.preset",
                                     "licence.txt", "setup.exe", "setup.state"}));
    EXPECT_EQ(Read("Program Files/Tarnwell/Bundle/setup.exe"), "MZ setup program");
    EXPECT_EQ(Read("Program Files/Tarnwell/Bundle/licence.txt"), "Licence 1\n");
    EXPECT_EQ(Read("AppData/YTexturedStyles/Silver.yrf"), Read("src/silver.yrf"));
    EXPECT_EQ(Read("VstPlugins/Tarnwell/Dynamics/Effect.dll"), Read("src/Effect.dll"));
    // The plugin is installed twice from one source: as Effect.dll under VstPlugins and, with the
    // extension changed, as Effect.vst3 here. The copy sits directly in Tarnwell, without the
    // Dynamics folder.
    EXPECT_EQ(Tree(Native("Common Files/VST3")), (std::set<std::string>{"Tarnwell/", "Tarnwell/Effect.vst3"}));
    EXPECT_EQ(Read("Common Files/VST3/Tarnwell/Effect.vst3"), Read("src/Effect.dll"));

    // The state document records the choices and the result.
    YXmlItem state;
    state.LoadFromFile(Path("Program Files/Tarnwell/Bundle/setup.state"));
    EXPECT_EQ(Utf8(state.GetAttribute("mainpath")), Utf8(Path("Program Files/Tarnwell/Bundle")));
    EXPECT_EQ(Utf8(state.GetAttribute("adminrights")), "1");
    // Sections are fetched by their position in the state document, so adding or moving an element
    // in the test definition shifts 7 and 8. The second destination hangs below the plugin section
    // as a "copy" element with its own path.
    YXmlItem* plugins = state.GetSubItem(7);
    EXPECT_EQ(Utf8(plugins->GetAttribute("currentpath")), Utf8(Path("VstPlugins/Tarnwell")));
    EXPECT_EQ(Utf8(plugins->FindSubItem("copy")->GetAttribute("currentpath")), Utf8(Path("Common Files/VST3/Tarnwell")));
    EXPECT_FALSE(state.GetSubItem(8)->HasAttribute("currentpath")); // not selected

    EXPECT_EQ(Utf8(YUninstallEntry::FindInstalledFolder(InstallationName)), Utf8(Path("Program Files/Tarnwell/Bundle")));
    {
        YRegistryKey entry;
        entry.Open(YRegistryKey::LocalMachine(), YString(YUninstallEntry::ParentKey) + YString("\\") + InstallationName,
                   YRegistryKey::ReadAccess);
        EXPECT_EQ(Utf8(entry.GetValue("DisplayName")), "Test Bundle 5");
        // The registered command is the program path in double quotes with backslashes, while the
        // test's paths use forward slashes. So a path such as D:/x/setup.exe is expected as
        // "D:\x\setup.exe", quotes included.
        std::string quoted(1, '"');
        quoted += Utf8(setupProgram);
        quoted += '"';
        for (char& c : quoted)
            if (c == '/')
                c = '\\';
        EXPECT_EQ(Utf8(entry.GetValue("UninstallString")), quoted);
    }
    const std::filesystem::path menuFolder = std::filesystem::u8path(menu);
    EXPECT_EQ(Tree(menuFolder), (std::set<std::string>{"Documentation.lnk", "Uninstall.lnk", "Web site.url"}));
    YFileLinkInfo uninstallLink;
    // An assertion that stops the test, because the fields compared below mean nothing if the link
    // could not be read.
    ASSERT_TRUE(YReadFileLink(FromUtf8(Link("Uninstall.lnk")), uninstallLink));
    EXPECT_EQ(Utf8(uninstallLink.arguments), "uninstall");
    EXPECT_EQ(Utf8(uninstallLink.description), "Remove the bundle");

    // An update over the older installation: new files, a changed licence,
    // the user's preset kept, and a file the new version deletes.
    Write("Program Files/Tarnwell/Bundle/Presets/Default.preset", "edited");
    Write("src/licence.txt", "Licence 2\n");
    // The test writes Old.dll after this run, so here the delete element has to pass without a
    // file to remove.
    Install(Definition("5.1", R"(
      <file name="Second.dll" op="create" update="1" source="Second.dll"/>
      <file name="Old.dll" op="delete" update="1"/>)"));
    // Placed between the two runs so that the delete element of 5.2 finds a real file.
    Write("VstPlugins/Tarnwell/Dynamics/Old.dll", "left by an old version");
    Install(Definition("5.2", R"(
      <file name="Second.dll" op="create" update="1" source="Second.dll"/>
      <file name="Old.dll" op="delete" update="1"/>)"));
    EXPECT_EQ(Read("Program Files/Tarnwell/Bundle/licence.txt"), "Licence 2\n");
    EXPECT_EQ(Read("Program Files/Tarnwell/Bundle/Presets/Default.preset"), "edited");
    EXPECT_EQ(Read("VstPlugins/Tarnwell/Dynamics/Second.dll"), Read("src/Second.dll"));
    // A file added by a newer version goes through the same second destination as the first ones:
    // Second.dll also arrives as Second.vst3.
    EXPECT_EQ(Read("Common Files/VST3/Tarnwell/Second.vst3"), Read("src/Second.dll"));
    EXPECT_FALSE(Exists("VstPlugins/Tarnwell/Dynamics/Old.dll"));
    {
        YRegistryKey entry;
        entry.Open(YRegistryKey::LocalMachine(), YString(YUninstallEntry::ParentKey) + YString("\\") + InstallationName,
                   YRegistryKey::ReadAccess);
        EXPECT_EQ(Utf8(entry.GetValue("DisplayName")), "Test Bundle 5.2");
    }

    // Uninstalling removes what the installation made and nothing else.
    Write("Program Files/Tarnwell/Bundle/Documentation/my notes.txt", "mine");
    // The main folder, Documentation and Presets still hold files.
    EXPECT_EQ(Uninstall(), 3);
    // The notes and the edited preset hold their folders in place, and those hold the main folder,
    // which gives the count of three. The licence, the guide and setup.state are gone.
    EXPECT_EQ(Tree(Native("Program Files/Tarnwell/Bundle")),
              (std::set<std::string>{"Documentation/", "Documentation/my notes.txt", "Presets/",
                                     "Presets/Default.preset", "setup.exe"}));
    EXPECT_EQ(Tree(Native("VstPlugins")), (std::set<std::string>{"Other Maker/", "Other Maker/Their.dll"}));
    EXPECT_FALSE(Exists("Common Files/VST3/Tarnwell"));
    // The shared style stays behind after removal, unlike the plugins and their copies.
    EXPECT_EQ(Read("AppData/YTexturedStyles/Silver.yrf"), Read("src/silver.yrf"));
    EXPECT_FALSE(std::filesystem::exists(menuFolder));
    // With the entry gone the lookup throws instead of answering with an empty path, and the
    // message names the missing key.
    ExpectError(CatchYException([&] { YUninstallEntry::FindInstalledFolder(InstallationName); }),
                std::string("Cannot open registry key ") + InstallationName + ".", 0);
}

TEST_F(YInstallationFolder, AFailedInstallationLeavesNoState)
{
    // A missing destination stops the run before any file is written.
    std::string definition = Definition("5", "");
    // Cuts the attribute out of the definition text. If the spelling there changes, find answers
    // npos and replace throws std::out_of_range, so the test cannot go on with an unchanged
    // definition.
    definition.replace(definition.find("destination=\"{vstplugins}/Tarnwell\""),
                       std::string("destination=\"{vstplugins}/Tarnwell\"").size(), "");
    ExpectError(CatchYException([&] { Install(definition); }), "Could not find required attribute (destination).", 0);
    // The missing attribute belongs to the plugin section, yet the licence in the main folder is
    // absent too: the destinations are settled before the first section is written.
    EXPECT_FALSE(Exists("Program Files/Tarnwell/Bundle/licence.txt"));
    EXPECT_FALSE(Exists("Program Files/Tarnwell/Bundle/setup.state"));

    // A damaged payload is refused before anything is installed.
    Pack(Definition("5", ""));
    std::string bytes = Read("setup.dat");
    // Flipping one bit keeps the file's length and is certain to change the byte, so the failure
    // comes from the content and not from a short file.
    bytes[bytes.size() - 40] = static_cast<char>(bytes[bytes.size() - 40] ^ 1);
    Write("setup.dat", bytes);
    YLargeResourceLibrary payload;
    const YException e = CatchYException([&] { payload.LoadFile(Path("setup.dat")); });
    // Either the library's own check or the decompression may notice the damage first, so both
    // messages are accepted.
    EXPECT_TRUE(Utf8(e.Message()) == "Resource library file is corrupt." ||
                Utf8(e.Message()) == "Source compressed stream has invalid content.")
        << Utf8(e.Message());
}

// Two signed updates, then the uninstallation: everything the installation
// and the updates wrote goes, whichever records the updates carried.
TEST_F(YInstallationFolder, UpdatesKeepTheInstalledRecords)
{
    YUpdateKeys keys;
    Write("VstPlugins/Other Maker/Their.dll", "theirs");
    Install(Definition("5", ""));
    const std::string main = "Program Files/Tarnwell/Bundle";
    YInstallationProgress progress;
    YUpdateNotices notices;
    // Builds, signs and installs one update. The source attributes in the sections name the
    // entries packed here by their short keys, and both updates carry all four, used or not. Each
    // call opens a new session on the main folder, so the second update has to find the first
    // one's results on disk.
    auto update = [&](const std::string& time, const std::string& sections) {
        const std::string package =
            keys.Signed(PackLibrary("<install><updateinformation name=\"Fix\" time=\"" + time + "\"/>" + sections +
                                        "</install>",
                                    {{"l", "Licence 3\n"}, {"f", "fix"}, {"i", "Information"}, {"e", "MZ new"}}),
                        YSignature::Kind::Package);
        YUpdateSession session(Path(main));
        YMemoryStream stream;
        Fill(stream, package);
        session.InstallEntry(nullptr, stream, false, progress, notices);
    };
    update("2030-01-01 00:00:00", R"(<files><file name="licence.txt" op="update" update="1" source="l"/>
        <file name="fix.txt" op="create" update="1" source="f"/></files>)");
    // Sections pair with the installed ones by position, hence the two empty files elements. The
    // first section lands in the main folder, the fourth in the plugin folder, so dropping a
    // placeholder would send the plugins elsewhere.
    update("2030-02-01 00:00:00", R"(<files><dir name="Documentation" op="create" update="1">
        <file name="Information.txt" op="create" update="1" source="i"/></dir></files><files/><files/>
        <files><dir name="Dynamics" op="create" update="1"><file name="Effect.dll" op="update" update="1" source="e"/>
        <file name="Third.dll" op="create" update="1" source="e"/></dir></files>)");
    EXPECT_EQ(Read(main + "/licence.txt"), "Licence 3\n");
    // This file also tests the records at the end: if the update's record of it were lost,
    // Documentation would stay behind and the uninstallation would count three folders instead of
    // two.
    EXPECT_EQ(Read(main + "/Documentation/Information.txt"), "Information");
    EXPECT_EQ(Read("VstPlugins/Tarnwell/Dynamics/Effect.dll"), "MZ new");
    // Updates feed the second destination too, again with the changed extension.
    EXPECT_EQ(Read("Common Files/VST3/Tarnwell/Third.vst3"), "MZ new");
    // A record is replaced, not repeated.
    YXmlItem state;
    state.LoadFromFile(Path(main + "/setup.state"));
    // The installation and the first update both wrote licence.txt. Two matches here would mean
    // that the update appended its record beside the old one.
    int32_t licences = 0;
    YXmlItem* general = state.FindSubItem("files");
    for (int32_t i = 0; i < general->GetSubItemCount(); ++i)
        licences += Utf8(general->GetSubItem(i)->GetAttribute("name")) == "licence.txt" ? 1 : 0;
    EXPECT_EQ(licences, 1);

    // The main folder keeps setup.exe, Presets the user's preset.
    EXPECT_EQ(Uninstall(), 2);
    ExpectRemoved(main);
}

// A damaged entry in the middle of the payload: the installation stops
// there without a partial file, and leaves the setup program, the uninstall
// entry and a state that remove what was written.
TEST_F(YInstallationFolder, ADamagedPayloadLeavesWhatRemovesIt)
{
    Write("VstPlugins/Other Maker/Their.dll", "theirs");
    Pack(Definition("5", ""));
    int64_t start = 0;
    {
        // The library lives in this block alone, so it is gone before setup.dat is rewritten
        // below.
        YLargeResourceLibrary payload;
        payload.LoadFile(Path("setup.dat"));
        YXmlTreeWalker walker;
        walker.Begin(&payload.GetRoot());
        for (YXmlItem* item = walker.Next(); item != nullptr; item = walker.Next())
            if (Utf8(item->GetAttribute("name")) == "Effect.dll")
                start = YString::ToInt64(item->GetAttribute("filestart"));
    }
    // Zero means that the walk found no element named Effect.dll. Going on would damage some other
    // part of the file.
    ASSERT_GT(start, 0);
    std::string bytes = Read("setup.dat");
    // The offset counts from the start of the entry's stored data, so the entry has to be longer
    // than 20000 bytes as packed. A smaller test plugin would put the damage into whatever
    // follows.
    bytes[static_cast<size_t>(start + 20000)] ^= 0x04;
    Write("setup.dat", bytes);

    // Installs the setup.dat on disk as it stands. Packing the definition again would replace the
    // damaged bytes.
    EXPECT_THROW(InstallPayload(), YException);

    const std::string main = "Program Files/Tarnwell/Bundle";
    // The folder was made before its file failed, and no partial Effect.dll is left in it.
    EXPECT_EQ(Tree(Native("VstPlugins/Tarnwell")), (std::set<std::string>{"Dynamics/"}));
    EXPECT_EQ(Read(main + "/licence.txt"), "Licence 1\n");
    EXPECT_EQ(Read(main + "/setup.exe"), "MZ setup program");
    EXPECT_EQ(Utf8(YUninstallEntry::FindInstalledFolder(InstallationName)), Utf8(Path(main)));
    YXmlItem state;
    state.LoadFromFile(Path(main + "/setup.state"));
    YXmlTreeWalker walker;
    walker.Begin(&state);
    // The state must not claim a file that was never completed, while the folder and the files
    // written earlier still have to be removable through it.
    for (YXmlItem* item = walker.Next(); item != nullptr; item = walker.Next())
        EXPECT_NE(Utf8(item->GetAttribute("name")), "Effect.dll");

    // The main folder keeps setup.exe, Presets the user's preset.
    EXPECT_EQ(Uninstall(), 2);
    ExpectRemoved(main);
}

// The folders an installation created go with it once they are empty; the
// ones that were there before, or that hold something else, stay.
TEST_F(YInstallationFolder, CreatedFoldersAreRemovedWhenEmpty)
{
    // Puts Program Files in place before the installation, in contrast to VstPlugins and Common
    // Files, which the run has to create.
    Write("Program Files/Other/kept.txt", "another program");
    Install(Definition("5", ""));
    EXPECT_TRUE(Exists("VstPlugins/Tarnwell/Dynamics/Effect.dll"));
    Write("AppData/mine.txt", "the user's");
    EXPECT_EQ(Uninstall(), 2);
    // No other maker's file is present in this test, so removal climbs past Tarnwell and takes
    // VstPlugins itself.
    EXPECT_FALSE(Exists("VstPlugins"));
    EXPECT_FALSE(Exists("Common Files"));
    // Tarnwell and Bundle were created by the run but still hold the preset and setup.exe, so they
    // stay. Folders go when empty, not just because the installation made them.
    EXPECT_EQ(Tree(Native("Program Files")),
              (std::set<std::string>{"Other/", "Other/kept.txt", "Tarnwell/", "Tarnwell/Bundle/",
                                     "Tarnwell/Bundle/Presets/", "Tarnwell/Bundle/Presets/Default.preset",
                                     "Tarnwell/Bundle/setup.exe"}));
    EXPECT_EQ(Tree(Native("AppData")), (std::set<std::string>{"YTexturedStyles/", "YTexturedStyles/Silver.yrf", "mine.txt"}));

    // A repair over the installation creates no folder; it keeps the
    // folders the first run created.
    Install(Definition("5", ""));
    // This run finds its folders in place. If its state listed just the folders it created itself,
    // VstPlugins and Common Files would be left standing below.
    Install(Definition("5", ""));
    EXPECT_EQ(Uninstall(), 2);
    EXPECT_FALSE(Exists("VstPlugins"));
    EXPECT_FALSE(Exists("Common Files"));
}
