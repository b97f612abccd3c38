/*
 * Dispatches the start of the setup program. Main parses the command line, serves the checksum
 * mode at once, and otherwise looks for a payload in the executable, then for a state file beside
 * it, then for "setup.dat". mPayload points at the chosen payload; LibraryOfPayload checks its
 * signature record, mDefinition is loaded from the result, and RunSetup or RunUpdatePackage does
 * the work through mRoles. Both rely on the definition and payload that Main has set up. Failures
 * there end in a message or in the web downloader.
 */
#include "installer/YSetupApplication.h"

#include "framework/core/YException.h"
#include "framework/core/YFileSystem.h"
#include "framework/core/YTranslate.h"
#include "framework/io/YHashStream.h"
#include "installer/YInstallDefinition.h"
#include "installer/YSetupCommand.h"
#include "installer/YSignature.h"
#include "installer/YSfx.h"
#include "installer/YUninstallEntry.h"
#include "installer/YUpdateSettings.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Must stay the name under which the installation writes the program in the main path; with
// another name a replacement would leave the installed program as it was.
YString SetupProgramName()
{
    return YString(YInstallDefinition::SetupProgramTitle) + YString(YInstallDefinition::ProgramExtension);
}

void SetCurrentFolder(const YString& folder)
{
    const YByteData utf8 = YString::ToUTF8Buffer(folder, false);
    std::error_code ignored;
    // With an error code the call does not throw when the folder cannot be entered; the current
    // folder then stays as it was.
    std::filesystem::current_path(
        std::filesystem::u8path(std::string(reinterpret_cast<const char*>(utf8.Bytes()), static_cast<size_t>(utf8.Length()))),
        ignored);
}

void DefaultSleep(int32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace

// Opens nothing yet. The roles and the console are borrowed and must outlive this object.
YSetupApplication::YSetupApplication(const YString& modulePath, const YStringList& arguments, YSetupRoles& roles,
                                     YStream* console)
    : mModulePath(modulePath), mArguments(arguments), mRoles(roles), mConsole(console), mSleep(DefaultSleep)
{
}

YStream& YSetupApplication::LibraryOfPayload()
{
    const int64_t size = mPayload->GetSize();
    if (size < YSignature::RecordSize)
        return *mPayload;
    char magic[YSignature::MagicSize];
    // The signature record is the last RecordSize bytes, so its magic tells a signed package from
    // a plain library, which is returned whole.
    mPayload->Seek(size - YSignature::RecordSize, YStream::FromStart);
    if (mPayload->Read(magic, YSignature::MagicSize) != YSignature::MagicSize ||
        std::memcmp(magic, YSignature::Magic, YSignature::MagicSize) != 0)
        return *mPayload;
    // A signed package is verified before anything of it is read.
    const YUpdateSettings settings = YGetUpdateSettings();
    mPayload->Seek(0, YStream::FromStart);
    const int64_t length =
        settings.hasPublicKey ? YSignature::VerifiedLength(*mPayload, YSignature::Kind::Package, settings.publicKey) : -1;
    // The signed part must be exactly what precedes the record: with S bytes in all, S -
    // RecordSize. The -1 used without a public key can't match, because the size was checked
    // above, so a signed package is refused when there is no key.
    if (length != size - YSignature::RecordSize)
        throw UnverifiedPackage();
    mVerifiedPackage = true;
    // Hides the record, so the library appears to end where the signed bytes end.
    mSignedLibrary.Attach(mPayload, false, true, 0, static_cast<uint64_t>(length));
    return mSignedLibrary;
}

int32_t YSetupApplication::Main()
{
    const YSetupCommand command = YParseSetupCommand(mModulePath, mArguments);
    // Runs before the current folder changes, so a relative file name in the checksum command
    // still refers to the caller's folder.
    if (command.mode == YSetupCommand::Mode::Checksum)
        return ChecksumMode(command);
    int32_t result = 0;
    try {
        const YString folder = YInstallDefinition::FolderOf(mModulePath);
        SetCurrentFolder(folder);
        YSfx self(mModulePath);
        mSelfPayload = &self;
        const YString state = YJoinPath(folder, YInstallDefinition::StateFileName);
        // An installed copy is a program without a payload beside a state file. A program with a
        // payload goes on to install even when a state file lies there, and the update modes of
        // the command line then have no effect.
        if (!self.IsReady() && YFileExists(state)) {
            SetCurrentFolder(folder);
            if (command.mode == YSetupCommand::Mode::Update)
                mRoles.RunUpdateManager(*this);
            else if (command.mode == YSetupCommand::Mode::ReplaceSetupProgram)
                ReplaceSetupProgram(folder);
            else
                mRoles.RunUninstaller(*this);
        } else {
            bool install = true;
            if (self.IsReady()) {
                mPayload = &self;
            } else {
                const YString data = YJoinPath(folder, "setup.dat");
                if (!mExternalPayloadLock.Acquire(data))
                    YThrow("The installer is corrupt, please download it again.");
                // The lock is already held here, so the bytes that are checked are the ones opened
                // below.
                install = CheckExternalPayload(data, data + YString(".md5"));
                if (install) {
                    mExternalPayload.Open(data, YStdFileStream::ReadFlag);
                    mPayload = &mExternalPayload;
                }
            }
            if (!install) {
                // The user declined the damaged payload: nothing is loaded and the exit code is
                // -1.
                result = -1;
            } else {
                try {
                    mDefinition.Load(LibraryOfPayload());
                    // The "updateinformation" element marks an update package. It runs only if
                    // LibraryOfPayload has checked a signature; an unsigned one ends in the same
                    // message as one with a bad signature.
                    if (!mDefinition.GetRoot().HasSubItem("updateinformation"))
                        RunSetup();
                    else if (mVerifiedPackage)
                        RunUpdatePackage();
                    else
                        throw UnverifiedPackage();
                } catch (const UnverifiedPackage&) {
                    mRoles.ShowError(YTranslate("The update has not been downloaded correctly. Please try again."));
                    result = -1;
                } catch (const YException&) {
                    // Loading has moved the stream, and the downloader expects it at its start. An
                    // exception thrown by the downloader itself reaches the outer handler.
                    mPayload->Seek(0, YStream::FromStart);
                    mRoles.RunWebDownloader(*this, *mPayload);
                }
            }
        }
    } catch (const YException&) {
        mRoles.ShowError(YTranslate("The installer is corrupt, please download it again."));
    }
    // The self payload lived in this routine only.
    mSignedLibrary.Release();
    // The external payload is a member and remains valid after Main; a pointer to the local self
    // payload would dangle.
    if (mPayload != &mExternalPayload)
        mPayload = nullptr;
    mSelfPayload = nullptr;
    return result;
}

int32_t YSetupApplication::ChecksumMode(const YSetupCommand& command)
{
    try {
        auto line = [this](const YString& text) {
            if (mConsole != nullptr)
                mConsole->WriteLine(text);
        };
        line("Generate MD5");
        line(command.checksumSource);
        YStdFileStream file(command.checksumSource, YStdFileStream::ReadFlag);
        line("Processing...");
        // The maximum is 0 because CopyTo runs in one call and reports no position to show.
        mRoles.ShowProgress(YTranslate("Generating MD5..."), 0);
        YMD5Stream digest;
        YStream::CopyTo(file, digest);
        digest.Finish();
        mRoles.HideProgress();
        const YString checksum = digest.GetDigestHex();
        line(YString("Resulting hash: ") + checksum);
        YStdFileStream target(command.checksumTarget, YStdFileStream::WriteFlag | YStdFileStream::CreateFlag);
        target.WriteLine(checksum);
        // Closed before the dialog, which would otherwise hold the file open until the user
        // dismisses it.
        target.Close();
        mRoles.SetClipboardText(checksum);
        mRoles.ShowText(YTranslate("Resulting MD5 hash is"), checksum);
    } catch (const YException& e) {
        // Can run before any progress was shown, for example when the source file does not open,
        // so HideProgress must accept that.
        mRoles.HideProgress();
        mRoles.ShowError(e.Message());
    }
    return 0;
}

bool YSetupApplication::CheckExternalPayload(const YString& data, const YString& checksum)
{
    bool matches = true;
    try {
        // Opened before the payload, so a missing checksum file ends the check without hashing a
        // large file.
        YStdFileStream expectedFile(checksum, YStdFileStream::ReadFlag);
        const YString expected = YStream::ReadTextLine(expectedFile);
        YStdFileStream file(data, YStdFileStream::ReadFlag);
        mRoles.ShowProgress(YTranslate("Checking installer integrity..."), file.GetSize());
        YMD5Stream digest;
        std::vector<uint8_t> block(CheckBlockSize);
        for (;;) {
            // Read in blocks to move the progress: with full reads, 2621440 bytes arrive as
            // 1048576, 1048576 and 524288, and the next read returns 0 and ends the loop.
            const int32_t got = file.Read(block.data(), CheckBlockSize);
            if (got <= 0)
                break;
            digest.Write(block.data(), got);
            mRoles.SetProgress(file.GetPosition());
        }
        mRoles.HideProgress();
        digest.Finish();
        // Ignoring case lets a checksum file in upper-case hexadecimal match as well.
        matches = YString::SameIgnoringAccentsAndCase(digest.GetDigestHex(), expected);
    } catch (const YException&) {
        // No usable checksum: nothing to compare with.
        mRoles.HideProgress();
        return true;
    } catch (...) {
        YReportSystemException("No md5 is available.");
        return true;
    }
    if (matches)
        return true;
    return mRoles.AskYesNo(YTranslate("We are very sorry, but the installer is corrupt. It is strongly recommended to "
                                      "download it again.\n\nDo you want to try to install the software anyway?"));
}

void YSetupApplication::ReplaceSetupProgram(const YString& folder)
{
    const YString target = YJoinPath(folder, SetupProgramName());
    // A copy onto itself would empty the program: there is nothing to replace.
    if (YString::SameIgnoringAccentsAndCase(target, mModulePath))
        return;
    // 10000 attempts with a pause of 1000 ms keep trying for at least 10000 seconds, about 2 hours
    // 47 minutes, before the method returns without a message. Each attempt opens both files anew
    // and copies from the start.
    for (int32_t attempt = 0; attempt < ReplaceAttempts; ++attempt) {
        try {
            YStdFileStream output(target, YStdFileStream::WriteFlag | YStdFileStream::CreateFlag);
            YStdFileStream input(mModulePath, YStdFileStream::ReadFlag);
            YStream::CopyTo(input, output);
            output.Close();
            input.Close();
            return;
        } catch (const YException&) {
            // Typically the old program still runs and keeps its file locked.
            mSleep(ReplaceDelayMilliseconds);
        }
    }
}

void YSetupApplication::RunSetup()
{
    mRoles.RunWizard(*this);
    YXmlItem& root = mDefinition.GetRoot();
    if (!root.HasAttribute("updateaddress"))
        return;
    YXmlItem* executeUpdate = root.GetOrAddSubItem("executeupdate");
    // A missing "executeupdate" element is added empty and so counts as enabled. The path is empty
    // unless the wizard installed the setup program, so a cancelled wizard starts no update.
    if (YInstallDefinition::Integer(*executeUpdate, "enabled", 1) != 0 && !mInstalledSetupProgram.IsEmpty()) {
        // The update manager starts with the installed copy's folder current, as it does when Main
        // runs it.
        SetCurrentFolder(YInstallDefinition::FolderOf(mInstalledSetupProgram));
        mRoles.RunUpdateManager(*this);
    }
}

std::unique_ptr<YStream> YSetupApplication::OpenProgramImage() const
{
    // mSelfPayload is set only while Main runs. Without a payload the executable is already the
    // bare program and is opened whole.
    if (mSelfPayload != nullptr && mSelfPayload->IsReady())
        return std::unique_ptr<YStream>(mSelfPayload->OpenBareImage());
    return std::make_unique<YStdFileStream>(mModulePath, YStdFileStream::ReadFlag);
}

void YSetupApplication::RunUpdatePackage()
{
    YXmlItem& root = mDefinition.GetRoot();
    YXmlItem* information = root.GetOrAddSubItem("updateinformation");
    YString folder;
    // Covers the lookup alone, so the message about a missing installation is not shown for later
    // failures.
    try {
        folder = YUninstallEntry::FindInstalledFolder(YInstallDefinition::InstallationName(root));
    } catch (const YException&) {
        mRoles.ShowError(YTranslate(
            "No installation has been found on this computer. You either didn't install the software or a buggy "
            "antivirus/registry cleaner removed important components. Please reinstall the software."));
        return;
    }
    SetCurrentFolder(folder);
    // The installed setup program is replaced only by the program of a
    // package that was verified and installed.
    if (!mRoles.RunUpdatePackage(*this, *information, *mPayload))
        return;
    // The package is already installed at this point, so a failure to copy the program is not
    // reported as a failed update.
    try {
        YStdFileStream target(YJoinPath(folder, SetupProgramName()), YStdFileStream::WriteFlag | YStdFileStream::CreateFlag);
        std::unique_ptr<YStream> image = OpenProgramImage();
        YStream::CopyTo(*image, target);
        target.Close();
    } catch (const YException&) {
    }
}
