// libFuzzer target for the install definition readers: the document, the
// directory macros and the paths they expand, the uninstall key's name, the
// worker's counting and the copies' extension rules. Touches no file.
// links: YInstaller
// corpus: definition
#include "framework/core/YException.h"
#include "framework/io/YMemoryStream.h"
#include "installer/YInstallDefinition.h"
#include "installer/YInstallationWorker.h"
#include "installer/YPathMacros.h"

#include <cstddef>
#include <cstdint>

namespace {

// Defines the macros from the root's direct children first, since the walk afterwards expands
// destinations with them. A directory nested deeper is walked but defines no macro.
void ReadDefinition(YXmlItem& root)
{
    try {
        YInstallDefinition::InstallationName(root);
    } catch (const YException&) {
    }
    YPathMacros macros;
    macros.Add("programfiles", "C:/Program Files");
    for (int32_t i = 0; i < root.GetSubItemCount(); ++i) {
        YXmlItem& directory = *root.GetSubItem(i);
        if (YXmlItem::SameName(directory.name, "directory"))
            macros.Add(directory.GetAttribute("id"), directory.GetAttribute("default"));
    }
    YXmlTreeWalker walker;
    walker.Begin(&root);
    for (YXmlItem* item = walker.Next(); item != nullptr; item = walker.Next()) {
        // Caught per item, so a refused item does not end the walk. It does skip that item's
        // remaining checks: a files item whose destination fails to expand is not counted.
        try {
            // The cached attribute is the one this lookup found, so keep other lookups on the item
            // from coming between the two calls.
            if (item->HasAttribute("destination"))
                macros.Expand(item->GetCachedAttribute());
            if (YXmlItem::SameName(item->name, "files")) {
                // Left unset and never read here; the counting itself is what gets exercised.
                int32_t operations;
                int64_t bytes;
                YInstallationWorker::Count(*item, YInstallDefinition::Flag(*item, "uninstall", true), operations, bytes);
            }
            if (YXmlItem::SameName(item->name, "copy")) {
                YCopyOptions options;
                // Each child, whatever its name, adds one entry to both lists, so source k and
                // target k stay a pair.
                for (int32_t k = 0; k < item->GetSubItemCount(); ++k) {
                    options.sourceExtensions.Append(item->GetSubItem(k)->GetAttribute("src"));
                    options.targetExtensions.Append(item->GetSubItem(k)->GetAttribute("dst"));
                }
                YInstallationWorker::MapExtension(item->GetAttribute("name"), options);
            }
        } catch (const YException&) {
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The bound of 1048576 bytes also keeps the cast to int32_t below exact.
    if (size > (1u << 20))
        return 0;
    YMemoryStream source;
    source.AttachData(data, static_cast<int32_t>(size));
    YXmlItem root;
    try {
        if (!root.LoadComplete(source))
            return 0;
    } catch (const YException&) {
        return 0;
    }
    ReadDefinition(root);
    return 0;
}
