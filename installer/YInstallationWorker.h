#pragma once

#include "framework/core/YStringList.h"
#include "framework/io/YXmlItem.h"
#include "installer/YInstallationProgress.h"

#include <cstdint>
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
// counts operations and bytes and creates the destination folders, the
// second writes, deletes or leaves every listed file and folder (install
// mode, from the payload) or removes them (uninstall mode, bottom-up).
// Nothing is undone after a failure; failed deletions are counted.
class YInstallationWorker
{
public:
    // The transfer buffer: one block per payload read and file write.
    static constexpr int32_t BufferSize = 1048576;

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

private:
    void ProcessFile(const YString& path, YXmlItem& file, const YString& op, bool rewritable, YCopyOptions& options);
    void ProcessDirectory(const YString& destination, const YString& name, YXmlItem& dir, const YString& op,
                          bool rewritable, YCopyOptions& options);
    void CopyEntry(const YString& path, YXmlItem& file);
    YString OperationText(const char* pattern, const YString& path) const;
    void RemoveFolder(const YString& path);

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
};
