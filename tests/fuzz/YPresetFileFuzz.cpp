// libFuzzer target for the preset file reader: the document, the folder
// repair, the preset order, decoding every compressed preset, the
// compression of a save and the checks of imported trees.
// links: YShell
// corpus: presetfile
#include "framework/core/YException.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YXmlItem.h"
#include "framework/shell/YPresetManager.h"
#include "tests/fuzz/YFuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

class NullOwner : public YPresetOwner
{
public:
    bool LoadPresetSettings(YXmlItem&) override { return true; }
    bool StorePresetSettings(YXmlItem&) override { return true; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    YXmlItem document;
    if (!YFuzzReadDocument(data, size, document))
        return 0;
    YPresetManagerBase::RepairFolders(document);
    YPresetTreeLimits limits;
    limits.maxPresetBytes = 1 << 16;
    try {
        YPresetManagerBase::ValidatePresetTree(document, limits);
    } catch (const YException&) {
    }
    NullOwner owner;
    YPresetManagerBase manager;
    manager.owner = &owner;
    std::vector<YXmlItem*> presets;
    YPresetManagerBase::CollectPresets(document, presets);
    for (size_t i = 0; i < presets.size() && i < 64; ++i) {
        try {
            YXmlItem decoded;
            YPresetManagerBase::DecodePreset(*presets[i], decoded, limits.maxPresetBytes);
        } catch (const YException&) {
        }
    }
    if (!presets.empty())
        manager.SetCurrentPreset(document, presets.back());
    try {
        YPresetManagerBase::CompressPresets(document);
    } catch (const YException&) {
    }
    return 0;
}
