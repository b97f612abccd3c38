// libFuzzer target: every byte string loads as XML, plain or compressed,
// without a crash, a leak or a sanitizer report; bad input ends in a
// YException. What loads writes a document that loads back to the same
// tree (values holding lone surrogates excepted: writing drops those).
// links: YIO
// corpus: xml
#include "framework/core/YException.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YXmlItem.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool IsHigh(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLow(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

bool HasLoneSurrogate(const YString& text)
{
    for (int32_t i = 0; i < text.Length(); ++i) {
        char16_t unit = text.UnitAt(i);
        if (IsHigh(unit) && i + 1 < text.Length() && IsLow(text.UnitAt(i + 1)))
            ++i;
        else if (IsHigh(unit) || IsLow(unit))
            return true;
    }
    return false;
}

bool TreeHasLoneSurrogate(const YXmlItem& item)
{
    if (HasLoneSurrogate(item.name) || HasLoneSurrogate(item.text))
        return true;
    for (int32_t i = 0; i < item.GetAttributeCount(); ++i)
        if (HasLoneSurrogate(item.GetAttributeAt(i)->name) || HasLoneSurrogate(item.GetAttributeAt(i)->value))
            return true;
    for (int32_t i = 0; i < item.GetSubItemCount(); ++i)
        if (TreeHasLoneSurrogate(*item.GetSubItem(i)))
            return true;
    return false;
}

std::string Compact(YXmlItem& item)
{
    YMemoryStream stream;
    item.Save(stream, true, YString("utf-8"));
    return std::string(reinterpret_cast<const char*>(stream.Data()), static_cast<size_t>(stream.Size()));
}

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    YMemoryStream stream;
    stream.AttachData(data, static_cast<int32_t>(size));
    YXmlItem item;
    bool loaded = false;
    try {
        loaded = item.Load(stream);
    } catch (const YException&) {
    }
    if (loaded && !TreeHasLoneSurrogate(item)) {
        YMemoryStream indented;
        item.Save(indented, false, YString("utf-8"));
        // The compact form reloads: indentation can take a deep tree's
        // document past the size bound.
        std::string first = Compact(item);
        YMemoryStream saved;
        saved.AttachData(first.data(), static_cast<int32_t>(first.size()));
        YXmlItem again;
        try {
            again.LoadComplete(saved);
        } catch (const YException&) {
            Fail("a written document does not load back");
        }
        if (Compact(again) != first)
            Fail("a written document loads back to another tree");
    }
    stream.Seek(0, YStream::FromStart);
    try {
        item.LoadFromCompressedStream(stream);
    } catch (const YException&) {
    }
    return 0;
}
