/*
 * Runs the web downloader against local HTTP mirrors that can be healthy, drop replies, serve
 * wrong bytes or be down. The fixture keeps the parts and a compressed index with their digests; a
 * mirror's callback looks up each request there, and Download runs one downloader from a chosen
 * first mirror. Tests then compare the files in the Bundle folder, the requests each mirror saw
 * and the recorded messages. A changed part needs a new SetIndex, or its digest no longer matches.
 * Separate rule tests cover the definition, mirror choice, path checks and document size without a
 * server.
 */
#include "framework/core/YException.h"
#include "framework/io/YStdFileStream.h"
#include "installer/YLargeResourceLibrary.h"
#include "installer/YPathContainment.h"
#include "installer/YWebDownloader.h"
#include "tests/installer/YInstallerTestSupport.h"
#include "tests/installer/YUpdateTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

namespace {

std::string Md5(const std::string& bytes)
{
    return Utf8(YMD5Text(bytes.data(), static_cast<int32_t>(bytes.size())));
}

std::string Compressed(const std::string& xml)
{
    return CompressedXml(xml);
}

struct RecordingUI : YWebDownloaderUI
{
    void ShowProgress(const YString& caption, const YString&) override { calls.push_back("window " + Utf8(caption)); }
    // Progress values are not recorded, so the exact comparisons of calls do not depend on them.
    // The hook lets a test throw from the middle of a download.
    void SetValue(int64_t value) override
    {
        if (onValue)
            onValue(value);
    }
    // With the default of -1 the first condition fails and nothing is counted. With 3, the first
    // three questions are answered no and the fourth yes (4 > 3).
    bool IsCancelled() override { return cancelAfterParts >= 0 && ++parts > cancelAfterParts; }
    void ShowInformation(const YString& text) override { calls.push_back("info " + Utf8(text)); }
    void ShowError(const YString& text) override { calls.push_back("error " + Utf8(text)); }
    bool AskYesNo(const YString& question) override
    {
        calls.push_back("ask " + Utf8(question));
        // Agreeing makes the downloader go on to Execute, so an offered installer also appears as
        // a "run" call.
        return true;
    }
    void Execute(const YString& program) override { calls.push_back("run " + Utf8(program)); }

    std::vector<std::string> calls;
    std::function<void(int64_t)> onValue;
    int cancelAfterParts = -1;
    int parts = 0;
};

// A stand-in for the process being killed in the middle of a download.
struct Killed : std::runtime_error
{
    // Not derived from YException, so it leaves the downloader's Run instead of being turned into
    // a failure message, and the progress of the file in hand is not saved.
    Killed() : std::runtime_error("killed") {}
};

} // namespace

class YWebDownloaderTest : public YScratchFolder
{
protected:
    enum class Kind
    {
        Good,
        Drops,      // the reply ends in the middle of the body
        WrongPart,  // other bytes than asked for
        Down,       // no success status
    };

    void SetUp() override
    {
        YScratchFolder::SetUp();
        StartSockets();
        a0 = RandomBytes(3000, 1);
        a1 = RandomBytes(2000, 2);
        b0 = RandomBytes(1500, 3);
        b1 = RandomBytes(1500, 4);
        b2 = RandomBytes(700, 5);
        installer = "MZ downloaded installer";
        // Part names join the file's ID, the part's text from the index and ".zip": part 1 of f1
        // is "f1.1.zip". The bytes are served raw and end up in the target file unchanged. The
        // last entry is the detached signature of the installer.
        parts = {{"f1.0.zip", a0}, {"f1.1.zip", a1}, {"f2.0.zip", b0}, {"f2.1.zip", b1},
                 {"f2.2.zip", b2}, {"s.0.zip", installer}, {"g.0.zip", keys.Record(installer, YSignature::Kind::Installer)}};
        // Must follow the parts, because Files computes the digest of the signature from the map.
        SetIndex(Files("sub/a.bin", "Setup.exe"));
    }

    std::string Files(const std::string& first, const std::string& installerName)
    {
        // Each file carries a digest of its whole content and one for each part, so a bad part can
        // be noticed before the file is complete. The signature is listed as a file of its own,
        // named after the installer with ".sig" added. Digests are computed when this is called;
        // later changes to the parts do not reach an index already built.
        return "<File ID=\"f1\" md5=\"" + Md5(a0 + a1) + "\">" + first + "<Part md5=\"" + Md5(a0) +
               "\">0</Part><Part md5=\"" + Md5(a1) + "\">1</Part></File>"
               "<File ID=\"f2\" md5=\"" + Md5(b0 + b1 + b2) + "\">b.bin<Part md5=\"" + Md5(b0) +
               "\">0</Part><Part md5=\"" + Md5(b1) + "\">1</Part><Part md5=\"" + Md5(b2) + "\">2</Part></File>"
               "<File ID=\"s\" md5=\"" + Md5(installer) + "\">" + installerName + "<Part md5=\"" + Md5(installer) +
               "\">0</Part></File>"
               "<File ID=\"g\" md5=\"" + Md5(parts["g.0.zip"]) + "\">" + installerName + ".sig<Part md5=\"" +
               Md5(parts["g.0.zip"]) + "\">0</Part></File>";
    }
    void SetIndex(const std::string& files, const std::string& directories = "<Directory>sub</Directory>")
    {
        // With the default parts the size is 3000 + 2000 + 1500 + 1500 + 700 = 8700 bytes. The
        // installer and its signature are not counted in it.
        index = Compressed("<Index Size=\"" + std::to_string(a0.size() + a1.size() + b0.size() + b1.size() + b2.size()) +
                           "\">" + directories + files + "</Index>");
    }

    // Starts three mirrors of the given kinds.
    void StartMirrors(std::vector<Kind> kinds)
    {
        for (size_t m = 0; m < kinds.size(); ++m) {
            // The kind is stored before its server starts, since the callback reads it by the
            // captured number. Call StartMirrors once per test: m begins at 0 again, so servers of
            // a second call would take the kinds of the first.
            mirrorKinds.push_back(kinds[m]);
            servers.push_back(std::make_unique<YLocalHTTPServer>([this, m](const std::string& request, int) {
                return Serve(m, RequestTarget(request));
            }));
        }
    }
    YLocalHTTPServer::Reply Serve(size_t mirror, const std::string& target)
    {
        // Each mirror has its own path, such as "/m1/Bundle/". A request built from another
        // mirror's address or without the definition's ID gets a 404.
        const std::string prefix = "/m" + std::to_string(mirror) + "/Bundle/";
        if (target.rfind(prefix, 0) != 0)
            return HttpReply("no", 404);
        const std::string name = target.substr(prefix.size());
        // Mirrors that spoil parts still serve a good index, so a test can tell part failures from
        // index failures.
        if (name == "INDEX.ZIP")
            return mirrorKinds[mirror] == Kind::Down ? HttpReply("no", 500) : HttpReply(index);
        auto found = parts.find(name);
        // A name listed in failing is missing on every mirror; only its presence counts, not the
        // number stored with it.
        if (found == parts.end() || failing.count(name) != 0)
            return HttpReply("no", 404);
        switch (mirrorKinds[mirror]) {
        case Kind::Good:
            return HttpReply(found->second);
        case Kind::Drops: {
            YLocalHTTPServer::Reply reply = HttpReply(found->second);
            // The header still states the full length while half of the body is cut off. For the
            // 3000 bytes of a0 the client gets 1500 and then the end of the connection.
            reply.bytes.resize(reply.bytes.size() - found->second.size() / 2);
            return reply;
        }
        case Kind::WrongPart:
            // The length is right and the status is 200, so only the part's digest gives the wrong
            // content away.
            return HttpReply(RandomBytes(found->second.size(), 99));
        case Kind::Down:
            return HttpReply("no", 503);
        }
        return HttpReply("no", 404);
    }

    YDownloaderDefinition Definition()
    {
        std::string xml = "<Downloader ID=\"Bundle\">";
        // Even mirrors end in a slash and odd ones do not, so tests with several mirrors use both
        // spellings. The ports are known only once the servers run, so StartMirrors has to come
        // first.
        for (size_t m = 0; m < servers.size(); ++m)
            xml += "<Mirror>http://127.0.0.1:" + std::to_string(servers[m]->Port()) + "/m" + std::to_string(m) +
                   (m % 2 == 0 ? "/" : "") + "</Mirror>";
        YMemoryStream stream;
        Fill(stream, Compressed(xml + "</Downloader>"));
        return YDownloaderDefinition::Load(stream);
    }
    YWebDownloader::Result Download(RecordingUI& ui, int32_t startMirror = 0)
    {
        YWebDownloader downloader(Definition(), Path("Bundle"), ui);
        // Looks for a time value that makes the downloader begin at the wanted mirror, which keeps
        // the tests independent of the clock. The start mirror must be below the number of
        // servers, otherwise no value fits and the loop does not end.
        for (uint64_t ms = 0;; ++ms) {
            if (YWebDownloader::StartMirror(ms, static_cast<int32_t>(servers.size())) == startMirror) {
                downloader.SetMilliseconds(ms);
                break;
            }
        }
        return downloader.Run();
    }
    // Requests of one mirror whose target contains the text.
    size_t Count(size_t mirror, const std::string& text)
    {
        size_t n = 0;
        // The search respects case, so ".zip" counts requests for parts and leaves out
        // "INDEX.ZIP".
        for (const std::string& request : servers[mirror]->Requests())
            n += RequestTarget(request).find(text) != std::string::npos ? 1 : 0;
        return n;
    }
    size_t CountAll(const std::string& text)
    {
        size_t n = 0;
        for (size_t m = 0; m < servers.size(); ++m)
            n += Count(m, text);
        return n;
    }
    void ExpectComplete()
    {
        // Compared whole, without printing the random bytes.
        EXPECT_TRUE(Read("Bundle/sub/a.bin") == a0 + a1);
        EXPECT_TRUE(Read("Bundle/b.bin") == b0 + b1 + b2);
        EXPECT_TRUE(Read("Bundle/Setup.exe") == installer);
    }

    YUpdateKeys keys;
    std::string a0, a1, b0, b1, b2, installer, index;
    std::map<std::string, std::string> parts;
    std::map<std::string, int> failing;
    std::vector<Kind> mirrorKinds;
    // Declared last and therefore destroyed first: the callbacks read the index, the parts and the
    // kinds, which must outlive the servers.
    std::vector<std::unique_ptr<YLocalHTTPServer>> servers;
};

TEST(YWebDownloaderRules, MirrorsSeedAndFolders)
{
    YMemoryStream stream;
    // The two mirrors differ only in the closing slash and give the same address, yet both stay in
    // the list. The unknown element is passed over, and the root's name does not matter here.
    Fill(stream, R"(<d ID="Pack"><Mirror>http://a.example/x</Mirror><Mirror>http://a.example/x/</Mirror><Other/></d>)");
    const YDownloaderDefinition definition = YDownloaderDefinition::Load(stream);
    ASSERT_EQ(definition.mirrors.size(), 2u);
    EXPECT_EQ(Utf8(definition.mirrors[0]), "http://a.example/x/Pack/");
    EXPECT_EQ(Utf8(definition.mirrors[1]), "http://a.example/x/Pack/");
    YMemoryStream noId;
    Fill(noId, R"(<d><Mirror>http://a.example/</Mirror></d>)");
    EXPECT_THROW(YDownloaderDefinition::Load(noId), YException);

    // seed = ms * 214013 + 2531011 (mod 2^32); (seed >> 16) mod count.
    EXPECT_EQ(YWebDownloader::StartMirror(0, 3), static_cast<int32_t>((2531011u >> 16) % 3));
    // 1000 * 214013 + 2531011 = 216544011; shifted by 16 bits that is 3304, and 3304 mod 7 = 0.
    EXPECT_EQ(YWebDownloader::StartMirror(1000, 7), static_cast<int32_t>(((1000u * 214013u + 2531011u) >> 16) % 7));
    // Here the product passes 32 bits and the seed has to wrap. The sum 8560522531011 becomes
    // 652710083, shifted 9959, and 9959 mod 5 = 4.
    EXPECT_EQ(YWebDownloader::StartMirror(40000000, 5),
              static_cast<int32_t>((static_cast<uint32_t>(40000000ull * 214013u + 2531011u) >> 16) % 5));

    // Only an extension of the last name is dropped; the dot in the folder "a.b" must not be taken
    // for one.
    EXPECT_EQ(Utf8(YWebDownloader::DownloadFolderOf(FromUtf8("C:/dl/Bundle.exe"))), "C:/dl/Bundle");
    EXPECT_EQ(Utf8(YWebDownloader::DownloadFolderOf(FromUtf8("/a.b/Bundle"))), "/a.b/Bundle");

    // Near misses that must stay allowed: "con-tents.txt" merely begins like a device name, and
    // the dots in "a..b" do not form a parent folder.
    for (const char* inside : {"a.bin", "sub/a.bin", "sub\\deep\\x.dat", "con-tents.txt", "a..b"})
        EXPECT_TRUE(YIsInsideFolder(FromUtf8(inside))) << inside;
    // Refused on every platform by Windows rules too. A colon may mean a drive or an alternate
    // stream, device names count in any case and with any extension, and Windows drops trailing
    // dots and spaces, so ".. " could become a parent folder.
    for (const char* outside : {"", "../a", "sub/../../a", "/etc/x", "\\\\server\\share\\x", "C:/x", "C:x",
                                "a.txt:stream", "sub/CON", "nul.txt", "COM1", "lpt9.log", "./a", "a/ ../b",
                                "a\tb", "a/.../b", "a/. ./b", ".. "})
        EXPECT_FALSE(YIsInsideFolder(FromUtf8(outside))) << outside;
}

TEST_F(YWebDownloaderTest, ThreeMirrorsOneDropsOneServesWrongParts)
{
    // Starting at mirror 0, the first part is cut short there, fails its digest at mirror 1 and
    // succeeds at mirror 2. The downloader then stays with the mirror that worked.
    StartMirrors({Kind::Drops, Kind::WrongPart, Kind::Good});
    RecordingUI ui;
    EXPECT_EQ(Download(ui, 0), YWebDownloader::Result::Offered);
    ExpectComplete();
    // The first part went through all three; later parts stayed on the good one.
    EXPECT_EQ(Count(0, ".zip"), 1u);
    EXPECT_EQ(Count(1, ".zip"), 1u);
    // All seven parts came from the good mirror, including the first one after its two failures.
    EXPECT_EQ(Count(2, ".zip"), parts.size());
    EXPECT_EQ(Count(0, "INDEX.ZIP"), 1u);
    EXPECT_EQ(CountAll("INDEX.ZIP"), 1u);
    EXPECT_EQ(ui.calls, (std::vector<std::string>{
                            "window Bundle downloader",
                            "ask The software has successfuly been downloaded. Do you want to run the installer now?",
                            "run " + Utf8(Path("Bundle/Setup.exe"))}));
}

// A part larger than the network settings' reply bound goes straight
// into its file.
TEST_F(YWebDownloaderTest, PartsAboveTheReplyBoundDownload)
{
    a0 = RandomBytes(16 * 1024 * 1024 + 3, 12);
    parts["f1.0.zip"] = a0;
    // The index has to be rebuilt, as it still holds the digest of the old 3000 bytes.
    SetIndex(Files("sub/a.bin", "Setup.exe"));
    StartMirrors({Kind::Good});
    RecordingUI ui;
    EXPECT_EQ(Download(ui, 0), YWebDownloader::Result::Offered);
    EXPECT_TRUE(Read("Bundle/sub/a.bin") == a0 + a1);
}

TEST_F(YWebDownloaderTest, ResumesAfterAKilledDownload)
{
    StartMirrors({Kind::Good, Kind::Good, Kind::Good});
    {
        RecordingUI ui;
        // Progress counts the bytes of all files together: 3000 + 2000 + 1500 + 1500 = 8000. The
        // value is reached after the second part of b.bin has been written, so 3000 bytes of that
        // file are on disk when the exception strikes.
        const int64_t killAt = static_cast<int64_t>(a0.size() + a1.size() + b0.size() + b1.size());
        ui.onValue = [&](int64_t value) {
            if (value == killAt)
                throw Killed();
        };
        EXPECT_THROW(Download(ui, 1), Killed);
    }
    EXPECT_TRUE(Read("Bundle/sub/a.bin") == a0 + a1);
    EXPECT_EQ(Read("Bundle/b.bin").size(), b0.size() + b1.size());
    // Counted between the runs, so the checks below see only what the second run adds.
    const size_t indexRequests = CountAll("INDEX.ZIP");
    const size_t firstFileRequests = CountAll("f1.");
    const size_t secondFileRequests = CountAll("f2.");

    RecordingUI ui;
    EXPECT_EQ(Download(ui, 2), YWebDownloader::Result::Offered);
    ExpectComplete();
    // The index and the finished file are not fetched again; the cut file
    // starts over from its last saved size (none was saved for it).
    EXPECT_EQ(CountAll("INDEX.ZIP"), indexRequests);
    EXPECT_EQ(CountAll("f1."), firstFileRequests);
    // All three parts of b.bin are requested again, although two of them were already on disk.
    EXPECT_EQ(CountAll("f2."), secondFileRequests + 3);
}

TEST_F(YWebDownloaderTest, TenFailedAttemptsSaveTheProgress)
{
    StartMirrors({Kind::Good, Kind::Good, Kind::Good});
    // The second part of b.bin is now missing everywhere, while its first part can still be
    // fetched and saved.
    failing["f2.1.zip"] = 1;
    {
        RecordingUI ui;
        EXPECT_EQ(Download(ui, 0), YWebDownloader::Result::Failed);
        EXPECT_EQ(ui.calls.back(), "error No mirrors are available. Please check your internet connection.");
    }
    // The attempts are shared out in turn from mirror 0, which makes 4, 3 and 3 requests, ten in
    // all.
    EXPECT_EQ(CountAll("f2.1.zip"), static_cast<size_t>(YWebDownloader::PartAttempts));
    // Each attempt went to the next mirror.
    EXPECT_EQ(Count(0, "f2.1.zip"), 4u);
    EXPECT_EQ(Count(1, "f2.1.zip"), 3u);
    EXPECT_TRUE(Read("Bundle/b.bin") == b0);
    // Bytes written after the saved state are cut off before the next part.
    Write("Bundle/b.bin", b0 + RandomBytes(5000, 7));

    failing.clear();
    RecordingUI ui;
    EXPECT_EQ(Download(ui, 0), YWebDownloader::Result::Offered);
    ExpectComplete();
    // One request over both runs shows that the second run continued after the saved first part,
    // in spite of the extra bytes behind it.
    EXPECT_EQ(CountAll("f2.0.zip"), 1u);
}

TEST_F(YWebDownloaderTest, CancelSavesAndSaysNothing)
{
    StartMirrors({Kind::Good, Kind::Good, Kind::Good});
    RecordingUI ui;
    // The fourth question, the first answered yes, comes after the fourth part. That is b1, so
    // b.bin then holds b0 and b1.
    ui.cancelAfterParts = 3;
    EXPECT_EQ(Download(ui), YWebDownloader::Result::Cancelled);
    EXPECT_EQ(ui.calls, std::vector<std::string>{"window Bundle downloader"});
    EXPECT_TRUE(Read("Bundle/b.bin") == b0 + b1);
    RecordingUI again;
    EXPECT_EQ(Download(again), YWebDownloader::Result::Offered);
    ExpectComplete();
    // Unlike the killed run, a cancelled one saves its position inside the file, so neither
    // finished part is fetched twice.
    EXPECT_EQ(CountAll("f2.0.zip"), 1u);
    EXPECT_EQ(CountAll("f2.1.zip"), 1u);
}

TEST_F(YWebDownloaderTest, DamagedResumeFileStartsOver)
{
    StartMirrors({Kind::Good});
    // The length is given explicitly so that exactly these ten bytes are written. They cannot be
    // read as saved progress, so the run has to fetch the index afresh instead of failing.
    Write("Bundle/downloader.dat", std::string("\x78\x9c garbage", 10));
    RecordingUI ui;
    EXPECT_EQ(Download(ui), YWebDownloader::Result::Offered);
    ExpectComplete();
    EXPECT_EQ(CountAll("INDEX.ZIP"), 1u);
}

TEST_F(YWebDownloaderTest, WholeFileRetriesAreBounded)
{
    StartMirrors({Kind::Good});
    const std::string wrongDigest = Md5("something else");
    // The part's digest is right and the file's is wrong, so the part is accepted each time and
    // the mismatch shows only when the file is complete. The file is then fetched again from its
    // start, up to FileAttempts times.
    SetIndex("<File ID=\"f1\" md5=\"" + wrongDigest + "\">a.bin<Part md5=\"" + Md5(a0) + "\">0</Part></File>", "");
    RecordingUI ui;
    EXPECT_EQ(Download(ui), YWebDownloader::Result::Failed);
    EXPECT_EQ(CountAll("f1.0.zip"), static_cast<size_t>(YWebDownloader::FileAttempts));
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"window Bundle downloader", "info Download failed, retrying...",
                                                  "info Download failed, retrying...",
                                                  "error The file \"a.bin\" could not be downloaded correctly. "
                                                  "Please try again later."}));
}

TEST_F(YWebDownloaderTest, IndexPathsMustStayInTheDownloadFolder)
{
    StartMirrors({Kind::Good});
    const std::pair<std::string, std::string> cases[] = {
        {Files("../escaped.bin", "Setup.exe"), ""},
        {Files("sub/../../escaped.bin", "Setup.exe"), ""},
        {Files(Utf8(Path("escaped.bin")), "Setup.exe"), ""},
        {Files("a.bin:hidden", "Setup.exe"), ""},
        {Files("a.bin", "Setup.exe"), "<Directory>../escaped</Directory>"},
    };
    for (const auto& [files, directories] : cases) {
        // Saved progress from the previous case would bring its old index back, so each case
        // begins with an empty folder.
        std::filesystem::remove_all(Native("Bundle"));
        SetIndex(files, directories);
        RecordingUI ui;
        EXPECT_EQ(Download(ui), YWebDownloader::Result::Failed);
        ASSERT_FALSE(ui.calls.empty());
        // Checks only the beginning of the message, because the name quoted after it differs from
        // case to case.
        EXPECT_EQ(ui.calls.back().rfind("error The download index names \"", 0), 0u) << ui.calls.back();
        EXPECT_FALSE(Exists("escaped.bin"));
        EXPECT_FALSE(Exists("escaped"));
    }
    // No part was requested in any of the cases, so the names are checked before the download of
    // files begins.
    EXPECT_EQ(CountAll(".zip"), 0u);
}

// A document of nodes elements and attributes together: the root with one
// attribute, then empty elements.
std::string DocumentOfNodes(const char* root, const char* attribute, int64_t nodes)
{
    std::string xml = std::string("<") + root + " " + attribute + "=\"Bundle\">";
    // Starts at 2 because the root and its attribute are already two nodes. For 5 nodes it adds
    // three empty elements.
    for (int64_t i = 2; i < nodes; ++i)
        xml += "<a/>";
    return xml + "</" + root + ">";
}

TEST(YWebDownloaderRules, DocumentsKeepTheNodeBound)
{
    const int64_t bound = YWebDownloader::MaximumDocumentNodes;
    // The bound itself is still allowed; one node more is refused.
    const struct
    {
        const char* root;
        const char* attribute;
        int64_t nodes;
        bool loads;
    } cases[] = {
        {"Index", "Size", bound, true},
        {"Index", "Size", bound + 1, false},
    };
    for (const auto& c : cases) {
        YMemoryStream stream;
        Fill(stream, Compressed(DocumentOfNodes(c.root, c.attribute, c.nodes)));
        YXmlItem root;
        if (c.loads) {
            EXPECT_NO_THROW(YWebDownloader::LoadDocument(root, stream)) << c.nodes;
            EXPECT_EQ(root.GetSubItemCount(), c.nodes - 2);
        } else {
            ExpectError(CatchYException([&] { YWebDownloader::LoadDocument(root, stream); }),
                        "Invalid file contents. Too many elements.", 256);
        }
    }
    YMemoryStream definition;
    // Loading a definition has to keep the same bound as LoadDocument.
    Fill(definition, Compressed(DocumentOfNodes("Downloader", "ID", bound + 1)));
    ExpectError(CatchYException([&] { YDownloaderDefinition::Load(definition); }),
                "Invalid file contents. Too many elements.", 256);
}

TEST_F(YWebDownloaderTest, AnIndexBeyondTheNodeBoundFails)
{
    StartMirrors({Kind::Good});
    // Replaces the served index directly, without SetIndex. The loader's exception must reach the
    // user as an error message and a failed result, not leave Run.
    index = Compressed(DocumentOfNodes("Index", "Size", YWebDownloader::MaximumDocumentNodes + 1));
    RecordingUI ui;
    EXPECT_EQ(Download(ui), YWebDownloader::Result::Failed);
    EXPECT_EQ(ui.calls.back(), "error Invalid file contents. Too many elements.");
    EXPECT_EQ(CountAll(".zip"), 0u);
}

TEST_F(YWebDownloaderTest, OnlyASignedInstallerIsOffered)
{
    StartMirrors({Kind::Good});
    struct Case
    {
        const char* what;
        std::string signature;
        std::string name;
        YWebDownloader::Result result;
        std::string message;
    };
    const std::string refused = "error The downloaded installer \"Setup.exe\" does not carry the maker's valid "
                                "signature and has been deleted. Please try the download again.";
    const std::string downloaded = "info The software has successfuly been downloaded.";
    // The first two signatures are refused for their key and for their kind, and the run fails. In
    // the last two the signature is valid but the name is not that of a setup program, so the
    // download finishes with a plain message and no offer to run it.
    const Case cases[] = {
        {"other key", keys.Signed("", YSignature::Kind::Installer, true).substr(0), "Setup.exe",
         YWebDownloader::Result::Failed, refused},
        {"package signature", keys.Record(installer, YSignature::Kind::Package), "Setup.exe",
         YWebDownloader::Result::Failed, refused},
        {"not named setup", keys.Record(installer, YSignature::Kind::Installer), "Bundle.exe",
         YWebDownloader::Result::Finished, downloaded},
        {"not a program", keys.Record(installer, YSignature::Kind::Installer), "setup.txt",
         YWebDownloader::Result::Finished, downloaded},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(Native("Bundle"));
        // Must come before SetIndex, which hashes this part. With the old digest in the index the
        // run would fail on the download of the part and never reach the signature check.
        parts["g.0.zip"] = c.signature;
        SetIndex(Files("sub/a.bin", c.name));
        RecordingUI ui;
        EXPECT_EQ(Download(ui), c.result) << c.what;
        EXPECT_EQ(ui.calls.back(), c.message) << c.what;
        // A refused installer is not left for the user to start.
        const bool kept = c.result == YWebDownloader::Result::Finished;
        EXPECT_EQ(Exists("Bundle/" + c.name), kept) << c.what;
        EXPECT_EQ(Exists("Bundle/" + c.name + ".sig"), kept) << c.what;
    }
}

TEST_F(YWebDownloaderTest, NoMirrorOrNoIndex)
{
    RecordingUI none;
    // Built directly, since Download needs at least one server to find a start mirror.
    YWebDownloader empty(YDownloaderDefinition{YString("Bundle"), {}}, Path("Bundle"), none);
    EXPECT_EQ(empty.Run(), YWebDownloader::Result::Failed);
    EXPECT_EQ(none.calls, std::vector<std::string>{"error No mirrors are available. Please check your internet "
                                                   "connection."});

    StartMirrors({Kind::Down, Kind::Down});
    RecordingUI ui;
    EXPECT_EQ(Download(ui), YWebDownloader::Result::Failed);
    // Mirrors that exist but give no index lead to another message than an empty mirror list.
    EXPECT_EQ(ui.calls.back(),
              "error Could not connect to any download server. Please check your internet connection.");
    // Without an index there is no progress worth resuming, so no resume file may be left behind.
    EXPECT_FALSE(Exists("Bundle/downloader.dat"));
}
