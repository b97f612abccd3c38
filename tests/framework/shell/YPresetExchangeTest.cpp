// The online preset exchange against a local HTTP/1.0 server that speaks
// the exchange script's protocol, with real preset files.
#include "framework/core/YDateTime.h"
#include "framework/io/YSocketPlatform.h"
#include "framework/io/YSocketStream.h"
#include "framework/module/YConfiguration.h"
#include "framework/module/YModule.h"
#include "framework/module/YModuleInstance.h"
#include "framework/shell/YNetworkJob.h"
#include "framework/shell/YPresetExchange.h"
#include "tests/framework/io/YLocalHTTPServer.h"
#include "tests/framework/shell/YShellTestSupport.h"

#include <gtest/gtest.h>

#include <future>
#include <regex>

namespace {

using Reply = YLocalHTTPServer::Reply;
// ToXml puts this declaration in front of its output, so expected documents are written as this
// plus their elements.
const std::string Declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

// Upper-case hexadecimal of the zlib stream of a document.
std::string CompressedHex(const std::string& xml)
{
    // Builds the body a server sends: the text is parsed, compressed and written as hexadecimal
    // digits, the form in which Run receives presets.
    YXmlItem item;
    ParseXml(item, xml);
    YMemoryStream stream;
    item.SaveToCompressedStream(stream, YString("utf-8"));
    return Utf8(YStream::ReadAllAsHex(stream, true));
}

// The document a "send" request carried.
std::string SentDocument(const std::string& request)
{
    // Undoes the steps of an upload in reverse: the form's data field is decoded to bytes,
    // decompressed and parsed, then written as text again. A request without that field gives an
    // empty string, which equals no document.
    for (const auto& [name, value] : FormOf(request)) {
        if (name != "data")
            continue;
        // The item serves only as a carrier, because the decoder works on an item's text.
        YXmlItem holder;
        holder.text = FromUtf8(value);
        YMemoryStream bytes;
        holder.DecodeTextToStream(bytes, false);
        YXmlItem sent;
        sent.LoadFromCompressedStream(bytes);
        return ToXml(sent);
    }
    return std::string();
}

// There is no Content-Length, so under HTTP/1.0 the end of the connection marks the end of the
// body.
std::string Ok(const std::string& body) { return "HTTP/1.0 200 OK\nContent-Type: text/plain\n\n" + body; }

// The exchange script: publishes one document and answers uploads.
struct ExchangeScript
{
    std::string published;  // XML, sent compressed; empty: an empty reply
    // What the server says to an upload. The failure test shows that DENIED in its place makes the
    // exchange throw.
    std::string sendReply = "OK\n";
    // Called while the client waits for its reply. Tests use it to change the preset file in the
    // middle of an exchange or to hold the reply back.
    std::function<void()> beforeReceiveReply;

    Reply operator()(const std::string& request, int) const
    {
        // A request that does not ask to receive is taken for an upload. With nothing published
        // the body is entirely empty, without even the line break, which is the case of a server
        // that has no answer.
        if (request.find("cmd=receive") != std::string::npos) {
            if (beforeReceiveReply)
                beforeReceiveReply();
            return Reply{Ok(published.empty() ? std::string() : CompressedHex(published) + "\n")};
        }
        return Reply{Ok(sendReply)};
    }
};

class YPresetExchangeTest : public YAppDataTest
{
protected:
    // Sockets are started before a test creates a server. The key set here is also the id sent to
    // the server and the beginning of the preset file's name.
    void SetUp() override
    {
        YAppDataTest::SetUp();
        ASSERT_TRUE(YSocketPlatform::Startup());
        manager.key = YString("Quindle");
    }

    // The port is known only once the server exists, so the address is built for each server.
    YString Address(const YLocalHTTPServer& server) const
    {
        return YString::YStringCopy8Bit(
            ("http://127.0.0.1:" + std::to_string(server.Port()) + "/yonlinepresetexchange.php").c_str());
    }
    // Must name the same file as the manager's GetPresetFilePath: WriteLocal writes through that
    // path, while the byte comparisons read through this one.
    std::filesystem::path PresetFile() const { return dataFolder / "Quindlepresets.xml"; }
    // Writes the document directly and not through SavePresetFile, so the presets stay
    // uncompressed and carry only the attributes the test gives them.
    void WriteLocal(const std::string& xml)
    {
        YXmlItem document;
        ParseXml(document, xml);
        document.SaveToFile(manager.GetPresetFilePath(), false, YString("utf-8"));
    }
    void ReadLocal(YXmlItem& document) { manager.ReadPresetFile(document); }

    YPresetManagerBase manager;
};

// The file does not exist yet, so its index counts as 0 and the presets with 3 and 5 are both new.
// The index saved is the highest one received plus one, 5 + 1 = 6, and the received presets are
// stamped with that number in place of their own.
TEST_F(YPresetExchangeTest, FirstExchangeCreatesTheFileWithEveryReceivedPresetStamped)
{
    ExchangeScript script;
    script.published = "<any><preset name=\"A\" ExchangeIndex=\"3\" g=\"1\"/><Directory Name=\"D\">"
                       "<preset name=\"B\" ExchangeIndex=\"5\"/></Directory><preset name=\"C\"/></any>";
    YLocalHTTPServer server(script);
    std::vector<int32_t> stages;
    YExchangeCallbacks callbacks;
    // Run is called directly here, so the stages are complete when it returns. All six are
    // reported, although nothing is uploaded.
    callbacks.progress = [&](int32_t stage, const YString&) { stages.push_back(stage); };

    // "C" has no index: it counts as -1, below the file's 0, and is dropped.
    const YExchangeOutcome outcome = YPresetExchange::Run(manager, Address(server), callbacks);
    EXPECT_EQ(outcome.added, 2);
    EXPECT_TRUE(outcome.saved);
    EXPECT_FALSE(outcome.sent);
    EXPECT_EQ(stages, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));

    const auto requests = server.Requests();
    // Without a callback to confirm an upload there is only the request to receive.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(RequestLine(requests[0]), "POST /yonlinepresetexchange.php HTTP/1.0");
    EXPECT_EQ(FormOf(requests[0]),
              (std::vector<std::pair<std::string, std::string>>{{"id", "Quindle"}, {"cmd", "receive"}}));

    YXmlItem saved;
    ReadLocal(saved);
    EXPECT_EQ(Utf8(saved.GetName()), "presets");
    EXPECT_EQ(Utf8(saved.GetAttribute(YString("ExchangeIndex"))), "6");
    EXPECT_TRUE(std::regex_match(Utf8(saved.GetAttribute(YString("LastOnlineExchange"))),
                                 std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}")));
    EXPECT_EQ(PresetNames(saved), (std::vector<std::string>{"A", "B"}));
    std::vector<YXmlItem*> presets;
    YPresetManagerBase::CollectPresets(saved, presets);
    for (YXmlItem* p : presets) {
        // Saved compressed, with the stamp on the outer element.
        EXPECT_TRUE(p->HasAttribute(YString("compressed")));
        // The stamp is 6 also for the preset that came inside the folder, since CollectPresets
        // goes into folders.
        EXPECT_EQ(Utf8(p->GetAttribute(YString("ExchangeIndex"))), "6");
    }
}

// Calls the merge directly with the stamp 7. Received indices play no part here: a preset with
// index 2 or with none is added all the same. Leaving out presets already received happens in Run.
TEST_F(YPresetExchangeTest, MergeAddsOnlyWhatTheFolderLacks)
{
    struct Case
    {
        const char* local;
        const char* received;
        // Counts presets and not folders. In the last case these are q in the matching folder and
        // k and i in the new one, so 3, although a folder within a folder comes along too.
        int32_t added;
        const char* result;
    };
    const Case cases[] = {
        // Same name in another case: the local preset stays as it is.
        {"<r><preset name=\"Bass\" v=\"mine\"/></r>", "<r><preset name=\"BASS\" v=\"theirs\"/></r>", 0,
         "<r><preset name=\"Bass\" v=\"mine\"/></r>"},
        // Two received presets of one name are both added.
        {"<r/>", "<r><preset name=\"x\" v=\"1\"/><preset name=\"x\" v=\"2\"/></r>", 2,
         "<r><preset ExchangeIndex=\"7\" name=\"x\" v=\"1\"/><preset ExchangeIndex=\"7\" name=\"x\" v=\"2\"/></r>"},
        // A matching folder is merged preset by preset, a new one added whole.
        {"<r><Directory Name=\"Pads\"><preset name=\"p\"/></Directory></r>",
         "<r><Directory Name=\"pads\"><preset name=\"p\"/><preset name=\"q\"/></Directory>"
         "<Directory Name=\"Keys\"><preset name=\"k\" ExchangeIndex=\"2\"/><Directory Name=\"In\">"
         "<preset name=\"i\"/></Directory></Directory></r>",
         3,
         "<r><Directory Name=\"Pads\"><preset name=\"p\"/><preset ExchangeIndex=\"7\" name=\"q\"/></Directory>"
         "<Directory Name=\"Keys\"><preset ExchangeIndex=\"7\" name=\"k\"/><Directory Name=\"In\">"
         "<preset ExchangeIndex=\"7\" name=\"i\"/></Directory></Directory></r>"},
    };
    for (const Case& c : cases) {
        YXmlItem local;
        ParseXml(local, c.local);
        YXmlItem received;
        ParseXml(received, c.received);
        EXPECT_EQ(YPresetExchange::MergeReceivedPresets(local, received, 7), c.added) << c.received;
        // The whole text is compared, so a changed local preset, a second folder of the same name
        // or a stamp on a local preset would all show.
        EXPECT_EQ(ToXml(local), Declaration + c.result) << c.received;
    }

    // A local folder without its "Name" is an error of the merge.
    YXmlItem local;
    ParseXml(local, "<r><Directory/></r>");
    YXmlItem received;
    ParseXml(received, "<r/>");
    // It throws although nothing was received, so local folders are checked even when there is
    // nothing to merge into them.
    EXPECT_THROW(YPresetExchange::MergeReceivedPresets(local, received, 1), YException);
}

// The file's index is the first one not yet received. With 5 in the file, index 4 is passed over
// and index 5 is added, and 6 is saved. A preset the user deleted after an earlier exchange
// therefore does not come back.
TEST_F(YPresetExchangeTest, PresetsAlreadyReceivedOnceAreNotAddedAgain)
{
    WriteLocal("<p ExchangeIndex=\"5\"><preset name=\"kept\"/></p>");
    ExchangeScript script;
    script.published = "<r><preset name=\"deleted\" ExchangeIndex=\"4\"/><preset name=\"new\" ExchangeIndex=\"5\"/></r>";
    YLocalHTTPServer server(script);
    EXPECT_EQ(YPresetExchange::Run(manager, Address(server), {}).added, 1);
    YXmlItem saved;
    ReadLocal(saved);
    EXPECT_EQ(PresetNames(saved), (std::vector<std::string>{"kept", "new"}));
    EXPECT_EQ(Utf8(saved.GetAttribute(YString("ExchangeIndex"))), "6");
}

TEST_F(YPresetExchangeTest, NothingIsUploadedWithoutTheUsersConsent)
{
    // One preset of each kind: Bass is the user's own, Preset 2 has a default name, and Old bears
    // the stamp of an earlier exchange. Only the first may be offered for upload.
    const std::string local = "<p><preset name=\"Bass\" v=\"1\"/><preset name=\"Preset 2\"/>"
                              "<Directory Name=\"Got\"><preset name=\"Old\" ExchangeIndex=\"1\"/></Directory></p>";
    ExchangeScript script;
    script.published = "<r><preset name=\"Theirs\" ExchangeIndex=\"1\"/></r>";
    YLocalHTTPServer server(script);

    struct Case
    {
        bool haveCallback;
        bool answer;
        bool sent;
    };
    // A missing callback counts as a refusal, just like an answer of false.
    for (const Case c : {Case{false, false, false}, Case{true, false, false}, Case{true, true, true}}) {
        // Written anew for each case, because a run adds presets and may stamp the local ones.
        WriteLocal(local);
        // The server is shared by all cases and keeps its requests, so each case looks at the
        // difference.
        const size_t before = server.Requests().size();
        std::string shown;
        YExchangeCallbacks callbacks;
        if (c.haveCallback)
            callbacks.confirmUpload = [&](YXmlItem& send) {
                // The document is copied as text at the moment the user is asked, to be compared
                // later with the one that arrived.
                shown = ToXml(send);
                return c.answer;
            };
        const YExchangeOutcome outcome = YPresetExchange::Run(manager, Address(server), callbacks);
        EXPECT_EQ(outcome.sent, c.sent);
        const auto requests = server.Requests();
        ASSERT_EQ(requests.size() - before, c.sent ? 2u : 1u);
        YXmlItem saved;
        ReadLocal(saved);
        std::vector<YXmlItem*> presets;
        YPresetManagerBase::CollectPresets(saved, presets);
        // Three local presets and the received one. The ASSERT guards the indices up to 3 used
        // below.
        ASSERT_EQ(presets.size(), 4u);
        if (c.haveCallback) {
            // What the user is asked about is exactly what is sent: neither
            // received presets nor default-named ones.
            EXPECT_EQ(shown, Declaration + "<p><preset name=\"Bass\" v=\"1\"/><Directory Name=\"Got\"/></p>");
        }
        // After an upload the local presets bear the index 0, which a file without one counts
        // with, and not the higher index that the received preset brings. What keeps a preset from
        // being sent again is that the attribute is there, whatever its number.
        if (c.sent) {
            EXPECT_EQ(SentDocument(requests.back()), shown);
            EXPECT_EQ(FormOf(requests.back())[1], (std::pair<std::string, std::string>{"cmd", "send"}));
            // The default-named preset is stamped too and will not go later.
            EXPECT_EQ(Utf8(presets[0]->GetAttribute(YString("ExchangeIndex"))), "0");
            EXPECT_EQ(Utf8(presets[1]->GetAttribute(YString("ExchangeIndex"))), "0");
        } else {
            // A refusal leaves no stamp, so these presets can be offered again at the next
            // exchange.
            EXPECT_FALSE(presets[0]->HasAttribute(YString("ExchangeIndex")));
            EXPECT_FALSE(presets[1]->HasAttribute(YString("ExchangeIndex")));
        }
        // The received preset is added either way.
        EXPECT_EQ(Utf8(presets[3]->GetAttribute(YString("name"))), "Theirs");
    }
}

// The first exchange uploads Mine, adds Theirs and saves both in compressed form. If the stamp
// were hidden inside the compressed text, the second exchange would take Mine for a new preset and
// ask again.
TEST_F(YPresetExchangeTest, StampsSurviveCompressionSoNothingIsUploadedTwice)
{
    WriteLocal("<p><preset name=\"Mine\" v=\"1\"/></p>");
    ExchangeScript script;
    script.published = "<r><preset name=\"Theirs\" ExchangeIndex=\"1\"/></r>";
    YLocalHTTPServer server(script);
    int asked = 0;
    YExchangeCallbacks callbacks;
    // Counts the question and agrees in one step: the count is above 0 once it has been raised.
    callbacks.confirmUpload = [&](YXmlItem&) { return ++asked > 0; };
    EXPECT_TRUE(YPresetExchange::Run(manager, Address(server), callbacks).sent);
    // Now every preset is compressed and stamped: a second exchange has
    // nothing to send and adds nothing.
    const YExchangeOutcome second = YPresetExchange::Run(manager, Address(server), callbacks);
    EXPECT_FALSE(second.sent);
    // Theirs has index 1 and the file now holds 1 + 1 = 2, so the preset is passed over.
    EXPECT_EQ(second.added, 0);
    EXPECT_EQ(asked, 1);
}

TEST_F(YPresetExchangeTest, FailuresKeepThePresetsAndSayWhatHappened)
{
    // The old date makes a recorded attempt visible, and the index 2 shows whether a failure moved
    // the file forward.
    const std::string local = "<p ExchangeIndex=\"2\" LastOnlineExchange=\"2020-01-01 00:00:00\">"
                              "<preset name=\"Mine\" v=\"1\"/></p>";
    // Repeated letters compress to very little, so the reply is short, but the document exceeds
    // the limit of 100000 once it is inflated.
    std::string bomb = "<r><preset name=\"big\" v=\"" + std::string(200000, 'a') + "\"/></r>";
    struct Case
    {
        const char* what;
        std::function<Reply(const std::string&)> reply;
        const char* message;  // null: returns 0 without an error
        // Two outcomes are told apart: either the date alone moves on, while presets and index
        // stay, or the file keeps its bytes exactly.
        bool recordsAttempt;  // only "LastOnlineExchange" changed
    };
    const std::string unreachable = "Could not access the preset exchange server.";
    const Case cases[] = {
        {"empty reply", [](const std::string&) { return Reply{Ok("")}; }, unreachable.c_str(), true},
        {"no digits", [](const std::string&) { return Reply{Ok("<html>oops</html>")}; }, unreachable.c_str(), true},
        {"server error",
         [](const std::string&) { return Reply{"HTTP/1.0 500 Internal Server Error\n\n" + CompressedHex("<r><preset name=\"a\"/></r>")}; },
         unreachable.c_str(), true},
        {"hang up", [](const std::string&) { return Reply{"", 0, true}; }, unreachable.c_str(), true},
        {"beyond the size limit", [&](const std::string&) { return Reply{Ok(CompressedHex(bomb))}; },
         "The presets take more than 100000 bytes.", true},
        {"nameless received preset",
         [](const std::string&) { return Reply{Ok(CompressedHex("<r><preset ExchangeIndex=\"9\"/></r>"))}; }, nullptr,
         false},
        {"upload refused",
         [](const std::string& r) {
             // The received preset has no index, counts as -1 and is dropped, so the upload alone
             // decides this case. Its refusal ends the exchange before anything is saved, not even
             // the date.
             return Reply{Ok(r.find("cmd=receive") != std::string::npos ? CompressedHex("<r><preset name=\"x\"/></r>")
                                                                         : "DENIED\n")};
         },
         unreachable.c_str(), false},
    };
    YPresetTreeLimits limits;
    limits.maxDocumentBytes = 100000;
    for (const Case& c : cases) {
        WriteLocal(local);
        const std::string before = ReadBytes(PresetFile());
        // The handler refers to the case of this round, and the server ends with the round. A
        // server of its own also keeps the requests of the cases apart.
        YLocalHTTPServer server([&](const std::string& request, int) { return c.reply(request); });
        YExchangeCallbacks callbacks;
        callbacks.confirmUpload = [](YXmlItem&) { return true; };
        // A case without a message must return normally and add nothing; an exception would fail
        // the test here.
        if (c.message != nullptr) {
            const YException e =
                CatchYException([&] { YPresetExchange::Run(manager, Address(server), callbacks, limits); });
            EXPECT_EQ(Utf8(e.Message()), c.message) << c.what;
        } else {
            EXPECT_EQ(YPresetExchange::Run(manager, Address(server), callbacks, limits).added, 0) << c.what;
        }
        YXmlItem saved;
        ReadLocal(saved);
        EXPECT_EQ(PresetNames(saved), (std::vector<std::string>{"Mine"})) << c.what;
        EXPECT_EQ(Utf8(saved.GetAttribute(YString("ExchangeIndex"))), "2") << c.what;
        if (c.recordsAttempt) {
            EXPECT_NE(Utf8(saved.GetAttribute(YString("LastOnlineExchange"))), "2020-01-01 00:00:00") << c.what;
        } else {
            EXPECT_EQ(ReadBytes(PresetFile()), before) << c.what;
        }
    }

    // Nobody listening: the attempt is recorded, the presets stay.
    WriteLocal(local);
    // A port on which nothing listens, so the connection itself fails and no reply is ever read.
    const YString address = YString::YStringCopy8Bit(
        ("http://127.0.0.1:" + std::to_string(YLocalHTTPServer::UnusedPort()) + "/x.php").c_str());
    EXPECT_EQ(Utf8(CatchYException([&] { YPresetExchange::Run(manager, address, {}); }).Message()), unreachable);
    YXmlItem saved;
    ReadLocal(saved);
    EXPECT_EQ(PresetNames(saved), (std::vector<std::string>{"Mine"}));
}

// The file breaks off inside an attribute and cannot be parsed. Run reads it before it contacts
// the server, so the exception comes with no request made, and the user can still rescue the bytes
// that are left.
TEST_F(YPresetExchangeTest, ADamagedPresetFileIsNeverReplaced)
{
    const std::string damaged = Declaration + "<p><preset name=\"Mine\" v=\"1\"/><preset name=\"cut";
    WriteBytes(PresetFile(), damaged);
    ExchangeScript script;
    script.published = "<r><preset name=\"x\"/></r>";
    YLocalHTTPServer server(script);
    EXPECT_THROW(YPresetExchange::Run(manager, Address(server), {}), YException);
    EXPECT_EQ(ReadBytes(PresetFile()), damaged);
    EXPECT_TRUE(server.Requests().empty());
}

// The exchange has to merge into the file as it is after the reply and not into what it read at
// the start. Otherwise its own save would drop Meanwhile, which was written between the two.
TEST_F(YPresetExchangeTest, ASaveMadeWhileTheServerWorksIsKept)
{
    WriteLocal("<p><preset name=\"Mine\"/></p>");
    ExchangeScript script;
    script.published = "<r><preset name=\"Theirs\" ExchangeIndex=\"1\"/></r>";
    script.beforeReceiveReply = [&] {
        // The preset window saves a new preset during the exchange.
        YXmlItem document;
        manager.ReadPresetFile(document);
        document.AddSubItem(YString("preset"))->SetAttribute(YString("name"), YString("Meanwhile"));
        // Completes before the reply is sent, so the preset is certainly in the file when the
        // exchange goes on.
        manager.SavePresetFile(document);
    };
    YLocalHTTPServer server(script);
    EXPECT_EQ(YPresetExchange::Run(manager, Address(server), {}).added, 1);
    YXmlItem saved;
    ReadLocal(saved);
    EXPECT_EQ(PresetNames(saved), (std::vector<std::string>{"Mine", "Meanwhile", "Theirs"}));
}

TEST_F(YPresetExchangeTest, TheExchangeRunsOffTheCallingThread)
{
    std::promise<void> release;
    // Shared, because the handler is kept in a std::function, which needs a callable that can be
    // copied; a plain future cannot be.
    std::shared_future<void> released = release.get_future().share();
    ExchangeScript script;
    script.published = "<r><preset name=\"Theirs\" ExchangeIndex=\"1\"/></r>";
    script.beforeReceiveReply = [released] { released.wait(); };
    YLocalHTTPServer server(script);
    YExchangeOutcome outcome;
    // The work writes to outcome by reference from another thread. The test therefore reads it
    // only after WaitFor has reported the end.
    YNetworkJob job([&] { outcome = YPresetExchange::Run(manager, Address(server), {}); });
    job.Start();
    // The server holds its reply; the caller goes on meanwhile.
    EXPECT_FALSE(job.IsFinished());
    // Has to come before the wait: the server's reply, and with it the job, depends on this
    // release.
    release.set_value();
    ASSERT_TRUE(job.WaitFor(30000));
    EXPECT_TRUE(job.IsFinished());
    EXPECT_FALSE(job.Failed());
    EXPECT_EQ(outcome.added, 1);

    // A failure is kept with its message.
    YNetworkJob failing([&] { YPresetExchange::Run(manager, YString("http://127.0.0.1:1/x.php"), {}); });
    failing.Start();
    ASSERT_TRUE(failing.WaitFor(30000));
    // The exception does not leave the job's thread. The owner learns of it by asking Failed and
    // GetError after the end.
    EXPECT_TRUE(failing.Failed());
    EXPECT_EQ(Utf8(failing.GetError()), "Could not access the preset exchange server.");
}

TEST_F(YPresetExchangeTest, AutomaticExchangeIsDueAfterTheIntervalOrWithABadDate)
{
    // With an interval of seven days, the limit lies at 2026-12-12 12:00:00. At exactly this time
    // the exchange is not yet due, one second earlier it is.
    YDateTime now;
    now.year = 2026;
    now.month = 12;
    now.day = 19;
    now.hour = 12;
    struct Case
    {
        const char* last;  // null: no attribute
        bool due;
    };
    const Case cases[] = {
        {nullptr, true},
        {"2026-12-12 12:00:00", false},  // exactly seven days
        {"2026-12-12 11:59:59", true},   // one second more
        {"2026-12-18 00:00:00", false},
        {"yesterday", true},             // not a date
        {"2026-13-01 00:00:00", true},   // no such month
        {"2027-01-01 00:00:00", true},   // in the future
    };
    for (const Case& c : cases) {
        YXmlItem document;
        if (c.last != nullptr)
            document.SetAttribute(YString("LastOnlineExchange"), YString::YStringCopy8Bit(c.last));
        // A date that cannot be read or lies in the future counts as due. Otherwise a clock once
        // set wrong could hold back the exchange until that date was reached.
        EXPECT_EQ(YPresetExchange::IsDue(document, now, 7), c.due) << (c.last ? c.last : "none");
    }
}

// The document passed in decides whether an exchange is due, while the exchange itself works on
// the file. The result tells the caller whether the file was written and so has to be read again,
// not whether presets arrived.
TEST_F(YPresetExchangeTest, AutomaticExchangeRunsOnlyWhenSwitchedOnAndDue)
{
    ExchangeScript script;
    script.published = "<r><preset name=\"Theirs\" ExchangeIndex=\"1\"/></r>";
    YLocalHTTPServer server(script);
    WriteLocal("<p><preset name=\"Mine\"/></p>");
    YXmlItem document;
    ReadLocal(document);

    // Off: no address, no request.
    EXPECT_FALSE(YPresetExchange::RunAutomatic(manager, document, {}));
    EXPECT_TRUE(server.Requests().empty());

    // The address is the switch: from here on the exchange is on. The document has no date yet, so
    // it is due at once.
    manager.exchangeAddress = Address(server);
    EXPECT_TRUE(YPresetExchange::RunAutomatic(manager, document, {}));
    EXPECT_EQ(server.Requests().size(), 1u);
    // The window reads the file again and now holds the exchange's stamps;
    // the next opening within the interval does not exchange.
    ReadLocal(document);
    EXPECT_TRUE(document.HasAttribute(YString("LastOnlineExchange")));
    EXPECT_FALSE(YPresetExchange::RunAutomatic(manager, document, {}));
    EXPECT_EQ(server.Requests().size(), 1u);

    // A server that cannot be reached still records the attempt (the file
    // was written), and the failure goes no further.
    document.RemoveAttribute(YString("LastOnlineExchange"));
    manager.exchangeAddress = YString::YStringCopy8Bit(
        ("http://127.0.0.1:" + std::to_string(YLocalHTTPServer::UnusedPort()) + "/x.php").c_str());
    // True although the server was not reached, because the date of the attempt was written. No
    // exception reaches the caller.
    EXPECT_TRUE(YPresetExchange::RunAutomatic(manager, document, {}));
    // A damaged file: nothing written, nothing to read again.
    WriteBytes(PresetFile(), "<p><preset");
    // The document still has no date, so the exchange is due and does start, but it stops at
    // reading the file.
    EXPECT_FALSE(YPresetExchange::RunAutomatic(manager, document, {}));
}

TEST_F(YPresetExchangeTest, ExchangeNowReportsTheReceivedPresetsOnly)
{
    YExchangeOutcome outcome;
    // Uploading alone does not change the message; it depends on the number of presets added.
    outcome.sent = true;
    EXPECT_EQ(Utf8(YPresetExchange::ResultMessage(outcome)),
              "There are no new presets available. Note that presets are managed by our administrators and this is "
              "done usually once a week.");
    outcome.added = 3;
    EXPECT_EQ(Utf8(YPresetExchange::ResultMessage(outcome)), "3 presets have been added.");
}

// The choice is kept in the module's configuration, so an instance has to exist first and gets a
// name of its own before a setting is read. At the end the configuration file is removed while the
// module is still there, and the module goes last.
TEST_F(YPresetExchangeTest, TheExchangeIsOffUntilTheUserTurnsItOn)
{
    YCreateModuleInstance();
    YGetModule()->name = YString("QuindleExchangeTest");
    EXPECT_FALSE(YPresetExchange::IsEnabled());
    // Does two things: it stores the choice and gives the manager the default address. Switching
    // off empties the address again.
    YPresetExchange::SetEnabled(manager, true);
    EXPECT_TRUE(YPresetExchange::IsEnabled());
    EXPECT_EQ(Utf8(manager.exchangeAddress), Utf8(YPresetExchange::DefaultAddress()));
    YPresetExchange::SetEnabled(manager, false);
    EXPECT_FALSE(YPresetExchange::IsEnabled());
    EXPECT_TRUE(manager.exchangeAddress.IsEmpty());
    std::filesystem::remove(std::filesystem::path(Utf8(YGlobalConfigurationPath())));
    YDestroyModuleInstance();
}

TEST_F(YPresetExchangeTest, ManyCompressedPresetsCannotAddUpBeyondTheBound)
{
    // Each preset inflates to some 20 kB: within the bound of one preset,
    // but ten of them exceed the 100 kB of the whole document.
    YXmlItem inner(YString("preset"));
    // Ten of these make 200000 characters: each is below the 50000 allowed for one preset, but
    // together they are above the 100000 for the document.
    inner.SetAttribute(YString("v"), YString::YStringCopy8Bit(std::string(20000, 'z').c_str()));
    YXmlItem document(YString("r"));
    for (int i = 0; i < 10; ++i) {
        YXmlItem* p = document.AddSubItem(YString("preset"));
        p->SetAttribute(YString("name"), YString("p"));
        p->SetAttribute(YString("compressed"), YString("1"));
        // The content goes compressed into the element's text, while the name and the compressed
        // mark stay on the outer element.
        p->SetTextFromItem(inner, true);
    }
    YPresetTreeLimits limits;
    limits.maxDocumentBytes = 100000;
    limits.maxPresetBytes = 50000;
    // Written out, the document stays under a tenth of the bound, so a check of its plain size
    // would not notice anything.
    EXPECT_LT(ToXml(document).size(), 10000u);
    ExpectError(CatchYException([&] { YPresetManagerBase::ValidatePresetTree(document, limits); }),
                "The presets take more than 100000 bytes.", YException::DataError);
    // Only the bound of the whole document is raised, which shows that the sum was the reason for
    // the refusal and not a single preset.
    limits.maxDocumentBytes = 1000000;
    EXPECT_NO_THROW(YPresetManagerBase::ValidatePresetTree(document, limits));
}

TEST_F(YPresetExchangeTest, ReplyReaderRefusesHostileDocuments)
{
    // The limits are small, so that each of the first documents breaks one of them: 61 elements
    // against 50, four presets against 3, and folders three deep against 2. The others are a
    // folder without a name and data that cannot be decoded.
    YPresetTreeLimits limits;
    limits.maxPresets = 3;
    limits.maxFolderDepth = 2;
    limits.maxNodes = 50;
    std::string tiny = "<r>";
    for (int i = 0; i < 60; ++i)
        tiny += "<a/>";
    tiny += "</r>";
    const std::string cases[] = {
        // Many tiny elements: small in bytes, large in memory.
        CompressedHex(tiny),
        CompressedHex("<r><preset name=\"1\"/><preset name=\"2\"/><preset name=\"3\"/><preset name=\"4\"/></r>"),
        CompressedHex("<r><Directory Name=\"a\"><Directory Name=\"b\"><Directory Name=\"c\"/></Directory>"
                      "</Directory></r>"),
        CompressedHex("<r><Directory><preset name=\"x\"/></Directory></r>"),
        CompressedHex("<r><preset name=\"x\" compressed=\"1\">ABCD</preset></r>"),
        "3C723E3C70",  // plain "<r><p" cut short
        "78DA",        // zlib header only
        "XYZ1",
    };
    for (const std::string& body : cases) {
        YMemoryStream stream;
        stream.AttachData(body.data(), static_cast<int32_t>(body.size()));
        // A new item for each body, so that what a failed read left behind cannot affect the next
        // one.
        YXmlItem received;
        EXPECT_THROW(YPresetExchange::ReadReceiveReply(stream, received, limits), YException) << body;
    }
    // Plain XML and surrounding line breaks are fine.
    const std::string plain = "\r\n3C723E3C707265736574206E616D653D2261222F3E3C2F723E\r\n";  // <r><preset name="a"/></r>
    YMemoryStream stream;
    stream.AttachData(plain.data(), static_cast<int32_t>(plain.size()));
    YXmlItem received;
    // Presets may also arrive uncompressed, as the plain hexadecimal of the XML. This document
    // keeps within the same small limits.
    YPresetExchange::ReadReceiveReply(stream, received, limits);
    EXPECT_EQ(PresetNames(received), (std::vector<std::string>{"a"}));
}

#ifndef _WIN32
TEST_F(YPresetExchangeTest, AFailingWriteAtAnyPointOfAnExchangeKeepsTheOldFile)
{
    // Twenty presets make a file of some 1350 bytes, so there is content to lose if a write breaks
    // off partway.
    std::string local = "<p>";
    for (int i = 0; i < 20; ++i)
        local += "<preset name=\"mine" + std::to_string(i) + "\" v=\"" + std::string(40, 'm') + "\"/>";
    local += "</p>";
    ExchangeScript script;
    script.published = "<r><Directory Name=\"New\"><preset name=\"Theirs\" ExchangeIndex=\"1\"/></Directory></r>";
    YLocalHTTPServer server(script);
    YExchangeCallbacks callbacks;
    callbacks.confirmUpload = [](YXmlItem&) { return true; };
    // The first function restores the local file and the second runs a complete exchange with its
    // upload.
    const int32_t failures = SweepWriteFailures(
        PresetFile(), [&] { WriteLocal(local); },
        [&] { YPresetExchange::Run(manager, Address(server), callbacks); });
    // Makes sure that writes did fail; a sweep without a failure would prove nothing.
    EXPECT_GT(failures, 0);
}
#endif

} // namespace

namespace {

// A server that answers every request one byte every 100 ms: each wait is
// short, the whole answer never comes.
YLocalHTTPServer::Handler Trickling()
{
    // The 10000 letters alone would take 10000 * 0.1 s, about 1000 seconds. A limit on each single
    // wait would not trip, since a byte arrives every 100 ms.
    return [](const std::string&, int) {
        Reply reply{Ok(std::string(10000, 'A'))};
        reply.trickleMs = 100;
        return reply;
    };
}

// Uses the steady clock, so a change of the system time does not disturb the measured spans.
double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

// Every network job ends by its overall deadline, or soon after a Cancel,
// whatever the server does; and it ends whatever its work throws.
TEST_F(YPresetExchangeTest, ANetworkJobEndsByItsDeadlineOrItsCancelAndOnAnyException)
{
    YLocalHTTPServer server(Trickling());
    const YString address = Address(server);
    {
        const auto start = std::chrono::steady_clock::now();
        // The 600 is the job's own deadline in milliseconds. The 5000 below is only how long the
        // test waits, and the bound of 2 seconds shows that the deadline ended the job.
        YNetworkJob job([&] { YPresetExchange::Run(manager, address, {}); }, 600);
        job.Start();
        ASSERT_TRUE(job.WaitFor(5000));
        EXPECT_LT(SecondsSince(start), 2.0);
        EXPECT_TRUE(job.IsFinished());
        EXPECT_TRUE(job.Failed());
    }
    {
        YNetworkJob job([&] { YPresetExchange::Run(manager, address, {}); });
        job.Start();
        // Gives the job time to get into its reception, so that Cancel meets running work and not
        // a job that has hardly begun.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_FALSE(job.IsFinished());
        const auto start = std::chrono::steady_clock::now();
        job.Cancel();
        ASSERT_TRUE(job.WaitFor(5000));
        // Cancel only asks the job to end, and WaitFor sees it through. The bound of half a second
        // shows that the job does not wait for the rest of the answer.
        EXPECT_LT(SecondsSince(start), 0.5);
        EXPECT_TRUE(job.Failed());
    }
    struct Case
    {
        const char* name;
        // Runs on the job's thread, where an exception that escaped would end the whole process.
        // An int such as 42 is no std::exception, so only a handler for everything stops it.
        std::function<void()> work;
        // A framework exception keeps its own message; the other two get a general one.
        const char* message;
    } cases[] = {
        {"out of memory", [] { throw std::bad_alloc(); }, "The operation failed unexpectedly."},
        {"any other", [] { throw 42; }, "The operation failed unexpectedly."},
        {"framework", [] { YThrow("Broken.", YException::General); }, "Broken."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        YNetworkJob job(c.work);
        job.Start();
        ASSERT_TRUE(job.WaitFor(5000));
        EXPECT_TRUE(job.IsFinished());
        EXPECT_TRUE(job.Failed());
        EXPECT_EQ(Utf8(job.GetError()), c.message);
    }
}

// An owner that goes away waits a bounded time; a job that does not end
// in it runs out on its own.
TEST_F(YPresetExchangeTest, AReleasedJobNeverHoldsItsOwnerLong)
{
    // Shared by value with the work, because the work goes on after its owner has let go of the
    // job and must not refer to anything the owner held.
    auto done = std::make_shared<std::atomic<bool>>(false);
    auto job = std::make_unique<YNetworkJob>([done] {
        // Work that looks at no deadline.
        std::this_thread::sleep_for(std::chrono::milliseconds(YNetworkJob::CloseWait + 500));
        done->store(true);
    });
    job->Start();
    const auto start = std::chrono::steady_clock::now();
    // Takes over the job and waits for at most about CloseWait. The work sleeps 500 ms longer than
    // that, so it is still running when the call returns.
    YNetworkJob::Release(std::move(job));
    EXPECT_LT(SecondsSince(start), YNetworkJob::CloseWait / 1000.0 + 0.5);
    // The job that was let go is still counted until it has run out.
    EXPECT_EQ(YNetworkJob::PendingReleased(), 1);
    while (!done->load())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The flag is set by the work itself, shortly before the job is finished, so the count may lag
    // behind it. It is polled for up to 200 * 10 ms, two seconds.
    for (int i = 0; i < 200 && YNetworkJob::PendingReleased() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(YNetworkJob::PendingReleased(), 0);
}
