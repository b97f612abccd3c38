#pragma once

#include "framework/core/YList.h"
#include "framework/core/YObject.h"
#include "framework/core/YString.h"
#include "framework/io/YXmlItem.h"

#include <cstdint>

class YTextTokenReader;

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

    // True when OnElement stopped the parse; otherwise true when any markup
    // was seen.
    bool Parse(YTextTokenReader& reader);

    // Bound on the attributes of one element (0: none).
    void SetMaxAttributes(int32_t count) { mMaxAttributes = count; }

private:
    bool ReadStartTag(YTextTokenReader& reader, AttributeList& attributes, bool& stopped);
    // The same text as a name seen recently, sharing its storage, so that a
    // document's repeated element and attribute names are held once.
    YString Intern(const YString& name);

    static constexpr int32_t InternSlots = 128;
    int32_t mMaxAttributes = 0;
    YString mNames[InternSlots];
};

namespace YLibraryInternals {

// Builds a YXmlItem tree: the first element becomes the target itself.
class YXMLParser : public YMLParser
{
public:
    explicit YXMLParser(YXmlItem* target, int32_t maxDepth = 0) : mTarget(target), mMaxDepth(maxDepth) {}

    bool OnElement(YString name, AttributeList& attributes, bool closing) override;
    bool OnText(YString text) override;

    // Whether the document element has been opened, and closed again.
    bool HasDocument() const { return mOpened; }
    bool IsComplete() const { return mOpened && mCurrent == nullptr; }

private:
    YXmlItem* mTarget;
    YXmlItem* mCurrent = nullptr;
    int32_t mMaxDepth;
    int32_t mDepth = 0;
    bool mOpened = false;
};

} // namespace YLibraryInternals
