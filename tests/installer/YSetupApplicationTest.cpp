/*
 * Runs the setup program's dispatch from start to end and checks which role it picks from the
 * arguments, the program's name, its payload and the files beside it. RecordingRoles replaces the
 * user interface and notes each request as text, so a test compares the list of calls with the
 * expected one. The fixture keeps one set of roles for the whole test while Run creates a new
 * application each time, which is why tests clear the calls between runs. The current folder is
 * part of the behaviour and is set and restored by the fixture.
 */
#include "framework/io/YStdFileStream.h"
#include "installer/YSetupApplication.h"
#include "installer/YSfx.h"
#include "installer/YUninstallEntry.h"
#include "tests/installer/YInstallerTestSupport.h"
#include "tests/installer/YUpdateTestSupport.h"
#include "tools/setuppack/YSetupPack.h"

#include <vector>

namespace {

// Records what the dispatch asked of the user interface.
struct RecordingRoles : YSetupRoles
{
    void ShowError(const YString& message) override { calls.push_back("error: " + Utf8(message)); }
    void ShowInformation(const YString& message) override { calls.push_back("information: " + Utf8(message)); }
    bool AskYesNo(const YString& question) override
    {
        calls.push_back("question");
        // Tests set the answer beforehand; it stays No unless they change it.
        return answer;
    }
    void ShowText(const YString& prompt, const YString& text) override
    {
        calls.push_back("text: " + Utf8(prompt) + " " + Utf8(text));
    }
    void ShowProgress(const YString& text, int64_t maximum) override { calls.push_back("progress: " + Utf8(text)); }
    // Only the last value is kept, so after a run it tells how far the progress got.
    void SetProgress(int64_t value) override { progress = value; }
    void HideProgress() override {}
    void SetClipboardText(const YString& text) override { clipboard = Utf8(text); }
    void RunWizard(YSetupApplication& application) override
    {
        calls.push_back("wizard " + Utf8(application.GetDefinition().GetRoot().GetAttribute("name")));
        // Plays the part of a wizard that has installed something. With an empty path the
        // application learns of no installed program, as after a cancelled installation.
        if (!installedProgram.empty())
            application.SetInstalledSetupProgram(FromUtf8(installedProgram));
    }
    void RunUninstaller(YSetupApplication&) override { calls.push_back("uninstaller"); }
    void RunUpdateManager(YSetupApplication&) override
    {
        // Notes the current folder because the dispatch is expected to change to the
        // installation's folder before this call.
        calls.push_back("update manager in " + std::filesystem::current_path().generic_string());
    }
    bool RunUpdatePackage(YSetupApplication&, YXmlItem& information, YStream& payload) override
    {
        calls.push_back("update package " + Utf8(information.GetAttribute("name")) + " in " +
                        std::filesystem::current_path().generic_string());
        // Taken here because the payload stream belongs to the caller and is only at hand during
        // the call.
        packageSize = payload.GetSize();
        return packageInstalled;
    }
    void RunWebDownloader(YSetupApplication&, YStream& payload) override
    {
        // The position shows whether the stream was rewound after the failed attempt to load it.
        calls.push_back("downloader at " + std::to_string(payload.GetPosition()));
    }

    std::vector<std::string> calls;
    // Starts at -1, which no real size can be, so a package of no bytes differs from a call that
    // never came.
    int64_t packageSize = -1;
    bool packageInstalled = true;
    std::string clipboard;
    std::string installedProgram;
    int64_t progress = -1;
    bool answer = false;
};

// Counts over the whole process and is not reset by the fixture; InstalledCopyModes compares it
// with 0 first and with the number of attempts later.
int Sleeps = 0;
// Returns at once, so the retry test does not wait for real seconds.
void CountingSleep(int32_t)
{
    ++Sleeps;
}

} // namespace

class YSetupApplicationFolder : public YSystemScratchFolder
{
protected:
    // The current folder becomes the scratch folder, since some modes look for files by bare name.
    // The old folder is remembered first.
    void SetUp() override
    {
        YSystemScratchFolder::SetUp();
        previous = std::filesystem::current_path();
        std::filesystem::current_path(root);
    }
    void TearDown() override
    {
        // Leaves the scratch folder before the base class removes it, because Windows cannot
        // delete a folder that is a process's current one.
        std::filesystem::current_path(previous);
        try {
            // Only the update package tests create this entry, so elsewhere the deletion throws
            // and is ignored.
            YUninstallEntry::Delete("YInstallerTest Update");
        } catch (const YException&) {
        }
        YSystemScratchFolder::TearDown();
    }
    // Starts a new application with the given arguments and returns its exit code. An empty list
    // is replaced by the program's own path, while given arguments are passed without it. The
    // console is emptied first, so its contents belong to the last run alone.
    int32_t Run(const std::string& program, std::vector<std::string> arguments)
    {
        YStringList list;
        if (arguments.empty())
            arguments.push_back(Utf8(Path(program)));
        for (const std::string& argument : arguments)
            list.Append(FromUtf8(argument));
        console.Clear();
        YSetupApplication application(Path(program), list, roles, &console);
        application.SetSleep(CountingSleep);
        return application.Main();
    }
    // Packs a definition and the program image "MZ image" into a payload.
    void Pack(const std::string& definition, const std::string& output, bool appended)
    {
        // These files are written anew on every call, so a test can pack different definitions one
        // after the other. With a stub the output is a program carrying its payload; without one
        // it is the payload by itself.
        Write("src/readme.txt", "readme");
        Write("def.xml", definition);
        Write("stub.exe", "MZ image");
        YSetupPackOptions options;
        options.definition = Path("def.xml");
        options.sourceFolder = Path("src");
        options.output = Path(output);
        // Uses an absolute path like the other options, so packing works even after a run has
        // changed the current folder.
        if (appended)
            options.stub = Path("stub.exe");
        YSetupPack(options);
    }

    RecordingRoles roles;
    YMemoryStream console;
    std::filesystem::path previous;
};

TEST_F(YSetupApplicationFolder, ChecksumMode)
{
    Write("setup.dat", "abc");
    Write("other file.bin", "");
    struct Case
    {
        std::vector<std::string> arguments;
        const char* file;
        const char* digest;
    };
    // Without a file name the mode falls back to "setup.dat" in the current folder, and the mode's
    // name is accepted in any case. The second file is empty and has a blank in its name, which
    // must survive as one argument.
    const Case cases[] = {
        {{"md5"}, "setup.dat", "900150983CD24FB0D6963F7D28E17F72"},
        {{"Md5", "other file.bin"}, "other file.bin", "D41D8CD98F00B204E9800998ECF8427E"},
    };
    for (const Case& c : cases) {
        roles.calls.clear();
        // The same digest has to arrive in four places: the checksum file, the clipboard, the text
        // shown to the user and the console.
        EXPECT_EQ(Run("setup.exe", c.arguments), 0);
        EXPECT_EQ(Read(std::string(c.file) + ".md5"), std::string(c.digest) + "\n");
        EXPECT_EQ(roles.clipboard, c.digest);
        EXPECT_EQ(roles.calls, (std::vector<std::string>{"progress: Generating MD5...",
                                                         std::string("text: Resulting MD5 hash is ") + c.digest}));
        EXPECT_EQ(Contents(console), std::string("Generate MD5\n") + c.file + "\nProcessing...\nResulting hash: " +
                                         c.digest + "\n");
    }
    roles.calls.clear();
    // A missing file is shown as an error, but the exit code is still 0.
    EXPECT_EQ(Run("setup.exe", {"md5", "missing.dat"}), 0);
    EXPECT_EQ(roles.calls.back(), "error: File \"missing.dat\" could not be open. Make sure it exists.");
}

TEST_F(YSetupApplicationFolder, InstalledCopyModes)
{
    Write("setup.exe", "MZ installed");
    // The state document beside a program without payload marks it as an installed copy: started
    // plainly it uninstalls, and with "update" it opens the update manager.
    Write("setup.state", "<install name=\"X\"/>");
    EXPECT_EQ(Run("setup.exe", {}), 0);
    EXPECT_EQ(Run("setup.exe", {"UPDATE"}), 0);
    EXPECT_EQ(roles.calls, (std::vector<std::string>{"uninstaller", "update manager in " + root.generic_string()}));

    // A newer copy replaces the installed program, by argument or by its name.
    Write("newer.exe", "MZ newer");
    EXPECT_EQ(Run("newer.exe", {"updatesetup"}), 0);
    EXPECT_EQ(Read("setup.exe"), "MZ newer");
    Write("updatesetup.exe", "MZ newest");
    EXPECT_EQ(Run("updatesetup.exe", {}), 0);
    EXPECT_EQ(Read("setup.exe"), "MZ newest");
    // The installed program itself has nothing to replace and stays whole.
    EXPECT_EQ(Run("setup.exe", {"updatesetup"}), 0);
    EXPECT_EQ(Read("setup.exe"), "MZ newest");
    // Still the two calls from the start of the test: replacing the program shows nothing to the
    // user.
    EXPECT_EQ(roles.calls.size(), 2u);
    EXPECT_EQ(Sleeps, 0);

    // A target that cannot be written is retried once a second, then given up.
    std::filesystem::remove(Native("setup.exe"));
    // A folder with the program's name cannot be opened for writing, so every attempt fails on any
    // system.
    std::filesystem::create_directories(Native("setup.exe"));
    EXPECT_EQ(Run("newer.exe", {"updatesetup"}), 0);
    // One sleep for each attempt, then the run ends with 0 and without a message.
    EXPECT_EQ(Sleeps, YSetupApplication::ReplaceAttempts);
    EXPECT_EQ(roles.calls.size(), 2u);
}

TEST_F(YSetupApplicationFolder, PayloadModes)
{
    const std::string definition = "<install name=\"Bundle\"><licence source=\"readme.txt\"/></install>";
    // A program with a payload installs, even with a state document beside it.
    Pack(definition, "setup.exe", true);
    Write("setup.state", "<install name=\"X\"/>");
    EXPECT_EQ(Run("setup.exe", {}), 0);
    EXPECT_EQ(roles.calls, (std::vector<std::string>{"wizard Bundle"}));
    std::filesystem::remove(Native("setup.state"));

    // An external payload is checked against its checksum file first.
    Pack(definition, "setup.dat", false);
    Write("bare.exe", "MZ bare");
    YStdFileStream data(Path("setup.dat"), YStdFileStream::ReadFlag);
    YMemoryStream bytes;
    YStream::CopyTo(data, bytes);
    // Closed because the runs below open the same file and the test later writes over it.
    data.Close();
    // The digest is put in lower case and gets a Windows line end in the matching case, to show
    // that neither upsets the comparison.
    std::string digest = Utf8(YMD5Text(bytes.Data(), bytes.Size()));
    for (char& c : digest)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    struct Case
    {
        // Null means that no checksum file is written, and "match" is replaced by the real digest.
        // With no file or an empty one the check is skipped without a progress message. A wrong
        // digest leads to a question: No ends the run with -1 before the wizard, Yes goes on to
        // it.
        const char* md5;
        bool answer;
        int32_t result;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {nullptr, false, 0, {"wizard Bundle"}},
        {"", false, 0, {"wizard Bundle"}},
        {"match", false, 0, {"progress: Checking installer integrity...", "wizard Bundle"}},
        {"0123", false, -1, {"progress: Checking installer integrity...", "question"}},
        {"0123", true, 0, {"progress: Checking installer integrity...", "question", "wizard Bundle"}},
    };
    for (const Case& c : cases) {
        // Removes the file of the previous case, since the first case needs it to be absent.
        std::filesystem::remove(Native("setup.dat.md5"));
        if (c.md5 != nullptr)
            Write("setup.dat.md5", std::string(c.md5) == "match" ? digest + "\r\n" : c.md5);
        roles.calls.clear();
        roles.answer = c.answer;
        EXPECT_EQ(Run("bare.exe", {}), c.result) << (c.md5 ? c.md5 : "none");
        EXPECT_EQ(roles.calls, c.calls) << (c.md5 ? c.md5 : "none");
    }
    // The check reports progress in bytes, so the last value equals the size of the whole payload.
    EXPECT_EQ(roles.progress, static_cast<int64_t>(bytes.Size()));

    // A payload that does not load goes to the web downloader from its start.
    std::string damaged = Read("setup.dat");
    // A library ends in a trailer of 28 bytes, so the byte 30 from the end lies in the index and
    // the payload no longer loads.
    damaged[damaged.size() - 30] ^= 0x40;
    Write("setup.dat", damaged);
    // Without this the old checksum file would bring up the integrity question before the payload
    // is even opened.
    std::filesystem::remove(Native("setup.dat.md5"));
    roles.calls.clear();
    EXPECT_EQ(Run("bare.exe", {}), 0);
    EXPECT_EQ(roles.calls, (std::vector<std::string>{"downloader at 0"}));

    // Nothing to install from at all.
    std::filesystem::remove(Native("setup.dat"));
    roles.calls.clear();
    EXPECT_EQ(Run("bare.exe", {}), 0);
    EXPECT_EQ(roles.calls, (std::vector<std::string>{"error: The installer is corrupt, please download it again."}));
}

TEST_F(YSetupApplicationFolder, UpdateStepAfterTheWizard)
{
    struct Case
    {
        // The element switches the update step off only when it says "0"; when it is missing, the
        // step runs. An empty installed path means that the wizard reported no installation, and
        // then there is nothing to update.
        const char* executeUpdate;
        const char* installed;
        bool runs;
    };
    const Case cases[] = {
        {"", "installed/setup.exe", true},
        {"<executeupdate enabled=\"1\"/>", "installed/setup.exe", true},
        {"<executeupdate enabled=\"0\"/>", "installed/setup.exe", false},
        {"", "", false},
    };
    std::filesystem::create_directories(Native("installed"));
    for (const Case& c : cases) {
        Pack(std::string("<install name=\"Bundle\" updateaddress=\"updates.example/bundle\">") + c.executeUpdate +
                 "</install>",
             "setup.exe", true);
        roles.calls.clear();
        roles.installedProgram = c.installed[0] ? Utf8(Path(c.installed)) : std::string();
        EXPECT_EQ(Run("setup.exe", {}), 0);
        std::vector<std::string> expected{"wizard Bundle"};
        // The manager must start in the folder of the program the wizard reported, not in that of
        // the installer.
        if (c.runs)
            expected.push_back("update manager in " + (root / "installed").generic_string());
        EXPECT_EQ(roles.calls, expected) << c.executeUpdate;
    }
    // Without an update address there is no update step.
    Pack("<install name=\"Bundle\"/>", "setup.exe", true);
    roles.calls.clear();
    Run("setup.exe", {});
    EXPECT_EQ(roles.calls, (std::vector<std::string>{"wizard Bundle"}));
}

TEST_F(YSetupApplicationFolder, UpdatePackage)
{
    YUpdateKeys keys;
    // Builds a program by hand: eight bytes of image, the package, and a footer with the package's
    // size. The image is what should be left when the payload is taken off.
    const auto write = [&](const char* name, const std::string& package) {
        YStdFileStream exe(Path(name), YStdFileStream::WriteFlag | YStdFileStream::CreateFlag);
        exe.Write("MZ image", 8);
        exe.Write(package.data(), static_cast<int32_t>(package.size()));
        YSfx::WriteFooter(exe, package.size());
        exe.Close();
    };
    // The "updateinformation" element is what makes a payload an update package instead of an
    // installation.
    const std::string library =
        PackLibrary("<install name=\"YInstallerTest Update\"><updateinformation name=\"Fix 1\"/></install>", {});
    write("package.exe", keys.Signed(library, YSignature::Kind::Package));
    // No uninstall entry exists yet, so there is no folder to update. Only the first 46 characters
    // of the message are compared.
    EXPECT_EQ(Run("package.exe", {}), 0);
    ASSERT_EQ(roles.calls.size(), 1u);
    EXPECT_EQ(roles.calls[0].substr(0, 46), "error: No installation has been found on this ");

    // With the installed copy registered the package runs in its folder,
    // and the installed program is replaced by this one without payload.
    Write("installed/setup.exe", "MZ old");
    YXmlItem root("install");
    root.SetAttribute("name", "YInstallerTest Update");
    // Registers the installed copy under the same name as in the package's definition, which is
    // how the dispatch finds its folder.
    YUninstallEntry::Write(root, Path("installed/setup.exe"));
    // A package that was refused or declined leaves the installed program.
    roles.packageInstalled = false;
    roles.calls.clear();
    EXPECT_EQ(Run("package.exe", {}), 0);
    EXPECT_EQ(Read("installed/setup.exe"), "MZ old");
    roles.packageInstalled = true;
    roles.calls.clear();
    EXPECT_EQ(Run("package.exe", {}), 0);
    // The scratch folder is named through "this" because the local element hides the fixture's
    // member of the same name.
    EXPECT_EQ(roles.calls, (std::vector<std::string>{"update package Fix 1 in " + (this->root / "installed").generic_string()}));
    EXPECT_EQ(Read("installed/setup.exe"), "MZ image");

    // Unsigned, signed by another key or changed after signing, a package
    // is refused before anything of it is used.
    std::string changed = keys.Signed(library, YSignature::Kind::Package);
    // Flips one bit in the middle of the package after it was signed.
    changed[changed.size() / 2] ^= 1;
    const std::string other = keys.Signed(library, YSignature::Kind::Package, true);
    for (const std::string& refused : {library, changed, other}) {
        // Restores the old program each time, because the accepted package above has replaced it
        // and a leftover would hide an unwanted change.
        Write("installed/setup.exe", "MZ old");
        write("refused.exe", refused);
        roles.calls.clear();
        Run("refused.exe", {});
        // The error is the only call, so the role that installs packages was never reached.
        EXPECT_EQ(roles.calls,
                  std::vector<std::string>{"error: The update has not been downloaded correctly. Please try again."});
        EXPECT_EQ(Read("installed/setup.exe"), "MZ old");
    }
}

// A signed package carries its signature record after the library: the
// dispatch still finds the definition and hands over the whole payload.
TEST_F(YSetupApplicationFolder, SignedUpdatePackage)
{
    YUpdateKeys keys;
    const std::string package = keys.Signed(
        PackLibrary("<install name=\"YInstallerTest Update\"><updateinformation name=\"Fix 2\"/></install>", {}),
        YSignature::Kind::Package);
    {
        // The inner block ends with the file closed, before the application opens it as its own
        // program.
        YStdFileStream exe(Path("signed.exe"), YStdFileStream::WriteFlag | YStdFileStream::CreateFlag);
        exe.Write("MZ image", 8);
        exe.Write(package.data(), static_cast<int32_t>(package.size()));
        YSfx::WriteFooter(exe, package.size());
        exe.Close();
    }
    Write("installed/setup.exe", "MZ old");
    YXmlItem root("install");
    root.SetAttribute("name", "YInstallerTest Update");
    YUninstallEntry::Write(root, Path("installed/setup.exe"));
    EXPECT_EQ(Run("signed.exe", {}), 0);
    EXPECT_EQ(roles.calls, (std::vector<std::string>{"update package Fix 2 in " +
                                                     (this->root / "installed").generic_string()}));
    // The size includes the signature record, so the role receives the package as it was signed
    // and not just the library in it.
    EXPECT_EQ(roles.packageSize, static_cast<int64_t>(package.size()));
}
