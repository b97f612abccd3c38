// setup.exe installs the bundle through its wizard, driven from outside as a
// user would: clicks and keys posted to its window. The program is the
// shipped one with the shipped definition, texts and plug-in names, packed
// here with small stand-ins for the plug-in libraries so that a run takes
// seconds. Where to click comes from the same wizard built here over the
// same payload with the same built-in skin, which lays out alike.
#include "framework/core/YFileSystem.h"
#include "framework/core/win32/YWin32Text.h"
#include "framework/graphics/YBitmap.h"
#include "framework/io/YStdFileStream.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YEdit.h"
#include "installer/YFileLink.h"
#include "installer/YLargeResourceLibrary.h"
#include "installer/YSetupInstallation.h"
#include "installer/YSfx.h"
#include "installer/YUninstallEntry.h"
#include "installer/interface/YComponentSetupPage.h"
#include "installer/interface/YDirectorySetupPage.h"
#include "installer/interface/YInfoSetupPage.h"
#include "installer/interface/YLicenceSetupPage.h"
#include "installer/interface/YSetupInterface.h"
#include "installer/interface/YSetupWindow.h"
#include "tests/framework/controls/YControlTestSupport.h"
#include "tests/installer/YInstallerTestSupport.h"
#include "tests/installer/win32/YRemoteWindow.h"
#include "tests/installer/win32/YSetupProgramTestSupport.h"
#include "tools/setuppack/YSetupPack.h"

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr char InstallationName[] = "Tarnwell Quillbox 5";

} // namespace

class YSetupWizardProgram : public YScratchFolder
{
protected:
    void TearDown() override
    {
        program.reset();
        YScratchFolder::TearDown();
    }
    std::unique_ptr<LaunchedProgram> program = std::make_unique<LaunchedProgram>();
};

TEST_F(YSetupWizardProgram, InstallsTheBundleThroughItsPages)
{
    // The stage folder as packed, each plug-in library replaced by a few bytes.
    const YString shipped = Environment("Y_SETUP_BUNDLE_STAGE");
    for (const char* file : {"install.xml", "licence.txt", "Information.txt"})
        Write(std::string("bundle/") + file, FileBytes(YJoinPath(shipped, YString(file))));
    int32_t plugins = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::u8path(Utf8(shipped) + "/Plug-ins"))) {
        const std::string name = entry.path().filename().string();
        Write("bundle/Plug-ins/" + name, "MZ " + name);
        ++plugins;
    }
    ASSERT_GE(plugins, 1);
    for (const char* style : {"Default", "Silver", "Silver (standard sliders)"})
        Write(std::string("bundle/Styles/") + style + ".yrf",
              FileBytes(YJoinPath(shipped, YString("Styles/") + YString(style) + YString(".yrf"))));
    const YString stage = Path("bundle");
    YSetupPackOptions options;
    options.definition = Path("bundle/install.xml");
    options.sourceFolder = stage;
    options.output = Path("setup.exe");
    options.stub = Environment("Y_SETUP_STUB");
    YSetupPack(options);
    const YString setup = options.output;
    YSfx sfx(setup);
    YLargeResourceLibrary payload;
    payload.Load(sfx);

    // Where the controls lie, page by page, in a wizard of our own.
    std::map<std::string, POINT> at;
    std::map<std::string, int32_t> oldLength;
    int32_t width = 0, height = 0;
    {
        YSetupInterface userInterface;
        YSetupWindow layout(payload, YSetupWindowServices{});
        layout.InvalidateSizes();
        layout.PlaceTree();
        at["next"] = Centre(layout.GetNextButton());
        auto& licence = *static_cast<YLicenceSetupPage*>(FindControl(layout, "licence"));
        layout.ShowPage(&licence);
        layout.PlaceTree();
        at["agree"] = Centre(licence.GetAgreement());
        auto& components = *static_cast<YComponentSetupPage*>(FindControl(layout, "components"));
        components.ShouldSkip(YSetupPage::Forward);
        components.LeaveForward();
        auto& directories = *static_cast<YDirectorySetupPage*>(FindControl(layout, "directories"));
        ASSERT_FALSE(directories.ShouldSkip(YSetupPage::Forward));
        layout.ShowPage(&directories);
        layout.PlaceTree();
        for (const auto& row : directories.GetRows()) {
            const std::string id = Utf8(row.directory->GetAttribute("id"));
            at[id] = Centre(*row.edit);
            oldLength[id] = row.edit->GetText().Length();
        }
        auto& success = *static_cast<YInfoSetupPage*>(FindControl(layout, "onsuccess"));
        layout.ShowPage(&success);
        success.UpdateButtons();
        layout.PlaceTree();
        at["exit"] = Centre(layout.GetExitButton());
        width = layout.GetCurrentWidth();
        height = layout.GetCurrentHeight();
    }
    ASSERT_EQ(oldLength.size(), 3u);

    ASSERT_TRUE(program->Start(setup));
    const HWND found = RemoteWindows::Find(program->Id(), YWin32Wide(YString(InstallationName) + YString(" installer")));
    ASSERT_NE(found, nullptr) << "setup.exe showed no wizard";
    ASSERT_EQ(RemoteWindow(found).ClientSize().x, width);
    ASSERT_EQ(RemoteWindow(found).ClientSize().y, height);

    RemoteWindow wizard(found);
    wizard.Settle();
    wizard.Click(at["next"]);  // the welcome page
    wizard.Click(at["agree"]); // the licence
    wizard.Click(at["next"]);
    wizard.Click(at["next"]); // the components: all of them
    for (const char* id : {"destination", "vstplugins", "vst3plugins"})
        wizard.ReplaceText(at[id], oldLength[id], YWin32Wide(Path(id)));
    wizard.Click(at["next"]);
    for (int i = 0; i < 300 && !Exists("destination/setup.state"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!Exists("destination/setup.state")) {
        FAIL() << "the installation did not finish; its windows:" << RemoteWindows::Picture(program->Id(), "wizard-program-unfinished");
    }
    // The success page follows once the run has ended; its "Exit" closes
    // the wizard ("Exit" is hidden on the processing page).
    bool ended = false;
    for (int i = 0; i < 50 && !ended; ++i) {
        wizard.Click(at["exit"]);
        ended = program->WaitForEnd(200);
    }
    ASSERT_TRUE(ended) << "the wizard did not close; its windows:" << RemoteWindows::Picture(program->Id(), "wizard-program-open");
    EXPECT_EQ(program->ExitCode(), 0u);

    // Files, the uninstall entry and the links of the real system.
    EXPECT_EQ(Read("destination/licence.txt"), FileBytes(stage + YString("/licence.txt")));
    EXPECT_EQ(Read("destination/setup.exe"), FileBytes(Environment("Y_SETUP_STUB")));
    const std::string quindle = FileBytes(stage + YString("/Plug-ins/Quindle.dll"));
    EXPECT_EQ(Read("vstplugins/Effects/Quindle.dll"), quindle);
    EXPECT_EQ(Read("vst3plugins/Quindle.vst3"), quindle);
    EXPECT_EQ(Tree(Native("vst3plugins")).size(), static_cast<size_t>(plugins));
    EXPECT_EQ(Utf8(YUninstallEntry::FindInstalledFolder(InstallationName)), Utf8(Path("destination")));
    const YString menu = YJoinPath(YGetSystemPath(YCommonPrograms), InstallationName);
    YFileLinkInfo link;
    EXPECT_TRUE(YReadFileLink(YJoinPath(menu, "Uninstall Tarnwell Quillbox 5.lnk"), link));

    // The prefix is left as it was.
    YXmlItem state;
    state.LoadFromFile(Path("destination/setup.state"));
    YInstallationProgress progress;
    int32_t failures = -1;
    YSetupInstallation::Uninstall(state, progress, failures);
    EXPECT_FALSE(YFileExists(menu));
}
