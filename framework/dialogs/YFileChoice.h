#pragma once

#include "framework/core/YString.h"

#include <functional>

class YControl;

// What a window asks when the user picks a file to open or to write.
struct YFileRequest
{
    // The dialog's identifier (its saved state).
    YString identifier;
    YString caption;
    bool save = false;
    // One filter: its description and extension (no dot).
    YString filterName;
    YString extension;
};

// Picks the file: true with the chosen path. The file dialog installs
// itself here; tests install their own.
using YFileChooser = std::function<bool(YControl* over, const YFileRequest& request, YString& path)>;
void YSetFileChooser(YFileChooser chooser);
// The installed chooser; without one, a text-entry dialog over the control
// asks for the path under the request's caption (false when cancelled or
// left empty).
bool YChooseFile(YControl* over, const YFileRequest& request, YString& path);
