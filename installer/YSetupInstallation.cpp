/*
 * Carries out installation and removal over one XML definition. DefineDirectories comes first: it
 * creates the chosen folders and fills the macros that Install needs to expand destinations.
 * Install resolves the paths, lets YInstallationWorker copy the files, and has WriteRecords store
 * the setup program, uninstall entry, shortcuts and state file. That saved document is what
 * Uninstall later reads, so attributes written during installation must keep the names and
 * meanings that removal expects.
 */
#include "installer/YSetupInstallation.h"

#include "framework/core/YException.h"
#include "framework/core/YFileSystem.h"
#include "framework/core/YTranslate.h"
#include "framework/io/YStdFileStream.h"
#include "installer/YCreatedFolders.h"
#include "installer/YInstallDefinition.h"
#include "installer/YInstallationWorker.h"
#include "installer/YPathMacros.h"
#include "installer/YShortcuts.h"
#include "installer/YUninstallEntry.h"

#include <exception>
#include <vector>

namespace YSetupInstallation {

namespace {

// "currentpath" = the expanded "destination" of an enabled element.
void ResolveDestination(YXmlItem& element, const YPathMacros& macros)
{
    // An element without "enabled" counts as disabled and needs no "destination".
    if (YInstallDefinition::Flag(element, "enabled", false))
        element.SetAttribute("currentpath", macros.Expand(element.GetRequiredAttribute("destination")));
}

// Passes on a run's total progress and nothing else.
class TotalProgressOnly : public YInstallationProgress
{
public:
    // Keeps a reference, so the target must outlive the worker's run.
    explicit TotalProgressOnly(YInstallationProgress& target) : mTarget(target) {}
    void SetTotalProgress(int64_t value, int64_t maximum) override { mTarget.SetTotalProgress(value, maximum); }

private:
    YInstallationProgress& mTarget;
};

// The setup program, the uninstall entry, optionally the shortcuts, then
// the install-time attributes and "setup.state".
YString WriteRecords(YXmlItem& root, const YPathMacros& macros, const YString& mainPath, bool adminRights,
                     YStream& programImage, YInstallationProgress& progress, bool shortcuts)
{
    const YString setupProgram =
        YJoinPath(mainPath, YString(YInstallDefinition::SetupProgramTitle) + YString(YInstallDefinition::ProgramExtension));
    {
        // The inner block finishes the program file before the uninstall entry is given its path.
        YStdFileStream target(setupProgram, YStdFileStream::WriteFlag | YStdFileStream::CreateFlag);
        YStream::CopyTo(programImage, target);
        target.Close();
    }

    YUninstallEntry::Write(root, setupProgram);

    if (shortcuts) {
        progress.SetStatusText(YTranslate("Creating shortcuts..."));
        YShortcuts::Context context;
        context.macros = &macros;
        context.mainPath = mainPath;
        context.allUsers = adminRights;
        YShortcuts::Create(YGetSystemPath(adminRights ? YCommonPrograms : YUserPrograms), root, context);
    }

    // Set before saving because Uninstall requires both attributes; "adminrights" tells it which
    // start menu holds the shortcuts.
    root.SetAttribute("mainpath", mainPath);
    root.SetAttributeInt("adminrights", adminRights ? 1 : 0);
    root.SaveToFile(YJoinPath(mainPath, YInstallDefinition::StateFileName), false, "utf-8");
    return setupProgram;
}

} // namespace

YString DefineDirectories(YXmlItem& root, YPathMacros& macros)
{
    YString mainPath;
    bool first = true;
    // The count is read again on each pass because Record is handed the same root while the loop
    // walks it.
    for (int32_t i = 0; i < root.GetSubItemCount(); ++i) {
        YXmlItem& directory = *root.GetSubItem(i);
        if (!directory.IsNamed("directory"))
            continue;
        const YString path = directory.GetRequiredAttribute("path");
        // A flag rather than a test for an empty path: with "C:/App" and "D:/Data" the first stays
        // the main path, and an empty first path would also count as chosen.
        if (first)
            mainPath = path;
        first = false;
        // The path is stored and created as it stands. Macros in it are not expanded here, so the
        // caller must supply a finished path.
        macros.Add(directory.GetRequiredAttribute("id"), path);
        std::vector<YString> created;
        YCreatedFolders::Create(path, created);
        YCreatedFolders::Record(root, created);
    }
    if (first)
        mainPath = YGetSystemPath(YCommonAppData);
    return mainPath;
}

// The earlier state file has to be read first, because WriteRecords saves over it at the end.
// Paths and shortcut names are handled before the worker starts, so a macro that refers to itself,
// for example, stops the run before the worker copies files.
YString Install(YXmlItem& root, YLargeResourceLibrary& payload, const YPathMacros& macros, const YString& mainPath,
                bool adminRights, YStream& programImage, YInstallationProgress& progress)
{
    // A repair over an earlier installation keeps the folders that one created.
    YCreatedFolders::KeepEarlier(root, YJoinPath(mainPath, YInstallDefinition::StateFileName));
    for (int32_t i = 0; i < root.GetSubItemCount(); ++i) {
        YXmlItem& files = *root.GetSubItem(i);
        if (!files.IsNamed("files"))
            continue;
        // With "{app}" standing for "C:/App", "{app}/bin" becomes "C:/App/bin". The group and its
        // copies are resolved separately, each by its own "enabled".
        ResolveDestination(files, macros);
        for (int32_t k = 0; k < files.GetSubItemCount(); ++k)
            if (files.GetSubItem(k)->IsNamed("copy"))
                ResolveDestination(*files.GetSubItem(k), macros);
    }

    YShortcuts::CheckNames(YGetSystemPath(adminRights ? YCommonPrograms : YUserPrograms), root);

    // Declared outside the try so that the handler can still ask it what was written.
    YInstallationWorker worker;
    try {
        worker.Run(root, &payload, progress, false);
    } catch (...) {
        // What was written stays; the records that can remove it are left
        // beside it (setup program, uninstall entry, "setup.state").
        const std::exception_ptr failure = std::current_exception();
        // A second failure while saving the records is dropped, so the caller receives the one
        // that stopped the installation.
        try {
            for (int32_t i = 0; i < root.GetSubItemCount(); ++i)
                if (root.GetSubItem(i)->IsNamed("files"))
                    worker.KeepWritten(*root.GetSubItem(i));
            YCreatedFolders::Record(root, worker.GetCreatedFolders());
            // The last argument leaves out the shortcuts, since the installation is incomplete.
            WriteRecords(root, macros, mainPath, adminRights, programImage, progress, false);
        } catch (...) {
        }
        std::rethrow_exception(failure);
    }
    YCreatedFolders::Record(root, worker.GetCreatedFolders());
    // Stands outside the try: the handler also reads programImage, which a failed first attempt
    // may have partly consumed.
    return WriteRecords(root, macros, mainPath, adminRights, programImage, progress, true);
}

void Uninstall(YXmlItem& state, YInstallationProgress& progress, int32_t& failures)
{
    failures = 0;
    const bool allUsers = YString::ToInt64(state.GetRequiredAttribute("adminrights")) != 0;
    progress.SetStatusText(YTranslate("Removing files..."));
    // The worker drives the total only: its pass texts ("Copying files...")
    // name an installation.
    TotalProgressOnly total(progress);
    YInstallationWorker worker;
    try {
        worker.Run(state, nullptr, total, true);
    } catch (...) {
        // The count is taken here too, because rethrowing skips the addition below.
        failures += worker.GetErrorCount();
        throw;
    }
    failures += worker.GetErrorCount();

    try {
        // The programs folder is tried first, then the start menu folder. If the first throws and
        // the second succeeds, failures is unchanged; if both throw, it rises by one.
        YShortcuts::Remove(YGetSystemPath(allUsers ? YCommonPrograms : YUserPrograms), state, allUsers);
    } catch (const YException&) {
        try {
            YShortcuts::Remove(YGetSystemPath(allUsers ? YCommonStartMenu : YUserStartMenu), state, allUsers);
        } catch (const YException&) {
            ++failures;
        }
    }

    YUninstallEntry::Delete(YInstallDefinition::InstallationName(state));
    // The document stays in memory, so its attributes remain readable afterwards. The file must go
    // before RemoveEmpty, or the main folder would still contain it.
    YDeleteFile(YJoinPath(state.GetRequiredAttribute("mainpath"), YInstallDefinition::StateFileName));
    YCreatedFolders::RemoveEmpty(state);
    progress.SetStatusText(YTranslate("Done."));
}

} // namespace YSetupInstallation
