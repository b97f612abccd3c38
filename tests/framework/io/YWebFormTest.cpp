/*
 * Exercises the feedback and preset submission forms against a small HTTP server on the local
 * machine. A typical test starts the server with a canned reply, calls UseServer so that
 * YSubmissionAddress points at it, sends a form, and then inspects the recorded request or the
 * exception. UseServer has to come before YSubmissionAddress, since the address contains the
 * server's port. The last test needs no server and checks how a network setting changes the check
 * text.
 */
#include "framework/io/YHashStream.h"
#include "framework/io/YSocketPlatform.h"
#include "framework/io/YSocketStream.h"
#include "framework/io/YWebForm.h"
#include "framework/io/YXmlItem.h"
#include "tests/framework/io/YIOTestSupport.h"
#include "tests/framework/io/YLocalHTTPServer.h"
#include "tests/framework/io/YNetworkTest.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using Reply = YLocalHTTPServer::Reply;
using Form = std::vector<std::pair<std::string, std::string>>;

std::string Md5Hex(const std::string& text)
{
    YMD5Stream md5;
    // The digest is read only after Finish has closed the input.
    md5.Write(text.data(), static_cast<int32_t>(text.size()));
    md5.Finish();
    return Utf8(md5.GetDigestHex());
}

using YWebFormTest = YNetworkTest;

} // namespace

TEST_F(YWebFormTest, NoteReachesTheServerUnchanged)
{
    // Status 200 with an empty body is the reply that counts as success.
    YLocalHTTPServer server([](const std::string&, int) { return Reply{"HTTP/1.0 200 OK\n\n"}; });
    UseServer(server);
    EXPECT_EQ(Utf8(YSubmissionAddress()), "127.0.0.1:" + std::to_string(server.Port()) + "/submitnoteprog.php");
    YFeedbackForm form;
    // The note mixes characters that have a meaning in form encoding (&, =, +, %, space) with a
    // two-byte UTF-8 letter. Sent unescaped, the & alone would split it into two fields.
    form.note = FromUtf8("a&b=c+d%20 \xC3\xA9");
    form.SendNote(YSubmissionAddress(), YString("Product (prog)"), YString("4052"));
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(RequestLine(requests[0]), "POST /submitnoteprog.php HTTP/1.0");
    Form fields = FormOf(requests[0]);
    ASSERT_EQ(fields.size(), 4u);
    EXPECT_EQ(fields[0], (std::pair<std::string, std::string>{"email", ""}));
    EXPECT_EQ(fields[1], (std::pair<std::string, std::string>{"text", "a&b=c+d%20 \xC3\xA9"}));
    EXPECT_EQ(fields[2], (std::pair<std::string, std::string>{"subject", "Product (prog)"}));
    // The hash covers the last argument, the subject and the e-mail address joined in that order;
    // the address is empty here, so nothing follows the subject.
    EXPECT_EQ(fields[3], (std::pair<std::string, std::string>{"hash", Md5Hex("4052Product (prog)")}));
}

TEST_F(YWebFormTest, EmptyNoteIsRefusedBeforeConnecting)
{
    YFeedbackForm form;
    // The e-mail address is filled in so that the note is the one thing missing. The expected
    // error is about the note and not the connection, which shows that the check runs before any
    // connection to the given address.
    form.email = YString("me@example.org");
    ExpectError(CatchYException([&] { form.SendNote(YString("127.0.0.1:1/x.php"), YString("s"), YString("1")); }),
                "You did not specify any note.", YException::General);
}

TEST_F(YWebFormTest, RepliesDecideSuccess)
{
    struct Case
    {
        const char* reply;
        const char* message; // null: success
        uint32_t code;
    };
    // A non-empty body is the error message whatever the status, so the 404 reports its body with
    // the General code, and even a lone newline counts as a message. The status decides only when
    // the body is empty: 200 succeeds and 500 becomes a ProtocolError.
    const Case cases[] = {
        {"HTTP/1.0 200 OK\n\n", nullptr, 0},
        {"HTTP/1.0 200 OK\n\nThe note is too long.", "The note is too long.", YException::General},
        {"HTTP/1.0 200 OK\n\n\n", "\n", YException::General},
        {"HTTP/1.0 500 Internal Server Error\n\n", "The server refused the submission (HTTP status 500).",
         YException::ProtocolError},
        {"HTTP/1.0 404 Not Found\n\nNo such script", "No such script", YException::General},
    };
    for (const Case& c : cases) {
        // Capturing c by reference works because the server is destroyed at the end of each pass,
        // before c goes away.
        YLocalHTTPServer server([&c](const std::string&, int) { return Reply{c.reply}; });
        UseServer(server);
        YFeedbackForm form;
        form.note = YString("hello");
        form.email = YString("me@example.org");
        if (!c.message) {
            EXPECT_NO_THROW(form.SendNote(YSubmissionAddress(), YString("s"), YString("1")));
            continue;
        }
        ExpectError(CatchYException([&] { form.SendNote(YSubmissionAddress(), YString("s"), YString("1")); }),
                    c.message, c.code);
    }
}

TEST_F(YWebFormTest, PresetSubmissionSendsSixFields)
{
    YLocalHTTPServer server([](const std::string&, int) { return Reply{"HTTP/1.0 200 OK\n\n"}; });
    UseServer(server);
    YPresetSubmission submission;
    submission.name = YString("N");
    submission.notes = YString("X");
    // The e-mail address is still empty, so its line is left out; once set, it appears between the
    // name and the notes.
    EXPECT_EQ(Utf8(submission.BuildText()), "TESTING PRESET\nName: N\nNotes: X\n");
    submission.email = YString("e@x.org");

    YXmlItem settings(YString("settings"));
    settings.SetAttributeInt(YString("Gain"), 3);
    submission.SubmitPreset(settings, YSubmissionAddress(), YString("Product (preset)"), YString("8104"),
                            YString("My preset"));
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    Form fields = FormOf(requests[0]);
    ASSERT_EQ(fields.size(), 6u);
    EXPECT_EQ(fields[1].second, "TESTING PRESET\nName: N\nE-mail: e@x.org\nNotes: X\n");
    // With an address present, the hash input ends with it.
    EXPECT_EQ(fields[3].second, Md5Hex("8104Product (preset)e@x.org"));
    EXPECT_EQ(fields[4], (std::pair<std::string, std::string>{"attachementname", "My preset"}));
    EXPECT_EQ(fields[5].first, "attachementhex");
    // The attachment is the hexadecimal text of the settings document.
    std::string document = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<settings Gain=\"3\"/>\n";
    std::string hex;
    // Each byte becomes two upper-case digits, high half first: '<' is 0x3C and gives "3C". The
    // unsigned type keeps bytes from 0x80 up from turning into negative indexes.
    for (unsigned char c : document) {
        hex.push_back("0123456789ABCDEF"[c >> 4]);
        hex.push_back("0123456789ABCDEF"[c & 15]);
    }
    EXPECT_EQ(fields[5].second, hex);

    YXmlItem stored(YString("Submission"));
    // An empty field leaves no attribute behind, and the notes go into the item's text instead of
    // an attribute.
    submission.www = YString();
    submission.StoreFields(stored);
    EXPECT_EQ(Utf8(stored.GetAttribute(YString("Name"))), "N");
    EXPECT_EQ(Utf8(stored.GetAttribute(YString("Email"))), "e@x.org");
    EXPECT_FALSE(stored.HasAttribute(YString("WWW")));
    EXPECT_EQ(Utf8(stored.text), "X");
}

TEST_F(YWebFormTest, CheckTextUsesTheMultiplierSetting)
{
    YNetworkSettings settings = YGetNetworkSettings();
    EXPECT_EQ(Utf8(YSubmissionCheckText(2026)), "2026");
    // The setter takes the whole structure, so one field is changed in a copy of the current
    // settings. Before the change the number comes out as it is; afterwards it is 2026 * 17 =
    // 34442.
    settings.submissionCheckMultiplier = 17;
    YSetNetworkSettings(settings);
    EXPECT_EQ(Utf8(YSubmissionCheckText(2026)), "34442");
}
