#pragma once

#include "framework/core/YStringList.h"
#include "framework/io/YXmlItem.h"
#include "installer/YInstallationProgress.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

class YLargeResourceLibrary;

// The options of one file list run: a "files" element's, or a "copy"
// element's with its extension changes.
struct YCopyOptions
{
    bool uninstall = false;
    bool ignoreSubFolders = false;
    YStringList sourceExtensions;
    YStringList targetExtensions;
};

// Walks the "files" elements of an install definition twice: the first pass
// checks that every name stays inside its destination, counts operations and
// bytes and creates the destination folders, the second writes, deletes or
// leaves every listed file and folder (install mode, from the payload) or
// removes them (uninstall mode, bottom-up). Each file is written under a
// temporary name and takes its own only when its entry was read whole and
// checked, so a failure leaves no partial file. Nothing else is undone after
// a failure; what was written and created so far stays known to the caller.
// Failed deletions, and recorded names outside their folder (never
// deleted), are counted.
class YInstallationWorker
{
public:
    // The transfer buffer: one block per payload read and file write.
    static constexpr int32_t BufferSize = 1048576;
    // Appended to a file's name while it is being written.
    static constexpr char TemporarySuffix[] = ".ypart";

    YInstallationWorker();

    // A YException other than a counted deletion ends the run and reaches
    // the caller. The payload is needed in install mode only.
    void Run(YXmlItem& root, YLargeResourceLibrary* payload, YInstallationProgress& progress, bool uninstall);
    // Carries out the "file" and "dir" children of one element into a
    // destination folder ("/" separated, no trailing "/").
    void ProcessFileList(const YString& destination, YXmlItem& list, bool rewritable, YCopyOptions& options);

    int32_t GetErrorCount() const { return mErrorCount; }
    int32_t GetTotalOperations() const { return mTotalOperations; }
    int32_t GetDoneOperations() const { return mDoneOperations; }
    int64_t GetTotalBytes() const { return mTotalBytes; }
    int64_t GetDoneBytes() const { return mDoneBytes; }

    // The file name with its extension changed by the last matching rule.
    static YString MapExtension(const YString& name, const YCopyOptions& options);
    // The operations and bytes that one "files" element's list performs.
    static void Count(YXmlItem& files, bool uninstall, int32_t& operations, int64_t& bytes);
    // Throws unless every "file" and "dir" name of the list (extensions
    // mapped by the options) stays inside the folder it is joined to.
    static void CheckNames(const YString& destination, YXmlItem& list, const YCopyOptions& options);
    // The options of a "copy" element: its flags and extension changes.
    static YCopyOptions CopyOptionsOf(YXmlItem& copy, bool uninstall);

    // The "file" elements whose entry this run wrote at least once.
    bool WasWritten(const YXmlItem& file) const { return mWritten.count(&file) != 0; }
    // Drops the "file" records below the list (through its "dir" levels)
    // that this run did not write: after a stopped run the list then names
    // what it wrote.
    void KeepWritten(YXmlItem& list) const;
    // The folders this run created, outermost first.
    const std::vector<YString>& GetCreatedFolders() const { return mCreatedFolders; }

private:
    // A child's name: its "name", or the last component of the list's
    // "path" when empty, with the extension mapped.
    static YString ChildName(YXmlItem& list, YXmlItem& child, const YCopyOptions& options);
    void ProcessFile(const YString& path, YXmlItem& file, const YString& op, bool rewritable, YCopyOptions& options);
    void ProcessDirectory(const YString& destination, const YString& name, YXmlItem& dir, const YString& op,
                          bool rewritable, YCopyOptions& options);
    void CopyEntry(const YString& path, YXmlItem& file);
    YString OperationText(const char* pattern, const YString& path) const;
    void RemoveFolder(const YString& path);
    void CreateFolder(const YString& path);

    YLargeResourceLibrary* mPayload = nullptr;
    YInstallationProgress* mProgress = nullptr;
    std::vector<uint8_t> mBuffer;
    int64_t mTotalBytes = 0;
    int64_t mDoneBytes = 0;
    int64_t mFileSize = 0;
    int64_t mFileDone = 0;
    int32_t mTotalOperations = 0;
    int32_t mDoneOperations = 0;
    int32_t mErrorCount = 0;
    std::unordered_set<const YXmlItem*> mWritten;
    std::vector<YString> mCreatedFolders;
};
