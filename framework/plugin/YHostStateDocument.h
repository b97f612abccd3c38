#pragma once

#include "framework/core/YString.h"
#include "framework/io/YMemoryStream.h"

#include <cstdint>

class YAudioPlugin;
class YXmlItem;

// The one state document every plug-in hands its host (VST 2.4 chunk and
// VST 3 state alike): the plug-in's Store output under a root "settings",
// utf-8 XML compressed with zlib. Readers also take plain XML and do not
// check the root's name.
//
// Reading is all or nothing: the document is parsed completely before the
// plug-in sees it, and when loading it fails the plug-in's previous state is
// put back, so garbage, truncated, oversized or hostile input never leaves a
// half-loaded plug-in. User-interface thread (or the host's state thread).
namespace YHostStateDocument {

// A state larger than this is not ours and is refused unread.
constexpr int64_t MaxStateBytes = 16 * 1024 * 1024;
// Pieces in which a host stream is read.
constexpr int32_t ReadPiece = 1024;

// Writes the plug-in's state into stream (emptied first). False with a
// message in error when storing or writing failed.
bool Produce(YAudioPlugin& plugin, YMemoryStream& stream, YString& error);

// Loads a document from bytes (not copied). False with a message when the
// bytes are no state document or loading failed; the plug-in then keeps the
// state it had. Read, then Load.
bool Consume(YAudioPlugin& plugin, const void* bytes, int64_t size, YString& error);

// The reading half of Consume: parses the bytes into document without the
// plug-in. False with a message when they are no state document.
bool Read(const void* bytes, int64_t size, YXmlItem& document, YString& error);

// The loading half of Consume: loads a document Read gave. False with a
// message when loading failed; the plug-in then keeps the state it had.
bool Load(YAudioPlugin& plugin, YXmlItem& document, YString& error);

} // namespace YHostStateDocument
