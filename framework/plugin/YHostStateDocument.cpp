#include "framework/plugin/YHostStateDocument.h"

#include "framework/core/YException.h"
#include "framework/io/YCountingStream.h"
#include "framework/io/YXmlItem.h"
#include "framework/io/YZLibStream.h"
#include "framework/plugin/YAudioPlugin.h"

#include <memory>
#include <zlib.h>

namespace {

const char* const RootName = "settings";
const char* const Encoding = "utf-8";

// Inflates into plain, stopping with an error beyond the largest state.
void Inflate(const void* bytes, int32_t size, YMemoryStream& plain)
{
    YMemoryStream packed;
    packed.AttachData(bytes, size);
    YZLibStream inflater(&packed, YZLibStream::Inflate);
    inflater.SetOutputLimit(static_cast<uint64_t>(YHostStateDocument::MaxStateBytes));
    uint8_t piece[YZLibStream::BufferSize];
    for (;;) {
        int32_t got = inflater.Read(piece, sizeof(piece));
        if (got <= 0)
            break;
        plain.Write(piece, got);
    }
    inflater.Close();
    plain.Seek(0, YStream::FromStart);
}

// The plug-in's state as the tree its document is written from.
std::unique_ptr<YXmlItem> StoredState(YAudioPlugin& plugin)
{
    auto root = std::make_unique<YXmlItem>(YString(RootName));
    YStoreRecord record{true, root.get()};
    plugin.Store(record);
    return root;
}

// Writes the document of root, compressed, to target; its size before
// compression.
int64_t WriteCompressed(YXmlItem& root, YStream& target)
{
    YZLibStream compressor(&target, YZLibStream::Deflate, YZLibStream::BestQuality);
    YCountingStream plain(&compressor);
    root.Save(plain, true, YString(Encoding));
    compressor.Finish();
    compressor.Close();
    return plain.written;
}

// Whether Read takes a document of these sizes (inflated and as written).
bool Readable(int64_t plain, int64_t packed)
{
    return plain <= YHostStateDocument::MaxStateBytes && packed <= YHostStateDocument::MaxStateBytes;
}

// Whether the document Produce would write now is one Read takes. Deflate
// never grows its input beyond zlib's bound, so only a document that near
// the largest state is compressed to be sure.
bool StoredStateReadsBack(YAudioPlugin& plugin)
{
    const std::unique_ptr<YXmlItem> root = StoredState(plugin);
    YCountingStream plain;
    root->Save(plain, true, YString(Encoding));
    if (plain.written > YHostStateDocument::MaxStateBytes)
        return false;
    if (static_cast<int64_t>(compressBound(static_cast<uLong>(plain.written))) <= YHostStateDocument::MaxStateBytes)
        return true;
    YCountingStream packed;
    return Readable(WriteCompressed(*root, packed), packed.written);
}

YString Describe(const YException& e)
{
    return e.Message().IsEmpty() ? YString("The state document could not be read.") : e.Message();
}

} // namespace

namespace YHostStateDocument {

bool Produce(YAudioPlugin& plugin, YMemoryStream& stream, YString& error)
{
    try {
        stream.Clear();
        const int64_t plain = WriteCompressed(*StoredState(plugin), stream);
        if (stream.Size() <= 0) {
            error = YString("The state document is empty.");
            return false;
        }
        if (!Readable(plain, stream.Size())) {
            error = YString("The state is too large to be stored.");
            return false;
        }
        stream.Seek(0, YStream::FromStart);
        return true;
    } catch (const YException& e) {
        error = Describe(e);
    } catch (...) {
        YReportSystemException("YHostStateDocument::Produce");
        error = YString("The state could not be stored.");
    }
    return false;
}

bool Consume(YAudioPlugin& plugin, const void* bytes, int64_t size, YString& error)
{
    YXmlItem document;
    return Read(bytes, size, document, error) && Load(plugin, document, error);
}

bool Read(const void* bytes, int64_t size, YXmlItem& document, YString& error)
{
    if (bytes == nullptr || size <= 0) {
        error = YString("The state document is empty.");
        return false;
    }
    if (size > MaxStateBytes) {
        error = YString("The state document is too large.");
        return false;
    }
    try {
        // Inflated here, so a document that expands beyond the largest state
        // is refused as soon as it gets there.
        YMemoryStream stream;
        if (size >= 2 && YIsZLibHeader(static_cast<const uint8_t*>(bytes)))
            Inflate(bytes, static_cast<int32_t>(size), stream);
        else
            stream.AttachData(bytes, static_cast<int32_t>(size));
        if (!document.LoadComplete(stream))
            YThrow("The XML does not contain any elements.");
    } catch (const YException& e) {
        error = Describe(e);
        return false;
    } catch (...) {
        error = YString("The state document could not be read.");
        return false;
    }
    return true;
}

bool Load(YAudioPlugin& plugin, YXmlItem& document, YString& error)
{
    // The current state, put back when loading the new one fails.
    YXmlItem previous{YString(RootName)};
    try {
        YStoreRecord save{true, &previous};
        plugin.Store(save);
    } catch (...) {
        error = YString("The current state could not be kept.");
        return false;
    }
    try {
        YStoreRecord load{false, &document};
        plugin.Store(load);
        // Texts can be written back longer than they were read (references
        // for quotes and line ends): a state the host could not hand back is
        // refused while the previous one can still be put back.
        if (!StoredStateReadsBack(plugin))
            YThrow("The state is too large to be stored.");
        return true;
    } catch (const YException& e) {
        error = Describe(e);
    } catch (...) {
        YReportSystemException("YHostStateDocument::Load");
        error = YString("The state could not be loaded.");
    }
    try {
        YStoreRecord restore{false, &previous};
        plugin.Store(restore);
    } catch (...) {
        YReportSystemException("YHostStateDocument::Load");
    }
    return false;
}

} // namespace YHostStateDocument
