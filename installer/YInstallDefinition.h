#pragma once

#include "framework/core/YString.h"
#include "framework/io/YXmlItem.h"

#include <cstdint>

// Readers shared by everything that works on an install definition (the
// payload's index, kept after installation as "setup.state").
namespace YInstallDefinition {

// The state document's file name beside the installed setup program.
inline constexpr char StateFileName[] = "setup.state";
// The installed setup program's file title; the program extension follows.
inline constexpr char SetupProgramTitle[] = "setup";
inline constexpr char ProgramExtension[] = ".exe";

// An attribute read as a decimal integer (the default when absent).
int64_t Integer(YXmlItem& item, const char* name, int64_t defaultValue);
// A flag: set when its integer value is not 0.
bool Flag(YXmlItem& item, const char* name, bool defaultValue);
// The uninstall key's name: "installationname", else the required "name".
YString InstallationName(YXmlItem& root);
// The folder part of a path: the text before its last "/" or "\" (empty when none).
YString FolderOf(const YString& path);
// The last component of a path: the text after its last "/" or "\".
YString LastComponent(const YString& path);

} // namespace YInstallDefinition
