/*
 * Downloads the files of an XML index from a list of mirrors, part by part, and offers the
 * installer found among them. Run takes the index from the resume file or else from a mirror,
 * checks its paths, creates its folders and hands each "File" element to DownloadFile, which gets
 * the parts through FetchPart and then compares the whole file's digest. The index tree is also
 * the progress record: its attributes hold the state, and saving the tree lets a later run
 * continue. Download failures travel as YException up to Run, which shows them.
 */
#include "installer/YWebDownloader.h"

#include "framework/core/YException.h"
#include "framework/core/YFileSystem.h"
#include "framework/core/YFormat.h"
#include "framework/core/YShell.h"
#include "framework/core/YStringList.h"
#include "framework/core/YStringUtilities.h"
#include "framework/core/YTranslate.h"
#include "framework/io/YHTTPStream.h"
#include "framework/io/YHashStream.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YStdFileStream.h"
#include "installer/YLargeResourceLibrary.h"
#include "installer/YFileReadLock.h"
#include "installer/YPathContainment.h"
#include "installer/YSetupText.h"
#include "installer/YSignature.h"
#include "installer/YUpdateIndex.h"
#include "installer/YUpdateSettings.h"

#include <algorithm>
#include <chrono>
#include <functional>

namespace {

[[noreturn]] void ThrowNoMirrors()
{
    YThrow("No mirrors are available. Please check your internet connection.");
}

// A missing attribute counts as 0, so an index fresh from a mirror, without progress attributes,
// starts at part 0 and byte 0.
int64_t Number(YXmlItem& item, const char* name)
{
    return YString::ToInt64(item.GetAttribute(name, YString("0")));
}

// One GET of a full address, its body handed to the sink block by block;
// false when it could not be had. The body is bounded by limit (negative:
// the network settings' bound).
bool Fetch(const YString& address, int32_t redirects, int64_t limit,
           const std::function<void(const uint8_t* bytes, int32_t count)>& sink)
{
    try {
        YString host;
        YString path;
        uint16_t port = 80;
        YSplitURL(address, host, path, port);
        YHTTPStream http;
        if (limit >= 0)
            http.SetReplyBodyLimit(limit);
        http.Get(host, path, YHTTPFields(), port);
        if (!http.SendRequest(redirects))
            return false;
        uint8_t block[16384];
        for (;;) {
            const int32_t got = http.Read(block, sizeof block);
            if (got <= 0)
                break;
            // The sink may already hold blocks when a later read throws, so false does not mean
            // that nothing was delivered. The callers discard such a remainder themselves.
            sink(block, got);
        }
        return true;
    } catch (const YException&) {
        // A YException thrown by the sink ends here too, so to the caller a failed write looks
        // like a failed fetch.
        return false;
    }
}

// Reads the file back from disk, so the digest also covers parts that an earlier run wrote.
YString FileDigest(const YString& path)
{
    YStdFileStream file(path, YStdFileStream::ReadFlag);
    YMD5Stream digest;
    YStream::CopyTo(file, digest);
    digest.Finish();
    return digest.GetDigestHex();
}

} // namespace

void YWebDownloader::LoadDocument(YXmlItem& root, YStream& stream)
{
    // A stricter general limit is kept: 50000 stays 50000, while 0, a negative value or 500000
    // becomes 200000.
    YXmlLimits limits = YXmlItem::GetLimits();
    if (limits.maxNodes <= 0 || limits.maxNodes > MaximumDocumentNodes)
        limits.maxNodes = MaximumDocumentNodes;
    root.LoadFromCompressedStream(stream, limits);
}

void YWebDownloaderUI::Execute(const YString& program)
{
    YExecute(program, nullptr, YString(), false);
}

YDownloaderDefinition YDownloaderDefinition::Load(YStream& stream)
{
    YXmlItem root;
    YWebDownloader::LoadDocument(root, stream);
    YDownloaderDefinition definition;
    definition.id = root.GetRequiredAttribute("ID");
    for (int32_t i = 0; i < root.GetSubItemCount(); ++i) {
        YXmlItem& mirror = *root.GetSubItem(i);
        if (!mirror.IsNamed("Mirror"))
            continue;
        YString base = mirror.GetText();
        // The emptiness test comes first because an empty text has no last unit to look at. With
        // the id "demo", both "mirror/files" and "mirror/files/" end up as "mirror/files/demo/".
        if (base.IsEmpty() || base.UnitAt(base.Length() - 1) != u'/')
            base.AppendLiteral("/");
        definition.mirrors.push_back(base + definition.id + YString("/"));
    }
    return definition;
}

YWebDownloader::YWebDownloader(const YDownloaderDefinition& definition, const YString& downloadFolder,
                               YWebDownloaderUI& ui)
    : mDefinition(definition), mFolder(downloadFolder), mUI(ui)
{
}

// One step of a linear congruential generator, of which the upper bits are used because the low
// ones repeat in short cycles. With 4 mirrors, 0 ms gives the seed 2531011, shifted 38, so mirror
// 2; 1 ms gives 2745024, shifted 41, so mirror 1. Without mirrors the result is 0, which avoids a
// division by zero.
int32_t YWebDownloader::StartMirror(uint64_t milliseconds, int32_t mirrorCount)
{
    const uint32_t seed = static_cast<uint32_t>(milliseconds * 214013u + 2531011u);
    return mirrorCount > 0 ? static_cast<int32_t>((seed >> 16) % static_cast<uint32_t>(mirrorCount)) : 0;
}

YString YWebDownloader::DownloadFolderOf(const YString& program)
{
    const int32_t slash = std::max(program.FindReverse(u'/'), program.FindReverse(u'\\'));
    const int32_t dot = program.FindReverse(u'.');
    // A dot counts only when at least one character stands between it and the last slash.
    // "dir/setup.exe" gives "dir/setup", while "dir/.exe" and "a.b/setup" come back unchanged.
    return dot > slash + 1 ? program.Mid(0, dot) : program;
}

void YWebDownloader::SaveResumeFile()
{
    const YString path = YJoinPath(mFolder, ResumeFileName);
    // The new state is written completely and closed under another name before the old file is
    // touched, so an interrupted write leaves the previous resume file as it was.
    const YString temporary = path + YString(".new");
    {
        YStdFileStream file(temporary, YStdFileStream::WriteFlag | YStdFileStream::CreateFlag);
        mIndex.SaveToCompressedStream(file, YString("utf-8"));
        file.Close();
    }
    if (YFileExists(path))
        YDeleteFile(path);
    YRenameFile(temporary, path);
}

bool YWebDownloader::LoadResumeFile()
{
    const YString path = YJoinPath(mFolder, ResumeFileName);
    if (!YFileExists(path))
        return false;
    try {
        YStdFileStream file(path, YStdFileStream::ReadFlag);
        LoadDocument(mIndex, file);
        return true;
    } catch (const YException&) {
        // Loading may stop midway and leave elements behind; the tree is emptied so that the index
        // from a mirror does not mix with them.
        mIndex.ClearChildren();
        mIndex.ClearAttributes();
    }
    // The stream went out of scope with the try block, so it no longer holds the file that is
    // deleted here.
    YDeleteFile(path);
    return false;
}

// Asks the mirrors in the definition's order, since Run picks the start mirror only after the
// index is there. The first body that arrives is used.
void YWebDownloader::LoadIndexFromMirrors()
{
    for (const YString& mirror : mDefinition.mirrors) {
        // A new buffer for each mirror keeps the bytes of a broken reply from standing before the
        // next mirror's index.
        YMemoryStream reply;
        if (!Fetch(mirror + YString("INDEX.ZIP"), IndexRedirects, -1,
                   [&reply](const uint8_t* bytes, int32_t count) { reply.Write(bytes, count); }))
            continue;
        // Writing left the position at the end, and loading has to begin at the first byte.
        reply.Seek(0, YStream::FromStart);
        LoadDocument(mIndex, reply);
        // Saved at once, so that a later start continues with this same index instead of asking
        // the mirrors again.
        SaveResumeFile();
        return;
    }
    YThrow("Could not connect to any download server. Please check your internet connection.");
}

// Every folder and file the index names must lie inside the download folder.
void YWebDownloader::CheckIndex(YXmlItem& index)
{
    // Looks at the root's direct children only, which is enough because Run takes folders and
    // files from that level alone.
    for (int32_t i = 0; i < index.GetSubItemCount(); ++i) {
        YXmlItem& item = *index.GetSubItem(i);
        if ((item.IsNamed("Directory") || item.IsNamed("File")) && !YIsInsideFolder(item.GetText())) {
            YFormat format(YTranslate("The download index names \"{0}\", which lies outside the download folder."));
            format.ArgString(item.GetText());
            YThrowText(format.GetString());
        }
    }
}

// mDownloaded holds finished files only, and nextSize the bytes of the current one: 5000 finished
// and 1200 here make a "DownloadedTotal" of 6200. "Downloaded" is left alone, so a resumed run
// does not count the unfinished file twice.
void YWebDownloader::SaveProgress(YXmlItem& file, int64_t nextIndex, int64_t nextSize)
{
    file.SetAttributeInt64("NextPartIndex", nextIndex);
    file.SetAttributeInt64("NextPartSize", nextSize);
    mIndex.SetAttributeInt64("DownloadedTotal", mDownloaded + nextSize);
    SaveResumeFile();
}

bool YWebDownloader::FetchPart(const YString& address, const YString& md5, YStdFileStream& local, int64_t at,
                               int64_t& length)
{
    // Straight into the file behind what it holds, never whole in memory; a
    // part that fails is cut off again.
    local.Seek(at, YStream::FromStart);
    YMD5Stream digest;
    length = 0;
    bool fetched = false;
    try {
        fetched = Fetch(address, 0, MaximumPartBytes, [&](const uint8_t* bytes, int32_t count) {
            local.Write(bytes, count);
            digest.Write(bytes, count);
            length += count;
        });
    } catch (const YException&) {
        fetched = false;
    }
    digest.Finish();
    // Fetch returns true whenever reading stops without an exception, so this comparison is what
    // detects a body that ended early.
    if (fetched && YString::SameIgnoringAccentsAndCase(digest.GetDigestHex(), md5))
        return true;
    local.Seek(at, YStream::FromStart);
    local.Truncate();
    length = 0;
    return false;
}

bool YWebDownloader::DownloadFile(YXmlItem& file)
{
    const YString path = YJoinPath(mFolder, file.GetText());
    // The mark alone is not enough: a marked file that has since disappeared is fetched again.
    if (YFileExists(path) && file.HasAttribute("Finished"))
        return true;
    const YString id = file.GetRequiredAttribute("ID");
    const YString fileDigest = file.GetRequiredAttribute("md5");
    // "NextPartIndex" counts positions in this list, so other child elements do not shift it.
    std::vector<YXmlItem*> parts;
    for (int32_t i = 0; i < file.GetSubItemCount(); ++i)
        if (file.GetSubItem(i)->IsNamed("Part"))
            parts.push_back(file.GetSubItem(i));
    // Must not be 0, as it is the divisor when the mirror changes; Run refuses an empty mirror
    // list before it gets here.
    const int32_t mirrors = static_cast<int32_t>(mDefinition.mirrors.size());

    for (int32_t round = 1;; ++round) {
        int64_t nextIndex = Number(file, "NextPartIndex");
        int64_t nextSize = Number(file, "NextPartSize");
        {
            // Anything written after the last saved state is cut off.
            YStdFileStream local;
            local.Open(path, YFileExists(path) ? YStdFileStream::ReadFlag | YStdFileStream::WriteFlag
                                               : YStdFileStream::WriteFlag | YStdFileStream::CreateFlag);
            // A file shorter than the saved state has lost parts and starts over. With 3000 bytes
            // saved, a file of 2000 restarts at part 0, while one of 3500 is cut to 3000 and goes
            // on at the saved part.
            if (local.GetSize() < nextSize) {
                nextIndex = 0;
                nextSize = 0;
            }
            local.Seek(nextSize, YStream::FromStart);
            local.Truncate();
            // When all parts are already there the loop does not run, and the file goes straight
            // to the digest check below.
            for (int64_t p = std::max<int64_t>(nextIndex, 0); p < static_cast<int64_t>(parts.size()); ++p) {
                YXmlItem& part = *parts[static_cast<size_t>(p)];
                const YString md5 = part.GetRequiredAttribute("md5");
                int64_t length = 0;
                const auto started = std::chrono::steady_clock::now();
                bool fetched = false;
                // Each failure moves on to the next mirror and wraps around: with 3 mirrors, a
                // start at 2 tries 2, 0, 1, 2 and so on. mMirror is a member, so later parts and
                // files stay with the mirror that last worked.
                for (int32_t attempt = 0; attempt < PartAttempts && !fetched; ++attempt) {
                    // For the file id "7" and the part text "3", the name behind the mirror's
                    // address is "7.3.zip".
                    const YString url = mDefinition.mirrors[static_cast<size_t>(mMirror)] + id + YString(".") +
                                        part.GetText() + YString(".zip");
                    fetched = FetchPart(url, md5, local, nextSize, length);
                    if (!fetched)
                        mMirror = (mMirror + 1) % mirrors;
                }
                // FetchPart has cut the file back to nextSize, so saving p as the next index makes
                // a later start retry exactly the failed part.
                if (!fetched) {
                    local.Close();
                    SaveProgress(file, p, nextSize);
                    ThrowNoMirrors();
                }
                local.Flush();
                // Index and size move together and only after a part's digest matched, so a saved
                // pair describes whole, checked parts.
                nextIndex = p + 1;
                nextSize += length;
                mUI.SetValue(mDownloaded + nextSize);
                const double seconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
                // The time includes failed attempts. The lower bound avoids a division by zero
                // when a part arrives within one clock tick.
                mSpeed += static_cast<double>(length) / std::max(seconds, 0.0001);
                if (++mSpeedSamples > 3) {
                    mSpeed /= mSpeedSamples;
                    mSpeedSamples = 0;
                    YFormat format(YString("Speed: {0}/s\nDownloaded: {1}\nTotal size: {2}"));
                    format.ArgString(YUpdateSizeText(static_cast<int64_t>(mSpeed)));
                    format.ArgString(YUpdateSizeText(mDownloaded + nextSize));
                    format.ArgString(YUpdateSizeText(mSize));
                    mUI.SetStatistics(format.GetString());
                }
                // Asked after the part has been counted, so cancelling does not lose it.
                if (mUI.IsCancelled()) {
                    local.Close();
                    SaveProgress(file, nextIndex, nextSize);
                    return false;
                }
            }
            // Closed before the digest check, which opens the same path again for reading.
            local.Close();
        }
        mUI.SetText(YTranslate("Checking file integrity..."));
        if (YString::SameIgnoringAccentsAndCase(FileDigest(path), fileDigest)) {
            mUI.SetText(YTranslate("Downloading..."));
            file.SetAttribute("Finished", YString("1"));
            file.SetAttributeInt64("NextPartIndex", nextIndex);
            file.SetAttributeInt64("NextPartSize", nextSize);
            // The finished file's bytes move into the base that later files add to, so both totals
            // are equal at this point. The mark and the totals reach the disk in one save.
            mDownloaded += nextSize;
            mIndex.SetAttributeInt64("Downloaded", mDownloaded);
            mIndex.SetAttributeInt64("DownloadedTotal", mDownloaded);
            SaveResumeFile();
            return true;
        }
        // The whole file again from its first part, a bounded number of times.
        file.SetAttributeInt64("NextPartIndex", 0);
        file.SetAttributeInt64("NextPartSize", 0);
        // The round that just failed is included, so 3 allows three passes in all. The zeros are
        // then saved as well, and the next start fetches this file from its first part.
        if (round >= FileAttempts) {
            SaveProgress(file, 0, 0);
            YFormat format(YTranslate("The file \"{0}\" could not be downloaded correctly. Please try again later."));
            format.ArgString(file.GetText());
            YThrowText(format.GetString());
        }
        mUI.ShowInformation(YTranslate("Download failed, retrying..."));
    }
}

YString YWebDownloader::FindInstaller() const
{
    YStringList files;
    try {
        YListDirectory(false, true, mFolder, YString(), false, files);
    } catch (const YException&) {
        // A folder that cannot be listed is treated as one without an installer, which Run reports
        // as finished.
        return YString();
    }
    YStringList extensions;
    YString::Split(YString(InstallerExtensions), u';', extensions);
    for (int32_t i = 0; i < files.Count(); ++i) {
        const YString name = YExtractFileName(files[i]);
        // The word may stand anywhere in the name and in any case, so "MySetup.exe" passes this
        // test.
        if (YString::FindNoCase(name, YString("setup"), 0) < 0)
            continue;
        const YString extension = YExtractExtension(name);
        for (int32_t e = 0; e < extensions.Count(); ++e)
            if (YString::CompareRegion(extension, 0, extensions[e], 0) == 0)
                return YJoinPath(mFolder, name);
    }
    return YString();
}

bool YWebDownloader::IsSigned(const YString& installer)
{
    // One copy serves both uses, so the flag and the key come from the same state even if the
    // settings are replaced meanwhile.
    const YUpdateSettings settings = YGetUpdateSettings();
    return settings.hasPublicKey && YSignature::VerifyDetached(installer, SignatureFileOf(installer),
                                                               YSignature::Kind::Installer, settings.publicKey);
}

YString YWebDownloader::SignatureFileOf(const YString& installer)
{
    return installer + YString(".sig");
}

YWebDownloader::Result YWebDownloader::Run()
{
    try {
        if (mDefinition.mirrors.empty())
            ThrowNoMirrors();
        YFormat caption(YTranslate("{0} downloader"));
        caption.ArgString(mDefinition.id);
        mUI.ShowProgress(caption.GetString(), YTranslate("Connecting the download server..."));
        // The folder has to exist before the index is loaded, because a fresh index is saved into
        // it at once.
        YCreatePath(mFolder);
        if (!LoadResumeFile())
            LoadIndexFromMirrors();
        // Applies to a resumed index as well as a fresh one, and has to come before the loop that
        // turns its texts into folders on disk.
        CheckIndex(mIndex);
        for (int32_t i = 0; i < mIndex.GetSubItemCount(); ++i)
            if (mIndex.GetSubItem(i)->IsNamed("Directory"))
                YCreatePath(YJoinPath(mFolder, mIndex.GetSubItem(i)->GetText()));
        if (!mFixedMilliseconds)
            mMilliseconds = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                      std::chrono::steady_clock::now().time_since_epoch())
                                                      .count());
        mMirror = StartMirror(mMilliseconds, static_cast<int32_t>(mDefinition.mirrors.size()));
        mSize = Number(mIndex, "Size");
        mDownloaded = Number(mIndex, "Downloaded");
        mUI.SetText(YTranslate("Downloading files..."));
        mUI.SetRange(mSize);
        mUI.SetValue(Number(mIndex, "DownloadedTotal"));
        mSpeed = 0;
        mSpeedSamples = 0;
        for (int32_t i = 0; i < mIndex.GetSubItemCount(); ++i) {
            YXmlItem& file = *mIndex.GetSubItem(i);
            // False means cancelled, with the progress already saved; failures arrive as
            // exceptions instead.
            if (file.IsNamed("File") && !DownloadFile(file)) {
                mUI.HideProgress();
                return Result::Cancelled;
            }
        }
        SaveResumeFile();
        mUI.HideProgress();
    } catch (const YException& failure) {
        // May come without an earlier ShowProgress, since an empty mirror list throws before the
        // window is shown, so a UI must accept that.
        mUI.HideProgress();
        mUI.ShowError(failure.Message());
        return Result::Failed;
    }
    const YString installer = FindInstaller();
    if (installer.IsEmpty()) {
        mUI.ShowInformation(YTranslate("The software has successfuly been downloaded."));
        return Result::Finished;
    }
    // Checked and started under one lock: the program that starts is the
    // one whose signature was checked.
    YFileReadLock lock;
    if (!lock.Acquire(installer) || !IsSigned(installer)) {
        // Given up first, so that this lock does not stand in the way of the deletion. The index
        // may still mark the file as finished, but DownloadFile also wants it to exist, so the
        // next run fetches it again.
        lock.Release();
        for (const YString& file : {installer, SignatureFileOf(installer)}) {
            // Each file has its own try, so a failure to delete the installer does not keep the
            // signature file from being deleted.
            try {
                if (YFileExists(file))
                    YDeleteFile(file);
            } catch (const YException&) {
            }
        }
        mUI.ShowError(YSetupFormatted(YTranslate("The downloaded installer \"{0}\" does not carry the maker's valid "
                                                 "signature and has been deleted. Please try the download again."),
                                      YExtractFileName(installer)));
        return Result::Failed;
    }
    if (mUI.AskYesNo(YTranslate("The software has successfuly been downloaded. Do you want to run the installer now?"))) {
        try {
            mUI.Execute(installer);
        } catch (const YException& failure) {
            mUI.ShowError(failure.Message());
        }
    }
    // Returned whatever the user answered, and also when the start failed and its error was shown.
    return Result::Offered;
}
