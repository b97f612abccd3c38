// The installed setup.exe in its two other roles, driven from outside as a
// user would: as the uninstaller of an installation made here with the real
// registry and links, and as the update manager against a local server with
// a signed index and a signed update. Where to click comes from the same
// window built here over the same state with the same built-in skin.
#include "framework/core/YFileSystem.h"
#include "framework/io/YXmlItem.h"
#include "framework/widgets/YButton.h"
#include "framework/dialogs/YMessageDialogWindow.h"
#include "installer/YSignature.h"
#include "installer/interface/YSetupInterface.h"
#include "installer/interface/YSetupMessages.h"
#include "installer/interface/YUninstallWindow.h"
#include "installer/interface/YUpdateInstallerWindow.h"
#include "tests/installer/YInstallationFolder.h"
#include "tests/installer/YUpdateTestSupport.h"
#include "tests/installer/win32/YRemoteWindow.h"
#include "tests/installer/win32/YSetupProgramTestSupport.h"

#include <windows.h>

#include <memory>
#include <set>
#include <string>

using namespace RemoteSetup;

namespace {

constexpr char MainFolder[] = "Program Files/Tarnwell/Bundle";
} // namespace

class YSetupUninstallerProgram : public YInstallationFolder
{
protected:
    void TearDown() override
    {
        program.reset();
        YInstallationFolder::TearDown();
    }
    std::unique_ptr<LaunchedProgram> program = std::make_unique<LaunchedProgram>();
};

// Started without arguments beside its "setup.state", setup.exe is the
// uninstaller: "Uninstall" removes the files, the links, the uninstall entry
// and the state, and nothing else.
TEST_F(YSetupUninstallerProgram, RemovesTheInstallationAndNothingElse)
{
    Write("setup-image.exe", FileBytes(Environment("Y_SETUP_STUB")));
    Install(Definition("5", ""));
    Write("VstPlugins/Other Maker/Their.dll", "theirs");
    ASSERT_TRUE(Exists(std::string(MainFolder) + "/setup.state"));
    ASSERT_TRUE(std::filesystem::exists(std::filesystem::u8path(Link("Uninstall.lnk"))));
    ASSERT_EQ(Utf8(YUninstallEntry::FindInstalledFolder(InstallationName)), Utf8(Path(MainFolder)));

    Layout layout;
    {
        YSetupInterface userInterface;
        YUninstallWindow window(nullptr, Path(MainFolder), YSetupMessages::Stock());
        ASSERT_TRUE(window.HasState());
        layout = LayoutOf(window, window.GetUninstallButton());
    }
    ASSERT_TRUE(program->Start(Path(std::string(MainFolder) + "/setup.exe")));
    const HWND window = Expect(*program, L"Uninstaller", &layout, "uninstaller-program");
    ASSERT_NE(window, nullptr);
    RemoteWindow(window).Click(layout.button);
    // The running setup.exe cannot remove itself.
    CloseOutcomeAndExpectEnd(*program,
                             YSetupMessages::RichText(YString(
                                 "<b>Uninstallation has been completed.</b><p><p>Some of the files could not be "
                                 "deleted. You may delete them manually, but they are completely harmless.")),
                             "uninstaller-program");

    ExpectRemoved(MainFolder);
}

class YSetupUpdateManagerProgram : public YUpdateFolder
{
protected:
    void TearDown() override
    {
        program.reset();
        server.reset();
        YUpdateFolder::TearDown();
    }
    std::unique_ptr<LaunchedProgram> program = std::make_unique<LaunchedProgram>();
    std::unique_ptr<YLocalHTTPServer> server;
};

// "setup.exe update" beside the state: the signed index offers the newer
// update only; "Download and install" fetches and installs it and records
// its time; the report closes the program.
TEST_F(YSetupUpdateManagerProgram, InstallsTheOfferedUpdate)
{
    const std::string index =
        R"(<index><update name="Fix" time="2020-02-01 00:00:00" size="10000" filename="fix.pkg">Fixes the meters.</update>)"
        R"(<update name="Old" time="2019-01-01 00:00:00" size="5" filename="old.pkg"/></index>)";
    const std::map<std::string, std::string> served = {
        {"getindex", keys.Signed(index, YSignature::Kind::Index)},
        {"fix", Package(R"(<updateinformation name="Fix" time="2020-02-01 00:00:00"/>)", "fix.txt")},
        {"old", Package(R"(<updateinformation name="Old" time="2019-01-01 00:00:00"/>)", "old.txt")}};
    server = std::make_unique<YLocalHTTPServer>([&served](const std::string& request, int) {
        const std::string target = RequestTarget(request);
        const std::string key = target.substr(target.rfind('=') + 1);
        auto found = served.find(target.find("op=getindex") != std::string::npos ? "getindex" : key);
        return found == served.end() ? HttpReply("missing", 404) : HttpReply(found->second);
    });
    WriteState("127.0.0.1:" + std::to_string(server->Port()) + "/srv");
    // The program built for these tests carries the test's key as the maker's.
    Write("setup.exe", FileBytes(Environment("Y_SETUP_TEST_STUB")));
    const YString key = YSignature::ToHex(keys.publicKey.data(), YSignature::PublicKeySize);
    ASSERT_TRUE(SetEnvironmentVariableW(L"Y_TEST_UPDATE_KEY", YWin32Wide(key).c_str()));

    Layout layout;
    {
        YSetupInterface userInterface;
        YUpdateInstallerWindow window(Path(), nullptr, YSetupMessages::Stock());
        ASSERT_TRUE(window.LoadIndex());
        ASSERT_EQ(window.GetUpdatesList()->GetItemCount(), 1);
        EXPECT_NE(Utf8(window.GetUpdatesList()->GetItem(0)->content.GetText()).find("Fixes the meters."),
                  std::string::npos);
        layout = LayoutOf(window, window.GetProcessButton());
    }
    ASSERT_TRUE(program->Start(Path("setup.exe"), L"update"));
    const HWND window = Expect(*program, L"Update installer", &layout, "update-program");
    ASSERT_NE(window, nullptr);
    RemoteWindow(window).Click(layout.button);
    CloseOutcomeAndExpectEnd(*program, YContent(YString("1 of 1 entries have been installed.")), "update-program");
    SetEnvironmentVariableW(L"Y_TEST_UPDATE_KEY", nullptr);

    EXPECT_EQ(Read("app/fix.txt"), "content of fix.txt");
    EXPECT_FALSE(Exists("app/old.txt"));
    YXmlItem state;
    state.LoadFromFile(Path("setup.state"));
    EXPECT_EQ(Utf8(state.GetAttribute("time")), "2020-02-01 00:00:00");
    // Two index requests (the layout here, then the program) and one download.
    std::vector<std::string> targets;
    for (const std::string& request : server->Requests())
        targets.push_back(RequestTarget(request));
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_NE(targets[1].find("op=getindex"), std::string::npos) << targets[1];
    EXPECT_EQ(targets[2].substr(targets[2].rfind('=') + 1), "fix") << targets[2];
}

// A server that sends its index a byte a second: the window shows at once
// and closing it ends the program, the fetch cancelled.
TEST_F(YSetupUpdateManagerProgram, ClosesWhileASlowIndexComes)
{
    server = std::make_unique<YLocalHTTPServer>([](const std::string&, int) {
        YLocalHTTPServer::Reply reply = HttpReply(std::string(166, 'x'));
        reply.trickleMs = 1000;
        return reply;
    });
    WriteState("127.0.0.1:" + std::to_string(server->Port()) + "/srv");
    Write("setup.exe", FileBytes(Environment("Y_SETUP_STUB")));
    ASSERT_TRUE(program->Start(Path("setup.exe"), L"update"));
    const HWND window = Expect(*program, L"Update installer", nullptr, "slow-index-program");
    ASSERT_NE(window, nullptr);
    const auto start = std::chrono::steady_clock::now();
    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program->WaitForEnd(10000)) << "its windows:" << RemoteWindows::Picture(program->Id(), "slow-index");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(program->ExitCode(), 0u);
    EXPECT_EQ(server->Requests().size(), 1u);
}
