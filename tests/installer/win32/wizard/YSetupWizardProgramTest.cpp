// setup.exe installs the bundle through its wizard, driven from outside as a
// user would: clicks and keys posted to its window. The program is the
// shipped one with the shipped definition, texts and plug-in names, packed
// here with small stand-ins for the plug-in libraries so that a run takes
// seconds. Where to click comes from the same wizard built here over the
// same payload with the same built-in skin, which lays out alike.
#include "framework/core/YFileSystem.h"
#include "framework/core/win32/YWin32Text.h"
#include "framework/dialogs/YDirectoryTreeControl.h"
#include "framework/graphics/YBitmap.h"
#include "framework/io/YStdFileStream.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YCheckBox.h"
#include "framework/widgets/YEdit.h"
#include "installer/YFileLink.h"
#include "installer/YLargeResourceLibrary.h"
#include "installer/YSetupInstallation.h"
#include "installer/YSfx.h"
#include "installer/YUninstallEntry.h"
#include "installer/interface/YComponentSetupPage.h"
#include "installer/interface/YDirectorySetupPage.h"
#include "installer/interface/YFolderChooserWindow.h"
#include "installer/interface/YInfoSetupPage.h"
#include "installer/interface/YLicenceSetupPage.h"
#include "installer/interface/YSetupInterface.h"
#include "installer/interface/YSetupMessages.h"
#include "installer/interface/YSetupWindow.h"
#include "installer/interface/YUninstallWindow.h"
#include "installer/interface/YUpdateInstallerWindow.h"
#include "tests/framework/controls/YControlTestSupport.h"
#include "tests/installer/YInstallerTestSupport.h"
#include "tests/installer/YUpdateTestSupport.h"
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
    void SetUp() override
    {
        YScratchFolder::SetUp();
        StartSockets();
    }
    void TearDown() override
    {
        program.reset();
        YScratchFolder::TearDown();
    }
    std::unique_ptr<LaunchedProgram> program = std::make_unique<LaunchedProgram>();
    YUpdateKeys keys;
};

TEST_F(YSetupWizardProgram, InstallsUpdatesAndUninstallsTheBundle)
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
    // The shipped program built with the test's maker key, for the update.
    options.stub = Environment("Y_SETUP_TEST_STUB");
    YSetupPack(options);
    const YString setup = options.output;
    YSfx sfx(setup);
    YLargeResourceLibrary payload;
    payload.Load(sfx);

    // Where the controls lie and what each page shows, page by page, in a
    // wizard of our own.
    std::map<std::string, POINT> at;
    std::map<std::string, int32_t> oldLength;
    std::map<std::string, std::unique_ptr<YBitmap>> page;
    const auto keep = [&](const char* name, YSetupWindow& window, YSetupPage& shown) {
        shown.UpdateButtons();
        page[name] = std::make_unique<YBitmap>(PictureOf(window));
    };
    int32_t width = 0, height = 0;
    {
        YSetupInterface userInterface;
        YSetupWindow layout(payload, YSetupWindowServices{});
        layout.InvalidateSizes();
        layout.PlaceTree();
        at["next"] = Centre(layout.GetNextButton());
        keep("welcome", layout, *static_cast<YSetupPage*>(FindControl(layout, "onstart")));
        auto& licence = *static_cast<YLicenceSetupPage*>(FindControl(layout, "licence"));
        layout.ShowPage(&licence);
        layout.PlaceTree();
        at["agree"] = Centre(licence.GetAgreement());
        keep("licence", layout, licence);
        licence.GetAgreement().SetCheck(YCheckBox::On);
        licence.GetAgreement().SetFocus();
        keep("agreed", layout, licence);
        auto& components = *static_cast<YComponentSetupPage*>(FindControl(layout, "components"));
        components.ShouldSkip(YSetupPage::Forward);
        layout.ShowPage(&components);
        layout.GetNextButton().SetFocus();
        keep("components", layout, components);
        components.LeaveForward();
        auto& directories = *static_cast<YDirectorySetupPage*>(FindControl(layout, "directories"));
        ASSERT_FALSE(directories.ShouldSkip(YSetupPage::Forward));
        layout.ShowPage(&directories);
        layout.PlaceTree();
        layout.GetNextButton().SetFocus();
        keep("directories", layout, directories);
        const YDirectorySetupPage::Row& first = directories.GetRows().front();
        at["browse"] = Centre(*first.browse);
        {
            // "Browse" of the first row: the chooser over the row's folder.
            YFolderChooserWindow chooser(&layout, first.edit->GetText());
            FindControl(chooser, "buttonok")->SetFocus();
            page["chooser"] = std::make_unique<YBitmap>(PictureOf(chooser));
            at["cancel"] = Centre(*FindControl(chooser, "buttoncancel"));
        }
        for (const auto& row : directories.GetRows()) {
            const std::string id = Utf8(row.directory->GetAttribute("id"));
            at[id] = Centre(*row.edit);
            oldLength[id] = row.edit->GetText().Length();
            row.edit->SetText(Path(id));
            row.edit->SetFocus();
        }
        keep("typed", layout, directories);
        auto& success = *static_cast<YInfoSetupPage*>(FindControl(layout, "onsuccess"));
        success.ShouldSkip(YSetupPage::Forward);
        layout.ShowPage(&success);
        layout.PlaceTree();
        at["exit"] = Centre(layout.GetExitButton());
        keep("success", layout, success);
        width = layout.GetCurrentWidth();
        height = layout.GetCurrentHeight();
    }
    ASSERT_EQ(oldLength.size(), 3u);

    ASSERT_TRUE(program->Start(setup));
    const HWND found = RemoteWindows::Find(program->Id(), YWin32Wide(YString(InstallationName) + YString(" installer")));
    ASSERT_NE(found, nullptr) << "setup.exe showed no wizard";
    ASSERT_EQ(RemoteWindow(found).ClientSize().x, width);
    ASSERT_EQ(RemoteWindow(found).ClientSize().y, height);

    // Each step waits for the page it expects, painted as here; nothing is
    // clicked or pressed but what a user would to go on.
    RemoteWindow wizard(found);
    ASSERT_TRUE(ShowsPage(wizard, *page["welcome"], "wizard-welcome"));
    wizard.Click(at["next"]);
    ASSERT_TRUE(ShowsPage(wizard, *page["licence"], "wizard-licence"));
    wizard.Click(at["agree"]);
    ASSERT_TRUE(ShowsPage(wizard, *page["agreed"], "wizard-agreed"));
    wizard.Click(at["next"]);
    ASSERT_TRUE(ShowsPage(wizard, *page["components"], "wizard-components"));
    wizard.Click(at["next"]); // all of them
    ASSERT_TRUE(ShowsPage(wizard, *page["directories"], "wizard-directories"));
    // The chooser opened over the wizard paints; Cancel leaves the row as it was.
    wizard.Click(at["browse"]);
    const HWND chooser = RemoteWindows::Find(program->Id(), L"Select directory");
    ASSERT_NE(chooser, nullptr) << "no folder chooser; its windows:" << RemoteWindows::Picture(program->Id(), "wizard-browse");
    ASSERT_TRUE(ShowsPage(RemoteWindow(chooser), *page["chooser"], "wizard-chooser"));
    RemoteWindow(chooser).Click(at["cancel"]);
    for (int i = 0; i < 100 && IsWindowVisible(chooser); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_FALSE(IsWindowVisible(chooser));
    for (const char* id : {"destination", "vstplugins", "vst3plugins"})
        wizard.ReplaceText(at[id], oldLength[id], YWin32Wide(Path(id)));
    ASSERT_TRUE(ShowsPage(wizard, *page["typed"], "wizard-typed"));
    wizard.Click(at["next"]);
    // The processing page gives way to the success page by itself once the
    // run has ended; its "Exit" closes the wizard.
    ASSERT_TRUE(ShowsPage(wizard, *page["success"], "wizard-success", 30000));
    EXPECT_TRUE(Exists("destination/setup.state"));
    wizard.Click(at["exit"]);
    ASSERT_TRUE(program->WaitForEnd(10000))
        << "the wizard did not close; its windows:" << RemoteWindows::Picture(program->Id(), "wizard-program-open");
    EXPECT_EQ(program->ExitCode(), 0u);

    // Files, the uninstall entry and the links of the real system.
    EXPECT_EQ(Read("destination/licence.txt"), FileBytes(stage + YString("/licence.txt")));
    EXPECT_EQ(Read("destination/setup.exe"), FileBytes(Environment("Y_SETUP_TEST_STUB")));
    const std::string quindle = FileBytes(stage + YString("/Plug-ins/Quindle.dll"));
    EXPECT_EQ(Read("vstplugins/Effects/Quindle.dll"), quindle);
    EXPECT_EQ(Read("vst3plugins/Quindle.vst3"), quindle);
    EXPECT_EQ(Tree(Native("vst3plugins")).size(), static_cast<size_t>(plugins));
    EXPECT_EQ(Utf8(YUninstallEntry::FindInstalledFolder(InstallationName)), Utf8(Path("destination")));
    const YString menu = YJoinPath(YGetSystemPath(YCommonPrograms), InstallationName);
    YFileLinkInfo link;
    EXPECT_TRUE(YReadFileLink(YJoinPath(menu, "Uninstall Tarnwell Quillbox 5.lnk"), link));

    // An update of every plug-in, the real libraries of the stage (tens of
    // megabytes), signed by the test's key and served here: the installed
    // program, built with that key, downloads and installs it.
    std::string entries;
    std::map<std::string, std::string> libraries;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::u8path(Utf8(shipped) + "/Plug-ins"))) {
        const std::string name = entry.path().filename().string();
        entries += "<file name=\"" + name + "\" op=\"create\" update=\"1\" source=\"" + name + "\"/>";
        libraries[name] = FileBytes(FromUtf8(entry.path().generic_string()));
    }
    const std::string package = keys.Signed(
        PackLibrary(R"(<install><updateinformation name="Plug-ins" time="2030-01-01 00:00:00"/><files/><files/>)"
                    "<files><dir name=\"Effects\" op=\"create\" update=\"1\">" + entries + "</dir></files></install>",
                    libraries),
        YSignature::Kind::Package);
    ASSERT_GE(package.size(), 40u * 1000 * 1000);
    const std::string index = R"(<index><update name="Plug-ins" time="2030-01-01 00:00:00" size=")" +
                              std::to_string(package.size()) + R"(" filename="plugins.pkg">Every plug-in.</update></index>)";
    YLocalHTTPServer server([&](const std::string& request, int) {
        const std::string target = RequestTarget(request);
        if (target.find("op=getindex") != std::string::npos)
            return HttpReply(keys.Signed(index, YSignature::Kind::Index));
        return target.substr(target.rfind('=') + 1) == "plugins" ? HttpReply(package) : HttpReply("missing", 404);
    });
    {
        YXmlItem state;
        state.LoadFromFile(Path("destination/setup.state"));
        state.SetAttribute("updateaddress", YString::YStringCopy8Bit(("127.0.0.1:" + std::to_string(server.Port()) + "/srv").c_str()));
        state.SaveToFile(Path("destination/setup.state"), false, "utf-8");
    }
    const YString key = YSignature::ToHex(keys.publicKey.data(), YSignature::PublicKeySize);
    ASSERT_TRUE(SetEnvironmentVariableW(L"Y_TEST_UPDATE_KEY", YWin32Wide(key).c_str()));
    RemoteSetup::Layout updateLayout, uninstallLayout;
    {
        YSetupInterface userInterface;
        YUpdateInstallerWindow update(Path("destination"), nullptr, YSetupMessages::Stock());
        ASSERT_TRUE(update.LoadIndex());
        updateLayout = RemoteSetup::LayoutOf(update, update.GetProcessButton());
        YUninstallWindow uninstall(nullptr, Path("destination"), YSetupMessages::Stock());
        uninstallLayout = RemoteSetup::LayoutOf(uninstall, uninstall.GetUninstallButton());
    }
    program = std::make_unique<LaunchedProgram>();
    ASSERT_TRUE(program->Start(Path("destination/setup.exe"), L"update"));
    const HWND update = RemoteSetup::Expect(*program, L"Update installer", &updateLayout, "bundle-update");
    ASSERT_NE(update, nullptr);
    RemoteWindow(update).Click(updateLayout.button);
    RemoteSetup::CloseOutcomeAndExpectEnd(*program, YContent(YString("1 of 1 entries have been installed.")),
                                          "bundle-update", 240000);
    SetEnvironmentVariableW(L"Y_TEST_UPDATE_KEY", nullptr);
    EXPECT_TRUE(Read("vstplugins/Effects/Quindle.dll") == libraries.at("Quindle.dll"));
    EXPECT_TRUE(Read("vst3plugins/Quindle.vst3") == libraries.at("Quindle.dll"));

    // The uninstaller removes everything the installer and the update
    // wrote; the styles stay by design, and the running setup.exe.
    program = std::make_unique<LaunchedProgram>();
    ASSERT_TRUE(program->Start(Path("destination/setup.exe")));
    const HWND uninstaller = RemoteSetup::Expect(*program, L"Uninstaller", &uninstallLayout, "bundle-uninstall");
    ASSERT_NE(uninstaller, nullptr);
    RemoteWindow(uninstaller).Click(uninstallLayout.button);
    RemoteSetup::CloseOutcomeAndExpectEnd(
        *program,
        YSetupMessages::RichText(YString("<b>Uninstallation has been completed.</b><p><p>Some of the files could not be "
                                         "deleted. You may delete them manually, but they are completely harmless.")),
        "bundle-uninstall");
    EXPECT_EQ(Tree(Native("destination")), std::set<std::string>{"setup.exe"});
    EXPECT_FALSE(Exists("vstplugins"));
    EXPECT_FALSE(Exists("vst3plugins"));
    EXPECT_FALSE(YFileExists(menu));
    EXPECT_THROW(YUninstallEntry::FindInstalledFolder(InstallationName), YException);
    EXPECT_TRUE(YFileExists(YJoinPath(YGetSystemPath(YUserAppData), "YTexturedStyles/Silver.yrf")));
}

// The folder chooser holds every drive: a folder of another drive than the
// starting one (Z:, where Wine shows the build machine) can be chosen.
TEST_F(YSetupWizardProgram, TheFolderChooserReachesEveryDrive)
{
    Write("start/keep", "");
    YString otherFolder = Environment("Y_SETUP_STUB");
    otherFolder = otherFolder.Mid(0, otherFolder.FindReverse(u'/'));
    ASSERT_NE(Utf8(Path("start")).substr(0, 2), Utf8(otherFolder).substr(0, 2));
    YSetupInterface userInterface;
    YFolderChooserWindow chooser(nullptr, Path("start"));
    EXPECT_EQ(Utf8(chooser.GetTree().GetSelectedPath()), Utf8(Path("start")));
    chooser.Select(otherFolder);
    EXPECT_EQ(Utf8(chooser.GetTree().GetSelectedPath()), Utf8(otherFolder));
}
