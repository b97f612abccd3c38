// The start-up's messages, its progress windows and the web downloader in
// the setup program's own windows, driven through the headless window
// system with the skin built into the program.
#ifndef _WIN32

#include "framework/core/YFileSystem.h"
#include "framework/dialogs/YEditTextDialog.h"
#include "framework/dialogs/YMessageDialogWindow.h"
#include "framework/graphics/YClipboardTransfer.h"
#include "framework/io/YHashStream.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YEdit.h"
#include "framework/widgets/YPanelGradient.h"
#include "framework/widgets/YProgressBar.h"
#include "framework/widgets/YProgressWindow.h"
#include "framework/widgets/YStatic.h"
#include "installer/YSetupApplication.h"
#include "installer/interface/YSetupInterface.h"
#include "installer/interface/YSetupMessages.h"
#include "installer/interface/YSetupWindowRoles.h"
#include "installer/interface/YWebDownloaderWindow.h"
#include "tests/installer/YInstallerTestSupport.h"
#include "tests/installer/YSetupScript.h"
#include "tests/installer/YSetupWindowTestSupport.h"
#include "tests/installer/YUpdateTestSupport.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

// What a progress window showed at one moment.
struct ProgressShown
{
    std::string caption, text, statistics;
    double value = -1;
    bool shown = false;
};

ProgressShown Look(const YProgressWindow* window)
{
    ProgressShown look;
    if (window == nullptr)
        return look;
    look.caption = Utf8(window->CaptionPanel().GetContent().GetText());
    look.text = Utf8(window->Info(0).GetContent().GetText());
    look.statistics = Utf8(window->CustomStatistics().GetContent().GetText());
    look.value = window->Bar(0).GetPosition();
    look.shown = window->GetNativeWindow() != nullptr && window->IsShowing();
    return look;
}

// The window roles, with what their progress window showed at each step.
struct WatchedRoles : YSetupWindowRoles
{
    WatchedRoles() : YSetupWindowRoles(YSetupMessages::Stock()) {}
    void ShowProgress(const YString& text, int64_t maximum) override
    {
        YSetupWindowRoles::ShowProgress(text, maximum);
        seen.push_back(Look(GetProgressWindow()));
    }
    void SetProgress(int64_t value) override
    {
        YSetupWindowRoles::SetProgress(value);
        seen.push_back(Look(GetProgressWindow()));
    }
    std::vector<ProgressShown> seen;
};

// Every repaint of a progress window is due at once (each reading is a
// second later than the last).
uint32_t SteppingClock()
{
    static uint32_t now = 0;
    return now += 1000;
}

} // namespace

class YSetupWindowRolesTest : public YSystemScratchFolder
{
protected:
    void SetUp() override
    {
        YSystemScratchFolder::SetUp();
        system = new YWindowSystemHeadless();
        system->SetWorkArea(YRect{0, 0, 2000, 1400});
        userInterface = std::make_unique<YSetupInterface>(system, nullptr);
        previous = std::filesystem::current_path();
        Write("setup.exe", "MZ a program without payload");
    }
    void TearDown() override
    {
        script.Stop();
        std::filesystem::current_path(previous);
        YProgressWindow::SetClocks(nullptr, nullptr);
        YProgressWindow::SetCancelQuestion(nullptr);
        userInterface.reset();
        YSystemScratchFolder::TearDown();
    }
    // setup.exe started with the arguments while the steps run.
    int32_t Run(std::vector<std::string> arguments, std::vector<Script::Step> steps)
    {
        YStringList list;
        for (const std::string& argument : arguments)
            list.Append(FromUtf8(argument));
        if (list.Count() == 0)
            list.Append(Path("setup.exe"));
        script.Start(userInterface->GetWindows(), *system, std::move(steps));
        YSetupApplication application(Path("setup.exe"), list, roles, nullptr);
        const int32_t result = application.Main();
        EXPECT_TRUE(script.Done()) << "the program ended at step " << script.next;
        return result;
    }
public:
    YWindow* Newest() const { return NewestWindow(userInterface->GetWindows()); }
    void Click(YControl& control) { ClickControl(*system, control); }
protected:
    // The message window on top answered with its button of the index;
    // "caption|message|button texts" is kept.
    Script::Step Answer(int32_t button, std::string& seen)
    {
        return [this, button, &seen] {
            auto* dialog = WaitingMessageWindow(userInterface->GetWindows());
            if (dialog == nullptr)
                return false;
            seen = Utf8(system->GetNativeCaption(dialog->GetNativeWindow())) + "|" +
                   Utf8(dialog->GetMessage().GetContent().GetText());
            for (int32_t i = 0; i < dialog->GetButtonCount(); ++i)
                seen += "|" + Utf8(dialog->GetButton(i).GetText());
            Click(dialog->GetButton(button));
            return true;
        };
    }
    // No window is left open.
    bool NothingOpen() const { return userInterface->GetWindows().Windows().empty(); }

    YWindowSystemHeadless* system = nullptr;
    std::unique_ptr<YSetupInterface> userInterface;
    WatchedRoles roles;
    Script script;
    std::filesystem::path previous;
};

TEST_F(YSetupWindowRolesTest, NoPayloadIsReportedInTheErrorWindow)
{
    std::string error;
    EXPECT_EQ(Run({}, {Answer(0, error)}), 0);
    EXPECT_EQ(error, "Error|The installer is corrupt, please download it again.|Close");
    EXPECT_TRUE(roles.seen.empty());
    EXPECT_TRUE(NothingOpen());
}

// A "setup.dat" of three blocks whose checksum file does not match: the
// check's progress window, then the question; "No" ends the program, "Yes"
// goes on with the payload (which cannot be loaded here).
TEST_F(YSetupWindowRolesTest, IntegrityCheckShowsItsProgressThenAsks)
{
    const std::string data = RandomBytes(2 * 1048576 + 1000, 4);
    Write("setup.dat", data);
    Write("setup.dat.md5", "0123456789ABCDEF0123456789ABCDEF\n");
    const std::string question =
        "Question|We are very sorry, but the installer is corrupt. It is strongly recommended to download it again.\n\n"
        "Do you want to try to install the software anyway?|Yes|No";
    struct Case
    {
        const char* name;
        int32_t button;
        int32_t result;
        const char* after;
    } cases[] = {
        {"No", 1, -1, ""},
        {"Yes", 0, 0, "Error|The installer is corrupt, please download it again.|Close"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        roles.seen.clear();
        std::string asked, after;
        std::vector<Script::Step> steps = {Answer(c.button, asked)};
        if (*c.after != '\0')
            steps.push_back(Answer(0, after));
        EXPECT_EQ(Run({}, steps), c.result);
        EXPECT_EQ(asked, question);
        EXPECT_EQ(after, c.after);
        // Shown at 0, then after each block; its bar runs over the file's size.
        ASSERT_EQ(roles.seen.size(), 4u);
        const double positions[] = {0, 1048576, 2 * 1048576, static_cast<double>(data.size())};
        for (size_t i = 0; i < roles.seen.size(); ++i) {
            EXPECT_TRUE(roles.seen[i].shown) << i;
            EXPECT_EQ(roles.seen[i].caption, "Please wait...") << i;
            EXPECT_EQ(roles.seen[i].text, "Checking installer integrity...") << i;
            EXPECT_EQ(roles.seen[i].value, positions[i]) << i;
        }
        // Hidden before the question.
        EXPECT_EQ(roles.GetProgressWindow(), nullptr);
        EXPECT_TRUE(NothingOpen());
    }
}

TEST_F(YSetupWindowRolesTest, ChecksumModeShowsTheHashToCopy)
{
    Write("other file.bin", "abc");
    std::string prompt, shown;
    const Script::Step copy = [&] {
        auto* dialog = dynamic_cast<YEditTextDialog*>(Newest());
        if (dialog == nullptr || !dialog->IsTreePlaced())
            return false;
        prompt = dialog->GetPrompt() != nullptr ? Utf8(dialog->GetPrompt()->GetContent().GetText()) : "(none)";
        shown = Utf8(dialog->GetEditor().GetText());
        Click(dialog->GetOk());
        return true;
    };
    EXPECT_EQ(Run({"MD5", Utf8(Path("other file.bin"))}, {copy}), 0);
    const std::string digest = "900150983CD24FB0D6963F7D28E17F72";
    EXPECT_EQ(prompt, "Resulting MD5 hash is");
    EXPECT_EQ(shown, digest);
    EXPECT_EQ(Utf8(YClipboardGetText()), digest);
    EXPECT_EQ(Read("other file.bin.md5"), digest + "\n");
    ASSERT_EQ(roles.seen.size(), 1u);
    EXPECT_TRUE(roles.seen[0].shown);
    EXPECT_EQ(roles.seen[0].text, "Generating MD5...");
    EXPECT_TRUE(NothingOpen());

    // A file that cannot be read: its error in the error window, no progress left.
    roles.seen.clear();
    std::string error;
    EXPECT_EQ(Run({"md5", Utf8(Path("missing.bin"))}, {Answer(0, error)}), 0);
    EXPECT_EQ(error.rfind("Error|", 0), 0u) << error;
    EXPECT_NE(error.find("missing.bin"), std::string::npos) << error;
    EXPECT_TRUE(roles.seen.empty());
    EXPECT_TRUE(NothingOpen());
}

// A "setup.dat" that is a downloader definition: the download in its
// progress window, then the end in the information window.
class YSetupDownloaderWindowTest : public YSetupWindowRolesTest
{
protected:
    void SetUp() override
    {
        YSetupWindowRolesTest::SetUp();
        StartSockets();
        for (int32_t i = 0; i < 6; ++i)
            parts.push_back(RandomBytes(1000 + 500 * i, 20 + i));
        std::string whole;
        for (const std::string& part : parts)
            whole += part;
        std::string files = "<File ID=\"f\" md5=\"" + Md5(whole) + "\">data.bin";
        for (size_t i = 0; i < parts.size(); ++i)
            files += "<Part md5=\"" + Md5(parts[i]) + "\">" + std::to_string(i) + "</Part>";
        index = Compressed("<Index Size=\"" + std::to_string(whole.size()) + "\">" + files + "</File></Index>");
        server = std::make_unique<YLocalHTTPServer>([this](const std::string& request, int) {
            const std::string target = RequestTarget(request);
            if (target == "/Bundle/INDEX.ZIP")
                return HttpReply(index);
            for (size_t i = 0; i < parts.size(); ++i)
                if (target == "/Bundle/f." + std::to_string(i) + ".zip")
                    return HttpReply(parts[i]);
            return HttpReply("no", 404);
        });
        Write("setup.dat", Compressed("<Downloader ID=\"Bundle\"><Mirror>http://127.0.0.1:" +
                                      std::to_string(server->Port()) + "</Mirror></Downloader>"));
        YProgressWindow::SetClocks(&SteppingClock, nullptr);
    }
    // The first parts, one after another.
    std::string Joined(size_t count) const
    {
        std::string whole;
        for (size_t i = 0; i < count; ++i)
            whole += parts[i];
        return whole;
    }
    static std::string Md5(const std::string& bytes)
    {
        return Utf8(YMD5Text(bytes.data(), static_cast<int32_t>(bytes.size())));
    }
    static std::string Compressed(const std::string& xml) { return CompressedXml(xml); }

    std::vector<std::string> parts;
    std::string index;
    std::unique_ptr<YLocalHTTPServer> server;
};

TEST_F(YSetupDownloaderWindowTest, DownloadsInItsProgressWindow)
{
    std::string end;
    EXPECT_EQ(Run({}, {Answer(0, end)}), 0);
    EXPECT_EQ(end, "Information|The software has successfuly been downloaded.|");
    EXPECT_TRUE(Read("setup/data.bin") == Joined(parts.size()));
    EXPECT_TRUE(NothingOpen());
}

// Shown while the parts arrive: the caption, the text, the share of the
// total size and, after the fourth part, the speed figures; a click on
// Cancel asks first, and "Yes" stops after the part with the progress saved
// and no message.
TEST_F(YSetupDownloaderWindowTest, ShowsItsProgressAndCancelsAfterTheQuestion)
{
    struct Watched : YWebDownloaderWindow
    {
        explicit Watched(YSetupDownloaderWindowTest& test)
            : YWebDownloaderWindow(YSetupMessages::Stock()), test(test)
        {
        }
        void SetValue(int64_t value) override
        {
            YWebDownloaderWindow::SetValue(value);
            seen.push_back(Look(GetProgressWindow()));
            // After the fourth part the user clicks Cancel (delivered with
            // the next update's repaint).
            if (seen.size() == 5 && GetProgressWindow() != nullptr)
                test.Click(GetProgressWindow()->CancelButton());
        }
        void ShowInformation(const YString& text) override
        {
            messages.push_back(Utf8(text));
            YWebDownloaderWindow::ShowInformation(text);
        }
        void ShowError(const YString& text) override
        {
            messages.push_back(Utf8(text));
            YWebDownloaderWindow::ShowError(text);
        }
        YSetupDownloaderWindowTest& test;
        std::vector<ProgressShown> seen;
        std::vector<std::string> messages;
    } ui(*this);
    std::string question;
    script.Start(userInterface->GetWindows(), *system, {Answer(0, question)});
    YStdFileStream payload(Path("setup.dat"), YStdFileStream::ReadFlag);
    YDownloaderDefinition definition = YDownloaderDefinition::Load(payload);
    YWebDownloader downloader(definition, Path("setup"), ui);
    EXPECT_EQ(downloader.Run(), YWebDownloader::Result::Cancelled);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(question, "Question|Are you sure you want to cancel the operation?|Yes|No");
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ui.GetProgressWindow(), nullptr);
    EXPECT_TRUE(NothingOpen());

    // The start and the five parts that arrived (Cancel was confirmed
    // during the fifth).
    ASSERT_EQ(ui.seen.size(), 6u);
    const double total = static_cast<double>(Joined(parts.size()).size());
    for (size_t i = 0; i < ui.seen.size(); ++i) {
        EXPECT_TRUE(ui.seen[i].shown) << i;
        EXPECT_EQ(ui.seen[i].caption, "Bundle downloader") << i;
        EXPECT_EQ(ui.seen[i].text, "Downloading files...") << i;
        EXPECT_DOUBLE_EQ(ui.seen[i].value, Joined(i).size() / total) << i;
        // The speed figures follow the fourth part.
        if (i < 5)
            EXPECT_EQ(ui.seen[i].statistics, "") << i;
        else
            EXPECT_EQ(ui.seen[i].statistics.rfind("Speed: ", 0), 0u) << ui.seen[i].statistics;
    }
    EXPECT_NE(ui.seen[5].statistics.find("/s\nDownloaded: 7000 B\nTotal size: 13 kB"), std::string::npos)
        << ui.seen[5].statistics;
    // The resume file holds the two parts that arrived.
    YXmlItem resume;
    YStdFileStream saved(Path("setup/downloader.dat"), YStdFileStream::ReadFlag);
    resume.LoadFromCompressedStream(saved);
    YXmlItem* file = resume.FindSubItem("File");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Utf8(file->GetAttribute("NextPartIndex")), "5");
    EXPECT_TRUE(Read("setup/data.bin") == Joined(5));
}

// The integrity check's and the downloader's progress windows as they look
// in the middle of their runs, pictured at 100 % and 200 %.
TEST(YSetupProgressPictures, IntegrityCheckAndDownload)
{
    YSetupWindowTest ui;
    YProgressWindow::SetClocks(nullptr, [] { return int64_t{1000}; });
    YSetupWindowRoles roles(ui.messages);
    roles.ShowProgress(FromUtf8("Checking installer integrity..."), 3 * 1048576);
    roles.SetProgress(2 * 1048576);
    ASSERT_NE(roles.GetProgressWindow(), nullptr);
    ProgressShown check = Look(roles.GetProgressWindow());
    ui.LivePictures(*roles.GetProgressWindow(), "YSetupIntegrityProgress");
    roles.HideProgress();
    EXPECT_TRUE(check.shown);
    EXPECT_EQ(check.text, "Checking installer integrity...");
    EXPECT_EQ(check.value, 2 * 1048576);

    YWebDownloaderWindow download(ui.messages);
    download.ShowProgress(FromUtf8("Bundle downloader"), FromUtf8("Downloading files..."));
    download.SetRange(13500);
    download.SetValue(7000);
    download.SetStatistics(FromUtf8("Speed: 1 MB/s\nDownloaded: 7000 B\nTotal size: 13 kB"));
    ASSERT_NE(download.GetProgressWindow(), nullptr);
    const ProgressShown fetch = Look(download.GetProgressWindow());
    EXPECT_TRUE(download.GetProgressWindow()->CancelButton().IsVisible());
    ui.LivePictures(*download.GetProgressWindow(), "YWebDownloaderProgress");
    download.HideProgress();
    YProgressWindow::SetClocks(nullptr, nullptr);
    EXPECT_TRUE(fetch.shown);
    EXPECT_EQ(fetch.caption, "Bundle downloader");
    EXPECT_DOUBLE_EQ(fetch.value, 7000.0 / 13500);
    EXPECT_EQ(fetch.statistics, "Speed: 1 MB/s\nDownloaded: 7000 B\nTotal size: 13 kB");
    EXPECT_EQ(download.GetProgressWindow(), nullptr);
    EXPECT_TRUE(ui.windows->Windows().empty());
}

#endif
