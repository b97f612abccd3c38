// The stock dialogs of the dialog pictures, built as they are shown.
#pragma once

#include "framework/controls/YWindow.h"

#include <memory>

class YTexturedStyle;

// Page "message" (any unknown name) a yes/no question, "text" a text-entry
// dialog with its whole text selected, "color" the colour select window,
// "style" the style configuration window over the packages beside the
// style's, "fileopen" and "filesave" the file dialog over a folder of presets
// made beside the picture's path, "described" a dialog built from a window
// description, "progress" a progress window with two rows and its
// statistics 48 s into the run.
std::unique_ptr<YWindow> YBuildDialogPage(const char* page, YTexturedStyle& style, const YString& picture);
