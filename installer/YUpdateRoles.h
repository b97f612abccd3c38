#pragma once

#include "framework/core/YString.h"
#include "framework/io/YStream.h"
#include "installer/YSetupRoles.h"

// The web downloader carried out through the setup roles' progress window
// and messages.
namespace YUpdateRoles {

// The download that the definition in payload names, into the folder of
// the program's name. A definition that cannot be read throws (start-up
// reports it).
void RunWebDownloader(YSetupRoles& roles, const YString& programPath, YStream& payload);

} // namespace YUpdateRoles
