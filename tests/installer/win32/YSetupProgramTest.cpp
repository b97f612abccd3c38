// The packed setup program: its payload carries the bundle as built, and the
// program itself starts and dispatches under the system's command line.
#include "framework/io/YStdFileStream.h"
#include "framework/core/YFileSystem.h"
#include "installer/YFileLink.h"
#include "installer/YLargeResourceLibrary.h"
#include "installer/YPathMacros.h"
#include "installer/YSetupInstallation.h"
#include "installer/YSfx.h"
#include "installer/YUninstallEntry.h"
#include "tests/installer/YInstallerTestSupport.h"
#include "tests/installer/win32/YSetupProgramTestSupport.h"

#include <windows.h>

#include <cstdlib>
#include <memory>

namespace {

// The content of the library entry that the element stands for, copied through a memory stream
// into a string, so that it can be compared directly with what FileBytes returns. The opened
// stream belongs to this function and is freed on return.
std::string EntryBytes(YLargeResourceLibrary& library, YXmlItem& element)
{
    std::unique_ptr<YStream> entry(YLargeResourceLibraryStream::Open(library, element, false));
    YMemoryStream bytes;
    YStream::CopyTo(*entry, bytes);
    return Contents(bytes);
}

// Runs a program with a wide command line and returns its exit code.
DWORD RunProgram(const std::wstring& program, const std::wstring& arguments)
{
    // The quotes keep a path with spaces in one piece as the first argument. The line is built in
    // a local string because CreateProcessW may write into the buffer it is given, so a constant
    // would not do.
    std::wstring commandLine = L"\"" + program + L"\" " + arguments;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    EXPECT_TRUE(CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &process));
    // A program still running after a minute yields the code STILL_ACTIVE (259), and one that
    // never started leaves 0xFFFFFFFF in place, so a caller expecting 0 fails in both cases.
    WaitForSingleObject(process.hProcess, 60000);
    DWORD code = 0xFFFFFFFF;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

} // namespace

// A suite name of its own, because googletest does not let TEST and TEST_F share one.
class YSetupProgramFolder : public YScratchFolder {};

TEST(YSetupProgram, CarriesTheBundleAsBuilt)
{
    const YString stage = Environment("Y_SETUP_BUNDLE_STAGE");
    YSfx sfx(Environment("Y_SETUP_PROGRAM"));
    // Fatal on failure, since the library below is loaded from this object.
    ASSERT_TRUE(sfx.IsReady());
    YLargeResourceLibrary library;
    library.Load(sfx);
    EXPECT_TRUE(library.AreEntriesCompressed() && library.IsBZip2());
    YXmlItem& root = library.GetRoot();
    EXPECT_EQ(Utf8(root.GetAttribute("name")), "Tarnwell Quillbox 5");
    EXPECT_EQ(EntryBytes(library, *root.FindSubItem("licence")), FileBytes(stage + YString("/licence.txt")));

    // Every plug-in library of the stage folder, byte for byte.
    int32_t plugins = 0;
    YXmlTreeWalker walker;
    walker.Begin(&root);
    // The walk meets items of other kinds too. An item counts when its element name is "file" and
    // its name attribute contains ".dll" in any letter case; its bytes are then looked up by that
    // name directly under Plug-ins.
    for (YXmlItem* item = walker.Next(); item != nullptr; item = walker.Next()) {
        const YString name = item->GetAttribute("name");
        if (!YXmlItem::SameName(item->name, "file") || YString::FindNoCase(name, ".dll") < 0)
            continue;
        EXPECT_EQ(EntryBytes(library, *item), FileBytes(stage + YString("/Plug-ins/") + name)) << Utf8(name);
        ++plugins;
    }
    // Without this the loop would pass even if it had matched nothing.
    EXPECT_GE(plugins, 1);

    // The program without its payload is the stub it was packed onto.
    std::unique_ptr<YStream> image(sfx.OpenBareImage());
    YMemoryStream bare;
    YStream::CopyTo(*image, bare);
    EXPECT_EQ(Contents(bare), FileBytes(Environment("Y_SETUP_STUB")));
}

// The same stub is run twice: named updatesetup.exe it needs no argument, under another name it is
// told by one. In the folder name the literal is split after \x9C, because the hex escape would
// otherwise take in the following "b".
TEST_F(YSetupProgramFolder, ReplacesTheInstalledProgramFromAWideFolder)
{
    // A folder name outside any 8-bit code page: the command line and the
    // module path stay wide throughout.
    const std::string folder = "\xC3\x9C" "bung \xE5\x90\x8D\xE5\x89\x8D \xCE\xA9";
    const std::string stub = FileBytes(Environment("Y_SETUP_STUB"));
    Write(folder + "/updatesetup.exe", stub);
    Write(folder + "/setup.state", "<install name=\"X\"/>");
    // Differs from the stub, so that equality afterwards proves the file was replaced.
    Write(folder + "/setup.exe", "MZ old setup program");
    const std::wstring program = std::filesystem::path(Native(folder + "/updatesetup.exe")).wstring();
    EXPECT_EQ(RunProgram(program, L""), 0u);
    EXPECT_EQ(Read(folder + "/setup.exe"), stub);

    // The argument works under any name, in any letter case.
    Write(folder + "/newer.exe", stub);
    // The first run has already turned setup.exe into the stub; unless the old content is put
    // back, the second check would pass without any copying.
    Write(folder + "/setup.exe", "MZ old setup program");
    EXPECT_EQ(RunProgram(std::filesystem::path(Native(folder + "/newer.exe")).wstring(), L"UpdateSetup"), 0u);
    EXPECT_EQ(Read(folder + "/setup.exe"), stub);
}

// The bundle as shipped, installed from setup.exe's own payload with the
// choices the wizard's pages would write, then removed again.
TEST_F(YSetupProgramFolder, InstallsAndRemovesTheShippedBundle)
{
    YSfx sfx(Environment("Y_SETUP_PROGRAM"));
    YLargeResourceLibrary payload;
    payload.Load(sfx);
    YXmlItem& root = payload.GetRoot();
    const YString stage = Environment("Y_SETUP_BUNDLE_STAGE");
    // Each directory item is pointed at a scratch path named after its id, so the id "destination"
    // gives the folder read below as "destination/...". This has to happen before
    // DefineDirectories takes the paths from the tree.
    for (int32_t i = 0; i < root.GetSubItemCount(); ++i) {
        YXmlItem& item = *root.GetSubItem(i);
        if (YXmlItem::SameName(item.name, "directory"))
            item.SetAttribute("path", Path(Utf8(item.GetAttribute("id"))));
        if (YXmlItem::SameName(item.name, "files")) {
            // The group and its copy items each have an enabled attribute of their own, so both
            // levels are set.
            item.SetAttribute("enabled", "1");
            for (int32_t k = 0; k < item.GetSubItemCount(); ++k)
                if (YXmlItem::SameName(item.GetSubItem(k)->name, "copy"))
                    item.GetSubItem(k)->SetAttribute("enabled", "1");
        }
    }
    // The built-in macros come first, then the directories of the bundle are added to the same
    // set; Install needs the completed set and the main path returned here.
    YPathMacros macros;
    macros.CreateBuiltIn(false);
    const YString mainPath = YSetupInstallation::DefineDirectories(root, macros);
    std::unique_ptr<YStream> image(sfx.OpenBareImage());
    YInstallationProgress progress;
    const YString program = YSetupInstallation::Install(root, payload, macros, mainPath, true, *image, progress);

    EXPECT_EQ(Read("destination/licence.txt"), FileBytes(stage + YString("/licence.txt")));
    EXPECT_EQ(Read("destination/Documentation/Information.txt"), FileBytes(stage + YString("/Information.txt")));
    // What gets installed is the bare image without the payload, hence equal to the stub and not
    // to the packed program.
    EXPECT_EQ(Read("destination/setup.exe"), FileBytes(Environment("Y_SETUP_STUB")));
    EXPECT_TRUE(Exists("destination/setup.state"));
    // One staged file is expected in two places, the second time under the extension .vst3.
    const std::string quindle = FileBytes(stage + YString("/Plug-ins/Quindle.dll"));
    EXPECT_EQ(Read("vstplugins/Effects/Quindle.dll"), quindle);
    EXPECT_EQ(Read("vst3plugins/Quindle.vst3"), quindle);
    // The uninstall entry and the menu folder lie outside the scratch folder, so it is the
    // Uninstall call below that takes them away again.
    EXPECT_EQ(Utf8(YUninstallEntry::FindInstalledFolder("Tarnwell Quillbox 5")), Utf8(Path("destination")));
    const YString menu = YJoinPath(YGetSystemPath(YCommonPrograms), "Tarnwell Quillbox 5");
    YFileLinkInfo link;
    ASSERT_TRUE(YReadFileLink(YJoinPath(menu, "Uninstall Tarnwell Quillbox 5.lnk"), link));
    EXPECT_EQ(Utf8(link.arguments), "uninstall");
    EXPECT_TRUE(YFileExists(YJoinPath(menu, "Tarnwell on the web.url")));
    EXPECT_TRUE(YFileExists(YJoinPath(menu, "Documentation.lnk")));

    // Removal works from the state file the installation left on disk, not from the payload tree
    // still in memory.
    YXmlItem state;
    state.LoadFromFile(Path("destination/setup.state"));
    // Starts at a value the check does not accept, so the count must come from Uninstall.
    int32_t failures = -1;
    YSetupInstallation::Uninstall(state, progress, failures);
    EXPECT_EQ(failures, 1); // the main folder keeps the setup program
    EXPECT_FALSE(Exists("vstplugins"));
    EXPECT_FALSE(Exists("vst3plugins"));
    EXPECT_FALSE(Exists("destination/Documentation"));
    EXPECT_TRUE(Exists("destination/setup.exe"));
    EXPECT_FALSE(YFileExists(menu));
    // With the entry gone the lookup throws, and the error text is the proof of its removal.
    ExpectError(CatchYException([&] { YUninstallEntry::FindInstalledFolder("Tarnwell Quillbox 5"); }),
                "Cannot open registry key Tarnwell Quillbox 5.", 0);
}
