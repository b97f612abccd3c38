/*
 * Trades presets with a server over HTTP: fetches a tree, merges it into the local preset file
 * and, if the user agrees, uploads presets of his own. The automatic, the interactive and the
 * plain entry all end in Exchange, which first merges into a scratch copy to find what to send and
 * later repeats the merge on the freshly read file under its lock. "ExchangeIndex" carries the
 * state between runs: on a preset it marks it as already exchanged, on the root it is the lowest
 * index still wanted from the server.
 */
#include "framework/shell/YPresetExchange.h"

#include "framework/core/YEncoding.h"
#include "framework/core/YException.h"
#include "framework/core/YFileSystem.h"
#include "framework/core/YFormat.h"
#include "framework/core/YStringUtilities.h"
#include "framework/core/YTranslate.h"
#include "framework/io/YHTTPStream.h"
#include "framework/io/YHexaStream.h"
#include "framework/io/YMemoryStream.h"
#include "framework/dialogs/YMessageDialogWindow.h"
#include "framework/module/YConfiguration.h"
#include "framework/shell/YMakerServer.h"
#include "framework/shell/YNetworkJob.h"
#include "framework/widgets/YContent.h"

#include <algorithm>
#include <string>
#include <unordered_set>

// What an exchange writes to the preset file:
//   the preset file exists but cannot be read    nothing; the read error
//   server unreachable, HTTP failure, bad reply  only "LastOnlineExchange"
//   received preset without "name"               nothing; returns 0
//   received tree beyond the limits              only "LastOnlineExchange"
//   upload refused or its reply not "OK"         nothing
//   otherwise                                    merged presets, stamps,
//                                                "ExchangeIndex" and
//                                                "LastOnlineExchange"
// The file is read again just before it is written (under the preset file
// lock), so a save made while the server was busy is kept.

namespace {

const char* const kName = "name";
// Folders carry their name under this capitalised attribute, presets under the lower-case one
// above; keep the two spellings apart.
const char* const kFolderName = "Name";
const char* const kExchangeIndex = "ExchangeIndex";
const char* const kLastExchange = "LastOnlineExchange";
const char* const kSwitchKey = "OnlinePresetExchange";
const char* const kEncoding = "utf-8";
const char* const kUnreachable = "Could not access the preset exchange server.";
// Exchange reports stages 0 to 4 while it works and this number when it is done.
constexpr int32_t Stages = 5;

bool IsPreset(const YXmlItem& item) { return YPresetManagerBase::IsPresetElement(item); }
bool IsFolder(const YXmlItem& item) { return YPresetManagerBase::IsFolderElement(item); }

// An "ExchangeIndex" value; -1 when absent, kept within 32 bits.
int64_t IndexOf(YXmlItem& item, int64_t absent)
{
    // The caller decides what a missing index means. For the local root it is 0, so a first
    // exchange starts there; for a received preset it is -1, which is below 0 and gets the preset
    // dropped.
    if (!item.HasAttribute(YString(kExchangeIndex)))
        return absent;
    const int64_t value = YString::ToInt64(item.GetCachedAttribute());
    // The upper bound leaves room for the + 1 in Exchange: 2147483647 is read as 2147483646, and
    // the next index 2147483647 still fits an int32_t.
    return std::clamp<int64_t>(value, -1, INT32_MAX - 1);
}

std::string FoldedName(const YString& name)
{
    // Upper-casing makes "Bass" and "bass" the same key, so names that differ only in case count
    // as one preset.
    YByteData bytes = YString::ToUTF8Buffer(YString::ToUpper(name), false);
    return std::string(reinterpret_cast<const char*>(bytes.Bytes()), static_cast<size_t>(bytes.Length()));
}

// The presets of a document that carry no stamp yet, by folded name.
std::unordered_set<std::string> UnstampedNames(YXmlItem& root)
{
    std::unordered_set<std::string> names;
    std::vector<YXmlItem*> presets;
    YPresetManagerBase::CollectPresets(root, presets);
    for (YXmlItem* p : presets)
        if (!p->HasAttribute(YString(kExchangeIndex)))
            names.insert(FoldedName(p->GetAttribute(YString(kName))));
    return names;
}

void Progress(const YExchangeCallbacks& callbacks, int32_t stage, const char* message)
{
    if (callbacks.progress)
        callbacks.progress(stage, YTranslate(YString(message)));
}

[[noreturn]] void ThrowUnreachable()
{
    throw YException(YString(), YTranslate(YString(kUnreachable)), YException::ProtocolError);
}

YString Hex(YMemoryStream& stream)
{
    return YStream::ReadAllAsHex(stream, true);
}

} // namespace

YString YPresetExchange::DefaultAddress()
{
    return YString("http://") + YMakerServer() + YString(Script);
}

bool YPresetExchange::IsEnabled()
{
    YXmlItem configuration;
    YLoadGlobalConfiguration(configuration);
    // Without the attribute the exchange is off.
    return YString::ToInt64(configuration.GetAttribute(YString(kSwitchKey), YString("0"))) != 0;
}

void YPresetExchange::SetEnabled(YPresetManagerBase& manager, bool on)
{
    // The whole configuration is loaded before one attribute changes, so that saving it keeps the
    // other settings. The manager's address is set along with it because RunAutomatic takes an
    // empty address for switched off.
    YXmlItem configuration;
    YLoadGlobalConfiguration(configuration);
    configuration.SetAttributeInt(YString(kSwitchKey), on ? 1 : 0);
    YSaveGlobalConfiguration(configuration);
    manager.exchangeAddress = on ? DefaultAddress() : YString();
}

bool YPresetExchange::IsDue(YXmlItem& document, const YDateTime& now, int32_t intervalDays)
{
    if (!document.HasAttribute(YString(kLastExchange)))
        return true;
    YDateTime last;
    try {
        last = YDateTime::Parse(document.GetCachedAttribute());
    } catch (const YException&) {
        return true;
    }
    // Text that parses can still hold fields outside the calendar; such a stamp counts as no stamp
    // instead of entering the subtraction below.
    if (last.month < 1 || last.month > 12 || last.day < 1 || last.day > 31 || last.hour > 23 || last.minute > 59 ||
        last.second > 59)
        return true;
    const int64_t elapsed = now.ToSeconds() - last.ToSeconds();
    // A stamp in the future, as after the clock was set back, would otherwise hold off the
    // exchange until the clock has caught up.
    if (elapsed < 0)
        return true;
    // The interval must be exceeded, not just reached: with 7 days, 604800 elapsed seconds are not
    // yet due and 604801 are.
    return elapsed > static_cast<int64_t>(intervalDays) * 86400;
}

bool YPresetExchange::RunAutomatic(YPresetManagerBase& manager, YXmlItem& document,
                                   const YExchangeCallbacks& callbacks)
{
    if (manager.exchangeAddress.IsEmpty() || !IsDue(document, YDateTime::Now(), manager.exchangeInterval))
        return false;
    // Declared outside the try and filled by reference, so it survives an exception. An
    // unreachable server still gets its time stamp written before Exchange throws; the result is
    // then true, and the caller learns that the preset file has changed although the exchange
    // failed.
    YExchangeOutcome outcome;
    try {
        Exchange(manager, manager.exchangeAddress, callbacks, YPresetTreeLimits(), outcome);
    } catch (const YException&) {
    }
    return outcome.saved;
}

YExchangeOutcome YPresetExchange::RunForUser(const YString& key, const YString& address, YControl* over,
                                             const UploadQuestion& askUpload, YString& error)
{
    // The job owns all it works with, so that it may outlive its caller.
    struct State
    {
        YPresetManagerBase manager;
        std::shared_ptr<YJobProgress> progress = std::make_shared<YJobProgress>();
        YExchangeOutcome outcome;
    };
    auto state = std::make_shared<State>();
    // The job works on a manager of its own that knows only the key, so no manager of the caller
    // has to stay alive for it.
    state->manager.key = key;
    auto job = std::make_unique<YNetworkJob>([state, address, askUpload] {
        YExchangeCallbacks callbacks;
        // Only the stage number is passed on; the message text is dropped here.
        callbacks.progress = [state](int32_t stage, const YString&) { state->progress->stage.store(stage); };
        callbacks.confirmUpload = [state, askUpload](YXmlItem& send) {
            if (!askUpload)
                return false;
            // The question may still be open when the job ends: it reads a
            // copy of its own.
            auto shown = std::make_shared<YXmlItem>();
            shown->Assign(send);
            return state->progress->Ask([shown, askUpload](YControl& over) { return askUpload(over, *shown); });
        };
        Exchange(state->manager, address, callbacks, YPresetTreeLimits(), state->outcome);
    });
    YNetworkJob& running = *job;
    if (!YRunNetworkJob(running, over, YTranslate(YString("Searching for internet connection for online preset "
                                                          "exchange")),
                        Stages, state->progress)) {
        // A cancelled job may still be running and writing to the shared state. Its outcome is
        // therefore not read: an empty one is returned, and the job itself is handed over to
        // Release.
        YNetworkJob::Release(std::move(job));
        error = YTranslate(YString("The operation has been cancelled."));
        return YExchangeOutcome();
    }
    // The outcome is returned beside the error, since a failed exchange may have saved the file.
    if (running.Failed())
        error = running.GetError();
    return state->outcome;
}

bool YPresetExchange::AskUploadConsent(YControl& over, YXmlItem& sendDocument)
{
    std::vector<YXmlItem*> presets;
    YPresetManagerBase::CollectPresets(sendDocument, presets);
    YString names;
    // At most ten names are listed while the count tells the full number: with 12 presets the text
    // says 12, shows ten names and ends in ", ...".
    for (size_t i = 0; i < presets.size() && i < 10; ++i) {
        names.Append(i == 0 ? YString("\n") : YString(", "));
        names.Append(presets[i]->GetAttribute(YString(kName)));
    }
    if (presets.size() > 10)
        names.AppendLiteral(", ...");
    YFormat format(YTranslate(YString("The online preset exchange would share {0} of your presets with other users:"
                                      "{1}\n\nDo you want to upload them?")));
    format.ArgInt64(static_cast<int64_t>(presets.size()));
    format.ArgString(names);
    return YMessageDialogWindow::AskQuestion(YContent(format.GetString()), &over, false);
}

YString YPresetExchange::ResultMessage(const YExchangeOutcome& outcome)
{
    if (outcome.added <= 0)
        return YTranslate(YString("There are no new presets available. Note that presets are managed by our "
                                  "administrators and this is done usually once a week."));
    YFormat format(YTranslate(YString("{0} presets have been added.")));
    format.ArgInt64(outcome.added);
    return format.GetString();
}

void YPresetExchange::ReadReceiveReply(YStream& body, YXmlItem& received, const YPresetTreeLimits& limits)
{
    // Emptied first, so that a blank reply leaves an empty tree, which Exchange treats as a failed
    // receive.
    received.ClearChildren();
    received.ClearAttributes();
    // The digits, without the blank lines a script may put around them.
    std::string digits;
    char buffer[4096];
    for (;;) {
        const int32_t got = body.Read(buffer, sizeof buffer);
        if (got > 0)
            digits.append(buffer, static_cast<size_t>(got));
        if (got < static_cast<int32_t>(sizeof buffer))
            break;
    }
    const size_t first = digits.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return;
    // For "\r\n4F4B\n" the first digit is at 2 and the last at 5, so 5 - 2 + 1 = 4 characters
    // remain.
    digits = digits.substr(first, digits.find_last_not_of(" \t\r\n") - first + 1);
    YMemoryStream text;
    text.AttachData(digits.data(), static_cast<int32_t>(digits.size()));
    YHexaStream hex(text);
    YMemoryStream bytes;
    YStream::CopyTo(hex, bytes);
    bytes.Seek(0, YStream::FromStart);
    // The size and node limits apply while the document is loaded, the check of the tree follows,
    // and only then is it walked.
    YPresetManagerBase::LoadBoundedDocument(bytes, received, limits.maxDocumentBytes, limits.maxNodes);
    YPresetManagerBase::ValidatePresetTree(received, limits);
    YXmlTreeWalker walker;
    walker.Begin(&received);
    while (YXmlItem* item = walker.Next())
        if (IsFolder(*item))
            item->GetRequiredAttribute(YString(kFolderName));
}

bool YPresetExchange::IsSendAccepted(YStream& body)
{
    // Only the first line of the reply counts, and the length test allows nothing beyond the two
    // letters.
    YString line = YStream::ReadTextLine(body);
    YString::Trim(line);
    return YXmlItem::SameName(line, YString("OK")) && line.Length() == 2;
}

// Stamps the presets directly below the element, then goes down into its folders, and returns how
// many it stamped at all levels. Without force, presets that have a stamp keep it and are not
// counted; with force, stamps from elsewhere are replaced.
int32_t YPresetExchange::StampExchangeIndex(YXmlItem& element, bool force, const YString& index)
{
    int32_t count = 0;
    for (int32_t i = 0; i < element.GetSubItemCount(); ++i) {
        YXmlItem& child = *element.GetSubItem(i);
        if (IsPreset(child) && (force || !child.HasAttribute(YString(kExchangeIndex)))) {
            child.SetAttribute(YString(kExchangeIndex), index);
            ++count;
        }
    }
    for (int32_t i = 0; i < element.GetSubItemCount(); ++i)
        if (IsFolder(*element.GetSubItem(i)))
            count += StampExchangeIndex(*element.GetSubItem(i), force, index);
    return count;
}

// Adds what the local tree lacks, level by level, and returns the number of presets added. A local
// preset wins over a received one of the same name, but only within the same folder. With "Bass"
// here, "bass" and "Lead" received and index 7, only "Lead" is added, stamped 7, and the result is
// 1. The received tree is left unchanged, so that Exchange can merge it twice.
int32_t YPresetExchange::MergeReceivedPresets(YXmlItem& local, YXmlItem& received, int32_t index)
{
    std::unordered_set<std::string> names;
    std::vector<YXmlItem*> folders;
    for (int32_t i = 0; i < local.GetSubItemCount(); ++i) {
        YXmlItem& child = *local.GetSubItem(i);
        if (IsPreset(child))
            names.insert(FoldedName(child.GetRequiredAttribute(YString(kName))));
        else if (IsFolder(child)) {
            child.GetRequiredAttribute(YString(kFolderName));
            folders.push_back(&child);
        }
    }
    const YString stamp = YString::FromInt64(index);
    int32_t added = 0;
    const int32_t count = received.GetSubItemCount();
    for (int32_t i = 0; i < count; ++i) {
        YXmlItem& child = *received.GetSubItem(i);
        if (!IsPreset(child) || names.count(FoldedName(child.GetRequiredAttribute(YString(kName)))) != 0)
            continue;
        // The stamp replaces the server's own and keeps the preset out of later uploads.
        local.AddSubItem(child.name)->Assign(child).SetAttribute(YString(kExchangeIndex), stamp);
        ++added;
    }
    for (int32_t i = 0; i < count; ++i) {
        YXmlItem& child = *received.GetSubItem(i);
        if (!IsFolder(child))
            continue;
        const YString name = child.GetRequiredAttribute(YString(kFolderName));
        YXmlItem* match = nullptr;
        // The loop runs to the end, so of several folders with a matching name the last one takes
        // the presets.
        for (YXmlItem* folder : folders)
            if (YXmlItem::SameName(folder->GetAttribute(YString(kFolderName)), name))
                match = folder;
        if (match != nullptr) {
            added += MergeReceivedPresets(*match, child, index);
            continue;
        }
        // A folder unknown here is copied whole with its subfolders; forced stamping then gives
        // the presets in it this exchange's index and counts them.
        YXmlItem& copy = local.AddSubItem(child.name)->Assign(child);
        added += StampExchangeIndex(copy, true, stamp);
    }
    return added;
}

YExchangeOutcome YPresetExchange::Run(YPresetManagerBase& manager, const YString& address,
                                      const YExchangeCallbacks& callbacks, const YPresetTreeLimits& limits)
{
    // An exception loses this outcome; callers that need it after a failure pass their own to
    // Exchange.
    YExchangeOutcome outcome;
    Exchange(manager, address, callbacks, limits, outcome);
    return outcome;
}

void YPresetExchange::Exchange(YPresetManagerBase& manager, const YString& address,
                               const YExchangeCallbacks& callbacks, const YPresetTreeLimits& limits,
                               YExchangeOutcome& outcome)
{
    YXmlItem local(YString("presets"));
    // A file that exists but cannot be read is an error, so that an exchange
    // never replaces a damaged collection by an empty one.
    manager.ReadCurrentPresetFile(local);
    // Taken once at the start: the file records when the exchange began, not when the server was
    // done.
    const YString now = YDateTime::Now().ToText();
    Progress(callbacks, 0, "Searching for internet connection for online preset exchange");

    YString host;
    YString path;
    uint16_t port = 80;
    YSplitURL(address, host, path, port);

    YXmlItem received;
    YString refusal;
    try {
        YHTTPFields fields;
        fields.Append(YHTTPField{YString("id"), manager.key});
        fields.Append(YHTTPField{YString("cmd"), YString("receive")});
        YHTTPStream http;
        http.Post(host, path, fields, port);
        Progress(callbacks, 1, "Performing online preset exchange");
        if (http.SendRequest(YHTTPStream::NoRedirects)) {
            // Two levels of failure: a reply that arrived but holds bad data keeps its message in
            // refusal, while connection errors leave it empty. Both clear the tree, so that an
            // empty tree is the one sign of failure tested below.
            try {
                ReadReceiveReply(http, received, limits);
            } catch (const YException& e) {
                received.ClearChildren();
                received.ClearAttributes();
                if (e.Code() == YException::DataError)
                    refusal = e.Message();
            }
        }
    } catch (const YException&) {
        received.ClearChildren();
        received.ClearAttributes();
    }

    // The final write: the file as it stands now, with what this exchange
    // brings applied to it.
    auto commit = [&](const std::function<void(YXmlItem&)>& apply) {
        // The guard covers reading, changing and saving, so no other holder of the lock can write
        // in between. If apply throws, nothing is saved and the outcome stays unsaved.
        YPresetFileGuard hold(manager);
        YXmlItem current(YString("presets"));
        manager.ReadCurrentPresetFile(current);
        apply(current);
        current.SetAttribute(YString(kLastExchange), now);
        manager.SavePresetFile(current);
        outcome.saved = true;
    };

    if (received.GetAttributeCount() == 0 && received.GetSubItemCount() == 0) {
        // The time is written before the error is thrown, so that after a failure the automatic
        // exchange waits for its interval instead of trying again at once.
        commit([](YXmlItem&) {});
        if (!refusal.IsEmpty())
            throw YException(YString(), refusal, YException::DataError);
        ThrowUnreachable();
    }
    Progress(callbacks, 2, "Performing online preset exchange");

    const int64_t known = IndexOf(local, 0);
    int64_t highest = 0;
    YXmlTreeWalker walker;
    walker.Begin(&received);
    while (YXmlItem* item = walker.Next()) {
        if (!IsPreset(*item))
            continue;
        if (!item->HasAttribute(YString(kName)))
            return;
        const int64_t index = IndexOf(*item, -1);
        // The highest index is taken before the filter drops anything. With 5 known and 4, 5 and 8
        // received, 4 is removed, 5 and 8 stay, and the next index is 9.
        highest = std::max(highest, index);
        if (index < known)
            walker.DeleteCurrent();
    }
    const int32_t next = static_cast<int32_t>(highest + 1);
    const YString nextText = YString::FromInt64(next);

    // A scratch copy that is never saved. It shows which presets still lack a stamp once the
    // received ones are in.
    YXmlItem merged;
    merged.Assign(local);
    MergeReceivedPresets(merged, received, next);
    Progress(callbacks, 3, "Performing online preset exchange");

    YXmlItem send;
    send.Assign(merged);
    int32_t toSend = 0;
    walker.Begin(&send);
    while (YXmlItem* item = walker.Next()) {
        if (!IsPreset(*item))
            continue;
        // Being stamped is enough, whatever the value: the preset came from the server or was sent
        // before.
        if (item->HasAttribute(YString(kExchangeIndex))) {
            walker.DeleteCurrent();
            continue;
        }
        const YString name = item->GetRequiredAttribute(YString(kName));
        // Names that begin with "Preset" are taken for default names and not offered: "Preset 12"
        // stays here, "My Preset" is sent.
        if (YString::CompareRegion(name, 0, YString("Preset"), 0, 6) == 0)
            walker.DeleteCurrent();
        else
            ++toSend;
    }
    walker.Begin(&send);
    while (YXmlItem* item = walker.Next())
        if (IsFolder(*item) && item->GetAttributeCount() == 0 && item->GetSubItemCount() == 0)
            walker.DeleteCurrent();
    Progress(callbacks, 4, "Performing online preset exchange");

    std::unordered_set<std::string> sentNames;
    // The user is asked only when something is left to send, and without a callback nothing is
    // uploaded.
    if (toSend > 0 && callbacks.confirmUpload && callbacks.confirmUpload(send)) {
        // Names are kept rather than pointers, because the stamps go into another tree, read anew
        // in the final write.
        sentNames = UnstampedNames(merged);
        YMemoryStream compressed;
        send.SaveToCompressedStream(compressed, YString(kEncoding));
        YHTTPFields fields;
        fields.Append(YHTTPField{YString("id"), manager.key});
        fields.Append(YHTTPField{YString("cmd"), YString("send")});
        fields.Append(YHTTPField{YString("data"), Hex(compressed)});
        YHTTPStream http;
        http.Post(host, path, fields, port);
        try {
            if (!http.SendRequest(YHTTPStream::NoRedirects) || !IsSendAccepted(http))
                ThrowUnreachable();
        } catch (const YException&) {
            // Leaves before the final write, so the received presets are not stored either. The
            // root index stays as it was, and the next exchange can fetch them again.
            ThrowUnreachable();
        }
        outcome.sent = true;
    }

    commit([&](YXmlItem& current) {
        // The merge is repeated on the file as it is now instead of saving the scratch copy, and
        // the count is what this file really gained.
        outcome.added = MergeReceivedPresets(current, received, next);
        // A preset saved under a new name during the upload is not in the set; it stays unstamped
        // and can be offered next time.
        if (!sentNames.empty()) {
            // Every preset that was without a stamp when the upload was
            // prepared now counts as sent ("0"), default-named ones too.
            std::vector<YXmlItem*> presets;
            YPresetManagerBase::CollectPresets(current, presets);
            for (YXmlItem* p : presets)
                if (!p->HasAttribute(YString(kExchangeIndex)) &&
                    sentNames.count(FoldedName(p->GetAttribute(YString(kName)))) != 0)
                    p->SetAttribute(YString(kExchangeIndex), YString("0"));
        }
        // Becomes the known index of the next exchange: after a highest index of 8, 9 is stored,
        // and presets up to 8 are then skipped.
        current.SetAttribute(YString(kExchangeIndex), nextText);
    });
    Progress(callbacks, Stages, "Performing online preset exchange");
}
