// The uninstaller window natively: a scratch installation made by the
// installation run, removed through the window's thread.
#ifndef _WIN32
#include "framework/core/YSynchronizationObject.h"
#include "framework/module/YModuleInstance.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YCheckBox.h"
#include "framework/widgets/YMultiLineEdit.h"
#include "framework/widgets/YProgressBar.h"
#include "framework/widgets/YStatic.h"
#include "installer/YUpdateSettings.h"
#include "installer/interface/YSetupProgressBar.h"
#include "installer/interface/YUninstallWindow.h"
#include "tests/installer/YInstallationFolder.h"
#include "tests/installer/YSetupWindowTestSupport.h"
#include "tests/installer/YUpdateTestSupport.h"

namespace {

// Relative to the scratch folder: Path() turns it into a full path, and the file checks use it as
// a prefix.
constexpr char MainFolder[] = "Program Files/Tarnwell/Bundle";

// The cast does not check the range, so the index must be at least 0 and below ReasonCount.
std::string Reason(int index)
{
    return YUninstallWindow::Reasons[static_cast<size_t>(index)];
}

} // namespace

class YUninstallWindowTest : public YInstallationFolder
{
protected:
    // Each test starts with version 5 of the bundle installed. The file of another maker lies next
    // to the installed plug-ins, so that a removal has something foreign in its way.
    void SetUp() override
    {
        YInstallationFolder::SetUp();
        StartSockets();
        Install(Definition("5", ""));
        Write("VstPlugins/Other Maker/Their.dll", "theirs");
    }
    // The window's modal run with the action inside it; the run's result.
    int32_t Run(YUninstallWindow& window, std::function<void()> action)
    {
        // The action has to be registered before ShowModal, which returns only when the window has
        // closed; a click placed after it would come too late.
        ui.WhenModal(std::move(action));
        return window.ShowModal();
    }
    void ExpectRemoved() const { YInstallationFolder::ExpectRemoved(MainFolder); }
    // Takes one sample of each kind of trace an installation leaves: the state file, a document, a
    // plug-in, the menu folder and the uninstall entry.
    void ExpectInstalled()
    {
        EXPECT_TRUE(Exists(std::string(MainFolder) + "/setup.state"));
        EXPECT_TRUE(Exists(std::string(MainFolder) + "/licence.txt"));
        EXPECT_TRUE(Exists("VstPlugins/Tarnwell/Dynamics/Effect.dll"));
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::u8path(menu)));
        EXPECT_EQ(Utf8(YUninstallEntry::FindInstalledFolder(InstallationName)), Utf8(Path(MainFolder)));
    }
    // The maker's server as the update server setting.
    void UseServer(uint16_t port)
    {
        // The settings are read first and written back whole, so the address is the only one that
        // changes. Feedback and update requests both go to this server.
        YUpdateSettings settings = YGetUpdateSettings();
        settings.serverAddress = FromUtf8("127.0.0.1:" + std::to_string(port));
        YSetUpdateSettings(settings);
    }

    // Signs the update index that the local server hands out.
    YUpdateKeys keys;
    // Drives the clicks and collects the message boxes as text in messages.shown, where the tests
    // compare them.
    YSetupWindowTest ui;
};

TEST_F(YUninstallWindowTest, ShowsTheQuestionReasonsAndButtons)
{
    YUninstallWindow window(nullptr, Path(MainFolder), ui.messages);
    EXPECT_TRUE(window.HasState());
    EXPECT_EQ(Utf8(window.GetCaption()), "Uninstaller");
    for (int i = 0; i < YUninstallWindow::ReasonCount; ++i) {
        // The IDs count from zero, "option0" first, in the order of the reasons.
        EXPECT_EQ(Utf8(window.GetReason(i).GetID()), "option" + std::to_string(i));
        EXPECT_EQ(window.GetReason(i).GetCheck(), YCheckBox::Off);
    }
    EXPECT_EQ(Reason(0), "I like it, I will install it again.");
    EXPECT_EQ(Reason(6), "Something else... <i>(please specify)</i>");
    EXPECT_EQ(window.GetSendBox().GetCheck(), YCheckBox::Off);
    EXPECT_EQ(Utf8(window.GetComments().GetID()), "details");
    EXPECT_EQ(Utf8(window.GetInfo().GetContent().GetText()), "Preparing...");
    EXPECT_EQ(window.GetCancelButton().modalValue, YButton::ModalCancel);
    // With no box ticked and no comment typed there is nothing to send.
    EXPECT_TRUE(window.NoteText().IsEmpty());

    window.ShowWindow();
    // Everything lies inside the window, the buttons in one row below the rest.
    const int32_t buttonsTop = window.GetUninstallButton().GetWindowY();
    EXPECT_EQ(window.GetUpdateButton().GetWindowY(), buttonsTop);
    EXPECT_GT(window.GetUpdateButton().GetWindowX(), window.GetUninstallButton().GetWindowX());
    EXPECT_GT(window.GetCancelButton().GetWindowX(), window.GetUpdateButton().GetWindowX());
    EXPECT_LT(window.GetProgress().GetWindowY() + window.GetProgress().GetCurrentHeight(), buttonsTop);
    // The right edge is the left position plus the width; Cancel is the rightmost button, so the
    // row fits if Cancel does.
    EXPECT_LE(window.GetCancelButton().GetWindowX() + window.GetCancelButton().GetCurrentWidth(),
              window.GetCurrentWidth());
    // Starts at 1 because each reason is compared with the one before it: its top may touch the
    // bottom of the previous one but not overlap it.
    for (int i = 1; i < YUninstallWindow::ReasonCount; ++i)
        EXPECT_GE(window.GetReason(i).GetWindowY(),
                  window.GetReason(i - 1).GetWindowY() + window.GetReason(i - 1).GetCurrentHeight());
    EXPECT_GE(window.GetComments().GetCurrentHeight(), 64);

    window.HideWindow();

    ui.Screenshots(
        [&] {
            // The pictures get a window of their own from this function, so the tick and the
            // comment do not touch the window measured above.
            auto shown = std::make_unique<YUninstallWindow>(nullptr, Path(MainFolder), ui.messages);
            shown->GetReason(1).SetCheck(YCheckBox::On);
            shown->GetComments().SetText(FromUtf8("Too many knobs."));
            return shown;
        },
        "YUninstallWindow", true);
}

TEST_F(YUninstallWindowTest, RemovesTheInstallationAndNothingElse)
{
    // Answers each request with an empty reply and records it, so an unwanted note would show up
    // in Requests().
    YLocalHTTPServer server([](const std::string&, int) { return HttpReply(""); });
    UseServer(server.Port());
    // A file that was not installed must stay, and it keeps its folder from being deleted.
    Write(std::string(MainFolder) + "/Documentation/my notes.txt", "mine");
    YUninstallWindow window(nullptr, Path(MainFolder), ui.messages);
    // Reasons given but not agreed to send: nothing leaves the computer.
    window.GetReason(2).SetCheck(YCheckBox::On);
    // The result 1 stands for a run that has ended, 2 for Cancel.
    EXPECT_EQ(Run(window, [&] { ui.Click(window, window.GetUninstallButton()); }), 1);
    // Nothing can start a second run.
    for (YButton* button : {&window.GetUninstallButton(), &window.GetUpdateButton(), &window.GetCancelButton()})
        EXPECT_FALSE(button->IsEnabled());
    // The main folder, Documentation and Presets still hold files: counted, reported.
    EXPECT_EQ(window.GetThread().failures.load(), 3);
    EXPECT_EQ(ui.messages.shown,
              std::vector<std::string>{"information: <b>Uninstallation has been completed.</b><p><p>Some of the files "
                                       "could not be deleted. You may delete them manually, but they are completely "
                                       "harmless."});
    EXPECT_EQ(Utf8(window.GetInfo().GetContent().GetText()), "Done.");
    EXPECT_EQ(window.GetProgress().GetValue(), 1.0);
    EXPECT_TRUE(server.Requests().empty());
    // The note goes before its folder, as std::filesystem::remove fails on a folder that still
    // holds something.
    std::filesystem::remove(Native(std::string(MainFolder) + "/Documentation/my notes.txt"));
    std::filesystem::remove(Native(std::string(MainFolder) + "/Documentation"));
    ExpectRemoved();
}

// The window while it removes the files, pictured at 100 % and 200 %. The
// run is not held: a look every 10 ms, under the tree lock that the
// thread's progress takes too, finds it under way (eight hundred files
// take far longer to remove than that).
TEST_F(YUninstallWindowTest, ProgressInTheMiddleOfARun)
{
    // Adds Part0.dll to Part399.dll to the definition, all with the same source file, so that the
    // removal lasts long enough to be watched.
    std::string many;
    for (int i = 0; i < 400; ++i)
        many += "\n      <file name=\"Part" + std::to_string(i) + ".dll\" op=\"create\" update=\"1\" source=\"Second.dll\"/>";
    Install(Definition("5", many));
    YUninstallWindow window(nullptr, Path(MainFolder), ui.messages);
    // Lies outside the progress range, so a run in which no look succeeded is told apart from one
    // seen at 0.
    double seen = -1;
    std::string info;
    // Declared outside the action because it has to go on working after the action has returned.
    std::unique_ptr<SetupTimerStep> watch;
    EXPECT_EQ(Run(window,
                  [&] {
                      ui.Click(window, window.GetUninstallButton());
                      watch = std::make_unique<SetupTimerStep>(ui.System(), window, [&] {
                          // The value, the text and the pictures are taken under one hold of the
                          // lock, so they all show the same moment of the run.
                          YScopedSyncLock hold(window.GetTreeLock(), YERWLock::Write);
                          // A value of 0.1 or 0.95 is passed over and the next look tries again;
                          // 0.5 is kept and ends the watch.
                          const double value = window.GetProgress().GetValue();
                          // A look at the start or the end shows little of it.
                          if (value < 0.2 || value > 0.9)
                              return false;
                          seen = value;
                          info = Utf8(window.GetInfo().GetContent().GetText());
                          ui.LivePictures(window, "YUninstallWindowRunning");
                          return true;
                      });
                  }),
              1);
    // The watcher refers to the window and to the locals above, so it is dropped before they are
    // examined.
    watch.reset();
    // If no look fell into the range, the value is still -1 and this check fails with its message.
    EXPECT_GE(seen, 0.2) << "no look found the removal under way";
    EXPECT_LE(seen, 0.9);
    EXPECT_EQ(info, "Removing files...");
    EXPECT_EQ(Utf8(window.GetInfo().GetContent().GetText()), "Done.");
    // The last of the added files, so the removal went through to the end of the list.
    EXPECT_FALSE(Exists("VstPlugins/Tarnwell/Dynamics/Part399.dll"));
}

TEST_F(YUninstallWindowTest, FeedbackIsSentOnlyWithTheUsersConsent)
{
    struct Case
    {
        const char* name;
        bool consent;
        std::vector<int> reasons;
        const char* comment;
        bool serverUp;
        // A note is expected only with consent, a reachable server and some content. A comment of
        // blanks, line breaks and tabs does not count as content, so the third case sends nothing.
        bool sent;
    } cases[] = {
        {"no consent", false, {0, 6}, "Slow", true, false},
        {"consent", true, {0, 6}, " Slow \n", true, true},
        {"consent, nothing given", true, {}, " \n\t", true, false},
        {"consent, no network", true, {3}, "", false, false},
    };
    // Each ticked reason takes a line, then come two empty lines and the comment. The comment "
    // Slow \n" arrives as "Slow", without the space and line break around it.
    const std::string expected = Reason(0) + "\n" + Reason(6) + "\n\n\nSlow";
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The previous case has removed the installation, so it is made again; the first case uses
        // the one from SetUp.
        if (!Exists(std::string(MainFolder) + "/setup.state"))
            Install(Definition("5", ""));
        ui.messages.shown.clear();
        YLocalHTTPServer server([](const std::string&, int) { return HttpReply(""); });
        // Without a network the settings point at a port on which nothing listens. The recording
        // server still runs on its own port and must stay without requests.
        UseServer(k.serverUp ? server.Port() : YLocalHTTPServer::UnusedPort());
        YUninstallWindow window(nullptr, Path(MainFolder), ui.messages);
        for (int reason : k.reasons)
            window.GetReason(reason).SetCheck(YCheckBox::On);
        window.GetComments().SetText(FromUtf8(k.comment));
        window.GetSendBox().SetCheck(k.consent ? YCheckBox::On : YCheckBox::Off);
        // The result is the same when the note cannot be delivered: a failed sending does not stop
        // the removal.
        EXPECT_EQ(Run(window, [&] { ui.Click(window, window.GetUninstallButton()); }), 1);

        const std::vector<std::string> requests = server.Requests();
        // An assertion and not an expectation, because the first request is accessed by index
        // below.
        ASSERT_EQ(requests.size(), k.sent ? 1u : 0u);
        if (k.sent) {
            EXPECT_EQ(RequestLine(requests[0]), "POST /submitnoteprog.php HTTP/1.0");
            const auto fields = FormOf(requests[0]);
            // The number of fields is checked before they are accessed. The fourth is only
            // counted; its content is not compared.
            ASSERT_EQ(fields.size(), 4u);
            EXPECT_EQ(fields[0], (std::pair<std::string, std::string>{"email", ""}));
            EXPECT_EQ(fields[1], (std::pair<std::string, std::string>{"text", expected}));
            // The subject joins the bundle's name and its version, "Test Bundle" and "5".
            EXPECT_EQ(fields[2], (std::pair<std::string, std::string>{"subject", "UNINSTALLATION - Test Bundle 5"}));
        }
        // With or without the note, the same removal.
        ASSERT_EQ(ui.messages.shown.size(), 1u);
        // Position 0 means that the message begins with this text. What follows may differ, for
        // example by the remark about files left over.
        EXPECT_EQ(ui.messages.shown[0].find("information: <b>Uninstallation has been completed.</b>"), 0u);
        ExpectRemoved();
    }
}

TEST_F(YUninstallWindowTest, AStepThatFailsIsReportedAsAFailure)
{
    struct Case
    {
        const char* name;
        // Called after the window has read its state and before the removal starts, so the damage
        // meets the run itself and not the opening of the window.
        std::function<void(YUninstallWindow&)> damage;
        const char* message;
    } cases[] = {
        {"uninstall entry gone", [](YUninstallWindow&) { YUninstallEntry::Delete(InstallationName); },
         "Cannot delete registry key YInstallerTest Bundle."},
        {"no adminrights", [](YUninstallWindow& window) { window.GetState().RemoveAttribute("adminrights"); },
         "Could not find required attribute (adminrights)."},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A failed run leaves the installation partly removed, so each case starts from a complete
        // one.
        Install(Definition("5", ""));
        ui.messages.shown.clear();
        YUninstallWindow window(nullptr, Path(MainFolder), ui.messages);
        k.damage(window);
        // The result is 1 here as well. A failure can be told only from the message and the info
        // text, not from the result.
        EXPECT_EQ(Run(window, [&] { ui.Click(window, window.GetUninstallButton()); }), 1);
        EXPECT_EQ(ui.messages.shown,
                  std::vector<std::string>{std::string("error: Uninstallation has not been completed.\n\n") +
                                           k.message});
        EXPECT_EQ(Utf8(window.GetInfo().GetContent().GetText()), "Uninstallation has not been completed.");
        // The run stopped before the state file: it is still there.
        EXPECT_TRUE(Exists(std::string(MainFolder) + "/setup.state"));
    }
}

TEST_F(YUninstallWindowTest, CancelRemovesNothing)
{
    YUninstallWindow window(nullptr, Path(MainFolder), ui.messages);
    // Cancel gives 2, which separates it from a run that has ended, and no message is shown.
    EXPECT_EQ(Run(window, [&] { ui.Click(window, window.GetCancelButton()); }), 2);
    EXPECT_TRUE(ui.messages.shown.empty());
    ExpectInstalled();
}

// The window keeps no state: boxes ticked before a Cancel are not ticked
// the next time, and no state file stays behind.
TEST_F(YUninstallWindowTest, TheBoxesAreNotRemembered)
{
    // The module instance exists only for this test and is destroyed at its end. The windows are
    // built inside the loop, so they are gone by then.
    YCreateModuleInstance();
    ASSERT_NE(YGetModule(), nullptr);
    // The first pass ticks the boxes and cancels; the second builds a new window and would find
    // the ticks if they had been stored.
    for (int run = 0; run < 2; ++run) {
        YUninstallWindow window(nullptr, Path(MainFolder), ui.messages);
        EXPECT_EQ(Run(window, [&] {
                      // Checked inside the modal run and not right after construction, so a state
                      // restored while the window opens would be noticed too.
                      for (int i = 0; i < YUninstallWindow::ReasonCount; ++i)
                          EXPECT_EQ(window.GetReason(i).GetCheck(), YCheckBox::Off) << run;
                      EXPECT_EQ(window.GetSendBox().GetCheck(), YCheckBox::Off) << run;
                      window.GetReason(3).SetCheck(YCheckBox::On);
                      window.GetSendBox().SetCheck(YCheckBox::On);
                      ui.Click(window, window.GetCancelButton());
                  }),
                  2);
    }
    // Searches the whole scratch folder, because a state file could have been written anywhere in
    // it.
    for (const std::string& entry : Tree(root))
        EXPECT_EQ(entry.find(".winstate"), std::string::npos) << entry;
    YDestroyModuleInstance();
    ExpectInstalled();
}

TEST_F(YUninstallWindowTest, AStateThatCannotBeReadEndsTheWindowAtOnce)
{
    struct Case
    {
        const char* name;
        const char* state; // null: no file
    } cases[] = {{"missing", nullptr}, {"not XML", "<install name=\"x\""}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ui.messages.shown.clear();
        // Clears what the case before may have left. In the first case there is nothing to delete,
        // which is no error.
        std::filesystem::remove(Native("other/setup.state"));
        if (k.state != nullptr)
            Write("other/setup.state", k.state);
        // A missing file and broken XML do not throw here; the window is built without a state.
        YUninstallWindow window(nullptr, Path("other"), ui.messages);
        EXPECT_FALSE(window.HasState());
        // No action is registered and no button is clicked: ShowModal reports the error and
        // returns by itself.
        EXPECT_EQ(window.ShowModal(), 1);
        EXPECT_EQ(ui.messages.shown,
                  std::vector<std::string>{"error: Sorry. The software definition file has not been found."});
    }
    // This file is valid XML but lacks the name, and that is treated differently: the constructor
    // throws and no window comes about.
    Write("other/setup.state", "<install mainpath=\"x\"/>");
    ExpectError(CatchYException([&] { YUninstallWindow window(nullptr, Path("other"), ui.messages); }),
                "Could not find required attribute (name).", 0);
    // The failures concerned the folder "other"; the real installation must not have been touched.
    ExpectInstalled();
}

TEST_F(YUninstallWindowTest, UpdateHandsOverToTheUpdateManager)
{
    const std::string index = R"(<index><update name="Old" time="2000-01-01 00:00:00" size="1" filename="o.pkg"/></index>)";
    // The reply function refers to the index text and the keys, so both have to outlive the
    // server.
    YLocalHTTPServer server([&](const std::string&, int) { return HttpReply(keys.Signed(index, YSignature::Kind::Index)); });
    UseServer(server.Port());
    // The installation has no time yet: make the offered update older than it.
    {
        // The time has to be in the file before the window is built, since the window reads its
        // state on construction. An update of 2000 is then older than the installation of 2010 and
        // is not offered.
        YXmlItem state;
        state.LoadFromFile(Path(std::string(MainFolder) + "/setup.state"));
        state.SetAttribute("time", "2010-01-01 00:00:00");
        state.SaveToFile(Path(std::string(MainFolder) + "/setup.state"), false, "utf-8");
    }
    YUninstallWindow window(nullptr, Path(MainFolder), ui.messages);
    // Handing over to the update ends the window with 1, like a removal, so the checks below have
    // to tell the two apart.
    EXPECT_EQ(Run(window, [&] { ui.Click(window, window.GetUpdateButton()); }), 1);
    EXPECT_EQ(ui.messages.shown,
              std::vector<std::string>{"information: No updates or packages are available at the moment."});
    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // A single request for the index is enough: with nothing newer on offer, no package is
    // fetched. The query names the bundle together with its version, as "Bundle5".
    EXPECT_EQ(RequestTarget(requests[0]), "/downloadupdate/?name=Bundle5&op=getindex");
    // The update button must not start the removal, so everything is still in place.
    ExpectInstalled();
}
#endif
