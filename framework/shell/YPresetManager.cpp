/*
 * Keeps a key's presets in an XML file of folders and presets, and applies, edits, imports and
 * exports them. An edit takes a YPresetFileGuard, reads the file again and compares it with the
 * caller's document. If they agree, the document is edited and written; if another window or
 * process changed the file, the edit is made at the matching place in the fresh copy, which then
 * replaces the document. The document is meant to match the file after an edit, so a failed save
 * is undone in memory or was tried on a copy first. Presets are stored as compressed text and
 * decoded under size limits when they are applied or validated.
 */
#include "framework/shell/YPresetManager.h"

#include "framework/core/YException.h"
#include "framework/core/YFileSystem.h"
#include "framework/core/YFormat.h"
#include "framework/core/YTranslate.h"
#include "framework/io/YFileLock.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YStdFileStream.h"
#include "framework/io/YZLibStream.h"
#include "framework/controls/YControl.h"
#include "framework/widgets/YContent.h"
#include "framework/widgets/YWidgetSupport.h"

#include <algorithm>
#include <map>

namespace {

const char* const kPreset = "preset";
const char* const kDirectory = "Directory";
const char* const kName = "name";
const char* const kFolderName = "Name";
const char* const kCompressed = "compressed";
const char* const kExchangeIndex = "ExchangeIndex";
const char* const kEncoding = "utf-8";

bool IsPreset(const YXmlItem& item) { return YPresetManagerBase::IsPresetElement(item); }
bool IsFolder(const YXmlItem& item) { return YPresetManagerBase::IsFolderElement(item); }

// Throws a data error whose translated pattern has {0} filled with the limit that was exceeded.
[[noreturn]] void Refuse(const char* pattern, int64_t value)
{
    YFormat format(YTranslate(YString(pattern)));
    format.ArgInt64(value);
    throw YException(YString(), format.GetString(), YException::DataError);
}

// presets and decodedBytes are references, so the counts run on across the whole tree instead of
// starting again in each folder. The first limit exceeded ends the walk by throwing.
void CheckTree(YXmlItem& item, int32_t folderDepth, int32_t& presets, int64_t& decodedBytes,
               const YPresetTreeLimits& limits)
{
    for (int32_t i = 0; i < item.GetSubItemCount(); ++i) {
        YXmlItem& child = *item.GetSubItem(i);
        if (IsPreset(child)) {
            if (++presets > limits.maxPresets)
                Refuse("The preset collection holds more than {0} presets.", limits.maxPresets);
            if (child.HasAttribute(YString(kCompressed))) {
                // Each preset within its own bound and all of them within the
                // document's, so that many small bombs cannot add up.
                YXmlItem decoded;
                decodedBytes += YPresetManagerBase::DecodePreset(child, decoded, limits.maxPresetBytes);
                if (decodedBytes > limits.maxDocumentBytes)
                    Refuse("The presets take more than {0} bytes.", limits.maxDocumentBytes);
            }
        } else if (IsFolder(child)) {
            // Checked before descending, so the recursion cannot go deeper than the limit. The
            // root is depth 0 and a folder directly in it is depth 1: with maxFolderDepth 1, a
            // folder inside that folder is refused.
            if (folderDepth + 1 > limits.maxFolderDepth)
                Refuse("The preset collection nests folders deeper than {0} levels.", limits.maxFolderDepth);
            CheckTree(child, folderDepth + 1, presets, decodedBytes, limits);
        }
    }
}

// Elements and attributes of the tree, its root's included.
int64_t TreeNodes(YXmlItem& root)
{
    // The root is counted here because the walker yields only the elements below it. A bare root
    // holding one folder with just a "Name" gives 1 + 2 = 3.
    int64_t nodes = 1 + root.GetAttributeCount();
    YXmlTreeWalker walker;
    walker.Begin(&root);
    while (YXmlItem* item = walker.Next())
        nodes += 1 + item->GetAttributeCount();
    return nodes;
}

} // namespace

// One lock shared by the managers of this process. It must be recursive: an edit holds it through
// its guard while ReadPresetFile and SavePresetFile take it again on the same thread.
std::recursive_mutex& YPresetManagerBase::FileLock()
{
    static std::recursive_mutex lock;
    return lock;
}

namespace {

std::string Utf8Of(const YString& text)
{
    YByteData bytes = YString::ToUTF8Buffer(text, false);
    return std::string(reinterpret_cast<const char*>(bytes.Bytes()), static_cast<size_t>(bytes.Length()));
}

// The cross-process locks this process holds, by file, with their depth;
// used only under FileLock.
struct HeldFile
{
    std::unique_ptr<YFileLock> lock;
    int32_t depth = 0;
};
std::map<std::string, HeldFile>& HeldFiles()
{
    static std::map<std::string, HeldFile> held;
    return held;
}

} // namespace

// Takes the lock between threads first, which also protects HeldFiles, and then the lock between
// processes, unless an outer guard already holds that one for the same file. An edit raises the
// depth to 1, the SavePresetFile inside it to 2 and back to 1, and the file lock is released only
// when the edit ends.
YPresetFileGuard::YPresetFileGuard(const YPresetManagerBase& manager)
    : mHold(YPresetManagerBase::FileLock())
{
    const YString path = manager.GetPresetFilePath();
    // Kept as text so that the destructor looks up the same entry without asking the manager
    // again.
    mPath = Utf8Of(path);
    HeldFile& held = HeldFiles()[mPath];
    if (held.depth == 0) {
        try {
            held.lock = std::make_unique<YFileLock>(path);
        } catch (...) {
            // An entry without a lock must not stay behind; the next guard for this file starts
            // from a new one.
            HeldFiles().erase(mPath);
            throw;
        }
    }
    ++held.depth;
}

// Erasing the entry at depth 0 destroys its YFileLock. mHold is a member and so is released after
// this body, which keeps the map access under the mutex.
YPresetFileGuard::~YPresetFileGuard()
{
    auto found = HeldFiles().find(mPath);
    if (found != HeldFiles().end() && --found->second.depth == 0)
        HeldFiles().erase(found);
}

// The key is put directly before the file name, so a key "Synth" gives "Synthpresets.xml" in the
// user's application data folder.
YString YPresetManagerBase::GetPresetFilePath() const
{
    return YJoinPath(YGetSystemPath(YUserAppData), key + YString("presets.xml"));
}

// Takes only the lock between threads. The edit methods reach it with a YPresetFileGuard already
// held, so there no other process holding the guard can write between this read and their save.
void YPresetManagerBase::ReadPresetFile(YXmlItem& document) const
{
    std::lock_guard<std::recursive_mutex> hold(FileLock());
    document.LoadFromFile(GetPresetFilePath());
    RepairFolders(document);
}

// A file that does not exist is a normal start: the document becomes an empty "presets" root and
// the result is false. A file that exists but cannot be read throws instead, so an edit stops
// before it could overwrite presets it never saw.
bool YPresetManagerBase::ReadCurrentPresetFile(YXmlItem& document) const
{
    if (!YFileExists(GetPresetFilePath())) {
        document.ClearChildren();
        document.ClearAttributes();
        document.text.Clear();
        document.name = YString("presets");
        return false;
    }
    try {
        ReadPresetFile(document);
    } catch (const YException& e) {
        YFormat format(YTranslate(YString("The preset file cannot be read whole, so it is left as it is. {0}")));
        format.ArgString(e.Message());
        // Keeps the code of the original error, so callers can still tell the kinds of failure
        // apart.
        throw YException(YString(), format.GetString(), e.Code());
    }
    return true;
}

// Compresses the presets of the document passed in, not of a copy, so the caller's tree changes
// form even if the write then fails.
void YPresetManagerBase::SavePresetFile(YXmlItem& document) const
{
    CompressPresets(document);
    YPresetFileGuard hold(*this);
    document.SaveToFile(GetPresetFilePath(), false, YString(kEncoding));
}

// The order of this list defines what currentPreset means: it is an index into the presets as the
// walker meets them, regardless of folders.
void YPresetManagerBase::CollectPresets(YXmlItem& root, std::vector<YXmlItem*>& presets)
{
    YXmlTreeWalker walker;
    walker.Begin(&root);
    while (YXmlItem* item = walker.Next())
        if (IsPreset(*item))
            presets.push_back(item);
}

// Packs each named preset, with its attributes and children, into the text of its own element.
// Only "name", "compressed" and an exchange stamp remain readable outside. Presets already packed
// are skipped, so calling it again changes nothing. Returns how many were packed.
int32_t YPresetManagerBase::CompressPresets(YXmlItem& element)
{
    int32_t count = 0;
    YXmlTreeWalker walker;
    walker.Begin(&element);
    while (YXmlItem* item = walker.Next()) {
        if (!IsPreset(*item))
            continue;
        // The walk ends at the first preset without a name, which leaves that one and those after
        // it as they are.
        if (!item->HasAttribute(YString(kName)))
            return 0;
        // GetCachedAttribute gives the value found by the last HasAttribute, so the name has to be
        // taken before the next attribute is looked up.
        const YString name = item->GetCachedAttribute();
        if (item->HasAttribute(YString(kCompressed)))
            continue;
        // The exchange reads the stamp from the outer element, so it stays
        // there as well as inside.
        const bool stamped = item->HasAttribute(YString(kExchangeIndex));
        const YString stamp = stamped ? item->GetCachedAttribute() : YString();
        YMemoryStream stream;
        // The element is written out before it is emptied below; in the other order the settings
        // would be lost.
        item->SaveToCompressedStream(stream, YString(kEncoding));
        item->ClearChildren();
        item->ClearAttributes();
        item->SetAttribute(YString(kName), name);
        item->SetAttribute(YString(kCompressed), YString("1"));
        if (stamped)
            item->SetAttribute(YString(kExchangeIndex), stamp);
        item->EncodeStreamToText(stream, false);
        ++count;
    }
    return count;
}

// Returns the decoded size in bytes, which CheckTree adds up, or 0 for a preset that is not
// compressed and is merely copied. The preset itself stays as it is.
int64_t YPresetManagerBase::DecodePreset(YXmlItem& preset, YXmlItem& decoded, int64_t maxBytes)
{
    if (!preset.HasAttribute(YString(kCompressed))) {
        decoded.Assign(preset);
        return 0;
    }
    // Two characters of text count as one byte, so an oversized preset is refused before it is
    // decoded. With maxBytes 1000, 2002 characters give 1001 and are refused.
    if (preset.text.Length() / 2 > maxBytes)
        Refuse("A compressed preset is larger than {0} bytes.", maxBytes);
    YMemoryStream bytes;
    preset.DecodeTextToStream(bytes, false);
    return LoadBoundedDocument(bytes, decoded, maxBytes);
}

bool YPresetManagerBase::IsPresetElement(const YXmlItem& item)
{
    return YXmlItem::SameName(item.name, YString(kPreset));
}

bool YPresetManagerBase::IsFolderElement(const YXmlItem& item)
{
    return YXmlItem::SameName(item.name, YString(kDirectory));
}

// Accepts zlib data or plain XML, told apart by the first two bytes; input shorter than that is
// treated as plain. Both ways are held to maxBytes of XML text, and the size of that text is
// returned. Throws when a limit is exceeded or no element is found.
int64_t YPresetManagerBase::LoadBoundedDocument(YMemoryStream& bytes, YXmlItem& document, int64_t maxBytes,
                                                int64_t maxNodes)
{
    bytes.Seek(0, YStream::FromStart);
    uint8_t header[2] = {};
    const bool zlib = bytes.Read(header, 2) == 2 && YHasZLibMethodAndCheck(header);
    bytes.Seek(0, YStream::FromStart);
    YMemoryStream text;
    if (zlib) {
        // Inflated only up to the bound, so that a small input cannot grow
        // into an unbounded document.
        YZLibStream inflater(&bytes, YZLibStream::Inflate);
        uint8_t piece[16384];
        for (;;) {
            const int32_t got = inflater.Read(piece, sizeof piece);
            if (got > 0)
                text.Write(piece, got);
            // Tested after each piece, so the text never grows more than one piece of 16384 bytes
            // beyond the limit.
            if (text.Size() > maxBytes)
                Refuse("The presets take more than {0} bytes.", maxBytes);
            // A piece that is not filled marks the end of the data.
            if (got < static_cast<int32_t>(sizeof piece))
                break;
        }
        inflater.Close();
        text.Seek(0, YStream::FromStart);
    } else {
        if (bytes.Size() > maxBytes)
            Refuse("The presets take more than {0} bytes.", maxBytes);
        text.Assign(bytes);
    }
    // Starts from the general XML limits and replaces only the node count with the caller's.
    YXmlLimits bounds = YXmlItem::GetLimits();
    bounds.maxNodes = maxNodes;
    if (!document.LoadComplete(text, bounds))
        YThrow("The XML does not contain any elements.", YException::General);
    return text.Size();
}

// Hands the owner a decoded copy, so the preset in the document stays compressed. The callback
// runs only when the owner took the settings; without an owner the result is false.
bool YPresetManagerBase::LoadPreset(YXmlItem& preset)
{
    YXmlItem decoded;
    DecodePreset(preset, decoded, YXmlItem::GetLimits().maxDocumentBytes);
    const bool taken = owner != nullptr && owner->LoadPresetSettings(decoded);
    if (taken)
        OnPresetApplied();
    return taken;
}

void YPresetManagerBase::OnPresetApplied()
{
    if (onPresetLoaded)
        onPresetLoaded();
}

// Reads the file anew and steps through its presets, wrapping at both ends. An unreadable file or
// one without presets gives false and leaves currentPreset alone.
bool YPresetManagerBase::SelectAdjacentPreset(int32_t step)
{
    YXmlItem document(key + YString("presets"));
    try {
        ReadPresetFile(document);
    } catch (const YException&) {
        return false;
    }
    std::vector<YXmlItem*> presets;
    CollectPresets(document, presets);
    if (presets.empty())
        return false;
    const int64_t count = static_cast<int64_t>(presets.size());
    int64_t index = static_cast<int64_t>(step) + currentPreset;
    // The remainder of a negative number would be negative, so a multiple of count is added first.
    // With 5 presets, position 0 and step -1 the index is -1 + 500 = 499, and 499 % 5 = 4, the
    // last preset.
    if (index < 0)
        index += 100 * count;
    // Steps back by more than 100 rounds are still negative here and end at the first preset.
    if (index < 0)
        index = 0;
    index %= count;
    LoadPreset(*presets[static_cast<size_t>(index)]);
    currentPreset = static_cast<int32_t>(index);
    return true;
}

// Compares addresses, not contents, so of two identical presets the right one is found. A null
// preset, or one outside the document, leaves -1, from which a step of 1 reaches the first preset.
void YPresetManagerBase::SetCurrentPreset(YXmlItem& document, const YXmlItem* preset)
{
    std::vector<YXmlItem*> presets;
    CollectPresets(document, presets);
    currentPreset = -1;
    for (size_t i = 0; i < presets.size(); ++i)
        if (presets[i] == preset)
            currentPreset = static_cast<int32_t>(i);
}

// Gives folders without a "Name" an empty one, so that code reading the attribute later finds it.
void YPresetManagerBase::RepairFolders(YXmlItem& root)
{
    YXmlTreeWalker walker;
    walker.Begin(&root);
    while (YXmlItem* item = walker.Next())
        if (IsFolder(*item) && !item->HasAttribute(YString(kFolderName)))
            item->SetAttribute(YString(kFolderName), YString());
}

void YPresetManagerBase::ValidatePresetTree(YXmlItem& root, const YPresetTreeLimits& limits)
{
    int32_t presets = 0;
    int64_t decodedBytes = 0;
    CheckTree(root, 0, presets, decodedBytes, limits);
}

void YPresetManagerBase::ExportPresetDirectory(YXmlItem& folder, const YString& path)
{
    folder.SaveToFile(path, false, YString(kEncoding));
}

// Guards ExportPresetDirectory, which replaces whatever file is at the path. Files are compared
// rather than path texts, so another spelling of the same path is caught too.
void YPresetManagerBase::ExportFolder(YXmlItem& folder, const YString& path) const
{
    if (YFileStreamPlatform::SameFile(path, GetPresetFilePath()))
        YThrow("A folder cannot be exported onto the preset file itself: it would replace all your presets. "
               "Please choose another file.",
               YException::General);
    ExportPresetDirectory(folder, path);
}

namespace {

// Whether two trees hold the same names, texts and attributes (in their
// stored order) at every level.
// What finds an element again in another copy of its document: a folder by
// its "Name", anything else by its whole content, each with its rank among
// the siblings that match.
struct PlaceStep
{
    YXmlItem* sample;
    int32_t rank;
};

// A folder matches by name alone, so it is still found after its contents changed. A preset must
// match in full: one changed elsewhere counts as gone.
bool Matches(YXmlItem& item, const PlaceStep& step)
{
    YXmlItem& sample = *step.sample;
    if (IsFolder(sample))
        return IsFolder(item) &&
               YSameUnits(item.GetAttribute(YString(kFolderName)), sample.GetAttribute(YString(kFolderName)));
    return YXmlItem::SameTree(item, sample);
}

// Climbs from the item to the root, noting one step per level, then turns the steps round so that
// Find can descend. The root itself gives no steps. The second of two sibling folders both named
// "Bass" gets rank 1.
std::vector<PlaceStep> PlaceOf(YXmlItem& root, YXmlItem* item)
{
    std::vector<PlaceStep> steps;
    for (; item != nullptr && item != &root; item = item->GetParent()) {
        PlaceStep step{item, 0};
        for (YXmlItem* p = item->GetPreviousSibling(); p != nullptr; p = p->GetPreviousSibling())
            if (Matches(*p, step))
                ++step.rank;
        steps.push_back(std::move(step));
    }
    if (item != &root)
        YThrow("The preset is not part of the preset document.", YException::General);
    std::reverse(steps.begin(), steps.end());
    return steps;
}

// The element at the place, or null when the document has none there. A
// rank beyond the matches takes the last match. The samples of the place
// must still exist.
YXmlItem* Find(YXmlItem& root, const std::vector<PlaceStep>& steps)
{
    YXmlItem* item = &root;
    for (const PlaceStep& step : steps) {
        YXmlItem* found = nullptr;
        int32_t rank = 0;
        // Stops once rank + 1 matches have been seen, so rank 1 ends on the second match. If there
        // is only one, found still holds it.
        for (int32_t i = 0; i < item->GetSubItemCount() && rank <= step.rank; ++i) {
            YXmlItem* child = item->GetSubItem(i);
            if (Matches(*child, step)) {
                found = child;
                ++rank;
            }
        }
        if (found == nullptr)
            return nullptr;
        item = found;
    }
    return item;
}

// element's counterpart in current; throws when current has none.
YXmlItem& Counterpart(YXmlItem& document, YXmlItem& element, YXmlItem& current)
{
    YXmlItem* found = Find(current, PlaceOf(document, &element));
    if (found == nullptr)
        YThrow("The folder or preset is no longer in the preset file: it was changed in another window "
               "meanwhile. The window now shows the file as it is.",
               YException::General);
    return *found;
}

} // namespace

// Fills current from the file and tells whether document still equals it. With no file there is
// nothing to conflict with, so the document counts as current and the edit writes it. Call it
// under a YPresetFileGuard, or the answer may be outdated before the save.
bool YPresetManagerBase::DocumentIsCurrent(YXmlItem& document, YXmlItem& current) const
{
    reloaded = false;
    if (!ReadCurrentPresetFile(current))
        return true;
    // In the form the document has been brought to since it was read.
    CompressPresets(current);
    return YXmlItem::SameTree(current, document);
}

// Replaces the document with current and returns the twin of result, an element of current, within
// the document. Elements the caller held from the old document must not be used afterwards;
// reloaded signals this.
YXmlItem* YPresetManagerBase::Adopt(YXmlItem& document, YXmlItem& current, YXmlItem* result) const
{
    // The steps point into current, which therefore has to outlive the Find below.
    const std::vector<PlaceStep> place = result != nullptr ? PlaceOf(current, result) : std::vector<PlaceStep>();
    document.Assign(current);
    reloaded = true;
    return result != nullptr ? Find(document, place) : nullptr;
}

// Shared by the deletion of folders and presets. After it the element is gone from the document
// either way, so the caller's pointer to it is no longer valid.
void YPresetManagerBase::SaveWithout(YXmlItem& document, YXmlItem* element) const
{
    YPresetFileGuard hold(*this);
    YXmlItem current;
    if (!DocumentIsCurrent(document, current)) {
        // Gone already: nothing to save.
        if (YXmlItem* there = Find(current, PlaceOf(document, element))) {
            YXmlItem::Delete(there);
            SavePresetFile(current);
        }
        Adopt(document, current, nullptr);
        return;
    }
    // The file is written from a copy without the element; only once it is
    // written does the element leave the document.
    YXmlItem copy;
    copy.Assign(document);
    // The copy equals the document, so the place is certain to exist in it.
    YXmlItem::Delete(Find(copy, PlaceOf(document, element)));
    SavePresetFile(copy);
    YXmlItem::Delete(element);
    // The copy was compressed when saved; the document is brought to the same form, or the next
    // comparison with the file would report a change.
    CompressPresets(document);
}

// Returns the new folder as an element of document, in both branches. When the file had changed,
// folder no longer belongs to the document afterwards.
YXmlItem* YPresetManagerBase::AddFolder(YXmlItem& document, YXmlItem& folder, const YString& name) const
{
    YPresetFileGuard hold(*this);
    YXmlItem current;
    if (!DocumentIsCurrent(document, current)) {
        YXmlItem* added = Counterpart(document, folder, current).AddSubItem(YString(kDirectory));
        added->SetAttribute(YString(kFolderName), name);
        SavePresetFile(current);
        return Adopt(document, current, added);
    }
    YXmlItem* added = folder.AddSubItem(YString(kDirectory));
    added->SetAttribute(YString(kFolderName), name);
    try {
        SavePresetFile(document);
    } catch (...) {
        // The file does not hold the folder, so the document must not keep it either.
        YXmlItem::Delete(added);
        throw;
    }
    return added;
}

YXmlItem* YPresetManagerBase::RenameFolder(YXmlItem& document, YXmlItem& folder, const YString& name) const
{
    YPresetFileGuard hold(*this);
    YXmlItem current;
    if (!DocumentIsCurrent(document, current)) {
        YXmlItem& there = Counterpart(document, folder, current);
        there.SetAttribute(YString(kFolderName), name);
        SavePresetFile(current);
        // The place is worked out after the renaming, so the new name is what Adopt searches for.
        return Adopt(document, current, &there);
    }
    // A missing name and an empty one are told apart, so that a failed save restores exactly what
    // was there.
    const bool had = folder.HasAttribute(YString(kFolderName));
    const YString old = had ? folder.GetCachedAttribute() : YString();
    folder.SetAttribute(YString(kFolderName), name);
    try {
        SavePresetFile(document);
    } catch (...) {
        if (had)
            folder.SetAttribute(YString(kFolderName), old);
        else
            folder.RemoveAttribute(YString(kFolderName));
        throw;
    }
    return &folder;
}

void YPresetManagerBase::DeleteFolder(YXmlItem& document, YXmlItem* folder) const
{
    // The root has an empty place, at which Find returns the root itself, so without this check
    // SaveWithout would try to delete the whole tree.
    if (folder == &document)
        YThrow("The root folder cannot be deleted.", YException::General);
    SaveWithout(document, folder);
}

namespace {

// The owner's current settings into a new preset at the end of folder
// (named when the owner names presets); null, and nothing left behind, when
// the owner stores nothing.
YXmlItem* StoreNewPreset(YPresetOwner* owner, YXmlItem& folder, const YString& name)
{
    YXmlItem* preset = folder.AddSubItem(YString(kPreset));
    try {
        if (owner != nullptr && owner->NamesPresets())
            preset->SetAttribute(YString(kName), name);
        if (owner == nullptr || !owner->StorePresetSettings(*preset)) {
            YXmlItem::Delete(preset);
            return nullptr;
        }
    } catch (...) {
        YXmlItem::Delete(preset);
        throw;
    }
    return preset;
}

// The owner's current settings replace the preset's stored ones; false
// (the preset as it was) when the owner stores nothing.
bool StoreOverPreset(YPresetOwner* owner, YXmlItem& preset)
{
    // The attributes stay ("name" and a stamp among them), the stored
    // settings go; until the new ones are taken the old ones are kept.
    YXmlItem old;
    old.Assign(preset);
    try {
        preset.ClearChildren();
        preset.text = YString();
        // The new settings are stored plain. With the mark left on, DecodePreset would treat them
        // as packed text and CompressPresets would skip them.
        preset.RemoveAttribute(YString(kCompressed));
        if (owner == nullptr || !owner->StorePresetSettings(preset)) {
            preset.Assign(old);
            return false;
        }
    } catch (...) {
        preset.Assign(old);
        throw;
    }
    return true;
}

} // namespace

// Returns the new preset within document and makes it the current one, or null when the owner
// stores nothing; in that case nothing is written and the document is not replaced.
YXmlItem* YPresetManagerBase::AddPreset(YXmlItem& document, YXmlItem& folder, const YString& name)
{
    YPresetFileGuard hold(*this);
    YXmlItem current;
    if (!DocumentIsCurrent(document, current)) {
        YXmlItem* preset = StoreNewPreset(owner, Counterpart(document, folder, current), name);
        if (preset == nullptr)
            return nullptr;
        // Saved before Adopt, so a failed write leaves the caller's document and the current
        // position unchanged.
        SavePresetFile(current);
        preset = Adopt(document, current, preset);
        SetCurrentPreset(document, preset);
        return preset;
    }
    YXmlItem* preset = StoreNewPreset(owner, folder, name);
    if (preset == nullptr)
        return nullptr;
    try {
        SavePresetFile(document);
    } catch (...) {
        YXmlItem::Delete(preset);
        throw;
    }
    SetCurrentPreset(document, preset);
    return preset;
}

// Keeps the preset's place and attributes and replaces its settings. False means the owner stored
// nothing and the file was not written.
bool YPresetManagerBase::ReplacePreset(YXmlItem& document, YXmlItem& preset)
{
    YPresetFileGuard hold(*this);
    YXmlItem current;
    if (!DocumentIsCurrent(document, current)) {
        YXmlItem& there = Counterpart(document, preset, current);
        if (!StoreOverPreset(owner, there))
            return false;
        SavePresetFile(current);
        SetCurrentPreset(document, Adopt(document, current, &there));
        return true;
    }
    // StoreOverPreset undoes only its own failures; this copy covers a save that fails after the
    // new settings are already in place.
    YXmlItem old;
    old.Assign(preset);
    if (!StoreOverPreset(owner, preset))
        return false;
    try {
        SavePresetFile(document);
    } catch (...) {
        preset.Assign(old);
        throw;
    }
    SetCurrentPreset(document, &preset);
    return true;
}

void YPresetManagerBase::DeletePreset(YXmlItem& document, YXmlItem* preset) const
{
    SaveWithout(document, preset);
}

YContent YPresetRowText(const YString& text)
{
    // One line, vertically centred at the left; the row gives the padding.
    constexpr uint32_t SingleLineCentred = 16 | 8;
    YContent content(text, SingleLineCentred);
    YContentData& data = content.Private();
    data.alignment = static_cast<uint8_t>(YControl::AlignLeftCenter);
    data.SetBorders(0, 0);
    return content;
}

// False, with content untouched, when the preset has no "name" at all; an empty name is shown as
// "Unnamed preset".
bool YPresetManagerBase::MakePresetNameContent(YXmlItem& preset, YContent& content)
{
    if (!preset.HasAttribute(YString(kName)))
        return false;
    const YString name = preset.GetCachedAttribute();
    content = YPresetRowText(name.IsEmpty() ? YString("Unnamed preset") : name);
    return true;
}

bool YPresetOwner::MakePresetContent(YXmlItem& preset, YContent& content, YControl*)
{
    return YPresetManagerBase::MakePresetNameContent(preset, content);
}

// Loads a file for import and checks it without touching a preset document. Any failure throws, so
// callers should use imported only after a normal return.
void YPresetManagerBase::ReadPresetDirectory(const YString& path, YXmlItem& imported,
                                             const YPresetTreeLimits& limits)
{
    {
        YStdFileStream file(path, YStdFileStream::ReadFlag);
        YXmlLimits bounds = YXmlItem::GetLimits();
        bounds.maxNodes = limits.maxNodes;
        if (!imported.LoadComplete(file, bounds))
            YThrow("The XML does not contain any elements.", YException::General);
        file.Close();
    }
    ValidatePresetTree(imported, limits);
    RepairFolders(imported);
    // The names the repair gave count as the file's own, so that the tree,
    // exported again, imports again.
    if (limits.maxNodes > 0 && TreeNodes(imported) > limits.maxNodes)
        Refuse("The preset collection holds more than {0} elements and attributes.", limits.maxNodes);
}

// Replaces what is inside the folder while its own name and attributes stay. imported is copied,
// not moved, since one branch needs it twice: for the saved copy and for the document.
void YPresetManagerBase::ReplaceFolderContents(YXmlItem& document, YXmlItem& folder, YXmlItem& imported) const
{
    YPresetFileGuard hold(*this);
    YXmlItem current;
    if (!DocumentIsCurrent(document, current)) {
        YXmlItem& there = Counterpart(document, folder, current);
        there.ClearChildren();
        there.CopySubItems(imported);
        SavePresetFile(current);
        Adopt(document, current, nullptr);
        return;
    }
    // Saved from a copy first: the document changes only once the file holds
    // the new contents.
    YXmlItem copy;
    copy.Assign(document);
    YXmlItem* target = Find(copy, PlaceOf(document, &folder));
    target->ClearChildren();
    target->CopySubItems(imported);
    SavePresetFile(copy);
    folder.ClearChildren();
    folder.CopySubItems(imported);
    CompressPresets(document);
}

// The file is read and checked in full first, so a bad import throws before the folder or the
// preset file is changed.
void YPresetManagerBase::ImportPresetDirectory(YXmlItem& document, YXmlItem& folder, const YString& path,
                                               const YPresetTreeLimits& limits) const
{
    YXmlItem imported;
    ReadPresetDirectory(path, imported, limits);
    ReplaceFolderContents(document, folder, imported);
}
