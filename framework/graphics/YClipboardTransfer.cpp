/*
 * Moves text, raw blocks, streams and colours between the program and the clipboard. Writers end
 * in YClipboardPutData, which ignores empty blocks, except for colours, which travel as the text
 * of an XML item. Text is written as UTF-16 only, but reading falls back to 8-bit text when the
 * UTF-16 attempt raises a YException.
 */
#include "framework/graphics/YClipboardTransfer.h"

#include "framework/core/YCodePage.h"
#include "framework/core/YColor.h"
#include "framework/core/YException.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YXmlItem.h"

#include <cstring>
#include <vector>

namespace
{
constexpr uint8_t FirstHighByte = 0x80;

// The Windows-1252 table of the bytes 0x80..0xFF (null when absent).
const YCodePage* Windows1252()
{
    // The search runs once, on first use, and its result is kept, a null one included.
    static const YCodePage* page = [] {
        const YCodePage* pages = YCodePages();
        for (int32_t i = 0; i < YCodePageCount; ++i)
            if (std::strcmp(pages[i].name, "windows-1252") == 0)
                return &pages[i];
        return static_cast<const YCodePage*>(nullptr);
    }();
    return page;
}
}

void YClipboardPutData(uint32_t format, const YByteData& block)
{
    if (block.Length() <= 0)
        return;
    YClipboardSetData(format, block, block.Length());
}

void YClipboardSetText(const YString& text)
{
    // The terminator is counted, so "abc" takes 8 bytes and an empty text still 2, which keeps it
    // from being dropped as an empty block.
    const int32_t bytes = (text.Length() + 1) * static_cast<int32_t>(sizeof(char16_t));
    if (const char16_t* units = text.Units()) {
        // The text's own units, terminator included, without a copy.
        YClipboardPutData(YClipboardFormatUnicodeText, YByteData::Static(units, bytes));
        return;
    }
    // Used when the string has no 16-bit units to hand out. The vector is zero-filled and one unit
    // longer than the text, so the terminator is already in place.
    std::vector<char16_t> widened(static_cast<size_t>(text.Length()) + 1, 0);
    for (int32_t i = 0; i < text.Length(); ++i)
        widened[static_cast<size_t>(i)] = text.UnitAt(i);
    YClipboardPutData(YClipboardFormatUnicodeText, YByteData::Static(widened.data(), bytes));
}

void YClipboardPutStream(uint32_t format, YMemoryStream& stream)
{
    // Compacting comes first so that the size test and the shared data both reflect the compacted
    // stream.
    stream.Compact();
    if (stream.Size() <= 0)
        return;
    YClipboardPutData(format, stream.ShareData());
}

YString YClipboardText::FromUnicodeBlock(const YByteData& block)
{
    // An odd last byte is dropped: 7 bytes give 3 units.
    const int32_t units = block.Length() / static_cast<int32_t>(sizeof(char16_t));
    if (units <= 0)
        return YString();
    std::vector<char16_t> text(static_cast<size_t>(units));
    std::memcpy(text.data(), block.Bytes(), static_cast<size_t>(units) * sizeof(char16_t));
    int32_t length = 0;
    // Text ends at the first zero unit, or at the block's end if it has none.
    while (length < units && text[static_cast<size_t>(length)] != 0)
        ++length;
    return YString::YStringWide(text.data(), length);
}

YString YClipboardText::FromAnsiBlock(const YByteData& block)
{
    const uint8_t* bytes = block.Bytes();
    const YCodePage* page = Windows1252();
    std::vector<char16_t> text;
    for (int32_t i = 0; i < block.Length() && bytes[i] != 0; ++i) {
        const uint8_t byte = bytes[i];
        // Bytes below 0x80 are the same in Unicode. Higher ones go through the table, so 0x80
        // reads entry 0, the euro sign; without a table they keep their own value.
        if (byte < FirstHighByte || page == nullptr)
            text.push_back(byte);
        else
            text.push_back(static_cast<char16_t>(page->table[byte - FirstHighByte]));
    }
    return YString::YStringWide(text.data(), static_cast<int32_t>(text.size()));
}

YString YClipboardGetText()
{
    try {
        YByteData block;
        YClipboardGetData(YClipboardFormatUnicodeText, block);
        return YClipboardText::FromUnicodeBlock(block);
    } catch (const YException&) {
        // Any failure of the UTF-16 attempt falls back to the 8-bit text.
    }
    // This second attempt is outside the try, so its exceptions reach the caller.
    YByteData block;
    YClipboardGetData(YClipboardFormatText, block);
    return YClipboardText::FromAnsiBlock(block);
}

void YClipboardGetStream(uint32_t format, YMemoryStream& stream)
{
    YByteData block;
    YClipboardGetData(format, block);
    stream.TakeData(block);
}

void YClipboardSetColor(const YColor& colour)
{
    // The name must match the one in YClipboardGetColor, or the two would use different formats.
    const uint32_t format = YRegisterClipboardFormat(YString("Tarnwell Color"));
    if (format == 0)
        YThrow("Error accessing clipboard. ", YException::General);
    YXmlItem item(YString("YColor"));
    item.text = colour.ToText();
    YXmlItem::CopyToClipboard(format, item);
}

void YClipboardGetColor(YColor& colour)
{
    const uint32_t format = YRegisterClipboardFormat(YString("Tarnwell Color"));
    if (format == 0)
        YThrow("Error accessing clipboard. ", YException::General);
    YXmlItem item;
    YXmlItem::PasteFromClipboard(format, item);
    // Assigned last, so an exception before this point leaves the caller's colour unchanged.
    colour = YColor::ParseHex(item.text);
}
