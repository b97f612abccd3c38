// libFuzzer target for the configuration files (the global and the plug-in
// configuration, any program may have written them). Beyond no crash: a
// file that does not read gives an empty "Configuration"; one that reads,
// saved again, reads back to the same document.
// links: YModule
// corpus: configuration
#include "framework/core/YException.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YXmlItem.h"
#include "framework/module/YConfiguration.h"
#include "tests/fuzz/YFuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 18))
        return 0;
    static const std::string path = YFuzzScratchFile("GlobalConfiguration.xml");
    static const std::string savedPath = YFuzzScratchFile("Saved.xml");
    YFuzzWriteFile(path, data, size);
    YXmlItem configuration;
    YLoadConfigurationFile(YString::YStringCopy8Bit(path.c_str()), configuration);
    YXmlItem probe;
    const bool reads = YFuzzReadDocument(data, size, probe);
    if (!reads) {
        YFuzzExpect(YXmlItem::SameName(configuration.GetName(), YString("Configuration")) &&
                        configuration.GetSubItemCount() == 0 && configuration.GetAttributeCount() == 0,
                    "a file that does not read gave a configuration");
        return 0;
    }
    YSaveConfigurationFile(YString::YStringCopy8Bit(savedPath.c_str()), configuration);
    YXmlItem again;
    YLoadConfigurationFile(YString::YStringCopy8Bit(savedPath.c_str()), again);
    YFuzzExpect(YFuzzDocumentBytes(again) == YFuzzDocumentBytes(configuration), "a saved configuration reads back as another document");
    return 0;
}
