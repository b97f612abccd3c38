#pragma once

#include "framework/core/YByteData.h"
#include "framework/core/YClipboard.h"
#include "framework/core/YString.h"

#include <cstdint>

struct YColor;
class YMemoryStream;

// Texts and memory streams on the clipboard, built on the byte-block
// functions of YClipboard.h (YClipboardGetData reads a block back). Every
// call opens and closes the clipboard itself; call them on the
// user-interface thread. Errors are YException (code 0) with the messages
// of YClipboardSetData and YClipboardGetData; after a failed read the
// block or stream keeps its previous contents.

// Clipboard format numbers of texts.
constexpr uint32_t YClipboardFormatText = 1;         // 8-bit text in the system's code page
constexpr uint32_t YClipboardFormatUnicodeText = 13; // UTF-16 text

// Puts the whole block under the format; an empty block does nothing.
void YClipboardPutData(uint32_t format, const YByteData& block);
// Puts the text as UTF-16 with its terminating zero ((length + 1) * 2 bytes).
void YClipboardSetText(const YString& text);
// Puts the stream's contents (its size, not its capacity) under the format;
// an empty stream does nothing. The stream's block is cut to its size.
void YClipboardPutStream(uint32_t format, YMemoryStream& stream);
// The clipboard's UTF-16 text, else its 8-bit text (read as Windows-1252).
// Only an error of the 8-bit attempt reaches the caller.
YString YClipboardGetText();
// The stream's contents become the clipboard's bytes of the format
// (position 0).
void YClipboardGetStream(uint32_t format, YMemoryStream& stream);

// The clipboard format of a colour, "Tarnwell Color": a UTF-8 XML document
// whose root element "YColor" holds the colour as eight hexadecimal digits
// (red, green, blue, alpha). The colour editor copies with it.
void YClipboardSetColor(const YColor& colour);

namespace YClipboardText
{
// A block read as UTF-16 up to the first zero unit (at most the whole block).
YString FromUnicodeBlock(const YByteData& block);
// A block read as 8-bit Windows-1252 text up to the first zero byte.
YString FromAnsiBlock(const YByteData& block);
} // namespace YClipboardText

// The colour of a "Tarnwell Color" document on the clipboard (the text of
// its root element, parsed). Errors (no data of the format, a malformed
// document) are YException; the colour then stays.
void YClipboardGetColor(YColor& colour);
