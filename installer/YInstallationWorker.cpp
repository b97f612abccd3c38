/*
 * Installs or uninstalls the file lists of a definition tree. Run goes over the "files" elements
 * in passes: an installation first checks every name, then folders are created and the work is
 * totalled, and last each list is processed for its own folder and again for each enabled copy.
 * ProcessFileList and ProcessDirectory call each other down the tree, and ProcessFile deletes a
 * file or has CopyEntry unpack it from the payload. The counters, the written entries and the
 * created folders are members that belong to the latest Run.
 */
#include "installer/YInstallationWorker.h"

#include "framework/core/YException.h"
#include "framework/core/YFileSystem.h"
#include "framework/core/YFormat.h"
#include "framework/core/YTranslate.h"
#include "framework/io/YHashStream.h"
#include "framework/io/YStdFileStream.h"
#include "installer/YCreatedFolders.h"
#include "installer/YInstallDefinition.h"
#include "installer/YLargeResourceLibrary.h"
#include "installer/YPathContainment.h"

#include <algorithm>
#include <memory>

using YInstallDefinition::Flag;

YInstallationWorker::YInstallationWorker() : mBuffer(BufferSize)
{
}

// Sizes the progress bars for one list. An uninstallation counts every file whatever its "op". An
// installation skips "leave", and a "delete" counts as an operation but adds no bytes, because
// only "create" and "update" unpack data.
void YInstallationWorker::Count(YXmlItem& files, bool uninstall, int32_t& operations, int64_t& bytes)
{
    operations = 0;
    bytes = 0;
    YXmlTreeWalker walker;
    walker.Begin(&files);
    for (YXmlItem* item = walker.Next(); item != nullptr; item = walker.Next()) {
        if (!item->IsNamed("file"))
            continue;
        if (uninstall) {
            ++operations;
            continue;
        }
        const YString op = item->GetRequiredAttribute("op");
        if (YString::SameIgnoringAccentsAndCase(op, "leave"))
            continue;
        ++operations;
        if (YString::SameIgnoringAccentsAndCase(op, "create") || YString::SameIgnoringAccentsAndCase(op, "update"))
            bytes += YString::ToInt64(item->GetRequiredAttribute("filesize"));
    }
}

void YInstallationWorker::Run(YXmlItem& root, YLargeResourceLibrary* payload, YInstallationProgress& progress,
                              bool uninstall)
{
    // Everything from a previous run is reset here, so one worker can run again. The payload may
    // be null for an uninstallation, which never reaches CopyEntry.
    mPayload = payload;
    mProgress = &progress;
    mTotalBytes = mDoneBytes = mFileSize = mFileDone = 0;
    mTotalOperations = mDoneOperations = mErrorCount = 0;
    mWritten.clear();
    mCreatedFolders.clear();

    progress.SetStatusText(YTranslate("Checking installation..."));
    // No name of any list that will be written may leave its folder, so a
    // bad one stops the run before anything is written.
    if (!uninstall) {
        for (YXmlItem* files = root.FindSubItem("files"); files != nullptr; files = files->GetNextSibling()) {
            if (!files->IsNamed("files"))
                continue;
            // The list's own folder takes the names unmapped, while each copy below is checked
            // with its own extension rules, since a mapped name is a different name.
            if (Flag(*files, "enabled", false))
                CheckNames(files->GetRequiredAttribute("currentpath"), *files, YCopyOptions());
            for (int32_t i = 0; i < files->GetSubItemCount(); ++i) {
                YXmlItem& copy = *files->GetSubItem(i);
                if (copy.IsNamed("copy") && Flag(copy, "enabled", false) && Flag(copy, "windows", true))
                    CheckNames(copy.GetRequiredAttribute("currentpath"), *files, CopyOptionsOf(copy, false));
            }
        }
    }
    // The totals have to be complete before the first file is processed, because they are the
    // maximum of the progress bar. A list counts once for each destination: 10 files with the list
    // and two copies enabled make 30 operations.
    for (YXmlItem* files = root.FindSubItem("files"); files != nullptr; files = files->GetNextSibling()) {
        if (!files->IsNamed("files"))
            continue;
        int32_t operations;
        int64_t bytes;
        Count(*files, uninstall, operations, bytes);
        if (Flag(*files, "enabled", false)) {
            if (!uninstall) {
                const YString folder = files->GetRequiredAttribute("currentpath");
                if (Flag(*files, "createpath", true))
                    CreateFolder(folder);
            }
            mTotalOperations += operations;
            mTotalBytes += bytes;
        }
        for (int32_t i = 0; i < files->GetSubItemCount(); ++i) {
            YXmlItem& copy = *files->GetSubItem(i);
            if (!copy.IsNamed("copy") || !Flag(copy, "enabled", false))
                continue;
            if (!uninstall) {
                const YString folder = copy.GetRequiredAttribute("currentpath");
                if (Flag(copy, "createpath", true))
                    CreateFolder(folder);
            }
            if (Flag(copy, "windows", true)) {
                mTotalOperations += operations;
                mTotalBytes += bytes;
            }
        }
    }
    progress.SetStatusText(YTranslate("Copying files..."));

    for (YXmlItem* files = root.FindSubItem("files"); files != nullptr; files = files->GetNextSibling()) {
        if (!files->IsNamed("files"))
            continue;
        if (uninstall && !Flag(*files, "uninstall", true))
            continue;
        if (Flag(*files, "enabled", false)) {
            YCopyOptions options;
            options.uninstall = uninstall;
            options.ignoreSubFolders = Flag(*files, "ignoresubdirs", false);
            const YString folder = files->GetRequiredAttribute("currentpath");
            ProcessFileList(folder, *files, true, options);
            // The folder can only go after its files, so this follows ProcessFileList.
            if (uninstall && Flag(*files, "createpath", true))
                RemoveFolder(folder);
        }
        for (int32_t i = 0; i < files->GetSubItemCount(); ++i) {
            YXmlItem& copy = *files->GetSubItem(i);
            if (!copy.IsNamed("copy") || !Flag(copy, "enabled", false) || !Flag(copy, "windows", true))
                continue;
            YCopyOptions options = CopyOptionsOf(copy, uninstall);
            const YString folder = copy.GetRequiredAttribute("currentpath");
            // The copy has no list of its own: its parent's files go there again.
            ProcessFileList(folder, *files, true, options);
            if (uninstall && Flag(*files, "createpath", true))
                RemoveFolder(folder);
        }
    }
}

// Reads the "extension" children into two parallel lists: entry k of the source extensions maps to
// entry k of the target extensions. Both attributes are required, which keeps the lists equally
// long.
YCopyOptions YInstallationWorker::CopyOptionsOf(YXmlItem& copy, bool uninstall)
{
    YCopyOptions options;
    options.uninstall = uninstall;
    options.ignoreSubFolders = Flag(copy, "ignoresubdirs", false);
    for (int32_t k = 0; k < copy.GetSubItemCount(); ++k) {
        YXmlItem& extension = *copy.GetSubItem(k);
        if (!extension.IsNamed("extension"))
            continue;
        options.sourceExtensions.Append(extension.GetRequiredAttribute("src"));
        options.targetExtensions.Append(extension.GetRequiredAttribute("dst"));
    }
    return options;
}

// Gives the name a child has at the destination. CheckNames and ProcessFileList both take it from
// here, so the name that was checked is the name that gets written. An empty "name" stands for the
// last component of the list's "path".
YString YInstallationWorker::ChildName(YXmlItem& list, YXmlItem& child, const YCopyOptions& options)
{
    YString name = child.GetRequiredAttribute("name");
    if (name.IsEmpty())
        name = YInstallDefinition::LastComponent(list.GetRequiredAttribute("path"));
    if (options.sourceExtensions.Count() > 0)
        name = MapExtension(name, options);
    return name;
}

// Goes through the whole tree without touching the disk. The joined path is needed only to
// descend; the check itself is YJoinInside, which refuses a name that leaves its folder.
void YInstallationWorker::CheckNames(const YString& destination, YXmlItem& list, const YCopyOptions& options)
{
    for (int32_t i = 0; i < list.GetSubItemCount(); ++i) {
        YXmlItem& child = *list.GetSubItem(i);
        const bool isFile = child.IsNamed("file");
        if (!isFile && !child.IsNamed("dir"))
            continue;
        const YString path = YJoinInside(destination, ChildName(list, child, options));
        if (!isFile)
            CheckNames(path, child, options);
    }
}

// Prunes the tree to the files the last run unpacked. Folders stay even when they end up empty,
// and elements of other kinds are not touched.
void YInstallationWorker::KeepWritten(YXmlItem& list) const
{
    // Backwards, because deleting a child shifts the ones after it but not those still to be
    // visited.
    for (int32_t i = list.GetSubItemCount() - 1; i >= 0; --i) {
        YXmlItem* child = list.GetSubItem(i);
        if (child->IsNamed("file") && !WasWritten(*child))
            YXmlItem::Delete(child);
        else if (child->IsNamed("dir"))
            KeepWritten(*child);
    }
}

// Folders are created through here so that mCreatedFolders learns of each level that was missing.
void YInstallationWorker::CreateFolder(const YString& path)
{
    YCreatedFolders::Create(path, mCreatedFolders);
}

// A folder that cannot be removed, for instance because it still holds other files, only raises
// the error count; the run goes on.
void YInstallationWorker::RemoveFolder(const YString& path)
{
    try {
        YRemoveDirectory(path);
    } catch (const YException&) {
                ++mErrorCount;
    }
}

// Replaces the extension by the rule that matches it. With the rule "txt" to "bak", "a.txt" keeps
// "a." and becomes "a.bak". A name without a dot has an empty extension, so a rule with an empty
// source turns "readme" into "readme." plus the target.
YString YInstallationWorker::MapExtension(const YString& name, const YCopyOptions& options)
{
    const int32_t dot = name.FindReverse(u'.');
    const YString extension = dot < 0 ? YString() : name.Mid(dot + 1, name.Length() - dot - 1);
    int32_t rule = -1;
    // The loop does not stop at a match, so the last matching rule wins.
    for (int32_t i = 0; i < options.sourceExtensions.Count() && i < options.targetExtensions.Count(); ++i)
        if (YString::CompareRegion(options.sourceExtensions[i], 0, extension, 0) == 0)
            rule = i;
    if (rule < 0)
        return name;
    const int32_t separator = std::max(name.FindReverse(u'/'), name.FindReverse(u'\\'));
    // A dot before the last separator belongs to a folder name; such a name is extended rather
    // than cut.
    YString mapped = dot > separator ? name.Mid(0, dot + 1) : name + YString(".");
    mapped.Append(options.targetExtensions[rule]);
    return mapped;
}

// The pattern's {0}, {1} and {2} are the path, the operations finished so far and the total.
// Callers ask for the text before they count their own operation, so the first one reads 0.
YString YInstallationWorker::OperationText(const char* pattern, const YString& path) const
{
    YFormat format(YTranslate(pattern));
    format.ArgString(path);
    format.ArgInt64(mDoneOperations);
    format.ArgInt64(mTotalOperations);
    return format.GetString();
}

void YInstallationWorker::ProcessFileList(const YString& destination, YXmlItem& list, bool rewritable,
                                          YCopyOptions& options)
{
    // The flag can only be switched off on the way down: once a list is not rewritable, nothing
    // below it can turn it on again.
    if (rewritable)
        rewritable = Flag(list, "rewritable", true);
    for (int32_t i = 0; i < list.GetSubItemCount(); ++i) {
        YXmlItem& child = *list.GetSubItem(i);
        const bool isFile = child.IsNamed("file");
        if (!isFile && !child.IsNamed("dir"))
            continue;
        const YString name = ChildName(list, child, options);
        if (!YIsInsideFolder(name)) {
            // A record that names something outside is never removed; an
            // installation refuses it.
            if (!options.uninstall)
                YJoinInside(destination, name);
            ++mErrorCount;
            continue;
        }
        const YString path = YJoinPath(destination, name);
        const YString op = child.GetRequiredAttribute("op");
        // The per-file counters start at zero for each child, so a child that copies nothing does
        // not carry the sizes of the one before.
        mFileSize = 0;
        mFileDone = 0;
        if (isFile)
            ProcessFile(path, child, op, rewritable, options);
        else
            ProcessDirectory(destination, name, child, op, rewritable, options);
    }
}

// An uninstallation deletes whatever "op" says, so even a "leave" entry is removed. A file that is
// not rewritable is never deleted, and an installation creates it only when it does not exist yet.
void YInstallationWorker::ProcessFile(const YString& path, YXmlItem& file, const YString& op, bool rewritable,
                                      YCopyOptions& options)
{
    if (options.uninstall || YString::SameIgnoringAccentsAndCase(op, "delete")) {
        // An uninstallation moves the total bar by operations, an installation by bytes in
        // CopyEntry.
        if (options.uninstall)
            mProgress->SetTotalProgress(mDoneOperations, mTotalOperations);
        else
            mProgress->SetFileText(OperationText("deleting file {0} ({1} of {2})", path));
        // Counted even when the file is missing or protected, since Count included it in the
        // total.
        ++mDoneOperations;
        if (rewritable && YFileExists(path)) {
            try {
                YDeleteFile(path);
            } catch (const YException&) {
                ++mErrorCount;
            }
        }
        return;
    }
    if (!YString::SameIgnoringAccentsAndCase(op, "create") && !YString::SameIgnoringAccentsAndCase(op, "update"))
        return;
    mProgress->SetFileText(OperationText("creating file {0} ({1} of {2})", path));
    // The folder may not exist yet: a "dir" entry creates it only when its "op" is "create".
    const YString folder = YInstallDefinition::FolderOf(path);
    if (!folder.IsEmpty())
        CreateFolder(folder);
    if (!rewritable && YFileExists(path))
        return;
    CopyEntry(path, file);
}

// Unpacks one entry into a temporary file beside the target and puts it in place only after the
// data has passed its checks. A damaged payload or a full disk therefore leaves an existing file
// as it was.
void YInstallationWorker::CopyEntry(const YString& path, YXmlItem& file)
{
    if (mPayload == nullptr)
        YThrow("File stream is not initialized.", YException::NotInitialized);
    std::unique_ptr<YLargeResourceLibraryStream> source(YLargeResourceLibraryStream::Open(*mPayload, file, false));
    mFileSize = source->GetSize();
    mFileDone = 0;
    const YString temporary = path + YString(TemporarySuffix);
    // Entries packed with their digest are checked against it as well.
    const bool checked = file.HasAttribute("md5");
    const YString expected = checked ? file.GetCachedAttribute() : YString();
    try {
        YStdFileStream target(temporary, YStdFileStream::WriteFlag | YStdFileStream::CreateFlag);
        YMD5Stream digest;
        // Progress is reported before each read, so the last turn, which reads nothing, shows the
        // finished state. An empty entry passes through once and gives an empty file.
        for (;;) {
            mProgress->SetTotalProgress(mDoneBytes, mTotalBytes);
            mProgress->SetFileProgress(mFileDone, mFileSize);
            const int32_t got = source->Read(mBuffer.data(), BufferSize);
            if (got < 1)
                break;
            target.Write(mBuffer.data(), got);
            if (checked)
                digest.Write(mBuffer.data(), got);
            mDoneBytes += got;
            mFileDone += got;
        }
        // All checks come before the existing file is deleted below; moving them later would lose
        // it when the data is bad.
        source->CheckComplete();
        if (checked) {
            digest.Finish();
            if (YString::CompareRegion(digest.GetDigestHex(), 0, expected, 0) != 0)
                YThrow("Source compressed stream has invalid content.", YException::DataError);
        }
        target.Flush();
        // The temporary file is closed before the rename, because Windows generally refuses to
        // rename a file that is still open for writing.
        target.Close();
        if (YFileExists(path))
            YDeleteFile(path);
        YRenameFile(temporary, path);
    } catch (...) {
        // The target stream was local to the try block, so it is already destroyed and the
        // temporary file can be deleted. A failure of that deletion is swallowed so that the
        // original error is the one thrown on.
        if (YFileExists(temporary)) {
            try {
                YDeleteFile(temporary);
            } catch (const YException&) {
            }
        }
        throw;
    }
    // Reached only after the rename. The set holds the addresses of tree items, so it is valid
    // only while that tree lives.
    mWritten.insert(&file);
    ++mDoneOperations;
}

// Handles a folder around its contents: it is created before them and removed after them, since it
// must be empty by then. A removal that fails is counted and does not stop the run.
void YInstallationWorker::ProcessDirectory(const YString& destination, const YString& name, YXmlItem& dir,
                                           const YString& op, bool rewritable, YCopyOptions& options)
{
    const bool ignoring = options.ignoreSubFolders;
    if (ignoring) {
        // Plain folders fold into the destination; a bundle folder (a name
        // with a ".") keeps its whole tree.
        if (name.Find(u'.') < 0) {
            // The options go along unchanged, so plain folders further down fold as well:
            // "docs/en/a.txt" ends up as "a.txt" directly in the destination.
            ProcessFileList(destination, dir, rewritable, options);
            return;
        }
        // Switched off for everything inside the bundle, so that plain folders below it keep their
        // place.
        options.ignoreSubFolders = false;
    }
    const YString path = YJoinPath(destination, name);
    if (!options.uninstall && YString::SameIgnoringAccentsAndCase(op, "create")) {
        mProgress->SetFileText(OperationText("creating directory {0} ({1} of {2})", path));
        CreateFolder(path);
    }
    ProcessFileList(path, dir, rewritable, options);
    if (options.uninstall || YString::SameIgnoringAccentsAndCase(op, "delete")) {
        if (options.uninstall)
            mProgress->SetTotalProgress(mDoneOperations, mTotalOperations);
        else
            mProgress->SetFileText(OperationText("deleting directory {0} ({1} of {2})", path));
        if (YDirectoryExists(path)) {
            try {
                YRemoveDirectory(path);
            } catch (const YException&) {
                ++mErrorCount;
            }
        }
    }
    // The options are shared by reference with the caller's loop. Without this, the folders that
    // follow a bundle would no longer be folded.
    options.ignoreSubFolders = ignoring;
}
