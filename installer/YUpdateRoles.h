#pragma once

#include "framework/core/YString.h"
#include "framework/io/YStream.h"
#include "installer/YWebDownloader.h"

// The web downloader that a setup program's payload names.
namespace YUpdateRoles {

// The download that the definition in payload names, into the folder of
// the program's name. A definition that cannot be read throws (start-up
// reports it).
void RunWebDownloader(YWebDownloaderUI& ui, const YString& programPath, YStream& payload);

} // namespace YUpdateRoles
