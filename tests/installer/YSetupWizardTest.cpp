// The installation wizard driven through the headless window system with
// the skin built into the program: clicks on its buttons and boxes, the
// message windows it opens answered, an installation into the scratch
// folder checked afterwards. Screenshots of every page go to the build tree.
#ifndef _WIN32

#include "framework/core/YFileSystem.h"
#include "framework/core/YGlobalWindows.h"
#include "framework/dialogs/YMessageDialogWindow.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YWindows.h"
#include "framework/graphics/headless/YWindowSystemHeadless.h"
#include "framework/io/YStdFileStream.h"
#include "framework/module/YModuleInstance.h"
#include "framework/styles/YTexturedStyle.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YCheckBox.h"
#include "framework/widgets/YEdit.h"
#include "framework/widgets/YListBox.h"
#include "framework/widgets/YProgressBar.h"
#include "framework/widgets/YStatic.h"
#include "installer/YFileLink.h"
#include "installer/YLargeResourceLibrary.h"
#include "installer/YRegistryKey.h"
#include "installer/YUninstallEntry.h"
#include "installer/interface/YComponentSetupPage.h"
#include "installer/interface/YConfigurationSetupPage.h"
#include "installer/interface/YDirectorySetupPage.h"
#include "installer/interface/YFolderChooserWindow.h"
#include "framework/dialogs/YDirectoryTreeControl.h"
#include "installer/interface/YInfoSetupPage.h"
#include "installer/interface/YLicenceSetupPage.h"
#include "installer/interface/YProcessingSetupPage.h"
#include "installer/interface/YSetupInterface.h"
#include "installer/interface/YSetupWindow.h"
#include "tests/framework/controls/YControlTestSupport.h"
#include "tests/installer/YInstallerTestSupport.h"
#include "tests/installer/YSetupScript.h"
#include "tools/setuppack/YSetupPack.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <condition_variable>
#include <mutex>
#include <chrono>
#include <functional>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Runs the installation wizard on a headless window system and checks what it did. A definition
// text is packed into setup.dat, loaded as the payload and opened as a window; Run then lets a
// list of steps act inside that window's modal loop. A step answers false until the page, button
// or message it needs is there and true once it has acted, so the list gives the order of the
// user's actions. Lambdas take the place of the wizard's services and record calls in the fixture,
// and both they and the payload stream can hold an installation half way.
constexpr char InstallationName[] = "YSetupWizardTest Bundle";
// A folder chosen with Browse; its long name shows while the files are copied.
constexpr char ChosenFolder[] = "Chosen/A folder with a name long enough to be wider than the window when it is shown";

// "@" stands for the scratch folder.
std::string Definition(const std::string& extraFiles = std::string(),
                       const std::string& mainDestination = " destination=\"{destination}\"",
                       const std::string& configurations = std::string())
{
    // Tests index into this text, so its order matters: the directory rows are 0 destination, 1
    // plugins and 2 extras. General is required and not offered as a choice, which leaves Plug-ins
    // as item 0 and Extras as item 1. The plug-in default lies under @/Missing, which SetUp does
    // not create, while its nested default lies under @/VstPlugins, which SetUp does. Components
    // from extraFiles follow Extras and so take the indices after it.
    return R"(<?xml version="1.0" encoding="utf-8"?>
<install name="Wizard Bundle 5" installationname=")" + std::string(InstallationName) + R"(" id="Wizard5" updateaddress="127.0.0.1:1">
  <onstart>
    <info title="Welcome">&lt;p&gt;This installs the &lt;b&gt;Wizard Bundle&lt;/b&gt;.</info>
    <execute destination="@/started.txt" wait="1"/>
    <info title="Before you go on">&lt;p&gt;Close your hosts first.</info>
  </onstart>
  <licence source="licence.txt" agreetext="I accept the &lt;b&gt;terms&lt;/b&gt;."/>
  <configuration id="full" name="Full">Everything, with the extras.</configuration>)" + configurations + R"(
  <configuration id="small" name="Small">Only what is needed.</configuration>
  <configuration id="other" name="Other system" windows="0">Never listed.</configuration>
  <directory id="destination" name="Destination folder" default="@/Program Files/Wizard">The documentation and the uninstaller.</directory>
  <directory id="plugins" name="Plug-in folder" default="@/Missing/Plugins/Wizard">Where hosts look for plug-ins.<default>@/VstPlugins/Wizard</default></directory>
  <directory id="extras" name="Extras folder" default="@/Extras">Only for the extras.</directory>
  <files name="General")" + mainDestination + R"( required="1">
    <file name="licence.txt" op="create" update="1" source="licence.txt"/>
  </files>
  <files name="Plug-ins" destination="{plugins}" configurations="full,small">The plug-ins.
    <file name="Effect.dll" op="create" update="1" source="Effect.dll"/>
    <copy name="Other system copy" destination="{extras}/never" windows="0"/>
  </files>
  <files name="Extras" destination="{extras}" configurations="full">Sample presets.
    <file name="extra.txt" op="create" update="1" source="extra.txt"/>
  </files>)" + extraFiles + R"(
  <shortcutdirectory name=")" + std::string(InstallationName) + R"(">
    <shortcut name="Uninstall" preset="uninstall">Remove the bundle</shortcut>
  </shortcutdirectory>
  <onsuccess>
    <info type="success"/>
    <execute destination="@/readme.txt">Show the &lt;b&gt;read-me&lt;/b&gt;</execute>
    <execute destination="http://127.0.0.1/web">Visit the web site</execute>
  </onsuccess>
  <onerror><info type="error"/></onerror>
  <onabort><info type="abort"/></onabort>
</install>
)";
}

std::string Replace(std::string text, const std::string& folder)
{
    // The search goes on behind the inserted folder, so an "@" inside the folder's own name is not
    // replaced again and the loop ends. With the folder "/tmp/a", "@/Extras" becomes
    // "/tmp/a/Extras" and the next search starts at index 6, the slash before "Extras".
    for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + folder.size()))
        text.replace(at, 1, folder);
    return text;
}

// The payload file, whose reading stops when an entry is opened for the
// given time after Arm, until Release: the installation thread waits there
// in the middle of its run.
class HeldPayload : public YStream
{
public:
    explicit HeldPayload(const YString& path) : file(path, YStdFileStream::ReadFlag) {}
    // Counting starts with this call, so the seeks made while the payload was loaded and the pages
    // were built do not use up the number. Arm(4) lets three more seeks pass and holds the fourth.
    // Zero leaves the stream unarmed, as Seek counts down only from a positive value.
    void Arm(int32_t openings)
    {
        std::lock_guard<std::mutex> hold(mutex);
        remaining = openings;
    }
    bool IsHeld()
    {
        // A step polls this while another thread may be waiting in Seek. Seek sets the flag before
        // its wait and clears it afterwards, both under this mutex, so true means that the reading
        // thread has really arrived at the hold.
        std::lock_guard<std::mutex> hold(mutex);
        return held;
    }
    void Release()
    {
        std::lock_guard<std::mutex> hold(mutex);
        // The flag is never set back, so a stream holds at most once: a later Arm would find it
        // set and pass without waiting. A second Release changes nothing, which lets both a step
        // and TearDown call it.
        released = true;
        changed.notify_all();
    }
    // Reads, like the position and size queries below, go straight to the file. Only Seek can
    // block, so the hold falls between two entries, before a byte of the next one is read.
    int32_t Read(void* buffer, int32_t count) override { return file.Read(buffer, count); }
    // An entry is opened by a seek to its start.
    void Seek(int64_t offset, int32_t origin) override
    {
        {
            // A unique_lock is needed because the wait has to give the mutex up while it sleeps.
            // If it were kept, IsHeld and Release would block on it and the hold could not be
            // ended.
            std::unique_lock<std::mutex> hold(mutex);
            // After Arm(4) the seeks bring the counter to 3, 2, 1 and 0, and the one that reaches
            // 0 waits. From then on the first condition fails, so later seeks pass without
            // counting below zero.
            if (remaining > 0 && --remaining == 0) {
                held = true;
                // The predicate covers a wake-up without a notification, and a Release that came
                // before this seek, in which case the wait ends at once.
                changed.wait(hold, [this] { return released; });
                held = false;
            }
        }
        // The inner block has ended, so the mutex is free again here. It protects the counter and
        // the flags, while the file itself is left to the thread that reads it.
        file.Seek(offset, origin);
    }
    int64_t GetPosition() override { return file.GetPosition(); }
    int64_t GetSize() override { return file.GetSize(); }
    bool IsAtEnd() override { return file.IsAtEnd(); }
    bool IsReady() override { return file.IsReady(); }

private:
    YStdFileStream file;
    std::mutex mutex;
    std::condition_variable changed;
    int32_t remaining = 0;
    bool held = false;
    bool released = false;
};

} // namespace

// The fixture owns the chain a test builds: the window over the payload, and the payload over
// heldPayload when its reading is to be held. A test that opens a second wizard resets window
// first, because Load replaces the payload the old one was built on. Services a test changes have
// to be set before Open hands them to the window.
class YSetupWizardTest : public YSystemScratchFolder
{
protected:
    void SetUp() override
    {
        YSystemScratchFolder::SetUp();
        // This raw pointer goes to YSetupInterface below and is kept for injecting clicks and
        // keys. Nothing in the fixture deletes it, and it is not to be used once TearDown has
        // reset userInterface.
        system = new YWindowSystemHeadless();
        system->SetWorkArea(YRect{0, 0, 2000, 1400});
        YTexturedStyle* style = nullptr;
        // At the normal size no style is made and the interface gets a null pointer. Only the
        // larger size creates the module here, and ownsModule makes TearDown destroy it again.
        if (scale != 1.0) {
            // The built-in skin at a larger size factor: the module that
            // carries it first, then the style made from it.
            YCreateModuleInstance();
            YGetModule()->Initialize();
            ownsModule = true;
            style = new YTexturedStyle();
            style->LoadDefaultResources();
            YXmlItem configuration("StyleConfiguration");
            configuration.SetAttributeDouble("ResizeX", scale);
            configuration.SetAttributeDouble("ResizeY", scale);
            // The qualified name calls the base class's function itself, without virtual dispatch.
            // The size factors are applied before LoadDefinition runs, so the style already has
            // them when its definition is loaded.
            style->YBaseStyle::ApplyConfiguration(configuration);
            style->LoadDefinition(nullptr);
        }
        userInterface = std::make_unique<YSetupInterface>(system, style);
        Write("src/licence.txt", "Licence of the Wizard Bundle\n\n1. You may use it.\n");
        // Together with the two letters this makes 5002 bytes, far more than the licence and the
        // extras. PictureTheRunningInstallation relies on that size: a samples file of 5000 bytes
        // balances it, which puts the held installation near the middle.
        Write("src/Effect.dll", "MZ" + RandomBytes(5000, 3));
        Write("src/extra.txt", "extras\n");
        Write("setup-image.exe", "MZ setup program");
        Write("readme.txt", "read me");
        Write("started.txt", "started");
        Write("VstPlugins/placeholder", "");
        // The start-menu folder of the test bundle is worked out once, for the check of the
        // uninstall link and for the removal in TearDown.
        menu = Utf8(YJoinPath(YGetSystemPath(YCommonPrograms), InstallationName));
        // Nothing is started: each call is kept as one string, the file, then each argument after
        // a space, then " (waited)" if the wizard asked to wait. An uninstaller called with one
        // argument gives "<scratch>/old/setup.exe uninstall (waited)". A null argument list is
        // allowed and adds nothing.
        services.execute = [this](const YString& file, const YStringList* arguments, const YString&, bool wait) {
            std::string call = Utf8(file);
            for (int32_t i = 0; arguments != nullptr && i < arguments->Count(); ++i)
                call += " " + Utf8((*arguments)[i]);
            executed.push_back(call + (wait ? " (waited)" : ""));
        };
        services.programImage = [this]() -> std::unique_ptr<YStream> {
            // While holdImage is set, the installation stays in this loop, so the processing page
            // remains up long enough to be checked and pictured. The flag is atomic because a step
            // clears it while the installation's thread keeps reading it.
            while (holdImage.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return std::make_unique<YStdFileStream>(Path("setup-image.exe"), YStdFileStream::ReadFlag);
        };
        // Answers as if the user had confirmed ChosenFolder, and keeps the folder that browsing
        // started from so that a test can check it. A test that wants the real chooser window sets
        // this service to null.
        services.chooseFolder = [this](YControl&, const YString& start, YString& chosen) {
            browsedFrom = Utf8(start);
            chosen = Path(ChosenFolder);
            return true;
        };
    }
    void TearDown() override
    {
        // The script stops first, so that no step can run against a window that is being taken
        // down.
        script.Stop();
        // If a test ended early, the installation thread may still be waiting in Seek. It is
        // released before the window goes, because nobody would be left to wake it afterwards.
        if (heldPayload != nullptr)
            heldPayload->Release();
        // The order follows what was built on what: the window before its payload, both before the
        // interface, and the module last because the larger style was loaded from its resources.
        // heldPayload is not reset here; it is a member declared before payload, so it outlives
        // the library that reads from it.
        window.reset();
        payload.reset();
        userInterface.reset();
        if (ownsModule)
            YDestroyModuleInstance();
        std::filesystem::remove_all(std::filesystem::u8path(menu));
        YSystemScratchFolder::TearDown();
    }

    // Packs the definition with the sources under src/ into setup.dat.
    void Pack(const std::string& definition)
    {
        // Path() without a name is the scratch folder, which replaces each "@". The sources under
        // src/ must have been written by now, since packing reads them, and a second call writes
        // setup.dat anew.
        Write("def.xml", Replace(definition, Utf8(Path())));
        YSetupPackOptions options;
        options.definition = Path("def.xml");
        options.sourceFolder = Path("src");
        options.output = Path("setup.dat");
        YSetupPack(options);
    }
    void Load(const std::string& definition)
    {
        Pack(definition);
        payload = std::make_unique<YLargeResourceLibrary>();
        payload->LoadFile(Path("setup.dat"));
    }
    // The wizard over a payload whose reading can be held.
    YSetupWindow& OpenHeld(const std::string& definition)
    {
        Pack(definition);
        // The stream can be opened only after Pack has written setup.dat. It is kept as a member
        // because the library gets it by reference and still reads from it during the
        // installation.
        heldPayload = std::make_unique<HeldPayload>(Path("setup.dat"));
        payload = std::make_unique<YLargeResourceLibrary>();
        payload->Load(*heldPayload);
        window = std::make_unique<YSetupWindow>(*payload, services);
        return *window;
    }
    // The processing page pictured while the installation thread waits
    // before its last file, half of the bytes copied.
    void PictureTheRunningInstallation()
    {
        // The samples must exist before OpenHeld packs the sources. Their component is added after
        // Extras and belongs to "full", the configuration this run keeps, so they are copied last,
        // after the licence, the plug-in and the extras.
        Write("src/samples.bin", RandomBytes(5000, 6));
        YSetupWindow& wizard = OpenHeld(Definition(R"(
  <files name="Samples" destination="{extras}" configurations="full">
    <file name="samples.bin" op="create" update="1" source="samples.bin"/>
  </files>)"));
        std::string status, file;
        double total = -1;
        const int32_t result = Run(ToConfiguration({
            ClickButton("Next"),
            OnPage("components"),
            ClickButton("Next"),
            OnPage("directories"),
            [&] {
                // The fourth entry is the samples.
                heldPayload->Arm(4);
                return true;
            },
            ClickButton("Next"),
            [&] { return heldPayload->IsHeld() && wizard.GetCurrentPage() != nullptr &&
                         Utf8(wizard.GetCurrentPage()->GetID()) == "processing"; },
            [&] {
                // The texts and the bar are read while the installation thread waits, so they
                // stand still. Values are only collected here and compared after the run.
                auto* statusText = static_cast<YStatic*>(FindControl(wizard, "Info"));
                auto* fileText = static_cast<YStatic*>(FindControl(wizard, "FileInfo"));
                status = Utf8(statusText->GetContent().GetText());
                file = Utf8(fileText->GetContent().GetText());
                total = static_cast<YProgressBar*>(FindControl(wizard, "TotalProgess"))->GetValue();
                // The rows laid out before the texts came hold them whole.
                for (YStatic* text : {statusText, fileText}) {
                    int32_t width = 0, height = 0;
                    text->GetContentSize(width, height);
                    EXPECT_GE(text->GetCurrentHeight(), height) << Utf8(text->GetID());
                }
                return true;
            },
            Shot("processing-running"),
            [&] {
                heldPayload->Release();
                return true;
            },
            OnPage("onsuccess"),
            ClickButton("Exit"),
        }));
        EXPECT_EQ(result, YSetupWindow::ResultLeft);
        EXPECT_EQ(status, "Copying files...");
        EXPECT_NE(file.find("samples.bin ("), std::string::npos) << file;
        // The sources hold 49, 5002, 7 and 5000 bytes. With the samples still to come, 5058 of
        // 10058 bytes are copied, about 0.503, and the bounds leave a tenth of the bar on either
        // side.
        EXPECT_GT(total, 0.4);
        EXPECT_LT(total, 0.6);
        // Comparing inside EXPECT_TRUE keeps 5000 random bytes out of the output when the files
        // differ; EXPECT_EQ would print both.
        EXPECT_TRUE(Read("Extras/samples.bin") == Read("src/samples.bin"));
    }
    YSetupWindow& Open(const std::string& definition)
    {
        // A second Open in one test needs window to be reset first: Load destroys the old payload
        // before the new window takes the old one's place.
        Load(definition);
        window = std::make_unique<YSetupWindow>(*payload, services);
        return *window;
    }
    // Runs the window modally with the steps; the modal result.
    int32_t Run(std::vector<Script::Step> steps)
    {
        // The script has to be started first, because RunModal returns only when the wizard closes
        // and the steps run inside its loop. Done then shows whether the wizard closed before the
        // last step, and the failure names the step it had reached.
        script.Start(userInterface->GetWindows(), *system, std::move(steps));
        const int32_t result = YSetupInterface::RunModal(*window);
        EXPECT_TRUE(script.Done()) << "the wizard closed at step " << script.next;
        return result;
    }

    // The newest top-level window (a message window while one is open).
    YWindow* Newest() const { return NewestWindow(userInterface->GetWindows()); }
    void Click(YControl& control) { ClickControl(*system, control); }
    // Replaces the text of a path field as a user does: a click into it,
    // End, Backspace over the old text, then the new one typed.
    Script::Step TypePath(YEdit& edit, const std::string& text)
    {
        return [this, &edit, text] {
            // The window is looked up when the step runs, not when the list is built. Callers
            // follow this step with one that waits for the new text, since the keys are injected
            // here and the field shows their effect later.
            YWindowClient* native = window->GetNativeWindow();
            Click(edit);
            // The length is taken once, before any key can change the text. The loop sends one key
            // more than that: for a text of three characters End and three Backspaces, for an
            // empty field End alone.
            const int32_t old = edit.GetText().Length();
            for (int32_t i = 0; i <= old; ++i) {
                const uint32_t key = i == 0 ? 35u : 8u; // End, then Backspace
                system->InjectKey(native, YWindowSystemHeadless::MsgKeyDown, key);
                system->InjectKey(native, YWindowSystemHeadless::MsgKeyUp, key);
            }
            // One byte becomes one UTF-16 unit, so the path has to be ASCII. The cast through
            // unsigned char keeps a byte above 127 from being sign-extended.
            for (char c : text)
                system->InjectCharacter(native, static_cast<char16_t>(static_cast<unsigned char>(c)));
            return true;
        };
    }
    Script::Step ClickButton(const char* id)
    {
        return [this, id] {
            // The cast is unchecked, so the id has to name a button. A button that is missing,
            // hidden or disabled makes the step try again. As "Next" exists on page after page,
            // lists put OnPage in front of it; otherwise the click could land on the page before
            // the intended one.
            auto* button = static_cast<YButton*>(FindControl(*window, id));
            if (button == nullptr || !button->IsShowing() || !button->IsEnabled())
                return false;
            Click(*button);
            return true;
        };
    }
    // Answers the message window on top: its button of the index.
    Script::Step Answer(int32_t button, std::string* message = nullptr)
    {
        // Needs only the window manager and not the fixture's window, so it also answers a
        // question that comes while the wizard is still being constructed. In the yes-or-no
        // questions index 0 is "Yes" and 1 is "No". The text is taken before the click that
        // answers the message.
        return [this, button, message] {
            auto* dialog = WaitingMessageWindow(userInterface->GetWindows());
            if (dialog == nullptr)
                return false;
            if (message != nullptr)
                *message = Utf8(dialog->GetMessage().GetContent().GetText());
            Click(dialog->GetButton(button));
            return true;
        };
    }
    Script::Step OnPage(const char* id, std::function<void()> check = {})
    {
        return [this, id, check] {
            YSetupPage* page = window->GetCurrentPage();
            // The page's id alone is not enough. The wizard must also be the newest window, so no
            // message is waiting on top of it, and its controls must be placed, so that the click
            // of a following step finds their final positions.
            if (page == nullptr || Utf8(page->GetID()) != id || Newest() != window.get() || !window->IsTreePlaced())
                return false;
            // The check runs once, when the page has been reached. A failed ASSERT inside it
            // leaves only the check, and the step still answers true, so the script goes on and
            // the wizard can be closed.
            if (check)
                check();
            return true;
        };
    }
    // A picture of the wizard, or of the newest window with `newest`.
    Script::Step Shot(const char* name, bool newest = false)
    {
        return [this, name, newest] {
            // This step never waits: it pictures whatever is there. A step that makes sure of the
            // right window has to come before it, above all with newest, which would otherwise
            // take the wizard itself.
            YWindow* shown = newest ? Newest() : window.get();
            shown->PlaceTree();
            YBitmap picture(shown->GetCurrentWidth(), shown->GetCurrentHeight());
            shown->PaintTree(picture);
            // Makes the whole picture opaque, whatever alpha the painting left behind.
            picture.SetAlpha(255);
            const std::filesystem::path folder = std::filesystem::current_path() / "screenshots";
            std::filesystem::create_directories(folder);
            // The size is part of the name because both fixtures take pictures under the same
            // names, such as "configuration" and "processing-running". Without it one run would
            // overwrite the other's files.
            const std::string file = std::string("wizard-") + name + (scale == 1.0 ? "-1.0" : "-2.0") + ".png";
            picture.SavePNGToFile(FromUtf8((folder / file).generic_string()));
            return true;
        };
    }
    // The steps from the first page to the configuration page, the licence
    // accepted on the way.
    std::vector<Script::Step> ToConfiguration(std::vector<Script::Step> then)
    {
        // OnPage("onstart") stands here twice because the definition has two information items on
        // one page, with an action between them, so it takes two clicks on "Next" to leave it.
        std::vector<Script::Step> steps = {
            OnPage("onstart"), ClickButton("Next"), OnPage("onstart"), ClickButton("Next"), OnPage("licence"),
            [this] {
                // The box is set by code and not by a click, so UpdateButtons is called as well to
                // bring "Next" in line with it. Tests that click the box instead wait until "Next"
                // is enabled.
                auto* licence = static_cast<YLicenceSetupPage*>(FindControl(*window, "licence"));
                licence->GetAgreement().SetCheck(int8_t{1});
                licence->UpdateButtons();
                return true;
            },
            ClickButton("Next"), OnPage("configuration")};
        steps.insert(steps.end(), then.begin(), then.end());
        return steps;
    }
    // Looks only below the default destination. A test that types another folder has to look for
    // the state file there.
    bool Installed() const { return Exists("Program Files/Wizard/setup.state"); }
    bool RegistryEntryExists() const
    {
        // FindInstalledFolder reports a missing entry by throwing a YException, which is turned
        // into false here. An exception of another type still reaches the test.
        try {
            YUninstallEntry::FindInstalledFolder(InstallationName);
            return true;
        } catch (const YException&) {
            return false;
        }
    }

    // Read in SetUp, so a derived fixture has to set it before it calls the base class's SetUp.
    double scale = 1.0;
    bool ownsModule = false;
    YWindowSystemHeadless* system = nullptr;
    std::unique_ptr<YSetupInterface> userInterface;
    // Declared before payload and window because members are destroyed in reverse order: the
    // stream has to outlive the library loaded from it.
    std::unique_ptr<HeldPayload> heldPayload;
    std::unique_ptr<YLargeResourceLibrary> payload;
    std::unique_ptr<YSetupWindow> window;
    YSetupWindowServices services;
    Script script;
    std::vector<std::string> executed;
    std::string browsedFrom;
    std::atomic<bool> holdImage{false};
    std::string menu;
};

// Every page in turn, with the choices a user makes, into the scratch folder.
TEST_F(YSetupWizardTest, InstallsThroughEveryPage)
{
    YSetupWindow& wizard = Open(Definition());
    ASSERT_EQ(Utf8(wizard.GetCurrentPage()->GetID()), "onstart");
    // The pages are built together with the window, so the later ones can be looked up before the
    // run, and the references stay good for the steps below.
    auto& licence = *static_cast<YLicenceSetupPage*>(FindControl(wizard, "licence"));
    auto& components = *static_cast<YComponentSetupPage*>(FindControl(wizard, "components"));
    auto& directories = *static_cast<YDirectorySetupPage*>(FindControl(wizard, "directories"));
    auto& success = *static_cast<YInfoSetupPage*>(FindControl(wizard, "onsuccess"));
    // Set before the run starts, so that the installation cannot finish before the processing page
    // has been seen and pictured. The step after that picture clears it.
    holdImage = true;
    const int32_t result = Run({
        OnPage("onstart",
               [&] {
                   EXPECT_EQ(Utf8(system->GetNativeCaption(wizard.GetNativeWindow())), "Wizard Bundle 5 installer");
                   EXPECT_FALSE(wizard.GetPreviousButton().IsEnabled());
                   EXPECT_TRUE(wizard.GetNextButton().IsEnabled());
                   EXPECT_TRUE(executed.empty());
               }),
        Shot("onstart"),
        ClickButton("Next"),
        // The second item of the same page; the execute item between ran.
        [&] { return !executed.empty(); },
        OnPage("onstart", [&] { EXPECT_EQ(executed, std::vector<std::string>{Utf8(Path("started.txt")) + " (waited)"}); }),
        ClickButton("Next"),
        OnPage("licence",
               [&] {
                   EXPECT_FALSE(wizard.GetNextButton().IsEnabled());
                   EXPECT_TRUE(wizard.GetPreviousButton().IsEnabled());
               }),
        Shot("licence"),
        [&] {
            Click(licence.GetAgreement());
            return true;
        },
        [&] { return wizard.GetNextButton().IsEnabled(); },
        ClickButton("Next"),
        OnPage("configuration",
               [&] {
                   EXPECT_NE(FindControl(wizard, "full"), nullptr);
                   EXPECT_NE(FindControl(wizard, "small"), nullptr);
                   EXPECT_EQ(FindControl(wizard, "other"), nullptr);
               }),
        Shot("configuration"),
        [&] {
            Click(*FindControl(wizard, "small"));
            return true;
        },
        [&] { return static_cast<YCheckBox*>(FindControl(wizard, "small"))->GetCheck() == YCheckBox::On; },
        ClickButton("Next"),
        // "Small" leaves the extras out; the other system's copy is never listed.
        OnPage("components",
               [&] {
                   // Two items, not three: General is required and has no choice. Item 0 is
                   // Plug-ins, which belongs to "small", and item 1 is Extras, which belongs only
                   // to "full".
                   ASSERT_EQ(components.GetItemCount(), 2);
                   EXPECT_TRUE(components.IsSelected(0));
                   EXPECT_FALSE(components.IsSelected(1));
                   EXPECT_FALSE(components.GetList().IsVisible());
               }),
        Shot("components"),
        ClickButton("Next"),
        // The extras folder is not needed; the plug-in folder falls back to
        // the alternative that exists.
        OnPage("directories",
               [&] {
                   const auto& rows = directories.GetRows();
                   // A failed ASSERT leaves this lambda, which keeps the rows below from being
                   // indexed when there are fewer than three. Row 2 exists but is hidden, because
                   // Extras, the component that uses it, is off.
                   ASSERT_EQ(rows.size(), 3u);
                   EXPECT_TRUE(rows[0].container->IsVisible());
                   EXPECT_TRUE(rows[1].container->IsVisible());
                   EXPECT_FALSE(rows[2].container->IsVisible());
                   EXPECT_EQ(Utf8(rows[0].edit->GetText()), Utf8(Path("Program Files/Wizard")));
                   EXPECT_EQ(Utf8(rows[1].edit->GetText()), Utf8(Path("VstPlugins/Wizard")));
               }),
        Shot("directories"),
        TypePath(*directories.GetRows()[0].edit, Utf8(Path("Program Files/Typed"))),
        [&] { return Utf8(directories.GetRows()[0].edit->GetText()) == Utf8(Path("Program Files/Typed")); },
        [&] {
            // The chooseFolder service answers at once with ChosenFolder. The row then shows that
            // folder with "/Wizard" behind it, since browsing keeps the last part of the old path.
            Click(*FindControl(wizard, "pluginsbrowse"));
            return true;
        },
        [&] { return Utf8(directories.GetRows()[1].edit->GetText()) == Utf8(Path(ChosenFolder + std::string("/Wizard"))); },
        ClickButton("Next"),
        OnPage("processing",
               [&] {
                   EXPECT_FALSE(wizard.GetNextButton().IsEnabled());
                   EXPECT_FALSE(wizard.GetPreviousButton().IsEnabled());
                   EXPECT_FALSE(wizard.GetExitButton().IsVisible());
               }),
        Shot("processing"),
        [&] {
            holdImage = false;
            return true;
        },
        OnPage("onsuccess",
               [&] {
                   EXPECT_FALSE(wizard.GetNextButton().IsVisible());
                   EXPECT_FALSE(wizard.GetPreviousButton().IsVisible());
                   EXPECT_TRUE(wizard.GetExitButton().IsVisible());
                   // Long file names shown while installing leave the window's size alone.
                   EXPECT_EQ(wizard.GetCurrentWidth(), YSetupWindow::DefaultWidth);
                   EXPECT_LE(wizard.GetExitButton().GetWindowX() + wizard.GetExitButton().GetCurrentWidth(),
                             wizard.GetCurrentWidth());
               }),
        Shot("onsuccess"),
        // The read-me is switched off; the web address stays on.
        [&] {
            EXPECT_EQ(success.GetBoxes().size(), 3u);
            if (success.GetBoxes().size() == 3u)
                Click(*success.GetBoxes()[1].first);
            return true;
        },
        [&] { return success.GetBoxes()[1].first->GetCheck() == YCheckBox::Off; },
        ClickButton("Exit"),
    });
    EXPECT_EQ(result, YSetupWindow::ResultLeft);
    EXPECT_EQ(browsedFrom, Utf8(Path("VstPlugins/Wizard")));
    // The first entry comes from the welcome page and the second from leaving the success page.
    // The read-me is missing because its box was switched off, and the web address has no
    // "(waited)" because its item does not ask to wait.
    EXPECT_EQ(executed, (std::vector<std::string>{Utf8(Path("started.txt")) + " (waited)", "http://127.0.0.1/web"}));

    // Files where the pages put them; the unselected extras nowhere.
    EXPECT_EQ(Tree(Native("Program Files")),
              (std::set<std::string>{"Typed/", "Typed/licence.txt", "Typed/setup.exe", "Typed/setup.state"}));
    EXPECT_EQ(Read("Program Files/Typed/setup.exe"), "MZ setup program");
    EXPECT_EQ(Read(ChosenFolder + std::string("/Wizard/Effect.dll")), Read("src/Effect.dll"));
    EXPECT_TRUE(Tree(Native("Extras")).empty());
    EXPECT_EQ(Utf8(wizard.installedSetupProgram), Utf8(Path("Program Files/Typed/setup.exe")));

    // The state keeps the choices.
    YXmlItem state;
    state.LoadFromFile(Path("Program Files/Typed/setup.state"));
    EXPECT_EQ(Utf8(state.GetAttribute("mainpath")), Utf8(Path("Program Files/Typed")));
    EXPECT_EQ(Utf8(state.GetAttribute("adminrights")), "1");
    EXPECT_EQ(Utf8(state.FindSubItem("executeupdate")->GetAttribute("enabled")), "0");
    std::vector<std::string> enabled;
    // Collects the flags of the components in the order of the definition: General and Plug-ins
    // are on, Extras is off. The other sub-items of the state are skipped by name.
    for (int32_t i = 0; i < state.GetSubItemCount(); ++i)
        if (Utf8(state.GetSubItem(i)->name) == "files")
            enabled.push_back(Utf8(state.GetSubItem(i)->GetAttribute("enabled")));
    EXPECT_EQ(enabled, (std::vector<std::string>{"1", "1", "0"}));

    // The uninstall entry (the registry stand-in's file) and the start-menu link.
    EXPECT_EQ(Utf8(YUninstallEntry::FindInstalledFolder(InstallationName)), Utf8(Path("Program Files/Typed")));
    YFileLinkInfo link;
    ASSERT_TRUE(YReadFileLink(FromUtf8(menu + "/Uninstall.lnk"), link));
    EXPECT_EQ(Utf8(link.arguments), "uninstall");

    // Everything written lies in the scratch folder: the system folders and
    // the registry file the tests point there, and the chosen folders.
    EXPECT_EQ(menu.rfind(Utf8(Path()), 0), 0u);
    EXPECT_TRUE(Exists("registry.xml"));
}

// "Exit" asks first; "No" keeps the page, "Yes" shows the abort page, whose
// "Exit" closes the wizard. Nothing is installed.
TEST_F(YSetupWizardTest, ExitAsksAndAbortsWithoutInstalling)
{
    // The first answer is "No" and leads back to the licence page; the second is "Yes" and leads
    // to the abort page. There "Exit" closes the wizard without a further question, so no third
    // answer is listed.
    YSetupWindow& wizard = Open(Definition());
    std::string question;
    const int32_t result = Run({
        OnPage("onstart"),
        ClickButton("Next"),
        OnPage("onstart"),
        ClickButton("Next"),
        OnPage("licence"),
        ClickButton("Exit"),
        Answer(1, &question),
        OnPage("licence"),
        ClickButton("Exit"),
        Answer(0),
        OnPage("onabort",
               [&] {
                   EXPECT_FALSE(wizard.GetNextButton().IsVisible());
                   EXPECT_FALSE(wizard.GetPreviousButton().IsVisible());
                   EXPECT_EQ(Utf8(static_cast<YInfoSetupPage*>(FindControl(wizard, "onabort"))
                                      ->GetTitle()
                                      .GetMarkup()),
                             "<left><l1><cred>Installation has been aborted.</left><p>");
               }),
        Shot("onabort"),
        ClickButton("Exit"),
    });
    EXPECT_EQ(result, YSetupWindow::ResultLeft);
    EXPECT_EQ(question, "Are you sure you want to exit the installation.");
    EXPECT_FALSE(Installed());
    EXPECT_FALSE(RegistryEntryExists());
    EXPECT_FALSE(Exists("Program Files"));
}

// A run that fails shows its message, then the error page; no state is saved.
// Both a failure of the definition and one that is no YException end there.
TEST_F(YSetupWizardTest, FailedInstallationEndsOnTheErrorPage)
{
    struct Case
    {
        const char* name;
        bool throwsOther;
        const char* message;
    };
    for (const Case& c : {Case{"missing destination", false, "Could not find required attribute (destination)."},
                          Case{"unexpected failure", true,
                               "The installation has stopped because of an unexpected error."}}) {
        SCOPED_TRACE(c.name);
        // Both cases share one scratch folder, so what the case before may have left under the
        // destination is removed first.
        std::filesystem::remove_all(Native("Program Files"));
        // The replaced service is not put back, so the case that sets it has to be the last one.
        // It must also be in place before Open, which passes the services to the window.
        if (c.throwsOther)
            services.programImage = []() -> std::unique_ptr<YStream> { throw std::runtime_error("bad"); };
        // Without a destination the required component stops the run.
        YSetupWindow& wizard = Open(c.throwsOther ? Definition() : Definition(std::string(), std::string()));
        EXPECT_FALSE(Exists("Program Files/Wizard/licence.txt"));
        std::string message;
        std::vector<Script::Step> steps = ToConfiguration({ClickButton("Next"), OnPage("components"), ClickButton("Next")});
        // The missing destination already stops the directory page, which
        // asks every enabled component where it goes.
        if (c.throwsOther) {
            steps.push_back(OnPage("directories"));
            steps.push_back(ClickButton("Next"));
        }
        // This step waits until the message window is there, because the picture after it does not
        // wait and would show the wizard instead.
        for (Script::Step step : {Script::Step([this] {
                                      return WaitingMessageWindow(userInterface->GetWindows()) != nullptr;
                                  }),
                                  Shot("errormessage", true), Answer(0, &message),
                                  OnPage("onerror", [&] { EXPECT_FALSE(wizard.GetNextButton().IsVisible()); }),
                                  Shot("onerror"), ClickButton("Exit")})
            steps.push_back(step);
        const int32_t result = Run(std::move(steps));
        EXPECT_EQ(result, YSetupWindow::ResultLeft);
        EXPECT_EQ(message, c.message);
        EXPECT_FALSE(Installed());
        EXPECT_TRUE(wizard.installedSetupProgram.IsEmpty());
        // Closes this case's window before the next Open replaces the payload it was built on.
        window.reset();
    }
}

// Going back re-enters the pages: an information page starts again at its
// first item (running its actions again), the directory page restores the
// default paths over what was typed.
TEST_F(YSetupWizardTest, BackAndForthReappliesThePages)
{
    // The action of the welcome page serves as a counter. It has run once on the way in and not
    // again when the page is entered backwards, and the next click on "Next" brings the count to
    // 2. "Elsewhere" is only typed and never installed to, so the folder must not appear.
    YSetupWindow& wizard = Open(Definition());
    auto& onstart = *static_cast<YInfoSetupPage*>(FindControl(wizard, "onstart"));
    auto& directories = *static_cast<YDirectorySetupPage*>(FindControl(wizard, "directories"));
    const std::string welcome = "<left><l1><cred>Welcome</left><p>";
    const int32_t result = Run(ToConfiguration({
        ClickButton("Next"),
        OnPage("components"),
        ClickButton("Next"),
        OnPage("directories"),
        TypePath(*directories.GetRows()[0].edit, Utf8(Path("Elsewhere"))),
        [&] { return Utf8(directories.GetRows()[0].edit->GetText()) == Utf8(Path("Elsewhere")); },
        ClickButton("Prev"),
        OnPage("components"),
        ClickButton("Next"),
        OnPage("directories",
               [&] { EXPECT_EQ(Utf8(directories.GetRows()[0].edit->GetText()), Utf8(Path("Program Files/Wizard"))); }),
        ClickButton("Prev"),
        OnPage("components"),
        ClickButton("Prev"),
        OnPage("configuration"),
        ClickButton("Prev"),
        OnPage("licence"),
        ClickButton("Prev"),
        // Entered backwards, the welcome page shows its first item and has
        // run nothing yet; its second "Next" runs the action a second time.
        OnPage("onstart",
               [&] {
                   EXPECT_EQ(Utf8(onstart.GetTitle().GetMarkup()), welcome);
                   EXPECT_EQ(executed.size(), 1u);
               }),
        ClickButton("Next"),
        [&] { return executed.size() == 2; },
        OnPage("onstart", [&] { EXPECT_NE(Utf8(onstart.GetTitle().GetMarkup()), welcome); }),
        ClickButton("Exit"),
        Answer(0),
        OnPage("onabort"),
        ClickButton("Exit"),
    }));
    EXPECT_EQ(result, YSetupWindow::ResultLeft);
    EXPECT_FALSE(Exists("Elsewhere"));
}

// Earlier products whose uninstaller exists are named in one question and,
// when the user agrees, removed one after the other before the wizard opens.
TEST_F(YSetupWizardTest, EarlierProductsAreRemovedWhenTheUserAgrees)
{
    Write("old/setup.exe", "MZ old");
    for (const char* name : {"Old Bundle", "Stale Bundle"}) {
        YXmlItem old("install");
        old.SetAttribute("name", name);
        // Both products get an uninstall entry, but only the program of "Old Bundle" was written
        // above; the one of "Stale Bundle" points into a folder that does not exist. "Missing
        // Bundle" in the definition has no entry at all. The question should therefore name "Old
        // Bundle" alone.
        YUninstallEntry::Write(old, Path(std::string(name) == "Old Bundle" ? "old/setup.exe" : "gone/setup.exe"));
    }
    std::string definition = Definition();
    const std::string removals = "<uninstall>Missing Bundle</uninstall><uninstall>Stale Bundle</uninstall>"
                                 "<uninstall>Old Bundle</uninstall>";
    definition.insert(definition.find("<onstart>"), removals);
    // Both passes find the same entries: "No" removes nothing, and after "Yes" the execute service
    // only records the call. That is why the question has the same text each time and the entries
    // are deleted by hand after the loop.
    for (bool agree : {false, true}) {
        SCOPED_TRACE(agree ? "Yes" : "No");
        executed.clear();
        std::string question;
        // The question comes while the window is being built.
        script.Start(userInterface->GetWindows(), *system, {Answer(agree ? 0 : 1, &question)});
        // Building the window already opens the question, so the script is started before Open and
        // Run is not used. The wizard is never shown modally here; the test looks only at the page
        // it would start on.
        YSetupWindow& wizard = Open(definition);
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(question, "Setup needs to uninstall following software from your computer.\n\nOld Bundle\n\nDo you "
                            "want to proceed?");
        EXPECT_EQ(executed, agree ? std::vector<std::string>{Utf8(Path("old/setup.exe")) + " uninstall (waited)"}
                                  : std::vector<std::string>{});
        EXPECT_EQ(Utf8(wizard.GetCurrentPage()->GetID()), "onstart");
        window.reset();
    }
    for (const char* name : {"Old Bundle", "Stale Bundle"})
        YUninstallEntry::Delete(name);
}

// A definition without the optional elements opens on the processing page
// and closes by itself after the success page has nothing to show.
TEST_F(YSetupWizardTest, BareDefinitionOpensOnTheProcessingPage)
{
    YSetupWindow& wizard = Open(R"(<?xml version="1.0" encoding="utf-8"?>
<install name="Bare" installationname=")" + std::string(InstallationName) + R"("/>
)");
    EXPECT_EQ(Utf8(wizard.GetCurrentPage()->GetID()), "processing");
    // No step is needed, because the wizard goes through to its end alone. ResultFinished tells
    // this apart from a wizard closed with "Exit", which gives ResultLeft.
    const int32_t result = Run({});
    EXPECT_EQ(result, YSetupWindow::ResultFinished);
    // Without directories the program and the state go to the common data folder.
    EXPECT_TRUE(YFileExists(YJoinPath(YGetSystemPath(YCommonAppData), "setup.state")));
}

// Nine or more optional components are listed, fewer get check boxes; a
// 64-bit configuration on a 32-bit system is refused on its page.
TEST_F(YSetupWizardTest, ComponentListAndConfigurationRules)
{
    for (int32_t count : {8, 9}) {
        std::string extra;
        // The definition already offers two optional components, so 6 or 7 more make the 8 and 9
        // on either side of the limit. With 8 the page has check boxes and no visible list; with 9
        // the list is visible and GetBox gives null.
        for (int32_t i = 0; i < count - 2; ++i)
            extra += "<files name=\"More " + std::to_string(i) + "\" destination=\"{extras}\"/>";
        YSetupWindow& wizard = Open(Definition(extra));
        auto& page = *static_cast<YComponentSetupPage*>(FindControl(wizard, "components"));
        EXPECT_EQ(page.GetItemCount(), count);
        EXPECT_EQ(page.GetList().IsVisible(), count >= 9) << count;
        EXPECT_EQ(page.GetBox(0) != nullptr, count < 9) << count;
        window.reset();
    }

    struct Membership
    {
        const char* configurations; // null: no attribute
        const char* id;
        bool belongs;
    };
    // A missing attribute means that the component belongs to every configuration, an empty one
    // that it belongs to none. Names are compared whole and without regard to case, so "SMALL"
    // matches "small" but "fuller" does not match "full". Empty parts between commas are passed
    // over, and a space after a comma counts as part of the name.
    for (const Membership& m : {Membership{nullptr, "full", true}, Membership{"", "full", false},
                                Membership{"full,small", "SMALL", true}, Membership{",,full", "full", true},
                                Membership{"full, small", "small", false}, Membership{"fuller", "full", false}}) {
        YXmlItem element("files");
        if (m.configurations != nullptr)
            element.SetAttribute("configurations", m.configurations);
        EXPECT_EQ(YComponentSetupPage::BelongsTo(element, m.id), m.belongs)
            << (m.configurations ? m.configurations : "(none)") << " / " << m.id;
    }

}

// "Browse" opens the folder chooser on the row's folder; a confirmed folder
// keeps the product's sub-folder name. Nine components are listed.
TEST_F(YSetupWizardTest, FolderChooserAndComponentList)
{
    services.chooseFolder = nullptr; // the chooser window
    std::string extra;
    // Seven sets and the two optional components of the definition make nine, just enough for the
    // list to replace the check boxes.
    for (int32_t i = 0; i < 7; ++i)
        extra += "<files name=\"Sound set " + std::to_string(i + 1) + "\" destination=\"{extras}\">Sample presets of set " +
                 std::to_string(i + 1) + ".</files>";
    // Creates the default destination on disk, so that the chooser can open with that folder
    // selected.
    Write("Program Files/Wizard/keep", "");
    YSetupWindow& wizard = Open(Definition(extra));
    auto& directories = *static_cast<YDirectorySetupPage*>(FindControl(wizard, "directories"));
    const int32_t result = Run(ToConfiguration({
        ClickButton("Next"),
        OnPage("components",
               [&] { EXPECT_TRUE(static_cast<YComponentSetupPage*>(FindControl(wizard, "components"))->GetList().IsVisible()); }),
        Shot("components-list"),
        ClickButton("Next"),
        OnPage("directories"),
        [&] {
            Click(*FindControl(wizard, "destinationbrowse"));
            return true;
        },
        [&] {
            // Until the chooser has opened, the newest window is still the wizard; the cast then
            // gives null and the step tries again. Selecting the parent and confirming gives
            // "Program Files" plus the kept name "Wizard", the path the row had before.
            auto* chooser = dynamic_cast<YFolderChooserWindow*>(Newest());
            if (chooser == nullptr || !chooser->IsTreePlaced())
                return false;
            EXPECT_EQ(Utf8(chooser->GetTree().GetSelectedPath()), Utf8(Path("Program Files/Wizard")));
            // The parent folder chosen: the product's folder name stays.
            chooser->Select(Path("Program Files"));
            return true;
        },
        Shot("folderchooser", true),
        [&] {
            Click(*FindControl(*Newest(), "buttonok"));
            return true;
        },
        [&] { return Newest() == window.get(); },
        OnPage("directories",
               [&] { EXPECT_EQ(Utf8(directories.GetRows()[0].edit->GetText()), Utf8(Path("Program Files/Wizard"))); }),
        ClickButton("Exit"),
        Answer(0),
        OnPage("onabort"),
        ClickButton("Exit"),
    }));
    EXPECT_EQ(result, YSetupWindow::ResultLeft);
}

// The shipped definition, texts and licence, with the system folders of a
// Windows machine: its pages as the bundle's users see them (nothing is
// installed; one stand-in plug-in).
TEST_F(YSetupWizardTest, ShippedBundlePages)
{
    std::ifstream source(Y_INSTALLER_BUNDLE "/install.xml.in", std::ios::binary);
    std::string definition(std::istreambuf_iterator<char>(source), {});
    const std::string marker = "@Y_BUNDLE_PLUGIN_FILES@";
    ASSERT_NE(definition.find(marker), std::string::npos);
    // The template has a marker where the plug-in entries go. One entry takes its place, and its
    // source is written below, because packing needs each named file to exist under src/.
    definition.replace(definition.find(marker), marker.size(),
                       "      <file name=\"Quindle.dll\" op=\"create\" update=\"1\" source=\"Plug-ins/Quindle.dll\"/>\n");
    for (const char* text : {"licence.txt", "Information.txt"}) {
        std::ifstream in(std::string(Y_INSTALLER_BUNDLE "/") + text, std::ios::binary);
        Write(std::string("src/") + text, std::string(std::istreambuf_iterator<char>(in), {}));
    }
    Write("src/Plug-ins/Quindle.dll", "MZ");
    for (const char* style : {"Default", "Silver", "Silver (standard sliders)"})
        Write(std::string("src/Styles/") + style + ".yrf", style);
    // The id is used as an index into the table, so 4 is the program files folder and 5 the common
    // files folder. An id outside the table is answered with a YException instead of a path.
    services.folders = [](int32_t id) -> YString {
        static const char* const folders[] = {"C:/ProgramData", "C:/Users/Musician/AppData/Roaming",
                                              "C:/Users/Public/Documents", "C:/Users/Musician/Documents",
                                              "C:/Program Files", "C:/Program Files/Common Files"};
        if (id < 0 || id >= static_cast<int32_t>(std::size(folders)))
            throw YException(YString(), YString("No such folder."), YException::General);
        return YString(folders[id]);
    };
    YSetupWindow& wizard = Open(definition);
    auto& directories = *static_cast<YDirectorySetupPage*>(FindControl(wizard, "directories"));
    const int32_t result = Run({
        OnPage("onstart"), Shot("bundle-onstart"), ClickButton("Next"), OnPage("licence"),
        [this] {
            Click(static_cast<YLicenceSetupPage*>(FindControl(*window, "licence"))->GetAgreement());
            return true;
        },
        [this] { return window->GetNextButton().IsEnabled(); }, Shot("bundle-licence"), ClickButton("Next"),
        // A single configuration is chosen without its page.
        OnPage("components", [&] { EXPECT_EQ(Utf8(wizard.chosenConfiguration), "full"); }), Shot("bundle-components"),
        ClickButton("Next"),
        OnPage("directories",
               [&] {
                   ASSERT_EQ(directories.GetRows().size(), 3u);
                   EXPECT_EQ(Utf8(directories.GetRows()[0].edit->GetText()), "C:/Program Files/Tarnwell/Quillbox 5");
                   EXPECT_EQ(Utf8(directories.GetRows()[2].edit->GetText()),
                             "C:/Program Files/Common Files/VST3/Tarnwell");
               }),
        Shot("bundle-directories"), ClickButton("Exit"), Answer(0), OnPage("onabort"), ClickButton("Exit"),
    });
    EXPECT_EQ(result, YSetupWindow::ResultLeft);
}

// The shipped definition installs the rendered style packages for the user
// with a copy for all users, and keeps them when the bundle is removed.
TEST(YShippedDefinition, InstallsTheStylePackages)
{
    // The template is parsed as it is, with its plug-in marker still in it; this test looks only
    // at the component of the styles.
    std::ifstream source(Y_INSTALLER_BUNDLE "/install.xml.in", std::ios::binary);
    YMemoryStream text;
    Fill(text, std::string(std::istreambuf_iterator<char>(source), {}));
    YXmlItem root;
    ASSERT_TRUE(root.LoadComplete(text));
    YXmlItem* styles = nullptr;
    // The component is found by its destination and not by its position, so others can be added
    // around it. If none matches, the ASSERT below stops the test before the null pointer is used.
    for (int32_t i = 0; i < root.GetSubItemCount(); ++i)
        if (Utf8(root.GetSubItem(i)->GetAttribute("destination")) == "{userdata}/YTexturedStyles")
            styles = root.GetSubItem(i);
    ASSERT_NE(styles, nullptr);
    EXPECT_EQ(Utf8(styles->GetAttribute("uninstall")), "0");
    ASSERT_NE(styles->FindSubItem("copy"), nullptr);
    EXPECT_EQ(Utf8(styles->FindSubItem("copy")->GetAttribute("destination")), "{data}/YTexturedStyles");
    std::set<std::string> files;
    for (int32_t i = 0; i < styles->GetSubItemCount(); ++i) {
        YXmlItem& file = *styles->GetSubItem(i);
        if (Utf8(file.GetName()) != "file")
            continue;
        // Collected in a set so that the order of the entries does not matter. The comparison at
        // the end fails for a package that is missing as well as for one that was added without
        // being listed there.
        files.insert(Utf8(file.GetAttribute("name")));
        EXPECT_EQ(Utf8(file.GetAttribute("source")), "Styles/" + Utf8(file.GetAttribute("name")));
        // Each one is a package the build renders.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::u8path(std::string(Y_STYLE_DIR "/") +
                                                                    Utf8(file.GetAttribute("name")))))
            << Utf8(file.GetAttribute("name"));
    }
    EXPECT_EQ(files, (std::set<std::string>{"Default.yrf", "Silver.yrf", "Silver (standard sliders).yrf"}));
}

// A 64-bit configuration is refused where the system says it is 32-bit and
// keeps its page; on 64-bit Windows it is taken, whatever the program files
// folder is called (a 64-bit setup program sees no " (x86)" in it).
TEST_F(YSetupWizardTest, SixtyFourBitConfigurationNeedsSixtyFourBitWindows)
{
    const std::string wide = R"(<configuration id="wide" name="Wide" x64="1">64-bit plug-ins.</configuration>)";
    // Each folder is answered with its id at the end of the path, which shows later which id a
    // macro asked for. This first name contains " (x86)" while the system reports 32 bits.
    services.folders = [](int32_t id) -> YString { return YString("/system/Program Files (x86)/") + YString::FromInt64(id); };
    services.is64BitSystem = [] { return false; };
    YSetupWindow& narrow = Open(Definition(std::string(), " destination=\"{destination}\"", wide));
    std::string refusal;
    int32_t result = Run(ToConfiguration({
        [&] {
            Click(*FindControl(narrow, "wide"));
            return true;
        },
        [&] { return static_cast<YCheckBox*>(FindControl(narrow, "wide"))->GetCheck() == YCheckBox::On; },
        ClickButton("Next"), Answer(0, &refusal), OnPage("configuration"), ClickButton("Exit"), Answer(0),
        OnPage("onabort"), ClickButton("Exit"),
    }));
    EXPECT_EQ(result, YSetupWindow::ResultLeft);
    EXPECT_EQ(refusal, "This configuration does not support 32-bit operating system.");
    // The flag follows the configuration that was picked, so it is set although the choice was
    // refused and the page kept.
    EXPECT_EQ(narrow.x64Flag, 1);
    window.reset();

    // The second round turns both answers round: no " (x86)" in the folder and a 64-bit system.
    // The same choice now leads on to the components page, and "{programfiles}" expands to the
    // path ending in 4, the id of that folder.
    services.folders = [](int32_t id) -> YString { return YString("/system/Program Files/") + YString::FromInt64(id); };
    services.is64BitSystem = [] { return true; };
    YSetupWindow& both = Open(Definition(std::string(), " destination=\"{destination}\"", wide));
    result = Run(ToConfiguration({
        [&] {
            Click(*FindControl(both, "wide"));
            return true;
        },
        [&] { return static_cast<YCheckBox*>(FindControl(both, "wide"))->GetCheck() == YCheckBox::On; },
        ClickButton("Next"), OnPage("components"), ClickButton("Exit"), Answer(0), OnPage("onabort"),
        ClickButton("Exit"),
    }));
    EXPECT_EQ(Utf8(both.chosenConfiguration), "wide");
    // The 64-bit macros drop " (x86)" from the program files folder.
    EXPECT_EQ(Utf8(both.ExpandPathMacros("{programfiles}")), "/system/Program Files/4");
}

// The built-in texts of the event types, and the item's own otherwise.
TEST(YSetupWizardRules, InfoTexts)
{
    struct Case
    {
        const char* type; // null: none
        const char* title;
        const char* text;
    };
    // The maker's web address is a build setting; without one the thanks end the text.
    const std::string address = Utf8(YUninstallEntry::MakerWebAddress());
    // Kept in a named string because the table below stores only a pointer to its characters, so
    // it has to live until the loop has ended.
    const std::string success =
        address.empty() ? "<p>Thank you for choosing Bundle 5."
                        : "<p>Thank you for choosing Bundle 5. For more information about Tarnwell products see <cred>" +
                              address + "</cred>.";
    // The types "success", "error" and "abort" bring their own title and text, and the item's are
    // ignored. A type the page has no texts for, such as "introduction", and an item without a
    // type both give back "Own title" and "Own text".
    for (const Case& c : {Case{"success", "Installation successfuly finished.", success.c_str()},
                          Case{"error", "Installation has not been completed.",
                               "An error occured during installation. It is usually caused by corrupt installation "
                               "files or insufficient rights."},
                          Case{"abort", "Installation has been aborted.",
                               "You have aborted the installation. Launch the installation wizard again to install "
                               "the software."},
                          Case{"introduction", "Own title", "Own text"}, Case{nullptr, "Own title", "Own text"}}) {
        YXmlItem item("info");
        if (c.type != nullptr)
            item.SetAttribute("type", c.type);
        item.SetAttribute("title", "Own title");
        item.text = "Own text";
        const auto [title, text] = YInfoSetupPage::GetInfoTexts(item, YString("Bundle 5"));
        EXPECT_EQ(Utf8(title), c.title) << (c.type ? c.type : "(none)");
        EXPECT_EQ(Utf8(text), c.text) << (c.type ? c.type : "(none)");
    }
}

// The pages at twice the size: the window grows with the style.
class YSetupWizardLargeTest : public YSetupWizardTest
{
protected:
    void SetUp() override
    {
        // Has to come first, because the base class's SetUp decides by this value whether to make
        // the larger style.
        scale = 2.0;
        YSetupWizardTest::SetUp();
    }
};

// Walks only as far as the directories page and then aborts, so nothing is installed. The width
// check there accepts up to 40 less than exactly twice the default width.
TEST_F(YSetupWizardLargeTest, PagesAtTwiceTheSize)
{
    YSetupWindow& wizard = Open(Definition());
    const int32_t result = Run(ToConfiguration({
        Shot("configuration"),
        ClickButton("Next"),
        OnPage("components"),
        ClickButton("Next"),
        OnPage("directories", [&] { EXPECT_GE(wizard.GetCurrentWidth(), 2 * YSetupWindow::DefaultWidth - 40); }),
        Shot("directories"),
        ClickButton("Exit"),
        Answer(0),
        OnPage("onabort"),
        ClickButton("Exit"),
    }));
    EXPECT_EQ(result, YSetupWindow::ResultLeft);
}

TEST_F(YSetupWizardTest, ProcessingPageInTheMiddleOfARun)
{
    PictureTheRunningInstallation();
}

TEST_F(YSetupWizardLargeTest, ProcessingPageInTheMiddleOfARun)
{
    PictureTheRunningInstallation();
}

// Choosing a parent folder keeps the product's sub-folder name.
TEST(YSetupWizardRules, BrowsedPathKeepsTheLastComponent)
{
    struct Case
    {
        const char* old;
        const char* chosen;
        const char* result;
    };
    // The last part of the old path is added to the chosen folder unless that folder already ends
    // in it. Case is ignored in this comparison and the chosen spelling is kept, so
    // "D:/Audio/TARNWELL" comes back unchanged. An empty old path has no last part, and the chosen
    // folder is taken as it is.
    for (const Case& c : {Case{"C:/Program Files/Tarnwell", "D:/Plugins", "D:/Plugins/Tarnwell"},
                          Case{"C:/Program Files/Tarnwell", "D:/Audio/TARNWELL", "D:/Audio/TARNWELL"},
                          Case{"", "D:/Plugins", "D:/Plugins"}})
        EXPECT_EQ(Utf8(YDirectorySetupPage::BrowsedPath(c.old, c.chosen)), c.result) << c.old << " + " << c.chosen;
}

#endif
