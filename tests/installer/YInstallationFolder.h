#pragma once

#include "framework/core/YFileSystem.h"
#include "framework/io/YStdFileStream.h"
#include "installer/YLargeResourceLibrary.h"
#include "installer/YPathMacros.h"
#include "installer/YSetupInstallation.h"
#include "installer/YUninstallEntry.h"
#include "tests/installer/YInstallerTestSupport.h"
#include "tools/setuppack/YSetupPack.h"

#include <filesystem>
#include <set>
#include <string>

// The installation of a bundle-shaped definition into a scratch folder, as
// the installation thread makes it.
inline constexpr char InstallationName[] = "YInstallerTest Bundle";

// A definition of the bundle's shape ("@" stands for the scratch folder):
// the main folder, a plug-in folder with a renaming copy, presets that are
// not rewritable, styles kept on uninstall, and a start-menu tree.
inline std::string Definition(const std::string& version, const std::string& extraFiles)
{
    return R"(<?xml version="1.0" encoding="utf-8"?>
<install name="Test Bundle )" + version + R"(" installationname=")" + InstallationName + R"(" id="Bundle5">
  <licence source="licence.txt" agreetext="I agree."/>
  <configuration id="full" name="Full"/>
  <directory id="destination" name="Destination" default="{programfiles}/Tarnwell/Bundle" path="@/Program Files/Tarnwell/Bundle"/>
  <directory id="vstplugins" name="VST plug-ins" default="{programfiles}/VstPlugins" path="@/VstPlugins"/>
  <files name="General" destination="{destination}" required="1" enabled="1">
    <file name="licence.txt" op="create" update="1" source="licence.txt"/>
    <dir name="Documentation" op="create" update="1"><file name="guide.txt" op="create" update="1" source="guide.txt"/></dir>
  </files>
  <files name="Presets" destination="{destination}/Presets" rewritable="0" enabled="1">
    <file name="Default.preset" op="create" update="1" source="default.preset"/>
  </files>
  <files name="Styles" destination="{userstyles}" uninstall="0" enabled="1">
    <file name="Silver.yrf" op="create" update="1" source="silver.yrf"/>
  </files>
  <files name="Plug-ins" destination="{vstplugins}/Tarnwell" enabled="1">
    <dir name="Dynamics" op="create" update="1">
      <file name="Effect.dll" op="create" update="1" source="Effect.dll"/>)" + extraFiles + R"(
    </dir>
    <copy destination="{vst3}/Tarnwell" enabled="1" ignoresubdirs="1"><extension src="dll" dst="vst3"/></copy>
  </files>
  <files name="Unselected" destination="{destination}/Extras">
    <file name="extra.txt" op="create" update="1" source="guide.txt"/>
  </files>
  <shortcutdirectory name="YInstallerTest Bundle">
    <shortcut name="Web site" destination="http://tarnwell.example/bundle"/>
    <shortcut name="Documentation" destination="{destination}/Documentation/"/>
    <shortcut name="Uninstall" preset="uninstall">Remove the bundle</shortcut>
  </shortcutdirectory>
</install>
)";
}

struct NoProgress : YInstallationProgress
{
};

// Packs the definition with the sources under src/, then installs it like
// the installation thread into the scratch folder.
class YInstallationFolder : public YSystemScratchFolder
{
protected:
    void SetUp() override
    {
        YSystemScratchFolder::SetUp();
        Write("src/licence.txt", "Licence 1\n");
        Write("src/guide.txt", "Guide\n");
        Write("src/default.preset", "<preset version=\"1\"/>");
        Write("src/silver.yrf", RandomBytes(20000, 8));
        Write("src/Effect.dll", "MZ" + RandomBytes(60000, 9));
        Write("src/Second.dll", "MZ" + RandomBytes(1000, 10));
        Write("setup-image.exe", "MZ setup program");
        menu = Utf8(YJoinPath(YGetSystemPath(YCommonPrograms), InstallationName));
    }
    void TearDown() override
    {
        std::filesystem::remove_all(std::filesystem::u8path(menu));
        try {
            YUninstallEntry::Delete(InstallationName);
        } catch (const YException&) {
        }
        YSystemScratchFolder::TearDown();
    }

    YString Install(const std::string& definition)
    {
        Pack(definition);
        return InstallPayload();
    }
    // The definition and the sources packed as setup.dat.
    void Pack(const std::string& definition)
    {
        Write("def.xml", Replace(definition));
        YSetupPackOptions options;
        options.definition = Path("def.xml");
        options.sourceFolder = Path("src");
        options.output = Path("setup.dat");
        YSetupPack(options);
    }
    // Installs setup.dat like the installation thread.
    YString InstallPayload()
    {
        YLargeResourceLibrary payload;
        payload.LoadFile(Path("setup.dat"));
        YPathMacros macros;
        macros.CreateBuiltIn(false);
        macros.Add("userstyles", Path("AppData/YTexturedStyles"));
        macros.Add("vst3", Path("Common Files/VST3"));
        const YString mainPath = YSetupInstallation::DefineDirectories(payload.GetRoot(), macros);
        YStdFileStream image(Path("setup-image.exe"), YStdFileStream::ReadFlag);
        NoProgress progress;
        return YSetupInstallation::Install(payload.GetRoot(), payload, macros, mainPath, true, image, progress);
    }
    int32_t Uninstall()
    {
        YXmlItem state;
        state.LoadFromFile(Path("Program Files/Tarnwell/Bundle/setup.state"));
        NoProgress progress;
        int32_t failures = -1;
        YSetupInstallation::Uninstall(state, progress, failures);
        return failures;
    }
    std::string Replace(std::string text) const
    {
        const std::string folder = Utf8(Path());
        for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + folder.size()))
            text.replace(at, 1, folder);
        return text;
    }
    std::string Link(const std::string& name) const { return menu + "/" + name; }
    // What an uninstallation leaves of the installation in the main folder:
    // the presets, setup.exe (which ran it), the kept styles and what other
    // makers put beside the plug-ins; no links, no uninstall entry.
    void ExpectRemoved(const std::string& mainFolder) const
    {
        EXPECT_EQ(Tree(Native(mainFolder)), (std::set<std::string>{"Presets/", "Presets/Default.preset", "setup.exe"}));
        EXPECT_EQ(Tree(Native("VstPlugins")), (std::set<std::string>{"Other Maker/", "Other Maker/Their.dll"}));
        EXPECT_FALSE(Exists("Common Files/VST3/Tarnwell"));
        EXPECT_EQ(Read("AppData/YTexturedStyles/Silver.yrf"), Read("src/silver.yrf"));
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::u8path(menu)));
        EXPECT_THROW(YUninstallEntry::FindInstalledFolder(InstallationName), YException);
    }

    std::string menu;
};
