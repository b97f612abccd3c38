// Reading and writing whole YXmlItem trees, and the stored forms of a
// document: file, compressed stream and hexadecimal text.
#include "framework/core/YClipboard.h"
#include "framework/core/YException.h"
#include "framework/core/YStringUtilities.h"
#include "framework/io/YHexaStream.h"
#include "framework/io/YIOSupport.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YStdFileStream.h"
#include "framework/io/YStreamReader.h"
#include "framework/io/YXmlItem.h"
#include "framework/io/YXmlLineSource.h"
#include "framework/io/YXmlParser.h"
#include "framework/io/YXmlScanner.h"
#include "framework/io/YZLibStream.h"

#include <algorithm>
#include <atomic>
#include <string>

namespace {

constexpr int32_t ReadBufferSize = 1024;
// Caps the level of sub-items, so that deep trees do not grow ever longer runs of tabs. Text
// stands one level deeper than its item and can reach 33 tabs.
constexpr int32_t MaxIndentLevel = 32;
// The indented layout cuts text at the first space this far into a line.
constexpr int32_t TextLineLength = 60;
constexpr const char TemporarySuffix[] = ".tmp";

// One value for the whole program. It applies to loads that are given no limits of their own, to
// inflating in DecodeTextToStream and to the size check in SaveToFile. GetLimits hands out a
// reference to it, so a later SetLimits shows through.
YXmlLimits CurrentLimits;

// Counts the bytes a load takes from its source and ends the data at the
// bound. The text codecs take a failing source for the end of a line, so the
// excess is reported through Exceeded, not by raising here.
class YBoundedSource final : public YStream
{
public:
    // Borrows the source, which must outlive this object. A limit of 0 or less means no bound.
    YBoundedSource(YStream& source, int64_t limit) : mSource(source), mLimit(limit) {}

    int32_t Read(void* buffer, int32_t count) override
    {
        if (mExceeded)
            return 0;
        return Taken(mSource.Read(buffer, Bounded(count)));
    }
    bool ReadInPlace(const uint8_t*& bytes, int32_t& count) override
    {
        if (mExceeded) {
            // True with a count of 0 tells the reader that the data has ended; false is kept for a
            // source that cannot lend its bytes.
            count = 0;
            return true;
        }
        count = Bounded(count);
        if (!mSource.ReadInPlace(bytes, count))
            return false;
        count = Taken(count);
        return true;
    }
    int64_t GetPosition() override { return mTaken; }
    bool IsAtEnd() override { return mExceeded || mSource.IsAtEnd(); }
    bool Exceeded() const { return mExceeded; }

private:
    // One byte past the bound is asked for, to tell a document of the
    // bound's size from a larger one.
    int32_t Bounded(int32_t count) const
    {
        // With a limit of 100 and 90 bytes taken, at most 11 are asked for: getting 10 makes
        // exactly 100 and is fine, getting 11 makes 101 and is too much. While the bound is not
        // passed the request stays at 1 or more, so it is never mistaken for an empty read.
        return mLimit > 0 ? static_cast<int32_t>(std::min<int64_t>(count, mLimit - mTaken + 1)) : count;
    }
    // Counts what a read got; nothing once past the bound.
    int32_t Taken(int32_t got)
    {
        if (got <= 0)
            return got;
        mTaken += got;
        // The read that passes the bound is withheld whole, including the bytes that would still
        // have fitted. From then on the source reports its end.
        if (mLimit > 0 && mTaken > mLimit) {
            mExceeded = true;
            return 0;
        }
        return got;
    }

    YStream& mSource;
    int64_t mLimit;
    int64_t mTaken = 0;
    bool mExceeded = false;
};

[[noreturn]] void ThrowTooLarge()
{
    YIOSupport::ThrowJoined("Invalid file contents. ", "Document too large.", YException::DataError);
}

} // namespace

const YXmlLimits& YXmlItem::GetLimits()
{
    return CurrentLimits;
}

void YXmlItem::SetLimits(const YXmlLimits& limits)
{
    CurrentLimits = limits;
}

// Bytes run from the stream through the bound, the line source, the scanner and the parser into
// this item. Attributes, sub-items and text are cleared before the first read, so a load that
// fails does not bring the old content back and may leave part of the new one.
bool YXmlItem::LoadDocument(YStream& stream, bool requireComplete, const YXmlLimits& limits)
{
    ClearAttributes();
    ClearChildren();
    text.Clear();
    YBoundedSource source(stream, limits.maxDocumentBytes);
    YXmlLineSource lines(source, YEncoding::GetCodec(YString("utf-8")), ReadBufferSize);
    YXmlScanner tokens(lines);
    YLibraryInternals::YXMLParser parser(this, limits.maxDepth);
    parser.SetMaxAttributes(limits.maxAttributes);
    parser.SetMaxNodes(limits.maxNodes);
    bool parsed;
    try {
        parsed = parser.Parse(tokens);
    } catch (const YException&) {
        // Data cut off at the bound looks to the scanner like a missing delimiter, so that error
        // is replaced by the one that names the real cause.
        if (source.Exceeded())
            ThrowTooLarge();
        throw;
    }
    // The cut may also fall where the parser simply stops with elements still open. Once the
    // document element has been closed, an excess behind it does no harm and is ignored.
    if (source.Exceeded() && !parser.IsComplete())
        ThrowTooLarge();
    // Input without any markup gives false and not an exception, even when a complete document is
    // required. Callers that need one test the result, as LoadItemFromText does.
    if (!parsed)
        return false;
    if (requireComplete) {
        if (!parser.HasDocument())
            YThrow("The XML does not contain any elements.", YException::General);
        if (!parser.IsComplete())
            YIOSupport::ThrowJoined("Invalid file contents. ", "Unexpected end of document.",
                                    YException::DataError);
    }
    if (name.IsEmpty())
        YThrow("The XML does not contain any elements.", YException::General);
    return true;
}

// Accepts a document that breaks off with elements still open; LoadComplete refuses it.
bool YXmlItem::Load(YStream& stream)
{
    return LoadDocument(stream, false, GetLimits());
}

bool YXmlItem::LoadComplete(YStream& stream)
{
    return LoadDocument(stream, true, GetLimits());
}

bool YXmlItem::LoadComplete(YStream& stream, const YXmlLimits& limits)
{
    return LoadDocument(stream, true, limits);
}

namespace {

// A line built as UTF-8 bytes and handed to the writer as they are: the
// path of UTF-8 documents, which need no codec per line.
class YUtf8Line
{
public:
    // This class and YUnitLine offer the same calls, because YXmlDocumentWriter is compiled
    // against either one. An operation added to one is needed in the other as soon as a layout
    // uses it.
    void Clear() { mBytes.clear(); }
    void Tabs(int32_t count) { mBytes.append(static_cast<size_t>(count), '\t'); }
    template <size_t Size>
    void Ascii(const char (&text)[Size]) { mBytes.append(text, Size - 1); }
    // Adds the text as it stands. It serves names and text that was encoded beforehand; raw values
    // have to go through Escaped.
    void Text(const YString& text) { YEncoding::UTF8Codec::Append(mBytes, text); }
    void Escaped(const YString& text) { YXmlEntities::AppendEncodedUtf8(mBytes, text); }
    void NewLine() { mBytes.push_back('\n'); }
    void WriteTo(YBufferedWriter& writer)
    {
        writer.WriteBytes(reinterpret_cast<const uint8_t*>(mBytes.data()), static_cast<int32_t>(mBytes.size()));
    }

private:
    std::string mBytes;
};

// A line built as units and written through the writer's codec.
class YUnitLine
{
public:
    void Clear() { mLine.Delete(0, mLine.Length()); } // the block stays for the next line
    void Tabs(int32_t count) { mLine.AppendRepeated(u'\t', count); }
    void Ascii(const char* text) { mLine.AppendLiteral(text); }
    void Text(const YString& text) { mLine.Append(text); }
    void Escaped(const YString& text) { YXmlEntities::AppendEncoded(mLine, text); }
    void NewLine() { mLine.AppendNewLine(); }
    void WriteTo(YBufferedWriter& writer) { writer.WriteText(mLine); }

private:
    YString mLine;
};

} // namespace

// Writes the layouts through one buffered writer, each line built in one
// reused line.
template <typename Line>
class YXmlDocumentWriter
{
public:
    explicit YXmlDocumentWriter(YBufferedWriter& writer) : mWriter(writer) {}

    // An item a with text x and an empty sub-item b gives four lines: <a>, then x and <b/> with
    // one tab each, then </a>. All levels share mLine, so a line must be written out before the
    // recursion and the closing tag is built afresh after it.
    void WriteIndented(const YXmlItem& item, int32_t level)
    {
        CheckName(item);
        mLine.Clear();
        mLine.Tabs(level);
        mLine.Ascii("<");
        mLine.Text(item.name);
        AppendAttributes(item);
        if (item.subItems.IsEmpty() && item.text.IsEmpty()) {
            mLine.Ascii("/>");
            WriteLine();
            return;
        }
        mLine.Ascii(">");
        WriteLine();
        // Encoding comes before the cutting into lines. The references contain no space, so a cut
        // at a space cannot split one, and line feeds of the text are already references and
        // cannot be confused with those of the layout.
        if (!item.text.IsEmpty())
            WriteTextLines(YXmlEntities::Encode(item.text), level + 1);
        int32_t childLevel = std::min(level + 1, MaxIndentLevel);
        for (const YXmlItem* child : item.subItems)
            WriteIndented(*child, childLevel);
        mLine.Clear();
        mLine.Tabs(level);
        mLine.Ascii("</");
        mLine.Text(item.name);
        mLine.Ascii(">");
        WriteLine();
    }

    // The level does not indent here; it only decides in EndCompact where a line ends.
    void WriteCompact(const YXmlItem& item, int32_t level)
    {
        CheckName(item);
        mLine.Clear();
        mLine.Ascii("<");
        mLine.Text(item.name);
        AppendAttributes(item);
        if (item.subItems.IsEmpty() && item.text.IsEmpty()) {
            mLine.Ascii("/>");
            EndCompact(level);
            return;
        }
        mLine.Ascii(">");
        mLine.Escaped(item.text);
        // The start tag and text must leave mLine now, since the first sub-item clears it.
        mLine.WriteTo(mWriter);
        for (const YXmlItem* child : item.subItems)
            WriteCompact(*child, level + 1);
        mLine.Clear();
        mLine.Ascii("</");
        mLine.Text(item.name);
        mLine.Ascii(">");
        EndCompact(level);
    }

private:
    static void CheckName(const YXmlItem& item)
    {
        if (item.name.IsEmpty())
            YThrow("XML entity cannot have empty name.", YException::General);
    }

    // Loading keeps attributes of the same name later first, so each such run
    // is written in reverse: the document loads back in the same order.
    void AppendAttributes(const YXmlItem& item)
    {
        const int32_t count = item.attributes.Count();
        // Relies on attributes of one name standing next to each other, as the parser's sorted
        // insertion leaves them. Stored x=1, x=2, y=3 is written as x=2, x=1, y=3; on loading, the
        // later x goes in front of the earlier one and the stored order is back.
        int32_t run = 0;
        while (run < count) {
            int32_t end = run + 1;
            while (end < count && YXmlItem::SameName(item.attributes[run]->name, item.attributes[end]->name))
                ++end;
            for (int32_t i = end - 1; i >= run; --i) {
                const YAttribute* attribute = item.attributes[i];
                mLine.Ascii(" ");
                mLine.Text(attribute->name);
                mLine.Ascii("=\"");
                mLine.Escaped(attribute->value);
                mLine.Ascii("\"");
            }
            run = end;
        }
    }

    void WriteLine()
    {
        mLine.NewLine();
        mLine.WriteTo(mWriter);
    }

    void EndCompact(int32_t level)
    {
        // Only the root and its direct sub-items end a line. A root with a, which holds c, and
        // then b gives <root><a><c/></a>, then <b/>, then </root>, so large documents still have
        // lines without added indentation.
        if (level <= 1)
            WriteLine();
        else
            mLine.WriteTo(mWriter);
    }

    void WriteTextLines(const YString& escaped, int32_t tabs)
    {
        int32_t length = escaped.Length();
        int32_t start = 0;
        for (;;) {
            // With 100 units and spaces at 50 and 64, the search starts at 60 and cuts at 64; the
            // rest from 65 is under the length and forms the last line. Without a space after that
            // point the rest stays whole, however long it is.
            int32_t cut = start + TextLineLength < length ? escaped.Find(u' ', start + TextLineLength) : -1;
            mLine.Clear();
            mLine.Tabs(tabs);
            if (cut < 0) {
                mLine.Text(escaped.Mid(start, length - start));
                WriteLine();
                return;
            }
            mLine.Text(escaped.Mid(start, cut - start));
            WriteLine();
            // The space at the cut is not written; the line end takes its place.
            start = cut + 1;
        }
    }

    YBufferedWriter& mWriter;
    Line mLine;
};

namespace {

// The kind of line is chosen once per save, so the layouts call it directly and not through
// virtual functions.
template <typename Line>
void WriteLayout(YBufferedWriter& writer, const YXmlItem& root, bool compact)
{
    YXmlDocumentWriter<Line> layout(writer);
    if (compact)
        layout.WriteCompact(root, 0);
    else
        layout.WriteIndented(root, 0);
}

} // namespace

void YXmlItem::Save(YStream& stream, bool compact, const YString& encoding)
{
    YBufferedWriter writer(stream, encoding);
    try {
        YString declaration("<?xml version=\"1.0\" encoding=\"");
        declaration.Append(encoding).AppendLiteral("\"?>");
        writer.WriteLine(declaration);
        // Compares addresses: the byte path is taken only when the writer uses the one shared
        // UTF-8 codec, because it bypasses the codec and would write wrong bytes under another
        // encoding.
        if (writer.GetCodec() == &YEncoding::UTF8Codec::Instance)
            WriteLayout<YUtf8Line>(writer, *this, compact);
        else
            WriteLayout<YUnitLine>(writer, *this, compact);
    } catch (const YException&) {
        // What was written before the error stays in the stream.
        writer.Flush();
        throw;
    }
    writer.Flush();
}

YString YXmlItem::TemporaryFileFor(const YString& path)
{
    // One name per process and save, so that savers of one file never write
    // into each other's temporary file.
    static std::atomic<uint32_t> saves{0};
    // For a.xml, process 42 and the first save the name is a.xml.42-1.tmp. It extends the full
    // path, so the temporary file lies in the same folder as the file it will replace. The atomic
    // counter keeps savers in different threads apart.
    YString name = path;
    name.AppendLiteral(".").Append(YString::FromInt64(YFileStreamPlatform::ProcessId()));
    name.AppendLiteral("-").Append(YString::FromInt64(saves.fetch_add(1) + 1));
    return name + YString(TemporarySuffix);
}

// The new document is written completely under the temporary name and moved over the target only
// at the end, so an error before that leaves the old file as it was.
void YXmlItem::SaveToFile(const YString& path, bool compact, const YString& encoding)
{
    // Through a link the file it leads to is replaced; the link stays.
    const YString target = YFileStreamPlatform::ReplacedFile(path);
    const YString temporary = TemporaryFileFor(target);
    try {
        YStdFileStream file(temporary, YStdFileStream::WriteFlag | YStdFileStream::CreateFlag);
        Save(file, compact, encoding);
        // What the reader would refuse is never written.
        const int64_t bound = GetLimits().maxDocumentBytes;
        // Save has flushed its writer, so the position is the full size of the document. The check
        // comes before the move, while the old file is still in place.
        if (bound > 0 && file.GetPosition() > bound)
            YIOSupport::ThrowFormatted("The document is larger than the {0} bytes that can be read back, so it "
                                       "was not saved.",
                                       YString::FromInt64(bound), YException::DataError);
        file.Commit();
        file.Close();
    } catch (const YException&) {
        // The stream belongs to the try block and is already destroyed when this handler runs, so
        // the file is removed after its stream is gone.
        YFileStreamPlatform::RemoveFile(temporary);
        throw;
    }
    if (!YFileStreamPlatform::MoveOver(temporary, target)) {
        YFileStreamPlatform::RemoveFile(temporary);
        // Names the path the caller gave, not the target behind a link or the temporary file.
        YIOSupport::ThrowFormatted("File \"{0}\" could not be created. Make sure there is no write-protected "
                                   "file already existing.",
                                   path, YException::OpenError);
    }
}

void YXmlItem::LoadFromFile(const YString& path)
{
    YStdFileStream file(path, YStdFileStream::ReadFlag);
    LoadDocument(file, true, GetLimits());
    file.Close();
}

void YXmlItem::SaveToCompressedStream(YStream& stream, const YString& encoding)
{
    YZLibStream compressor(&stream, YZLibStream::Deflate, YZLibStream::BestQuality);
    Save(compressor, true, encoding);
    // Save has flushed its writer into the compressor by now. Finishing any earlier would leave
    // the end of the document out of the compressed data.
    compressor.Finish();
    compressor.Close();
}

void YXmlItem::LoadFromCompressedStream(YStream& stream)
{
    LoadFromCompressedStream(stream, GetLimits());
}

// Takes both forms: two bytes are read and the stream is set back, so it must be able to seek.
// With a zlib header the data is inflated; anything else, including a stream shorter than two
// bytes, is read as a plain document.
void YXmlItem::LoadFromCompressedStream(YStream& stream, const YXmlLimits& limits)
{
    int64_t start = stream.GetPosition();
    uint8_t header[2] = {};
    int32_t got = stream.Read(header, 2);
    stream.Seek(start, YStream::FromStart);
    if (got == 2 && YIsZLibHeader(header)) {
        YZLibStream inflater(&stream, YZLibStream::Inflate);
        // A negative limit is raised to 0 before the cast, as -1 would turn into the largest
        // unsigned value. The limit counts inflated bytes, so a small stream cannot grow past the
        // size allowed for a document.
        inflater.SetOutputLimit(static_cast<uint64_t>(std::max<int64_t>(limits.maxDocumentBytes, 0)));
        if (!LoadDocument(inflater, true, limits))
            YThrow("The XML does not contain any elements.", YException::General);
        inflater.Close();
        return;
    }
    if (!LoadDocument(stream, true, limits))
        YThrow("The XML does not contain any elements.", YException::General);
}

void YXmlItem::EncodeStreamToText(YStream& stream, bool compressed)
{
    if (!compressed) {
        text = YStream::ReadAllAsHex(stream, true);
        return;
    }
    // The stream's bytes pass through the compressor, then the hexadecimal stream, into this
    // buffer. The inner block ends both streams before the closing zero is added behind their
    // output.
    YMemoryStream hexText;
    {
        YHexaStream hex(hexText);
        YZLibStream compressor(&hex, YZLibStream::Deflate, YZLibStream::BestQuality);
        // Starts from the beginning wherever the stream stands, which SetTextFromItem needs: its
        // document has just been written.
        stream.Seek(0, YStream::FromStart);
        YStream::CopyTo(stream, compressor);
        compressor.Finish();
        compressor.Close();
    }
    const uint8_t terminator = 0;
    hexText.Write(&terminator, 1);
    YString::AssignBytes(text, hexText.ShareData());
}

void YXmlItem::DecodeTextToStream(YStream& stream, bool compressed)
{
    // The decoded bytes go in at the present position, and the stream is set back to it at the
    // end, so the caller can read them at once. LoadItemFromText depends on this.
    int64_t start = stream.GetPosition();
    if (compressed) {
        YMemoryStream hexText;
        hexText.TakeData(YString::To8BitBuffer(text, true));
        // The way of EncodeStreamToText in reverse: the text as bytes, then hexadecimal digits to
        // compressed data, then inflated into the stream.
        YHexaStream hex(hexText);
        YZLibStream inflater(&hex, YZLibStream::Inflate);
        inflater.SetOutputLimit(static_cast<uint64_t>(std::max<int64_t>(GetLimits().maxDocumentBytes, 0)));
        YStream::CopyTo(inflater, stream);
        inflater.Close();
    } else {
        YStream::WriteHex(stream, text);
    }
    stream.Seek(start, YStream::FromStart);
}

// The other item is saved as a whole document with its declaration, and the result replaces this
// item's text. LoadItemFromText reads it back, provided both are given the same value for
// compressed.
void YXmlItem::SetTextFromItem(YXmlItem& item, bool compressed)
{
    YMemoryStream document;
    item.Save(document, false, YString("utf-8"));
    EncodeStreamToText(document, compressed);
}

void YXmlItem::LoadItemFromText(YXmlItem& item, bool compressed)
{
    YMemoryStream document;
    DecodeTextToStream(document, compressed);
    if (!item.LoadDocument(document, true, GetLimits()))
        YThrow("The XML does not contain any elements.", YException::General);
}

// Puts an uncompressed, indented UTF-8 document on the clipboard, which is what PasteFromClipboard
// parses.
void YXmlItem::CopyToClipboard(uint32_t format, YXmlItem& item)
{
    YMemoryStream document;
    item.Save(document, false, YString("utf-8"));
    YClipboardSetData(format, document.ShareData(), document.Size());
}

void YXmlItem::PasteFromClipboard(uint32_t format, YXmlItem& item)
{
    YByteData data;
    YClipboardGetData(format, data);
    YMemoryStream document;
    document.TakeData(data);
    // Empty clipboard data contains no markup, so the load returns false and the exception
    // follows. The item's attributes, sub-items and text have been cleared by then, so a failed
    // paste does not keep them.
    if (!item.LoadDocument(document, true, GetLimits()))
        YThrow("The XML does not contain any elements.", YException::General);
}
