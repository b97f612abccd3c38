#pragma once

#include "framework/core/YList.h"
#include "framework/core/YString.h"
#include "framework/io/YObjectHolder.h"
#include "framework/io/YXmlArena.h"

#include <cstdint>
#include <vector>

class YStream;
class YBufferedWriter;
namespace YLibraryInternals {
class YXMLParser;
}

// One name/value pair of an item.
struct YAttribute
{
    YString name;
    YString value;

    // Loads place attributes in their document's storage (YXmlArena);
    // delete serves both kinds.
    static void* operator new(size_t size) { return YXmlArena::AllocateHeap(size); }
    static void* operator new(size_t size, YXmlArena& arena) { return arena.Allocate(size); }
    static void operator delete(void* attribute, size_t size) noexcept { YXmlArena::Free(attribute, size); }
    static void operator delete(void* attribute, YXmlArena&) noexcept { YXmlArena::Free(attribute, sizeof(YAttribute)); }
};

// Bounds of every document read, so that hostile input can neither exhaust
// the stack nor memory. Set once at start-up, before documents are read.
struct YXmlLimits
{
    // Nesting depth of elements (the document element has depth 0).
    int32_t maxDepth = 256;
    // Attributes of one element.
    int32_t maxAttributes = 4096;
    // Bytes taken from the source (after decompression) by one load.
    int64_t maxDocumentBytes = 64 * 1024 * 1024;
    // Elements and attributes of one load together (0: no bound). Loads of
    // outside input set it, so that a document of many tiny elements cannot
    // grow far beyond its size in memory.
    int64_t maxNodes = 0;
};

// The in-memory XML element: name, text, attributes kept sorted by name and
// an ordered list of owned sub-items. Names are matched with accents and
// ASCII case ignored. One thread uses a tree at a time; even the cached
// lookups change the item.
class YXmlItem
{
public:
    YXmlItem() = default;
    explicit YXmlItem(const YString& name) : name(name) {}
    ~YXmlItem();
    YXmlItem(const YXmlItem&) = delete;
    YXmlItem& operator=(const YXmlItem&) = delete;

    // Loads place sub-items in their document's storage (YXmlArena);
    // delete serves both kinds.
    static void* operator new(size_t size) { return YXmlArena::AllocateHeap(size); }
    static void* operator new(size_t size, YXmlArena& arena) { return arena.Allocate(size); }
    static void operator delete(void* item, size_t size) noexcept { YXmlArena::Free(item, size); }
    static void operator delete(void* item, YXmlArena&) noexcept { YXmlArena::Free(item, sizeof(YXmlItem)); }

    YString GetName() const { return name; }
    YString GetText() const { return text; }

    // Deletes every sub-item with its sub-tree.
    void ClearChildren();

    // Attributes.
    bool HasAttribute(const YString& attributeName);
    // Throws when the last HasAttribute missed (or never ran).
    YString GetCachedAttribute() const;
    YString GetAttribute(const YString& attributeName, const YString& defaultValue = YString());
    // Throws "Could not find required attribute ({0})." without it.
    YString GetRequiredAttribute(const YString& attributeName);
    // Replaces an existing value (the name keeps its spelling) or inserts
    // the attribute at its sorted place.
    void SetAttribute(const YString& attributeName, const YString& value);
    void SetAttributeInt(const YString& attributeName, int32_t value);
    void SetAttributeInt64(const YString& attributeName, int64_t value);
    // 12 decimals.
    void SetAttributeDouble(const YString& attributeName, double value);
    // As SetAttributeDouble, but removes the attribute where its text would
    // read back as omitted, the value a reader takes for a missing one: a
    // setting stores the same document after a load as before it.
    void SetAttributeDoubleOrOmit(const YString& attributeName, double value, double omitted);
    // 6 decimals.
    void SetAttributeFloat(const YString& attributeName, float value);
    void RemoveAttribute(const YString& attributeName);
    // Removes every attribute.
    void ClearAttributes();
    int32_t GetAttributeCount() const { return attributes.Count(); }
    const YAttribute* GetAttributeAt(int32_t index) const { return attributes.At(index); }

    // Sub-items.
    bool HasSubItem(const YString& itemName);
    YXmlItem* GetCachedSubItem() const;
    YXmlItem* FindSubItem(const YString& itemName) const;
    // Throws "Could not find required subitem ({0})." without it.
    YXmlItem* GetRequiredSubItem(const YString& itemName) const;
    // The first sub-item of that name, or a new one appended.
    YXmlItem* GetOrAddSubItem(const YString& itemName);
    // A new sub-item appended (also when one of that name exists).
    YXmlItem* AddSubItem(const YString& itemName);
    int32_t GetSubItemCount() const { return subItems.Count(); }
    YXmlItem* GetSubItem(int32_t index) const { return subItems.At(index); }

    YXmlItem* GetParent() const { return parent; }
    YXmlItem* GetNextSibling() const { return nextSibling; }
    YXmlItem* GetPreviousSibling() const { return previousSibling; }
    int32_t GetDepth() const { return depth; }

    // Removes the item from its parent (if any) and deletes it with its
    // sub-tree.
    static void Delete(YXmlItem* item);
    // Replaces name, text, attributes and sub-items by a deep copy of
    // other's; the item keeps its own place (parent, siblings, depth). other
    // may lie inside this item's sub-tree.
    YXmlItem& Assign(const YXmlItem& other);
    // Appends deep copies of source's sub-items, in order, after the
    // sub-items the item already has.
    void CopySubItems(const YXmlItem& source);

    // Reading (the parser). Load clears the attributes, sub-items and text
    // and reads one document; false when the stream holds no markup at all.
    // An input that ends while elements are open loads what it holds.
    bool Load(YStream& stream);
    // Load that also rejects a document cut short (open elements at the
    // end): "Invalid file contents. Unexpected end of document." (256). Used
    // wherever the loaded tree replaces stored data.
    bool LoadComplete(YStream& stream);
    // LoadComplete within other bounds than the shared ones.
    bool LoadComplete(YStream& stream, const YXmlLimits& limits);

    // Writing and stored forms.
    void Save(YStream& stream, bool compact, const YString& encoding);
    // Writes a temporary file beside path and replaces path with it only
    // when everything was written, so a failed save keeps the old file. A
    // document larger than the reading bound is refused; a read-only file
    // is refused; the replaced file keeps its access mode, and through a
    // symbolic link the file it leads to is replaced.
    void SaveToFile(const YString& path, bool compact, const YString& encoding);
    // The temporary file a save of path writes: unique to the process and
    // the save, ending in ".tmp".
    static YString TemporaryFileFor(const YString& path);
    // Rejects a truncated document; an empty file leaves the item cleared.
    void LoadFromFile(const YString& path);
    void SaveToCompressedStream(YStream& stream, const YString& encoding);
    // Compressed XML when the bytes begin with a zlib header, plain XML
    // otherwise; a damaged or truncated compressed document is an error,
    // never read as plain text.
    void LoadFromCompressedStream(YStream& stream);
    // LoadFromCompressedStream within other bounds than the shared ones (the
    // inflated bytes within their maxDocumentBytes).
    void LoadFromCompressedStream(YStream& stream, const YXmlLimits& limits);
    void EncodeStreamToText(YStream& stream, bool compressed);
    void DecodeTextToStream(YStream& stream, bool compressed);
    void SetTextFromItem(YXmlItem& item, bool compressed);
    void LoadItemFromText(YXmlItem& item, bool compressed);
    // The item as an indented "utf-8" document on the clipboard under the
    // format, and back (a document cut short is an error; bytes after the
    // document element are ignored).
    static void CopyToClipboard(uint32_t format, YXmlItem& item);
    static void PasteFromClipboard(uint32_t format, YXmlItem& item);

    // Whether two names match: accents and ASCII case ignored.
    static bool SameName(const YString& a, const YString& b);
    // Whether this item's name is the given one, by SameName.
    bool IsNamed(const char* wanted) const { return SameName(name, YString(wanted)); }
    // Whether two trees hold the same names, texts and attributes (in their
    // stored order) at every level, code unit for code unit.
    static bool SameTree(const YXmlItem& a, const YXmlItem& b);

    // The reading bounds (shared by every load).
    static const YXmlLimits& GetLimits();
    static void SetLimits(const YXmlLimits& limits);

    // Plain members that users read and assign directly.
    YString name;
    YString text;
    YObjectHolder content;

private:
    friend class YXmlTreeWalker;
    friend class YXmlItemIterator;
    friend class YXmlItemPrefixIterator;
    friend class YLibraryInternals::YXMLParser;
    template <typename Line>
    friend class YXmlDocumentWriter;

    int32_t FindAttributeIndex(const YString& attributeName) const;
    int32_t SortedInsertIndex(const YString& attributeName) const;
    void InsertAttribute(YAttribute* attribute);
    void AppendSubItem(YXmlItem* item);
    bool LoadDocument(YStream& stream, bool requireComplete, const YXmlLimits& limits);

    YXmlItem* parent = nullptr;
    YXmlItem* nextSibling = nullptr;
    YXmlItem* previousSibling = nullptr;
    int32_t depth = 0;
    YList<YXmlItem> subItems;
    YList<YAttribute> attributes;
    YAttribute* cachedAttribute = nullptr;
    YXmlItem* cachedSubItem = nullptr;
};

// Sub-items of one name, in order.
class YXmlItemIterator
{
public:
    YXmlItemIterator(YXmlItem* item, const YString& wantedName);
    YXmlItem* Next();
    YXmlItem* GetCurrent() const;
    // The next step re-examines the current position (after the current
    // item was removed).
    void SkipNextAdvance() { mSkip = true; }

private:
    YXmlItem* mItem;
    YXmlItem* mCurrent = nullptr;
    YString mWantedName;
    int32_t mPosition = -1;
    bool mSkip = false;
};

// Sub-items whose name begins with a prefix, in order.
class YXmlItemPrefixIterator
{
public:
    YXmlItemPrefixIterator(YXmlItem* item, const YString& wantedName);
    YXmlItem* Next();
    YXmlItem* GetCurrent() const;

private:
    YXmlItem* mItem;
    YXmlItem* mCurrent = nullptr;
    YString mWantedName;
    int32_t mPosition = -1;
};

// Depth-first walk over the descendants of a root, each item before its
// own sub-items. The current item may be deleted (DeleteCurrent) or have
// its sub-items changed between steps.
class YXmlTreeWalker
{
public:
    void Begin(YXmlItem* root);
    YXmlItem* Next();
    YXmlItem* GetCurrent() const;
    void DeleteCurrent();

private:
    struct Level
    {
        YXmlItem* item;
        int32_t index;
    };
    std::vector<Level> mStack;
    YXmlItem* mCurrent = nullptr;
    bool mSkip = false;
};

// One boolean of a window's saved state.
struct YSavedStateFlag
{
    static constexpr uint8_t SavedFlag = 2;

    uint8_t flags = 0;
    bool* target = nullptr;
    uint8_t loaded = 0;
    YString attributeName;

    void Load(YXmlItem& item);
};
