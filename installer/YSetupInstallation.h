#pragma once

#include "framework/core/YString.h"
#include "framework/io/YStream.h"
#include "framework/io/YXmlItem.h"
#include "installer/YInstallationProgress.h"

#include <cstdint>

class YLargeResourceLibrary;
class YPathMacros;

// The installation and uninstallation runs over an install definition, as
// the installation and uninstall threads carry them out: files, setup
// program, uninstall entry, shortcuts and "setup.state".
namespace YSetupInstallation {

// The folders chosen for the "directory" elements (their "path"): each
// becomes the macro of its "id" and is created. Returns the main path: the
// first directory's path, else the all-users application-data folder.
YString DefineDirectories(YXmlItem& root, YPathMacros& macros);

// Installs the enabled components of the definition from the payload,
// writes the program image as "setup.exe" in the main path, the uninstall
// entry, the shortcuts (all users' or the user's start menu by
// adminRights), then the install-time attributes and "setup.state". A
// YException ends the run at once; nothing done before it is undone.
// Returns the installed setup program's path.
YString Install(YXmlItem& root, YLargeResourceLibrary& payload, const YPathMacros& macros, const YString& mainPath,
                bool adminRights, YStream& programImage, YInstallationProgress& progress);

// Removes what the state document records (files, shortcuts, uninstall
// entry, "setup.state"). Failed deletions are counted in failures; a
// YException of the other steps ends the run and reaches the caller.
void Uninstall(YXmlItem& state, YInstallationProgress& progress, int32_t& failures);

} // namespace YSetupInstallation
