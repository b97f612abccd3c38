// libFuzzer target for a preset directory file (".ypresets") that the user
// imports: the file is read and checked against the import limits as the
// preset window does. Beyond no crash: an accepted tree keeps the limits
// (presets, folder depth, elements), and exported again it reads back to
// the same document.
// links: YShell
// corpus: presetdirectory
#include "framework/core/YException.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YXmlItem.h"
#include "framework/shell/YPresetManager.h"
#include "tests/fuzz/YFuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {


// Deepest nesting of "Directory" elements below the element; counts the
// elements and attributes on the way.
int32_t FolderDepth(YXmlItem& element, int64_t& nodes)
{
    int32_t deepest = 0;
    nodes += 1 + element.GetAttributeCount();
    for (int32_t i = 0; i < element.GetSubItemCount(); ++i) {
        YXmlItem& sub = *element.GetSubItem(i);
        const int32_t below = FolderDepth(sub, nodes) + (YXmlItem::SameName(sub.GetName(), YString("Directory")) ? 1 : 0);
        if (below > deepest)
            deepest = below;
    }
    return deepest;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 18))
        return 0;
    static const std::string importPath = YFuzzScratchFile("in.ypresets");
    static const std::string exportPath = YFuzzScratchFile("out.ypresets");
    YFuzzWriteFile(importPath, data, size);

    YPresetTreeLimits limits;
    limits.maxPresets = 64;
    limits.maxFolderDepth = 6;
    limits.maxPresetBytes = 1 << 14;
    limits.maxDocumentBytes = 1 << 20;
    limits.maxNodes = 4096;
    YXmlItem imported;
    try {
        YPresetManagerBase::ReadPresetDirectory(YString::YStringCopy8Bit(importPath.c_str()), imported, limits);
    } catch (const YException&) {
        return 0;
    }
    std::vector<YXmlItem*> presets;
    YPresetManagerBase::CollectPresets(imported, presets);
    YFuzzExpect(static_cast<int32_t>(presets.size()) <= limits.maxPresets, "more presets than the limit were accepted");
    int64_t nodes = 0;
    YFuzzExpect(FolderDepth(imported, nodes) <= limits.maxFolderDepth, "folders nested deeper than the limit");
    YFuzzExpect(nodes <= limits.maxNodes, "more elements than the limit were accepted");

    YPresetManagerBase::ExportPresetDirectory(imported, YString::YStringCopy8Bit(exportPath.c_str()));
    YXmlItem again;
    try {
        YPresetManagerBase::ReadPresetDirectory(YString::YStringCopy8Bit(exportPath.c_str()), again, limits);
    } catch (const YException&) {
        YFuzzExpect(false, "an exported directory does not import again");
    }
    YFuzzExpect(YFuzzDocumentBytes(again) == YFuzzDocumentBytes(imported), "an exported directory imports as another tree");
    return 0;
}
