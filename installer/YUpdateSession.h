#pragma once

#include "framework/core/YString.h"
#include "framework/io/YStream.h"
#include "framework/io/YXmlItem.h"
#include "installer/YInstallationProgress.h"
#include "installer/YUpdateIndex.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// What an installed entry asks the user interface for, from the processing
// thread: its information text, the restart notice and the program it runs.
class YUpdateNotices
{
public:
    virtual ~YUpdateNotices() = default;
    virtual void ShowInformation(const YString& richText) {}
    virtual void ShowRestartNotice() {}
    // Starts the program (YExecute by default).
    virtual void Execute(const YString& program, const YString& workingFolder, bool wait);
};

// The installation side of the update manager and of the update package
// window: the installation state ("setup.state" in the working folder) and
// the installation of signed packages into it.
class YUpdateSession
{
public:
    // The outcome of a processing run.
    struct Report
    {
        std::vector<YString> installed;
        // Entries not installed: after a stop, an exit request or a failure.
        std::vector<YString> skipped;
        // The message of the failure that ended the run; empty when none.
        YString error;
        bool exitRequested = false;

        // "{n} of {m} entries have been installed." and the skipped names.
        YString Text() const;
    };

    // Loads "setup.state" from the folder; throws "Software definition file
    // has not been found. Please reinstall the application." when it cannot
    // be loaded or has no "mainpath".
    explicit YUpdateSession(const YString& folder);

    YXmlItem& GetState() { return mState; }
    const YString& GetMainPath() const { return mMainPath; }
    int64_t GetInstalledSeconds() const { return mInstalledSeconds; }

    // Installs one package into the installation and records it. The
    // package stream must end with a valid package signature; what decides
    // what runs (time, kind, restart, execute, information) is read from the
    // package's own signed "updateinformation". With an index entry the
    // package must be the one the entry announces. Returns the restart flag.
    bool InstallEntry(const YUpdateEntry* indexEntry, YStream& package, bool browsingForm,
                      YInstallationProgress& progress, YUpdateNotices& notices);

    // The signed "updateinformation" of a package (its name, kind and
    // description); throws "The update has not been downloaded correctly.
    // Please try again." unless the package carries a valid signature.
    static void ReadVerifiedInformation(YStream& package, YXmlItem& information);

    // Downloads and installs the entries in order until one asks for an
    // exit, stopRequested gives true before an entry, or one fails.
    Report Process(const std::vector<YUpdateEntry>& entries, YUpdateClient& client,
                   const std::function<bool()>& stopRequested, YInstallationProgress& progress,
                   YUpdateNotices& notices);

    // The file beside the state that a package is downloaded into.
    static constexpr char DownloadFileName[] = "update.download";

private:
    // Checks the package's signature and loads the signed part as a
    // library (read through signedPart) with an "updateinformation".
    static void LoadVerified(YStream& package, class YSizeStream& signedPart, class YLargeResourceLibrary& library);
    // The package's sections paired with the installed ones: the pairs'
    // runs for the worker, each installed section with its run, and the
    // files the enabled runs write.
    struct Pairing
    {
        YXmlItem paired{YString("install")};
        std::vector<std::pair<YXmlItem*, YXmlItem*>> merges;
        std::vector<YString> written;
    };

    // The steps of InstallEntry.
    // Throws unless the package is the announced one and not yet installed.
    void CheckOffered(const YUpdateEntry* indexEntry, YXmlItem& information);
    void PairSections(YXmlItem& packageRoot, Pairing& pairing);
    // The program the package asks to run (empty: none); throws unless it is
    // one of the written files.
    YString CheckedProgram(YXmlItem& information, const std::vector<YString>& written) const;
    // Installs the pairs and records what they wrote, also after a failure.
    void RunWorker(Pairing& pairing, class YLargeResourceLibrary& library, YInstallationProgress& progress,
                   const YString& statePath);
    // Records the entry itself and saves the state.
    void RecordInstalled(YXmlItem& information, const YString& statePath, YInstallationProgress& progress);
    // Downloads the entry's package into the download file (bounded by the
    // entry's stated size) and installs it from there; the file goes after.
    bool DownloadAndInstall(const YUpdateEntry& entry, YUpdateClient& client, YInstallationProgress& progress,
                            YUpdateNotices& notices);

    YString mFolder;
    YXmlItem mState;
    YString mMainPath;
    int64_t mInstalledSeconds = 0;
};
