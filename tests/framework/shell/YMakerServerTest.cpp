// The maker's server: addresses, version comparison, the update check and
// the note form against a local HTTP/1.0 server.
#include "framework/shell/YMakerServer.h"
#include "tests/framework/io/YIOTestSupport.h"
#include "tests/framework/io/YLocalHTTPServer.h"
#include "tests/framework/io/YNetworkTest.h"

#include <gtest/gtest.h>

namespace {

using Reply = YLocalHTTPServer::Reply;

using YMakerServerTest = YNetworkTest;

TEST_F(YMakerServerTest, AddressesOfTheSettingsMenu)
{
    // The configured server, port included, goes in front of each path. The product page takes the
    // product name in lower case ("Quindle" gives quindle.php), while the download redirect keeps
    // its case and escapes the space as %20.
    UseServer("maker.example:8080");
    EXPECT_EQ(Utf8(YProductPageAddress(YString("Quindle"))), "http://maker.example:8080/brackenfold/quindle.php");
    EXPECT_EQ(Utf8(YTutorialsAddress()), "http://maker.example:8080/audiotutorials/");
    EXPECT_EQ(Utf8(YDownloadPageAddress(YString("My Product"))),
              "http://maker.example:8080/updatecheck.php?cmd=redirect&product=My%20Product");
}

TEST_F(YMakerServerTest, VersionsCompareAsNumbers)
{
    struct Case
    {
        const char* a;
        const char* b;
        int sign;
    };
    // Parts compare as numbers, so "5.10" beats "5.9" although it sorts lower as text. A missing
    // part counts as zero, which makes "5.05.0" equal to "5.05", and outer blanks are ignored.
    // Text that is no version, such as "beta", "" or "5..1", ranks below a real one.
    const Case cases[] = {
        {"5.05", "5.05", 0}, {"5.06", "5.05", 1}, {"5.04", "5.05", -1}, {"5.10", "5.9", 1},
        {"6", "5.05", 1},    {"5.05.1", "5.05", 1}, {"5.05.0", "5.05", 0}, {" 5.06\t", "5.05", 1},
        {"beta", "5.05", -1}, {"", "5.05", -1},     {"5..1", "5.05", -1},  {"5.05", "x", 1},
    };
    for (const Case& c : cases) {
        const int32_t result = YCompareVersions(YString::YStringCopy8Bit(c.a), YString::YStringCopy8Bit(c.b));
        // Reduces the result to -1, 0 or 1, so the test depends on its sign and not on its size.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
    }
}

TEST_F(YMakerServerTest, UpdateCheckOffersOnlyAGreaterVersion)
{
    struct Case
    {
        const char* body;
        bool newer;
        const char* version;
    };
    // The status word matches in either case, and the version may end with CR LF or with nothing.
    // After "UNKNOWN" the version is not taken over, however great it is, while "latest" is handed
    // back but does not count as newer.
    const Case cases[] = {
        {"OK\n5.05\n", false, "5.05"}, {"ok\r\n5.06\r\n", true, "5.06"}, {"OK\n5.04\n", false, "5.04"},
        {"OK\n6.0", true, "6.0"},      {"UNKNOWN\n9.0\n", false, ""},    {"OK\nlatest\n", false, "latest"},
    };
    for (const Case& c : cases) {
        // A new server for each case keeps its request list at one entry. The blank line ends the
        // header, and the rest is the body under test.
        YLocalHTTPServer server([&](const std::string&, int) { return Reply{"HTTP/1.0 200 OK\n\n" + std::string(c.body)}; });
        UseServer(server);
        const YUpdateCheckResult result = YCheckForUpdate(YString("My Product"));
        EXPECT_EQ(result.newer, c.newer) << c.body;
        EXPECT_EQ(Utf8(result.version), c.version) << c.body;
        const auto requests = server.Requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(RequestLine(requests[0]),
                  "GET /updatecheck.php?cmd=check&product=My%20Product HTTP/1.0");
    }
    EXPECT_EQ(Utf8(YUpdateCheckMessage(YUpdateCheckResult{true, YString("5.06")})),
              "There is a newer version 5.06 available. Would you like to proceed to the download page?");
    EXPECT_EQ(Utf8(YUpdateCheckMessage(YUpdateCheckResult{false, YString("5.04")})), "No new updates have been found.");
}

TEST_F(YMakerServerTest, UpdateCheckFailuresAreErrors)
{
    // "OK" without the version line, a silent server, nobody listening.
    {
        // The body stops after the status word, so there is no version to compare and the check
        // must throw instead of reporting no update.
        YLocalHTTPServer server([](const std::string&, int) { return Reply{"HTTP/1.0 200 OK\n\nOK"}; });
        UseServer(server);
        EXPECT_THROW(YCheckForUpdate(YString("Quindle")), YException);
    }
    {
        YLocalHTTPServer server([](const std::string&, int) { return Reply{"", 0, true}; });
        UseServer(server);
        EXPECT_THROW(YCheckForUpdate(YString("Quindle")), YException);
    }
    UseServer("127.0.0.1:" + std::to_string(YLocalHTTPServer::UnusedPort()));
    EXPECT_THROW(YCheckForUpdate(YString("Quindle")), YException);
    // No server configured at all (when the build names none either).
    UseServer("");
    // An empty setting may still leave an address that the build supplies, so the error is
    // expected only when the resulting address really is empty.
    if (YMakerServer().IsEmpty())
        ExpectError(CatchYException([] { YCheckForUpdate(YString("Quindle")); }),
                    "No server of the maker is configured.", YException::General);
    if (YSupportMailAddress().IsEmpty())
        ExpectError(CatchYException([] { YOpenSupportMail(YString("Quindle")); }),
                    "No mail address of the maker is configured.", YException::General);
}

TEST_F(YMakerServerTest, NotesGoToTheNoteScriptWithTheUpperCaseSubject)
{
    YLocalHTTPServer server([](const std::string&, int) { return Reply{"HTTP/1.0 200 OK\n\n"}; });
    UseServer(server);
    YSubmitNote(YString("Quindle"), FromUtf8("a&b=c \xC3\xA9"), YString("me@example.org"));
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(RequestLine(requests[0]), "POST /submitnoteprog.php HTTP/1.0");
    const auto form = FormOf(requests[0]);
    // The count shows that the "&" and "=" inside the note were escaped, since unescaped they
    // would have split it into further fields. The fields are read by position: sender, text,
    // subject.
    ASSERT_EQ(form.size(), 4u);
    EXPECT_EQ(form[0].second, "me@example.org");
    EXPECT_EQ(form[1].second, "a&b=c \xC3\xA9");
    EXPECT_EQ(form[2].second, "QUINDLE (PROG)");
}

} // namespace
