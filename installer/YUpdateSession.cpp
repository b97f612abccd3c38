/*
 * Installs signed packages into an existing installation and keeps its saved state in step.
 * Process takes the entries one at a time: each is downloaded to a file, locked and passed to
 * InstallEntry, which checks the signature, compares the package with the entry and the state,
 * pairs the file sections, runs the worker, saves the merged state and only then shows notices and
 * starts the package's program. The steps share the one state tree loaded by the constructor, so
 * an entry is checked against what earlier ones recorded. Failures travel up as exceptions, and
 * Process turns a YException into the report's error.
 */
#include "installer/YUpdateSession.h"

#include "framework/core/YException.h"
#include "framework/core/YFileSystem.h"
#include "framework/core/YFormat.h"
#include "framework/core/YShell.h"
#include "framework/core/YTranslate.h"
#include "framework/io/YHTTPStream.h"
#include "framework/io/YStdFileStream.h"
#include "installer/YCreatedFolders.h"
#include "installer/YFileReadLock.h"
#include "installer/YInstallDefinition.h"
#include "installer/YInstallationWorker.h"
#include "installer/YLargeResourceLibrary.h"
#include "installer/YPathContainment.h"
#include "installer/YSetupText.h"
#include "installer/YSignature.h"
#include "installer/YSizeStream.h"
#include "installer/YUpdateSettings.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

namespace {

[[noreturn]] void ThrowNotDownloaded()
{
    YThrow("The update has not been downloaded correctly. Please try again.");
}

// The installed section's recorded paths lose a trailing file name.
void RemoveLastFile(YXmlItem& section)
{
    if (!YInstallDefinition::Flag(section, "enabled", false))
        return;
    const YString current = section.GetAttribute("currentpath");
    const int32_t slash = std::max(current.FindReverse(u'/'), current.FindReverse(u'\\'));
    // With "C:/App/app.exe" the last separator is at 6, the rest "app.exe" has a dot, and the path
    // becomes "C:/App". A path "C:/App" stays, since "App" has no dot. Without a separator slash
    // is negative, so the whole text is tested and a name with a dot leaves an empty path.
    if (current.Mid(slash + 1, current.Length()).Find(u'.') >= 0)
        section.SetAttribute("currentpath", current.Mid(0, std::max(slash, 0)));
}

// The files that a list writes, as paths under folder; a name that would
// leave its folder throws.
void CollectWrittenFiles(YXmlItem& list, const YString& folder, std::vector<YString>& files)
{
    for (int32_t i = 0; i < list.GetSubItemCount(); ++i) {
        YXmlItem& child = *list.GetSubItem(i);
        const bool isFile = child.IsNamed("file");
        if (!isFile && !child.IsNamed("dir"))
            continue;
        // An empty name stands for the last component of the list's "path".
        YString name = child.GetAttribute("name");
        if (name.IsEmpty())
            name = YInstallDefinition::LastComponent(list.GetAttribute("path"));
        const YString path = YJoinInside(folder, name);
        const YString op = child.GetAttribute("op");
        const bool writes =
            YString::SameIgnoringAccentsAndCase(op, "create") || YString::SameIgnoringAccentsAndCase(op, "update");
        // Kept with forward slashes because CheckedProgram compares these with a path in the same
        // form. A file with another "op" is not listed and so cannot be the program to run, while
        // folders are searched whatever their "op" is.
        if (isFile && writes)
            files.push_back(YForwardSlashed(path));
        else if (!isFile)
            CollectWrittenFiles(child, path, files);
    }
}

// Whether two record names name the same file: ASCII letters compared
// without regard to case, as the system's file names are (two records
// without a name are one).
bool SameRecordName(const YString& a, const YString& b)
{
    return (a.Length() == 0 && b.Length() == 0) || YString::SameNonEmptyIgnoringASCIICase(a, b);
}

// Merges the "file" and "dir" records of a package list into the installed
// list: a "file" of the same name replaces the installed record, a "dir" of
// the same name is merged level by level, others are appended. The records
// of files the package does not touch stay, so the uninstaller still
// removes them.
void MergeRecords(YXmlItem& installed, const YXmlItem& offered)
{
    for (int32_t i = 0; i < offered.GetSubItemCount(); ++i) {
        YXmlItem& child = *offered.GetSubItem(i);
        const bool isFile = child.IsNamed("file");
        if (!isFile && !child.IsNamed("dir"))
            continue;
        const YString name = child.GetAttribute("name");
        YXmlItem* match = nullptr;
        for (int32_t k = 0; k < installed.GetSubItemCount() && match == nullptr; ++k) {
            YXmlItem& candidate = *installed.GetSubItem(k);
            // The element name has to match as well, so a "file" and a "dir" that share a name
            // stay separate records.
            if (YXmlItem::SameName(candidate.name, child.name) && SameRecordName(candidate.GetAttribute("name"), name))
                match = &candidate;
        }
        // Example: the installed "bin" records a.dll and b.dll, the offered "bin" records b.dll
        // and c.dll. The two "bin" folders match and are merged one level down, where b.dll is
        // replaced, c.dll is appended and a.dll stays. A matched "dir" keeps its own attributes,
        // since only its children are merged.
        if (match == nullptr)
            installed.AddSubItem(child.name)->Assign(child);
        else if (isFile)
            match->Assign(child);
        else
            MergeRecords(*match, child);
    }
}

} // namespace

void YUpdateNotices::Execute(const YString& program, const YString& workingFolder, bool wait)
{
    YExecute(program, nullptr, workingFolder, wait);
}

YString YUpdateSession::Report::Text() const
{
    // With A installed and B and C skipped, this gives "1 of 3 entries have been installed." and a
    // second line "Skipped: B, C".
    YFormat format(YTranslate("{0} of {1} entries have been installed."));
    format.ArgInt64(static_cast<int64_t>(installed.size()));
    format.ArgInt64(static_cast<int64_t>(installed.size() + skipped.size()));
    YString text = format.GetString();
    if (!skipped.empty()) {
        YString names;
        for (size_t i = 0; i < skipped.size(); ++i) {
            if (i > 0)
                names.AppendLiteral(", ");
            names.Append(skipped[i]);
        }
        text.AppendLiteral("\n").Append(YSetupFormatted(YTranslate("Skipped: {0}"), names));
    }
    return text;
}

YUpdateSession::YUpdateSession(const YString& folder) : mFolder(folder)
{
    try {
        mState.LoadFromFile(YJoinPath(folder, YInstallDefinition::StateFileName));
        mMainPath = mState.GetRequiredAttribute("mainpath");
    } catch (const YException&) {
        YThrow("Software definition file has not been found. Please reinstall the application.");
    }
    mInstalledSeconds = YInstalledTimeSeconds(mState);
}

void YUpdateSession::LoadVerified(YStream& package, YSizeStream& signedPart, YLargeResourceLibrary& library)
{
    // Nothing of the package is used before its signature has been checked.
    const YUpdateSettings settings = YGetUpdateSettings();
    // Stays negative when there is no public key to check against and is set back when the check
    // throws, so both cases are refused below like a package without a valid signature.
    int64_t length = -1;
    try {
        if (settings.hasPublicKey)
            length = YSignature::VerifiedLength(package, YSignature::Kind::Package, settings.publicKey);
    } catch (const YException&) {
        length = -1;
    }
    if (length < 0)
        ThrowNotDownloaded();
    package.Seek(0, YStream::FromStart);
    // Only the signed length is opened to the library, so bytes behind it cannot be taken for
    // package content. The library goes on reading through this stream, so package and signedPart
    // must outlive it.
    signedPart.Attach(&package, false, true, 0, static_cast<uint64_t>(length));
    try {
        library.Load(signedPart);
    } catch (const YException&) {
        ThrowNotDownloaded();
    }
    // The callers dereference this element without a null test of their own and rely on this
    // check.
    if (library.GetRoot().FindSubItem("updateinformation") == nullptr)
        ThrowNotDownloaded();
}

void YUpdateSession::ReadVerifiedInformation(YStream& package, YXmlItem& information)
{
    YSizeStream signedPart;
    YLargeResourceLibrary library;
    LoadVerified(package, signedPart, library);
    // Assigned to the caller's item because the library that the element comes from ends with this
    // function.
    information.Assign(*library.GetRoot().FindSubItem("updateinformation"));
}

void YUpdateSession::CheckOffered(const YUpdateEntry* indexEntry, YXmlItem& information)
{
    const bool isPackage = YInstallDefinition::Integer(information, "package", 0) != 0;
    const YString timeText = information.GetAttribute("time");
    // Ties the download to the chosen entry: a package with a valid signature but another kind or
    // time text is refused. A null entry means that there is no announcement to compare with, and
    // only the checks against the state remain.
    if (indexEntry != nullptr && (indexEntry->package != isPackage ||
                                  YString::CompareRegion(indexEntry->timeText, 0, timeText, 0) != 0))
        ThrowNotDownloaded();
    if (!isPackage) {
        const int64_t seconds = YUpdateTimeSeconds(information.GetRequiredAttribute("time"));
        // An equal time counts as installed: with 14:58:34 recorded, an update of 14:58:34 is
        // refused and one of 14:58:35 on the same day is accepted. Packages are not ordered by
        // time; they are looked up by their time text, and one without a "time" skips that test.
        if (seconds <= mInstalledSeconds)
            YThrow("This update is already installed.");
    } else if (information.HasAttribute("time") && YIsPackageInstalled(mState, timeText)) {
        YThrow("This package is already installed.");
    }
}

void YUpdateSession::PairSections(YXmlItem& packageRoot, Pairing& pairing)
{
    // In document order. The worker writes only the package's records
    // (under the installed section's paths and flags); the installed section
    // keeps its records and gains the package's.
    std::vector<YXmlItem*> installed;
    std::vector<YXmlItem*> offered;
    for (int32_t i = 0; i < mState.GetSubItemCount(); ++i)
        if (mState.GetSubItem(i)->IsNamed("files"))
            installed.push_back(mState.GetSubItem(i));
    for (int32_t i = 0; i < packageRoot.GetSubItemCount(); ++i)
        if (packageRoot.GetSubItem(i)->IsNamed("files"))
            offered.push_back(packageRoot.GetSubItem(i));
    // Sections are matched by position alone, so their order in the package has to follow the
    // order in the state. With two installed and three offered sections, the third offered one is
    // neither installed nor counted as written.
    for (size_t i = 0; i < installed.size() && i < offered.size(); ++i) {
        YXmlItem& section = *installed[i];
        YXmlItem& source = *offered[i];
        // Done on the installed section before it is copied into the run, so that the worker and
        // the saved state both get the shortened path.
        if (YInstallDefinition::Integer(source, "removelastfilefrompath", 0) != 0) {
            try {
                RemoveLastFile(section);
                for (int32_t c = 0; c < section.GetSubItemCount(); ++c)
                    if (section.GetSubItem(c)->IsNamed("copy"))
                        RemoveLastFile(*section.GetSubItem(c));
            } catch (const YException&) {
                YThrowUntranslated("Installation log is not complete. Please download and use the newest "
                                   "installer. There is no need to remove current installation.");
            }
        }
        // The package's own "copy" items are dropped, so that the run has just those of the
        // installed section. Counting down keeps a deletion from shifting the items still to be
        // visited.
        for (int32_t c = source.GetSubItemCount() - 1; c >= 0; --c) {
            YXmlItem* child = source.GetSubItem(c);
            if (child->IsNamed("copy"))
                YXmlItem::Delete(child);
        }
        YXmlItem& run = *pairing.paired.AddSubItem("files");
        run.Assign(section);
        // The run starts as the installed section and loses its file records before the package's
        // are added. In the other order this loop would delete the package's records too.
        for (int32_t c = run.GetSubItemCount() - 1; c >= 0; --c) {
            YXmlItem* child = run.GetSubItem(c);
            if (child->IsNamed("file") || child->IsNamed("dir"))
                YXmlItem::Delete(child);
        }
        run.CopySubItems(source);
        // These pointers lead into mState and pairing.paired, so neither may lose the sections
        // before RunWorker has merged them.
        pairing.merges.emplace_back(&section, &run);
        // A disabled section writes nothing, so its files do not count for CheckedProgram. For an
        // enabled one, this also rejects a name that leaves its folder before the worker has
        // touched the disk.
        if (YInstallDefinition::Flag(section, "enabled", false))
            CollectWrittenFiles(source, section.GetAttribute("currentpath"), pairing.written);
    }
}

YString YUpdateSession::CheckedProgram(YXmlItem& information, const std::vector<YString>& written) const
{
    // The program to run must be one of the files the package writes.
    if (!information.HasAttribute("execute"))
        return YString();
    const YString execute = information.GetAttribute("execute");
    // With the main path "C:/App" and "bin/tool.exe" to execute, the written list must contain
    // "C:/App/bin/tool.exe".
    const YString program = YForwardSlashed(YJoinPath(mMainPath, execute));
    bool listed = false;
    for (const YString& file : written)
        listed = listed || YString::CompareRegion(file, 0, program, 0) == 0;
    // This has to run before RunWorker, because the message says that nothing has been installed.
    if (!YIsInsideFolder(execute) || !listed)
        YThrowText(YSetupFormatted(
            YTranslate("The update asks to run \"{0}\", which it does not install. Nothing has been installed."),
            execute));
    return program;
}

void YUpdateSession::RunWorker(Pairing& pairing, YLargeResourceLibrary& library, YInstallationProgress& progress,
                               const YString& statePath)
{
    // Only the paired sections install: an unpaired section's entries lie
    // in the installation's own payload, not in this package.
    YInstallationWorker worker;
    try {
        worker.Run(pairing.paired, &library, progress, false);
    } catch (...) {
        // The files written before the failure are recorded, so that the
        // uninstaller removes them; the entry itself is not.
        const std::exception_ptr failure = std::current_exception();
        // A second failure while recording is swallowed, so that the caller gets the worker's
        // failure, which is the cause.
        try {
            for (auto& [section, run] : pairing.merges) {
                // Has to come before the merge: the run lists what the package offers, and only
                // what was really written may enter the state.
                worker.KeepWritten(*run);
                MergeRecords(*section, *run);
            }
            YCreatedFolders::Record(mState, worker.GetCreatedFolders());
            mState.SaveToFile(statePath, false, YString("utf-8"));
        } catch (...) {
        }
        std::rethrow_exception(failure);
    }
    // The state is not saved here on success. RecordInstalled does that, so the file records and
    // the entry itself reach the disk in one save.
    for (auto& [section, run] : pairing.merges)
        MergeRecords(*section, *run);
    YCreatedFolders::Record(mState, worker.GetCreatedFolders());
}

void YUpdateSession::RecordInstalled(YXmlItem& information, const YString& statePath,
                                     YInstallationProgress& progress)
{
    const bool isPackage = YInstallDefinition::Integer(information, "package", 0) != 0;
    const YString timeText = information.GetAttribute("time");
    progress.SetFileText(YString("Updating installation state..."));
    if (isPackage) {
        YXmlItem* record = mState.AddSubItem("package");
        record->Assign(information);
        // The content comes from an "updateinformation" element, so the name is set after Assign
        // for the record to be a "package" in the state.
        record->name = YString("package");
    } else {
        mState.SetAttribute("time", timeText);
    }
    mState.SaveToFile(statePath, false, YString("utf-8"));
    // Changed only after the save, so a failed save leaves the old time in force. Later entries of
    // the same run are compared with the new time, and an older update that follows is refused as
    // already installed.
    if (!isPackage)
        mInstalledSeconds = YUpdateTimeSeconds(timeText);
}

bool YUpdateSession::InstallEntry(const YUpdateEntry* indexEntry, YStream& package, bool browsingForm,
                                  YInstallationProgress& progress, YUpdateNotices& notices)
{
    // Locals are destroyed in reverse order, so the library goes before the stream it reads
    // through.
    YSizeStream signedPart;
    YLargeResourceLibrary library;
    LoadVerified(package, signedPart, library);
    YXmlItem& packageRoot = library.GetRoot();
    YXmlItem& information = *packageRoot.FindSubItem("updateinformation");
    CheckOffered(indexEntry, information);

    const YString name = information.GetRequiredAttribute("name");
    progress.SetStatusText(YSetupFormatted(YTranslate("<b>Installing <i>{0}</i>..."), name));
    progress.SetFileText(YSetupFormatted(YTranslate("Installing {0}..."), name));
    Pairing pairing;
    PairSections(packageRoot, pairing);
    const YString program = CheckedProgram(information, pairing.written);
    const YString statePath = YJoinPath(mFolder, YInstallDefinition::StateFileName);
    RunWorker(pairing, library, progress, statePath);
    RecordInstalled(information, statePath, progress);

    // The state has been saved by now, so a failure in a notice or in starting the program does
    // not undo the recorded installation.
    if (information.HasAttribute("showinfo"))
        notices.ShowInformation(information.GetAttribute("showinfo"));
    const bool restart = YInstallDefinition::Integer(information, "restart", 0) != 0;
    // Without the browsing form no notice is shown, and the caller learns of the restart from the
    // return value alone.
    if (restart && browsingForm)
        notices.ShowRestartNotice();
    // With a restart the program is started without waiting, because Process then ends the run and
    // requests an exit. Otherwise the call asks to wait, so that the next entry does not start
    // while this program is still at work.
    if (!program.IsEmpty())
        notices.Execute(program, mMainPath, !restart);
    return restart;
}

bool YUpdateSession::DownloadAndInstall(const YUpdateEntry& entry, YUpdateClient& client,
                                        YInstallationProgress& progress, YUpdateNotices& notices)
{
    // The package goes to a file beside the state, never whole into memory,
    // and is checked and installed from one locked copy of it.
    const YString path = YJoinPath(mFolder, DownloadFileName);
    // Declared before the streams and the lock, so its destructor runs after theirs and the file
    // is closed and released before it is deleted, also when something throws. It swallows a
    // failed deletion because an exception leaving a destructor would end the program.
    struct Removal
    {
        const YString& path;
        ~Removal()
        {
            try {
                if (YFileExists(path))
                    YDeleteFile(path);
            } catch (const YException&) {
            }
        }
    } removal{path};
    {
        YStdFileStream file(path, YStdFileStream::WriteFlag | YStdFileStream::CreateFlag);
        // Encoding keeps the title one query value: "a&b" is sent as "a%26b" and does not start
        // another parameter.
        client.Download(YString("op=getupdate&updatename=") + YHTTPStream::PercentEncode(entry.FileTitle()), file,
                        [&](int64_t done, int64_t all) { progress.SetFileProgress(done, all); }, entry.DownloadLimit());
        file.Close();
    }
    // Held until the function returns, so the lock spans both the signature check and the worker's
    // reading.
    YFileReadLock lock;
    if (!lock.Acquire(path))
        ThrowNotDownloaded();
    YStdFileStream package(path, YStdFileStream::ReadFlag);
    return InstallEntry(&entry, package, true, progress, notices);
}

YUpdateSession::Report YUpdateSession::Process(const std::vector<YUpdateEntry>& entries, YUpdateClient& client,
                                               const std::function<bool()>& stopRequested,
                                               YInstallationProgress& progress, YUpdateNotices& notices)
{
    Report report;
    const int64_t total = static_cast<int64_t>(entries.size());
    progress.SetTotalProgress(0, total);
    // Declared outside the loop because the rest of the list is reported from it. If the second of
    // three entries fails, next is 1 and the second and third are skipped. If the first asks for a
    // restart, next is moved past it and the same two are skipped.
    size_t next = 0;
    try {
        for (; next < entries.size(); ++next) {
            // Asked only between entries, so a stop does not interrupt a download or an
            // installation under way. An empty function means that the run cannot be stopped.
            if (stopRequested && stopRequested())
                break;
            const YUpdateEntry& entry = entries[next];
            progress.SetStatusText(YSetupFormatted(YTranslate("<b>Installing {0}..."), entry.name));
            progress.SetFileText(YSetupFormatted(YTranslate("Downloading {0}..."), entry.name));
            const bool restart = DownloadAndInstall(entry, client, progress, notices);
            report.installed.push_back(entry.name);
            progress.SetTotalProgress(static_cast<int64_t>(report.installed.size()), total);
            if (restart) {
                report.exitRequested = true;
                ++next;
                break;
            }
        }
    } catch (const YException& failure) {
        report.error = failure.Message();
    }
    for (; next < entries.size(); ++next)
        report.skipped.push_back(entries[next].name);
    return report;
}
