#pragma once

#include "framework/core/YString.h"
#include "framework/core/YStringList.h"
#include "framework/io/YStdFileStream.h"
#include "installer/YFileReadLock.h"
#include "installer/YLargeResourceLibrary.h"
#include "installer/YSetupRoles.h"
#include "installer/YSizeStream.h"

#include <cstdint>
#include <memory>

class YSfx;
struct YSetupCommand;

// The setup program's application object: chooses its role from the command
// line and from what lies beside the executable (its own payload, an
// external "setup.dat", an installed "setup.state"), then runs it.
class YSetupApplication
{
public:
    // Attempts at replacing the installed setup program, one per second.
    static constexpr int32_t ReplaceAttempts = 10000;
    static constexpr int32_t ReplaceDelayMilliseconds = 1000;
    // Blocks of the external payload's integrity check.
    static constexpr int32_t CheckBlockSize = 1048576;

    // modulePath: the executable ("/" separated); arguments: the wide command
    // line split as the system splits it (never empty: the first is the
    // program when nothing was given); console: where the checksum mode
    // writes its lines (may be null).
    YSetupApplication(const YString& modulePath, const YStringList& arguments, YSetupRoles& roles, YStream* console);
    YSetupApplication(const YSetupApplication&) = delete;
    YSetupApplication& operator=(const YSetupApplication&) = delete;

    // The mode dispatch; the process exit code.
    int32_t Main();
    // The wizard over the loaded definition, then the optional update step.
    void RunSetup();
    // Applies the loaded payload as an update package to the installed copy.
    void RunUpdatePackage();

    YLargeResourceLibrary& GetDefinition() { return mDefinition; }
    YStream* GetPayload() const { return mPayload; }
    const YString& GetModulePath() const { return mModulePath; }
    const YStringList& GetArguments() const { return mArguments; }
    // The running program without its payload (the whole executable when it
    // carries none); owned by the caller.
    std::unique_ptr<YStream> OpenProgramImage() const;
    // Set by the wizard when it installed the setup program.
    void SetInstalledSetupProgram(const YString& path) { mInstalledSetupProgram = path; }
    const YString& GetInstalledSetupProgram() const { return mInstalledSetupProgram; }
    // The pause between attempts at replacing the setup program (tests shorten it).
    void SetSleep(void (*sleep)(int32_t milliseconds)) { mSleep = sleep; }

private:
    int32_t ChecksumMode(const YSetupCommand& command);
    // false when the user declines to install a damaged external payload.
    bool CheckExternalPayload(const YString& data, const YString& checksum);
    void ReplaceSetupProgram(const YString& folder);
    // The library inside the payload: all of it, or the part before the
    // signature record of a signed update package, whose signature is
    // checked first (UnverifiedPackage when it fails).
    YStream& LibraryOfPayload();

    YString mModulePath;
    YStringList mArguments;
    YSetupRoles& mRoles;
    YStream* mConsole;
    YSfx* mSelfPayload = nullptr;
    // "setup.dat" stays locked from its check to its last use.
    YFileReadLock mExternalPayloadLock;
    YStdFileStream mExternalPayload;
    YStream* mPayload = nullptr;
    YSizeStream mSignedLibrary;
    // The payload is a package whose signature was checked.
    bool mVerifiedPackage = false;
    // A package without a valid signature: nothing of it is used.
    struct UnverifiedPackage
    {
    };
    YLargeResourceLibrary mDefinition;
    YString mInstalledSetupProgram;
    void (*mSleep)(int32_t milliseconds) = nullptr;
};
