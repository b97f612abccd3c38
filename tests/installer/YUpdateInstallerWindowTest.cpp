// The update manager and update package windows natively against local
// HTTP/1.0 servers with a signed index and signed packages.
#ifndef _WIN32
#include "framework/core/YException.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YStatic.h"
#include "installer/interface/YSetupProgressBar.h"
#include "installer/interface/YUpdateInstallerWindow.h"
#include "tests/installer/YInstallerTestSupport.h"
#include "tests/installer/YSetupWindowTestSupport.h"
#include "tests/installer/YUpdateTestSupport.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace {

// The tests below rely on the installed time lying between these dates: "Fix" is newer than the
// installation and "Old" is not. "Extra" and "Unwanted" are older than "Fix" but are offered as
// packages, in this order, so row 0 of the package list is "Extra" and row 1 is "Unwanted".
constexpr char Index[] =
    R"(<index><update name="Fix" time="2020-02-01 00:00:00" size="10000" filename="fix.pkg">Fixes the meters.</update>)"
    R"(<update name="Old" time="2019-01-01 00:00:00" size="5" filename="old.pkg"/>)"
    R"(<update name="Extra" package="1" time="2019-05-05 00:00:00" size="20000" filename="extra.pkg">More presets.</update>)"
    R"(<update name="Unwanted" package="1" time="2019-06-06 00:00:00" size="1" filename="unwanted.pkg"/></index>)";

} // namespace

// Joins an installation folder, a local update server and a driver for modal windows. A test calls
// Serve first, which also writes the server's address into the installation state, then creates a
// window with Browse or directly, and runs it with Run. The server's handler works on its own
// thread and reads served and shape, so both are set up before a window sends the request
// concerned.
class YUpdateInstallerWindowTest : public YUpdateFolder
{
protected:
    // Serves the signed index and the packages by their download keys.
    void Serve(const std::string& index, std::map<std::string, std::string> packages)
    {
        served = std::move(packages);
        served["getindex"] = keys.Signed(index, YSignature::Kind::Index);
        server = std::make_unique<YLocalHTTPServer>([this](const std::string& request, int) {
            const std::string target = RequestTarget(request);
            // The key is what follows the last equals sign, so "/srv/?op=getindex" gives
            // "getindex". Without an equals sign, rfind returns npos, adding 1 wraps to 0 and the
            // whole target becomes the key, which normally ends in the 404 below.
            const std::string key = target.substr(target.rfind('=') + 1);
            auto found = served.find(target.find("op=getindex") != std::string::npos ? "getindex" : key);
            if (found == served.end())
                return HttpReply("missing", 404);
            YLocalHTTPServer::Reply reply = HttpReply(found->second);
            // Shaping comes after the reply is complete, so a test can measure its bytes, hold it
            // or slow it down. The 404 above returns earlier and is never shaped.
            if (shape)
                shape(key, reply);
            return reply;
        });
        // The port is known once the server exists, so the state is written last. A window created
        // before this line would not find the server.
        WriteState("127.0.0.1:" + std::to_string(server->Port()) + "/srv");
    }
    std::unique_ptr<YUpdateInstallerWindow> Browse()
    {
        // A null second argument selects the manager form with its lists; the package form gets
        // the package's information there.
        auto window = std::make_unique<YUpdateInstallerWindow>(Path(), nullptr, ui.messages);
        // Loads synchronously, so the lists are filled when the window is returned. EXPECT_TRUE is
        // used because ASSERT_TRUE cannot stand in a function that returns a value.
        EXPECT_TRUE(window->LoadIndex());
        return window;
    }
    int32_t Run(YUpdateInstallerWindow& window, std::function<void()> action)
    {
        // The action has to be queued before ShowModal, which does not return until the window
        // ends. The value handed back is the modal result: the tests get 1 after Exit or a
        // finished run and 2 after Close.
        ui.WhenModal(std::move(action));
        return window.ShowModal();
    }

    YSetupWindowTest ui;
    std::map<std::string, std::string> served;
    // Changes a reply of a download key before it is sent (server thread).
    std::function<void(const std::string& key, YLocalHTTPServer::Reply& reply)> shape;
    // Declared last and so destroyed first, while served and shape, which its handler uses, still
    // exist.
    std::unique_ptr<YLocalHTTPServer> server;
};

TEST_F(YUpdateInstallerWindowTest, OffersNewerUpdatesAndChosenPackagesThenInstallsThem)
{
    // The texts of showinfo are escaped in the XML, so the message box receives real markup.
    // "Unwanted" has no package here: a request for it would be answered with 404.
    Serve(Index, {{"fix", Package(R"(<updateinformation name="Fix" time="2020-02-01 00:00:00"/>)", "fix.txt")},
                  {"extra", Package(R"(<updateinformation name="Extra" package="1" time="2019-05-05 00:00:00" )"
                                    R"(showinfo="&lt;b&gt;Presets&lt;/b&gt; are in the menu."/>)",
                                    "extra.txt")}});
    std::unique_ptr<YUpdateInstallerWindow> window = Browse();
    ASSERT_NE(window->GetUpdatesList(), nullptr);
    // "Old" is not newer than the installation.
    EXPECT_EQ(window->GetUpdatesList()->GetItemCount(), 1);
    // An update has no check box and is always part of the run; a package has one and starts
    // unchecked.
    EXPECT_EQ(window->GetUpdatesList()->GetItemState(0) & YListItemState::HasCheckBox, 0u);
    ASSERT_EQ(window->GetPackagesList()->GetItemCount(), 2);
    EXPECT_NE(window->GetPackagesList()->GetItemState(0) & YListItemState::HasCheckBox, 0u);
    EXPECT_FALSE(window->GetPackagesList()->IsChecked(0));
    EXPECT_NE(Utf8(window->GetUpdatesList()->GetItem(0)->content.GetText()).find("Fixes the meters."), std::string::npos);
    EXPECT_NE(Utf8(window->GetSummary().GetContent().GetText()).find("Number of packages: 0 of 2"), std::string::npos);
    EXPECT_TRUE(window->GetProcessButton().IsEnabled());
    EXPECT_EQ(Utf8(window->GetProcessButton().GetText()), "Download and install");

    // Checks "Extra". The summary still says 0 of 2 until the event is handled, which is why the
    // new count is tested inside the modal run.
    window->GetPackagesList()->SetItemCheck(0, 1, true);
    EXPECT_EQ(Run(*window, [&] {
                  // The check mark's event came first.
                  EXPECT_NE(Utf8(window->GetSummary().GetContent().GetText()).find("Number of packages: 1 of 2"),
                            std::string::npos);
                  ui.Click(*window, window->GetProcessButton());
              }),
              1);
    EXPECT_TRUE(window->GetProcessingPanel().IsVisible());
    EXPECT_FALSE(window->GetSettingsPanel().IsVisible());
    EXPECT_FALSE(window->GetProcessButton().IsEnabled());
    // The showinfo text appears before the closing count. That count covers the update and the one
    // checked package, 2 of 2; "Unwanted" is not reported as skipped.
    EXPECT_EQ(ui.messages.shown, (std::vector<std::string>{"information: <b>Presets</b> are in the menu.",
                                                           "information: 2 of 2 entries have been installed."}));
    EXPECT_EQ(window->GetTotalProgress().GetValue(), 1.0);
    EXPECT_EQ(Read("app/fix.txt"), "content of fix.txt");
    EXPECT_EQ(Read("app/extra.txt"), "content of extra.txt");
    EXPECT_FALSE(Exists("app/unwanted.txt"));
    // The old window goes first, so the next one can take what is installed only from the folder
    // on disk.
    window.reset();

    // Only the package left unchecked is offered now.
    ui.messages.shown.clear();
    window = Browse();
    EXPECT_EQ(window->GetUpdatesList()->GetItemCount(), 0);
    ASSERT_EQ(window->GetPackagesList()->GetItemCount(), 1);
    EXPECT_NE(Utf8(window->GetPackagesList()->GetItem(0)->content.GetText()).find("Unwanted"), std::string::npos);
}

TEST_F(YUpdateInstallerWindowTest, ExitWhileProcessingFinishesTheCurrentEntryAndSkipsTheRest)
{
    // Besides filling served, this call starts a server that is replaced below; its signed index
    // is used again.
    Serve(Index, {{"fix", Package(R"(<updateinformation name="Fix" time="2020-02-01 00:00:00"/>)", "fix.txt")},
                  {"extra", Package(R"(<updateinformation name="Extra" package="1" time="2019-05-05 00:00:00"/>)",
                                    "extra.txt")}});
    // The first download waits until the user asked to stop, so Exit comes
    // while its entry runs.
    std::atomic<bool> downloading{false}, stopAsked{false};
    // Assigning a new server drops the one from Serve, so the state has to be written again with
    // the new port before Browse. This handler looks up the same replies but can stall the
    // download of "Fix".
    server = std::make_unique<YLocalHTTPServer>([&](const std::string& request, int) {
        const std::string target = RequestTarget(request);
        if (target.find("op=getindex") != std::string::npos)
            return HttpReply(served.at("getindex"));
        if (target.find("fix") != std::string::npos) {
            downloading = true;
            // The wait is limited to 500 * 10 ms, about 5 seconds, so a stop that never comes
            // fails the expectations instead of hanging the run.
            for (int i = 0; i < 500 && !stopAsked; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return HttpReply(served.at(target.substr(target.rfind('=') + 1)));
    });
    // Two recorded messages mean that the question was answered and the notice about terminating
    // was shown. Only then may the download go on, which proves that Exit was handled while the
    // entry was in progress.
    ui.messages.onMessage = [&] { stopAsked = ui.messages.shown.size() >= 2; };
    WriteState("127.0.0.1:" + std::to_string(server->Port()) + "/srv");
    std::unique_ptr<YUpdateInstallerWindow> window = Browse();
    window->GetPackagesList()->SetItemCheck(0, 1, true);
    // Held outside the action because the timer has to go on after the action has returned. It is
    // declared after the window and so is destroyed before it.
    std::unique_ptr<SetupTimerStep> exitWhileDownloading;
    EXPECT_EQ(Run(*window, [&] {
                  ui.Click(*window, window->GetProcessButton());
                  // Polls on the window's thread: false asks for another tick, true ends the step.
                  // Waiting in a loop here would block the very window that has to process the
                  // download.
                  exitWhileDownloading = std::make_unique<SetupTimerStep>(ui.System(), *window, [&] {
                      if (!downloading)
                          return false;
                      ui.Click(*window, window->GetExitButton());
                      return true;
                  });
              }),
              1);
    exitWhileDownloading.reset();
    // No answers are queued, and the question counts as agreed. "Fix" is completed and counted
    // although the stop came during its download; "Extra" was checked but not started, so it is
    // listed as skipped.
    EXPECT_EQ(ui.messages.shown,
              (std::vector<std::string>{"question: Are you sure you want to terminate the installation?",
                                        "information: Program will terminate as soon as current update is installed.",
                                        "information: 1 of 2 entries have been installed.\nSkipped: Extra"}));
    EXPECT_EQ(Read("app/fix.txt"), "content of fix.txt");
    EXPECT_FALSE(Exists("app/extra.txt"));
}

TEST_F(YUpdateInstallerWindowTest, PackagesNeedACheckAndExitAsksFirst)
{
    std::string index = Index;
    // Both dates are 10 characters long, so the XML around them stays intact. With the earlier
    // date "Fix" is no longer newer than the installation and the updates list is empty.
    index.replace(index.find("2020-02-01"), 10, "2019-12-31");
    Serve(index, {});
    std::unique_ptr<YUpdateInstallerWindow> window = Browse();
    EXPECT_EQ(window->GetUpdatesList()->GetItemCount(), 0);
    EXPECT_FALSE(window->GetProcessButton().IsEnabled());
    window->GetPackagesList()->SetItemCheck(1, 1, true);
    // Answers are used up in order: the first Exit is declined, the second one accepted.
    ui.messages.answers = {false, true};
    EXPECT_EQ(Run(*window, [&] {
                  EXPECT_TRUE(window->GetProcessButton().IsEnabled());
                  ui.Click(*window, window->GetExitButton());
                  // The declined Exit leaves the window modal, so a further action can be queued
                  // for it. Without this second click ShowModal would not return.
                  ui.WhenModal([&] { ui.Click(*window, window->GetExitButton()); });
              }),
              1);
    EXPECT_EQ(ui.messages.shown, (std::vector<std::string>{"question: Are you sure you want to close the application?",
                                                           "question: Are you sure you want to close the application?"}));
    EXPECT_FALSE(Exists("app/unwanted.txt"));
}

TEST_F(YUpdateInstallerWindowTest, ARefusedPackageIsShownAndWritesNothing)
{
    // The last argument yields a package that the installer refuses. "Extra" is not served at all,
    // so an attempt to fetch it would produce a different message than the one expected below.
    Serve(Index, {{"fix", Package(R"(<updateinformation name="Fix" time="2020-02-01 00:00:00"/>)", "fix.txt", false)}});
    // Read after Serve, which writes this file, and before the window exists, so the comparison at
    // the end covers whatever the run might change.
    const std::string state = Read("setup.state");
    std::unique_ptr<YUpdateInstallerWindow> window = Browse();
    window->GetPackagesList()->SetItemCheck(0, 1, true);
    EXPECT_EQ(Run(*window, [&] { ui.Click(*window, window->GetProcessButton()); }), 1);
    // The first failure ends the run: "Extra" is counted as skipped without being tried, and the
    // error and the closing count share one message box.
    EXPECT_EQ(ui.messages.shown,
              std::vector<std::string>{"error: The update has not been downloaded correctly. Please try again.\n\n"
                                       "0 of 2 entries have been installed.\nSkipped: Fix, Extra"});
    EXPECT_FALSE(Exists("app/fix.txt"));
    EXPECT_EQ(Read("setup.state"), state);
}

TEST_F(YUpdateInstallerWindowTest, IndexOutcomesBeforeTheWindowRuns)
{
    struct Case
    {
        const char* name;
        std::string index; // empty: the installation names no server
        bool signedIndex;
        std::string outcome;
    } cases[] = {
        {"nothing new", R"(<index><update name="Old" time="2019-01-01 00:00:00" size="5" filename="old.pkg"/></index>)",
         true, "information: No updates or packages are available at the moment."},
        {"unsigned index", Index, false, "thrown: The update index is not signed by the maker. Please try again later."},
        {"no server", "", true, "error: Sorry. This software does not support automatic updates."},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ui.messages.shown.clear();
        // Starts with a valid server and state; the branches below then replace one of them. This
        // is early enough, as nothing is requested before LoadIndex.
        Serve(Index, {});
        // An unsigned index is served as plain text, a signed one replaces the default, and an
        // empty one removes the server's address from the state, so LoadIndex fails without a
        // request.
        if (!k.signedIndex)
            served["getindex"] = k.index;
        else if (!k.index.empty())
            served["getindex"] = keys.Signed(k.index, YSignature::Kind::Index);
        else
            WriteState("");
        YUpdateInstallerWindow window(Path(), nullptr, ui.messages);
        window.ShowWindow();
        try {
            EXPECT_FALSE(window.LoadIndex());
        } catch (const YException& e) {
            // LoadIndex reports some outcomes in a message box and returns false, but throws for a
            // bad signature. The prefix puts both kinds into one list, so a single comparison also
            // catches an outcome reported the wrong way or twice.
            ui.messages.shown.push_back("thrown: " + Utf8(e.Message()));
        }
        EXPECT_EQ(ui.messages.shown, std::vector<std::string>{k.outcome});
        window.HideWindow();
    }
    // Without the state file the constructor itself throws, before there is a window to load an
    // index into.
    std::filesystem::remove(Native("setup.state"));
    ExpectError(CatchYException([&] { YUpdateInstallerWindow window(Path(), nullptr, ui.messages); }),
                "Software definition file has not been found. Please reinstall the application.", 0);
}

// The index comes on a thread of its own: the window runs meanwhile, takes
// the index on its own thread when it has come, and then acts on clicks.
TEST_F(YUpdateInstallerWindowTest, TheWindowRunsWhileTheIndexComes)
{
    Serve(Index, {{"fix", Package(R"(<updateinformation name="Fix" time="2020-02-01 00:00:00"/>)", "fix.txt")}});
    std::atomic<bool> release{false};
    // Set after Serve but before StartLoadingIndex sends the first request. Other keys return at
    // once, so the later download of "Fix" is not held.
    shape = [&](const std::string& key, YLocalHTTPServer::Reply& reply) {
        if (key != "getindex")
            return;
        // The reply stops after its first 10 bytes, so the client is connected and in the middle
        // of reading when the checks below run.
        reply.holdAfter = 10;
        reply.hold = [&] {
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        };
    };
    YUpdateInstallerWindow window(Path(), nullptr, ui.messages);
    window.ShowWindow();
    ASSERT_TRUE(window.StartLoadingIndex());
    std::unique_ptr<SetupTimerStep> clickWhenLoaded;
    EXPECT_EQ(Run(window, [&] {
                  // These checks cannot race with the index, because the server keeps the rest of
                  // the reply until release is set after them.
                  EXPECT_TRUE(window.IsLoadingIndex());
                  EXPECT_FALSE(window.GetProcessButton().IsEnabled());
                  EXPECT_EQ(Utf8(window.GetSummary().GetContent().GetText()),
                            "Loading the list of available updates...");
                  EXPECT_EQ(window.GetUpdatesList()->GetItemCount(), 0);
                  release = true;
                  // The index is taken over by the window's own thread, so the step gives control
                  // back on each tick until loading is over, and only then looks at the list and
                  // clicks.
                  clickWhenLoaded = std::make_unique<SetupTimerStep>(ui.System(), window, [&] {
                      if (window.IsLoadingIndex())
                          return false;
                      EXPECT_EQ(window.GetUpdatesList()->GetItemCount(), 1);
                      EXPECT_TRUE(window.GetProcessButton().IsEnabled());
                      ui.Click(window, window.GetProcessButton());
                      return true;
                  });
              }),
              1);
    clickWhenLoaded.reset();
    EXPECT_TRUE(window.GetLoadError().IsEmpty());
    // The run consists of "Fix" alone: "Old" is not newer, and the two packages were left
    // unchecked and are not counted.
    EXPECT_EQ(ui.messages.shown, std::vector<std::string>{"information: 1 of 1 entries have been installed."});
    EXPECT_EQ(Read("app/fix.txt"), "content of fix.txt");
}

// A server that sends a byte a second: Exit and closing end the window at
// once, and one overall deadline ends the fetch with its message.
TEST_F(YUpdateInstallerWindowTest, ASlowIndexIsCancelledOrRunsOutOfTime)
{
    struct Case
    {
        const char* name;
        int32_t deadlineMs;
        std::function<void(YUpdateInstallerWindow&)> action; // none: waits
        int32_t result;
        std::vector<std::string> shown;
        // True when the fetch itself is to leave an error text; ending the window by hand must
        // leave none.
        bool failed;
    } cases[] = {
        {"exit", YUpdateInstallerWindow::IndexDeadline,
         [&](YUpdateInstallerWindow& window) { ui.Click(window, window.GetExitButton()); }, 1,
         {"question: Are you sure you want to close the application?"}, false},
        {"close", YUpdateInstallerWindow::IndexDeadline, [](YUpdateInstallerWindow& window) { window.Close(); }, 2,
         {}, false},
        {"deadline", 300, nullptr, 1, {}, true},
    };
    Serve(Index, {});
    // At one byte a second the index would need several minutes, so none of the cases can end by
    // loading it completely.
    shape = [](const std::string&, YLocalHTTPServer::Reply& reply) { reply.trickleMs = 1000; };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ui.messages.shown.clear();
        // Taken before the window is created, so the 5 seconds checked below cover opening,
        // running and cancelling together. Cancelling therefore must not wait for the server to
        // finish its reply.
        const auto start = std::chrono::steady_clock::now();
        YUpdateInstallerWindow window(Path(), nullptr, ui.messages);
        window.ShowWindow();
        ASSERT_TRUE(window.StartLoadingIndex(k.deadlineMs));
        EXPECT_EQ(Run(window,
                      [&] {
                          // The deadline case has no action: the window has to end by itself after
                          // 300 ms, with result 1 and no message box.
                          if (k.action)
                              k.action(window);
                      }),
                  k.result);
        // Called even when the window's end or the deadline has already stopped the fetch, so it
        // has to tolerate having nothing left to cancel.
        window.CancelLoadingIndex();
        EXPECT_FALSE(window.IsLoadingIndex());
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(ui.messages.shown, k.shown);
        // Only the deadline case leaves an error text. Exit and Close are the user's choice and
        // end the fetch silently.
        EXPECT_EQ(window.GetLoadError().IsEmpty(), !k.failed) << Utf8(window.GetLoadError());
        EXPECT_EQ(window.GetUpdatesList()->GetItemCount(), 0);
    }
}

TEST_F(YUpdateInstallerWindowTest, PackageFormInstallsAfterTheUserAgrees)
{
    // The package comes from a stream, so this address is never meant to be contacted.
    WriteState("unused.example");
    YXmlItem information("updateinformation");
    information.SetAttribute("name", "Fix");
    information.text = FromUtf8("Repairs the meter colours.");
    YMemoryStream payload;
    Fill(payload, Package(R"(<updateinformation name="Fix" time="2020-02-01 00:00:00"/>)", "fix.txt"));

    {
        // Passing the information selects the package form: there is no updates list, and the
        // button reads "Install" because nothing has to be downloaded.
        YUpdateInstallerWindow window(Path(), &information, ui.messages);
        EXPECT_EQ(Utf8(window.GetProcessButton().GetText()), "Install");
        EXPECT_EQ(window.GetUpdatesList(), nullptr);
        // Exit asks, and "No" keeps the window and installs nothing.
        ui.messages.answers = {false, true};
        EXPECT_EQ(Run(window, [&] {
                      ui.Click(window, window.GetExitButton());
                      ui.WhenModal([&] { ui.Click(window, window.GetExitButton()); });
                  }),
                  1);
        EXPECT_FALSE(Exists("app/fix.txt"));
    }
    // The pictures need a function that creates the window. The payload and the information are
    // captured by reference, so they have to outlive the windows made here.
    ui.Screenshots(
        [&] {
            auto window = std::make_unique<YUpdateInstallerWindow>(Path(), &information, ui.messages);
            window->SetPackageStream(&payload);
            return std::unique_ptr<YWindow>(std::move(window));
        },
        "YUpdatePackageWindow", false);

    // An unsigned package is refused before anything of it is shown.
    {
        ui.messages.shown.clear();
        // Packed like a real package but without a signature. No modal action is queued, because
        // the refusal has to come before a window opens that would need closing.
        YMemoryStream unsigned_;
        Fill(unsigned_, PackLibrary(R"(<install><updateinformation name="Fake" time="2020-02-01 00:00:00">Trust me.)"
                                    R"(</updateinformation><files/></install>)",
                                    {}));
        EXPECT_FALSE(YRunUpdatePackageWindow(Path(), unsigned_, ui.messages));
        EXPECT_EQ(ui.messages.shown,
                  std::vector<std::string>{"error: The update has not been downloaded correctly. Please try again."});
    }

    // Enter clicks the default button "Install".
    ui.messages.shown.clear();
    // Queued first, since the call below runs the window and returns after it has ended. The
    // result is true only if the package was installed.
    ui.WhenModal([&] { ui.PressEnter(); });
    EXPECT_TRUE(YRunUpdatePackageWindow(Path(), payload, ui.messages));
    EXPECT_EQ(ui.messages.shown, std::vector<std::string>{"information: 1 of 1 entries have been installed."});
    EXPECT_EQ(Read("app/fix.txt"), "content of fix.txt");

    // The same package again is refused, and reported as not installed.
    ui.messages.shown.clear();
    ui.WhenModal([&] { ui.PressEnter(); });
    // The same stream is passed again, so a run has to leave it usable for another reading. The
    // refusal comes after "Install" was pressed, which is why the count of 0 of 1 follows the
    // error.
    EXPECT_FALSE(YRunUpdatePackageWindow(Path(), payload, ui.messages));
    EXPECT_EQ(ui.messages.shown, std::vector<std::string>{"error: This update is already installed.\n\n"
                                                          "0 of 1 entries have been installed.\nSkipped: Fix"});
}

// The processing panel in the middle of a run, pictured at 100 % and 200 %:
// the first of two entries installed, the second one half downloaded (the
// server holds the rest of its reply until the pictures are taken).
TEST_F(YUpdateInstallerWindowTest, ProcessingPanelInTheMiddleOfARun)
{
    // Several of the download's blocks, so that half of it shows.
    const std::string samples = RandomBytes(6000, 7);
    // Built by hand to carry binary content of a chosen size. Random bytes hardly compress, so the
    // download stays large enough to be seen in parts.
    const std::string extra = keys.Signed(
        PackLibrary(R"(<install><updateinformation name="Extra" package="1" time="2019-05-05 00:00:00"/>)"
                    R"(<files><file name="samples.bin" op="create" update="1" source="x"/></files></install>)",
                    {{"x", samples}}),
        YSignature::Kind::Package);
    // The mutex guards held and released, which the server's thread and the window's thread share.
    // held says that the reply has stopped, released that it may go on.
    std::mutex lock;
    std::condition_variable changed;
    bool held = false, released = false;
    // Calling it twice does no harm: the flag stays set and a notification without a waiter is
    // lost.
    const auto release = [&] {
        std::lock_guard<std::mutex> hold(lock);
        released = true;
        changed.notify_all();
    };
    shape = [&](const std::string& key, YLocalHTTPServer::Reply& reply) {
        if (key != "extra")
            return;
        // Counting back from the end leaves the HTTP header out of the halving. With a 100 byte
        // header and an 8000 byte package, 8100 - 4000 = 4100 bytes are sent, the header and half
        // the package.
        reply.holdAfter = reply.bytes.size() - extra.size() / 2;
        reply.hold = [&] {
            std::unique_lock<std::mutex> hold(lock);
            held = true;
            changed.notify_all();
            // Waiting gives up the mutex, so the timer step can read held meanwhile. The condition
            // also covers a release that came before the wait began.
            changed.wait(hold, [&] { return released; });
        };
    };
    Serve(Index, {{"fix", Package(R"(<updateinformation name="Fix" time="2020-02-01 00:00:00"/>)", "fix.txt")},
                  {"extra", extra}});
    std::unique_ptr<YUpdateInstallerWindow> window = Browse();
    window->GetPackagesList()->SetItemCheck(0, 1, true);
    // Values that no progress bar reports, so the expectations fail if the step below never took
    // its readings.
    double total = -1, file = -1;
    std::string processing, fileText;
    int32_t ticks = 0;
    std::unique_ptr<SetupTimerStep> watch;
    EXPECT_EQ(Run(*window, [&] {
                  ui.Click(*window, window->GetProcessButton());
                  watch = std::make_unique<SetupTimerStep>(ui.System(), *window, [&] {
                      bool waiting = false;
                      {
                          // The inner block frees the mutex before release is called further down.
                          // That function locks the same std::mutex, which one thread must not
                          // lock twice.
                          std::lock_guard<std::mutex> hold(lock);
                          waiting = held;
                      }
                      // The first half of the reply is shown once it was read.
                      if ((!waiting || window->GetFileProgress().GetValue() <= 0) && ++ticks < 1000)
                          return false;
                      total = window->GetTotalProgress().GetValue();
                      file = window->GetFileProgress().GetValue();
                      processing = Utf8(window->GetProcessingText().GetContent().GetText());
                      fileText = Utf8(window->GetFileText().GetContent().GetText());
                      // The reply has to stay held until the pictures are taken; releasing earlier
                      // would let the progress move between them.
                      ui.LivePictures(*window, "YUpdateManagerProcessing");
                      release();
                      return true;
                  });
              }),
              1);
    watch.reset();
    // Frees the server's handler if the window ended before the step got to its own release.
    // Otherwise the thread would still be waiting on locals that are about to go.
    release();
    EXPECT_LT(ticks, 1000) << "the second download was never seen in progress";
    // One of two entries is installed, 1 / 2 = 0.5. The half download does not count towards the
    // total, which would otherwise be 0.75.
    EXPECT_DOUBLE_EQ(total, 0.5);
    EXPECT_GT(file, 0.0);
    EXPECT_LT(file, 1.0);
    EXPECT_NE(processing.find("Extra"), std::string::npos) << processing;
    EXPECT_NE(fileText.find("Extra"), std::string::npos) << fileText;
    EXPECT_EQ(ui.messages.shown, std::vector<std::string>{"information: 2 of 2 entries have been installed."});
    // Compared inside EXPECT_TRUE so that a failure does not print thousands of binary bytes.
    EXPECT_TRUE(Read("app/samples.bin") == samples);
}

TEST_F(YUpdateInstallerWindowTest, Screenshots)
{
    Serve(Index, {});
    ui.Screenshots(
        [&] {
            std::unique_ptr<YUpdateInstallerWindow> window = Browse();
            window->GetPackagesList()->SetItemCheck(0, 1, false);
            // Refreshed by hand, so that the totals in the picture match the check state set just
            // above.
            window->UpdateSummary();
            return std::unique_ptr<YWindow>(std::move(window));
        },
        "YUpdateManagerWindow", false);
}
#endif
