// The host's editor mode: opens the plug-in's editor in a window of the
// host, lets it paint, clicks into it, resizes it from both sides, closes
// it and reports each step as a line "editor<TAB>step<TAB>values".
#pragma once

#include "tools/yhost/YHostPlugin.h"

#include <ostream>
#include <string>

// False with a message when a step fails; the editor is closed either way.
// The click lands at (clickX, clickY) of the editor, at its centre for -1.
bool YHostRunEditor(YHostPlugin& plugin, std::ostream& out, std::string& error, int clickX = -1, int clickY = -1);
