#pragma once

#include "framework/core/YList.h"
#include "framework/core/YObject.h"
#include "framework/core/YString.h"
#include "framework/io/YXmlItem.h"
#include "framework/io/YXmlStringTable.h"

#include <cstdint>
#include <string>

class YTextTokenReader;
class YXmlScanner;
struct YXmlSpan;

// The six entities of stored XML, shared by the parser and the writer.
struct YXmlEntities
{
    struct Entry
    {
        char character;
        const char* name;
    };
    static constexpr int32_t Count = 6;
    static const Entry Entries[Count];

    // Replaces "&name;" references (names compared with case and accents
    // ignored; the character after the name is not checked). Unknown
    // references stay as written.
    static YString Decode(const YString& text);
    // Replaces &, <, >, ', " and the line feed by their references.
    static YString Encode(const YString& text);
    // Appends Encode(text) to out without building it apart.
    static void AppendEncoded(YString& out, const YString& text);
    // Appends the UTF-8 bytes of Encode(text) to out.
    static void AppendEncodedUtf8(std::string& out, const YString& text);
};

// A small forgiving markup parser that reports elements and text. The
// first element is the document; whatever follows its end is never read.
class YMLParser : public YObject
{
public:
    using AttributeList = YList<YAttribute>;

    // True stops the parse.
    virtual bool OnElement(YString name, AttributeList& attributes, bool closing) = 0;
    virtual bool OnText(YString text);
    // An element written as <name ... />: by default its opening and then
    // its closing notification, the closing one with no attributes.
    virtual bool OnEmptyElement(YString name, AttributeList& attributes);

    // True when OnElement stopped the parse; otherwise true when any markup
    // was seen.
    bool Parse(YTextTokenReader& reader);
    // The same over the lines of a document, with the same notifications.
    bool Parse(YXmlScanner& scanner);

    // Bound on the attributes of one element (0: none).
    void SetMaxAttributes(int32_t count) { mMaxAttributes = count; }
    // Bound on the elements and attributes of the whole parse (0: none).
    void SetMaxNodes(int64_t count) { mMaxNodes = count; }

protected:
    // Counts one element or attribute; throws past the bound.
    void CountNode();
    // Where attributes are created; null for the heap. For parsers whose
    // attributes all go into one tree.
    void SetArena(YXmlArena* arena) { mArena = arena; }

private:
    template <typename Reader>
    bool ParseWith(Reader& reader);
    template <typename Reader>
    bool ReadStartTag(Reader& reader, AttributeList& attributes, bool& stopped);
    // An attribute of the plain quoted form, read in one step where the
    // reader can; false (nothing read) otherwise.
    static bool ReadQuotedAttribute(YTextTokenReader& reader, YXmlSpan& name, YXmlSpan& value, bool& ampersand);
    static bool ReadQuotedAttribute(YXmlScanner& scanner, YXmlSpan& name, YXmlSpan& value, bool& ampersand);
    // Counts one more attribute of the start tag, towards the nodes too when
    // node; throws past either bound.
    void CountAttribute(bool node);
    // The same text as a name seen recently, sharing its storage, so that a
    // document's repeated element and attribute names are held once.
    YString Intern(const YString& name);
    YString Intern(const YXmlSpan& name);
    // The same, trying first the name given last at the same place.
    YString Intern(const YString& name, YString& hint);
    YString Intern(const YXmlSpan& name, YString& hint);
    // Values, with entities replaced; short ones seen recently share their
    // storage as names do.
    YString DecodeValue(const YString& value);
    YString DecodeValue(const YXmlSpan& value);
    // The same for a value known to hold an '&' or not, at the place of the
    // start tag's attributes (below HintedAttributes), trying first the
    // value given last there.
    YString DecodeValue(const YXmlSpan& value, bool ampersand, int32_t place);
    // Inserts at the sorted place: before the first attribute whose name
    // compares greater or equal, so that a repeated name comes first.
    inline void AddPending(YAttribute* attribute);
    // The same for an attribute that comes out of order or needs more room.
    void InsertPending(YAttribute* attribute);
    // Hands the pending attributes, in order, to the list.
    void TakePending(AttributeList& attributes);
    // Room for the attributes of a new start tag.
    void PreparePending();

    int32_t mMaxAttributes = 0;
    int64_t mMaxNodes = 0;
    int64_t mNodes = 0;
    // Whether a start tag has been read: a declaration as the first one is
    // the document's own, which no tree keeps.
    bool mTagRead = false;
    YXmlArena* mArena = nullptr;
    YXmlStringTable mNames;
    YXmlStringTable mValues;
    // The names given last to an element and to the first attributes of a
    // start tag, and the repeated values of those attributes, by place.
    static constexpr int32_t HintedAttributes = 8;
    YString mElementHint;
    YString mAttributeHints[HintedAttributes];
    YString mValueHints[HintedAttributes];
    // Values in a row at each place that the table did not hold.
    uint8_t mValueMisses[HintedAttributes] = {};
    // Attributes of the start tag being read (a read that fails deletes
    // them). Their list goes whole to the element; the next one starts
    // with room for as many as the last tag had, up to a bound.
    AttributeList mPending;
    int32_t mLastPending = 0;
};

namespace YLibraryInternals {

// Builds a YXmlItem tree: the first element becomes the target itself.
class YXMLParser : public YMLParser
{
public:
    explicit YXMLParser(YXmlItem* target, int32_t maxDepth = 0) : mTarget(target), mMaxDepth(maxDepth)
    {
        SetArena(&mStorage);
    }

    bool OnElement(YString name, AttributeList& attributes, bool closing) override;
    bool OnText(YString text) override;
    // Opens and closes the item at once, its name moved in, not shared twice.
    bool OnEmptyElement(YString name, AttributeList& attributes) override;

    // Whether the document element has been opened, and closed again.
    bool HasDocument() const { return mOpened; }
    bool IsComplete() const { return mOpened && mCurrent == nullptr; }

private:
    // Opens an item of the name, taking the attributes.
    void Open(YString&& name, AttributeList& attributes);
    // Closes the current item; true when it was the document element.
    bool Close();

    // The new sub-items and attributes of the tree.
    YXmlArena mStorage;
    YXmlItem* mTarget;
    YXmlItem* mCurrent = nullptr;
    int32_t mMaxDepth;
    int32_t mDepth = 0;
    bool mOpened = false;
};

} // namespace YLibraryInternals
