/*
 * Reads markup as a run of events, builds the item tree from them, and converts characters to and
 * from their entity references. One loop, ParseWith, serves both the token reader and the scanner:
 * it takes the text up to the next '<', then reads a start tag, closing tag, comment or section
 * and reports it through OnText, OnElement or OnEmptyElement. YXMLParser answers these by moving
 * mCurrent down and up the tree, and stops the loop when the document element closes. Attributes
 * collect in mPending, sorted by name, then pass to the loop's list and on to the item that owns
 * them.
 */
#include "framework/io/YXmlParser.h"

#include "framework/core/YAccentFolding.h"
#include "framework/core/YEncoding.h"
#include "framework/core/YException.h"
#include "framework/core/YStringUtilities.h"
#include "framework/io/YIOSupport.h"
#include "framework/io/YStreamReader.h"
#include "framework/io/YTextTokenReader.h"
#include "framework/io/YXmlScanner.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr const char InvalidContents[] = "Invalid file contents. ";
// The parser's single-character tokens.
constexpr const char MarkupTokens[] = "<>\"/!=";

[[noreturn]] void ThrowSyntax(const char* message)
{
    YIOSupport::ThrowJoined(InvalidContents, message, YException::DataError);
}

// Names shared through the parser's table compare equal at once.
bool SameBlock(const YString& a, const YString& b)
{
    // Text without UTF-16 units of its own gives null here. The null test keeps two such strings
    // of equal length, say "ab" and "cd", from passing as the same block.
    return a.Units() && a.Units() == b.Units() && a.Length() == b.Length();
}

YString TrimBlanks(const YString& text)
{
    int32_t start = 0;
    int32_t end = text.Length();
    while (start < end && text.UnitAt(start) <= u' ')
        ++start;
    while (end > start && text.UnitAt(end - 1) <= u' ')
        --end;
    return text.Mid(start, end - start);
}

} // namespace

const YXmlEntities::Entry YXmlEntities::Entries[Count] = {
    {'&', "amp"}, {'<', "lt"}, {'>', "gt"}, {'\'', "apos"}, {'"', "quot"}, {'\n', "#10"},
};

namespace {

// Whether the units hold an '&'.
bool HasAmpersand(const char16_t* units, int32_t count)
{
    return YXmlScanner::Find(units, count, u'&') >= 0;
}

// Replaces the references in units that hold an '&'. A reference's name is
// compared with case and accents ignored, and the one character after it
// goes with it unchecked; the replacement is not looked at again.
YString DecodeReferences(const char16_t* units, int32_t count)
{
    std::u16string out;
    out.reserve(static_cast<size_t>(count));
    int32_t i = 0;
    while (i < count) {
        char16_t c = units[i];
        if (c != u'&') {
            out.push_back(c);
            ++i;
            continue;
        }
        bool replaced = false;
        for (const YXmlEntities::Entry& entry : YXmlEntities::Entries) {
            auto length = static_cast<int32_t>(std::char_traits<char>::length(entry.name));
            if (1 + length > count - i)
                continue;
            if (YCompareFoldedNoCase(units + i + 1, entry.name, length) != 0)
                continue;
            out.push_back(static_cast<char16_t>(entry.character));
            // Skips the '&', the name and the one character after it: for "&lt;b" that is 2 + 2 =
            // 4 units, leaving "b". Where the input ends right after the name, the minimum keeps i
            // from passing count.
            i += std::min(length + 2, count - i);
            replaced = true;
            break;
        }
        if (!replaced) {
            // An unknown reference stays as written: only the '&' is copied here, and the units
            // after it follow as ordinary text.
            out.push_back(u'&');
            ++i;
        }
    }
    return YString::YStringWide(out.data(), static_cast<int32_t>(out.size()));
}

YString DecodeUnits(const char16_t* units, int32_t count)
{
    if (!HasAmpersand(units, count))
        return YString::YStringWide(units, count);
    return DecodeReferences(units, count);
}

// Values up to this many units are shared with the same value seen recently.
constexpr int32_t SharedValueLength = 32;

char16_t LowerAscii(char16_t unit)
{
    return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + (u'a' - u'A')) : unit;
}

// Most names differ in their first unit, which folds only from U+00C0:
// the order of two names whose first units are these, where they tell it.
bool FirstUnitsOrder(char16_t a, char16_t b, int32_t& order)
{
    constexpr char16_t FirstFoldable = 0x00C0;
    char16_t first = LowerAscii(a);
    char16_t second = LowerAscii(b);
    // False means undecided, not equal, and leaves order unset: the caller must then compare the
    // whole names. That happens for "name" and "node", which share a first unit, and for a name
    // starting with an accented letter such as U+00E9.
    if (first == second || first >= FirstFoldable || second >= FirstFoldable)
        return false;
    // The sign must agree with what CompareRegion would give, or one list would be sorted by two
    // different rules. 'B' against 'a' gives 98 - 97 = 1, so "B" goes after "a".
    order = static_cast<int32_t>(first) - static_cast<int32_t>(second);
    return true;
}

// Name order of the attribute lists.
int32_t CompareNames(const YString& a, const YString& b)
{
    if (SameBlock(a, b))
        return 0;
    int32_t order;
    if (!a.IsEmpty() && !b.IsEmpty() && FirstUnitsOrder(a.UnitAt(0), b.UnitAt(0), order))
        return order;
    return YString::CompareRegion(a, 0, b, 0);
}

YString AsString(const YString& text)
{
    return text;
}

YString AsString(const YXmlSpan& span)
{
    return span.ToString();
}

YString DecodeText(const YString& text)
{
    return YXmlEntities::Decode(text);
}

// Text between tags is mostly layout, which arrives as one blank.
YString DecodeText(const YXmlSpan& text)
{
    if (text.length == 1 && text.units[0] == u' ')
        return YString(" ");
    return DecodeUnits(text.units, text.length);
}

// Deletes the attributes of a start tag that were not handed on.
class PendingAttributes
{
public:
    explicit PendingAttributes(YList<YAttribute>& pending) : mPending(pending) {}
    PendingAttributes(const PendingAttributes&) = delete;
    PendingAttributes& operator=(const PendingAttributes&) = delete;
    // TakePending empties the list on every normal way out of a start tag, so this finds something
    // only when an exception ends the tag halfway. Without it, those attributes would turn up in
    // the next tag parsed.
    ~PendingAttributes()
    {
        if (!mPending.IsEmpty())
            mPending.Clear();
    }

private:
    YList<YAttribute>& mPending;
};

// Bound on the room made for a start tag's attributes before they are read.
constexpr int32_t MaxPreparedAttributes = 16;

} // namespace

YString YXmlEntities::Decode(const YString& text)
{
    if (text.Find(u'&', 0) < 0)
        return text;
    if (!text.IsLiteral())
        return DecodeReferences(text.Units(), text.Length());
    // DecodeReferences works on UTF-16 units, which a literal does not provide. Reserving room in
    // a copy makes them and leaves the caller's string as it was.
    YString widened = text;
    widened.Reserve(text.Length() + 1);
    return DecodeReferences(widened.Units(), widened.Length());
}

namespace {

const char* EntityReference(char16_t c)
{
    for (const YXmlEntities::Entry& entry : YXmlEntities::Entries)
        if (c == static_cast<char16_t>(entry.character))
            return entry.name;
    return nullptr;
}

// Must name the same characters as the Entries table: the encoders use EntityReference's result
// unchecked, and it is null for a character without an entry.
bool NeedsReference(char16_t c)
{
    return c == u'&' || c == u'<' || c == u'>' || c == u'\'' || c == u'"' || c == u'\n';
}

void AppendRun(YString& out, const YString& text, int32_t start, int32_t count)
{
    if (count <= 0)
        return;
    if (const char16_t* units = text.Units())
        out.AppendUnits(units + start, count);
    else
        out.Append(text.Mid(start, count));
}

} // namespace

void YXmlEntities::AppendEncoded(YString& out, const YString& text)
{
    const int32_t length = text.Length();
    int32_t i = 0;
    while (i < length && !NeedsReference(text.UnitAt(i)))
        ++i;
    if (i == length) {
        out.Append(text);
        return;
    }
    // Starts at 0 although i is already past the plain beginning, so the first run still includes
    // it. For "a<b" the loop finds i = 1, appends "a" and the reference, and sets runStart to 2;
    // the call after the loop appends "b".
    int32_t runStart = 0;
    for (; i < length; ++i) {
        const char16_t c = text.UnitAt(i);
        if (!NeedsReference(c))
            continue;
        AppendRun(out, text, runStart, i - runStart);
        out.AppendLiteral("&").AppendLiteral(EntityReference(c)).AppendLiteral(";");
        runStart = i + 1;
    }
    AppendRun(out, text, runStart, length - runStart);
}

void YXmlEntities::AppendEncodedUtf8(std::string& out, const YString& text)
{
    const char16_t* units = text.Units();
    if (!units) {
        YEncoding::UTF8Codec::Append(out, Encode(text));
        return;
    }
    const int32_t length = text.Length();
    int32_t runStart = 0;
    // Runs are cut only at ASCII characters, so a surrogate pair always reaches the codec within
    // one run.
    for (int32_t i = 0; i < length; ++i) {
        if (!NeedsReference(units[i]))
            continue;
        YEncoding::UTF8Codec::Append(out, units + runStart, i - runStart);
        out.push_back('&');
        out.append(EntityReference(units[i]));
        out.push_back(';');
        runStart = i + 1;
    }
    YEncoding::UTF8Codec::Append(out, units + runStart, length - runStart);
}

YString YXmlEntities::Encode(const YString& text)
{
    int32_t length = text.Length();
    int32_t i = 0;
    while (i < length && !NeedsReference(text.UnitAt(i)))
        ++i;
    if (i == length)
        return text;
    YString result;
    AppendEncoded(result, text);
    return result;
}

bool YMLParser::OnText(YString)
{
    return false;
}

// By default an empty element is reported as an opening followed by a closing. The name is copied
// for the first call because the second needs it, and the list is cleared so that the closing
// carries no attributes. A handler that stops at the opening gets no closing.
bool YMLParser::OnEmptyElement(YString name, AttributeList& attributes)
{
    if (OnElement(name, attributes, false))
        return true;
    attributes.Clear();
    return OnElement(std::move(name), attributes, true);
}

YString YMLParser::Intern(const YString& name)
{
    return mNames.Share(name);
}

YString YMLParser::Intern(const YXmlSpan& name)
{
    return mNames.Share(name.units, name.length);
}

YString YMLParser::Intern(const YString& name, YString&)
{
    return mNames.Share(name);
}

YString YMLParser::Intern(const YXmlSpan& name, YString& hint)
{
    return mNames.Share(name.units, name.length, hint);
}

YString YMLParser::DecodeValue(const YString& value)
{
    return YXmlEntities::Decode(value);
}

YString YMLParser::DecodeValue(const YXmlSpan& value)
{
    if (value.length <= SharedValueLength && !HasAmpersand(value.units, value.length))
        return mValues.Share(value.units, value.length);
    return DecodeUnits(value.units, value.length);
}

// The reader has already noted whether the value holds an '&', so it is not searched again. Values
// with references are decoded and not shared; others are shared up to 32 units and copied from 33
// on. place indexes the hint arrays, so ReadStartTag uses the other overload for places beyond
// them.
YString YMLParser::DecodeValue(const YXmlSpan& value, bool ampersand, int32_t place)
{
    if (ampersand)
        return DecodeReferences(value.units, value.length);
    if (value.length <= SharedValueLength)
        return mValues.Share(value.units, value.length, mValueHints[place], mValueMisses[place]);
    return YString::YStringWide(value.units, value.length);
}

bool YMLParser::ReadQuotedAttribute(YTextTokenReader&, YXmlSpan&, YXmlSpan&, bool&)
{
    return false;
}

bool YMLParser::ReadQuotedAttribute(YXmlScanner& scanner, YXmlSpan& name, YXmlSpan& value, bool& ampersand)
{
    return scanner.ReadQuotedAttribute(name, value, ampersand);
}

// Runs before the attribute is created, so a throw leaves nothing to free. The count is of those
// already held: with a bound of 4096 the 4097th attribute throws, and a bound of 0 switches the
// check off.
void YMLParser::CountAttribute(bool node)
{
    if (mMaxAttributes > 0 && mPending.Count() >= mMaxAttributes)
        ThrowSyntax("Too many attributes.");
    if (node)
        CountNode();
}

inline void YMLParser::AddPending(YAttribute* attribute)
{
    // Stored documents list attributes in order already: one comparison
    // with the last, by the first units of names read with units of their
    // own, and no growth while the room made for the tag lasts.
    const int32_t count = mPending.Count();
    bool inOrder = count == 0;
    if (!inOrder) {
        const YString& last = mPending[count - 1]->name;
        const char16_t* lastUnits = last.Units();
        const char16_t* units = attribute->name.Units();
        int32_t order;
        // order is the last name against the new one, so negative means the new one belongs at the
        // end: "id" after "class" gives 99 - 105 = -6. Equal first units decide nothing, and
        // InsertPending then compares the names in full.
        inOrder = lastUnits && units && last.Length() > 0 && attribute->name.Length() > 0 &&
                  FirstUnitsOrder(lastUnits[0], units[0], order) && order < 0;
    }
    if (inOrder && count < mPending.Capacity())
        mPending.Append(attribute);
    else
        InsertPending(attribute);
}

void YMLParser::InsertPending(YAttribute* attribute)
{
    auto before = [](const YAttribute* a, const YAttribute* b) { return CompareNames(a->name, b->name) < 0; };
    try {
        // Duplicate names are kept, not refused. lower_bound finds the first name not less than
        // the new one, so a second "b" added to a, b lands at index 1, ahead of the earlier "b".
        if (mPending.IsEmpty() || before(mPending[mPending.Count() - 1], attribute))
            mPending.Append(attribute);
        else
            mPending.Insert(static_cast<int32_t>(std::lower_bound(mPending.begin(), mPending.end(), attribute, before) -
                                                 mPending.begin()),
                            attribute);
    } catch (...) {
        // The list never took the attribute, so it is still owned here and would otherwise leak.
        delete attribute;
        throw;
    }
}

void YMLParser::TakePending(AttributeList& attributes)
{
    if (mPending.IsEmpty())
        return;
    // The next tag's room is guessed from this count. Tags without attributes return above and
    // leave the guess alone; after one with 40 attributes, PreparePending reserves 16.
    mLastPending = mPending.Count();
    mPending.Transfer(attributes);
    // Room made for a longer tag before is cut to what this one needs.
    if (attributes.Capacity() > YContainerCapacity(attributes.Count()))
        attributes.Reallocate();
}

void YMLParser::PreparePending()
{
    if (mPending.Capacity() == 0 && mLastPending > 0)
        mPending.Reserve(std::min(mLastPending, MaxPreparedAttributes));
}

bool YMLParser::Parse(YTextTokenReader& reader)
{
    reader.SetClasses("", MarkupTokens);
    return ParseWith(reader);
}

bool YMLParser::Parse(YXmlScanner& scanner)
{
    return ParseWith(scanner);
}

template <typename Reader>
bool YMLParser::ParseWith(Reader& reader)
{
    int32_t markups = 0;
    AttributeList attributes;
    for (;;) {
        YString text = DecodeText(reader.ReadUntil(u'<'));
        if (!text.IsEmpty() && OnText(text))
            return markups != 0;
        if (reader.IsAtEnd())
            break;
        // This call consumes a single-character token and returns it, which is why the branches go
        // on with what follows it. 0 means that an ordinary token is waiting, here the element
        // name, and leaves it for ReadToken.
        char16_t next = reader.PeekTokenChar();
        if (next == 0) {
            bool stopped = false;
            // The result means something only when stopped is set; otherwise the loop goes on
            // whatever it says.
            bool result = ReadStartTag(reader, attributes, stopped);
            attributes.Clear();
            if (stopped)
                return result;
        } else if (next == u'/') {
            YString name = Intern(reader.ReadToken());
            if (reader.PeekTokenChar() != u'>')
                ThrowSyntax("Invalid closing element syntax.");
            AttributeList none;
            if (OnElement(std::move(name), none, true))
                return true;
        } else if (next == u'!') {
            char16_t kind = reader.NextNonBlank();
            if (kind == u'-') {
                reader.ReadUntilText(YString("-->"));
            } else if (kind == u'[') {
                // The keyword stands between the two opening brackets and the content runs up to
                // the closing sequence. Unlike text between tags, the content is not decoded, so
                // an "&lt;" in it stays four characters. Sections with another keyword are read
                // past and dropped.
                YString keyword = AsString(reader.ReadUntil(u'['));
                YString content = AsString(reader.ReadUntilText(YString("]]>")));
                if (YXmlItem::SameName(keyword, YString("CDATA"))) {
                    content = TrimBlanks(content);
                    if (!content.IsEmpty() && OnText(content))
                        return markups != 0;
                }
            } else {
                reader.ReadUntilRequired(u'>', true);
            }
        }
        // Any other punctuation after "<" is dropped.
        ++markups;
    }
    return markups != 0;
}

template <typename Reader>
bool YMLParser::ReadStartTag(Reader& reader, AttributeList& attributes, bool& stopped)
{
    YString name = Intern(reader.ReadToken(), mElementHint);
    // The looks at the name's first unit further down rely on this check.
    if (name.IsEmpty())
        ThrowSyntax("No element name found.");
    // The document's declaration, which every writer puts first, takes
    // nothing from the node bound: a document saved at the bound loads again.
    const bool nodes = mTagRead || !YXmlItem::SameName(name, YString("?xml"));
    // From now on no tag is exempt, so a second "?xml" counts its attributes as nodes. The bound
    // on attributes per tag holds even for the exempt one.
    mTagRead = true;
    PendingAttributes pending(mPending);
    PreparePending();
    bool closing = false;
    for (;;) {
        char16_t c = reader.PeekTokenChar();
        if (c == u'/') {
            if (reader.PeekTokenChar() != u'>')
                ThrowSyntax("Invalid element finishing sequence.");
            TakePending(attributes);
            // A declaration that ends in "/>" is not an element: it leaves the loop to have its
            // encoding looked up below.
            if (name.UnitAt(0) != u'?') {
                stopped = OnEmptyElement(std::move(name), attributes);
                return stopped;
            }
            break;
        }
        if (c == u'>')
            break;
        if (c != 0)
            ThrowSyntax("Special character found where attribute expected.");
        YAttribute* attribute;
        YXmlSpan nameUnits;
        YXmlSpan valueUnits;
        bool ampersand = false;
        // False must leave the reader at the start of the attribute, because the other branch then
        // reads the same attribute token by token. The token reader has no such shortcut and comes
        // that way for every attribute.
        if (ReadQuotedAttribute(reader, nameUnits, valueUnits, ampersand)) {
            CountAttribute(nodes);
            // Both strings made in place: nothing is moved or assigned.
            auto place = static_cast<size_t>(mPending.Count());
            auto attributeName = [&] {
                return place < std::size(mAttributeHints) ? Intern(nameUnits, mAttributeHints[place]) : Intern(nameUnits);
            };
            auto attributeValue = [&] {
                return place < std::size(mValueHints) ? DecodeValue(valueUnits, ampersand, static_cast<int32_t>(place))
                                                      : DecodeValue(valueUnits);
            };
            // The braces build the name before the value. If either throws, the delete matching
            // the chosen new gives the storage back.
            attribute = mArena ? new (*mArena) YAttribute{attributeName(), attributeValue()}
                               : new YAttribute{attributeName(), attributeValue()};
        } else {
            YString attributeName = Intern(reader.ReadToken());
            // '?' is not among the single-character tokens, so the one that ends a declaration
            // arrives as an ordinary token and has to be recognised here.
            if (attributeName.Length() == 1 && attributeName.UnitAt(0) == u'?') {
                if (reader.PeekTokenChar() != u'>')
                    ThrowSyntax("Invalid special element sequence.");
                closing = true;
                break;
            }
            if (reader.PeekTokenChar() != u'=')
                ThrowSyntax("Invalid character found where attribute expected.");
            YString value = reader.PeekTokenChar() == u'"' ? DecodeValue(reader.ReadUntilRequired(u'"', false))
                                                            : DecodeValue(reader.ReadToken());
            CountAttribute(nodes);
            attribute = mArena ? new (*mArena) YAttribute{std::move(attributeName), std::move(value)}
                               : new YAttribute{std::move(attributeName), std::move(value)};
        }
        AddPending(attribute);
    }
    TakePending(attributes);
    if (name.UnitAt(0) != u'?') {
        if (OnElement(std::move(name), attributes, closing)) {
            stopped = true;
            return true;
        }
        return false;
    }
    // A declaration: its encoding switches the decoding of the lines that follow.
    for (YAttribute* attribute : attributes) {
        if (YXmlItem::SameName(attribute->name, YString("encoding"))) {
            if (auto* source = reader.GetSource())
                source->SetCodec(YEncoding::GetCodec(attribute->value));
            break;
        }
    }
    return false;
}

void YMLParser::CountNode()
{
    // Nodes are counted only while a bound is set; with a bound of 3 the fourth throws.
    if (mMaxNodes > 0 && ++mNodes > mMaxNodes)
        ThrowSyntax("Too many elements.");
}

namespace YLibraryInternals {

bool YXMLParser::OnElement(YString name, AttributeList& attributes, bool closing)
{
    if (!closing) {
        Open(std::move(name), attributes);
        return false;
    }
    // A closing tag must name the innermost open item, with accents and ASCII case ignored, so
    // "Item" closes "item". Without any open item it is refused as well.
    if (!mCurrent || !YXmlItem::SameName(mCurrent->name, name))
        ThrowSyntax("Invalid closing element name.");
    return Close();
}

// Opens and closes in one step, so the name can be moved and is not compared with itself.
bool YXMLParser::OnEmptyElement(YString name, AttributeList& attributes)
{
    Open(std::move(name), attributes);
    return Close();
}

void YXMLParser::Open(YString&& name, AttributeList& attributes)
{
    CountNode();
    if (!mCurrent) {
        // mCurrent is null both before the document element opens and after it closes. mOpened
        // tells the two apart, so a second document element cannot overwrite the target.
        if (mOpened)
            ThrowSyntax("Invalid closing element name.");
        mCurrent = mTarget;
        mTarget->name = std::move(name);
        mOpened = true;
        mDepth = 0;
    } else {
        // The document element has depth 0, so with a bound of 256 an item at depth 256 is
        // accepted and its sub-item, at 257, throws.
        if (mMaxDepth > 0 && mDepth + 1 > mMaxDepth)
            ThrowSyntax("Elements nested too deeply.");
        auto* item = new (mStorage) YXmlItem();
        item->name = std::move(name);
        // From here on the parent owns the item, so it goes with the tree if the parse fails
        // later.
        mCurrent->AppendSubItem(item);
        mCurrent = item;
        ++mDepth;
    }
    // The list is already in name order, which the item's attributes must keep, so it is handed
    // over whole.
    attributes.Transfer(mCurrent->attributes);
}

bool YXMLParser::Close()
{
    // Compared with the target instead of looking for a null parent: the target may itself sit
    // inside a larger tree, and climbing past it would add items to that tree.
    if (mCurrent == mTarget) {
        mCurrent = nullptr;
        return true;
    }
    mCurrent = mCurrent->parent;
    --mDepth;
    return false;
}

bool YXMLParser::OnText(YString text)
{
    // Layout between tags, mostly one blank, leaves nothing.
    int32_t length = text.Length();
    int32_t first = 0;
    while (first < length && text.UnitAt(first) <= u' ')
        ++first;
    if (first == length)
        return false;
    YString trimmed = TrimBlanks(text);
    if (trimmed.IsEmpty())
        return false;
    // Reached only by text before the document element, since its close ends the parse.
    if (!mCurrent)
        YThrow("Text outside of any element.", YException::General);
    // Pieces of text separated by sub-items are joined with one blank: "x", a sub-item, then "y"
    // gives "x y".
    if (!mCurrent->text.IsEmpty())
        mCurrent->text.AppendLiteral(" ");
    mCurrent->text.Append(trimmed);
    return false;
}

} // namespace YLibraryInternals
