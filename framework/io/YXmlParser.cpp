#include "framework/io/YXmlParser.h"

#include "framework/core/YAccentFolding.h"
#include "framework/core/YEncoding.h"
#include "framework/core/YException.h"
#include "framework/core/YStringUtilities.h"
#include "framework/io/YIOSupport.h"
#include "framework/io/YStreamReader.h"
#include "framework/io/YTextTokenReader.h"

namespace {

constexpr const char InvalidContents[] = "Invalid file contents. ";
// The parser's single-character tokens.
constexpr const char MarkupTokens[] = "<>\"/!=";

[[noreturn]] void ThrowSyntax(const char* message)
{
    YIOSupport::ThrowJoined(InvalidContents, message, YException::DataError);
}

bool SameName(const YString& a, const YString& b)
{
    return YStringUtil::CompareRegion(a, 0, b, 0) == 0;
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

YString YXmlEntities::Decode(const YString& text)
{
    int32_t position = text.Find(u'&', 0);
    if (position < 0)
        return text;
    YString result = text;
    while (position >= 0) {
        bool replaced = false;
        for (const Entry& entry : Entries) {
            YString name(entry.name);
            int32_t length = name.Length();
            if (position + 1 + length > result.Length())
                continue;
            if (YStringUtil::CompareRegion(result, position + 1, name, 0, length) != 0)
                continue;
            result.Delete(position, length + 2);
            result.InsertChar(position, static_cast<char16_t>(entry.character));
            replaced = true;
            break;
        }
        (void)replaced;
        position = result.Find(u'&', position + 1);
    }
    return result;
}

YString YXmlEntities::Encode(const YString& text)
{
    int32_t length = text.Length();
    int32_t i = 0;
    while (i < length) {
        char16_t c = text.UnitAt(i);
        if (c == u'&' || c == u'<' || c == u'>' || c == u'\'' || c == u'"' || c == u'\n')
            break;
        ++i;
    }
    if (i == length)
        return text;
    YString result = text.Mid(0, i);
    int32_t runStart = i;
    for (; i < length; ++i) {
        char16_t c = text.UnitAt(i);
        const char* reference = nullptr;
        for (const Entry& entry : Entries)
            if (c == static_cast<char16_t>(entry.character))
                reference = entry.name;
        if (!reference)
            continue;
        if (i > runStart)
            result.Append(text.Mid(runStart, i - runStart));
        result.AppendLiteral("&").AppendLiteral(reference).AppendLiteral(";");
        runStart = i + 1;
    }
    if (length > runStart)
        result.Append(text.Mid(runStart, length - runStart));
    return result;
}

bool YMLParser::OnText(YString)
{
    return false;
}

YString YMLParser::Intern(const YString& name)
{
    int32_t length = name.Length();
    uint32_t hash = 2166136261u;
    for (int32_t i = 0; i < length; ++i)
        hash = (hash ^ name.UnitAt(i)) * 16777619u;
    YString& held = mNames[hash % InternSlots];
    if (held.Length() == length) {
        int32_t i = 0;
        while (i < length && held.UnitAt(i) == name.UnitAt(i))
            ++i;
        if (i == length)
            return held;
    }
    held = name;
    return name;
}

bool YMLParser::Parse(YTextTokenReader& reader)
{
    reader.SetClasses("", MarkupTokens);
    int32_t markups = 0;
    AttributeList attributes;
    for (;;) {
        YString text = YXmlEntities::Decode(reader.ReadUntil(u'<'));
        if (!text.IsEmpty() && OnText(text))
            return markups != 0;
        if (reader.IsAtEnd())
            break;
        char16_t next = reader.PeekTokenChar();
        if (next == 0) {
            bool stopped = false;
            bool result = ReadStartTag(reader, attributes, stopped);
            attributes.Clear();
            if (stopped)
                return result;
        } else if (next == u'/') {
            YString name = Intern(reader.ReadToken());
            if (reader.PeekTokenChar() != u'>')
                ThrowSyntax("Invalid closing element syntax.");
            AttributeList none;
            if (OnElement(name, none, true))
                return true;
        } else if (next == u'!') {
            char16_t kind = reader.NextNonBlank();
            if (kind == u'-') {
                reader.ReadUntilText(YString("-->"));
            } else if (kind == u'[') {
                YString keyword = reader.ReadUntil(u'[');
                YString content = reader.ReadUntilText(YString("]]>"));
                if (SameName(keyword, YString("CDATA"))) {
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

bool YMLParser::ReadStartTag(YTextTokenReader& reader, AttributeList& attributes, bool& stopped)
{
    YString name = Intern(reader.ReadToken());
    if (name.IsEmpty())
        ThrowSyntax("No element name found.");
    bool closing = false;
    bool afterSlash = false;
    for (;;) {
        char16_t c = reader.PeekTokenChar();
        if (c == u'/') {
            if (reader.PeekTokenChar() != u'>')
                ThrowSyntax("Invalid element finishing sequence.");
            if (name.UnitAt(0) != u'?' && OnElement(name, attributes, false)) {
                stopped = true;
                return true;
            }
            closing = true;
            afterSlash = true;
            break;
        }
        if (c == u'>')
            break;
        if (c != 0)
            ThrowSyntax("Special character found where attribute expected.");
        YString attributeName = Intern(reader.ReadToken());
        if (attributeName.Length() == 1 && attributeName.UnitAt(0) == u'?') {
            if (reader.PeekTokenChar() != u'>')
                ThrowSyntax("Invalid special element sequence.");
            closing = true;
            break;
        }
        if (reader.PeekTokenChar() != u'=')
            ThrowSyntax("Invalid character found where attribute expected.");
        YString value;
        if (reader.PeekTokenChar() == u'"')
            value = reader.ReadUntilRequired(u'"', false);
        else
            value = reader.ReadToken();
        if (mMaxAttributes > 0 && attributes.Count() >= mMaxAttributes)
            ThrowSyntax("Too many attributes.");
        auto* attribute = new YAttribute{attributeName, YXmlEntities::Decode(value)};
        attributes.InsertSorted(attribute, [](const YAttribute& a, const YAttribute& b) {
            return YStringUtil::CompareRegion(a.name, 0, b.name, 0);
        });
    }
    if (name.UnitAt(0) != u'?') {
        // After "/>" the attributes went with the opening notification.
        if (afterSlash)
            attributes.Clear();
        if (OnElement(name, attributes, closing)) {
            stopped = true;
            return true;
        }
        return false;
    }
    // A declaration: its encoding switches the decoding of the lines that follow.
    for (YAttribute* attribute : attributes) {
        if (SameName(attribute->name, YString("encoding"))) {
            if (YStreamReader* source = reader.GetSource())
                source->SetCodec(YEncoding::GetCodec(attribute->value));
            break;
        }
    }
    return false;
}

namespace YLibraryInternals {

bool YXMLParser::OnElement(YString name, AttributeList& attributes, bool closing)
{
    if (closing) {
        if (!mCurrent || !SameName(mCurrent->name, name))
            ThrowSyntax("Invalid closing element name.");
        if (mCurrent == mTarget) {
            mCurrent = nullptr;
            return true;
        }
        mCurrent = mCurrent->parent;
        --mDepth;
        return false;
    }
    if (!mCurrent) {
        if (mOpened)
            ThrowSyntax("Invalid closing element name.");
        mCurrent = mTarget;
        mTarget->name = name;
        mOpened = true;
        mDepth = 0;
    } else {
        if (mMaxDepth > 0 && mDepth + 1 > mMaxDepth)
            ThrowSyntax("Elements nested too deeply.");
        auto* item = new YXmlItem(name);
        mCurrent->AppendSubItem(item);
        mCurrent = item;
        ++mDepth;
    }
    attributes.Transfer(mCurrent->attributes);
    return false;
}

bool YXMLParser::OnText(YString text)
{
    YString trimmed = TrimBlanks(text);
    if (trimmed.IsEmpty())
        return false;
    if (!mCurrent)
        YThrow("Text outside of any element.", YException::General);
    if (!mCurrent->text.IsEmpty())
        mCurrent->text.AppendLiteral(" ");
    mCurrent->text.Append(trimmed);
    return false;
}

} // namespace YLibraryInternals
