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
