/*
 * Runs the downloader role on payloads held in memory and records the messages it shows. A
 * definition without mirrors ends in a message to the user, while one without an ID is refused
 * with an exception.
 */
#include "framework/core/YException.h"
#include "installer/YUpdateRoles.h"
#include "tests/installer/YInstallerTestSupport.h"
#include "tests/installer/YUpdateTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The downloader's messages as text.
struct RecordingDownloaderUI : YWebDownloaderUI
{
    void ShowError(const YString& message) override { calls.push_back("error: " + Utf8(message)); }
    void ShowInformation(const YString& message) override { calls.push_back("information: " + Utf8(message)); }

    std::vector<std::string> calls;
};

} // namespace

class YUpdateRolesTest : public YUpdateFolder
{
protected:
    RecordingDownloaderUI ui;
};

TEST_F(YUpdateRolesTest, WebDownloaderFromThePayload)
{
    YMemoryStream payload;
    // The payload is plain XML that names no mirror, so the run ends at the error without any
    // network traffic.
    Fill(payload, R"(<Downloader ID="Bundle"/>)");
    YUpdateRoles::RunWebDownloader(ui, Path("Bundle.exe"), payload);
    EXPECT_EQ(ui.calls,
              std::vector<std::string>{"error: No mirrors are available. Please check your internet connection."});
    YMemoryStream broken;
    Fill(broken, "<Downloader/>");
    EXPECT_THROW(YUpdateRoles::RunWebDownloader(ui, Path("Bundle.exe"), broken), YException);
}
