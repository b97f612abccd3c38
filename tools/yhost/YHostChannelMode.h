// The channel mode of one of our plug-ins as a host sees it: the
// "ChannelMode" attribute of the state document inside the host's state
// bytes (both layouts, YHostVst2.cpp and YHostVst3.cpp, begin with a tag and
// the size of the part that holds the document). Header only: the caller
// links the plug-in library of the framework.
#pragma once

#include "framework/core/YString.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YXmlItem.h"
#include "framework/plugin/YHostStateDocument.h"
#include "tools/yhost/YHostPlugin.h"

#include <cstdint>
#include <string>
#include <vector>

namespace YHostChannelModeDetail {

inline bool Document(const std::vector<unsigned char>& state, YXmlItem& document, std::string& error)
{
    const uint32_t size = state.size() < 8 ? 0
                                           : uint32_t(state[4]) | uint32_t(state[5]) << 8 |
                                                 uint32_t(state[6]) << 16 | uint32_t(state[7]) << 24;
    YString why;
    if (size == 0 || 8 + uint64_t(size) > state.size() ||
        !YHostStateDocument::Read(state.data() + 8, size, document, why)) {
        error = "the state holds no document of ours";
        return false;
    }
    return true;
}

// The state bytes with the document in place of the one they held.
inline std::vector<unsigned char> WithDocument(const std::vector<unsigned char>& state, YXmlItem& document)
{
    YMemoryStream stream;
    document.Save(stream, true, YString("utf-8"));
    const auto* bytes = static_cast<const unsigned char*>(stream.Data());
    const auto size = static_cast<uint32_t>(stream.Size());
    std::vector<unsigned char> result(state.begin(), state.begin() + 4);
    for (int shift = 0; shift < 32; shift += 8)
        result.push_back(static_cast<unsigned char>(size >> shift));
    result.insert(result.end(), bytes, bytes + size);
    // The VST 3 layout ends with the controller's part: none.
    if (state[0] == 'Y' && state[1] == 'H' && state[2] == 'S' && state[3] == '3')
        result.insert(result.end(), 4, 0);
    return result;
}

} // namespace YHostChannelModeDetail

// The plug-in's channel mode by its stored name ("Left + Right" ...
// "Surround"); false with the reason when its state cannot be read.
inline bool YHostChannelMode(YHostPlugin& plugin, std::string& mode, std::string& error)
{
    std::vector<unsigned char> state;
    YXmlItem document;
    if (!plugin.GetState(state, error) || !YHostChannelModeDetail::Document(state, document, error))
        return false;
    const YByteData bytes = YString::ToUTF8Buffer(document.GetAttribute(YString("ChannelMode")), false);
    mode.assign(reinterpret_cast<const char*>(bytes.Bytes()), static_cast<size_t>(bytes.Length()));
    return true;
}

// Loads the plug-in's state again with the channel mode set to mode; the
// mode it then has may differ (a surround mode without surround pins).
inline bool YHostSetChannelMode(YHostPlugin& plugin, const char* mode, std::string& error)
{
    std::vector<unsigned char> state;
    YXmlItem document;
    if (!plugin.GetState(state, error) || !YHostChannelModeDetail::Document(state, document, error))
        return false;
    document.SetAttribute(YString("ChannelMode"), YString(mode));
    return plugin.SetState(YHostChannelModeDetail::WithDocument(state, document), error);
}
