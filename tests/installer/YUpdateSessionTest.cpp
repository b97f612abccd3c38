/*
 * Runs update sessions against a scratch installation and checks the files written, the state
 * saved in setup.state and the notices shown. The fixture swaps in a test key pair, writes a state
 * dated 2020-01-01 and builds signed packages in memory. Install gives each package to a new
 * session, so a later session sees just what an earlier one saved to disk. A test that installs
 * the same update again has to call WriteState first, because an update no newer than the recorded
 * time is refused. The last two tests fetch their packages through Process from a local HTTP
 * server.
 */
#include "framework/io/YSocketStream.h"
#include "framework/core/YException.h"
#include "installer/YInstallationProgress.h"
#include "installer/YLargeResourceLibrary.h"
#include "installer/YLargeResourceLibraryWriter.h"
#include "installer/YUpdateSession.h"
#include "tests/installer/YInstallerTestSupport.h"
#include "tests/installer/YUpdateTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>

namespace {

struct RecordingNotices : YUpdateNotices
{
    void ShowInformation(const YString& text) override { calls.push_back("info: " + Utf8(text)); }
    void ShowRestartNotice() override { calls.push_back("restart notice"); }
    void Execute(const YString& program, const YString& folder, bool wait) override
    {
        // The suffix keeps the wait flag visible in the recorded text, so comparing the strings
        // also checks whether the session waited for the program.
        calls.push_back("run " + Utf8(program) + " in " + Utf8(folder) + (wait ? " waiting" : ""));
    }
    std::vector<std::string> calls;
};

std::string Information(const std::string& attributes)
{
    return "<updateinformation " + attributes + "/>";
}

} // namespace

class YUpdateSessionTest : public YScratchFolder
{
protected:
    void SetUp() override
    {
        YScratchFolder::SetUp();
        StartSockets();
        // Has to be set before WriteState, which copies it into the state as the installed path.
        app = Utf8(Path("app"));
        WriteState("");
    }
    // Replaces the whole state file, which puts the recorded time back and lets a test install the
    // same update again. Files already written to the app folder stay. The two sections matter by
    // position: the package's first section goes to the app folder, its second to the path ending
    // in manual.pdf.
    void WriteState(const std::string& children, const std::string& time = "2020-01-01 00:00:00")
    {
        Write("setup.state", "<install name=\"App\" id=\"App\" mainpath=\"" + app + "\" time=\"" + time +
                                 "\"><files enabled=\"1\" currentpath=\"" + app +
                                 "\"><file name=\"old.txt\" op=\"create\" update=\"1\"/></files>"
                                 "<files enabled=\"1\" currentpath=\"" + app + "/docs/manual.pdf\"/>" +
                                 children + "</install>");
    }
    // A signed package that writes a.txt (and tool.exe) into the first section.
    std::string Package(const std::string& information, const std::string& secondSection = "<files/>")
    {
        // The source values are keys into the content map and must exist there, since PackLibrary
        // looks them up with at(), which throws for a missing key. Signing comes last because the
        // record covers the finished library bytes.
        return keys.Signed(PackLibrary("<install>" + information +
                                           "<files><file name=\"a.txt\" op=\"create\" update=\"1\" source=\"a\"/>"
                                           "<dir name=\"bin\" op=\"create\"><file name=\"tool.exe\" op=\"create\" "
                                           "update=\"1\" source=\"t\"/></dir></files>" +
                                           secondSection + "</install>",
                                       {{"a", "new a"}, {"t", "MZ tool"}}),
                           YSignature::Kind::Package);
    }
    // A signed package whose first section lists the records.
    std::string Climbing(const std::string& information, const std::string& records)
    {
        // The records come before a.txt, so a session that checked names only while writing would
        // fail on the bad one first; the tests therefore also look at the disk. The information
        // and the signature are good, which leaves the names as the sole reason for a refusal.
        return keys.Signed(PackLibrary("<install>" + Information(information) + "<files>" + records +
                                           "<file name=\"a.txt\" op=\"create\" update=\"1\" source=\"a\"/></files></install>",
                                       {{"a", "new a"}}),
                           YSignature::Kind::Package);
    }
    // Returns what the session returns: true for a package with restart="1", false for the others
    // installed here. Passing an entry also sets the flag after the stream, and the restart notice
    // is then shown; without an entry it is not.
    bool Install(const std::string& bytes, const YUpdateEntry* entry = nullptr)
    {
        YUpdateSession session(Path());
        YMemoryStream stream;
        Fill(stream, bytes);
        return session.InstallEntry(entry, stream, entry != nullptr, progress, notices);
    }
    std::string InstallMessage(const std::string& bytes, const YUpdateEntry* entry = nullptr)
    {
        // Only a YException becomes text. Another exception type leaves the helper and fails the
        // test, so it cannot pass for an expected refusal.
        try {
            Install(bytes, entry);
        } catch (const YException& e) {
            return Utf8(e.Message());
        }
        return "(installed)";
    }

    // Constructing this member puts the test's public key into the global update settings, and its
    // destructor restores them. Packages signed with its secret key are therefore accepted for as
    // long as the fixture lives.
    YUpdateKeys keys;
    YInstallationProgress progress;
    RecordingNotices notices;
    std::string app;
};

TEST_F(YUpdateSessionTest, InstallsAnUpdateAndRecordsItsTime)
{
    EXPECT_FALSE(Install(Package(Information(R"(name="Fix" time="2020-02-01 00:00:00" showinfo="<b>Done</b>")"))));
    EXPECT_EQ(Read("app/a.txt"), "new a");
    EXPECT_EQ(Read("app/bin/tool.exe"), "MZ tool");
    // The session that installed the package is gone, so this one can know the new time only from
    // the saved setup.state.
    YUpdateSession after(Path());
    EXPECT_EQ(Utf8(after.GetState().GetAttribute("time")), "2020-02-01 00:00:00");
    // The installed section keeps its records and gains the package's.
    YXmlItem* files = after.GetState().FindSubItem("files");
    ASSERT_NE(files, nullptr);
    std::vector<std::string> records;
    for (int32_t i = 0; i < files->GetSubItemCount(); ++i)
        records.push_back(Utf8(files->GetSubItem(i)->GetName()) + " " +
                          Utf8(files->GetSubItem(i)->GetAttribute("name")));
    // Order counts here: the record that was already installed stays first and the package's two
    // follow in their own order.
    EXPECT_EQ(records, (std::vector<std::string>{"file old.txt", "file a.txt", "dir bin"}));
    EXPECT_EQ(notices.calls, std::vector<std::string>{"info: <b>Done</b>"});
    // The same update again is already installed.
    EXPECT_EQ(InstallMessage(Package(Information(R"(name="Fix" time="2020-02-01 00:00:00")"))),
              "This update is already installed.");
}

TEST_F(YUpdateSessionTest, RefusesBeforeWritingAnything)
{
    const std::string later = R"(name="Fix" time="2020-02-01 00:00:00")";
    const std::string good = Package(Information(later));
    // The signature record sits at the very end, so cutting RecordSize bytes leaves the bare
    // library as it was before signing.
    const std::string library = good.substr(0, good.size() - YSignature::RecordSize);
    std::string flipped = good;
    // Flipping one bit in the middle keeps the length and the record's position, so only the check
    // of the signature over the content can notice it.
    flipped[flipped.size() / 2] ^= 0x20;
    const char* notDownloaded = "The update has not been downloaded correctly. Please try again.";
    YUpdateEntry announced;
    // The index entry says March while the signed package says February. The package is valid in
    // itself and is refused just because it is not the one announced.
    announced.timeText = YString("2020-03-01 00:00:00");
    struct Case
    {
        const char* what;
        std::string bytes;
        const YUpdateEntry* entry;
        std::string message;
    };
    // The cases run through the checks in groups. The first ones fail on the signature, the
    // information or the announced time and share one message; the next is too old. The execute
    // and climbing cases are correctly signed and newer than the state, so they get as far as the
    // checks of names. A program may only be run under the name by which the package installs it:
    // even "bin/../bin/tool.exe" is refused, although it leads to an installed file.
    const Case cases[] = {
        {"unsigned", library, nullptr, notDownloaded},
        {"other key", keys.Signed(library, YSignature::Kind::Package, true), nullptr, notDownloaded},
        {"index signature", keys.Signed(library, YSignature::Kind::Index), nullptr, notDownloaded},
        {"damaged byte", flipped, nullptr, notDownloaded},
        {"truncated", good.substr(0, good.size() - 100), nullptr, notDownloaded},
        {"no information", keys.Signed(PackLibrary("<install><files/></install>", {}), YSignature::Kind::Package),
         nullptr, notDownloaded},
        {"not the announced package", good, &announced, notDownloaded},
        {"older", Package(Information(R"(name="Old" time="2019-02-01 00:00:00")")), nullptr,
         "This update is already installed."},
        {"absolute execute", Package(Information(later + " execute=\"" + app + "/bin/tool.exe\"")), nullptr,
         "The update asks to run \"" + app + "/bin/tool.exe\", which it does not install. Nothing has been installed."},
        {"climbing execute", Package(Information(later + R"( execute="bin/../bin/tool.exe")")), nullptr,
         "The update asks to run \"bin/../bin/tool.exe\", which it does not install. Nothing has been installed."},
        {"foreign execute", Package(Information(later + R"( execute="old.txt")")), nullptr,
         "The update asks to run \"old.txt\", which it does not install. Nothing has been installed."},
        {"drive execute", Package(Information(later + R"( execute="C:tool.exe")")), nullptr,
         "The update asks to run \"C:tool.exe\", which it does not install. Nothing has been installed."},
        {"climbing file", Climbing(later, R"(<file name="../../../escaped1.txt" op="create" update="1" source="a"/>)"),
         nullptr, "The name \"../../../escaped1.txt\" lies outside its folder \"" + app + "\"."},
        {"climbing backslashes",
         Climbing(later, R"(<file name="..\..\..\escaped2.txt" op="create" update="1" source="a"/>)"), nullptr,
         "The name \"..\\..\\..\\escaped2.txt\" lies outside its folder \"" + app + "\"."},
        {"climbing folder",
         Climbing(later, R"(<dir name="../../Start Menu/Programs/StartUp" op="create"><file name="evil.bat" )"
                         R"(op="create" update="1" source="a"/></dir>)"),
         nullptr, "The name \"../../Start Menu/Programs/StartUp\" lies outside its folder \"" + app + "\"."},
    };
    // Taken once before the loop. A refused package must leave the state byte for byte as it was,
    // which also gives the next case the same starting point.
    const std::string state = Read("setup.state");
    for (const Case& c : cases) {
        EXPECT_EQ(InstallMessage(c.bytes, c.entry), c.message) << c.what;
        EXPECT_FALSE(Exists("app/a.txt")) << c.what;
        EXPECT_EQ(Read("setup.state"), state) << c.what;
    }
    // Nothing was written outside the installation either.
    EXPECT_EQ(Tree(root), (std::set<std::string>{"setup.state"}));
    EXPECT_TRUE(notices.calls.empty());
}

TEST_F(YUpdateSessionTest, PackagesAreRecordedAndNeverInstalledTwice)
{
    // The package's time lies five years before the state's and it still installs, so packages are
    // not measured against the installation's time. They are recognised by their own records
    // instead.
    const std::string pack = Package(Information(R"(name="Pack" package="1" time="2015-05-05 05:05:05")"));
    EXPECT_FALSE(Install(pack));
    YUpdateSession after(Path());
    YXmlItem& state = after.GetState();
    // The record is appended as the last child of the state. The state's own time stays at 2020,
    // so installing a package does not hide later updates.
    YXmlItem* last = state.GetSubItem(state.GetSubItemCount() - 1);
    EXPECT_EQ(Utf8(last->GetName()), "package");
    EXPECT_EQ(Utf8(last->GetAttribute("time")), "2015-05-05 05:05:05");
    EXPECT_EQ(Utf8(state.GetAttribute("time")), "2020-01-01 00:00:00");
    // The index no longer offers it, and a replay is refused.
    YXmlItem index;
    YMemoryStream text;
    Fill(text, R"(<i><update name="Pack" package="1" time="2015-05-05 05:05:05" size="1" filename="p"/></i>)");
    index.LoadComplete(text);
    YUpdateOffer offer;
    // Built from the state as saved on disk, with an index entry of the same name and time as the
    // recorded package.
    offer.Build(index, state);
    EXPECT_TRUE(offer.packages.empty());
    EXPECT_EQ(InstallMessage(pack), "This package is already installed.");
}

TEST_F(YUpdateSessionTest, RestartExecuteAndTrailingFileNames)
{
    // The second package section strips "manual.pdf" from the second installed path.
    const std::string pack = Package(
        Information(R"(name="Tool" time="2020-02-01 00:00:00" restart="1" execute="bin/tool.exe")"),
        R"(<files removelastfilefrompath="1"><file name="b.txt" op="create" update="1" source="a"/></files>)");
    // No entry is passed, so the restart notice is absent from the calls below, although the
    // package asks for a restart.
    EXPECT_TRUE(Install(pack, nullptr));
    // The second installed path is app/docs/manual.pdf. Without its last part it becomes app/docs,
    // and b.txt lands there next to the manual instead of below a folder named manual.pdf.
    EXPECT_EQ(Read("app/docs/b.txt"), "new a");
    EXPECT_EQ(notices.calls, std::vector<std::string>{"run " + app + "/bin/tool.exe in " + app});

    notices.calls.clear();
    // Without this the state would still hold 2020-02-01 and the second installation would be
    // refused as already installed.
    WriteState("");
    YUpdateEntry entry;
    entry.timeText = YString("2020-02-01 00:00:00");
    entry.name = YString("Tool");
    EXPECT_TRUE(Install(pack, &entry));
    // The notice has to come before the program is started. With a restart requested the session
    // does not wait for the program; the case below, without a restart, waits.
    EXPECT_EQ(notices.calls, (std::vector<std::string>{"restart notice", "run " + app + "/bin/tool.exe in " + app}));

    notices.calls.clear();
    WriteState("", "2019-01-01 00:00:00");
    EXPECT_FALSE(Install(Package(Information(R"(name="Tool" time="2020-02-01 00:00:00" execute="bin/tool.exe")"))));
    EXPECT_EQ(notices.calls, std::vector<std::string>{"run " + app + "/bin/tool.exe in " + app + " waiting"});
}

TEST_F(YUpdateSessionTest, MissingStateIsReported)
{
    // SetUp has already written the state, so it is removed here. The constructor itself must
    // throw, before a package is involved.
    std::filesystem::remove(Native("setup.state"));
    try {
        YUpdateSession session(Path());
        FAIL() << "no exception";
    } catch (const YException& e) {
        EXPECT_EQ(Utf8(e.Message()), "Software definition file has not been found. Please reinstall the application.");
    }
}

// The browsing form's run against a local update server.
TEST_F(YUpdateSessionTest, ProcessesDownloadsAndReportsWhatWasSkipped)
{
    // The keys are complete request targets: the address path "/u/?" followed by the query. The
    // first entry's file name is "pkg/one.pkg" but it is asked for as "one", so folder and
    // extension are dropped from the name.
    std::map<std::string, std::string> served = {
        {"/u/?op=getupdate&updatename=one", Package(Information(R"(name="One" time="2020-02-01 00:00:00")"))},
        {"/u/?op=getupdate&updatename=two",
         Package(Information(R"(name="Two" time="2020-03-01 00:00:00" restart="1")"))},
        {"/u/?op=getupdate&updatename=three", Package(Information(R"(name="Three" time="2020-04-01 00:00:00")"))},
    };
    // The map is captured by reference, so the erase further down takes effect on the running
    // server. It must also outlive the server, which its earlier declaration ensures.
    YLocalHTTPServer server([&](const std::string& request, int) {
        auto found = served.find(RequestTarget(request));
        return found == served.end() ? HttpReply("missing", 404) : HttpReply(found->second);
    });
    YUpdateServerAddress address;
    address.host = YString("127.0.0.1");
    address.port = server.Port();
    address.path = YString("/u/?");
    YUpdateClient client(address);
    auto entry = [](const char* name, const char* time, const char* file) {
        YUpdateEntry e;
        e.name = YString(name);
        e.timeText = YString(time);
        e.fileName = YString(file);
        return e;
    };
    const std::vector<YUpdateEntry> entries = {entry("One", "2020-02-01 00:00:00", "pkg/one.pkg"),
                                               entry("Two", "2020-03-01 00:00:00", "two.pkg"),
                                               entry("Three", "2020-04-01 00:00:00", "three.pkg")};
    {
        YUpdateSession session(Path());
        // Two asks for a restart, which ends the run after it has been installed. Three counts as
        // skipped although the server would deliver it, and the report asks the application to
        // exit.
        const YUpdateSession::Report report = session.Process(entries, client, {}, progress, notices);
        EXPECT_TRUE(report.exitRequested);
        EXPECT_EQ(report.installed.size(), 2u);
        EXPECT_EQ(Utf8(report.Text()), "2 of 3 entries have been installed.\nSkipped: Three");
    }
    {
        WriteState("");
        YUpdateSession session(Path());
        // The stop callback answers no the first time (1 > 1) and yes the second time (2 > 1). One
        // is therefore installed, and the run stops before Two. Stopping this way leaves the
        // report's error empty.
        std::atomic<int> asked{0};
        const YUpdateSession::Report report =
            session.Process(entries, client, [&] { return ++asked > 1; }, progress, notices);
        EXPECT_EQ(Utf8(report.Text()), "1 of 3 entries have been installed.\nSkipped: Two, Three");
        EXPECT_TRUE(report.error.IsEmpty());
    }
    {
        WriteState("");
        // From now on the server answers 404 for Two. The failure ends the run, so Three is not
        // tried, but One remains installed and its time is in the saved state.
        served.erase("/u/?op=getupdate&updatename=two");
        YUpdateSession session(Path());
        const YUpdateSession::Report report = session.Process(entries, client, {}, progress, notices);
        EXPECT_EQ(Utf8(report.error), "Could not download a file from the update server.");
        EXPECT_EQ(Utf8(report.Text()), "1 of 3 entries have been installed.\nSkipped: Two, Three");
        YUpdateSession after(Path());
        EXPECT_EQ(Utf8(after.GetState().GetAttribute("time")), "2020-02-01 00:00:00");
    }
}

// A package above the network settings' reply bound (16 MiB) downloads into
// a file and installs; one larger than its index entry states is refused.
TEST_F(YUpdateSessionTest, LargePackagesStreamThroughAFile)
{
    // Random bytes hardly compress, so the package stays above the 16 MiB bound whatever the
    // library does with its content. The size is 17825797 bytes against a bound of 16777216.
    const std::string big = RandomBytes(17 * 1024 * 1024 + 5, 11);
    YXmlItem root;
    YMemoryStream text;
    Fill(text, "<install>" + Information(R"(name="Big" time="2020-02-01 00:00:00")") +
                   R"(<files><file name="big.bin" op="create" update="1"/></files></install>)");
    root.LoadComplete(text);
    YMemoryStream library;
    YLargeResourceLibraryWriter writer(library, YLargeResourceLibrary::IndexCompressed);
    YMemoryStream content;
    Fill(content, big);
    // Filling moves the stream on, so it goes back to the start before the writer reads the entry.
    content.Seek(0, YStream::FromStart);
    writer.AddEntry(content, *root.FindSubItem("files")->FindSubItem("file"));
    writer.Finish(root);
    const std::string package = keys.Signed(Contents(library), YSignature::Kind::Package);
    // Guards the purpose of the test: if the bound were raised above the package size, the
    // download would no longer show that large replies are streamed, so the test stops here.
    ASSERT_GT(package.size(), static_cast<size_t>(YGetNetworkSettings().maxReplyBodyBytes));

    YLocalHTTPServer server([&](const std::string&, int) { return HttpReply(package); });
    YUpdateServerAddress address;
    address.host = YString("127.0.0.1");
    address.port = server.Port();
    address.path = YString("/u/?");
    YUpdateClient client(address);
    YUpdateEntry entry;
    entry.name = YString("Big");
    entry.timeText = YString("2020-02-01 00:00:00");
    entry.fileName = YString("big.pkg");

    // The index states one byte less than the server sends.
    entry.size = static_cast<int64_t>(package.size()) - 1;
    {
        YUpdateSession session(Path());
        const YUpdateSession::Report report = session.Process({entry}, client, {}, progress, notices);
        EXPECT_EQ(Utf8(report.error), "The update is larger than the update index states.");
    }
    // A refused download leaves neither the installed file nor the temporary download behind. The
    // state is untouched too, so the next session can install the same update without a new
    // WriteState.
    EXPECT_FALSE(Exists("app/big.bin"));
    EXPECT_FALSE(Exists(YUpdateSession::DownloadFileName));

    // A size equal to the stated one is accepted; the limit is exceeded only by a byte more.
    entry.size = static_cast<int64_t>(package.size());
    {
        YUpdateSession session(Path());
        const YUpdateSession::Report report = session.Process({entry}, client, {}, progress, notices);
        EXPECT_TRUE(report.error.IsEmpty()) << Utf8(report.error);
        EXPECT_EQ(report.installed.size(), 1u);
    }
    // Compared inside EXPECT_TRUE so that a mismatch does not print 17 MiB of random bytes.
    EXPECT_TRUE(Read("app/big.bin") == big);
    EXPECT_FALSE(Exists(YUpdateSession::DownloadFileName));
}
