// The preset manager of an editor that keeps presets: one XML file per key
// in the user's application-data folder ("<key>presets.xml"), with nested
// "Directory" folders and "preset" elements in attribute or compressed form.
// Every change is saved at once through a temporary file that replaces the
// old one, so a failed save leaves the previous file as it was.
#pragma once

#include "framework/core/YString.h"
#include "framework/io/YXmlItem.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class YContent;
class YControl;
class YFileLock;
class YMemoryStream;

// What a preset manager loads presets into.
class YPresetOwner
{
public:
    virtual ~YPresetOwner() = default;
    // Takes the settings of a preset element (attribute form); false when
    // they were not taken.
    virtual bool LoadPresetSettings(YXmlItem& preset) = 0;
    // Writes the current settings into a preset element (its "name", when
    // it has one, stays); false when nothing was stored.
    virtual bool StorePresetSettings(YXmlItem& preset) = 0;
    // Whether presets carry a "name" that the user gives when adding one.
    virtual bool NamesPresets() const { return true; }
    // What represents a preset in lists and menus (host gives the style);
    // false leaves it out of the preset window's list. The default shows
    // the name (MakePresetNameContent).
    virtual bool MakePresetContent(YXmlItem& preset, YContent& content, YControl* host);
};

// Bounds of preset trees that come from outside (imported preset directory
// files, the exchange server): anything larger is refused whole.
struct YPresetTreeLimits
{
    int32_t maxPresets = 20000;
    // Nesting of "Directory" elements below the root.
    int32_t maxFolderDepth = 32;
    // Bytes of one compressed preset, before and after inflating.
    int32_t maxPresetBytes = 1024 * 1024;
    // Bytes of a whole received document after inflating.
    int64_t maxDocumentBytes = 32 * 1024 * 1024;
    // Elements and attributes of a document read (the bytes alone would let
    // a file of tiny elements take a hundred times its size in memory).
    int64_t maxNodes = 1000000;
};

// A preset's text as the preset list and the folder tree show it: one line
// at the left, vertically centred.
YContent YPresetRowText(const YString& text);

class YPresetManagerBase
{
public:
    static constexpr int32_t DefaultExchangeInterval = 7;

    YPresetManagerBase() = default;
    virtual ~YPresetManagerBase() = default;
    YPresetManagerBase(const YPresetManagerBase&) = delete;
    YPresetManagerBase& operator=(const YPresetManagerBase&) = delete;

    // The application-data folder joined with key + "presets.xml".
    YString GetPresetFilePath() const;

    // Reads the preset file (throws when it is missing or unreadable) and
    // repairs what would stop a preset window from opening: a "Directory"
    // without "Name" gets an empty one.
    void ReadPresetFile(YXmlItem& document) const;
    // The preset file as it stands now: false when there is none (document
    // then is an empty "presets" root); a file that exists but cannot be
    // read whole throws, so that it is never replaced. A read-modify-write
    // holds the file's guard (YPresetFileGuard) around it.
    bool ReadCurrentPresetFile(YXmlItem& document) const;
    // Compresses the named presets, then writes the file atomically under
    // the file's guard; errors (also a document too large to be read back)
    // reach the caller and leave the old file.
    void SavePresetFile(YXmlItem& document) const;

    // Loads one preset element into the owner (decoding the compressed
    // form); on success runs OnPresetApplied. Decoding errors throw.
    bool LoadPreset(YXmlItem& preset);
    // Reads the file and loads the preset step places from the current one,
    // wrapping at both ends; false without a file or presets.
    bool SelectAdjacentPreset(int32_t step);
    // The current preset becomes the position of preset in the document's
    // preset order, -1 when it is not there.
    void SetCurrentPreset(YXmlItem& document, const YXmlItem* preset);

    // Changes of a preset document (folder within document), each saved to
    // the preset file at once. A failed save leaves the old file, takes the
    // change back out of the document (every other element stays where it
    // is) and reaches the caller, so document and file always agree.
    //
    // Each change reads the file again under its guard first. When someone
    // else (another window, another process) changed it since the document
    // was read, the change is made on the file as it stands now, and that
    // replaces the document: DocumentReloaded() then tells that every
    // pointer into the document is gone, and the results point into the new
    // one. A folder or preset no longer in the file is an error for a change
    // of it; deleting one that is gone only reloads.
    YXmlItem* AddFolder(YXmlItem& document, YXmlItem& folder, const YString& name) const;
    // Returns the renamed folder.
    YXmlItem* RenameFolder(YXmlItem& document, YXmlItem& folder, const YString& name) const;
    // The folder (not the root) with everything in it.
    void DeleteFolder(YXmlItem& document, YXmlItem* folder) const;
    // A new preset at the end of the folder with the owner's current
    // settings, named name when the owner names presets; null (and nothing
    // saved) when the owner stored nothing. The current preset becomes the
    // new one.
    YXmlItem* AddPreset(YXmlItem& document, YXmlItem& folder, const YString& name);
    // The owner's current settings replace the preset's stored ones; its
    // attributes ("name" among them) stay. An owner that stores nothing
    // leaves the preset as it was and nothing is saved (false).
    bool ReplacePreset(YXmlItem& document, YXmlItem& preset);
    // Removes the preset from its own folder.
    void DeletePreset(YXmlItem& document, YXmlItem* preset) const;
    // Whether the last change replaced the document by the file's content.
    bool DocumentReloaded() const { return reloaded; }

    // The content of owners that show names: false without "name", else
    // its text ("Unnamed preset" for an empty one).
    static bool MakePresetNameContent(YXmlItem& preset, YContent& content);

    // A preset directory file ("ypresets"): the folder element as a document.
    static void ExportPresetDirectory(YXmlItem& folder, const YString& path);
    // The export of a preset window: refuses the path of the preset file
    // itself (the collection would be replaced by one folder).
    void ExportFolder(YXmlItem& folder, const YString& path) const;
    // Reads a preset directory file, checks it against the limits, replaces
    // the folder's sub-items (folder within document) by the file root's and
    // saves the preset file. A file that cannot be read or is refused, and a
    // save that fails, change nothing (neither the document nor the file).
    void ImportPresetDirectory(YXmlItem& document, YXmlItem& folder, const YString& path,
                               const YPresetTreeLimits& limits = YPresetTreeLimits()) const;
    // The two halves of an import: reading and checking the file (throws
    // with the reason), then the replacement and the save.
    static void ReadPresetDirectory(const YString& path, YXmlItem& imported,
                                    const YPresetTreeLimits& limits = YPresetTreeLimits());
    void ReplaceFolderContents(YXmlItem& document, YXmlItem& folder, YXmlItem& imported) const;

    // Every "preset" below root, in pre-order (the preset order).
    static void CollectPresets(YXmlItem& root, std::vector<YXmlItem*>& presets);
    // Converts the named attribute-form presets below element to the
    // compressed form; stops with 0 at the first preset without "name".
    static int32_t CompressPresets(YXmlItem& element);
    // The attribute form of a preset: its compressed text decoded, bounded
    // by maxBytes, or a copy of the element itself. Returns the bytes of
    // XML decoded (0 for the attribute form).
    static int64_t DecodePreset(YXmlItem& preset, YXmlItem& decoded, int64_t maxBytes);
    // A document from bytes of zlib data or plain XML, inflated to at most
    // maxBytes and holding at most maxNodes elements and attributes (more
    // is refused with a message naming the bound). Returns the bytes of XML
    // read.
    static int64_t LoadBoundedDocument(YMemoryStream& bytes, YXmlItem& document, int64_t maxBytes,
                                       int64_t maxNodes = YPresetTreeLimits().maxNodes);
    // Names are matched with case ignored.
    static bool IsPresetElement(const YXmlItem& item);
    static bool IsFolderElement(const YXmlItem& item);
    // Gives every "Directory" without "Name" an empty one.
    static void RepairFolders(YXmlItem& root);
    // Throws a clear message when the tree exceeds the limits (the decoded
    // presets together count against maxDocumentBytes) or holds a
    // compressed preset that does not decode.
    static void ValidatePresetTree(YXmlItem& root, const YPresetTreeLimits& limits);

    // Serialises every read-modify-write of preset files in this process;
    // YPresetFileGuard adds the other processes.
    static std::recursive_mutex& FileLock();

    YString key;
    YPresetOwner* owner = nullptr;
    // Address of the exchange script; empty means no automatic exchange.
    YString exchangeAddress;
    int32_t exchangeInterval = DefaultExchangeInterval;
    int32_t currentPreset = 0;
    // Runs after a preset was loaded (the editor lays its window out again).
    std::function<void()> onPresetLoaded;

protected:
    // After the owner took a preset: runs onPresetLoaded.
    virtual void OnPresetApplied();

private:
    // Saves the document without the element, then removes it.
    void SaveWithout(YXmlItem& document, YXmlItem* element) const;
    // Under the held guard: true when the change can be made on document
    // (the file holds what it holds, or there is no file); false with the
    // file's content in current otherwise.
    bool DocumentIsCurrent(YXmlItem& document, YXmlItem& current) const;
    // After a change made on current was saved: document becomes current;
    // returns result's counterpart in it.
    YXmlItem* Adopt(YXmlItem& document, YXmlItem& current, YXmlItem* result) const;

    mutable bool reloaded = false;
};

// Holds one preset file for a read-modify-write: the other threads of this
// process and every other process that saves it wait meanwhile (up to a
// timeout, then the guard throws). Nests within one thread.
class YPresetFileGuard
{
public:
    explicit YPresetFileGuard(const YPresetManagerBase& manager);
    ~YPresetFileGuard();
    YPresetFileGuard(const YPresetFileGuard&) = delete;
    YPresetFileGuard& operator=(const YPresetFileGuard&) = delete;

private:
    std::unique_lock<std::recursive_mutex> mHold;
    std::string mPath;
};
