// libFuzzer target for the web downloader's definition (the payload of a
// downloader copy of the setup program): compressed or plain XML, its ID
// and mirror list, and the download folder of a program path.
// links: YInstaller
// corpus: downloaderdefinition
#include "framework/core/YException.h"
#include "framework/io/YMemoryStream.h"
#include "installer/YWebDownloader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    YMemoryStream source;
    source.AttachData(data, static_cast<int32_t>(size));
    try {
        const YDownloaderDefinition definition = YDownloaderDefinition::Load(source);
        YWebDownloader::StartMirror(size * 977, static_cast<int32_t>(definition.mirrors.size()));
        YWebDownloader::DownloadFolderOf(definition.id);
    } catch (const YException&) {
    }
    return 0;
}
