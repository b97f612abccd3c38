/*
 * Loads a download definition from the payload and runs the downloader for it, into a folder
 * derived from the program's path.
 */
#include "installer/YUpdateRoles.h"

namespace YUpdateRoles {

void RunWebDownloader(YWebDownloaderUI& ui, const YString& programPath, YStream& payload)
{
    const YDownloaderDefinition definition = YDownloaderDefinition::Load(payload);
    YWebDownloader downloader(definition, YWebDownloader::DownloadFolderOf(programPath), ui);
    downloader.Run();
}

} // namespace YUpdateRoles
