#pragma once

#include "framework/core/YString.h"
#include "framework/io/YStream.h"
#include "framework/io/YXmlItem.h"
#include "installer/YSetupRoles.h"

// The update manager, the update package installation and the web
// downloader carried out through the setup roles' messages and questions
// (the forms without windows of their own). Every failure is shown as its
// own message; none escapes.
namespace YUpdateRoles {

// Offers the updates and packages of the update server for the
// installation in folder, then downloads and installs those the user
// accepts and reports what was installed and what was skipped.
void RunUpdateManager(YSetupRoles& roles, const YString& folder);
// Installs the signed package in payload into the installation in folder
// after the user agreed; true when it was installed.
bool RunUpdatePackage(YSetupRoles& roles, const YString& folder, YXmlItem& information, YStream& payload);
// The download that the definition in payload names, into the folder of
// the program's name. A definition that cannot be read throws (start-up
// reports it).
void RunWebDownloader(YSetupRoles& roles, const YString& programPath, YStream& payload);

} // namespace YUpdateRoles
