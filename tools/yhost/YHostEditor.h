// The host's editor mode: opens the plug-in's editor in a window of the
// host, lets it paint, optionally writes a picture of it (PPM, see
// YHostPicture.h; "unavailable" without a display), clicks into it, optionally drags with the left
// button between two points, resizes it from both sides, closes it and
// reports each step as a line "editor<TAB>step<TAB>values"; every
// parameter the editor moved follows as "editor<TAB>automation<TAB>index
// <TAB>value" (the last value of each, in index order).
#pragma once

#include "tools/yhost/YHostPlugin.h"

#include <ostream>
#include <string>

// A drag in editor coordinates; none when from equals to. With a picture
// path the editor as the drag left it is written there.
struct YHostEditorDrag {
    int fromX = 0, fromY = 0, toX = 0, toY = 0;
    std::string picturePath;
    bool IsSet() const { return fromX != toX || fromY != toY; }
};

// False with a message when a step fails; the editor is closed either way.
// The click lands at (clickX, clickY) of the editor, at its centre for -1.
// With a picture path the editor's first paint is written there.
bool YHostRunEditor(YHostPlugin& plugin, std::ostream& out, std::string& error, int clickX = -1, int clickY = -1,
                    const YHostEditorDrag& drag = YHostEditorDrag(), const std::string& picturePath = {});
