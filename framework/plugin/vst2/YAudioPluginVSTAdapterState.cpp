// The VST 2.4 state chunk: the host state document.
#include "framework/plugin/vst2/YAudioPluginVSTAdapter.h"

#include "framework/core/YException.h"
#include "framework/io/YMemoryStream.h"
#include "framework/plugin/YHostStateDocument.h"

namespace Vst2 {

// The preset flag is ignored: one document serves program and bank.
VstInt32 YAudioPluginVSTAdapter::getChunk(void** data, bool)
{
    return YEntryGuard("YAudioPluginVSTAdapter::getChunk", 0, [&]() -> VstInt32 {
        if (plugin == nullptr || data == nullptr)
            return 0;
        YMemoryStream stream;
        YString error;
        if (!YHostStateDocument::Produce(*plugin, stream, error))
            return 0;
        // The block stays alive until the next call or the adapter's end.
        chunk = stream.ShareData();
        *data = const_cast<uint8_t*>(chunk.Bytes());
        return stream.Size();
    });
}

// Answers 1 when the document was loaded and 0 when it was refused; a
// refused document leaves the plug-in as it was.
VstInt32 YAudioPluginVSTAdapter::setChunk(void* data, VstInt32 byteSize, bool)
{
    return YEntryGuard("YAudioPluginVSTAdapter::setChunk", 0, [&]() -> VstInt32 {
        if (plugin == nullptr)
            return 0;
        lastStateError = YString();
        return YHostStateDocument::Consume(*plugin, data, byteSize, lastStateError) ? 1 : 0;
    });
}

} // namespace Vst2
