#pragma once

#include "framework/core/YString.h"
#include "framework/io/YXmlItem.h"

// The uninstall entry that lists the installed bundle among the system's
// installed programs: the sub-key named by the installation name of the
// local machine's uninstall key (ParentKey).
namespace YUninstallEntry {

inline constexpr char ParentKey[] = "software\\microsoft\\windows\\currentversion\\uninstall";
inline constexpr char Publisher[] = "Tarnwell";

// The maker's web address stored as "URLInfoAbout" (a build setting).
YString MakerWebAddress();

// The command text of a program path: "\" separators, in quotes so that a
// path with blanks names one program.
YString QuotedCommand(const YString& programPath);
// The program path of a command text: the quotes taken off.
YString UnquotedCommand(const YString& command);

// Writes (or updates in place) the entry of the definition for the
// installed setup program at programPath ("/" or "\" separated).
void Write(YXmlItem& root, const YString& programPath);
// Deletes the entry of the installation name.
void Delete(const YString& installationName);
// The folder of the installed setup program that the entry names ("/"
// separated); throws the registry's messages when there is none.
YString FindInstalledFolder(const YString& installationName);

} // namespace YUninstallEntry
