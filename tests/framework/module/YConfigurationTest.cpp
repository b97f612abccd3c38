/*
 * Checks how the plug-in settings file and a module's data folder behave when files are missing,
 * damaged, oversized or still in an earlier place. The fixture finds the application data folder,
 * sets aside a settings file already there and puts it back afterwards. Tests put raw bytes on
 * disk, call the load, save or DataPath functions, then compare the values returned and the bytes
 * left behind. Tests of the module's folder create the module and set its name before asking for
 * the path, because the name decides the folder.
 */
#include "framework/core/YException.h"
#include "framework/core/YFileSystem.h"
#include "framework/module/YConfiguration.h"
#include "framework/module/YModule.h"
#include "framework/module/YModuleInstance.h"
#include "framework/io/YXmlItem.h"
#include "tests/framework/io/YIOTestSupport.h"
#include "tests/framework/module/YModuleTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace YModuleTesting;
namespace fs = std::filesystem;

namespace
{
// An ofstream creates a file but no folders, so the parents are made first. Binary mode keeps line
// ends as given, which the byte-for-byte comparisons need.
void WriteFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// An absent file gives an empty string, just as an empty one does, so tests that care about the
// difference also ask fs::exists.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Both values are the opposite of the defaults, 0 and 1, so reading 1 and 0 shows that the file
// was really used.
const char* const ValidConfiguration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                       "<Configuration Surround=\"1\" ConfirmationEnabled=\"0\">\n"
                                       "</Configuration>\n";

// The user's application data folder, moved to a scratch folder where the
// system allows it; every file the tests make there is removed again.
class YConfigurationTest : public ModuleFixture
{
protected:
    void SetUp() override
    {
        ModuleFixture::SetUp();
        scratch = fs::temp_directory_path() / UniqueName("ycfg");
        // Has to come before YGetSystemPath is asked, or appData would name the user's real folder
        // even where it can be moved.
        UseScratchApplicationData(scratch);
        appData = fs::path(Text(YGetSystemPath(YUserAppData)));
        pluginFile = appData / "YPluginConfiguration.xml";
        // Where the folder cannot be moved this may be the user's own file. Its bytes are held in
        // memory and the file is removed, so a test starts without one.
        savedPlugin = fs::exists(pluginFile);
        if (savedPlugin)
            savedPluginBytes = ReadFile(pluginFile);
        fs::remove(pluginFile);
        folderName = UniqueName("YCfgLib");
    }
    void TearDown() override
    {
        // With an error code these calls do not throw on a file system error, so one failed
        // removal does not stop the rest of the cleaning.
        std::error_code ignored;
        fs::remove_all(appData / folderName, ignored);
        fs::remove_all(appData / "Tarnwell" / folderName, ignored);
        fs::remove(pluginFile, ignored);
        fs::remove(UnreadableFile(), ignored);
        for (const fs::path& left : TemporaryFilesOf(pluginFile))
            fs::remove(left, ignored);
        // Follows the removals above, which would otherwise delete the file just restored.
        if (savedPlugin)
            WriteFile(pluginFile, savedPluginBytes);
        fs::remove_all(scratch, ignored);
        ModuleFixture::TearDown();
    }

    // The suffix goes after the whole file name, extension included. A save puts bytes here that
    // the load could not take.
    fs::path UnreadableFile() const { return fs::path(pluginFile.string() + YUnreadableConfigurationSuffix); }
    fs::path CurrentFolder() const { return appData / "Tarnwell" / folderName; }
    // The same folder without the maker's level in between. DataPath moves it to CurrentFolder
    // when it recognises a file of the module in it.
    fs::path PreviousFolder() const { return appData / folderName; }

    fs::path scratch;
    fs::path appData;
    fs::path pluginFile;
    // Tells an absent file from an empty one: both leave savedPluginBytes empty, but only the
    // empty one has to be written back.
    bool savedPlugin = false;
    std::string savedPluginBytes;
    std::string folderName;
};
}

TEST_F(YConfigurationTest, MissingFileGivesDefaults)
{
    EXPECT_EQ(YGetSurroundSetting(), 0);
    EXPECT_EQ(YGetConfirmationEnabled(), 1);
    YXmlItem item;
    YLoadPluginConfiguration(item);
    // The item gets the root name even when there was nothing to load.
    EXPECT_EQ(Text(item.GetName()), "Configuration");
    EXPECT_EQ(item.GetAttributeCount(), 0);
}

TEST_F(YConfigurationTest, SettersRewriteTheSharedFile)
{
    YSetSurroundSetting(1);
    EXPECT_EQ(YGetSurroundSetting(), 1);
    // Both flags share one file that a save rewrites, so a setter has to carry over the flag it
    // was not asked to change.
    EXPECT_EQ(YGetConfirmationEnabled(), 1);
    YSetConfirmationEnabled(0);
    EXPECT_EQ(YGetConfirmationEnabled(), 0);
    EXPECT_EQ(YGetSurroundSetting(), 1);
    // A flag byte is written sign-extended and read back by its low byte.
    YSetSurroundSetting(255);
    // 255 is 0xFF, which is -1 as a signed byte. The low byte of the -1 read back is 0xFF again,
    // so the getter returns 255.
    EXPECT_NE(ReadFile(pluginFile).find("Surround=\"-1\""), std::string::npos) << ReadFile(pluginFile);
    EXPECT_EQ(YGetSurroundSetting(), 255);
    const std::string text = ReadFile(pluginFile);
    // Searching backwards from position 0 can match only at the very start, so the declaration
    // must come first.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u) << text;
    EXPECT_NE(text.find("<Configuration"), std::string::npos);
    EXPECT_TRUE(TemporaryFilesOf(pluginFile).empty());
}

// A load takes a file whole or takes nothing from it. Several cases hold a sound Surround="1"
// ahead of the damage, so a reader that applied values as it went would return 1 instead of 0.
TEST_F(YConfigurationTest, BadFilesGiveDefaultsAndAreNeverHalfApplied)
{
    const std::string big(static_cast<size_t>(YMaxConfigurationBytes) + 16, ' ');
    // The binary case gives its length, since a string built from the pointer alone would end at
    // the leading zero byte and repeat the empty case.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"truncated in an attribute", "<?xml version=\"1.0\"?><Configuration Surround=\"1\" Confirmat"},
        {"truncated after an element", "<Configuration Surround=\"1\" ConfirmationEnabled=\"0\"><Inner a=\"1\">"},
        {"element never closed", "<Configuration Surround=\"1\" ConfirmationEnabled=\"0\">"},
        {"mismatched end", "<Configuration Surround=\"1\"><A></B></Configuration>"},
        {"binary", std::string("\x00\x01\x02\xFF\xFE garbage", 14)},
        {"not XML", "Surround=1\nConfirmationEnabled=0\n"},
        {"oversized", std::string("<Configuration Surround=\"1\">") + big + "</Configuration>"},
        {"too deep", std::string("<Configuration Surround=\"1\">") + [] {
             std::string nested;
             for (int i = 0; i < 5000; ++i)
                 nested += "<a>";
             return nested;
         }()},
    };
    for (const auto& [what, bytes] : cases)
    {
        WriteFile(pluginFile, bytes);
        EXPECT_EQ(YGetSurroundSetting(), 0) << what;
        EXPECT_EQ(YGetConfirmationEnabled(), 1) << what;
        // A caller's item keeps what it held.
        YXmlItem item("Before");
        item.SetAttribute("Kept", "yes");
        YLoadPluginConfiguration(item);
        // The name is the one thing that changes, from "Before" to the root name, although nothing
        // was loaded.
        EXPECT_EQ(Text(item.GetName()), "Configuration") << what;
        EXPECT_EQ(Text(item.GetAttribute("Kept")), "yes") << what;
        EXPECT_FALSE(item.HasAttribute("Surround")) << what;
        // Inner and A were already open when their files turned out bad; neither may appear as a
        // sub-item.
        EXPECT_EQ(item.GetSubItemCount(), 0) << what;
    }
}

// A save over an unreadable file first puts the old bytes aside under UnreadableFile, so that what
// they held is not lost. The new file then holds the defaults with the one value set.
TEST_F(YConfigurationTest, ASaveKeepsAFileTheLoadsCouldNotTakeWhole)
{
    // The oversized case has exactly the limit in spaces, and its tags carry it over.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"truncated", "<?xml version=\"1.0\"?><Configuration Surround=\"0\" Other=\"kept\" Confirmat"},
        {"binary", std::string("\x00\x01\x02\xFF\xFE garbage", 14)},
        {"oversized", std::string("<Configuration Other=\"kept\">") +
                          std::string(static_cast<size_t>(YMaxConfigurationBytes), ' ') + "</Configuration>"},
    };
    for (const auto& [what, bytes] : cases)
    {
        // Clears the copy left by the case before, so the one found below must come from this
        // save.
        fs::remove(UnreadableFile());
        WriteFile(pluginFile, bytes);
        YSetSurroundSetting(1);
        EXPECT_EQ(YGetSurroundSetting(), 1) << what;
        ASSERT_TRUE(fs::exists(UnreadableFile())) << what;
        EXPECT_TRUE(ReadFile(UnreadableFile()) == bytes) << what;
        // The file written is whole: the next save keeps nothing more.
        YSetConfirmationEnabled(0);
        EXPECT_TRUE(ReadFile(UnreadableFile()) == bytes) << what;
        EXPECT_EQ(YGetSurroundSetting(), 1) << what;
        EXPECT_EQ(YGetConfirmationEnabled(), 0) << what;
    }
    // A readable file, or none, is simply replaced.
    fs::remove(UnreadableFile());
    fs::remove(pluginFile);
    YSetSurroundSetting(1);
    WriteFile(pluginFile, ValidConfiguration);
    YSetSurroundSetting(0);
    EXPECT_FALSE(fs::exists(UnreadableFile()));
    // The 0 comes from ValidConfiguration: saving Surround over a readable file keeps its other
    // values.
    EXPECT_EQ(YGetConfirmationEnabled(), 0);
}

// A file the loads take whole, whose texts would be written back beyond the
// size they take (an apostrophe goes out as a six-byte reference): the save
// fails and the file stays as it was, still read.
TEST_F(YConfigurationTest, ASaveThatWouldNotReadBackFailsAndKeepsTheFile)
{
    // With a limit of 600, for example, this makes 101 apostrophes. The file itself stays well
    // under 600 bytes, but written back they alone take 606.
    const std::string bytes = std::string("<Configuration Surround=\"1\" Note=\"") +
                              std::string(static_cast<size_t>(YMaxConfigurationBytes / 6 + 1), '\'') + "\"/>";
    WriteFile(pluginFile, bytes);
    EXPECT_THROW(YSetConfirmationEnabled(0), YException);
    EXPECT_TRUE(ReadFile(pluginFile) == bytes);
    // The old file was readable, so even a failed save has no reason to put it aside.
    EXPECT_FALSE(fs::exists(UnreadableFile()));
    EXPECT_TRUE(TemporaryFilesOf(pluginFile).empty());
    EXPECT_EQ(YGetSurroundSetting(), 1);
    // The file has no ConfirmationEnabled, so this is the default; a save that had got through
    // would give 0.
    EXPECT_EQ(YGetConfirmationEnabled(), 1);
}

TEST_F(YConfigurationTest, HostileValuesReadAsNumbers)
{
    // Text that is no number reads as 0. 258 is 0x102, whose low byte is 2.
    WriteFile(pluginFile, "<Configuration Surround=\"banana\" ConfirmationEnabled=\"258\"/>");
    EXPECT_EQ(YGetSurroundSetting(), 0);
    // Only the low byte is used.
    EXPECT_EQ(YGetConfirmationEnabled(), 2);
}

TEST_F(YConfigurationTest, FailedSaveHalfwayLeavesThePreviousFileReadable)
{
    WriteFile(pluginFile, ValidConfiguration);
    const std::string before = ReadFile(pluginFile);

    // A document that fails while it is being written: many items go out
    // before the writer reaches one it must refuse.
    YXmlItem item;
    // Differs from the 1 on disk, so a partly written file that reached the target would show in
    // the getter below.
    item.SetAttribute("Surround", "0");
    for (int i = 0; i < 2000; ++i)
        item.AddSubItem("Preset")->SetAttribute("name", "a long preset name that fills the write buffers");
    // An element without a name cannot be written as XML, which makes this the item the writer
    // refuses.
    item.AddSubItem("");
    EXPECT_THROW(YSavePluginConfiguration(item), YException);

    EXPECT_EQ(ReadFile(pluginFile), before);
    EXPECT_TRUE(TemporaryFilesOf(pluginFile).empty());
    EXPECT_EQ(YGetSurroundSetting(), 1);
    EXPECT_EQ(YGetConfirmationEnabled(), 0);
}

TEST_F(YConfigurationTest, GlobalConfigurationLivesInTheDataFolder)
{
    YCreateModuleInstance();
    // Set by hand, without Initialize, which would take the name from the program's file.
    YGetModule()->name = Y(folderName);
    YXmlItem item;
    YLoadGlobalConfiguration(item);
    EXPECT_EQ(Text(item.GetName()), "Configuration");
    item.SetAttribute("DefaultSizeMyPlugin", "300.000000,200.000000");
    YSaveGlobalConfiguration(item);
    EXPECT_TRUE(fs::exists(CurrentFolder() / "GlobalConfiguration.xml"));
    EXPECT_EQ(Text(YGlobalConfigurationPath()),
              (CurrentFolder() / "GlobalConfiguration.xml").generic_string());

    YXmlItem again;
    YLoadGlobalConfiguration(again);
    EXPECT_EQ(Text(again.GetAttribute("DefaultSizeMyPlugin")), "300.000000,200.000000");
}

TEST_F(YConfigurationTest, GlobalConfigurationWithoutModule)
{
    YXmlItem item;
    // Without a module there is no folder to look in. The load treats that like a missing file,
    // while the save throws, so the caller learns that nothing was stored.
    YLoadGlobalConfiguration(item);
    EXPECT_EQ(Text(item.GetName()), "Configuration");
    EXPECT_THROW(YSaveGlobalConfiguration(item), YException);
}

TEST_F(YConfigurationTest, DataFolderIsCreatedUnderTheMakersFolder)
{
    YCreateModuleInstance();
    YGetModule()->name = Y(folderName);
    // Asking for the path also creates the folder on disk.
    const YString path = YGetModule()->DataPath();
    EXPECT_EQ(Text(path), CurrentFolder().generic_string());
    EXPECT_TRUE(fs::is_directory(CurrentFolder()));
    EXPECT_FALSE(fs::exists(PreviousFolder()));
}

TEST_F(YConfigurationTest, PreviousDataFolderIsMovedIntoPlace)
{
    WriteFile(PreviousFolder() / "GlobalConfiguration.xml", ValidConfiguration);
    WriteFile(PreviousFolder() / "Presets" / "one.xml", "<preset/>");
    YCreateModuleInstance();
    YGetModule()->name = Y(folderName);
    // The result is not needed; the call is made for the move it carries out.
    YGetModule()->DataPath();
    EXPECT_FALSE(fs::exists(PreviousFolder()));
    EXPECT_EQ(ReadFile(CurrentFolder() / "GlobalConfiguration.xml"), ValidConfiguration);
    EXPECT_EQ(ReadFile(CurrentFolder() / "Presets" / "one.xml"), "<preset/>");
}

// With files in both folders the move becomes a merge, file by file. Presets exists on both sides:
// shared.xml keeps the newer text, while onlyold.xml has no rival and comes across.
TEST_F(YConfigurationTest, NewerFilesAreNeverOverwrittenByOlderOnes)
{
    WriteFile(PreviousFolder() / "GlobalConfiguration.xml", "old configuration");
    WriteFile(PreviousFolder() / "Presets" / "shared.xml", "old preset");
    WriteFile(PreviousFolder() / "Presets" / "onlyold.xml", "only in the old folder");
    WriteFile(CurrentFolder() / "GlobalConfiguration.xml", "new configuration");
    WriteFile(CurrentFolder() / "Presets" / "shared.xml", "new preset");
    YCreateModuleInstance();
    YGetModule()->name = Y(folderName);
    YGetModule()->DataPath();
    EXPECT_EQ(ReadFile(CurrentFolder() / "GlobalConfiguration.xml"), "new configuration");
    EXPECT_EQ(ReadFile(CurrentFolder() / "Presets" / "shared.xml"), "new preset");
    EXPECT_EQ(ReadFile(CurrentFolder() / "Presets" / "onlyold.xml"), "only in the old folder");
    // The old folder goes completely, along with the older versions that were not taken over.
    EXPECT_FALSE(fs::exists(PreviousFolder()));
}

TEST_F(YConfigurationTest, FoldersTheModuleDoesNotOwnAreLeftAlone)
{
    // Another application's folder that happens to carry the library's name.
    WriteFile(PreviousFolder() / "settings.ini", "someone else's");
    YCreateModuleInstance();
    YGetModule()->name = Y(folderName);
    // No name in the old folder is one the module knows, so DataPath makes its own folder and
    // moves nothing.
    YGetModule()->DataPath();
    EXPECT_EQ(ReadFile(PreviousFolder() / "settings.ini"), "someone else's");
    EXPECT_FALSE(fs::exists(CurrentFolder() / "settings.ini"));
    EXPECT_TRUE(fs::is_directory(CurrentFolder()));
}

TEST_F(YConfigurationTest, PreviousFolderHoldingAnyFileOfTheModuleIsMoved)
{
    // Configuration, presets and window states: each alone marks the folder
    // as the module's.
    for (const char* name : {"GlobalConfiguration.xml", "Style.cfg", "Quindlepresets.xml",
                             "QuindleControllerspresets.xml", "YBaseStyleConfiguration.winstate"})
    {
        SCOPED_TRACE(name);
        WriteFile(PreviousFolder() / name, std::string("kept ") + name);
        // Not a file of the module by itself: one known name beside it is enough to move the whole
        // folder.
        WriteFile(PreviousFolder() / "notes.txt", "travels along");
        YCreateModuleInstance();
        YGetModule()->name = Y(folderName);
        YGetModule()->DataPath();
        EXPECT_FALSE(fs::exists(PreviousFolder()));
        EXPECT_EQ(ReadFile(CurrentFolder() / name), std::string("kept ") + name);
        EXPECT_EQ(ReadFile(CurrentFolder() / "notes.txt"), "travels along");
        // The next name needs a new module and empty folders, or the result would depend on what
        // this round left.
        YDestroyModuleInstance();
        fs::remove_all(CurrentFolder());
        fs::remove_all(PreviousFolder());
    }
}

TEST_F(YConfigurationTest, PreviousFolderWithoutFilesOfTheModuleStays)
{
    // Names that only look like the module's: no key before the suffix, a
    // longer extension, a file one level down, a folder of the known name.
    const std::vector<fs::path> foreign = {"presets.xml", ".winstate", "Quindlepresets.xml.bak",
                                           fs::path("Presets") / "Quindlepresets.xml",
                                           fs::path("GlobalConfiguration.xml") / "inside.txt"};
    // One name at a time, since a single recognised file moves the whole folder and would hide
    // which name was mistaken.
    for (const fs::path& name : foreign)
    {
        SCOPED_TRACE(name.generic_string());
        // WriteFile makes the parent folders, so the last case produces a folder called
        // GlobalConfiguration.xml.
        WriteFile(PreviousFolder() / name, "someone else's");
        YCreateModuleInstance();
        YGetModule()->name = Y(folderName);
        YGetModule()->DataPath();
        EXPECT_EQ(ReadFile(PreviousFolder() / name), "someone else's");
        EXPECT_FALSE(fs::exists(CurrentFolder() / name));
        EXPECT_TRUE(fs::is_directory(CurrentFolder()));
        YDestroyModuleInstance();
        fs::remove_all(CurrentFolder());
        fs::remove_all(PreviousFolder());
    }
}

// With no name, the previous folder would be the whole application data folder and the current one
// the maker's folder inside it. A move would then sweep up the files of other programs.
TEST_F(YConfigurationTest, EmptyNameMovesNothing)
{
    WriteFile(appData / "Tarnwell" / "GlobalConfiguration.xml", ValidConfiguration);
    YCreateModuleInstance();
    YGetModule()->name = YString();
    const YString path = YGetModule()->DataPath();
    EXPECT_EQ(Text(path), (appData / "Tarnwell").generic_string());
    EXPECT_TRUE(fs::is_directory(appData));
    // The cleaning in TearDown goes by folderName, which this file's path does not contain.
    fs::remove(appData / "Tarnwell" / "GlobalConfiguration.xml");
}
