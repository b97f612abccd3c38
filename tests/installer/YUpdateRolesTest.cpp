#include "framework/core/YException.h"
#include "installer/YSetupRoles.h"
#include "installer/YUpdateRoles.h"
#include "tests/installer/YInstallerTestSupport.h"
#include "tests/installer/YUpdateTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Messages as text; questions answered from a list (then "yes").
struct AnsweringRoles : YSetupRoles
{
    void ShowError(const YString& message) override { calls.push_back("error: " + Utf8(message)); }
    void ShowInformation(const YString& message) override { calls.push_back("information: " + Utf8(message)); }
    bool AskYesNo(const YString& question) override
    {
        calls.push_back("question: " + Utf8(question));
        if (answers.empty())
            return true;
        const bool answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    void ShowText(const YString&, const YString&) override {}
    void ShowProgress(const YString&, int64_t) override {}
    void SetProgress(int64_t) override {}
    void HideProgress() override {}
    void SetClipboardText(const YString&) override {}
    void RunWizard(YSetupApplication&) override {}
    void RunUninstaller(YSetupApplication&) override {}
    void RunUpdateManager(YSetupApplication&) override {}
    bool RunUpdatePackage(YSetupApplication&, YXmlItem&, YStream&) override { return false; }
    void RunWebDownloader(YSetupApplication&, YStream&) override {}

    std::vector<std::string> calls;
    std::vector<bool> answers;
};

} // namespace

class YUpdateRolesTest : public YUpdateFolder
{
protected:
    AnsweringRoles roles;
};

TEST_F(YUpdateRolesTest, UpdateManagerOffersInstallsAndThenHasNothingNew)
{
    const std::string index =
        R"(<index><update name="Fix" time="2020-02-01 00:00:00" size="100" filename="fix.pkg">Fixes</update>)"
        R"(<update name="Extra" package="1" time="2019-05-05 00:00:00" size="20000" filename="extra.pkg"/>)"
        R"(<update name="Unwanted" package="1" time="2019-06-06 00:00:00" size="1" filename="unwanted.pkg"/></index>)";
    const std::map<std::string, std::string> served = {
        {"/srv/?op=getindex", keys.Signed(index, YSignature::Kind::Index)},
        {"/srv/?op=getupdate&updatename=fix",
         Package(R"(<updateinformation name="Fix" time="2020-02-01 00:00:00"/>)", "fix.txt")},
        {"/srv/?op=getupdate&updatename=extra",
         Package(R"(<updateinformation name="Extra" package="1" time="2019-05-05 00:00:00"/>)", "extra.txt")},
    };
    YLocalHTTPServer server([&](const std::string& request, int) {
        auto found = served.find(RequestTarget(request));
        return found == served.end() ? HttpReply("missing", 404) : HttpReply(found->second);
    });
    WriteState("127.0.0.1:" + std::to_string(server.Port()) + "/srv");

    roles.answers = {true, false, true};
    YUpdateRoles::RunUpdateManager(roles, Path());
    EXPECT_EQ(roles.calls, (std::vector<std::string>{
                               "question: Do you want to install the package Extra (2019-05-05 00:00:00, 19 kB)?",
                               "question: Do you want to install the package Unwanted (2019-06-06 00:00:00, 1 B)?",
                               "question: Do you want to download and install:\n\nFix (2020-02-01 00:00:00, 100 B)\n"
                               "Extra (2019-05-05 00:00:00, 19 kB)\n",
                               "information: 2 of 2 entries have been installed."}));
    EXPECT_EQ(Read("app/fix.txt"), "content of fix.txt");
    EXPECT_EQ(Read("app/extra.txt"), "content of extra.txt");

    // Only the declined package is left to offer.
    roles.calls.clear();
    roles.answers = {false};
    YUpdateRoles::RunUpdateManager(roles, Path());
    EXPECT_EQ(roles.calls, std::vector<std::string>{
                               "question: Do you want to install the package Unwanted (2019-06-06 00:00:00, 1 B)?"});
}

TEST_F(YUpdateRolesTest, UpdateManagerFailuresAreShown)
{
    YLocalHTTPServer server([&](const std::string&, int) { return HttpReply("<index/>"); });
    WriteState("127.0.0.1:" + std::to_string(server.Port()) + "/srv");
    YUpdateRoles::RunUpdateManager(roles, Path());
    EXPECT_EQ(roles.calls, std::vector<std::string>{
                               "error: The update index is not signed by the maker. Please try again later."});

    roles.calls.clear();
    std::filesystem::remove(Native("setup.state"));
    YUpdateRoles::RunUpdateManager(roles, Path());
    EXPECT_EQ(roles.calls, std::vector<std::string>{"error: Software definition file has not been found. Please "
                                                    "reinstall the application."});
}

TEST_F(YUpdateRolesTest, UpdatePackageAsksThenInstalls)
{
    WriteState("unused.example");
    YXmlItem information("updateinformation");
    information.SetAttribute("name", "Fix");
    information.text = FromUtf8("What it fixes.");
    const std::string package = Package(R"(<updateinformation name="Fix" time="2020-02-01 00:00:00"/>)", "fix.txt");
    YMemoryStream payload;
    Fill(payload, package);

    roles.answers = {false};
    EXPECT_FALSE(YUpdateRoles::RunUpdatePackage(roles, Path(), information, payload));
    EXPECT_FALSE(Exists("app/fix.txt"));
    roles.calls.clear();
    EXPECT_TRUE(YUpdateRoles::RunUpdatePackage(roles, Path(), information, payload));
    EXPECT_EQ(roles.calls, (std::vector<std::string>{
                               "question: You are going to install an update with following information:\n\nFix\n\n"
                               "What it fixes.",
                               "information: 1 of 1 entries have been installed."}));
    EXPECT_EQ(Read("app/fix.txt"), "content of fix.txt");
    roles.calls.clear();
    EXPECT_FALSE(YUpdateRoles::RunUpdatePackage(roles, Path(), information, payload));
    EXPECT_EQ(roles.calls.back(), "error: This update is already installed.");
}

TEST_F(YUpdateRolesTest, WebDownloaderFromThePayload)
{
    YMemoryStream payload;
    Fill(payload, R"(<Downloader ID="Bundle"/>)");
    YUpdateRoles::RunWebDownloader(roles, Path("Bundle.exe"), payload);
    EXPECT_EQ(roles.calls,
              std::vector<std::string>{"error: No mirrors are available. Please check your internet connection."});
    YMemoryStream broken;
    Fill(broken, "<Downloader/>");
    EXPECT_THROW(YUpdateRoles::RunWebDownloader(roles, Path("Bundle.exe"), broken), YException);
}
