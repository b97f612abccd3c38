// libFuzzer target for the active preset list ("<product>presets.active" in
// the user's application-data folder, any program may have written it),
// read by the equalizer as a new instance does: the list, then its first
// entry's settings. Beyond no crash: the list holds one entry per "preset"
// element of a file that reads (none otherwise), and every parameter stays
// finite and inside 0..1 whatever the entry's settings were.
// links: QuindleEffect
// corpus: activepresets
#include "framework/core/YException.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YXmlItem.h"
#include "framework/shell/YTarnwellAudioEffectPlugin.h"
#include "plugins/quindle/QuindleDeliverable.h"
#include "tests/fuzz/YFuzzSupport.h"
#include "tests/fuzz/YStateFuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// The number of "preset" elements below the root of the file, or 0 when it
// does not read.
size_t PresetsOf(const uint8_t* data, size_t size)
{
    YXmlItem document;
    if (!YFuzzReadDocument(data, size, document))
        return 0;
    size_t count = 0;
    YXmlItemIterator entries(&document, YString("preset"));
    while (entries.Next() != nullptr)
        ++count;
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 18))
        return 0;
    // The application-data folder is the scratch folder (before the first
    // look-up of the system's folders).
    static YTarnwellAudioEffectPlugin* plugin = [] {
        ::setenv("XDG_DATA_HOME", YFuzzScratchFolder().c_str(), 1);
        return dynamic_cast<YTarnwellAudioEffectPlugin*>(Quindle::YCreatePluginObject());
    }();
    YFuzzExpect(plugin != nullptr, "no plug-in object");
    static const std::string path = [] {
        const YByteData name = YString::ToUTF8Buffer(plugin->GetProductName(), false);
        const std::string file(reinterpret_cast<const char*>(name.Bytes()), static_cast<size_t>(name.Length()));
        return YFuzzScratchFile((file + "presets.active").c_str());
    }();
    YFuzzWriteFile(path, data, size);
    plugin->LoadActivePresetList(true);
    YFuzzExpect(plugin->GetActivePresetList().size() == PresetsOf(data, size),
                "the list holds other entries than the file's presets");
    YExpectParametersInRange(*plugin);
    return 0;
}
