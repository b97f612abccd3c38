#pragma once

#include "framework/core/YString.h"
#include "framework/io/YStream.h"
#include "framework/io/YXmlItem.h"

#include <cstdint>
#include <vector>

// What the downloader shows: its progress window (caption, text, bar,
// statistics, Cancel), messages and questions, and the start of the
// downloaded installer. The defaults show nothing and never cancel.
class YWebDownloaderUI
{
public:
    virtual ~YWebDownloaderUI() = default;
    virtual void ShowProgress(const YString& caption, const YString& text) {}
    virtual void SetText(const YString& text) {}
    virtual void SetRange(int64_t maximum) {}
    virtual void SetValue(int64_t value) {}
    virtual void SetStatistics(const YString& text) {}
    // Polled after every part.
    virtual bool IsCancelled() { return false; }
    virtual void HideProgress() {}
    virtual void ShowInformation(const YString& text) {}
    virtual void ShowError(const YString& text) {}
    virtual bool AskYesNo(const YString& question) { return false; }
    // Starts the program without waiting (YExecute by default).
    virtual void Execute(const YString& program);
};

// The payload of a downloader copy of the setup program: the download's
// name and its mirrors.
struct YDownloaderDefinition
{
    YString id;
    // Each mirror's base address, then "/" when missing, the id and "/".
    std::vector<YString> mirrors;

    // Compressed or plain XML: root "ID" (required), "Mirror" children.
    static YDownloaderDefinition Load(YStream& stream);
};

// Fetches the files of a download index from the mirrors in parts checked
// by MD5, keeps its progress in "downloader.dat" so that a later start
// resumes, and offers the downloaded installer when it carries the maker's
// signature (a detached record in the file of its name followed by ".sig").
class YWebDownloader
{
public:
    static constexpr int32_t IndexRedirects = 10;
    static constexpr int32_t PartAttempts = 10;
    // Downloads of one whole file whose digest does not match.
    static constexpr int32_t FileAttempts = 3;
    // The ceiling of one part's reply.
    static constexpr int64_t MaximumPartBytes = int64_t{1} * 1024 * 1024 * 1024;
    // Elements and attributes of one index, resume file or definition: a
    // small compressed document cannot grow into millions of elements.
    static constexpr int64_t MaximumDocumentNodes = 200000;
    static constexpr char ResumeFileName[] = "downloader.dat";
    static constexpr char InstallerExtensions[] = "exe";

    enum class Result
    {
        Offered,   // a signed installer was found (and started when the user agreed)
        Finished,  // complete, but no installer was found
        Cancelled,
        Failed,    // the error was shown (an unsigned installer was deleted)
    };

    YWebDownloader(const YDownloaderDefinition& definition, const YString& downloadFolder, YWebDownloaderUI& ui);

    // The whole download; every failure is shown through the UI.
    Result Run();

    // The start mirror for a number of milliseconds since system start.
    static int32_t StartMirror(uint64_t milliseconds, int32_t mirrorCount);
    // The program's path without its extension.
    static YString DownloadFolderOf(const YString& program);
    // Throws unless every "Directory" and "File" text of the index stays
    // inside the download folder (YIsInsideFolder).
    static void CheckIndex(YXmlItem& index);
    // Reads an index, a resume file or a definition: compressed or plain XML
    // (LoadFromCompressedStream) of at most MaximumDocumentNodes elements and
    // attributes.
    static void LoadDocument(YXmlItem& root, YStream& stream);

    // Replaces the start-up time of the mirror choice (tests).
    void SetMilliseconds(uint64_t milliseconds) { mMilliseconds = milliseconds; mFixedMilliseconds = true; }
    // The first program in the download folder whose name holds "setup";
    // empty when none.
    YString FindInstaller() const;
    // Whether the installer has the maker's valid detached signature (the
    // file of its name followed by ".sig").
    static bool IsSigned(const YString& installer);
    static YString SignatureFileOf(const YString& installer);

private:
    bool LoadResumeFile();
    void LoadIndexFromMirrors();
    void SaveResumeFile();
    // false when the user cancelled.
    bool DownloadFile(YXmlItem& file);
    // Appends the part at the file's byte at; false (and the file cut back
    // to at) when it could not be had or its digest differs.
    bool FetchPart(const YString& address, const YString& md5, class YStdFileStream& local, int64_t at,
                   int64_t& length);
    void SaveProgress(YXmlItem& file, int64_t nextIndex, int64_t nextSize);

    YDownloaderDefinition mDefinition;
    YString mFolder;
    YWebDownloaderUI& mUI;
    YXmlItem mIndex;
    int32_t mMirror = 0;
    uint64_t mMilliseconds = 0;
    bool mFixedMilliseconds = false;
    int64_t mSize = 0;
    int64_t mDownloaded = 0;
    double mSpeed = 0;
    int32_t mSpeedSamples = 0;
};
